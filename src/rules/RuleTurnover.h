#pragma once

#include "gateway/SMSSenderUnit.h"

class Connection;
class DataSet;

// The store turnover messages: one to each authorised user with a store in `turnover` (the day's rows of
// vwKSNDepoCiro), listing the gross turnover so far of each of the user's stores and, with `netSales`, the
// net sales, in the default locale's numbers. A user none of whose stores has sold anything today gets none.
// Throws DatabaseError.
TSMSItemList turnoverMessages(Connection &erp, const DataSet &turnover, bool netSales, const QDateTime &now);
