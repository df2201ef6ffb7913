// libFuzzer entry for the settings reader: the bytes as Settings.xml. A file that is read takes a new
// server name, is always saved in its own encoding, and must read again with it.
#include "platform/Error.h"
#include "settings/AyarlarXML.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = QDir::temp().filePath(QStringLiteral("settings_fuzz_%1.xml").arg(getpid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();

    const QString server = QStringLiteral("Sunucu & <1>");
    std::optional<TXMLAyarlarType> settings;
    try {
        settings = AyarlarYukle(path);
    } catch (const FileError &) {
        return 0; // not readable
    }
    // A file that is read is always written, and reads again as it was written.
    try {
        settings->VeriTabani().setSunucu(server);
        settings->saveToFile(path);
        if (AyarlarYukle(path).VeriTabani().Sunucu() != server)
            std::abort();
    } catch (const FileError &) {
        std::abort();
    }
    return 0;
}
