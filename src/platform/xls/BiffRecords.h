#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

// Building blocks of a BIFF8 stream: little-endian records and the shared string table.
namespace Biff {

// The most a record body holds; longer data goes on in CONTINUE records.
inline constexpr qsizetype MaxBody = 8224;

namespace Id {
inline constexpr quint16 Eof = 0x000A, Continue = 0x003C, Codepage = 0x0042, Window1 = 0x003D,
                         DateMode = 0x0022, Font = 0x0031, Format = 0x041E, Xf = 0x00E0, Style = 0x0293,
                         BoundSheet = 0x0085, Sst = 0x00FC, ExtSst = 0x00FF, Bof = 0x0809, ColInfo = 0x007D,
                         Dimensions = 0x0200, Window2 = 0x023E, LabelSst = 0x00FD, Number = 0x0203,
                         Rk = 0x027E, MulRk = 0x00BD, BoolErr = 0x0205;
}

// Appends little-endian fields and records to a byte array.
class Writer
{
public:
    explicit Writer(QByteArray &out) : FOut(out) {}

    void u8(quint8 v) { FOut.append(static_cast<char>(v)); }
    void u16(quint16 v);
    void u32(quint32 v);
    void f64(double v);
    void zeros(qsizetype count) { FOut.append(count, '\0'); }

    // Starts a record; pass the result to end() once its body is written.
    qsizetype begin(quint16 id);
    void end(qsizetype record);

    // Record with an empty body.
    void record(quint16 id) { end(begin(id)); }

    // Character count (1 or 2 bytes), flags byte, then the characters, 8-bit when all fit in Latin-1.
    void shortString(QStringView text);
    void string(QStringView text);

    qsizetype size() const { return FOut.size(); }

private:
    QByteArray &FOut;
};

bool isLatin1(QStringView text);
// Latin-1 bytes, or UTF-16LE when `wide`.
void appendChars(QByteArray &out, QStringView text, bool wide);

// The SST: each distinct text once, referred to by index. Its records (SST and CONTINUE) are built as
// strings arrive, so only the bytes and an index of the texts stay in memory.
class SharedStrings
{
public:
    SharedStrings();

    // Index of `text`, adding it when new; every call counts as one reference.
    quint32 add(const QString &text);
    bool isEmpty() const { return FUnique == 0; }

    // The SST and CONTINUE records, then EXTSST; `streamOffset` is where they start in the stream.
    QByteArray records(quint32 streamOffset);

private:
    void startContinue();
    qsizetype roomInRecord() const { return MaxBody - (FData.size() - FRecord - 4); }

    QHash<QString, quint32> FIndex;
    QByteArray FData;
    qsizetype FRecord = 0;
    quint32 FTotal = 0;
    quint32 FUnique = 0;
    // Where every eighth string starts: offset in FData, and offset from the start of its record.
    struct Mark
    {
        quint32 offset;
        quint16 inRecord;
    };
    QList<Mark> FMarks;
};

} // namespace Biff
