/*
 * Builds a dialog's button row, owned by the dialog; only `reject` is wired to the dialog here, so
 * the caller connects `accept` to its own handler.
 */
#include "DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox *dialogButtons(QDialog &dialog, QPushButton *accept, QPushButton *reject)
{
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(accept, QDialogButtonBox::AcceptRole);
    buttons->addButton(reject, QDialogButtonBox::RejectRole);
    accept->setDefault(true);
    QObject::connect(reject, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}
