#include "gateway/SMSSenderUnit.h"

#include "GatewaySim.h"
#include "db/Schema.h"
#include "platform/BackgroundJob.h"
#include "platform/Error.h"
#include "support/TestDatabase.h"

#include <QMap>
#include <QSqlQuery>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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
        ASSERT_TRUE(sim.listen()) << sim.errorString().toStdString();
        endpoint.address = sim.baseUrl().toString();
        account.KullaniciAdi = u"arvi"_s;
        account.Parola = u"gizli"_s;
        account.KanalKodu = u"KAMPANYA"_s;
        account.Developer = u"JOB-7"_s;
    }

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
        for (const GatewaySim::Batch &batch : sim.batches())
            for (const GatewaySim::Recipient &recipient : batch.recipients)
                ++counts[recipient.targetAddress];
        return counts;
    }

    QStringList operations() const
    {
        QStringList result;
        for (const auto &request : sim.requests())
            result << request.operation;
        return result;
    }

    TestDatabase db;
    GatewaySim sim;
    GatewayEndpoint endpoint;
    TSMSAyarlari account;
    const QDateTime deferredTo{QDate(2013, 4, 1), QTime(9, 30)};
    int toplam = -1, basarili = -1, basarisiz = -1;
};

} // namespace

TEST_F(DispatcherTest, EmptyListQueuesAndSendsNothing)
{
    TSMSGonder sender(db.connection(), account, endpoint);
    EXPECT_TRUE(sender.SMSItemListesiGonder({}, true, toplam, basarili, basarisiz));
    EXPECT_EQ(std::tie(toplam, basarili, basarisiz), std::tuple(0, 0, 0));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(sim.requests().isEmpty());
    EXPECT_TRUE(sender.SMSGonder());
    EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(DispatcherTest, AnswersAreWrittenIntoTheirRows)
{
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
        EXPECT_EQ(batch.recipients[i].externalId, QString::number(i + 1));
        EXPECT_EQ(batch.recipients[i].messageText, u"Merhaba &amp; hoş geldiniz"_s);
        EXPECT_EQ(stored[i].durum, i < 2 ? mdGonderildi : mdHata);
        EXPECT_EQ(stored[i].raporId.toString().startsWith(u'-'), i == 2);
        EXPECT_FALSE(stored[i].aciklama.toString().isEmpty());
        EXPECT_EQ(stored[i].hemenGonder, 1);
        EXPECT_TRUE(stored[i].gondermeBaslangic.isNull());
    }
}

TEST_F(DispatcherTest, MessageIdZeroIsAccepted)
{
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
    sender.send({item(u"05321112233"_s, false), item(u"05321112244"_s), item(u"05321112255"_s)}, true);
    // Two rows put back for another attempt; the third stays as the gateway answered it.
    db.connection().execute(u"UPDATE tbKSNListe SET durum = 0 WHERE id <= 2"_s);
    sim.clearRecords();

    EXPECT_TRUE(sender.SMSGonder());
    ASSERT_EQ(sim.batches().size(), 1);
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
    db.connection().execute(u"UPDATE tbKSNListe SET gonderme_tarihi = :first"_s,
                            {{u"first"_s, firstAttempt}});
    db.connection().execute(u"UPDATE tbKSNListe SET durum = 0 WHERE id = 1"_s);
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
    db.connection().execute(
        u"CREATE TRIGGER only_one BEFORE INSERT ON tbKSNListe "
        "WHEN (SELECT count(*) FROM tbKSNListe) > 0 BEGIN SELECT RAISE(ABORT, 'dolu'); END"_s);
    TSMSGonder sender(db.connection(), account, endpoint);
    EXPECT_THROW(sender.SMSItemListesiGonder({item(u"05321112233"_s), item(u"05321112244"_s)}, true, toplam,
                                             basarili, basarisiz),
                 DatabaseError);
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
    EXPECT_EQ(sim.batches()[0].token, sim.batches()[2].token);
    EXPECT_EQ(result.Toplam, 2500);
    EXPECT_EQ(result.Basarili, 2500);
    EXPECT_TRUE(result.allAnswered());
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdGonderildi, 2500}}));
}

TEST_F(DispatcherTest, RequestsStayWithinTheByteLimit)
{
    endpoint.chunkBytes = 8 * 1024;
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
    EXPECT_EQ(sim.batches().size(), 100);
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdGonderildi, 100'000}}));
}

TEST_F(DispatcherTest, ARequestTheGatewayRefusesAsTooLongShowsItsReason)
{
    endpoint.chunkMessages = 100'000;
    endpoint.chunkBytes = 64 * 1024 * 1024;
    sim.options().maxRequestBytes = 64 * 1024;
    TSMSGonder sender(db.connection(), account, endpoint);
    const TSendResult result = sender.send(many(2000), true);

    EXPECT_TRUE(result.Hata.contains(u"İstek çok uzun"_s)) << result.Hata.toStdString();
    EXPECT_EQ(result.Gonderilemedi, 2000);
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdHata, 2000}}));
    EXPECT_TRUE(rows().first().aciklama.toString().contains(u"İstek çok uzun"_s));
}

// The connection is cut when the second request has been taken: its outcome is unknown, the third never
// left. No row is left where a sender would pick it up.
TEST_F(DispatcherTest, ACutConnectionLeavesTheTakenChunkUnknownAndTheRestFailed)
{
    endpoint.chunkMessages = 1000;
    sim.options().cutAfterBatches = 1;
    TSMSGonder sender(db.connection(), account, endpoint);
    const TSendResult result = sender.send(many(2500), true);

    EXPECT_EQ(sim.batches().size(), 2);
    EXPECT_EQ(result.Toplam, 1000);
    EXPECT_EQ(result.Bilinmeyen, 1000);
    EXPECT_EQ(result.Gonderilemedi, 500);
    EXPECT_TRUE(result.Hata.contains(u"yanıt alınmadan kesildi"_s)) << result.Hata.toStdString();
    EXPECT_EQ(statusCounts(),
              (QMap<int, int>{{mdGonderildi, 1000}, {mdHata, 500}, {mdSonucuBilinmiyor, 1000}}));
    const QList<Row> stored = rows();
    EXPECT_TRUE(stored[1000].aciklama.toString().startsWith(u"Sonucu bilinmiyor"_s));
    EXPECT_TRUE(stored[2000].aciklama.toString().startsWith(u"Gönderilmedi"_s));
}

TEST_F(DispatcherTest, AnswersAreCountedOnceAndStrangeIdsIgnored)
{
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
        bool loginRefused;
    } cases[] = {
        {"login refused", [](GatewaySim &s, GatewayEndpoint &) { s.options().refuseLogin = true; },
         u"girişi reddetti"_s, true},
        {"connection refused",
         [closedPort](GatewaySim &, GatewayEndpoint &e) {
             e.address = u"http://127.0.0.1:%1"_s.arg(closedPort);
         },
         u"ulaşılamadı"_s, false},
        {"SOAP fault on the send",
         [](GatewaySim &s, GatewayEndpoint &) {
             s.options().failure = GatewaySim::Failure::SoapFault;
             s.options().failOperation = u"SendBulkSMS"_s;
         },
         GatewaySim::kFaultReason.toString(), false},
        {"HTTP error on the send",
         [](GatewaySim &s, GatewayEndpoint &) {
             s.options().failure = GatewaySim::Failure::HttpError;
             s.options().failOperation = u"SendBulkSMS"_s;
         },
         u"503 Service Unavailable"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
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
        EXPECT_TRUE(again.send(many(200), true).allAnswered());
        EXPECT_TRUE(again.SMSGonder());
        const QMap<QString, int> received = receivedPerNumber();
        EXPECT_EQ(received.size(), 200);
        EXPECT_EQ(std::count(received.cbegin(), received.cend(), 1), 200);
    }
}

TEST_F(DispatcherTest, ACancelledSendStopsAfterTheRequestInFlight)
{
    endpoint.chunkMessages = 100;
    JobControl control;
    sim.options().delayMs = 0;
    // Cancelled while the first request is on its way: it is answered, the rest never leaves.
    QObject::connect(&sim, &GatewaySim::requestAnswered, &sim, [&](const QString &operation, int) {
        if (operation == u"SendBulkSMS")
            control.cancel();
    });
    TSMSGonder sender(db.connection(), account, endpoint);
    const TSendResult result = sender.send(many(350), true, &control);

    EXPECT_EQ(sim.batches().size(), 1);
    EXPECT_EQ(result.Toplam, 100);
    EXPECT_EQ(result.Iptal, 250);
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdGonderildi, 100}, {mdHata, 250}}));
    EXPECT_TRUE(rows().last().aciklama.toString().contains(u"iptal edildi"_s));
}

TEST_F(DispatcherTest, UnusableChunkLimitsAreRefusedBeforeAnythingIsQueued)
{
    for (const GatewayEndpoint &configured :
         {GatewayEndpointFromSettings({}, u"sıfır"_s, {}), GatewayEndpointFromSettings({}, {}, u"-5"_s)}) {
        TSMSGonder sender(db.connection(), account, configured);
        EXPECT_THROW(sender.send(many(2), true), GatewayError);
    }
    EXPECT_TRUE(rows().isEmpty());
    const GatewayEndpoint defaults = GatewayEndpointFromSettings({}, u" "_s, {});
    EXPECT_EQ(defaults.chunkMessages, 1000);
    EXPECT_EQ(defaults.chunkBytes, 1024 * 1024);
    EXPECT_EQ(GatewayEndpointFromSettings({}, u"250"_s, u"65536"_s).chunkBytes, 65536);
}

// Another process holds the database while the gateway answers: the answers cannot be written, and the rows
// stay "sent, no answer" instead of going back to where a sender would take them.
TEST_F(DispatcherTest, ABusyDatabaseLeavesTheAnsweredRowsUnknownAndSaysSo)
{
    endpoint.chunkMessages = 2;
    Connection other(u"other"_s);
    other.open(db.params());
    QObject::connect(&sim, &GatewaySim::requestReceived, &sim, [&](const QString &operation) {
        if (operation == u"SendBulkSMS")
            other.execute(u"BEGIN IMMEDIATE"_s);
    });
    TSMSGonder sender(db.connection(), account, endpoint);
    const TSendResult result = sender.send(many(3), true);
    other.execute(u"ROLLBACK"_s);

    EXPECT_TRUE(result.Hata.contains(u"veri tabanına yazılamadı"_s)) << result.Hata.toStdString();
    EXPECT_EQ(std::tie(result.Toplam, result.Bilinmeyen, result.Gonderilemedi), std::tuple(0, 2, 1));
    EXPECT_EQ(sim.batches().size(), 1);
    EXPECT_EQ(statusCounts(), (QMap<int, int>{{mdSonucuBilinmiyor, 3}}));
}
