#pragma once

#include <QString>
#include <QVariant>

// What a cell's number format shows of its number: the number itself, a date, a time of day or both, or
// elapsed time ("[h]:mm:ss"); times with or without their seconds.
struct NumberFormat
{
    enum Kind
    {
        Number,
        Date,
        DateTime,
        Time,
        Elapsed
    };
    Kind kind = Number;
    bool seconds = false;
    // Elapsed time: the unit counted past its day ('h', 'm' or 's'), and whether minutes follow hours.
    char elapsedUnit = 0;
    bool minutes = false;

    bool operator==(const NumberFormat &) const = default;
};

NumberFormat builtInNumberFormat(int formatId);
NumberFormat numberFormatOfCode(const QString &code);

// A serial day number as its format shows it: a QDate, QDateTime or QTime, elapsed time as its text
// ("255:10:10"), the number itself when it is no date or no date can hold it.
QVariant excelDate(double serial, const NumberFormat &format, bool date1904);
