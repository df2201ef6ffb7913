#include "ProgramData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString programDataFile(const QString &name)
{
    return programDataFile(QCoreApplication::applicationDirPath(), name);
}

// ARVISMS_DATA_FROM_BIN, the data folder seen from the folder of the programs, comes from the install rules.
QString programDataFile(const QString &programFolder, const QString &name)
{
    const QDir folder(programFolder);
    const QString installed =
        QDir::cleanPath(folder.filePath(QStringLiteral(ARVISMS_DATA_FROM_BIN) + u'/' + name));
    return QFileInfo::exists(installed) ? installed : folder.filePath(name);
}
