#pragma once

#include "platform/data/SqlPlaceholders.h"

#include <QList>
#include <QString>
#include <utility>

// A saved query's SQL with its ":name" placeholders replaced by the rendered parameter values, in one pass
// over the text: at each ":" the longest parameter name that follows it as a whole name (not followed by a
// letter, digit or underscore), letter case ignored, is replaced by that parameter's value. Inserted
// values are never scanned again, so an operator's text cannot reach another placeholder, and ":Tarih"
// never takes the start of ":Tarih2". A ":" that starts no parameter name is kept. Nothing is replaced
// inside a string literal ('...'), a quoted name ("...", [...], `...`) or a comment (-- to the end of the
// line, /* */ read as `comments` says): a value there would not work as a value and could end the
// quoted part or the comment.
QString replaceQueryPlaceholders(const QString &sql, const QList<std::pair<QString, QString>> &values,
                                 BlockComments comments);
