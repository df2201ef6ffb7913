/*
 * Measures a message text for the gateway and formats the counter shown above the message editor.
 */
#include "SmsLength.h"

SmsLength smsLength(QStringView text)
{
    SmsLength length;
    for (const QChar c : text)
        length.characters += DoubleLenChars.contains(c) ? 2 : 1;
    // Rounds up, so 160 characters give 1 message and 161 give 2.
    length.messages = (length.characters + kSmsLength - 1) / kSmsLength;
    return length;
}

QString smsLengthText(QStringView text)
{
    const SmsLength length = smsLength(text);
    return QStringLiteral("Mesaj Metni (%1/%2 - %3 mesaj)")
        .arg(length.characters)
        .arg(kSmsLength)
        .arg(length.messages);
}
