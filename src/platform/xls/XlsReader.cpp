/*
 * Reads an Excel 97-2003 Workbook stream in two passes over one libgsf input. Construction walks
 * the globals once for sheet offsets and names, the 1904 date flag, each XF's number format and
 * the shared strings; streamSheet later seeks to one sheet's offset and walks only its records.
 * RecordReader joins each record with its CONTINUE records, and Fields reads their bodies as one
 * run. Each cell record becomes a call on the SheetSink, numbers passing through their XF's format
 * so that date formats yield dates. Any malformed length, index or missing record ends in
 * failCorrupt.
 */
#include "XlsReader.h"

#include "NumberFormat.h"
#include "SheetBuilder.h"
#include "SheetSink.h"
#include "Utf8Strings.h"
#include "platform/Error.h"
#include "platform/JobControl.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

namespace Id {
constexpr quint16 Formula = 0x0006, Eof = 0x000A, DateMode = 0x0022, FilePass = 0x002F, Continue = 0x003C,
                  BoundSheet = 0x0085, MulRk = 0x00BD, Sst = 0x00FC, LabelSst = 0x00FD, Number = 0x0203,
                  Label = 0x0204, BoolErr = 0x0205, String = 0x0207, Rk = 0x027E, Format = 0x041E,
                  Xf = 0x00E0, RString = 0x00D6;
// Every BOF id recognised; the globals must start with 0x0809 at version Biff8, while inside a
// sheet any of them opens a nested substream.
constexpr quint16 Bofs[] = {0x0809, 0x0409, 0x0209, 0x0009};
// Cell records of the older BIFF versions: a value this reader does not read.
constexpr quint16 OldCells[] = {0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0206, 0x0406};
} // namespace Id

constexpr quint16 Biff8 = 0x0600;
// Passed to checkCellPosition as the sheet's bounds on every path to the sink.
constexpr int MaxRows = 65536;
constexpr int MaxColumns = 256;

bool isBof(quint16 id)
{
    return std::find(std::begin(Id::Bofs), std::end(Id::Bofs), id) != std::end(Id::Bofs);
}

bool isOldCell(quint16 id)
{
    return std::find(std::begin(Id::OldCells), std::end(Id::OldCells), id) != std::end(Id::OldCells);
}

// Reads little-endian fields from a record body and the CONTINUE bodies after it, as one run of bytes,
// except that characters of a string split between bodies restart with a flags byte.
class Fields
{
public:
    // FAfter starts as the size of every segment but the first, so left() counts the whole
    // remaining run without walking the segments again.
    explicit Fields(std::vector<QByteArrayView> segments) : FSegments(std::move(segments))
    {
        for (size_t i = 1; i < FSegments.size(); ++i)
            FAfter += FSegments[i].size();
    }

    quint8 u8() { return bytes<1>()[0]; }
    quint16 u16() { return qFromLittleEndian<quint16>(bytes<2>().data()); }
    quint32 u32() { return qFromLittleEndian<quint32>(bytes<4>().data()); }
    double f64()
    {
        const quint64 bits = qFromLittleEndian<quint64>(bytes<8>().data());
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Unlike the numeric readers, this crosses segment boundaries freely; running out of bytes
    // before `count` is used up is corrupt.
    void skip(qint64 count)
    {
        while (count > 0) {
            const qint64 step = std::min<qint64>(count, room());
            if (step == 0)
                failCorrupt(QStringLiteral("kısa kayıt"));
            FPos += step;
            count -= step;
        }
    }
    // Kept as a running count: a shared string table asks it once per string.
    qint64 left() const { return room() + FAfter; }

    // A string: its character count (1 or 2 bytes), flags, characters, then its formatting runs.
    QString string(bool shortCount)
    {
        // Flag bit 0x08 adds a formatting-run count and 0x04 a phonetic block size; both come
        // before the characters and are skipped after them, at 4 bytes per run.
        const quint16 count = shortCount ? u8() : u16();
        quint8 flags = u8();
        const quint16 runs = (flags & 0x08) ? u16() : 0;
        const quint32 phonetic = (flags & 0x04) ? u32() : 0;
        QString text;
        text.reserve(count);
        while (text.size() < count) {
            // A string cut at a CONTINUE boundary resumes with a fresh flags byte whose wide bit
            // alone is used, so one string may switch between 1- and 2-byte characters from
            // segment to segment.
            if (room() == 0) {
                nextSegment();
                flags = u8();
            }
            const bool wide = flags & 0x01;
            // Takes as many characters as the current segment holds; e.g. 5 wide characters with 6
            // bytes left give fit 3, and the other 2 follow the next flags byte. One odd byte left
            // for a wide character gives fit 0 and fails.
            const qint64 fit = std::min<qint64>(count - text.size(), room() / (wide ? 2 : 1));
            if (fit == 0)
                failCorrupt(QStringLiteral("kısa metin"));
            const char *at = FSegments[FSegment].data() + FPos;
            if (wide) {
                for (qint64 i = 0; i < fit; ++i)
                    text.append(QChar(qFromLittleEndian<quint16>(at + 2 * i)));
            } else {
                // Single-byte characters are the low byte of UTF-16 units, so Latin-1 decoding
                // maps them one to one.
                text.append(QString::fromLatin1(at, qsizetype(fit)));
            }
            FPos += fit * (wide ? 2 : 1);
        }
        skip(qint64(runs) * 4 + phonetic);
        return text;
    }

private:
    // Zero once past the last segment, which is why callers check room before indexing FSegments.
    qint64 room() const { return FSegment < FSegments.size() ? FSegments[FSegment].size() - FPos : 0; }
    void nextSegment()
    {
        if (FSegment + 1 >= FSegments.size())
            failCorrupt(QStringLiteral("kısa kayıt"));
        ++FSegment;
        FAfter -= FSegments[FSegment].size();
        FPos = 0;
    }
    // A fixed-width field may start in a new segment only when the current one is used up; a field
    // split across two segments fails as short.
    template <int N> QByteArrayView bytes()
    {
        if (room() == 0 && FSegment + 1 < FSegments.size())
            nextSegment();
        if (room() < N)
            failCorrupt(QStringLiteral("kısa kayıt"));
        const QByteArrayView view = FSegments[FSegment].sliced(FPos, N);
        FPos += N;
        return view;
    }

    std::vector<QByteArrayView> FSegments;
    size_t FSegment = 0;
    qint64 FPos = 0;
    qint64 FAfter = 0; // bytes of the segments after the current one
};

// The views point into RecordReader's buffer, so a Record stays valid only until that reader reads
// the next one.
struct Record
{
    quint16 id = 0;
    QByteArrayView body;
    std::vector<QByteArrayView> continues;

    Fields fields() const
    {
        std::vector<QByteArrayView> segments{body};
        segments.insert(segments.end(), continues.begin(), continues.end());
        return Fields(std::move(segments));
    }
};

// Reads a Workbook stream one record at a time, with the CONTINUE records that follow it, so that only
// the record at hand is in memory.
class RecordReader
{
public:
    explicit RecordReader(GsfInput *stream) : FStream(stream) {}

    // False when `offset` lies beyond the stream.
    bool seek(qint64 offset)
    {
        FPeeked = false;
        return offset >= 0 && !gsf_input_seek(FStream, gsf_off_t(offset), G_SEEK_SET);
    }

    // The next record, valid until the next call; false at the end of the stream.
    bool next(Record &record)
    {
        // Reads a header and body, then keeps reading headers while they are CONTINUE; the first
        // other header is kept for the next call instead of being pushed back into the stream.
        quint16 length = 0;
        if (!header(record.id, length))
            return false;
        FBytes.resize(0);
        FEnds.clear();
        readBody(length);
        quint16 id = 0;
        bool more = false;
        while ((more = header(id, length)) && id == Id::Continue)
            readBody(length);
        FPeeked = more; // the header read last starts the next record
        // FEnds holds the running end of each body in FBytes; e.g. a 10-byte body with CONTINUEs
        // of 4 and 6 gives ends 10, 14, 20, so the body is bytes 0-9 and the continues 10-13 and
        // 14-19.
        record.body = QByteArrayView(FBytes).first(FEnds.front());
        record.continues.clear();
        for (size_t i = 1; i < FEnds.size(); ++i)
            record.continues.push_back(QByteArrayView(FBytes).sliced(FEnds[i - 1], FEnds[i] - FEnds[i - 1]));
        return true;
    }

private:
    // Fewer than four bytes left is the plain end of the stream; a length past the end is corrupt
    // and is caught before any body is read.
    bool header(quint16 &id, quint16 &length)
    {
        if (FPeeked) {
            FPeeked = false;
            id = FPeekedId;
            length = FPeekedLength;
            return true;
        }
        uchar bytes[4];
        if (gsf_input_remaining(FStream) < 4 || !gsf_input_read(FStream, 4, bytes))
            return false;
        id = qFromLittleEndian<quint16>(bytes);
        length = qFromLittleEndian<quint16>(bytes + 2);
        if (gsf_input_remaining(FStream) < length)
            failCorrupt(QStringLiteral("kayıt dosyanın sonunu aşıyor"));
        // Saved on every read so that next() can turn the last header it read into the peek.
        FPeekedId = id;
        FPeekedLength = length;
        return true;
    }

    // Appends so a record and its CONTINUE bodies sit back to back; the resize may move FBytes,
    // which is why views are made only once all bodies are in.
    void readBody(quint16 length)
    {
        const qsizetype at = FBytes.size();
        FBytes.resize(at + length);
        if (length > 0 && !gsf_input_read(FStream, length, reinterpret_cast<guint8 *>(FBytes.data() + at)))
            failCorrupt(QStringLiteral("kayıt okunamadı"));
        FEnds.push_back(FBytes.size());
    }

    GsfInput *FStream;
    QByteArray FBytes; // the record's body and its CONTINUE bodies, one after the other
    std::vector<qsizetype> FEnds;
    bool FPeeked = false; // the header after the last CONTINUE was read: it starts the next record
    quint16 FPeekedId = 0;
    quint16 FPeekedLength = 0;
};

// Bit 1 marks a 30-bit signed integer in the upper bits, otherwise those bits are the top 30 bits
// of a double; bit 0 then divides by 100. E.g. rk 495 = (123 << 2) | 3 gives 123, then 1.23, and
// rk 30 gives 7.
double rkValue(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

struct Sheet
{
    QString name;
    // Absolute offset of the sheet's BOF in the Workbook stream, as the BOUNDSHEET record gives
    // it; streamSheet seeks straight to it.
    quint32 offset;
};

// Reports how much of the stream is read, in KB, and stops when asked.
void checkIn(JobControl *control, GsfInput *stream)
{
    if (!control)
        return;
    if (control->isCancelled())
        throw FileError(QStringLiteral("İşlem iptal edildi."));
    control->progress(gsf_input_tell(stream) >> 10, gsf_input_size(stream) >> 10);
}

} // namespace

struct XlsReader::Private
{
    GsfRef<GsfInput> stream;
    QList<Sheet> sheets;
    Utf8Strings strings;
    QList<quint16> xfFormats;
    QHash<quint16, NumberFormat> customFormats;
    bool date1904 = false;

    // An XF index past the XF records read gives the default format; a FORMAT record with the same
    // id takes precedence over the built-in one.
    NumberFormat formatOfXf(quint16 xf) const
    {
        if (xf >= xfFormats.size())
            return {};
        const quint16 format = xfFormats.at(xf);
        const auto custom = customFormats.constFind(format);
        return custom != customFormats.cend() ? *custom : builtInNumberFormat(format);
    }

    void readGlobals(JobControl *control);
};

void XlsReader::Private::readGlobals(JobControl *control)
{
    RecordReader records(stream.get());
    Record record;
    // The first body field of the globals BOF is the BIFF version, checked below.
    if (!records.seek(0) || !records.next(record) || !isBof(record.id) || record.body.size() < 4)
        failCorrupt(QStringLiteral("çalışma kitabının başlangıç kaydı yok"));
    if (record.id != 0x0809 || qFromLittleEndian<quint16>(record.body.data()) != Biff8)
        failOldExcel();
    // Progress is reported every 1024 records so that a large file does not call the control once
    // per record.
    for (qint64 count = 0; records.next(record); ++count) {
        if (count % 1024 == 0)
            checkIn(control, stream.get());
        Fields fields = record.fields();
        switch (record.id) {
        case Id::FilePass:
            failEncrypted();
        case Id::DateMode:
            // A value of 1 selects the 1904 date system, which excelDate receives for every number
            // cell.
            date1904 = fields.u16() == 1;
            break;
        case Id::Format: {
            const quint16 id = fields.u16();
            customFormats.insert(id, numberFormatOfCode(fields.string(false)));
            break;
        }
        case Id::Xf:
            // Skips the font index; XF records are appended in order, so the list index matches
            // the xf field of cell records.
            fields.skip(2);
            xfFormats.append(fields.u16());
            break;
        case Id::BoundSheet: {
            const quint32 offset = fields.u32();
            fields.skip(1); // visibility: hidden sheets are listed too
            const quint8 type = fields.u8();
            const QString name = fields.string(true);
            // Only type 0 is listed, so sheet indices count only those sheets and other BOUNDSHEET
            // types are never streamed.
            if (type == 0)
                sheets.append({name, offset});
            break;
        }
        case Id::Sst: {
            // Skips the total count; the unique count bounds the loop, which also stops when the
            // record and its CONTINUEs run out of bytes. Strings are kept as UTF-8 for
            // SheetSink::text.
            fields.skip(4);
            const quint32 unique = fields.u32();
            for (quint32 i = 0; i < unique && fields.left() > 0; ++i) {
                if (i % 65536 == 0)
                    checkIn(control, stream.get());
                strings.append(fields.string(false).toUtf8());
            }
            break;
        }
        case Id::Eof:
            // The globals' EOF ends the read; a stream without one ends the loop as well.
            return;
        default:
            break;
        }
    }
}

XlsReader::XlsReader(GsfRef<GsfInput> stream, JobControl *control) : d(std::make_unique<Private>())
{
    d->stream = std::move(stream);
    d->readGlobals(control);
}

XlsReader::~XlsReader() = default;

QStringList XlsReader::sheetNames() const
{
    QStringList names;
    for (const Sheet &sheet : d->sheets)
        names.append(sheet.name);
    return names;
}

void XlsReader::streamSheet(int index, SheetSink &sink)
{
    if (index < 0 || index >= d->sheets.size())
        throw FileError(QStringLiteral("Çalışma kitabında böyle bir sayfa yok."));
    // Each call seeks afresh with its own RecordReader, so sheets can be streamed in any order and
    // more than once.
    RecordReader records(d->stream.get());
    Record record;
    if (!records.seek(d->sheets.at(index).offset) || !records.next(record) || !isBof(record.id))
        failCorrupt(QStringLiteral("sayfanın başlangıç kaydı yok"));
    // Every path to the sink checks the position first; putNumber also maps the XF to its number
    // format, so a date-formatted number reaches the sink as a date, with format.seconds passed
    // alongside.
    const auto put = [&sink](int row, int column, const QVariant &value) {
        checkCellPosition(row, column, MaxRows, MaxColumns);
        sink.value(row, column, value);
    };
    const auto putText = [&sink](int row, int column, QByteArrayView utf8) {
        checkCellPosition(row, column, MaxRows, MaxColumns);
        sink.text(row, column, utf8);
    };
    const auto putNumber = [this, &sink](int row, int column, quint16 xf, double value) {
        checkCellPosition(row, column, MaxRows, MaxColumns);
        const NumberFormat format = d->formatOfXf(xf);
        sink.value(row, column, excelDate(value, format, d->date1904), format.seconds);
    };
    qint64 unreadCells = 0;
    // A nested BOF raises the depth and its EOF lowers it, and records inside are skipped; the
    // sheet's own EOF brings depth to 0 and ends the loop.
    int depth = 1; // embedded charts are streams of their own, between a BOF and its EOF
    bool stringPending = false;
    quint16 pendingRow = 0, pendingColumn = 0;
    while (depth > 0 && records.next(record)) {
        if (isBof(record.id)) {
            ++depth;
            continue;
        }
        if (record.id == Id::Eof) {
            --depth;
            continue;
        }
        if (depth > 1)
            continue;
        Fields fields = record.fields();
        switch (record.id) {
        case Id::Number: {
            const quint16 row = fields.u16(), column = fields.u16(), xf = fields.u16();
            putNumber(row, column, xf, fields.f64());
            break;
        }
        case Id::Rk: {
            const quint16 row = fields.u16(), column = fields.u16(), xf = fields.u16();
            putNumber(row, column, xf, rkValue(fields.u32()));
            break;
        }
        case Id::MulRk: {
            const quint16 row = fields.u16(), first = fields.u16();
            // Each entry is a 2-byte XF and a 4-byte RK, and the record ends with a 2-byte last
            // column, so 8 bytes left means one more entry; e.g. 2 entries leave 14, then 8, then
            // 2, and the loop stops.
            for (int column = first; fields.left() >= 8; ++column) {
                const quint16 xf = fields.u16();
                putNumber(row, column, xf, rkValue(fields.u32()));
            }
            break;
        }
        case Id::LabelSst: {
            const quint16 row = fields.u16(), column = fields.u16();
            fields.skip(2);
            const quint32 string = fields.u32();
            // A string index beyond the shared strings read from the globals is corrupt.
            if (string >= quint32(d->strings.size()))
                failCorrupt(QStringLiteral("olmayan bir ortak metin"));
            putText(row, column, d->strings.at(string));
            break;
        }
        case Id::Label:
        case Id::RString: { // the text, then its formatting runs
            const quint16 row = fields.u16(), column = fields.u16();
            fields.skip(2);
            put(row, column, fields.string(false));
            break;
        }
        case Id::BoolErr: {
            const quint16 row = fields.u16(), column = fields.u16();
            fields.skip(2);
            const quint8 value = fields.u8();
            // The second byte is 0 for a boolean; an error code leaves the cell empty.
            if (fields.u8() == 0)
                put(row, column, value != 0);
            break;
        }
        case Id::Formula: {
            // The cached result is bytes 6-13 of the body, checked here because it is sliced
            // directly instead of read through Fields.
            if (record.body.size() < 14)
                failCorrupt(QStringLiteral("kısa formül kaydı"));
            const quint16 row = fields.u16(), column = fields.u16(), xf = fields.u16();
            const QByteArrayView result = record.body.sliced(6, 8);
            // A result whose last two bytes are not both 0xFF is a double; otherwise byte 0 tells
            // the kind: 0 is text, 1 a boolean in byte 2, and any other kind leaves the cell
            // empty.
            if (quint8(result[6]) != 0xFF || quint8(result[7]) != 0xFF) {
                putNumber(row, column, xf, fields.f64());
            } else if (result[0] == 0) {
                stringPending = true; // the text follows in a STRING record
                pendingRow = row;
                pendingColumn = column;
            } else if (result[0] == 1) {
                put(row, column, result[2] != 0);
            }
            break;
        }
        // The text goes to the cell of the last string formula only while stringPending holds; a
        // STRING anywhere else is ignored.
        case Id::String:
            if (stringPending)
                put(pendingRow, pendingColumn, fields.string(false));
            break;
        default:
            // Counts cell records of older BIFF versions, whose values are left out, for one
            // warning at the end.
            unreadCells += isOldCell(record.id);
            break;
        }
        // Any record other than a FORMULA drops a pending string result, so a STRING takes effect
        // only when no other record type comes between it and a string formula.
        if (record.id != Id::Formula)
            stringPending = false;
    }
    if (unreadCells > 0)
        sink.warn(QStringLiteral("%1 hücre, okunamayan bir kayıt türünde olduğu için boş bırakıldı.")
                      .arg(unreadCells));
    // Reached only when nothing threw, after the sheet's EOF or the stream's end.
    sink.finish();
}
