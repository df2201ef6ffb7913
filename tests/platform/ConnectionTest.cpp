/*
 * Tests the database connection wrapper against a temporary SQLite database from the test support.
 * Driver error texts travel inside DatabaseError, and a failed open leaves the connection closed
 * without leaking the password. An after-connect hook runs on each open, and an exception from it
 * closes the connection. Scripts split on GO lines and go on past a failing batch, named
 * parameters bind regardless of case, and a transaction rolls back unless it is committed. The
 * SQLite database names are the database files of the connection's folder.
 */
#include "platform/Error.h"
#include "platform/data/SqlScript.h"
#include "support/FailureOf.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Connection, FailuresCarryTheDriversText)
{
    TestDatabase db;
    Connection &con = db.connection();
    EXPECT_TRUE(
        failureOf<DatabaseError>([&] { con.execute(u"SELECT * FROM yok"_s); }).contains(u"no such table"_s));
    EXPECT_TRUE(failureOf<DatabaseError>([&] { con.query(u"SELEC 1"_s); }).contains(u"syntax error"_s));
    // A failing statement leaves the connection open for the next one.
    EXPECT_TRUE(con.isOpen());

    ConnectionParams missing = db.params();
    missing.database = u"yok.db"_s;
    Connection other(u"other"_s);
    // A missing file's name appears in the error and the connection stays closed; a statement on a
    // closed connection then fails with the wrapper's own message.
    EXPECT_TRUE(failureOf<DatabaseError>([&] { other.open(missing); }).contains(u"yok.db"_s));
    EXPECT_FALSE(other.isOpen());
    EXPECT_TRUE(failureOf<DatabaseError>([&] { other.execute(u"SELECT 1"_s); }).contains(u"açık değil"_s));

    ConnectionParams notSqlite = db.params();
    notSqlite.database = u"metin.db"_s;
    // sqliteFilePath gives the file the open will use for this database name, so a plain text file
    // can be put in its place.
    QFile text(notSqlite.sqliteFilePath());
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Bu bir veri tabanı değil.\n");
    text.close();
    // A file that is not SQLite fails already at open, with a message that names the file.
    EXPECT_TRUE(
        failureOf<DatabaseError>([&] { other.open(notSqlite); }).contains(u"metin.db dosyası bir SQLite"_s));
    EXPECT_FALSE(other.isOpen());
}

TEST(Connection, SqlServerThatRefusesFailsWithTheDriversText)
{
    ConnectionParams params;
    // A server given as address and port, where port 1 on the loopback address refuses the
    // connection.
    params.server = u"127.0.0.1,1"_s;
    params.database = u"Winner"_s;
    params.user = u"sa"_s;
    params.password = u"gizli-parola"_s;
    Connection con(u"refused"_s);
    const QString error = failureOf<DatabaseError>([&] { con.open(params); });
    EXPECT_FALSE(error.isEmpty());
    // The password must not appear in the error text; the streamed text shows the message if it
    // does.
    EXPECT_FALSE(error.contains(u"gizli-parola"_s)) << error.toStdString();
    EXPECT_FALSE(con.isOpen());
}

TEST(Connection, AfterConnectRunsOnOpenAndItsFailureClosesTheConnection)
{
    TestDatabase db;
    Connection con(u"hooked"_s);
    int runs = 0;
    con.setAfterConnect([&] {
        ++runs;
        // The hook runs on the connection being opened, so it can change settings of that session.
        con.useDayMonthYear();
    });
    con.open(db.params());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(con.isOpen());

    // On SQLite this statement is a syntax error, so the hook throws; the open must pass the error
    // on and leave the connection closed.
    con.setAfterConnect([&] { con.execute(u"SET DATEFORMAT dmy"_s); });
    EXPECT_THROW(con.open(db.params()), DatabaseError);
    EXPECT_FALSE(con.isOpen());
}

TEST(Connection, ScriptSkipsFailingBatchesAndReportsThem)
{
    TestDatabase db;
    Connection &con = db.connection();
    QStringList failed;
    const SqlScript script(
        u"CREATE TABLE a (x int)\nGO\nCREATE TABLE a (x int)\nGO\nINSERT INTO a VALUES (1)"_s);
    con.runScript(script, [&](const QString &batch, const QString &error) {
        EXPECT_TRUE(error.contains(u"already exists"_s));
        failed << batch;
    });
    // Only the failing batch reaches the callback, without its GO separator.
    EXPECT_EQ(failed, QStringList{u"CREATE TABLE a (x int)"_s});
    EXPECT_EQ(con.scalar(u"SELECT count(*) FROM a"_s).toInt(), 1);
    // Without a callback the failing batches are still skipped: now both creates fail, the insert
    // runs, and the count goes from 1 to 2.
    con.runScript(script);
    EXPECT_EQ(con.scalar(u"SELECT count(*) FROM a"_s).toInt(), 2);
}

TEST(Connection, ParametersBindByNameIgnoringCase)
{
    TestDatabase db;
    Connection &con = db.connection();
    con.execute(u"CREATE TABLE a (x int, y text)"_s);
    // :X takes x and :y takes Y; an unused name is allowed, and the ":x" inside the quoted value
    // is left alone.
    con.execute(u"INSERT INTO a (x, y) VALUES (:X, :y)"_s,
                {{u"x"_s, 7}, {u"Y"_s, u"O'Brien :x"_s}, {u"unused"_s, 1}});
    EXPECT_EQ(con.scalar(u"SELECT y FROM a WHERE x = :x"_s, {{u"x"_s, 7}}).toString(), u"O'Brien :x"_s);
    // A query with no row gives a null scalar, not an error.
    EXPECT_TRUE(con.scalar(u"SELECT y FROM a WHERE x = 8"_s).isNull());
}

TEST(Connection, TransactionRollsBackUnlessCommitted)
{
    TestDatabase db;
    Connection &con = db.connection();
    con.execute(u"CREATE TABLE a (x int)"_s);
    {
        // The transaction is never committed, so the insert of 1 is rolled back when it goes out
        // of scope.
        Transaction transaction(con);
        con.execute(u"INSERT INTO a VALUES (1)"_s);
    }
    {
        Transaction transaction(con);
        con.execute(u"INSERT INTO a VALUES (2)"_s);
        transaction.commit();
    }
    // group_concat over the remaining rows gives just "2".
    EXPECT_EQ(con.scalar(u"SELECT group_concat(x) FROM a"_s).toString(), u"2"_s);
}

TEST(Connection, SqliteDatabaseNamesAreTheDatabaseFilesOfTheFolder)
{
    TestDatabase db(u"program.db"_s);
    QFile other(QDir(db.folder()).filePath(u"erp.sqlite"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // erp.sqlite starts as an empty file; the connection below opens it and creates a table in it.
    other.close();
    Connection erp(u"erp"_s);
    ConnectionParams params = db.params();
    params.database = u"erp.sqlite"_s;
    erp.open(params);
    erp.execute(u"CREATE TABLE t (x int)"_s);
    QFile text(QDir(db.folder()).filePath(u"notes.txt"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // A text file in the same folder, which must not be listed.
    text.write("not a database");
    text.close();
    // A table in program.db as well, so both files hold a database.
    db.connection().execute(u"CREATE TABLE t (x int)"_s);

    // The two database files are listed by file name with their extensions; the text file is left
    // out.
    EXPECT_EQ(db.connection().databaseNames(), QStringList({u"erp.sqlite"_s, u"program.db"_s}));
}
