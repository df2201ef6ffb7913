#pragma once

#include <QString>

class RuleRow;

// The checks of the rule settings frames before a save: each gives the message of the first check the row
// fails, or an empty text when it passes. A rule switched on must be able to run: its times, day counts,
// ranges and message text are there and make sense.
QString perakendeProblem(const RuleRow &row);
QString alisVerisProblem(const RuleRow &row);
QString onOdemeliSiparisProblem(const RuleRow &row);
QString ozelGunlerProblem(const RuleRow &row);
QString taksitProblem(const RuleRow &row);
QString gecikmisOdemeProblem(const RuleRow &row);
