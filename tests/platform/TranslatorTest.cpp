/*
 * Tests installTranslations and LocalIniTranslator, which read an INI file of text pairs and apply
 * those under section [1055] to Qt's texts in any translation context. A fixture writes each INI
 * into a temporary folder and deletes, after every test, the translators installed as children of
 * the application. Other tests check which lines and files are ignored, that Qt's own Turkish
 * catalogue is loaded when installed, and that the INI shipped with the application loads.
 */
#include "platform/ui/Translator.h"

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Translations : public ::testing::Test
{
protected:
    // Removes what installTranslations added to the application.
    void TearDown() override { qDeleteAll(qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)); }

    // Always the same file name with Truncate, so a loop that calls this again replaces the
    // previous contents.
    QString write(const QByteArray &bytes)
    {
        const QString path = FDir.filePath(u"Local.ini"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    QTemporaryDir FDir;
};

QString translated(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

} // namespace

TEST_F(Translations, LocalIniTranslatesToolkitTextsInAnyContext)
{
    // The expectations below show the parsing rules. Lines before any section and those under
    // [1033] are not used, so Open and Close stay English. Keys and values are trimmed. Lines
    // starting with '#', lines with no '=', an empty key and an empty value are all skipped.
    // Commas, slashes and '&' stay part of a key.
    installTranslations(*qApp, write("\xEF\xBB\xBF; texts of the grid\r\n"
                                     "Open=before any section\r\n"
                                     "[1033]\r\n"
                                     "Close=Schließen\r\n"
                                     "[1055]\r\n"
                                     "  Group By Box = Gruplama Kutusu  \r\n"
                                     "Yes, to all=Evet, tümüne\r\n"
                                     "Files/Folders=Dosyalar/Klasörler\r\n"
                                     "# Open=a comment\r\n"
                                     "no equals sign\r\n"
                                     "=no text\r\n"
                                     "Empty=\r\n"
                                     "&Finish=&Bitir\r\n"));
    const struct
    {
        const char *context, *text;
        QString expected;
    } cases[] = {
        {"Grid", "Group By Box", u"Gruplama Kutusu"_s},
        {"GridMenu", "Group By Box", u"Gruplama Kutusu"_s},
        {"Grid", "Yes, to all", u"Evet, tümüne"_s},
        {"Grid", "Files/Folders", u"Dosyalar/Klasörler"_s},
        {"Grid", "Open", u"Open"_s},
        {"Grid", "Close", u"Close"_s},
        {"Grid", "no equals sign", u"no equals sign"_s},
        {"Grid", "Empty", u"Empty"_s},
        {"QWizard", "&Finish", u"&Bitir"_s},
    };
    // The same key translates under each context listed, including "QWizard", so the file's
    // entries are not bound to one context.
    for (const auto &c : cases)
        EXPECT_EQ(translated(c.context, c.text), c.expected) << c.text;
}

TEST_F(Translations, AFileThatCannotBeUsedIsIgnored)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
    } files[] = {
        {"empty", {}},
        {"binary", QByteArray("\x00\xff\xfe[10\x00"
                              "55]\xc3\x28\x89=\x00",
                              15)
                       .repeated(64)},
        {"another language only", "[1033]\nOpen=Open\n"},
        {"no usable line", "[1055]\nOpen\n=Aç\nOpen=\n[1055\nOpen=Aç\n"},
    };
    // Each kind must leave the text untranslated, and loadIni must report false for it.
    for (const auto &file : files) {
        installTranslations(*qApp, write(file.bytes));
        EXPECT_EQ(translated("Grid", "Open"), u"Open"_s) << file.what;
        LocalIniTranslator translator;
        EXPECT_FALSE(translator.loadIni(FDir.filePath(u"Local.ini"_s))) << file.what;
    }
    // A missing file and a folder passed as the path are both ignored without error.
    for (const QString &path : {FDir.filePath(u"missing.ini"_s), FDir.path()}) {
        installTranslations(*qApp, path);
        EXPECT_EQ(translated("Grid", "Open"), u"Open"_s) << path.toStdString();
    }
}

TEST_F(Translations, QtsOwnTextsAreTurkish)
{
    // Skipped rather than failed when the Qt installation has no Turkish catalogue.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_tr.qm"_s))
        GTEST_SKIP() << "Qt's Turkish texts are not installed";
    // The INI path does not exist, so any Turkish seen here comes from Qt's own catalogue.
    installTranslations(*qApp, FDir.filePath(u"missing.ini"_s));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), u"Tamam"_s);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), u"İptal"_s);
}

TEST_F(Translations, TheShippedLocalIniLoads)
{
    LocalIniTranslator translator;
    ASSERT_TRUE(translator.loadIni(QStringLiteral(ARVISMS_TEST_DATA "/../../src/app/Local.ini")));
    EXPECT_EQ(translator.translate("QUndoModel", "<empty>"), u"<boş>"_s);
    // The file dialog's kinds of files, which Qt's Turkish texts leave in English.
    QCoreApplication::installTranslator(&translator);
    const QAbstractFileIconProvider kinds;
    EXPECT_EQ(kinds.type(QFileInfo(QStringLiteral(ARVISMS_TEST_DATA))), u"Klasör"_s);
    QCoreApplication::removeTranslator(&translator);
}
