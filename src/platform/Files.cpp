#include "Files.h"

#include "Error.h"

#include <QDir>
#include <QFile>

QString shownFileName(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

QByteArray readWholeFile(const QString &fileName, qint64 maxBytes)
{
    QFile file(fileName);
    if (!file.exists())
        throw FileError(QStringLiteral("%1 dosyası bulunamadı").arg(shownFileName(fileName)));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        // A file that tells no size (a pipe) is read one byte past the limit.
        if (file.size() <= maxBytes)
            bytes = file.read(maxBytes + 1);
        if (file.size() > maxBytes || bytes.size() > maxBytes)
            throw FileError(QStringLiteral("%1 dosyası çok büyük: %2 bayttan uzun")
                                .arg(shownFileName(fileName), QString::number(maxBytes)));
    }
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        throw FileError(
            QStringLiteral("%1 dosyası açılamadı: %2").arg(shownFileName(fileName), file.errorString()));
    return bytes;
}
