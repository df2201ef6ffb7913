/*
 * Builds an Excel 97-2003 workbook in memory and temporary files, then writes it as the Workbook
 * stream of a compound file. Cells arrive through setCell one row at a time per sheet, in
 * ascending row order; each row waits in Sheet::pending until a later row or save flushes it into
 * BIFF8 cell records, which move to a temporary spool file once they reach a megabyte. Text goes
 * through one SharedStrings table for the whole workbook, and each cell's XF picks one of five
 * number formats, plain or bold. save flushes every sheet, measures each sheet's bytes to fill the
 * BOUNDSHEET offsets, and streams everything through libgsf into a QSaveFile; after that the
 * writer takes no more sheets or cells.
 */
#include "XlsWriter.h"

#include "BiffRecords.h"
#include "platform/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

using Biff::Writer;
namespace Id = Biff::Id;

// Number formats of the cells; each has a plain and a bold XF.
enum class Format : quint16
{
    General,
    Integer,
    Date,
    DateTime,
    Time
};
// FormatIds is indexed by Format; ids 164-166 are the three CustomFormats, written as FORMAT
// records in the same order.
constexpr int FormatCount = 5;
constexpr quint16 FormatIds[FormatCount] = {0, 1, 164, 165, 166}; // 1 is the built-in "0"
const char16_t *const CustomFormats[] = {u"dd.mm.yyyy", u"dd.mm.yyyy hh:mm", u"hh:mm"};

// XFs 0-14 are style XFs written by globals(); cell XFs start after them, two per Format.
constexpr quint16 StyleXfCount = 15;
constexpr quint16 DefaultColumnWidth = 8; // characters; narrower content keeps Excel's default
constexpr quint16 MaxAutoWidth = 60;
// Size in bytes at which a sheet's held records move to its spool file, and the read size when
// copying them back in save().
constexpr qsizetype SpoolChunk = 1 << 20;

// E.g. a bold Date cell gets 15 + 2 * 2 + 1 = 20, the bold XF that globals() writes for
// FormatIds[2].
quint16 xfIndex(Format format, XlsWriter::Style style)
{
    return static_cast<quint16>(StyleXfCount + static_cast<int>(format) * 2 +
                                (style == XlsWriter::Style::Bold ? 1 : 0));
}

// Serial day number of the 1900 date system, which counts a 29 February 1900 that never was: dates
// before 1 March 1900 are one less than the distance from its epoch. Dates it cannot hold have none.
std::optional<double> dateSerial(QDate date)
{
    // With this epoch, 1 March 1900 lies 61 days on, which is its serial as is; 1 January 1900
    // lies 2 days on and becomes 1 after the correction below.
    static const QDate epoch(1899, 12, 30);
    if (!date.isValid() || date < QDate(1900, 1, 1) || date > QDate(9999, 12, 31))
        return std::nullopt;
    qint64 days = epoch.daysTo(date);
    if (date < QDate(1900, 3, 1))
        --days;
    return static_cast<double>(days);
}

double dayFraction(QTime time)
{
    // An invalid time counts as midnight; e.g. 06:00 gives 21600000 / 86400000 = 0.25.
    return time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
}

// RK: a number in 30 bits, when it survives the trip exactly.
std::optional<quint32> toRk(double value)
{
    // First form: an integer in [-2^29, 2^29) shifted left two bits with flag 2; e.g. 7 gives (7
    // << 2) | 2 = 30. Negative zero does not take this branch.
    constexpr double Limit = 536870912.0; // 2^29
    if (value >= -Limit && value < Limit && value == std::floor(value) &&
        !(value == 0 && std::signbit(value)))
        return (static_cast<quint32>(static_cast<qint32>(value)) << 2) | 2;
    // Second form: a value whose hundredths are such an integer and divide back to exactly the
    // value, with flags 3; e.g. 0.5 gives 50, stored as (50 << 2) | 3.
    const double hundredths = value * 100;
    if (hundredths >= -Limit && hundredths < Limit && hundredths == std::floor(hundredths)) {
        const auto scaled = static_cast<qint32>(hundredths);
        if (scaled / 100.0 == value)
            return (static_cast<quint32>(scaled) << 2) | 3;
    }
    // Third form: a double whose low 34 bits are zero, so its upper 32 bits lose nothing and their
    // two low bits, the flags, are already 0. Anything else returns nullopt and becomes a NUMBER
    // record.
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if ((bits & 0x3FFFFFFFFull) == 0)
        return static_cast<quint32>(bits >> 32);
    return std::nullopt;
}

int digitCount(double integral)
{
    // Starts at 2 for a minus sign plus the first digit; e.g. -1234 divides down through 1234,
    // 123.4, 12.34 and 1.234 and gives 5, the length of "-1234".
    int count = integral < 0 ? 2 : 1;
    for (double v = std::fabs(integral); v >= 10; v /= 10)
        ++count;
    return count;
}

// Cuts text to what a cell holds without splitting a surrogate pair.
QString cellText(const QString &text)
{
    if (text.size() <= XlsWriter::MaxCellText)
        return text;
    qsizetype size = XlsWriter::MaxCellText;
    // Dropping a lone high surrogate at the cut leaves one character fewer than the limit instead
    // of half a pair.
    if (text.at(size - 1).isHighSurrogate())
        --size;
    return text.left(size);
}

[[noreturn]] void failWrite(const QString &path, const QString &reason)
{
    throw FileError(
        QStringLiteral("Excel dosyası yazılamadı: %1 (%2)").arg(QDir::toNativeSeparators(path), reason));
}

// kind decides which of bits and number flushRow writes; its enumerator order must match the
// record-id table there.
struct Cell
{
    enum class Kind : quint8
    {
        Number,
        Rk,
        Text,
        Bool
    };
    quint16 column;
    quint16 xf;
    Kind kind;
    quint32 bits; // RK value, string index or boolean
    double number;
};

struct Sheet
{
    QString name;
    QByteArray records; // finished rows, not yet spooled
    std::unique_ptr<QTemporaryFile> spool;
    qint64 spooled = 0;
    std::vector<Cell> pending; // the row being filled
    int pendingRow = -1;
    // Used-range bounds, moved only by cells that hold a value; lastRow < 0 marks a sheet with
    // none and gives an all-zero DIMENSIONS record.
    int firstRow = -1;
    int lastRow = -1;
    int firstColumn = XlsWriter::MaxColumns;
    int lastColumn = -1;
    // contentWidth keeps the widest estimated content per column in characters; a fixedWidth of -1
    // means no width was set, so the column is sized from contentWidth.
    std::array<quint16, XlsWriter::MaxColumns> contentWidth{};
    std::array<qint16, XlsWriter::MaxColumns> fixedWidth;

    Sheet() { fixedWidth.fill(-1); }
};

// libgsf objects, closed and released in reverse order of creation.
class GsfObjects
{
public:
    // Closes each output still open before dropping its reference, newest first, so a throw inside
    // save() still closes the stream before the compound file and that before its sink.
    ~GsfObjects()
    {
        for (auto it = FOutputs.rbegin(); it != FOutputs.rend(); ++it) {
            if (!gsf_output_is_closed(*it))
                gsf_output_close(*it);
            g_object_unref(*it);
        }
    }
    GsfOutput *add(GsfOutput *output)
    {
        FOutputs.push_back(output);
        return output;
    }
    // Closes the newest output; the text of the failure, if any.
    std::optional<QString> closeLast()
    {
        GsfOutput *output = FOutputs.back();
        std::optional<QString> error;
        // The compound file closes its sink itself.
        if (!gsf_output_is_closed(output) && !gsf_output_close(output))
            error = errorText(output);
        // The reference is dropped even when closing failed, so the destructor never sees this
        // output again.
        g_object_unref(output);
        FOutputs.pop_back();
        return error;
    }
    static QString errorText(GsfOutput *output)
    {
        const GError *error = gsf_output_error(output);
        return error ? QString::fromUtf8(error->message) : QStringLiteral("bilinmeyen hata");
    }

private:
    std::vector<GsfOutput *> FOutputs;
};

} // namespace

struct XlsWriter::Private
{
    std::vector<std::unique_ptr<Sheet>> sheets;
    Biff::SharedStrings strings;
    bool saved = false;

    // Throws std::out_of_range for any index outside the sheets added; every per-sheet accessor
    // goes through here.
    Sheet &sheet(int index) const
    {
        if (index < 0 || index >= static_cast<int>(sheets.size()))
            throw std::out_of_range("XlsWriter: no such sheet");
        return *sheets[static_cast<size_t>(index)];
    }

    QString uniqueName(const QString &wanted) const;
    void flushRow(Sheet &sheet);
    void spool(Sheet &sheet);
    QByteArray globals(const std::vector<qint64> &sheetSizes);
    QByteArray sheetHead(const Sheet &sheet) const;
    QByteArray sheetTail(int index) const;
    qint64 sheetSize(int index) const;
};

QString XlsWriter::Private::uniqueName(const QString &wanted) const
{
    QString name;
    for (const QChar c : wanted)
        name += (c.unicode() < 0x20 || QStringView(u":\\/?*[]").contains(c)) ? u'_' : c;
    // Excel refuses a name that starts or ends with an apostrophe.
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    const auto taken = [this](const QString &candidate) {
        return std::any_of(sheets.begin(), sheets.end(), [&](const std::unique_ptr<Sheet> &s) {
            return s->name.compare(candidate, Qt::CaseInsensitive) == 0;
        });
    };
    // A blank name becomes Sayfa with the next count, counting up past any name already taken;
    // with two sheets the first try is Sayfa3.
    if (name.trimmed().isEmpty()) {
        auto n = sheets.size();
        do
            name = QStringLiteral("Sayfa%1").arg(++n);
        while (taken(name));
        return name;
    }
    // Shortens the base so base plus suffix fit MaxSheetName, without leaving half a surrogate
    // pair or a trailing apostrophe.
    const auto fit = [](const QString &base, const QString &suffix) -> QString {
        QString cut = base.left(MaxSheetName - suffix.size());
        if (cut.size() < base.size() && !cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
        while (cut.endsWith(u'\''))
            cut.chop(1);
        return cut + suffix;
    };
    QString candidate = fit(name, {});
    // Names compare case-insensitively, so "data" beside "Data" becomes "data (2)", then " (3)"
    // and so on.
    for (int n = 2; taken(candidate); ++n)
        candidate = fit(name, QStringLiteral(" (%1)").arg(n));
    return candidate;
}

// Encodes the pending row into sheet.records and empties it; does nothing when no cell was set
// since the last flush.
void XlsWriter::Private::flushRow(Sheet &sheet)
{
    if (sheet.pending.empty())
        return;
    auto &cells = sheet.pending;
    // Ascending columns; a cell written twice keeps its last value.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell &a, const Cell &b) { return a.column < b.column; });
    // std::unique over the reversed range keeps the first cell of each column run seen from the
    // back, the one added last, and packs kept cells at the end; erasing up to last.base() drops
    // the leftovers. E.g. columns 2a, 2b, 3 leave 2b, 3.
    const auto last = std::unique(cells.rbegin(), cells.rend(),
                                  [](const Cell &a, const Cell &b) { return a.column == b.column; });
    cells.erase(cells.begin(), last.base());

    const auto row = static_cast<quint16>(sheet.pendingRow);
    Writer w(sheet.records);
    for (size_t i = 0; i < cells.size();) {
        const Cell &cell = cells[i];
        size_t run = 1;
        // Counts RK cells in consecutive columns; two or more share one MULRK record, while a
        // single one keeps its own RK record.
        if (cell.kind == Cell::Kind::Rk) {
            while (i + run < cells.size() && cells[i + run].kind == Cell::Kind::Rk &&
                   cells[i + run].column == cell.column + run)
                ++run;
        }
        if (run > 1) {
            const qsizetype r = w.begin(Id::MulRk);
            w.u16(row);
            w.u16(cell.column);
            for (size_t k = i; k < i + run; ++k) {
                w.u16(cells[k].xf);
                w.u32(cells[k].bits);
            }
            w.u16(cells[i + run - 1].column);
            w.end(r);
            i += run;
            continue;
        }
        // Indexed by Cell::Kind, so the enumerator order there must match this table.
        static constexpr quint16 ids[] = {Id::Number, Id::Rk, Id::LabelSst, Id::BoolErr};
        const qsizetype r = w.begin(ids[static_cast<int>(cell.kind)]);
        w.u16(row);
        w.u16(cell.column);
        w.u16(cell.xf);
        switch (cell.kind) {
        case Cell::Kind::Number:
            w.f64(cell.number);
            break;
        case Cell::Kind::Rk:
        case Cell::Kind::Text:
            w.u32(cell.bits);
            break;
        case Cell::Kind::Bool:
            w.u8(static_cast<quint8>(cell.bits));
            w.u8(0); // a boolean, not an error code
            break;
        }
        w.end(r);
        ++i;
    }
    cells.clear();
    // Spooling after a whole row keeps each row's records together and holds a sheet's memory to
    // about one chunk plus a row.
    if (sheet.records.size() >= SpoolChunk)
        spool(sheet);
}

// The temporary file is created on first use and kept for the sheet's life; spooled counts the
// bytes it holds, for sheetSize() and save().
void XlsWriter::Private::spool(Sheet &sheet)
{
    if (!sheet.spool) {
        sheet.spool =
            std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("arvisms-xls-XXXXXX")));
        if (!sheet.spool->open())
            throw FileError(QStringLiteral("Excel dosyası için geçici dosya açılamadı: %1")
                                .arg(sheet.spool->errorString()));
    }
    if (sheet.spool->write(sheet.records) != sheet.records.size())
        throw FileError(
            QStringLiteral("Excel dosyası için geçici dosya yazılamadı: %1").arg(sheet.spool->errorString()));
    sheet.spooled += sheet.records.size();
    sheet.records.clear();
}

// sheetSizes must be the exact byte counts save() later writes for each sheet, because the
// BOUNDSHEET offsets are computed from them.
QByteArray XlsWriter::Private::globals(const std::vector<qint64> &sheetSizes)
{
    QByteArray out;
    Writer w(out);

    qsizetype r = w.begin(Id::Bof);
    w.u16(0x0600); // BIFF8
    w.u16(0x0005); // workbook globals
    w.u16(0x0DBB);
    w.u16(0x07CC);
    w.u32(0);
    w.u32(0x0006);
    w.end(r);

    r = w.begin(Id::Codepage);
    w.u16(1200); // UTF-16
    w.end(r);

    r = w.begin(Id::Window1);
    w.u16(0); // position and size
    w.u16(0);
    w.u16(0x4000);
    w.u16(0x2000);
    w.u16(0x0038); // scroll bars and sheet tabs shown
    w.u16(0);      // active sheet
    w.u16(0);      // first visible tab
    w.u16(1);      // selected sheets
    w.u16(600);    // tab bar width
    w.end(r);

    r = w.begin(Id::DateMode);
    w.u16(0); // 1900 date system
    w.end(r);

    // Fonts 0-3 are the default (index 4 is never used), 5 the bold one.
    for (int i = 0; i < 5; ++i) {
        r = w.begin(Id::Font);
        w.u16(200); // 10 pt in twips
        w.u16(0);
        w.u16(0x7FFF); // automatic colour
        w.u16(i == 4 ? 700 : 400);
        w.u16(0);
        w.u8(0);
        w.u8(0);
        w.u8(0);
        w.u8(0);
        w.shortString(u"Arial");
        w.end(r);
    }

    // Writes the three custom formats so that the Date, DateTime and Time cell XFs can refer to
    // ids 164-166.
    for (int i = 0; i < 3; ++i) {
        r = w.begin(Id::Format);
        w.u16(FormatIds[2 + i]);
        w.string(CustomFormats[i]);
        w.end(r);
    }

    const auto xf = [&w](quint16 font, quint16 format, bool style, quint8 usedAttributes) {
        const qsizetype x = w.begin(Id::Xf);
        w.u16(font);
        w.u16(format);
        w.u16(style ? 0xFFF5 : 0x0001); // locked; a style has no parent, a cell's parent is style 0
        w.u8(0x20);                     // bottom-aligned
        w.u8(0);
        w.u8(0);
        w.u8(usedAttributes);
        w.zeros(8);    // no borders, no fill
        w.u16(0x20C0); // default pattern colours
        w.end(x);
    };
    // XF 0 is the style the STYLE record below names; XFs 1-14 are further style XFs, and then
    // each Format gets a plain XF on font 0 and a bold one on font 5, the order xfIndex() counts
    // in.
    xf(0, 0, true, 0);
    for (int i = 1; i < StyleXfCount; ++i)
        xf(0, 0, true, 0xF4);
    for (int f = 0; f < FormatCount; ++f) {
        xf(0, FormatIds[f], false, f == 0 ? 0x00 : 0x04);
        xf(5, FormatIds[f], false, f == 0 ? 0x08 : 0x0C);
    }

    r = w.begin(Id::Style);
    w.u16(0x8000); // built-in style on XF 0: "Normal"
    w.u8(0);
    w.u8(0xFF);
    w.end(r);

    // Remembers where each offset field sits, since the offsets are known only once the globals'
    // own length is.
    std::vector<qsizetype> offsetFields;
    for (const auto &sheet : sheets) {
        r = w.begin(Id::BoundSheet);
        offsetFields.push_back(w.size());
        w.u32(0); // offset of the sheet's BOF, set below
        w.u8(0);  // visible
        w.u8(0);  // worksheet
        w.shortString(sheet->name);
        w.end(r);
    }

    // strings.records receives the current length of the globals as the position its records start
    // at.
    if (!strings.isEmpty())
        out += strings.records(static_cast<quint32>(out.size()));
    w.record(Id::Eof);

    // The first sheet starts right after the globals' EOF and each further one after the previous
    // sheet's size; e.g. 1000 bytes of globals and sheets of 300 and 500 bytes give offsets 1000
    // and 1300.
    qint64 offset = out.size();
    for (size_t i = 0; i < sheets.size(); ++i) {
        qToLittleEndian(static_cast<quint32>(offset), out.data() + offsetFields[i]);
        offset += sheetSizes[i];
    }
    return out;
}

QByteArray XlsWriter::Private::sheetHead(const Sheet &sheet) const
{
    QByteArray out;
    Writer w(out);
    qsizetype r = w.begin(Id::Bof);
    w.u16(0x0600);
    w.u16(0x0010); // worksheet
    w.u16(0x0DBB);
    w.u16(0x07CC);
    w.u32(0);
    w.u32(0x0006);
    w.end(r);

    // Only columns in the used range get a COLINFO, so a fixed width set for a column outside it
    // is not written; automatic widths are written only past DefaultColumnWidth.
    for (int c = sheet.firstColumn; c <= sheet.lastColumn; ++c) {
        int width = sheet.fixedWidth[static_cast<size_t>(c)];
        if (width < 0) {
            const int content = sheet.contentWidth[static_cast<size_t>(c)];
            if (content <= DefaultColumnWidth)
                continue;
            // E.g. content 20 gives 21 characters, written as 21 * 256 = 5376; any content over
            // MaxAutoWidth ends at 61.
            width = std::min<int>(content, MaxAutoWidth) + 1;
        }
        r = w.begin(Id::ColInfo);
        w.u16(static_cast<quint16>(c));
        w.u16(static_cast<quint16>(c));
        w.u16(static_cast<quint16>(std::min(width, 255) * 256)); // in 1/256 of a character
        // The column's default XF is the first cell XF, the plain General one.
        w.u16(StyleXfCount);
        w.u16(0);
        w.u16(0);
        w.end(r);
    }

    r = w.begin(Id::Dimensions);
    // Rows and columns are given as first and one past the last.
    const bool empty = sheet.lastRow < 0;
    w.u32(empty ? 0 : static_cast<quint32>(sheet.firstRow));
    w.u32(empty ? 0 : static_cast<quint32>(sheet.lastRow + 1));
    w.u16(empty ? 0 : static_cast<quint16>(sheet.firstColumn));
    w.u16(empty ? 0 : static_cast<quint16>(sheet.lastColumn + 1));
    w.u16(0);
    w.end(r);
    return out;
}

QByteArray XlsWriter::Private::sheetTail(int index) const
{
    QByteArray out;
    Writer w(out);
    const qsizetype r = w.begin(Id::Window2);
    // Grid, headers, zeros and outline shown; the first sheet is selected and active.
    w.u16(index == 0 ? 0x06B6 : 0x00B6);
    w.u16(0);
    w.u16(0);
    w.u16(64); // automatic header colour
    w.u16(0);
    w.u16(0);
    w.u16(0);
    w.u32(0);
    w.end(r);
    w.record(Id::Eof);
    return out;
}

// Must equal the bytes save() writes for the sheet: it rebuilds the same head and tail and adds
// spooled and held records, so it holds only after the sheet's last flushRow.
qint64 XlsWriter::Private::sheetSize(int index) const
{
    const Sheet &s = *sheets[static_cast<size_t>(index)];
    return sheetHead(s).size() + s.spooled + s.records.size() + sheetTail(index).size();
}

XlsWriter::XlsWriter() : d(std::make_unique<Private>()) {}

XlsWriter::~XlsWriter() = default;

int XlsWriter::addSheet(const QString &name)
{
    if (d->saved)
        throw std::logic_error("XlsWriter: workbook already saved");
    auto sheet = std::make_unique<Sheet>();
    sheet->name = d->uniqueName(name);
    d->sheets.push_back(std::move(sheet));
    return static_cast<int>(d->sheets.size()) - 1;
}

int XlsWriter::sheetCount() const
{
    return static_cast<int>(d->sheets.size());
}

QString XlsWriter::sheetName(int sheet) const
{
    return d->sheet(sheet).name;
}

int XlsWriter::rowCount(int sheet) const
{
    return d->sheet(sheet).lastRow + 1;
}

// Rows must come in ascending order per sheet and a higher row flushes the pending one first;
// cells within a row may come in any column order.
void XlsWriter::setCell(int sheet, int row, int column, const QVariant &value, Style style)
{
    Sheet &s = d->sheet(sheet);
    if (d->saved)
        throw std::logic_error("XlsWriter: workbook already saved");
    if (row < 0 || row >= MaxRows || column < 0 || column >= MaxColumns)
        throw std::out_of_range("XlsWriter: cell outside the sheet");
    if (row < s.pendingRow)
        throw std::logic_error("XlsWriter: rows must be written in ascending order");
    if (row > s.pendingRow) {
        d->flushRow(s);
        s.pendingRow = row;
    }
    // A null value writes nothing but still counts as the row reached, so an earlier row can no
    // longer be set.
    if (value.isNull())
        return;

    // Starts as a General NUMBER cell; setText and setNumber overwrite kind, bits and format, and
    // width feeds the column's automatic width.
    Cell cell{static_cast<quint16>(column), 0, Cell::Kind::Number, 0, 0};
    Format format = Format::General;
    int width = 0;
    const auto setText = [&](const QString &text) {
        if (text.isEmpty())
            return false;
        const QString stored = cellText(text);
        cell.kind = Cell::Kind::Text;
        cell.bits = d->strings.add(stored);
        width = static_cast<int>(std::min<qsizetype>(stored.size(), 255));
        return true;
    };
    const auto setNumber = [&](double number, Format numberFormat) {
        cell.number = number;
        // A number that fits an RK form is stored as RK, otherwise as a full double in a NUMBER
        // record.
        if (const auto rk = toRk(number)) {
            cell.kind = Cell::Kind::Rk;
            cell.bits = *rk;
        }
        format = numberFormat;
    };

    switch (value.typeId()) {
    case QMetaType::Bool:
        cell.kind = Cell::Kind::Bool;
        cell.bits = value.toBool() ? 1 : 0;
        width = 6;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float: {
        // Unsigned 64-bit values go through toULongLong so large ones are not read as negative;
        // every integer becomes a double and may round above 2^53.
        const bool isUnsigned = value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong;
        const double number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                                  ? value.toDouble()
                              : isUnsigned ? static_cast<double>(value.toULongLong())
                                           : static_cast<double>(value.toLongLong());
        // NaN and infinities leave the cell empty.
        if (!std::isfinite(number))
            return;
        // Whole numbers show every digit ("0"), not General's exponent for long ones like phone numbers.
        const bool integral = number == std::floor(number) && std::fabs(number) <= 9007199254740992.0; // 2^53
        setNumber(number, integral ? Format::Integer : Format::General);
        // Width estimate: the digit count for whole numbers, else the length at 10 significant
        // digits, e.g. 3.14159 gives 7.
        width = integral ? digitCount(number) : static_cast<int>(QString::number(number, 'g', 10).size());
        break;
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        // Dates from 1900 to 9999 become serials under the Date format; others are written as
        // dd.MM.yyyy text, and an invalid date leaves the cell empty.
        if (const auto serial = dateSerial(date)) {
            setNumber(*serial, Format::Date);
            width = 10;
        } else if (!date.isValid() || !setText(date.toString(u"dd.MM.yyyy"))) {
            return;
        }
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // Same rule as dates, with the time of day added as a fraction; a date outside the range
        // falls back to text with hours and minutes.
        if (const auto serial = dateSerial(dateTime.date())) {
            setNumber(*serial + dayFraction(dateTime.time()), Format::DateTime);
            width = 16;
        } else if (!dateTime.isValid() || !setText(dateTime.toString(u"dd.MM.yyyy HH:mm"))) {
            return;
        }
        break;
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        if (!time.isValid())
            return;
        setNumber(dayFraction(time), Format::Time);
        width = 5;
        break;
    }
    default:
        // Any other type convertible to a string is stored as text; an empty string leaves the
        // cell empty.
        if (!value.canConvert<QString>() || !setText(value.toString()))
            return;
        break;
    }
    cell.xf = xfIndex(format, style);
    // One extra character for bold content.
    if (style == Style::Bold)
        ++width;

    // Bounds and widths move only for cells that hold a value.
    s.pending.push_back(cell);
    if (s.firstRow < 0)
        s.firstRow = row;
    s.lastRow = row;
    s.firstColumn = std::min(s.firstColumn, column);
    s.lastColumn = std::max(s.lastColumn, column);
    // Keeps the widest estimate seen in the column.
    auto &columnWidth = s.contentWidth[static_cast<size_t>(column)];
    columnWidth = static_cast<quint16>(std::max<int>(columnWidth, width));
}

// Overrides the column's automatic width, clamped to 0-255 characters; unlike setCell it is still
// accepted after save.
void XlsWriter::setColumnWidth(int sheet, int column, int characters)
{
    if (column < 0 || column >= MaxColumns)
        throw std::out_of_range("XlsWriter: column outside the sheet");
    d->sheet(sheet).fixedWidth[static_cast<size_t>(column)] =
        static_cast<qint16>(std::clamp(characters, 0, 255));
}

// Writes bold captions on row 0 and the rows of nextRow under them, returning the indices of the
// sheets used. Starting row at MaxRows makes the first data row open the first sheet, and each
// sheet holds data on rows 1 through MaxRows - 1.
QList<int> XlsWriter::addTable(const QString &sheetName, const QStringList &captions,
                               const RowSource &nextRow)
{
    const auto tooWide = [](qsizetype columns) {
        if (columns > MaxColumns)
            throw FileError(
                QStringLiteral(
                    "Excel 97-2003 çalışma sayfası en çok %1 sütun alabilir; tabloda %2 sütun var.")
                    .arg(MaxColumns)
                    .arg(columns));
    };
    tooWide(captions.size());

    QList<int> used;
    int row = MaxRows;
    QVariantList values;
    while (true) {
        values.clear();
        if (!nextRow(values))
            break;
        tooWide(values.size());
        // A full sheet opens another with the same wanted name, which uniqueName turns into "name
        // (2)", "name (3)" and so on.
        if (row == MaxRows) {
            used << addSheet(sheetName);
            for (qsizetype c = 0; c < captions.size(); ++c)
                setCell(used.last(), 0, static_cast<int>(c), captions[c], Style::Bold);
            row = 1;
        }
        for (qsizetype c = 0; c < values.size(); ++c)
            setCell(used.last(), row, static_cast<int>(c), values[c]);
        ++row;
    }
    // A source with no rows still yields one sheet holding the captions.
    if (used.isEmpty()) {
        used << addSheet(sheetName);
        for (qsizetype c = 0; c < captions.size(); ++c)
            setCell(used.last(), 0, static_cast<int>(c), captions[c], Style::Bold);
    }
    return used;
}

// Order matters: every pending row is flushed before sizes are measured and sizes before the
// globals are built; saved then blocks further cells and sheets.
void XlsWriter::save(const QString &path)
{
    if (d->sheets.empty())
        addSheet();
    for (auto &sheet : d->sheets)
        d->flushRow(*sheet);
    d->saved = true;

    static std::once_flag gsfReady;
    // libgsf is initialised once per process.
    std::call_once(gsfReady, [] { gsf_init(); });

    std::vector<qint64> sizes;
    for (int i = 0; i < sheetCount(); ++i)
        sizes.push_back(d->sheetSize(i));
    const QByteArray globals = d->globals(sizes);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        failWrite(path, file.errorString());
    // libgsf writes the compound file through its own FILE on the save file's descriptor.
    FILE *sinkFile = nullptr;
    // The descriptor is duplicated so the FILE can be closed on its own while QSaveFile keeps its
    // own descriptor for commit().
    if (const int fd = ::dup(file.handle()); fd < 0 || !(sinkFile = ::fdopen(fd, "wb"))) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        failWrite(path, reason);
    }
    // Closes the FILE if anything below throws.
    std::unique_ptr<FILE, int (*)(FILE *)> sinkOwner(sinkFile, &std::fclose);

    {
        GsfObjects gsf;
        // The TRUE argument keeps libgsf from closing the FILE, so sinkOwner stays its only owner.
        GsfOutput *sink =
            gsf.add(gsf_output_stdio_new_FILE(QFile::encodeName(path).constData(), sinkFile, TRUE));
        GsfOutput *ole = gsf.add(reinterpret_cast<GsfOutput *>(gsf_outfile_msole_new(sink)));
        // Creating the Workbook child last sets the close order that GsfObjects follows.
        GsfOutput *stream =
            gsf.add(gsf_outfile_new_child(reinterpret_cast<GsfOutfile *>(ole), "Workbook", FALSE));

        qint64 written = 0;
        const auto put = [&](const char *data, qint64 size) {
            if (!gsf_output_write(stream, static_cast<size_t>(size), reinterpret_cast<const guint8 *>(data)))
                failWrite(path, GsfObjects::errorText(stream));
            written += size;
        };
        put(globals.constData(), globals.size());
        for (int i = 0; i < sheetCount(); ++i) {
            Sheet &sheet = *d->sheets[static_cast<size_t>(i)];
            const QByteArray head = d->sheetHead(sheet);
            put(head.constData(), head.size());
            // Spooled bytes go before the held ones, since spooling only ever moved the oldest
            // rows out.
            if (sheet.spool) {
                if (!sheet.spool->seek(0))
                    failWrite(path, sheet.spool->errorString());
                for (qint64 left = sheet.spooled; left > 0;) {
                    const QByteArray chunk = sheet.spool->read(std::min<qint64>(left, SpoolChunk));
                    if (chunk.isEmpty())
                        failWrite(path, sheet.spool->errorString());
                    put(chunk.constData(), chunk.size());
                    left -= chunk.size();
                }
            }
            put(sheet.records.constData(), sheet.records.size());
            const QByteArray tail = d->sheetTail(i);
            put(tail.constData(), tail.size());
        }
        // Keeps the stream out of the container's mini-stream, which some readers handle poorly.
        if (written < 4096) {
            const QByteArray padding(4096 - written, '\0');
            put(padding.constData(), padding.size());
        }
        // Closes the Workbook stream, then the compound file, then the sink, turning any failure
        // into a FileError.
        for (int i = 0; i < 3; ++i) {
            if (const auto error = gsf.closeLast())
                failWrite(path, *error);
        }
    }
    // Closing the FILE flushes its last buffered bytes; an error there must surface before
    // commit() replaces the target.
    if (std::fclose(sinkOwner.release()) != 0)
        failWrite(path, QString::fromLocal8Bit(std::strerror(errno)));
    // commit() puts the finished file in place of path only now; an earlier throw leaves the
    // target as it was.
    if (!file.commit())
        failWrite(path, file.errorString());
}
