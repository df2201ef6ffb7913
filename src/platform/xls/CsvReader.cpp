#include "CsvReader.h"

#include "SheetBuilder.h"
#include "platform/Error.h"

#include <QStringDecoder>

namespace {

constexpr int MaxRows = 1 << 24;
constexpr int MaxColumns = 16384;

} // namespace

CsvReader::CsvReader(const QByteArray &content, const QString &sheetName)
    : FText(decode(content)), FSheetName(sheetName)
{
}

QString CsvReader::decode(const QByteArray &content)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(content);
    if (!utf8.hasError())
        return text.startsWith(QChar::ByteOrderMark) ? text.mid(1) : text;
    QStringDecoder turkish("windows-1254");
    if (!turkish.isValid())
        return QString::fromLatin1(content);
    return turkish(content);
}

QChar CsvReader::separatorOf(QStringView text)
{
    const QChar candidates[] = {u';', u',', u'\t'};
    int counts[3] = {};
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        for (int i = 0; i < 3; ++i)
            counts[i] += !quoted && c == candidates[i];
    }
    int best = 0; // ";" on a tie: Turkish Excel writes it
    for (int i = 0; i < 3; ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    return candidates[best];
}

void CsvReader::streamSheet(int index, SheetSink &sink)
{
    if (index != 0)
        throw FileError(QStringLiteral("Çalışma kitabında böyle bir sayfa yok."));
    const QChar separator = separatorOf(FText);
    const auto put = [&sink](qint64 row, qint64 column, const QString &field) {
        checkCellPosition(row, column, MaxRows, MaxColumns);
        sink.text(int(row), int(column), field.toUtf8());
    };
    qint64 row = 0;
    qint64 column = 0;
    QString field;
    bool quoted = false;
    const qsizetype size = FText.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = FText.at(i);
        if (quoted) {
            if (c != u'"')
                field.append(c);
            else if (i + 1 < size && FText.at(i + 1) == u'"')
                field.append(FText.at(++i));
            else
                quoted = false;
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            put(row, column++, std::exchange(field, {}));
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < size && FText.at(i + 1) == u'\n')
                ++i;
            put(row, column, std::exchange(field, {}));
            ++row;
            column = 0;
        } else {
            field.append(c);
        }
    }
    put(row, column, field);
    sink.finish();
}
