// The headless sender: only due rows go, a deferred row goes when its time comes, two agents on one database
// send each message once, and SIGTERM ends it after the batch in flight. A due automatic query runs once,
// also with two agents; one whose query fails is not recorded as run. Due automatic rules queue each message
// once with two agents; a dry run tells what they would queue and sends nothing.
#include "GatewaySim.h"
#include "db/Schema.h"
#include "gateway/SMSSenderUnit.h"
#include "platform/data/Connection.h"
#include "platform/data/SqliteDateTime.h"
#include "platform/data/Statement.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The account password and the message texts are fixed here so that the log checks can assert that
// they never appear.
const QString kPassword = u"gizli-parola"_s;
const QString kText = u"Sayın müşterimiz, indirim sizi bekliyor"_s;
// The {{Adı}} placeholder is filled from the query's Adı column, so customer 7 gets "Sayın Müşteri
// 7, hafta sonu indirimi başladı", the text TwoAgentsRunADueScheduleOnce counts.
const QString kScheduledText = u"Sayın {{Adı}}, hafta sonu indirimi başladı"_s;

// A program database with one active ERP database (erp.db) and one inactive one that does not exist, the
// settings file naming them, and the simulator as the gateway.
class AgentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The simulator must listen before the settings are written, because the settings carry
        // its base URL.
        ASSERT_TRUE(sim.listen()) << sim.errorString().toStdString();
        // 1000 messages per request by default; the tests that need many requests rewrite the file
        // with 100.
        writeSettings(u"1000"_s);
        Connection program(u"program"_s);
        program.open(sqlite(u"program.db"_s));
        VeriTabaniTablosuOlustur(program);
        // The active row names erp.db and the inactive row names missing.db, a file never made;
        // the log checks assert that the inactive row is never named.
        program.execute(
            u"INSERT INTO tbKSNVeriTabani (sunucu, kullanici_adi, parola, veritabani, aktif) VALUES "
            "('', '', '', 'erp.db', 1), ('', '', '', 'missing.db', 0)"_s);
        erp.open(sqlite(u"erp.db"_s));
        TablolariOlustur(erp);
        // The account row holds kPassword, which the log checks look for later.
        erp.execute(u"INSERT INTO tbKSNSMSAyarlari (kullanici_adi, parola, kanal_kodu, developer) "
                    "VALUES ('arvi', :parola, 'KAMPANYA', 'JOB-7')"_s,
                    {{u"parola"_s, kPassword}});
    }

    // An empty file is an empty SQLite database; a missing one is refused.
    ConnectionParams sqlite(const QString &file) const
    {
        // Opening for writing creates the file, or empties one that exists, before any connection
        // opens it.
        QFile(QDir(folder.path()).filePath(file)).open(QIODevice::WriteOnly);
        ConnectionParams params;
        params.provider = Provider::Sqlite;
        params.homeFolder = folder.path();
        params.database = file;
        return params;
    }

    void writeSettings(const QString &messagesPerRequest)
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // %1 is the simulator's base URL and %2 is the value passed as messagesPerRequest, placed
        // in PaketBoyutu.
        file.write(
            u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ayarlar><VeriTabani><Provider>SQLite</Provider>"
            "<VeriTabaniAdi>program.db</VeriTabaniAdi></VeriTabani><SMSServis><Adres>%1</Adres>"
            "<PaketBoyutu>%2</PaketBoyutu></SMSServis></Ayarlar>\n"_s
                .arg(sim.baseUrl().toString(), messagesPerRequest)
                .toUtf8());
    }

    QString settingsPath() const { return QDir(folder.path()).filePath(u"Settings.xml"_s); }

    // A pending row; `start` invalid means "send at once".
    void queue(const QString &gsm, const QDateTime &start = {}, int durum = 0)
    {
        // Every row goes in mesaj_grubu 2. With an invalid `start`, hemen_gonder is 1 and the
        // start is a typed NULL; otherwise hemen_gonder is 0 and the start is the given time.
        erp.execute(
            u"INSERT INTO tbKSNListe (mesaj_grubu, gsm, mesaj, durum, hemen_gonder, gonderme_baslangic, "
            "kayit_tarihi) VALUES (2, :gsm, :mesaj, :durum, :hemen, :baslangic, :kayit)"_s,
            {{u"gsm"_s, gsm},
             {u"mesaj"_s, kText},
             {u"durum"_s, durum},
             {u"hemen"_s, start.isValid() ? 0 : 1},
             {u"baslangic"_s, start.isValid() ? QVariant(start) : QVariant(QMetaType::fromType<QDateTime>())},
             {u"kayit"_s, QDateTime::currentDateTime()}});
    }

    void queueMany(int count)
    {
        // A single transaction makes 5000 inserts quick, and all rows are committed before any
        // agent starts.
        Transaction transaction(erp);
        for (int i = 0; i < count; ++i)
            queue(u"0532%1"_s.arg(i, 7, 10, QLatin1Char('0')));
        transaction.commit();
    }

    // Customers 0 to count - 1, and a saved query to them run every day from midnight, never run yet.
    int scheduleCustomers(int count,
                          const QString &sql = u"SELECT adi AS \"Adı\", gsm AS \"Cep\" FROM tbMusteri"_s)
    {
        // IF NOT EXISTS lets a test call this more than once.
        erp.execute(u"CREATE TABLE IF NOT EXISTS tbMusteri (adi varchar(30), gsm varchar(20))"_s);
        Transaction transaction(erp);
        for (int i = 0; i < count; ++i)
            erp.execute(u"INSERT INTO tbMusteri VALUES (:adi, :gsm)"_s,
                        {{u"adi"_s, u"Müşteri %1"_s.arg(i)},
                         {u"gsm"_s, u"0533%1"_s.arg(i, 7, 10, QLatin1Char('0'))}});
        // The row is switched to run automatically and names Cep as the query's phone column;
        // son_gonderme_tarihi is left NULL.
        erp.execute(
            u"INSERT INTO tbKSNSorguListesi (adi, xml, otomatik_calistir, period, period_birim, saat, mesaj, "
            "cep_telefonu_alani) VALUES ('Herkes', :xml, 1, 1, 1, '1899-12-30 00:00:00.000', :mesaj, 'Cep')"_s,
            {{u"xml"_s, QString(u"<OzelSorgu><Sorgu>"_s + sql.toHtmlEscaped() + u"</Sorgu></OzelSorgu>"_s)},
             {u"mesaj"_s, kScheduledText}});
        transaction.commit();
        // max(id) is the row just inserted, as each test inserts a single schedule.
        return erp.scalar(u"SELECT max(id) FROM tbKSNSorguListesi"_s).toInt();
    }

    // `count` prepaid orders approved today and as many instalments due today, with both rules switched on
    // and due.
    void dueRules(int count)
    {
        erp.execute(u"CREATE TABLE tSiparis (siparis_kodu int, gsm varchar(20), onay_tarihi datetime)"_s);
        // The rules read the views. The plain tables behind them let the test insert rows, and the
        // dry-run test drops one view to make its rule fail.
        erp.execute(u"CREATE VIEW vwKSNOnOdemeliSiparis AS SELECT * FROM tSiparis"_s);
        erp.execute(u"CREATE TABLE tTaksit (taksit_kodu int, musteri_kodu varchar(20), gsm varchar(20), "
                    "vade_tarihi datetime, tutar money)"_s);
        erp.execute(u"CREATE VIEW vwKSNTaksit AS SELECT * FROM tTaksit"_s);
        // Approval dates and due dates are today at midnight, the day the agents run.
        const QDateTime today = QDate::currentDate().startOfDay();
        Transaction transaction(erp);
        for (int i = 0; i < count; ++i) {
            erp.execute(
                u"INSERT INTO tSiparis VALUES (:kod, :gsm, :onay)"_s,
                {{u"kod"_s, i}, {u"gsm"_s, u"0534%1"_s.arg(i, 7, 10, QLatin1Char('0'))}, {u"onay"_s, today}});
            erp.execute(
                u"INSERT INTO tTaksit VALUES (:kod, 'M', :gsm, :vade, 120.5)"_s,
                {{u"kod"_s, i}, {u"gsm"_s, u"0535%1"_s.arg(i, 7, 10, QLatin1Char('0'))}, {u"vade"_s, today}});
        }
        erp.execute(
            u"INSERT INTO tbKSNOnOdemeliSiparis (aktif, mesaj) VALUES (1, 'Siparişiniz onaylandı')"_s);
        // {{tutar}} takes the instalment's amount, which the dry-run test expects to see written
        // as 120,5.
        erp.execute(u"INSERT INTO tbKSNTaksit (aktif, saat, kalan_gun, mesaj) "
                    "VALUES (1, '1899-12-30 00:00:00.000', 0, 'Bugün {{tutar}} TL taksidiniz var')"_s);
        transaction.commit();
    }

    QVariant lastRun(int schedule)
    {
        // NULL until a run is recorded, which AScheduleWhoseQueryFailsIsNotRecordedAsRun relies
        // on.
        return erp.scalar(u"SELECT son_gonderme_tarihi FROM tbKSNSorguListesi WHERE id = :id"_s,
                          {{u"id"_s, schedule}});
    }

    QMap<QString, int> receivedPerNumber() const
    {
        QMap<QString, int> counts;
        // Recipients are counted over every batch the simulator received, so a number sent twice
        // shows 2.
        for (const GatewaySim::Batch &batch : sim.batches())
            for (const GatewaySim::Recipient &recipient : batch.recipients)
                ++counts[recipient.targetAddress];
        return counts;
    }

    QMap<QString, int> statusPerNumber()
    {
        QMap<QString, int> status;
        QSqlQuery query = erp.query(u"SELECT gsm, durum FROM tbKSNListe"_s);
        // A later row for the same number would overwrite an earlier one; each test here gives
        // each number one row.
        while (query.next())
            status.insert(query.value(0).toString(), query.value(1).toInt());
        return status;
    }

    // Starts the agent; the simulator answers while the test waits for it.
    void start(QProcess &agent, const QStringList &arguments)
    {
        // The agent's path comes from the ARVISMS_AGENT macro.
        agent.setProgram(QStringLiteral(ARVISMS_AGENT));
        // --settings goes first, so every run reads this test's Settings.xml with the simulator's
        // address.
        agent.setArguments(QStringList{u"--settings"_s, settingsPath()} + arguments);
        agent.start();
        ASSERT_TRUE(agent.waitForStarted());
    }

    void finish(QProcess &agent)
    {
        // qWaitFor runs the event loop while it waits, which lets the in-process simulator answer
        // the agent; a blocking wait would stall both. The wait gives up after 60 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return agent.state() == QProcess::NotRunning; }, 60'000));
    }

    // Declared first, so it is destroyed last, after the erp connection to a file inside it.
    QTemporaryDir folder;
    GatewaySim sim;
    Connection erp{u"erp"_s};
};

} // namespace

TEST_F(AgentTest, OnlyDueRowsGoAndADeferredRowGoesWhenItsTimeComes)
{
    // One fixed `now` goes to sendDue, so the test decides what is due: the row at now − 60 s is
    // due, and the one at now + 120 s is due only from now + 180 s.
    const QDateTime now = QDateTime::currentDateTime();
    queue(u"05320000001"_s);
    queue(u"05320000002"_s, now.addSecs(-60));
    queue(u"05320000003"_s, now.addSecs(120));
    queue(u"05320000004"_s, {}, 1); // already sent
    queue(u"05320000005"_s, {}, 4); // outcome unknown: only the operator resends it
    GatewayEndpoint endpoint;
    endpoint.address = sim.baseUrl().toString();
    TSMSAyarlari account;
    account.KullaniciAdi = u"arvi"_s;
    TSMSGonder sender(erp, account, endpoint);

    // Only rows 1 and 2 are due and pending; rows 4 and 5 are skipped by their durum of 1 and 4.
    EXPECT_EQ(sender.sendDue(now).Basarili, 2);
    EXPECT_EQ(receivedPerNumber(), (QMap<QString, int>{{u"05320000001"_s, 1}, {u"05320000002"_s, 1}}));
    EXPECT_EQ(statusPerNumber().value(u"05320000003"_s), 0);

    EXPECT_EQ(sender.sendDue(now.addSecs(180)).Basarili, 1);
    EXPECT_EQ(receivedPerNumber().value(u"05320000003"_s), 1);
    // Every pending row has been sent by now + 240 s, so nothing is left to queue.
    EXPECT_EQ(sender.sendDue(now.addSecs(240)).queued(), 0);
    EXPECT_EQ(receivedPerNumber().size(), 3);
    EXPECT_EQ(statusPerNumber().value(u"05320000005"_s), 4);
}

TEST_F(AgentTest, TwoAgentsOnOneDatabaseSendEachMessageOnce)
{
    // 5000 rows at 100 per request need many requests, which gives the two agents room to run at
    // the same time.
    constexpr int kRows = 5000;
    writeSettings(u"100"_s);
    queueMany(kRows);
    QProcess first, second;
    start(first, {u"--once"_s});
    start(second, {u"--once"_s});
    finish(first);
    finish(second);
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardOutput().toStdString();
    EXPECT_EQ(second.exitCode(), 0);

    const QMap<QString, int> received = receivedPerNumber();
    EXPECT_EQ(received.size(), kRows);
    for (auto it = received.cbegin(); it != received.cend(); ++it)
        ASSERT_EQ(it.value(), 1) << it.key().toStdString();
    // Every row ends with durum 1, and no row is left pending by either agent.
    EXPECT_EQ(erp.scalar(u"SELECT count(*) FROM tbKSNListe WHERE durum = 1"_s).toInt(), kRows);

    // One line per database and job; neither the account's password nor a message text.
    const QString log = QString::fromUtf8(first.readAllStandardOutput() + second.readAllStandardOutput());
    EXPECT_EQ(log.count(u"veri tabanı 1 ("_s + QDir(folder.path()).filePath(u"erp.db"_s) + u") kuyruk:"_s), 2)
        << log.toStdString();
    // The inactive registry row is never named.
    EXPECT_FALSE(log.contains(u"missing.db"_s));
    EXPECT_FALSE(log.contains(kPassword));
    EXPECT_FALSE(log.contains(kText));
}

TEST_F(AgentTest, SigtermFinishesTheBatchInFlightAndLeavesNoSentRowPending)
{
    constexpr int kRows = 5000;
    writeSettings(u"100"_s);
    queueMany(kRows);
    // delayMs slows the simulator so that the run is still going when the signal arrives.
    sim.options().delayMs = 20;
    QProcess agent;
    // On Unix, terminate() sends SIGTERM. Each SendBulkSMS request fires it, so the agent is asked
    // to stop while a batch is in flight.
    QObject::connect(&sim, &GatewaySim::requestReceived, &agent, [&agent](const QString &operation) {
        if (operation == u"SendBulkSMS")
            agent.terminate();
    });
    start(agent, {u"--interval"_s, u"3600"_s});
    finish(agent);
    // A normal exit with code 0 shows the signal was handled, not fatal.
    EXPECT_EQ(agent.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(agent.exitCode(), 0);

    const QMap<QString, int> received = receivedPerNumber();
    const QMap<QString, int> status = statusPerNumber();
    // Some rows went but not all, so the signal stopped the agent between its first batch and its
    // last.
    EXPECT_GT(received.size(), 0);
    EXPECT_LT(received.size(), kRows);
    for (auto it = status.cbegin(); it != status.cend(); ++it) {
        // Sent rows carry the gateway's answer; the rest were never claimed.
        ASSERT_EQ(it.value(), received.contains(it.key()) ? 1 : 0) << it.key().toStdString();
    }
}

TEST_F(AgentTest, AnUnreachableDatabaseMakesTheExitCodeNonZero)
{
    // Id 2 is the inactive row that points at missing.db, and id 9 names no row at all; both must
    // exit with 1.
    for (const QString &id : {u"2"_s, u"9"_s}) {
        QProcess agent;
        start(agent, {u"--once"_s, u"--database"_s, id});
        finish(agent);
        EXPECT_EQ(agent.exitCode(), 1) << id.toStdString();
    }
    // The simulator received no request at all.
    EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(AgentTest, TwoAgentsRunADueScheduleOnce)
{
    constexpr int kCustomers = 300;
    const int schedule = scheduleCustomers(kCustomers);
    // One second is taken off so that a run recorded within the same second still compares as
    // later.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QProcess first, second;
    start(first, {u"--once"_s});
    start(second, {u"--once"_s});
    finish(first);
    finish(second);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);

    const QMap<QString, int> received = receivedPerNumber();
    EXPECT_EQ(received.size(), kCustomers);
    for (auto it = received.cbegin(); it != received.cend(); ++it)
        ASSERT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_EQ(erp.scalar(u"SELECT count(*) FROM tbKSNListe WHERE durum = 1 AND mesaj_grubu = 2 AND "
                         "mesaj = 'Sayın Müşteri 7, hafta sonu indirimi başladı'"_s)
                  .toInt(),
              1);
    // Both sides are text in SqliteDateTime's format and are compared as strings.
    EXPECT_GE(lastRun(schedule).toString(), SqliteDateTime::format(before));

    // One run, one line for it; the other agent found it run or not due. No message text in the log.
    const QString log = QString::fromUtf8(first.readAllStandardOutput() + second.readAllStandardOutput());
    EXPECT_EQ(log.count(u"zamanlama %1 (Herkes): %2 mesaj kuyruğa alındı"_s.arg(schedule).arg(kCustomers)), 1)
        << log.toStdString();
    // "indirim" comes only from the message text, so finding it would mean a message reached the
    // log.
    EXPECT_FALSE(log.contains(u"indirim"_s));
}

TEST_F(AgentTest, AScheduleWhoseQueryFailsIsNotRecordedAsRun)
{
    // tbYok is never created, so the query fails.
    const int schedule = scheduleCustomers(3, u"SELECT adi, gsm AS Cep FROM tbYok"_s);
    QProcess agent;
    start(agent, {u"--once"_s});
    finish(agent);
    const QString log = QString::fromUtf8(agent.readAllStandardOutput());
    EXPECT_EQ(agent.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(log.contains(u"zamanlama %1 (Herkes): çalıştırılmadı: "_s.arg(schedule)))
        << log.toStdString();
    EXPECT_TRUE(log.contains(u"tbYok"_s));
    EXPECT_TRUE(lastRun(schedule).isNull());
    // Nothing is queued and nothing is sent for the failed schedule.
    EXPECT_EQ(erp.scalar(u"SELECT count(*) FROM tbKSNListe"_s).toInt(), 0);
    EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(AgentTest, TwoAgentsQueueEachMessageOfTheDueRulesOnce)
{
    // 300 facts per rule give 600 messages in all.
    constexpr int kFacts = 300;
    dueRules(kFacts);
    QProcess first, second;
    start(first, {u"--once"_s});
    start(second, {u"--once"_s});
    finish(first);
    finish(second);
    const QString log = QString::fromUtf8(first.readAllStandardOutput() + second.readAllStandardOutput());
    EXPECT_EQ(first.exitCode(), 0) << log.toStdString();
    EXPECT_EQ(second.exitCode(), 0);

    const QMap<QString, int> received = receivedPerNumber();
    EXPECT_EQ(received.size(), 2 * kFacts);
    for (auto it = received.cbegin(); it != received.cend(); ++it)
        ASSERT_EQ(it.value(), 1) << it.key().toStdString();
    // The order rule's 300 rows are sent (durum 1), and the instalment rule's rows are counted by
    // their own mesaj_grubu.
    EXPECT_EQ(erp.scalar(u"SELECT count(*) FROM tbKSNListe WHERE durum = 1 AND mesaj_grubu = 7"_s).toInt(),
              kFacts);
    EXPECT_EQ(erp.scalar(u"SELECT count(*) FROM tbKSNListe WHERE mesaj_grubu = 10"_s).toInt(), kFacts);
    // The instalment rule ran once; the other agent found it run, or ran after it and found it not due.
    EXPECT_EQ(log.count(u"rule Taksit Hatırlatma: %1 messages queued"_s.arg(kFacts)), 1) << log.toStdString();
    // "taksidiniz" appears only in the instalment text, so it must not reach the log.
    EXPECT_FALSE(log.contains(u"taksidiniz"_s));
}

TEST_F(AgentTest, ADryRunTellsWhatTheRulesWouldQueueAndSendsNothing)
{
    dueRules(2);
    // Dropping the order view makes that rule fail. The dry run must report it as not run while
    // the instalment rule still reports.
    erp.execute(u"DROP VIEW vwKSNOnOdemeliSiparis"_s);
    QProcess agent;
    start(agent, {u"--dry-run"_s, u"--verbose"_s});
    finish(agent);
    const QString log = QString::fromUtf8(agent.readAllStandardOutput());
    EXPECT_EQ(agent.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(log.contains(u"veri tabanı 1 ("_s + QDir(folder.path()).filePath(u"erp.db"_s) +
                             u") rule Taksit Hatırlatma: 2 messages would be queued\n"_s
                             "    5350000000: Bugün 120,5 TL taksidiniz var\n"_s))
        << log.toStdString();
    EXPECT_TRUE(
        log.contains(u"rule Ön Ödemeli Sipariş Onay: not run: vwKSNOnOdemeliSiparis görünümü bulunamadı"_s));
    EXPECT_TRUE(log.contains(u"rule Özel Günler: off"_s));
    // With no "queue:" line in the log, the dry run queued nothing.
    EXPECT_FALSE(log.contains(u"queue:"_s));
    EXPECT_EQ(erp.scalar(u"SELECT count(*) FROM tbKSNListe"_s).toInt(), 0);
    // The last-check column stays NULL, so a dry run records no rule run.
    EXPECT_TRUE(erp.scalar(u"SELECT taksit_hatirlatma FROM tbKSNSonKontrol"_s).isNull());
    EXPECT_TRUE(sim.requests().isEmpty());

    // --verbose only goes with a dry run.
    QProcess refused;
    // --verbose without --dry-run is refused with exit code 2.
    start(refused, {u"--verbose"_s});
    finish(refused);
    EXPECT_EQ(refused.exitCode(), 2);
}
