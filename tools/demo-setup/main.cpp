// Prepares the demo: a folder with Settings.xml (provider SQLite), the program database with the demo ERP
// database registered, and the demo ERP database with the system's tables, stores, customers, saved
// customer queries and a gateway account for the substitute gateway.
//   arvi-demo-setup FOLDER [GATEWAY_ADDRESS]
#include "DemoData.h"
#include "DemoQueries.h"
#include "db/Schema.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw FileError(QStringLiteral("%1 yazılamadı: %2").arg(path, file.errorString()));
}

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

void prepare(const QString &folder, const QString &gatewayAddress)
{
    const QString settings = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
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
        "</Ayarlar>\n").arg(gatewayAddress.toHtmlEscaped());
    writeFile(QDir(folder).filePath(QStringLiteral("Settings.xml")), settings.toUtf8());

    Connection program(QStringLiteral("program"));
    openSqlite(program, folder, QStringLiteral("program.db"));
    VeriTabaniTablosuOlustur(program);
    program.execute(QStringLiteral("INSERT INTO tbKSNVeriTabani (sunucu, kullanici_adi, parola, veritabani, aktif) "
                                   "VALUES ('', '', '', 'erp.db', 1)"));

    Connection erp(QStringLiteral("erp"));
    openSqlite(erp, folder, QStringLiteral("erp.db"));
    TablolariOlustur(erp);
    createDemoErpTables(erp);
    addDemoQueries(erp);
    erp.execute(QStringLiteral("INSERT INTO tbKSNSMSAyarlari (kullanici_adi, parola, kanal_kodu, version, developer, "
                               "originator, sms_tipi) VALUES ('demo', 'demo', 'DEMO', '1.0', 'DEMO', 'ARVI', 1)"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fputs("usage: arvi-demo-setup FOLDER [GATEWAY_ADDRESS]\n", stderr);
        return 2;
    }
    const QString folder = QDir(args.at(1)).absolutePath();
    const QString gatewayAddress = args.size() > 2 ? args.at(2) : QStringLiteral("http://127.0.0.1:8095");
    if (QFileInfo::exists(folder)) {
        std::fprintf(stderr, "%s already exists\n", qPrintable(folder));
        return 1;
    }
    // Built beside the target and renamed at the end, so that a failure leaves no half-made demo.
    const QString staging = folder + QStringLiteral(".part");
    QDir(staging).removeRecursively();
    try {
        if (!QDir().mkpath(staging))
            throw FileError(QStringLiteral("%1 oluşturulamadı").arg(staging));
        prepare(staging, gatewayAddress);
        if (!QDir().rename(staging, folder))
            throw FileError(QStringLiteral("%1 oluşturulamadı").arg(folder));
    } catch (const Error &error) {
        QDir(staging).removeRecursively();
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
