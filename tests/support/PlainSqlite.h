#pragma once

#include <QString>

// What Debian's sqlite3 command and Python's sqlite3 module report when each reads every table of the SQLite
// file at `path` sorted by each of its columns and checks the file's integrity; empty when both read it all.
// Neither tool knows anything of the program.
QString plainSqliteFailures(const QString &path);
