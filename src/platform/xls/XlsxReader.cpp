#include "XlsxReader.h"

#include "GsfInput.h"
#include "SheetBuilder.h"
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
bool cellReference(QStringView ref, qint64 &row, qint64 &column)
{
    qsizetype i = 0;
    column = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128 && i < 4)
        column = column * 26 + (ref.at(i++).toUpper().unicode() - u'A' + 1);
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    row = ref.sliced(i).toLongLong(&ok);
    --column;
    --row;
    return ok;
}

// The text of an element holding <t> runs (a shared string, an inline string), phonetic runs left out.
QString runText(QXmlStreamReader &xml)
{
    QString text;
    const QStringView outer = xml.name();
    const QString end = outer.toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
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
    QVariant cellValue(const QString &type, int style, const QString &raw, const QString &inlineText) const;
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
    QXmlStreamReader xml(readPart(zip, stringsPart, false));
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings.append(runText(xml));
    }
    checkXml(xml, stringsPart);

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

QVariant XlsxReader::Private::cellValue(const QString &type, int style, const QString &raw,
                                        const QString &inlineText) const
{
    if (type == u"inlineStr")
        return inlineText;
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = raw.toLongLong(&ok);
        if (!ok || index < 0 || index >= strings.size())
            failCorrupt(QStringLiteral("olmayan bir ortak metin"));
        return strings.at(index);
    }
    if (type == u"str")
        return raw;
    if (type == u"b")
        return raw.trimmed() == u"1" || raw.trimmed() == u"true";
    if (type == u"e" || raw.isEmpty())
        return {};
    if (type == u"d") {
        const QDateTime when = QDateTime::fromString(raw, Qt::ISODateWithMs);
        return when.isValid() ? QVariant(when) : QVariant(raw);
    }
    bool ok = false;
    const double number = raw.trimmed().toDouble(&ok);
    if (!ok)
        return raw;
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
    GsfDevice device(std::move(input), MaxPart);
    QXmlStreamReader xml(&device);
    SheetBuilder cells(MaxRows, MaxColumns);
    qint64 row = -1;
    qint64 column = -1;
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const qint64 number = xml.attributes().value("r"_L1).toLongLong(&ok);
            row = ok ? number - 1 : row + 1;
            column = -1;
        } else if (xml.name() == u"c") {
            const QXmlStreamAttributes attributes = xml.attributes();
            qint64 refRow = 0;
            qint64 refColumn = 0;
            if (cellReference(attributes.value("r"_L1), refRow, refColumn)) {
                row = refRow;
                column = refColumn;
            } else {
                ++column;
            }
            const QString type = attributes.value("t"_L1).toString();
            const int style = attributes.value("s"_L1).toInt();
            QString raw;
            QString inlineText;
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v")
                    raw = xml.readElementText();
                else if (xml.name() == u"is")
                    inlineText = runText(xml);
                else
                    xml.skipCurrentElement();
            }
            checkXml(xml, part);
            cells.add(row, column, d->cellValue(type, style, raw, inlineText));
        }
    }
    checkXml(xml, part);
    return cells.finish();
}
