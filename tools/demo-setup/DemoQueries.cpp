/*
 * Loads each XML query document from the ":/queries" resource folder, checks that its root element
 * is OzelSorgu, and stores it in tbKSNSorguListesi under its SorguAdi. The birthday document also
 * gets a child entry whose xml is a copy of the document with parameter values filled in by
 * withValues. Every insert goes through insertEntry, which returns the new id that the child entry
 * needs, and all of them run inside one transaction.
 */
#include "DemoQueries.h"

#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QString QueriesFolder = u":/queries"_s;
const QString BirthdayQuery = u"05-dogum-gunu.xml"_s;

// Throws FileError naming the path and the open error; the contents are read as UTF-8.
QString resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(u"%1 okunamadı: %2"_s.arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// Rejects text that does not parse or whose root element is not OzelSorgu; for a wrong root the
// parser message in the error is empty.
QDomDocument parsed(const QString &name, const QString &text)
{
    QDomDocument document;
    QString message;
    if (!document.setContent(text, &message) || document.documentElement().tagName() != u"OzelSorgu")
        throw FileError(u"%1 bir sorgu belgesi değil: %2"_s.arg(name, message));
    return document;
}

// Builds the dialect's insert-returning statement from the map's keys and binds that same map, so
// column names and parameter names come from one source; returns the new id.
QVariant insertEntry(Connection &erp, const QVariantMap &columns)
{
    return erp.scalar(erp.dialect().insertReturning(u"tbKSNSorguListesi"_s, columns.keys(), u"id"_s),
                      columns);
}

// The document as a run with these parameter values (rendered as they go into the SQL) saves it: line
// breaks as CR LF.
QString withValues(const QDomDocument &query, const QVariantMap &values)
{
    // Works on a deep copy, so the caller's document stays unchanged.
    QDomDocument document = query.cloneNode(true).toDocument();
    for (QDomElement parameter = document.documentElement().firstChildElement(u"Parametre"_s);
         !parameter.isNull(); parameter = parameter.nextSiblingElement(u"Parametre"_s)) {
        const QString name = parameter.firstChildElement(u"Adi"_s).text();
        // The Value element's first child, its old text, is replaced. A parameter whose name is
        // not in values gets an empty text.
        QDomElement value = parameter.firstChildElement(u"Value"_s);
        value.removeChild(value.firstChild());
        value.appendChild(document.createTextNode(values.value(name).toString()));
    }
    // Indented by two spaces per level.
    return document.toString(2).replace(u'\n', u"\r\n"_s);
}

// Greets the customers whose birthday falls in the coming week, every week at 09:30.
void addBirthdayTemplate(Connection &erp, const QVariant &parentId, const QDomDocument &birthdayQuery)
{
    // The xml is the birthday query filled with Gun 7 and SadeceTelefonlu True, and parent_id
    // places this entry under the query's own entry; saat carries 09:30 on a fixed base date.
    const QVariantMap entry{
        {u"adi"_s, u"Haftalık Doğum Günü Kutlaması"_s},
        {u"xml"_s, withValues(birthdayQuery, {{u"Gun"_s, u"7"_s}, {u"SadeceTelefonlu"_s, u"True"_s}})},
        {u"parent_id"_s, parentId},
        {u"otomatik_calistir"_s, true},
        {u"period"_s, 7},
        {u"period_birim"_s, 1},
        {u"saat"_s, QDateTime(QDate(1899, 12, 30), QTime(9, 30))},
        // Saved today; the day alone keeps the demo the same on every run of a day.
        {u"son_gonderme_tarihi"_s, QDate::currentDate().startOfDay()},
        {u"mesaj"_s, u"Sayın {{Adı}} {{Soyadı}}, doğum gününüz kutlu olsun!"_s},
        {u"cep_telefonu_alani"_s, u"Cep Telefonu"_s},
    };
    insertEntry(erp, entry);
}

} // namespace

void addDemoQueries(Connection &erp)
{
    Transaction transaction(erp);
    // Files are taken in name order. A file that cannot be read or parsed throws, and the
    // transaction is then never committed.
    for (const QString &name : QDir(QueriesFolder).entryList(QDir::Files, QDir::Name)) {
        const QString text = resourceText(QueriesFolder + u'/' + name);
        const QDomDocument document = parsed(name, text);
        // xml keeps the file's text exactly as read, unlike the template, whose copy is
        // re-rendered.
        const QVariant id = insertEntry(
            erp, {{u"adi"_s, document.documentElement().firstChildElement(u"SorguAdi"_s).text().trimmed()},
                  {u"xml"_s, text}});
        if (name == BirthdayQuery)
            addBirthdayTemplate(erp, id, document);
    }
    transaction.commit();
}
