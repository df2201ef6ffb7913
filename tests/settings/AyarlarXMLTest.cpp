/*
 * Tests for loading the settings document with AyarlarYukle and writing it back with
 * TXMLAyarlarType::saveToFile. Each test puts a fixture or hand-built bytes at a Settings.xml path
 * in a temporary folder. It loads it, reads or sets values through the TXMLVeriTabaniType handle,
 * saves, and then checks the raw bytes on disk or loads the file again. Failures are caught as
 * FileError by failureOf and checked for message fragments with expectContainsAll. Across
 * encodings, unencodable characters, unreadable, hostile, truncated and oversized files, the tests
 * hold that a refused save leaves the old file unchanged byte for byte.
 */
#include "settings/AyarlarXML.h"

#include "platform/Error.h"
#include "platform/UntrustedXml.h"
#include "support/FailureOf.h"
#include "support/HostileDocuments.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Lets gtest print QString operands of a failed comparison as quoted UTF-8 text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Yields an empty array when the file cannot be opened, so a vanished file shows up as a byte
// mismatch rather than a crash.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fixture copied to Settings.xml in a temporary folder.
class SettingsCopy
{
public:
    // FPath is built from FFolder in the initializer, which works only because FFolder is declared
    // first and so is constructed first. A failed copy only records a test failure; the test goes
    // on with no file at the path.
    explicit SettingsCopy(const QString &fixture) : FPath(FFolder.filePath(u"Settings.xml"_s))
    {
        // The test-data macro is a string literal, joined with the subfolder at compile time
        // before the fixture name is appended.
        const QString source = QStringLiteral(ARVISMS_TEST_DATA "/settings/") + fixture;
        if (!QFile::copy(source, FPath))
            ADD_FAILURE() << "cannot copy " << source.toStdString();
    }

    const QString &path() const { return FPath; }
    QString folder() const { return FFolder.path(); }

private:
    // Removed with its contents when the SettingsCopy is destroyed, so each loop pass starts from
    // a fresh folder; must stay declared before FPath.
    QTemporaryDir FFolder;
    QString FPath;
};

void expectContainsAll(const QString &message, const QStringList &fragments)
{
    // An empty message means failureOf caught no FileError; that is reported once, and each
    // fragment check then fails as well.
    EXPECT_FALSE(message.isEmpty()) << "no FileError";
    for (const QString &fragment : fragments)
        EXPECT_TRUE(message.contains(fragment))
            << message.toStdString() << " lacks " << fragment.toStdString();
}

} // namespace

TEST(AyarlarXML, MissingValuesReadEmptyAndTheSavedFileHoldsTheFiveElements)
{
    // Both fixtures lack the database values; the test expects every getter to read empty and the
    // save to write all five elements anyway.
    for (const QString &fixture : {u"empty-database.xml"_s, u"root-only.xml"_s}) {
        SCOPED_TRACE(fixture.toStdString());
        SettingsCopy file(fixture);
        const TXMLAyarlarType ayarlar = AyarlarYukle(file.path());
        const TXMLVeriTabaniType veriTabani = ayarlar.VeriTabani();
        EXPECT_EQ(veriTabani.Provider(), QString());
        EXPECT_EQ(veriTabani.Sunucu(), QString());
        EXPECT_EQ(veriTabani.KullaniciAdi(), QString());
        EXPECT_EQ(veriTabani.Parola(), QString());
        EXPECT_EQ(veriTabani.VeriTabaniAdi(), QString());
        ayarlar.saveToFile(file.path());

        const QByteArray bytes = readBytes(file.path());
        EXPECT_TRUE(bytes.startsWith("<Ayarlar>")) << "no declaration or byte-order mark added";
        QDomDocument saved;
        ASSERT_TRUE(saved.setContent(bytes));
        QStringList names;
        // Walks only the direct children of VeriTabani in document order, so the list comparison
        // checks order as well as names.
        for (QDomElement e = saved.documentElement().firstChildElement(u"VeriTabani"_s).firstChildElement();
             !e.isNull(); e = e.nextSiblingElement()) {
            names << e.tagName();
            EXPECT_TRUE(e.text().isEmpty());
        }
        EXPECT_EQ(names, QStringList({u"Provider"_s, u"Sunucu"_s, u"KullaniciAdi"_s, u"Parola"_s,
                                      u"VeriTabaniAdi"_s}));
    }
}

// lookup.xml holds a lowercase parola, two Parola elements and a Provider nested one level too
// deep. Reads and writes must use only the first direct child whose name matches exactly, case
// included.
TEST(AyarlarXML, PropertiesAreTheFirstChildOfExactlyThatName)
{
    SettingsCopy file(u"lookup.xml"_s);
    const TXMLAyarlarType ayarlar = AyarlarYukle(file.path());
    TXMLVeriTabaniType veriTabani = ayarlar.VeriTabani();
    EXPECT_EQ(veriTabani.Parola(), u"ilk"_s);
    EXPECT_EQ(veriTabani.Sunucu(), u"eskisunucu"_s);
    EXPECT_EQ(veriTabani.Provider(), QString()) << "a grandchild is no child";

    // The setter writes into the same element the getter read, so the lowercase and the second
    // Parola keep their old text in the saved file.
    veriTabani.setParola(u"yeni"_s);
    veriTabani.setSunucu(u"yeni sunucu"_s);
    EXPECT_EQ(veriTabani.Sunucu(), u"yeni sunucu"_s);
    ayarlar.saveToFile(file.path());

    QDomDocument saved;
    ASSERT_TRUE(saved.setContent(readBytes(file.path())));
    const QDomElement element = saved.documentElement().firstChildElement(u"VeriTabani"_s);
    EXPECT_EQ(element.firstChildElement(u"parola"_s).text(), u"küçük harf"_s);
    EXPECT_EQ(element.firstChildElement(u"Parola"_s).text(), u"yeni"_s);
    EXPECT_EQ(element.lastChildElement(u"Parola"_s).text(), u"ikinci"_s);
    EXPECT_EQ(element.firstChildElement(u"Sunucu"_s).text(), u"yeni sunucu"_s);
}

// The settings object here is a temporary destroyed at the end of the statement; the handle taken
// from it must still read and write afterwards.
TEST(AyarlarXML, ANodeKeepsItsDocumentAlive)
{
    SettingsCopy file(u"utf-8.xml"_s);
    TXMLVeriTabaniType veriTabani = AyarlarYukle(file.path()).VeriTabani();
    veriTabani.setSunucu(u"başka"_s);
    EXPECT_EQ(veriTabani.Sunucu(), u"başka"_s);
    EXPECT_EQ(veriTabani.KullaniciAdi(), u"Gülşen Işık"_s);
}

TEST(AyarlarXML, ValuesSurviveASaveExactly)
{
    // Values XML could otherwise alter: empty, whitespace only, leading and trailing spaces, a CR
    // LF pair that an XML reader turns into a single line feed, markup characters, and text shaped
    // like an entity and a CDATA section.
    const QString values[] = {
        QString(),
        u"  "_s,
        u"\t"_s,
        u" ön ve arka boşluk "_s,
        u"satır\r\nsonu"_s,
        u"a & b < c > d ]]> \" '"_s,
        u"&amp; <![CDATA[x]]>"_s,
    };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        SettingsCopy file(u"utf-8.xml"_s);
        const TXMLAyarlarType ayarlar = AyarlarYukle(file.path());
        // ayarlar is const, yet setting through the handle changes the document that saveToFile
        // then writes.
        ayarlar.VeriTabani().setParola(value);
        ayarlar.saveToFile(file.path());
        EXPECT_EQ(AyarlarYukle(file.path()).VeriTabani().Parola(), value);
    }
}

// One row per fixture encoding; the hex strings are matched against the raw bytes of the saved
// file.
struct EncodingCase
{
    const char *fixture;
    const char *declared;
    const char *startHex;   // byte-order mark and "<"
    const char *turkishHex; // "çğıİöşüÇĞÖŞÜ"
    const char *extra;      // characters only some encodings have
    const char *extraHex;
};

class AyarlarXMLEncoding : public testing::TestWithParam<EncodingCase>
{
};

// Sets Turkish letters, markup characters and the extra characters, then checks the saved file. It
// must start with the expected bytes and hold the letters as that encoding writes them. Its
// declaration must name the encoding, and it must load back to the same values.
TEST_P(AyarlarXMLEncoding, RewritesInTheDeclaredEncoding)
{
    const EncodingCase &c = GetParam();
    const QString turkish = u"çğıİöşüÇĞÖŞÜ"_s;
    const QString extra = QString::fromUtf8(c.extra);
    SettingsCopy file(QString::fromLatin1(c.fixture));
    const TXMLAyarlarType ayarlar = AyarlarYukle(file.path());
    TXMLVeriTabaniType veriTabani = ayarlar.VeriTabani();
    EXPECT_EQ(veriTabani.KullaniciAdi(), u"Gülşen Işık"_s);
    veriTabani.setSunucu(turkish);
    veriTabani.setParola(u"a&b<c"_s);
    veriTabani.setVeriTabaniAdi(extra);
    ayarlar.saveToFile(file.path());

    const QByteArray bytes = readBytes(file.path());
    // Two hex digits per byte, so halving the string's length gives the prefix to compare:
    // "fffe3c00" has 8 digits, so 4 bytes are checked.
    EXPECT_EQ(bytes.left(qstrlen(c.startHex) / 2).toHex(), QByteArray(c.startHex));
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex(c.turkishHex))) << bytes.toHex().toStdString();
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex(c.extraHex))) << bytes.toHex().toStdString();
    QXmlStreamReader reader(bytes);
    // The first token read is the start of the document, which carries the encoding named in the
    // declaration.
    reader.readNext();
    EXPECT_EQ(reader.documentEncoding().toString(), QString::fromLatin1(c.declared));

    const TXMLVeriTabaniType reloaded = AyarlarYukle(file.path()).VeriTabani();
    EXPECT_EQ(reloaded.Sunucu(), turkish);
    EXPECT_EQ(reloaded.Parola(), u"a&b<c"_s);
    EXPECT_EQ(reloaded.KullaniciAdi(), u"Gülşen Işık"_s);
    EXPECT_EQ(reloaded.VeriTabaniAdi(), extra);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, AyarlarXMLEncoding,
    testing::Values(EncodingCase{"utf-8.xml", "UTF-8", "3c3f",
                                 "c3a7c49fc4b1c4b0c3b6c59fc3bcc387c49ec396c59ec39c", "Ж😀", "d096f09f9880"},
                    EncodingCase{"utf-16le.xml", "UTF-16", "fffe3c00",
                                 "e7001f0131013001f6005f01fc00c7001e01d6005e01dc00", "Ж😀", "16043dd800de"},
                    EncodingCase{"utf-16be.xml", "UTF-16", "feff003c",
                                 "00e7011f0131013000f6015f00fc00c7011e00d6015e00dc", "Ж😀", "0416d83dde00"},
                    EncodingCase{"windows-1254.xml", "windows-1254", "3c3f", "e7f0fdddf6fefcc7d0d6dedc", "€",
                                 "80"},
                    EncodingCase{"iso-8859-9.xml", "ISO-8859-9", "3c3f", "e7f0fdddf6fefcc7d0d6dedc", "", ""}),
    [](const testing::TestParamInfo<EncodingCase> &testInfo) {
        // Turns "utf-16le.xml" into "utf_16le", because gtest accepts only letters, digits and
        // underscores in parameter names.
        std::string name = testInfo.param.fixture;
        name.resize(name.find('.'));
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// A value the file's encoding cannot represent, or U+0001, must make the save throw FileError. The
// error names the character, its code point and the encoding or XML. The old bytes must stay and
// no second file may be left in the folder.
TEST(AyarlarXML, ACharacterWithoutBytesFailsTheSaveAndKeepsTheOldFile)
{
    const struct
    {
        QString fixture;
        QString value;
        QStringList fragments;
    } cases[] = {
        {u"windows-1254.xml"_s, u"Ж"_s, {u"\"Ж\""_s, u"U+0416"_s, u"windows-1254"_s}},
        {u"windows-1254.xml"_s, u"a😀"_s, {u"\"😀\""_s, u"U+1F600"_s, u"windows-1254"_s}},
        {u"iso-8859-9.xml"_s, u"€"_s, {u"\"€\""_s, u"U+20AC"_s, u"ISO-8859-9"_s}},
        {u"iso-8859-1.xml"_s,
         u"ğ"_s,
         {u"\"ğ\""_s, u"U+011F"_s, u"ISO-8859-1"_s}}, // Qt's own converter, not ICU
        {u"utf-8.xml"_s, u"a\u0001b"_s, {u"U+0001"_s, u"XML"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        SettingsCopy file(c.fixture);
        const QByteArray before = readBytes(file.path());
        const TXMLAyarlarType ayarlar = AyarlarYukle(file.path());
        ayarlar.VeriTabani().setSunucu(c.value);
        expectContainsAll(failureOf<FileError>([&] { ayarlar.saveToFile(file.path()); }), c.fragments);
        EXPECT_EQ(readBytes(file.path()), before);
        // Listing hidden files too catches any leftover file from the failed save, not just
        // visible ones.
        EXPECT_EQ(QDir(file.folder()).entryList(QDir::Files | QDir::Hidden), QStringList(u"Settings.xml"_s));
    }
}

TEST(AyarlarXML, SaveIntoAMissingFolderFails)
{
    SettingsCopy file(u"utf-8.xml"_s);
    // The subfolder is never created, so the save cannot open its target.
    const QString target = QDir(file.folder()).filePath(u"yok/Settings.xml"_s);
    expectContainsAll(failureOf<FileError>([&] { AyarlarYukle(file.path()).saveToFile(target); }),
                      {QDir::toNativeSeparators(target), u"yazılamadı"_s});
}

// Each unusable fixture must fail with the parser's reason and, where given, its line and column.
// Then a missing path, a folder and a named pipe must each fail with their own wording.
TEST(AyarlarXML, UnusableFilesFailWithTheReason)
{
    const struct
    {
        QString fixture;
        QStringList fragments;
    } cases[] = {
        {u"broken.xml"_s,
         {u"Settings.xml dosyası okunamadı"_s, u"Expected '>', but got '<'"_s, u"(satır 5, sütun "_s}},
        {u"wrong-root.xml"_s, {u"\"Settings\""_s, u"(satır 2, sütun "_s}},
        {u"empty.xml"_s, {u"Premature end of document"_s}},
        {u"mis-encoded.xml"_s, {u"UTF-8 kodlamasına uymuyor"_s}},
        {u"unknown-encoding.xml"_s, {u"x-klingon"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        SettingsCopy file(c.fixture);
        expectContainsAll(failureOf<FileError>([&] { AyarlarYukle(file.path()); }), c.fragments);
    }

    QTemporaryDir folder;
    expectContainsAll(failureOf<FileError>([&] { AyarlarYukle(folder.filePath(u"yok.xml"_s)); }),
                      {u"yok.xml"_s, u"bulunamadı"_s});
    // The path is the temporary folder itself, which exists but cannot be opened as a file.
    expectContainsAll(failureOf<FileError>([&] { AyarlarYukle(folder.path()); }), {u"açılamadı"_s});
    // A pipe would keep open() waiting for a writer.
    const QString pipe = folder.filePath(u"boru.xml"_s);
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The expected text shows the pipe is refused as not a regular file instead of being opened.
    expectContainsAll(failureOf<FileError>([&] { AyarlarYukle(pipe); }),
                      {u"açılamadı: normal bir dosya değil"_s});
}

// Writes every prefix of each fixture, from 0 bytes to one short of the whole, and loads it. Each
// load must succeed or throw FileError; any other exception or a crash fails the test. Odd-length
// prefixes of the UTF-16 fixture cut a code unit in half.
TEST(AyarlarXML, EveryTruncatedFileLoadsOrFailsWithFileError)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Settings.xml"_s);
    for (const char *fixture : {"utf-16le.xml", "utf-8.xml"}) {
        const QByteArray bytes =
            readBytes(QStringLiteral(ARVISMS_TEST_DATA "/settings/") + QLatin1StringView(fixture));
        ASSERT_FALSE(bytes.isEmpty());
        for (qsizetype size = 0; size < bytes.size(); ++size) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes.left(size));
            file.close();
            try {
                // Reading a value makes a truncated file that did load also go through a getter.
                AyarlarYukle(path).VeriTabani().Sunucu();
            } catch (const FileError &) {
            }
        }
    }
}

// The gateway entries are read when present. Unlike the five database elements, an absent one
// reads empty and is not added by a save.
TEST(AyarlarXML, GatewayAddressIsReadButNeverAdded)
{
    SettingsCopy present(u"gateway-address.xml"_s);
    const TXMLAyarlarType configured = AyarlarYukle(present.path());
    EXPECT_EQ(configured.SMSServisAdres(), u"http://127.0.0.1:8088"_s);
    EXPECT_EQ(configured.SMSServisPaketBoyutu(), u"500"_s);
    EXPECT_EQ(configured.SMSServisAzamiIstekBoyutu(), u"2097152"_s);

    SettingsCopy absent(u"empty-database.xml"_s);
    const TXMLAyarlarType ayarlar = AyarlarYukle(absent.path());
    EXPECT_EQ(ayarlar.SMSServisAdres(), QString());
    EXPECT_EQ(ayarlar.SMSServisPaketBoyutu(), QString());
    EXPECT_EQ(ayarlar.SMSServisAzamiIstekBoyutu(), QString());
    ayarlar.saveToFile(absent.path());
    EXPECT_FALSE(readBytes(absent.path()).contains("SMSServis"));
}

// Each hostile document built for the Ayarlar root must be refused with a message naming
// Settings.xml. Its file must keep the size its bytes plus padding gave it, so loading never
// rewrote it.
TEST(AyarlarXML, HostileFilesFailAndStayAsTheyWere)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Settings.xml"_s);
    for (const HostileDocument &document : hostileDocuments(u"Ayarlar"_s)) {
        SCOPED_TRACE(document.name);
        ASSERT_TRUE(writeHostileFile(path, document));
        expectContainsAll(failureOf<FileError>([&] { AyarlarYukle(path); }), {u"Settings.xml dosyası"_s});
        EXPECT_EQ(QFileInfo(path).size(), document.bytes.size() + document.padding);
    }
}

TEST(AyarlarXML, AFileAtTheDepthLimitSavesAndLoadsAgain)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Settings.xml"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The root plus 254 nested a elements gives 255 levels of nesting; this file has no
    // VeriTabani, yet the value set on it is saved and read back.
    file.write("<Ayarlar>" + QByteArray("<a>").repeated(254) + QByteArray("</a>").repeated(254) +
               "</Ayarlar>");
    file.close();
    TXMLAyarlarType settings = AyarlarYukle(path);
    settings.VeriTabani().setSunucu(u"db"_s);
    settings.saveToFile(path);
    EXPECT_EQ(AyarlarYukle(path).VeriTabani().Sunucu(), u"db"_s);
}

// The written file is longer than the one read (indentation) and values may have grown: a file that could
// not be loaded again is not written, and the old one stays.
TEST(AyarlarXML, AFileThatWouldNotLoadAgainIsNeverWritten)
{
    // Every case loads, but its save must be refused with the exact message and the old bytes must
    // remain.
    const qsizetype limit = XmlLimits{}.size;
    const QByteArray head = "<Ayarlar><VeriTabani><Sunucu>";
    const QByteArray tail = "</Sunucu></VeriTabani></Ayarlar>";
    const struct
    {
        const char *name;
        QByteArray file;
        QString server; // set before saving when not empty
        QString failure;
    } cases[] = {
        {"the largest file",
         head + QByteArray(limit - head.size() - tail.size(), 'x') + tail,
         {},
         u"yazılacak belge 16777216 karakterden uzun"_s},
        {"every line indented deep",
         "<Ayarlar>" + QByteArray("<a>").repeated(250) + QByteArray("<b/>").repeated(70000) +
             QByteArray("</a>").repeated(250) + "</Ayarlar>",
         {},
         u"yazılacak belge 16777216 karakterden uzun"_s},
        {"a value that takes it past the limit",
         "<Ayarlar><Not>" + QByteArray(limit / 2, 'x') + "</Not></Ayarlar>", QString(limit / 2, u'y'),
         u"yazılacak belge 16777216 karakterden uzun"_s},
        {"UTF-16 of the largest size, in bytes",
         [&]() -> QByteArray {
             // (limit - 2) / 2 characters at two bytes each, after the two-byte mark: for an even
             // limit that is 2 + (limit - 2) = limit bytes, so it is the byte count of the rewrite
             // that is refused.
             QString text = QString::fromLatin1(
                 head + QByteArray((limit - 2) / 2 - head.size() - tail.size(), 'x') + tail);
             return QByteArray("\xFF\xFE", 2) +
                    QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
         }(),
         {},
         u"dosya 16777216 bayttan uzun olurdu"_s},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Settings.xml"_s);
    for (const auto &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        file.close();
        const TXMLAyarlarType settings = AyarlarYukle(path);
        if (!c.server.isEmpty())
            settings.VeriTabani().setSunucu(c.server);
        EXPECT_EQ(failureOf<FileError>([&] { settings.saveToFile(path); }),
                  QString(QDir::toNativeSeparators(path) + u" dosyası yazılmadı: "_s + c.failure))
            << c.name;
        // A byte-for-byte comparison with what was written proves the refused save did not touch
        // the file.
        EXPECT_TRUE(readBytes(path) == c.file) << c.name;
    }
}

// Names Qt's reader takes but its writer writes in a form no reader takes refuse the file when it is read,
// before it could be rewritten into one that stops the next start. A file that is read saves and reads
// back the same.
TEST(AyarlarXML, WhatIsReadSavesInAFormThatLoadsAgain)
{
    // Refused cases must fail while the file is being read; the accepted case must save, load, and
    // save again with no failure.
    const struct
    {
        const char *name;
        QString file;
        bool refused;
    } cases[] = {
        {"a processing instruction's target ending in U+FEFF",
         u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><?hedef\uFEFF veri?><Ayarlar><VeriTabani/></Ayarlar>"_s,
         true},
        {"a control character in an attribute's name", u"<Ayarlar a\u0001b=\"x\"><VeriTabani/></Ayarlar>"_s,
         true},
        {"a processing instruction, attributes and Turkish names",
         u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><?hedef veri?><Ayarlar sürüm=\"1\"><VeriTabani/></Ayarlar>"_s,
         false},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Settings.xml"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file.toUtf8());
        file.close();
        // The whole sequence runs inside failureOf, so a FileError from the load, either save or
        // the reload is caught and returned.
        const QString failure = failureOf<FileError>([&] {
            TXMLAyarlarType settings = AyarlarYukle(path);
            settings.VeriTabani().setSunucu(u"sunucu"_s);
            settings.saveToFile(path);
            const QByteArray saved = readBytes(path);
            // Saving the reloaded document must give the same bytes as the first save, so the
            // written form is stable.
            AyarlarYukle(path).saveToFile(path);
            EXPECT_EQ(readBytes(path), saved);
        });
        // Together with the next check, a refused case must fail on reading and an accepted one
        // must not fail at all.
        EXPECT_EQ(failure.contains(u"Settings.xml dosyası okunamadı"_s), c.refused) << failure.toStdString();
        EXPECT_EQ(failure.isEmpty(), !c.refused) << failure.toStdString();
    }
}
