#pragma once

#include "gateway/SmsParts.h"

#include <QString>
#include <QStringList>
#include <functional>

class MessageTemplate;

// What the customer's phone receives of a message text, as the counter beside the text shows it: the text
// as typed (entities such as "&amp;" are what the customer reads), or, when placeholders fill it per
// recipient, the longest of the filled messages.
struct PhoneCount
{
    SmsParts parts;
    // The count is that of the longest of several filled messages.
    bool longest = false;
};

// The count of `text` filled for each of `recipients`, `values(i)` giving the values of recipient i in the
// order of text.fields(). The longest message is the one of most SMS, then of most units. Without fields,
// or without recipients, the text is counted with its placeholders empty.
PhoneCount phoneCount(const MessageTemplate &text, qsizetype recipients,
                      const std::function<QStringList(qsizetype)> &values);

// "Telefonda: 137/160 - 1 SMS (GSM 7 bit)", with "(en uzun mesaj)" after "Telefonda" for the longest.
QString phoneCountText(const PhoneCount &count);
