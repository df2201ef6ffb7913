// A sending process for the crash test: queues and sends N messages to a gateway on one SQLite database,
// as the panel's send does, so the test can kill it at any moment.
// Arguments: database folder, database file, gateway address, message count.
#include "gateway/SMSSenderUnit.h"
#include "platform/data/Connection.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: %s folder file gateway count\n", argv[0]);
        return 2;
    }
    ConnectionParams params;
    params.provider = Provider::Sqlite;
    params.homeFolder = args[1];
    params.database = args[2];
    Connection connection(QStringLiteral("sender"));
    connection.open(params);

    TSMSItemList messages;
    const int count = args[4].toInt();
    for (int i = 0; i < count; ++i) {
        TSMSItem item;
        item.MesajGrubu = mgMusteri;
        item.GSM = QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0'));
        item.Mesaj = QStringLiteral("Sayın müşterimiz, kampanyamız başladı.");
        item.KayitTarihi = QDateTime::currentDateTime();
        messages.push_back(item);
    }
    TSMSAyarlari account;
    account.KullaniciAdi = QStringLiteral("arvi");
    const TSendResult result =
        TSMSGonder(connection, account, GatewayEndpointFromSettings(args[3])).send(messages, true);
    std::printf("%d answered\n", result.Toplam);
    return result.allAnswered() ? 0 : 1;
}
