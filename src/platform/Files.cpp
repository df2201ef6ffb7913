#include "Files.h"

#include "Error.h"

#include <QDir>
#include <QFile>

QString shownFileName(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

QByteArray readWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.exists())
        throw FileError(QStringLiteral("%1 dosyası bulunamadı").arg(shownFileName(fileName)));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        throw FileError(
            QStringLiteral("%1 dosyası açılamadı: %2").arg(shownFileName(fileName), file.errorString()));
    return bytes;
}
