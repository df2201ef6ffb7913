#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSharedData>
#include <QString>
#include <QVariant>

// The values of a table, column by column, each column in its field's own type: numbers, dates and
// date-times as eight bytes, texts as UTF-8 in one buffer per column, with a null flag per cell; a million
// rows of ten short texts take a sixth of what one QVariant per cell does. A column that receives a value of
// another type keeps QVariants from then on, so nothing a driver hands over is lost. Implicitly shared: a
// copy is cheap, and a copy read on another thread stays as it was while the original changes.
class DataCells
{
public:
    DataCells() = default;
    explicit DataCells(const QList<QMetaType::Type> &types);
    // `values` row-major, whole rows of `types.size()` values.
    DataCells(const QList<QMetaType::Type> &types, const QList<QVariant> &values);

    int columnCount() const { return int(d->columns.size()); }
    int rowCount() const { return d->columns.isEmpty() ? 0 : int(d->columns.first().nulls.size()); }

    // A null value is a null QVariant of the column's type.
    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant &value);
    // Appends one value to `column`; a row is complete once every column got its value.
    void append(int column, const QVariant &value);
    // Appends one text cell given as UTF-8 to `column`, a column of QString type.
    void appendText(int column, QByteArrayView utf8);
    void removeRow(int row);
    // Adds a column of `type`, null in every row there is.
    void addColumn(QMetaType::Type type);
    void reserve(int rows);

    // Every value, row-major.
    QList<QVariant> toList() const;

private:
    enum class Kind
    {
        Integer,
        Real,
        Text,
        DateTime,
        Variant
    };

    // Where a text cell's bytes lie in its column's buffer.
    struct TextSlot
    {
        quint32 start;
        quint32 size;
    };

    struct Column
    {
        QMetaType::Type type = QMetaType::UnknownType;
        Kind kind = Kind::Variant;
        QList<qint64> integers; // also booleans, and dates as Julian days
        QList<double> reals;
        QByteArray textBytes; // the texts' UTF-8, rewritten ones leaving gaps until compacted
        QList<TextSlot> texts;
        qsizetype textLive = 0; // bytes of textBytes that cells still point at
        QList<QDateTime> dateTimes;
        QList<QVariant> variants;
        QList<bool> nulls; // one per row, whatever the kind

        explicit Column(QMetaType::Type fieldType = QMetaType::UnknownType);
        QVariant value(qsizetype row) const;
        // Whether `value` (not null) is stored in this column's kind.
        bool fits(const QVariant &value) const;
        void store(qsizetype row, const QVariant &value);
        void push(const QVariant &value);
        void setText(qsizetype row, QByteArrayView utf8);
        void setText(qsizetype row, QStringView text);
        // Points `row` at the bytes from `start` to the buffer's end.
        void placeText(qsizetype row, qsizetype start);
        void dropText(qsizetype row);
        // Packs the texts once the gaps outweigh them.
        void compactTexts();
        // From here on QVariants, every value kept.
        void toVariants();
    };

    struct Data : QSharedData
    {
        QList<Column> columns;
    };

    QSharedDataPointer<Data> d{new Data};
};
