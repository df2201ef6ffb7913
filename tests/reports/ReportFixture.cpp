/*
 * Writes report fixtures into tbKSNListe and tbKSNRapor through named parameters and gives the
 * summary expected for the sample set. insertSampleMessages builds on insertMessage and
 * insertReport. The counts in sampleSummary add up to 20, one per sample message.
 */
#include "ReportFixture.h"

#include "platform/data/Connection.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

// The phone, text, originator, type and count are fixed; only the group, status, report id, note
// and time vary per call.
void insertMessage(Connection &connection, const FixtureMessage &message)
{
    connection.execute(
        u"INSERT INTO tbKSNListe (mesaj_grubu, gsm, mesaj, durum, rapor_id, aciklama, "
        "kayit_tarihi, originator, sms_tipi, sms_sayisi) VALUES (:mesaj_grubu, '905320000000', "
        "'Kampanyamız başladı', :durum, :rapor_id, :aciklama, :kayit_tarihi, 'ARVI', 1, 1)"_s,
        {{u"mesaj_grubu"_s, message.mesajGrubu},
         {u"durum"_s, message.durum},
         {u"rapor_id"_s, message.raporId},
         {u"aciklama"_s, message.aciklama},
         {u"kayit_tarihi"_s, message.kayitTarihi}});
}

void insertReport(Connection &connection, const QString &raporId, const QVariant &sonuc)
{
    connection.execute(
        u"INSERT INTO tbKSNRapor (rapor_id, gsm, sonuc) VALUES (:rapor_id, '905320000000', :sonuc)"_s,
        {{u"rapor_id"_s, raporId}, {u"sonuc"_s, sonuc}});
}

void insertSampleMessages(Connection &connection)
{
    // One day back, which falls inside a last-seven-days period.
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    const QVariant none;
    // Twenty messages, five to a source line. Group 1 has five and group 2 four; groups 0 and 3 to
    // 11 have one each, and one message has no group.
    const struct
    {
        QVariant group, status, id;
    } messages[] = {
        {1, 0, none},     {1, 0, none},     {1, 2, u"-1"_s},  {1, 2, u"-1"_s},    {1, 4, none},
        {2, 2, u"-1"_s},  {2, 3, u"100"_s}, {2, 1, u"101"_s}, {2, 3, u"102"_s},   {3, 3, u"103"_s},
        {4, 3, u"104"_s}, {5, 1, u"105"_s}, {6, 3, u"106"_s}, {7, 3, u"107"_s},   {8, 1, u"108"_s},
        {9, 1, u"109"_s}, {10, 0, none},    {11, 7, none},    {none, none, none}, {0, 1, u"110"_s},
    };
    // Every message carries the note "Geçersiz numara" and yesterday's time.
    for (const auto &m : messages)
        insertMessage(connection, {m.group, m.status, m.id, yesterday, u"Geçersiz numara"_s});

    // 100 is reported twice: first pending, then delivered. 101 and 106 have no report; 999 no message.
    const struct
    {
        QString id;
        QVariant sonuc;
    } reports[] = {
        {u"100"_s, 0}, {u"100"_s, 1}, {u"102"_s, 3}, {u"103"_s, 2}, {u"104"_s, none},
        {u"105"_s, 0}, {u"107"_s, 9}, {u"108"_s, 1}, {u"109"_s, 1}, {u"110"_s, 1},
        {u"-1"_s, 2},  {u"-1"_s, 2},  {u"999"_s, 1},
    };
    // Thirteen reports, with two each for 100 and -1.
    for (const auto &r : reports)
        insertReport(connection, r.id, r.sonuc);
}

// Seventeen group and outcome cells whose counts sum to 20. The list order carries no meaning,
// since the grid test sorts both sides.
QList<SummaryCell> sampleSummary()
{
    return {
        {u"Bilinmiyor"_s, u"Bilinmiyor"_s, 2},
        {u"Bilinmiyor"_s, u"İletildi"_s, 1},
        {u"Dış Veri"_s, u"Beklemede"_s, 2},
        {u"Dış Veri"_s, u"Sistem Hatası"_s, 2},
        {u"Dış Veri"_s, u"Sonucu Bilinmiyor"_s, 1},
        {u"Müşteri"_s, u"Arvi'ye İletildi"_s, 1},
        {u"Müşteri"_s, u"İletildi"_s, 1},
        {u"Müşteri"_s, u"Sistem Hatası"_s, 1},
        {u"Müşteri"_s, u"Zaman Aşımı"_s, 1},
        {u"Perakende"_s, u"Sistem Hatası"_s, 1},
        {u"Doğumgünü"_s, u"Bilinmiyor"_s, 1},
        {u"Evlilik Yıldönümü"_s, u"Beklemede"_s, 1},
        {u"Çocukların Doğumgünü"_s, u"Rapor Alındı"_s, 1},
        {u"Taksit Hatırlatma"_s, u"Bilinmiyor"_s, 1},
        {u"Alışveriş Sonrası"_s, u"İletildi"_s, 1},
        {u"Gecikmiş Ödeme Uyarısı"_s, u"İletildi"_s, 1},
        {u"Ön Ödemeli Sipariş"_s, u"Beklemede"_s, 1},
    };
}
