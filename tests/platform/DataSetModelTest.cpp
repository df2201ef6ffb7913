/*
 * Tests DataSetModel, a Qt item model that shows a DataSet's rows through a list of grid columns,
 * each column bound to a field by name. The fixture uses a MemTable with three fields, one of them
 * read-only, and three rows. The model has three columns: a plain one, a check-box one and one
 * with no caption. QAbstractItemModelTester runs in Fatal mode, so any signal or index the model
 * gets wrong during a test aborts that test. The tests cover check-box display, rebinding columns
 * when the fields change, edits posted through the data set, refused edits reported by editFailed,
 * and row changes made on the table itself.
 */
#include "platform/ui/DataSetModel.h"

#include "platform/Error.h"
#include "platform/data/MemTable.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DataSetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the Turkish locale as default, the upper-case column name AKTIF must still find the
        // field aktif, so name matching cannot depend on the locale's case rules; TearDown puts
        // the C locale back for later tests.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        DataField readOnly(u"kod"_s, QMetaType::QString);
        readOnly.readOnly = true;
        FTable.setFields({{u"ad"_s, QMetaType::QString}, {u"aktif"_s, QMetaType::Int}, readOnly});
        // The third row's aktif is a null QVariant, which the check-box column must show as
        // unticked.
        FTable.setRows({{u"Ayşe"_s, 1, u"A1"_s}, {u"Can"_s, 0, u"B2"_s}, {u"Cem"_s, QVariant(), u"C3"_s}});
        FModel.setDataSet(&FTable);
        // AKTIF differs in case from the field aktif, and kod has no caption, so its header falls
        // back to the field.
        FModel.addColumns(
            {{u"ad"_s, u"Adı"_s, {}}, {u"AKTIF"_s, u"Aktif"_s, GridColumn::CheckBox}, {u"kod"_s, {}, {}}});
        FModel.setEditable(true);
    }

    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    MemTable FTable;
    DataSetModel FModel;
    // Declared after FModel, so it is built after the model and destroyed before it.
    QAbstractItemModelTester FTester{&FModel, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(DataSetModelTest, CheckBoxColumnsShowOneAsTicked)
{
    // Only the value 1 ticks; both 0 and the null of row 2 show Unchecked.
    const Qt::CheckState expected[] = {Qt::Checked, Qt::Unchecked, Qt::Unchecked};
    for (int row = 0; row < 3; ++row) {
        const QModelIndex cell = FModel.index(row, 1);
        EXPECT_EQ(cell.data(Qt::CheckStateRole).value<Qt::CheckState>(), expected[row]) << row;
        // A check-box cell gives no display text, only its check state.
        EXPECT_FALSE(cell.data(Qt::DisplayRole).isValid());
    }
    EXPECT_FALSE(FModel.index(0, 0).data(Qt::CheckStateRole).isValid());
}

TEST_F(DataSetModelTest, ColumnsFindTheirFieldsWheneverTheDataSetHasThem)
{
    // gsm has no field in the table, so the column reads -1 as its field and empty data, and its
    // header is the column name.
    FModel.addColumns({{u"gsm"_s, {}, {}}});
    EXPECT_EQ(FModel.fieldOf(3), -1);
    EXPECT_FALSE(FModel.index(0, 3).data(Qt::EditRole).isValid());
    EXPECT_EQ(FModel.index(0, 3).data().toString(), QString());
    EXPECT_EQ(FModel.headerData(3, Qt::Horizontal).toString(), u"gsm"_s);
    EXPECT_EQ(FModel.headerData(2, Qt::Horizontal).toString(), u"kod"_s) << "no caption: the field's";

    DataField gsm(u"GSM"_s, QMetaType::LongLong);
    gsm.displayLabel = u"Cep Telefonu"_s;
    // Replacing the fields rebinds every column: gsm now matches GSM at index 1, while the aktif
    // column loses its field.
    FTable.setFields({{u"ad"_s, QMetaType::QString}, gsm});
    FTable.setRows({{u"Ayşe"_s, 905321234567LL}});
    EXPECT_EQ(FModel.fieldOf(3), 1);
    EXPECT_EQ(FModel.fieldOf(1), -1) << "aktif is gone";
    EXPECT_EQ(FModel.index(0, 3).data().toString(), u"905321234567"_s);
    // With no caption of its own, the column takes the field's displayLabel.
    EXPECT_EQ(FModel.headerData(3, Qt::Horizontal).toString(), u"Cep Telefonu"_s);
}

TEST_F(DataSetModelTest, EditsArePostedThroughTheDataSet)
{
    // setData edits and posts in one step, so the table returns to Browse with the edited row as
    // current.
    EXPECT_TRUE(FModel.setData(FModel.index(1, 0), u"Cenk"_s));
    EXPECT_EQ(FTable.value(1, 0).toString(), u"Cenk"_s);
    EXPECT_EQ(FTable.state(), DataSet::State::Browse);
    EXPECT_EQ(FTable.currentRow(), 1);

    // Checked is stored as 1 and Unchecked as 0 in the Int field.
    EXPECT_TRUE(FModel.setData(FModel.index(2, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(FTable.value(2, 1), QVariant(1));
    EXPECT_TRUE(FModel.setData(FModel.index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(FTable.value(0, 1), QVariant(0));
    EXPECT_FALSE(FModel.setData(FModel.index(0, 1), 1)) << "a check box is ticked, not typed into";

    // A read-only field, a ReadOnly column and a model switched off with setEditable(false) each
    // refuse the edit and leave the value unchanged.
    EXPECT_FALSE(FModel.flags(FModel.index(0, 2)).testFlag(Qt::ItemIsEditable)) << "read-only field";
    EXPECT_FALSE(FModel.setData(FModel.index(0, 2), u"X"_s));
    FModel.addColumns({{u"ad"_s, u"Salt okunur"_s, GridColumn::ReadOnly}});
    EXPECT_FALSE(FModel.setData(FModel.index(0, 3), u"X"_s));
    FModel.setEditable(false);
    EXPECT_FALSE(FModel.setData(FModel.index(0, 0), u"X"_s));
    EXPECT_EQ(FTable.value(0, 0).toString(), u"Ayşe"_s);
}

TEST_F(DataSetModelTest, ARefusedEditIsCancelledAndReported)
{
    // A beforePost hook that throws makes setData return false, cancel the edit back to Browse and
    // emit editFailed once with the error's message.
    FTable.setBeforePost([] { throw DatabaseError(u"Kayıt kilitli"_s); });
    QSignalSpy failed(&FModel, &DataSetModel::editFailed);
    EXPECT_FALSE(FModel.setData(FModel.index(0, 0), u"Aslı"_s));
    EXPECT_EQ(FTable.value(0, 0).toString(), u"Ayşe"_s);
    EXPECT_EQ(FTable.state(), DataSet::State::Browse);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), u"Kayıt kilitli"_s);
}

TEST_F(DataSetModelTest, FollowsRowsAppendedRemovedAndReplaced)
{
    // The model follows the table's own changes. After append and post it shows a fourth row, and
    // removing row 0 shifts Can up. After close it shows no rows, and setRows fills it again.
    FTable.append();
    FTable.setValue(u"ad"_s, u"Deniz"_s);
    FTable.post();
    EXPECT_EQ(FModel.rowCount(), 4);
    EXPECT_EQ(FModel.index(3, 0).data().toString(), u"Deniz"_s);
    FTable.setCurrentRow(0);
    FTable.remove();
    EXPECT_EQ(FModel.index(0, 0).data().toString(), u"Can"_s);
    FTable.close();
    EXPECT_EQ(FModel.rowCount(), 0);
    FTable.setRows({{u"Ece"_s, 1, u"E5"_s}});
    EXPECT_EQ(FModel.rowCount(), 1);
    // Without a data set there are no rows, yet the three columns remain, since the model holds
    // them itself.
    FModel.setDataSet(nullptr);
    EXPECT_EQ(FModel.rowCount(), 0);
    EXPECT_EQ(FModel.columnCount(), 3);
}
