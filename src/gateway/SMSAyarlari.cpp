/*
 * Reads the gateway account columns from the first row that tbKSNSMSAyarlari returns into a
 * TSMSAyarlari.
 */
#include "SMSAyarlari.h"

#include "platform/data/Connection.h"

#include <QSqlQuery>

TSMSAyarlari readGatewayAccount(Connection &connection)
{
    QSqlQuery query = connection.query(
        QStringLiteral("SELECT kullanici_adi, parola, kanal_kodu, developer, version, originator, sms_tipi "
                       "FROM tbKSNSMSAyarlari"));
    TSMSAyarlari account;
    // With no row, every field keeps its default, so an empty table gives empty credentials
    // instead of an error.
    if (!query.next())
        return account;
    account.KullaniciAdi = query.value(0).toString();
    account.Parola = query.value(1).toString();
    account.KanalKodu = query.value(2).toString();
    account.Developer = query.value(3).toString();
    account.Version = query.value(4).toString();
    account.Originator = query.value(5).toString();
    // A NULL or non-numeric sms_tipi gives 0 through QVariant::toInt.
    account.SMSTipi = query.value(6).toInt();
    return account;
}
