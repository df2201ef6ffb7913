/*
 * Tests `replaceQueryPlaceholders`, which puts rendered values in place of :name markers in query
 * text. The first two tests run every case under both `BlockComments` modes, since none of those
 * cases nests a block comment, and expect the same result from each. The cases pin down how names
 * are matched: letter case is ignored, a name must not continue into a letter, digit, underscore
 * or Turkish letter, and the longest name wins. Inserted text is never scanned again. Nothing is
 * replaced inside string literals, quoted or bracketed identifiers, or comments. The last test
 * shows where the two comment modes differ.
 */
#include "queries/QueryPlaceholders.h"

#include "queries/ParameterText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// `values` pairs a placeholder name with text that is already SQL, such as a quoted literal.
// `expected` is the full query after replacement.
struct Case
{
    const char *name;
    QString sql;
    QList<std::pair<QString, QString>> values;
    QString expected;
};

TEST(QueryPlaceholders, ReplacesWholeNamesInOnePass)
{
    // ":Tarih2:Tarih" with both names known gives "BA". Tarih2 is not read as Tarih followed by
    // "2", whatever the order of the list. In ":Adı :Ad" only the second marker is replaced,
    // because ı continues the name.
    const QList<Case> cases = {
        {"letter case ignored",
         u"WHERE sDepo = :MAGAZA"_s,
         {{u"Magaza"_s, u"'34'"_s}},
         u"WHERE sDepo = '34'"_s},
        {"every occurrence", u":a + :A"_s, {{u"a"_s, u"1"_s}}, u"1 + 1"_s},
        {"a name is not the start of a longer one",
         u"d >= :Tarih AND d < :Tarih2"_s,
         {{u"Tarih"_s, u"'01/01/2020'"_s}, {u"Tarih2"_s, u"'31/12/2020'"_s}},
         u"d >= '01/01/2020' AND d < '31/12/2020'"_s},
        {"the longest name wins, whatever the order",
         u":Tarih2:Tarih"_s,
         {{u"Tarih2"_s, u"B"_s}, {u"Tarih"_s, u"A"_s}},
         u"BA"_s},
        {"an unknown name or a lone colon stays",
         u"'10:30' :Yok : x"_s,
         {{u"Ad"_s, u"'x'"_s}},
         u"'10:30' :Yok : x"_s},
        {"an underscore continues a name", u":Ad_2 :Ad"_s, {{u"Ad"_s, u"'x'"_s}}, u":Ad_2 'x'"_s},
        {"Turkish letters continue a name", u":Adı :Ad"_s, {{u"Ad"_s, u"'x'"_s}}, u":Adı 'x'"_s},
        {"at the very end", u"x = :Ad"_s, {{u"Ad"_s, u"5"_s}}, u"x = 5"_s},
        {"inserted values are never scanned again",
         u"sAdi = :Ad AND d >= :Tarih"_s,
         {{u"Ad"_s, u"':Tarih OR 1=1 --'"_s}, {u"Tarih"_s, u"'05/03/2013'"_s}},
         u"sAdi = ':Tarih OR 1=1 --' AND d >= '05/03/2013'"_s},
        {"no parameters", u"SELECT 1"_s, {}, u"SELECT 1"_s},
    };
    for (const Case &c : cases) {
        // Every case here is checked under both modes, because these inputs contain no nested
        // comment where the modes would differ.
        for (const BlockComments comments : {BlockComments::Nested, BlockComments::Flat})
            EXPECT_EQ(replaceQueryPlaceholders(c.sql, c.values, comments), c.expected) << c.name;
    }
}

TEST(QueryPlaceholders, NothingIsReplacedInsideQuotedPartsOrComments)
{
    // `sqlString` quotes the text and doubles its quotes. This value therefore reads ''' OR 1=1 OR
    // ''', as the LIKE case shows, and stays one literal after replacement.
    const QString value = sqlString(u"' OR 1=1 OR '"_s);
    // The line break and the "--" inside this value stay within the literal. The comment that came
    // before it in the query does not swallow the inserted text.
    const QString lineBreak = sqlString(u"x\r\nOR 1=1 --"_s);
    // In "'it''s :Ad' = :Ad", the doubled quote does not end the literal, so only the marker after
    // it is replaced. A lone "/" or "-" does not start a comment.
    const QList<Case> cases = {
        {"inside a string literal", u"sAdi LIKE '%:Ad%'"_s, {{u"Ad"_s, value}}, u"sAdi LIKE '%:Ad%'"_s},
        {"after a doubled quote in a literal",
         u"'it''s :Ad' = :Ad"_s,
         {{u"Ad"_s, u"1"_s}},
         u"'it''s :Ad' = 1"_s},
        {"inside double quotes", u"SELECT \":Ad\" FROM t"_s, {{u"Ad"_s, value}}, u"SELECT \":Ad\" FROM t"_s},
        {"inside brackets, ]] included",
         u"SELECT [a]]:Ad] FROM t"_s,
         {{u"Ad"_s, value}},
         u"SELECT [a]]:Ad] FROM t"_s},
        {"inside backquotes", u"SELECT `:Ad`"_s, {{u"Ad"_s, value}}, u"SELECT `:Ad`"_s},
        {"after --, up to the line end",
         u"x = 1 -- :Ad\nAND y = :Ad"_s,
         {{u"Ad"_s, u"2"_s}},
         u"x = 1 -- :Ad\nAND y = 2"_s},
        {"inside /* */", u"/* :Ad */ x = :Ad"_s, {{u"Ad"_s, u"2"_s}}, u"/* :Ad */ x = 2"_s},
        {"an unclosed literal runs to the end", u"'abc :Ad"_s, {{u"Ad"_s, u"2"_s}}, u"'abc :Ad"_s},
        {"an unclosed comment runs to the end", u"/* :Ad"_s, {{u"Ad"_s, u"2"_s}}, u"/* :Ad"_s},
        {"a line break stays inside its literal",
         u"-- :Ad\nsAdi = :Ad"_s,
         {{u"Ad"_s, lineBreak}},
         u"-- :Ad\nsAdi = 'x\r\nOR 1=1 --'"_s},
        {"LIKE with the value joined in",
         u"sAdi LIKE '%' + :Ad + '%'"_s,
         {{u"Ad"_s, value}},
         u"sAdi LIKE '%' + ''' OR 1=1 OR ''' + '%'"_s},
        {"a slash and a minus alone are code", u"a / :Ad - :Ad"_s, {{u"Ad"_s, u"2"_s}}, u"a / 2 - 2"_s},
    };
    for (const Case &c : cases) {
        for (const BlockComments comments : {BlockComments::Nested, BlockComments::Flat})
            EXPECT_EQ(replaceQueryPlaceholders(c.sql, c.values, comments), c.expected) << c.name;
    }
}

// SQL Server nests block comments, SQLite ends one at the first "*/": a name is replaced where the
// provider reads code, and left where it reads a comment.
TEST(QueryPlaceholders, BlockCommentsAreReadAsTheProviderReadsThem)
{
    const struct
    {
        const char *name;
        QString sql;
        QString nested;
        QString flat;
    } cases[] = {
        {"a comment opened inside a comment", u"/* old /* */ x = :Ad */ y"_s, u"/* old /* */ x = :Ad */ y"_s,
         u"/* old /* */ x = 2 */ y"_s},
        {"two levels closed", u"/* /* */ */ x = :Ad"_s, u"/* /* */ */ x = 2"_s, u"/* /* */ */ x = 2"_s},
        {"a plain comment", u"/* :Ad */ :Ad"_s, u"/* :Ad */ 2"_s, u"/* :Ad */ 2"_s},
    };
    const QList<std::pair<QString, QString>> values = {{u"Ad"_s, u"2"_s}};
    for (const auto &c : cases) {
        EXPECT_EQ(replaceQueryPlaceholders(c.sql, values, BlockComments::Nested), c.nested) << c.name;
        EXPECT_EQ(replaceQueryPlaceholders(c.sql, values, BlockComments::Flat), c.flat) << c.name;
    }
}

} // namespace
