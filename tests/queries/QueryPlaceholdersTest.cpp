#include "queries/QueryPlaceholders.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Case
{
    const char *name;
    QString sql;
    QList<std::pair<QString, QString>> values;
    QString expected;
};

TEST(QueryPlaceholders, ReplacesWholeNamesInOnePass)
{
    const QList<Case> cases = {
        {"letter case ignored", u"WHERE sDepo = :MAGAZA"_s, {{u"Magaza"_s, u"'34'"_s}},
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
    for (const Case &c : cases)
        EXPECT_EQ(replaceQueryPlaceholders(c.sql, c.values), c.expected) << c.name;
}

} // namespace
