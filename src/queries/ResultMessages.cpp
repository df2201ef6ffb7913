/*
 * Turns each row of a query result into a customer message. resultPlaceholders offers every field
 * except the placeholder columns as a {{caption}} placeholder. resultMessages fills the trimmed
 * text from each row's displayed values and addresses the message to the row's phone column.
 * reviewResultMessages passes those messages, each with its gap flag, to a send review.
 */
#include "ResultMessages.h"

#include "compose/SendReview.h"
#include "gateway/SMSConstV2.h"
#include "platform/DisplayText.h"
#include "platform/Error.h"
#include "platform/data/DataSet.h"

#include <algorithm>

using namespace Qt::StringLiterals;

bool isPlaceholderColumn(const QString &field)
{
    const QList<MessagePlaceholder> &placeholders = messagePlaceholders();
    // The match is by exact text, so a field whose name differs from every placeholder text, even
    // only in case, is offered as a placeholder.
    return std::any_of(placeholders.cbegin(), placeholders.cend(),
                       [&field](const MessagePlaceholder &placeholder) { return placeholder.text == field; });
}

QList<MessageTemplate::Placeholder> resultPlaceholders(const DataSet &result)
{
    QList<MessageTemplate::Placeholder> placeholders;
    for (const DataField &field : result.fields()) {
        if (!isPlaceholderColumn(field.name))
            placeholders.append({u"{{"_s + field.caption() + u"}}"_s, field.name});
    }
    return placeholders;
}

TSMSItemList resultMessages(const DataSet &result, const QString &mesaj, const QString &phoneField,
                            const SendTiming &timing, std::vector<bool> *gaps)
{
    const QString text = mesaj.trimmed();
    if (text.isEmpty())
        throw Error(u"Mesaj metni boş"_s);
    if (!MessageTemplate::isWellFormed(text))
        throw Error(u"Mesaj metninde şablonlar doğru kullanılmamış"_s);
    // An empty phoneField skips the lookup and gives -1, so it reaches the same error as an
    // unknown field, with empty quotes in the message.
    const int phone = phoneField.isEmpty() ? -1 : result.fieldIndex(phoneField);
    if (phone < 0)
        throw Error(u"Cep telefonu alanı \"%1\" sorgu sonucunda yok"_s.arg(phoneField));

    const MessageTemplate message(text, resultPlaceholders(result));
    QList<int> columns;
    // columns holds the index of each field the text uses, in the order of message.fields(), so
    // each row's values line up with the template's fields.
    for (const QString &field : message.fields())
        columns.append(result.fieldIndex(field));
    TSMSItemList list;
    list.reserve(size_t(result.rowCount()));
    QStringList values;
    for (int row = 0; row < result.rowCount(); ++row) {
        // values is reused across rows, so it must be cleared to hold exactly one value per used
        // field for this row.
        values.clear();
        for (const int column : columns)
            values.append(displayText(result.value(row, column)));
        list.push_back(customerMessage(message, values, displayText(result.value(row, phone)), timing));
        // gaps gets one entry per message in list order, and reviewResultMessages relies on this
        // to pair gaps[i] with messages[i].
        if (gaps)
            gaps->push_back(message.leavesGap(values));
    }
    return list;
}

void reviewResultMessages(SendReview &review, const DataSet &result, const QString &mesaj,
                          const QString &phoneField, const SendTiming &timing)
{
    std::vector<bool> gaps;
    TSMSItemList messages = resultMessages(result, mesaj, phoneField, timing, &gaps);
    for (size_t i = 0; i < messages.size(); ++i)
        review.add(std::move(messages[i]), gaps[i]);
}
