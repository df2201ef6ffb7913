#include "SMSSenderUnit.h"

#include "ArviXmlInterface.h"
#include "platform/BackgroundJob.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Statement.h"
#include "platform/soap/SoapMessage.h"

#include <QHash>

#include <optional>

namespace {

// What a row's aciklama says while its status is not final, and after a send stopped.
const QString kQueued = QStringLiteral("Gönderilmek üzere sıraya alındı, henüz gönderilmedi");
const QString kInFlight = QStringLiteral("SMS servisine gönderildi, yanıt alınamadı");
const QString kLeftOut = QStringLiteral("yanıt alınamadı");
const QString kCancelled = QStringLiteral("Gönderilmedi: iptal edildi");

// Room for what an empty request writes differently from a full one (<RCPT_LIST/>).
constexpr qint64 kRequestSlack = 64;
// Ids per statement when many rows are marked at once: SQL Server slows down on long IN lists.
constexpr size_t kIdsPerStatement = 1000;

} // namespace

TSMSGonder::TSMSGonder(Connection &AConnection, const TSMSAyarlari &ASMSAyarlari, const GatewayEndpoint &AEndpoint)
    : FConnection(AConnection), FSMSAyarlari(ASMSAyarlari), FEndpoint(AEndpoint)
{
}

TSendResult TSMSGonder::send(const TSMSItemList &ASMSItemList, bool AOneToMany, JobControl *AControl)
{
    Q_UNUSED(AOneToMany); // every message travels with its own text
    FEndpoint.checkChunkLimits();
    std::vector<Outgoing> messages;
    messages.reserve(ASMSItemList.size());
    QDateTime plannedDate;
    {
        // The whole list is queued, or none of it. Its rows read 4 from the start: they are this send's,
        // and no other sender may take them.
        const QStringList columns = {QStringLiteral("mesaj_grubu"),  QStringLiteral("gsm"),
                                     QStringLiteral("mesaj"),        QStringLiteral("durum"),
                                     QStringLiteral("aciklama"),     QStringLiteral("hemen_gonder"),
                                     QStringLiteral("gonderme_baslangic"), QStringLiteral("kayit_tarihi"),
                                     QStringLiteral("gonderme_tarihi")};
        Transaction transaction(FConnection);
        Statement insert(FConnection,
                         FConnection.dialect().insertReturning(QStringLiteral("tbKSNListe"), columns,
                                                               QStringLiteral("id")));
        for (const TSMSItem &item : ASMSItemList) {
            const QVariant id = insert.scalar({
                {QStringLiteral("mesaj_grubu"), int(item.MesajGrubu)},
                {QStringLiteral("gsm"), item.GSM},
                {QStringLiteral("mesaj"), item.Mesaj},
                {QStringLiteral("durum"), int(mdSonucuBilinmiyor)},
                {QStringLiteral("aciklama"), kQueued},
                {QStringLiteral("hemen_gonder"), item.HemenGonder ? 1 : 0},
                {QStringLiteral("gonderme_baslangic"),
                 item.HemenGonder ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(item.GondermeBaslangic)},
                {QStringLiteral("kayit_tarihi"), item.KayitTarihi},
                {QStringLiteral("gonderme_tarihi"), QDateTime::currentDateTime()},
            });
            // With several deferred messages the last one's time is the send's.
            if (!item.HemenGonder)
                plannedDate = item.GondermeBaslangic;
            messages.push_back({id.toLongLong(), item.GSM, item.Mesaj});
        }
        transaction.commit();
    }
    return submit(messages, plannedDate, AControl);
}

bool TSMSGonder::SMSItemListesiGonder(const TSMSItemList &ASMSItemList, bool AOneToMany, int &Toplam,
                                      int &Basarili, int &Basarisiz)
{
    const TSendResult result = send(ASMSItemList, AOneToMany);
    Toplam = result.Toplam;
    Basarili = result.Basarili;
    Basarisiz = result.Basarisiz;
    return result.allAnswered();
}

bool TSMSGonder::SMSGonder()
{
    FEndpoint.checkChunkLimits();
    std::vector<Outgoing> pending;
    {
        QSqlQuery query = FConnection.query(
            QStringLiteral("SELECT id, gsm, mesaj FROM tbKSNListe WHERE durum = 0 ORDER BY kayit_tarihi"));
        while (query.next())
            pending.push_back({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()});
    }
    // Only what this sender turned from 0 to 4 is its to send.
    std::vector<Outgoing> claimed;
    {
        Transaction transaction(FConnection);
        Statement claim(FConnection, QStringLiteral("UPDATE tbKSNListe SET durum = :durum, aciklama = :aciklama "
                                                    "WHERE id = :id AND durum = 0"));
        for (Outgoing &message : pending) {
            if (claim.execute({{QStringLiteral("durum"), int(mdSonucuBilinmiyor)},
                               {QStringLiteral("aciklama"), kQueued},
                               {QStringLiteral("id"), message.id}})
                    .numRowsAffected() == 1)
                claimed.push_back(std::move(message));
        }
        transaction.commit();
    }
    return submit(claimed, {}, nullptr).allAnswered();
}

TSendResult TSMSGonder::submit(const std::vector<Outgoing> &messages, const QDateTime &plannedDate,
                               JobControl *control)
{
    TSendResult result;
    if (messages.empty())
        return result;
    const auto progress = [&](size_t done) {
        if (control)
            control->progress(qint64(done), qint64(messages.size()));
    };
    progress(0);
    // Whatever stops the send before a message's request leaves: the message is not sent.
    const auto stop = [&](size_t from, const QString &aciklama, int TSendResult::*counter) {
        mark(messages, from, messages.size(), mdHata, aciklama);
        result.*counter += int(messages.size() - from);
    };

    std::optional<GatewaySession> session;
    try {
        session.emplace(FEndpoint);
        QString refusal;
        if (!session->login(FSMSAyarlari.KullaniciAdi, FSMSAyarlari.Parola, refusal)) {
            result.GirisReddedildi = true;
            result.Hata = refusal;
        }
    } catch (const GatewayError &error) {
        // Only the login went out: no message reached the gateway, whatever happened to it.
        result.Hata = error.message();
    }
    if (!result.Hata.isEmpty()) {
        stop(0, QStringLiteral("Gönderilemedi: ") + result.Hata, &TSendResult::Gonderilemedi);
        return result;
    }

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
        if (control && control->isCancelled()) {
            stop(first, kCancelled, &TSendResult::Iptal);
            break;
        }
        const size_t end = chunkEnd(messages, first, overhead);
        TSendSMS request;
        if (plannedDate.isValid())
            request.setPlannedSendingDate(plannedDate);
        for (size_t i = first; i < end; ++i)
            request.AddSMSItem(messages[i].gsm, QString::number(messages[i].id), messages[i].mesaj, QString());
        // Committed before the request leaves: from here on, a crash leaves these rows "sent, no answer".
        mark(messages, first, end, mdSonucuBilinmiyor, kInFlight);

        TSendSMSResponse response;
        bool readable = false;
        try {
            readable = session->send(request, FSMSAyarlari.KanalKodu, FSMSAyarlari.Developer, response);
        } catch (const GatewayError &error) {
            result.Hata = error.message();
            if (error.uncertain()) {
                mark(messages, first, end, mdSonucuBilinmiyor, QStringLiteral("Sonucu bilinmiyor: ") + error.message());
                result.Bilinmeyen += int(end - first);
            } else {
                mark(messages, first, end, mdHata, QStringLiteral("Gönderilemedi: ") + error.message());
                result.Gonderilemedi += int(end - first);
            }
            if (end < messages.size())
                stop(end, QStringLiteral("Gönderilmedi: gönderim yarıda kaldı (") + error.message() + u')',
                     &TSendResult::Gonderilemedi);
            break;
        }
        if (response.ResponseCode() <= 0 && (readable || response.ResponseCode() < 0)) {
            // The gateway read the request and refused all of it: nothing was taken.
            result.Hata = QStringLiteral("SMS servisi paketi reddetti (kod %1).").arg(response.ResponseCode());
            mark(messages, first, end, mdHata, QStringLiteral("Gönderilemedi: ") + result.Hata);
            result.Gonderilemedi += int(end - first);
            if (end < messages.size())
                stop(end, QStringLiteral("Gönderilmedi: gönderim yarıda kaldı (") + result.Hata + u')',
                     &TSendResult::Gonderilemedi);
            break;
        }
        if (response.ResponseCode() <= 0) {
            // An answer without a readable return code: what the gateway did with the request is unknown.
            result.Hata = QStringLiteral("SMS servisinin yanıtı okunamadı.");
            mark(messages, first, end, mdSonucuBilinmiyor, QStringLiteral("Sonucu bilinmiyor: ") + result.Hata);
            result.Bilinmeyen += int(end - first);
            first = end;
            progress(end);
            continue;
        }
        writeAnswers(messages, first, end, response, result);
        first = end;
        progress(end);
    }
    return result;
}

size_t TSMSGonder::chunkEnd(const std::vector<Outgoing> &messages, size_t first, qint64 overhead) const
{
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

void TSMSGonder::writeAnswers(const std::vector<Outgoing> &messages, size_t first, size_t end,
                              const TSendSMSResponse &response, TSendResult &result)
{
    // Each row of this request takes its first answer; repeats and ids it did not carry are ignored.
    QHash<qint64, bool> answered;
    answered.reserve(qsizetype(end - first));
    for (size_t i = first; i < end; ++i)
        answered.insert(messages[i].id, false);

    Transaction transaction(FConnection);
    Statement update(FConnection, QStringLiteral("UPDATE tbKSNListe SET rapor_id = :rapor_id, aciklama = :aciklama, "
                                                 "durum = :durum WHERE id = :id"));
    for (const auto &answer : response.ResponseList()) {
        bool isNumber = false;
        const qint64 id = answer->ExternalId().toLongLong(&isNumber);
        const auto row = answered.find(id);
        if (!isNumber || row == answered.end() || *row)
            continue;
        *row = true;
        const bool rejected = answer->MessageId() < 0;
        update.execute({{QStringLiteral("rapor_id"), QString::number(answer->MessageId())},
                        {QStringLiteral("aciklama"), answer->ReturnValue()},
                        {QStringLiteral("durum"), int(rejected ? mdHata : mdGonderildi)},
                        {QStringLiteral("id"), id}});
        ++(rejected ? result.Basarisiz : result.Basarili);
        ++result.Toplam;
    }
    // The rows the answer left out stay 4.
    for (auto row = answered.cbegin(); row != answered.cend(); ++row) {
        if (row.value())
            continue;
        update.execute({{QStringLiteral("rapor_id"), QVariant()},
                        {QStringLiteral("aciklama"), kLeftOut},
                        {QStringLiteral("durum"), int(mdSonucuBilinmiyor)},
                        {QStringLiteral("id"), row.key()}});
        ++result.Bilinmeyen;
    }
    transaction.commit();
}

void TSMSGonder::mark(const std::vector<Outgoing> &messages, size_t first, size_t end, TMesajDurumu durum,
                      const QString &aciklama)
{
    Transaction transaction(FConnection);
    for (size_t from = first; from < end; from += kIdsPerStatement) {
        // The ids are the table's own numbers, written as digits.
        QStringList ids;
        for (size_t i = from; i < qMin(end, from + kIdsPerStatement); ++i)
            ids.append(QString::number(messages[i].id));
        FConnection.execute(QStringLiteral("UPDATE tbKSNListe SET durum = :durum, aciklama = :aciklama WHERE id IN (") +
                                ids.join(u',') + u')',
                            {{QStringLiteral("durum"), int(durum)}, {QStringLiteral("aciklama"), aciklama}});
    }
    transaction.commit();
}
