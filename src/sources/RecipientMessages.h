#pragma once

#include "compose/MessageTemplate.h"

#include <optional>

// Messages to the rows of the external recipient list, which knows only first names and surnames.
namespace RecipientMessages {

// Whether every placeholder of `text` is one the list fills ({{MusteriAdi}}, {{MusteriSoyadi}}, letter case
// ignored) and the placeholders can be read at all.
bool fillable(const QString &text);

// `text` with blanks and control characters cut from both ends.
QString trimmed(const QString &text);

// The message to `gsm` (as found in the list), or nothing when it is no usable mobile number.
std::optional<TSMSItem> message(const QString &text, const QString &adi, const QString &soyadi, const QString &gsm,
                                const SendTiming &timing);

} // namespace RecipientMessages
