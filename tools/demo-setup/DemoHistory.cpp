/*
 * Fills tbKSNListe with a sent-message history and tbKSNRapor with delivery reports. Each day's
 * weight, counted back from now, sets how many messages fall on that day. Each message then draws
 * its time, status, text, number and group from a generator seeded by the message count. The
 * status decides which columns are filled: report id, reason, planned start and send time. Only
 * status 3 messages get report rows.
 */
#include "DemoHistory.h"

#include "platform/data/Connection.h"
#include "platform/data/Statement.h"

#include <QRandomGenerator>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QStringList Texts = {
    u"Sayın müşterimiz, yeni sezon ürünlerimiz mağazalarımızda! Size özel %20 indirim için bekliyoruz."_s,
    u"Doğum gününüz kutlu olsun! Bu hafta tüm alışverişlerinizde %15 indirim sizi bekliyor."_s,
    u"Taksit ödemenizin son günü yaklaşıyor. Bilgilerinize sunarız."_s,
    u"Alışverişiniz için teşekkür ederiz. Görüşleriniz bizim için değerli."_s,
    u"Gecikmiş ödemeniz bulunmaktadır. Lütfen en yakın mağazamıza uğrayınız."_s,
    u"Bugünkü ciro: 48.250,00 TL. İyi çalışmalar."_s,
};

// Repeated entries weight the draw, so three refusals in seven give the first reason.
const QStringList Refusals = {
    u"Geçersiz numara"_s,
    u"Geçersiz numara"_s,
    u"Geçersiz numara"_s,
    u"Numara kara listede"_s,
    u"Numara kara listede"_s,
    u"Yetersiz bakiye"_s,
    u"Gönderici adı tanımlı değil"_s,
};

// Message groups, the customer queries and external lists most often.
const int Groups[] = {2, 2, 2, 2, 2, 2, 1, 1, 1, 3, 4, 4, 5, 6, 7, 7, 8, 8, 9, 10};

} // namespace

void addMessageHistory(Connection &erp, int messages, int days, const QDateTime &now)
{
    // Seeded from the message count, so a different count gives a different sequence of draws
    // rather than a longer run of the same one.
    QRandomGenerator random(20260101u + quint32(messages));
    // Weights of the days back from today: recent ones busier, Sundays quiet.
    QList<double> weights;
    double total = 0;
    for (int day = 0; day < days; ++day) {
        const QDate date = now.date().addDays(-day);
        // Weight falls linearly from 2.5 for today to just above 1 for the oldest day; with days
        // 90, day 0 weighs 2.5 and day 89 about 1.017. A Sunday keeps 0.3 of its weight.
        double weight = 1.0 + 1.5 * (days - day) / days;
        if (date.dayOfWeek() == Qt::Sunday)
            weight *= 0.3;
        weights << weight;
        total += weight;
    }

    Transaction transaction(erp);
    Statement message(
        erp,
        u"INSERT INTO tbKSNListe (mesaj_grubu, gsm, mesaj, durum, rapor_id, aciklama, "
        "hemen_gonder, gonderme_baslangic, sms_sayisi, kayit_tarihi, gonderme_tarihi, originator, sms_tipi) "
        "VALUES (:mesaj_grubu, :gsm, :mesaj, :durum, :rapor_id, :aciklama, :hemen_gonder, "
        ":gonderme_baslangic, :sms_sayisi, :kayit_tarihi, :gonderme_tarihi, 'ARVI', :sms_tipi)"_s);
    // The waiting ones are planned for tomorrow morning.
    const QDateTime planned(now.date().addDays(1), QTime(10, 0));
    Statement report(erp,
                     u"INSERT INTO tbKSNRapor (rapor_id, gsm, sonuc) VALUES (:rapor_id, :gsm, :sonuc)"_s);
    qint64 nextId = 7'000'000;
    for (int day = 0; day < days; ++day) {
        // Each day gets its rounded share of messages, so the total inserted is close to messages
        // but not always equal to it.
        const int count = int(messages * weights[day] / total + 0.5);
        const QDate date = now.date().addDays(-day);
        for (int i = 0; i < count; ++i) {
            // Recorded between 09:00 and 20:59:59. A time today that is later than now is pulled
            // back into the hour before now.
            QDateTime recorded(date, QTime(9, 0).addSecs(random.bounded(12 * 3600)));
            if (recorded > now)
                recorded = now.addSecs(-random.bounded(3600));
            // Out of 100 rolls, 7 give status 2, one gives 4 and the rest give 3. For today and
            // yesterday, rolls 80 to 94 become status 1 and rolls 95 to 99 become status 0.
            const int roll = random.bounded(100);
            // Recent messages may still wait for their report, or for the sender.
            int status = roll < 7 ? 2 : roll < 8 ? 4 : 3;
            if (day <= 1 && roll >= 80)
                status = roll >= 95 ? 0 : 1;
            const QString text = Texts[random.bounded(Texts.size())];
            // Twelve digits starting from 905300000000, always in this single form, never in one
            // of the writtenMobile spellings.
            const QString gsm = u"90"_s + QString::number(5300000000LL + random.bounded(259999999));
            // Refused messages carry report id -1, statuses 1 and 3 take consecutive ids starting
            // from 7,000,000, and statuses 0 and 4 get NULL.
            const QString id = status == 2                  ? u"-1"_s
                               : status == 1 || status == 3 ? QString::number(nextId++)
                                                            : QString();
            // Only waiting messages (status 0) have hemen_gonder 0, a planned start and no send
            // time; every other message was sent five seconds after it was recorded. Texts over 70
            // characters count as two messages, and one message in twenty has sms_tipi 2.
            message.execute({{u"mesaj_grubu"_s, Groups[random.bounded(int(std::size(Groups)))]},
                             {u"gsm"_s, gsm},
                             {u"mesaj"_s, text},
                             {u"durum"_s, status},
                             {u"rapor_id"_s, id.isEmpty() ? QVariant() : QVariant(id)},
                             {u"aciklama"_s, status == 2   ? Refusals[random.bounded(Refusals.size())]
                                             : status == 0 ? QVariant()
                                                           : QVariant(u"Kabul edildi"_s)},
                             {u"hemen_gonder"_s, status == 0 ? 0 : 1},
                             {u"gonderme_baslangic"_s, status == 0 ? QVariant(planned) : QVariant()},
                             {u"sms_sayisi"_s, text.size() > 70 ? 2 : 1},
                             {u"kayit_tarihi"_s, recorded},
                             {u"gonderme_tarihi"_s, status == 0 ? QVariant() : QVariant(recorded.addSecs(5))},
                             {u"sms_tipi"_s, random.bounded(20) == 0 ? 2 : 1}});
            // Report rows are written only for status 3, so status 1 messages keep an id that no
            // report answers.
            if (status != 3)
                continue;
            // Final results: rolls 0 to 85 give 1, 86 to 90 give 2, 91 to 97 give 3, and 98 to 99
            // give 0. Below 5, a pending 0 row with the same id and number is written first.
            const int result = random.bounded(100);
            // Some reports come twice: pending first, the final result later.
            if (result < 5)
                report.execute({{u"rapor_id"_s, id}, {u"gsm"_s, gsm}, {u"sonuc"_s, 0}});
            report.execute({{u"rapor_id"_s, id},
                            {u"gsm"_s, gsm},
                            {u"sonuc"_s, result < 86   ? 1
                                         : result < 91 ? 2
                                         : result < 98 ? 3
                                                       : 0}});
        }
    }
    // Messages and reports are committed together.
    transaction.commit();
}
