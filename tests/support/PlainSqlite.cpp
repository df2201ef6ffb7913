#include "PlainSqlite.h"

#include <QProcess>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString quoted(const QString &name)
{
    QString escaped = name;
    // Embedded quotes are doubled, as SQL identifiers require, so a"b becomes "a""b".
    return u'"' + escaped.replace(u'"', u"\"\""_s) + u'"';
}

// Runs a tool; its standard output, or what went wrong.
bool runTool(const QString &program, const QStringList &arguments, const QByteArray &input, QString &output)
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60'000)) {
        output = program + u": "_s + process.errorString();
        return false;
    }
    output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // Any text on standard error counts as a failure, even with exit code 0.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !errors.isEmpty()) {
        output = program + u": "_s + errors;
        return false;
    }
    return true;
}

QString sqliteCommandFailures(const QString &path)
{
    QString listing;
    // The first pass lists "table<TAB>column" pairs; -bail stops at the first error.
    if (!runTool(u"sqlite3"_s, {u"-bail"_s, u"-readonly"_s, path},
                 "SELECT m.name || char(9) || p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                 "WHERE m.type = 'table' ORDER BY m.name, p.cid;\n",
                 listing))
        return listing;
    QString script;
    for (const QString &line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList tableAndColumn = line.split(u'\t');
        // count(*) keeps the output to one number per sort, so the line after the last count is
        // the integrity check's result.
        script += u"SELECT count(*) FROM (SELECT * FROM "_s + quoted(tableAndColumn.value(0)) +
                  u" ORDER BY "_s + quoted(tableAndColumn.value(1)) + u");\n"_s;
    }
    script += u"PRAGMA integrity_check;\n"_s;
    QString output;
    if (!runTool(u"sqlite3"_s, {u"-bail"_s, u"-readonly"_s, path}, script.toUtf8(), output))
        return output;
    // The result is "\nok" at the end when counts came first, or "ok" alone when the file has no
    // tables.
    return output.endsWith(u"\nok"_s) || output == u"ok"_s ? QString() : u"sqlite3: "_s + output;
}

QString pythonFailures(const QString &path)
{
    static const QByteArray script = R"py(
import sqlite3, sys
con = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
quoted = lambda name: '"' + name.replace('"', '""') + '"'
for (table,) in con.execute("SELECT name FROM sqlite_master WHERE type = 'table'").fetchall():
    for column in con.execute("PRAGMA table_info(" + quoted(table) + ")").fetchall():
        con.execute("SELECT * FROM " + quoted(table) + " ORDER BY " + quoted(column[1])).fetchall()
print(con.execute("PRAGMA integrity_check").fetchone()[0])
)py";
    QString output;
    // The argument "-" makes Python read the script from standard input, with the path as
    // sys.argv[1].
    if (!runTool(u"/usr/bin/python3"_s, {u"-"_s, path}, script, output))
        return output;
    return output == u"ok"_s ? QString() : u"python3: "_s + output;
}

} // namespace

QString plainSqliteFailures(const QString &path)
{
    QStringList failures;
    for (const QString &failure : {sqliteCommandFailures(path), pythonFailures(path)}) {
        if (!failure.isEmpty())
            failures << failure;
    }
    return failures.join(u'\n');
}
