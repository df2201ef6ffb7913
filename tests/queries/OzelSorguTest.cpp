/*
 * Tests the query-document API: OzelSorguYukle reads a file, OzelSorguOku reads text, and
 * OzelSorguDosyaMetni returns a file's text for storing. Each reader gives a TXMLOzelSorguType
 * whose getters, setters and parameter list (Count, Items, Add, Insert) all work on one shared
 * DOM. The tests check that reading follows document order and exact element names, where writes
 * place new elements, and that XML() emits text that reads back the same. Failures are caught
 * through failureOf<FileError>, whose message must name the file, position, element or limit
 * involved. This includes hostile documents and documents at the size and depth limits.
 */
#include "queries/OzelSorgu.h"

#include "platform/Error.h"
#include "platform/UntrustedXml.h"
#include "support/FailureOf.h"
#include "support/HostileDocuments.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Lets gtest print a QString argument as quoted text in assertion messages instead of a raw byte
// dump.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The surrounding spaces are part of the expected name: the readers must return element text
// untrimmed.
const QString QueryName = u"  Doğum günü yaklaşan müşteriler  "_s;

QString fixture(const QString &name)
{
    // ARVISMS_TEST_DATA must expand to a narrow string literal, since it is joined to the next
    // literal at compile time.
    return QStringLiteral(ARVISMS_TEST_DATA "/queries/") + name;
}

// The names of the child elements of `parent`, in order.
QStringList childNames(const QDomElement &parent)
{
    QStringList names;
    // Only element children are collected; comments and text nodes such as indentation are
    // skipped, so the expected lists name elements alone.
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName();
    return names;
}

QDomElement rootOf(const QString &xml)
{
    QDomDocument document;
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function; on a parse
    // failure the test is marked failed and the null element returned makes the following
    // comparisons fail too.
    EXPECT_TRUE(document.setContent(xml)) << xml.toStdString();
    return document.documentElement();
}

// The fixture has an unknown Sahip element between its two Parametre elements; both parameters
// must still be found and numbered 0 and 1 in document order.
TEST(OzelSorguTest, ReadsFieldsAndParametersSeparatedByOtherElementsInOrder)
{
    const TXMLOzelSorguType query = OzelSorguYukle(fixture(u"musteri.xml"_s));
    EXPECT_EQ(query.SorguAdi(), QueryName);
    EXPECT_EQ(query.SorguAciklama(), u"İl ve mağazaya göre"_s);
    EXPECT_EQ(query.Sorgu(), u"SELECT sAdi AS [{{MusteriAdi}}], sGSM FROM tbMusteri\n"
                             "WHERE sIl = :Il AND sMagaza IN (:Magaza)"_s);

    const TXMLParametreTypeList parameters = query.Parametre();
    ASSERT_EQ(parameters.Count(), 2);
    const TXMLParametreType first = parameters.Items(0);
    EXPECT_EQ(first.Adi(), u"Il"_s);
    EXPECT_EQ(first.Value(), u"'İSTANBUL'"_s);
    const TXMLParametreType second = parameters.Items(1);
    EXPECT_EQ(second.Adi(), u"Magaza"_s);
    EXPECT_EQ(second.Aciklama(), u"Mağaza"_s);
    EXPECT_EQ(second.LookupSQL(), u"SELECT sDepo, sAciklama FROM tbDepo"_s);
    EXPECT_EQ(second.LookupKey(), u"sDepo"_s);
    EXPECT_EQ(second.LookupDisplay(), u"sAciklama"_s);
    EXPECT_EQ(second.MultiSelect(), u"True"_s); // as written: the caller compares it
    // A parameter without a Value element reads as a null QString, not as a failure.
    EXPECT_EQ(second.Value(), QString());
    // An index past the end throws Error rather than returning an empty node.
    EXPECT_THROW(parameters.Items(2), Error);
}

TEST(OzelSorguTest, DocumentWithoutParametersHasAnEmptyList)
{
    // The unknown Diger element must not be counted as a parameter.
    const TXMLOzelSorguType query =
        OzelSorguOku(u"<OzelSorgu><SorguAdi>A</SorguAdi><Sorgu>SELECT 1</Sorgu><Diger/></OzelSorgu>"_s);
    EXPECT_EQ(query.Parametre().Count(), 0);
}

TEST(OzelSorguTest, ElementNamesAreCaseSensitive)
{
    const TXMLOzelSorguType query = OzelSorguOku(
        u"<OzelSorgu><Parametre><Adi>A</Adi><value>'x'</value><MULTISELECT>true</MULTISELECT></Parametre>"
        "<parametre><Adi>B</Adi></parametre></OzelSorgu>"_s);
    // Only the exact-case Parametre counts; the lower-case parametre element is ignored.
    ASSERT_EQ(query.Parametre().Count(), 1);
    const TXMLParametreType parameter = query.Parametre().Items(0);
    // The children value and MULTISELECT do not match Value and MultiSelect, so both fields read
    // as empty.
    EXPECT_EQ(parameter.Value(), QString());
    EXPECT_EQ(parameter.MultiSelect(), QString());
    // Reading the missing fields added them after the lower-case look-alikes.
    EXPECT_EQ(childNames(rootOf(query.XML()).firstChildElement(u"Parametre"_s)),
              (QStringList{u"Adi"_s, u"value"_s, u"MULTISELECT"_s, u"Value"_s, u"MultiSelect"_s}));
}

TEST(OzelSorguTest, WritingAMissingValueAppendsItAsTheLastChild)
{
    TXMLOzelSorguType query = OzelSorguYukle(fixture(u"musteri.xml"_s));
    // In the fixture the second parameter has no Value element, while the first has one.
    TXMLParametreType parameter = query.Parametre().Items(1);
    parameter.setValue(u"'34','35'"_s);
    // Items returns a handle into the document, so setting a value on the temporary still changes
    // the query; the doubled quote is stored exactly as given.
    query.Parametre().Items(0).setValue(u"'O''Brien'"_s);

    const QDomElement root = rootOf(query.XML());
    // The second Parametre is reached by walking siblings from the first, which skips the Sahip
    // element between them.
    const QDomElement second = root.firstChildElement(u"Parametre"_s).nextSiblingElement(u"Parametre"_s);
    EXPECT_EQ(childNames(second),
              (QStringList{u"Adi"_s, u"Aciklama"_s, u"VeriTipi"_s, u"LookupSQL"_s, u"LookupKey"_s,
                           u"LookupDisplay"_s, u"MultiSelect"_s, u"Value"_s}));
    EXPECT_EQ(second.lastChildElement().text(), u"'34','35'"_s);
    // An existing element is rewritten in place.
    const QDomElement first = root.firstChildElement(u"Parametre"_s);
    EXPECT_EQ(childNames(first), (QStringList{u"Adi"_s, u"Aciklama"_s, u"VeriTipi"_s, u"Value"_s}));
    EXPECT_EQ(first.firstChildElement(u"Value"_s).text(), u"'O''Brien'"_s);
}

TEST(OzelSorguTest, SavedTextKeepsDeclarationUnknownContentAndUsesCrLf)
{
    TXMLOzelSorguType query = OzelSorguYukle(fixture(u"musteri.xml"_s));
    // Changing one field means XML() must serialise the document rather than hand back the file
    // text.
    query.setSorguAciklama(u"Yeni açıklama"_s);
    const QString xml = query.XML();

    // The written declaration uses single quotes and names UTF-8, whatever the file had.
    EXPECT_TRUE(xml.startsWith(u"<?xml version='1.0' encoding='UTF-8'?>\r\n"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<!-- Müşteri sorgusu -->"_s));
    EXPECT_TRUE(xml.contains(u"<Sahip>Şükrü Çağlar</Sahip>"_s));
    EXPECT_TRUE(xml.contains(u"tbMusteri\r\nWHERE"_s)); // line breaks inside text too
    EXPECT_TRUE(xml.endsWith(u"</OzelSorgu>\r\n"_s));
    // Any LF not preceded by CR fails this check; an LF at the very start is already ruled out by
    // the startsWith check above.
    EXPECT_FALSE(xml.contains(QRegularExpression(u"[^\\r]\\n"_s)));

    // Reading the written text back must give the same fields, including the edited description.
    const TXMLOzelSorguType reread = OzelSorguOku(xml);
    EXPECT_EQ(reread.SorguAdi(), QueryName);
    EXPECT_EQ(reread.SorguAciklama(), u"Yeni açıklama"_s);
    EXPECT_EQ(reread.Sorgu(), query.Sorgu());
    EXPECT_EQ(reread.Parametre().Count(), 2);
}

TEST(OzelSorguTest, TextsSurviveTheSavedForm)
{
    // An empty Parametre element gives one parameter with no children, and each loop pass then
    // rewrites its single Value element.
    TXMLOzelSorguType query = OzelSorguOku(u"<OzelSorgu><Parametre/></OzelSorgu>"_s);
    // The cases are whitespace only, the characters XML must escape, a CR LF pair inside the
    // value, and spaces at both ends; each must come back exactly after one write and one read.
    const QStringList values{u"  "_s, u"a < b && c > 'd' \"e\""_s, u"x\r\ny"_s, u" kenar "_s};
    for (const QString &value : values) {
        query.Parametre().Items(0).setValue(value);
        EXPECT_EQ(OzelSorguOku(query.XML()).Parametre().Items(0).Value(), value) << value.toStdString();
    }
}

TEST(OzelSorguTest, CopiesAndNodesShareTheDocument)
{
    // The query and its copy go out of scope inside the lambda; only the returned node survives
    // it.
    TXMLParametreType parameter = [] {
        const TXMLOzelSorguType query = OzelSorguYukle(fixture(u"musteri.xml"_s));
        const TXMLOzelSorguType copy = query;
        // Setting through a const copy changes the original, so copies are handles to one document
        // rather than separate trees.
        copy.Parametre().Items(0).setValue(u"'ANKARA'"_s);
        EXPECT_EQ(query.Parametre().Items(0).Value(), u"'ANKARA'"_s);
        return query.Parametre().Items(0);
    }();
    // The node keeps its document alive.
    EXPECT_EQ(parameter.Value(), u"'ANKARA'"_s);
    EXPECT_EQ(parameter.Adi(), u"Il"_s);
}

TEST(OzelSorguTest, AddAndInsertMakeParametersInTheList)
{
    TXMLOzelSorguType query = OzelSorguYukle(fixture(u"musteri.xml"_s));
    TXMLParametreTypeList parameters = query.Parametre();
    // Insert(1) places the new element directly before the current second parameter, Magaza, which
    // in the document comes after Sahip. Add appends after the last Parametre, and Insert(0) then
    // goes before Il. Tracing these steps gives the order checked below.
    parameters.Insert(1).setAdi(u"Araya"_s);
    parameters.Add().setAdi(u"Sona"_s);
    parameters.Insert(0).setAdi(u"Basa"_s);

    ASSERT_EQ(parameters.Count(), 5);
    QStringList names;
    for (int i = 0; i < parameters.Count(); ++i)
        names << parameters.Items(i).Adi();
    EXPECT_EQ(names, (QStringList{u"Basa"_s, u"Il"_s, u"Araya"_s, u"Magaza"_s, u"Sona"_s}));
    // Only the new Parametre elements are placed; Sahip keeps its position between the two
    // original parameters.
    EXPECT_EQ(childNames(rootOf(query.XML())),
              (QStringList{u"SorguAdi"_s, u"SorguAciklama"_s, u"Sorgu"_s, u"Parametre"_s, u"Parametre"_s,
                           u"Sahip"_s, u"Parametre"_s, u"Parametre"_s, u"Parametre"_s}));
}

// A file in another encoding keeps its letters through the stored text, and parses the same from the file.
class EncodedFileTest : public ::testing::TestWithParam<const char *>
{
};

// Each fixture holds the same query in UTF-8, windows-1254 or UTF-16; the returned text must be
// decoded by the file's encoding so the Turkish letters survive.
TEST_P(EncodedFileTest, StoredTextKeepsTurkishLetters)
{
    const QString path = fixture(QString::fromLatin1(GetParam()));
    const QString text = OzelSorguDosyaMetni(path);
    // The text starts with the file's own declaration, double quotes included, so it is returned
    // as decoded and not reserialised.
    EXPECT_TRUE(text.startsWith(u"<?xml version=\"1.0\""_s)) << text.left(40).toStdString();
    EXPECT_TRUE(text.contains(u"<Sahip>Şükrü Çağlar</Sahip>"_s)) << text.toStdString();

    // The stored text still names the file's encoding in its declaration, yet it must parse
    // through OzelSorguOku the same as the file does.
    const TXMLOzelSorguType stored = OzelSorguOku(text);
    EXPECT_EQ(stored.SorguAdi(), QueryName);
    EXPECT_EQ(stored.Parametre().Items(0).Value(), u"'İSTANBUL'"_s);
    EXPECT_TRUE(stored.XML().contains(u"<Sahip>Şükrü Çağlar</Sahip>"_s));

    EXPECT_EQ(OzelSorguYukle(path).SorguAdi(), QueryName);
}

INSTANTIATE_TEST_SUITE_P(Encodings, EncodedFileTest,
                         ::testing::Values("musteri.xml", "windows-1254.xml", "utf-16.xml"));

TEST(OzelSorguTest, StoredTextIsTheFileUnchanged)
{
    const QString text = OzelSorguDosyaMetni(fixture(u"windows-1254.xml"_s));
    // The declaration still names windows-1254 and the CR LF breaks stay, since the returned text
    // is the decoded file with nothing rewritten.
    EXPECT_TRUE(text.startsWith(u"<?xml version=\"1.0\" encoding=\"windows-1254\"?>\r\n<!-- Müşteri"_s));
    EXPECT_TRUE(text.endsWith(u"</OzelSorgu>\r\n"_s));
}

// One expected failure: the name becomes the test-name suffix, the action must throw FileError,
// and every fragment must appear in its message.
struct FailureCase
{
    const char *name;
    std::function<void()> action;
    QStringList fragments;
};

class OzelSorguFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(OzelSorguFailureTest, FailsWithAClearMessage)
{
    // failureOf gives an empty string when the action raises no FileError, which the assertion
    // below reports.
    const QString message = failureOf<FileError>(GetParam().action);
    ASSERT_FALSE(message.isEmpty()) << "no FileError";
    for (const QString &fragment : GetParam().fragments)
        EXPECT_TRUE(message.contains(fragment))
            << message.toStdString() << " lacks " << fragment.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OzelSorguFailureTest,
    ::testing::Values(
        FailureCase{"WrongRootFile",
                    [] { OzelSorguYukle(fixture(u"wrong-root.xml"_s)); },
                    {u"wrong-root.xml"_s, u"\"OzelSorgu\""_s, u"\"Sorgu\""_s}},
        FailureCase{"WrongRootText",
                    [] { OzelSorguOku(u"<Ayarlar><SorguAdi>A</SorguAdi></Ayarlar>"_s); },
                    {u"\"Ayarlar\""_s}},
        FailureCase{
            "RootInANamespace", [] { OzelSorguOku(u"<OzelSorgu xmlns=\"urn:x\"/>"_s); }, {u"urn:x"_s}},
        FailureCase{"NotWellFormedFile",
                    [] { OzelSorguYukle(fixture(u"broken.xml"_s)); },
                    {u"broken.xml"_s, u"satır 5"_s, u"sütun"_s}},
        FailureCase{
            "NotWellFormedText", [] { OzelSorguOku(u"<OzelSorgu><Sorgu></OzelSorgu>"_s); }, {u"satır 1"_s}},
        FailureCase{"EmptyText", [] { OzelSorguOku(QString()); }, {u"Sorgu belgesi"_s}},
        FailureCase{"MissingFile", [] { OzelSorguYukle(fixture(u"yok.xml"_s)); }, {u"yok.xml"_s}},
        FailureCase{"MissingFileText", [] { OzelSorguDosyaMetni(fixture(u"yok.xml"_s)); }, {u"yok.xml"_s}},
        FailureCase{"UnknownEncoding",
                    [] { OzelSorguDosyaMetni(fixture(u"unknown-encoding.xml"_s)); },
                    {u"x-no-such-encoding"_s}},
        FailureCase{"BytesNotInTheEncoding",
                    [] {
                        // The file gets no declaration, so it is read as UTF-8, and the bytes
                        // inside SorguAdi are not valid UTF-8; the expected message names that
                        // encoding.
                        QTemporaryDir folder;
                        QFile file(folder.filePath(u"latin.xml"_s));
                        file.open(QIODevice::WriteOnly);
                        file.write("<OzelSorgu><SorguAdi>\xfd\xfe</SorguAdi></OzelSorgu>");
                        file.close();
                        // The call runs before folder is destroyed, while the file still exists.
                        OzelSorguDosyaMetni(file.fileName());
                    },
                    {u"UTF-8"_s}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace

TEST(OzelSorguTest, HostileDocumentsFailAsFilesAndAsStoredText)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"sorgu.xml"_s);
    for (const HostileDocument &document : hostileDocuments(u"OzelSorgu"_s)) {
        SCOPED_TRACE(document.name);
        // The same path is overwritten for each document, and every file read must fail with a
        // message naming the file.
        ASSERT_TRUE(writeHostileFile(path, document));
        EXPECT_TRUE(failureOf<FileError>([&] { OzelSorguYukle(path); }).contains(u"sorgu.xml"_s));
        // The text reader takes a QString, so a document is tried as text only when it has no
        // padding and its bytes survive a UTF-8 round trip; otherwise the text would not be the
        // same document.
        if (document.padding == 0 && QString::fromUtf8(document.bytes).toUtf8() == document.bytes) {
            const QString text = QString::fromUtf8(document.bytes);
            EXPECT_FALSE(failureOf<FileError>([&] { OzelSorguOku(text); }).isEmpty());
        }
    }
    // A valid root followed by 16 Mi spaces is over the size limit and must be refused with the
    // length message.
    EXPECT_TRUE(failureOf<FileError>([] {
                    OzelSorguOku(u"<OzelSorgu/>"_s + QString(16 * 1024 * 1024, u' '));
                }).contains(u"karakterden uzun"_s));
}

TEST(OzelSorguTest, ADocumentAtTheDepthLimitIsReadAndWritten)
{
    // 255 nested a elements under the root make 256 levels counting the root, which is expected to
    // be the deepest document accepted.
    const QString deep = u"<a>"_s.repeated(255) + u"</a>"_s.repeated(255);
    const TXMLOzelSorguType document = OzelSorguOku(u"<OzelSorgu>"_s + deep + u"</OzelSorgu>"_s);
    // Adding a parameter and writing the deep document must still yield text that reads again.
    document.Parametre().Add().setAdi(u"Ad"_s);
    EXPECT_EQ(OzelSorguOku(document.XML()).Parametre().Items(0).Adi(), u"Ad"_s);
    EXPECT_TRUE(failureOf<FileError>([&] {
                    // The first 765 characters of deep are its 255 opening tags; one more a opens
                    // a 257th level, and the depth message is expected even though the text ends
                    // unclosed.
                    OzelSorguOku(u"<OzelSorgu>"_s + deep.sliced(0, 3 * 255) + u"<a>"_s);
                }).contains(u"256 düzeyden derin"_s));
}

// The stored text is longer than the one read (indentation, CR LF) and values may have grown: a text that
// could not be read again is refused, never returned for storing.
TEST(OzelSorguTest, ATextThatWouldNotReadAgainIsNeverStored)
{
    const qsizetype limit = XmlLimits{}.size;
    const QString head = u"<OzelSorgu><SorguAdi>x</SorguAdi><Sorgu>"_s;
    const QString tail = u"</Sorgu></OzelSorgu>"_s;
    const QString tooLong = u"Sorgu belgesi kaydedilemiyor: yazılacak belge 16777216 karakterden uzun."_s;
    // The largest document reads at exactly the limit, but its written form adds a declaration, CR
    // LF and indentation, so it must be refused. Indenting 70000 empty elements 250 levels deep
    // overflows through indentation alone. A half-limit query plus a half-limit value exceeds the
    // limit only when written. U+0001 is accepted as a value but cannot be written. A document 100
    // characters under the limit still writes.
    const struct
    {
        const char *name;
        QString document;
        QString value; // of a new parameter
        QString failure;
    } cases[] = {
        {"the largest document", head + QString(limit - head.size() - tail.size(), u'x') + tail, {}, tooLong},
        {"every line indented deep",
         u"<OzelSorgu>"_s + u"<a>"_s.repeated(250) + u"<b/>"_s.repeated(70000) + u"</a>"_s.repeated(250) +
             u"</OzelSorgu>"_s,
         {},
         tooLong},
        {"a value that takes it past the limit", head + QString(limit / 2, u'x') + tail,
         QString(limit / 2, u'y'), tooLong},
        {"a character XML cannot carry", u"<OzelSorgu/>"_s, u"a\u0001b"_s,
         u"Sorgu belgesi kaydedilemiyor: U+0001 karakteri XML belgesine yazılamaz."_s},
        {"a document that still fits",
         head + QString(limit - head.size() - tail.size() - 100, u'x') + tail,
         {},
         {}},
    };
    for (const auto &c : cases) {
        const TXMLOzelSorguType document = OzelSorguOku(c.document);
        if (!c.value.isEmpty())
            document.Parametre().Add().setValue(c.value);
        QString text;
        // The message is compared whole; an empty expectation means XML() must return without a
        // FileError.
        EXPECT_EQ(failureOf<FileError>([&] { text = document.XML(); }), c.failure) << c.name;
        if (c.failure.isEmpty()) {
            // A document that writes must read back with its query intact.
            EXPECT_EQ(OzelSorguOku(text).Sorgu(), document.Sorgu()) << c.name;
        }
    }
}

// Names Qt's reader takes but its writer writes in a form no reader takes: refused when read, as files
// ("&Ekle...") and as stored text, so that nothing is stored that does not read back. A document that is
// read is stored in a form that reads back the same.
TEST(OzelSorguTest, WhatIsReadIsStoredInAFormThatReadsBack)
{
    // Each case is written to a file and also passed as text. A refused case must fail with a read
    // message from both readers. The accepted case must write text that rereads to identical text.
    const struct
    {
        const char *name;
        QString document;
        bool refused;
    } cases[] = {
        {"a processing instruction's target ending in U+FEFF",
         u"<?xml version=\"1.0\"?><?hedef\uFEFF veri?><OzelSorgu><SorguAdi>A</SorguAdi></OzelSorgu>"_s, true},
        {"a control character in an attribute's name",
         u"<OzelSorgu a\u0001b=\"x\"><SorguAdi>A</SorguAdi></OzelSorgu>"_s, true},
        {"a processing instruction, attributes and Turkish names",
         u"<?xml version=\"1.0\"?><?hedef veri?><OzelSorgu sürüm=\"1\"><SorguAdi>Ağ</SorguAdi></OzelSorgu>"_s,
         false},
    };
    QTemporaryDir folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(u"sorgu.xml"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.document.toUtf8());
        file.close();
        // Both readers run the same checks on the same document, so the file path and the text
        // path must agree.
        for (const std::function<TXMLOzelSorguType()> &read :
             {std::function<TXMLOzelSorguType()>([&] { return OzelSorguYukle(path); }),
              std::function<TXMLOzelSorguType()>([&] { return OzelSorguOku(c.document); })}) {
            const QString failure = failureOf<FileError>([&] {
                const QString stored = read().XML();
                // Reading and rewriting the stored text must reproduce it exactly, so one write
                // already reaches the final form.
                EXPECT_EQ(OzelSorguOku(stored).XML(), stored);
            });
            // A refusal is recognised by okunamadı in the message; the accepted case must produce
            // no such message.
            EXPECT_EQ(failure.contains(u"okunamadı"_s), c.refused) << failure.toStdString();
        }
    }
}
