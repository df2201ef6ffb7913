#pragma once

#include <QStringList>
#include <QStringView>

// How a provider reads a block comment that holds "/*": SQL Server nests block comments, SQLite ends one
// at the first "*/".
enum class BlockComments
{
    Nested,
    Flat
};

// The position after the string literal, quoted name or comment that starts at `i` ('...', "...", `...`,
// [...], -- to the end of the line, /* */ read as `comments` says); `i` when none starts there; the end of
// the text when it is not closed. A doubled quote needs no care: it closes one quoted part and opens the
// next.
qsizetype sqlQuotedPartEnd(QStringView sql, qsizetype i, BlockComments comments);

// The names of the ":name" placeholders of a statement, in order of first appearance, without the colon.
// Quoted strings, quoted names and comments are skipped; "::" is no placeholder.
QStringList sqlPlaceholderNames(const QString &sql, BlockComments comments);
