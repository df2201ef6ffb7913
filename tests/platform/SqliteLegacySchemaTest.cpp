/*
 * Checks that opening an SQLite file made by an earlier build, whose date-time columns use a
 * DATETIME collation that only that build registered, converts it in place. Each test first writes
 * such a file with raw sqlite3 calls, then opens it through Connection. The first test checks that
 * every row, index, view and AUTOINCREMENT counter survives and that dates become one fixed text
 * form. It also checks that a second open leaves the file unchanged. The second test makes the
 * rebuild fail part way and checks that the file's bytes are left exactly as they were.
 */
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "support/PlainSqlite.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Matches sqlite3's collation callback, with the user-data pointer unused: memcmp over the shorter
// length, and on a tie the shorter text sorts first, so "ab" against "abc" gives 0, then 2 - 3 =
// -1.
int compareBytes(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const int byBytes = std::memcmp(a, b, size_t(std::min(lengthA, lengthB)));
    return byBytes ? byBytes : lengthA - lengthB;
}

// A file as an earlier build left it: date-time columns declared with its own DATETIME collation, which
// only it registered.
void writeLegacyFile(const QString &path, const char *sql)
{
    // Raw sqlite3 is used because the CREATE TABLE statements with COLLATE DATETIME are only
    // accepted once that collation is registered on the handle. ASSERT_EQ in a void function just
    // returns, so a failed open skips the rest.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_create_collation_v2(db, "DATETIME", SQLITE_UTF8, nullptr, compareBytes, nullptr);
    char *error = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(result, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Row 5 is inserted and then deleted, so the AUTOINCREMENT counter stands at 5 while the highest
// row left is 4. The date columns mix several written forms, a bare time and a value that is no
// date at all, to cover each conversion case.
const char LegacyErp[] = R"(
CREATE TABLE tbKSNListe (
    id integer PRIMARY KEY AUTOINCREMENT NOT NULL,
    gsm text NULL,
    durum int NULL CONSTRAINT DF__tbKSNList__durum__6431018C DEFAULT 0,
    gonderme_baslangic datetime COLLATE DATETIME NULL,
    kayit_tarihi datetime COLLATE DATETIME NULL
        CONSTRAINT DF__tbKSNList__kayit__652525C5 DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'))
);
CREATE INDEX tbKSNListe_idx_durum ON tbKSNListe (durum);
CREATE INDEX tbKSNListe_idx_baslangic ON tbKSNListe (gonderme_baslangic);
CREATE TABLE tbKSNRapor (id integer PRIMARY KEY AUTOINCREMENT NOT NULL, rapor_id varchar(50) NULL);
CREATE TABLE tbMusteri (sAdi varchar(50), dteDogumTarihi datetime COLLATE DATETIME);
CREATE VIEW vwBekleyen AS SELECT id, gsm FROM tbKSNListe WHERE durum = 0;
INSERT INTO tbKSNListe (gsm, durum, gonderme_baslangic, kayit_tarihi) VALUES
    ('05321112233', 1, NULL, '2013-03-05 10:00:00.000'),
    ('05321112234', 0, '05/03/2013', '2013-03-05 10:00:01.000'),
    ('05321112235', 0, '05.03.2013 14:30', '09:05'),
    ('05321112236', 0, 'yarın', NULL),
    ('05321112237', 0, NULL, NULL);
DELETE FROM tbKSNListe WHERE id = 5;
INSERT INTO tbKSNRapor (rapor_id) VALUES ('100001');
INSERT INTO tbMusteri VALUES ('Ayşe', '1985-01-31 00:00:00.000'), ('Ali', '31/12/1989');
)";

// An empty array when the file cannot be opened, so a vanished file would not compare equal to the
// bytes read earlier.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The temporary folder is the home folder and the file name is the database, the pair the tests
// open with.
ConnectionParams sqliteFile(const QTemporaryDir &folder, const QString &name)
{
    ConnectionParams params;
    params.provider = Provider::Sqlite;
    params.homeFolder = folder.path();
    params.database = name;
    return params;
}

TEST(SqliteLegacySchema, OpeningConvertsAFileOfAnEarlierBuildWithNothingLost)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"erp.db"_s);
    writeLegacyFile(path, LegacyErp);
    // The file must be unusable by plain sqlite tools, or the conversion below would prove
    // nothing.
    ASSERT_FALSE(plainSqliteFailures(path).isEmpty()) << "the tools must fail on the old file";

    Connection con(u"legacy-erp"_s);
    con.open(sqliteFile(folder, u"erp.db"_s));

    // After conversion no schema entry may still name a collation.
    EXPECT_EQ(firstColumn(con, u"SELECT name FROM sqlite_master WHERE sql LIKE '%COLLATE%' ORDER BY name"_s),
              QStringList());
    // The expected rows trace each form: '05/03/2013' becomes '2013-03-05 00:00:00.000', the bare
    // time '09:05' gets the date 1900-01-01, a value that is no date is kept as written, and NULLs
    // show as '-'.
    EXPECT_EQ(
        firstColumn(con, u"SELECT id || '|' || gsm || '|' || durum || '|' || ifnull(gonderme_baslangic, '-') "
                         u"|| '|' || ifnull(kayit_tarihi, '-') FROM tbKSNListe ORDER BY id"_s),
        QStringList({u"1|05321112233|1|-|2013-03-05 10:00:00.000"_s,
                     u"2|05321112234|0|2013-03-05 00:00:00.000|2013-03-05 10:00:01.000"_s,
                     u"3|05321112235|0|2013-03-05 14:30:00.000|1900-01-01 09:05:00.000"_s,
                     u"4|05321112236|0|yarın|-"_s}));
    EXPECT_EQ(
        firstColumn(con, u"SELECT sAdi || '|' || dteDogumTarihi FROM tbMusteri ORDER BY dteDogumTarihi"_s),
        QStringList({u"Ayşe|1985-01-31 00:00:00.000"_s, u"Ali|1989-12-31 00:00:00.000"_s}));

    // Indexes, the view and the untouched table stay; ids go on after the highest ever given.
    EXPECT_EQ(firstColumn(con, u"SELECT name FROM sqlite_master WHERE type IN ('index', 'view') "
                               u"AND name NOT LIKE 'sqlite_%' ORDER BY name"_s),
              QStringList({u"tbKSNListe_idx_baslangic"_s, u"tbKSNListe_idx_durum"_s, u"vwBekleyen"_s}));
    EXPECT_EQ(firstColumn(con, u"SELECT id FROM vwBekleyen ORDER BY id"_s),
              QStringList({u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_EQ(firstColumn(con, u"SELECT sql FROM sqlite_master WHERE name = 'tbKSNRapor'"_s),
              QStringList{u"CREATE TABLE tbKSNRapor (id integer PRIMARY KEY AUTOINCREMENT NOT NULL, "
                          u"rapor_id varchar(50) NULL)"_s});
    // Only gsm is given, so durum takes its default 0 and kayit_tarihi its strftime default. The
    // form '%Y-%m-%d %H:%M:%f' is 10 + 1 + 12 = 23 characters long. The id is 6, not 5, because
    // AUTOINCREMENT never reuses a number it has handed out.
    con.execute(u"INSERT INTO tbKSNListe (gsm) VALUES ('05321112238')"_s);
    EXPECT_EQ(firstColumn(con, u"SELECT id || '|' || durum || '|' || length(kayit_tarihi) FROM tbKSNListe "
                               u"WHERE gsm = '05321112238'"_s),
              QStringList{u"6|0|23"_s});

    // Opened again, a plain file is left as it is.
    const QStringList converted = databaseSnapshot(con);
    con.close();
    con.open(sqliteFile(folder, u"erp.db"_s));
    // A second open must find nothing to convert and change nothing in the snapshot.
    EXPECT_EQ(databaseSnapshot(con), converted);
    con.close();
    // Checked after close, so the plain tools can now open the file too.
    EXPECT_EQ(plainSqliteFailures(path), QString());
}

TEST(SqliteLegacySchema, AConversionThatFailsLeavesTheFileAsItWas)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"erp.db"_s);
    // The stored form breaks a rule of the old table, so its rebuild fails half way.
    writeLegacyFile(path, "CREATE TABLE tbA (d datetime COLLATE DATETIME);"
                          "INSERT INTO tbA VALUES ('2013-03-05 00:00:00.000');"
                          "CREATE TABLE tbB (d datetime COLLATE DATETIME CHECK (d NOT LIKE '____-%'));"
                          "INSERT INTO tbB VALUES ('05/03/2013');");
    const QByteArray before = fileBytes(path);

    Connection con(u"legacy-failing"_s);
    try {
        con.open(sqliteFile(folder, u"erp.db"_s));
        FAIL() << "the conversion should fail";
    } catch (const DatabaseError &error) {
        // Only the prefix is compared, because the reason is appended after it.
        EXPECT_TRUE(error.message().startsWith(path + u" önceki sürümün biçiminde ve dönüştürülemedi; dosya "
                                                      u"değişmedi: "_s))
            << error.message().toStdString();
    }
    EXPECT_FALSE(con.isOpen());
    // Byte for byte, the failed conversion must leave no trace, including of tbA's successful
    // step.
    EXPECT_EQ(fileBytes(path), before);
}

} // namespace
