#pragma once

#include "GsfInput.h"
#include "Workbook.h"

// Reads an Office Open XML workbook (.xlsx): sheet names at once, a sheet's cells on demand, with shared
// and inline strings, cached formula results, booleans and dates by number format.
class XlsxReader final : public WorkbookReader
{
public:
    // Opens the package `input` reads. Throws FileError.
    explicit XlsxReader(GsfRef<GsfInput> input);
    ~XlsxReader() override;

    QStringList sheetNames() const override;
    void streamSheet(int index, SheetSink &sink) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
