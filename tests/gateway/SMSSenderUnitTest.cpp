#include "GatewaySim.h"
#include "db/Schema.h"
#include "gateway/SMSSenderUnit.h"
#include "platform/Error.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>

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
        QSqlQuery q = db.connection().query(
            u"SELECT durum, rapor_id, aciklama, hemen_gonder, gonderme_baslangic, kayit_tarihi, gonderme_tarihi "
            "FROM tbKSNListe ORDER BY id"_s);
        while (q.next())
            result << Row{q.value(0).toInt(), q.value(1),           q.value(2),          q.value(3).toInt(),
                          q.value(4),         !q.value(5).isNull(), !q.value(6).isNull()};
        return result;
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
    ASSERT_TRUE(sender.SMSItemListesiGonder({item(u"05321112233"_s), item(u"05321112244"_s), item(u"05551112255"_s)},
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

TEST_F(DispatcherTest, UnansweredMessagesStayPending)
{
    sim.options().answerLimit = 2;
    TSMSGonder sender(db.connection(), account, endpoint);
    ASSERT_TRUE(sender.SMSItemListesiGonder({item(u"05321112233"_s), item(u"05321112244"_s), item(u"05321112255"_s)},
                                            true, toplam, basarili, basarisiz));
    EXPECT_EQ(std::tie(toplam, basarili, basarisiz), std::tuple(2, 2, 0));
    EXPECT_EQ(rows().at(2).durum, mdBeklemede);
    EXPECT_TRUE(rows().at(2).raporId.isNull());
}

TEST_F(DispatcherTest, RefusedLoginLeavesEveryRowQueued)
{
    sim.options().refuseLogin = true;
    TSMSGonder sender(db.connection(), account, endpoint);
    EXPECT_FALSE(sender.SMSItemListesiGonder({item(u"05321112233"_s), item(u"05321112244"_s)}, true, toplam,
                                             basarili, basarisiz));
    EXPECT_EQ(std::tie(toplam, basarili, basarisiz), std::tuple(0, 0, 0));
    EXPECT_EQ(operations(), QStringList{u"ApiLogin"_s});
    for (const Row &row : rows()) {
        EXPECT_EQ(row.durum, mdBeklemede);
        EXPECT_TRUE(row.raporId.isNull());
        EXPECT_TRUE(row.kayitTarihi);
        EXPECT_TRUE(row.gondermeTarihi);
    }
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(DispatcherTest, DeferredMessagesCarryTheirTime)
{
    TSMSGonder sender(db.connection(), account, endpoint);
    ASSERT_TRUE(sender.SMSItemListesiGonder({item(u"05321112233"_s, false), item(u"05321112244"_s, false)}, true,
                                            toplam, basarili, basarisiz));
    EXPECT_EQ(sim.batches().first().plannedDate, u"2013-04-01T09:30:00Z"_s);
    for (const Row &row : rows()) {
        EXPECT_EQ(row.hemenGonder, 0);
        EXPECT_EQ(row.gondermeBaslangic.toString(), u"2013-04-01 09:30:00.000"_s);
    }
}

TEST_F(DispatcherTest, PendingRowsAreSubmittedWithoutADeliveryTime)
{
    sim.options().refuseLogin = true;
    TSMSGonder sender(db.connection(), account, endpoint);
    sender.SMSItemListesiGonder({item(u"05321112233"_s, false), item(u"05321112244"_s)}, true, toplam, basarili,
                                basarisiz);
    sim.options().refuseLogin = false;
    sim.clearRecords();

    EXPECT_TRUE(sender.SMSGonder());
    ASSERT_EQ(sim.batches().size(), 1);
    EXPECT_TRUE(sim.batches().first().plannedDate.isEmpty());
    EXPECT_EQ(sim.batches().first().recipients.size(), 2);
    for (const Row &row : rows())
        EXPECT_EQ(row.durum, mdGonderildi);
}

TEST_F(DispatcherTest, AFailureWhileQueueingLeavesNoRowAndSendsNothing)
{
    db.connection().execute(u"CREATE TRIGGER only_one BEFORE INSERT ON tbKSNListe "
                            "WHEN (SELECT count(*) FROM tbKSNListe) > 0 BEGIN SELECT RAISE(ABORT, 'dolu'); END"_s);
    TSMSGonder sender(db.connection(), account, endpoint);
    EXPECT_THROW(sender.SMSItemListesiGonder({item(u"05321112233"_s), item(u"05321112244"_s)}, true, toplam,
                                             basarili, basarisiz),
                 DatabaseError);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(DispatcherTest, AGatewayFaultReachesTheCallerWithTheRowsQueued)
{
    sim.options().failure = GatewaySim::Failure::SoapFault;
    sim.options().failOperation = u"SendBulkSMS"_s;
    TSMSGonder sender(db.connection(), account, endpoint);
    EXPECT_THROW(sender.SMSItemListesiGonder({item(u"05321112233"_s)}, true, toplam, basarili, basarisiz),
                 GatewayError);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().first().durum, mdBeklemede);
}
