/*
 * Sends the rows of tbKSNListe through the gateway while keeping each row's status in the database
 * true at every step. Rows are first claimed for this sender (status 5, with talep_sahibi set to
 * its own id and talep_bitis as the expiry), either by being inserted that way or by an UPDATE
 * that only turns rows still at 0. submit then logs in, cuts the rows into requests bounded by
 * message count and body size, turns each request's rows to 4 in a committed transaction before
 * the request leaves, and writes the answers as 1, 2 or 4. After a failure or a cancel, the
 * remaining rows are marked 2, or 4 where the gateway may have taken them, and answers the
 * database refuses are appended to a text file.
 */
#include "SMSSenderUnit.h"

#include "ArviApiService.h"
#include "ArviXmlInterface.h"
#include "MessageQueue.h"
#include "SmsParts.h"
#include "platform/BackgroundJob.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Statement.h"
#include "platform/soap/SoapMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>
#include <optional>

namespace {

// What a row's aciklama says while its status is not final, and after a send stopped.
const QString kQueued = QStringLiteral("Gönderilmek üzere sıraya alındı, henüz gönderilmedi");
// Stored with status 4 before a request leaves. If the process dies during the request, the row
// keeps this note and is never picked up again by itself.
const QString kInFlight = QStringLiteral("SMS servisine gönderildi, yanıt alınamadı");
// The note for a row of a sent request that the gateway's answer did not mention.
const QString kLeftOut = QStringLiteral("yanıt alınamadı");
const QString kCancelled = QStringLiteral("Gönderilmedi: iptal edildi");
// Used for rows whose request a cancel cut off after it may already have reached the gateway.
const QString kCancelledInFlight = QStringLiteral("Sonucu bilinmiyor: iptal edildi, sonucu bilinmiyor");

// Room for what an empty request writes differently from a full one (<RCPT_LIST/>).
constexpr qint64 kRequestSlack = 64;
// Ids per statement when many rows are marked at once: SQL Server slows down on long IN lists.
constexpr size_t kIdsPerStatement = 1000;

} // namespace

void TSendResult::add(const TSendResult &other)
{
    Toplam += other.Toplam;
    Basarili += other.Basarili;
    Basarisiz += other.Basarisiz;
    Gonderilemedi += other.Gonderilemedi;
    Iptal += other.Iptal;
    Bilinmeyen += other.Bilinmeyen;
    // GirisReddedildi is overwritten rather than combined, so the last batch added decides it. The
    // counts add up, and Hata keeps the last non-empty text.
    GirisReddedildi = other.GirisReddedildi;
    if (!other.Hata.isEmpty())
        Hata = other.Hata;
}

WriteBackRetry WriteBackRetry::standard()
{
    using namespace std::chrono_literals;
    // Thirteen waits totalling 480 seconds. With writeAnswersPatiently that makes fourteen
    // attempts to write the answers before they go to the file.
    return {{1s, 2s, 4s, 8s, 15s, 30s, 60s, 60s, 60s, 60s, 60s, 60s, 60s},
            [](std::chrono::milliseconds wait) { QThread::msleep(ulong(wait.count())); }};
}

// FOwner is a fresh UUID for each sender object, so two senders, even in one process, never mark
// or renew each other's claimed rows.
TSMSGonder::TSMSGonder(Connection &AConnection, const TSMSAyarlari &ASMSAyarlari,
                       const GatewayEndpoint &AEndpoint)
    : FConnection(AConnection), FSMSAyarlari(ASMSAyarlari), FEndpoint(AEndpoint),
      FOwner(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

QString TSMSGonder::answerFile() const
{
    // A file path set on the object replaces the computed one.
    if (!FAnswerFile.isEmpty())
        return FAnswerFile;
    // With SQLite the file sits beside the database file. For the other providers it sits in the
    // application's local data folder.
    const QString folder = FConnection.params().provider == Provider::Sqlite
                               ? QFileInfo(FConnection.params().sqliteFilePath()).absolutePath()
                               : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(folder).filePath(QStringLiteral("sms-yanitlari.txt"));
}

QDateTime TSMSGonder::claimUntil()
{
    // Restarting the timer with each new expiry lets takeForRequest judge how much of the current
    // claim has passed.
    FSinceClaim.start();
    return QDateTime::currentDateTime().addSecs(std::chrono::seconds(kClaimDuration).count());
}

TSendResult TSMSGonder::send(const TSMSItemList &ASMSItemList, bool AOneToMany, JobControl *AControl)
{
    Q_UNUSED(AOneToMany); // every message travels with its own text
    // The limits are checked before anything is inserted, so a bad setting throws while the table
    // is still untouched.
    FEndpoint.checkChunkLimits();
    QDateTime plannedDate;
    Messages messages;
    {
        // The whole list is queued, or none of it, claimed by this sender: no other sender takes it.
        Transaction transaction(FConnection);
        // Rows inserted at 5 with this sender's claim are invisible to pendingRows, which only
        // reads status 0.
        messages = insertRows(ASMSItemList, mdSirada, plannedDate);
        transaction.commit();
    }
    // submit runs after the commit, so if the process dies during the send the queued rows can
    // still be released when their claim expires.
    return submit(messages, plannedDate, AControl);
}

void TSMSGonder::queue(const TSMSItemList &ASMSItemList)
{
    QDateTime plannedDate;
    // The rows are inserted at 0 with no claim, for a later sendDue or SMSGonder to pick up.
    // plannedDate is not used afterwards.
    insertRows(ASMSItemList, mdBeklemede, plannedDate);
}

TSMSGonder::Messages TSMSGonder::insertRows(const TSMSItemList &items, TMesajDurumu durum,
                                            QDateTime &plannedDate)
{
    const QStringList columns = {QStringLiteral("mesaj_grubu"),
                                 QStringLiteral("gsm"),
                                 QStringLiteral("mesaj"),
                                 QStringLiteral("durum"),
                                 QStringLiteral("aciklama"),
                                 QStringLiteral("hemen_gonder"),
                                 QStringLiteral("gonderme_baslangic"),
                                 QStringLiteral("kayit_tarihi"),
                                 QStringLiteral("gonderme_tarihi"),
                                 QStringLiteral("sms_sayisi"),
                                 QStringLiteral("originator"),
                                 QStringLiteral("sms_tipi"),
                                 QStringLiteral("talep_sahibi"),
                                 QStringLiteral("talep_bitis")};
    Statement insert(FConnection, FConnection.dialect().insertReturning(QStringLiteral("tbKSNListe"), columns,
                                                                        QStringLiteral("id")));
    const bool claimed = durum == mdSirada;
    const QVariant owner = claimed ? QVariant(FOwner) : QVariant(QMetaType::fromType<QString>());
    // claimUntil is called once, so every row inserted by this call shares one expiry.
    const QVariant until = claimed ? QVariant(claimUntil()) : QVariant(QMetaType::fromType<QDateTime>());
    Messages messages;
    messages.reserve(items.size());
    for (const TSMSItem &item : items) {
        const QVariant id = insert.scalar({
            {QStringLiteral("mesaj_grubu"), int(item.MesajGrubu)},
            {QStringLiteral("gsm"), item.GSM},
            {QStringLiteral("mesaj"), item.Mesaj},
            {QStringLiteral("durum"), int(durum)},
            {QStringLiteral("aciklama"), kQueued},
            {QStringLiteral("hemen_gonder"), item.HemenGonder ? 1 : 0},
            {QStringLiteral("gonderme_baslangic"), item.HemenGonder
                                                       ? QVariant(QMetaType::fromType<QDateTime>())
                                                       : QVariant(item.GondermeBaslangic)},
            {QStringLiteral("kayit_tarihi"), item.KayitTarihi},
            {QStringLiteral("gonderme_tarihi"), QDateTime::currentDateTime()},
            // The SMS the gateway bills: the text as the phone receives it.
            {QStringLiteral("sms_sayisi"), smsParts(readableMessage(item.Mesaj)).parts},
            {QStringLiteral("originator"), FSMSAyarlari.Originator},
            {QStringLiteral("sms_tipi"), FSMSAyarlari.SMSTipi},
            {QStringLiteral("talep_sahibi"), owner},
            {QStringLiteral("talep_bitis"), until},
        });
        // With several deferred messages the last one's time is the send's.
        if (!item.HemenGonder)
            plannedDate = item.GondermeBaslangic;
        // AcceptedNote travels with the message so writeAnswers can store it instead of the
        // gateway's text when the message is accepted.
        messages.push_back({id.toLongLong(), item.GSM, item.Mesaj, item.AcceptedNote});
    }
    return messages;
}

bool TSMSGonder::SMSItemListesiGonder(const TSMSItemList &ASMSItemList, bool AOneToMany, int &Toplam,
                                      int &Basarili, int &Basarisiz)
{
    // No control is passed, so this send cannot be cancelled.
    const TSendResult result = send(ASMSItemList, AOneToMany);
    Toplam = result.Toplam;
    Basarili = result.Basarili;
    Basarisiz = result.Basarisiz;
    return result.allAnswered();
}

bool TSMSGonder::SMSGonder()
{
    FEndpoint.checkChunkLimits();
    releaseAbandoned(QDateTime::currentDateTime());
    // All pending rows are read and claimed in one transaction, oldest registration first.
    // Deferred rows are included whatever their start time.
    Messages pending = pendingRows(QStringLiteral("ORDER BY kayit_tarihi"));
    size_t from = 0;
    const Messages claimed = claim(pending, from, pending.size());
    return submit(claimed, {}, nullptr).allAnswered();
}

TSendResult TSMSGonder::sendDue(const QDateTime &now, JobControl *AControl)
{
    FEndpoint.checkChunkLimits();
    releaseAbandoned(now);
    // A deferred row becomes due once its start time is not after `now`. Rows are taken in id
    // order.
    Messages pending =
        pendingRows(QStringLiteral("AND (hemen_gonder = 1 OR gonderme_baslangic <= :now) ORDER BY id"),
                    {{QStringLiteral("now"), now}});
    TSendResult total;
    size_t from = 0;
    while (from < pending.size() && !(AControl && AControl->isCancelled())) {
        // claim moves `from` past every row it looked at, including rows another sender took in
        // the meantime. For example, with 2500 due rows and chunkMessages 1000, the batches claim
        // 1000, 1000 and 500.
        const Messages claimed = claim(pending, from, size_t(FEndpoint.chunkMessages));
        // The batch is finished whatever happens to the control: its rows are this sender's.
        const TSendResult batch = submit(claimed, {}, nullptr);
        total.add(batch);
        // A batch ending with an error ends the whole run, and the rows not yet claimed stay at 0.
        if (!batch.Hata.isEmpty())
            break;
        // Progress counts the rows looked at, not the rows sent.
        if (AControl)
            AControl->progress(qint64(from), qint64(pending.size()));
    }
    return total;
}

int TSMSGonder::releaseAbandoned(const QDateTime &now)
{
    return releaseAbandonedMessages(FConnection, now);
}

TSMSGonder::Messages TSMSGonder::pendingRows(const QString &condition, const QVariantMap &params)
{
    Messages pending;
    QSqlQuery query = FConnection.query(
        QStringLiteral("SELECT id, gsm, mesaj FROM tbKSNListe WHERE durum = 0 ") + condition, params);
    while (query.next())
        pending.push_back(
            {query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(), {}});
    return pending;
}

TSMSGonder::Messages TSMSGonder::claim(Messages &pending, size_t &from, size_t limit)
{
    // Only what this sender turned from 0 to 5 is its to send.
    Messages claimed;
    Transaction transaction(FConnection);
    // The time of sending is this attempt's, not the first one's.
    Statement update(FConnection,
                     QStringLiteral("UPDATE tbKSNListe SET durum = :durum, aciklama = :aciklama, "
                                    "gonderme_tarihi = :gonderme_tarihi, talep_sahibi = :sahip, "
                                    "talep_bitis = :bitis WHERE id = :id AND durum = 0"));
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime until = claimUntil();
    // When the limit is reached, `from` is left on the first row not yet looked at, and the next
    // claim starts there.
    for (; from < pending.size() && claimed.size() < limit; ++from) {
        Outgoing &message = pending[from];
        // Only one affected row means the row was still 0. A row another sender claimed between
        // the SELECT and this UPDATE gives 0 and is skipped.
        if (update
                .execute({{QStringLiteral("durum"), int(mdSirada)},
                          {QStringLiteral("aciklama"), kQueued},
                          {QStringLiteral("gonderme_tarihi"), now},
                          {QStringLiteral("sahip"), FOwner},
                          {QStringLiteral("bitis"), until},
                          {QStringLiteral("id"), message.id}})
                .numRowsAffected() == 1)
            claimed.push_back(std::move(message));
    }
    transaction.commit();
    return claimed;
}

TSendResult TSMSGonder::submit(const Messages &messages, const QDateTime &plannedDate, JobControl *control)
{
    TSendResult result;
    // An empty list returns a zero result without logging in.
    if (messages.empty())
        return result;
    const auto progress = [&](size_t done) {
        if (control)
            control->progress(qint64(done), qint64(messages.size()));
    };
    const auto cancelled = [control] { return control && control->isCancelled(); };
    // The messages from `from` on will not be sent: those still queued read 2 with the reason.
    const auto notSent = [&](size_t from, const QString &aciklama, int TSendResult::*counter) {
        mark(messages, from, messages.size(), mdHata, aciklama, true);
        // The counter adds every message from `from` on, even those whose row was no longer this
        // sender's and so stayed unmarked.
        result.*counter += int(messages.size() - from);
    };
    progress(0);

    std::optional<GatewaySession> session;
    std::optional<InterruptScope> abortOnCancel;
    bool stopped = false;
    try {
        // The session is built inside the try because building it may throw GatewayError, which
        // ends up as the reason every row reads.
        session.emplace(FEndpoint);
        // A cancel ends the call in flight at once.
        abortOnCancel.emplace(control, [&session] { session->abort(); });
        QString refusal;
        if (cancelled())
            stopped = true;
        else if (!session->login(FSMSAyarlari.KullaniciAdi, FSMSAyarlari.Parola, refusal)) {
            result.GirisReddedildi = true;
            result.Hata = refusal;
        }
    } catch (const GatewayCancelled &) {
        stopped = true;
    } catch (const GatewayError &error) {
        // Only the login went out: no message reached the gateway, whatever happened to it.
        result.Hata = error.message();
    }
    // A refused login, a failed one or a cancel before any request means every row goes to 2. A
    // cancel gets the cancel note; otherwise the note carries the reason.
    if (!result.Hata.isEmpty() || stopped || cancelled()) {
        Transaction transaction(FConnection);
        if (result.Hata.isEmpty())
            notSent(0, kCancelled, &TSendResult::Iptal);
        else
            notSent(0, QStringLiteral("Gönderilemedi: ") + result.Hata, &TSendResult::Gonderilemedi);
        transaction.commit();
        return result;
    }

    // The body of a request with no recipients but the same header fields is measured once, so
    // chunkEnd only has to add each recipient's bytes to it.
    qint64 overhead = kRequestSlack;
    {
        TSendSMS empty;
        if (plannedDate.isValid())
            empty.setPlannedSendingDate(plannedDate);
        empty.setToken(session->token());
        empty.setJobId(FSMSAyarlari.Developer);
        empty.setCampaignGroup(FSMSAyarlari.KanalKodu);
        overhead += soapRequestBody(session->sendOperation(), empty.AsString()).size();
    }

    for (size_t first = 0; first < messages.size();) {
        // A cancel is noticed between requests. The rows from `first` on were never sent, so they
        // read 2 as cancelled.
        if (cancelled()) {
            Transaction transaction(FConnection);
            notSent(first, kCancelled, &TSendResult::Iptal);
            transaction.commit();
            break;
        }
        const size_t end = chunkEnd(messages, first, overhead);
        // The rows turn 4 in a committed transaction before the request leaves. Rows another sender took
        // back while this one hung are theirs.
        const Messages chunk = takeForRequest(messages, first, end);
        // Every row of this range was released and taken by another sender, so nothing is sent and
        // the loop moves on.
        if (chunk.empty()) {
            first = end;
            continue;
        }
        TSendSMS request;
        if (plannedDate.isValid())
            request.setPlannedSendingDate(plannedDate);
        for (const Outgoing &message : chunk)
            request.AddSMSItem(message.gsm, QString::number(message.id), message.mesaj, QString());

        TSendSMSResponse response;
        bool readable = false;
        QString failure;
        bool uncertain = false;
        bool aborted = false;
        try {
            readable = session->send(request, FSMSAyarlari.KanalKodu, FSMSAyarlari.Developer, response);
        } catch (const GatewayCancelled &error) {
            aborted = true;
            uncertain = error.uncertain();
        } catch (const GatewayError &error) {
            failure = error.message();
            uncertain = error.uncertain();
        }
        // The gateway read the request and refused all of it: nothing was taken.
        if (failure.isEmpty() && !aborted && response.ResponseCode() <= 0 &&
            (readable || response.ResponseCode() < 0))
            failure = QStringLiteral("SMS servisi paketi reddetti (kod %1).").arg(response.ResponseCode());
        // An answer without a readable return code: what the gateway did with the request is unknown.
        if (failure.isEmpty() && !aborted && response.ResponseCode() <= 0) {
            // This is reached only with no readable answer and return code 0, after the refusal
            // check above caught a readable answer with a code of 0 or less and any negative code.
            // For example, a readable answer with code 0 is a refusal, while an unreadable one
            // with code 0 is unknown.
            failure = QStringLiteral("SMS servisinin yanıtı okunamadı.");
            uncertain = true;
        }

        if (aborted || !failure.isEmpty()) {
            Transaction transaction(FConnection);
            // These rows are already at 4, so they are marked without the owner check, whose durum
            // = 5 condition would no longer match them.
            const Messages &sent = chunk;
            const int chunkSize = int(sent.size());
            if (aborted) {
                // An abort after the request may have arrived leaves the rows at 4. An abort
                // before it makes them 2, cancelled.
                mark(sent, 0, sent.size(), uncertain ? mdSonucuBilinmiyor : mdHata,
                     uncertain ? kCancelledInFlight : kCancelled);
                (uncertain ? result.Bilinmeyen : result.Iptal) += chunkSize;
                notSent(end, kCancelled, &TSendResult::Iptal);
            } else {
                // The send stops here: what follows would most likely fail the same way.
                result.Hata = failure;
                // An uncertain failure means the gateway may have taken the request, so the rows
                // stay 4 and are never resent by themselves.
                if (uncertain) {
                    mark(sent, 0, sent.size(), mdSonucuBilinmiyor,
                         QStringLiteral("Sonucu bilinmiyor: ") + failure);
                    result.Bilinmeyen += chunkSize;
                } else {
                    mark(sent, 0, sent.size(), mdHata, QStringLiteral("Gönderilemedi: ") + failure);
                    result.Gonderilemedi += chunkSize;
                }
                notSent(end, QStringLiteral("Gönderilmedi: gönderim yarıda kaldı (") + failure + u')',
                        &TSendResult::Gonderilemedi);
            }
            transaction.commit();
            break;
        }
        // Answers are written even when the answer was not fully readable. A false result means
        // they went to the file instead of the database.
        const bool written = writeAnswersPatiently(chunk, response, result, control);
        first = end;
        // Either case ends the send, and the rows after this request read 2.
        if (!written || !readable) {
            if (result.Hata.isEmpty())
                result.Hata = QStringLiteral("SMS servisinin yanıtı okunamadı.");
            // The database may still be refusing writes after writeAnswersPatiently gave up. If
            // so, the remaining rows are only counted and keep their claim.
            try {
                Transaction transaction(FConnection);
                notSent(first, QStringLiteral("Gönderilmedi: gönderim yarıda kaldı (") + result.Hata + u')',
                        &TSendResult::Gonderilemedi);
                transaction.commit();
            } catch (const DatabaseError &) {
                // Still busy: the rows stay queued and go back to the queue when the claim expires.
                result.Gonderilemedi += int(messages.size() - first);
            }
            break;
        }
        progress(first);
    }
    return result;
}

size_t TSMSGonder::chunkEnd(const Messages &messages, size_t first, qint64 overhead) const
{
    // For example, with an overhead of 500, a limit of 1000 bytes and recipients of 300 bytes
    // each, the first recipient brings the total to 800 and the second to 1100, so the request
    // holds one message. A first recipient larger than the limit still goes alone.
    const size_t most = qMin(messages.size(), first + size_t(FEndpoint.chunkMessages));
    qint64 bytes = overhead;
    size_t end = first;
    for (; end < most; ++end) {
        const Outgoing &message = messages[end];
        bytes += soapArgumentBytes(
            TSendSMS::RecipientElement(message.gsm, QString::number(message.id), message.mesaj));
        if (bytes > FEndpoint.chunkBytes && end > first)
            break;
    }
    return end;
}

TSMSGonder::Messages TSMSGonder::takeForRequest(const Messages &messages, size_t first, size_t end)
{
    Transaction transaction(FConnection);
    // Only rows still at 5 and owned by this sender turn to 4. mark leaves talep_sahibi unchanged,
    // so the SELECT below can still find them by owner.
    mark(messages, first, end, mdSonucuBilinmiyor, kInFlight, true);
    // Renewed once a third of the claim has passed: touching every queued row per request costs too much.
    if (!FSinceClaim.isValid() ||
        FSinceClaim.elapsed() > std::chrono::milliseconds(kClaimDuration / 3).count())
        FConnection.execute(
            QStringLiteral(
                "UPDATE tbKSNListe SET talep_bitis = :bitis WHERE durum = 5 AND talep_sahibi = :sahip"),
            {{QStringLiteral("bitis"), claimUntil()}, {QStringLiteral("sahip"), FOwner}});
    // Normally every row is still this sender's; one released while the sender hung is left out.
    QSet<qint64> taken;
    {
        QStringList ids;
        for (size_t i = first; i < end; ++i)
            ids.append(QString::number(messages[i].id));
        // The ids are the table's own numbers written as digits, so they are joined into the text
        // as they are.
        QSqlQuery query = FConnection.query(
            QStringLiteral(
                "SELECT id FROM tbKSNListe WHERE durum = 4 AND talep_sahibi = :sahip AND id IN (") +
                ids.join(u',') + u')',
            {{QStringLiteral("sahip"), FOwner}});
        while (query.next())
            taken.insert(query.value(0).toLongLong());
    }
    transaction.commit();
    Messages chunk;
    chunk.reserve(end - first);
    // The chunk keeps the order of `messages`, and only the rows that really turned to 4 are in
    // it.
    for (size_t i = first; i < end; ++i) {
        if (taken.contains(messages[i].id))
            chunk.push_back(messages[i]);
    }
    return chunk;
}

bool TSMSGonder::writeAnswersPatiently(const Messages &chunk, const TSendSMSResponse &response,
                                       TSendResult &result, JobControl *control)
{
    QString lastError;
    for (size_t attempt = 0;; ++attempt) {
        // Each attempt works on a copy, so counts from a failed, rolled-back attempt are
        // discarded, and `result` changes only after a commit.
        TSendResult written = result;
        try {
            Transaction transaction(FConnection);
            writeAnswers(chunk, response, written);
            transaction.commit();
            result = written;
            // The waiting status shown before a retry is cleared once a write succeeds.
            if (attempt > 0 && control)
                control->status({});
            return true;
        } catch (const DatabaseError &error) {
            lastError = error.message();
        }
        // `attempt` indexes the waits, so a list of n waits gives n + 1 attempts.
        if (attempt >= FWriteBack.waits.size())
            break;
        if (control)
            control->status(kWaitingForDatabase.toString());
        FWriteBack.sleep(FWriteBack.waits[attempt]);
    }
    if (control)
        control->status({});

    // Nothing the gateway said is lost: the answers go to a file, and the rows stay "sent, no answer".
    const QString path = answerFile();
    QFile file(path);
    QString kept;
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        QByteArray lines;
        const QString now = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
        // Each answer gets one line: the time, the external id, the gateway's message id and its
        // return text. The text is simplified so a line break inside it cannot split the record.
        for (const auto &answer : response.ResponseList())
            lines += (now + u'\t' + answer->ExternalId() + u'\t' + QString::number(answer->MessageId()) +
                      u'\t' + answer->ReturnValue().simplified() + u'\n')
                         .toUtf8();
        // The file is named in the error only when the whole write and the flush succeeded.
        if (file.write(lines) == lines.size() && file.flush())
            kept = QStringLiteral(" Yanıtlar %1 dosyasına yazıldı.").arg(QDir::toNativeSeparators(path));
    }
    // The rows are counted as unknown and stay at 4, as takeForRequest left them.
    result.Bilinmeyen += int(chunk.size());
    result.Hata = QStringLiteral("SMS servisinin yanıtı veri tabanına yazılamadı: ") + lastError + kept;
    return false;
}

void TSMSGonder::writeAnswers(const Messages &chunk, const TSendSMSResponse &response, TSendResult &result)
{
    // Each row of this request takes its first answer; repeats and ids it did not carry are ignored.
    QHash<qint64, bool> answered;
    // For an accepted message, the note it carries replaces the gateway's return text as aciklama.
    QHash<qint64, QString> notes;
    answered.reserve(qsizetype(chunk.size()));
    for (const Outgoing &message : chunk) {
        answered.insert(message.id, false);
        if (!message.acceptedNote.isEmpty())
            notes.insert(message.id, message.acceptedNote);
    }

    Statement update(FConnection,
                     QStringLiteral("UPDATE tbKSNListe SET rapor_id = :rapor_id, aciklama = :aciklama, "
                                    "durum = :durum WHERE id = :id"));
    for (const auto &answer : response.ResponseList()) {
        bool isNumber = false;
        const qint64 id = answer->ExternalId().toLongLong(&isNumber);
        const auto row = answered.find(id);
        // An external id that is not a number, that this request did not carry, or that was
        // already answered is ignored.
        if (!isNumber || row == answered.end() || *row)
            continue;
        *row = true;
        // A negative message id means the gateway rejected the message, so the row reads 2 with
        // the gateway's text. Otherwise the row reads 1, and the message id becomes rapor_id for
        // the delivery report.
        const bool rejected = answer->MessageId() < 0;
        update.execute({{QStringLiteral("rapor_id"), QString::number(answer->MessageId())},
                        {QStringLiteral("aciklama"),
                         rejected ? answer->ReturnValue() : notes.value(id, answer->ReturnValue())},
                        {QStringLiteral("durum"), int(rejected ? mdHata : mdGonderildi)},
                        {QStringLiteral("id"), id}});
        ++(rejected ? result.Basarisiz : result.Basarili);
        ++result.Toplam;
    }
    // The rows the answer left out stay 4.
    for (auto row = answered.cbegin(); row != answered.cend(); ++row) {
        if (row.value())
            continue;
        // rapor_id is cleared, since no gateway message id exists for this row.
        update.execute({{QStringLiteral("rapor_id"), QVariant()},
                        {QStringLiteral("aciklama"), kLeftOut},
                        {QStringLiteral("durum"), int(mdSonucuBilinmiyor)},
                        {QStringLiteral("id"), row.key()}});
        ++result.Bilinmeyen;
    }
}

void TSMSGonder::mark(const Messages &messages, size_t first, size_t end, TMesajDurumu durum,
                      const QString &aciklama, bool claimedOnly)
{
    QVariantMap params{{QStringLiteral("durum"), int(durum)}, {QStringLiteral("aciklama"), aciklama}};
    // With claimedOnly, only rows still at 5 and owned by this sender change, so rows another
    // sender took are left alone.
    if (claimedOnly)
        params.insert(QStringLiteral("sahip"), FOwner);
    // The ids go out in batches of kIdsPerStatement. For example, 2500 ids take three UPDATEs of
    // 1000, 1000 and 500.
    for (size_t from = first; from < end; from += kIdsPerStatement) {
        // The ids are the table's own numbers, written as digits.
        QStringList ids;
        for (size_t i = from; i < qMin(end, from + kIdsPerStatement); ++i)
            ids.append(QString::number(messages[i].id));
        FConnection.execute(
            QStringLiteral("UPDATE tbKSNListe SET durum = :durum, aciklama = :aciklama WHERE id IN (") +
                ids.join(u',') + u')' +
                (claimedOnly ? QStringLiteral(" AND durum = 5 AND talep_sahibi = :sahip") : QString()),
            params);
    }
}
