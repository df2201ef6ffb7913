/*
 * Checks the XLS writer by saving workbooks and reading them back with the external Python script
 * that uses xlrd, comparing each cell's type, value and number format. Tests on sheet splitting,
 * argument errors and failed saves use the writer's own answers or the folder contents.
 * XlsReadBack skips every test when xlrd cannot be imported. It gives each test its own temporary
 * folder, and saveAndRead saves to a fixed file name there and parses the script's JSON into an
 * array of sheets.
 */
#include "platform/xls/XlsWriter.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

// gtest finds this overload by argument-dependent lookup and uses it to print QJsonValue in
// failure messages. The value is wrapped in an array because QJsonDocument holds only an array or
// object, so 42 prints as [42].
static void PrintTo(const QJsonValue &value, std::ostream *os)
{
    *os << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

// Debian's own python3, the one with python3-xlrd.
const QString Python = u"/usr/bin/python3"_s;

bool hasXlrd()
{
    // The static local runs the import once per process, and every SetUp reuses the answer. If the
    // interpreter cannot start, waitForFinished returns false, so found is false rather than the
    // test hanging.
    static const bool found = [] {
        QProcess python;
        python.start(Python, {u"-c"_s, u"import xlrd"_s});
        return python.waitForFinished(-1) && python.exitStatus() == QProcess::NormalExit &&
               python.exitCode() == 0;
    }();
    return found;
}

// The brackets let a scalar or the word null parse, which a bare JSON document would refuse.
// Malformed text gives an empty array, whose at(0) is undefined, so a bad expectation fails the
// comparison instead of crashing.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// Writes, then reads back with xlrd: every sheet as {"name", "rows"}, cells as [type, value, format].
class XlsReadBack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP inside SetUp skips the test body as well.
        if (!hasXlrd())
            GTEST_SKIP() << "/usr/bin/python3 has no xlrd";
        ASSERT_TRUE(FDir.isValid());
    }

    // Saving comes before the script runs, and the file name is fixed so a test can create that
    // file beforehand. A nonzero exit only adds a failure carrying stderr; the parse still runs
    // and gives an empty array on bad output.
    QJsonArray saveAndRead(XlsWriter &xls)
    {
        const QString file = FDir.filePath(u"kitap.xls"_s);
        xls.save(file);
        QProcess python;
        python.start(Python, {QStringLiteral(ARVISMS_TEST_DATA "/xls/dump_xls.py"), file});
        python.waitForFinished(-1);
        const QByteArray output = python.readAllStandardOutput();
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(output).object().value(u"sheets"_s).toArray();
    }

    // An out-of-range sheet gives an undefined value, so this returns an empty array rather than
    // throwing.
    static QJsonArray rows(const QJsonArray &sheets, int sheet)
    {
        return sheets.at(sheet).toObject().value(u"rows"_s).toArray();
    }

    QTemporaryDir FDir;
};

TEST_F(XlsReadBack, ValuesKeepTheirTypes)
{
    // Whole numbers up to 2^53, given as int, unsigned, long long or double, read back with format
    // "0", while 1e300 and fractions get General. Dates from 1900-01-01 on become date cells, and
    // an earlier date becomes dd.mm.yyyy text. Null, typed-null, empty-string, NaN and
    // invalid-date values leave no cell.
    const struct
    {
        QVariant value;
        const char *expected; // [type, value, format] as xlrd reads it; null for an empty cell
    } cases[] = {
        {42, R"(["number", 42, "0"])"},
        {-536870912, R"(["number", -536870912, "0"])"},
        {536870912, R"(["number", 536870912, "0"])"},
        {4000000000u, R"(["number", 4000000000, "0"])"},
        {905321234567LL, R"(["number", 905321234567, "0"])"},
        {905321234567.0, R"(["number", 905321234567, "0"])"},
        {9007199254740992LL, R"(["number", 9007199254740992, "0"])"},
        {1e300, R"(["number", 1e300, "General"])"},
        {3.25, R"(["number", 3.25, "General"])"},
        {-0.1, R"(["number", -0.1, "General"])"},
        {123456.78, R"(["number", 123456.78, "General"])"},
        {0.1 + 0.2, R"(["number", 0.30000000000000004, "General"])"},
        {true, R"(["bool", 1, "General"])"},
        {false, R"(["bool", 0, "General"])"},
        {u"Çağrı Işık, İpek Öz, Şule Ünal"_s, R"(["text", "Çağrı Işık, İpek Öz, Şule Ünal", "General"])"},
        {u"çöü"_s, R"(["text", "çöü", "General"])"},
        {u"905321234567"_s, R"(["text", "905321234567", "General"])"},
        {u"😀 ok"_s, R"(["text", "😀 ok", "General"])"},
        {QDate(2024, 2, 29), R"(["date", [2024, 2, 29, 0, 0, 0], "dd.mm.yyyy"])"},
        {QDate(1900, 3, 1), R"(["date", [1900, 3, 1, 0, 0, 0], "dd.mm.yyyy"])"},
        // Excel counts a 29 February 1900, so the serials before March are one less.
        {QDate(1900, 2, 28), R"(["date", 59, "dd.mm.yyyy"])"},
        {QDate(1900, 1, 1), R"(["date", 1, "dd.mm.yyyy"])"},
        {QDate(1899, 12, 31), R"(["text", "31.12.1899", "General"])"},
        {QDateTime(QDate(2013, 3, 5), QTime(14, 30, 7)),
         R"(["date", [2013, 3, 5, 14, 30, 7], "dd.mm.yyyy hh:mm"])"},
        {QDateTime(QDate(1900, 2, 28), QTime(18, 0)), R"(["date", 59.75, "dd.mm.yyyy hh:mm"])"},
        {QTime(9, 5), R"(["date", [0, 0, 0, 9, 5, 0], "hh:mm"])"},
        {QVariant(), "null"},
        {QVariant(QMetaType::fromType<QString>()), "null"},
        {QVariant(QMetaType::fromType<int>()), "null"},
        {u""_s, "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {QDate(), "null"},
    };
    // Each value three times: columns 0 and 1 share a record where the format allows, 3 stands alone.
    XlsWriter xls;
    const int sheet = xls.addSheet(u"Değerler"_s);
    int row = 0;
    // Column 3 is written before 0 and 1, so within a row the writer must accept columns out of
    // order. Rows still only go forward.
    for (const auto &c : cases) {
        xls.setCell(sheet, row, 3, c.value);
        xls.setCell(sheet, row, 0, c.value);
        xls.setCell(sheet, row, 1, c.value);
        ++row;
    }
    const QJsonArray read = rows(saveAndRead(xls), 0);
    row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        const QJsonArray cells = read.at(row++).toArray();
        // Column 2 is never written, so only the three written columns are compared.
        for (const int column : {0, 1, 3}) {
            // Trailing empty rows and cells are not there at all.
            const QJsonValue cell = cells.at(column).isUndefined() ? QJsonValue() : cells.at(column);
            EXPECT_EQ(cell, json(c.expected)) << "column " << column;
        }
    }
}

// Texts longer than MaxCellText are cut to exactly MaxCellText characters. A surrogate pair that
// would straddle the limit is dropped whole. The 9000-character text appears first and last, so
// the second use meets a string already stored.
TEST_F(XlsReadBack, TextOfAnyLengthSurvivesTheSharedStrings)
{
    const QString longest(XlsWriter::MaxCellText, u'a');
    const struct
    {
        QString text;
        QString expected;
    } fixed[] = {
        {QString(9000, u'x'), QString(9000, u'x')},
        {QString(5000, u'ş'), QString(5000, u'ş')},
        {u"ç ğ ı İ ö ş ü Ç Ğ I Ö Ş Ü"_s, u"ç ğ ı İ ö ş ü Ç Ğ I Ö Ş Ü"_s},
        {longest + u"kesilir"_s, longest},
        // A character outside the BMP is not cut in half.
        {longest.left(XlsWriter::MaxCellText - 1) + u"😀"_s, longest.left(XlsWriter::MaxCellText - 1)},
        {QString(9000, u'x'), QString(9000, u'x')},
    };
    QStringList texts, expected;
    for (const auto &f : fixed) {
        texts << f.text;
        expected << f.expected;
    }
    // Texts of every length and both encodings, so record ends fall at every place in a string.
    for (int i = 0; i < 3000; ++i) {
        // Every third text uses ğ, which falls outside Latin-1 and so needs the two-byte encoding,
        // while the others use plain letters. Lengths 0 to 516 plus the number suffix vary where
        // each text starts and ends.
        const QChar letter = i % 3 == 0 ? QChar(u'ğ') : QChar(u'a' + i % 26);
        const QString text = QString(i % 517, letter) + QString::number(i);
        texts << text;
        expected << text;
    }

    XlsWriter xls;
    const int sheet = xls.addSheet();
    for (int i = 0; i < texts.size(); ++i)
        xls.setCell(sheet, i, 0, texts[i]);
    const QJsonArray read = rows(saveAndRead(xls), 0);
    ASSERT_EQ(read.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QJsonArray cell = read.at(i).toArray().at(0).toArray();
        EXPECT_EQ(cell.at(0).toString(), u"text"_s) << "row " << i;
        const QString actual = cell.at(1).toString();
        // Only the lengths and the first differing offset are printed, because the texts can run
        // to thousands of characters.
        EXPECT_TRUE(actual == expected[i])
            << "row " << i << ": " << actual.size() << " characters, expected " << expected[i].size()
            << ", first difference at "
            << std::mismatch(actual.begin(), actual.end(), expected[i].begin(), expected[i].end()).first -
                   actual.begin();
    }
}

// Duplicates are detected case-insensitively and get " (2)". Characters not allowed in sheet names
// become underscores, and apostrophes at either end are stripped. An empty or blank name becomes
// Sayfa plus the sheet's 1-based position, as the fourth sheet becomes Sayfa4. The tenth sheet
// gets Sayfa11 because the ninth already holds Sayfa10. A duplicate long name is cut to 27
// characters so that " (2)" still fits in 31.
TEST_F(XlsReadBack, SheetNamesAreMadeValidAndUnique)
{
    const QString longName = u"Şubat ayı satış ve tahsilat raporu"_s;
    const struct
    {
        QString name;
        QString expected;
    } cases[] = {
        {u"Müşteriler"_s, u"Müşteriler"_s},
        {u"müşteriler"_s, u"müşteriler (2)"_s},
        {u"a:b\\c/d?e*f[g]h"_s, u"a_b_c_d_e_f_g_h"_s},
        {u""_s, u"Sayfa4"_s},
        {u"'Rapor'"_s, u"Rapor"_s},
        {u"''"_s, u"Sayfa6"_s},
        {longName, longName.left(31)},
        {longName, longName.left(27) + u" (2)"_s},
        {u"Sayfa10"_s, u"Sayfa10"_s},
        {u" "_s, u"Sayfa11"_s},
        // Cut to 31 characters, it would end with an apostrophe.
        {u"123456789012345678901234567890'x"_s, u"123456789012345678901234567890"_s},
    };
    XlsWriter xls;
    QJsonArray expected;
    for (const auto &c : cases) {
        const int sheet = xls.addSheet(c.name);
        // The name is fixed as soon as the sheet is added, before any save, and must match what
        // the saved file shows.
        EXPECT_EQ(xls.sheetName(sheet), c.expected) << c.name.toStdString();
        xls.setCell(sheet, 0, 0, c.name);
        expected << c.expected;
    }
    QJsonArray names;
    for (const QJsonValue sheet : saveAndRead(xls))
        names << sheet.toObject().value(u"name"_s);
    EXPECT_EQ(QJsonValue(names), QJsonValue(expected));
}

// A file with other content already at the target path must be replaced. The folder must hold
// nothing else afterwards, so no helper file is left behind. A workbook with no sheets is saved
// with one empty sheet named Sayfa1.
TEST_F(XlsReadBack, EmptyWorkbookReplacesAnOldFileWithOneEmptySheet)
{
    QFile old(FDir.filePath(u"kitap.xls"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("eski içerik");
    old.close();

    XlsWriter xls;
    EXPECT_EQ(saveAndRead(xls), json(R"([{"name": "Sayfa1", "rows": []}])").toArray());
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"kitap.xls"_s});
}

TEST_F(XlsReadBack, TableContinuesOnFurtherSheetsWithItsHeader)
{
    const int count = 70000;
    const QDate first(2024, 1, 1);
    int next = 0;
    XlsWriter xls;
    // The callback fills one row per call and returns false when there are no more. addTable
    // returns the indices of the sheets it used.
    const QList<int> used =
        xls.addTable(u"Müşteriler"_s, {u"Sıra"_s, u"Müşteri"_s, u"Tarih"_s}, [&](QVariantList &row) {
            if (next == count)
                return false;
            row << next << u"Müşteri %1"_s.arg(next) << first.addDays(next % 400);
            ++next;
            return true;
        });
    EXPECT_EQ(used, QList<int>({0, 1}));

    const QJsonArray sheets = saveAndRead(xls);
    ASSERT_EQ(sheets.size(), 2);
    const QJsonValue header = json(R"([["text", "Sıra", "General"], ["text", "Müşteri", "General"],
                                       ["text", "Tarih", "General"]])");
    int expected = 0;
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(sheets.at(s).toObject().value(u"name"_s).toString(),
                  s == 0 ? u"Müşteriler"_s : u"Müşteriler (2)"_s);
        const QJsonArray read = rows(sheets, s);
        // The first sheet is full at MaxRows rows, header included, since each sheet holds MaxRows
        // - 1 data rows. The second holds the remaining count - (MaxRows - 1) data rows plus its
        // own header.
        EXPECT_EQ(read.size(), s == 0 ? XlsWriter::MaxRows : count - (XlsWriter::MaxRows - 1) + 1);
        EXPECT_EQ(read.at(0), header);
        for (int r = 1; r < read.size(); ++r, ++expected) {
            const QDate date = first.addDays(expected % 400);
            const QJsonArray want{QJsonArray{u"number"_s, expected, u"0"_s},
                                  QJsonArray{u"text"_s, u"Müşteri %1"_s.arg(expected), u"General"_s},
                                  QJsonArray{u"date"_s,
                                             QJsonArray{date.year(), date.month(), date.day(), 0, 0, 0},
                                             u"dd.mm.yyyy"_s}};
            // The test stops at the first wrong row so that a shift does not report tens of
            // thousands of failures.
            if (read.at(r) != want) {
                ADD_FAILURE()
                    << "sheet " << s << " row " << r << ": "
                    << QJsonDocument(read.at(r).toArray()).toJson(QJsonDocument::Compact).toStdString();
                return;
            }
        }
    }
    // expected counts data rows across both sheets, so this proves none were lost or repeated at
    // the split.
    EXPECT_EQ(expected, count);
}

TEST(XlsWriter, TableFillsEachSheetToItsLastRow)
{
    const struct
    {
        int rows;
        QList<int> sheetRows; // header included
    } cases[] = {
        {0, {1}},
        {XlsWriter::MaxRows - 1, {XlsWriter::MaxRows}},
        {XlsWriter::MaxRows, {XlsWriter::MaxRows, 2}},
        {2 * (XlsWriter::MaxRows - 1) + 1, {XlsWriter::MaxRows, XlsWriter::MaxRows, 2}},
    };
    for (const auto &c : cases) {
        XlsWriter xls;
        int next = 0;
        // The callback appends a value even on the call where it returns false, and that row must
        // not be written. With 0 rows, only the header remains, giving {1}.
        const QList<int> used = xls.addTable({}, {u"No"_s}, [&](QVariantList &row) {
            row << next;
            return next++ < c.rows;
        });
        QList<int> sheetRows;
        for (const int sheet : used)
            sheetRows << xls.rowCount(sheet);
        EXPECT_EQ(sheetRows, c.sheetRows) << c.rows << " rows";
        // A table with no name takes the default Sayfa name, so the last sheet's number equals how
        // many sheets were used.
        EXPECT_EQ(xls.sheetName(used.last()), u"Sayfa%1"_s.arg(used.size()));
    }
}

TEST(XlsWriter, RefusesCellsItCannotPlace)
{
    XlsWriter xls;
    const int sheet = xls.addSheet();
    xls.setCell(sheet, 5, 0, 1);
    // Rows may only go forward: after row 5, writing row 4 is a logic_error. Row MaxRows, column
    // MaxColumns and a sheet that was never added are out_of_range, since indices start at 0.
    EXPECT_THROW(xls.setCell(sheet, 4, 0, 1), std::logic_error);
    EXPECT_THROW(xls.setCell(sheet, XlsWriter::MaxRows, 0, 1), std::out_of_range);
    EXPECT_THROW(xls.setCell(sheet, 6, XlsWriter::MaxColumns, 1), std::out_of_range);
    EXPECT_THROW(xls.setCell(sheet + 1, 6, 0, 1), std::out_of_range);
    // A header wider than MaxColumns is refused with FileError at addTable, before the callback is
    // asked for a row.
    EXPECT_THROW(xls.addTable({}, QStringList(XlsWriter::MaxColumns + 1, u"x"_s),
                              [](QVariantList &) { return false; }),
                 FileError);
}

TEST(XlsWriter, FailedSaveLeavesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"klasor"_s));
    // The first path has a missing parent folder. The second names an existing directory, which
    // must not be replaced.
    const QString cases[] = {dir.filePath(u"yok/rapor.xls"_s), dir.filePath(u"klasor"_s)};
    for (const QString &path : cases) {
        SCOPED_TRACE(path.toStdString());
        XlsWriter xls;
        xls.setCell(xls.addSheet(), 0, 0, u"veri"_s);
        try {
            xls.save(path);
            ADD_FAILURE() << "saved";
        } catch (const FileError &e) {
            EXPECT_TRUE(e.message().startsWith(u"Excel dosyası yazılamadı: "_s)) << e.what();
        }
        // After each failed save the folder holds only klasor, still a directory and still empty,
        // so no partial file is left anywhere.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{u"klasor"_s});
        EXPECT_TRUE(QFileInfo(dir.filePath(u"klasor"_s)).isDir());
        EXPECT_TRUE(
            QDir(dir.filePath(u"klasor"_s)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

} // namespace
