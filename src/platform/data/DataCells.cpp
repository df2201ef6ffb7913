/*
 * Stores a table's values column by column. Each Column picks a storage kind from its field type
 * and keeps one typed list in step with `nulls`, whose length is the row count for every kind. A
 * non-null value of another type sends the column through toVariants before store writes it, and
 * the column stays variant from then on. Text cells are slices of one UTF-8 buffer per column: a
 * rewrite appends new bytes and leaves a gap, textLive counts the bytes still in use, and
 * compactTexts repacks once the gaps outweigh them. value rebuilds a QVariant of the column's type
 * from whichever list holds it.
 */
#include "DataCells.h"

#include "platform/Error.h"

#include <QStringEncoder>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A null QVariant that still carries `type`, so a null cell reads back typed rather than as an
// invalid variant.
QVariant nullOf(QMetaType::Type type)
{
    return QVariant(QMetaType(type));
}

} // namespace

// Int, LongLong, Bool and QDate share the 64-bit integer list, Double goes to reals, QString to
// the UTF-8 buffer and QDateTime to its own list; any other type is kept as QVariants from the
// start.
DataCells::Column::Column(QMetaType::Type fieldType) : type(fieldType)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
    case QMetaType::QDate:
        kind = Kind::Integer;
        break;
    case QMetaType::Double:
        kind = Kind::Real;
        break;
    case QMetaType::QString:
        kind = Kind::Text;
        break;
    case QMetaType::QDateTime:
        kind = Kind::DateTime;
        break;
    default:
        kind = Kind::Variant;
    }
}

// Variant columns hold their nulls as stored variants and never set the flag, so `nulls` is
// consulted only for the typed kinds.
QVariant DataCells::Column::value(qsizetype row) const
{
    if (kind == Kind::Variant)
        return variants.at(row);
    if (nulls.at(row))
        return nullOf(type);
    switch (kind) {
    case Kind::Integer: {
        const qint64 number = integers.at(row);
        // Integer cells are narrowed back by field type: a Bool column holding 1 returns true, a
        // QDate column returns the date of that Julian day, and LongLong returns qlonglong.
        switch (type) {
        case QMetaType::Int:
            return int(number);
        case QMetaType::Bool:
            return number != 0;
        case QMetaType::QDate:
            return QDate::fromJulianDay(number);
        default:
            return qlonglong(number);
        }
    }
    case Kind::Real:
        return reals.at(row);
    case Kind::Text: {
        const TextSlot slot = texts.at(row);
        // An empty text stays apart from a null one.
        return slot.size == 0 ? QString(u""_s)
                              : QString::fromUtf8(textBytes.constData() + slot.start, slot.size);
    }
    case Kind::DateTime:
        return dateTimes.at(row);
    case Kind::Variant:
        break;
    }
    return variants.at(row);
}

// Requires an exact type match, so an Int value in a LongLong column does not fit and would turn
// the column into variants. Callers skip this check for nulls.
bool DataCells::Column::fits(const QVariant &value) const
{
    return kind == Kind::Variant || value.typeId() == int(type);
}

// Overwrites an existing row, so the kind's list must already have an entry there; push appends
// one first. A null keeps a zero, empty or invalid placeholder in the typed list beside its flag.
void DataCells::Column::store(qsizetype row, const QVariant &value)
{
    if (kind == Kind::Variant) {
        variants[row] = value;
        return;
    }
    const bool null = value.isNull();
    nulls[row] = null;
    switch (kind) {
    case Kind::Integer:
        integers[row] = null                       ? 0
                        : type == QMetaType::QDate ? value.toDate().toJulianDay()
                        : type == QMetaType::Bool  ? qint64(value.toBool())
                        : type == QMetaType::Int   ? qint64(value.toInt())
                                                   : value.toLongLong();
        break;
    case Kind::Real:
        reals[row] = null ? 0.0 : value.toDouble();
        break;
    case Kind::Text:
        // The old bytes leave the live count before the new ones are appended at the buffer's end.
        // If setText turned the column into variants on overflow, compactTexts sees a non-Text
        // kind and does nothing.
        dropText(row);
        if (!null)
            setText(row, QStringView(value.toString()));
        compactTexts();
        break;
    case Kind::DateTime:
        dateTimes[row] = null ? QDateTime() : value.toDateTime();
        break;
    case Kind::Variant:
        break;
    }
}

// A null never widens the column. Otherwise a misfit widens it first, so the placeholder below
// goes to the list of the kind now in force, and store then writes the real value into that last
// row.
void DataCells::Column::push(const QVariant &value)
{
    if (!value.isNull() && !fits(value))
        toVariants();
    // Appended for every kind, because rowCount reads the size of `nulls`.
    nulls.append(false);
    switch (kind) {
    case Kind::Integer:
        integers.append(0);
        break;
    case Kind::Real:
        reals.append(0.0);
        break;
    case Kind::Text:
        texts.append({0, 0});
        break;
    case Kind::DateTime:
        dateTimes.append(QDateTime());
        break;
    case Kind::Variant:
        variants.append(QVariant());
        break;
    }
    store(nulls.size() - 1, value);
}

// Every row is read through value() while the typed lists are still intact, and only then are they
// freed. `nulls` is kept, so the row count survives.
void DataCells::Column::toVariants()
{
    if (kind == Kind::Variant)
        return;
    QList<QVariant> all;
    all.reserve(nulls.size());
    for (qsizetype row = 0; row < nulls.size(); ++row)
        all.append(value(row));
    integers = {};
    reals = {};
    textBytes = {};
    texts = {};
    textLive = 0;
    dateTimes = {};
    variants = std::move(all);
    kind = Kind::Variant;
}

// Copies bytes that are already encoded to the buffer's end; the caller must already have added
// the row's slot.
void DataCells::Column::setText(qsizetype row, QByteArrayView utf8)
{
    const qsizetype start = textBytes.size();
    textBytes.append(utf8);
    placeText(row, start);
}

void DataCells::Column::setText(qsizetype row, QStringView text)
{
    // Encoded in place: no string in between.
    const qsizetype start = textBytes.size();
    QStringEncoder utf8(QStringEncoder::Utf8);
    // requiredSpace gives an upper bound, so the buffer is grown by that much and then truncated
    // back to where the encoder actually stopped.
    textBytes.resize(start + utf8.requiredSpace(text.size()));
    const char *end = utf8.appendToBuffer(textBytes.data() + start, text);
    textBytes.truncate(end - textBytes.constData());
    placeText(row, start);
}

void DataCells::Column::placeText(qsizetype row, qsizetype start)
{
    // The text is decoded before the truncate discards its bytes. toVariants then reads this row's
    // still-empty slot as an empty string, which the assignment below replaces.
    if (textBytes.size() > std::numeric_limits<quint32>::max()) {
        const QString text = QString::fromUtf8(QByteArrayView(textBytes).sliced(start));
        textBytes.truncate(start);
        toVariants(); // slots count bytes in 32 bits
        variants[row] = text;
        return;
    }
    texts[row] = {quint32(start), quint32(textBytes.size() - start)};
    // For example, appending 5 bytes to a 100-byte buffer gives the slot {100, 5} and adds 5 to
    // textLive.
    textLive += textBytes.size() - start;
}

void DataCells::Column::dropText(qsizetype row)
{
    // The bytes stay in the buffer as a gap until compactTexts runs.
    textLive -= texts.at(row).size;
    texts[row] = {0, 0};
}

void DataCells::Column::compactTexts()
{
    // The repack happens only when gap bytes exceed live ones. With 100 live bytes in 180 the
    // buffer is kept, while with 100 in 250 the live 100 are copied out in row order. An empty
    // buffer (0 and 0) returns here.
    if (kind != Kind::Text || textBytes.size() - textLive <= textLive)
        return;
    QByteArray packed;
    packed.reserve(textLive);
    // Empty slots take the current packed size as start with size 0, so every slot stays inside
    // the new buffer.
    for (TextSlot &slot : texts) {
        const quint32 start = quint32(packed.size());
        packed.append(textBytes.constData() + slot.start, slot.size);
        slot.start = start;
    }
    textBytes = std::move(packed);
}

DataCells::DataCells(const QList<QMetaType::Type> &types)
{
    for (const QMetaType::Type type : types)
        d->columns.append(Column(type));
}

DataCells::DataCells(const QList<QMetaType::Type> &types, const QList<QVariant> &values) : DataCells(types)
{
    const qsizetype width = types.size();
    // With no types only an empty list is accepted. Otherwise the values must form whole rows: 6
    // values over 3 types give 2 rows, while 7 throw.
    if (width == 0 ? !values.isEmpty() : values.size() % width != 0)
        throw DatabaseError(QStringLiteral("Değer sayısı alan sayısına uymuyor."));
    if (width == 0)
        return;
    reserve(int(values.size() / width));
    // Value i goes to column i % width, so row-major input fills each column in row order.
    for (qsizetype i = 0; i < values.size(); ++i)
        append(int(i % width), values.at(i));
}

QVariant DataCells::value(int row, int column) const
{
    return d->columns.at(column).value(row);
}

void DataCells::setValue(int row, int column, const QVariant &value)
{
    Column &target = d->columns[column];
    // Same widening rule as push, then an in-place write; `row` must already exist.
    if (!value.isNull() && !target.fits(value))
        target.toVariants();
    target.store(row, value);
}

void DataCells::append(int column, const QVariant &value)
{
    d->columns[column].push(value);
}

// A text column takes the bytes directly, with no QString in between. Any other column decodes
// them and goes through push, which may widen it to variants.
void DataCells::appendText(int column, QByteArrayView utf8)
{
    Column &target = d->columns[column];
    if (target.kind != Kind::Text) {
        target.push(QString::fromUtf8(utf8));
        return;
    }
    // The flag and an empty slot come first, so that placeText writes into the new last slot.
    target.nulls.append(false);
    target.texts.append({0, 0});
    target.setText(target.texts.size() - 1, utf8);
}

void DataCells::removeRow(int row)
{
    for (Column &column : d->columns) {
        column.nulls.removeAt(row);
        switch (column.kind) {
        case Kind::Integer:
            column.integers.removeAt(row);
            break;
        case Kind::Real:
            column.reals.removeAt(row);
            break;
        case Kind::Text:
            // The cell's bytes are released before the slot goes, so that compaction sees the
            // smaller live count.
            column.dropText(row);
            column.texts.removeAt(row);
            column.compactTexts();
            break;
        case Kind::DateTime:
            column.dateTimes.removeAt(row);
            break;
        case Kind::Variant:
            column.variants.removeAt(row);
            break;
        }
    }
}

void DataCells::addColumn(QMetaType::Type type)
{
    const int rows = rowCount();
    Column column(type);
    // Existing rows are filled with typed nulls through push, so the new column matches the first
    // column's row count; with no columns it starts empty.
    for (int row = 0; row < rows; ++row)
        column.push(nullOf(type));
    d->columns.append(std::move(column));
}

void DataCells::reserve(int rows)
{
    // Only the lists in use are reserved; a column that later widens to variants gets no benefit.
    for (Column &column : d->columns) {
        column.nulls.reserve(rows);
        switch (column.kind) {
        case Kind::Integer:
            column.integers.reserve(rows);
            break;
        case Kind::Real:
            column.reals.reserve(rows);
            break;
        case Kind::Text:
            column.texts.reserve(rows);
            break;
        case Kind::DateTime:
            column.dateTimes.reserve(rows);
            break;
        case Kind::Variant:
            column.variants.reserve(rows);
            break;
        }
    }
}

QList<QVariant> DataCells::toList() const
{
    QList<QVariant> values;
    const int rows = rowCount();
    const int columns = columnCount();
    // Row-major order: in a 3-column table, row 1, column 2 lands at index 5.
    values.reserve(qsizetype(rows) * columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            values.append(value(row, column));
    }
    return values;
}
