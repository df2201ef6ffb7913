#pragma once

#include <QStringList>

// The names of the ":name" placeholders of a statement, in order of first appearance, without the colon.
// Quoted strings and bracketed identifiers are skipped; "::" is no placeholder.
QStringList sqlPlaceholderNames(const QString &sql);
