// libFuzzer entry for the query document reader: the bytes as a query file (its stored text, then the
// document) and, taken as UTF-8, as stored text. A document that is read takes a new name and parameter,
// is written back, and must read again with both, written again the same.
#include "platform/Error.h"
#include "queries/OzelSorgu.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

const QString kName = QStringLiteral("Ad < & ]]> \"' ğ");
const QString kValue = QStringLiteral("  ");

void changeAndWriteBack(TXMLOzelSorguType document)
{
    document.setSorguAdi(kName);
    document.Parametre().Insert(0).setValue(kValue);
    // A document small enough to fuzz is always written, and reads again as it was written.
    try {
        const QString stored = document.XML();
        const TXMLOzelSorguType again = OzelSorguOku(stored);
        if (again.SorguAdi() != kName || again.Parametre().Items(0).Value() != kValue ||
            again.XML() != stored)
            std::abort();
    } catch (const FileError &) {
        std::abort();
    }
}

void readFile(const QByteArray &bytes)
{
    const QString path = QDir::temp().filePath(QStringLiteral("querydoc_fuzz_%1.xml").arg(getpid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    try {
        OzelSorguDosyaMetni(path);
        changeAndWriteBack(OzelSorguYukle(path));
    } catch (const FileError &) {
    }
}

void readText(const QString &text)
{
    try {
        changeAndWriteBack(OzelSorguOku(text));
    } catch (const FileError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readFile(bytes);
    readText(QString::fromUtf8(bytes));
    return 0;
}
