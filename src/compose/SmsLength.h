#pragma once

#include <QString>
#include <QStringView>

// The characters of one SMS.
inline constexpr int kSmsLength = 160;

// How long a message text is for the gateway: the characters of DoubleLenChars count twice, every other
// character once; `messages` is the number of SMS that length fills.
struct SmsLength
{
    int characters = 0;
    int messages = 0;
};

// The characters the gateway sends as two: the GSM 03.38 extension table.
inline constexpr QStringView DoubleLenChars = u"|^€{}[~]\\";

SmsLength smsLength(QStringView text);

// The counter over a message text: "Mesaj Metni (141/160 - 1 mesaj)".
QString smsLengthText(QStringView text);
