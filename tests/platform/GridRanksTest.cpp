/*
 * Checks rankValues, which gives each value in a list a dense rank in the grid's sort order. The
 * collator used is Turkish and ignores case. ranksOf runs it over a QVariantList and checks that
 * the reported count is one above the highest rank, so the ranks leave no gaps. The table of cases
 * then compares the ranks with the expected ones for Turkish text, prefixes, nulls, numbers and
 * dates.
 */
#include "platform/ui/GridRanks.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

std::vector<quint32> ranksOf(const QVariantList &values)
{
    // Under this collator the words starting with dotless ı rank before those with i. ğ ranks
    // between the g-less letters before h, as the first case's ranks show. Ignoring case lets
    // "Cam" and "cam" share rank 0.
    QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const GridRanks ranks = rankValues(
        int(values.size()), [&values](int i) { return values.at(i); }, collator);
    // highest ends one above the largest rank. For example, ranks {0, 2, 1} give 3, which must
    // equal count.
    quint32 highest = 0;
    for (const quint32 rank : ranks.of)
        highest = qMax(highest, rank + 1);
    EXPECT_EQ(ranks.count, highest) << "ranks are dense";
    return ranks.of;
}

// A null that still has the QString type, unlike the invalid QVariant(). The third case expects
// both of them to share rank 0.
const QVariant Null = QVariant(QMetaType::fromType<QString>());

} // namespace

TEST(GridRanks, OrderValuesAsTheGridSortsThem)
{
    const struct
    {
        const char *name;
        QVariantList values;
        std::vector<quint32> ranks;
    } cases[] = {
        {"Turkish letters in the alphabet's order, case ignored",
         {u"ılık"_s, u"İnce"_s, u"Işık"_s, u"iğne"_s, u"çay"_s, u"Cam"_s, u"cam"_s, u"zeytin"_s, u"Ödeme"_s,
          u"ov"_s, u"şeker"_s, u"sabun"_s, u"ürün"_s, u"uçak"_s, u"ğ"_s, u"h"_s},
         {4, 7, 5, 6, 1, 0, 0, 14, 9, 8, 11, 10, 13, 12, 2, 3}},
        {"a text before the longer texts it starts, digits as characters",
         {u"Şehir 10"_s, u"Şehir 9"_s, u"Şehir 1"_s, u"Şehir"_s, u"Şehir 100"_s},
         {2, 4, 1, 0, 3}},
        {"null and empty first, then numbers, then text",
         {u"b"_s, 5, Null, QVariant(), u"a"_s, -3, u""_s},
         {5, 2, 0, 0, 4, 1, 3}},
        {"large integers exactly, reals among them by value",
         {905321234567LL, 905321234568LL, 2.5, 3, std::numeric_limits<double>::quiet_NaN(), 905321234567.0},
         {3, 4, 1, 2, 0, 3}},
        {"dates and date-times by time",
         {QDateTime(QDate(2024, 2, 29), QTime(9, 0)), QDate(2024, 2, 29), QDate(2023, 12, 31),
          QDateTime(QDate(2024, 2, 29), QTime(8, 59, 59)), QVariant(QMetaType::fromType<QDate>())},
         {4, 2, 1, 3, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ranksOf(c.values), c.ranks);
    }
}
