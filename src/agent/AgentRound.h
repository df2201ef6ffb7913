#pragma once

#include <QString>

class JobControl;
class QTextStream;

struct AgentOptions
{
    QString settingsPath; // the panel's Settings.xml
    int databaseId = 0;   // one registered ERP database; 0: every active one
    bool dryRun = false;  // only tell what the automatic rules would queue now
    bool verbose = false; // a dry run also lists each message's number and text
};

// One round of the agent: connects the program database named by the settings file and, for every
// registered ERP database marked active (or the one asked for), queues the messages of its due automatic
// queries and automatic rules, then sends its due pending messages with the account stored in it. Writes one
// line per database and job, and per schedule and rule run, to `log`, never a password or a message text.
// A dry run only writes, per database and rule, what the rules would queue now (with `verbose`, the numbers
// and texts too), and queues, records and sends nothing. Dates, times and numbers in
// the queries and messages follow the default QLocale.
// Stops after the batch in flight when `control` is cancelled. False when the program database or an ERP
// database could not be reached.
bool runAgentRound(const AgentOptions &options, JobControl &control, QTextStream &log);
