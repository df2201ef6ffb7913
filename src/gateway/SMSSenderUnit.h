#pragma once

#include "SMSConstV2.h"
#include "gateway/GatewayEndpoint.h"
#include "gateway/SMSAyarlari.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <vector>

class Connection;
class JobControl;
class TSendSMSResponse;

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

// What one send did. Every queued message is counted once: answered (accepted or rejected), not sent
// (Gonderilemedi, Iptal) or of unknown outcome (Bilinmeyen).
struct TSendResult
{
    int Toplam = 0;        // answered by the gateway
    int Basarili = 0;      // accepted: status 1
    int Basarisiz = 0;     // rejected by the gateway: status 2
    int Gonderilemedi = 0; // nothing of it reached the gateway: status 2 with the reason
    int Iptal = 0;         // not sent because the send was cancelled: status 2
    int Bilinmeyen = 0;    // sent, no answer for it read: status 4
    // The words of the gateway or the network for what stopped the send; empty when nothing did.
    QString Hata;
    // The gateway refused the login: nothing was sent.
    bool GirisReddedildi = false;

    int queued() const { return Toplam + Gonderilemedi + Iptal + Bilinmeyen; }
    // Every message got the gateway's answer.
    bool allAnswered() const { return Toplam == queued(); }
};

// Queues messages in tbKSNListe and submits them to the gateway with one login, in requests of at most the
// endpoint's chunk limits, writing each request's answers back into the rows in one transaction as soon as
// they are in. A message's row reads 4 (outcome unknown) from before its request leaves until its answer
// is written, so a crash, a time-out or a lost answer never leaves it where a sender would pick it up
// again. When nothing of a request reached the gateway its rows read 2 with the reason, and the send stops
// there: later requests are not sent and their rows read 2 too.
class TSMSGonder
{
public:
    TSMSGonder(Connection &AConnection, const TSMSAyarlari &ASMSAyarlari,
               const GatewayEndpoint &AEndpoint = {});

    Connection &connection() const { return FConnection; }
    const TSMSAyarlari &SMSAyarlari() const { return FSMSAyarlari; }

    // Queues every message (all of them or none), each row with the SMS it takes and the account's
    // originator and SMS type, and submits them; AControl, when given, receives the
    // messages done after each request and may cancel between requests. Database errors, and chunk limits
    // that are no usable setting, are thrown; what the gateway did is in the result.
    TSendResult send(const TSMSItemList &ASMSItemList, bool AOneToMany, JobControl *AControl = nullptr);

    // Queues every message as pending (status 0), in the caller's transaction, for sendDue to submit.
    void queue(const TSMSItemList &ASMSItemList);

    // send() with its counters: true when the list was empty or every message was answered.
    bool SMSItemListesiGonder(const TSMSItemList &ASMSItemList, bool AOneToMany, int &Toplam, int &Basarili,
                              int &Basarisiz);

    // Submits every pending row (status 0) of tbKSNListe, without a delivery time. Each row is claimed with
    // a conditional update first, so a row another sender took in the meantime is left to it. True when
    // every claimed row was answered.
    bool SMSGonder();

    // Submits the pending rows whose time has come at `now` (hemen_gonder 1, or gonderme_baslangic not
    // after it), oldest first, claiming at most one request's worth at a time with a conditional update
    // (0 to 4), so two senders never take the same row. Stops after the batch in flight when AControl is
    // cancelled, and at the first batch the gateway did not take; unclaimed rows stay 0.
    TSendResult sendDue(const QDateTime &now, JobControl *AControl = nullptr);

private:
    struct Outgoing
    {
        qint64 id;
        QString gsm;
        QString mesaj;
    };
    // Inserts a row per item with status `durum`, in the caller's transaction; `plannedDate` becomes the last
    // deferred item's delivery time.
    std::vector<Outgoing> insertRows(const TSMSItemList &items, TMesajDurumu durum, QDateTime &plannedDate);
    // The rows of status 0 that also meet `condition` (the rest of the WHERE clause and the order).
    std::vector<Outgoing> pendingRows(const QString &condition, const QVariantMap &params = {});
    // Turns the rows [from, ...) of `pending` from 0 to 4 until `limit` are taken or the list ends, in one
    // transaction; returns the taken ones and moves `from` past the last row tried.
    std::vector<Outgoing> claim(std::vector<Outgoing> &pending, size_t &from, size_t limit);
    TSendResult submit(const std::vector<Outgoing> &messages, const QDateTime &plannedDate,
                       JobControl *control);
    // The messages from `first` that fit in one request beside `overhead` bytes; at least one.
    size_t chunkEnd(const std::vector<Outgoing> &messages, size_t first, qint64 overhead) const;
    // Writes the answers of one request; the rows it leaves out keep status 4. In the caller's transaction.
    void writeAnswers(const std::vector<Outgoing> &messages, size_t first, size_t end,
                      const TSendSMSResponse &response, TSendResult &result);
    // Sets the status and the note of the rows [first, end), in the caller's transaction.
    void mark(const std::vector<Outgoing> &messages, size_t first, size_t end, TMesajDurumu durum,
              const QString &aciklama);

    Connection &FConnection;
    TSMSAyarlari FSMSAyarlari;
    GatewayEndpoint FEndpoint;
};
