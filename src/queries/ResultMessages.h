#pragma once

#include "compose/MessageTemplate.h"

class DataSet;
class SendReview;

// Messages to the rows of a query result, filled as the bulk send form fills them from the result grid.

// Whether a result column only carries the values of a message placeholder ("{{Tutar}}"): handed on, but
// never shown nor offered as a placeholder itself.
bool isPlaceholderColumn(const QString &field);

// The placeholders a message to the result's rows may use: "{{" + caption + "}}" for every field but the
// placeholder columns, in field order.
QList<MessageTemplate::Placeholder> resultPlaceholders(const DataSet &result);

// One customer message per row of `result`, in row order, to the number in `phoneField`: `mesaj`, trimmed,
// with its placeholders filled with the row's values as the grids show them. Throws Error when the text is
// empty or its placeholders cannot be read, or when the result has no field `phoneField`. With `gaps`, it
// also tells for each message whether its text goes out with a gap (MessageTemplate::leavesGap).
TSMSItemList resultMessages(const DataSet &result, const QString &mesaj, const QString &phoneField,
                            const SendTiming &timing, std::vector<bool> *gaps = nullptr);

// The same messages added to `review`, each with whether its text has a gap.
void reviewResultMessages(SendReview &review, const DataSet &result, const QString &mesaj,
                          const QString &phoneField, const SendTiming &timing);
