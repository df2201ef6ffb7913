#include "SendReview.h"

SendReview::SendReview(const RetListesi &optOut, bool ticariIleti)
    : FOptOut(optOut), FTicariIleti(ticariIleti)
{
}

void SendReview::add(TSMSItem item, bool gap)
{
    Row row;
    row.text = readableMessage(item.Mesaj);
    row.parts = smsParts(row.text);
    // A Turkish mobile number (which GSMKontrol always takes), compared in the opt-out list's form.
    row.number = retListesiNumarasi(item.GSM);
    if (!isTurkishMobile(row.number)) {
        row.flags |= NumberUnusable;
    } else {
        if (FNumbers.contains(row.number))
            row.flags |= Duplicate;
        else
            FNumbers.insert(row.number);
        if (FOptOut.containsNumber(row.number))
            row.flags |= OptedOut;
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

QString SendReview::leftOutSummary() const
{
    // Each left-out row is counted under its first reason; one without any the operator left out.
    const Flag order[] = {NumberUnusable, Duplicate, Gap, OptedOut};
    int leftOut = 0;
    int counts[5] = {};
    for (const Row &row : FRows) {
        if (row.included)
            continue;
        ++leftOut;
        int reason = 0;
        while (reason < 4 && !(row.flags & order[reason]))
            ++reason;
        ++counts[reason];
    }
    if (leftOut == 0)
        return {};
    QStringList reasons;
    for (int i = 0; i < 4; ++i) {
        if (counts[i] > 0)
            reasons.append(QStringLiteral("%1 %2").arg(counts[i]).arg(flagText(order[i])));
    }
    if (counts[4] > 0)
        reasons.append(QStringLiteral("%1 elle çıkarıldı").arg(counts[4]));
    return QStringLiteral("%1 alıcı gönderimden çıkarılacak: %2")
        .arg(leftOut)
        .arg(reasons.join(QStringLiteral(", ")));
}

QString SendReview::leftOutQuestion() const
{
    const QString summary = leftOutSummary();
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
    return texts.join(QStringLiteral(", "));
}
