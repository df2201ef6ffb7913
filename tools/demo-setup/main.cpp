// Prepares the demo: a folder with Settings.xml (provider SQLite), the program database with the demo ERP
// database registered, and the demo ERP database with the system's tables, stores, customers, saved
// customer queries, the facts and views of the automatic rules with the rules switched on, and a gateway
// account for the substitute gateway.
//   arvi-demo-setup [--force] FOLDER [GATEWAY_ADDRESS]
#include "DemoData.h"
#include "DemoHistory.h"
#include "DemoQueries.h"
#include "DemoRules.h"
#include "db/Schema.h"
#include "platform/CommandLine.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Creates or truncates the file. A failed open or a short write throws FileError with Qt's error
// text, and empty bytes leave an empty file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw FileError(QStringLiteral("%1 yazılamadı: %2").arg(path, file.errorString()));
}

// Creates the database file empty before opening it, then points the connection at folder and file
// name; returns the same connection.
Connection &openSqlite(Connection &connection, const QString &folder, const QString &fileName)
{
    writeFile(QDir(folder).filePath(fileName), {});
    ConnectionParams params;
    params.provider = Provider::Sqlite;
    params.homeFolder = folder;
    params.database = fileName;
    connection.open(params);
    return connection;
}

void prepare(const QString &folder, const QString &gatewayAddress, bool withHistory)
{
    // The gateway address is HTML-escaped, so characters such as & or < cannot break the XML.
    // program.db here must match the file name that openSqlite creates below.
    const QString settings = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                            "<Ayarlar>\n"
                                            "  <VeriTabani>\n"
                                            "    <Provider>SQLite</Provider>\n"
                                            "    <Sunucu/>\n"
                                            "    <KullaniciAdi/>\n"
                                            "    <Parola/>\n"
                                            "    <VeriTabaniAdi>program.db</VeriTabaniAdi>\n"
                                            "  </VeriTabani>\n"
                                            "  <SMSServis>\n"
                                            "    <Adres>%1</Adres>\n"
                                            "  </SMSServis>\n"
                                            "</Ayarlar>\n")
                                 .arg(gatewayAddress.toHtmlEscaped());
    writeFile(QDir(folder).filePath(QStringLiteral("Settings.xml")), settings.toUtf8());

    Connection program(QStringLiteral("program"));
    openSqlite(program, folder, QStringLiteral("program.db"));
    // The program database gets its registry table and then one active row pointing at erp.db in
    // the same folder.
    VeriTabaniTablosuOlustur(program);
    program.execute(
        QStringLiteral("INSERT INTO tbKSNVeriTabani (sunucu, kullanici_adi, parola, veritabani, aktif) "
                       "VALUES ('', '', '', 'erp.db', 1)"));

    Connection erp(QStringLiteral("erp"));
    openSqlite(erp, folder, QStringLiteral("erp.db"));
    // Order matters: the rule facts count tbMusteri and their views join it, so the customers must
    // come first. now is taken once, so the facts and the history share one date.
    TablolariOlustur(erp);
    const QDateTime now = QDateTime::currentDateTime();
    createDemoErpTables(erp);
    addDemoQueries(erp);
    createDemoRuleFacts(erp, now.date(), 3000, 30);
    switchDemoRulesOn(erp);
    if (withHistory)
        addMessageHistory(erp, 4000, 90, now);
    // Originator ARVI matches the one written into every history message.
    erp.execute(
        QStringLiteral("INSERT INTO tbKSNSMSAyarlari (kullanici_adi, parola, kanal_kodu, version, developer, "
                       "originator, sms_tipi) VALUES ('demo', 'demo', 'DEMO', '1.0', 'DEMO', 'ARVI', 1)"));
}

// Moves the demo's files from `staging` into `folder`, replacing files of the same names there.
void moveInto(const QString &staging, const QString &folder)
{
    // Creates folder and any missing parents. Only files are moved, and files with other names
    // already in folder are left as they are.
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("%1 oluşturulamadı").arg(folder));
    for (const QString &name : QDir(staging).entryList(QDir::Files)) {
        const QString target = QDir(folder).filePath(name);
        // An existing target is removed first because QFile::rename does not overwrite.
        if ((QFileInfo::exists(target) && !QFile::remove(target)) ||
            !QFile::rename(QDir(staging).filePath(name), target))
            throw FileError(QStringLiteral("%1 yazılamadı").arg(target));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Arvi ERP SMS demosunu FOLDER içinde hazırlar: Settings.xml, program veri tabanı ve demo ERP veri "
        "tabanı (SQLite dosyaları)."));
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("Demo klasörü; yoksa oluşturulur."));
    parser.addPositionalArgument(QStringLiteral("GATEWAY_ADDRESS"),
                                 QStringLiteral("SMS servisinin adresi (varsayılan http://127.0.0.1:8095)."),
                                 QStringLiteral("[GATEWAY_ADDRESS]"));
    const QCommandLineOption force(
        QStringLiteral("force"),
        QStringLiteral("Boş olmayan bir klasördeki demo dosyalarının yerine yenilerini koyar."));
    parser.addOption(force);
    const QCommandLineOption history(
        QStringLiteral("history"),
        QStringLiteral(
            "Raporlar için üç aylık gönderilmiş mesajı iletim raporlarıyla birlikte de kaydeder."));
    parser.addOption(history);
    processCommandLine(parser, QCoreApplication::arguments());
    const QStringList args = parser.positionalArguments();
    // Accepts one or two positional arguments: FOLDER and an optional gateway address.
    if (args.isEmpty() || args.size() > 2)
        failWithUsage(parser, args.isEmpty() ? QStringLiteral("FOLDER verilmeli.")
                                             : QStringLiteral("Fazla argüman."));

    // Made absolute so that its parent directory can be found below.
    const QString folder = QDir(args.at(0)).absolutePath();
    const QString gatewayAddress = args.size() > 1 ? args.at(1) : QStringLiteral("http://127.0.0.1:8095");
    const QFileInfo existing(folder);
    if (existing.exists() && !existing.isDir()) {
        std::fprintf(stderr, "%s var ve bir klasör değil\n", qPrintable(folder));
        return 1;
    }
    // Without --force the folder must be wholly empty, hidden and system entries included; a
    // folder that does not exist needs no check.
    if (existing.exists() && !parser.isSet(force) &&
        !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        std::fprintf(stderr, "%s boş değil; --force içindeki demo dosyalarının yerine yenilerini koyar\n",
                     qPrintable(folder));
        return 1;
    }
    // Built beside the target and moved in at the end, so that a failure leaves no half-made demo.
    const QString parent = existing.absolutePath();
    // parent is the folder's parent directory as QFileInfo::absolutePath gives it, and it is
    // created if missing.
    if (!QDir().mkpath(parent)) {
        std::fprintf(stderr, "%s oluşturulamadı\n", qPrintable(parent));
        return 1;
    }
    // The staging folder sits in parent under a hidden name, so the final moves are renames within
    // the same directory. QTemporaryDir removes it, with whatever remains inside, when staging
    // goes out of scope, on success and on failure alike.
    QTemporaryDir staging(QDir(parent).filePath(QStringLiteral(".arvi-demo-XXXXXX")));
    try {
        // Checked inside try, so this failure is printed the same way as any other.
        if (!staging.isValid())
            throw FileError(QStringLiteral("%1 içinde geçici klasör oluşturulamadı").arg(parent));
        prepare(staging.path(), gatewayAddress, parser.isSet(history));
        moveInto(staging.path(), folder);
    } catch (const Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
