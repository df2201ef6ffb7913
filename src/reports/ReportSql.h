#pragma once

#include "ReportPeriod.h"

#include <QString>
#include <QVariantMap>

class SqlDialect;

// What became of a message, as the reports count it: the result of its latest delivery report when the
// gateway accepted it (codes 0 to 3, those of tbKSNRapor.sonuc), otherwise its own status.
enum RaporSonucu : int
{
    rsBeklemede = 0,        // queued, or accepted with the delivery still pending
    rsIletildi = 1,         // delivered
    rsSistemHatasi = 2,     // refused by the gateway or not sent, or failed on delivery
    rsZamanAsimi = 3,       // not delivered in time
    rsArviyeIletildi = 4,   // accepted, no delivery report yet
    rsRaporAlindi = 5,      // marked reported, but no report row is there
    rsSonucuBilinmiyor = 6, // sent without a readable answer
    rsBilinmiyor = 7,       // any other status or delivery result
};
constexpr int RaporSonucuCount = 8;

QString raporSonucuLabel(int sonuc);

// The report queries. Each counts or lists the messages of tbKSNListe recorded in a period, bound as
// :baslangic and :bitis (periodParams). Message groups outside the known codes count as group 0, and every
// label comes from the program's code tables as a Unicode literal.
namespace ReportSql {

QVariantMap periodParams(const ReportPeriod &period);

// Per day (gun), message group (mesaj_grubu), outcome (sonuc, RaporSonucu) and whether the gateway accepted
// the messages (kabul, 1 or 0) the number of messages (sayi): everything the summary report shows but the
// reasons of refusal, in one scan.
QString counts(const SqlDialect &dialect, const ReportPeriod &period);

// qryDetayRapor: the newest `maxRows` messages of the period, one row each, newest first. With `oneCell`
// only those of the group :mesaj_grubu and the outcome :sonuc, as the summary counts them.
QString detail(const SqlDialect &dialect, const ReportPeriod &period, int maxRows, bool oneCell = false);

// The number of messages of the period.
QString messageCount(const ReportPeriod &period);

// The `rows` most common reasons (hata_nedeni) of the messages the gateway refused or that were not sent,
// with their numbers (sayi).
QString failureReasons(const SqlDialect &dialect, const ReportPeriod &period, int rows);

} // namespace ReportSql
