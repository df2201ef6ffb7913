#pragma once

#include <QString>
#include <QVariant>

// A summary of a grid column over the data rows of the whole grid or of one group.
struct GridSummary
{
    enum Kind
    {
        Count, // the number of rows
        Sum,   // the sum of the values that are not null
    };

    int column = 0;
    Kind kind = Count;
    // The first run of '0' and '#' placeholders (',' and '.' may stand between them) stands for the
    // number: "Kayıt Sayısı = 0", "Toplam = #,##0.00", "0". A '.' followed by n placeholders gives n
    // decimals, a ',' groups the digits. A format without placeholders is followed by the number.
    QString format;

    // `value` written into `format`, by the program's locale.
    static QString formatValue(const QString &format, const QVariant &value);
};

// Adds up the values of a Sum: whole numbers exactly, others as reals.
class GridSumAccumulator
{
public:
    void add(const QVariant &value);
    QVariant result() const;

private:
    qint64 FInteger = 0;
    double FReal = 0;
    bool FHasReal = false;
};
