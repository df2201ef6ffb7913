#include "db/Schema.h"

#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqliteDateTime.h"
#include "support/PlainSqlite.h"
#include "support/TSqlParser.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The 18 tables TablolariOlustur must leave in an ERP database, tbKSNVeriTabani among them;
// comparisons sort this list, so its order does not matter.
const QStringList ErpTables = {
    u"tbKSNAlisVeris"_s,
    u"tbKSNGecikmisOdeme"_s,
    u"tbKSNListe"_s,
    u"tbKSNOzelGun"_s,
    u"tbKSNOzelGunMusteri"_s,
    u"tbKSNPerakende"_s,
    u"tbKSNRapor"_s,
    u"tbKSNSMSAyarlari"_s,
    u"tbKSNSonKontrol"_s,
    u"tbKSNSorguListesi"_s,
    u"tbKSNTaksit"_s,
    u"tbKSNVeriTabani"_s,
    u"tbKSNYetkiliKullanici"_s,
    u"tbKSNYetkiliKullaniciDepo"_s,
    u"tbKSNOnOdemeliSiparis"_s,
    u"tbKSNOnOdemeliSiparisGonderilen"_s,
    u"tbKSNAlisverisGonderilen"_s,
    u"tbKSNRetListesi"_s,
};

// Expected both from passwordWideningStatement and as the second batch of scrptUpdate1; objectOf
// matches none of its patterns on it, so the batch list also carries it as raw text.
const QString WideningSql = u"ALTER TABLE tbKSNSMSAyarlari ALTER COLUMN parola VARCHAR (255)"_s;

// Takes its argument by value, so a caller's list keeps its order.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// Our own objects of one type ("table", "index"), leaving out SQLite's bookkeeping.
QStringList objects(Connection &con, const QString &type)
{
    // NOT LIKE 'sqlite%' drops SQLite's own objects, such as sqlite_sequence from AUTOINCREMENT
    // and sqlite_autoindex_ entries.
    return firstColumn(
        con, u"SELECT name FROM sqlite_master WHERE type = :type AND name NOT LIKE 'sqlite%' ORDER BY name"_s,
        {{u"type"_s, type}});
}

// The SQL Server batches of every script that creates a table, by table name.
QMap<QString, QString> sqlServerCreateTables()
{
    static const QRegularExpression createTable(uR"(CREATE TABLE \[dbo\]\.\[(\w+)\])"_s);
    // A column added later goes after the table's last column.
    static const QRegularExpression addColumn(uR"(^ALTER TABLE \[dbo\]\.\[(\w+)\] ADD (\[\w+\] .*)$)"_s);
    QMap<QString, QString> batches;
    // The scripts are read in this order, so a table's CREATE batch is stored before any later ADD
    // for it arrives.
    for (const SqlScript &script :
         {Schema::scrptVeriTabani(Provider::SqlServer), Schema::scrptTablo(Provider::SqlServer),
          Schema::scrptUpdate1(Provider::SqlServer)}) {
        for (const QString &batch : script.batches()) {
            if (const QRegularExpressionMatch m = createTable.match(batch); m.hasMatch())
                batches.insert(m.captured(1), batch);
            else if (const QRegularExpressionMatch added = addColumn.match(batch); added.hasMatch()) {
                QString &table = batches[added.captured(1)];
                // Inserting just before the PRIMARY KEY line keeps the added column after the
                // existing columns, the way the server appends it; tbKSNListe gains talep_sahibi
                // and then talep_bitis in script order.
                table.insert(table.indexOf(u"\n    PRIMARY KEY"_s), u",\n    "_s + added.captured(2));
            }
        }
    }
    return batches;
}

// One column line of a SQL Server CREATE TABLE batch.
struct SqlServerColumn
{
    QString name;
    QString type; // lower case, with its length: "varchar(50)"
    QString rest; // everything after the type
};

QList<SqlServerColumn> sqlServerColumns(const QString &createTable)
{
    // Multiline, so each "[name] type ..." line matches on its own; "    [parola] varchar(50)
    // COLLATE Turkish_CI_AS NULL," gives parola, varchar(50) and " COLLATE Turkish_CI_AS NULL".
    // The CREATE header and the PRIMARY KEY line do not start with "[" and are skipped.
    static const QRegularExpression column(uR"(^\s*\[(\w+)\] (\w+(?:\(\d+\))?)(.*?),?$)"_s,
                                           QRegularExpression::MultilineOption);
    QList<SqlServerColumn> columns;
    for (auto it = column.globalMatch(createTable); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        columns.append({m.captured(1), m.captured(2).toLower(), m.captured(3)});
    }
    return columns;
}

QString sqlServerKey(const QString &createTable)
{
    static const QRegularExpression key(uR"(PRIMARY KEY CLUSTERED \(\[(\w+)\] ASC\))"_s);
    // Gives an empty string when the batch has no clustered key, and then no column is marked key.
    return key.match(createTable).captured(1);
}

// One line per column, in the same words for both providers: name, type, identity, not null, default, key.
QStringList describeSqlServer(const QString &createTable)
{
    const QString key = sqlServerKey(createTable);
    QStringList lines;
    for (const SqlServerColumn &c : sqlServerColumns(createTable)) {
        QString line = c.name + u' ' + c.type;
        if (c.rest.contains(u"IDENTITY"_s))
            line += u" identity"_s;
        if (c.rest.contains(u"NOT NULL"_s))
            line += u" not null"_s;
        // The surrounding spaces require DEFAULT as a separate word.
        if (c.rest.contains(u" DEFAULT "_s))
            line += u" default"_s;
        if (c.name == key)
            line += u" key"_s;
        lines << line;
    }
    return lines;
}

QStringList describeSqlite(Connection &con, const QString &table)
{
    QStringList lines;
    // The table name goes in double quotes as an SQLite identifier.
    QSqlQuery q = con.query(u"PRAGMA table_info(\""_s + table + u"\")"_s);
    while (q.next()) {
        const QString type = q.value(u"type"_s).toString().toLower();
        // "integer PRIMARY KEY" is SQLite's identity column.
        QString line = q.value(u"name"_s).toString() + u' ' + (type == u"integer" ? u"int identity"_s : type);
        if (q.value(u"notnull"_s).toInt() != 0)
            line += u" not null"_s;
        // dflt_value is NULL only when the column declares no default.
        if (!q.isNull(u"dflt_value"_s))
            line += u" default"_s;
        // pk holds the column's position in the primary key and is zero for columns outside it.
        if (q.value(u"pk"_s).toInt() != 0)
            line += u" key"_s;
        lines << line;
    }
    return lines;
}

} // namespace

TEST(Schema, CreationStepsMakeEveryTableAndChangeNothingWhenRunAgain)
{
    const struct
    {
        const char *step;
        void (*run)(Connection &);
        QStringList tables;
        QStringList indexes;
        // Rows are written after the first run so the second run finds existing data.
        QStringList rows; // written between the two runs
    } cases[] = {
        {"VeriTabaniTablosuOlustur",
         VeriTabaniTablosuOlustur,
         {u"tbKSNVeriTabani"_s},
         {},
         {u"INSERT INTO tbKSNVeriTabani (sunucu, parola, aktif) VALUES ('srv\\ERP', 'gizli', 1)"_s}},
        {"TablolariOlustur",
         TablolariOlustur,
         ErpTables,
         {u"tbKSNListe_idx_durum"_s, u"tbKSNListe_idx_kayit_tarihi_durum"_s, u"tbKSNListe_idx_rapor"_s,
          u"tbKSNOnOdemeliSiparisGonderilen_idx_siparis"_s, u"tbKSNRapor_idx_rapor"_s,
          u"tbKSNRapor_idx_rapor_sonuc"_s, u"tbKSNRapor_idx_sonuc"_s, u"tbKSNRetListesi_idx_gsm"_s},
         {u"INSERT INTO tbKSNListe (gsm, mesaj, mesaj_grubu) VALUES ('905321234567', 'Merhaba', 2)"_s,
          u"INSERT INTO tbKSNSMSAyarlari (kullanici_adi, parola, sms_tipi) VALUES ('arvi', 'parola', 1)"_s,
          u"INSERT INTO tbKSNAlisverisGonderilen (AlisVerisId) VALUES ('A-1')"_s,
          u"INSERT INTO tbKSNOnOdemeliSiparisGonderilen (SiparisId) VALUES (7)"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        TestDatabase db;
        Connection &con = db.connection();
        c.run(con);
        EXPECT_EQ(objects(con, u"table"_s), sorted(c.tables));
        EXPECT_EQ(objects(con, u"index"_s), sorted(c.indexes));

        for (const QString &row : c.rows)
            con.execute(row);
        const QStringList before = databaseSnapshot(con);
        // The second run must leave the database exactly as databaseSnapshot saw it: no table
        // recreated, no row lost, no index changed.
        c.run(con);
        EXPECT_EQ(databaseSnapshot(con), before);
    }
}

// A database upgraded by an earlier version holds the narrow record-time index; the covering one replaces it.
TEST(Schema, UpgradeReplacesTheNarrowRecordTimeIndex)
{
    TestDatabase db;
    Connection &con = db.connection();
    // Only the plain table script runs; the old narrow index is then added by hand, as an earlier
    // upgrade left it.
    con.runScript(Schema::scrptTablo(Provider::Sqlite));
    con.execute(u"CREATE INDEX tbKSNListe_idx_kayit_tarihi ON tbKSNListe (kayit_tarihi)"_s);
    // TablolariOlustur must drop the narrow index and add both covering indexes.
    TablolariOlustur(con);
    const QStringList indexes = objects(con, u"index"_s);
    EXPECT_FALSE(indexes.contains(u"tbKSNListe_idx_kayit_tarihi"_s));
    EXPECT_TRUE(indexes.contains(u"tbKSNListe_idx_kayit_tarihi_durum"_s));
    EXPECT_TRUE(indexes.contains(u"tbKSNRapor_idx_rapor_sonuc"_s));
}

TEST(Schema, NewMessageRowGetsItsDefaults)
{
    TestDatabase db;
    Connection &con = db.connection();
    TablolariOlustur(con);
    // DEFAULT VALUES gives each column its default or NULL, so the row shows which columns have
    // defaults.
    con.execute(u"INSERT INTO tbKSNListe DEFAULT VALUES"_s);
    const QDateTime now = QDateTime::currentDateTime();

    QSqlQuery q =
        con.query(u"SELECT mesaj_grubu, durum, sms_sayisi, kayit_tarihi, gonderme_tarihi FROM tbKSNListe"_s);
    ASSERT_TRUE(q.next());
    // The first three selected columns (mesaj_grubu, durum, sms_sayisi) must be non-null and zero.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(q.isNull(i)) << i;
        EXPECT_EQ(q.value(i).toInt(), 0) << i;
    }
    // Local time, in the form the program writes date-times.
    const QString recorded = q.value(3).toString();
    const std::optional<QDateTime> time = SqliteDateTime::parse(recorded);
    ASSERT_TRUE(time) << recorded.toStdString();
    // Formatting the parsed time again must give the stored text, so the default uses exactly the
    // program's date-time form.
    EXPECT_EQ(SqliteDateTime::format(*time), recorded);
    // Up to two seconds are allowed between the insert and taking now.
    EXPECT_LE(qAbs(time->secsTo(now)), 2) << recorded.toStdString();
    // gonderme_tarihi has no default and stays NULL.
    EXPECT_TRUE(q.isNull(4));
}

// Date-time columns hold ISO text with no collation of the program's own, so every SQLite tool reads them,
// and saved queries' date literals, in the form the dialect gives them, compare by time.
TEST(Schema, EveryDateTimeColumnIsPlainIsoText)
{
    TestDatabase db;
    Connection &con = db.connection();
    TablolariOlustur(con);
    const SqlDialect &dialect = con.dialect();
    // The literals are built the way saved queries build them, from a date and its dd/mm/yyyy
    // text.
    const QString from = dialect.queryDateLiteral(QDate(2020, 4, 30).startOfDay(), u"'30/04/2020'"_s);
    const QString to = dialect.queryDateLiteral(QDate(2020, 5, 1).startOfDay(), u"'01/05/2020'"_s);
    QStringList checked;
    for (const QString &table : ErpTables) {
        const QStringList columns = firstColumn(
            con, u"SELECT name FROM pragma_table_info(:t) WHERE type = 'datetime'"_s, {{u"t"_s, table}});
        for (const QString &column : columns) {
            // 23:59 on 30 April and midnight on 1 May both fall inside the inclusive BETWEEN, so
            // the count reaches 2 only when stored text compares in time order.
            con.execute(u"INSERT INTO %1 (%2) VALUES (:v)"_s.arg(table, column),
                        {{u"v"_s, QDateTime(QDate(2020, 4, 30), QTime(23, 59))}});
            con.execute(u"INSERT INTO %1 (%2) VALUES (:v)"_s.arg(table, column),
                        {{u"v"_s, QDate(2020, 5, 1).startOfDay()}});
            const int found = con.scalar(u"SELECT count(*) FROM %1 WHERE %2 BETWEEN %3 AND %4"_s.arg(
                                             table, column, from, to))
                                  .toInt();
            EXPECT_EQ(found, 2) << table.toStdString() << '.' << column.toStdString();
            checked << column;
        }
    }
    // Proves the loop found datetime columns, so the test cannot pass by checking none.
    EXPECT_TRUE(checked.contains(u"kayit_tarihi"_s));
    // The helper reports problems in reading the database file with plain SQLite; the report must
    // be empty.
    EXPECT_EQ(plainSqliteFailures(db.folder() + u"/test.db"_s).toStdString(), "");
}

TEST(Schema, SqliteTablesMatchTheSqlServerTables)
{
    const QMap<QString, QString> sqlServer = sqlServerCreateTables();
    // Stops before the lookups if a table is missing from either side.
    ASSERT_EQ(sorted(sqlServer.keys()), sorted(ErpTables));
    const struct
    {
        const char *step;
        void (*run)(Connection &);
        QStringList tables;
    } cases[] = {
        {"VeriTabaniTablosuOlustur", VeriTabaniTablosuOlustur, {u"tbKSNVeriTabani"_s}},
        {"TablolariOlustur", TablolariOlustur, ErpTables},
    };
    for (const auto &c : cases) {
        TestDatabase db;
        Connection &con = db.connection();
        c.run(con);
        for (const QString &table : c.tables) {
            SCOPED_TRACE(std::string(c.step) + ' ' + table.toStdString());
            const QStringList expected = describeSqlServer(sqlServer.value(table));
            // An empty parse would let two empty lists compare equal, so the SQL Server side must
            // yield columns.
            EXPECT_FALSE(expected.isEmpty());
            EXPECT_EQ(describeSqlite(con, table), expected);
        }
    }
}

// The program database's registry table is the same table as the copy in every ERP database.
TEST(Schema, RegistryTableIsTheSameInBothScripts)
{
    const auto withoutComments = [](const QString &batch) {
        QStringList lines = batch.split(u'\n');
        // Comment lines are stripped so the registry batch can equal the copy inside scrptTablo.
        lines.removeIf([](const QString &line) { return line.startsWith(u"--"_s); });
        return lines.join(u'\n');
    };
    for (const Provider provider : {Provider::SqlServer, Provider::Sqlite}) {
        const QStringList registry = Schema::scrptVeriTabani(provider).batches();
        // The registry script must be a single batch for the whole-batch comparison.
        ASSERT_EQ(registry.size(), 1);
        const QString table = withoutComments(registry.first());
        EXPECT_TRUE(table.contains(u"tbKSNVeriTabani"_s));
        EXPECT_TRUE(Schema::scrptTablo(provider).batches().contains(table)) << table.toStdString();
    }
}

TEST(Schema, SqlServerTablesFollowTheStorageConventions)
{
    // Character columns that take the database's default collation; all others are Turkish_CI_AS.
    const QSet<QString> defaultCollation = {
        u"tbKSNSorguListesi.adi"_s,       u"tbKSNSorguListesi.xml"_s,
        u"tbKSNSorguListesi.mesaj"_s,     u"tbKSNSorguListesi.cep_telefonu_alani"_s,
        u"tbKSNOnOdemeliSiparis.mesaj"_s,
    };
    static const QRegularExpression characterType(uR"(^(char|varchar)\(\d+\)$|^text$)"_s);
    const QMap<QString, QString> tables = sqlServerCreateTables();
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        const QString &table = it.key();
        const QString &batch = it.value();
        SCOPED_TRACE(table.toStdString());
        const QString key = sqlServerKey(batch);
        bool textOrImage = false;
        for (const SqlServerColumn &c : sqlServerColumns(batch)) {
            SCOPED_TRACE(c.name.toStdString());
            // Remembers whether any column is text or image, for the TEXTIMAGE_ON check after the
            // loop.
            textOrImage = textOrImage || c.type == u"text" || c.type == u"image";
            const bool collated = c.rest.contains(u"COLLATE Turkish_CI_AS"_s);
            if (characterType.match(c.type).hasMatch())
                EXPECT_NE(collated, defaultCollation.contains(table + u'.' + c.name));
            else
                EXPECT_FALSE(c.rest.contains(u"COLLATE"_s));
            // The key must be NOT NULL and other columns NULL; " NULL" also occurs inside " NOT
            // NULL", so the next line checks that only the key has NOT NULL.
            EXPECT_TRUE(c.rest.contains(c.name == key ? u" NOT NULL"_s : u" NULL"_s));
            EXPECT_EQ(c.rest.contains(u"NOT NULL"_s), c.name == key);
        }
        // The key is named by the server except where it carries a name of its own.
        const QString keyName =
            table == u"tbKSNAlisverisGonderilen" ? u"CONSTRAINT [tbKSNAlisverisGonderilen_pk] "_s : QString();
        EXPECT_TRUE(batch.contains(u"\n    "_s + keyName +
                                   u"PRIMARY KEY CLUSTERED ([%1] ASC) ON [PRIMARY]\n"_s.arg(key)));
        // Each CONSTRAINT is either a DF__ default constraint or, for tbKSNAlisverisGonderilen,
        // its named key.
        EXPECT_EQ(batch.count(u"CONSTRAINT"_s),
                  batch.count(u"CONSTRAINT [DF__"_s) + (keyName.isEmpty() ? 0 : 1));
        // SQL Server refuses TEXTIMAGE_ON for a table without text or image columns.
        EXPECT_TRUE(batch.endsWith(textOrImage ? u"\n) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]"_s
                                               : u"\n) ON [PRIMARY]"_s));
    }
}

TEST(Schema, SqlServerScriptsHoldOneObjectPerBatchInOrder)
{
    // Anchored to line starts, so keywords inside a statement are not counted.
    static const QRegularExpression statementStart(uR"(^(CREATE|ALTER|DROP|EXEC)\b)"_s,
                                                   QRegularExpression::MultilineOption);
    static const QRegularExpression table(uR"(^CREATE TABLE \[dbo\]\.\[(\w+)\] \()"_s,
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression index(
        uR"(^CREATE (?:UNIQUE )?NONCLUSTERED INDEX \[(\w+)\] ON \[dbo\]\.\[(\w+)\] )"
        uR"(\(((?:\[\w+\] (?:ASC|DESC)(?:, )?)+)\)( INCLUDE \((?:\[\w+\](?:, )?)+\))? ON \[PRIMARY\]$)"_s);
    static const QRegularExpression dropIndex(uR"(^DROP INDEX \[(\w+)\] ON \[dbo\]\.\[(\w+)\]$)"_s);
    // "[a] ASC, [b] DESC" as "a, b desc", " INCLUDE ([c], [d])" as " include (c, d)".
    const auto columns = [](QString text) {
        return text.remove(u" ASC"_s)
            .replace(u" DESC"_s, u" desc"_s)
            .replace(u"INCLUDE"_s, u"include"_s)
            .remove(u'[')
            .remove(u']');
    };
    static const QRegularExpression description(
        uR"(^EXEC sys\.sp_addextendedproperty @name = N'MS_Description', @value = N'([^']*)',\s+)"
        uR"(@level0type = N'SCHEMA', @level0name = N'dbo',\s+@level1type = N'TABLE', @level1name = N'(\w+)',\s+)"
        uR"(@level2type = N'COLUMN', @level2name = N'(\w+)'$)"_s,
        QRegularExpression::MultilineOption);
    // Reduces a batch to a short description; a batch of several statements is flagged, and an
    // unrecognised one is returned whole so a mismatch shows its text.
    const auto objectOf = [&](const QString &batch) -> QString {
        if (batch.count(statementStart) != 1)
            return u"several statements: "_s + batch;
        if (const auto m = table.match(batch); m.hasMatch())
            return u"table "_s + m.captured(1);
        if (const auto m = index.match(batch); m.hasMatch())
            return u"index %1 on %2 (%3)%4"_s.arg(m.captured(1), m.captured(2), columns(m.captured(3)),
                                                  columns(m.captured(4)));
        if (const auto m = dropIndex.match(batch); m.hasMatch())
            return u"drop index %1 on %2"_s.arg(m.captured(1), m.captured(2));
        if (const auto m = description.match(batch); m.hasMatch())
            return u"description of %1.%2: %3"_s.arg(m.captured(2), m.captured(3), m.captured(1));
        return batch;
    };
    const struct
    {
        const char *script;
        SqlScript actual;
        QStringList objects;
    } cases[] = {
        {"scrptVeriTabani", Schema::scrptVeriTabani(Provider::SqlServer), {u"table tbKSNVeriTabani"_s}},
        {"scrptTablo",
         Schema::scrptTablo(Provider::SqlServer),
         {u"table tbKSNAlisVeris"_s,
          u"table tbKSNGecikmisOdeme"_s,
          u"table tbKSNListe"_s,
          u"index tbKSNListe_idx_durum on tbKSNListe (durum)"_s,
          u"index tbKSNListe_idx_rapor on tbKSNListe (rapor_id)"_s,
          u"table tbKSNOzelGun"_s,
          u"table tbKSNOzelGunMusteri"_s,
          u"table tbKSNPerakende"_s,
          u"description of tbKSNPerakende.gonderme_tipi: 0=Saat basi, 1=belirli saatlerde"_s,
          u"table tbKSNRapor"_s,
          u"index tbKSNRapor_idx_rapor on tbKSNRapor (rapor_id)"_s,
          u"index tbKSNRapor_idx_sonuc on tbKSNRapor (sonuc)"_s,
          u"table tbKSNSMSAyarlari"_s,
          u"table tbKSNSonKontrol"_s,
          u"table tbKSNSorguListesi"_s,
          u"table tbKSNTaksit"_s,
          u"table tbKSNVeriTabani"_s,
          u"table tbKSNYetkiliKullanici"_s,
          u"table tbKSNYetkiliKullaniciDepo"_s,
          u"table tbKSNOnOdemeliSiparis"_s,
          u"table tbKSNOnOdemeliSiparisGonderilen"_s}},
        {"scrptUpdate1",
         Schema::scrptUpdate1(Provider::SqlServer),
         {u"table tbKSNAlisverisGonderilen"_s, WideningSql,
          u"index tbKSNListe_idx_kayit_tarihi_durum on tbKSNListe (kayit_tarihi) include (durum, mesaj_grubu, rapor_id)"_s,
          u"drop index tbKSNListe_idx_kayit_tarihi on tbKSNListe"_s,
          u"index tbKSNRapor_idx_rapor_sonuc on tbKSNRapor (rapor_id, id desc) include (sonuc)"_s,
          u"table tbKSNRetListesi"_s, u"index tbKSNRetListesi_idx_gsm on tbKSNRetListesi (gsm)"_s,
          u"ALTER TABLE [dbo].[tbKSNSonKontrol] ADD [on_odemeli_siparis] datetime NULL"_s,
          u"index tbKSNOnOdemeliSiparisGonderilen_idx_siparis on tbKSNOnOdemeliSiparisGonderilen (SiparisId)"_s,
          u"ALTER TABLE [dbo].[tbKSNListe] ADD [talep_sahibi] varchar(64) COLLATE Turkish_CI_AS NULL"_s,
          u"ALTER TABLE [dbo].[tbKSNListe] ADD [talep_bitis] datetime NULL"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        QStringList objects;
        for (const QString &batch : c.actual.batches())
            objects << objectOf(batch);
        // The comparison is ordered, so creation order within each script is part of the contract.
        EXPECT_EQ(objects, c.objects);
    }
}

TEST(Schema, PasswordWideningKeepsStoredValues)
{
    EXPECT_EQ(Schema::passwordWideningStatement(Provider::SqlServer), WideningSql);
    // value(1) is the second batch; value gives an empty string if the script is shorter.
    EXPECT_EQ(Schema::scrptUpdate1(Provider::SqlServer).batches().value(1), WideningSql);

    // A database made before the column was widened. SQLite keeps values of any length whatever the
    // declared size, so its upgrade only has to leave the table and its rows alone.
    TestDatabase db;
    Connection &con = db.connection();
    con.execute(
        u"CREATE TABLE tbKSNSMSAyarlari (id integer PRIMARY KEY AUTOINCREMENT NOT NULL, kullanici_adi "
        "varchar(50) NULL, parola varchar(50) NULL, kanal_kodu varchar(50) NULL, version varchar(50) NULL, "
        "developer varchar(50) NULL, originator varchar(50) NULL, sms_tipi int NULL)"_s);
    // 80 characters, past the declared varchar(50) and half of them non-ASCII, so the row checks
    // that length and multi-byte text survive.
    const QString stored = QString(40, u'ş') + QString(40, u'x');
    con.execute(u"INSERT INTO tbKSNSMSAyarlari (parola) VALUES (:p)"_s, {{u"p"_s, stored}});
    // Only the old SMS table exists, so this run must add the other 17 tables and keep the stored
    // row.
    TablolariOlustur(con);
    EXPECT_EQ(con.scalar(u"SELECT parola FROM tbKSNSMSAyarlari"_s).toString(), stored);
    EXPECT_EQ(objects(con, u"table"_s), sorted(ErpTables));

    // 255 characters, the widened length.
    const QString longer = QString(255, u'ı');
    con.execute(u"UPDATE tbKSNSMSAyarlari SET parola = :p"_s, {{u"p"_s, longer}});
    EXPECT_EQ(con.scalar(u"SELECT parola FROM tbKSNSMSAyarlari"_s).toString(), longer);
}

TEST(Schema, SqlServerScriptsParseAsTSql)
{
    for (const SqlScript &script :
         {Schema::scrptVeriTabani(Provider::SqlServer), Schema::scrptTablo(Provider::SqlServer),
          Schema::scrptUpdate1(Provider::SqlServer)}) {
        // An empty optional means the external T-SQL parser is unavailable, and the test is
        // skipped.
        const std::optional<QString> problems = tsqlParseProblems(script.batches());
        if (!problems)
            GTEST_SKIP() << "sqlfluff is not installed";
        EXPECT_TRUE(problems->isEmpty()) << problems->toStdString();
    }
}

// Against a real SQL Server when ARVISMS_TEST_MSSQL holds "server;user;password;database". The tables are
// created in that database and left there.
TEST(SqlServerLive, CreatesTheTablesWithTheirNamedObjects)
{
    const std::optional<ConnectionParams> params = liveSqlServerParams();
    if (!params)
        GTEST_SKIP() << "ARVISMS_TEST_MSSQL is not set";
    Connection con(u"mssql-schema"_s);
    con.open(*params);
    TablolariOlustur(con);
    // Runs twice to check that a second run succeeds on an existing SQL Server database.
    TablolariOlustur(con);

    for (const QString &table : ErpTables)
        EXPECT_FALSE(
            con.scalar(u"SELECT OBJECT_ID(:t, 'U')"_s, {{u"t"_s, QString(u"dbo."_s + table)}}).isNull())
            << table.toStdString();
    // COL_LENGTH gives bytes, which for varchar equals characters, so 255 shows the widening was
    // applied.
    EXPECT_EQ(con.scalar(u"SELECT COL_LENGTH('dbo.tbKSNSMSAyarlari', 'parola')"_s).toInt(), 255);
    // The scripts name the default constraints themselves, so the server must keep exactly these
    // names.
    EXPECT_EQ(sorted(firstColumn(con, u"SELECT name FROM sys.default_constraints "
                                      "WHERE parent_object_id = OBJECT_ID('dbo.tbKSNListe')"_s)),
              sorted({u"DF__tbKSNList__durum__6431018C"_s, u"DF__tbKSNList__kayit__652525C5"_s,
                      u"DF__tbKSNList__mesaj__633CDD53"_s, u"DF__tbKSNList__sms_s__6248B91A"_s}));
    EXPECT_EQ(
        sorted(firstColumn(con, u"SELECT name FROM sys.indexes WHERE type_desc = 'NONCLUSTERED' AND "
                                "object_id IN (OBJECT_ID('dbo.tbKSNListe'), OBJECT_ID('dbo.tbKSNRapor'))"_s)),
        sorted({u"tbKSNListe_idx_durum"_s, u"tbKSNListe_idx_kayit_tarihi_durum"_s, u"tbKSNListe_idx_rapor"_s,
                u"tbKSNRapor_idx_rapor"_s, u"tbKSNRapor_idx_rapor_sonuc"_s, u"tbKSNRapor_idx_sonuc"_s}));
    EXPECT_EQ(con.scalar(u"SELECT name FROM sys.key_constraints "
                         "WHERE parent_object_id = OBJECT_ID('dbo.tbKSNAlisverisGonderilen')"_s)
                  .toString(),
              u"tbKSNAlisverisGonderilen_pk"_s);
    // The description batch stores the column note as an MS_Description extended property, read
    // back here.
    EXPECT_EQ(con.scalar(u"SELECT CAST(value AS varchar(100)) FROM fn_listextendedproperty('MS_Description', "
                         "'SCHEMA', 'dbo', 'TABLE', 'tbKSNPerakende', 'COLUMN', 'gonderme_tipi')"_s)
                  .toString(),
              u"0=Saat basi, 1=belirli saatlerde"_s);
}
