#pragma once

class Connection;

// The demo ERP database's own tables: a dozen stores (tbDepo) and `customers` customers (tbMusteri) with
// Turkish names, mobile numbers written in the many ways people write them, birthdays, stores and
// balances. The rows are the same on every run; more customers add to the same first ones.
void createDemoErpTables(Connection &erp, int customers = 360);
