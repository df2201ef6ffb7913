#include "Files.h"

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString shownFileName(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

QByteArray readWholeFile(const QString &fileName, qint64 maxBytes)
{
    QFile file(fileName);
    if (!file.exists())
        throw FileError(QStringLiteral("%1 dosyası bulunamadı").arg(shownFileName(fileName)));
    // Opening a pipe or a device would wait for a writer.
    if (!QFileInfo(fileName).isFile())
        throw FileError(
            QStringLiteral("%1 dosyası açılamadı: normal bir dosya değil").arg(shownFileName(fileName)));
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(
            QStringLiteral("%1 dosyası açılamadı: %2").arg(shownFileName(fileName), file.errorString()));
    if (file.size() > maxBytes)
        throw FileError(QStringLiteral("%1 dosyası çok büyük: %2 bayttan uzun")
                            .arg(shownFileName(fileName), QString::number(maxBytes)));
    // As much as the file holds, not the limit: the file may grow while it is read, so one byte past the
    // limit is asked for.
    QByteArray bytes = file.read(std::min(file.size(), maxBytes) + 1);
    if (file.error() != QFileDevice::NoError)
        throw FileError(
            QStringLiteral("%1 dosyası açılamadı: %2").arg(shownFileName(fileName), file.errorString()));
    if (bytes.size() > maxBytes)
        throw FileError(QStringLiteral("%1 dosyası çok büyük: %2 bayttan uzun")
                            .arg(shownFileName(fileName), QString::number(maxBytes)));
    return bytes;
}
