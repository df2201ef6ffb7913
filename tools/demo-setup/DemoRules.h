#pragma once

class Connection;
class QDateTime;

// The demo ERP's facts for the automatic rules and the views the rules read them through (docs/ERP-VIEWS.md):
// the customers' wedding anniversaries and children's birthdays beside their own birthdays (tbMusteri,
// tbMusteriOzelGun), instalments (tbTaksit; an unpaid one past its due date is an overdue debt), `purchases`
// purchases over the last `days` days up to `now` with the stores' turnover made of them (tbAlisVeris), and
// prepaid orders (tbSiparis). Some of each fall due on the day of `now`. The rows are the same on every run.
void createDemoRuleFacts(Connection &erp, const QDateTime &now, int purchases, int days);

// Switches every rule on, due from the hour of `now` on, and gives two stores' managers the turnover.
void switchDemoRulesOn(Connection &erp, const QDateTime &now);
