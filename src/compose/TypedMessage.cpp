/*
 * Asks before closing only when the typed text holds more than whitespace; a message of spaces or
 * line breaks closes silently.
 */
#include "TypedMessage.h"

#include "platform/ui/Dialogs.h"

bool mayDiscardTypedMessage(Dialogs &dialogs, const QString &typed)
{
    return typed.trimmed().isEmpty() ||
           dialogs.question(
               QStringLiteral("Yazdığınız mesaj kaybolacak. Kapatmak istediğinizden emin misiniz?"));
}
