#pragma once

#include "compose/PhoneCount.h"
#include "gateway/SMSConstV2.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class Dialogs;
class NullableDateTimeEdit;
class PhoneCountLabel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TfrHeader;
class TfrmSMSSablon;

// Asks when messages are to be delivered (now, or at a date and time) and, with the editor shown, their
// text. It only collects input: after it closes with OK the caller reads rbHemenGonder,
// edtMesajBaslangic and mmoMusteriMesaj. "&Tamam" closes it only when the delivery time is given for a
// later delivery and, with the editor shown, the text is not blank; otherwise it tells why through
// `dialogs` and stays open. Closing it any other way asks first when a typed message would be lost.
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

    // The placeholders the caller fills, offered by "&Şablon" (all six at first); with them given, "&Tamam"
    // refuses a text that names another, and `count` gives what the phone receives of a text.
    void setTemplates(QList<MessagePlaceholder> templates, std::function<PhoneCount(const QString &)> count);

    // Shows "Önizle", which checks the entries like "&Tamam" and runs `preview`; the dialog closes with OK
    // when `preview` returns true.
    void setPreview(std::function<bool()> preview);

    TfrHeader *const header;
    QRadioButton *const rbHemenGonder;
    QRadioButton *const rbSonraGonder;
    QLabel *const lblSMSBaslangic;
    NullableDateTimeEdit *const edtMesajBaslangic;
    QLabel *const lblMusteriMesaj;
    PhoneCountLabel *const lblMusteriSmsParts;
    QPlainTextEdit *const mmoMusteriMesaj;
    QPushButton *const btnSablon;
    QPushButton *const btnOnizle;
    QPushButton *const btnTamam;
    QPushButton *const btnVazgec;

    // The template window "&Şablon" opened; null while none is open.
    TfrmSMSSablon *templateWindow() const;

protected:
    void reject() override;

private:
    void btnSablonClick();
    void mmoMusteriMesajChange();
    void btnTamamClick();
    void btnOnizleClick();
    // Whether the entries are complete; tells why not through `dialogs` otherwise.
    bool inputComplete();
    // With the caller's templates: why the text cannot be filled; empty when it can.
    QString templateRefusal() const;

    Dialogs &FDialogs;
    bool FEditorGoster = true;
    std::function<bool()> FPreview;
    QList<MessagePlaceholder> FTemplates = messagePlaceholders();
    std::function<PhoneCount(const QString &)> FCount;
    QPointer<TfrmSMSSablon> FSablon;
};
