// libFuzzer entry for the .xlsx and CSV readers: the bytes are opened as a file (a zip package, or text)
// and every sheet is read. A corrupt input may only be refused with a FileError.
#include "platform/Error.h"
#include "platform/xls/Workbook.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        auto book = WorkbookReader::fromBytes(bytes, QStringLiteral("Sayfa"));
        for (int i = 0; i < book->sheetNames().size(); ++i)
            book->readSheet(i);
    } catch (const FileError &) {
    }
    return 0;
}
