/*
 * Checks that displayText turns variant values into text in the program's default locale. Under
 * Turkish, integers keep all their digits without grouping, decimals take a comma, float noise is
 * rounded away (0.1 + 0.2 shows 0,3), a date-time at midnight shows its date alone, and null
 * variants or byte arrays give an empty string.
 */
#include "platform/DisplayText.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DisplayText, ShowsValuesByTheProgramLocale)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const struct
    {
        QVariant value;
        QString text;
    } cases[] = {
        {42, u"42"_s},
        {905321234567LL, u"905321234567"_s},
        {-1234567, u"-1234567"_s},
        {1234.5, u"1234,5"_s},
        {0.1 + 0.2, u"0,3"_s},
        {true, u"Evet"_s},
        {QDate(2013, 3, 5), u"05.03.2013"_s},
        {QDateTime(QDate(2013, 3, 5), QTime(14, 30, 7)), u"05.03.2013 14:30:07"_s},
        {QDateTime(QDate(2013, 3, 5), QTime(0, 0)), u"05.03.2013"_s},
        {QTime(9, 5), u"09:05:00"_s},
        {u"Çağrı\nIşık"_s, u"Çağrı\nIşık"_s},
        {QVariant(QMetaType::fromType<int>()), QString()},
        {QVariant(QMetaType::fromType<QDateTime>()), QString()},
        {QByteArray("\x89PNG"), QString()},
    };
    // Each failure is labelled with the value's own text, so the table row that failed can be
    // found.
    for (const auto &c : cases)
        EXPECT_EQ(displayText(c.value), c.text) << c.value.toString().toStdString();
    // Another locale's order and separators, still with the whole year.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(displayText(QDate(2013, 3, 5)), u"03/05/2013"_s);
    // Leaves the process-wide default at the C locale, so later tests do not inherit US English.
    QLocale::setDefault(QLocale::c());
}
