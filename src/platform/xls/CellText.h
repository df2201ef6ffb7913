#pragma once

#include <QString>
#include <QVariant>

// A workbook cell as a person reads it: a number as Excel's General format shows it (at most 15
// significant digits, "." as the decimal point, an exponent only below 1E-9 or from 1E+20 on), dates and
// times as the grids show them, a time with its seconds when its format shows them, booleans as Excel
// shows them in Turkish, text unchanged. Null stays null.
QVariant cellText(const QVariant &cell, bool withSeconds = false);

// A number as Excel's General format shows it: 905321234567, 0.0005, 0.3 for 0.1 + 0.2, 1E+20.
QString generalNumber(double number);
