#include "sources/ColumnMapping.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The recipient columns as the import offers them, and data columns named by position with `headers`.
ColumnMapping mapping(const QStringList &headers)
{
    ColumnMapping result;
    result.addDest(u"Adi"_s, u"Adı"_s, 0);
    result.addDest(u"Soyadi"_s, u"Soyadı"_s, 1);
    result.addDest(u"GSM"_s, u"GSM"_s, 2);
    for (int i = 0; i < headers.size(); ++i)
        result.addSource(u"F%1"_s.arg(i + 1), headers.at(i));
    return result;
}

// Links as "F2 -> Soyadi", in list order.
QStringList links(const ColumnMapping &m)
{
    QStringList result;
    for (const TLinkInfo &link : m.links())
        result << link.SourceFieldName + u" -> "_s + link.DestFieldName;
    return result;
}

// Every column is in exactly one place.
void expectInvariant(const ColumnMapping &m, int sourceCount)
{
    QStringList sources, dests;
    for (const TDataColumn &c : m.sources())
        sources << c.FieldName;
    for (const TSourceInfo &c : m.dests())
        dests << c.FieldName;
    for (const TLinkInfo &l : m.links()) {
        sources << l.SourceFieldName;
        dests << l.DestFieldName;
    }
    sources.sort();
    dests.sort();
    QStringList allSources;
    for (int i = 0; i < sourceCount; ++i)
        allSources << u"F%1"_s.arg(i + 1);
    allSources.sort();
    EXPECT_EQ(sources, allSources);
    EXPECT_EQ(dests, (QStringList{u"Adi"_s, u"GSM"_s, u"Soyadi"_s}));
}

TEST(ColumnMappingTest, InOrderPairsPositionsFromTheLast)
{
    ColumnMapping m = mapping({u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s});
    m.linkInOrder();
    QStringList captions;
    for (const TLinkInfo &link : m.links())
        captions << link.caption();
    EXPECT_EQ(captions, (QStringList{u"C -> GSM"_s, u"B -> Soyadı"_s, u"A -> Adı"_s}));
    ASSERT_EQ(m.sources().size(), 2);
    EXPECT_EQ(m.sources().at(0).Label, u"D"_s);
    expectInvariant(m, 5);

    // After a manual link the rest pair by their remaining positions.
    ColumnMapping manual = mapping({u"A"_s, u"B"_s, u"C"_s, u"D"_s});
    manual.link(1, 2); // B -> GSM
    manual.linkInOrder();
    EXPECT_EQ(links(manual), (QStringList{u"F2 -> GSM"_s, u"F3 -> Soyadi"_s, u"F1 -> Adi"_s}));
    expectInvariant(manual, 4);

    // Removed pairs go back to the end of their lists, so in order pairs differently afterwards.
    manual.removeAll();
    expectInvariant(manual, 4);
    EXPECT_TRUE(manual.links().isEmpty());
    manual.linkInOrder();
    EXPECT_EQ(links(manual), (QStringList{u"F3 -> GSM"_s, u"F1 -> Soyadi"_s, u"F4 -> Adi"_s}));
}

TEST(ColumnMappingTest, ByHeader)
{
    const struct
    {
        QStringList headers;
        QStringList links;
    } cases[] = {
        // "adı" in the first pass, the others once normalised.
        {{u"adı"_s, u"SOYAD"_s, u"G.S.M."_s}, {u"F3 -> GSM"_s, u"F2 -> Soyadi"_s, u"F1 -> Adi"_s}},
        // "I" is not "ı": ADI and Adi match nothing; Ad matches "Adı" normalised.
        {{u"ADI"_s, u"Adi"_s, u"Ad"_s}, {u"F3 -> Adi"_s}},
        // The later column is tried first and takes "Adı".
        {{u"Ad"_s, u"adı"_s}, {u"F2 -> Adi"_s}},
        {{u"GSM No"_s}, {}},
        // Duplicates and case-only duplicates: the last one wins, each column stays itself.
        {{u"GSM"_s, u"gsm"_s, u"GSM"_s}, {u"F3 -> GSM"_s}},
        {{u"F1"_s, u""_s, u"Soyadı"_s}, {u"F3 -> Soyadi"_s}},
    };
    for (const auto &c : cases) {
        ColumnMapping m = mapping(c.headers);
        m.linkByHeader();
        EXPECT_EQ(links(m), c.links) << c.headers.join(u',').toStdString();
        expectInvariant(m, int(c.headers.size()));
    }
}

TEST(ColumnMappingTest, NormalizeHeaderKeepsOnlyAsciiLettersAndDigits)
{
    EXPECT_EQ(ColumnMapping::normalizeHeader(u"Adı"_s), u"Ad"_s);
    EXPECT_EQ(ColumnMapping::normalizeHeader(u"Soyadı"_s), u"Soyad"_s);
    EXPECT_EQ(ColumnMapping::normalizeHeader(u"G.S.M. No: 1"_s), u"GSMNo1"_s);
    EXPECT_EQ(ColumnMapping::normalizeHeader(u"şüİ"_s), u""_s);
}

} // namespace
