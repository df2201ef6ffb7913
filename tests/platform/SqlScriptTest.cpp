#include "platform/data/SqlScript.h"

#include "platform/data/SqlPlaceholders.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SqlScript, SplitsOnLinesHoldingOnlyGo)
{
    const SqlScript script(
        QStringLiteral("CREATE TABLE a (x int)\nGO\n  go  \r\nSELECT 'GO'\nGOTO:\n\nGO\n"));
    EXPECT_EQ(script.batches(),
              QStringList({QStringLiteral("CREATE TABLE a (x int)"), QStringLiteral("SELECT 'GO'\nGOTO:")}));
}

TEST(SqlScript, EmptyTextHasNoBatches)
{
    EXPECT_TRUE(SqlScript(QStringLiteral("\nGO\n \n")).batches().isEmpty());
}

TEST(SqlPlaceholders, FindsNamesOutsideQuotesAndBrackets)
{
    const struct
    {
        const char *sql;
        QStringList names;
    } cases[] = {
        {"UPDATE t SET a = :a, b = :B WHERE id = :Old_id AND a = :A", {u"a"_s, u"B"_s, u"Old_id"_s}},
        {"SELECT ':x', \"[:y]\", [c:z] FROM t WHERE d = :d", {u"d"_s}},
        {"SELECT CAST(x AS int)::text, :p1", {u"p1"_s}},
        {"SELECT 1 WHERE a = : b", {}},
        {"SELECT 'unterminated :q", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sqlPlaceholderNames(QString::fromUtf8(c.sql)), c.names) << c.sql;
}
