#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class Connection;

// A phone number as the opt-out list keeps it: its digits without a leading "00", a Turkish number also
// without its country code 90 or trunk 0, so "0532 123 45 67" and "+90 532 123 4567" are both "5321234567".
QString retListesiNumarasi(const QString &gsm);

// The opt-out list of an ERP database (tbKSNRetListesi): numbers whose owners take no commercial message.
// A commercial message ("Ticari İleti") never goes to a listed number; an informational one (a reminder,
// a payment notice) does. Every sender applies the rule through blocks().
class RetListesi
{
public:
    RetListesi() = default;
    // The list of the database on `connection`; empty where the table is not made yet. Throws DatabaseError.
    static RetListesi load(Connection &connection);

    void insert(const QString &gsm) { FNumbers.insert(retListesiNumarasi(gsm)); }
    bool contains(const QString &gsm) const { return containsNumber(retListesiNumarasi(gsm)); }
    // The same for a number already in the list's form (retListesiNumarasi).
    bool containsNumber(const QString &number) const { return FNumbers.contains(number); }
    // Whether a message to `gsm` must not be sent.
    bool blocks(const QString &gsm, bool ticariIleti) const { return ticariIleti && contains(gsm); }
    qsizetype size() const { return FNumbers.size(); }

private:
    QSet<QString> FNumbers;
};

// What adding numbers to the list did.
struct OptOutAddition
{
    int added = 0;         // new entries
    int alreadyListed = 0; // already listed
    QStringList invalid;   // no phone number, as given
};

// Adds `numbers` to the list of the database on `connection`, normalised, each with the time and `kaynak`
// (where it came from), in one transaction; a listed number is left as it is. Throws DatabaseError.
OptOutAddition addToOptOutList(Connection &connection, const QStringList &numbers, const QString &kaynak);
