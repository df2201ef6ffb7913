/*
 * Keeps the opt-out list. retListesiNumarasi reduces each number to one normalised form, so
 * different spellings of a number compare equal. load reads the whole tbKSNRetListesi table into a
 * set. addToOptOutList reads that set once and inserts the new normalised numbers in one
 * transaction, counting duplicates and rejects.
 */
#include "RetListesi.h"

#include "platform/data/Connection.h"
#include "platform/data/Statement.h"

#include <QDateTime>
#include <QSqlQuery>

QString retListesiNumarasi(const QString &gsm)
{
    QString digits;
    digits.reserve(gsm.size());
    // Every non-digit is dropped, letters included, so unlike mobileNumber this never rejects a
    // text for its characters.
    for (const QChar c : gsm) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    // For "0090 532 123 45 67" the "00" goes first, leaving twelve digits starting with 90, which
    // the next step strips.
    if (digits.startsWith(u"00"))
        digits.remove(0, 2);
    // Other countries keep their code. For example, "+49 30 1234567" gives 49301234567: eleven
    // digits that do not start with 0, so they are left as they are.
    if (digits.size() == 12 && digits.startsWith(u"90"))
        digits.remove(0, 2);
    else if (digits.size() == 11 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits;
}

RetListesi RetListesi::load(Connection &connection)
{
    RetListesi list;
    // A database registered before the list existed has no table yet, and so no listed number.
    if (!connection.database().tables().contains(QStringLiteral("tbKSNRetListesi"), Qt::CaseInsensitive))
        return list;
    QSqlQuery query = connection.query(QStringLiteral("SELECT gsm FROM tbKSNRetListesi"));
    // The stored values are taken as they are. A row stored in another form would not match the
    // normalised numbers that contains looks up.
    while (query.next())
        list.FNumbers.insert(query.value(0).toString());
    return list;
}

OptOutAddition addToOptOutList(Connection &connection, const QStringList &numbers, const QString &kaynak)
{
    OptOutAddition result;
    // The list is read before the transaction starts. `added` tracks the numbers inserted during
    // this call, so a number repeated in `numbers` is counted as already listed instead of being
    // inserted twice.
    const RetListesi listed = RetListesi::load(connection);
    QSet<QString> added;
    Transaction transaction(connection);
    Statement insert(connection, QStringLiteral("INSERT INTO tbKSNRetListesi (gsm, kayit_tarihi, kaynak) "
                                                "VALUES (:gsm, :kayit_tarihi, :kaynak)"));
    // All rows of one call share one registration time.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &given : numbers) {
        const QString number = retListesiNumarasi(given);
        // Only 7 to 15 digits are accepted. A blank entry is skipped without being counted as
        // invalid, and an invalid one is reported trimmed.
        if (number.size() < 7 || number.size() > 15) {
            if (!given.trimmed().isEmpty())
                result.invalid.append(given.trimmed());
            continue;
        }
        if (listed.contains(number) || added.contains(number)) {
            ++result.alreadyListed;
            continue;
        }
        insert.execute({{QStringLiteral("gsm"), number},
                        {QStringLiteral("kayit_tarihi"), now},
                        {QStringLiteral("kaynak"), kaynak}});
        added.insert(number);
        ++result.added;
    }
    transaction.commit();
    return result;
}
