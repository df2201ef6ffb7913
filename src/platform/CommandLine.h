#pragma once

#include <QStringList>

class QCommandLineParser;

// How every program of the panel reads its command line, in Turkish. `parser` holds the program's own
// options; --help and --version are added here. --help and --version print to standard output and end the
// program with 0; an unknown option or a missing value prints the error and the usage to standard error and
// ends it with 2. Needs no display: a program with windows reads its command line before it makes its
// application object.
void processCommandLine(QCommandLineParser &parser, const QStringList &arguments);

// Prints `message` and the usage to standard error and ends the program with 2.
[[noreturn]] void failWithUsage(const QCommandLineParser &parser, const QString &message);
