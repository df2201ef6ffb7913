#pragma once

#include "compose/PhoneCount.h"
#include "gateway/SMSConstV2.h"

#include <QList>

class DataSet;

// The placeholders a message to the external recipient list may carry, and what the phone receives of it.
namespace RecipientTemplates {

// The placeholders the list fills: {{MusteriAdi}} from its first names, {{MusteriSoyadi}} from its surnames.
QList<MessagePlaceholder> placeholders();

// What the phone receives of `text` sent to `rows` of `list` (fields Adi and Soyadi): the longest message.
PhoneCount phoneCount(const QString &text, const DataSet &list, const QList<int> &rows);

} // namespace RecipientTemplates
