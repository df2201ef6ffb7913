#pragma once

#include <QDateTime>

class Connection;

// About `messages` messages of tbKSNListe recorded over the `days` days up to `now`, more on recent days
// and few on Sundays, with the statuses, delivery reports (tbKSNRapor, a few repeated) and reasons of
// refusal a working shop collects; the few still waiting are planned for tomorrow. The rows are the same
// for the same arguments but `now`.
void addMessageHistory(Connection &erp, int messages, int days, const QDateTime &now);
