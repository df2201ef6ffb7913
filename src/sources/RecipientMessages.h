#pragma once

#include "compose/MessageTemplate.h"

// Messages to the rows of the external recipient list, which knows only first names and surnames.
namespace RecipientMessages {

// Whether every placeholder of `text` is one the list fills ({{MusteriAdi}}, {{MusteriSoyadi}}, letter case
// ignored) and the placeholders can be read at all.
bool fillable(const QString &text);

// `text` with blanks and control characters cut from both ends.
QString trimmed(const QString &text);

// The message to `gsm` as found in the list, trimmed; the review brings the number to the gateway's form
// or flags it, as it does for every sender.
TSMSItem message(const QString &text, const QString &adi, const QString &soyadi, const QString &gsm,
                 const SendTiming &timing);

// Whether `text` would go out with a gap: it names the first name or the surname and that is blank.
bool leavesGap(const QString &text, const QString &adi, const QString &soyadi);

} // namespace RecipientMessages
