#pragma once

#include "DataCells.h"

#include <optional>

class JobControl;
class QSqlQuery;
class SqlDialect;

// Reads the rows of an executed SQLite SELECT straight from SQLite into cells of the fields' `types`:
// texts go in as SQLite holds them, without a QVariant of the driver's on the way; every other value is
// typed as the driver would hand it over. Nothing (nullopt) when `query` is not a SQLite statement or its
// precision policy changes how the driver reads numbers: then the driver's own loop reads it. With
// `control`, rows read are reported as progress and a cancel stops before the next row. Throws
// DatabaseError when SQLite fails or is interrupted.
std::optional<DataCells> readSqliteRows(QSqlQuery &query, const SqlDialect &dialect,
                                        const QList<QMetaType::Type> &types, JobControl *control);
