#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// Writes an Excel 97-2003 workbook (.xls). Values keep their own types: numbers, dates, date-times, times,
// text and booleans; a null or empty value leaves the cell empty.
//
// Sheets are written row by row: within a sheet rows come in ascending order (cells of one row in any
// order), so a finished row goes to a temporary spool file and memory stays bounded whatever the row
// count. Shared strings are kept in memory.
class XlsWriter
{
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxCellText = 32767;
    static constexpr int MaxSheetName = 31;

    enum class Style
    {
        Normal,
        Bold
    };

    // Pulls the next row into `row` (handed over empty); returns false when there are no more rows.
    using RowSource = std::function<bool(QVariantList &row)>;

    XlsWriter();
    ~XlsWriter();
    XlsWriter(const XlsWriter &) = delete;
    XlsWriter &operator=(const XlsWriter &) = delete;

    // Adds a sheet and returns its index. The name is made valid: characters Excel refuses in a sheet
    // name become "_", it is cut to 31 characters, a name already used gets " (2)", " (3)"...; an empty
    // name becomes "Sayfa<n>".
    int addSheet(const QString &name = {});
    int sheetCount() const;
    QString sheetName(int sheet) const;
    // Rows in use: the last written row + 1.
    int rowCount(int sheet) const;

    // Writes one cell. Throws std::out_of_range outside the sheet's limits and std::logic_error for a row
    // before one already written. Text longer than 32,767 characters is cut.
    void setCell(int sheet, int row, int column, const QVariant &value, Style style = Style::Normal);
    // Width in characters; columns left alone are sized to what they hold.
    void setColumnWidth(int sheet, int column, int characters);

    // Writes a table on new sheets: the captions in bold on the first row, then every row of the source.
    // A full sheet continues on a further one with the captions repeated. Returns the sheets used.
    // Throws FileError when the table has more columns than a sheet holds.
    QList<int> addTable(const QString &sheetName, const QStringList &captions, const RowSource &nextRow);

    // Writes the workbook to `path` through a temporary file that replaces it only when complete; throws
    // FileError. A workbook without sheets gets one empty sheet. Cells cannot be added afterwards.
    void save(const QString &path);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
