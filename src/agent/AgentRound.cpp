/*
 * Runs one agent round: it reads the settings file, opens the program database only long enough to
 * list the registered ERP databases, then handles each database in turn. Each database gets a
 * fresh, uniquely named connection. After its tables are created, either only the rules run (dry
 * run), or due schedules, rules and sending of due messages run in that order. Every stage catches
 * `Error` on its own and logs one line through the shared `write` lambda, so one failing database
 * or stage does not stop the next.
 */
#include "AgentRound.h"

#include "db/Schema.h"
#include "gateway/SMSAyarlari.h"
#include "gateway/SMSSenderUnit.h"
#include "platform/BackgroundJob.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "queries/QuerySchedule.h"
#include "rules/RuleRound.h"
#include "settings/AyarlarXML.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <atomic>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// `id` is the row's key in tbKSNVeriTabani, and `params` is the shared base with the row's server,
// user, password and database written over it.
struct RegisteredDatabase
{
    int id = 0;
    ConnectionParams params;
};

// Connection names are per process: a round on another thread must not take this one's.
QString connectionName(const QString &role)
{
    // The prefix increment makes the first name "agent-program-1", the next "agent-erp-2", and so
    // on; because the counter is atomic, two threads never get the same number.
    static std::atomic_int serial = 0;
    return u"agent-%1-%2"_s.arg(role).arg(++serial);
}

QString now()
{
    return QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QString describe(const RegisteredDatabase &database)
{
    const ConnectionParams &params = database.params;
    // A SQLite database is named by its file path, any other provider by "server/database".
    return u"veri tabanı %1 (%2)"_s.arg(database.id)
        .arg(params.provider == Provider::Sqlite ? params.sqliteFilePath()
                                                 : params.server + u'/' + params.database);
}

std::vector<RegisteredDatabase> registeredDatabases(Connection &program, const ConnectionParams &base,
                                                    int onlyId)
{
    std::vector<RegisteredDatabase> databases;
    // With `onlyId` above 0 only that row is read, whether active or not, and the map binds `:id`;
    // otherwise every row with aktif = 1 is read, in id order.
    QSqlQuery query =
        program.query(u"SELECT id, sunucu, kullanici_adi, parola, veritabani FROM tbKSNVeriTabani WHERE "_s +
                          (onlyId > 0 ? u"id = :id"_s : u"aktif = 1"_s) + u" ORDER BY id"_s,
                      onlyId > 0 ? QVariantMap{{u"id"_s, onlyId}} : QVariantMap{});
    while (query.next()) {
        RegisteredDatabase database{query.value(0).toInt(), base};
        database.params.server = query.value(1).toString();
        database.params.user = query.value(2).toString();
        database.params.password = query.value(3).toString();
        database.params.database = query.value(4).toString();
        databases.push_back(database);
    }
    return databases;
}

QString queueLine(const TSendResult &result)
{
    // The last count adds cancelled messages to those not sent, and the gateway's error, if any,
    // is appended as the reason the queue stopped.
    QString line =
        u"kuyruk: %1 alındı, %2 kabul edildi, %3 reddedildi, %4 sonucu bilinmiyor, %5 gönderilmedi"_s.arg(
            QString::number(result.queued()), QString::number(result.Basarili),
            QString::number(result.Basarisiz), QString::number(result.Bilinmeyen),
            QString::number(result.Gonderilemedi + result.Iptal));
    if (!result.Hata.isEmpty())
        line += u"; durdu: "_s + result.Hata;
    return line;
}

// The due automatic queries of one database, a log line for each: their messages are queued for the queue
// job that follows. A schedule that fails is not recorded as run, so it is tried again the next round.
void queueDueSchedules(TSMSGonder &sender, const QString &database, JobControl &control,
                       const std::function<void(const QString &)> &write)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (const QuerySchedule &schedule : automaticQueries(sender.connection())) {
        // Cancellation is checked before each schedule, so a stop takes effect between schedules
        // and not within one.
        if (control.isCancelled())
            return;
        if (!schedule.isDue(now))
            continue;
        const QString name =
            database + u" zamanlama %1 (%2): "_s.arg(schedule.id).arg(schedule.adi.simplified());
        try {
            const std::optional<ScheduledRun> run = queueScheduledRun(sender, schedule, now, QLocale());
            // An empty result means another sender already ran this schedule, so nothing was
            // queued here.
            if (!run)
                write(name + u"başka bir gönderici çalıştırdı"_s);
            else
                write(name +
                      u"%1 mesaj kuyruğa alındı, ret listesindeki %2 numara çıkarıldı"_s.arg(run->queued)
                          .arg(run->optedOut) +
                      (run->leftOut.isEmpty() ? QString() : u"; "_s + run->leftOut));
        } catch (const Error &error) {
            // Catching here keeps a failing schedule from ending the loop; the schedules after it
            // are still tried.
            write(name + u"çalıştırılmadı: "_s + error.message().simplified());
        }
    }
}

// The automatic rules of one database: a line for each that did something, or in a dry run for each rule.
void runRules(TSMSGonder &sender, const QString &database, const AgentOptions &options,
              const std::function<void(const QString &)> &write)
{
    const RuleRoundMode mode = options.dryRun ? RuleRoundMode::DryRun : RuleRoundMode::Queue;
    for (const RuleOutcome &outcome : runRuleRound(sender, QDateTime::currentDateTime(), mode)) {
        // Outside a dry run, only outcomes that report `worthLogging` are written; `verbose` is
        // passed on to the log line.
        if (options.dryRun || outcome.worthLogging())
            write(database + u' ' + outcome.logLine(options.verbose));
    }
}

} // namespace

bool runAgentRound(const AgentOptions &options, JobControl &control, QTextStream &log)
{
    // Each line starts with the local time and is flushed at once by `Qt::endl`.
    const auto write = [&log](const QString &line) { log << now() << u' ' << line << Qt::endl; };
    ConnectionParams base;
    GatewayEndpoint endpoint;
    std::vector<RegisteredDatabase> databases;
    // The program connection lives only inside this block; only the list of databases leaves it.
    // Any failure here logs one line and ends the round as unreachable.
    try {
        const TXMLAyarlarType ayarlar = AyarlarYukle(options.settingsPath);
        const TXMLVeriTabaniType veriTabani = ayarlar.VeriTabani();
        base.provider = providerFromName(veriTabani.Provider());
        base.homeFolder = QFileInfo(options.settingsPath).absolutePath();
        endpoint = GatewayEndpointFromSettings(ayarlar.SMSServisAdres(), ayarlar.SMSServisPaketBoyutu(),
                                               ayarlar.SMSServisAzamiIstekBoyutu());
        ConnectionParams programParams = base;
        programParams.server = veriTabani.Sunucu();
        programParams.user = veriTabani.KullaniciAdi();
        programParams.password = veriTabani.Parola();
        programParams.database = veriTabani.VeriTabaniAdi();
        Connection program(connectionName(u"program"_s));
        program.open(programParams);
        program.useDayMonthYear();
        databases = registeredDatabases(program, base, options.databaseId);
    } catch (const Error &error) {
        write(u"program veri tabanı: "_s + error.message());
        return false;
    }
    // An id that was asked for but matches no row counts as a failure; with id 0 and no active
    // rows, the loop does nothing and the round returns true.
    if (databases.empty() && options.databaseId > 0) {
        write(u"veri tabanı %1: kayıtlı değil"_s.arg(options.databaseId));
        return false;
    }

    // Only an ERP database that cannot be opened clears this flag; errors while queuing or sending
    // are logged and leave it true.
    bool reached = true;
    for (const RegisteredDatabase &database : databases) {
        if (control.isCancelled())
            break;
        Connection erp(connectionName(u"erp"_s));
        try {
            erp.open(database.params);
            erp.useDayMonthYear();
            // The tables as this version sends with them.
            TablolariOlustur(erp);
        } catch (const Error &error) {
            write(describe(database) + u": ulaşılamadı: "_s + error.message());
            reached = false;
            continue;
        }
        try {
            TSMSGonder sender(erp, readGatewayAccount(erp), endpoint);
            // A dry run skips schedules and sending entirely, so nothing is queued or sent.
            if (options.dryRun) {
                runRules(sender, describe(database), options, write);
                continue;
            }
            // This separate catch lets the rules and the sending still run for this database when
            // the schedules fail.
            try {
                queueDueSchedules(sender, describe(database), control, write);
            } catch (const Error &error) {
                write(describe(database) + u" zamanlamalar: "_s + error.message());
            }
            runRules(sender, describe(database), options, write);
            // `control` is passed on so that a cancel can stop the sending part way.
            write(describe(database) + u' ' +
                  queueLine(sender.sendDue(QDateTime::currentDateTime(), &control)));
        } catch (const Error &error) {
            // This catches failures from reading the gateway account, from the rules or from
            // sending, and logs them against this database.
            write(describe(database) + u" kuyruk: "_s + error.message());
        }
    }
    return reached;
}
