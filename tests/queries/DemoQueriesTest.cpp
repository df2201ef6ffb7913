/*
 * Checks the demo that the setup program builds, once for the whole suite, as a SQLite ERP
 * database in a temporary folder. The tests read the stored query documents from tbKSNSorguListesi
 * and parse their XML. They replace each placeholder with the parameter's stored Value, rendered
 * as the editors would, then run the SQL on that connection. They compare rows and columns, the
 * top-level documents against the shipped files, the one template's schedule and message, and a
 * second build against the first.
 */
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// gtest uses this overload so that QString values print as quoted text in failure messages.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString DemoFolder = QStringLiteral(ARVISMS_DEMO_FOLDER);

// A missing element is a null QDomElement whose text is empty, so an absent field reads as "".
QString child(const QDomElement &element, const QString &name)
{
    return element.firstChildElement(name).text();
}

QList<QDomElement> parameters(const QDomDocument &document)
{
    QList<QDomElement> result;
    for (QDomElement p = document.documentElement().firstChildElement(u"Parametre"_s); !p.isNull();
         p = p.nextSiblingElement(u"Parametre"_s))
        result << p;
    return result;
}

// Quotes are doubled, so O'Neil becomes 'O''Neil'.
QString sqlString(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', u"''"_s) + u'\'';
}

// A stored Value as the parameter editors render it into the SQL; empty, with a failure, when the editor
// would not take it.
QString rendered(const QDomElement &parameter)
{
    const QString type = child(parameter, u"VeriTipi"_s).toLower();
    const QString value = child(parameter, u"Value"_s);
    const auto refused = [&] {
        ADD_FAILURE() << "a " << type.toStdString() << " editor does not take " << value.toStdString();
        return QString();
    };
    if (type == u"string") {
        if (child(parameter, u"MultiSelect"_s).compare(u"true", Qt::CaseInsensitive) == 0)
            return value; // ticked keys, already a list of literals
        // A value wrapped in quotes, at least two characters long, is unwrapped and its doubled
        // quotes undone before it is quoted again. A lone ' counts as plain text and becomes ''''.
        const bool quoted = value.startsWith(u'\'') && value.size() > 1 && value.endsWith(u'\'');
        return sqlString(quoted ? value.mid(1, value.size() - 2).replace(u"''"_s, u"'"_s) : value);
    }
    if (type == u"date") {
        const QDate date = QDate::fromString(value, u"dd.MM.yyyy");
        // The stored dd.MM.yyyy form goes into the SQL as a quoted dd/MM/yyyy string.
        return date.isValid() ? QString(u'\'' + date.toString(u"dd/MM/yyyy") + u'\'') : refused();
    }
    if (type == u"boolean") {
        // Case does not matter on input, and the output is always True or False.
        for (const QString &item : {u"True"_s, u"False"_s}) {
            if (value.compare(item, Qt::CaseInsensitive) == 0)
                return item;
        }
        return refused();
    }
    bool ok = false;
    if (type == u"integer") {
        const int number = value.toInt(&ok);
        return ok ? QString::number(number) : refused();
    }
    if (type == u"currency" || type == u"float") {
        // The Turkish locale reads a comma as the decimal mark and dots as grouping, so 1.234,5
        // becomes 1234.5. The result is written with up to 15 significant digits.
        const double number = QLocale(QLocale::Turkish, QLocale::Turkey).toDouble(value, &ok);
        return ok ? QString::number(number, 'g', 15) : refused();
    }
    return refused();
}

// The query's SQL with every placeholder replaced by its parameter's rendered Value.
QString completedSql(const QDomDocument &document)
{
    QString sql = child(document.documentElement(), u"Sorgu"_s);
    for (const QDomElement &parameter : parameters(document))
        sql.replace(u':' + child(parameter, u"Adi"_s), rendered(parameter), Qt::CaseInsensitive);
    return sql;
}

QDomDocument parsed(const QString &text)
{
    QDomDocument document;
    QString message;
    // EXPECT rather than ASSERT lets a helper return: a bad document still comes back, empty, and
    // the caller goes on.
    EXPECT_TRUE(document.setContent(text, &message)) << message.toStdString();
    EXPECT_EQ(document.documentElement().tagName(), u"OzelSorgu"_s);
    return document;
}

struct Result
{
    QStringList columns;
    int rows = 0;
};

// The column names come from the record before stepping, and the rows are counted by stepping
// through every result.
Result run(Connection &erp, const QString &sql)
{
    Result result;
    QSqlQuery query = erp.query(sql);
    for (int i = 0; i < query.record().count(); ++i)
        result.columns << query.record().fieldName(i);
    while (query.next())
        ++result.rows;
    return result;
}

struct Entry
{
    int id = 0;
    QString adi;
    QString xml;
    // A null parentId marks a top-level query; a set one marks a template made from the query with
    // that id.
    QVariant parentId;
};

// The demo as arvi-demo-setup makes it, once for all tests.
class DemoQueriesTest : public ::testing::Test
{
protected:
    // The demo is built and opened once for all tests. The random UUID name keeps this Connection
    // apart from the second one opened by TheDemoIsTheSameOnEveryRun.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        erp = std::make_unique<Connection>(QUuid::createUuid().toString());
        erp->open(demo(u"demo"_s));
    }

    static void TearDownTestSuite()
    {
        // The connection is released before the folder, so the database is closed before its
        // directory is removed.
        erp.reset();
        folder.reset();
    }

    // Builds the demo in `name` under the temporary folder; the parameters of its ERP database.
    static ConnectionParams demo(const QString &name)
    {
        const QString path = folder->filePath(name);
        // The setup program gets the target path as its only argument and must exit with 0.
        EXPECT_EQ(QProcess::execute(QStringLiteral(ARVISMS_DEMO_SETUP), {path}), 0);
        ConnectionParams params;
        params.provider = Provider::Sqlite;
        params.homeFolder = path;
        params.database = u"erp.db"_s;
        return params;
    }

    static QList<Entry> entries()
    {
        QList<Entry> result;
        // Ordering by id keeps the list stable for comparisons that depend on order.
        QSqlQuery query = erp->query(u"SELECT id, adi, xml, parent_id FROM tbKSNSorguListesi ORDER BY id"_s);
        while (query.next())
            result.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                           query.value(3)});
        return result;
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline std::unique_ptr<Connection> erp;
};

TEST_F(DemoQueriesTest, EveryStoredQueryRunsWithItsValuesAndFindsCustomersWithAPhoneColumn)
{
    const QList<Entry> stored = entries();
    ASSERT_FALSE(stored.isEmpty());
    for (const Entry &entry : stored) {
        SCOPED_TRACE(entry.adi.toStdString());
        const QDomDocument document = parsed(entry.xml);
        // Added from a file, a query is named after its document.
        if (entry.parentId.isNull()) {
            EXPECT_EQ(entry.adi, child(document.documentElement(), u"SorguAdi"_s).trimmed());
        }

        // A name that starts another would take the start of the other's placeholder.
        QStringList names;
        for (const QDomElement &parameter : parameters(document))
            names << child(parameter, u"Adi"_s);
        // Every ordered pair is checked, and a name compared with itself is skipped through a ==
        // b.
        for (const QString &a : std::as_const(names)) {
            for (const QString &b : std::as_const(names))
                EXPECT_TRUE(a == b || !b.startsWith(a, Qt::CaseInsensitive)) << a.toStdString();
        }

        const QString sql = completedSql(document);
        try {
            const Result result = run(*erp, sql);
            EXPECT_GT(result.rows, 0) << sql.toStdString();
            EXPECT_TRUE(result.columns.contains(u"Cep Telefonu"_s))
                << result.columns.join(u", ").toStdString();
        } catch (const Error &error) {
            ADD_FAILURE() << error.message().toStdString() << "\n" << sql.toStdString();
        }
    }
}

TEST_F(DemoQueriesTest, TheQueriesShowEveryKindOfParameterAndAHiddenPlaceholderColumn)
{
    QSet<QString> kinds;
    bool placeholderColumn = false;
    for (const Entry &entry : entries()) {
        const QDomDocument document = parsed(entry.xml);
        for (const QDomElement &parameter : parameters(document)) {
            QString kind = child(parameter, u"VeriTipi"_s).toLower();
            // Lookup parameters are told apart by MultiSelect. contains(expected) only requires
            // every expected kind to appear, so extra kinds are allowed.
            if (!child(parameter, u"LookupSQL"_s).isEmpty())
                kind += child(parameter, u"MultiSelect"_s).toLower() == u"true" ? u" lookup, several"_s
                                                                                : u" lookup, one"_s;
            kinds << kind;
        }
        // A result column literally named {{MusteriAdi}} counts as the placeholder column.
        if (run(*erp, completedSql(document)).columns.contains(u"{{MusteriAdi}}"_s))
            placeholderColumn = true;
    }
    const QSet<QString> expected{u"string"_s, u"string lookup, one"_s, u"string lookup, several"_s,
                                 u"date"_s,   u"currency"_s,           u"integer"_s,
                                 u"boolean"_s};
    EXPECT_TRUE(kinds.contains(expected))
        << QStringList(kinds.cbegin(), kinds.cend()).join(u", ").toStdString();
    EXPECT_TRUE(placeholderColumn);
}

TEST_F(DemoQueriesTest, UpcomingBirthdaysComeInTheOrderOfTheDaysLeftAcrossTheNewYear)
{
    QFile file(DemoFolder + u"/queries/05-dogum-gunu.xml"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString sql = child(parsed(QString::fromUtf8(file.readAll())).documentElement(), u"Sorgu"_s);
    // A whole year from today: this year's remaining birthdays, then next year's.
    sql.replace(u":Gun"_s, u"366"_s).replace(u":SadeceTelefonlu"_s, u"False"_s);

    const QDate today = QDate::currentDate();
    // The days until the next birthday, counting today as 0. A birthday that has already passed
    // this year moves to next year, and 29 February moves to 1 March in a common year. A birthday
    // one day ago gives 364 days, or 365 when the span covers 29 February.
    const auto daysLeft = [&](const QDate &born) {
        QDate next(today.year(), born.month(), born.day());
        if (!next.isValid()) // 29 February in a common year
            next = QDate(today.year(), 3, 1);
        if (next < today)
            next = next.addYears(1);
        return today.daysTo(next);
    };
    QSqlQuery query = erp->query(sql);
    const int born = query.record().indexOf(u"Doğum Tarihi"_s);
    ASSERT_GE(born, 0);
    // Starting at -1 lets the first row pass, and each later row must need at least as many days
    // as the one before.
    qint64 previous = -1;
    int rows = 0;
    while (query.next()) {
        // The first 10 characters are the yyyy-MM-dd part of the stored value.
        const QDate date = QDate::fromString(query.value(born).toString().left(10), Qt::ISODate);
        const qint64 left = daysLeft(date);
        EXPECT_GE(left, previous) << date.toString(Qt::ISODate).toStdString();
        previous = left;
        ++rows;
    }
    EXPECT_GT(rows, 100);
}

TEST_F(DemoQueriesTest, TheTopLevelQueriesAreTheShippedDocumentsUnchanged)
{
    QStringList shipped;
    const QDir queries(DemoFolder + u"/queries"_s);
    // The files are sorted by name and entries come in id order, so the two lists match only if
    // each top-level query was stored in file-name order with its text unchanged.
    for (const QString &name : queries.entryList({u"*.xml"_s}, QDir::Files, QDir::Name)) {
        QFile file(queries.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        shipped << QString::fromUtf8(file.readAll());
    }
    QStringList topLevel;
    for (const Entry &entry : entries()) {
        if (entry.parentId.isNull())
            topLevel << entry.xml;
    }
    EXPECT_EQ(topLevel, shipped);
}

TEST_F(DemoQueriesTest, TheTemplateRunsWeeklyWithRenderedValuesAndAMessageOverItsColumns)
{
    // The self-join keeps only rows with a parent, that is the templates, and the test expects
    // exactly one.
    QSqlQuery query = erp->query(
        u"SELECT t.xml, p.xml, t.otomatik_calistir, t.period, t.period_birim, t.saat, t.son_gorunum, "
        "t.mesaj, t.cep_telefonu_alani "
        "FROM tbKSNSorguListesi t JOIN tbKSNSorguListesi p ON p.id = t.parent_id"_s);
    ASSERT_TRUE(query.next());
    const QDomDocument document = parsed(query.value(0).toString());
    const QDomDocument parent = parsed(query.value(1).toString());
    EXPECT_EQ(query.value(2).toInt(), 1);
    EXPECT_EQ(query.value(3).toInt(), 7);
    EXPECT_EQ(query.value(4).toInt(), 1);
    // The run time is stored as a timestamp on the base date 1899-12-30.
    EXPECT_EQ(query.value(5).toString(), u"1899-12-30 09:30:00.000"_s);
    EXPECT_TRUE(query.value(6).isNull());
    const QString mesaj = query.value(7).toString();
    EXPECT_EQ(mesaj, u"Sayın {{Adı}} {{Soyadı}}, doğum gününüz kutlu olsun!"_s);
    const QString phone = query.value(8).toString();
    EXPECT_FALSE(query.next()) << "one template";

    // The parent's query with the values of a run, each stored as it went into the SQL.
    EXPECT_EQ(child(document.documentElement(), u"Sorgu"_s), child(parent.documentElement(), u"Sorgu"_s));
    QStringList values, parentValues;
    for (const QDomElement &parameter : parameters(document)) {
        values << child(parameter, u"Value"_s);
        // Each template Value must render to itself, meaning it was stored in the form it took in
        // the SQL.
        EXPECT_EQ(rendered(parameter), values.last());
    }
    for (const QDomElement &parameter : parameters(parent))
        parentValues << child(parameter, u"Value"_s);
    EXPECT_EQ(values.size(), parentValues.size());
    // Same number of parameters as the parent, but with different values.
    EXPECT_NE(values, parentValues);

    const Result result = run(*erp, completedSql(document));
    EXPECT_TRUE(result.columns.contains(phone)) << phone.toStdString();
    // Each placeholder in the message must name a column the query returns.
    for (const QString &column : {u"Adı"_s, u"Soyadı"_s})
        EXPECT_TRUE(mesaj.contains(u"{{" + column + u"}}") && result.columns.contains(column));
}

TEST_F(DemoQueriesTest, TheSampleDocumentToAddRunsButIsNotPreloaded)
{
    QFile file(DemoFolder + u"/Ornek Sorgu.xml"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QDomDocument document = parsed(text);
    // The sample has exactly one string parameter, and its stored Value must render and return
    // rows. No stored entry may have the sample's exact text.
    ASSERT_EQ(parameters(document).size(), 1);
    EXPECT_EQ(child(parameters(document).first(), u"VeriTipi"_s), u"string"_s);
    EXPECT_GT(run(*erp, completedSql(document)).rows, 0);
    for (const Entry &entry : entries())
        EXPECT_NE(entry.xml, text);
}

TEST_F(DemoQueriesTest, TheDemoIsTheSameOnEveryRun)
{
    // A second build in another folder must give the same database as the first, as compared by
    // databaseSnapshot.
    Connection again(QUuid::createUuid().toString());
    again.open(demo(u"again"_s));
    EXPECT_EQ(databaseSnapshot(again), databaseSnapshot(*erp));
}

} // namespace
