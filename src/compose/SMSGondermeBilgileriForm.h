#pragma once

#include <QDialog>
#include <functional>

class Dialogs;
class NullableDateTimeEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TfrHeader;

// Asks when messages are to be delivered (now, or at a date and time) and, with the editor shown, their
// text. It only collects input: after it closes with OK the caller reads rbHemenGonder,
// edtMesajBaslangic and mmoMusteriMesaj. "&Tamam" closes it only when the delivery time is given for a
// later delivery and, with the editor shown, the text is not blank; otherwise it tells why through
// `dialogs` and stays open.
class TfrmSMSGondermeBilgileri : public QDialog
{
    Q_OBJECT
public:
    TfrmSMSGondermeBilgileri(Dialogs &dialogs, bool AEditorGoster, QWidget *parent = nullptr);

    // Whether the message editor is shown; hiding it makes the dialog shorter by its height.
    bool EditorGoster() const { return FEditorGoster; }
    void setEditorGoster(bool value);

    // Whether the message text carries a placeholder.
    bool IsTemplateUsed() const;

    // Shows "Önizle", which checks the entries like "&Tamam" and runs `preview`; the dialog closes with OK
    // when `preview` returns true.
    void setPreview(std::function<bool()> preview);

    TfrHeader *const header;
    QRadioButton *const rbHemenGonder;
    QRadioButton *const rbSonraGonder;
    QLabel *const lblSMSBaslangic;
    NullableDateTimeEdit *const edtMesajBaslangic;
    QLabel *const lblMusteriMesaj;
    QPlainTextEdit *const mmoMusteriMesaj;
    QPushButton *const btnSablon;
    QPushButton *const btnOnizle;
    QPushButton *const btnTamam;
    QPushButton *const btnVazgec;

private:
    void btnSablonClick();
    void btnTamamClick();
    void btnOnizleClick();
    // Whether the entries are complete; tells why not through `dialogs` otherwise.
    bool inputComplete();

    Dialogs &FDialogs;
    bool FEditorGoster = true;
    std::function<bool()> FPreview;
};
