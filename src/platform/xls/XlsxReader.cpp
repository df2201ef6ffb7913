#include "XlsxReader.h"

#include "GsfInput.h"
#include "SheetBuilder.h"
#include "XmlScanner.h"
#include "platform/Error.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>
#include <gsf/gsf-infile-zip.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
constexpr qint64 MaxPart = qint64(1) << 30;
// Parts read whole (workbook, relations, shared strings, styles): a zip bomb must not take the memory.
constexpr qint64 MaxWholePart = qint64(128) << 20;

struct Sheet
{
    QString name;
    QString part;
};

// Reads a package part as XML; throws FileError when it is missing and `required`.
QByteArray readPart(GsfInfile *zip, const QString &path, bool required)
{
    GsfRef<GsfInput> input = gsfChild(zip, path);
    if (!input) {
        if (required)
            failCorrupt(QStringLiteral("%1 yok").arg(path));
        return {};
    }
    return gsfReadAll(input.get(), MaxWholePart);
}

// A package part to be scanned as it is read; throws FileError when it declares more than `limit` bytes.
GsfRef<GsfInput> streamedPart(GsfRef<GsfInput> input, qint64 limit)
{
    if (gsf_input_size(input.get()) > limit)
        failCorrupt(QStringLiteral("bir bölüm çok büyük"));
    return input;
}

void checkXml(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        failCorrupt(QStringLiteral("%1: %2").arg(part, xml.errorString()));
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

// At an element holding <t> runs (a shared string, an inline string): their text joined, phonetic runs
// left out, read up to the element's end.
QString runText(XmlScanner &xml)
{
    QString text;
    int depth = 0;
    while (xml.next()) {
        if (!xml.isStart()) {
            if (depth-- == 0)
                break;
        } else if (xml.is("t")) {
            text += QString::fromUtf8(xml.elementText());
        } else if (xml.is("rPh")) {
            xml.skipElement();
        } else {
            ++depth;
        }
    }
    return text;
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
    QByteArray content;
    GsfRef<GsfInput> input;
    GsfRef<GsfInfile> package;
    GsfInfile *zip = nullptr;
    QList<Sheet> sheets;
    bool date1904 = false;
    bool detailsRead = false;
    QStringList strings;
    QList<DateKind> xfKinds;

    void readWorkbook();
    void readDetails();
    QVariant cellValue(CellType type, int style, QByteArrayView raw, const QString &inlineText) const;
};

void XlsxReader::Private::readWorkbook()
{
    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    QHash<QString, QString> targets;
    QXmlStreamReader rels(readPart(zip, relsPart, true));
    while (!rels.atEnd() && !rels.hasError()) {
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship")
            targets.insert(rels.attributes().value("Id"_L1).toString(),
                           rels.attributes().value("Target"_L1).toString());
    }
    checkXml(rels, relsPart);

    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    QXmlStreamReader xml(readPart(zip, workbookPart, true));
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"workbookPr") {
            const QStringView flag = xml.attributes().value("date1904"_L1);
            date1904 = flag == u"1" || flag == u"true";
        } else if (xml.name() == u"sheet") {
            const QXmlStreamAttributes attributes = xml.attributes();
            QString id;
            for (const QXmlStreamAttribute &attribute : attributes) {
                if (attribute.name() == u"id")
                    id = attribute.value().toString();
            }
            const QString target = targets.value(id);
            if (target.isEmpty())
                failCorrupt(QStringLiteral("sayfanın bölümü bulunamadı"));
            sheets.append({attributes.value("name"_L1).toString(), partPath(target)});
        }
    }
    checkXml(xml, workbookPart);
}

// Shared strings and number formats, read once for the first sheet.
void XlsxReader::Private::readDetails()
{
    if (detailsRead)
        return;
    const QString stringsPart = QStringLiteral("xl/sharedStrings.xml");
    if (GsfRef<GsfInput> part = gsfChild(zip, stringsPart)) {
        GsfDevice device(streamedPart(std::move(part), MaxWholePart), MaxWholePart);
        XmlScanner xml(device, stringsPart);
        while (xml.next()) {
            if (xml.isStart() && xml.is("si"))
                strings.append(runText(xml));
        }
    }

    const QString stylesPart = QStringLiteral("xl/styles.xml");
    QHash<int, DateKind> custom;
    QXmlStreamReader styles(readPart(zip, stylesPart, false));
    bool inCellXfs = false;
    while (!styles.atEnd() && !styles.hasError()) {
        const auto token = styles.readNext();
        if (token == QXmlStreamReader::EndElement && styles.name() == u"cellXfs")
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = styles.attributes();
        if (styles.name() == u"numFmt") {
            custom.insert(attributes.value("numFmtId"_L1).toInt(),
                          formatCodeKind(attributes.value("formatCode"_L1).toString()));
        } else if (styles.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && styles.name() == u"xf") {
            const int format = attributes.value("numFmtId"_L1).toInt();
            xfKinds.append(custom.contains(format) ? custom.value(format) : builtInFormatKind(format));
        }
    }
    checkXml(styles, stylesPart);
    detailsRead = true;
}

QVariant XlsxReader::Private::cellValue(CellType type, int style, QByteArrayView raw,
                                        const QString &inlineText) const
{
    switch (type) {
    case CellType::InlineString:
        return inlineText;
    case CellType::SharedString: {
        bool ok = false;
        const qsizetype index = raw.toLongLong(&ok);
        if (!ok || index < 0 || index >= strings.size())
            failCorrupt(QStringLiteral("olmayan bir ortak metin"));
        return strings.at(index);
    }
    case CellType::FormulaString:
        return QString::fromUtf8(raw);
    case CellType::Boolean:
        return raw.trimmed() == "1" || raw.trimmed() == "true";
    default:
        break;
    }
    if (type == CellType::Error || raw.isEmpty())
        return {};
    if (type == CellType::Date) {
        const QDateTime when = QDateTime::fromString(QString::fromUtf8(raw), Qt::ISODateWithMs);
        return when.isValid() ? QVariant(when) : QVariant(QString::fromUtf8(raw));
    }
    bool ok = false;
    const double number = raw.toDouble(&ok);
    if (!ok)
        return QString::fromUtf8(raw);
    const DateKind kind = style >= 0 && style < xfKinds.size() ? xfKinds.at(style) : DateKind::None;
    return excelDate(number, kind, date1904);
}

XlsxReader::XlsxReader(QByteArray content) : d(std::make_unique<Private>())
{
    d->content = std::move(content);
    d->input = gsfMemoryInput(d->content);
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

SheetCells XlsxReader::readSheet(int index)
{
    if (index < 0 || index >= d->sheets.size())
        throw FileError(QStringLiteral("Çalışma kitabında böyle bir sayfa yok."));
    d->readDetails();
    const QString part = d->sheets.at(index).part;
    GsfRef<GsfInput> input = gsfChild(d->zip, part);
    if (!input)
        failCorrupt(QStringLiteral("%1 yok").arg(part));
    // Streamed: a sheet's XML is many times its cells.
    GsfDevice device(streamedPart(std::move(input), MaxPart), MaxPart);
    XmlScanner xml(device, part);
    SheetBuilder cells(MaxRows, MaxColumns);
    qint64 row = -1;
    qint64 column = -1;
    std::string raw;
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
            QString inlineText;
            while (xml.next() && xml.isStart()) {
                if (xml.is("v")) {
                    const QByteArrayView text = xml.elementText();
                    raw.assign(text.data(), size_t(text.size()));
                } else if (xml.is("is")) {
                    inlineText = runText(xml);
                } else {
                    xml.skipElement();
                }
            }
            cells.add(row, column, d->cellValue(type, style, QByteArrayView(raw.data(), qsizetype(raw.size())),
                                                inlineText));
        }
    }
    return cells.finish();
}
