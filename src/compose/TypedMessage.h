#pragma once

#include <QString>

class Dialogs;

// Whether a window holding the typed message `typed` may close: at once when it is blank, otherwise when
// the operator says so.
bool mayDiscardTypedMessage(Dialogs &dialogs, const QString &typed);
