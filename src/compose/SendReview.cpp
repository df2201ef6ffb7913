/*
 * Builds the check made before a send. RecentSends loads the recently registered messages, keyed
 * by number and stored text. SendReview flags each added message against them, against the opt-out
 * list and against the numbers already added. Rows are checked as they are added, so
 * setRecentSends must come before add. Inclusion starts from the flags, the operator may change it
 * through setIncluded, and totals, includedMessages and the left-out texts read the rows as they
 * stand at that moment.
 */
#include "SendReview.h"

#include "gateway/MobileNumber.h"
#include "platform/DisplayText.h"
#include "platform/data/Connection.h"

#include <QSqlQuery>
#include <iterator>

namespace {

QString recentKey(const QString &number, const QString &mesaj)
{
    // A newline separates number and text inside the one hash key.
    return number + u'\n' + mesaj;
}

} // namespace

RecentSends RecentSends::load(Connection &connection, const QDateTime &now)
{
    RecentSends recent;
    // Rows whose status is mdHata are skipped, so a message whose outcome is unknown still counts
    // as sent. The cutoff is now minus kHours × 3600 seconds; 24 hours gives 86400.
    QSqlQuery query = connection.query(
        QStringLiteral("SELECT gsm, mesaj, kayit_tarihi FROM tbKSNListe WHERE kayit_tarihi > :since "
                       "AND durum <> %1")
            .arg(int(mdHata)),
        {{QStringLiteral("since"), now.addSecs(-qint64(kHours) * 3600)}});
    while (query.next()) {
        // Stored numbers are normalised the same way the review normalises them, so the keys
        // match. A row whose number normalises to empty is ignored.
        const QString number = mobileNumber(query.value(0).toString());
        if (!number.isEmpty())
            recent.insert(number, query.value(1).toString(), query.value(2).toDateTime());
    }
    return recent;
}

void RecentSends::insert(const QString &number, const QString &mesaj, const QDateTime &when)
{
    // operator[] creates an invalid QDateTime for a new key, which the validity test replaces. For
    // a repeated key only the later time is kept.
    QDateTime &latest = FSent[recentKey(number, mesaj)];
    if (!latest.isValid() || when > latest)
        latest = when;
}

QDateTime RecentSends::sentAt(const QString &number, const QString &mesaj) const
{
    // An unknown key yields a default, invalid QDateTime, which add reads as "not recently sent".
    return FSent.value(recentKey(number, mesaj));
}

SendReview::SendReview(const RetListesi &optOut, bool ticariIleti)
    : FOptOut(optOut), FTicariIleti(ticariIleti)
{
}

void SendReview::add(TSMSItem item, bool gap)
{
    Row row;
    // Display text and SMS parts come from the readable text, while the lookup below uses the
    // escaped stored text.
    row.text = readableMessage(item.Mesaj);
    row.parts = smsParts(row.text);
    // The number goes out in the gateway's form, which is also the opt-out list's.
    row.number = mobileNumber(item.GSM);
    if (row.number.isEmpty()) {
        row.flags |= NumberUnusable;
    } else {
        item.GSM = row.number;
        // The first message to a number keeps it; every later message to the same number is
        // flagged Duplicate.
        if (FNumbers.contains(row.number))
            row.flags |= Duplicate;
        else
            FNumbers.insert(row.number);
        if (FOptOut.containsNumber(row.number))
            row.flags |= OptedOut;
        // item.Mesaj is the escaped form, the same form load reads from tbKSNListe, so the keys
        // compare like with like.
        row.sentAt = FRecent.sentAt(row.number, item.Mesaj);
        if (row.sentAt.isValid())
            row.flags |= RecentlySent;
    }
    if (gap)
        row.flags |= Gap;
    // An informational message goes to an opted-out number; the review only says so.
    const int leftOutBy = FTicariIleti ? row.flags : row.flags & ~OptedOut;
    row.included = leftOutBy == 0;
    row.item = std::move(item);
    FRows.push_back(std::move(row));
}

bool SendReview::canInclude(size_t row) const
{
    // Only a commercial row with an opted-out number is locked. Leaving a row out is never
    // refused.
    return !(FTicariIleti && (FRows.at(row).flags & OptedOut));
}

bool SendReview::setIncluded(size_t row, bool included)
{
    if (included && !canInclude(row))
        return false;
    FRows.at(row).included = included;
    return true;
}

SendReview::Totals SendReview::totals() const
{
    Totals totals;
    QSet<QString> numbers;
    for (const Row &row : FRows) {
        if (!row.included)
            continue;
        // Recipients are counted by distinct number, so two included messages to one number give 2
        // messages but 1 recipient. Included rows with empty numbers count as one recipient.
        numbers.insert(row.number);
        ++totals.messages;
        totals.parts += row.parts.parts;
    }
    totals.recipients = int(numbers.size());
    return totals;
}

TSMSItemList SendReview::includedMessages() const
{
    TSMSItemList list;
    for (const Row &row : FRows) {
        if (row.included)
            list.push_back(row.item);
    }
    return list;
}

QString SendReview::leftOut(const QString &lead) const
{
    // Each left-out row is counted under its first reason; one without any the operator left out.
    const Flag order[] = {NumberUnusable, Duplicate, Gap, OptedOut, RecentlySent};
    constexpr int kReasons = int(std::size(order));
    int leftOut = 0;
    // The extra last slot counts left-out rows with no flag, which only the operator's untick can
    // produce.
    int counts[kReasons + 1] = {};
    for (const Row &row : FRows) {
        if (row.included)
            continue;
        ++leftOut;
        int reason = 0;
        // The scan ends at kReasons when no flag matches, which selects that extra slot.
        while (reason < kReasons && !(row.flags & order[reason]))
            ++reason;
        ++counts[reason];
    }
    if (leftOut == 0)
        return {};
    QStringList reasons;
    for (int i = 0; i < kReasons; ++i) {
        if (counts[i] > 0)
            reasons.append(QStringLiteral("%1 %2").arg(counts[i]).arg(flagText(order[i])));
    }
    if (counts[kReasons] > 0)
        reasons.append(QStringLiteral("%1 elle çıkarıldı").arg(counts[kReasons]));
    // For example, two invalid numbers and one manual untick give "3 kayıt gönderilmedi: 2 numara
    // geçersiz, 1 elle çıkarıldı".
    return QStringLiteral("%1 %2: %3").arg(leftOut).arg(lead, reasons.join(QStringLiteral(", ")));
}

QString SendReview::leftOutSummary() const
{
    return leftOut(QStringLiteral("alıcı gönderimden çıkarılacak"));
}

QString SendReview::leftOutNote() const
{
    return leftOut(QStringLiteral("kayıt gönderilmedi"));
}

QString SendReview::leftOutQuestion() const
{
    const QString summary = leftOutSummary();
    // With nothing left out the result stays empty, and callers read that as "no question to ask".
    return summary.isEmpty() ? summary : summary + QStringLiteral("\n\nKalan alıcılara gönderilsin mi?");
}

QString SendReview::flagText(int flags) const
{
    QStringList texts;
    if (flags & NumberUnusable)
        texts.append(QStringLiteral("numara geçersiz"));
    if (flags & Duplicate)
        texts.append(QStringLiteral("numara listede tekrar ediyor"));
    if (flags & Gap)
        texts.append(QStringLiteral("mesajda boş kalan şablon"));
    if (flags & OptedOut)
        texts.append(FTicariIleti ? QStringLiteral("ret listesinde")
                                  : QStringLiteral("ret listesinde (bilgilendirme: gönderilir)"));
    if (flags & RecentlySent)
        texts.append(QStringLiteral("son 24 saatte aynı mesaj gönderildi"));
    return texts.join(QStringLiteral(", "));
}

QString SendReview::flagText(const Row &row) const
{
    QString text = flagText(row.flags);
    if (row.flags & RecentlySent)
        text += QStringLiteral(" (%1)").arg(displayText(row.sentAt));
    return text;
}
