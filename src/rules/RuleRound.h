#pragma once

#include "gateway/SMSSenderUnit.h"

#include <QDateTime>
#include <QString>
#include <vector>

// One round of the automatic message rules on one ERP database.

enum class RuleRoundMode
{
    Queue,  // queue the due messages and record the runs
    DryRun, // only tell what a round would queue now; nothing is written
};

// What a round did with one rule.
struct RuleOutcome
{
    enum class State
    {
        Off,
        NotDue,
        Queued,
        WouldQueue,   // a dry run's result
        RunElsewhere, // another sender made this run first
        Failed,       // nothing queued, the run not recorded: tried again the next round
    };

    QString rule;
    State state = State::Off;
    QDateTime dueAt; // NotDue: when it is due today, when known
    int messages = 0;
    QString leftOut;    // the review's count of the messages left out, by reason; empty when none was
    QString error;      // Failed: why, in Turkish
    TSMSItemList items; // WouldQueue: the messages

    // Whether the round did or tried something with the rule, so that it is worth a line of the agent's
    // log: it queued or left out messages, failed, or found its run made by another sender.
    bool worthLogging() const
    {
        return state == State::Failed || state == State::RunElsewhere ||
               (state == State::Queued && (messages > 0 || !leftOut.isEmpty()));
    }
    // One line (with `verbose`, for a dry run, a further line per message with its number and text).
    QString logLine(bool verbose = false) const;
};

// Runs every rule that is switched on and due at `now` on the ERP database of `sender`: it reads the facts of
// its run from its view (never more than the run's window), fills its text for each of them, reviews the
// messages (unusable and repeated numbers, texts with a gap and, for commercial rules, the opt-out list
// leave them out) and, in one transaction, queues the rest as pending, marks the events messaged and records
// the run, so two agents, or a crash, never make a message twice. A rule that fails (its view missing, its
// text empty) queues nothing and is not recorded; the others still run. A dry run writes nothing and tells
// about every rule.
std::vector<RuleOutcome> runRuleRound(TSMSGonder &sender, const QDateTime &now, RuleRoundMode mode);
