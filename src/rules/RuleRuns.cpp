/*
 * Reads and writes the rules' run bookkeeping with single statements. Last-run times live in
 * columns of the lowest-id row of tbKSNSonKontrol, which prepare creates, and messaged events are
 * key rows in per-rule tables. record and markMessaged report success by the affected-row count,
 * so a caller inside one transaction learns whether another agent got there first.
 */
#include "RuleRuns.h"

#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"

using namespace Qt::StringLiterals;

namespace {

const QString Table = u"tbKSNSonKontrol"_s;

} // namespace

namespace RuleRuns {

QDateTime lastRun(Connection &erp, const QString &column)
{
    const SqlDialect &dialect = erp.dialect();
    // Only the lowest-id row is read, the same row record updates; an empty table or an unset
    // column gives null, and so an invalid date.
    const QVariant value = erp.scalar(dialect.selectTop(1, column + u" FROM "_s + Table + u" ORDER BY id"_s));
    return dialect.fromDatabase(value, QMetaType::QDateTime).toDateTime();
}

void prepare(Connection &erp)
{
    erp.execute(erp.dialect().insertIntoEmpty(Table, {u"ozel_gunler"_s}),
                {{u"ozel_gunler"_s, QVariant(QMetaType::fromType<QDateTime>())}});
}

bool record(Connection &erp, const QString &column, const QDateTime &now, const QDateTime &before)
{
    // The check and the write are one statement: if another agent already stored a time at or
    // after `before`, no row changes, the count is 0 and the result is false.
    return erp.execute(u"UPDATE %1 SET %2 = :simdi WHERE id = (SELECT MIN(id) FROM %1) "
                       "AND (%2 IS NULL OR %2 < :sinir)"_s.arg(Table, column),
                       {{u"simdi"_s, now}, {u"sinir"_s, before}}) == 1;
}

bool markMessaged(Connection &erp, const QString &table, const QString &column, const QVariant &key)
{
    // INSERT ... SELECT without FROM adds one row only when the key is absent; the key is bound
    // twice, under two names.
    return erp.execute(u"INSERT INTO %1 (%2) SELECT :anahtar WHERE NOT EXISTS "
                       "(SELECT 1 FROM %1 WHERE %2 = :ayni_anahtar)"_s.arg(table, column),
                       {{u"anahtar"_s, key}, {u"ayni_anahtar"_s, key}}) == 1;
}

} // namespace RuleRuns
