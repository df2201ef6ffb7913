#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

// A value as the program shows it in its grids, and as a message placeholder takes it: numbers and dates by
// the program's locale (the default QLocale), numbers without digit grouping, a date-time without its time
// at midnight, times with seconds, booleans as "Evet"/"Hayır", null and binary values as an empty text.
QString displayText(const QVariant &value);

// Whether values of `type` are whole numbers, shown as plain digits.
bool isIntegral(QMetaType type);
