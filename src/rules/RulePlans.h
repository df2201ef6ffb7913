#pragma once

#include "compose/SendReview.h"

#include <QDateTime>
#include <QVariant>
#include <optional>
#include <vector>

class Connection;
class RuleRow;
struct RuleDefinition;

// What one rule's run would do at a moment: the messages it makes, reviewed per message group, the events
// they are about and how its run is recorded.

struct RuleBatch
{
    SendReview review;
    // The event of each review row, for the rules that mark events messaged.
    std::vector<QVariant> keys;
};

struct RulePlan
{
    bool due = false;
    // Due: the moment the run belongs to, which the last run recorded must be before (an event rule: the
    // run's own moment, recorded whatever another sender did). Not due: when it is due today, if known.
    QDateTime dueAt;
    bool eventRule = false;
    QString keyTable; // where the events go once messaged
    QString keyColumn;
    std::vector<RuleBatch> batches;
};

// The plan of `rule` with its settings `settings` at `now`, after a last run at `lastRun`; the facts are
// read from the rule's view, whose columns are `viewColumns`, only when the rule is due. Throws Error when
// the facts cannot be read or the text cannot be filled.
RulePlan planRule(Connection &erp, const RuleDefinition &rule, const RuleRow &settings,
                  const QDateTime &lastRun, const QDateTime &now, const QStringList &viewColumns,
                  const RetListesi &optOut);

// Whether the rule is switched on in `settings`.
bool isSwitchedOn(const RuleDefinition &rule, const RuleRow &settings);
