// Dispatching a batch of 100,000 messages end to end (queue, requests of the default chunk size to the
// substitute gateway as a process on loopback, answers, write-back) against its lower bound on this machine:
// the same inserts and updates in transactions plus writing and reading the two documents, with no gateway in
// between; and the agent draining the same batch left pending.
#include "db/Schema.h"
#include "gateway/ArviXmlInterface.h"
#include "gateway/SMSSenderUnit.h"
#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Statement.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// The batch size; it also sets the totals each benchmark checks against and the number of answers
// the lower bound builds.
constexpr int Messages = 100'000;

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MB; it is the peak of the whole
// process since start, so it includes the message list and any benchmark run before.
double peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A fresh SQLite database with the system's tables.
struct Database
{
    // The members are built in declaration order, folder before connection, so the directory
    // exists before the file is made in it; the connection is destroyed before the folder removes
    // its files. The file is created empty before open, as openEmptySqlite does.
    Database() : connection(QStringLiteral("bench"))
    {
        QFile file(folder.filePath(QStringLiteral("bench.db")));
        file.open(QIODevice::WriteOnly);
        file.close();
        ConnectionParams params;
        params.provider = Provider::Sqlite;
        params.homeFolder = folder.path();
        params.database = QStringLiteral("bench.db");
        connection.open(params);
        TablolariOlustur(connection);
    }

    QTemporaryDir folder;
    Connection connection;
};

// Built once, outside the timing; each number is "0532" followed by i padded to seven digits, so i
// = 42 gives "05320000042", and all items share one recording time.
TSMSItemList messages()
{
    TSMSItemList list;
    list.reserve(Messages);
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < Messages; ++i) {
        TSMSItem item;
        item.MesajGrubu = mgMusteri;
        item.GSM = QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0'));
        item.Mesaj =
            QStringLiteral("Sayın müşterimiz, %1 numaralı siparişiniz hazırdır. İyi günler dileriz.").arg(i);
        item.KayitTarihi = now;
        list.push_back(item);
    }
    return list;
}

// The gateway simulator as a process of its own, as the real gateway would be: its memory is not ours. A
// simulator that does not start skips the benchmark.
class SimProcess
{
public:
    explicit SimProcess(benchmark::State &state)
    {
        FProcess.start(QStringLiteral(ARVISMS_GATEWAY_SIM), {QStringLiteral("--port"), QStringLiteral("0")});
        if (FProcess.waitForReadyRead(10000)) {
            // "arvi-gateway-sim listening on http://127.0.0.1:PORT/..."
            const QUrl service(QString::fromUtf8(FProcess.readLine()).section(u' ', -1).trimmed());
            endpoint.address = service.adjusted(QUrl::RemovePath).toString();
        }
        if (!started())
            state.SkipWithError("the gateway simulator did not start");
    }
    // Stops the simulator so that it does not outlive the benchmark that started it.
    ~SimProcess()
    {
        FProcess.terminate();
        FProcess.waitForFinished();
    }
    // Only a parsed address counts as started; an empty address is also what marks the skip.
    bool started() const { return !endpoint.address.isEmpty(); }

    GatewayEndpoint endpoint;

private:
    QProcess FProcess;
};

TSMSAyarlari account()
{
    TSMSAyarlari ayarlar;
    ayarlar.KullaniciAdi = QStringLiteral("arvi");
    ayarlar.Parola = QStringLiteral("parola");
    return ayarlar;
}

// One simulator serves every iteration, while each iteration gets a fresh database made with the
// timer paused, so only queueing, sending and write-back are measured.
void BM_Dispatch(benchmark::State &state)
{
    const TSMSItemList list = messages();
    const SimProcess sim(state);
    if (!sim.started())
        return;
    for (auto _ : state) {
        state.PauseTiming();
        Database db;
        state.ResumeTiming();
        int toplam = 0, basarili = 0, basarisiz = 0;
        TSMSGonder sender(db.connection, account(), sim.endpoint);
        // The three counts are filled through their references; a false return or a total short of
        // the batch marks the run as failed.
        if (!sender.SMSItemListesiGonder(list, true, toplam, basarili, basarisiz) || toplam != Messages)
            state.SkipWithError("the batch was not answered in full");
    }
    state.counters["peak_MB"] = peakMemoryMb();
}

// What the agent does with the same batch left pending: claim the due rows a request at a time and submit
// them. Run it alone (--benchmark_filter=AgentDrain) for its own peak memory.
void BM_AgentDrain(benchmark::State &state)
{
    const TSMSItemList list = messages();
    const SimProcess sim(state);
    if (!sim.started())
        return;
    for (auto _ : state) {
        state.PauseTiming();
        Database db;
        {
            // All 100,000 pending rows go in under one transaction, with the timer still paused,
            // so that only sendDue's claiming and submitting is timed.
            Transaction transaction(db.connection);
            Statement insert(
                db.connection,
                QStringLiteral("INSERT INTO tbKSNListe (mesaj_grubu, gsm, mesaj, durum, hemen_gonder, "
                               "kayit_tarihi) VALUES (2, :gsm, :mesaj, 0, 1, :kayit)"));
            for (const TSMSItem &item : list)
                insert.execute({{QStringLiteral("gsm"), item.GSM},
                                {QStringLiteral("mesaj"), item.Mesaj},
                                {QStringLiteral("kayit"), item.KayitTarihi}});
            transaction.commit();
        }
        state.ResumeTiming();
        TSMSGonder sender(db.connection, account(), sim.endpoint);
        // Every queued row must come back as successful for the drain to count as complete.
        if (sender.sendDue(QDateTime::currentDateTime()).Basarili != Messages)
            state.SkipWithError("the queue was not drained in full");
    }
    state.counters["peak_MB"] = peakMemoryMb();
}

// The same database and document work as a dispatch, with the gateway's part replaced by an answer
// built in memory.
void BM_LowerBound(benchmark::State &state)
{
    const TSMSItemList list = messages();
    for (auto _ : state) {
        state.PauseTiming();
        Database db;
        state.ResumeTiming();
        Connection &con = db.connection;
        TSendSMS request(true);
        {
            Transaction transaction(con);
            // The dialect builds an insert that returns the new row's id, which scalar hands back
            // per row.
            Statement insert(
                con, con.dialect().insertReturning(
                         QStringLiteral("tbKSNListe"),
                         {QStringLiteral("mesaj_grubu"), QStringLiteral("gsm"), QStringLiteral("mesaj"),
                          QStringLiteral("durum"), QStringLiteral("hemen_gonder"),
                          QStringLiteral("kayit_tarihi"), QStringLiteral("gonderme_tarihi")},
                         QStringLiteral("id")));
            for (const TSMSItem &item : list) {
                const QVariant id =
                    insert.scalar({{QStringLiteral("mesaj_grubu"), 2},
                                   {QStringLiteral("gsm"), item.GSM},
                                   {QStringLiteral("mesaj"), item.Mesaj},
                                   {QStringLiteral("durum"), 0},
                                   {QStringLiteral("hemen_gonder"), 1},
                                   {QStringLiteral("kayit_tarihi"), item.KayitTarihi},
                                   {QStringLiteral("gonderme_tarihi"), QDateTime::currentDateTime()}});
                // The row id becomes the item's external id; the answer's EID is later turned back
                // into an int to find the row to update.
                request.AddSMSItem(item.GSM, id.toString(), item.Mesaj, QString());
            }
            transaction.commit();
        }
        const QString requestText = request.AsString();
        benchmark::DoNotOptimize(requestText.size());

        // One OK answer per message: MSGID runs from 100001 up and EID from 1 to Messages, the
        // values the update matches against id.
        QString answer = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<SENDSMS_RESULT><RTCD>1</RTCD><RSP_LIST>");
        for (int i = 1; i <= Messages; ++i)
            answer += QStringLiteral("<RSP><MSGID>%1</MSGID><EID>%2</EID><RESULT>OK</RESULT></RSP>")
                          .arg(100000 + i)
                          .arg(i);
        answer += QStringLiteral("</RSP_LIST></SENDSMS_RESULT>");
        TSendSMSResponse response;
        response.LoadFromString(answer);

        // The updates share one transaction of their own, after the answer has been parsed.
        Transaction transaction(con);
        Statement update(con,
                         QStringLiteral("UPDATE tbKSNListe SET rapor_id = :rapor_id, aciklama = :aciklama, "
                                        "durum = :durum WHERE id = :id"));
        for (const auto &item : response.ResponseList())
            update.execute({{QStringLiteral("rapor_id"), QString::number(item->MessageId())},
                            {QStringLiteral("aciklama"), item->ReturnValue()},
                            {QStringLiteral("durum"), 1},
                            {QStringLiteral("id"), item->ExternalId().toInt()}});
        transaction.commit();
    }
    state.counters["peak_MB"] = peakMemoryMb();
}

// A fixed three iterations, since each one handles the whole 100,000-message batch.
BENCHMARK(BM_Dispatch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AgentDrain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LowerBound)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The Qt application object exists for the whole run, before any benchmark starts the
    // simulator process or opens a database.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
