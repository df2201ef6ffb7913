#include "SMSSenderUnit.h"

#include "ArviApiService.h"
#include "ArviXmlInterface.h"
#include "SmsParts.h"
#include "platform/BackgroundJob.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Statement.h"
#include "platform/soap/SoapMessage.h"

#include <QHash>
#include <optional>

namespace {

// What a row's aciklama says while its status is not final, and after a send stopped.
const QString kQueued = QStringLiteral("Gönderilmek üzere sıraya alındı, henüz gönderilmedi");
const QString kInFlight = QStringLiteral("SMS servisine gönderildi, yanıt alınamadı");
const QString kLeftOut = QStringLiteral("yanıt alınamadı");
const QString kCancelled = QStringLiteral("Gönderilmedi: iptal edildi");

// Room for what an empty request writes differently from a full one (<RCPT_LIST/>).
constexpr qint64 kRequestSlack = 64;
// Ids per statement when many rows are marked at once: SQL Server slows down on long IN lists.
constexpr size_t kIdsPerStatement = 1000;

} // namespace

TSMSGonder::TSMSGonder(Connection &AConnection, const TSMSAyarlari &ASMSAyarlari,
                       const GatewayEndpoint &AEndpoint)
    : FConnection(AConnection), FSMSAyarlari(ASMSAyarlari), FEndpoint(AEndpoint)
{
}

TSendResult TSMSGonder::send(const TSMSItemList &ASMSItemList, bool AOneToMany, JobControl *AControl)
{
    Q_UNUSED(AOneToMany); // every message travels with its own text
    FEndpoint.checkChunkLimits();
    QDateTime plannedDate;
    std::vector<Outgoing> messages;
    {
        // The whole list is queued, or none of it. Its rows read 4 from the start: they are this send's,
        // and no other sender may take them.
        Transaction transaction(FConnection);
        messages = insertRows(ASMSItemList, mdSonucuBilinmiyor, plannedDate);
        transaction.commit();
    }
    return submit(messages, plannedDate, AControl);
}

void TSMSGonder::queue(const TSMSItemList &ASMSItemList)
{
    QDateTime plannedDate;
    insertRows(ASMSItemList, mdBeklemede, plannedDate);
}

std::vector<TSMSGonder::Outgoing> TSMSGonder::insertRows(const TSMSItemList &items, TMesajDurumu durum,
                                                         QDateTime &plannedDate)
{
    const QStringList columns = {QStringLiteral("mesaj_grubu"),
                                 QStringLiteral("gsm"),
                                 QStringLiteral("mesaj"),
                                 QStringLiteral("durum"),
                                 QStringLiteral("aciklama"),
                                 QStringLiteral("hemen_gonder"),
                                 QStringLiteral("gonderme_baslangic"),
                                 QStringLiteral("kayit_tarihi"),
                                 QStringLiteral("gonderme_tarihi"),
                                 QStringLiteral("sms_sayisi"),
                                 QStringLiteral("originator"),
                                 QStringLiteral("sms_tipi")};
    Statement insert(FConnection, FConnection.dialect().insertReturning(QStringLiteral("tbKSNListe"), columns,
                                                                        QStringLiteral("id")));
    std::vector<Outgoing> messages;
    messages.reserve(items.size());
    for (const TSMSItem &item : items) {
        const QVariant id = insert.scalar({
            {QStringLiteral("mesaj_grubu"), int(item.MesajGrubu)},
            {QStringLiteral("gsm"), item.GSM},
            {QStringLiteral("mesaj"), item.Mesaj},
            {QStringLiteral("durum"), int(durum)},
            {QStringLiteral("aciklama"), kQueued},
            {QStringLiteral("hemen_gonder"), item.HemenGonder ? 1 : 0},
            {QStringLiteral("gonderme_baslangic"), item.HemenGonder
                                                       ? QVariant(QMetaType::fromType<QDateTime>())
                                                       : QVariant(item.GondermeBaslangic)},
            {QStringLiteral("kayit_tarihi"), item.KayitTarihi},
            {QStringLiteral("gonderme_tarihi"), QDateTime::currentDateTime()},
            // The SMS the gateway bills: the text as the phone receives it.
            {QStringLiteral("sms_sayisi"), smsParts(readableMessage(item.Mesaj)).parts},
            {QStringLiteral("originator"), FSMSAyarlari.Originator},
            {QStringLiteral("sms_tipi"), FSMSAyarlari.SMSTipi},
        });
        // With several deferred messages the last one's time is the send's.
        if (!item.HemenGonder)
            plannedDate = item.GondermeBaslangic;
        messages.push_back({id.toLongLong(), item.GSM, item.Mesaj});
    }
    return messages;
}

bool TSMSGonder::SMSItemListesiGonder(const TSMSItemList &ASMSItemList, bool AOneToMany, int &Toplam,
                                      int &Basarili, int &Basarisiz)
{
    const TSendResult result = send(ASMSItemList, AOneToMany);
    Toplam = result.Toplam;
    Basarili = result.Basarili;
    Basarisiz = result.Basarisiz;
    return result.allAnswered();
}

bool TSMSGonder::SMSGonder()
{
    FEndpoint.checkChunkLimits();
    std::vector<Outgoing> pending = pendingRows(QStringLiteral("ORDER BY kayit_tarihi"));
    size_t from = 0;
    const std::vector<Outgoing> claimed = claim(pending, from, pending.size());
    return submit(claimed, {}, nullptr).allAnswered();
}

TSendResult TSMSGonder::sendDue(const QDateTime &now, JobControl *AControl)
{
    FEndpoint.checkChunkLimits();
    std::vector<Outgoing> pending =
        pendingRows(QStringLiteral("AND (hemen_gonder = 1 OR gonderme_baslangic <= :now) ORDER BY id"),
                    {{QStringLiteral("now"), now}});
    TSendResult total;
    size_t from = 0;
    while (from < pending.size() && !(AControl && AControl->isCancelled())) {
        const std::vector<Outgoing> claimed = claim(pending, from, size_t(FEndpoint.chunkMessages));
        // The batch is finished whatever happens to the control: its rows are this sender's.
        const TSendResult batch = submit(claimed, {}, nullptr);
        total.Toplam += batch.Toplam;
        total.Basarili += batch.Basarili;
        total.Basarisiz += batch.Basarisiz;
        total.Gonderilemedi += batch.Gonderilemedi;
        total.Iptal += batch.Iptal;
        total.Bilinmeyen += batch.Bilinmeyen;
        total.GirisReddedildi = batch.GirisReddedildi;
        total.Hata = batch.Hata;
        if (!batch.Hata.isEmpty())
            break;
        if (AControl)
            AControl->progress(qint64(from), qint64(pending.size()));
    }
    return total;
}

std::vector<TSMSGonder::Outgoing> TSMSGonder::pendingRows(const QString &condition, const QVariantMap &params)
{
    std::vector<Outgoing> pending;
    QSqlQuery query = FConnection.query(
        QStringLiteral("SELECT id, gsm, mesaj FROM tbKSNListe WHERE durum = 0 ") + condition, params);
    while (query.next())
        pending.push_back(
            {query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()});
    return pending;
}

std::vector<TSMSGonder::Outgoing> TSMSGonder::claim(std::vector<Outgoing> &pending, size_t &from,
                                                    size_t limit)
{
    // Only what this sender turned from 0 to 4 is its to send.
    std::vector<Outgoing> claimed;
    Transaction transaction(FConnection);
    // The time of sending is this attempt's, not the first one's.
    Statement update(FConnection,
                     QStringLiteral("UPDATE tbKSNListe SET durum = :durum, aciklama = :aciklama, "
                                    "gonderme_tarihi = :gonderme_tarihi WHERE id = :id AND durum = 0"));
    const QDateTime now = QDateTime::currentDateTime();
    for (; from < pending.size() && claimed.size() < limit; ++from) {
        Outgoing &message = pending[from];
        if (update
                .execute({{QStringLiteral("durum"), int(mdSonucuBilinmiyor)},
                          {QStringLiteral("aciklama"), kQueued},
                          {QStringLiteral("gonderme_tarihi"), now},
                          {QStringLiteral("id"), message.id}})
                .numRowsAffected() == 1)
            claimed.push_back(std::move(message));
    }
    transaction.commit();
    return claimed;
}

TSendResult TSMSGonder::submit(const std::vector<Outgoing> &messages, const QDateTime &plannedDate,
                               JobControl *control)
{
    TSendResult result;
    if (messages.empty())
        return result;
    const auto progress = [&](size_t done) {
        if (control)
            control->progress(qint64(done), qint64(messages.size()));
    };
    const auto cancelled = [control] { return control && control->isCancelled(); };
    // The messages from `from` on will not be sent: they read 2 with the reason.
    const auto notSent = [&](size_t from, const QString &aciklama, int TSendResult::*counter) {
        mark(messages, from, messages.size(), mdHata, aciklama);
        result.*counter += int(messages.size() - from);
    };
    progress(0);

    std::optional<GatewaySession> session;
    try {
        session.emplace(FEndpoint);
        QString refusal;
        if (!session->login(FSMSAyarlari.KullaniciAdi, FSMSAyarlari.Parola, refusal)) {
            result.GirisReddedildi = true;
            result.Hata = refusal;
        }
    } catch (const GatewayError &error) {
        // Only the login went out: no message reached the gateway, whatever happened to it.
        result.Hata = error.message();
    }
    if (!result.Hata.isEmpty() || cancelled()) {
        Transaction transaction(FConnection);
        if (result.Hata.isEmpty())
            notSent(0, kCancelled, &TSendResult::Iptal);
        else
            notSent(0, QStringLiteral("Gönderilemedi: ") + result.Hata, &TSendResult::Gonderilemedi);
        transaction.commit();
        return result;
    }

    qint64 overhead = kRequestSlack;
    {
        TSendSMS empty;
        if (plannedDate.isValid())
            empty.setPlannedSendingDate(plannedDate);
        empty.setToken(session->token());
        empty.setJobId(FSMSAyarlari.Developer);
        empty.setCampaignGroup(FSMSAyarlari.KanalKodu);
        overhead += soapRequestBody(session->sendOperation(), empty.AsString()).size();
    }

    // A request's rows are marked as sent in a committed transaction before it leaves; the marking of the
    // next request shares the transaction that writes the answers of the last.
    size_t first = 0;
    size_t end = chunkEnd(messages, first, overhead);
    {
        Transaction transaction(FConnection);
        mark(messages, first, end, mdSonucuBilinmiyor, kInFlight);
        transaction.commit();
    }
    while (first < messages.size()) {
        TSendSMS request;
        if (plannedDate.isValid())
            request.setPlannedSendingDate(plannedDate);
        for (size_t i = first; i < end; ++i)
            request.AddSMSItem(messages[i].gsm, QString::number(messages[i].id), messages[i].mesaj,
                               QString());

        TSendSMSResponse response;
        bool readable = false;
        QString failure;
        bool uncertain = false;
        try {
            readable = session->send(request, FSMSAyarlari.KanalKodu, FSMSAyarlari.Developer, response);
        } catch (const GatewayError &error) {
            failure = error.message();
            uncertain = error.uncertain();
        }
        // The gateway read the request and refused all of it: nothing was taken.
        if (failure.isEmpty() && response.ResponseCode() <= 0 && (readable || response.ResponseCode() < 0))
            failure = QStringLiteral("SMS servisi paketi reddetti (kod %1).").arg(response.ResponseCode());

        const TSendResult before = result;
        const size_t sentFirst = first;
        const size_t sentEnd = end;
        try {
            Transaction transaction(FConnection);
            if (!failure.isEmpty()) {
                // The send stops here: what follows would most likely fail the same way.
                result.Hata = failure;
                if (uncertain) {
                    mark(messages, first, end, mdSonucuBilinmiyor,
                         QStringLiteral("Sonucu bilinmiyor: ") + failure);
                    result.Bilinmeyen += int(end - first);
                } else {
                    mark(messages, first, end, mdHata, QStringLiteral("Gönderilemedi: ") + failure);
                    result.Gonderilemedi += int(end - first);
                }
                if (end < messages.size())
                    notSent(end, QStringLiteral("Gönderilmedi: gönderim yarıda kaldı (") + failure + u')',
                            &TSendResult::Gonderilemedi);
                transaction.commit();
                break;
            }
            if (response.ResponseCode() <= 0) {
                // An answer without a readable return code: what the gateway did with the request is unknown.
                result.Hata = QStringLiteral("SMS servisinin yanıtı okunamadı.");
                mark(messages, first, end, mdSonucuBilinmiyor,
                     QStringLiteral("Sonucu bilinmiyor: ") + result.Hata);
                result.Bilinmeyen += int(end - first);
            } else {
                writeAnswers(messages, first, end, response, result);
            }
            first = end;
            if (first < messages.size() && cancelled()) {
                notSent(first, kCancelled, &TSendResult::Iptal);
                first = messages.size();
            } else if (first < messages.size()) {
                end = chunkEnd(messages, first, overhead);
                mark(messages, first, end, mdSonucuBilinmiyor, kInFlight);
            }
            transaction.commit();
        } catch (const DatabaseError &error) {
            // The database took no write in time: the request's rows keep reading "sent, no answer", the
            // later ones "not yet sent", and the send stops.
            result = before;
            result.Hata =
                QStringLiteral("SMS servisinin yanıtı veri tabanına yazılamadı: ") + error.message();
            result.Bilinmeyen += int(sentEnd - sentFirst);
            result.Gonderilemedi += int(messages.size() - sentEnd);
            break;
        }
        progress(first);
    }
    return result;
}

size_t TSMSGonder::chunkEnd(const std::vector<Outgoing> &messages, size_t first, qint64 overhead) const
{
    const size_t most = qMin(messages.size(), first + size_t(FEndpoint.chunkMessages));
    qint64 bytes = overhead;
    size_t end = first;
    for (; end < most; ++end) {
        const Outgoing &message = messages[end];
        bytes += soapArgumentBytes(
            TSendSMS::RecipientElement(message.gsm, QString::number(message.id), message.mesaj));
        if (bytes > FEndpoint.chunkBytes && end > first)
            break;
    }
    return end;
}

void TSMSGonder::writeAnswers(const std::vector<Outgoing> &messages, size_t first, size_t end,
                              const TSendSMSResponse &response, TSendResult &result)
{
    // Each row of this request takes its first answer; repeats and ids it did not carry are ignored.
    QHash<qint64, bool> answered;
    answered.reserve(qsizetype(end - first));
    for (size_t i = first; i < end; ++i)
        answered.insert(messages[i].id, false);

    Statement update(FConnection,
                     QStringLiteral("UPDATE tbKSNListe SET rapor_id = :rapor_id, aciklama = :aciklama, "
                                    "durum = :durum WHERE id = :id"));
    for (const auto &answer : response.ResponseList()) {
        bool isNumber = false;
        const qint64 id = answer->ExternalId().toLongLong(&isNumber);
        const auto row = answered.find(id);
        if (!isNumber || row == answered.end() || *row)
            continue;
        *row = true;
        const bool rejected = answer->MessageId() < 0;
        update.execute({{QStringLiteral("rapor_id"), QString::number(answer->MessageId())},
                        {QStringLiteral("aciklama"), answer->ReturnValue()},
                        {QStringLiteral("durum"), int(rejected ? mdHata : mdGonderildi)},
                        {QStringLiteral("id"), id}});
        ++(rejected ? result.Basarisiz : result.Basarili);
        ++result.Toplam;
    }
    // The rows the answer left out stay 4.
    for (auto row = answered.cbegin(); row != answered.cend(); ++row) {
        if (row.value())
            continue;
        update.execute({{QStringLiteral("rapor_id"), QVariant()},
                        {QStringLiteral("aciklama"), kLeftOut},
                        {QStringLiteral("durum"), int(mdSonucuBilinmiyor)},
                        {QStringLiteral("id"), row.key()}});
        ++result.Bilinmeyen;
    }
}

void TSMSGonder::mark(const std::vector<Outgoing> &messages, size_t first, size_t end, TMesajDurumu durum,
                      const QString &aciklama)
{
    for (size_t from = first; from < end; from += kIdsPerStatement) {
        // The ids are the table's own numbers, written as digits.
        QStringList ids;
        for (size_t i = from; i < qMin(end, from + kIdsPerStatement); ++i)
            ids.append(QString::number(messages[i].id));
        FConnection.execute(
            QStringLiteral("UPDATE tbKSNListe SET durum = :durum, aciklama = :aciklama WHERE id IN (") +
                ids.join(u',') + u')',
            {{QStringLiteral("durum"), int(durum)}, {QStringLiteral("aciklama"), aciklama}});
    }
}
