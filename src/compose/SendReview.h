#pragma once

#include "gateway/RetListesi.h"
#include "gateway/SMSSenderUnit.h"
#include "gateway/SmsParts.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <vector>

class Connection;

// The messages of the last 24 hours that went out or may have (any status but "not sent"): by number and
// text, when each was last registered.
class RecentSends
{
public:
    static constexpr int kHours = 24;

    RecentSends() = default;
    // The messages of tbKSNListe on `connection` registered after `now` less kHours. Throws DatabaseError.
    static RecentSends load(Connection &connection, const QDateTime &now);

    void insert(const QString &number, const QString &mesaj, const QDateTime &when);
    // When `mesaj` (as stored: escaped) last went to `number` (a mobileNumber); invalid when it did not.
    QDateTime sentAt(const QString &number, const QString &mesaj) const;

private:
    QHash<QString, QDateTime> FSent;
};

// The review of a send before anything is queued: every message with the number and the text the customer
// gets, the SMS it takes, and what may be wrong with it. A flagged message is left out unless the operator
// puts it back; a commercial message to a number on the opt-out list cannot be put back. Every sender
// reviews its messages so: the forms, the external list and the scheduled runs. A message that goes out
// carries its number in the one form the gateway is given (mobileNumber).
class SendReview
{
public:
    enum Flag
    {
        NumberUnusable = 0x1, // empty, or no Turkish mobile number
        Duplicate = 0x2,      // the number of an earlier message: sent once
        Gap = 0x4,            // a placeholder no column fills, or a filled value that is empty
        OptedOut = 0x8,       // on the opt-out list
        RecentlySent = 0x10,  // the same text went to the number within the last 24 hours
    };

    struct Row
    {
        TSMSItem item;  // as it is queued: the text escaped
        QString text;   // as the customer reads it
        QString number; // the number as it is sent (mobileNumber); empty when it is no mobile number
        SmsParts parts;
        QDateTime sentAt; // RecentlySent: when the same text went to the number
        int flags = 0;
        bool included = true;
    };

    struct Totals
    {
        int recipients = 0; // distinct numbers
        int messages = 0;
        int parts = 0; // SMS the gateway bills
    };

    // `ticariIleti`: a commercial send, which never goes to a listed number.
    SendReview(const RetListesi &optOut, bool ticariIleti);

    // The messages of the last 24 hours that the rows added after this are checked against.
    void setRecentSends(RecentSends recent) { FRecent = std::move(recent); }

    // Adds the next message; `gap`: its text went out with an empty or unknown placeholder.
    void add(TSMSItem item, bool gap);

    const std::vector<Row> &rows() const { return FRows; }
    bool ticariIleti() const { return FTicariIleti; }
    // Whether the operator may put the row back (not a commercial message to an opted-out number).
    bool canInclude(size_t row) const;
    // Puts a row back or leaves it out; false when the row cannot be put back.
    bool setIncluded(size_t row, bool included);

    Totals totals() const;
    // The messages that go out, in review order.
    TSMSItemList includedMessages() const;
    // The rows left out, as "N alıcı gönderimden çıkarılacak: ..." with the count of each reason; empty
    // when none is.
    QString leftOutSummary() const;
    // The question before a send that leaves rows out: the summary and whether the rest go; empty when none
    // is left out.
    QString leftOutQuestion() const;
    // The rows left out once the send is made, as "N kayıt gönderilmedi: ..." with the count of each
    // reason; empty when none was.
    QString leftOutNote() const;

    // What is wrong with a row, as the review lists it.
    QString flagText(int flags) const;
    // The same with when a recently sent text went out.
    QString flagText(const Row &row) const;

private:
    // The left-out rows as "<count> <lead>: <reasons>"; empty when none is.
    QString leftOut(const QString &lead) const;

    const RetListesi FOptOut;
    RecentSends FRecent;
    bool FTicariIleti;
    std::vector<Row> FRows;
    QSet<QString> FNumbers;
};
