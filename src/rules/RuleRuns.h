#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

class Connection;

// The rules' own bookkeeping in the ERP database: the last run of each rule (tbKSNSonKontrol, one row) and
// the events already messaged (tbKSNAlisverisGonderilen, tbKSNOnOdemeliSiparisGonderilen).
namespace RuleRuns {

// The last run recorded in `column`; invalid when the rule never ran. Throws DatabaseError.
QDateTime lastRun(Connection &erp, const QString &column);

// Makes the one row of tbKSNSonKontrol when there is none yet (never a second one). Throws DatabaseError.
void prepare(Connection &erp);

// Records a run at `now` in `column`, in the caller's transaction, only while the last run recorded there is
// missing or before `before`: of two agents that find a run due, one records it. False when the other did
// first. Throws DatabaseError.
bool record(Connection &erp, const QString &column, const QDateTime &now, const QDateTime &before);

// Records the event `key` as messaged in `column` of `table`, in the caller's transaction; false when it was
// already. Throws DatabaseError.
bool markMessaged(Connection &erp, const QString &table, const QString &column, const QVariant &key);

} // namespace RuleRuns
