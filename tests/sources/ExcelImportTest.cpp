/*
 * Exercises the import of a spreadsheet into the external SMS list and the sends made from that
 * list. Two in-memory readers stand behind the sheet loader. One hands cells in any order or
 * breaks off, and the other repeats one text up to millions of times; together they check where
 * cells land, the size budgets, and that the target table changes only after a whole read. The
 * fixture writes real workbooks with XlsWriter and uses a test database and a gateway simulator.
 * Its driveImport steps through every modal dialog the pipeline opens by way of FakeDialogs. The
 * outcome is checked from the messages FakeDialogs records and the rows queued in tbKSNListe.
 */
#include "GatewaySim.h"
#include "compose/SMSGondermeBilgileriForm.h"
#include "db/Schema.h"
#include "gateway/RetListesi.h"
#include "platform/Error.h"
#include "platform/JobControl.h"
#include "platform/data/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ProgressStrip.h"
#include "platform/xls/SheetSink.h"
#include "platform/xls/Workbook.h"
#include "platform/xls/XlsWriter.h"
#include "shell/FrameContext.h"
#include "sources/ExcelImportForm.h"
#include "sources/ExternalImport.h"
#include "sources/HariciSMSForm.h"
#include "sources/ImportPipeline.h"
#include "sources/SutunEsleForm.h"
#include "support/FakeDialogs.h"
#include "support/PeakMemory.h"
#include "support/StyledShots.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Lets gtest print QString values in failure messages as quoted UTF-8 text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The general refusal for a message whose placeholders cannot be read; the tests expect it after
// the "information: " prefix.
const QString Refusal =
    u"Mesaj metninde şablonlar doğru kullanılmamış. Lütfen mesajınızı kontrol ediniz ve tekrar deneyiniz!"_s;

// Finds a named child and records a failure naming it when it is missing. The pointer is returned
// even when it is null.
template <class T> T *child(const QObject &parent, const QString &name)
{
    T *found = parent.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// A missing button is reported by its name through child before the click.
void click(const QObject &parent, const QString &button)
{
    child<QPushButton>(parent, button)->click();
}

// The column-0 texts of the top-level items in list order, which is how the mapping lists are
// compared.
QStringList captions(const QTreeWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        result << list->topLevelItem(i)->text(0);
    return result;
}

// A fixed account handed to the pipeline and to the list forms wherever they need the SMS
// settings.
TSMSAyarlari account()
{
    TSMSAyarlari settings;
    settings.KullaniciAdi = u"arvi"_s;
    settings.Parola = u"gizli"_s;
    settings.KanalKodu = u"KAMPANYA"_s;
    settings.SMSTipi = 1;
    return settings;
}

// Each recorded message reads "kind: text", such as "information: …" or "question: …", in the
// order shown.
QStringList shown()
{
    return FakeDialogs::installed().shown;
}

// A recipient list as the import leaves it: the rows' Adi, Soyadi and GSM.
QStringList rowsOf(const DataSet &list)
{
    QStringList result;
    for (int row = 0; row < list.rowCount(); ++row) {
        QStringList values;
        // Column 0 is the id field and is skipped. Nulls print as <null> so they stay distinct
        // from empty text.
        for (int column = 1; column < 4; ++column)
            values << (list.value(row, column).isNull() ? u"<null>"_s : list.value(row, column).toString());
        result << values.join(u'|');
    }
    return result;
}

// A sheet whose cells come in the order given, as a reader may find them in an unusual file; a null value
// stands for a file that breaks off there.
class CellsInOrder final : public WorkbookReader
{
public:
    // One cell as a reader reports it: zero-based row and column and its value. A null value makes
    // streamSheet throw at that point.
    struct Cell
    {
        int row;
        int column;
        QVariant value;
    };

    explicit CellsInOrder(QList<Cell> cells) : FCells(std::move(cells)) {}

    QStringList sheetNames() const override { return {u"Sayfa"_s}; }
    // Cells reach the sink exactly in list order. finish is called only when no cell was null, so
    // a broken file never reaches finish.
    void streamSheet(int, SheetSink &sink) override
    {
        for (const Cell &cell : FCells) {
            if (cell.value.isNull())
                throw FileError(u"Dosya bozuk."_s);
            sink.value(cell.row, cell.column, cell.value);
        }
        sink.finish();
    }

private:
    QList<Cell> FCells;
};

// A sheet whose every cell, ten to a row, holds the same text, as a shared string a file holds once.
class RepeatedCell final : public WorkbookReader
{
public:
    // utf8 is the cell text as raw UTF-8 bytes, and cells is the total number of cells to emit.
    RepeatedCell(QByteArray utf8, qint64 cells) : FUtf8(std::move(utf8)), FCells(cells) {}

    QStringList sheetNames() const override { return {u"Sayfa"_s}; }
    // Cell i goes to row i / 10 and column i % 10; cell 23, for example, lands in row 2, column 3.
    // The same byte array is passed each time, so the reader itself holds only one copy of the
    // text.
    void streamSheet(int, SheetSink &sink) override
    {
        for (qint64 i = 0; i < FCells; ++i)
            sink.text(int(i / 10), int(i % 10), FUtf8);
        sink.finish();
    }

private:
    QByteArray FUtf8;
    qint64 FCells;
};

// Every field as "name=caption", then every row as its values joined by "|".
QStringList tableOf(const MemTable &table)
{
    QStringList labels;
    for (const DataField &field : table.fields())
        labels << field.name + u'=' + field.caption();
    // All labels are joined into the first line, so a table with no fields gives a single empty
    // string, as the "empty" case expects.
    QStringList result{labels.join(u' ')};
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList values;
        for (int column = 0; column < table.fields().size(); ++column)
            values << (table.value(row, column).isNull() ? u"<null>"_s : table.value(row, column).toString());
        result << values.join(u'|');
    }
    return result;
}

class ExcelImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A Turkish locale, so dates read from cells print as the tests expect, for example
        // 29.02.2024.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // FakeDialogs is one shared instance, so its recorded messages, answers and queued file
        // names are cleared before each test.
        FakeDialogs::installed().reset();
        ASSERT_TRUE(dir.isValid());
        // Creates the program's tables, including tbKSNListe, which queued reads.
        TablolariOlustur(db.connection());
        // The simulator's base URL becomes the gateway address in the context, so every send in
        // these tests goes to the simulator.
        ASSERT_TRUE(sim.listen()) << sim.errorString().toStdString();
        context.gateway.address = sim.baseUrl().toString();
        // The recipient list's fields are id, Adi, Soyadi and GSM in this order; rowsOf and the
        // row lists in the tests rely on it.
        mdtHariciSMS.setFields({DataField(u"id"_s, QMetaType::Int), DataField(u"Adi"_s, QMetaType::QString),
                                DataField(u"Soyadi"_s, QMetaType::QString),
                                DataField(u"GSM"_s, QMetaType::QString)});
    }

    // Puts the C locale back so later tests do not inherit the Turkish one.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // A workbook of one sheet with `rows` (the first is the header).
    QString workbook(const QString &name, const QList<QVariantList> &rows)
    {
        // Writes each value at its row and column of a single sheet and saves it in the temporary
        // directory, which goes away with the fixture.
        XlsWriter xls;
        const int sheet = xls.addSheet(u"Alıcılar"_s);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                xls.setCell(sheet, r, c, rows.at(r).at(c));
        const QString path = dir.filePath(name);
        xls.save(path);
        return path;
    }

    // Loads the file's first sheet into mdtImport, the table the mapping reads from.
    void load(const QString &path) { ExternalImport::loadSheet(mdtImport, *WorkbookReader::open(path), 0); }

    QStringList
    queued(const QString &columns = u"mesaj_grubu || '|' || gsm || '|' || mesaj || '|' || durum"_s)
    {
        QStringList result;
        // Every row of tbKSNListe in id order, each as the value of one SQL expression. By default
        // that is the group, number, text and status joined by "|".
        QSqlQuery q = db.connection().query(u"SELECT "_s + columns + u" FROM tbKSNListe ORDER BY id"_s);
        while (q.next())
            result << q.value(0).toString();
        return result;
    }

    // Drives the sheet dialog to `path`'s first sheet, the mapping, and from the list a send of
    // `text` (nothing when empty).
    void driveImport(const QString &path, const QString &text, QList<QImage> *shots = nullptr)
    {
        // Each dialog the pipeline opens is shown and then driven according to its type. The
        // lambda's return value is taken as the dialog's result.
        FakeDialogs::installed().driveDialog = [=, this](QDialog &dialog) {
            dialog.show();
            if (auto *sheets = qobject_cast<TfrmExcelSayfaSec *>(&dialog)) {
                FakeDialogs::installed().fileNames << path;
                // Triggering the file field's first action asks FakeDialogs for a file name, and
                // it answers with the path queued just before.
                sheets->edtExcelDosyasi->actions().first()->trigger();
                sheets->lstSheetList->item(0)->setSelected(true);
                if (shots)
                    shots->append(dialog.grab().toImage());
                sheets->btnTamam->click();
            } else if (auto *mapping = qobject_cast<TfrmSutunEsle *>(&dialog)) {
                // The last column by hand (the GSM one in these workbooks), the rest by header.
                mapping->lstSource->topLevelItem(mapping->lstSource->topLevelItemCount() - 1)
                    ->setSelected(true);
                // Joining the last data column with the last SMS column by hand takes both out of
                // their lists. btnGuess then matches only what remains, by header.
                mapping->lstDest->topLevelItem(mapping->lstDest->topLevelItemCount() - 1)->setSelected(true);
                mapping->btnJoin->click();
                if (shots)
                    shots->append(dialog.grab().toImage());
                mapping->btnGuess->click();
                mapping->btnTamam->click();
            } else if (auto *list = qobject_cast<TfrmHariciSMS *>(&dialog)) {
                if (shots)
                    shots->append(dialog.grab().toImage());
                // An empty text means the list is only inspected and nothing is sent.
                if (!text.isEmpty()) {
                    list->btnMusteriSMS->click();
                    // The send runs in the background, so the dialog waits up to 60 seconds for it
                    // to end before returning.
                    EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isSending(); }, 60'000));
                }
                // The list always reports Rejected, whether or not a send ran.
                return int(QDialog::Rejected);
            } else if (auto *details = qobject_cast<TfrmSMSGondermeBilgileri *>(&dialog)) {
                // The send details get the text and are confirmed, which starts the send from the
                // list.
                details->mmoMusteriMesaj->setPlainText(text);
                details->btnTamam->click();
            }
            // Dialogs of any other type return the result they already hold.
            return dialog.result();
        };
        // The whole pipeline runs within this call. Every dialog it opens passes through
        // driveDialog above, and the results can be checked once it returns.
        ImportPipeline::importFromExcel(context, nullptr, mdtImport, mdtHariciSMS, account);
    }

    QTemporaryDir dir;
    TestDatabase db;
    // The same test connection is passed twice, and FakeDialogs is handed in for the dialogs the
    // forms open.
    FrameContext context{db.connection(), db.connection(), FakeDialogs::installed()};
    GatewaySim sim;
    // mdtImport holds the sheet as read, with fields F1, F2 and so on; mdtHariciSMS is the
    // recipient list the mapping fills.
    MemTable mdtImport;
    MemTable mdtHariciSMS;
};

TEST_F(ExcelImportTest, ColumnsAreCopiedByPositionAndValuesAsTheyRead)
{
    const QString longName = QString(u"Ç"_s).repeated(80);
    // The header row has duplicate and case-only duplicate names and an empty cell at F3. The data
    // holds numbers and a date. The row of empty strings and the empty row after it are not
    // counted as recipients.
    load(workbook(u"kitap.xls"_s, {
                                      {u"GSM"_s, u"gsm"_s, {}, u"GSM"_s, u"Adı"_s},
                                      {905321234567.0, u"05321112233"_s, u"boş başlık"_s, 3.5, longName},
                                      {5321230000.0, {}, {}, QDate(2024, 2, 29), u"Ali"_s},
                                      {u""_s, u""_s}, // trailing empty rows are no recipients
                                      {},
                                  }));
    QStringList labels;
    for (const DataField &field : mdtImport.fields())
        labels << field.name + u'=' + field.caption();
    // Each field is named F plus its one-based position. Its caption is the header text, or the
    // field name when the header cell is empty, as F3 shows.
    EXPECT_EQ(labels, (QStringList{u"F1=GSM"_s, u"F2=gsm"_s, u"F3=F3"_s, u"F4=GSM"_s, u"F5=Adı"_s}));
    ASSERT_EQ(mdtImport.rowCount(), 2);

    // Each of the equal headers copies its own column.
    for (const auto &[source, expected] :
         {std::pair(u"F1"_s, QStringList{u"<null>|<null>|905321234567"_s, u"<null>|<null>|5321230000"_s}),
          std::pair(u"F2"_s, QStringList{u"<null>|<null>|05321112233"_s, u"<null>|<null>|<null>"_s}),
          std::pair(u"F4"_s, QStringList{u"<null>|<null>|3.5"_s, u"<null>|<null>|29.02.2024"_s})}) {
        // Each pass maps one source column onto GSM at position 2. The list holds just the two
        // rows each time, so only that column's values appear, with numbers printed without ".0"
        // or an exponent.
        ExternalImport::fillRecipients(mdtImport, {{source, {}, u"GSM"_s, u"GSM"_s, 2}}, mdtHariciSMS);
        EXPECT_EQ(rowsOf(mdtHariciSMS), expected) << source.toStdString();
    }
    // Nothing is cut.
    ExternalImport::fillRecipients(
        mdtImport, {{u"F5"_s, {}, u"Adi"_s, u"Adı"_s, 0}, {u"F3"_s, {}, u"Soyadi"_s, u"Soyadı"_s, 1}},
        mdtHariciSMS);
    EXPECT_EQ(rowsOf(mdtHariciSMS),
              (QStringList{longName + u"|boş başlık|<null>"_s, u"Ali|<null>|<null>"_s}));
}

// The import table is written row by row as the cells come; cells out of that order still land in their
// places, and gaps stay null.
TEST(ExcelImportSheetTest, CellsInAnyOrderLandInTheirPlaces)
{
    // Row 0 supplies the captions. A column wider than the header takes its field name as caption,
    // rows with no cells between read ones become all-null rows (row 4 in the second case leaves
    // rows 2 and 3 empty), a repeated cell keeps its last value, and a header's surrounding spaces
    // are dropped.
    const struct
    {
        const char *name;
        QList<CellsInOrder::Cell> cells;
        QStringList table;
    } cases[] = {
        {"in order",
         {{0, 0, u"Ad"_s}, {0, 1, u"GSM"_s}, {1, 0, u"Ali"_s}, {1, 1, 5321.0}, {2, 1, true}},
         {u"F1=Ad F2=GSM"_s, u"Ali|5321"_s, u"<null>|DOĞRU"_s}},
        {"an earlier row after a later one, a gap",
         {{0, 0, u"Ad"_s}, {4, 0, u"Can"_s}, {1, 1, 2.5}, {1, 0, u"Ali"_s}, {0, 1, u"GSM"_s}},
         {u"F1=Ad F2=GSM"_s, u"Ali|2.5"_s, u"<null>|<null>"_s, u"<null>|<null>"_s, u"Can|<null>"_s}},
        {"a column wider than the header, late and backwards",
         {{0, 0, u"Ad"_s}, {2, 2, u"x"_s}, {2, 0, u"y"_s}, {1, 1, u"z"_s}},
         {u"F1=Ad F2=F2 F3=F3"_s, u"<null>|z|<null>"_s, u"y|<null>|x"_s}},
        {"a cell given twice: the last counts",
         {{1, 0, u"eski"_s}, {1, 0, u"yeni"_s}},
         {u"F1=F1"_s, u"yeni"_s}},
        {"no header", {{3, 0, u"a"_s}}, {u"F1=F1"_s, u"<null>"_s, u"<null>"_s, u"a"_s}},
        {"only a header", {{0, 1, u" GSM "_s}}, {u"F1=F1 F2=GSM"_s}},
        {"empty", {}, {u""_s}},
    };
    // Each case loads a fresh table from its cells and compares the fields and rows as tableOf
    // prints them.
    for (const auto &c : cases) {
        MemTable table;
        CellsInOrder sheet(c.cells);
        ExternalImport::loadSheet(table, sheet, 0);
        EXPECT_EQ(tableOf(table), c.table) << c.name;
    }
}

// A used range of a few cells far apart is refused before it takes the memory of millions.
TEST(ExcelImportSheetTest, AHugeOrSparseUsedRangeIsRefused)
{
    // The largest sheet is 1,048,576 rows by 16,384 columns, so the first two cases span all of
    // it. The limit lies between the spans of the last two cases, 2,000,000 and 1,000,000 cells.
    const struct
    {
        const char *name;
        QList<CellsInOrder::Cell> cells;
        bool refused;
    } cases[] = {
        {"the far corner of the largest sheet", {{0, 0, u"a"_s}, {1048575, 16383, u"b"_s}}, true},
        {"columns first, then rows", {{0, 16383, u"a"_s}, {1048575, 0, u"b"_s}}, true},
        {"two cells spanning two million", {{0, 0, u"a"_s}, {1999, 999, u"b"_s}}, true},
        {"two cells spanning a million", {{0, 0, u"a"_s}, {999, 999, u"b"_s}}, false},
    };
    for (const auto &c : cases) {
        MemTable table;
        CellsInOrder sheet(c.cells);
        // A refusal must be a FileError whose message starts with the used-range text. Finishing
        // without one is right only for a case not marked refused.
        try {
            ExternalImport::loadSheet(table, sheet, 0);
            EXPECT_FALSE(c.refused) << c.name;
        } catch (const FileError &e) {
            EXPECT_TRUE(c.refused) << c.name;
            EXPECT_TRUE(e.message().startsWith(u"Sayfanın kullanılan alanı çok büyük"_s)) << c.name;
        }
    }
}

// Each budget of an import refuses the sheet as soon as it is passed, within a little memory, and leaves
// the table as it was; what stays within them is read.
TEST(ExcelImportSheetTest, TheImportsBudgetRefusesASheetAsSoonAsItIsPassed)
{
    const struct
    {
        const char *name;
        QByteArray text;
        qint64 cells;
        QString refusal; // empty: read
    } cases[] = {
        {"a cell of 32,767 characters", QByteArray("\xC4\x9F").repeated(32766) + "x", 100, {}},
        {"a cell of 32,768 characters", QByteArray(32768, 'x'), 1,
         u"Dosyada 32767 karakterden uzun bir hücre var."_s},
        {"a 3 MB text in every cell", QByteArray(3'000'000, 'x'), 1'000'000,
         u"Dosyada 32767 karakterden uzun bir hücre var."_s},
        {"a 32,000-character text in every cell", QByteArray(32000, 'x'), 1'000'000,
         u"Dosya çok büyük metin içeriyor."_s},
        {"five million short cells", "1", 5'000'000, u"Dosya çok fazla dolu hücre içeriyor."_s},
    };
    for (const auto &c : cases) {
        MemTable table;
        // A one-cell sheet is loaded first, giving a known table that a refusal must leave as it
        // is.
        CellsInOrder before({{0, 0, u"Ad"_s}});
        ExternalImport::loadSheet(table, before, 0);
        RepeatedCell sheet(c.text, c.cells);
        // The peak is reset and its start taken per case, so each load is held to under 100 MB of
        // growth. A 3 MB text copied into each of a million cells would need about 3 TB.
        resetPeakMemory();
        const double start = peakMemoryMb();
        try {
            ExternalImport::loadSheet(table, sheet, 0);
            EXPECT_TRUE(c.refusal.isEmpty()) << c.name;
            // Every cell holds the same text, so the first data cell must match it byte for byte
            // after conversion back to UTF-8.
            EXPECT_EQ(table.value(0, 0).toString().toUtf8(), c.text) << c.name;
        } catch (const FileError &e) {
            EXPECT_EQ(e.message(), c.refusal) << c.name;
            // A refused sheet leaves the earlier table: one field captioned "Ad" and no rows.
            EXPECT_EQ(tableOf(table), QStringList{u"F1=Ad"_s}) << c.name;
        }
        EXPECT_LT(peakMemoryMb() - start, 100) << c.name;
    }
}

// The table changes only once the sheet is read whole.
TEST(ExcelImportSheetTest, ACancelOrABrokenFileLeavesTheTableAsItWas)
{
    MemTable table;
    CellsInOrder before({{0, 0, u"Ad"_s}, {1, 0, u"Ali"_s}});
    ExternalImport::loadSheet(table, before, 0);
    const QStringList loaded = tableOf(table);

    JobControl cancelled;
    // The job is cancelled before the load starts, so the load must throw without replacing what
    // was loaded before.
    cancelled.cancel();
    CellsInOrder other({{0, 0, u"GSM"_s}, {1, 0, u"5321"_s}});
    EXPECT_THROW(ExternalImport::loadSheet(table, other, 0, &cancelled), FileError);
    EXPECT_EQ(tableOf(table), loaded);

    // The null third cell makes the reader throw after two cells have already reached the sink, so
    // a partly read sheet must not reach the table.
    CellsInOrder broken({{0, 0, u"GSM"_s}, {1, 0, u"5321"_s}, {2, 0, QVariant()}});
    EXPECT_THROW(ExternalImport::loadSheet(table, broken, 0), FileError);
    EXPECT_EQ(tableOf(table), loaded);
}

TEST_F(ExcelImportTest, SheetDialog)
{
    TfrmExcelSayfaSec dialog(FakeDialogs::installed());
    EXPECT_EQ(dialog.windowTitle(), u"Excel Dosyasından Ekle"_s);
    // Tamam with no file and no sheet chosen shows exactly one information message.
    click(dialog, u"btnTamam"_s);
    EXPECT_EQ(
        shown(),
        QStringList{u"information: Lütfen bir Excel dosyası ve sayfası seçiniz ve tekrar deneyiniz."_s});

    XlsWriter two;
    two.addSheet(u"Bir"_s);
    two.addSheet(u"İki"_s);
    two.save(dir.filePath(u"iki.xls"_s));
    // The sheet names are listed in workbook order, and true means the file could be read.
    ASSERT_TRUE(dialog.GetSheetList(dir.filePath(u"iki.xls"_s)));
    EXPECT_EQ(dialog.lstSheetList->count(), 2);
    EXPECT_EQ(dialog.lstSheetList->item(1)->text(), u"İki"_s);

    // A file that cannot be read empties the list and says why.
    QFile broken(dir.filePath(u"bozuk.xls"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The length 19 is the eight escaped bytes plus the eleven characters of " not really", so
    // exactly those bytes are written.
    broken.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 not really", 19));
    broken.close();
    // Earlier messages are cleared so the read error can be counted as the only one.
    FakeDialogs::installed().reset();
    EXPECT_FALSE(dialog.GetSheetList(broken.fileName()));
    EXPECT_EQ(dialog.lstSheetList->count(), 0);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().at(0).startsWith(u"information: Excel dosyası okunamadı: Dosya bozuk"_s))
        << shown().at(0).toStdString();

    // A double click on a sheet confirms it.
    ASSERT_TRUE(dialog.GetSheetList(dir.filePath(u"iki.xls"_s)));
    dialog.lstSheetList->item(1)->setSelected(true);
    // Emitting the signal runs the dialog's double-click handling, which must accept the dialog
    // and keep index 1 as the chosen sheet.
    Q_EMIT dialog.lstSheetList->itemDoubleClicked(dialog.lstSheetList->item(1));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedSheet(), 1);
}

TEST_F(ExcelImportTest, MappingDialog)
{
    mdtImport.setFields({DataField(u"A"_s, QMetaType::QString), DataField(u"B"_s, QMetaType::QString),
                         DataField(u"Gizli"_s, QMetaType::QString), DataField(u"C"_s, QMetaType::QString)});
    // A hidden field is not offered as a source, so the data list shows A, B and C.
    mdtImport.field(u"Gizli"_s).visible = false;
    TfrmSutunEsle dialog(FakeDialogs::installed());
    for (const TSourceInfo &column : ExternalImport::recipientColumns())
        dialog.AddDest(column.FieldName, column.Description, column.Id);
    dialog.LoadSourceFields(mdtImport);
    EXPECT_EQ(captions(dialog.lstSource), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(captions(dialog.lstDest), (QStringList{u"Adı"_s, u"Soyadı"_s, u"GSM"_s}));

    // With nothing selected, Join, Remove link and Tamam each show their own message, in that
    // order, and the dialog stays rejected.
    click(dialog, u"btnJoin"_s);
    click(dialog, u"btnRemoveLink"_s);
    click(dialog, u"btnTamam"_s);
    EXPECT_EQ(
        shown(),
        (QStringList{u"information: Lütfen Veri ve SMS sütunlarını seçiniz ve tekrar deneyiniz!"_s,
                     u"information: Lütfen silmek istediğiniz bağlantıyı seçiniz ve tekrar deneyiniz!"_s,
                     u"information: Lütfen en az bir tane bağlantı yapınız ve tekrar deneyiniz!"_s}));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.lstSource->topLevelItem(2)->setSelected(true);
    dialog.lstDest->topLevelItem(2)->setSelected(true);
    click(dialog, u"btnJoin"_s);
    EXPECT_EQ(captions(dialog.lstConnection), QStringList{u"C -> GSM"_s});
    // Auto join pairs the remaining columns by position from the last, so B goes with Soyadı and A
    // with Adı after the manual C -> GSM.
    click(dialog, u"btnAutoJoin"_s);
    EXPECT_EQ(captions(dialog.lstConnection), (QStringList{u"C -> GSM"_s, u"B -> Soyadı"_s, u"A -> Adı"_s}));

    dialog.lstConnection->topLevelItem(0)->setSelected(true);
    // A double-click on a link removes it and returns C to the data list.
    Q_EMIT dialog.lstConnection->itemDoubleClicked(dialog.lstConnection->topLevelItem(0), 0);
    EXPECT_EQ(captions(dialog.lstConnection), (QStringList{u"B -> Soyadı"_s, u"A -> Adı"_s}));
    EXPECT_EQ(captions(dialog.lstSource), QStringList{u"C"_s});
    // Remove all puts the pairs back after what is already listed, so the data list reads C, A, B
    // and the SMS list GSM, Adı, Soyadı.
    click(dialog, u"btnRemoveAll"_s);
    EXPECT_EQ(captions(dialog.lstSource), (QStringList{u"C"_s, u"A"_s, u"B"_s}));
    EXPECT_EQ(captions(dialog.lstDest), (QStringList{u"GSM"_s, u"Adı"_s, u"Soyadı"_s}));
    // None of the headers A, B and C matches an SMS column, so guessing makes no link.
    click(dialog, u"btnGuess"_s);
    EXPECT_TRUE(dialog.links().isEmpty());
    dialog.lstSource->topLevelItem(0)->setSelected(true);
    dialog.lstDest->topLevelItem(0)->setSelected(true);
    click(dialog, u"btnJoin"_s);
    click(dialog, u"btnTamam"_s);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(dialog.links().size(), 1);
    EXPECT_EQ(dialog.links().at(0).SourceFieldName, u"C"_s);
    EXPECT_EQ(dialog.links().at(0).DestFieldName, u"GSM"_s);
}

// Drags as Qt delivers them to the SMS list, each carrying what its list puts in a drag: a real QDrag
// cannot run in a test.
TEST_F(ExcelImportTest, MappingDialogDragAndDrop)
{
    mdtImport.setFields({DataField(u"A"_s, QMetaType::QString), DataField(u"B"_s, QMetaType::QString),
                         DataField(u"C"_s, QMetaType::QString)});
    TfrmSutunEsle dialog(FakeDialogs::installed());
    for (const TSourceInfo &column : ExternalImport::recipientColumns())
        dialog.AddDest(column.FieldName, column.Description, column.Id);
    dialog.LoadSourceFields(mdtImport);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QWidget *viewport = dialog.lstDest->viewport();
    // A point 5 pixels above the bottom of the SMS list's viewport, used as its empty part.
    const QPoint empty(5, viewport->height() - 5);

    enum From
    {
        Data,
        Link,
        Text
    };
    // Each step sends enter, move and drop to the SMS list and checks which were accepted and the
    // links that result. Steps run in order and share the dialog's state.
    const struct
    {
        const char *step;
        From from;
        int row;
        int target; // an SMS column, or -1 for the empty part of the list
        bool entered;
        bool dropped;
        QStringList links;
    } steps[] = {
        {"a data column onto an SMS column", Data, 1, 2, true, true, {u"B -> GSM"_s}},
        {"a data column onto no SMS column", Data, 0, -1, true, false, {u"B -> GSM"_s}},
        {"another onto the first SMS column", Data, 1, 0, true, true, {u"B -> GSM"_s, u"C -> Adı"_s}},
        {"a link anywhere", Link, 0, -1, true, true, {u"C -> Adı"_s}},
        {"a row the list no longer holds", Link, 1, 0, false, false, {u"C -> Adı"_s}},
        {"text from elsewhere", Text, 0, 0, false, false, {u"C -> Adı"_s}},
    };
    for (const auto &step : steps) {
        // Link steps drag from the link list; Data and Text steps take their list from here but
        // Text builds its own data.
        QTreeWidget *list = step.from == Link ? dialog.lstConnection : dialog.lstSource;
        std::unique_ptr<QMimeData> data;
        if (step.from == Text) {
            data = std::make_unique<QMimeData>();
            data->setText(u"0"_s);
        } else {
            // A row past the end stands for one that was removed while the drag ran.
            const int row = std::min(step.row, list->topLevelItemCount() - 1);
            data.reset(list->model()->mimeData({list->model()->index(row, 0)}));
            if (step.row != row)
                data->setData(data->formats().first(), QByteArray::number(step.row));
        }
        const QPoint at =
            step.target < 0
                ? empty
                : dialog.lstDest->visualItemRect(dialog.lstDest->topLevelItem(step.target)).center();
        // Enters over the empty part, then moves to the target.
        QDragEnterEvent enter(empty, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        EXPECT_EQ(enter.isAccepted(), step.entered) << step.step;
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        EXPECT_EQ(move.isAccepted(), step.dropped) << step.step;
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // A drop is accepted exactly when the move was. A data column needs an SMS column under
        // it, while a link dropped anywhere is removed.
        EXPECT_EQ(drop.isAccepted(), step.dropped) << step.step;
        EXPECT_EQ(captions(dialog.lstConnection), step.links) << step.step;
    }
    // Every column is in exactly one place.
    EXPECT_EQ(captions(dialog.lstSource), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(captions(dialog.lstDest), (QStringList{u"Soyadı"_s, u"GSM"_s}));
}

TEST_F(ExcelImportTest, EndToEndValidInvalidAndEmptyNumbers)
{
    const ProgramStyle style;
    // One number stored as a number, a too-short text, an empty cell and a text with spaces and a
    // tab. Only the first and the last pass the number check.
    const QString path = workbook(u"alicilar.xls"_s, {
                                                         {u"Adı"_s, u"Soyadı"_s, u"G.S.M."_s},
                                                         {u"Ayşe"_s, u"Yılmaz"_s, 905321234567.0},
                                                         {u"Ali"_s, u"Kaya"_s, u"123"_s},
                                                         {u"Can"_s, u"Öz"_s, {}},
                                                         {u" Ece "_s, u"Demir"_s, u" 0532 111 22 33\t"_s},
                                                     });
    QList<QImage> shots;
    // The queued yes answers the question about dropping the two invalid numbers.
    FakeDialogs::installed().answers = {true};
    driveImport(path, u"Sayın {{MusteriAdi}} {{MusteriSoyadi}}, indirim başladı & sürüyor."_s, &shots);
    saveShotsIfAsked(shots);

    // The list keeps the cells as read, untrimmed, and the empty GSM cell becomes null.
    EXPECT_EQ(rowsOf(mdtHariciSMS), (QStringList{u"Ayşe|Yılmaz|905321234567"_s, u"Ali|Kaya|123"_s,
                                                 u"Can|Öz|<null>"_s, u" Ece |Demir| 0532 111 22 33\t"_s}));
    const QStringList rows = queued();
    ASSERT_EQ(rows.size(), 2);
    // Each queued row has group 1, the number without a leading 90 or 0, the filled text with "&"
    // written as "&amp;" and the name trimmed, and status 1.
    EXPECT_EQ(rows, (QStringList{u"1|5321234567|Sayın Ayşe Yılmaz, indirim başladı &amp; sürüyor.|1"_s,
                                 u"1|5321112233|Sayın Ece Demir, indirim başladı &amp; sürüyor.|1"_s}));
    EXPECT_EQ(shown(),
              (QStringList{u"question: 2 alıcı gönderimden çıkarılacak: 2 numara geçersiz\n\n"
                           u"Kalan alıcılara gönderilsin mi?"_s,
                           u"information: Toplam 2 SMS paketinden 2 SMS paketi başarıyla gönderilmiştir.\n"
                           u"2 kayıt gönderilmedi: 2 numara geçersiz."_s}));
}

// What the reader had to assume is told before the mapping: here a CSV in the Turkish legacy code page.
TEST_F(ExcelImportTest, WhatTheReadAssumedIsTold)
{
    const QString path = dir.filePath(u"eski.csv"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Ad\xFD;Soyad\xFD;GSM\n\xDE\xFDk\xFD;\xD6z;05321234567\n"); // windows-1254
    file.close();
    // With an empty text the list is only inspected, so the encoding note is the only message
    // shown.
    driveImport(path, {});
    EXPECT_EQ(
        shown(),
        QStringList{u"information: Dosya UTF-8 değil; Türkçe Windows (windows-1254) kodlamasıyla okundu."_s});
    EXPECT_EQ(rowsOf(mdtHariciSMS), QStringList{u"Şıkı|Öz|05321234567"_s});
}

TEST_F(ExcelImportTest, NothingIsSentWithoutAUsableNumberOrWithPlaceholdersTheListCannotFill)
{
    // "12" is too short and Veli's GSM is empty, so no recipient remains and nothing is queued
    // despite the queued yes.
    const QString path =
        workbook(u"gecersiz.xls"_s, {{u"Adı"_s, u"GSM"_s}, {u"Ali"_s, u"12"_s}, {u"Veli"_s, {}}});
    FakeDialogs::installed().answers = {true};
    driveImport(path, u"Merhaba {{MusteriAdi}}"_s);
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(shown().last(),
              u"information: SMS gönderilecek kayıt bulunamadı!\n2 kayıt gönderilmedi: 2 numara geçersiz."_s);

    FakeDialogs::installed().reset();
    const QString good = workbook(u"iyi.xls"_s, {{u"Adı"_s, u"GSM"_s}, {u"Ali"_s, u"05321112233"_s}});
    // A placeholder the list cannot fill is named; one that cannot be read gets the general refusal.
    const auto unfillable = [](const QString &placeholder) -> QString {
        return u"information: Mesaj metnindeki "_s + placeholder +
               u" şablonu bu listede doldurulamaz; kullanabileceğiniz şablonlar: {{MusteriAdi}}, "
               u"{{MusteriSoyadi}}. Lütfen mesajınızı kontrol ediniz ve tekrar deneyiniz!"_s;
    };
    // Each text is refused before anything is sent. The first two name a placeholder the list
    // cannot fill; the third never closes its braces and gets the general refusal.
    const std::pair<QString, QString> refused[] = {
        {u"Borcunuz {{Tutar}} TL"_s, unfillable(u"{{Tutar}}"_s)},
        {u"{{Bilinmeyen}}"_s, unfillable(u"{{Bilinmeyen}}"_s)},
        {u"{{MusteriAdi"_s, u"information: "_s + Refusal},
    };
    for (const auto &[text, refusal] : refused) {
        driveImport(good, text);
        EXPECT_EQ(shown().last(), refusal) << text.toStdString();
    }
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(ExcelImportTest, AnOpenCellEditorIsSentAndTheExportAsksAboutTheNameWithItsExtension)
{
    // One row with a null id; the footer counts the rows under the Adi column.
    mdtHariciSMS.setRows({{QVariant(), u"Ali"_s, u"Kaya"_s, u"05321112233"_s}});
    TfrmHariciSMS form(context, mdtHariciSMS, account);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.tvHariciSMS->footerText(u"Adi"_s), u"Toplam = 1"_s);

    // Edit the number and leave the editor open.
    QTreeView *view = form.tvHariciSMS->view();
    const QModelIndex gsm = view->model()->index(0, 3);
    view->setCurrentIndex(gsm);
    // The editor stays open with text not yet committed, and the send is expected to use that
    // edited number.
    view->edit(gsm);
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(gsm));
    ASSERT_NE(editor, nullptr);
    editor->setText(u"05449998877"_s);
    FakeDialogs::installed().driveDialog = [](QDialog &dialog) {
        auto &details = dynamic_cast<TfrmSMSGondermeBilgileri &>(dialog);
        details.mmoMusteriMesaj->setPlainText(u"Merhaba"_s);
        details.btnTamam->click();
        return dialog.result();
    };
    form.btnMusteriSMSClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isSending(); }, 60'000));
    // Only the edited number is queued, without its leading 0.
    EXPECT_EQ(queued(u"gsm"_s), QStringList{u"5449998877"_s});

    // "liste" becomes "liste.xls", which exists: the question is about it.
    const QString existing = dir.filePath(u"liste.xls"_s);
    // An empty liste.xls makes the overwrite question come up, and a size of 0 shows it was not
    // written.
    QFile(existing).open(QIODevice::WriteOnly);
    FakeDialogs::installed().reset();
    FakeDialogs::installed().fileNames << dir.filePath(u"liste"_s);
    // The first run declines, so the file stays empty; the second queues the name again with a yes
    // and overwrites it.
    FakeDialogs::installed().answers << false;
    form.btnExcelClick();
    EXPECT_EQ(shown(), QStringList{u"question: liste.xls dosyası zaten var. Üzerine yazılsın mı?"_s});
    EXPECT_EQ(QFileInfo(existing).size(), 0);
    FakeDialogs::installed().fileNames << dir.filePath(u"liste"_s);
    FakeDialogs::installed().answers << true;
    form.btnExcelClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isExporting(); }, 10'000));
    EXPECT_GT(QFileInfo(existing).size(), 0);
    // The export reads back as the header row followed by the data row with the edited number.
    EXPECT_EQ(WorkbookReader::open(existing)->readSheet(0).values,
              (QVariantList{u"Adı"_s, u"Soyadı"_s, u"GSM"_s, u"Ali"_s, u"Kaya"_s, u"05449998877"_s}));

    // A write error is reported.
    FakeDialogs::installed().reset();
    // The directory in this path does not exist, so the write fails and exactly one message
    // reports it.
    FakeDialogs::installed().fileNames << dir.filePath(u"yok/liste.xls"_s);
    form.btnExcelClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isExporting(); }, 10'000));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().at(0).startsWith(u"information: Excel dosyası yazılamadı"_s))
        << shown().at(0).toStdString();
}

} // namespace

// The list sends as the bulk form does: in the background with its progress and "İptal", and the report
// says what happened to every message. With ARVISMS_SCREENSHOT set, the form is saved while it sends.
TEST_F(ExcelImportTest, TheListSendsInTheBackgroundReportsTruthfullyAndCancels)
{
    const ProgramStyle style;
    mdtHariciSMS.setRows({{QVariant(), u"Ali"_s, u"Kaya"_s, u"0532 111 22 33"_s},
                          {QVariant(), u"Veli"_s, u"Öz"_s, u"05441112244"_s},
                          {QVariant(), u"Ece"_s, u"Ak"_s, u"0506 111 22 77"_s}});
    TfrmHariciSMS form(context, mdtHariciSMS, account);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QString text = u"Merhaba"_s;
    const auto fillDetails = [&text](QDialog &dialog) {
        auto &details = dynamic_cast<TfrmSMSGondermeBilgileri &>(dialog);
        details.mmoMusteriMesaj->setPlainText(text);
        details.btnTamam->click();
        return dialog.result();
    };
    FakeDialogs::installed().driveDialog = fillDetails;

    // The gateway answers for one of three: the rest are of unknown outcome, not a failure to retry.
    sim.options().answerLimit = 1;
    form.btnMusteriSMSClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isSending(); }, 60'000));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(
        shown()[0].startsWith(u"information: Toplam 3 SMS paketinden 1 SMS paketi başarıyla gönderildi "
                              u"ve 2 SMS paketinin sonucu bilinmiyor."_s))
        << shown()[0].toStdString();
    // In id order, status 1 for the answered message and 4 for each of the two whose outcome is
    // unknown.
    EXPECT_EQ(queued(u"durum"_s), (QStringList{u"1"_s, u"4"_s, u"4"_s}));

    // A gateway that does not answer: "İptal" ends the request in flight at once.
    FakeDialogs::installed().reset();
    FakeDialogs::installed().driveDialog = fillDetails;
    sim.options().answerLimit = -1;
    sim.options().failure = GatewaySim::Failure::Hang;
    // The hang applies to SendBulkSMS, the request the list's send makes.
    sim.options().failOperation = u"SendBulkSMS"_s;
    text = u"Merhaba, ikinci kez"_s;
    bool received = false;
    // The flag is set once the send request has reached the simulator, so İptal is clicked while
    // that request is in flight.
    QObject::connect(&sim, &GatewaySim::requestReceived, &form, [&received](const QString &operation) {
        received = received || operation == u"SendBulkSMS";
    });
    form.btnMusteriSMSClick();
    // Right after the click the send is running: the progress strip is visible and the send button
    // disabled until it ends.
    EXPECT_TRUE(form.isSending());
    EXPECT_TRUE(form.pnlSendProgress->isVisible());
    EXPECT_FALSE(form.btnMusteriSMS->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return received; }, 60'000));
    QCoreApplication::processEvents();
    saveShotsIfAsked({form.grab().toImage()});
    form.pnlSendProgress->btnIptal->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isSending(); }, 60'000));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(
        shown()[0].startsWith(u"information: Toplam 3 SMS paketinden 3 SMS paketinin sonucu bilinmiyor."_s))
        << shown()[0].toStdString();
    // All three rows carry status 4 with the cancellation note, since their outcome cannot be
    // known.
    EXPECT_EQ(firstColumn(db.connection(),
                          u"SELECT count(*) FROM tbKSNListe WHERE durum = 4 AND aciklama LIKE "
                          u"'%iptal edildi, sonucu bilinmiyor%'"_s),
              QStringList{u"3"_s});
    // The send button is enabled again once the cancelled send has ended.
    EXPECT_TRUE(form.btnMusteriSMS->isEnabled());
}

TEST_F(ExcelImportTest, ACommercialSendSkipsTheOptedOutNumbersAndAnInformationalOneDoesNot)
{
    // The opt-out entry is written with +90 and spaces, yet it must match 0532 111 22 33 in the
    // list.
    addToOptOutList(db.connection(), {u"+90 532 111 22 33"_s}, u"Test"_s);
    mdtHariciSMS.setRows({{QVariant(), u"Ali"_s, u"Kaya"_s, u"0532 111 22 33"_s},
                          {QVariant(), u"Veli"_s, u"Öz"_s, u"05441112244"_s}});
    TfrmHariciSMS form(context, mdtHariciSMS, account);
    FakeDialogs::installed().driveDialog = [](QDialog &dialog) {
        auto &details = dynamic_cast<TfrmSMSGondermeBilgileri &>(dialog);
        details.mmoMusteriMesaj->setPlainText(u"Merhaba"_s);
        details.btnTamam->click();
        return dialog.result();
    };
    // Commercial is the default, so the first send skips the opted-out number.
    EXPECT_TRUE(form.chkTicariIleti->isChecked());
    FakeDialogs::installed().answers = {true};
    form.btnMusteriSMSClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isSending(); }, 60'000));
    EXPECT_EQ(queued(u"gsm"_s), QStringList{u"5441112244"_s});
    EXPECT_EQ(shown().last(), u"information: Toplam 1 SMS paketinden 1 SMS paketi başarıyla gönderilmiştir.\n"
                              u"1 kayıt gönderilmedi: 1 ret listesinde."_s);

    // The informational send reaches the listed number; the other one got this text a moment ago.
    form.chkTicariIleti->setChecked(false);
    FakeDialogs::installed().answers = {true};
    form.btnMusteriSMSClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isSending(); }, 60'000));
    // The informational send queues the opted-out number but skips 0544 111 22 44, which got the
    // same text in the first send.
    EXPECT_EQ(queued(u"gsm"_s), (QStringList{u"5441112244"_s, u"5321112233"_s}));
    EXPECT_EQ(shown().last(), u"information: Toplam 1 SMS paketinden 1 SMS paketi başarıyla gönderilmiştir.\n"
                              u"1 kayıt gönderilmedi: 1 son 24 saatte aynı mesaj gönderildi."_s);
}

// The walk of a new user: an empty number, "252 50", a repeated number, a gap and an opted-out number on a
// commercial send among two good recipients. Flagged rows stay out unless the operator puts them back, asked
// first or through "Önizle"; what the result counts is what tbKSNListe and the gateway hold.
TEST_F(ExcelImportTest, TheSendIsReviewedAndFlaggedRowsGoOnlyWhenPutBack)
{
    const ProgramStyle style;
    addToOptOutList(db.connection(), {u"0555 111 22 33"_s}, u"Test"_s);
    // Row 0 and row 6 are good. Row 1's number is empty, row 2's is invalid, row 3 repeats row 0's
    // number written differently, row 4 has no first name for the placeholder, and row 5 is opted
    // out.
    mdtHariciSMS.setRows({{QVariant(), u"Ayşe"_s, u"Yılmaz"_s, u"0532 111 22 33"_s},
                          {QVariant(), u"Ali"_s, u"Kaya"_s, QVariant()},
                          {QVariant(), u"Veli"_s, u"Öz"_s, u"252 50"_s},
                          {QVariant(), u"Ayşe"_s, u"Yılmaz"_s, u"05321112233"_s},
                          {QVariant(), QVariant(), u"Demir"_s, u"05441112244"_s},
                          {QVariant(), u"Can"_s, u"Er"_s, u"05551112233"_s},
                          {QVariant(), u"Ece"_s, u"Ak"_s, u"0506 111 22 77"_s}});
    const QString question =
        u"question: 5 alıcı gönderimden çıkarılacak: 2 numara geçersiz, 1 numara listede "
        u"tekrar ediyor, 1 mesajda boş kalan şablon, 1 ret listesinde\n\n"
        u"Kalan alıcılara gönderilsin mi?"_s;
    // Every row left out is counted, each under its reason.
    const QString notes =
        u"\n5 kayıt gönderilmedi: 2 numara geçersiz, 1 numara listede tekrar ediyor, 1 mesajda "
        u"boş kalan şablon, 1 ret listesinde."_s;
    const QString notesWithGap =
        u"\n4 kayıt gönderilmedi: 2 numara geçersiz, 1 numara listede tekrar ediyor, 1 ret listesinde."_s;
    // The numbers the gateway and tbKSNListe must each hold once: the two good recipients, plus
    // row 4's number when the gap is put back.
    const QMap<QString, int> good{{u"5321112233"_s, 1}, {u"5061112277"_s, 1}};
    QMap<QString, int> withGap = good;
    withGap.insert(u"5441112244"_s, 1);

    enum class Review
    {
        None,
        PutGapBack,
        Cancel
    };
    const struct
    {
        const char *name;
        bool preview; // "Önizle" in the send details instead of "&Tamam"
        QList<bool> answers;
        Review review;
        QStringList shown;
        QMap<QString, int> received;
    } cases[] = {
        {"asked, the rest sent",
         false,
         {true},
         Review::None,
         {question, u"information: Toplam 2 SMS paketinden 2 SMS paketi başarıyla gönderilmiştir."_s + notes},
         good},
        {"asked, declined, gap put back",
         false,
         {false},
         Review::PutGapBack,
         {question,
          u"information: Toplam 3 SMS paketinden 3 SMS paketi başarıyla gönderilmiştir."_s + notesWithGap},
         withGap},
        {"asked, declined, review cancelled", false, {false}, Review::Cancel, {question}, {}},
        {"previewed, gap put back: not asked",
         true,
         {},
         Review::PutGapBack,
         {u"information: Toplam 3 SMS paketinden 3 SMS paketi başarıyla gönderilmiştir."_s + notesWithGap},
         withGap},
    };
    QList<QImage> shots;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeDialogs::installed().reset();
        FakeDialogs::installed().answers = c.answers;
        // Each case starts with an empty queue and no recorded batches, so the counts do not carry
        // over from one case to the next.
        db.connection().query(u"DELETE FROM tbKSNListe"_s);
        sim.clearRecords();
        TfrmHariciSMS form(context, mdtHariciSMS, account);
        FakeDialogs::installed().driveDialog = [&](QDialog &dialog) {
            dialog.show();
            if (auto *details = qobject_cast<TfrmSMSGondermeBilgileri *>(&dialog)) {
                details->mmoMusteriMesaj->setPlainText(
                    u"Sayın {{MusteriAdi}} {{MusteriSoyadi}}, indirim başladı."_s);
                (c.preview ? details->btnOnizle : details->btnTamam)->click();
                return dialog.result();
            }
            // Any dialog other than the send details must be the review, whose table holds a
            // gonder tick for every row.
            EXPECT_EQ(dialog.objectName(), u"frmOnizle"_s);
            auto *review = child<MemTable>(dialog, u"mdtOnizle"_s);
            const int gonder = review->requireFieldIndex(u"gonder"_s);
            QList<int> ticks;
            for (int row = 0; row < review->rowCount(); ++row)
                ticks << review->value(row, gonder).toInt();
            // Only rows 0 and 6 start ticked; every flagged row starts unticked.
            EXPECT_EQ(ticks, QList<int>({1, 0, 0, 0, 0, 0, 1}));
            // Row 4's message keeps the empty first name as a double space.
            EXPECT_EQ(review->value(4, review->requireFieldIndex(u"mesaj"_s)).toString(),
                      u"Sayın  Demir, indirim başladı."_s);
            if (c.review == Review::Cancel) {
                click(dialog, u"btnVazgec"_s);
                return dialog.result();
            }
            // The gap goes after all; the opted-out number cannot be ticked.
            review->setCurrentRow(4);
            // Ticking row 4 is posted. Row 5 is opted out, so posting its tick throws and cancel
            // drops the edit.
            review->setValue(u"gonder"_s, 1);
            review->post();
            review->setCurrentRow(5);
            review->setValue(u"gonder"_s, 1);
            EXPECT_THROW(review->post(), Error);
            review->cancel();
            // The total counts rows 0, 4 and 6: three recipients, each with one message of one
            // SMS.
            EXPECT_TRUE(child<QLabel>(dialog, u"lblOnizleToplam"_s)
                            ->text()
                            .startsWith(u"Gönderilecek: 3 alıcı, 3 mesaj, 3 SMS"_s));
            // Only the first case that reaches the review saves a picture of it.
            if (shots.isEmpty()) {
                QCoreApplication::processEvents();
                shots.append(dialog.grab().toImage());
            }
            click(dialog, u"btnGonder"_s);
            return dialog.result();
        };
        form.btnMusteriSMSClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isSending(); }, 60'000));
        EXPECT_EQ(shown(), c.shown);
        QMap<QString, int> received;
        // Every address the simulator received is counted and then compared with the numbers
        // queued in tbKSNListe. Both must equal the case's expectation, so no number may appear
        // twice.
        for (const GatewaySim::Batch &batch : sim.batches())
            for (const GatewaySim::Recipient &recipient : batch.recipients)
                ++received[recipient.targetAddress];
        EXPECT_EQ(received, c.received);
        QMap<QString, int> listed;
        for (const QString &gsm : queued(u"gsm"_s))
            ++listed[gsm];
        EXPECT_EQ(listed, c.received);
    }
    saveShotsIfAsked(shots);
}
