#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <QVariant>

// Takes the cells of a sheet as a reader finds them, usually row by row, and keeps the used range within
// bounds: it throws FileError as soon as the range holds more than WorkbookReader::MaxSheetCells cells, and
// at finish() when it is too sparse (more than 16 times its cells with values, or a million). It keeps the
// import's budget (ImportLimits) the same way: a cell's text longer than a cell may hold, more text or
// more cells with values than an import takes, each refused by a FileError of its own before the cell is
// taken. Empty cells (null values, empty texts) are left out.
class SheetSink
{
public:
    virtual ~SheetSink() = default;

    void text(int row, int column, QByteArrayView utf8);
    // A double, a QString, a bool, a QDate, a QDateTime or a QTime; a time shown `withSeconds` when the
    // cell's format shows them.
    void value(int row, int column, const QVariant &value, bool withSeconds = false);
    // What the operator should know of the read: cells left out, an encoding assumed.
    void warn(const QString &text) { FWarnings.append(text); }
    void finish();
    // Throws the sink's FileError for a cell longer than a cell may hold: for a reader that puts a cell
    // together, to refuse it while it grows.
    static void checkCellLength(qsizetype utf16Units);

    const QStringList &warnings() const { return FWarnings; }

    // The used range so far: up to the last row and column with a value.
    int rowCount() const { return FRows; }
    int columnCount() const { return FColumns; }

protected:
    // Called after the used range took the cell in.
    virtual void takeText(int row, int column, QByteArrayView utf8) = 0;
    virtual void takeValue(int row, int column, const QVariant &value, bool withSeconds) = 0;

private:
    void widen(int row, int column);

    int FRows = 0;
    int FColumns = 0;
    qsizetype FCells = 0;
    QStringList FWarnings;
    qint64 FTextBytes = 0;
};
