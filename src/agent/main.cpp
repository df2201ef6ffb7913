// arvi-sms-agent: runs the due automatic queries and rules and sends the due pending messages of the
// registered ERP databases, once or every interval; or tells what the rules would queue now.

#include "AgentRound.h"
#include "StopSignals.h"
#include "platform/BackgroundJob.h"
#include "platform/CommandLine.h"
#include "platform/LocalTimeZone.h"
#include "platform/RegionalSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <QThread>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"arvi-sms-agent"_s);
    // Saved queries' values and the messages' dates and numbers are read and written as the panel does.
    if (withoutRegionalSettings())
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Kayıtlı ve etkin her ERP veri tabanı için çalışma zamanı gelen kayıtlı sorguları ve otomatik "
        u"kuralları çalıştırır ve gönderme zamanı gelen bekleyen mesajları gönderir. SIGTERM ya da SIGINT, "
        u"gönderilmekte olan paket bittikten sonra durdurur."_s);
    parser.addOptions({
        {u"settings"_s, u"Panelin ayar dosyası (Settings.xml)."_s, u"PATH"_s},
        {u"once"_s, u"Bir kez çalışıp çıkar (cron ya da bir systemd zamanlayıcısı için)."_s},
        {u"interval"_s, u"Çalışmalar arasındaki saniye (varsayılan 60)."_s, u"SECONDS"_s, u"60"_s},
        {u"database"_s, u"Yalnız bu kayıtlı ERP veri tabanı, etkin olsun olmasın."_s, u"ID"_s},
        {u"dry-run"_s, u"Yalnız, veri tabanı ve otomatik kural başına bir çalışmanın şimdi kuyruğa alacağını "
                       u"listeler; hiçbir şeyi kuyruğa almaz, kaydetmez, göndermez."_s},
        {u"verbose"_s, u"--dry-run ile her mesajın numarasını ve metnini de listeler."_s},
    });
    processCommandLine(parser, QCoreApplication::arguments());

    AgentOptions options;
    if (!parser.isSet(u"settings"_s))
        failWithUsage(parser, u"--settings verilmeli."_s);
    // Made absolute so the path no longer depends on the working directory.
    options.settingsPath = QFileInfo(parser.value(u"settings"_s)).absoluteFilePath();
    // One ok flag serves both the --database and the --interval conversions; each toInt call sets
    // it anew.
    bool ok = true;
    if (parser.isSet(u"database"_s)) {
        // "abc" gives 0 with ok false and "-3" parses to -3; the test below refuses both, while
        // "7" is kept.
        options.databaseId = parser.value(u"database"_s).toInt(&ok);
        if (!ok || options.databaseId <= 0)
            failWithUsage(parser,
                          u"--database için bir veri tabanı numarası, 0'dan büyük bir tam sayı verilmeli."_s);
    }
    options.dryRun = parser.isSet(u"dry-run"_s);
    options.verbose = parser.isSet(u"verbose"_s);
    if (options.verbose && !options.dryRun)
        failWithUsage(parser, u"--verbose yalnız --dry-run ile kullanılır."_s);
    // --interval always has a value, "60" by default, so it is checked even with --once or
    // --dry-run.
    const int interval = parser.value(u"interval"_s).toInt(&ok);
    if (!ok || interval <= 0)
        failWithUsage(parser, u"--interval için 0'dan büyük bir tam sayı saniye verilmeli."_s);

    JobControl control;
    // Installed before the first round, so a stop signal during any round cancels this control.
    cancelOnStopSignals(control);
    QTextStream log(stdout);
    // Only the last round's result sets the exit status: 0 when it returned true, 1 otherwise.
    bool reached = true;
    for (;;) {
        reached = runAgentRound(options, control, log);
        // --dry-run runs a single round even without --once.
        if (parser.isSet(u"once"_s) || options.dryRun || control.isCancelled())
            break;
        // Seconds become milliseconds in 64 bits, so a large interval cannot overflow int; 60
        // gives 60000 ms.
        const QDeadlineTimer next(qint64(interval) * 1000);
        // Waiting in 200 ms steps lets a stop signal end the wait within about 200 ms instead of
        // after the whole interval.
        while (!next.hasExpired() && !control.isCancelled())
            QThread::msleep(200);
        // A cancel during the wait ends the loop without another round, keeping the previous
        // round's result.
        if (control.isCancelled())
            break;
    }
    return reached ? 0 : 1;
}
