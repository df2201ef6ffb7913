#include "ReportSql.h"

#include "gateway/CodeLabelSql.h"
#include "gateway/SMSConstV2.h"
#include "platform/data/SqlDialect.h"

#include <QStringList>

namespace {

// The group code, codes outside the table counted as group 0.
const QString GroupCode = QStringLiteral(
    "CASE WHEN tbKSNListe.mesaj_grubu BETWEEN 1 AND 10 THEN tbKSNListe.mesaj_grubu ELSE 0 END");

// The result code (0 to 3, 7 for any other) of a message's latest delivery report, or NULL without one. Only
// messages the gateway accepted have reports of their own: refused ones share the gateway's negative ids, and
// a report may come more than once. The index tbKSNRapor_idx_rapor_sonuc answers it without the table.
QString latestReportResult(const SqlDialect &dialect)
{
    return u"CASE WHEN tbKSNListe.durum IN (1, 3) THEN (" +
           dialect.selectTop(1,
                             QStringLiteral("CASE WHEN son.sonuc BETWEEN 0 AND 3 THEN son.sonuc ELSE 7 END "
                                            "FROM tbKSNRapor son WHERE son.rapor_id = tbKSNListe.rapor_id "
                                            "ORDER BY son.id DESC")) +
           u") END";
}

// RaporSonucu of a message: the result of its latest report, otherwise what its status says (a row queued
// by a send in progress is waiting, as a pending one is).
QString outcomeOf(const QString &reportResult, const QString &status)
{
    return u"COALESCE(" + reportResult + u", CASE " + status +
           u" WHEN 0 THEN 0 WHEN 1 THEN 4 WHEN 2 THEN 2 WHEN 3 THEN 5 WHEN 4 THEN 6 WHEN 5 THEN 0 ELSE 7 "
           u"END)";
}

QString groupLabels(const SqlDialect &dialect, const QString &code)
{
    return codeLabelSql(dialect, code, mgNone, mgOnOdemeliSiparis, groupReportLabel,
                        QStringLiteral("mesaj_grubu_aciklama"));
}

// " WHERE a AND b", or nothing without conditions.
QString where(const QStringList &conditions, const ReportPeriod &period)
{
    QStringList all;
    if (period.from.isValid())
        all << QStringLiteral("tbKSNListe.kayit_tarihi >= :baslangic");
    if (period.to.isValid())
        all << QStringLiteral("tbKSNListe.kayit_tarihi < :bitis");
    all << conditions;
    return all.isEmpty() ? QString() : u" WHERE " + all.join(u" AND ");
}

} // namespace

QString raporSonucuLabel(int sonuc)
{
    switch (sonuc) {
    case rsBeklemede:
    case rsIletildi:
    case rsSistemHatasi:
    case rsZamanAsimi:
        return deliveryResultLabel(sonuc);
    case rsArviyeIletildi:
        return statusReportLabel(mdGonderildi);
    case rsRaporAlindi:
        return statusReportLabel(mdRaporAlindi);
    case rsSonucuBilinmiyor:
        return statusReportLabel(mdSonucuBilinmiyor);
    default:
        return QStringLiteral("Bilinmiyor");
    }
}

namespace ReportSql {

QVariantMap periodParams(const ReportPeriod &period)
{
    QVariantMap params;
    if (period.from.isValid())
        params.insert(QStringLiteral("baslangic"), period.from);
    if (period.to.isValid())
        params.insert(QStringLiteral("bitis"), period.to);
    return params;
}

QString counts(const SqlDialect &dialect, const ReportPeriod &period)
{
    // The report is looked up in a derived table and grouped outside it: SQL Server groups by no subquery,
    // and evaluates one inside COALESCE twice.
    const QString messages = u"SELECT " + dialect.dayOf(QStringLiteral("tbKSNListe.kayit_tarihi")) +
                             u" AS gun, " + GroupCode + u" AS mesaj_grubu, tbKSNListe.durum, " +
                             latestReportResult(dialect) + u" AS rapor_sonucu FROM tbKSNListe" +
                             where({}, period);
    const QString outcome = outcomeOf(QStringLiteral("mesaj.rapor_sonucu"), QStringLiteral("mesaj.durum"));
    const QString accepted = QStringLiteral("CASE WHEN mesaj.durum IN (1, 3) THEN 1 ELSE 0 END");
    return u"SELECT mesaj.gun, mesaj.mesaj_grubu, " + outcome + u" AS sonuc, " + accepted +
           u" AS kabul, COUNT(*) AS sayi FROM (" + messages +
           u") mesaj GROUP BY mesaj.gun, mesaj.mesaj_grubu, " + outcome + u", " + accepted;
}

QString detail(const SqlDialect &dialect, const ReportPeriod &period, int maxRows, bool oneCell)
{
    const QString columns =
        codeLabelSql(dialect, QStringLiteral("tbKSNListe.durum"), mdBeklemede, mdSirada, statusReportLabel,
                     QStringLiteral("sonuc_aciklama")) +
        u", tbKSNListe.gsm, tbKSNListe.mesaj, tbKSNListe.kayit_tarihi, tbKSNListe.gonderme_baslangic, "
        u"tbKSNListe.gonderme_bitis, tbKSNListe.gonderme_tarihi AS velkorae_gonderme_tarihi, "
        u"tbKSNListe.originator, " +
        codeLabelSql(dialect, QStringLiteral("tbKSNListe.sms_tipi"), 1, 2, smsTypeLabel,
                     QStringLiteral("sms_tipi")) +
        u", tbKSNListe.sms_sayisi, " + groupLabels(dialect, GroupCode) +
        u", tbKSNListe.aciklama AS rapor_aciklama ";
    const QString outcome = outcomeOf(latestReportResult(dialect), QStringLiteral("tbKSNListe.durum"));
    const QString rows =
        u"FROM tbKSNListe" +
        where(oneCell ? QStringList{GroupCode + u" = :mesaj_grubu", outcome + u" = :sonuc"} : QStringList{},
              period);
    return dialect.selectTop(maxRows, columns + rows + u" ORDER BY tbKSNListe.kayit_tarihi DESC");
}

QString messageCount(const ReportPeriod &period)
{
    return u"SELECT COUNT(*) FROM tbKSNListe" + where({}, period);
}

QString failureReasons(const SqlDialect &dialect, const ReportPeriod &period, int rows)
{
    // The text column cannot be grouped on SQL Server; its first 400 characters can.
    const QString reason = QStringLiteral("CAST(tbKSNListe.aciklama AS nvarchar(400))");
    return dialect.selectTop(rows, reason + u" AS hata_nedeni, COUNT(*) AS sayi FROM tbKSNListe" +
                                       where({QStringLiteral("tbKSNListe.durum = 2")}, period) +
                                       u" GROUP BY " + reason + u" ORDER BY COUNT(*) DESC, " + reason);
}

} // namespace ReportSql
