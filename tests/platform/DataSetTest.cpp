/*
 * Tests the data-set layer. A QueryDataSet is run over an SQLite test database, with generated and
 * caller-written statements, and a MemTable holds rows with no database behind it. DataCells is
 * the per-column value store, and readQuery reads SQLite results. The fixture creates a kisi table
 * with two rows and opens a QueryDataSet whose update table is kisi keyed by id. Each post, remove
 * and refresh therefore goes to the database by that key, and stored() checks what actually landed
 * there. A last test runs the same steps against SQL Server over ODBC when the environment names a
 * server.
 */
#include "platform/Error.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/SqliteDateTime.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // AUTOINCREMENT gives the seeded rows ids 1 and 2, so the first row appended by a test
        // gets id 3.
        con().execute(u"CREATE TABLE kisi (id integer PRIMARY KEY AUTOINCREMENT, adi varchar(50), "
                      "aktif int, tarih datetime, notlar text)"_s);
        con().execute(u"INSERT INTO kisi (adi, aktif) VALUES ('Ayşe', 1), ('Mehmet', 0)"_s);
        rows.setSql(u"SELECT * FROM kisi ORDER BY id"_s);
        // Names the table and key column from which the data set builds its own INSERT, UPDATE and
        // DELETE statements.
        rows.setUpdateTable(u"kisi"_s, u"id"_s);
        rows.open();
    }

    Connection &con() { return db.connection(); }
    // Reads a column straight from the table by id, bypassing the data set, to see what a post
    // really wrote.
    QVariant stored(const QString &column, int id)
    {
        // A column name cannot be a bound parameter, so it is joined into the SQL; only the id is
        // bound.
        return con().scalar(u"SELECT "_s + column + u" FROM kisi WHERE id = :id"_s, {{u"id"_s, id}});
    }

    TestDatabase db;
    // Declared after db, so the connection exists before the data set is built from it.
    QueryDataSet rows{db.connection()};
};

} // namespace

TEST_F(DataSetTest, OpensWithTypedFieldsAndNullsOfTheirType)
{
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.currentRow(), 0);
    // Field lookup ignores case. The declared types integer and datetime come out as Int and
    // QDateTime.
    EXPECT_EQ(rows.field(u"ID"_s).type, QMetaType::Int);
    EXPECT_EQ(rows.field(u"aktif"_s).type, QMetaType::Int);
    EXPECT_EQ(rows.field(u"tarih"_s).type, QMetaType::QDateTime);
    EXPECT_EQ(rows.value(u"adi"_s).toString(), u"Ayşe"_s);
    const QVariant date = rows.value(u"tarih"_s);
    // An unset datetime is a null that still carries QDateTime as its type.
    EXPECT_TRUE(date.isNull());
    EXPECT_EQ(date.typeId(), QMetaType::QDateTime);
    // Asking for a field the data set lacks throws rather than returning an invalid value.
    EXPECT_THROW(rows.value(u"yok"_s), DatabaseError);
}

TEST_F(DataSetTest, InsertReturnsTheIdentityBeforeTheNextRow)
{
    const QDateTime when(QDate(2013, 3, 5), QTime(14, 30));
    // append enters Insert state; the row counts as unsaved only once a value is set.
    rows.append();
    EXPECT_EQ(rows.state(), DataSet::State::Insert);
    EXPECT_FALSE(rows.hasUnsavedChanges());
    rows.setValue(u"adi"_s, u"Zeynep"_s);
    rows.setValue(u"tarih"_s, when);
    EXPECT_TRUE(rows.hasUnsavedChanges());
    rows.post();
    // After the insert is posted, the row holds the id the database assigned: 3.
    const int first = rows.value(u"id"_s).toInt();
    EXPECT_EQ(first, 3);

    rows.append();
    rows.setValue(u"adi"_s, u"Ali"_s);
    rows.append(); // posts the pending row first
    // The cancel drops only the empty row from the second append, leaving 2 seeded rows plus
    // Zeynep and Ali, which is 4.
    rows.cancel();
    EXPECT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.value(3, rows.fieldIndex(u"id"_s)).toInt(), 4);
    // A QDateTime is written as text with milliseconds.
    EXPECT_EQ(stored(u"tarih"_s, first).toString(), u"2013-03-05 14:30:00.000"_s);
    EXPECT_EQ(stored(u"adi"_s, 4).toString(), u"Ali"_s);
    // A field never set is inserted as NULL.
    EXPECT_TRUE(stored(u"aktif"_s, 4).isNull());
}

TEST_F(DataSetTest, UpdateWritesOnlyChangedColumnsByKey)
{
    // notlar is changed behind the data set, which still holds the old null; it must survive
    // because only changed columns are written.
    con().execute(u"UPDATE kisi SET notlar = 'elsewhere' WHERE id = 2"_s);
    rows.setCurrentRow(1);
    rows.edit();
    EXPECT_FALSE(rows.hasUnsavedChanges());
    // The text "1" is converted to the field's Int type on entry.
    rows.setValue(u"aktif"_s, u"1"_s);
    EXPECT_EQ(rows.value(u"aktif"_s).typeId(), QMetaType::Int);
    rows.post();
    EXPECT_EQ(stored(u"aktif"_s, 2).toInt(), 1);
    EXPECT_EQ(stored(u"notlar"_s, 2).toString(), u"elsewhere"_s);
    EXPECT_EQ(stored(u"aktif"_s, 1).toInt(), 1);

    // Text that cannot convert to the field's type throws.
    EXPECT_THROW(rows.setValue(u"aktif"_s, u"bir"_s), DatabaseError);
}

TEST_F(DataSetTest, DeleteByKey)
{
    // Removing current row 0 deletes id 1 by key, and the next row, Mehmet, becomes current.
    rows.remove();
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(u"adi"_s).toString(), u"Mehmet"_s);
    EXPECT_EQ(con().scalar(u"SELECT count(*) FROM kisi"_s).toInt(), 1);
    EXPECT_TRUE(stored(u"adi"_s, 1).isNull());
}

TEST_F(DataSetTest, CancelRestoresTheRowAndDropsAnAppendedOne)
{
    // Setting a value while browsing enters Edit by itself.
    rows.setValue(u"adi"_s, u"Değişti"_s);
    EXPECT_EQ(rows.state(), DataSet::State::Edit);
    rows.cancel();
    EXPECT_EQ(rows.value(u"adi"_s).toString(), u"Ayşe"_s);
    EXPECT_FALSE(rows.hasUnsavedChanges());

    // A cancelled append takes the row away again and writes nothing, leaving current on row 1.
    rows.append();
    rows.setValue(u"adi"_s, u"Yeni"_s);
    rows.cancel();
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.currentRow(), 1);
    EXPECT_EQ(con().scalar(u"SELECT count(*) FROM kisi"_s).toInt(), 2);
}

TEST_F(DataSetTest, BeforePostMayCompleteOrRefuseTheRow)
{
    // The hook runs before each post: throwing refuses the post, and values it sets are written
    // with the row.
    rows.setBeforePost([&] {
        if (rows.value(u"adi"_s).toString().isEmpty())
            throw DatabaseError(u"Adı giriniz ve tekrar deneyiniz!"_s);
        if (rows.value(u"aktif"_s).isNull())
            rows.setValue(u"aktif"_s, 1);
    });
    rows.append();
    // The refused post leaves the row in Insert so the user can correct it and post again.
    EXPECT_THROW(rows.post(), DatabaseError);
    EXPECT_EQ(rows.state(), DataSet::State::Insert);
    rows.setValue(u"adi"_s, u"Zeynep"_s);
    rows.post();
    // The hook filled the null aktif with 1 before the insert.
    EXPECT_EQ(stored(u"aktif"_s, rows.value(u"id"_s).toInt()).toInt(), 1);
}

TEST_F(DataSetTest, AFailedPostKeepsTheEntries)
{
    // The trigger aborts every UPDATE, so the post fails in the database itself.
    con().execute(
        u"CREATE TRIGGER no_update BEFORE UPDATE ON kisi BEGIN SELECT RAISE(ABORT, 'kilitli'); END"_s);
    rows.setValue(u"adi"_s, u"Yeni Ad"_s);
    EXPECT_THROW(rows.post(), DatabaseError);
    // The failed post keeps Edit state and the entered value, so nothing typed is lost.
    EXPECT_EQ(rows.state(), DataSet::State::Edit);
    EXPECT_TRUE(rows.hasUnsavedChanges());
    EXPECT_EQ(rows.value(u"adi"_s).toString(), u"Yeni Ad"_s);
}

TEST_F(DataSetTest, RefreshReadsAgainAndKeepsTheCurrentRowByKey)
{
    rows.setCurrentRow(1);
    // Id 0 sorts first under ORDER BY id, shifting Mehmet from index 1 to 2. refresh finds the
    // current row again by its key, not its old position.
    con().execute(u"INSERT INTO kisi (id, adi) VALUES (0, 'Önce')"_s);
    rows.refresh();
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(u"adi"_s).toString(), u"Mehmet"_s);
    EXPECT_EQ(rows.currentRow(), 2);
}

// Caller-written statements bind :name to the new value and :Old_name to the value before the
// edit, with the prefix matched regardless of case. setParam fills :aktif in the select, so only
// Ayşe is listed. The refresh statement re-reads the posted row, so the computed buyuk column
// updates.
TEST_F(DataSetTest, StatementsOfTheCallerTakeNewAndOldValues)
{
    QueryDataSet list(con());
    list.setSql(u"SELECT id, adi, upper(adi) AS buyuk FROM kisi WHERE aktif = :aktif"_s);
    list.setParam(u"aktif"_s, 1);
    list.setUpdateSql(u"UPDATE kisi SET adi = :adi WHERE id = :Old_id"_s);
    list.setDeleteSql(u"DELETE FROM kisi WHERE id = :OLD_ID"_s);
    list.setRefreshSql(u"SELECT id, adi, upper(adi) AS buyuk FROM kisi WHERE id = :id"_s);
    list.open();
    ASSERT_EQ(list.rowCount(), 1);
    list.setValue(u"adi"_s, u"zeynep"_s);
    list.post();
    EXPECT_EQ(stored(u"adi"_s, 1).toString(), u"zeynep"_s);
    EXPECT_EQ(list.value(u"buyuk"_s).toString(), u"ZEYNEP"_s);
    list.remove();
    EXPECT_EQ(con().scalar(u"SELECT count(*) FROM kisi"_s).toInt(), 1);
}

// A MemTable is active once its fields are set, without open. setRows replaces its rows, and
// locate matches the field name regardless of case and moves to the found row. After clear there
// is no current row, -1, so edit throws.
TEST(MemTable, HoldsRowsWithoutAStore)
{
    MemTable table;
    table.setFields({{u"id"_s, QMetaType::Int}, {u"GSM"_s, QMetaType::QString}});
    EXPECT_TRUE(table.isActive());
    EXPECT_EQ(table.rowCount(), 0);
    table.append();
    table.setValue(u"gsm"_s, u"05321234567"_s);
    table.post();
    table.setRows({{1, u"a"_s}, {2, u"b"_s}});
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_TRUE(table.locate(u"GSM"_s, u"b"_s));
    EXPECT_EQ(table.currentRow(), 1);
    table.clear();
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.currentRow(), -1);
    EXPECT_THROW(table.edit(), DatabaseError);
}

// Row-major values: whole rows only, a reset like setRows, and a table filled from another's values keeps
// its edits and deletions to itself.
TEST(MemTable, FilledFromRowMajorValues)
{
    MemTable table;
    table.setFields({{u"id"_s, QMetaType::Int}, {u"GSM"_s, QMetaType::QString}});
    table.setRows({{9, u"eski"_s}});
    table.setCurrentRow(0);
    QStringList events;
    QObject::connect(&table, &DataSet::aboutToReset, [&] { events << u"aboutToReset"_s; });
    QObject::connect(&table, &DataSet::reset, [&] { events << u"reset"_s; });
    QObject::connect(&table, &DataSet::currentRowChanged,
                     [&](int row) { events << u"current %1"_s.arg(row); });

    table.setValue(u"gsm"_s, u"değişti"_s);
    // setValues takes rows flattened row-major. It resets the table like setRows, discarding the
    // pending edit, and signals aboutToReset, reset, then current row 0.
    table.setValues({1, u"a"_s, 2, u"b"_s, 3, u"c"_s});
    EXPECT_EQ(events, (QStringList{u"aboutToReset"_s, u"reset"_s, u"current 0"_s}));
    EXPECT_EQ(table.state(), DataSet::State::Browse);
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.row(2), (DataRow{3, u"c"_s}));
    // Five values do not fill whole rows of two fields, so the call throws and the three rows
    // stay.
    EXPECT_THROW(table.setValues({4, u"d"_s, 5}), DatabaseError);
    EXPECT_EQ(table.rowCount(), 3);

    MemTable copy;
    copy.setFields(table.fields());
    // The copy's edits, deletion and appended row change only the copy; table still lists its own
    // six values.
    copy.setValues(table.values());
    copy.setCurrentRow(1);
    copy.setValue(u"gsm"_s, u"x"_s);
    copy.post();
    copy.remove();
    copy.append();
    copy.setValue(u"id"_s, 4);
    copy.post();
    EXPECT_EQ(copy.values(),
              (QList<QVariant>{1, u"a"_s, 3, u"c"_s, 4, QVariant(QMetaType(QMetaType::QString))}));
    EXPECT_EQ(table.values(), (QList<QVariant>{1, u"a"_s, 2, u"b"_s, 3, u"c"_s}));

    table.setCurrentRow(1);
    table.setValue(u"gsm"_s, u"y"_s);
    // After cancel and remove of row 1, the row 3, "c" moves into that place and becomes current.
    table.cancel();
    table.remove();
    EXPECT_EQ(table.values(), (QList<QVariant>{1, u"a"_s, 3, u"c"_s}));
    EXPECT_EQ(table.value(u"gsm"_s).toString(), u"c"_s);
}

// Each column keeps its field's type; nulls stay typed nulls and a value of another type is kept as it came.
TEST(DataCells, KeepEveryValueByColumn)
{
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    const QList<QMetaType::Type> types = {QMetaType::Int,       QMetaType::LongLong,  QMetaType::Bool,
                                          QMetaType::QDate,     QMetaType::Double,    QMetaType::QString,
                                          QMetaType::QDateTime, QMetaType::QByteArray};
    const QList<QVariant> first = {-7,   905321112233LL, true,   QDate(1950, 1, 1),
                                   12.5, u"Şule"_s,      moment, QByteArray("\0x", 2)};
    QList<QVariant> nulls;
    for (const QMetaType::Type type : types)
        nulls << QVariant(QMetaType(type));
    const QList<QVariant> third = {0, 0LL, false, QDate(), 0.0, u""_s, QDateTime(), QByteArray()};
    // Three rows per column: ordinary values, typed nulls, then zeros and empty values that must
    // not read as null.
    const DataCells cells(types, first + nulls + third);

    ASSERT_EQ(cells.rowCount(), 3);
    for (int column = 0; column < types.size(); ++column) {
        SCOPED_TRACE(column);
        for (int row = 0; row < 3; ++row) {
            const QVariant value = cells.value(row, column);
            EXPECT_EQ(value.typeId(), int(types[column]));
            EXPECT_EQ(value.isNull(), row == 1);
        }
        EXPECT_EQ(cells.value(0, column), first[column]);
        EXPECT_EQ(cells.value(2, column), third[column]);
    }
    EXPECT_FALSE(cells.value(2, 5).toString().isNull()); // an empty text is no null

    // SQLite hands over what a column holds, whatever it was declared as.
    DataCells mixed(QList<QMetaType::Type>{QMetaType::Int});
    // An Int column keeps a text value as text, not forced to the declared type.
    mixed.append(0, 1);
    mixed.append(0, u"iki"_s);
    mixed.append(0, QVariant(QMetaType(QMetaType::Int)));
    EXPECT_EQ(mixed.toList(), (QList<QVariant>{1, u"iki"_s, QVariant(QMetaType(QMetaType::Int))}));
    EXPECT_TRUE(mixed.value(2, 0).isNull());

    // A copy stays as it was while the original changes.
    DataCells copy = cells;
    DataCells changed = cells;
    changed.setValue(0, 5, u"Ümit"_s);
    // A double written to an Int column is kept as 3.5.
    changed.setValue(0, 0, 3.5);
    changed.removeRow(2);
    EXPECT_EQ(copy.toList(), first + nulls + third);
    EXPECT_EQ(changed.value(0, 5), u"Ümit"_s);
    EXPECT_EQ(changed.value(0, 0), 3.5);
    EXPECT_EQ(changed.rowCount(), 2);
}

// Texts live as UTF-8 in one buffer per column: rewrites leave gaps that are packed away later, and no
// rewrite, removal or packing may move another text, mix null and empty up, or reach a shared copy.
TEST(DataCells, TextsSurviveRewritesRemovalsAndCopies)
{
    const QVariant null = QVariant(QMetaType(QMetaType::QString));
    DataCells cells(QList<QMetaType::Type>{QMetaType::QString});
    // appendText takes UTF-8 bytes; the empty text in row 1 must stay distinct from the null in
    // row 2.
    cells.appendText(0, "Şule");
    cells.appendText(0, "");
    cells.append(0, null);
    cells.appendText(0, "Ümit");
    const QList<QVariant> appended = {u"Şule"_s, u""_s, null, u"Ümit"_s};
    ASSERT_EQ(cells.toList(), appended);
    EXPECT_FALSE(cells.value(1, 0).isNull());
    EXPECT_TRUE(cells.value(2, 0).isNull());

    const DataCells copy = cells;
    // A hundred rewrites of growing length leave gaps in the column buffer; the other rows must
    // read back unchanged.
    for (int length = 0; length < 100; ++length)
        cells.setValue(0, 0, QString(u"ç"_s).repeated(length));
    // Rows 1 and 2 swap null and empty text, checking that neither turns into the other.
    cells.setValue(1, 0, null);
    cells.setValue(2, 0, u""_s);
    EXPECT_EQ(cells.toList(), (QList<QVariant>{QString(u"ç"_s).repeated(99), null, u""_s, u"Ümit"_s}));
    cells.removeRow(0);
    EXPECT_EQ(cells.toList(), (QList<QVariant>{null, u""_s, u"Ümit"_s}));
    EXPECT_EQ(copy.toList(), appended);

    // A value of another type turns the column into QVariants, every text kept; so does a text appended to a
    // column of another type.
    cells.append(0, 7);
    EXPECT_EQ(cells.toList(), (QList<QVariant>{null, u""_s, u"Ümit"_s, 7}));
    DataCells numbers(QList<QMetaType::Type>{QMetaType::Int});
    numbers.append(0, 1);
    numbers.appendText(0, "iki");
    EXPECT_EQ(numbers.toList(), (QList<QVariant>{1, u"iki"_s}));

    // A column added later is null in the rows there are.
    cells.addColumn(QMetaType::QString);
    EXPECT_EQ(cells.columnCount(), 2);
    EXPECT_EQ(cells.rowCount(), 4);
    EXPECT_TRUE(cells.value(3, 1).isNull());
    EXPECT_EQ(cells.value(3, 1).typeId(), QMetaType::QString);
}

// A result comes straight from SQLite: every value typed as the driver types it, whatever its column was
// declared as, and an error SQLite meets on a later row fails the whole read.
TEST(QueryRows, KeepWhatSqliteHoldsAndFailOnALaterRowsError)
{
    TestDatabase db;
    Connection &con = db.connection();
    // Values deliberately clash with the declared types, and the expected list runs row-major,
    // four rows of five values. For example, '7a' in the int column stays text, the integer 3 in
    // the money column comes back as the double 3.0, and 42 in the blob column comes back as a
    // LongLong. In the varchar column 42 is the text "42", and unparseable datetime text stays a
    // string.
    con.execute(u"CREATE TABLE t (ad varchar(20), sayi int, tutar money, tarih datetime, veri blob)"_s);
    con.execute(u"INSERT INTO t VALUES ('Şule', 1, 2.5, '2024-02-29 10:11:12', x'0061'), "
                "('', '7a', 3, NULL, NULL), (NULL, NULL, 'yok', NULL, 42), (42, 2, NULL, 'dün', NULL)"_s);
    const QueryResult result = readQuery(con, u"SELECT * FROM t ORDER BY rowid"_s);
    const auto null = [](QMetaType::Type type) { return QVariant(QMetaType(type)); };
    const QList<QVariant> expected = {
        u"Şule"_s,
        1,
        2.5,
        *SqliteDateTime::parse(u"2024-02-29 10:11:12"_s),
        QByteArray("\0a", 2),
        u""_s,
        u"7a"_s,
        3.0,
        null(QMetaType::QDateTime),
        null(QMetaType::QByteArray),
        null(QMetaType::QString),
        null(QMetaType::Int),
        u"yok"_s,
        null(QMetaType::QDateTime),
        42LL,
        u"42"_s,
        2,
        null(QMetaType::Double),
        u"dün"_s,
        null(QMetaType::QByteArray),
    };
    const QList<QVariant> values = result.cells.toList();
    ASSERT_EQ(values.size(), expected.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(values[i].typeId(), expected[i].typeId());
        EXPECT_EQ(values[i].isNull(), expected[i].isNull());
        EXPECT_EQ(values[i], expected[i]);
    }

    // abs of the smallest 64-bit integer overflows in SQLite on this fifth row, after the earlier
    // rows read fine; the whole readQuery must throw.
    con.execute(u"INSERT INTO t (sayi) VALUES (-9223372036854775807 - 1)"_s);
    try {
        readQuery(con, u"SELECT abs(sayi) FROM t ORDER BY rowid"_s);
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError &error) {
        EXPECT_TRUE(error.message().contains(u"integer overflow"_s)) << error.message().toStdString();
    }
}

// Against a real SQL Server when ARVISMS_TEST_MSSQL holds "server;user;password;database".
TEST(SqlServerLive, WritesBackThroughOdbc)
{
    // Without the environment setting the test is skipped, not failed.
    const std::optional<ConnectionParams> params = liveSqlServerParams();
    if (!params)
        GTEST_SKIP() << "ARVISMS_TEST_MSSQL is not set";
    Connection con(u"mssql"_s);
    // The hook runs once the connection opens, so the '05/03/2013' literal below is read day
    // first.
    con.setAfterConnect([&] { con.useDayMonthYear(); });
    con.open(*params);
    con.execute(u"CREATE TABLE #kisi (id int IDENTITY(1, 1) PRIMARY KEY, adi varchar(50), tarih datetime)"_s);
    QueryDataSet rows(con);
    rows.setSql(u"SELECT * FROM #kisi"_s);
    rows.setUpdateTable(u"#kisi"_s, u"id"_s);
    rows.open();
    rows.append();
    rows.setValue(u"adi"_s, u"Şükrü"_s);
    rows.post();
    // Posting the insert returns the IDENTITY value, 1 for a fresh temporary table.
    EXPECT_EQ(rows.value(u"id"_s).toInt(), 1);
    // A value set while browsing starts an edit, which this post writes back by key.
    rows.setValue(u"tarih"_s, QDateTime(QDate(2013, 3, 5), QTime(9, 5)));
    rows.post();
    EXPECT_EQ(
        con.scalar(u"SELECT count(*) FROM #kisi WHERE tarih >= '05/03/2013' AND adi = N'Şükrü'"_s).toInt(),
        1);
    rows.remove();
    EXPECT_EQ(con.scalar(u"SELECT count(*) FROM #kisi"_s).toInt(), 0);
}
