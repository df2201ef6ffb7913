#pragma once

#include "SMSConstV2.h"
#include "gateway/GatewayEndpoint.h"
#include "gateway/SMSAyarlari.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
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
    // Kept in aciklama in place of the gateway's text once the message is accepted (a test send's "Test").
    QString AcceptedNote;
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
    void add(const TSendResult &other);
};

// How long a sender keeps trying to write the gateway's answers into a busy database, and how it waits.
struct WriteBackRetry
{
    // The waits between attempts; after the last one the answers go to the answer file.
    std::vector<std::chrono::milliseconds> waits;
    std::function<void(std::chrono::milliseconds)> sleep;

    // About seven minutes, waits growing from a second to a minute, on the real clock.
    static WriteBackRetry standard();
};

// The text a send's progress shows while the gateway's answers wait for a busy database.
inline constexpr QStringView kWaitingForDatabase = u"veri tabanı meşgul, yanıt yazılmayı bekliyor";

// Queues messages in tbKSNListe and submits them to the gateway with one login, in requests of at most the
// endpoint's chunk limits, writing each request's answers back into the rows in one transaction as soon as
// they are in.
//
// A send's rows read 5 (queued by a send in progress) with the sender as their owner and a claim that it
// renews as it goes; a request's rows turn 4 (outcome unknown) in a committed transaction before it
// leaves, and get 1 or 2 from the answer. So a crash leaves the never-sent rows at 5, which go back to 0
// for the queue's sender once their claim expired (releaseAbandoned), and the ones that may have reached
// the gateway at 4, for the operator. Only what provably did not reach the service (a refused connection
// or login, a request the service refused as such, a batch refused in its answer) reads 2 with the reason;
// an HTTP server error, a Receiver fault, a cut connection, a time-out or an unreadable answer read 4.
// Every failure stops the send; the rows after it read 2. A cancel aborts the request in flight: its rows
// read 4, the rest 2.
class TSMSGonder
{
public:
    // How long a send's claim on its queued rows lasts without being renewed. Longer than anything a live
    // sender waits for between two renewals (a request's time-out, the write-back retries).
    static constexpr std::chrono::minutes kClaimDuration{30};

    TSMSGonder(Connection &AConnection, const TSMSAyarlari &ASMSAyarlari,
               const GatewayEndpoint &AEndpoint = {});

    Connection &connection() const { return FConnection; }
    const TSMSAyarlari &SMSAyarlari() const { return FSMSAyarlari; }
    void setWriteBackRetry(WriteBackRetry retry) { FWriteBack = std::move(retry); }
    // Where answers that could not be written into the database are kept: a file of this path, appended
    // to. By default "sms-yanitlari.txt" beside a SQLite database, or in the user's data folder.
    void setAnswerFile(const QString &path) { FAnswerFile = path; }
    QString answerFile() const;

    // Queues every message (all of them or none), each row with the SMS it takes and the account's
    // originator and SMS type, and submits them; AControl, when given, receives the messages done after
    // each request and may cancel at any moment. Database errors, and chunk limits that are no usable
    // setting, are thrown; what the gateway did is in the result.
    TSendResult send(const TSMSItemList &ASMSItemList, bool AOneToMany, JobControl *AControl = nullptr);

    // Queues every message as pending (status 0), in the caller's transaction, for sendDue to submit.
    void queue(const TSMSItemList &ASMSItemList);

    // send() with its counters: true when the list was empty or every message was answered.
    bool SMSItemListesiGonder(const TSMSItemList &ASMSItemList, bool AOneToMany, int &Toplam, int &Basarili,
                              int &Basarisiz);

    // Submits every pending row (status 0) of tbKSNListe, without a delivery time, after releasing the
    // abandoned ones. Each row is claimed with a conditional update first, so a row another sender took in
    // the meantime is left to it. True when every claimed row was answered.
    bool SMSGonder();

    // Submits the pending rows whose time has come at `now` (hemen_gonder 1, or gonderme_baslangic not
    // after it), oldest first, after releasing the abandoned ones, claiming at most one request's worth at a
    // time with a conditional update (0 to 5), so two senders never take the same row. Stops after the batch
    // in flight when AControl is cancelled, and at the first batch the gateway did not take; unclaimed rows
    // stay 0.
    TSendResult sendDue(const QDateTime &now, JobControl *AControl = nullptr);

    // Puts the rows a dead sender left queued (status 5, claim expired at `now`) back to 0. Returns how many.
    int releaseAbandoned(const QDateTime &now);

private:
    struct Outgoing
    {
        qint64 id;
        QString gsm;
        QString mesaj;
        QString acceptedNote;
    };
    using Messages = std::vector<Outgoing>;

    // Inserts a row per item with status `durum` (claimed by this sender when it is mdSirada), in the
    // caller's transaction; `plannedDate` becomes the last deferred item's delivery time.
    Messages insertRows(const TSMSItemList &items, TMesajDurumu durum, QDateTime &plannedDate);
    // The rows of status 0 that also meet `condition` (the rest of the WHERE clause and the order).
    Messages pendingRows(const QString &condition, const QVariantMap &params = {});
    // Turns the rows [from, ...) of `pending` from 0 to 5 until `limit` are taken or the list ends, in one
    // transaction; returns the taken ones and moves `from` past the last row tried.
    Messages claim(Messages &pending, size_t &from, size_t limit);
    TSendResult submit(const Messages &messages, const QDateTime &plannedDate, JobControl *control);
    // The messages from `first` that fit in one request beside `overhead` bytes; at least one.
    size_t chunkEnd(const Messages &messages, size_t first, qint64 overhead) const;
    // Turns the still claimed rows of [first, end) from 5 to 4 and renews the claim on the rest, in one
    // transaction; returns the rows turned, the ones to send.
    Messages takeForRequest(const Messages &messages, size_t first, size_t end);
    // Writes the answers of one request; the rows it leaves out keep status 4. In the caller's transaction.
    void writeAnswers(const Messages &chunk, const TSendSMSResponse &response, TSendResult &result);
    // writeAnswers in a transaction of its own, retried while the database is busy; at last the answers go
    // to the answer file and the rows stay 4. False then.
    bool writeAnswersPatiently(const Messages &chunk, const TSendSMSResponse &response, TSendResult &result,
                               JobControl *control);
    // Sets the status and the note of the rows [first, end); `claimedOnly`: only rows still queued by this
    // sender. In the caller's transaction.
    void mark(const Messages &messages, size_t first, size_t end, TMesajDurumu durum, const QString &aciklama,
              bool claimedOnly = false);
    // The end of a claim made now.
    QDateTime claimUntil();

    Connection &FConnection;
    TSMSAyarlari FSMSAyarlari;
    GatewayEndpoint FEndpoint;
    // Owner of this sender's claims.
    const QString FOwner;
    WriteBackRetry FWriteBack = WriteBackRetry::standard();
    QString FAnswerFile;
    // Since this sender last claimed or renewed its rows.
    QElapsedTimer FSinceClaim;
};
