/*
 * Gathers what a rule's frame shows and renders it as Turkish text: whether the rule's view
 * serves, when the rule last ran, and how many messages that run and today queued in tbKSNListe. A
 * read failure becomes the status's problem instead of an exception.
 */
#include "RuleStatus.h"

#include "RuleDefinitions.h"
#include "RuleRuns.h"
#include "RuleViews.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

QString groupList(const RuleDefinition &rule)
{
    QStringList codes;
    // Message groups go into the IN list as their integer codes; for example, groups 3 and 7 give
    // "3, 7".
    for (const TMesajGrubu group : rule.groups)
        codes.append(QString::number(int(group)));
    return codes.join(u", "_s);
}

} // namespace

RuleStatus readRuleStatus(Connection &erp, const RuleDefinition &rule, const QDateTime &now)
{
    RuleStatus status;
    // The view check runs first; a read failure in the block below overwrites its problem text
    // with its own.
    status.problem = viewProblem(erp, rule.view);
    try {
        status.lastRun = RuleRuns::lastRun(erp, rule.lastRunColumn);
        const QString count = u"SELECT COUNT(*) FROM tbKSNListe WHERE mesaj_grubu IN ("_s + groupList(rule) +
                              u") AND kayit_tarihi "_s;
        // A run's messages carry its moment as their time of recording.
        if (status.lastRun.isValid())
            status.lastRunMessages = erp.scalar(count + u"= :son"_s, {{u"son"_s, status.lastRun}}).toInt();
        // Today starts at local midnight of `now`, so this counts every message of the rule's
        // groups recorded since then, across all runs.
        status.todayMessages =
            erp.scalar(count + u">= :bugun"_s, {{u"bugun"_s, now.date().startOfDay()}}).toInt();
    } catch (const DatabaseError &error) {
        status.problem = u"Son çalışma okunamadı: "_s + error.message().simplified();
    }
    return status;
}

QString ruleStatusText(const RuleStatus &status)
{
    QString text = status.lastRun.isValid()
                       ? u"Son çalışma: %1, %2 mesaj kuyruğa alındı. Bugün toplam %3 mesaj."_s
                             .arg(QLocale().toString(status.lastRun, u"dd.MM.yyyy HH:mm"_s))
                             .arg(status.lastRunMessages)
                             .arg(status.todayMessages)
                       : u"Kural henüz çalışmadı."_s;
    // A problem is appended even when a run is recorded, so the frame shows both lines.
    if (!status.problem.isEmpty())
        text += u'\n' + status.problem + u"; kural çalışamaz."_s;
    return text;
}
