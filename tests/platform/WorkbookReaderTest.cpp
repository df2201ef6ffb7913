/*
 * Tests WorkbookReader on .xls, .xlsx and CSV input, together with cellText and the SheetSink
 * streaming path. The fixture has Python build test workbooks, then reads each sheet and compares
 * it cell by cell with what the xlrd library reads from the same file. Workbooks made by Python
 * from JSON case lists test every form of the sheet markup and each kind of broken sheet. Files
 * that would inflate or grow without bound must be refused within a peak-memory limit. Further
 * tests cover the error message for each refused file, cancellation, a round trip through
 * XlsWriter, CSV encodings and quoting, and reading the same workbook from memory or from disk.
 */
#include "platform/Error.h"
#include "platform/JobControl.h"
#include "platform/xls/CellText.h"
#include "platform/xls/SheetSink.h"
#include "platform/xls/Workbook.h"
#include "platform/xls/XlsWriter.h"
#include "support/PeakMemory.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString Python = u"/usr/bin/python3"_s;

// Runs one of the Python helpers in tests/data/xls with `input` on its standard input; its standard
// output, or a failure.
QByteArray runPython(const QString &script, const QStringList &arguments, const QByteArray &input = {})
{
    // Input is written and the write channel closed before waiting, so a helper reading all of its
    // standard input sees end of file. Output is returned even after a failure, and the test goes
    // on.
    QProcess python;
    python.start(Python, QStringList{QStringLiteral(ARVISMS_TEST_DATA "/xls/") + script} + arguments);
    python.write(input);
    python.closeWriteChannel();
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        ADD_FAILURE() << script.toStdString() << ": " << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput();
}

bool hasXlwtAndXlrd()
{
    // Probed once per process through a static lambda, so every test that skips reuses the first
    // answer.
    static const bool found = [] {
        QProcess python;
        python.start(Python, {u"-c"_s, u"import xlrd, xlwt"_s});
        return python.waitForFinished(-1) && python.exitCode() == 0;
    }();
    return found;
}

// Reads every sheet, not just the header, so errors met while reading a sheet are caught too. An
// empty string means the whole file read without error.
QString readError(const QString &path)
{
    try {
        auto book = WorkbookReader::open(path);
        for (int i = 0; i < book->sheetNames().size(); ++i)
            book->readSheet(i);
    } catch (const FileError &e) {
        return e.message();
    }
    return {};
}

// A cell as xlrd reports it ([type, value, format], dates as [y, m, d, h, mi, s]), from what we read.
QJsonValue asXlrd(const QVariant &cell)
{
    // Dates and times map to xlrd's six-field tuple. A QDate gets zero time fields and a QTime
    // gets zero date fields, so QTime(9, 30) becomes ["date", [0, 0, 0, 9, 30, 0]]. Any other type
    // is tagged "?" and can never equal what xlrd gives.
    switch (cell.typeId()) {
    case QMetaType::UnknownType:
        return QJsonValue();
    case QMetaType::QString:
        return QJsonArray{u"text"_s, cell.toString()};
    case QMetaType::Double:
        return QJsonArray{u"number"_s, cell.toDouble()};
    case QMetaType::Bool:
        return QJsonArray{u"bool"_s, cell.toBool() ? 1 : 0};
    case QMetaType::QDate: {
        const QDate d = cell.toDate();
        return QJsonArray{u"date"_s, QJsonArray{d.year(), d.month(), d.day(), 0, 0, 0}};
    }
    case QMetaType::QDateTime: {
        const QDateTime t = cell.toDateTime();
        return QJsonArray{u"date"_s, QJsonArray{t.date().year(), t.date().month(), t.date().day(),
                                                t.time().hour(), t.time().minute(), t.time().second()}};
    }
    case QMetaType::QTime: {
        const QTime t = cell.toTime();
        return QJsonArray{u"date"_s, QJsonArray{0, 0, 0, t.hour(), t.minute(), t.second()}};
    }
    default:
        return QJsonArray{u"?"_s, cell.toString()};
    }
}

class WorkbookReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasXlwtAndXlrd())
            GTEST_SKIP() << "/usr/bin/python3 has no xlwt or xlrd";
        ASSERT_TRUE(FDir.isValid());
        // Every workbook the fixture's tests open is created here, fresh in each test's own
        // temporary folder.
        runPython(u"make_workbooks.py"_s, {FDir.path()});
    }

    QString file(const QString &name) const { return FDir.filePath(name); }

    // Every sheet, as we read it, is what xlrd reads; blanks and empty text count as empty.
    static void expectSameAsXlrd(const QString &path)
    {
        const QJsonArray sheets = QJsonDocument::fromJson(runPython(u"dump_xls.py"_s, {path}))
                                      .object()
                                      .value(u"sheets"_s)
                                      .toArray();
        auto book = WorkbookReader::open(path);
        ASSERT_EQ(book->sheetNames().size(), sheets.size());
        for (int s = 0; s < sheets.size(); ++s) {
            const QJsonObject sheet = sheets.at(s).toObject();
            EXPECT_EQ(book->sheetNames().at(s), sheet.value(u"name"_s).toString());
            const SheetCells cells = book->readSheet(s);
            const QJsonArray rows = sheet.value(u"rows"_s).toArray();
            // Rows and columns run to the larger of the two sizes, so a cell that only one reader
            // has is compared against empty instead of being missed.
            for (int r = 0; r < std::max<int>(rows.size(), cells.rowCount); ++r) {
                const QJsonArray row = rows.at(r).toArray();
                for (int c = 0; c < std::max<int>(row.size(), cells.columnCount); ++c) {
                    QJsonValue expected = row.at(c);
                    if (expected.isArray()) {
                        QJsonArray typed = expected.toArray();
                        typed.removeLast(); // the format
                        // xlrd's blanks, errors and empty texts count as empty here, since the
                        // reader gives an empty QVariant for each of them.
                        const bool empty = typed.at(0) == u"blank"_s || typed.at(0) == u"error"_s ||
                                           typed.at(1) == QJsonValue(u""_s);
                        expected = empty ? QJsonValue() : QJsonValue(typed);
                    } else {
                        expected = QJsonValue();
                    }
                    // Outside the reader's grid a cell is empty, matching the padding done on
                    // xlrd's side.
                    const QVariant ours =
                        r < cells.rowCount && c < cells.columnCount ? cells.value(r, c) : QVariant();
                    // xlrd gives serials for dates before March 1900 that it calls ambiguous.
                    if (expected.isArray() && expected.toArray().at(0) == u"date"_s &&
                        expected.toArray().at(1).isDouble())
                        continue;
                    EXPECT_EQ(asXlrd(ours), expected) << "sheet " << s << " row " << r << " column " << c;
                }
            }
        }
    }

    QTemporaryDir FDir;
};

TEST_F(WorkbookReaderTest, XlwtWorkbookReadsAsXlrdReadsIt)
{
    expectSameAsXlrd(file(u"xlwt.xls"_s));
    auto book = WorkbookReader::open(file(u"xlwt.xls"_s));
    // Hidden and empty sheets are listed too, in workbook order.
    EXPECT_EQ(book->sheetNames(), (QStringList{u"Müşteriler"_s, u"Gizli"_s, u"Boş"_s}));
    const SheetCells first = book->readSheet(0);
    EXPECT_EQ(first.rowCount, 7);
    EXPECT_EQ(first.columnCount, 7);
    EXPECT_EQ(first.value(1, 2), QVariant(905321234567.0));
    EXPECT_EQ(first.value(1, 3), QVariant(QDate(1985, 4, 23)));
    EXPECT_EQ(first.value(1, 4), QVariant(QDateTime(QDate(2024, 1, 2), QTime(9, 30))));
    const SheetCells empty = book->readSheet(2);
    // A sheet with no cells reads as 0 by 0, not as one empty cell.
    EXPECT_EQ(empty.rowCount, 0);
    EXPECT_EQ(empty.columnCount, 0);
}

TEST_F(WorkbookReaderTest, FormulaCellsGiveTheirCachedResults)
{
    expectSameAsXlrd(file(u"formula.xls"_s));
    const SheetCells cells = WorkbookReader::open(file(u"formula.xls"_s))->readSheet(0);
    ASSERT_EQ(cells.columnCount, 5);
    EXPECT_EQ(cells.value(0, 0), QVariant(905321234567.0));
    EXPECT_EQ(cells.value(0, 1), QVariant(u"Öner"_s));
    EXPECT_EQ(cells.value(0, 2), QVariant(true));
    // A formula that cached an error reads as an empty cell.
    EXPECT_TRUE(cells.value(0, 3).isNull()); // an error
    EXPECT_EQ(cells.value(0, 4), QVariant(QDate(2023, 3, 15)));
    EXPECT_EQ(cells.value(1, 0), QVariant(u"etiket"_s));
    EXPECT_EQ(cells.value(1, 2), QVariant(3.25)); // RK in hundredths
}

// Every cell as the import shows it: rows up to their last cell with a value.
class ShownSink final : public SheetSink
{
public:
    // One list per row, each long enough for the last column written in it; cells never written
    // stay empty strings.
    QList<QStringList> rows;

protected:
    // Text comes as UTF-8 bytes and is decoded, while other values are formatted by cellText, with
    // seconds when the reader asks for them.
    void takeText(int row, int column, QByteArrayView utf8) override
    {
        put(row, column, QString::fromUtf8(utf8));
    }
    void takeValue(int row, int column, const QVariant &value, bool withSeconds) override
    {
        put(row, column, cellText(value, withSeconds).toString());
    }

private:
    // Rows and columns are padded with empty strings up to the target position, so every earlier
    // row exists even if nothing was written to it.
    void put(int row, int column, const QString &text)
    {
        while (rows.size() <= row)
            rows.append(QStringList());
        while (rows[row].size() <= column)
            rows[row].append(QString());
        rows[row][column] = text;
    }
};

TEST_F(WorkbookReaderTest, CellsReadAsExcelShowsThem)
{
    const QLocale previous;
    // cellText follows the default locale. The previous one is restored at the end, so a failing
    // EXPECT (which does not return) cannot leave Turkish formatting for later tests.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QList<QStringList> shownXls = {
        {u"Etiket"_s,
         u"Ortak"_s,
         u"Ayşe Yılmaz"_s,
         u"0.0005"_s,
         u"1234"_s,
         u"3.25"_s,
         u"7"_s,
         u"DOĞRU"_s,
         {},
         u"0.3"_s,
         u"Öner"_s,
         u"YANLIŞ"_s},
        {u"0.00001"_s, u"0.00000015"_s, u"905321234567"_s, u"23:59:59"_s, u"23:59"_s, u"255:10:10"_s,
         u"1E+20"_s, u"12:00:00"_s, u"255:10:10"_s, u"15.03.2023 08:05:03"_s},
    };
    // The warning that the old-version cell record in the .xls cases adds.
    const QStringList unreadOldCell = {u"1 hücre, okunamayan bir kayıt türünde olduğu için boş bırakıldı."_s};
    const struct
    {
        const char16_t *file;
        QStringList sheets;
        QList<QStringList> rows;
        // Defaults to empty, so only the .xls cases list a warning.
        QStringList warnings = {};
    } cases[] = {
        // Every BIFF8 cell record; a chart sheet is not listed; a cell record of an old version is counted.
        {u"shown.xls", {u"Sayfa1"_s}, shownXls, unreadOldCell},
        {u"upper.xls", {u"Sayfa1"_s}, shownXls, unreadOldCell},
        {u"escapes.xlsx", {u"Sayfa1"_s}, {{u"Ayşe\r\nYılmaz"_s, u"a_x000D_b"_s, u"A😀_xD83D_"_s, u"x\ty"_s}}},
        {u"upper.xlsx", {u"Sayfa1"_s}, {{u"Büyük"_s}}},
        {u"elsewhere.xlsx", {u"Kitap"_s}, {{u"Başka yerde"_s, u"42"_s}}},
        {u"emptyv.xlsx", {u"Sayfa1"_s}, {{{}, u"5"_s, {}, u"Dolu"_s}}},
        {u"chart.xlsx", {u"Liste"_s}, {{u"Liste"_s}}},
        {u"times.xlsx",
         {u"Sayfa1"_s},
         {{u"23:59:59"_s, u"23:59"_s, u"255:10:10"_s, u"255:10:10"_s, u"12:00:00"_s, u"0.0005"_s, u"0.3"_s}}},
    };
    // A FileError is reported as a failure for that file and the loop goes on to the next.
    for (const auto &c : cases) {
        const QString name = QString::fromUtf16(c.file);
        try {
            auto book = WorkbookReader::open(file(name));
            EXPECT_EQ(book->sheetNames(), c.sheets) << name.toStdString();
            ShownSink sink;
            // streamSheet hands cells to the sink one by one instead of building a SheetCells.
            book->streamSheet(0, sink);
            EXPECT_EQ(sink.rows, c.rows) << name.toStdString();
            EXPECT_EQ(sink.warnings(), c.warnings) << name.toStdString();
        } catch (const FileError &e) {
            ADD_FAILURE() << name.toStdString() << ": " << e.message().toStdString();
        }
    }
    QLocale::setDefault(previous);
}

TEST_F(WorkbookReaderTest, The1904DateSystem)
{
    const SheetCells xls = WorkbookReader::open(file(u"date1904.xls"_s))->readSheet(0);
    EXPECT_EQ(xls.value(0, 0), QVariant(QDate(1904, 1, 1)));
    EXPECT_EQ(xls.value(0, 1), QVariant(QDateTime(QDate(1904, 1, 2), QTime(12, 0))));
    // Only cells with a date format become dates; a plain number in a 1904 workbook stays 1.0.
    EXPECT_EQ(xls.value(0, 2), QVariant(1.0));
    const SheetCells xlsx = WorkbookReader::open(file(u"date1904.xlsx"_s))->readSheet(0);
    EXPECT_EQ(xlsx.value(0, 0), QVariant(QDate(1904, 1, 1)));
    EXPECT_EQ(xlsx.value(0, 1), QVariant(QDateTime(QDate(1904, 1, 2), QTime(12, 0))));
}

TEST_F(WorkbookReaderTest, XlsxCellsOfEveryKind)
{
    // Read from the expectation: the hidden sheet is listed.
    auto book = WorkbookReader::open(file(u"book.xlsx"_s));
    // Workbook order, not part order; the hidden sheet is listed.
    EXPECT_EQ(book->sheetNames(), (QStringList{u"Liste"_s, u"Gizli"_s}));
    const SheetCells cells = book->readSheet(0);
    ASSERT_EQ(cells.rowCount, 5);
    ASSERT_EQ(cells.columnCount, 6);
    // Values are row-major over 5 rows of 6 columns, so cell (r, c) is entry r * 6 + c. For
    // example 905321234567 at entry 8 is row 1, column 2. Leading and trailing spaces of " Şule "
    // are kept.
    const QVariantList expected = {
        u"Adı"_s,
        u"Soyadı"_s,
        u"GSM"_s,
        u"Tarih"_s,
        {},
        {},
        u" Şule "_s,
        {},
        905321234567.0,
        QDate(2023, 3, 15),
        QDateTime(QDate(2023, 3, 15), QTime(12, 0)),
        0.125,
        u"formül"_s,
        true,
        2.0,
        {},
        5321230000.0,
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        u"içsatır"_s,
        {},
        {},
        {},
        {},
    };
    EXPECT_EQ(cells.values, expected);
    EXPECT_EQ(book->readSheet(1).values, QVariantList{u"x"_s});
}

TEST_F(WorkbookReaderTest, RefusedFilesSayWhy)
{
    QFile html(file(u"web.xls"_s));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    // A byte-order mark before the HTML, so detection must look past it.
    html.write("\xEF\xBB\xBF<html><body><table><tr><td>1</td></tr></table></body></html>");
    html.close();
    QFile binary(file(u"binary.xls"_s));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("\x01\x02\x00\x00garbage", 11));
    binary.close();
    // A pipe would keep open() waiting for a writer.
    ASSERT_EQ(mkfifo(QFile::encodeName(file(u"boru.xls"_s)).constData(), 0600), 0);

    const struct
    {
        const char16_t *file;
        const char16_t *message;
    } cases[] = {
        {u"encrypted.xls", u"Dosya parola ile korunuyor."},
        {u"encrypted.xlsx", u"Dosya parola ile korunuyor."},
        {u"biff5.xls", u"Dosya Excel 95 ya da daha eski bir biçimde kaydedilmiş."},
        {u"web.xls", u"Dosya bir web sayfası (HTML) olarak kaydedilmiş."},
        {u"truncated.xls", u"Dosya bozuk"},
        {u"binary.xls", u"Dosya bir Excel çalışma kitabı değil."},
        {u"yok.xls", u"Dosya açılamadı"},
        {u"boru.xls", u"Dosya açılamadı: normal bir dosya değil."},
    };
    // Prefixes only, since several messages end with a detail of the file.
    for (const auto &c : cases) {
        const QString error = readError(file(QString::fromUtf16(c.file)));
        EXPECT_TRUE(error.startsWith(QString::fromUtf16(c.message)))
            << QString::fromUtf16(c.file).toStdString() << ": " << error.toStdString();
    }
}

// Opening an .xls reads its shared strings: the operator can stop it.
TEST_F(WorkbookReaderTest, OpeningStopsWhenCancelled)
{
    JobControl control;
    // Cancelled before open starts, so the first check during shared-string reading must stop it.
    control.cancel();
    QString error;
    try {
        WorkbookReader::open(file(u"xlwt.xls"_s), &control);
    } catch (const FileError &e) {
        error = e.message();
    }
    EXPECT_EQ(error, u"İşlem iptal edildi."_s);
}

TEST_F(WorkbookReaderTest, OwnWriterRoundTrip)
{
    // 70,000 rows over two sheets, Turkish text, a string across CONTINUE records, dates before March 1900.
    const QString longText = QString(u"Çağrı Işık "_s).repeated(2000);
    XlsWriter writer;
    int next = 0;
    constexpr int Rows = 70000;
    // The callback fills row and returns true while rows are left. It returns false after next
    // reaches 70,000, which more than one .xls sheet cannot hold, so the writer uses two sheets.
    const QList<int> used =
        writer.addTable(u"Liste"_s, {u"Adı"_s, u"GSM"_s, u"Tarih"_s}, [&](QVariantList &row) {
            if (next == Rows)
                return false;
            row = {next == 5 ? longText : u"Müşteri %1"_s.arg(next), 905320000000.0 + next,
                   next % 2 ? QVariant(QDate(1900, 1, 1).addDays(next % 100)) : QVariant(next * 0.5)};
            ++next;
            return true;
        });
    ASSERT_EQ(used.size(), 2);
    const QString path = file(u"round.xls"_s);
    writer.save(path);

    auto book = WorkbookReader::open(path);
    ASSERT_EQ(book->sheetNames().size(), 2);
    // Counts data rows across both sheets, so the second sheet must go on where the first stopped.
    // Each sheet opens with the header row.
    int row = 0;
    for (int s = 0; s < 2; ++s) {
        const SheetCells cells = book->readSheet(s);
        ASSERT_EQ(cells.columnCount, 3);
        EXPECT_EQ(cells.value(0, 0), QVariant(u"Adı"_s));
        for (int r = 1; r < cells.rowCount; ++r, ++row) {
            ASSERT_EQ(cells.value(r, 0), QVariant(row == 5 ? longText : u"Müşteri %1"_s.arg(row))) << row;
            ASSERT_EQ(cells.value(r, 1), QVariant(905320000000.0 + row)) << row;
            const QVariant third =
                row % 2 ? QVariant(QDate(1900, 1, 1).addDays(row % 100)) : QVariant(row * 0.5);
            ASSERT_EQ(cells.value(r, 2), third) << row;
        }
    }
    // All 70,000 rows come back, none lost at the split.
    EXPECT_EQ(row, Rows);
    expectSameAsXlrd(path);
}

// Sheet documents written as other writers may write them: every form of the markup the reader meets.
TEST(XlsxSyntaxTest, SheetsInEveryFormOfTheMarkupReadTheSame)
{
    if (!hasXlwtAndXlrd())
        GTEST_SKIP() << "/usr/bin/python3 has no xlwt or xlrd";
    const QString head = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"_s;
    const QString ns = u"xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""_s;
    // Wraps rows in the default-namespace worksheet and sheetData elements with an XML
    // declaration.
    const auto sheet = [&](const QString &rows) -> QString {
        return head + u"<worksheet "_s + ns + u"><sheetData>"_s + rows + u"</sheetData></worksheet>"_s;
    };
    const auto inlineCell = [](const QString &content) -> QString {
        return u"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>"_s + content + u"</is></c></row>"_s;
    };
    // Units that fall across the reader's 64 KB blocks at every offset: a reference, CR LF, CDATA.
    const QString unit = u"ş&amp;\r\n<![CDATA[]]\r\n]]>"_s;
    QString manyRows;
    for (int r = 1; r <= 5000; ++r)
        manyRows +=
            u"<row r=\"%1\"><c r=\"A%1\" t=\"s\"><v>0</v></c><c r=\"B%1\"><v>%1</v></c></row>"_s.arg(r);
    QVariantList manyValues;
    // Matches manyRows: each row's shared string 0 ("Adı") and then its number r.
    for (int r = 1; r <= 5000; ++r)
        manyValues << u"Adı"_s << double(r);
    const QString strings = u"<sst "_s + ns + u"><si><t>Adı</t></si></sst>"_s;
    const struct
    {
        const char *name;
        QString sheet;
        QVariantList values;
        QString strings = {};
        QString encoding = {};
    } cases[] = {
        {"namespace prefixes",
         head + u"<x:worksheet "
                u"xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
                "<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>ön</x:t></x:is></x:c>"
                "<x:c r=\"B1\" t=\"s\"><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>"_s,
         {u"ön"_s, u"Soyadı"_s},
         u"<x:sst "
         u"xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:si><x:r><x:t>Soy</x:t>"
         "</x:r><x:r><x:rPr><x:b/></x:rPr><x:t>adı</x:t></x:r><x:rPh sb=\"0\" eb=\"1\"><x:t>ソ</x:t></x:rPh></x:si></x:sst>"_s},
        {"attributes in any order, either quote, white space",
         sheet(
             u"<row\tr = '1' ><c\r\n t = \"s\"  r='B1' ><v>0</v ></c ><c s='1'\nr=\"C1\"><v>45000</v></c></row >"_s),
         {{}, u"Adı"_s, QDate(2023, 3, 15)},
         strings},
        {"references",
         sheet(
             inlineCell(u"<t>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &#351;&#x11F;&#x1F600;</t>"_s)),
         {u"a & b <c> \"d\" 'e' şğ😀"_s}},
        {"a reference in an attribute",
         sheet(u"<row r=\"1\"><c r=\"&#66;1\"><v>7</v></c></row>"_s),
         {{}, 7.0}},
        {"CDATA", sheet(inlineCell(u"<t><![CDATA[<b>&amp;</b>]]></t>"_s)), {u"<b>&amp;</b>"_s}},
        {"comments and processing instructions",
         sheet(u"<!-- a < b --><?mso x?>"_s + inlineCell(u"<t>ba<!-- değil -->ş<?pi x?>ka</t>"_s)),
         {u"başka"_s}},
        {"line breaks",
         sheet(inlineCell(u"<t xml:space=\"preserve\">bir\r\niki\rüç&#13;</t>"_s)),
         {u"bir\niki\nüç\r"_s}},
        {"empty elements",
         sheet(
             u"<row r=\"1\"/><row r=\"2\"><c r=\"A2\"/><c r=\"B2\"><v>3</v></c><c r=\"C2\" t=\"inlineStr\"><is/></c></row>"_s),
         {{}, {}, {}, 3.0}},
        {"UTF-16",
         u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><worksheet "_s + ns + u"><sheetData>"_s +
             inlineCell(u"<t>Çağrı</t>"_s) + u"</sheetData></worksheet>"_s,
         {u"Çağrı"_s},
         {},
         u"utf-16"_s},
        {"text across blocks",
         sheet(inlineCell(u"<t>"_s + unit.repeated(5000) + u"</t>"_s)),
         {u"ş&\n]]\n"_s.repeated(5000)}},
        {"tags across blocks", sheet(manyRows), manyValues, strings},
    };
    QTemporaryDir dir;
    QJsonArray files;
    for (const auto &c : cases) {
        QJsonObject file{{u"file"_s, QString(QString::fromLatin1(c.name) + u".xlsx"_s)},
                         {u"sheet"_s, c.sheet}};
        if (!c.strings.isEmpty())
            file.insert(u"strings"_s, c.strings);
        if (!c.encoding.isEmpty())
            file.insert(u"encoding"_s, c.encoding);
        files.append(file);
    }
    // Every case goes to the helper as one JSON list on its standard input, and it writes one
    // .xlsx per case into dir.
    runPython(u"make_workbooks.py"_s, {u"--cases"_s, dir.path()}, QJsonDocument(files).toJson());
    for (const auto &c : cases) {
        try {
            const SheetCells cells =
                WorkbookReader::open(dir.filePath(QString::fromLatin1(c.name) + u".xlsx"_s))->readSheet(0);
            EXPECT_EQ(cells.values, c.values) << c.name;
        } catch (const FileError &e) {
            ADD_FAILURE() << c.name << ": " << e.message().toStdString();
        }
    }
}

TEST(XlsxSyntaxTest, BrokenSheetsSayWhy)
{
    if (!hasXlwtAndXlrd())
        GTEST_SKIP() << "/usr/bin/python3 has no xlwt or xlrd";
    const QString open =
        u"<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"_s;
    const QString close = u"</sheetData></worksheet>"_s;
    const struct
    {
        const char *name;
        QString sheet;
        const char16_t *reason;
    } cases[] = {
        {"crossed tags", open + u"<row><c><v>1</c></v></row>"_s + close, u"etiketler eşleşmiyor"},
        {"an unknown entity", open + u"<row><c t=\"str\"><v>&nbsp;</v></c></row>"_s + close,
         u"tanımsız bir varlık"},
        {"a reference without its end", open + u"<row><c t=\"str\"><v>&amp</v></c></row>"_s + close,
         u"bitmeyen bir başvuru"},
        {"a reference to no character", open + u"<row><c t=\"str\"><v>&#0;</v></c></row>"_s + close,
         u"geçersiz bir karakter başvurusu"},
        {"a DTD", u"<!DOCTYPE worksheet [<!ENTITY a \"b\">]>"_s + open + close,
         u"DTD ya da varlık tanımı var"},
        {"cut short", open + u"<row><c r=\"A1\"><v>1</v></c></row><row r="_s, u"belge yarıda bitiyor"},
        {"an end tag too many", open + close + u"</x>"_s, {}},
        {"too deep", open + u"<row>"_s.repeated(300) + u"</row>"_s.repeated(300) + close,
         u"256 düzeyden derin"},
        {"a tag longer than the reader holds",
         open + u"<row><c r=\"A1\" x=\""_s + QString(17 << 20, u'a') + u"\"/></row>"_s + close, u"çok uzun"},
    };
    QTemporaryDir dir;
    QJsonArray files;
    for (const auto &c : cases)
        files.append(QJsonObject{{u"file"_s, QString(QString::fromLatin1(c.name) + u".xlsx"_s)},
                                 {u"sheet"_s, c.sheet}});
    runPython(u"make_workbooks.py"_s, {u"--cases"_s, dir.path()}, QJsonDocument(files).toJson());
    for (const auto &c : cases) {
        const QString error = readError(dir.filePath(QString::fromLatin1(c.name) + u".xlsx"_s));
        if (!c.reason) {
            EXPECT_TRUE(error.isEmpty()) << c.name << ": " << error.toStdString(); // after the root, unread
            continue;
        }
        EXPECT_TRUE(error.startsWith(u"Dosya bozuk (xl/worksheets/sheet1.xml: "_s))
            << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf16(c.reason))) << c.name << ": " << error.toStdString();
    }
}

// A small package whose part inflates to hundreds of MB is refused from its declared size, unread.
TEST(XlsxSyntaxTest, ZipBombsAreRefusedUnread)
{
    if (!hasXlwtAndXlrd())
        GTEST_SKIP() << "/usr/bin/python3 has no xlwt or xlrd";
    QTemporaryDir dir;
    for (const QString &part : {u"xl/workbook.xml"_s, u"xl/sharedStrings.xml"_s}) {
        const QString path = dir.filePath(u"bomba.xlsx"_s);
        // Each run makes a file under 1 MiB whose chosen part declares an inflated size of about
        // 300 MB.
        runPython(u"make_workbooks.py"_s, {u"--bomb"_s, path, part, u"300"_s});
        ASSERT_LT(QFileInfo(path).size(), 1 << 20);
        // Peak memory is reset, so the 64 MB limit measures only this read.
        resetPeakMemory();
        const double before = peakMemoryMb();
        EXPECT_EQ(readError(path), u"Dosyanın sıkıştırılmış içeriği açıldığında çok büyük."_s)
            << part.toStdString();
        EXPECT_LT(peakMemoryMb() - before, 64) << part.toStdString();
    }
}

// Small files that would take gigabytes, each refused by the import's budget as soon as it is passed,
// within a little memory: the opt-out list reads sheets this way, the recipient import through the same
// sink.
TEST(XlsxSyntaxTest, HostileWorkbooksAreRefusedByTheImportsBudget)
{
    if (!hasXlwtAndXlrd())
        GTEST_SKIP() << "/usr/bin/python3 has no xlwt or xlrd";
    QTemporaryDir dir;
    runPython(u"make_workbooks.py"_s, {u"--hostile"_s, dir.path()});
    runPython(u"make_workbooks.py"_s,
              {u"--bomb"_s, dir.filePath(u"inflating.xlsx"_s), u"xl/worksheets/sheet1.xml"_s, u"300"_s});
    QFile csv(dir.filePath(u"long-line.csv"_s));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // One field of 40,000 bytes, more than the 32,767 characters a cell may hold.
    csv.write("Ad;Not\nAy\xC5\x9F"
              "e;" +
              QByteArray(40000, 'x') + "\n");
    csv.close();

    const struct
    {
        const char *file;
        QString message;
    } cases[] = {
        {"long-string.xlsx", u"Dosyada 32767 karakterden uzun bir hücre var."_s},
        {"shared-string.xlsx", u"Dosya çok büyük metin içeriyor."_s},
        {"sst.xls", u"Dosya çok büyük metin içeriyor."_s},
        {"inflating.xlsx", u"Dosyanın sıkıştırılmış içeriği açıldığında çok büyük."_s},
        {"long-line.csv", u"Dosyada 32767 karakterden uzun bir hücre var."_s},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        // Each input is under 1 MiB, so a refusal within 100 MB shows that the limit is applied
        // while reading, not after.
        EXPECT_LT(QFileInfo(path).size(), 1 << 20) << c.file;
        resetPeakMemory();
        const double before = peakMemoryMb();
        EXPECT_EQ(readError(path), c.message) << c.file;
        EXPECT_LT(peakMemoryMb() - before, 100) << c.file;
    }
}

TEST(CsvReaderTest, EncodingsSeparatorsAndQuotes)
{
    // Writes the encoding's byte-order mark before the text, as Excel's "Unicode Text" does.
    const auto withBom = [](QStringConverter::Encoding encoding, const QString &text) -> QByteArray {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return encoder(text);
    };
    const struct
    {
        QByteArray content;
        QVariantList values;
        int columns;
        QStringList warnings = {};
    } cases[] = {
        {"\xEF\xBB\xBF"
         "Ad\xC4\xB1;GSM\r\n\"Y\xC4\xB1lmaz; A\";905321234567\r\n",
         {u"Adı"_s, u"GSM"_s, u"Yılmaz; A"_s, u"905321234567"_s},
         2},
        {"Ad,GSM\n\"iki\nsat\xC4\xB1r\",\"a \"\"b\"\"\"\n",
         {u"Ad"_s, u"GSM"_s, u"iki\nsatır"_s, u"a \"b\""_s},
         2},
        {"Ad\tGSM\n\xDE\xFDk\xFD\t1\n\n\n",
         {u"Ad"_s, u"GSM"_s, u"Şıkı"_s, u"1"_s},
         2,
         {u"Dosya UTF-8 değil; Türkçe Windows (windows-1254) kodlamasıyla okundu."_s}},
        {"tek\nsatır\n", {u"tek"_s, u"satır"_s}, 1},
        // The byte-order mark is no part of the first field: its quote opens it.
        {"\xEF\xBB\xBF\"a;b\",c\n", {u"a;b"_s, u"c"_s}, 2},
        {"a;b,c\n1;2,3\n", {u"a"_s, u"b,c"_s, u"1"_s, u"2,3"_s}, 2},
        // A quote inside a field is a character of it, as LibreOffice and Excel read it.
        {u"Ad;Ürün;GSM\nAyşe;32\" TV;05321234567\nÜmit;40\" TV;05331234567\n"_s.toUtf8(),
         {u"Ad"_s, u"Ürün"_s, u"GSM"_s, u"Ayşe"_s, u"32\" TV"_s, u"05321234567"_s, u"Ümit"_s, u"40\" TV"_s,
          u"05331234567"_s},
         3},
        // What follows a closing quote belongs to the field.
        {"\"ab\"c;d\n", {u"abc"_s, u"d"_s}, 2},
        // UTF-8 but for one stray byte: the byte is replaced, the rest read as UTF-8, and it is told.
        {"Ad;Not\nAy\xC5\x9F"
         "e;x\xFFy\n",
         {u"Ad"_s, u"Not"_s, u"Ayşe"_s, u"x\uFFFDy"_s},
         2,
         {u"Dosyanın 1 yerinde UTF-8'e uymayan bayt var; bunlar \uFFFD olarak okundu."_s}},
        // Excel's "Unicode Text": UTF-16 with its byte-order mark, tab-separated.
        {withBom(QStringConverter::Utf16LE, u"Adı\tGSM\r\nŞule; Öz\t905321234567\r\n"_s),
         {u"Adı"_s, u"GSM"_s, u"Şule; Öz"_s, u"905321234567"_s},
         2},
        {withBom(QStringConverter::Utf16BE, u"Adı\tGSM\n𝄞\t1\n"_s), {u"Adı"_s, u"GSM"_s, u"𝄞"_s, u"1"_s}, 2},
    };
    QTemporaryDir dir;
    // Each case is read twice: whole, from memory, and then from a file read in pieces as it is
    // parsed. Both must give the same values.
    for (const auto &c : cases) {
        auto book = WorkbookReader::fromBytes(c.content, u"Liste"_s);
        EXPECT_EQ(book->sheetNames(), QStringList{u"Liste"_s});
        const SheetCells cells = book->readSheet(0);
        EXPECT_EQ(cells.columnCount, c.columns) << c.content.toStdString();
        EXPECT_EQ(cells.values, c.values) << c.content.toStdString();
        EXPECT_EQ(cells.warnings, c.warnings) << c.content.toStdString();
        // From a file, read as it is parsed, the same.
        QFile file(dir.filePath(u"Liste.csv"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        auto fromFile = WorkbookReader::open(file.fileName());
        EXPECT_EQ(fromFile->sheetNames(), QStringList{u"Liste"_s});
        EXPECT_EQ(fromFile->readSheet(0).values, c.values) << c.content.toStdString();
    }
}

// Where a quoted field ends cannot be told when its quote never closes: the file is refused with the line.
TEST(CsvReaderTest, AnUnclosedQuoteIsRefusedWithItsLine)
{
    const QByteArray content = "Ad;GSM\r\nAy\xC5\x9F"
                               "e;\"0532\r\n\xC3\x9Cmit;0533\r\n";
    QString error;
    try {
        WorkbookReader::fromBytes(content, u"Liste"_s)->readSheet(0);
    } catch (const FileError &e) {
        error = e.message();
    }
    EXPECT_EQ(error,
              u"Dosyanın 2. satırında açılan tırnak (\") kapanmıyor; dosyayı düzeltip tekrar deneyiniz."_s);
}

// A file far longer than one read: characters, quoted line breaks and CR LF fall across every boundary.
TEST(CsvReaderTest, ALongFileReadInPieces)
{
    QByteArray content = "Ad;Not\r\n";
    QVariantList values = {u"Ad"_s, u"Not"_s};
    for (int row = 0; row < 30000; ++row) {
        // Inside a quoted field, CSV keeps CR LF as it stands. 30,000 rows plus the header give
        // 30,001.
        content += u"Çağrı %1;\"bir\r\niki\"\r\n"_s.arg(row).toUtf8();
        values << u"Çağrı %1"_s.arg(row) << u"bir\r\niki"_s;
    }
    QTemporaryDir dir;
    QFile file(dir.filePath(u"uzun.csv"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const SheetCells cells = WorkbookReader::open(file.fileName())->readSheet(0);
    EXPECT_EQ(cells.rowCount, 30001);
    EXPECT_TRUE(cells.values == values);
}

TEST(CellTextTest, CellsAsAPersonReadsThem)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const struct
    {
        QVariant cell;
        QVariant text;
    } cases[] = {
        {905321234567.0, u"905321234567"_s},    // a phone number as a number
        {5321230000.0, u"5321230000"_s},        // shown as 5.32123E+9
        {u"905321234567"_s, u"905321234567"_s}, // as text
        {u"905321234567.0"_s, u"905321234567.0"_s},
        {-7.0, u"-7"_s},
        {3.25, u"3.25"_s},
        {0.1 + 0.2, u"0.3"_s}, // 15 significant digits, as Excel keeps them
        {1.0 / 3, u"0.333333333333333"_s},
        {-0.5, u"-0.5"_s},
        {0.0005, u"0.0005"_s},
        {1.5e-07, u"0.00000015"_s},
        {1e-10, u"1E-10"_s},
        {123456789012345678.0, u"123456789012346000"_s},
        {1e20, u"1E+20"_s},
        {-2.5e25, u"-2.5E+25"_s},
        {QDate(2024, 2, 29), u"29.02.2024"_s},
        {QDateTime(QDate(2024, 1, 2), QTime(9, 30)), u"02.01.2024 09:30"_s},
        {QTime(7, 5), u"07:05"_s},
        {true, u"DOĞRU"_s},
        {false, u"YANLIŞ"_s},
        {QVariant(), QVariant()}, // an error or empty cell
    };
    for (const auto &c : cases)
        EXPECT_EQ(cellText(c.cell), c.text) << c.cell.toString().toStdString();
    // With seconds asked for, times and date-times add them: 09:30 becomes 09:30:00.
    EXPECT_EQ(cellText(QTime(23, 59, 59), true), QVariant(u"23:59:59"_s));
    EXPECT_EQ(cellText(QDateTime(QDate(2024, 1, 2), QTime(9, 30)), true), QVariant(u"02.01.2024 09:30:00"_s));
    QLocale::setDefault(previous);
}

} // namespace

namespace {

// The .xls may have more sheets than the .xlsx, so only its first sheet name is checked.
TEST(DemoWorkbooksTest, TheXlsAndTheXlsxHoldTheSameRecipients)
{
    const QString demo = QStringLiteral(ARVISMS_TEST_DATA "/../../demo/Ornek Alicilar");
    auto xls = WorkbookReader::open(demo + u".xls"_s);
    auto xlsx = WorkbookReader::open(demo + u".xlsx"_s);
    EXPECT_EQ(xls->sheetNames().first(), u"Alıcılar"_s);
    EXPECT_EQ(xlsx->sheetNames(), QStringList{u"Alıcılar"_s});
    const SheetCells a = xls->readSheet(0);
    const SheetCells b = xlsx->readSheet(0);
    EXPECT_EQ(a.values, b.values);
    EXPECT_EQ(a.rowCount, 9);
    // The phone number, stored as a number, must print in full without E notation.
    EXPECT_EQ(cellText(a.value(1, 2)), QVariant(u"905321234567"_s));
}

// A workbook opened from a file is read from disk as needed; one handed over in memory keeps its bytes
// for as long as it is read, and reads the same.
TEST(DemoWorkbooksTest, FromMemoryAsFromTheFile)
{
    const QString demo = QStringLiteral(ARVISMS_TEST_DATA "/../../demo/Ornek Alicilar");
    for (const QString &path : QStringList{demo + u".xls"_s, demo + u".xlsx"_s}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The bytes are handed over and the file closed before the read, so the reader cannot be
        // using the file.
        auto inMemory = WorkbookReader::fromBytes(file.readAll(), u"Sayfa"_s);
        file.close();
        EXPECT_EQ(inMemory->readSheet(0).values, WorkbookReader::open(path)->readSheet(0).values)
            << path.toStdString();
    }
}

} // namespace
