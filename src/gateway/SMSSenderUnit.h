#pragma once

#include "ArviApiService.h"
#include "SMSConstV2.h"
#include "gateway/SMSAyarlari.h"

#include <QDateTime>
#include <QString>
#include <vector>

class Connection;

// One outgoing message.
struct TSMSItem
{
    int Id = 0;
    TMesajGrubu MesajGrubu = mgNone;
    QString GSM;
    QString Mesaj;
    TMesajDurumu Durum = mdBeklemede;
    QString RaporId;
    bool HemenGonder = true;
    QDateTime GondermeBaslangic;
    QDateTime KayitTarihi;
};

using TSMSItemList = std::vector<TSMSItem>;

// Queues messages in tbKSNListe and submits them to the gateway in one batch, then writes the gateway's
// answer for each message back into its row.
class TSMSGonder
{
public:
    TSMSGonder(Connection &AConnection, const TSMSAyarlari &ASMSAyarlari,
               const GatewayEndpoint &AEndpoint = {});

    Connection &connection() const { return FConnection; }
    const TSMSAyarlari &SMSAyarlari() const { return FSMSAyarlari; }
    void setSMSAyarlari(const TSMSAyarlari &value) { FSMSAyarlari = value; }

    // Queues every message (all of them or none) and submits them. True when the list was empty or the
    // gateway took the batch; false, with the counters 0 and the rows left pending, when it refused the
    // login or the batch. Toplam counts the answers matched to a queued row, Basarili the accepted and
    // Basarisiz the rejected among them. Database and gateway errors are thrown.
    bool SMSItemListesiGonder(const TSMSItemList &ASMSItemList, bool AOneToMany, int &Toplam, int &Basarili,
                              int &Basarisiz);

    // Submits every pending row of tbKSNListe, without a delivery time.
    bool SMSGonder();

private:
    struct Counts
    {
        int toplam = 0;
        int basarili = 0;
        int basarisiz = 0;
    };
    // Sends the request and writes the answers into the rows whose ids it carries.
    bool submit(TSendSMS &request, Counts &counts);

    Connection &FConnection;
    TSMSAyarlari FSMSAyarlari;
    GatewayEndpoint FEndpoint;
};
