#pragma once

#include <QByteArray>
#include <QString>

// A file's name as messages show it: with the platform's separators.
QString shownFileName(const QString &fileName);

// The whole content of a file. Throws FileError naming the file when it is missing, no regular file (a pipe,
// a folder), cannot be read or is longer than `maxBytes` (then nothing of it is read).
QByteArray readWholeFile(const QString &fileName, qint64 maxBytes);
