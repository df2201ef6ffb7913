#include "XlsxReader.h"

#include "GsfInput.h"
#include "SheetBuilder.h"
#include "SheetSink.h"
#include "Utf8Strings.h"
#include "XmlScanner.h"
#include "platform/Error.h"

#include <QDateTime>
#include <QHash>
#include <gsf/gsf-infile-zip.h>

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

// "xl/worksheets/sheet1.xml" for a target relative to xl/ or absolute.
QString partPath(const QString &target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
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
    bool ok = false;
    row = ref.sliced(i).toLongLong(&ok);
    --column;
    --row;
    return ok;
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
    bool date1904 = false;
    bool detailsRead = false;
    Utf8Strings strings;
    QList<DateKind> xfKinds;

    void readWorkbook();
    void readDetails();
    void putCell(SheetSink &sink, int row, int column, CellType type, int style, QByteArrayView raw,
                 QByteArrayView inlineText) const;
};

void XlsxReader::Private::readWorkbook()
{
    const QString relsPath = QStringLiteral("xl/_rels/workbook.xml.rels");
    QHash<QString, QString> targets;
    Part rels(requiredPart(zip, relsPath), relsPath, MaxOtherPart);
    while (rels.xml.next()) {
        if (rels.xml.isStart() && rels.xml.is("Relationship"))
            targets.insert(QString::fromUtf8(rels.xml.attribute("Id")),
                           QString::fromUtf8(rels.xml.attribute("Target")));
    }

    const QString workbookPath = QStringLiteral("xl/workbook.xml");
    Part workbook(requiredPart(zip, workbookPath), workbookPath, MaxOtherPart);
    XmlScanner &xml = workbook.xml;
    while (xml.next()) {
        if (!xml.isStart())
            continue;
        if (xml.is("workbookPr")) {
            const QByteArrayView flag = xml.attribute("date1904");
            date1904 = flag == "1" || flag == "true";
        } else if (xml.is("sheet")) {
            // The relationship's id, r:id.
            const QString target = targets.value(QString::fromUtf8(xml.attribute("id")));
            if (target.isEmpty())
                failCorrupt(QStringLiteral("sayfanın bölümü bulunamadı"));
            sheets.append({QString::fromUtf8(xml.attribute("name")), partPath(target)});
        }
    }
}

// Shared strings and number formats, read once for the first sheet.
void XlsxReader::Private::readDetails()
{
    if (detailsRead)
        return;
    const QString stringsPath = QStringLiteral("xl/sharedStrings.xml");
    if (GsfRef<GsfInput> found = gsfChild(zip, stringsPath)) {
        Part part(std::move(found), stringsPath, MaxOtherPart);
        QByteArray text;
        while (part.xml.next()) {
            if (part.xml.isStart() && part.xml.is("si")) {
                runText(part.xml, text);
                strings.append(text);
            }
        }
    }

    const QString stylesPath = QStringLiteral("xl/styles.xml");
    if (GsfRef<GsfInput> found = gsfChild(zip, stylesPath)) {
        Part part(std::move(found), stylesPath, MaxOtherPart);
        XmlScanner &xml = part.xml;
        QHash<int, DateKind> custom;
        bool inCellXfs = false;
        while (xml.next()) {
            if (!xml.isStart()) {
                if (xml.is("cellXfs"))
                    inCellXfs = false;
            } else if (xml.is("numFmt")) {
                custom.insert(xml.attribute("numFmtId").toInt(),
                              formatCodeKind(QString::fromUtf8(xml.attribute("formatCode"))));
            } else if (xml.is("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.is("xf")) {
                const int format = xml.attribute("numFmtId").toInt();
                xfKinds.append(custom.contains(format) ? custom.value(format) : builtInFormatKind(format));
            }
        }
    }
    detailsRead = true;
}

void XlsxReader::Private::putCell(SheetSink &sink, int row, int column, CellType type, int style,
                                  QByteArrayView raw, QByteArrayView inlineText) const
{
    switch (type) {
    case CellType::InlineString:
        sink.text(row, column, inlineText);
        return;
    case CellType::SharedString: {
        bool ok = false;
        const qsizetype index = raw.toLongLong(&ok);
        if (!ok || index < 0 || index >= strings.size())
            failCorrupt(QStringLiteral("olmayan bir ortak metin"));
        sink.text(row, column, strings.at(index));
        return;
    }
    case CellType::FormulaString:
        sink.text(row, column, raw);
        return;
    case CellType::Boolean:
        sink.value(row, column, raw.trimmed() == "1" || raw.trimmed() == "true");
        return;
    default:
        break;
    }
    if (type == CellType::Error || raw.isEmpty())
        return;
    if (type == CellType::Date) {
        const QDateTime when = QDateTime::fromString(QString::fromUtf8(raw), Qt::ISODateWithMs);
        if (when.isValid())
            sink.value(row, column, when);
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
    const DateKind kind = style >= 0 && style < xfKinds.size() ? xfKinds.at(style) : DateKind::None;
    sink.value(row, column, excelDate(number, kind, date1904));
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
    if (!gsfChild(d->zip, QStringLiteral("xl/workbook.xml")))
        failNotWorkbook();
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
    Part part(requiredPart(d->zip, path), path, MaxSheetPart);
    XmlScanner &xml = part.xml;
    qint64 row = -1;
    qint64 column = -1;
    std::string raw;
    QByteArray inlineText;
    while (xml.next()) {
        if (!xml.isStart())
            continue;
        if (xml.is("row")) {
            bool ok = false;
            const qint64 number = xml.attribute("r").toLongLong(&ok);
            row = ok ? number - 1 : row + 1;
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
            raw.clear();
            inlineText.resize(0);
            while (xml.next() && xml.isStart()) {
                if (xml.is("v")) {
                    const QByteArrayView text = xml.elementText();
                    raw.assign(text.data(), size_t(text.size()));
                } else if (xml.is("is")) {
                    runText(xml, inlineText);
                } else {
                    xml.skipElement();
                }
            }
            checkCellPosition(row, column, MaxRows, MaxColumns);
            d->putCell(sink, int(row), int(column), type, style,
                       QByteArrayView(raw.data(), qsizetype(raw.size())), inlineText);
        }
    }
    sink.finish();
}
