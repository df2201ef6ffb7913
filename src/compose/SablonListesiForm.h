#pragma once

#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTreeWidget;
class TfrHeader;

// The modeless window listing the six placeholders a message text may carry, each with its description.
// Ctrl+C copies the selected placeholder. "&Ekle" is enabled while a memo editor of the program has the
// focus; it puts the selected placeholder into that memo at its caret and closes the window. Focus moving
// into this window keeps the memo it came from, so the operator can pick a row and press "&Ekle". The
// window deletes itself when it closes.
class TfrmSMSSablon : public QWidget
{
    Q_OBJECT
public:
    // A new window owned by `owner` (it stays above it and goes with it); call show() to open it.
    explicit TfrmSMSSablon(QWidget *owner);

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

    QPointer<QWidget> FMemo;
};
