#pragma once

#include "ParameterText.h"

#include <QVariant>

class SqlDialect;

// A query parameter's entry as a value, with or without an editor to hold it: what an editor starts with
// for a stored value, whether the entry may be used, and the SQL text it stands for. The parameter editors
// and the runner of scheduled queries both go through these, so a stored query runs the same either way.
//
// The entry, by the kind of parameter:
//   string: the text; with a lookup of one, the chosen key (null: none); with a lookup of several, the
//     ticked keys as a QStringList
//   boolean: "True" or "False"; null: none chosen
//   integer: an int; float, currency: a double; null: an empty editor, which counts as 0
//   date, time, datetime: a QDate, a QTime or a QDateTime, to the minute; null: empty

struct ParameterKind
{
    ParameterType type = ParameterType::Unknown;
    // The parameter has a LookupSQL; the query runs for any type, only a string shows it.
    bool lookup = false;
    bool multiSelect = false;

    bool picksOneKey() const { return type == ParameterType::String && lookup && !multiSelect; }
    bool picksKeys() const { return type == ParameterType::String && lookup && multiSelect; }
};

// VeriTipi, whether LookupSQL is set, MultiSelect ("true" in any letter case).
ParameterKind parameterKind(const QString &veriTipi, const QString &lookupSql, const QString &multiSelect);

struct StoredEntry
{
    QVariant entry;
    // False when the stored value did not convert; the entry is then the editor's first state.
    bool converted = true;
};

// The entry an editor starts with for the stored `value`. A lookup's value is matched against `lookupKeys`,
// the keys the lookup offers in its row order. A stored value is taken in the regional form of `locale` or
// as a query saved from a run renders it. Without a value, or with one that does not convert, the entry is
// the editor's first state: empty, 00:00 for a time.
StoredEntry storedEntry(const ParameterKind &kind, const QString &value, const QStringList &lookupKeys,
                        const QLocale &locale);

// Whether the entry may be used. Throws Error "Bilinmeyen veri tipi" for a type it does not know.
bool entryIsValid(ParameterType type, const QVariant &entry);

// The entry as SQL text, as a query saved from a run stores it; empty when it cannot be rendered.
QString renderedEntry(const ParameterKind &kind, const QVariant &entry, const QLocale &locale);

// The entry as it replaces its placeholder in a query run on `dialect`'s provider: renderedEntry, with dates
// and times in the form that provider compares correctly.
QString entrySql(const ParameterKind &kind, const QVariant &entry, const SqlDialect &dialect,
                 const QLocale &locale);
