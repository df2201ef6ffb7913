#pragma once

class Connection;

// The demo ERP database's own tables: a dozen stores (tbDepo) and a few hundred customers (tbMusteri) with
// Turkish names, mobile numbers written in the many ways people write them, birthdays, stores and
// balances. The rows are the same on every run.
void createDemoErpTables(Connection &erp);
