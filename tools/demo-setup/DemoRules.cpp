/*
 * Creates the ERP fact tables and the views the automatic rules read, fills the tables with rows
 * bounded by tbMusteri's customer count, and switches the rules on. createDemoRuleFacts needs
 * tbMusteri to exist already: the views join it, and its row count bounds every customer id drawn.
 * The three fill steps share one generator with a fixed seed and run in a set order inside one
 * transaction, so reordering them or changing any draw changes every later row. switchDemoRulesOn
 * only writes the rules' settings rows and the authorised users.
 */
#include "DemoRules.h"

#include "platform/data/Connection.h"
#include "platform/data/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// Executed in order, each index after its table.
const char *const Tables[] = {
    "CREATE TABLE tbMusteriOzelGun (nMusteriID int, nTur int, dteTarih datetime, sAdi varchar(50))",
    "CREATE TABLE tbTaksit (nTaksitID integer PRIMARY KEY, nMusteriID int, dteVade datetime, lTutar money, "
    "bOdendi int)",
    "CREATE INDEX tbTaksit_dteVade ON tbTaksit (dteVade)",
    "CREATE TABLE tbAlisVeris (sFisNo char(20) PRIMARY KEY, nMusteriID int, sDepo char(4), dteTarih "
    "datetime, "
    "lTutar money, lNetTutar money, nAdet int)",
    "CREATE INDEX tbAlisVeris_dteTarih ON tbAlisVeris (dteTarih)",
    // The day as the turnover view gives it, so that a day's turnover is read by a range of this index.
    "CREATE INDEX tbAlisVeris_gun ON tbAlisVeris (substr(dteTarih, 1, 10) || ' 00:00:00.000')",
    "CREATE TABLE tbSiparis (nSiparisID integer PRIMARY KEY, nMusteriID int, lOnOdeme money, bOnaylandi int, "
    "dteOnayTarihi datetime)",
    "CREATE INDEX tbSiparis_dteOnayTarihi ON tbSiparis (dteOnayTarihi)",
};

// The views of the rules' contract over the demo's tables.
const char *const Views[] = {
    "CREATE VIEW vwKSNOzelGun AS "
    "SELECT m.sKodu AS musteri_kodu, 1 AS tur, m.dteDogumTarihi AS tarih, m.sCepTelefonu AS gsm, m.sAdi AS "
    "adi, "
    "m.sSoyadi AS soyadi, '' AS cocuk_adi, m.sDepo AS depo FROM tbMusteri m WHERE m.dteDogumTarihi IS NOT "
    "NULL "
    "UNION ALL "
    "SELECT m.sKodu, o.nTur, o.dteTarih, m.sCepTelefonu, m.sAdi, m.sSoyadi, o.sAdi, m.sDepo "
    "FROM tbMusteriOzelGun o JOIN tbMusteri m ON m.nMusteriID = o.nMusteriID",
    "CREATE VIEW vwKSNTaksit AS "
    "SELECT t.nTaksitID AS taksit_kodu, m.sKodu AS musteri_kodu, m.sCepTelefonu AS gsm, t.dteVade AS "
    "vade_tarihi, "
    "t.lTutar AS tutar, m.sAdi AS adi, m.sSoyadi AS soyadi "
    "FROM tbTaksit t JOIN tbMusteri m ON m.nMusteriID = t.nMusteriID WHERE t.bOdendi = 0",
    "CREATE VIEW vwKSNGecikmisOdeme AS "
    "SELECT t.nTaksitID AS borc_kodu, m.sKodu AS musteri_kodu, m.sCepTelefonu AS gsm, t.dteVade AS "
    "vade_tarihi, "
    "t.lTutar AS geciken_tutar, m.sAdi AS adi, m.sSoyadi AS soyadi "
    "FROM tbTaksit t JOIN tbMusteri m ON m.nMusteriID = t.nMusteriID WHERE t.bOdendi = 0",
    "CREATE VIEW vwKSNAlisVeris AS "
    "SELECT a.sFisNo AS alisveris_kodu, m.sKodu AS musteri_kodu, m.sCepTelefonu AS gsm, a.dteTarih AS tarih, "
    "a.lTutar AS tutar, a.nAdet AS adet, m.sAdi AS adi, m.sSoyadi AS soyadi, a.sDepo AS depo "
    "FROM tbAlisVeris a JOIN tbMusteri m ON m.nMusteriID = a.nMusteriID",
    "CREATE VIEW vwKSNOnOdemeliSiparis AS "
    "SELECT s.nSiparisID AS siparis_kodu, m.sCepTelefonu AS gsm, s.dteOnayTarihi AS onay_tarihi, "
    "s.lOnOdeme AS tutar, m.sAdi AS adi, m.sSoyadi AS soyadi "
    "FROM tbSiparis s JOIN tbMusteri m ON m.nMusteriID = s.nMusteriID WHERE s.bOnaylandi = 1",
    // Date-times are ISO text: the day is their first ten characters. The demo's purchases of later today are
    // not made yet.
    "CREATE VIEW vwKSNDepoCiro AS "
    "SELECT sDepo AS depo_kodu, substr(dteTarih, 1, 10) || ' 00:00:00.000' AS gun, SUM(lTutar) AS brut_ciro, "
    "SUM(lNetTutar) AS net_satis FROM tbAlisVeris "
    "WHERE +dteTarih <= strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime') "
    "GROUP BY substr(dteTarih, 1, 10) || ' 00:00:00.000', sDepo",
};

// Eight names; specialDays draws with bounded(8), so the count must stay eight.
const char16_t *const ChildNames[] = {u"Deniz", u"Ege",  u"Ada",   u"Defne",
                                      u"Kerem", u"Elif", u"Yusuf", u"Zehra"};
// Shops only: unlike the customer data's store list, this one has no central depot and no codeless
// store.
const char16_t *const Stores[] = {u"M001", u"M002", u"M003", u"M004", u"M005", u"M006",
                                  u"M007", u"M008", u"M009", u"M010", u"M011"};

// A moment of `day`; today's are spread over the whole day, so that they come due as the day goes on.
QDateTime momentOn(QRandomGenerator &random, QDate day)
{
    // Any second from 00:00:00 to 23:59:59 of day.
    return day.startOfDay().addSecs(random.bounded(86400));
}

// Gives customer ids 1 to customers a wedding anniversary (tur 2) or a child's birthday (tur 3) by
// chance. The ids match tbMusteri only while its ids run from 1 to its row count, as they do in a
// freshly filled table.
void specialDays(Connection &erp, QRandomGenerator &random, int customers, QDate today)
{
    Statement insert(erp, u"INSERT INTO tbMusteriOzelGun VALUES (:musteri, :tur, :tarih, :adi)"_s);
    for (int customer = 1; customer <= customers; ++customer) {
        // About one in six married and one in five with a child; one in twenty of these today.
        for (const int tur : {2, 3}) {
            if (random.bounded(tur == 2 ? 6 : 5) != 0)
                continue;
            const int year = today.year() - 1 - random.bounded(tur == 2 ? 40 : 25);
            // The one-in-twenty draw is always made first, even for customers 1 to 3, who get
            // today's month and day whenever they get the day at all. Years go back 1 to 40 years
            // for weddings and 1 to 25 years for children.
            QDate date = random.bounded(20) == 0 || customer <= 3
                             ? QDate(year, today.month(), today.day())
                             : QDate(year, 1, 1).addDays(random.bounded(365));
            // 29 February in a non-leap year becomes 28 February.
            if (!date.isValid())
                date = QDate(year, 2, 28);
            // Only tur 3 draws a child name; tur 2 rows bind a null QString for the name.
            insert.execute(
                {{u"musteri"_s, customer},
                 {u"tur"_s, tur},
                 {u"tarih"_s, date.startOfDay()},
                 {u"adi"_s, tur == 3 ? QString::fromUtf16(ChildNames[random.bounded(8)]) : QString()}});
        }
    }
}

void instalments(Connection &erp, QRandomGenerator &random, int customers, QDate today)
{
    Statement insert(erp, u"INSERT INTO tbTaksit (nMusteriID, dteVade, lTutar, bOdendi) "
                          "VALUES (:musteri, :vade, :tutar, :odendi)"_s);
    // Every third customer: 3, 6, 9 and so on.
    for (int customer = 3; customer <= customers; customer += 3) {
        // Six monthly instalments; the first customers' fall due in three days, or fell due a week ago.
        const int first = customer <= 30 ? 3 - 60 : customer <= 60 ? -7 - 60 : random.bounded(180) - 150;
        // From 100 to 1099.75 in quarter steps.
        const double amount = 100 + random.bounded(4000) / 4.0;
        for (int k = 0; k < 6; ++k) {
            const QDate due = today.addDays(first + 30 * k);
            // Only past dues can be paid, and then nine in ten are. The instalment due exactly a
            // week ago stays unpaid for customers up to 60. The ten-way draw is made only when the
            // first two tests pass.
            const bool paid =
                due < today && (due != today.addDays(-7) || customer > 60) && random.bounded(10) != 0;
            insert.execute({{u"musteri"_s, customer},
                            {u"vade"_s, due.startOfDay()},
                            {u"tutar"_s, amount},
                            {u"odendi"_s, paid ? 1 : 0}});
        }
    }
}

void purchasesAndOrders(Connection &erp, QRandomGenerator &random, int customers, QDate today, int purchases,
                        int days)
{
    Statement purchase(
        erp, u"INSERT INTO tbAlisVeris VALUES (:fis, :musteri, :depo, :tarih, :tutar, :net, :adet)"_s);
    // Receipts start at F000000001. Each one draws a customer from 1 to customers, a date 0 to
    // days-1 days back at any time of day, an amount from 20 to 2019.99 with net as the amount
    // divided by 1.2, and 1 to 8 items, in that order.
    for (int i = 1; i <= purchases; ++i) {
        const double amount = 20 + random.bounded(200'000) / 100.0;
        purchase.execute({{u"fis"_s, u"F%1"_s.arg(i, 9, 10, QLatin1Char('0'))},
                          {u"musteri"_s, 1 + random.bounded(customers)},
                          {u"depo"_s, QString::fromUtf16(Stores[random.bounded(int(std::size(Stores)))])},
                          {u"tarih"_s, momentOn(random, today.addDays(-random.bounded(days)))},
                          {u"tutar"_s, amount},
                          {u"net"_s, amount / 1.2},
                          {u"adet"_s, 1 + random.bounded(8)}});
    }
    Statement order(erp, u"INSERT INTO tbSiparis (nMusteriID, lOnOdeme, bOnaylandi, dteOnayTarihi) "
                         "VALUES (:musteri, :tutar, :onay, :tarih)"_s);
    // Thirty orders sorted by i modulo 3: 0 is approved today, 1 is approved 1 to 10 days ago, and
    // 2 is unapproved with a NULL date. The day offset is still drawn for the unapproved ones.
    // Prepayments are whole amounts from 50 to 1049.
    for (int i = 0; i < 30; ++i) {
        // A third approved today, a third earlier, a third waiting.
        const bool approved = i % 3 != 2;
        const QDate day = today.addDays(i % 3 == 0 ? 0 : -1 - random.bounded(10));
        order.execute({{u"musteri"_s, 1 + random.bounded(customers)},
                       {u"tutar"_s, 50 + random.bounded(1000)},
                       {u"onay"_s, approved ? 1 : 0},
                       {u"tarih"_s, approved ? QVariant(momentOn(random, day)) : QVariant()}});
    }
}

} // namespace

void createDemoRuleFacts(Connection &erp, QDate today, int purchases, int days)
{
    for (const char *sql : Tables)
        erp.execute(QString::fromUtf8(sql));
    // Views are created after the tables, since each reads tables created above. In vwKSNDepoCiro
    // the unary plus on dteTarih keeps SQLite from using the dteTarih index for that filter.
    for (const char *sql : Views)
        erp.execute(QString::fromUtf8(sql));
    // Counted after the DDL and before any insert; every customer id drawn below runs from 1 to
    // this count.
    const int customers = erp.scalar(u"SELECT COUNT(*) FROM tbMusteri"_s).toInt();
    // Same seed as the customer table but a separate generator, so these draws follow their own
    // fixed sequence.
    QRandomGenerator random(1055);
    Transaction transaction(erp);
    // Order matters, because all three steps draw from random.
    specialDays(erp, random, customers, today);
    instalments(erp, random, customers, today);
    purchasesAndOrders(erp, random, customers, today, purchases, days);
    transaction.commit();
}

void switchDemoRulesOn(Connection &erp)
{
    // Due from midnight on, so that whenever the demo starts its rules have something to do.
    const QVariantMap at{{u"saat"_s, QDateTime(QDate(1899, 12, 30), QTime(0, 0))}};
    // Every timed rule takes :saat from at; all other settings are literals.
    erp.execute(
        u"INSERT INTO tbKSNOzelGun (dogum_gunu_gonder, dogum_gunu_saat, dogum_gunu_mesaj, "
        "evlilik_yildonumu_gonder, evlilik_yildonumu_saat, evlilik_yildonumu_mesaj, cocuk_dogum_gunu_gonder, "
        "cocuk_dogum_gunu_saat, cocuk_dogum_gunu_mesaj) VALUES "
        "(1, :saat, 'Sayın {{adi}} {{soyadi}}, doğum gününüz kutlu olsun! Mağazamızda size özel %10 indirim "
        "sizi bekliyor.', "
        "1, :saat, 'Sayın {{adi}} {{soyadi}}, evlilik yıldönümünüzü kutlarız!', "
        "1, :saat, 'Sayın {{adi}} {{soyadi}}, {{cocuk_adi}} iyi ki doğdu! Doğum günü hediyesi için %15 "
        "indirim sizi bekliyor.')"_s,
        at);
    // The 3 here and the overdue rule's 7 match the offsets that instalments gives the first sixty
    // customers.
    erp.execute(
        u"INSERT INTO tbKSNTaksit (aktif, saat, kalan_gun, mesaj) VALUES (1, :saat, 3, "
        "'Sayın {{adi}} {{soyadi}}, {{vade_tarihi}} tarihli {{tutar}} TL taksidinizi hatırlatırız.')"_s,
        at);
    erp.execute(
        u"INSERT INTO tbKSNGecikmisOdeme (aktif, saat, geciken_gun, tutar_min, tutar_max, mesaj) VALUES "
        "(1, :saat, 7, -9999999999, 9999999999, 'Sayın {{adi}} {{soyadi}}, {{vade_tarihi}} vadeli "
        "{{geciken_tutar}} TL ödemeniz gecikmiştir. Bilginize sunarız.')"_s,
        at);
    erp.execute(
        u"INSERT INTO tbKSNAlisVeris (aktif, gonderme_tipi, dakika, saat, tutar_min, tutar_max, adet_min, "
        "adet_max, mesaj) VALUES (1, 1, 0, :saat, 100, 9999999999, -999999, 999999, "
        "'Sayın {{adi}} {{soyadi}}, alışverişiniz için teşekkür ederiz. {{tutar}} TL tutarındaki "
        "alışverişinizle ilgili görüşlerinizi bekliyoruz.')"_s,
        at);
    erp.execute(u"INSERT INTO tbKSNOnOdemeliSiparis (aktif, mesaj) VALUES (1, 'Sayın {{adi}} {{soyadi}}, "
                "{{siparis_kodu}} numaralı ön ödemeli siparişiniz onaylandı.')"_s);
    erp.execute(u"INSERT INTO tbKSNPerakende (aktif, gonderme_tipi, saat1_aktif, saat2_aktif, saat3_aktif, "
                "net_satis_gonder) VALUES (1, 0, 0, 0, 0, 1)"_s);
    // Inserted before the store links, which refer to these two as ids 1 and 2 of a fresh table:
    // the first user gets M001 and M002, the second gets M005.
    erp.execute(u"INSERT INTO tbKSNYetkiliKullanici (adi, soyadi, cep_telefonu) VALUES "
                "('Selin', 'Aksoy', '0532 400 10 01'), ('Kemal', 'Erdem', '0533 400 10 02')"_s);
    erp.execute(u"INSERT INTO tbKSNYetkiliKullaniciDepo (yetkili_kullanici_id, depo_kodu) VALUES "
                "(1, 'M001'), (1, 'M002'), (2, 'M005')"_s);
}
