#pragma once

class QDialog;
class QDialogButtonBox;
class QPushButton;

// The row of a dialog's two buttons: `accept` is the default button and its own handler decides whether the
// dialog closes; `reject` rejects the dialog.
QDialogButtonBox *dialogButtons(QDialog &dialog, QPushButton *accept, QPushButton *reject);
