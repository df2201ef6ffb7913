/*
 * Counts what the customer's phone receives of a message. Each recipient's filled text goes
 * through smsParts, and the largest result is kept. phoneCountText then turns that count into the
 * label's line.
 */
#include "PhoneCount.h"

#include "MessageTemplate.h"

namespace {

bool longer(const SmsParts &a, const SmsParts &b)
{
    // More SMS decides first; between two messages with the same SMS count, the one with more
    // units is longer.
    return a.parts != b.parts ? a.parts > b.parts : a.units > b.units;
}

} // namespace

PhoneCount phoneCount(const MessageTemplate &text, qsizetype recipients,
                      const std::function<QStringList(qsizetype)> &values)
{
    PhoneCount count;
    if (text.fields().isEmpty() || recipients == 0) {
        count.parts = smsParts(text.fill({}));
        return count;
    }
    // Marked as the longest only when more than one filled message was compared.
    count.longest = recipients > 1;
    for (qsizetype i = 0; i < recipients; ++i) {
        const SmsParts parts = smsParts(text.fill(values(i)));
        if (i == 0 || longer(parts, count.parts))
            count.parts = parts;
    }
    return count;
}

QString phoneCountText(const PhoneCount &count)
{
    return QStringLiteral("Telefonda%1: %2/%3 - %4 SMS (%5)")
        .arg(count.longest ? QStringLiteral(" (en uzun mesaj)") : QString())
        .arg(count.parts.units)
        .arg(count.parts.singleCapacity)
        .arg(count.parts.parts)
        .arg(smsEncodingName(count.parts.encoding));
}
