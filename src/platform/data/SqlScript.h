#pragma once

#include <QStringList>

// A script of batches, written as one text with lines that hold only GO between the batches (GO itself is
// never sent). The SQLite driver runs one statement per batch.
class SqlScript
{
public:
    SqlScript() = default;
    explicit SqlScript(const QString &text);

    const QStringList &batches() const { return FBatches; }

private:
    QStringList FBatches;
};
