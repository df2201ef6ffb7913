/*
 * Runs one round over every rule, in table order. For each rule, runRule reads its settings,
 * checks its view and plans it, then either reports what would be queued or queues it through
 * queuePlan in one transaction. The opt-out list is loaded at most once per round, by the first
 * rule that gets past the switch and view checks, and later rules share it. Each rule yields a
 * RuleOutcome, which logLine turns into a log entry. An Error in one rule marks only that rule
 * Failed, and the round goes on.
 */
#include "RuleRound.h"

#include "RuleDefinitions.h"
#include "RulePlans.h"
#include "RuleRow.h"
#include "RuleRuns.h"
#include "RuleViews.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"

#include <QLocale>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString leftOutOf(const RulePlan &plan)
{
    QStringList summaries;
    for (const RuleBatch &batch : plan.batches) {
        if (const QString summary = batch.review.leftOutSummary(); !summary.isEmpty())
            summaries.append(summary);
    }
    // Per-batch summaries are joined with "; " and empty ones skipped, so a plan with nothing left
    // out gives an empty text.
    return summaries.join(u"; "_s);
}

TSMSItemList includedMessages(const RulePlan &plan)
{
    TSMSItemList messages;
    for (const RuleBatch &batch : plan.batches) {
        TSMSItemList included = batch.review.includedMessages();
        messages.insert(messages.end(), std::make_move_iterator(included.begin()),
                        std::make_move_iterator(included.end()));
    }
    return messages;
}

// Queues the plan's messages, marks its events messaged and records the run, in one transaction. False, with
// nothing written, when another sender made the run or messaged one of its events first.
bool queuePlan(TSMSGonder &sender, const RuleDefinition &rule, const RulePlan &plan,
               const TSMSItemList &messages, const QDateTime &now)
{
    Connection &erp = sender.connection();
    RuleRuns::prepare(erp);
    Transaction transaction(erp);
    for (const RuleBatch &batch : plan.batches) {
        // Events are marked before anything is queued, so a refusal returns before the queue is
        // touched.
        for (const QVariant &key : batch.keys) {
            if (!RuleRuns::markMessaged(erp, plan.keyTable, plan.keyColumn, key))
                return false;
        }
    }
    sender.queue(messages);
    // An event rule's run is only its mark of time: its events keep it from messaging twice.
    if (!RuleRuns::record(erp, rule.lastRunColumn, now, plan.dueAt) && !plan.eventRule)
        return false;
    transaction.commit();
    return true;
}

RuleOutcome runRule(TSMSGonder &sender, const RuleDefinition &rule, const QDateTime &now, RuleRoundMode mode,
                    std::optional<RetListesi> &optOut)
{
    Connection &erp = sender.connection();
    RuleOutcome outcome;
    outcome.rule = rule.name;
    try {
        const RuleRow settings = RuleRow::read(erp, rule.settingsTable, rule.settingsKey);
        // A switched-off rule returns before the view or the opt-out list is touched.
        if (!isSwitchedOn(rule, settings))
            return outcome;
        QStringList columns;
        // A missing or faulty view becomes the rule's Failed outcome through the catch below.
        if (const QString problem = viewProblem(erp, rule.view, &columns); !problem.isEmpty())
            throw Error(problem);
        // optOut is shared by reference across the round, so only the first rule that reaches this
        // point loads it.
        if (!optOut)
            optOut = RetListesi::load(erp);
        const RulePlan plan =
            planRule(erp, rule, settings, RuleRuns::lastRun(erp, rule.lastRunColumn), now, columns, *optOut);
        if (!plan.due) {
            outcome.state = RuleOutcome::State::NotDue;
            outcome.dueAt = plan.dueAt;
            return outcome;
        }
        TSMSItemList messages = includedMessages(plan);
        // messages counts only the included messages; leftOut describes those the review left out.
        outcome.messages = int(messages.size());
        outcome.leftOut = leftOutOf(plan);
        // A dry run writes nothing and keeps the messages in the outcome for logLine's verbose
        // listing.
        if (mode == RuleRoundMode::DryRun) {
            outcome.state = RuleOutcome::State::WouldQueue;
            outcome.items = std::move(messages);
        } else {
            outcome.state = queuePlan(sender, rule, plan, messages, now) ? RuleOutcome::State::Queued
                                                                         : RuleOutcome::State::RunElsewhere;
        }
    } catch (const Error &error) {
        // simplified() folds the error text onto one line for the log.
        outcome =
            RuleOutcome{rule.name, RuleOutcome::State::Failed, {}, 0, {}, error.message().simplified(), {}};
    }
    return outcome;
}

} // namespace

QString RuleOutcome::logLine(bool verbose) const
{
    QString line = u"rule "_s + rule + u": "_s;
    switch (state) {
    case State::Off:
        return line + u"off"_s;
    case State::NotDue:
        return line + u"not due"_s +
               (dueAt.isValid() ? u" (due at %1)"_s.arg(dueAt.toString(u"HH:mm"_s)) : QString());
    case State::RunElsewhere:
        return line + u"already run by another sender"_s;
    case State::Failed:
        return line + u"not run: "_s + error;
    case State::Queued:
    // Both queue states fall through to the count below; for example, 12 queued messages give
    // "rule <name>: 12 messages queued".
    case State::WouldQueue:
        break;
    }
    line +=
        u"%1 messages %2"_s.arg(messages).arg(state == State::Queued ? u"queued"_s : u"would be queued"_s);
    if (!leftOut.isEmpty())
        line += u"; "_s + leftOut;
    if (verbose) {
        for (const TSMSItem &item : items)
            line += u"\n    "_s + item.GSM + u": "_s + readableMessage(item.Mesaj).replace(u'\n', u' ');
    }
    return line;
}

std::vector<RuleOutcome> runRuleRound(TSMSGonder &sender, const QDateTime &now, RuleRoundMode mode)
{
    std::vector<RuleOutcome> outcomes;
    // Stays empty until a rule first needs the list.
    std::optional<RetListesi> optOut;
    for (const RuleDefinition &rule : ruleDefinitions())
        outcomes.push_back(runRule(sender, rule, now, mode, optOut));
    return outcomes;
}
