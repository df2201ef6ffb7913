/*
 * Checks splitting a script into batches on GO lines, and finding named placeholders in SQL under
 * each provider's reading of block comments.
 */
#include "platform/data/SqlScript.h"

#include "platform/data/SqlDialect.h"
#include "platform/data/SqlPlaceholders.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SqlScript, SplitsOnLinesHoldingOnlyGo)
{
    // Only a line holding GO alone splits, in any letter case and with any surrounding space or a
    // CR. GO inside a string or as part of GOTO stays in the batch, empty batches are dropped and
    // each batch loses surrounding blank lines.
    const SqlScript script(
        QStringLiteral("CREATE TABLE a (x int)\nGO\n  go  \r\nSELECT 'GO'\nGOTO:\n\nGO\n"));
    EXPECT_EQ(script.batches(),
              QStringList({QStringLiteral("CREATE TABLE a (x int)"), QStringLiteral("SELECT 'GO'\nGOTO:")}));
}

TEST(SqlScript, EmptyTextHasNoBatches)
{
    // Batches holding only white space are dropped, so nothing remains.
    EXPECT_TRUE(SqlScript(QStringLiteral("\nGO\n \n")).batches().isEmpty());
}

TEST(SqlPlaceholders, FindsNamesOutsideQuotesBracketsAndComments)
{
    // Names come once each in first-seen order, and a repeat differing only in case is skipped. A
    // colon inside quotes, brackets with doubled closers, backticks, a :: cast, a colon before a
    // space, an unterminated string or a comment names nothing.
    const struct
    {
        const char *sql;
        QStringList names;
    } cases[] = {
        {"UPDATE t SET a = :a, b = :B WHERE id = :Old_id AND a = :A", {u"a"_s, u"B"_s, u"Old_id"_s}},
        {"SELECT ':x', \"[:y]\", [c:z], [w]]:v], `:u` FROM t WHERE d = :d", {u"d"_s}},
        {"SELECT CAST(x AS int)::text, :p1", {u"p1"_s}},
        {"SELECT 1 WHERE a = : b", {}},
        {"SELECT 'unterminated :q", {}},
        {"SELECT :a -- :b\n, :c /* :d */", {u"a"_s, u"c"_s}},
    };
    for (const auto &c : cases) {
        // None of these inputs nests a comment, so both comment modes must agree.
        for (const BlockComments comments : {BlockComments::Nested, BlockComments::Flat})
            EXPECT_EQ(sqlPlaceholderNames(QString::fromUtf8(c.sql), comments), c.names) << c.sql;
    }
}

// SQL Server nests block comments, SQLite ends one at the first "*/": a name after "/* old /* */" is
// code for SQLite only, and binding it where the provider sees a comment fails the statement.
TEST(SqlPlaceholders, BlockCommentsAsTheProviderReadsThem)
{
    const QString sql = u"SELECT 1 /* old /* */ WHERE a = :Ad */ WHERE b = :Soyad"_s;
    EXPECT_EQ(sqlPlaceholderNames(sql, BlockComments::Nested), QStringList{u"Soyad"_s});
    EXPECT_EQ(sqlPlaceholderNames(sql, BlockComments::Flat), (QStringList{u"Ad"_s, u"Soyad"_s}));
    EXPECT_EQ(sqlPlaceholderNames(sql, SqlDialect::forProvider(Provider::SqlServer).blockComments()),
              QStringList{u"Soyad"_s});
    EXPECT_EQ(sqlPlaceholderNames(sql, SqlDialect::forProvider(Provider::Sqlite).blockComments()),
              (QStringList{u"Ad"_s, u"Soyad"_s}));
}
