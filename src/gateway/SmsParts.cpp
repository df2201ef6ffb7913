#include "SmsParts.h"

#include <array>
#include <cstdint>

namespace {

// The class of a UTF-16 code unit in the GSM alphabets.
enum Gsm : std::uint8_t
{
    NotGsm = 0,    // UCS-2 only
    Default = 1,   // default alphabet: one septet
    Extension = 2, // default extension table (also in the Turkish single shift table): two septets
    Turkish = 3,   // Turkish single shift table only: two septets
};

// 3GPP TS 23.038 6.2.1: the default alphabet, in code order 0x00 to 0x7F (0x1B, the escape to the
// extension table, is no character of its own).
constexpr char16_t DefaultAlphabet[] = u"@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
                                       u"¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà";
// 6.2.1.1: the default alphabet extension table (form feed, ^ { } \ [ ~ ] | €).
constexpr char16_t ExtensionTable[] = u"\f^{}\\[~]|€";
// A.2.1: what the Turkish single shift table adds to the characters of the extension table.
constexpr char16_t TurkishShiftTable[] = u"ĞİŞçğış";

const std::array<std::uint8_t, 0x10000> &gsmClasses()
{
    static const auto classes = [] {
        std::array<std::uint8_t, 0x10000> table{};
        for (const char16_t c : DefaultAlphabet)
            table[c] = Default;
        for (const char16_t c : ExtensionTable)
            table[c] = Extension;
        for (const char16_t c : TurkishShiftTable)
            table[c] = Turkish;
        table[0] = NotGsm; // the arrays' terminators
        return table;
    }();
    return classes;
}

struct Capacity
{
    int single;
    int concatenated;
};

constexpr Capacity capacityOf(SmsEncoding encoding)
{
    switch (encoding) {
    case SmsEncoding::Gsm7:
        return {160, 153};
    case SmsEncoding::Gsm7Turkish:
        return {155, 149};
    case SmsEncoding::Ucs2:
        return {70, 67};
    }
    return {160, 153};
}

// Hands each character of `text` to `each` as the units it takes and cannot be split across SMS. A line
// break (CR LF, lone LF or lone CR) is CR LF: two characters of one unit each.
template <class Each> void forEachCharacter(QStringView text, SmsEncoding encoding, Each &&each)
{
    const auto &classes = gsmClasses();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            each(1);
            each(1);
        } else if (encoding == SmsEncoding::Ucs2) {
            const bool pair =
                QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            if (pair)
                ++i;
            each(pair ? 2 : 1);
        } else {
            each(classes[c] == Default ? 1 : 2);
        }
    }
}

} // namespace

SmsParts smsParts(QStringView text)
{
    // One walk finds the alphabet and, for GSM, the septets; UCS-2 is counted again.
    const auto &classes = gsmClasses();
    SmsParts result;
    bool turkish = false;
    bool ucs2 = false;
    for (qsizetype i = 0; i < text.size() && !ucs2; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        const std::uint8_t kind = classes[c];
        ucs2 = kind == NotGsm;
        turkish = turkish || kind == Turkish;
        result.units += kind == Default && c != u'\r' && c != u'\n' ? 1 : 2;
    }
    result.encoding = ucs2 ? SmsEncoding::Ucs2 : turkish ? SmsEncoding::Gsm7Turkish : SmsEncoding::Gsm7;
    if (ucs2) {
        result.units = 0;
        forEachCharacter(text, result.encoding, [&](int units) { result.units += units; });
    }
    const Capacity capacity = capacityOf(result.encoding);
    result.singleCapacity = capacity.single;
    if (result.units == 0)
        return result;
    if (result.units <= capacity.single) {
        result.parts = 1;
        return result;
    }
    // Concatenated: fill each SMS with whole characters.
    int used = 0;
    result.parts = 1;
    forEachCharacter(text, result.encoding, [&](int units) {
        if (used + units > capacity.concatenated) {
            ++result.parts;
            used = 0;
        }
        used += units;
    });
    return result;
}

QString smsEncodingName(SmsEncoding encoding)
{
    switch (encoding) {
    case SmsEncoding::Gsm7:
        return QStringLiteral("GSM 7 bit");
    case SmsEncoding::Gsm7Turkish:
        return QStringLiteral("GSM 7 bit, Türkçe");
    case SmsEncoding::Ucs2:
        return QStringLiteral("UCS-2");
    }
    return {};
}
