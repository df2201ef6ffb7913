#pragma once

#include "gateway/SMSConstV2.h"

#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTreeWidget;
class TfrHeader;

// The modeless window listing the placeholders a message text may carry (the six of every message, or
// those a caller fills), each with its description. Ctrl+C copies the selected placeholder. "&Ekle" puts
// the selected placeholder into the target memo at its caret and closes the window; a double click on a
// row puts it there and leaves the window open. The target is the memo the window was opened for, or else
// the memo editor of the program that has or last had the focus ("&Ekle" is disabled while there is
// none); focus moving into this window keeps it. The window deletes itself when it closes.
class TfrmSMSSablon : public QWidget
{
    Q_OBJECT
public:
    // A new window owned by `owner` (it stays above it and goes with it), listing `templates`, writing into
    // `memo` when one is given; call show() to open it.
    explicit TfrmSMSSablon(QWidget *owner, const QList<MessagePlaceholder> &templates = messagePlaceholders(),
                           QWidget *memo = nullptr);

    // The one template window of the ribbon command: the open one brought to the front, or else a new one
    // owned by `owner`, shown.
    static TfrmSMSSablon *Goster(QWidget *owner);

    // The memo "&Ekle" writes into; null while no memo editor has the focus.
    QWidget *targetMemo() const { return FMemo; }

    TfrHeader *const header;
    QTreeWidget *const lvSablon;
    QLabel *const Label1;
    QPushButton *const btnEkle;
    QPushButton *const btnKapat;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activeControlChanged(QWidget *now);
    // True when the key was Ctrl+C (handled whether or not a row was selected).
    bool lvSablonKeyDown(const QKeyEvent &event);
    void btnEkleClick();
    // Puts the selected placeholder into the target memo; false when there is none or nothing is selected.
    bool insertSelected();

    QPointer<QWidget> FMemo;
    // The memo was given: focus elsewhere does not change it.
    bool FMemoGiven = false;
};
