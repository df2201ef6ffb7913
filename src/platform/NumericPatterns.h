#pragma once

#include <QString>

class QLocale;

enum class PatternDigits
{
    Padded, // "05.03.2013", for showing
    Loose,  // leading zeros optional, for reading "5.3.2013" as well
};

// A locale's short date or time pattern with every number in digits: day, month, hour and minute padded
// or loose as asked, years always with four digits. Quoted text and separators are kept.
QString numericPattern(const QString &pattern, PatternDigits digits);
QString numericDatePattern(const QLocale &locale, PatternDigits digits);
QString numericTimePattern(const QLocale &locale, PatternDigits digits);
