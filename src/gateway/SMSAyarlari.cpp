#include "SMSAyarlari.h"

#include "platform/data/Connection.h"

TSMSAyarlari SMSAyarlariOku(Connection &connection)
{
    TSMSAyarlari ayarlar;
    QSqlQuery query = connection.query(
        QStringLiteral("SELECT kullanici_adi, parola, kanal_kodu, developer, originator, sms_tipi "
                       "FROM tbKSNSMSAyarlari"));
    if (query.next()) {
        ayarlar.KullaniciAdi = query.value(0).toString();
        ayarlar.Parola = query.value(1).toString();
        ayarlar.KanalKodu = query.value(2).toString();
        ayarlar.Developer = query.value(3).toString();
        ayarlar.Originator = query.value(4).toString();
        ayarlar.SMSTipi = query.value(5).toInt();
    }
    return ayarlar;
}
