#pragma once

class QSqlDatabase;

// Files made by earlier builds declare their date-time columns with a collation, DATETIME, that only the
// program registered, so that other SQLite tools fail on them. Converting rebuilds every table that declares
// it, in one transaction: the same columns without the collation, the same rows and ids, indexes and
// triggers, and the date-times of those columns written as the ISO text the program stores.
namespace SqliteLegacySchema {

// Does nothing to a plain file. Throws DatabaseError, the file left as it was, when the conversion fails.
void convert(const QSqlDatabase &db);

} // namespace SqliteLegacySchema
