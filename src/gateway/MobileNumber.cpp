/*
 * Turns a typed phone number into the ten-digit Turkish mobile form. It keeps the digits, skips
 * the allowed separators and a leading "+", strips one country or trunk prefix, and then checks
 * the length and the first digit.
 */
#include "MobileNumber.h"

QString mobileNumber(const QString &gsm)
{
    const QString text = gsm.trimmed();
    QString digits;
    digits.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A "+" anywhere but first is not a separator, so it makes the text invalid.
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c == u'+' && i == 0)
            continue;
        else if (!c.isSpace() && c != u'.' && c != u'-' && c != u'/' && c != u'(' && c != u')')
            return {};
    }
    // "0090" is stripped at any length, because the length check below rejects what is left if it
    // is wrong. For example, "+90 (532) 123-45-67" gives 905321234567, which is twelve digits
    // starting with 90, so the result is 5321234567.
    if (digits.startsWith(u"0090"))
        digits.remove(0, 4);
    else if (digits.size() == 12 && digits.startsWith(u"90"))
        digits.remove(0, 2);
    else if (digits.size() == 11 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.size() != 10 || !digits.startsWith(u'5'))
        return {};
    return digits;
}
