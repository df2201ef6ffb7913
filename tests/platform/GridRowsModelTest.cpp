/*
 * Tests GridRowsModel, a proxy over DataSetModel that filters, sorts and groups the rows of a
 * MemTable. It also adds group rows, group footers and summaries. The fixture builds a six-row
 * table and shows each field as one DataSetModel column, with GridRowsModel on top.
 * QAbstractItemModelTester watches both models, so any change that breaks the item-model contract
 * fails at once. Helpers edit the table through its current-row calls, so changes reach the proxy
 * as the table posts them. shape() prints the nested rows, so a whole layout can be compared as
 * one string.
 */
#include "platform/ui/GridRowsModel.h"

#include "platform/data/MemTable.h"
#include "platform/ui/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// The indexes follow the order in which SetUp adds the fields, since each field becomes the next
// DataSetModel column.
enum Column
{
    Ad,
    Sehir,
    Grup,
    Adet,
    Tutar
};

// Six people in four towns ("ankara" groups with "Ankara") and two groups; every model is checked by
// QAbstractItemModelTester while the test changes it.
class GridRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Turkish collation and the number formats checked below depend on this default
        // locale. TearDown puts the C locale back.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        FTable.setFields({{u"ad"_s, QMetaType::QString},
                          {u"sehir"_s, QMetaType::QString},
                          {u"grup"_s, QMetaType::QString},
                          {u"adet"_s, QMetaType::Int},
                          {u"tutar"_s, QMetaType::Double}});
        // Typed nulls: each null cell keeps its field's type.
        const QVariant noInt(QMetaType::fromType<int>());
        const QVariant noText(QMetaType::fromType<QString>());
        const QVariant noReal(QMetaType::fromType<double>());
        FTable.setRows({{u"Ayşe"_s, u"İzmir"_s, u"A"_s, 3, 1010.5},
                        {u"Can"_s, u"Ankara"_s, u"B"_s, 1, 2.25},
                        {u"Ümit"_s, u"İzmir"_s, u"B"_s, 2, noReal},
                        {u"Berk"_s, u"ankara"_s, u"A"_s, 5, 4.0},
                        {u"Şule"_s, u"Bursa"_s, u"A"_s, noInt, 1.0},
                        {u"Cem"_s, noText, u"B"_s, 4, 3.0}});
        FModel.setDataSet(&FTable);
        for (const DataField &field : FTable.fields())
            FModel.addColumns({{field.name, {}, {}}});
        FRows.setSourceModel(&FModel);
        // Fatal mode ends the test at the first contract violation that either model shows, and
        // this is how every later change is checked.
        FModelTester = std::make_unique<QAbstractItemModelTester>(
            &FModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
        FRowsTester = std::make_unique<QAbstractItemModelTester>(
            &FRows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The rows as the view nests them: a group as its value and its rows in brackets ("-" for null),
    // a data row as its name, a group footer as "=" and its text under the name column.
    QString shape(const QModelIndex &parent = {}) const
    {
        QStringList parts;
        // Recurses into each group row, so nested groups come out as nested brackets, as in
        // "A[ankara[...] ...]".
        for (int row = 0; row < FRows.rowCount(parent); ++row) {
            const QModelIndex index = FRows.index(row, 0, parent);
            switch (FRows.rowKind(index)) {
            case GridRowsModel::DataRow:
                parts << index.data().toString();
                break;
            case GridRowsModel::GroupRow: {
                // GroupKeyRole gives a list whose second item is the group's value. A null value
                // prints as "-", so the row with no town shows as "-[...]".
                const QVariant value = index.data(GridRowsModel::GroupKeyRole).toList().at(1);
                parts << (value.isNull() ? u"-"_s : value.toString()) + u'[' + shape(index) + u']';
                break;
            }
            case GridRowsModel::GroupFooterRow:
                // With a Count summary on the name column, a footer's column-0 text is that count,
                // so "=2" marks a group of two rows.
                parts << u'=' + index.data().toString();
                break;
            }
        }
        return parts.join(u' ');
    }

    QStringList namesInOrder() const
    {
        QStringList names;
        // orderedSourceRows gives the source row numbers in display order, and the names are then
        // read from the table itself.
        for (const int row : FRows.orderedSourceRows())
            names << FTable.value(row, Ad).toString();
        return names;
    }

    void change(int row, int column, const QVariant &value)
    {
        // The row is made current, the field set and the change posted. The checks after each call
        // expect the proxy to have followed the posted change.
        FTable.setCurrentRow(row);
        FTable.setValue(column, value);
        FTable.post();
    }

    void remove(int row)
    {
        FTable.setCurrentRow(row);
        FTable.remove();
    }

    void append(const QVariantList &values)
    {
        // Values fill the columns from 0, so a shorter list leaves the later fields unset.
        FTable.append();
        for (int column = 0; column < values.size(); ++column)
            FTable.setValue(column, values.at(column));
        FTable.post();
    }

    MemTable FTable;
    DataSetModel FModel;
    GridRowsModel FRows;
    // Each tester watches its model for the whole test.
    std::unique_ptr<QAbstractItemModelTester> FModelTester, FRowsTester;
};

using Keys = QList<GridRowsModel::SortKey>;

} // namespace

TEST_F(GridRows, FilterSortAndGroupingGiveTheDisplayOrder)
{
    // Keeps rows whose count is at least 2. The null count converts to 0, so its row drops out and
    // four rows stay.
    const auto fromTwo = [this](int row) { return FTable.value(row, Adet).toInt() >= 2; };
    // In "descending, null last" the counts 5, 4, 3, 2 and 1 come first, then the null count. In
    // the grouped cases the null town forms the "-" group. That group comes first in ascending
    // order and last when the town sort key is descending.
    const struct
    {
        const char *name;
        Keys sort;
        QList<int> groups;
        std::function<bool(int)> filter;
        QString shape;
    } cases[] = {
        {"source order", {}, {}, {}, u"Ayşe Can Ümit Berk Şule Cem"_s},
        {"by name, Turkish letters in place",
         {{Ad, Qt::AscendingOrder}},
         {},
         {},
         u"Ayşe Berk Can Cem Şule Ümit"_s},
        {"descending, null last", {{Adet, Qt::DescendingOrder}}, {}, {}, u"Berk Cem Ayşe Ümit Can Şule"_s},
        {"two keys",
         {{Grup, Qt::AscendingOrder}, {Tutar, Qt::DescendingOrder}},
         {},
         {},
         u"Ayşe Berk Şule Cem Can Ümit"_s},
        {"filtered and sorted", {{Ad, Qt::AscendingOrder}}, {}, fromTwo, u"Ayşe Berk Cem Ümit"_s},
        {"grouped, case ignored, rows in source order",
         {},
         {Sehir},
         {},
         u"-[Cem] Ankara[Can Berk] Bursa[Şule] İzmir[Ayşe Ümit]"_s},
        {"grouped and sorted within groups",
         {{Ad, Qt::DescendingOrder}},
         {Sehir},
         {},
         u"-[Cem] Ankara[Can Berk] Bursa[Şule] İzmir[Ümit Ayşe]"_s},
        {"group order from the group column's sort key",
         {{Sehir, Qt::DescendingOrder}},
         {Sehir},
         {},
         u"İzmir[Ayşe Ümit] Bursa[Şule] Ankara[Can Berk] -[Cem]"_s},
        {"two levels",
         {},
         {Grup, Sehir},
         {},
         u"A[ankara[Berk] Bursa[Şule] İzmir[Ayşe]] B[-[Cem] Ankara[Can] İzmir[Ümit]]"_s},
        {"grouped and filtered", {}, {Grup}, fromTwo, u"A[Ayşe Berk] B[Ümit Cem]"_s},
    };
    // Each case sets its filter, groups and sort, then clears them again, so the next case starts
    // from source order.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FRows.setFilter(c.filter);
        FRows.setGroupColumns(c.groups);
        FRows.setSortOrder(c.sort);
        EXPECT_EQ(shape(), c.shape);
        FRows.setSortOrder({});
        FRows.setGroupColumns({});
        FRows.setFilter({});
    }
}

TEST_F(GridRows, WalkingEveryGroupVisitsEachDataRowOnceAndNoOtherRow)
{
    // A group-footer summary gives every group a footer row, which the row count at the end
    // depends on.
    FRows.setSummaries({}, {{Ad, GridSummary::Count, u"0"_s}}, {});
    FRows.setGroupColumns({Grup, Sehir});
    FRows.setSortOrder({{Tutar, Qt::AscendingOrder}});

    std::vector<int> visited;
    int otherRows = 0;
    // Data rows are collected in visit order and must map to the source and back to the same
    // index. Every other row has no source row and no source index, is not editable, and is walked
    // into.
    const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < FRows.rowCount(parent); ++row) {
            const QModelIndex index = FRows.index(row, 0, parent);
            if (FRows.rowKind(index) == GridRowsModel::DataRow) {
                visited.push_back(FRows.sourceRow(index));
                EXPECT_EQ(FRows.mapFromSource(FRows.mapToSource(index)), index);
                continue;
            }
            ++otherRows;
            EXPECT_EQ(FRows.sourceRow(index), -1);
            EXPECT_FALSE(FRows.mapToSource(index).isValid());
            EXPECT_FALSE(FRows.flags(index).testFlag(Qt::ItemIsEditable));
            walk(index);
        }
    };
    walk({});
    // The walk order must equal orderedSourceRows, and the set must hold every table row once.
    EXPECT_EQ(visited, FRows.orderedSourceRows());
    EXPECT_EQ(std::set<int>(visited.begin(), visited.end()).size(), size_t(FTable.rowCount()));
    // Groups A and B hold three towns each. With a footer for each of these eight groups, 8 + 8
    // gives 16.
    EXPECT_EQ(otherRows, 2 + 6 + 2 + 6) << "groups and their footers";
}

TEST_F(GridRows, SummariesOfTheFooterAndOfEachGroup)
{
    FRows.setGroupColumns({Grup});
    // The three lists are, in order, the grid footer's summaries, each group footer's summaries
    // and each group row's summaries.
    FRows.setSummaries({{Ad, GridSummary::Count, u"Kayıt Sayısı = 0"_s},
                        {Adet, GridSummary::Sum, u"Toplam = 0"_s},
                        {Tutar, GridSummary::Sum, u"Toplam = #,##0.00"_s}},
                       {{Ad, GridSummary::Count, u"0"_s}, {Adet, GridSummary::Sum, u"Toplam = 0"_s}},
                       {{Ad, GridSummary::Count, u"Kayıt Sayısı = 0"_s}});

    EXPECT_EQ(FRows.footerText(Ad), u"Kayıt Sayısı = 6"_s);
    // The counts 3 + 1 + 2 + 5 + 4 give 15, and the null count is skipped.
    EXPECT_EQ(FRows.footerText(Adet), u"Toplam = 15"_s);
    // 1010.5 + 2.25 + 4 + 1 + 3 gives 1020.75, the null amount skipped, written with Turkish
    // separators.
    EXPECT_EQ(FRows.footerText(Tutar), u"Toplam = 1.020,75"_s);
    EXPECT_EQ(FRows.footerText(Sehir), QString());

    const QModelIndex groupA = FRows.index(0, 0);
    const QModelIndex groupB = FRows.index(1, 0);
    EXPECT_EQ(groupA.data().toString(), u"grup: A (Kayıt Sayısı = 3)"_s);
    EXPECT_EQ(FRows.index(1, Sehir).data().toString(), u"grup: B (Kayıt Sayısı = 3)"_s) << "any column";
    const auto footer = [this](const QModelIndex &group, int column) {
        // A group's footer is its last child, after the group's data rows.
        return FRows.index(FRows.rowCount(group) - 1, column, group).data().toString();
    };
    EXPECT_EQ(footer(groupA, Ad), u"3"_s);
    // Group A has counts 3, 5 and null, giving 8. Group B has 1, 2 and 4, giving 7.
    EXPECT_EQ(footer(groupA, Adet), u"Toplam = 8"_s);
    EXPECT_EQ(footer(groupB, Adet), u"Toplam = 7"_s);
    // The amount column has no group-footer summary, so its footer cell is empty.
    EXPECT_EQ(footer(groupB, Tutar), QString());

    // Summaries follow the rows.
    remove(0);
    EXPECT_EQ(FRows.footerText(Ad), u"Kayıt Sayısı = 5"_s);
    // Removing row 0 takes away 1010.5, leaving 10.25. Group A keeps 5 plus the null count, giving
    // 5.
    EXPECT_EQ(FRows.footerText(Tutar), u"Toplam = 10,25"_s);
    EXPECT_EQ(footer(FRows.index(0, 0), Adet), u"Toplam = 5"_s);
}

TEST(GridSummary, FormatsPutTheNumberInPlaceOfItsPlaceholders)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The number takes the place of the run of 0, # , and . in the format. "0" alone rounds to an
    // integer, so 12.6 gives 13, and large numbers get no grouping. "#,##0.00" adds Turkish
    // thousands dots and two decimals. A format with no placeholder gets the number appended, so
    // "Adet: " gives "Adet: 7".
    const struct
    {
        QString format;
        QVariant value;
        QString expected;
    } cases[] = {
        {u"Kayıt Sayısı = 0"_s, qint64(5), u"Kayıt Sayısı = 5"_s},
        {u"0"_s, qint64(0), u"0"_s},
        {u"SMS Sayısı = 0"_s, qint64(1234567), u"SMS Sayısı = 1234567"_s},
        {u"Toplam = 0"_s, qint64(-5), u"Toplam = -5"_s},
        {u"Toplam = 0"_s, 12.6, u"Toplam = 13"_s},
        {u"Toplam = #,##0.00"_s, 1234567.891, u"Toplam = 1.234.567,89"_s},
        {u"0.0 TL"_s, 2.26, u"2,3 TL"_s},
        {u"Adet: "_s, qint64(7), u"Adet: 7"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GridSummary::formatValue(c.format, c.value), c.expected) << c.format.toStdString();
    QLocale::setDefault(QLocale::c());
}

TEST_F(GridRows, ChangesOfAFlatListKeepRowsInPlace)
{
    // The Count summary on the grid footer lets the checks below follow the number of rows through
    // edits.
    FRows.setSortOrder({{Ad, Qt::AscendingOrder}});
    FRows.setSummaries({{Ad, GridSummary::Count, u"0"_s}}, {}, {});

    change(3, Ad, u"Zeki"_s); // Berk
    EXPECT_EQ(namesInOrder(), QStringList({u"Ayşe"_s, u"Zeki"_s, u"Can"_s, u"Cem"_s, u"Şule"_s, u"Ümit"_s}))
        << "an edited row stays until the next sort";

    // An appended row is placed last, not by name, and the footer count rises to 7.
    append({u"Ali"_s, u"Bursa"_s, u"A"_s, 1, 1.0});
    EXPECT_EQ(namesInOrder().last(), u"Ali"_s) << "a new row goes to the end";
    EXPECT_EQ(FRows.footerText(Ad), u"7"_s);

    remove(1); // Can
    EXPECT_EQ(namesInOrder(), QStringList({u"Ayşe"_s, u"Zeki"_s, u"Cem"_s, u"Şule"_s, u"Ümit"_s, u"Ali"_s}));
    EXPECT_EQ(FRows.footerText(Ad), u"6"_s);

    // Setting a new sort order places every row again, the edited and appended ones included.
    FRows.setSortOrder({{Ad, Qt::DescendingOrder}});
    EXPECT_EQ(namesInOrder(), QStringList({u"Zeki"_s, u"Ümit"_s, u"Şule"_s, u"Cem"_s, u"Ayşe"_s, u"Ali"_s}));
}

TEST_F(GridRows, ChangesOfAGroupedListRegroupWhereNeeded)
{
    FRows.setGroupColumns({Sehir});
    FRows.setSummaries({}, {{Ad, GridSummary::Count, u"0"_s}}, {});
    // The start layout: null town first, then the towns in Turkish order, rows in source order,
    // each group ending with its count.
    ASSERT_EQ(shape(), u"-[Cem =1] Ankara[Can Berk =2] Bursa[Şule =1] İzmir[Ayşe Ümit =2]"_s);

    // "ANKARA" folds to the same group as "Ankara" and "ankara", so the row moves there. Within
    // the group, rows stay in source order (rows 1, 2, 3).
    change(2, Sehir, u"ANKARA"_s); // Ümit
    EXPECT_EQ(shape(), u"-[Cem =1] Ankara[Can Ümit Berk =3] Bursa[Şule =1] İzmir[Ayşe =1]"_s);

    // Editing a column that is not grouped leaves the layout as it was.
    change(2, Ad, u"Ümran"_s);
    EXPECT_EQ(shape(), u"-[Cem =1] Ankara[Can Ümran Berk =3] Bursa[Şule =1] İzmir[Ayşe =1]"_s);

    remove(1); // Can: its group keeps the others
    EXPECT_EQ(shape(), u"-[Cem =1] Ankara[Ümran Berk =2] Bursa[Şule =1] İzmir[Ayşe =1]"_s);

    remove(3); // Şule: her group goes; a regrouped group shows its first row's value
    // Row 1 was removed, so the edited row is now the group's first row, and its "ANKARA" heads
    // the group.
    EXPECT_EQ(shape(), u"-[Cem =1] ANKARA[Ümran Berk =2] İzmir[Ayşe =1]"_s);

    append({u"Ali"_s, u"Bursa"_s, u"A"_s, 1, 1.0});
    EXPECT_EQ(shape(), u"-[Cem =1] ANKARA[Ümran Berk =2] Bursa[Ali =1] İzmir[Ayşe =1]"_s);

    // Replacing all rows builds the groups from the new data alone.
    FTable.setRows({{u"Yeni"_s, u"Van"_s, u"C"_s, 1, 1.0}});
    EXPECT_EQ(shape(), u"Van[Yeni =1]"_s);

    // A column whose name matches no field widens the proxy to six columns and leaves the grouping
    // as it was.
    FModel.addColumns({{u"yok"_s, {}, {}}});
    EXPECT_EQ(FRows.columnCount(), 6);
    EXPECT_EQ(shape(), u"Van[Yeni =1]"_s);
}

TEST_F(GridRows, ColumnsAddedToAFlatListKeepItsRowsWithoutAReset)
{
    FRows.setSortOrder({{Ad, Qt::DescendingOrder}});
    // In descending name order, row 3 holds source row 1.
    const QPersistentModelIndex can = FRows.index(3, Ad);
    QSignalSpy resets(&FRows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&FRows, &QAbstractItemModel::columnsInserted);

    // Two columns that copy existing fields must come as one columnsInserted and no reset, so the
    // persistent index stays. The copy of grup is column 5 and the copy of ad is column 6.
    FModel.addColumns({{u"grup"_s, {}, {}}, {u"ad"_s, {}, {}}});
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(FRows.columnCount(), 7);
    EXPECT_EQ(namesInOrder(), QStringList({u"Ümit"_s, u"Şule"_s, u"Cem"_s, u"Can"_s, u"Berk"_s, u"Ayşe"_s}));
    ASSERT_TRUE(can.isValid());
    EXPECT_EQ(QModelIndex(can).siblingAtColumn(6).data().toString(), u"Can"_s);
    EXPECT_EQ(FRows.index(0, 5).data().toString(), u"B"_s);
}

TEST_F(GridRows, SortingAFlatListKeepsTheSelectedRow)
{
    // In source order, row 1 is source row 1. Descending name order moves it to row 3, and the
    // persistent index follows it, keeping its column.
    const QPersistentModelIndex can = FRows.index(1, Tutar);
    FRows.setSortOrder({{Ad, Qt::DescendingOrder}});
    ASSERT_TRUE(can.isValid());
    EXPECT_EQ(can.row(), 3);
    EXPECT_EQ(can.column(), Tutar);
    EXPECT_EQ(QModelIndex(can).siblingAtColumn(Ad).data().toString(), u"Can"_s);
}
