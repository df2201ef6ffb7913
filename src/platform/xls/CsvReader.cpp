#include "CsvReader.h"

#include "SheetBuilder.h"
#include "SheetSink.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>

namespace {

constexpr int MaxRows = 1 << 24;
constexpr int MaxColumns = 16384;
constexpr qint64 Chunk = qint64(1) << 16;
const QByteArray Utf8Bom("\xEF\xBB\xBF");

// Counts the well-formed UTF-8 sequences beyond ASCII and the malformed ones in bytes fed in any pieces.
class Utf8Check
{
public:
    void feed(QByteArrayView bytes)
    {
        for (const char c : bytes)
            feed(uchar(c));
    }
    void end()
    {
        if (FNeed > 0)
            ++FInvalid;
        FNeed = 0;
    }
    qint64 valid() const { return FValid; }
    qint64 invalid() const { return FInvalid; }

private:
    void feed(uchar b)
    {
        if (FNeed > 0) {
            if (b >= FLow && b <= FHigh) {
                FLow = 0x80;
                FHigh = 0xBF;
                if (--FNeed == 0)
                    ++FValid;
                return;
            }
            ++FInvalid;
            FNeed = 0;
            FLow = 0x80;
            FHigh = 0xBF;
        }
        if (b < 0x80)
            return;
        if (b >= 0xC2 && b <= 0xDF) {
            FNeed = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            FNeed = 2;
            FLow = b == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
            FHigh = b == 0xED ? 0x9F : 0xBF; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            FNeed = 3;
            FLow = b == 0xF0 ? 0x90 : 0x80;
            FHigh = b == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        } else {
            ++FInvalid;
        }
    }

    int FNeed = 0;
    uchar FLow = 0x80;
    uchar FHigh = 0xBF;
    qint64 FValid = 0;
    qint64 FInvalid = 0;
};

// Which of ";", "," and tab the first line uses most, outside quoted fields; ";" on a tie, as Turkish
// Excel writes it. Fed the bytes in any pieces: the separators are ASCII in every encoding read.
class SeparatorCount
{
public:
    void feed(QByteArrayView bytes)
    {
        for (const char c : bytes) {
            if (FDone)
                return;
            if (FQuoted) {
                // A doubled quote closes and at once reopens: the next character is no field start.
                if (c == '"')
                    FQuoted = false;
                FFieldStart = false;
                continue;
            }
            if (c == '\n' || c == '\r') {
                FDone = true;
                return;
            }
            FQuoted = c == '"' && FFieldStart;
            FFieldStart = false;
            for (int i = 0; i < 3; ++i) {
                if (c == Candidates[i]) {
                    ++FCounts[i];
                    FFieldStart = true;
                }
            }
        }
    }
    QChar separator() const
    {
        int best = 0;
        for (int i = 1; i < 3; ++i) {
            if (FCounts[i] > FCounts[best])
                best = i;
        }
        return QLatin1Char(Candidates[best]);
    }

private:
    static constexpr char Candidates[] = {';', ',', '\t'};
    qint64 FCounts[3] = {};
    bool FQuoted = false;
    bool FFieldStart = true;
    bool FDone = false;
};

qint64 readChunk(QIODevice &device, QByteArray &chunk)
{
    chunk.resize(Chunk);
    const qint64 read = device.read(chunk.data(), Chunk);
    if (read < 0)
        throw FileError(QStringLiteral("Dosya okunamadı: %1").arg(device.errorString()));
    chunk.resize(read);
    return read;
}

// Cuts the text into fields and rows as it comes, in pieces, and hands every field to the sink. As RFC 4180
// and the spreadsheets read it: a quote opens a quoted field only at the start of a field, elsewhere it is
// a character like any other; in a quoted field a doubled quote is one quote; what follows the closing
// quote up to the separator belongs to the field. A quote that never closes is refused: where the field
// ends cannot be told.
class CsvParser
{
public:
    CsvParser(SheetSink &sink, QChar separator) : FSink(sink), FSeparator(separator) {}

    void feed(QStringView text)
    {
        for (const QChar c : text)
            feed(c);
        SheetSink::checkCellLength(FField.size()); // a long field is refused while it grows
    }
    void end()
    {
        if (FState == State::Quoted)
            throw FileError(QStringLiteral("Dosyanın %1. satırında açılan tırnak (\") kapanmıyor; dosyayı "
                                           "düzeltip tekrar deneyiniz.")
                                .arg(FQuoteLine));
        if (FColumn > 0 || !FField.isEmpty() || FState != State::FieldStart)
            put();
    }

private:
    enum class State
    {
        FieldStart,
        Unquoted,
        Quoted,
        QuoteInQuoted, // a quote inside a quoted field: its end, or the first of a doubled quote
    };

    void feed(QChar c)
    {
        // CR LF is one line break: outside quotes the CR has ended the row.
        const bool lfAfterCr = c == u'\n' && FAfterCr;
        FAfterCr = c == u'\r';
        FLine += c == u'\r' || (c == u'\n' && !lfAfterCr);
        if (lfAfterCr && FState != State::Quoted)
            return;
        switch (FState) {
        case State::Quoted:
            if (c == u'"')
                FState = State::QuoteInQuoted;
            else
                FField.append(c);
            return;
        case State::QuoteInQuoted:
            FState = State::Unquoted;
            if (c == u'"') {
                FState = State::Quoted;
                FField.append(c);
                return;
            }
            break;
        case State::FieldStart:
            if (c == u'"') {
                FState = State::Quoted;
                FQuoteLine = FLine;
                return;
            }
            break;
        case State::Unquoted:
            break;
        }
        if (c == FSeparator) {
            put();
            ++FColumn;
        } else if (c == u'\n' || c == u'\r') {
            put();
            ++FRow;
            FColumn = 0;
        } else {
            FField.append(c);
            FState = State::Unquoted;
        }
    }

    void put()
    {
        checkCellPosition(FRow, FColumn, MaxRows, MaxColumns);
        FSink.text(int(FRow), int(FColumn), FField.toUtf8());
        FField.resize(0);
        FState = State::FieldStart;
    }

    SheetSink &FSink;
    QChar FSeparator;
    State FState = State::FieldStart;
    bool FAfterCr = false;
    qint64 FLine = 1;
    qint64 FQuoteLine = 0;
    qint64 FRow = 0;
    qint64 FColumn = 0;
    QString FField;
};

} // namespace

std::optional<QStringDecoder::Encoding> CsvReader::utf16Encoding(QByteArrayView head)
{
    if (head.startsWith("\xFF\xFE"))
        return QStringDecoder::Utf16LE;
    if (head.startsWith("\xFE\xFF"))
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

CsvReader::CsvReader(const QString &path, QByteArray content, const QString &sheetName)
    : FPath(path), FContent(std::move(content)), FSheetName(sheetName)
{
}

std::unique_ptr<CsvReader> CsvReader::file(const QString &path, const QString &sheetName)
{
    return std::unique_ptr<CsvReader>(new CsvReader(path, {}, sheetName));
}

std::unique_ptr<CsvReader> CsvReader::bytes(QByteArray content, const QString &sheetName)
{
    return std::unique_ptr<CsvReader>(new CsvReader({}, std::move(content), sheetName));
}

std::unique_ptr<QIODevice> CsvReader::device() const
{
    std::unique_ptr<QIODevice> device;
    if (FPath.isEmpty()) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(FContent);
        device = std::move(buffer);
    } else {
        device = std::make_unique<QFile>(FPath);
    }
    if (!device->open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Dosya açılamadı: %1").arg(device->errorString()));
    return device;
}

void CsvReader::streamSheet(int index, SheetSink &sink)
{
    if (index != 0)
        throw FileError(QStringLiteral("Çalışma kitabında böyle bir sayfa yok."));
    // A first pass settles the encoding and the separator, the second parses; neither holds the file.
    Utf8Check utf8;
    SeparatorCount separators;
    QByteArray chunk;
    bool bom = false;
    std::optional<QStringDecoder::Encoding> utf16;
    {
        const std::unique_ptr<QIODevice> input = device();
        for (bool first = true; readChunk(*input, chunk) > 0; first = false) {
            if (first)
                utf16 = utf16Encoding(chunk);
            if (utf16)
                break;
            const bool startsWithBom = first && chunk.startsWith(Utf8Bom);
            bom = bom || startsWithBom;
            utf8.feed(chunk);
            separators.feed(QByteArrayView(chunk).sliced(startsWithBom ? Utf8Bom.size() : 0));
        }
        utf8.end();
    }
    // As the spreadsheets decide: a byte-order mark, then UTF-8 when the text is UTF-8 but for a few stray
    // bytes, then the Turkish legacy code page. Either guess is told.
    QStringDecoder decoder(utf16.value_or(QStringDecoder::Utf8));
    if (utf16) {
        // Excel's "Unicode Text" says its encoding by its byte-order mark, and nothing is guessed.
    } else if (bom || utf8.valid() >= utf8.invalid()) {
        if (utf8.invalid() > 0)
            sink.warn(
                QStringLiteral("Dosyanın %1 yerinde UTF-8'e uymayan bayt var; bunlar \uFFFD olarak okundu.")
                    .arg(utf8.invalid()));
    } else {
        decoder = QStringDecoder("windows-1254");
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Latin1);
        sink.warn(QStringLiteral("Dosya UTF-8 değil; Türkçe Windows (windows-1254) kodlamasıyla okundu."));
    }

    CsvParser parser(sink, utf16 ? QChar(u'\t') : separators.separator());
    const std::unique_ptr<QIODevice> input = device();
    for (bool first = true; readChunk(*input, chunk) > 0; first = false) {
        const QString text = decoder.decode(chunk);
        const bool skip = first && text.startsWith(QChar::ByteOrderMark);
        parser.feed(QStringView(text).sliced(skip ? 1 : 0));
    }
    parser.end();
    sink.finish();
}
