/*
 * Asks for a save name, adds ".xls" only when the name has no suffix, and asks here about
 * replacing the completed name.
 */
#include "XlsFileName.h"

#include "Dialogs.h"

#include <QFileInfo>

QString askXlsFileName(Dialogs &dialogs, const QString &caption, const QString &suggested)
{
    QString fileName = dialogs.saveFileName(caption, QStringLiteral("Excel Dosyaları (*.xls)"), suggested);
    // A cancelled dialog, or a name with any suffix, is returned as given.
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    fileName += QStringLiteral(".xls");
    if (QFileInfo::exists(fileName) &&
        !dialogs.question(
            QStringLiteral("%1 dosyası zaten var. Üzerine yazılsın mı?").arg(QFileInfo(fileName).fileName())))
        return {};
    return fileName;
}
