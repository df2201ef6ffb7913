#pragma once

#include <QString>

// A phone number as every sender gives it to the gateway: the ten digits of a Turkish mobile number
// ("5321234567"), after a leading 0, 90, +90 or 0090, with separators of any kind (blanks, dots, dashes,
// slashes, brackets) removed. Empty when the text is no Turkish mobile number: too short or long, not
// starting with 5, or holding letters or other signs.
QString mobileNumber(const QString &gsm);
