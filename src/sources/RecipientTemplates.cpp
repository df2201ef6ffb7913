/*
 * Supplies the two placeholders of the external list and measures how a message fills on the phone
 * across chosen grid rows.
 */
#include "RecipientTemplates.h"

#include "RecipientMessages.h"
#include "compose/MessageTemplate.h"
#include "platform/data/DataSet.h"

namespace RecipientTemplates {

QList<MessagePlaceholder> placeholders()
{
    // The first two of messagePlaceholders are taken; phoneCount maps them, in that order, to Adi
    // and Soyadi.
    return messagePlaceholders().mid(0, 2);
}

PhoneCount phoneCount(const QString &text, const DataSet &list, const QList<int> &rows)
{
    const QList<MessagePlaceholder> names = placeholders();
    const MessageTemplate message(
        text, {{names.at(0).text, QStringLiteral("Adi")}, {names.at(1).text, QStringLiteral("Soyadi")}});
    QList<int> fields;
    // Only the fields the text actually uses are resolved, each once.
    for (const QString &field : message.fields())
        fields << list.requireFieldIndex(field);
    QStringList values;
    // One list of values is reused for every row, holding the trimmed value of each used field in
    // field order.
    return ::phoneCount(message, rows.size(), [&](qsizetype i) {
        values.clear();
        for (const int field : fields)
            values << RecipientMessages::trimmed(list.value(rows.at(i), field).toString());
        return values;
    });
}

} // namespace RecipientTemplates
