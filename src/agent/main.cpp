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
        u"Runs the saved queries and the automatic rules whose run is due and sends the pending messages "
        "whose time has come, for every active registered ERP database. SIGTERM or SIGINT ends it after the batch in flight."_s);
    parser.addOptions({
        {u"settings"_s, u"The panel's settings file (Settings.xml)."_s, u"PATH"_s},
        {u"once"_s, u"Run once and exit (for cron or a systemd timer)."_s},
        {u"interval"_s, u"Seconds between runs (default 60)."_s, u"SECONDS"_s, u"60"_s},
        {u"database"_s, u"Only this registered ERP database, active or not."_s, u"ID"_s},
        {u"dry-run"_s, u"Only list, per database and automatic rule, what a round would queue now; queue, "
                       "record and send nothing."_s},
        {u"verbose"_s, u"With --dry-run, also list each message's number and text."_s},
    });
    processCommandLine(parser, QCoreApplication::arguments());

    AgentOptions options;
    if (!parser.isSet(u"settings"_s))
        failWithUsage(parser, u"--settings is required."_s);
    options.settingsPath = QFileInfo(parser.value(u"settings"_s)).absoluteFilePath();
    bool ok = true;
    if (parser.isSet(u"database"_s)) {
        options.databaseId = parser.value(u"database"_s).toInt(&ok);
        if (!ok || options.databaseId <= 0)
            failWithUsage(parser, u"--database needs a database id, a whole number above 0."_s);
    }
    options.dryRun = parser.isSet(u"dry-run"_s);
    options.verbose = parser.isSet(u"verbose"_s);
    if (options.verbose && !options.dryRun)
        failWithUsage(parser, u"--verbose goes with --dry-run."_s);
    const int interval = parser.value(u"interval"_s).toInt(&ok);
    if (!ok || interval <= 0)
        failWithUsage(parser, u"--interval needs a whole number of seconds above 0."_s);

    JobControl control;
    cancelOnStopSignals(control);
    QTextStream log(stdout);
    bool reached = true;
    for (;;) {
        reached = runAgentRound(options, control, log);
        if (parser.isSet(u"once"_s) || options.dryRun || control.isCancelled())
            break;
        const QDeadlineTimer next(qint64(interval) * 1000);
        while (!next.hasExpired() && !control.isCancelled())
            QThread::msleep(200);
        if (control.isCancelled())
            break;
    }
    return reached ? 0 : 1;
}
