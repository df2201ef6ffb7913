#pragma once

#include <QStringList>
#include <optional>

// Parses T-SQL statements with sqlfluff (dialect tsql). Returns nothing when sqlfluff is not installed,
// else the parser's complaints (empty when every statement parses). Placeholders ":name" are read as
// T-SQL variables, as the ODBC driver receives them as parameters.
std::optional<QString> tsqlParseProblems(const QStringList &statements);
