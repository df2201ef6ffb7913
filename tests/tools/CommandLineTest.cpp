// The programs as a shell runs them: help and version, bad options, and the demo's refusal to fill a folder
// that holds something else.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Holds a finished run's exit code and output. exitCode stays -1 when the program crashed or was
// killed.
struct ProgramRun
{
    int exitCode = -1;
    QString out, err;
};

// Without a display: reading the command line must not need one.
ProgramRun run(const QString &program, const QStringList &arguments, const QString &workingFolder = {})
{
    QProcess process;
    // An empty working folder makes the child start in this process's current folder.
    process.setWorkingDirectory(workingFolder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these removed, the child has no display and no forced Qt platform, so a program that
    // needed one fails here.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Closing standard input means a program that reads it gets end of file instead of waiting.
    process.closeWriteChannel();
    // The simulator would run on; anything still running after this has failed.
    if (!process.waitForFinished(20'000)) {
        // A killed run ends abnormally, so its exit code below is reported as -1; waiting again
        // lets its output be read in full.
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Each macro expands to a string literal with the path of a program under test.
const QString Programs[] = {QStringLiteral(ARVISMS_ERP_SMS), QStringLiteral(ARVISMS_GATEWAY_SIM),
                            QStringLiteral(ARVISMS_DEMO_SETUP)};

TEST(CommandLine, HelpAndVersionPrintAndSucceed)
{
    for (const QString &program : Programs) {
        SCOPED_TRACE(program.toStdString());
        // Both spellings must print the usage, starting "Kullanım: ", on standard output, with
        // nothing on standard error.
        for (const QString &help : {u"--help"_s, u"-h"_s}) {
            const ProgramRun shown = run(program, {help});
            EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
            EXPECT_TRUE(shown.out.startsWith(u"Kullanım: "_s)) << shown.out.toStdString();
            EXPECT_TRUE(shown.err.isEmpty()) << shown.err.toStdString();
        }
        const ProgramRun version = run(program, {u"--version"_s});
        EXPECT_EQ(version.exitCode, 0);
        // The expected line is the program's file name without its folder, then " 2.0" and a
        // newline.
        EXPECT_EQ(version.out, QFileInfo(program).fileName() + u" 2.0\n"_s);
    }
}

TEST(CommandLine, BadArgumentsPrintUsageToStandardErrorAndExitWith2)
{
    // Each case gives a program, its arguments, and the first line of standard error, which must
    // be followed by a blank line and the usage.
    const struct
    {
        QString program;
        QStringList arguments;
        QString error;
    } cases[] = {
        {QStringLiteral(ARVISMS_ERP_SMS), {u"--bogus"_s}, u"Bilinmeyen seçenek 'bogus'."_s},
        {QStringLiteral(ARVISMS_ERP_SMS), {u"--settings"_s}, u"'--settings' sonrası değer eksik."_s},
        {QStringLiteral(ARVISMS_ERP_SMS), {u"Settings.xml"_s}, u"Beklenmeyen argüman: Settings.xml"_s},
        {QStringLiteral(ARVISMS_GATEWAY_SIM), {u"--port"_s}, u"'--port' sonrası değer eksik."_s},
        {QStringLiteral(ARVISMS_GATEWAY_SIM), {u"--bogus"_s}, u"Bilinmeyen seçenek 'bogus'."_s},
        {QStringLiteral(ARVISMS_DEMO_SETUP), {}, u"FOLDER verilmeli."_s},
        {QStringLiteral(ARVISMS_DEMO_SETUP), {u"--bogus"_s, u"demo"_s}, u"Bilinmeyen seçenek 'bogus'."_s},
        {QStringLiteral(ARVISMS_DEMO_SETUP), {u"a"_s, u"b"_s, u"c"_s}, u"Fazla argüman."_s},
    };
    // All cases share one empty folder as working folder, so the check at the end shows that no
    // failing run created anything.
    QTemporaryDir folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.program + u' ' + c.arguments.join(u' ')).toStdString());
        const ProgramRun failed = run(c.program, c.arguments, folder.path());
        EXPECT_EQ(failed.exitCode, 2);
        EXPECT_TRUE(failed.out.isEmpty()) << failed.out.toStdString();
        EXPECT_TRUE(failed.err.startsWith(c.error + u"\n\nKullanım: "_s)) << failed.err.toStdString();
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "nothing was made";
}

TEST(CommandLine, DemoSetupFillsOnlyAnEmptyFolderUnlessForced)
{
    QTemporaryDir parent;
    const QString demo = parent.filePath(u"demo"_s);
    const QString demoFiles[] = {u"Settings.xml"_s, u"erp.db"_s, u"program.db"_s};

    ASSERT_TRUE(QDir().mkpath(demo));
    // The folder exists but is empty, which the program must accept without --force.
    EXPECT_EQ(run(QStringLiteral(ARVISMS_DEMO_SETUP), {demo}).exitCode, 0) << "an empty folder is filled";
    for (const QString &file : demoFiles)
        EXPECT_TRUE(QFileInfo::exists(QDir(demo).filePath(file))) << file.toStdString();

    // An extra file makes the folder non-empty, so the next run without --force must refuse.
    QFile notes(QDir(demo).filePath(u"notlar.txt"_s));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    const QString settings = QDir(demo).filePath(u"Settings.xml"_s);
    // The address argument lets the test see whether Settings.xml was rewritten: "9999" must not
    // appear after a refused run.
    const ProgramRun refused = run(QStringLiteral(ARVISMS_DEMO_SETUP), {demo, u"http://127.0.0.1:9999"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(u"--force"_s)) << refused.err.toStdString();
    QFile kept(settings);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_FALSE(kept.readAll().contains("9999"));
    kept.close();

    const ProgramRun forced =
        run(QStringLiteral(ARVISMS_DEMO_SETUP), {u"--force"_s, demo, u"http://127.0.0.1:9999"_s});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // With --force, the given address is written into Settings.xml's Adres element.
    EXPECT_TRUE(kept.readAll().contains("<Adres>http://127.0.0.1:9999</Adres>"));
    // The demo's files are replaced, anything else stays, and no staging folder is left behind.
    EXPECT_EQ(QDir(demo).entryList(QDir::Files, QDir::Name),
              QStringList({u"Settings.xml"_s, u"erp.db"_s, u"notlar.txt"_s, u"program.db"_s}));
    // Hidden entries are listed too, so a leftover dot-folder in the parent would also fail here.
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{u"demo"_s});
}

} // namespace
