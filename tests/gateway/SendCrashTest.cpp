// The sending process killed at each phase of a send: afterwards no row the gateway may have received is
// left where a sender would take it again, and nothing reaches the gateway twice.
#include "GatewaySim.h"
#include "db/Schema.h"
#include "gateway/MessageQueue.h"
#include "gateway/SMSSenderUnit.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// ARVISMS_CRASH_MESSAGES sets the size of the send (100,000 by hand; fewer keeps the suite fast).
int messageCount()
{
    const int configured = qEnvironmentVariableIntValue("ARVISMS_CRASH_MESSAGES");
    return configured > 0 ? configured : 10'000;
}

} // namespace

TEST(SendCrash, AKilledSendLeavesNothingToSendTwice)
{
    QString journal;
    // Each phase arms the kill on what the gateway sees; the simulator runs on this thread, so a kill in
    // its signal happens before it goes on.
    const struct
    {
        const char *name;
        std::function<void(GatewaySim &, QProcess &)> arm;
    } phases[] = {
        // The rollback journal exists while the queueing transaction is open.
        {"while queueing",
         [&](GatewaySim &, QProcess &sender) {
             EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(journal); }, 60'000));
             sender.kill();
         }},
        {"after the request left",
         [](GatewaySim &sim, QProcess &sender) {
             QObject::connect(&sim, &GatewaySim::requestReceived, &sender,
                              [&sender](const QString &operation) {
                                  if (operation == u"SendBulkSMS")
                                      sender.kill();
                              });
         }},
        {"after the answer came",
         [](GatewaySim &sim, QProcess &sender) {
             QObject::connect(&sim, &GatewaySim::requestAnswered, &sender,
                              [&sender](const QString &operation) {
                                  if (operation == u"SendBulkSMS")
                                      sender.kill();
                              });
         }},
        {"during the write-back",
         [](GatewaySim &sim, QProcess &sender) {
             QObject::connect(&sim, &GatewaySim::requestAnswered, &sender,
                              [&sender](const QString &operation) {
                                  if (operation == u"SendBulkSMS")
                                      QTimer::singleShot(3, &sender, [&sender] { sender.kill(); });
                              });
         }},
    };
    for (const auto &phase : phases) {
        SCOPED_TRACE(phase.name);
        TestDatabase db;
        TablolariOlustur(db.connection());
        journal = db.folder() + u'/' + db.params().database + u"-journal";
        GatewaySim sim;
        ASSERT_TRUE(sim.listen());

        QProcess sender;
        sender.start(
            QStringLiteral(ARVISMS_TEST_SENDER),
            {db.folder(), db.params().database, sim.baseUrl().toString(), QString::number(messageCount())});
        ASSERT_TRUE(sender.waitForStarted());
        phase.arm(sim, sender);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sender.state() == QProcess::NotRunning; }, 120'000));
        EXPECT_EQ(sender.exitStatus(), QProcess::CrashExit) << "the send ended before its phase";
        sim.disconnect(&sender);

        // Nothing may be pending that the gateway may have received; what it received is not left at 0.
        Connection &con = db.connection();
        EXPECT_EQ(firstColumn(con, u"SELECT count(*) FROM tbKSNListe WHERE durum = 0"_s),
                  QStringList{u"0"_s});
        QSet<QString> received;
        for (const GatewaySim::Batch &batch : sim.batches())
            for (const GatewaySim::Recipient &recipient : batch.recipients)
                received.insert(recipient.externalId);
        QSqlQuery rows = con.query(u"SELECT id, durum FROM tbKSNListe"_s);
        int checked = 0;
        while (rows.next()) {
            if (received.contains(rows.value(0).toString())) {
                EXPECT_NE(rows.value(1).toInt(), int(mdHata)) << "a received message reads as not sent";
                ++checked;
            }
        }
        EXPECT_EQ(checked, received.size());

        // Whatever sends pending messages finds nothing; no number reached the gateway twice.
        GatewayEndpoint endpoint = GatewayEndpointFromSettings(sim.baseUrl().toString());
        EXPECT_TRUE(TSMSGonder(con, {}, endpoint).SMSGonder());
        QMap<QString, int> perNumber;
        for (const GatewaySim::Batch &batch : sim.batches())
            for (const GatewaySim::Recipient &recipient : batch.recipients)
                ++perNumber[recipient.targetAddress];
        EXPECT_EQ(std::count_if(perNumber.cbegin(), perNumber.cend(), [](int n) { return n > 1; }), 0);
    }
}

// A send of ten requests killed when the third arrives: the two answered rows are final, the third
// request's rows are unknown and stay so, and the seven never sent go out with the queue's sender once the
// dead sender's claim expired. Counted at the gateway, after an operator's "Tekrar Gönder" of the failed
// rows and a round of the queue's sender, no number is reached twice.
TEST(SendCrash, TheNeverSentRowsOfAKilledSendGoOutWithTheQueue)
{
    TestDatabase db;
    TablolariOlustur(db.connection());
    GatewaySim sim;
    ASSERT_TRUE(sim.listen());
    QProcess sender;
    int sends = 0;
    QObject::connect(&sim, &GatewaySim::requestReceived, &sender, [&](const QString &operation) {
        if (operation == u"SendBulkSMS" && ++sends == 3)
            sender.kill();
    });
    sender.start(QStringLiteral(ARVISMS_TEST_SENDER),
                 {db.folder(), db.params().database, sim.baseUrl().toString(), u"10000"_s});
    ASSERT_TRUE(sender.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sender.state() == QProcess::NotRunning; }, 120'000));
    sim.disconnect(&sender);

    Connection &con = db.connection();
    const auto countOf = [&con](TMesajDurumu durum) {
        return con
            .scalar(u"SELECT count(*) FROM tbKSNListe WHERE durum = :durum"_s, {{u"durum"_s, int(durum)}})
            .toInt();
    };
    EXPECT_EQ(countOf(mdGonderildi), 2000);
    EXPECT_EQ(countOf(mdSonucuBilinmiyor), 1000);
    EXPECT_EQ(countOf(mdSirada), 7000);

    QVariantList failed;
    for (const QString &id : firstColumn(con, u"SELECT id FROM tbKSNListe WHERE durum = 2"_s))
        failed << id.toLongLong();
    resendMessages(con, failed, {});
    TSMSGonder queue(con, {}, GatewayEndpointFromSettings(sim.baseUrl().toString()));
    // Before the claim expires the rows are the dead sender's; after it they are the queue's.
    EXPECT_EQ(queue.sendDue(QDateTime::currentDateTime()).queued(), 0);
    const TSendResult round = queue.sendDue(QDateTime::currentDateTime().addSecs(60 * 60));
    EXPECT_EQ(round.Basarili, 7000);
    EXPECT_EQ(countOf(mdGonderildi), 9000);
    EXPECT_EQ(countOf(mdSonucuBilinmiyor), 1000);
    EXPECT_EQ(sim.takenPerNumber().size(), 10000);
    EXPECT_EQ(std::count_if(sim.takenPerNumber().cbegin(), sim.takenPerNumber().cend(),
                            [](int n) { return n > 1; }),
              0);
}
