#pragma once

#include <QByteArray>
#include <QString>

// A file's name as messages show it: with the platform's separators.
QString shownFileName(const QString &fileName);

// The whole content of a file. Throws FileError naming the file when it is missing or cannot be read.
QByteArray readWholeFile(const QString &fileName);
