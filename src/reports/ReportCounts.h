#pragma once

#include "ReportPeriod.h"

#include <QDate>
#include <QList>

class Connection;
struct QueryResult;

// The messages of one day, message group and outcome (RaporSonucu), accepted by the gateway or not.
struct MessageCount
{
    QDate day;
    int group = 0;
    int outcome = 0;
    bool accepted = false;
    int count = 0;
};

// The messages of the period counted in the database in one scan (ReportSql::counts); the summary report
// derives all its views but the reasons of refusal from them. Throws DatabaseError.
QList<MessageCount> readMessageCounts(Connection &connection, const ReportPeriod &period);

// One row per message group and outcome with its number of messages: fields mesaj_grubu_aciklama,
// sonuc_aciklama, sonuc_sayisi and the codes mesaj_grubu and sonuc.
QueryResult summaryRows(const QList<MessageCount> &counts);

// One row per message group with messages the gateway accepted: how many (gonderilen), how many were
// delivered (iletilen) and the share delivered in percent to one decimal (iletim_orani); with
// mesaj_grubu_aciklama.
QueryResult deliveryRateRows(const QList<MessageCount> &counts);
