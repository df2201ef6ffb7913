#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class Connection;

// A message of tbKSNListe as the report tests write it; a null value is stored as NULL.
struct FixtureMessage
{
    QVariant mesajGrubu;
    QVariant durum;
    QVariant raporId;
    QDateTime kayitTarihi;
    QString aciklama = {};
};

void insertMessage(Connection &connection, const FixtureMessage &message);
void insertReport(Connection &connection, const QString &raporId, const QVariant &sonuc);

// Twenty messages recorded yesterday over groups 0 to 10, an unknown group and none; statuses 0 to 4, an
// unknown one and none; delivery reports with every result, none, an unknown one and a repeated one, and
// reports under the gateway's negative id, which the refused messages carry too.
void insertSampleMessages(Connection &connection);

// What the summary must count for the sample: message group label, outcome label, number.
struct SummaryCell
{
    QString group;
    QString outcome;
    int count;
    friend bool operator==(const SummaryCell &, const SummaryCell &) = default;
};
QList<SummaryCell> sampleSummary();
