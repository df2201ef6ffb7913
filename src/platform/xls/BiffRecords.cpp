/*
 * `Writer` appends little-endian fields to a byte array it borrows; `begin` writes the id and a
 * zero length, and `end` patches in the body length. `SharedStrings` builds the SST as texts
 * arrive. Duplicates are found through a hash, and a new text is written at once, going on in
 * CONTINUE records when a body reaches MaxBody. The position of every eighth string is noted.
 * `records` patches in the two counts and appends an EXTSST pointing at those marks.
 */
#include "BiffRecords.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace Biff {

void Writer::u16(quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    FOut.append(bytes, 2);
}

void Writer::u32(quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    FOut.append(bytes, 4);
}

void Writer::f64(double v)
{
    quint64 bits = 0;
    // Copying the bytes gives the double's IEEE bits without breaking aliasing rules.
    std::memcpy(&bits, &v, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    FOut.append(bytes, 8);
}

qsizetype Writer::begin(quint16 id)
{
    const qsizetype record = FOut.size();
    u16(id);
    u16(0);
    return record;
}

void Writer::end(qsizetype record)
{
    // The length excludes the 4-byte header of id and length.
    const qsizetype length = FOut.size() - record - 4;
    Q_ASSERT(length >= 0 && length <= MaxBody);
    qToLittleEndian(static_cast<quint16>(length), FOut.data() + record + 2);
}

void Writer::shortString(QStringView text)
{
    Q_ASSERT(text.size() <= 255);
    // Flags 0 mean one byte per character, 1 means UTF-16LE.
    const bool wide = !isLatin1(text);
    u8(static_cast<quint8>(text.size()));
    u8(wide ? 1 : 0);
    appendChars(FOut, text, wide);
}

void Writer::string(QStringView text)
{
    Q_ASSERT(text.size() <= 0xFFFF);
    const bool wide = !isLatin1(text);
    u16(static_cast<quint16>(text.size()));
    u8(wide ? 1 : 0);
    appendChars(FOut, text, wide);
}

bool isLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

void appendChars(QByteArray &out, QStringView text, bool wide)
{
    const qsizetype at = out.size();
    if (!wide) {
        out.resize(at + text.size());
        char *p = out.data() + at;
        for (const QChar c : text)
            *p++ = static_cast<char>(c.unicode());
        return;
    }
    out.resize(at + 2 * text.size());
    // Writes UTF-16 code units as little-endian pairs, two bytes each.
    qToLittleEndian<quint16>(text.utf16(), text.size(), out.data() + at);
}

SharedStrings::SharedStrings()
{
    Writer w(FData);
    // FRecord is 0 here, so the counts sit at FData offsets 4 and 8.
    FRecord = w.begin(Id::Sst);
    w.zeros(8); // total and unique counts, filled in by records()
    w.end(FRecord);
}

quint32 SharedStrings::add(const QString &text)
{
    // Every call counts towards the total, duplicates included.
    ++FTotal;
    const auto found = FIndex.constFind(text);
    if (found != FIndex.cend())
        return found.value();

    const bool wide = !isLatin1(text);
    const qsizetype charSize = wide ? 2 : 1;
    // The count and flags never split from the first character.
    if (roomInRecord() < 3 + (text.isEmpty() ? 0 : charSize))
        startContinue();
    // Marks unique strings 0, 8, 16 and so on, after any CONTINUE is started, so a mark points
    // where the string's header really lands.
    if (FUnique % 8 == 0)
        FMarks.append({static_cast<quint32>(FData.size()), static_cast<quint16>(FData.size() - FRecord)});

    Writer w(FData);
    w.u16(static_cast<quint16>(text.size()));
    w.u8(wide ? 1 : 0);
    qsizetype done = 0;
    while (done < text.size()) {
        // Dividing by charSize never splits a UTF-16 character: 5 bytes of room hold 2 wide
        // characters.
        const qsizetype count = std::min(text.size() - done, roomInRecord() / charSize);
        if (count == 0) {
            // The rest goes on in a CONTINUE record that restarts with the flags byte.
            startContinue();
            w.u8(wide ? 1 : 0);
            continue;
        }
        appendChars(FData, QStringView(text).sliced(done, count), wide);
        done += count;
    }
    // Patches the open record's length; the record stays open for the next add.
    w.end(FRecord);

    FIndex.insert(text, FUnique);
    return FUnique++;
}

void SharedStrings::startContinue()
{
    Writer w(FData);
    w.end(FRecord);
    FRecord = w.begin(Id::Continue);
}

QByteArray SharedStrings::records(quint32 streamOffset)
{
    qToLittleEndian(FTotal, FData.data() + 4);
    qToLittleEndian(FUnique, FData.data() + 8);

    // The EXTSST goes into a copy, so FData keeps only the SST and CONTINUE bytes.
    QByteArray out = FData;
    Writer w(out);
    // EXTSST: where every bucket of strings starts, for readers that seek; at most 128 buckets, their
    // size a multiple of 8 so each bucket starts at a marked string.
    const quint32 perBucket =
        std::min<quint32>(0xFFF8, std::max<quint32>(8, ((FUnique + 127) / 128 + 7) / 8 * 8));
    const qsizetype ext = w.begin(Id::ExtSst);
    w.u16(static_cast<quint16>(perBucket));
    for (quint32 first = 0; first < FUnique; first += perBucket) {
        // A bucket start is a multiple of 8, so `first / 8` is its mark; with no strings, the loop
        // writes no bucket.
        const Mark &mark = FMarks.at(first / 8);
        w.u32(streamOffset + mark.offset);
        w.u16(mark.inRecord);
        w.u16(0);
    }
    w.end(ext);
    return out;
}

} // namespace Biff
