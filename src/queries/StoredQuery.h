#pragma once

#include <QLocale>
#include <QString>

class Connection;
class TXMLOzelSorguType;
class TXMLParametreType;

// The SQL text of a saved query with its stored parameter values, as the customer query frame runs it when
// the operator leaves every editor as it starts: each lookup is read on `erp`, each value taken as its
// editor takes it and rendered as the editor renders it, dates and times in the form `erp`'s provider
// compares. Throws DatabaseError when a lookup fails, Error "Bilinmeyen veri tipi" for an unknown type and
// Error "<n> numaralı parametre geçerli değil" for a value that may not be used (an empty date, say), and
// Error naming the parameter for a value holding a control character.
QString storedQuerySql(Connection &erp, const TXMLOzelSorguType &document, const QLocale &locale);

// The name the operator knows a parameter by: its label, or its name when it has none.
QString parameterLabel(const TXMLParametreType &parametre);
