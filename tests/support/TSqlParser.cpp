#include "TSqlParser.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

// sqlfluff 1.4.5 reports trouble in two ways: "unparsable" sections in the tree, and "PRS" violations such
// as an unclosed bracket, after which it prints "...Failed to Parse..." and no tree; both end with a
// warning and exit code 1. A file over 20000 bytes would be skipped with only a warning, so the limit is
// lifted.
std::optional<QString> tsqlParseProblems(const QStringList &statements)
{
    const QString sqlfluff = QStandardPaths::findExecutable(QStringLiteral("sqlfluff"));
    if (sqlfluff.isEmpty())
        return std::nullopt;
    QTemporaryDir folder;
    QFile config(folder.filePath(QStringLiteral("sqlfluff.cfg")));
    QFile sql(folder.filePath(QStringLiteral("statements.sql")));
    if (!config.open(QIODevice::WriteOnly) || !sql.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write in ") + folder.path();
    config.write("[sqlfluff]\ndialect = tsql\nlarge_file_skip_byte_limit = 0\n");
    config.close();
    static const QRegularExpression placeholder(QStringLiteral(R"((?<![:\w]):(\w+))"));
    for (const QString &statement : statements) {
        QString text = statement;
        text.replace(placeholder, QStringLiteral("@\\1"));
        sql.write((text + u"\nGO\n").toUtf8());
    }
    sql.close();

    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(sqlfluff, {QStringLiteral("parse"), QStringLiteral("--nocolor"), QStringLiteral("--config"),
                             config.fileName(), sql.fileName()});
    if (!process.waitForFinished(120000))
        return QStringLiteral("sqlfluff did not finish");
    const QString output = QString::fromUtf8(process.readAllStandardOutput()) +
                           QString::fromUtf8(process.readAllStandardError());
    QStringList problems;
    for (const QString &line : output.split(u'\n')) {
        const bool treeLine = line.startsWith(u"[L:");
        if ((!treeLine && !line.trimmed().isEmpty()) || line.contains(u"unparsable", Qt::CaseInsensitive))
            problems << line;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !output.contains(u"|file:"))
        problems.prepend(QStringLiteral("sqlfluff exit code %1").arg(process.exitCode()));
    return problems.join(u'\n');
}
