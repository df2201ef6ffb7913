#include "XlsxReader.h"

#include "GsfInput.h"
#include "NumberFormat.h"
#include "SheetBuilder.h"
#include "SheetSink.h"
#include "Utf8Strings.h"
#include "XmlScanner.h"
#include "platform/Error.h"
#include "platform/ImportLimits.h"

#include <QDateTime>
#include <QHash>
#include <QUrl>
#include <gsf/gsf-infile-zip.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
// A sheet is streamed; what the other parts hold (relations, workbook, shared strings, styles) is kept,
// and a zip bomb must not take the memory.
constexpr qint64 MaxSheetPart = qint64(1) << 30;
constexpr qint64 MaxOtherPart = qint64(128) << 20;

struct Sheet
{
    QString name;
    QString part;
};

// A package part scanned as it is read, at most `limit` bytes.
struct Part
{
    Part(GsfRef<GsfInput> input, const QString &path, qint64 limit)
        : device(checkedSize(std::move(input), limit), limit), xml(device, path)
    {
    }

    static GsfRef<GsfInput> checkedSize(GsfRef<GsfInput> input, qint64 limit)
    {
        if (gsf_input_size(input.get()) > limit)
            failCorrupt(QStringLiteral("bir bölüm çok büyük"));
        return input;
    }

    GsfDevice device;
    XmlScanner xml;
};

GsfRef<GsfInput> requiredPart(GsfInfile *zip, const QString &path)
{
    GsfRef<GsfInput> input = gsfChild(zip, path);
    if (!input)
        failCorrupt(QStringLiteral("%1 yok").arg(path));
    return input;
}

// The part a relationship of `source` points to: "worksheets/sheet1.xml" of "xl/workbook.xml" is
// "xl/worksheets/sheet1.xml"; a target starting with "/" is taken from the package's root.
QString partPath(const QString &source, const QString &target)
{
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const QString path =
        decoded.startsWith(u'/') ? decoded : source.left(source.lastIndexOf(u'/') + 1) + decoded;
    QStringList parts;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != u".") {
            parts.append(part);
        }
    }
    return parts.join(u'/');
}

struct Relationship
{
    QString type; // the last segment of its type: "officeDocument", "worksheet", "sharedStrings"
    QString part;
};

// The relationships of the part at `source` ("" for the package itself), by id; none when it has none.
QHash<QString, Relationship> relationships(GsfInfile *zip, const QString &source)
{
    const qsizetype slash = source.lastIndexOf(u'/');
    const QString relsPath = source.left(slash + 1) + u"_rels/" + source.mid(slash + 1) + u".rels";
    QHash<QString, Relationship> found;
    GsfRef<GsfInput> input = gsfChild(zip, relsPath);
    if (!input)
        return found;
    Part rels(std::move(input), relsPath, MaxOtherPart);
    while (rels.xml.next()) {
        if (!rels.xml.isStart() || !rels.xml.is("Relationship") ||
            rels.xml.attribute("TargetMode").compare("External", Qt::CaseInsensitive) == 0)
            continue;
        const QString type = QString::fromUtf8(rels.xml.attribute("Type"));
        found.insert(QString::fromUtf8(rels.xml.attribute("Id")),
                     {type.mid(type.lastIndexOf(u'/') + 1),
                      partPath(source, QString::fromUtf8(rels.xml.attribute("Target")))});
    }
    return found;
}

// The part of a relationship of `type` (a package has one of each used here); empty when there is none.
QString partOfType(const QHash<QString, Relationship> &relations, QStringView type)
{
    for (const Relationship &relation : relations) {
        if (relation.type == type)
            return relation.part;
    }
    return {};
}

// ST_Xstring: "_xHHHH_" stands for the UTF-16 code unit HHHH, "_x005F_" for the underscore itself.
// A surrogate without its pair stays as written.
void unescapeXstring(QByteArray &text)
{
    if (!text.contains("_x"))
        return;
    const auto unitAt = [&text](qsizetype i) -> int {
        if (i + 7 > text.size() || text.at(i) != '_' || text.at(i + 1) != 'x' || text.at(i + 6) != '_')
            return -1;
        bool ok = false;
        const int unit = QByteArrayView(text).sliced(i + 2, 4).toInt(&ok, 16);
        return ok ? unit : -1;
    };
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const int unit = unitAt(i);
        if (unit < 0) {
            out += text.at(i++);
            continue;
        }
        const QChar first{char16_t(unit)};
        const int low = first.isHighSurrogate() ? unitAt(i + 7) : -1;
        if (low >= 0 && QChar(char16_t(low)).isLowSurrogate()) {
            const char16_t pair[] = {char16_t(unit), char16_t(low)};
            out += QStringView(pair, 2).toUtf8();
            i += 14;
        } else if (first.isSurrogate()) {
            out += text.at(i++);
        } else {
            out += QStringView(&first, 1).toUtf8();
            i += 7;
        }
    }
    text = std::move(out);
}

// A 1-based row number as a 0-based row; one past the last row for a number outside the sheet, which any
// cell then refuses. Nothing when it is no number.
std::optional<qint64> rowIndex(QByteArrayView number)
{
    bool ok = false;
    const qint64 value = number.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value >= 1 && value <= MaxRows ? value - 1 : qint64(MaxRows);
}

// "BC12" → row 11, column 54; false when it is no cell reference.
bool cellReference(QByteArrayView ref, qint64 &row, qint64 &column)
{
    qsizetype i = 0;
    column = 0;
    for (; i < ref.size() && i < 4; ++i) {
        const char letter = ref.at(i);
        if (letter >= 'a' && letter <= 'z')
            column = column * 26 + (letter - 'a' + 1);
        else if (letter >= 'A' && letter <= 'Z')
            column = column * 26 + (letter - 'A' + 1);
        else
            break;
    }
    if (i == 0 || i == ref.size())
        return false;
    const std::optional<qint64> index = rowIndex(ref.sliced(i));
    if (!index)
        return false;
    row = *index;
    --column;
    return true;
}

// At an element holding <t> runs (a shared string, an inline string): their text joined as UTF-8 into
// `text`, phonetic runs left out, read up to the element's end.
void runText(XmlScanner &xml, QByteArray &text)
{
    text.resize(0);
    int depth = 0;
    while (xml.next()) {
        if (!xml.isStart()) {
            if (depth-- == 0)
                break;
        } else if (xml.is("t")) {
            text += xml.elementText();
        } else if (xml.is("rPh")) {
            xml.skipElement();
        } else {
            ++depth;
        }
    }
    unescapeXstring(text);
}

enum class CellType
{
    Number,
    SharedString,
    InlineString,
    FormulaString,
    Boolean,
    Error,
    Date
};

CellType cellType(QByteArrayView type)
{
    if (type == "s")
        return CellType::SharedString;
    if (type == "inlineStr")
        return CellType::InlineString;
    if (type == "str")
        return CellType::FormulaString;
    if (type == "b")
        return CellType::Boolean;
    if (type == "e")
        return CellType::Error;
    if (type == "d")
        return CellType::Date;
    return CellType::Number;
}

} // namespace

struct XlsxReader::Private
{
    GsfRef<GsfInput> input;
    GsfRef<GsfInfile> package;
    GsfInfile *zip = nullptr;
    QList<Sheet> sheets;
    QString stringsPart;
    QString stylesPart;
    bool date1904 = false;
    bool detailsRead = false;
    Utf8Strings strings;
    QList<NumberFormat> xfFormats;
    qint64 inflated = 0; // unpacked bytes of the parts kept

    // `part`, once its unpacked size fits the package's one budget with the parts kept (`kept`: it is
    // one of them). Checked on the sizes the package declares, which bound what is read, before anything
    // is inflated.
    GsfRef<GsfInput> budgeted(GsfRef<GsfInput> part, bool kept);
    void readWorkbook();
    void readDetails();
    void putCell(SheetSink &sink, int row, int column, CellType type, int style, QByteArray &raw,
                 QByteArrayView inlineText) const;
};

GsfRef<GsfInput> XlsxReader::Private::budgeted(GsfRef<GsfInput> part, bool kept)
{
    const qint64 total = inflated + qint64(gsf_input_size(part.get()));
    if (total > ImportLimits::InflatedBytes)
        throw FileError(QStringLiteral("Dosyanın sıkıştırılmış içeriği açıldığında çok büyük."));
    if (kept)
        inflated = total;
    return part;
}

// The workbook part is the package's main document; its sheets, shared strings and styles are the parts
// its relationships name. Chart sheets are left out.
void XlsxReader::Private::readWorkbook()
{
    const QString workbookPath = partOfType(relationships(zip, QString()), u"officeDocument");
    GsfRef<GsfInput> found = gsfChild(zip, workbookPath);
    if (!found)
        failNotWorkbook();
    const QHash<QString, Relationship> relations = relationships(zip, workbookPath);
    stringsPart = partOfType(relations, u"sharedStrings");
    stylesPart = partOfType(relations, u"styles");

    Part workbook(budgeted(std::move(found), true), workbookPath, MaxOtherPart);
    XmlScanner &xml = workbook.xml;
    if (!xml.next() || !xml.is("workbook"))
        failNotWorkbook();
    while (xml.next()) {
        if (!xml.isStart())
            continue;
        if (xml.is("workbookPr")) {
            const QByteArrayView flag = xml.attribute("date1904");
            date1904 = flag == "1" || flag == "true";
        } else if (xml.is("sheet")) {
            // The relationship's id, r:id.
            const auto relation = relations.constFind(QString::fromUtf8(xml.attribute("id")));
            if (relation == relations.cend())
                failCorrupt(QStringLiteral("sayfanın bölümü bulunamadı"));
            if (relation->type == u"worksheet")
                sheets.append({QString::fromUtf8(xml.attribute("name")), relation->part});
        }
    }
}

// Shared strings and number formats, read once for the first sheet.
void XlsxReader::Private::readDetails()
{
    if (detailsRead)
        return;
    if (GsfRef<GsfInput> found = gsfChild(zip, stringsPart)) {
        Part part(budgeted(std::move(found), true), stringsPart, MaxOtherPart);
        QByteArray text;
        while (part.xml.next()) {
            if (part.xml.isStart() && part.xml.is("si")) {
                runText(part.xml, text);
                strings.append(text);
            }
        }
    }

    if (GsfRef<GsfInput> found = gsfChild(zip, stylesPart)) {
        Part part(budgeted(std::move(found), true), stylesPart, MaxOtherPart);
        XmlScanner &xml = part.xml;
        QHash<int, NumberFormat> custom;
        bool inCellXfs = false;
        while (xml.next()) {
            if (!xml.isStart()) {
                if (xml.is("cellXfs"))
                    inCellXfs = false;
            } else if (xml.is("numFmt")) {
                custom.insert(xml.attribute("numFmtId").toInt(),
                              numberFormatOfCode(QString::fromUtf8(xml.attribute("formatCode"))));
            } else if (xml.is("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.is("xf")) {
                const int format = xml.attribute("numFmtId").toInt();
                xfFormats.append(custom.contains(format) ? custom.value(format)
                                                         : builtInNumberFormat(format));
            }
        }
    }
    detailsRead = true;
}

void XlsxReader::Private::putCell(SheetSink &sink, int row, int column, CellType type, int style,
                                  QByteArray &raw, QByteArrayView inlineText) const
{
    if (type == CellType::InlineString) {
        sink.text(row, column, inlineText);
        return;
    }
    // An empty value is an empty cell, whatever its type.
    if (raw.isEmpty() || type == CellType::Error)
        return;
    switch (type) {
    case CellType::SharedString: {
        bool ok = false;
        const qsizetype index = raw.toLongLong(&ok);
        if (!ok || index < 0 || index >= strings.size())
            failCorrupt(QStringLiteral("olmayan bir ortak metin"));
        sink.text(row, column, strings.at(index));
        return;
    }
    case CellType::FormulaString:
        unescapeXstring(raw);
        sink.text(row, column, raw);
        return;
    case CellType::Boolean:
        sink.value(row, column, raw.trimmed() == "1" || raw.trimmed() == "true");
        return;
    default:
        break;
    }
    const NumberFormat format = style >= 0 && style < xfFormats.size() ? xfFormats.at(style) : NumberFormat();
    if (type == CellType::Date) {
        const QDateTime when = QDateTime::fromString(QString::fromUtf8(raw), Qt::ISODateWithMs);
        if (when.isValid())
            sink.value(row, column, when, format.seconds);
        else
            sink.text(row, column, raw);
        return;
    }
    bool ok = false;
    const double number = raw.toDouble(&ok);
    if (!ok) {
        sink.text(row, column, raw);
        return;
    }
    sink.value(row, column, excelDate(number, format, date1904), format.seconds);
}

XlsxReader::XlsxReader(GsfRef<GsfInput> input) : d(std::make_unique<Private>())
{
    d->input = std::move(input);
    GError *error = nullptr;
    d->package = GsfRef<GsfInfile>(gsf_infile_zip_new(d->input.get(), &error));
    if (error)
        g_error_free(error);
    if (!d->package)
        failCorrupt(QStringLiteral("zip arşivi açılamadı"));
    d->zip = d->package.get();
    d->readWorkbook();
}

XlsxReader::~XlsxReader() = default;

QStringList XlsxReader::sheetNames() const
{
    QStringList names;
    for (const Sheet &sheet : d->sheets)
        names.append(sheet.name);
    return names;
}

void XlsxReader::streamSheet(int index, SheetSink &sink)
{
    if (index < 0 || index >= d->sheets.size())
        throw FileError(QStringLiteral("Çalışma kitabında böyle bir sayfa yok."));
    d->readDetails();
    const QString path = d->sheets.at(index).part;
    Part part(d->budgeted(requiredPart(d->zip, path), false), path, MaxSheetPart);
    XmlScanner &xml = part.xml;
    qint64 row = -1;
    qint64 column = -1;
    QByteArray raw;
    QByteArray inlineText;
    while (xml.next()) {
        if (!xml.isStart())
            continue;
        if (xml.is("row")) {
            row = rowIndex(xml.attribute("r")).value_or(row + 1);
            column = -1;
        } else if (xml.is("c")) {
            qint64 refRow = 0;
            qint64 refColumn = 0;
            if (cellReference(xml.attribute("r"), refRow, refColumn)) {
                row = refRow;
                column = refColumn;
            } else {
                ++column;
            }
            const CellType type = cellType(xml.attribute("t"));
            const int style = xml.attribute("s").toInt();
            raw.resize(0);
            inlineText.resize(0);
            while (xml.next() && xml.isStart()) {
                if (xml.is("v")) {
                    const QByteArrayView text = xml.elementText();
                    raw.resize(0);
                    raw.append(text);
                } else if (xml.is("is")) {
                    runText(xml, inlineText);
                } else {
                    xml.skipElement();
                }
            }
            checkCellPosition(row, column, MaxRows, MaxColumns);
            d->putCell(sink, int(row), int(column), type, style, raw, inlineText);
        }
    }
    sink.finish();
}
