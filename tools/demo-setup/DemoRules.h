#pragma once

class Connection;
class QDate;

// The demo ERP's facts for the automatic rules and the views the rules read them through (docs/ERP-VIEWS.md):
// the customers' wedding anniversaries and children's birthdays beside their own birthdays (tbMusteri,
// tbMusteriOzelGun), instalments (tbTaksit; an unpaid one past its due date is an overdue debt), `purchases`
// purchases over the `days` days up to `today` with the stores' turnover made of them (tbAlisVeris), and
// prepaid orders (tbSiparis). Some of each fall due on `today`, spread over the day. The rows are the same on
// every run of the day.
void createDemoRuleFacts(Connection &erp, QDate today, int purchases, int days);

// Switches every rule on, due from midnight on, and gives two stores' managers the turnover.
void switchDemoRulesOn(Connection &erp);
