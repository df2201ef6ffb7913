// libFuzzer entry for the .xls reader: the bytes are read as a Workbook stream (BIFF8 records) and as a
// whole file, every sheet included. A corrupt input may only be refused with a FileError.
#include "platform/Error.h"
#include "platform/xls/XlsReader.h"

#include <cstddef>
#include <cstdint>

namespace {

void readAll(WorkbookReader &book)
{
    for (int i = 0; i < book.sheetNames().size(); ++i)
        book.readSheet(i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        XlsReader stream(gsfMemoryInput(bytes));
        readAll(stream);
    } catch (const FileError &) {
    }
    try {
        readAll(*WorkbookReader::fromBytes(bytes, QStringLiteral("Sayfa")));
    } catch (const FileError &) {
    }
    return 0;
}
