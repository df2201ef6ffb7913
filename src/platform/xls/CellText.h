#pragma once

#include <QString>
#include <QVariant>

// A workbook cell as a person reads it: an integral number as plain digits (905321234567), any other
// number in its shortest exact form with "." as the decimal point, dates and times as the grids show them,
// booleans as Excel shows them in Turkish, text unchanged. Null stays null.
QVariant cellText(const QVariant &cell);
