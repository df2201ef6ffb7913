/*
 * Runs TSMSGonder against a GatewaySim listening on the local host and a TestDatabase holding the
 * TablolariOlustur tables. It checks both sides: the requests, batches and recipients the gateway
 * recorded, and the durum, rapor_id and aciklama each tbKSNListe row ends with. DispatcherTest's
 * SetUp creates the tables, starts the listener, points the endpoint at it and fills the account
 * fields the batches carry. Sends go through SMSItemListesiGonder and its three counters, through
 * send returning a TSendResult, or through SMSGonder and sendDue for rows already queued. The
 * failure cases separate failed rows, which may be sent again, from unknown rows, which must never
 * be repeated.
 */
#include "gateway/SMSSenderUnit.h"

#include "GatewaySim.h"
#include "db/Schema.h"
#include "gateway/MessageQueue.h"
#include "platform/BackgroundJob.h"
#include "platform/Error.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One tbKSNListe row as rows() reads it. Nullable columns stay raw QVariants so a NULL remains
// visible, and the two dates are reduced to whether they are set.
struct Row
{
    int durum = 0;
    QVariant raporId;
    QVariant aciklama;
    int hemenGonder = 0;
    QVariant gondermeBaslangic;
    bool kayitTarihi = false;
    bool gondermeTarihi = false;
};

class DispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TablolariOlustur(db.connection());
        // An ASSERT in SetUp stops the test before its body when the listener can't bind, and
        // errorString says why.
        ASSERT_TRUE(sim.listen()) << sim.errorString().toStdString();
        // Every fixture sender posts to this listener, unless a case builds its own endpoint.
        endpoint.address = sim.baseUrl().toString();
        account.KullaniciAdi = u"arvi"_s;
        account.Parola = u"gizli"_s;
        account.KanalKodu = u"KAMPANYA"_s;
        // KanalKodu and Developer come back in each batch as campaignGroup and jobId, which
        // AnswersAreWrittenIntoTheirRows checks.
        account.Developer = u"JOB-7"_s;
    }

    // The message text is already escaped. The deferral time is set even when now is true, and the
    // rows show that only deferred messages store it.
    TSMSItem item(const QString &gsm, bool now = true) const
    {
        TSMSItem message;
        message.MesajGrubu = mgMusteri;
        message.GSM = gsm;
        message.Mesaj = u"Merhaba &amp; hoş geldiniz"_s;
        message.HemenGonder = now;
        message.GondermeBaslangic = deferredTo;
        message.KayitTarihi = QDateTime::currentDateTime();
        return message;
    }

    QList<Row> rows()
    {
        QList<Row> result;
        // Ordered by id, so index i lines up with the i-th item of the list sent, which the
        // per-index checks rely on.
        QSqlQuery q = db.connection().query(u"SELECT durum, rapor_id, aciklama, hemen_gonder, "
                                            u"gonderme_baslangic, kayit_tarihi, gonderme_tarihi "
                                            "FROM tbKSNListe ORDER BY id"_s);
        while (q.next())
            result << Row{q.value(0).toInt(), q.value(1),           q.value(2),          q.value(3).toInt(),
                          q.value(4),         !q.value(5).isNull(), !q.value(6).isNull()};
        return result;
    }

    // n messages to distinct numbers.
    TSMSItemList many(int n) const
    {
        TSMSItemList list;
        for (int i = 0; i < n; ++i)
            list.push_back(item(u"0532%1"_s.arg(i, 7, 10, QLatin1Char('0'))));
        return list;
    }

    // How many rows each status has.
    QMap<int, int> statusCounts()
    {
        QMap<int, int> counts;
        QSqlQuery q = db.connection().query(u"SELECT durum, count(*) FROM tbKSNListe GROUP BY durum"_s);
        while (q.next())
            counts.insert(q.value(0).toInt(), q.value(1).toInt());
        return counts;
    }

    // How many times the gateway received a message for each number.
    QMap<QString, int> receivedPerNumber() const
    {
        QMap<QString, int> counts;
        // Counts over every recorded batch, so a number sent twice, whether in one batch or in
        // two, shows a count of 2.
        for (const GatewaySim::Batch &batch : sim.batches())
            for (const GatewaySim::Recipient &recipient : batch.recipients)
                ++counts[recipient.targetAddress];
        return counts;
    }

    QStringList operations() const
    {
        QStringList result;
        // One entry per request in arrival order, so the login and each chunk appear separately.
        for (const auto &request : sim.requests())
            result << request.operation;
        return result;
    }

    TestDatabase db;
    GatewaySim sim;
    GatewayEndpoint endpoint;
    TSMSAyarlari account;
    // The deferral time every item carries. The batch gets it as text ending in Z, and the row
    // stores it as the text DeferredMessagesCarryTheirTime expects.
    const QDateTime deferredTo{QDate(2013, 4, 1), QTime(9, 30)};
    // Out-parameters of SMSItemListesiGonder, set to -1 so that a call leaving one unwritten fails
    // the comparison.
    int toplam = -1, basarili = -1, basarisiz = -1;
};

} // namespace

TEST_F(DispatcherTest, EmptyListQueuesAndSendsNothing)
{
    TSMSGonder sender(db.connection(), account, endpoint);
    // An empty list still succeeds, zeroes the three counters and makes no request, not even a
    // login.
    EXPECT_TRUE(sender.SMSItemListesiGonder({}, true, toplam, basarili, basarisiz));
    EXPECT_EQ(std::tie(toplam, basarili, basarisiz), std::tuple(0, 0, 0));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(sim.requests().isEmpty());
    // With no rows queued, SMSGonder succeeds without contacting the gateway.
    EXPECT_TRUE(sender.SMSGonder());
    EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(DispatcherTest, AnswersAreWrittenIntoTheirRows)
{
    // The gateway refuses numbers starting 0555 one by one while taking the rest of the batch,
    // giving 3 sent, 2 accepted and 1 failed.
    sim.options().rejectPattern = QRegularExpression(u"^0555"_s);
    TSMSGonder sender(db.connection(), account, endpoint);
    ASSERT_TRUE(
        sender.SMSItemListesiGonder({item(u"05321112233"_s), item(u"05321112244"_s), item(u"05551112255"_s)},
                                    true, toplam, basarili, basarisiz));
    EXPECT_EQ(std::tie(toplam, basarili, basarisiz), std::tuple(3, 2, 1));

    ASSERT_EQ(sim.batches().size(), 1);
    const GatewaySim::Batch &batch = sim.batches().first();
    EXPECT_EQ(batch.jobId, u"JOB-7"_s);
    EXPECT_EQ(batch.campaignGroup, u"KAMPANYA"_s);
    EXPECT_TRUE(batch.plannedDate.isEmpty());
    ASSERT_EQ(batch.recipients.size(), 3);
    const QList<Row> stored = rows();
    ASSERT_EQ(stored.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // externalId is the row id as text, 1 to 3 in a fresh table, which is how each answer
        // finds its row.
        EXPECT_EQ(batch.recipients[i].externalId, QString::number(i + 1));
        EXPECT_EQ(batch.recipients[i].messageText, u"Merhaba &amp; hoş geldiniz"_s);
        EXPECT_EQ(stored[i].durum, i < 2 ? mdGonderildi : mdHata);
        // Only the third row, the refused 0555 number, keeps a rapor_id starting with '-'.
        EXPECT_EQ(stored[i].raporId.toString().startsWith(u'-'), i == 2);
        EXPECT_FALSE(stored[i].aciklama.toString().isEmpty());
        EXPECT_EQ(stored[i].hemenGonder, 1);
        EXPECT_TRUE(stored[i].gondermeBaslangic.isNull());
    }
}

TEST_F(DispatcherTest, MessageIdZeroIsAccepted)
{
    // A message id of 0 still counts as accepted and is stored as "0", not read as a missing id.
    sim.options().firstMessageId = 0;
    TSMSGonder sender(db.connection(), account, endpoint);
    ASSERT_TRUE(sender.SMSItemListesiGonder({item(u"05321112233"_s)}, true, toplam, basarili, basarisiz));
    EXPECT_EQ(std::tie(toplam, basarili, basarisiz), std::tuple(1, 1, 0));
    EXPECT_EQ(rows().first().raporId.toString(), u"0"_s);
    EXPECT_EQ(rows().first().durum, mdGonderildi);
}

TEST_F(DispatcherTest, DeferredMessagesCarryTheirTime)
{
    TSMSGonder sender(db.connection(), account, endpoint);
    ASSERT_TRUE(sender.SMSItemListesiGonder({item(u"05321112233"_s, false), item(u"05321112244"_s, false)},
                                            true, toplam, basarili, basarisiz));
    // Both items were deferred, so the batch carries a planned date, and each row keeps
    // hemen_gonder 0 with its start time.
    EXPECT_EQ(sim.batches().first().plannedDate, u"2013-04-01T09:30:00Z"_s);
    for (const Row &row : rows()) {
        EXPECT_EQ(row.hemenGonder, 0);
        EXPECT_EQ(row.gondermeBaslangic.toString(), u"2013-04-01 09:30:00.000"_s);
    }
}

TEST_F(DispatcherTest, RowsCarryTheirSmsCountOriginatorAndType)
{
    account.Originator = u"ARVIMAGAZA"_s;
    account.SMSTipi = 2;
    TSMSItemList list = {item(u"05321112233"_s), item(u"05321112244"_s), item(u"05321112255"_s)};
    // One SMS as the phone reads it, though escaped it is longer than one: "&amp;" is one character.
    list[0].Mesaj = QString(150, u'a') + u"&amp;&lt;"_s;
    list[1].Mesaj = QString(150, u'a') + u"ığş"_s;    // Turkish shift: 156 septets
    list[2].Mesaj = u"Doğum gününüz kutlu olsun 🎂"_s; // UCS-2
    TSMSGonder sender(db.connection(), account, endpoint);
    ASSERT_TRUE(sender.SMSItemListesiGonder(list, true, toplam, basarili, basarisiz));
    QSqlQuery q =
        db.connection().query(u"SELECT sms_sayisi, originator, sms_tipi FROM tbKSNListe ORDER BY id"_s);
    // Parts expected per row in list order. Each row also takes the account's originator and SMS
    // type 2.
    for (const int parts : {1, 2, 1}) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), parts);
        EXPECT_EQ(q.value(1).toString(), u"ARVIMAGAZA"_s);
        EXPECT_EQ(q.value(2).toInt(), 2);
    }
}

TEST_F(DispatcherTest, PendingRowsAreClaimedAndSubmittedWithoutADeliveryTime)
{
    TSMSGonder sender(db.connection(), account, endpoint);
    // send queues and submits at once. The UPDATE below then makes two rows pending again, so
    // SMSGonder has something to claim.
    sender.send({item(u"05321112233"_s, false), item(u"05321112244"_s), item(u"05321112255"_s)}, true);
    // Two rows put back for another attempt; the third stays as the gateway answered it.
    db.connection().execute(u"UPDATE tbKSNListe SET durum = 0 WHERE id <= 2"_s);
    // Drops what the first send recorded, so the checks below see only the resend.
    sim.clearRecords();

    EXPECT_TRUE(sender.SMSGonder());
    ASSERT_EQ(sim.batches().size(), 1);
    // Row 1 was queued deferred, yet claimed pending rows go out with no planned date.
    EXPECT_TRUE(sim.batches().first().plannedDate.isEmpty());
    EXPECT_EQ(sim.batches().first().recipients.size(), 2);
    for (const Row &row : rows())
        EXPECT_EQ(row.durum, mdGonderildi);

    // Nothing is pending any more: nothing goes out again.
    sim.clearRecords();
    EXPECT_TRUE(sender.SMSGonder());
    EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(DispatcherTest, AResentRowRecordsTheTimeOfItsNewAttempt)
{
    TSMSGonder sender(db.connection(), account, endpoint);
    sender.send({item(u"05321112233"_s), item(u"05321112244"_s)}, true);
    const QDateTime firstAttempt(QDate(2013, 3, 5), QTime(14, 30));
    // Every row gets an old attempt time. Only row 1 is then made pending, so row 2's time must
    // stay untouched.
    db.connection().execute(u"UPDATE tbKSNListe SET gonderme_tarihi = :first"_s,
                            {{u"first"_s, firstAttempt}});
    db.connection().execute(u"UPDATE tbKSNListe SET durum = 0 WHERE id = 1"_s);
    // One second back, so a send within the same second still compares as not earlier.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    EXPECT_TRUE(sender.SMSGonder());
    const auto sentAt = [this](int id) {
        return db.connection()
            .scalar(u"SELECT gonderme_tarihi FROM tbKSNListe WHERE id = :id"_s, {{u"id"_s, id}})
            .toDateTime();
    };
    EXPECT_GE(sentAt(1), before);
    EXPECT_EQ(sentAt(2), firstAttempt);
}

TEST_F(DispatcherTest, AFailureWhileQueueingLeavesNoRowAndSendsNothing)
{
    // The trigger lets the first insert through and aborts the second, so queueing fails partway
    // through the list.
    db.connection().execute(
        u"CREATE TRIGGER only_one BEFORE INSERT ON tbKSNListe "
        "WHEN (SELECT count(*) FROM tbKSNListe) > 0 BEGIN SELECT RAISE(ABORT, 'dolu'); END"_s);
    TSMSGonder sender(db.connection(), account, endpoint);
    EXPECT_THROW(sender.SMSItemListesiGonder({item(u"05321112233"_s), item(u"05321112244"_s)}, true, toplam,
                                             basarili, basarisiz),
                 DatabaseError);
    // The first row had been inserted yet is gone. Queueing the list is all or nothing, and
    // nothing is sent when it fails.
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(DispatcherTest, ABatchGoesOutInChunksAfterOneLogin)
{
    endpoint.chunkMessages = 1000;
    TSMSGonder sender(db.connection(), account, endpoint);
    const TSendResult result = sender.send(many(2500), true);

    EXPECT_EQ(operations(),
              (QStringList{u"ApiLogin"_s, u"SendBulkSMS"_s, u"SendBulkSMS"_s, u"SendBulkSMS"_s}));
    ASSERT_EQ(sim.batches().size(), 3);
    EXPECT_EQ(sim.batches()[0].recipients.size(), 1000);
    EXPECT_EQ(sim.batches()[1].recipients.size(), 1000);
    EXPECT_EQ(sim.batches()[2].recipients.size(), 500);
    // The first and last chunks carry the same token, so the login is not repeated per chunk.
    EXPECT_EQ(sim.batches()[0].token, sim.batches()[2].token);
    EXPECT_EQ(result.Toplam, 2500);
    EXPECT_EQ(result.Basarili, 2500);
    EXPECT_TRUE(result.allAnswered());
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdGonderildi, 2500}}));
}

TEST_F(DispatcherTest, RequestsStayWithinTheByteLimit)
{
    endpoint.chunkBytes = 8 * 1024;
    // The gateway refuses anything over the sender's own 8 KiB limit. More than three batches for
    // 300 messages shows the split was made by size.
    sim.options().maxRequestBytes = endpoint.chunkBytes;
    TSMSGonder sender(db.connection(), account, endpoint);
    const TSendResult result = sender.send(many(300), true);

    EXPECT_TRUE(result.allAnswered()) << result.Hata.toStdString();
    EXPECT_GT(sim.batches().size(), 3);
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdGonderildi, 300}}));
}

TEST_F(DispatcherTest, AHundredThousandMessagesPassAGatewayCappedAtFourMegabytes)
{
    ASSERT_EQ(sim.options().maxRequestBytes, 4 * 1024 * 1024);
    TSMSGonder sender(db.connection(), account, endpoint);
    const TSendResult result = sender.send(many(100'000), true);

    EXPECT_TRUE(result.allAnswered()) << result.Hata.toStdString();
    // With the default chunk limits, 100,000 messages go out in 100 batches of 1,000 each, every
    // one under the 4 MiB cap.
    EXPECT_EQ(sim.batches().size(), 100);
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdGonderildi, 100'000}}));
}

// The gateway refuses the request from its headers and closes before the body is in, as SOAP stacks do: the
// transport keeps no answer, but what happened is said, and nothing of it reached the service.
TEST_F(DispatcherTest, ARequestTheGatewayRefusesAsTooLongIsNotSentAndSaysWhy)
{
    endpoint.chunkMessages = 100'000;
    endpoint.chunkBytes = 64 * 1024 * 1024;
    // Chunk limits are raised so all 2000 messages go in one request, which the 64 KiB cap refuses
    // from its headers.
    sim.options().maxRequestBytes = 64 * 1024;
    TSMSGonder sender(db.connection(), account, endpoint);
    const TSendResult result = sender.send(many(2000), true);

    EXPECT_TRUE(result.Hata.contains(u"boyutu aşıyor olabilir"_s)) << result.Hata.toStdString();
    EXPECT_FALSE(result.Hata.contains(u"bağlantı hatası"_s));
    EXPECT_EQ(result.Gonderilemedi, 2000);
    // All 2000 rows read 2, not 4, because nothing reached the service, and each row's aciklama
    // gives the size reason.
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdHata, 2000}}));
    EXPECT_TRUE(rows().first().aciklama.toString().contains(u"boyutu aşıyor olabilir"_s));
}

// The connection is cut when the second request has been taken: its outcome is unknown, the third never
// left. No row is left where a sender would pick it up.
TEST_F(DispatcherTest, ACutConnectionLeavesTheTakenChunkUnknownAndTheRestFailed)
{
    endpoint.chunkMessages = 1000;
    // The first chunk is answered; the second is taken and then the connection is cut.
    sim.options().cutAfterBatches = 1;
    TSMSGonder sender(db.connection(), account, endpoint);
    const TSendResult result = sender.send(many(2500), true);

    EXPECT_EQ(sim.batches().size(), 2);
    // Toplam counts only the answered chunk. The cut chunk is unknown, and the last 500 never
    // left.
    EXPECT_EQ(result.Toplam, 1000);
    EXPECT_EQ(result.Bilinmeyen, 1000);
    EXPECT_EQ(result.Gonderilemedi, 500);
    EXPECT_TRUE(result.Hata.contains(u"yanıt alınmadan kesildi"_s)) << result.Hata.toStdString();
    EXPECT_EQ(statusCounts(),
              (QMap<int, int>{{mdGonderildi, 1000}, {mdHata, 500}, {mdSonucuBilinmiyor, 1000}}));
    const QList<Row> stored = rows();
    // In id order, index 1000 is the first row of the cut chunk and index 2000 the first of the
    // chunk never sent.
    EXPECT_TRUE(stored[1000].aciklama.toString().startsWith(u"Sonucu bilinmiyor"_s));
    EXPECT_TRUE(stored[2000].aciklama.toString().startsWith(u"Gönderilmedi"_s));
}

TEST_F(DispatcherTest, AnswersAreCountedOnceAndStrangeIdsIgnored)
{
    // The simulator repeats its answers. Repeats for the same ids must not push Basarili past the
    // 200 messages sent.
    sim.options().repeatAnswers = true;
    TSMSGonder sender(db.connection(), account, endpoint);
    const TSendResult result = sender.send(many(200), true);

    EXPECT_EQ(result.Toplam, 200);
    EXPECT_EQ(result.Basarili, 200);
    EXPECT_EQ(result.queued(), 200);
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdGonderildi, 200}}));
}

TEST_F(DispatcherTest, MessagesTheAnswerLeavesOutAreUnknown)
{
    // The answer covers two of the three messages. The call returns false, and the third row is
    // left unknown with no rapor_id.
    sim.options().answerLimit = 2;
    TSMSGonder sender(db.connection(), account, endpoint);
    EXPECT_FALSE(sender.SMSItemListesiGonder(many(3), true, toplam, basarili, basarisiz));
    EXPECT_EQ(std::tie(toplam, basarili, basarisiz), std::tuple(2, 2, 0));
    const Row third = rows().at(2);
    EXPECT_EQ(third.durum, mdSonucuBilinmiyor);
    EXPECT_EQ(third.aciklama.toString(), u"yanıt alınamadı"_s);
    EXPECT_TRUE(third.raporId.isNull());
}

TEST_F(DispatcherTest, AnUnreadableAnswerLeavesItsMessagesUnknown)
{
    // Only the SendBulkSMS answer is unreadable; the login works. The batch may have been acted
    // on, so both rows read unknown, not failed.
    sim.options().failure = GatewaySim::Failure::Malformed;
    sim.options().failOperation = u"SendBulkSMS"_s;
    TSMSGonder sender(db.connection(), account, endpoint);
    const TSendResult result = sender.send(many(2), true);
    EXPECT_EQ(result.Bilinmeyen, 2);
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdSonucuBilinmiyor, 2}}));
}

TEST_F(DispatcherTest, NumbersNoGatewayTakesAreRejectedOneByOne)
{
    TSMSGonder sender(db.connection(), account, endpoint);
    // The spaced local number and the +90 number pass. The empty number and the 0216 number are
    // refused row by row, without failing the batch.
    const TSendResult result = sender.send(
        {item(u"0532 111 22 33"_s), item(QString()), item(u"02161112233"_s), item(u"+905321112244"_s)}, true);
    EXPECT_EQ(std::tie(result.Toplam, result.Basarili, result.Basarisiz), std::tuple(4, 2, 2));
    const QList<Row> stored = rows();
    EXPECT_EQ(stored[1].durum, mdHata);
    EXPECT_EQ(stored[2].durum, mdHata);
    EXPECT_EQ(stored[2].aciklama.toString(), u"Geçersiz numara"_s);
}

// Nothing of the send reached the gateway: every row says why, nothing is left pending, and sending the
// same list again reaches each customer exactly once.
TEST_F(DispatcherTest, DefiniteFailuresLeaveFailedRowsAndNoDuplicate)
{
    // Binding a probe and letting it close at the end of the scope leaves a local port where
    // nothing listens, for the connection-refused case.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const struct
    {
        const char *name;
        std::function<void(GatewaySim &, GatewayEndpoint &)> arrange;
        QString reason;
        // GirisReddedildi must be true only when the login itself was refused.
        bool loginRefused;
    } cases[] = {
        {"login refused", [](GatewaySim &s, GatewayEndpoint &) { s.options().refuseLogin = true; },
         u"girişi reddetti"_s, true},
        {"connection refused",
         [closedPort](GatewaySim &, GatewayEndpoint &e) {
             e.address = u"http://127.0.0.1:%1"_s.arg(closedPort);
         },
         u"ulaşılamadı"_s, false},
        {"Sender fault on the send",
         [](GatewaySim &s, GatewayEndpoint &) {
             s.options().failure = GatewaySim::Failure::SenderFault;
             s.options().failOperation = u"SendBulkSMS"_s;
         },
         GatewaySim::kFaultReason.toString(), false},
        {"HTTP client error on the send",
         [](GatewaySim &s, GatewayEndpoint &) {
             s.options().failure = GatewaySim::Failure::HttpError;
             s.options().httpStatus = 400;
             s.options().failOperation = u"SendBulkSMS"_s;
         },
         u"HTTP 400"_s, false},
        {"batch refused in the answer",
         [](GatewaySim &s, GatewayEndpoint &) { s.options().failure = GatewaySim::Failure::RefuseBatch; },
         u"paketi reddetti (kod 0)"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own database and simulator, so rows and records from one failure
        // don't leak into the next.
        TestDatabase fresh;
        TablolariOlustur(fresh.connection());
        GatewaySim failing;
        ASSERT_TRUE(failing.listen());
        GatewayEndpoint failingEndpoint;
        failingEndpoint.address = failing.baseUrl().toString();
        c.arrange(failing, failingEndpoint);

        const TSendResult failed =
            TSMSGonder(fresh.connection(), account, failingEndpoint).send(many(200), true);
        EXPECT_TRUE(failed.Hata.contains(c.reason)) << failed.Hata.toStdString();
        EXPECT_EQ(failed.GirisReddedildi, c.loginRefused);
        EXPECT_EQ(failed.Gonderilemedi, 200);
        EXPECT_EQ(firstColumn(fresh.connection(), u"SELECT DISTINCT durum FROM tbKSNListe"_s),
                  QStringList{QString::number(mdHata)});
        EXPECT_TRUE(
            firstColumn(fresh.connection(), u"SELECT aciklama FROM tbKSNListe"_s).first().contains(c.reason));

        // "&Gönder" again, against a gateway that works; then whatever sends pending rows.
        TSMSGonder again(fresh.connection(), account, endpoint);
        sim.clearRecords();
        // The same 200 messages go again through the working fixture gateway, then SMSGonder runs.
        // Each number must arrive exactly once, so rows failed by the broken send are not picked
        // up again.
        EXPECT_TRUE(again.send(many(200), true).allAnswered());
        EXPECT_TRUE(again.SMSGonder());
        const QMap<QString, int> received = receivedPerNumber();
        EXPECT_EQ(received.size(), 200);
        EXPECT_EQ(std::count(received.cbegin(), received.cend(), 1), 200);
    }
}

TEST_F(DispatcherTest, ACancelBetweenRequestsSendsNothingMore)
{
    endpoint.chunkMessages = 100;
    // Cancelled once the first request is answered: the rest never leaves. The answer comes later than
    // the bounded rate of progress reports, so its report is passed on.
    sim.options().delayMs = 60;
    JobControl *cancelling = nullptr;
    // Runs on each progress report; the first report with done above zero cancels through the
    // pointer set below.
    JobControl control([&cancelling](qint64 done, qint64) {
        if (done > 0)
            cancelling->cancel();
    });
    // Set after construction, since the callback needs the very object it is passed to.
    cancelling = &control;
    TSMSGonder sender(db.connection(), account, endpoint);
    const TSendResult result = sender.send(many(350), true, &control);

    EXPECT_EQ(sim.batches().size(), 1);
    EXPECT_EQ(result.Toplam, 100);
    // One chunk of 100 was answered. The remaining 250 count as cancelled and their rows read 2.
    EXPECT_EQ(result.Iptal, 250);
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdGonderildi, 100}, {mdHata, 250}}));
    EXPECT_TRUE(rows().last().aciklama.toString().contains(u"iptal edildi"_s));
}

TEST_F(DispatcherTest, UnusableChunkLimitsAreRefusedBeforeAnythingIsQueued)
{
    // The second setting is the message limit and the third the byte limit. A non-numeric or
    // negative one makes send throw GatewayError before any row is written.
    for (const GatewayEndpoint &configured :
         {GatewayEndpointFromSettings({}, u"sıfır"_s, {}), GatewayEndpointFromSettings({}, {}, u"-5"_s)}) {
        TSMSGonder sender(db.connection(), account, configured);
        EXPECT_THROW(sender.send(many(2), true), GatewayError);
    }
    EXPECT_TRUE(rows().isEmpty());
    // A blank setting falls back to the defaults of 1000 messages and 1 MiB instead of being
    // refused.
    const GatewayEndpoint defaults = GatewayEndpointFromSettings({}, u" "_s, {});
    EXPECT_EQ(defaults.chunkMessages, 1000);
    EXPECT_EQ(defaults.chunkBytes, 1024 * 1024);
    EXPECT_EQ(GatewayEndpointFromSettings({}, u"250"_s, u"65536"_s).chunkBytes, 65536);
}

// What the gateway may have acted on reads 4 and stays there: an operator's "Tekrar Gönder" of the failed
// rows and the queue's sender after it reach no number twice, counted at the gateway.
TEST_F(DispatcherTest, UncertainFailuresLeaveTheRequestUnknownAndNothingIsRepeated)
{
    const struct
    {
        const char *name;
        GatewaySim::Failure failure;
        int httpStatus;
        QString reason;
    } cases[] = {
        {"HTTP 500", GatewaySim::Failure::HttpError, 500, u"HTTP 500"_s},
        {"HTTP 502", GatewaySim::Failure::HttpError, 502, u"HTTP 502"_s},
        {"HTTP 503", GatewaySim::Failure::HttpError, 503, u"HTTP 503"_s},
        {"HTTP 504", GatewaySim::Failure::HttpError, 504, u"HTTP 504"_s},
        {"Receiver fault", GatewaySim::Failure::SoapFault, 0, GatewaySim::kFaultReason.toString()},
        {"unreadable answer", GatewaySim::Failure::Malformed, 0, u"okunamadı"_s},
    };
    // Chunks of 100: of 250 messages, the first chunk fails uncertainly and reads 4, and the other
    // 150 are never sent and read 2.
    endpoint.chunkMessages = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase fresh;
        TablolariOlustur(fresh.connection());
        sim.clearRecords();
        sim.options().failure = c.failure;
        sim.options().httpStatus = c.httpStatus;
        sim.options().failOperation = u"SendBulkSMS"_s;

        TSMSGonder sender(fresh.connection(), account, endpoint);
        const TSendResult result = sender.send(many(250), true);
        EXPECT_TRUE(result.Hata.contains(c.reason)) << result.Hata.toStdString();
        EXPECT_EQ(std::tie(result.Bilinmeyen, result.Gonderilemedi), std::tuple(100, 150));
        EXPECT_EQ(sim.batches().size(), 1) << "the send goes on after a failure";
        EXPECT_EQ(firstColumn(fresh.connection(), u"SELECT count(*) FROM tbKSNListe WHERE durum = 4"_s),
                  QStringList{u"100"_s});

        sim.options().failure = GatewaySim::Failure::None;
        QVariantList failed;
        for (const QString &id :
             firstColumn(fresh.connection(), u"SELECT id FROM tbKSNListe WHERE durum = 2"_s))
            failed << id.toLongLong();
        // Only the 150 rows at 2 are queued again; sendDue then sends whatever is due.
        resendMessages(fresh.connection(), failed, {});
        EXPECT_TRUE(sender.sendDue(QDateTime::currentDateTime()).allAnswered());
        // Each of the 250 numbers was taken exactly once across both sends. The 100 unknown rows
        // were not repeated and still read 4.
        EXPECT_EQ(sim.takenPerNumber().size(), 250);
        for (auto taken = sim.takenPerNumber().cbegin(); taken != sim.takenPerNumber().cend(); ++taken)
            EXPECT_EQ(taken.value(), 1) << taken.key().toStdString();
        EXPECT_EQ(firstColumn(fresh.connection(), u"SELECT count(*) FROM tbKSNListe WHERE durum = 4"_s),
                  QStringList{u"100"_s});
    }
}

// A gateway that never answers: the cancel ends the request in flight at once instead of waiting out the
// time-out; that request's rows read 4, the rest 2.
TEST_F(DispatcherTest, ACancelAbortsTheRequestInFlight)
{
    endpoint.chunkMessages = 100;
    // With a ten-minute time-out, the case finishes promptly only if the cancel aborts the hung
    // request.
    endpoint.timeoutMs = 600'000;
    sim.options().failure = GatewaySim::Failure::Hang;
    sim.options().failOperation = u"SendBulkSMS"_s;
    JobControl control;
    // Cancels as soon as the bulk request arrives, while the simulator holds back its reply.
    QObject::connect(&sim, &GatewaySim::requestReceived, &sim, [&](const QString &operation) {
        if (operation == u"SendBulkSMS")
            control.cancel();
    });
    const TSendResult result = TSMSGonder(db.connection(), account, endpoint).send(many(250), true, &control);

    // The 100 messages in flight are unknown, and the 150 behind them are cancelled.
    EXPECT_EQ(std::tie(result.Bilinmeyen, result.Iptal), std::tuple(100, 150));
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdHata, 150}, {mdSonucuBilinmiyor, 100}}));
    EXPECT_TRUE(rows().first().aciklama.toString().contains(u"iptal edildi, sonucu bilinmiyor"_s));
    EXPECT_TRUE(rows().last().aciklama.toString().contains(u"iptal edildi"_s));
}

// Another connection holds the database while the gateway answers. The answers are kept and written once
// the lock ends; while it lasts the progress says so. A lock that outlasts every retry leaves the rows at
// 4 and the answers in the answer file.
TEST_F(DispatcherTest, ABusyDatabaseGetsTheAnswersOnceTheLockEnds)
{
    endpoint.chunkMessages = 2;
    ConnectionParams shortWait = db.params();
    // The sending connection waits only 20 ms on a lock, so each write-back attempt during the
    // lock fails fast.
    shortWait.busyTimeoutMs = 20;
    Connection sending(u"sending"_s);
    sending.open(shortWait);
    Connection other(u"other"_s);
    other.open(db.params());
    QObject::connect(&sim, &GatewaySim::requestReceived, &sim, [&](const QString &operation) {
        // On the first SendBulkSMS, before any batch is recorded, the other connection takes a
        // write lock, so writing back the answers finds the database busy.
        if (operation == u"SendBulkSMS" && sim.batches().isEmpty())
            other.execute(u"BEGIN IMMEDIATE"_s);
    });
    QStringList statuses;
    // Collects the status texts, where the wait for the database must show up.
    JobControl control({}, [&statuses](const QString &text) { statuses << text; });

    for (const bool lockEnds : {true, false}) {
        SCOPED_TRACE(lockEnds ? "the lock ends" : "the lock outlasts the retries");
        db.connection().execute(u"DELETE FROM tbKSNListe"_s);
        sim.clearRecords();
        statuses.clear();
        TSMSGonder sender(sending, account, endpoint);
        // Answers that cannot be written are kept in this file.
        sender.setAnswerFile(db.folder() + u"/yanitlar.txt"_s);
        int waits = 0;
        // Three 1 ms waits. In the first round the callback ends the lock at the second wait, so
        // the next attempt writes.
        sender.setWriteBackRetry(
            {{std::chrono::milliseconds(1), std::chrono::milliseconds(1), std::chrono::milliseconds(1)},
             [&](std::chrono::milliseconds) {
                 if (++waits == 2 && lockEnds)
                     other.execute(u"ROLLBACK"_s);
             }});
        const TSendResult result = sender.send(many(3), true, &control);
        // In the second round the lock is released only after send returns, so every retry found
        // it busy.
        if (!lockEnds)
            other.execute(u"ROLLBACK"_s);

        EXPECT_TRUE(statuses.contains(kWaitingForDatabase.toString()));
        if (lockEnds) {
            EXPECT_TRUE(result.allAnswered()) << result.Hata.toStdString();
            EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdGonderildi, 3}}));
            EXPECT_EQ(firstColumn(db.connection(), u"SELECT count(*) FROM tbKSNListe WHERE rapor_id > 0"_s),
                      QStringList{u"3"_s});
        } else {
            EXPECT_TRUE(result.Hata.contains(u"veri tabanına yazılamadı"_s)) << result.Hata.toStdString();
            // Chunks of 2: the first two answers could not be written and stay unknown, and the
            // third row could not be marked failed either.
            EXPECT_EQ(std::tie(result.Toplam, result.Bilinmeyen, result.Gonderilemedi), std::tuple(0, 2, 1));
            // The row never sent could not be marked either: it stays queued until its claim expires.
            EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdSonucuBilinmiyor, 2}, {mdSirada, 1}}));
            QFile answers(db.folder() + u"/yanitlar.txt"_s);
            ASSERT_TRUE(answers.open(QIODevice::ReadOnly));
            const QString kept = QString::fromUtf8(answers.readAll());
            for (const QString &id :
                 firstColumn(db.connection(), u"SELECT id FROM tbKSNListe WHERE durum = 4"_s))
                EXPECT_TRUE(kept.contains(u'\t' + id + u'\t')) << kept.toStdString();
        }
    }
}

// Rows a dead sender left queued go back to the queue once its claim expired; the ones it sent stay.
TEST_F(DispatcherTest, AbandonedQueuedRowsGoBackToTheQueueWhenTheirClaimExpires)
{
    TSMSGonder sender(db.connection(), account, endpoint);
    // One row sent normally; it must keep its status when the abandoned rows are taken back.
    sender.send(many(1), true);
    // A send that died after queueing two rows.
    db.connection().execute(
        u"INSERT INTO tbKSNListe (gsm, mesaj, durum, hemen_gonder, talep_sahibi, talep_bitis) "
        "VALUES ('05320000007', 'a', 5, 1, 'x', :bitis), ('05320000008', 'b', 5, 1, 'x', :bitis)"_s,
        {{u"bitis"_s, QDateTime::currentDateTime().addSecs(60)}});
    sim.clearRecords();
    // At the present time the claim still holds, so nothing is due and nothing goes out.
    EXPECT_EQ(sender.sendDue(QDateTime::currentDateTime()).queued(), 0);
    EXPECT_TRUE(sim.batches().isEmpty());
    // Two minutes later the claim has expired, so both rows are sent. The earlier row is not
    // resent, giving 3 sent in all.
    const TSendResult later = sender.sendDue(QDateTime::currentDateTime().addSecs(120));
    EXPECT_EQ(later.Basarili, 2);
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdGonderildi, 3}}));
}
