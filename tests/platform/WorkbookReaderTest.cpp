#include "platform/xls/CellText.h"
#include "platform/xls/Workbook.h"
#include "platform/xls/XlsWriter.h"

#include "platform/Error.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Python = u"/usr/bin/python3"_s;

// Runs one of the Python helpers in tests/data/xls; its standard output, or a failure.
QByteArray runPython(const QString &script, const QStringList &arguments)
{
    QProcess python;
    python.start(Python, QStringList{QStringLiteral(ARVISMS_TEST_DATA "/xls/") + script} + arguments);
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        ADD_FAILURE() << script.toStdString() << ": " << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput();
}

bool hasXlwtAndXlrd()
{
    static const bool found = [] {
        QProcess python;
        python.start(Python, {u"-c"_s, u"import xlrd, xlwt"_s});
        return python.waitForFinished(-1) && python.exitCode() == 0;
    }();
    return found;
}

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
        return QJsonArray{u"date"_s, QJsonArray{t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                                                t.time().minute(), t.time().second()}};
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
        runPython(u"make_workbooks.py"_s, {FDir.path()});
    }

    QString file(const QString &name) const { return FDir.filePath(name); }

    // Every sheet, as we read it, is what xlrd reads; blanks and empty text count as empty.
    static void expectSameAsXlrd(const QString &path)
    {
        const QJsonArray sheets =
            QJsonDocument::fromJson(runPython(u"dump_xls.py"_s, {path})).object().value(u"sheets"_s).toArray();
        auto book = WorkbookReader::open(path);
        ASSERT_EQ(book->sheetNames().size(), sheets.size());
        for (int s = 0; s < sheets.size(); ++s) {
            const QJsonObject sheet = sheets.at(s).toObject();
            EXPECT_EQ(book->sheetNames().at(s), sheet.value(u"name"_s).toString());
            const SheetCells cells = book->readSheet(s);
            const QJsonArray rows = sheet.value(u"rows"_s).toArray();
            for (int r = 0; r < std::max<int>(rows.size(), cells.rowCount); ++r) {
                const QJsonArray row = rows.at(r).toArray();
                for (int c = 0; c < std::max<int>(row.size(), cells.columnCount); ++c) {
                    QJsonValue expected = row.at(c);
                    if (expected.isArray()) {
                        QJsonArray typed = expected.toArray();
                        typed.removeLast(); // the format
                        const bool empty = typed.at(0) == u"blank"_s || typed.at(0) == u"error"_s ||
                                           typed.at(1) == QJsonValue(u""_s);
                        expected = empty ? QJsonValue() : QJsonValue(typed);
                    } else {
                        expected = QJsonValue();
                    }
                    const QVariant ours = r < cells.rowCount && c < cells.columnCount ? cells.value(r, c) : QVariant();
                    // xlrd gives serials for dates before March 1900 that it calls ambiguous.
                    if (expected.isArray() && expected.toArray().at(0) == u"date"_s && expected.toArray().at(1).isDouble())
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
    EXPECT_EQ(book->sheetNames(), (QStringList{u"Müşteriler"_s, u"Gizli"_s, u"Boş"_s}));
    const SheetCells first = book->readSheet(0);
    EXPECT_EQ(first.rowCount, 7);
    EXPECT_EQ(first.columnCount, 7);
    EXPECT_EQ(first.value(1, 2), QVariant(905321234567.0));
    EXPECT_EQ(first.value(1, 3), QVariant(QDate(1985, 4, 23)));
    EXPECT_EQ(first.value(1, 4), QVariant(QDateTime(QDate(2024, 1, 2), QTime(9, 30))));
    const SheetCells empty = book->readSheet(2);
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
    EXPECT_TRUE(cells.value(0, 3).isNull()); // an error
    EXPECT_EQ(cells.value(0, 4), QVariant(QDate(2023, 3, 15)));
    EXPECT_EQ(cells.value(1, 0), QVariant(u"etiket"_s));
    EXPECT_EQ(cells.value(1, 2), QVariant(3.25)); // RK in hundredths
}

TEST_F(WorkbookReaderTest, The1904DateSystem)
{
    const SheetCells xls = WorkbookReader::open(file(u"date1904.xls"_s))->readSheet(0);
    EXPECT_EQ(xls.value(0, 0), QVariant(QDate(1904, 1, 1)));
    EXPECT_EQ(xls.value(0, 1), QVariant(QDateTime(QDate(1904, 1, 2), QTime(12, 0))));
    EXPECT_EQ(xls.value(0, 2), QVariant(1.0));
    const SheetCells xlsx = WorkbookReader::open(file(u"date1904.xlsx"_s))->readSheet(0);
    EXPECT_EQ(xlsx.value(0, 0), QVariant(QDate(1904, 1, 1)));
    EXPECT_EQ(xlsx.value(0, 1), QVariant(QDateTime(QDate(1904, 1, 2), QTime(12, 0))));
}

TEST_F(WorkbookReaderTest, XlsxCellsOfEveryKind)
{
    auto book = WorkbookReader::open(file(u"book.xlsx"_s));
    // Workbook order, not part order; the hidden sheet is listed.
    EXPECT_EQ(book->sheetNames(), (QStringList{u"Liste"_s, u"Gizli"_s}));
    const SheetCells cells = book->readSheet(0);
    ASSERT_EQ(cells.rowCount, 5);
    ASSERT_EQ(cells.columnCount, 6);
    const QVariantList expected = {
        u"Adı"_s, u"Soyadı"_s, u"GSM"_s, u"Tarih"_s, {}, {},
        u" Şule "_s, {}, 905321234567.0, QDate(2023, 3, 15), QDateTime(QDate(2023, 3, 15), QTime(12, 0)), 0.125,
        u"formül"_s, true, 2.0, {}, 5321230000.0, {},
        {}, {}, {}, {}, {}, {},
        {}, u"içsatır"_s, {}, {}, {}, {},
    };
    EXPECT_EQ(cells.values, expected);
    EXPECT_EQ(book->readSheet(1).values, QVariantList{u"x"_s});
}

TEST_F(WorkbookReaderTest, RefusedFilesSayWhy)
{
    QFile html(file(u"web.xls"_s));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("\xEF\xBB\xBF<html><body><table><tr><td>1</td></tr></table></body></html>");
    html.close();
    QFile binary(file(u"binary.xls"_s));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("\x01\x02\x00\x00garbage", 11));
    binary.close();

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
    };
    for (const auto &c : cases) {
        const QString error = readError(file(QString::fromUtf16(c.file)));
        EXPECT_TRUE(error.startsWith(QString::fromUtf16(c.message))) << QString::fromUtf16(c.file).toStdString()
                                                                   << ": " << error.toStdString();
    }
}

TEST_F(WorkbookReaderTest, OwnWriterRoundTrip)
{
    // 70,000 rows over two sheets, Turkish text, a string across CONTINUE records, dates before March 1900.
    const QString longText = QString(u"Çağrı Işık "_s).repeated(2000);
    XlsWriter writer;
    int next = 0;
    constexpr int Rows = 70000;
    const QList<int> used = writer.addTable(u"Liste"_s, {u"Adı"_s, u"GSM"_s, u"Tarih"_s}, [&](QVariantList &row) {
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
    int row = 0;
    for (int s = 0; s < 2; ++s) {
        const SheetCells cells = book->readSheet(s);
        ASSERT_EQ(cells.columnCount, 3);
        EXPECT_EQ(cells.value(0, 0), QVariant(u"Adı"_s));
        for (int r = 1; r < cells.rowCount; ++r, ++row) {
            ASSERT_EQ(cells.value(r, 0), QVariant(row == 5 ? longText : u"Müşteri %1"_s.arg(row))) << row;
            ASSERT_EQ(cells.value(r, 1), QVariant(905320000000.0 + row)) << row;
            const QVariant third = row % 2 ? QVariant(QDate(1900, 1, 1).addDays(row % 100)) : QVariant(row * 0.5);
            ASSERT_EQ(cells.value(r, 2), third) << row;
        }
    }
    EXPECT_EQ(row, Rows);
    expectSameAsXlrd(path);
}

TEST(CsvReaderTest, EncodingsSeparatorsAndQuotes)
{
    const struct
    {
        QByteArray content;
        QVariantList values;
        int columns;
    } cases[] = {
        {"\xEF\xBB\xBF" "Ad\xC4\xB1;GSM\r\n\"Y\xC4\xB1lmaz; A\";905321234567\r\n", {u"Adı"_s, u"GSM"_s, u"Yılmaz; A"_s, u"905321234567"_s}, 2},
        {"Ad,GSM\n\"iki\nsat\xC4\xB1r\",\"a \"\"b\"\"\"\n", {u"Ad"_s, u"GSM"_s, u"iki\nsatır"_s, u"a \"b\""_s}, 2},
        {"Ad\tGSM\n\xDE\xFDk\xFD\t1\n\n\n", {u"Ad"_s, u"GSM"_s, u"Şıkı"_s, u"1"_s}, 2}, // windows-1254
        {"tek\nsatır\n", {u"tek"_s, u"satır"_s}, 1},
        {"a;b,c\n1;2,3\n", {u"a"_s, u"b,c"_s, u"1"_s, u"2,3"_s}, 2},
    };
    for (const auto &c : cases) {
        auto book = WorkbookReader::fromBytes(c.content, u"Liste"_s);
        EXPECT_EQ(book->sheetNames(), QStringList{u"Liste"_s});
        const SheetCells cells = book->readSheet(0);
        EXPECT_EQ(cells.columnCount, c.columns) << c.content.toStdString();
        EXPECT_EQ(cells.values, c.values) << c.content.toStdString();
    }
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
        {905321234567.0, u"905321234567"_s},     // a phone number as a number
        {5321230000.0, u"5321230000"_s},         // shown as 5.32123E+9
        {u"905321234567"_s, u"905321234567"_s},  // as text
        {u"905321234567.0"_s, u"905321234567.0"_s},
        {-7.0, u"-7"_s},
        {3.25, u"3.25"_s},
        {0.1 + 0.2, u"0.30000000000000004"_s},
        {1e20, u"1e+20"_s},
        {QDate(2024, 2, 29), u"29.02.2024"_s},
        {QDateTime(QDate(2024, 1, 2), QTime(9, 30)), u"02.01.2024 09:30"_s},
        {QTime(7, 5), u"07:05"_s},
        {true, u"DOĞRU"_s},
        {false, u"YANLIŞ"_s},
        {QVariant(), QVariant()}, // an error or empty cell
    };
    for (const auto &c : cases)
        EXPECT_EQ(cellText(c.cell), c.text) << c.cell.toString().toStdString();
    QLocale::setDefault(previous);
}

} // namespace

namespace {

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
    EXPECT_EQ(cellText(a.value(1, 2)), QVariant(u"905321234567"_s));
}

} // namespace
