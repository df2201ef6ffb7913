#include "SMSSenderUnit.h"

#include "ArviXmlInterface.h"
#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Statement.h"

#include <QSet>

TSMSGonder::TSMSGonder(Connection &AConnection, const TSMSAyarlari &ASMSAyarlari, const GatewayEndpoint &AEndpoint)
    : FConnection(AConnection), FSMSAyarlari(ASMSAyarlari), FEndpoint(AEndpoint)
{
}

bool TSMSGonder::SMSItemListesiGonder(const TSMSItemList &ASMSItemList, bool AOneToMany, int &Toplam,
                                      int &Basarili, int &Basarisiz)
{
    Toplam = 0;
    Basarili = 0;
    Basarisiz = 0;
    TSendSMS request(AOneToMany);
    {
        // The whole batch is queued, or none of it: a half-queued batch would go out later unnoticed.
        // rapor_id and aciklama stay NULL, the other columns take their defaults.
        const QStringList columns = {QStringLiteral("mesaj_grubu"),  QStringLiteral("gsm"),
                                     QStringLiteral("mesaj"),        QStringLiteral("durum"),
                                     QStringLiteral("hemen_gonder"), QStringLiteral("gonderme_baslangic"),
                                     QStringLiteral("kayit_tarihi"), QStringLiteral("gonderme_tarihi")};
        Transaction transaction(FConnection);
        Statement insert(FConnection,
                         FConnection.dialect().insertReturning(QStringLiteral("tbKSNListe"), columns,
                                                               QStringLiteral("id")));
        for (const TSMSItem &item : ASMSItemList) {
            const QVariant id = insert.scalar({
                {QStringLiteral("mesaj_grubu"), int(item.MesajGrubu)},
                {QStringLiteral("gsm"), item.GSM},
                {QStringLiteral("mesaj"), item.Mesaj},
                {QStringLiteral("durum"), int(mdBeklemede)},
                {QStringLiteral("hemen_gonder"), item.HemenGonder ? 1 : 0},
                {QStringLiteral("gonderme_baslangic"),
                 item.HemenGonder ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(item.GondermeBaslangic)},
                {QStringLiteral("kayit_tarihi"), item.KayitTarihi},
                {QStringLiteral("gonderme_tarihi"), QDateTime::currentDateTime()},
            });
            // With several deferred messages the last one's time is the batch's.
            if (!item.HemenGonder)
                request.setPlannedSendingDate(item.GondermeBaslangic);
            request.AddSMSItem(item.GSM, QString::number(id.toLongLong()), item.Mesaj, QString());
        }
        transaction.commit();
    }
    Counts counts;
    const bool taken = submit(request, counts);
    Toplam = counts.toplam;
    Basarili = counts.basarili;
    Basarisiz = counts.basarisiz;
    return taken;
}

bool TSMSGonder::SMSGonder()
{
    TSendSMS request(false);
    QSqlQuery pending =
        FConnection.query(QStringLiteral("SELECT id, gsm, mesaj FROM tbKSNListe WHERE durum = 0 ORDER BY kayit_tarihi"));
    while (pending.next())
        request.AddSMSItem(pending.value(1).toString(), pending.value(0).toString(), pending.value(2).toString(),
                           QString());
    pending.finish();
    Counts counts;
    return submit(request, counts);
}

bool TSMSGonder::submit(TSendSMS &request, Counts &counts)
{
    if (request.TargetAddressList().empty())
        return true;
    TSendSMSResponse response;
    if (!LoginAndSendBulkSMS(FSMSAyarlari.KullaniciAdi, FSMSAyarlari.Parola, FSMSAyarlari.KanalKodu,
                             FSMSAyarlari.Developer, request, response, FEndpoint)
        || response.ResponseCode() <= 0)
        return false;

    QSet<qint64> sent;
    sent.reserve(qsizetype(request.TargetAddressList().size()));
    for (const auto &target : request.TargetAddressList())
        sent.insert(target->ExternalId().toLongLong());

    // All answers are written, or none: the rows stay pending rather than half answered.
    Transaction transaction(FConnection);
    Statement update(FConnection, QStringLiteral("UPDATE tbKSNListe SET rapor_id = :rapor_id, aciklama = :aciklama, "
                                                 "durum = :durum WHERE id = :id"));
    for (const auto &answer : response.ResponseList()) {
        // An id that is no number, or not one of this batch, names no row of ours.
        bool isNumber = false;
        const qint64 id = answer->ExternalId().toLongLong(&isNumber);
        if (!isNumber || !sent.contains(id))
            continue;
        const bool rejected = answer->MessageId() < 0;
        update.execute({{QStringLiteral("rapor_id"), QString::number(answer->MessageId())},
                        {QStringLiteral("aciklama"), answer->ReturnValue()},
                        {QStringLiteral("durum"), int(rejected ? mdHata : mdGonderildi)},
                        {QStringLiteral("id"), id}});
        ++(rejected ? counts.basarisiz : counts.basarili);
        ++counts.toplam;
    }
    transaction.commit();
    return true;
}
