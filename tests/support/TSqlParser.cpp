#include "TSqlParser.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

std::optional<QString> tsqlParseProblems(const QStringList &statements)
{
    const QString sqlfluff = QStandardPaths::findExecutable(QStringLiteral("sqlfluff"));
    if (sqlfluff.isEmpty())
        return std::nullopt;
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("statements.sql")));
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1").arg(file.fileName());
    static const QRegularExpression placeholder(QStringLiteral(R"((?<![:\w]):(\w+))"));
    for (const QString &statement : statements) {
        QString text = statement;
        text.replace(placeholder, QStringLiteral("@\\1"));
        file.write((text + u"\nGO\n").toUtf8());
    }
    file.close();

    QProcess process;
    process.start(sqlfluff, {QStringLiteral("parse"), QStringLiteral("--dialect"), QStringLiteral("tsql"),
                             QStringLiteral("--nofail"), file.fileName()});
    if (!process.waitForFinished(120000))
        return QStringLiteral("sqlfluff did not finish");
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitCode() != 0)
        return QString::fromUtf8(process.readAllStandardError()) + output;
    QStringList problems;
    for (const QString &line : output.split(u'\n')) {
        if (line.contains(u"unparsable", Qt::CaseInsensitive))
            problems << line.trimmed();
    }
    return problems.join(u'\n');
}
