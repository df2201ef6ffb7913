/*
 * Checks smsParts against a table of texts: for each one, the encoding it picks, the units it
 * counts in that encoding and how many SMS parts it needs, and separately the capacity of one SMS
 * for each encoding. The boundary cases come in pairs, at a limit and one unit over it.
 */
#include "gateway/SmsParts.h"

#include <QString>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds n copies of a string, so times(80, "€") makes the 80 extension characters that count 2
// units each, 160 in all.
QString times(int n, const QString &text)
{
    return text.repeated(n);
}

} // namespace

// Cases from the alphabets and the message sizes of 3GPP TS 23.038 and TS 23.040: 140 octets of user data,
// a 6-octet concatenation header, a 3-octet national language shift header.
TEST(SmsParts, EncodingUnitsAndPartsAsThePhoneCountsThem)
{
    // Each 'a' is one default-alphabet unit, so a(n) puts the count exactly where a boundary case
    // needs it.
    const auto a = [](int n) { return QString(n, u'a'); };
    // units counts septets for the GSM encodings and UTF-16 code units for UCS-2, so escaped
    // characters and surrogate pairs count two.
    const struct
    {
        const char *what;
        QString text;
        SmsEncoding encoding;
        int units;
        int parts;
    } cases[] = {
        {"empty", QString(), SmsEncoding::Gsm7, 0, 0},
        {"ASCII fills one SMS", a(160), SmsEncoding::Gsm7, 160, 1},
        {"ASCII one over", a(161), SmsEncoding::Gsm7, 161, 2},
        {"two full concatenated parts", a(306), SmsEncoding::Gsm7, 306, 2},
        {"third part", a(307), SmsEncoding::Gsm7, 307, 3},
        {"default alphabet letters of Turkish", u"ÇÖÜöü @£$¥¤§¿¡"_s, SmsEncoding::Gsm7, 14, 1},
        {"lower case c cedilla needs the Turkish shift", u"ç"_s, SmsEncoding::Gsm7Turkish, 2, 1},
        {"euro is an extension character", u"€"_s, SmsEncoding::Gsm7, 2, 1},
        {"square bracket is an extension character", u"["_s, SmsEncoding::Gsm7, 2, 1},
        {"every extension character", u"^{}\\[~]|€"_s, SmsEncoding::Gsm7, 18, 1},
        {"80 euros fill one SMS", times(80, u"€"_s), SmsEncoding::Gsm7, 160, 1},
        {"159 letters and a bracket", a(159) + u'[', SmsEncoding::Gsm7, 161, 2},
        // 152 septets then an escaped character: it is not cut, so it opens the second part.
        {"escape not cut across parts", a(152) + u'€' + a(152), SmsEncoding::Gsm7, 306, 3},
        {"Turkish shift fills one SMS", u"ığş"_s + a(149), SmsEncoding::Gsm7Turkish, 155, 1},
        {"Turkish shift one over", u"ığş"_s + a(150), SmsEncoding::Gsm7Turkish, 156, 2},
        {"every Turkish shift character", u"ĞİŞçğış"_s, SmsEncoding::Gsm7Turkish, 14, 1},
        {"Turkish shift keeps the extension", u"ı€"_s, SmsEncoding::Gsm7Turkish, 4, 1},
        {"Turkish shift, two concatenated parts", u"ı"_s + a(296), SmsEncoding::Gsm7Turkish, 298, 2},
        {"Turkish shift, third part", u"ı"_s + a(297), SmsEncoding::Gsm7Turkish, 299, 3},
        {"emoji forces UCS-2 and counts two", u"🎂"_s + a(68), SmsEncoding::Ucs2, 70, 1},
        {"UCS-2 one over", u"🎂"_s + a(69), SmsEncoding::Ucs2, 71, 2},
        {"UCS-2 two parts", u"ж"_s + a(133), SmsEncoding::Ucs2, 134, 2},
        {"UCS-2 third part", u"ж"_s + a(134), SmsEncoding::Ucs2, 135, 3},
        {"a surrogate pair is not cut", a(66) + u"🎂"_s + a(66), SmsEncoding::Ucs2, 134, 3},
        {"backtick is no GSM character", u"`"_s, SmsEncoding::Ucs2, 1, 1},
        {"line feed is CR LF", u"a\nb"_s, SmsEncoding::Gsm7, 4, 1},
        {"CR LF is one line break", u"a\r\nb"_s, SmsEncoding::Gsm7, 4, 1},
        {"line breaks at the boundary", a(158) + u'\n', SmsEncoding::Gsm7, 160, 1},
        {"line breaks one over", a(159) + u'\n', SmsEncoding::Gsm7, 161, 2},
    };
    // By the table, a concatenated part holds 153 GSM units (306 still fits in two parts), 149
    // with the Turkish shift (298), and 67 in UCS-2 (134).
    for (const auto &c : cases) {
        const SmsParts parts = smsParts(c.text);
        // Streaming c.what names the failing row, because the table rows carry no other label.
        EXPECT_EQ(parts.encoding, c.encoding) << c.what;
        EXPECT_EQ(parts.units, c.units) << c.what;
        EXPECT_EQ(parts.parts, c.parts) << c.what;
    }
}

// One short text per encoding is enough, since singleCapacity follows from the encoding alone.
TEST(SmsParts, SingleCapacityFollowsTheEncoding)
{
    EXPECT_EQ(smsParts(u"abc"_s).singleCapacity, 160);
    EXPECT_EQ(smsParts(u"ış"_s).singleCapacity, 155);
    EXPECT_EQ(smsParts(u"жы"_s).singleCapacity, 70);
}
