/*
 * Turns one column's values into dense integer ranks. Each value goes into one of four buckets
 * (null-like, numbers, times, text); each bucket is ranked on its own, and the buckets take
 * consecutive rank ranges in that order. Numbers and times are plain keys sorted with std::sort.
 * Text goes through TextRanker, which maps each character to a weight by the collator and sorts
 * the texts four weights at a time. The result's count is the next free rank, the number of
 * distinct ranks given out.
 */
#include "GridRanks.h"

#include <QCollator>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Dates become milliseconds at the start of their Julian day. A date therefore ties with a
// date-time at midnight of the same day and ranks before later times that day.
constexpr qint64 MsecsPerDay = 24 * 60 * 60 * 1000;

// Each key is paired with its row so that, after sorting, the rank can be written back to that
// row.
template <typename Key> using Keyed = std::vector<std::pair<Key, quint32>>;

// Sorts `keys` and gives each item the rank of its key, counting from `base`; returns the next free rank.
template <typename Key> quint32 rankSorted(Keyed<Key> &keys, std::vector<quint32> &ranks, quint32 base)
{
    if (keys.empty())
        return base;
    std::sort(keys.begin(), keys.end());
    quint32 rank = base;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Ranks are dense: the rank rises only when the key changes, so keys 5, 5, 9 from base 1
        // get 1, 1, 2, and 3 is returned.
        if (i > 0 && keys[i].first != keys[i - 1].first)
            ++rank;
        ranks[keys[i].second] = rank;
    }
    return rank + 1;
}

// Texts turned into sequences of character weights, sorted most significant digit first: four weights
// at a time make one 64-bit key, and only runs of equal keys go on to the next four.
class TextRanker
{
public:
    // One slot per UTF-16 code unit: first a flag that the unit occurs, later its weight.
    explicit TextRanker(const QCollator &collator) : FCollator(collator) { FWeightOf.assign(0x10000, 0); }

    // The texts are kept as their characters only: no string stays alive per row.
    void add(QStringView text)
    {
        FStart.push_back(quint32(FWeights.size()));
        for (const QChar c : text) {
            FWeights.push_back(c.unicode());
            // Only flags use; weighCharacters later replaces the flags with weights.
            FWeightOf[c.unicode()] = 1;
        }
    }
    bool isEmpty() const { return FStart.empty(); }

    // Ranks of the texts from `base`; returns the next free rank.
    quint32 rank(const std::vector<quint32> &rows, std::vector<quint32> &ranks, quint32 base)
    {
        // A closing start entry, so that FStart[i + 1] ends text i for the last text too.
        FStart.push_back(quint32(FWeights.size()));
        weighCharacters();
        for (quint16 &character : FWeights)
            character = FWeightOf[character];
        std::vector<Entry> entries(rows.size());
        for (quint32 i = 0; i < entries.size(); ++i)
            entries[i] = {keyAt(i, 0), i};
        sortRange(entries, 0, entries.size(), 0);
        quint32 rank = base;
        for (size_t i = 0; i < entries.size(); ++i) {
            // sameText compares weights, so texts whose characters all collate equal (under a
            // case-insensitive collator, texts differing only in case) share a rank.
            if (i > 0 && !sameText(entries[i].text, entries[i - 1].text))
                ++rank;
            ranks[rows[entries[i].text]] = rank;
        }
        return entries.empty() ? base : rank + 1;
    }

private:
    struct Entry
    {
        quint64 key;
        quint32 text;
    };

    // Weights from 1 in the collator's order of the characters that occur; 0 marks the end of a text.
    void weighCharacters()
    {
        std::vector<char16_t> used;
        for (size_t c = 0; c < FWeightOf.size(); ++c) {
            if (FWeightOf[c] != 0)
                used.push_back(char16_t(c));
        }
        const auto compare = [this](char16_t a, char16_t b) {
            return FCollator.compare(QStringView(&a, 1), QStringView(&b, 1));
        };
        std::sort(used.begin(), used.end(), [&compare](char16_t a, char16_t b) { return compare(a, b) < 0; });
        quint16 weight = 1;
        for (size_t i = 0; i < used.size(); ++i) {
            // Characters the collator calls equal get one weight. The weight never passes 0xFFFF,
            // so it cannot wrap to 0, the end marker.
            if (i > 0 && compare(used[i - 1], used[i]) != 0 && weight < 0xFFFF)
                ++weight;
            FWeightOf[used[i]] = weight;
        }
    }

    quint64 keyAt(quint32 text, int depth) const
    {
        quint64 key = 0;
        const quint32 end = FStart[text + 1];
        // Depth d reads weights 4d to 4d+3 of the text and pads with 0 past its end. Example:
        // weights 3, 1, 2 at depth 0 give the key 0x0003000100020000.
        quint32 at = FStart[text] + quint32(depth) * 4;
        for (int i = 0; i < 4; ++i, ++at)
            key = (key << 16) | (at < end ? FWeights[at] : 0);
        return key;
    }

    void sortRange(std::vector<Entry> &entries, size_t begin, size_t end, int depth) const
    {
        std::sort(entries.begin() + qsizetype(begin), entries.begin() + qsizetype(end),
                  [](const Entry &a, const Entry &b) { return a.key < b.key; });
        size_t run = begin;
        while (run < end) {
            size_t next = run + 1;
            while (next < end && entries[next].key == entries[run].key)
                ++next;
            // A key whose last weight is 0 ends its texts: the run holds equal texts.
            if (next - run > 1 && (entries[run].key & 0xFFFF) != 0) {
                // Only the tied run is re-keyed at the next depth and sorted again, so deeper
                // weights are read only for texts that still tie.
                for (size_t i = run; i < next; ++i)
                    entries[i].key = keyAt(entries[i].text, depth + 1);
                sortRange(entries, run, next, depth + 1);
            }
            run = next;
        }
    }

    bool sameText(quint32 a, quint32 b) const
    {
        const auto first = FWeights.begin();
        return std::equal(first + FStart[a], first + FStart[a + 1], first + FStart[b], first + FStart[b + 1]);
    }

    const QCollator &FCollator;
    std::vector<quint16> FWeightOf;
    std::vector<quint16> FWeights; // characters until rank() turns them into weights
    std::vector<quint32> FStart;
};

} // namespace

GridRanks rankValues(int count, const std::function<QVariant(int)> &valueAt, const QCollator &collator)
{
    GridRanks result;
    result.of.assign(size_t(count), 0);
    Keyed<qint64> integers;
    Keyed<double> reals;
    Keyed<qint64> times;
    TextRanker texts(collator);
    std::vector<quint32> textRows;
    bool hasNull = false;

    for (int row = 0; row < count; ++row) {
        const QVariant value = valueAt(row);
        const quint32 at = quint32(row);
        if (value.isNull()) {
            hasNull = true;
            continue;
        }
        switch (value.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double real = value.toDouble();
            if (std::isnan(real))
                hasNull = true;
            else
                reals.emplace_back(real, at);
            break;
        }
        case QMetaType::ULongLong:
            // An unsigned value above the qint64 range can't be a signed key, so it is ranked as a
            // real.
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                reals.emplace_back(value.toDouble(), at);
            else
                integers.emplace_back(value.toLongLong(), at);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            integers.emplace_back(value.toLongLong(), at);
            break;
        case QMetaType::QDate:
            times.emplace_back(value.toDate().toJulianDay() * MsecsPerDay, at);
            break;
        case QMetaType::QTime:
            times.emplace_back(value.toTime().msecsSinceStartOfDay(), at);
            break;
        case QMetaType::QDateTime: {
            const QDateTime dateTime = value.toDateTime();
            times.emplace_back(
                dateTime.date().toJulianDay() * MsecsPerDay + dateTime.time().msecsSinceStartOfDay(), at);
            break;
        }
        // Byte arrays get no order of their own: they rank with the nulls.
        case QMetaType::QByteArray:
            hasNull = true;
            break;
        // Every other type, QString included, is ranked by its toString() text.
        default:
            texts.add(value.toString());
            textRows.push_back(at);
            break;
        }
    }

    // Rank 0 is reserved for null-like values only when some occur, so a column without them
    // starts its numbers at 0.
    quint32 next = hasNull ? 1 : 0;
    if (!reals.empty()) {
        // Mixed with reals, integers compare as reals.
        for (const auto &[integer, at] : integers)
            reals.emplace_back(double(integer), at);
        next = rankSorted(reals, result.of, next);
    } else {
        next = rankSorted(integers, result.of, next);
    }
    // Times follow all numbers, so a number never shares a rank with a date.
    next = rankSorted(times, result.of, next);
    if (!texts.isEmpty())
        next = texts.rank(textRows, result.of, next);
    result.count = next;
    return result;
}
