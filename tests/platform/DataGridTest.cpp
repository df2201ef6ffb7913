/*
 * Tests the data grid, a tree view over a data set's rows whose columns can be hidden, moved,
 * sized, sorted, grouped, filtered and summed. It also covers a layout kept as bytes or in the
 * application settings under the view's name, editing through the data set, an .xls export and the
 * header menu. The fixture fills a MemTable with five messages under a Turkish locale. makeGrid
 * adds nine columns, the first of them a hidden, not customisable id. Once the grid sorts or
 * groups, view rows and data rows differ, so cell finds a view row by its id and dataRows gives
 * data row numbers in display order. Exports are read back by a Python script, and those tests are
 * skipped when the interpreter cannot import xlrd.
 */
#include "platform/ui/DataGrid.h"

#include "platform/data/MemTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/GridHeaderMenu.h"
#include "support/FakeDialogs.h"
#include "support/StyledShots.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The interpreter that reads the exported files; the tests that need it skip when it cannot import
// xlrd.
const QString Python = u"/usr/bin/python3"_s;

// Turns data row numbers into the values of the id column, so row orders can be compared by id.
QList<int> ids(const MemTable &table, const QList<int> &rows)
{
    QList<int> result;
    for (const int row : rows)
        result << table.value(row, 0).toInt();
    return result;
}

// Lists the fields in column order, marking the hidden ones, so order and visibility are compared
// as one list.
QStringList fields(const QList<GridColumn> &columns)
{
    QStringList result;
    for (const GridColumn &column : columns)
        result << column.field + (column.options.testFlag(GridColumn::Hidden) ? u" (gizli)"_s : QString());
    return result;
}

// Finds a menu entry by its text; null when no entry has that text.
QAction *action(const QMenu &menu, const QString &text)
{
    for (QAction *entry : menu.actions()) {
        if (entry->text() == text)
            return entry;
    }
    return nullptr;
}

// Five messages of the kind the message lists and reports show, with Turkish text, large numbers,
// decimals, dates, date-times, nulls and a memo.
class DataGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // Clears the stored layouts and the recorded dialogs, so one test's settings and answers
        // do not reach the next.
        FakeDialogs::installed().reset();
        Application::settings().remove(u"Layouts"_s);
        FTable.setFields({{u"id"_s, QMetaType::Int},
                          {u"gsm"_s, QMetaType::LongLong},
                          {u"mesaj"_s, QMetaType::QString},
                          {u"sonuc"_s, QMetaType::QString},
                          {u"sms_sayisi"_s, QMetaType::Int},
                          {u"tutar"_s, QMetaType::Double},
                          {u"kayit_tarihi"_s, QMetaType::QDateTime},
                          {u"gun"_s, QMetaType::QDate},
                          {u"aktif"_s, QMetaType::Int}});
        // A null of the given type, so that a null cell still carries its column's type.
        const auto null = [](QMetaType::Type type) { return QVariant(QMetaType(type)); };
        FTable.setRows({
            {1, 905321234567LL, u"Sayın Çağrı Işık,\nsiparişiniz hazır."_s, u"İletildi"_s, 2, 1234.56,
             QDateTime(QDate(2024, 2, 29), QTime(14, 30, 7)), QDate(2024, 2, 29), 1},
            {2, 905441112233LL, u"Kısa"_s, u"Beklemede"_s, 1, null(QMetaType::Double),
             QDateTime(QDate(2024, 3, 1), QTime(9, 0)), null(QMetaType::QDate), 0},
            {3, null(QMetaType::LongLong), null(QMetaType::QString), u"İletildi"_s, 3, 0.5,
             null(QMetaType::QDateTime), QDate(2023, 12, 31), null(QMetaType::Int)},
            {4, 905551234567LL, u"Üç satıra yayılan uzun bir mesaj: kampanyamız ayın sonuna kadar sürüyor."_s,
             u"Sistem Hatası"_s, 1, -7.25, QDateTime(QDate(2024, 1, 15), QTime(8, 5)), QDate(2024, 1, 15), 1},
            {5, 905061234567LL, u"Merhaba"_s, u"Beklemede"_s, 2, 10.0,
             QDateTime(QDate(2024, 3, 2), QTime(0, 0)), QDate(2024, 3, 2), 0},
        });
    }

    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The default view name is the one the layout tests store and restore under.
    std::unique_ptr<DataGrid> makeGrid(const QString &viewName = u"tvDetayRapor"_s)
    {
        auto grid = std::make_unique<DataGrid>(FakeDialogs::installed(), viewName);
        // id is hidden and not customisable: the header menu does not offer it, and a restored
        // layout keeps it hidden.
        grid->addColumn(u"id"_s, {}, GridColumn::Hidden | GridColumn::NotCustomisable);
        grid->addColumn(u"gsm"_s, u"GSM"_s);
        grid->addColumn(u"mesaj"_s, u"Mesaj"_s, GridColumn::Memo);
        grid->addColumn(u"sonuc"_s, u"Sonuç"_s);
        grid->addColumn(u"sms_sayisi"_s, u"SMS Sayısı"_s);
        grid->addColumn(u"tutar"_s, u"Tutar"_s);
        grid->addColumn(u"kayit_tarihi"_s, u"Kayıt Tarihi"_s);
        grid->addColumn(u"gun"_s, u"Gün"_s);
        grid->addColumn(u"aktif"_s, u"Aktif"_s, GridColumn::CheckBox);
        grid->setDataSet(&FTable);
        grid->resize(900, 360);
        return grid;
    }

    static void show(DataGrid &grid)
    {
        grid.show();
        grid.activateWindow();
        // Key clicks go to the focused widget, so the grid must be active and its view must have
        // the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.view()->setFocus();
    }

    // The view's cell of a data row of a flat grid under the column captioned `caption`.
    QModelIndex cell(const DataGrid &grid, int row, const QString &caption) const
    {
        const QAbstractItemModel *model = grid.view()->model();
        int column = 0;
        // The column is found by its caption rather than by its field.
        while (model->headerData(column, Qt::Horizontal).toString() != caption)
            ++column;
        for (int at = 0; at < model->rowCount(); ++at) {
            // Rows follow the sort, so the view row is found by matching its first column's edit
            // value with the data row's id.
            if (model->index(at, 0).data(Qt::EditRole) == FTable.value(row, 0))
                return model->index(at, column);
        }
        return {};
    }

    MemTable FTable;
};

} // namespace

TEST_F(DataGridTest, LayoutComesBackInANewGridAlsoAfterAnotherViewStoredItsOwn)
{
    QList<GridColumn> expectedColumns;
    QMap<QString, int> expectedWidths;
    QByteArray stored;
    {
        auto grid = makeGrid();
        QHeaderView *header = grid->view()->header();
        // moveSection works on visual positions: tutar, logical column 5, goes to position 1,
        // right after the hidden id.
        header->moveSection(header->visualIndex(5), 1); // Tutar second
        grid->setColumnWidth(u"mesaj"_s, 250);
        grid->setColumnWidth(u"gun"_s, 77);
        // gun gets a width before it is hidden, so the restore must keep the width of a hidden
        // column.
        grid->setColumnVisible(u"gun"_s, false);
        grid->setSortOrder({{u"sms_sayisi"_s, Qt::DescendingOrder}, {u"gsm"_s, Qt::AscendingOrder}});
        grid->setGroupedBy({u"sonuc"_s});
        // Stored in the settings under this grid's view name.
        grid->storeLayoutInSettings();
        expectedColumns = grid->columns();
        for (const GridColumn &column : expectedColumns)
            expectedWidths[column.field] = grid->columnWidth(column.field);
        // These bytes are compared after the restore, to show that nothing was lost on the way.
        stored = grid->saveLayout();
    }
    {
        // A grid under another view name stores its own layout, which must leave this one alone.
        DataGrid other(FakeDialogs::installed(), u"tvOzetRapor"_s);
        other.addColumn(u"sonuc"_s);
        other.addColumn(u"tutar"_s);
        other.setDataSet(&FTable);
        other.setGroupedBy({u"tutar"_s});
        other.storeLayoutInSettings();
    }

    auto grid = makeGrid();
    ASSERT_TRUE(grid->restoreLayoutFromSettings());
    EXPECT_EQ(fields(grid->columns()), fields(expectedColumns));
    for (auto it = expectedWidths.cbegin(); it != expectedWidths.cend(); ++it)
        EXPECT_EQ(grid->columnWidth(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(grid->sortOrder(),
              QList<GridSort>({{u"sms_sayisi"_s, Qt::DescendingOrder}, {u"gsm"_s, Qt::AscendingOrder}}));
    EXPECT_EQ(grid->groupedBy(), QStringList{u"sonuc"_s});
    EXPECT_EQ(grid->saveLayout(), stored);
    // Grouped by sonuc, with sms_sayisi descending inside each group: Beklemede gives 5 (2 SMS)
    // then 2 (1), İletildi gives 3 (3) then 1 (2), and Sistem Hatası gives 4.
    EXPECT_EQ(ids(FTable, grid->dataRows(true)), QList<int>({5, 2, 3, 1, 4}));
    grid->setColumnVisible(u"gun"_s, true);
    EXPECT_EQ(grid->columnWidth(u"gun"_s), 77) << "a hidden column comes back at its width";

    // A view name with nothing stored restores nothing and returns false.
    EXPECT_FALSE(makeGrid(u"tvYok"_s)->restoreLayoutFromSettings());
}

TEST_F(DataGridTest, ALayoutOfOtherColumnsAppliesToTheColumnsItNames)
{
    // A grid with a field the data set lacks (ekstra) and with its columns in another order.
    DataGrid source(FakeDialogs::installed(), u"tvSorgu"_s);
    source.addColumn(u"tutar"_s);
    source.addColumn(u"ekstra"_s);
    source.addColumn(u"gsm"_s);
    source.addColumn(u"id"_s);
    source.setColumnWidth(u"tutar"_s, 90);
    source.setColumnVisible(u"gsm"_s, false);
    source.setSortOrder({{u"ekstra"_s, Qt::DescendingOrder}});

    auto grid = makeGrid();
    // Restoring another grid's layout rearranges the fields both grids have and adds the fields
    // only the layout names.
    ASSERT_TRUE(grid->restoreLayout(source.saveLayout()));
    // Traced: the named fields sat at places 0 (id), 1 (gsm) and 5 (tutar), with the new ekstra
    // added at the end, and the layout's order tutar, ekstra, gsm, id fills those places in turn.
    EXPECT_EQ(fields(grid->columns()),
              QStringList({u"tutar"_s, u"ekstra"_s, u"mesaj"_s, u"sonuc"_s, u"sms_sayisi"_s, u"gsm (gizli)"_s,
                           u"kayit_tarihi"_s, u"gun"_s, u"aktif"_s, u"id (gizli)"_s}))
        << "named columns take the named columns' places; id is not customisable and stays hidden";
    EXPECT_EQ(grid->columnWidth(u"tutar"_s), 90);
    EXPECT_EQ(grid->sortOrder(), QList<GridSort>({{u"ekstra"_s, Qt::DescendingOrder}}));
    // The data set has no ekstra field yet, so the column shows empty.
    EXPECT_EQ(grid->displayText(0, u"ekstra"_s), QString());

    // The made column shows its field once the data set has one.
    QList<DataField> withExtra = FTable.fields();
    // Field names match without regard to case, so EKSTRA feeds the column ekstra.
    withExtra << DataField(u"EKSTRA"_s, QMetaType::QString);
    FTable.setFields(withExtra);
    FTable.setRows({{7, 905321234567LL, u"x"_s, u"İletildi"_s, 1, 1.0, QDateTime(), QDate(), 1, u"ek"_s}});
    EXPECT_EQ(grid->displayText(0, u"ekstra"_s), u"ek"_s);
}

TEST_F(DataGridTest, BytesThatHoldNoLayoutAreIgnored)
{
    auto grid = makeGrid();
    grid->setGroupedBy({u"sonuc"_s});
    const QByteArray before = grid->saveLayout();
    const QByteArray valid = before;
    // Each case fails differently: empty, not JSON, binary bytes, JSON without the kind, an array,
    // a cut-off layout, another version, a field that is not text, a negative width, an empty sort
    // field, and another kind.
    const QByteArray cases[] = {
        {},
        "garbage",
        QByteArray("\x00\xff\x10", 3),
        "{}",
        "[1, 2]",
        valid.left(valid.size() / 2),
        QByteArray(valid).replace("\"version\":1", "\"version\":2"),
        R"({"kind":"ArviGridLayout","version":1,"columns":[{"field":5,"width":10,"visible":true}]})",
        R"({"kind":"ArviGridLayout","version":1,"columns":[{"field":"gsm","width":-3,"visible":true}]})",
        R"({"kind":"ArviGridLayout","version":1,"sort":[{"field":"","descending":false}]})",
        R"({"kind":"Other","version":1})",
    };
    for (const QByteArray &bytes : cases) {
        EXPECT_FALSE(grid->restoreLayout(bytes)) << bytes.toStdString();
        // A rejected layout changes nothing, not even in part.
        EXPECT_EQ(grid->saveLayout(), before);
    }
    // Bytes that hold no layout fail quietly, without any dialog.
    EXPECT_TRUE(FakeDialogs::installed().shown.isEmpty());
    EXPECT_EQ(grid->columns().size(), 9);
}

TEST_F(DataGridTest, ExportWritesEveryRowInDisplayOrderWithItsOwnType)
{
    QProcess probe;
    probe.start(Python, {u"-c"_s, u"import xlrd"_s});
    // waitForFinished(-1) waits with no time limit.
    if (!probe.waitForFinished(-1) || probe.exitCode() != 0)
        GTEST_SKIP() << "/usr/bin/python3 has no xlrd";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    auto grid = makeGrid();
    // sonuc is hidden and grouped, so only the seven visible columns are exported; the id stays
    // hidden.
    grid->setColumnVisible(u"sonuc"_s, false);
    grid->setGroupedBy({u"sonuc"_s});
    grid->setSortOrder({{u"id"_s, Qt::DescendingOrder}});
    // Collapsed groups are exported in full; the export opens them, as the check below shows.
    grid->collapseAll();
    const QString file = dir.filePath(u"liste.xls"_s);
    grid->exportToXls(file);
    EXPECT_TRUE(grid->view()->isExpanded(grid->view()->model()->index(0, 0))) << "groups expanded";

    QProcess python;
    // The script prints each cell as its kind, its value and its number format, or null for an
    // empty cell.
    python.start(Python, {QStringLiteral(ARVISMS_TEST_DATA "/xls/dump_xls.py"), file});
    python.waitForFinished(-1);
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray sheets =
        QJsonDocument::fromJson(python.readAllStandardOutput()).object()[u"sheets"_s].toArray();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonArray rows = sheets.at(0)[u"rows"_s].toArray();

    // Groups in order Beklemede (5, 2), İletildi (3, 1), Sistem Hatası (4), with ids descending
    // inside each group. Whole numbers get format 0, even the amount 10.0; fractions such as 0.5
    // get General; date-times and dates have their own formats, and nulls are empty cells.
    const char *expected[] = {
        R"([["text","GSM","General"],["text","Mesaj","General"],["text","SMS Sayısı","General"],
            ["text","Tutar","General"],["text","Kayıt Tarihi","General"],["text","Gün","General"],
            ["text","Aktif","General"]])",
        R"([["number",905061234567,"0"],["text","Merhaba","General"],["number",2,"0"],["number",10,"0"],
            ["date",[2024,3,2,0,0,0],"dd.mm.yyyy hh:mm"],["date",[2024,3,2,0,0,0],"dd.mm.yyyy"],
            ["number",0,"0"]])",
        R"([["number",905441112233,"0"],["text","Kısa","General"],["number",1,"0"],null,
            ["date",[2024,3,1,9,0,0],"dd.mm.yyyy hh:mm"],null,["number",0,"0"]])",
        R"([null,null,["number",3,"0"],["number",0.5,"General"],null,
            ["date",[2023,12,31,0,0,0],"dd.mm.yyyy"],null])",
        R"([["number",905321234567,"0"],["text","Sayın Çağrı Işık,\nsiparişiniz hazır.","General"],
            ["number",2,"0"],["number",1234.56,"General"],["date",[2024,2,29,14,30,7],"dd.mm.yyyy hh:mm"],
            ["date",[2024,2,29,0,0,0],"dd.mm.yyyy"],["number",1,"0"]])",
        R"([["number",905551234567,"0"],
            ["text","Üç satıra yayılan uzun bir mesaj: kampanyamız ayın sonuna kadar sürüyor.","General"],
            ["number",1,"0"],["number",-7.25,"General"],["date",[2024,1,15,8,5,0],"dd.mm.yyyy hh:mm"],
            ["date",[2024,1,15,0,0,0],"dd.mm.yyyy"],["number",1,"0"]])",
    };
    // A header row plus five data rows; the group rows are not written.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QJsonArray want = QJsonDocument::fromJson(expected[r]).array();
        ASSERT_EQ(want.size(), 7) << "expectation " << r;
        for (qsizetype c = 0; c < want.size(); ++c) {
            // Trailing empty cells are not in the file at all.
            const QJsonValue got = rows.at(r).toArray().at(c);
            EXPECT_EQ(got.isUndefined() ? QJsonValue() : got, want.at(c)) << "row " << r << " column " << c;
        }
    }
}

TEST_F(DataGridTest, AnEditableGridEditsAppendsAndDeletesThroughTheDataSet)
{
    auto grid = makeGrid(u"tvHariciSMS"_s);
    // Editing needs a writable grid; multi-select lets two rows be selected and deleted together.
    grid->setReadOnly(false);
    grid->setMultiSelect(true);
    // The 0 in the caption is replaced by the count, as the later checks for 6 and then 4 show.
    grid->addFooterSummary(u"gsm"_s, GridSummary::Count, u"Toplam = 0"_s);
    show(*grid);
    QTreeView *view = grid->view();

    // F2 edits the focused cell; Enter posts it.
    view->setCurrentIndex(cell(*grid, 1, u"Mesaj"_s));
    QTest::keyClick(view, Qt::Key_F2);
    // The editor of a text cell is a QLineEdit that takes the focus.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->insert(u"Yarın görüşelim"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits from the event loop
    EXPECT_EQ(FTable.value(1, 2).toString(), u"Yarın görüşelim"_s);
    EXPECT_EQ(FTable.state(), DataSet::State::Browse);

    // Insert appends a row and edits its first editable column.
    QTest::keyClick(view, Qt::Key_Insert);
    ASSERT_EQ(FTable.rowCount(), 6);
    EXPECT_EQ(FTable.state(), DataSet::State::Insert);
    // The appended row is data row 5, the sixth row.
    EXPECT_EQ(grid->focusedRow(), 5);
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, u"905301112233"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits from the event loop
    EXPECT_EQ(FTable.value(5, 1), QVariant(905301112233LL));
    EXPECT_EQ(FTable.state(), DataSet::State::Browse);
    // The footer counts six rows, the one with a null GSM included.
    EXPECT_EQ(grid->footerText(u"gsm"_s), u"Toplam = 6"_s);

    // Ctrl+Delete deletes the selected rows once the operator agrees.
    view->selectionModel()->clearSelection();
    for (const int row : {0, 2}) {
        view->selectionModel()->select(cell(*grid, row, u"GSM"_s),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    ASSERT_EQ(grid->selectedDataRows(), QList<int>({0, 2}));
    // The fake dialog answers the delete question with no the first time and with yes the second
    // time.
    FakeDialogs::installed().answers = {false};
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(FTable.rowCount(), 6);
    FakeDialogs::installed().answers = {true};
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    // Data rows 0 and 2 (ids 1 and 3) are gone and the rest keep their order; the appended row has
    // no id and reads as 0.
    EXPECT_EQ(ids(FTable, {0, 1, 2, 3}), QList<int>({2, 4, 5, 0}));
    EXPECT_EQ(FTable.rowCount(), 4);
    // The question is asked at each Ctrl+Delete, the declined one too.
    EXPECT_EQ(FakeDialogs::installed().shown, QStringList(2, u"question: Seçili kayıtlar silinsin mi?"_s));
    EXPECT_EQ(grid->footerText(u"gsm"_s), u"Toplam = 4"_s);

    // Down on the last row appends too; a new row left untouched goes when the focus leaves it.
    view->setCurrentIndex(view->model()->index(3, 1));
    // Down from the last row appends a new row and starts editing it.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(FTable.rowCount(), 5);
    EXPECT_EQ(FTable.state(), DataSet::State::Insert);
    // Escape closes the editor without a value, so the new row stays untouched.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    // Leaving the untouched new row removes it, and the focus is back on the last data row.
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(FTable.rowCount(), 4);
    EXPECT_EQ(FTable.state(), DataSet::State::Browse);
    EXPECT_EQ(grid->focusedRow(), 3);
}

TEST_F(DataGridTest, KeysChangeOnlyWhatTheGridAllows)
{
    // A read-only grid edits nothing even with append and delete allowed; a cells-only grid edits
    // cells but neither appends nor deletes.
    const struct
    {
        const char *name;
        bool readOnly;
        bool appendAndDelete;
        bool edits;
    } cases[] = {
        {"read-only", true, true, false},
        {"cells only", false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = makeGrid();
        grid->setReadOnly(c.readOnly);
        grid->setAppendAndDelete(c.appendAndDelete);
        show(*grid);
        QTreeView *view = grid->view();
        view->setCurrentIndex(cell(*grid, 0, u"Mesaj"_s));
        QTest::keyClick(view, Qt::Key_F2);
        // An editor took the focus only where cells can be edited.
        EXPECT_EQ(QApplication::focusWidget() != view, c.edits);
        // Escape goes to whatever has the focus and closes the editor if one opened.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QTest::keyClick(view, Qt::Key_Insert);
        QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
        view->setCurrentIndex(cell(*grid, 4, u"GSM"_s));
        QTest::keyClick(view, Qt::Key_Down);
        // Insert, Ctrl+Delete and Down on the last row changed no rows and asked no questions.
        EXPECT_EQ(FTable.rowCount(), 5);
        EXPECT_EQ(FTable.state(), DataSet::State::Browse);
        EXPECT_TRUE(FakeDialogs::installed().shown.isEmpty());
    }
}

// The grid's flags follow its read-only switch after they were first asked for, on a grid already shown.
TEST_F(DataGridTest, ReadOnlyCanBeSwitchedOnAShownGrid)
{
    auto grid = makeGrid();
    show(*grid);
    const QAbstractItemModel *model = grid->view()->model();
    for (const bool readOnly : {false, true, false}) {
        grid->setReadOnly(readOnly);
        // ItemIsEditable must follow the switch in both directions on the same model.
        EXPECT_EQ(model->flags(cell(*grid, 1, u"Mesaj"_s)).testFlag(Qt::ItemIsEditable), !readOnly);
    }
}

TEST_F(DataGridTest, TheFocusedRowAndTheCurrentRowFollowEachOther)
{
    auto grid = makeGrid();
    grid->setGroupedBy({u"sonuc"_s});
    QSignalSpy focused(grid.get(), &DataGrid::focusedRowChanged);

    // Setting the data set's current row focuses that row in the grouped grid and opens its
    // collapsed group.
    FTable.setCurrentRow(3);
    EXPECT_EQ(grid->focusedRow(), 3);
    EXPECT_TRUE(grid->view()->isExpanded(grid->view()->currentIndex().parent())) << "its group opens";
    ASSERT_FALSE(focused.isEmpty());
    EXPECT_EQ(focused.last().at(0).toInt(), 3);

    const QModelIndex firstGroup = grid->view()->model()->index(0, 0);
    grid->view()->expand(firstGroup);
    grid->view()->setCurrentIndex(grid->view()->model()->index(1, 0, firstGroup));
    // The first group is Beklemede, whose rows are data rows 1 and 4; its second child is data row
    // 4.
    EXPECT_EQ(FTable.currentRow(), 4) << "Beklemede: ids 2 and 5";
    EXPECT_EQ(grid->focusedRow(), 4);

    // A group row has no data row: focusedRow is -1, and the data set keeps its current row.
    grid->view()->setCurrentIndex(firstGroup);
    EXPECT_EQ(grid->focusedRow(), -1);
    EXPECT_EQ(FTable.currentRow(), 4);
    EXPECT_EQ(focused.last().at(0).toInt(), -1);
}

TEST_F(DataGridTest, HeaderClicksSortShiftAddsAKeyAndCtrlRemovesOne)
{
    auto grid = makeGrid();
    show(*grid);
    QHeaderView *header = grid->view()->header();
    // The click lands in the middle of the section, so the header takes it for that column.
    const auto click = [header](int column, Qt::KeyboardModifiers modifiers = {}) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
    };
    using Sort = QList<GridSort>;
    // A plain click sorts ascending; a second click on the same column sorts it descending.
    click(4);
    EXPECT_EQ(grid->sortOrder(), Sort({{u"sms_sayisi"_s, Qt::AscendingOrder}}));
    click(4);
    EXPECT_EQ(grid->sortOrder(), Sort({{u"sms_sayisi"_s, Qt::DescendingOrder}}));
    // Shift adds tutar as a second key instead of replacing the first.
    click(5, Qt::ShiftModifier);
    EXPECT_EQ(grid->sortOrder(),
              Sort({{u"sms_sayisi"_s, Qt::DescendingOrder}, {u"tutar"_s, Qt::AscendingOrder}}));
    // By SMS count descending: 3 (3 SMS), then 5 and 1 (2 SMS) by amount, 10 before 1234.56, then
    // 2 and 4 (1 SMS), where the null amount comes before -7.25.
    EXPECT_EQ(ids(FTable, grid->dataRows()), QList<int>({3, 5, 1, 2, 4}));
    // Ctrl removes that column's key and leaves tutar.
    click(4, Qt::ControlModifier);
    EXPECT_EQ(grid->sortOrder(), Sort({{u"tutar"_s, Qt::AscendingOrder}}));
}

TEST_F(DataGridTest, TheHeaderMenuOffersOnlyCustomisableColumns)
{
    auto grid = makeGrid();
    // The focused row, row 0, gives the value used by the value filter below.
    grid->setFocusedRow(0);

    const std::unique_ptr<QMenu> menu = createGridHeaderMenu(*grid, u"gsm"_s);
    QAction *chooser = action(*menu, u"Sütunları Seç"_s);
    ASSERT_NE(chooser, nullptr);
    QStringList offered;
    for (const QAction *column : chooser->menu()->actions())
        offered << column->text() + (column->isChecked() ? u""_s : u" (gizli)"_s);
    // Every column except id is offered, checked when it is visible.
    EXPECT_EQ(offered, QStringList({u"GSM"_s, u"Mesaj"_s, u"Sonuç"_s, u"SMS Sayısı"_s, u"Tutar"_s,
                                    u"Kayıt Tarihi"_s, u"Gün"_s, u"Aktif"_s}));
    // The non-customisable id has no entry to hide it.
    EXPECT_EQ(action(*createGridHeaderMenu(*grid, u"id"_s), u"Bu Sütunu Gizle"_s), nullptr);

    action(*menu, u"Bu Sütunu Gizle"_s)->trigger();
    EXPECT_FALSE(grid->isColumnVisible(u"gsm"_s));
    const std::unique_ptr<QMenu> again = createGridHeaderMenu(*grid, u"sonuc"_s);
    // The chooser's first entry is GSM, now unchecked; triggering it shows the column again.
    QAction *gsm = action(*again, u"Sütunları Seç"_s)->menu()->actions().at(0);
    EXPECT_FALSE(gsm->isChecked());
    gsm->trigger();
    EXPECT_TRUE(grid->isColumnVisible(u"gsm"_s));

    action(*createGridHeaderMenu(*grid, u"sonuc"_s), u"Bu Değere Göre Süz"_s)->trigger();
    // Row 0's sonuc is İletildi, which ids 1 and 3 share.
    EXPECT_EQ(ids(FTable, grid->dataRows()), QList<int>({1, 3}));
    action(*createGridHeaderMenu(*grid, u"sonuc"_s), u"Süzgeci Kaldır"_s)->trigger();
    EXPECT_EQ(grid->dataRows().size(), 5);

    action(*createGridHeaderMenu(*grid, u"sonuc"_s), u"Bu Sütuna Göre Grupla"_s)->trigger();
    EXPECT_EQ(grid->groupedBy(), QStringList{u"sonuc"_s});
    action(*createGridHeaderMenu(*grid, u"sonuc"_s), u"Gruplamadan Çıkar"_s)->trigger();
    EXPECT_TRUE(grid->groupedBy().isEmpty());

    // With operator grouping off, the grouping entry is not offered.
    grid->setOperatorGrouping(false);
    EXPECT_EQ(action(*createGridHeaderMenu(*grid, u"sonuc"_s), u"Bu Sütuna Göre Grupla"_s), nullptr);
}

TEST_F(DataGridTest, DataRowsLeaveOutCollapsedGroupsUnlessAllAreExpanded)
{
    auto grid = makeGrid();
    grid->setSortOrder({{u"id"_s, Qt::AscendingOrder}});
    grid->setGroupedBy({u"sonuc"_s});
    // With every group collapsed, no data row is visible.
    grid->collapseAll();
    EXPECT_TRUE(grid->dataRows().isEmpty());
    // The second group is İletildi, holding ids 1 and 3.
    grid->view()->expand(grid->view()->model()->index(1, 0));
    EXPECT_EQ(ids(FTable, grid->dataRows()), QList<int>({1, 3}));
    // dataRows(true) gives every row in display order, as if all groups were open.
    EXPECT_EQ(ids(FTable, grid->dataRows(true)), QList<int>({2, 5, 1, 3, 4}));
    // Afterwards the plain call returns every row too, so the call with true opened the groups.
    EXPECT_EQ(ids(FTable, grid->dataRows()), QList<int>({2, 5, 1, 3, 4}));
}

TEST_F(DataGridTest, FiltersAndIncrementalSearchFindRowsByTheirText)
{
    auto grid = makeGrid();
    // The filter ignores case: MESAJ finds the text of id 4, which holds "mesaj".
    grid->setTextFilter(u"mesaj"_s, u"MESAJ"_s);
    EXPECT_EQ(ids(FTable, grid->dataRows()), QList<int>({4}));
    // A new text filter replaces the previous one; a date-time is matched by its shown text, so
    // 03.2024 finds the March rows, ids 2 and 5.
    grid->setTextFilter(u"kayit_tarihi"_s, u"03.2024"_s);
    EXPECT_EQ(ids(FTable, grid->dataRows()), QList<int>({2, 5}));
    // The predicate gets data row numbers; sms_sayisi above 1 keeps ids 1, 3 and 5.
    grid->setFilter([this](int row) { return FTable.value(row, 4).toInt() > 1; });
    EXPECT_EQ(ids(FTable, grid->dataRows()), QList<int>({1, 3, 5}));
    grid->clearFilter();
    EXPECT_FALSE(grid->isFiltered());

    show(*grid);
    grid->view()->setCurrentIndex(cell(*grid, 0, u"Sonuç"_s));
    // Typing into the view searches the focused column: "sis" reaches Sistem Hatası, data row 3,
    // and the data set's current row follows.
    QTest::keyClicks(grid->view(), u"sis"_s);
    EXPECT_EQ(grid->focusedRow(), 3);
    EXPECT_EQ(FTable.currentRow(), 3);
}

TEST_F(DataGridTest, DisplayTextsAreWhatTheGridShows)
{
    auto grid = makeGrid();
    // Large whole numbers show without separators, amounts with a decimal comma, a date-time at
    // midnight as a date only, and nulls and unknown fields as empty.
    const struct
    {
        int row;
        QString field;
        QString text;
    } cases[] = {
        {0, u"gsm"_s, u"905321234567"_s},
        {0, u"tutar"_s, u"1234,56"_s},
        {0, u"kayit_tarihi"_s, u"29.02.2024 14:30:07"_s},
        {4, u"kayit_tarihi"_s, u"02.03.2024"_s},
        {2, u"gsm"_s, QString()},
        {1, u"yok"_s, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(grid->displayText(c.row, c.field), c.text) << c.field.toStdString();

    DataGrid narrow(FakeDialogs::installed(), u"tvDar"_s);
    narrow.setDataSet(&FTable);
    // A field without a column is still shown according to its type.
    EXPECT_EQ(narrow.displayText(0, u"gun"_s), u"29.02.2024"_s) << "a field without a column";
}

TEST_F(DataGridTest, FittingColumnsMakesRoomForTheirTexts)
{
    auto grid = makeGrid();
    // The columns are narrowed first, so the fit must widen them past their longest texts.
    grid->setColumnWidth(u"gsm"_s, 10);
    grid->setColumnWidth(u"kayit_tarihi"_s, 10);
    grid->fitColumnsToContents();
    const QFontMetrics metrics = grid->view()->fontMetrics();
    EXPECT_GT(grid->columnWidth(u"gsm"_s), metrics.horizontalAdvance(u"905321234567"_s));
    EXPECT_GT(grid->columnWidth(u"kayit_tarihi"_s), metrics.horizontalAdvance(u"29.02.2024 14:30:07"_s));
    // Fitting leaves the hidden id hidden.
    EXPECT_FALSE(grid->isColumnVisible(u"id"_s));
}

// Over a large result, sizing measures the first rows (those on screen and after them), not every row.
TEST_F(DataGridTest, FittingAColumnOfManyRowsMeasuresItsFirstRows)
{
    // near sits at row 10, among the first rows, and far at row 900, past them; so the width must
    // land between the widths of 40 and 200 W's.
    const QString near(40, u'W');
    const QString far(200, u'W');
    MemTable table;
    table.setFields({{u"metin"_s, QMetaType::QString}});
    QList<DataRow> rows;
    for (int row = 0; row < 1000; ++row)
        rows << DataRow{row == 10 ? near : row == 900 ? far : u"kısa"_s};
    table.setRows(rows);
    DataGrid grid(FakeDialogs::installed(), u"tvUzun"_s);
    grid.addColumn(u"metin"_s);
    grid.setDataSet(&table);
    grid.resize(600, 300);
    grid.fitColumnsToContents();
    const QFontMetrics metrics = grid.view()->fontMetrics();
    EXPECT_GT(grid.columnWidth(u"metin"_s), metrics.horizontalAdvance(near));
    EXPECT_LT(grid.columnWidth(u"metin"_s), metrics.horizontalAdvance(far));
}

TEST_F(DataGridTest, CopiesAnotherGridsSettings)
{
    auto source = makeGrid(u"tvSorgu"_s);
    source->setColumnVisible(u"mesaj"_s, false);
    source->setGroupedBy({u"sonuc"_s});
    source->setSortOrder({{u"tutar"_s, Qt::DescendingOrder}});
    source->addFooterSummary(u"sms_sayisi"_s, GridSummary::Sum, u"SMS Sayısı = 0"_s);
    source->setMemoLines(3);

    // The rows are copied into a table of its own, so the settings come from the source grid and
    // the data from the copy.
    MemTable copy;
    copy.setFields(FTable.fields());
    QList<DataRow> rows;
    for (int row = 0; row < FTable.rowCount(); ++row)
        rows << FTable.row(row);
    copy.setRows(rows);
    DataGrid target(FakeDialogs::installed(), u"tvAlici"_s);
    target.setDataSet(&copy);
    target.copySettingsFrom(*source);

    EXPECT_EQ(fields(target.columns()), fields(source->columns()));
    EXPECT_EQ(target.columns().at(1).caption, u"GSM"_s);
    EXPECT_EQ(target.groupedBy(), QStringList{u"sonuc"_s});
    EXPECT_EQ(target.sortOrder(), source->sortOrder());
    // The SMS counts 2 + 1 + 3 + 1 + 2 make 9, which replaces the 0 in the caption.
    EXPECT_EQ(target.footerText(u"sms_sayisi"_s), u"SMS Sayısı = 9"_s);
    // Groups and sort were copied, so both grids put the rows in the same order.
    EXPECT_EQ(target.dataRows(true), source->dataRows(true));
}

// A grouped grid with group footers and a footer, rendered offscreen; ARVISMS_GRID_SCREENSHOT names a
// file to keep the picture in.
TEST_F(DataGridTest, AGroupedGridShowsGroupRowsAcrossTheRowAndFooters)
{
    auto grid = makeGrid(u"tvOzetRapor"_s);
    grid->setMemoLines(2);
    grid->setGroupedBy({u"sonuc"_s});
    grid->setSortOrder({{u"kayit_tarihi"_s, Qt::AscendingOrder}});
    grid->addFooterSummary(u"gsm"_s, GridSummary::Count);
    grid->addFooterSummary(u"sms_sayisi"_s, GridSummary::Sum, u"SMS Sayısı = 0"_s);
    // The pattern formats 1234.56 + 0.5 - 7.25 + 10 = 1237.81 as 1.237,81 under the Turkish
    // locale; the null amount adds nothing.
    grid->addFooterSummary(u"tutar"_s, GridSummary::Sum, u"Toplam = #,##0.00"_s);
    grid->addGroupSummary(u"gsm"_s, GridSummary::Count);
    grid->addGroupSummary(u"sms_sayisi"_s, GridSummary::Sum);
    // The group row summary is shown in the group row itself, as the group text below shows.
    grid->addGroupRowSummary(u"gsm"_s, GridSummary::Count);
    grid->setColumnWidth(u"gsm"_s, 170);
    grid->setColumnWidth(u"mesaj"_s, 230);
    grid->setColumnWidth(u"sms_sayisi"_s, 110);
    grid->setColumnWidth(u"tutar"_s, 130);
    grid->setColumnWidth(u"kayit_tarihi"_s, 140);
    grid->resize(1100, 460);
    grid->show();
    grid->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));

    QTreeView *view = grid->view();
    QAbstractItemModel *model = view->model();
    const QModelIndex group = model->index(0, 0);
    // Beklemede holds two rows, ids 2 and 5.
    EXPECT_EQ(group.data().toString(), u"Sonuç: Beklemede (Kayıt Sayısı = 2)"_s);
    EXPECT_EQ(grid->footerText(u"tutar"_s), u"Toplam = 1.237,81"_s);
    EXPECT_EQ(grid->footerText(u"sms_sayisi"_s), u"SMS Sayısı = 9"_s);

    // The group row's text runs on over the next column although the first logical column is hidden.
    const QImage rows = view->viewport()->grab().toImage();
    // Column 1 is gsm; the group row's rectangle there gives its top and bottom.
    const QRect groupRow = view->visualRect(group.siblingAtColumn(1));
    // The strip starts at the mesaj column, so dark pixels in it mean the group text went on past
    // gsm.
    const int mesaj = view->columnViewportPosition(2);
    int inked = 0;
    for (int x = mesaj; x < mesaj + 60; ++x) {
        for (int y = groupRow.top(); y <= groupRow.bottom(); ++y)
            inked += qGray(rows.pixel(x, y)) < 128 ? 1 : 0;
    }
    // More than 20 dark pixels in a strip 60 pixels wide are taken as text.
    EXPECT_GT(inked, 20);

    const QPixmap picture = grid->grab();
    if (const QString path = qEnvironmentVariable("ARVISMS_GRID_SCREENSHOT"); !path.isEmpty()) {
        EXPECT_TRUE(picture.save(path));
    }
}

// Single-line rows hold the whole glyph box of accented capitals and of cedillas, at every font size: the
// line sits in the middle of the row and is clipped to it. With ARVISMS_SCREENSHOT set, the grid is saved
// (run it with QT_SCALE_FACTOR=1.5 too).
TEST_F(DataGridTest, SingleLineRowsHoldTheWholeGlyphsOfAccentedCapitals)
{
    const ProgramStyle style;
    const QString tall = u"ÖÜİĞŞÇ"_s;
    // Row 1 gets ordinary accented capitals and row 2 the tall ones measured below.
    for (const auto &[row, text] : {std::pair(1, u"Özlem Öztürk"_s), std::pair(2, tall)}) {
        FTable.setCurrentRow(row);
        FTable.setValue(u"sonuc"_s, text);
        FTable.post();
    }
    auto grid = makeGrid();
    show(*grid);
    QList<QImage> shots;
    for (const int pixels : {9, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22, 24}) {
        SCOPED_TRACE(pixels);
        QFont font = grid->view()->font();
        font.setPixelSize(pixels);
        grid->view()->setFont(font);
        QCoreApplication::processEvents();
        const QRect row = grid->view()->visualRect(cell(*grid, 2, u"Sonuç"_s));
        const QFontMetricsF metrics(grid->view()->font());
        // The tight box of the ink, measured from the baseline, so its top is negative.
        const QRectF glyphs = metrics.tightBoundingRect(tall);
        // Where the style puts the baseline: the line box in the middle of the row.
        const qreal baseline = row.top() + (row.height() - int(metrics.height())) / 2 + metrics.ascent();
        EXPECT_GE(baseline + glyphs.top(), row.top()) << "row " << row.height() << "px";
        // A QRect's bottom is its top plus its height minus one, hence the + 1 that lets ink reach
        // the row's last pixel line.
        EXPECT_LE(baseline + glyphs.bottom(), row.bottom() + 1) << "row " << row.height() << "px";
        if (pixels == 12) {
            // In device pixels, as a scaled screen shows it.
            QImage shot = grid->grab().toImage();
            shot.setDevicePixelRatio(1);
            shots << shot;
        }
    }
    saveShotsIfAsked(shots);
}

// A column may show its texts otherwise than they are stored: the grid shows, searches and exports them so,
// and the data set keeps what it holds.
TEST_F(DataGridTest, AColumnShowsAndExportsItsTextsAsItsFunctionMakesThem)
{
    QProcess probe;
    probe.start(Python, {u"-c"_s, u"import xlrd"_s});
    if (!probe.waitForFinished(-1) || probe.exitCode() != 0)
        GTEST_SKIP() << "/usr/bin/python3 has no xlrd";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DataGrid grid(FakeDialogs::installed(), u"tvMetin"_s);
    grid.addColumn(u"id"_s, u"Id"_s);
    // The column's function makes each shown text from the stored one; here it capitalises it.
    grid.addColumn(u"mesaj"_s, u"Mesaj"_s, {}, [](const QString &text) { return text.toUpper(); });
    grid.setDataSet(&FTable);
    EXPECT_EQ(grid.displayText(4, u"mesaj"_s), u"MERHABA"_s);
    EXPECT_EQ(FTable.value(4, 2).toString(), u"Merhaba"_s);
    grid.setTextFilter(u"mesaj"_s, u"KISA"_s);
    // The filter matches the shown text, so KISA finds the capitalised form of the stored "Kısa".
    EXPECT_EQ(grid.recordCount(), 1);
    grid.clearFilter();

    const QString file = dir.filePath(u"metin.xls"_s);
    grid.exportToXls(file);
    QProcess python;
    python.start(Python, {QStringLiteral(ARVISMS_TEST_DATA "/xls/dump_xls.py"), file});
    python.waitForFinished(-1);
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput())
                                .object()[u"sheets"_s]
                                .toArray()
                                .at(0)[u"rows"_s]
                                .toArray();
    // A header row plus five data rows.
    ASSERT_EQ(rows.size(), 6);
    // Without a sort, file row 5 is data row 4, whose message is shown capitalised.
    EXPECT_EQ(rows.at(5).toArray().at(1).toArray().at(1).toString(), u"MERHABA"_s);
    // A null stays empty; numbers keep their type.
    EXPECT_TRUE(rows.at(3).toArray().at(1).isNull());
    // Row 3 of the file holds id 3, whose message is null; its id is still a number cell.
    EXPECT_EQ(rows.at(3).toArray().at(0).toArray().at(0).toString(), u"number"_s);
}
