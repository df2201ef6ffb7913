#include "Workbook.h"

#include "CsvReader.h"
#include "GsfInput.h"
#include "SheetBuilder.h"
#include "XlsReader.h"
#include "XlsxReader.h"
#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <gsf/gsf-infile-msole.h>

namespace {

const QByteArray Ole2Magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray ZipMagic("PK\x03\x04", 4);

// A web page saved under an Excel name: Excel reads it, it is no workbook.
bool isMarkup(const QByteArray &content)
{
    const QByteArray head = content.left(4096).trimmed().toLower();
    const qsizetype start = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const bool tags = head.mid(start).startsWith('<') && (head.contains("<html") || head.contains("<table"));
    return tags || head.startsWith("mime-version:");
}

// BIFF2 to BIFF5 streams saved without a compound file start with their BOF record.
bool isOldBiff(const QByteArray &content)
{
    return content.size() >= 4 && content.at(0) == 0x09 &&
           (content.at(1) == 0x00 || content.at(1) == 0x02 || content.at(1) == 0x04 || content.at(1) == 0x08);
}

[[noreturn]] void refuse(const QString &message)
{
    throw FileError(message);
}

// Refuses what starts like no CSV text: an old Excel stream, a web page, binary data.
void checkText(const QByteArray &head)
{
    if (isOldBiff(head))
        failOldExcel();
    if (isMarkup(head))
        refuse(QStringLiteral("Dosya bir web sayfası (HTML) olarak kaydedilmiş. Excel'de açıp Excel 97-2003 "
                              "(.xls) ya da Excel çalışma kitabı (.xlsx) olarak kaydedip tekrar deneyiniz."));
    if (head.contains('\0') && !CsvReader::utf16Encoding(head))
        failNotWorkbook();
}

std::unique_ptr<WorkbookReader> openOle(GsfRef<GsfInput> input, JobControl *control = nullptr)
{
    GError *error = nullptr;
    GsfRef<GsfInfile> ole(gsf_infile_msole_new(input.get(), &error));
    if (error)
        g_error_free(error);
    if (!ole)
        failCorrupt(QStringLiteral("birleşik belge açılamadı"));
    if (gsfChild(ole.get(), QStringLiteral("EncryptedPackage")))
        failEncrypted();
    GsfRef<GsfInput> workbook = gsfChild(ole.get(), QStringLiteral("Workbook"));
    if (!workbook) {
        if (gsfChild(ole.get(), QStringLiteral("Book")))
            failOldExcel();
        failNotWorkbook();
    }
    return std::make_unique<XlsReader>(std::move(workbook), control);
}

} // namespace

SheetCells WorkbookReader::readSheet(int index)
{
    SheetBuilder builder;
    streamSheet(index, builder);
    return builder.cells();
}

std::unique_ptr<WorkbookReader> WorkbookReader::open(const QString &path, JobControl *control)
{
    // Opening a pipe or a device would wait for a writer.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        refuse(QStringLiteral("Dosya açılamadı: normal bir dosya değil."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("Dosya açılamadı: %1").arg(file.errorString()));
    if (file.size() > MaxFileSize)
        refuse(QStringLiteral("Dosya çok büyük."));
    // A workbook is read from the file as its parts are needed, not held whole.
    const QByteArray head = file.peek(4096);
    if (head.startsWith(Ole2Magic))
        return openOle(gsfFileInput(path), control);
    if (head.startsWith(ZipMagic))
        return std::make_unique<XlsxReader>(gsfFileInput(path));
    checkText(head);
    return CsvReader::file(path, QFileInfo(path).completeBaseName());
}

std::unique_ptr<WorkbookReader> WorkbookReader::fromBytes(QByteArray content, const QString &csvSheetName)
{
    if (content.size() > MaxFileSize)
        refuse(QStringLiteral("Dosya çok büyük."));
    if (content.startsWith(Ole2Magic))
        return openOle(gsfMemoryInput(content));
    if (content.startsWith(ZipMagic))
        return std::make_unique<XlsxReader>(gsfMemoryInput(content));
    checkText(content.left(4096));
    return CsvReader::bytes(std::move(content), csvSheetName);
}
