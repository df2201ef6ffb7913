#pragma once

#include <QDateTime>
#include <QString>

class Connection;
struct RuleDefinition;

// What a rule's frame tells under its settings: when the rule last ran, what it queued, and whether its
// view serves in the ERP database.
struct RuleStatus
{
    QDateTime lastRun; // invalid: never
    int lastRunMessages = 0;
    int todayMessages = 0;
    QString problem; // why the rule cannot run; empty when it can
};

// Reads the status of `rule` in the database on `erp` at `now`. Throws nothing: what cannot be read is the
// problem.
RuleStatus readRuleStatus(Connection &erp, const RuleDefinition &rule, const QDateTime &now);

// The status as the frame shows it, in one or two lines.
QString ruleStatusText(const RuleStatus &status);
