/*
 * Tests three text helpers used before a message goes out. MesajMetniHazirla fills the customer
 * placeholders and then XML-escapes the whole result. TelefonFiltrele keeps only plus signs and
 * ASCII digits. GSMKontrol decides whether a number is usable and rewrites it in place.
 */
#include "gateway/SMSConstV2.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(MesajMetniHazirla, FillsThePlaceholdersThenEscapes)
{
    const struct
    {
        // Placeholder names match in any letter case, and an unknown one such as {{Diger}} stays
        // as written. Escaping runs on the filled text, so an entity already present, such as
        // &amp;, is escaped again.
        QString text;
        QStringList values; // first name, surname, child's name, child's surname, date, amount
        QString expected;
    } cases[] = {
        {u"Sayın {{musteriadi}} {{MusteriSoyadi}}"_s, {u"Ali"_s, u"Kaya"_s}, u"Sayın Ali Kaya"_s},
        {u"a<b & c"_s, {}, u"a&lt;b &amp; c"_s},
        {u"{{MusteriSoyadi}} \"x\" >"_s, {u""_s, u"O'Brien"_s}, u"O&apos;Brien &quot;x&quot; &gt;"_s},
        {u"{{MusteriAdi}}{{MusteriSoyadi}}{{MusteriCocuguAdi}}{{MusteriCocuguSoyadi}}{{Tarih}}{{Tutar}}{{Diger}}"_s,
         {},
         u"{{Diger}}"_s},
        {u"{{MUSTERICOCUGUADI}} {{Tarih}}: {{Tutar}} TL"_s,
         {u""_s, u""_s, u"Can"_s, u""_s, u"05.03.2013"_s, u"1.250,50"_s},
         u"Can 05.03.2013: 1.250,50 TL"_s},
        // A value is subject to the later steps: a later placeholder in it is filled too.
        {u"{{MusteriAdi}}"_s, {u"{{Tutar}} & co"_s, u""_s, u""_s, u""_s, u""_s, u"5"_s}, u"5 &amp; co"_s},
        {u"&amp;"_s, {}, u"&amp;amp;"_s},
    };
    for (const auto &c : cases) {
        // Missing values are padded with null texts up to six. With no values, every known
        // placeholder is removed, as the all-placeholders case shows.
        QStringList v = c.values;
        while (v.size() < 6)
            v << QString();
        EXPECT_EQ(MesajMetniHazirla(c.text, v[0], v[1], v[2], v[3], v[4], v[5]), c.expected)
            << c.text.toStdString();
    }
}

TEST(TelefonFiltrele, KeepsPlusSignsAndAsciiDigits)
{
    EXPECT_EQ(TelefonFiltrele(u"0 (532) 123-45-67"_s), u"05321234567"_s);
    EXPECT_EQ(TelefonFiltrele(u"abc"_s), u""_s);
    // The dot and the non-ASCII digit are dropped: only '0' to '9' and '+' survive, wherever they
    // stand.
    EXPECT_EQ(TelefonFiltrele(u"9+0.5٣2"_s), u"9+052"_s);
}

// The number is filtered first. A 0532 or 532 number keeps its form. A 4 in the operator position
// is refused. A twelve-digit number not starting with 90 gets a leading plus.
TEST(GSMKontrol, DecidesAndNormalises)
{
    const struct
    {
        QString input;
        bool usable;
        QString output;
    } cases[] = {
        {u"0532 123 45 67"_s, true, u"05321234567"_s},
        {u"532-123-4567"_s, true, u"5321234567"_s},
        {u"4321234567"_s, false, u"4321234567"_s},
        {u"12345"_s, false, u"12345"_s},
        {u"04321234567"_s, false, u"04321234567"_s},
        {u"905321234567"_s, true, u"905321234567"_s},
        {u"495321234567"_s, true, u"+495321234567"_s},
        {u"+90 532 123 45 67"_s, true, u"+905321234567"_s},
        {u"0090532123456"_s, true, u"+0090532123456"_s},
        {u"+"_s, true, u"+"_s},
        {u""_s, false, u""_s},
    };
    for (const auto &c : cases) {
        QString phone = c.input;
        // GSMKontrol takes the number by reference, so its rewritten form is read from the same
        // variable after the call, even when it returns false.
        EXPECT_EQ(GSMKontrol(phone), c.usable) << c.input.toStdString();
        EXPECT_EQ(phone, c.output) << c.input.toStdString();
    }
}
