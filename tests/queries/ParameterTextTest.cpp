/*
 * Tests the helpers that turn parameter values into SQL text and read user text back into values.
 * Rendering cases call sqlString, sqlStringList, the date, time and number renderers and the list
 * splitters, then compare the resulting text. Reading cases call the locale-aware readers, which
 * return std::optional, and compare after converting to QVariant, so an absent result is an
 * invalid QVariant. Parameter-type names and values that cannot be rendered are checked
 * separately.
 */
#include "queries/ParameterText.h"

#include "platform/Error.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QLocale Turkish(QLocale::Turkish, QLocale::Turkey);
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale Swedish(QLocale::Swedish, QLocale::Sweden);  // 2013-03-05
const QLocale Finnish(QLocale::Finnish, QLocale::Finland); // 9.05

// Day 5 and month 3 differ, so a renderer or reader that swaps day and month fails.
const QDate March5(2013, 3, 5);

struct TextCase
{
    const char *name;
    std::function<QString()> actual;
    QString expected;
};

class RenderingTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(RenderingTest, GivesTheText)
{
    // Comparing as std::string lets gtest print both texts readably on failure.
    EXPECT_EQ(GetParam().actual().toStdString(), GetParam().expected.toStdString());
}

QString parts(const QString &value)
{
    // Joining with | lets a whole list of parts be compared as one string. delimitedParts splits
    // on commas and on blanks outside double quotes, and trims tabs and line breaks around parts.
    // It keeps empty parts between or after commas and turns doubled double quotes inside a quoted
    // part into one.
    return delimitedParts(value).join(u'|');
}

QString keys(const QString &value)
{
    // keysInList matches only single-quoted literals, which may be separated by blanks or wrapped
    // in double quotes, so unquoted 34,35 matches nothing. A match ignores letter case and comes
    // back in the candidate's spelling: 'AB' gives ab, and 'O''B' matches O'B.
    return keysInList({u"34"_s, u"35"_s, u"36"_s, u"ab"_s, u"O'B"_s}, value).join(u'|');
}

// Dates render day first as dd/MM/yyyy in every locale, taking only the separator from the locale,
// while a Turkish date and time keeps dots. Times drop seconds without rounding, so 09:05:59 gives
// 09:05. Numbers keep 15 significant digits and a dot: 0.1 + 0.2 gives 0.3, and 123456789012345
// stays fixed while 1e15, with 16 digits, becomes 1E15. 1234567890123456789 rounds at the
// fifteenth digit to 1.23456789012346E18. 0.000123 stays fixed, but 1.5e-6 takes an exponent with
// no plus sign or padding.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderingTest,
    ::testing::Values(
        // String literals and their reading back.
        TextCase{"EmptyString", [] { return sqlString(QString()); }, u"''"_s},
        TextCase{"QuoteDoubled", [] { return sqlString(u"O'Brien"_s); }, u"'O''Brien'"_s},
        TextCase{"UnquoteLiteral", [] { return unquoteSqlString(u"'ABC'"_s); }, u"ABC"_s},
        TextCase{"UnquotePlain", [] { return unquoteSqlString(u"ABC"_s); }, u"ABC"_s},
        TextCase{"UnquoteDoubled", [] { return unquoteSqlString(u"'O''Brien'"_s); }, u"O'Brien"_s},
        TextCase{"UnquoteStopsAtClosingQuote", [] { return unquoteSqlString(u"'AB' x"_s); }, u"AB"_s},
        TextCase{"UnquoteWithoutClosingQuote", [] { return unquoteSqlString(u"'AB''"_s); }, u"'AB''"_s},
        TextCase{"UnquoteEmptyLiteral", [] { return unquoteSqlString(u"''"_s); }, QString()},
        // Lists of keys.
        TextCase{"ListOfTwo",
                 [] {
                     // sqlString doubles each quote inside the literal. unquoteSqlString undoes
                     // this up to the first lone closing quote and drops what follows; text that
                     // does not open with a quote, or a literal that never closes, is returned
                     // unchanged. sqlStringList quotes each key the same way and joins them with
                     // commas and no spaces. An empty list gives one empty literal, not empty
                     // text.
                     return sqlStringList({u"34"_s, u"35"_s});
                 },
                 u"'34','35'"_s},
        TextCase{"ListOfNone", [] { return sqlStringList({}); }, u"''"_s},
        TextCase{"ListQuoteDoubled", [] { return sqlStringList({u"O'B"_s}); }, u"'O''B'"_s},
        TextCase{"PartsOfRenderedList", [] { return parts(u"'34','35'"_s); }, u"'34'|'35'"_s},
        TextCase{"PartsBlanksAround", [] { return parts(u" \t'34' ,\r\n '35' "_s); }, u"'34'|'35'"_s},
        TextCase{"PartsSpaceEndsPart", [] { return parts(u"a b,c"_s); }, u"a|b|c"_s},
        TextCase{"PartsQuotedWhole", [] { return parts(u"\"a b, c\",d"_s); }, u"a b, c|d"_s},
        TextCase{"PartsQuoteDoubled", [] { return parts(u"\"a\"\"b\""_s); }, u"a\"b"_s},
        TextCase{"PartsEmptyBetweenCommas", [] { return parts(u"a,,b"_s); }, u"a||b"_s},
        TextCase{"PartsTrailingComma", [] { return parts(u"a,"_s); }, u"a|"_s},
        TextCase{"PartsOfNothing", [] { return parts(u"  "_s); }, QString()},
        TextCase{"KeysTicked", [] { return keys(u"'34','35'"_s); }, u"34|35"_s},
        TextCase{"KeysLetterCaseIgnored", [] { return keys(u"'AB'"_s); }, u"ab"_s},
        TextCase{"KeysNeedLiterals", [] { return keys(u"34,35"_s); }, QString()},
        TextCase{"KeysSpaceSeparated", [] { return keys(u"'34' '36'"_s); }, u"34|36"_s},
        TextCase{"KeysWithQuote", [] { return keys(u"'O''B'"_s); }, u"O'B"_s},
        TextCase{"KeysInDoubleQuotes", [] { return keys(u"\"'35'\""_s); }, u"35"_s},
        // Dates and times.
        TextCase{"DateTurkish", [] { return sqlDate(March5, Turkish); }, u"'05/03/2013'"_s},
        TextCase{"DateEnglish", [] { return sqlDate(March5, English); }, u"'05/03/2013'"_s},
        TextCase{"DateRegionalSeparator", [] { return sqlDate(March5, Swedish); }, u"'05-03-2013'"_s},
        TextCase{"TimeTurkish", [] { return sqlTime(QTime(9, 5, 59), Turkish); }, u"'09:05'"_s},
        TextCase{"TimeRegionalSeparator", [] { return sqlTime(QTime(9, 5), Finnish); }, u"'09.05'"_s},
        TextCase{"DateTimeTurkishKeepsDots",
                 [] { return sqlDateTime(QDateTime(March5, QTime(14, 30)), Turkish); },
                 u"'05.03.2013 14:30'"_s},
        TextCase{"DateTimeEnglish", [] { return sqlDateTime(QDateTime(March5, QTime(14, 30)), English); },
                 u"'05/03/2013 14:30'"_s},
        // Numbers: 15 significant digits, "." always.
        TextCase{"Zero", [] { return sqlNumber(0); }, u"0"_s},
        TextCase{"Fraction", [] { return sqlNumber(2.5); }, u"2.5"_s},
        TextCase{"NegativeFraction", [] { return sqlNumber(-1234.5); }, u"-1234.5"_s},
        TextCase{"Whole", [] { return sqlNumber(100); }, u"100"_s},
        TextCase{"Rounded", [] { return sqlNumber(0.1 + 0.2); }, u"0.3"_s},
        TextCase{"Third", [] { return sqlNumber(1.0 / 3); }, u"0.333333333333333"_s},
        TextCase{"SmallestFixed", [] { return sqlNumber(0.00001); }, u"0.00001"_s},
        TextCase{"SmallFixed", [] { return sqlNumber(0.000123); }, u"0.000123"_s},
        TextCase{"SmallScientific", [] { return sqlNumber(1.5e-6); }, u"1.5E-6"_s},
        TextCase{"NegativeSmallScientific", [] { return sqlNumber(-2.5e-7); }, u"-2.5E-7"_s},
        TextCase{"FifteenIntegerDigits", [] { return sqlNumber(123456789012345.0); }, u"123456789012345"_s},
        TextCase{"SixteenIntegerDigits", [] { return sqlNumber(1e15); }, u"1E15"_s},
        TextCase{"LargeScientific", [] { return sqlNumber(1e20); }, u"1E20"_s},
        TextCase{"LargeRounded", [] { return sqlNumber(1234567890123456789.0); }, u"1.23456789012346E18"_s}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(ParameterTextTest, InvalidValuesAreNotRendered)
{
    // An invalid date, time or date-time, infinity and NaN have no rendered form; each throws
    // Error.
    EXPECT_THROW(sqlDate(QDate(), Turkish), Error);
    EXPECT_THROW(sqlTime(QTime(), Turkish), Error);
    EXPECT_THROW(sqlDateTime(QDateTime(), Turkish), Error);
    EXPECT_THROW(sqlNumber(std::numeric_limits<double>::infinity()), Error);
    EXPECT_THROW(sqlNumber(std::nan("")), Error);
}

TEST(ParameterTextTest, DataTypeNamesIgnoreLetterCase)
{
    // Names match whole and regardless of letter case; a leading space, an unlisted name or an
    // empty name gives Unknown.
    EXPECT_EQ(parameterType(u"DATE"_s), ParameterType::Date);
    EXPECT_EQ(parameterType(u"String"_s), ParameterType::String);
    EXPECT_EQ(parameterType(u"DateTime"_s), ParameterType::DateTime);
    EXPECT_EQ(parameterType(u"cUrReNcY"_s), ParameterType::Currency);
    EXPECT_EQ(parameterType(u"text"_s), ParameterType::Unknown);
    EXPECT_EQ(parameterType(u" date"_s), ParameterType::Unknown);
    EXPECT_EQ(parameterType(QString()), ParameterType::Unknown);
}

struct ReadCase
{
    const char *name;
    std::function<QVariant()> actual;
    QVariant expected; // invalid: the text does not convert
};

template <typename T> QVariant variant(const std::optional<T> &value)
{
    // An empty optional becomes an invalid QVariant, matching the expected value of a case whose
    // text does not convert.
    return value ? QVariant::fromValue(*value) : QVariant();
}

class ReadingTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadingTest, ReadsTheStoredValue)
{
    const QVariant actual = GetParam().actual();
    const QVariant &expected = GetParam().expected;
    // Validity is compared first, so a failed read and a wrong value are reported apart; values
    // are compared only when a value is expected.
    EXPECT_EQ(actual.isValid(), expected.isValid()) << actual.toString().toStdString();
    if (expected.isValid()) {
        EXPECT_EQ(actual, expected) << actual.toString().toStdString();
    }
}

// Readers take the locale's own short forms and accept unpadded fields and surrounding spaces.
// They refuse the quoted form the renderers produce. Under Turkish a dot or a group separator in a
// number is refused, and 3/5/2013 means 5 March only under English. A date alone read as a
// date-time gives midnight. readInteger trims spaces and accepts whole numbers only, so 4,2 is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingTest,
    ::testing::Values(
        ReadCase{"DatePadded", [] { return variant(readDate(u"05.03.2013"_s, Turkish)); }, March5},
        ReadCase{"DateLoose", [] { return variant(readDate(u" 5.3.2013 "_s, Turkish)); }, March5},
        ReadCase{"DateRenderedForm", [] { return variant(readDate(u"'05/03/2013'"_s, Turkish)); }, {}},
        ReadCase{"DateEmpty", [] { return variant(readDate(QString(), Turkish)); }, {}},
        ReadCase{"DateEnglish", [] { return variant(readDate(u"3/5/2013"_s, English)); }, March5},
        ReadCase{"DateEnglishFormUnderTurkish", [] { return variant(readDate(u"3/5/2013"_s, Turkish)); }, {}},
        ReadCase{"Time", [] { return variant(readTime(u"09:05"_s, Turkish)); }, QTime(9, 5)},
        ReadCase{"TimeLoose", [] { return variant(readTime(u"9:05"_s, Turkish)); }, QTime(9, 5)},
        ReadCase{"TimeRenderedForm", [] { return variant(readTime(u"'09:05'"_s, Turkish)); }, {}},
        ReadCase{"TimeOutOfRange", [] { return variant(readTime(u"25:00"_s, Turkish)); }, {}},
        ReadCase{"DateTime", [] { return variant(readDateTime(u"05.03.2013 14:30"_s, Turkish)); },
                 QDateTime(March5, QTime(14, 30))},
        ReadCase{"DateTimeDateOnly", [] { return variant(readDateTime(u"05.03.2013"_s, Turkish)); },
                 QDateTime(March5, QTime(0, 0))},
        ReadCase{"DateTimeRenderedForm",
                 [] { return variant(readDateTime(u"'05.03.2013 14:30'"_s, Turkish)); },
                 {}},
        ReadCase{"NumberTurkish", [] { return variant(readNumber(u"1234,5"_s, Turkish)); }, 1234.5},
        ReadCase{"NumberDotUnderTurkish", [] { return variant(readNumber(u"1234.5"_s, Turkish)); }, {}},
        ReadCase{"NumberGroupedUnderTurkish", [] { return variant(readNumber(u"1.234,5"_s, Turkish)); }, {}},
        ReadCase{"NumberEnglish", [] { return variant(readNumber(u"1234.5"_s, English)); }, 1234.5},
        ReadCase{"NumberEmpty", [] { return variant(readNumber(QString(), Turkish)); }, {}},
        ReadCase{"Integer", [] { return variant(readInteger(u" -42 "_s)); }, -42},
        ReadCase{"IntegerFraction", [] { return variant(readInteger(u"4,2"_s)); }, {}},
        ReadCase{"IntegerText", [] { return variant(readInteger(u"abc"_s)); }, {}},
        ReadCase{"IntegerEmpty", [] { return variant(readInteger(QString())); }, {}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
