/*
 * Tests the message-information dialog TfrmSMSGondermeBilgileri. It covers the initial state, how
 * the "now" and "later" radio buttons enable the delivery time, the order of checks behind
 * "&Tamam" and "Önizle", hiding the editor, finding and validating {{...}} placeholders, the
 * counters, and the close confirmation. Every dialog gets the installed FakeDialogs, whose shown
 * list records each message as "kind: text" and whose answers feed the replies to questions.
 * Table-driven tests build a fresh dialog per case under SCOPED_TRACE, so a failure names its
 * case.
 */
#include "compose/PhoneCountLabel.h"
#include "compose/SMSGondermeBilgileriForm.h"
#include "compose/SablonListesiForm.h"
#include "platform/ui/DateTimeEdits.h"
#include "shell/HeaderFrame.h"
#include "support/FakeDialogs.h"
#include "support/StyledShots.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Expected refusals for a missing delivery time and a missing text, shared by the case tables
// below.
const QString DateMessage =
    u"information: Lütfen mesajın teslim edileceği tarih ve saati giriniz ve tekrar deneyiniz!"_s;
const QString TextMessage = u"information: Lütfen gönderilecek mesajı giriniz ve tekrar deneyiniz!"_s;

FakeDialogs &dialogs()
{
    return FakeDialogs::installed();
}

class SMSGondermeBilgileriTest : public ::testing::Test
{
protected:
    // Resetting both before and after keeps leftover answers or messages from reaching any other
    // test.
    void SetUp() override { dialogs().reset(); }
    void TearDown() override { dialogs().reset(); }
};

} // namespace

TEST_F(SMSGondermeBilgileriTest, StartsWithSendNowAndAnEmptyDisabledTime)
{
    // The second argument shows the message editor; EditorGoster() reports it back.
    TfrmSMSGondermeBilgileri dialog(dialogs(), true);
    EXPECT_EQ(dialog.windowTitle(), u"Mesaj Bilgileri"_s);
    EXPECT_EQ(dialog.header->lblCaption->text(), u"Mesaj Gönder"_s);
    EXPECT_EQ(dialog.header->description(),
              u"Lütfen mesaj göndermek için gerekli bilgileri giriniz ve &Tamam düğmesine basınız."_s);
    const auto *group = dialog.findChild<QGroupBox *>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), u"Zaman Ayarları"_s);
    EXPECT_TRUE(group->isAncestorOf(dialog.edtMesajBaslangic));

    EXPECT_EQ(dialog.rbHemenGonder->text(), u"Hemen Gönder"_s);
    EXPECT_EQ(dialog.rbSonraGonder->text(), u"Daha Sonra Gönder"_s);
    EXPECT_TRUE(dialog.rbHemenGonder->isChecked());
    EXPECT_EQ(dialog.lblSMSBaslangic->text(), u"Teslim Tarih ve Saati"_s);
    EXPECT_FALSE(dialog.lblSMSBaslangic->isEnabled());
    EXPECT_FALSE(dialog.edtMesajBaslangic->isEnabled());
    EXPECT_TRUE(dialog.edtMesajBaslangic->isEmpty());
    // With an empty text and no templates set, the counter shows only characters out of 160.
    EXPECT_EQ(dialog.lblMusteriMesaj->text(), u"Mesaj Metni (0/160)"_s);
    EXPECT_TRUE(dialog.lblMusteriMesaj->font().bold());
    EXPECT_EQ(dialog.btnSablon->text(), u"&Şablon"_s);
    EXPECT_EQ(dialog.btnTamam->text(), u"&Tamam"_s);
    EXPECT_EQ(dialog.btnVazgec->text(), u"&Vazgeç"_s);
    EXPECT_TRUE(dialog.EditorGoster());
}

TEST_F(SMSGondermeBilgileriTest, LaterEnablesTheTimeAndNowDisablesItKeepingWhatWasEntered)
{
    // The time controls react to the radio buttons even without the editor.
    TfrmSMSGondermeBilgileri dialog(dialogs(), false);
    dialog.show();
    dialog.rbSonraGonder->click();
    EXPECT_TRUE(dialog.lblSMSBaslangic->isEnabled());
    EXPECT_TRUE(dialog.edtMesajBaslangic->isEnabled());

    // A fixed past time; going back to "now" disables the field but keeps this value.
    const QDateTime time(QDate(2013, 4, 1), QTime(9, 30));
    dialog.edtMesajBaslangic->setValue(time);
    dialog.rbHemenGonder->click();
    EXPECT_FALSE(dialog.lblSMSBaslangic->isEnabled());
    EXPECT_FALSE(dialog.edtMesajBaslangic->isEnabled());
    EXPECT_EQ(dialog.edtMesajBaslangic->value(), QVariant(time));
}

// The time is checked before the text: "later without time or text" refuses with DateMessage, not
// TextMessage. Blank whitespace counts as no text, a past time is accepted, and without the editor
// no text is needed. setTemplates is not called here, and a text holding a placeholder still
// closes with OK.
TEST_F(SMSGondermeBilgileriTest, TamamChecksTheTimeFirstThenTheText)
{
    const QDateTime past(QDate(2013, 4, 1), QTime(9, 30));
    const struct
    {
        const char *name;
        bool editor;
        bool later;
        QDateTime time;
        QString text;
        QString message; // empty: the dialog closes with OK
    } cases[] = {
        {"now with a text", true, false, {}, u"Merhaba"_s, {}},
        {"now with a blank text", true, false, {}, u" \n\t "_s, TextMessage},
        {"later without time or text", true, true, {}, {}, DateMessage},
        {"later with a time, without text", true, true, past, {}, TextMessage},
        {"later with a past time and a text", true, true, past, u"{{MusteriAdi}}"_s, {}},
        {"no editor, now", false, false, {}, {}, {}},
        {"no editor, later without time", false, true, {}, {}, DateMessage},
        {"no editor, later with a time", false, true, past, {}, {}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        dialogs().reset();
        TfrmSMSGondermeBilgileri dialog(dialogs(), test.editor);
        dialog.show();
        (test.later ? dialog.rbSonraGonder : dialog.rbHemenGonder)->click();
        // A default QDateTime is invalid, so those cases leave the time field empty.
        if (test.time.isValid())
            dialog.edtMesajBaslangic->setValue(test.time);
        dialog.mmoMusteriMesaj->setPlainText(test.text);

        dialog.btnTamam->click();
        if (test.message.isEmpty()) {
            EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().shown.join(u'\n').toStdString();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog.isVisible());
        } else {
            EXPECT_EQ(dialogs().shown, QStringList{test.message});
            EXPECT_TRUE(dialog.isVisible());
            // A refusal keeps the dialog open with the typed text untouched.
            EXPECT_EQ(dialog.mmoMusteriMesaj->toPlainText(), test.text) << "the entries stay";
        }
    }
}

TEST_F(SMSGondermeBilgileriTest, OnizleIsShownWithAPreviewChecksLikeTamamAndClosesWhenThePreviewSaysSo)
{
    {
        // Without setPreview the button stays hidden; the block destroys this dialog before the
        // cases run.
        TfrmSMSGondermeBilgileri dialog(dialogs(), true);
        dialog.show();
        EXPECT_FALSE(dialog.btnOnizle->isVisible());
    }
    // A blank text is refused before the preview runs, so the count stays 0. A declining preview
    // leaves the dialog open with result Rejected; an accepting one closes it with Accepted.
    const struct
    {
        const char *name;
        QString text;
        bool previewAccepts;
        int previews;    // how often the preview ran
        QString message; // empty: no message
        bool closes;
    } cases[] = {
        {"a blank text", u" "_s, true, 0, TextMessage, false},
        {"the preview declines", u"Merhaba"_s, false, 1, {}, false},
        {"the preview accepts", u"Merhaba"_s, true, 1, {}, true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        dialogs().reset();
        TfrmSMSGondermeBilgileri dialog(dialogs(), true);
        int previews = 0;
        // The lambda captures previews and test by reference; both outlive the dialog, which is
        // destroyed at the end of each iteration.
        dialog.setPreview([&] {
            ++previews;
            return test.previewAccepts;
        });
        dialog.show();
        EXPECT_EQ(dialog.btnOnizle->text(), u"Önizle"_s);
        EXPECT_TRUE(dialog.btnOnizle->isVisible());
        dialog.mmoMusteriMesaj->setPlainText(test.text);
        dialog.btnOnizle->click();
        EXPECT_EQ(previews, test.previews);
        EXPECT_EQ(dialogs().shown, test.message.isEmpty() ? QStringList() : QStringList{test.message});
        EXPECT_EQ(dialog.isVisible(), !test.closes);
        EXPECT_EQ(dialog.result(), test.closes ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST_F(SMSGondermeBilgileriTest, VazgecCloses)
{
    TfrmSMSGondermeBilgileri dialog(dialogs(), true);
    dialog.show();
    // With nothing typed, no question is asked before closing.
    dialog.btnVazgec->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(SMSGondermeBilgileriTest, HidingTheEditorShortensTheDialogByItsHeight)
{
    TfrmSMSGondermeBilgileri withEditor(dialogs(), true);
    withEditor.show();
    // Measured after show(), once the layout has given the widgets their sizes.
    const int editorHeight = withEditor.mmoMusteriMesaj->height() + withEditor.lblMusteriMesaj->height();

    TfrmSMSGondermeBilgileri without(dialogs(), false);
    without.show();
    EXPECT_FALSE(without.EditorGoster());
    EXPECT_FALSE(without.mmoMusteriMesaj->isVisible());
    EXPECT_FALSE(without.lblMusteriMesaj->isVisible());
    // The dialog built without the editor is at least as short as the full one minus the editor
    // and its label.
    EXPECT_LE(without.height(), withEditor.height() - editorHeight);
    for (const QWidget *kept :
         {static_cast<QWidget *>(without.rbHemenGonder), static_cast<QWidget *>(without.rbSonraGonder),
          static_cast<QWidget *>(without.edtMesajBaslangic), static_cast<QWidget *>(without.btnSablon),
          static_cast<QWidget *>(without.btnTamam), static_cast<QWidget *>(without.btnVazgec)}) {
        EXPECT_TRUE(kept->isVisible()) << kept->objectName().toStdString();
        // Each kept widget, mapped into the dialog's coordinates, must lie wholly inside the
        // dialog, so shrinking must not cut any of them off.
        EXPECT_TRUE(without.rect().contains(QRect(kept->mapTo(&without, QPoint()), kept->size())))
            << kept->objectName().toStdString();
    }

    // Switching the shown dialog's editor off and on again.
    withEditor.setEditorGoster(false);
    // Turning the editor off on a shown dialog gives the same height as building it without one.
    EXPECT_EQ(withEditor.height(), without.height());
    withEditor.setEditorGoster(true);
    EXPECT_TRUE(withEditor.mmoMusteriMesaj->isVisible());
    EXPECT_GE(withEditor.height(), without.height() + editorHeight);
}

TEST_F(SMSGondermeBilgileriTest, IsTemplateUsedWhenTheTextHoldsTwoOpeningBraces)
{
    // Only two adjacent opening braces count: "{{" alone is enough, while "{ { }}" with a space
    // and single braces are not, and an empty text is not.
    const struct
    {
        QString text;
        bool used;
    } cases[] = {
        {{}, false},          {u"Sayın {{MusteriAdi}}"_s, true}, {u"{{"_s, true},
        {u"{ { }}"_s, false}, {u"Tutar: {Tutar}"_s, false},
    };
    TfrmSMSGondermeBilgileri dialog(dialogs(), true);
    for (const auto &test : cases) {
        dialog.mmoMusteriMesaj->setPlainText(test.text);
        EXPECT_EQ(dialog.IsTemplateUsed(), test.used) << test.text.toStdString();
    }
}

// With ARVISMS_SCREENSHOT set, the template window is saved.
TEST_F(SMSGondermeBilgileriTest, SablonOpensOneTemplateWindowThatWritesIntoTheMessage)
{
    const ProgramStyle style;
    QPointer<TfrmSMSSablon> opened;
    {
        TfrmSMSGondermeBilgileri dialog(dialogs(), true);
        // mid(0, 2) offers the first two placeholders, {{MusteriAdi}} and {{MusteriSoyadi}}; the
        // callback counts SMS parts of the text.
        dialog.setTemplates(messagePlaceholders().mid(0, 2),
                            [](const QString &text) { return PhoneCount{smsParts(text)}; });
        dialog.show();
        dialog.btnSablon->setFocus();
        dialog.btnSablon->click();
        // A second click reuses the open window instead of making another, so exactly one direct
        // child exists.
        dialog.btnSablon->click();
        const QList<TfrmSMSSablon *> windows =
            dialog.findChildren<TfrmSMSSablon *>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(windows.size(), 1);
        opened = windows.first();
        EXPECT_EQ(dialog.templateWindow(), opened);
        EXPECT_TRUE(opened->isVisible());
        // The template window is a child of the dialog yet a separate top-level window, which is
        // why it is destroyed with the dialog and the QPointer goes null.
        EXPECT_TRUE(opened->isWindow());
        // Only what the caller fills is offered.
        ASSERT_EQ(opened->lvSablon->topLevelItemCount(), 2);
        EXPECT_EQ(opened->lvSablon->topLevelItem(1)->text(0), u"{{MusteriSoyadi}}"_s);

        // The focus on "&Şablon" does not matter: a double click writes into the message and keeps the
        // window open; "&Ekle" writes and closes it.
        EXPECT_TRUE(opened->btnEkle->isEnabled());
        // The shots are taken before the message text is changed.
        saveShotsIfAsked({dialog.grab().toImage(), opened->grab().toImage()});
        dialog.mmoMusteriMesaj->setPlainText(u"Sayın "_s);
        // Inserts go at the cursor, so it is moved behind "Sayın " first.
        dialog.mmoMusteriMesaj->moveCursor(QTextCursor::End);
        QTreeWidgetItem *first = opened->lvSablon->topLevelItem(0);
        opened->lvSablon->setCurrentItem(first);
        Q_EMIT opened->lvSablon->itemDoubleClicked(first, 0);
        EXPECT_TRUE(opened->isVisible());
        dialog.mmoMusteriMesaj->insertPlainText(u" "_s);
        opened->lvSablon->setCurrentItem(opened->lvSablon->topLevelItem(1));
        opened->btnEkle->click();
        // The double click inserted {{MusteriAdi}}, the typed space followed it, and "&Ekle"
        // inserted {{MusteriSoyadi}} after that.
        EXPECT_EQ(dialog.mmoMusteriMesaj->toPlainText(), u"Sayın {{MusteriAdi}} {{MusteriSoyadi}}"_s);
        EXPECT_FALSE(opened->isVisible());
    }
    EXPECT_TRUE(opened.isNull()) << "it goes with the dialog";
}

TEST_F(SMSGondermeBilgileriTest, APlaceholderTheCallerCannotFillIsNamedAndTheDialogStays)
{
    TfrmSMSGondermeBilgileri dialog(dialogs(), true);
    dialog.setTemplates(messagePlaceholders().mid(0, 2),
                        [](const QString &text) { return PhoneCount{smsParts(text)}; });
    dialog.show();
    // Placeholder names match regardless of case, so {{musteriadi}} passes. Only the first one the
    // caller cannot fill, {{Tarih}}, is named, though {{Tutar}} is unfillable too, and the
    // fillable ones are listed.
    dialog.mmoMusteriMesaj->setPlainText(u"Sayın {{musteriadi}}, {{Tarih}} tarihli {{Tutar}} TL"_s);
    dialog.btnTamam->click();
    EXPECT_EQ(dialogs().shown,
              QStringList{u"information: Mesaj metnindeki {{Tarih}} şablonu bu listede doldurulamaz; "
                          u"kullanabileceğiniz şablonlar: {{MusteriAdi}}, {{MusteriSoyadi}}. Lütfen "
                          u"mesajınızı kontrol ediniz ve tekrar deneyiniz!"_s});
    EXPECT_TRUE(dialog.isVisible());
    // A result of 0 is QDialog::Rejected: the dialog was not accepted.
    EXPECT_EQ(dialog.result(), 0);

    dialogs().reset();
    // An opening "{{" that never closes gives the general message about misused templates.
    dialog.mmoMusteriMesaj->setPlainText(u"Sayın {{MusteriAdi"_s);
    dialog.btnTamam->click();
    EXPECT_EQ(dialogs().shown, QStringList{u"information: Mesaj metninde şablonlar doğru kullanılmamış. "
                                           u"Lütfen mesajınızı kontrol ediniz ve tekrar deneyiniz!"_s});

    dialogs().reset();
    dialog.mmoMusteriMesaj->setPlainText(u"Sayın {{MUSTERIADI}} {{MusteriSoyadi}}"_s);
    dialog.btnTamam->click();
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SMSGondermeBilgileriTest, TheCounterCountsTheTextAndWhatThePhoneReceives)
{
    TfrmSMSGondermeBilgileri dialog(dialogs(), true);
    QString counted;
    // The callback records the text it receives, so the test can see what reaches the phone count.
    dialog.setTemplates(messagePlaceholders().mid(0, 2), [&counted](const QString &text) {
        counted = text;
        return PhoneCount{smsParts(u"A & B Özlem"_s), true};
    });
    dialog.mmoMusteriMesaj->setPlainText(u" A & B {{MusteriAdi}}\n"_s);
    // The counter shows 26 characters and 1 message for this text.
    EXPECT_EQ(dialog.lblMusteriMesaj->text(), u"Mesaj Metni (26/160 - 1 mesaj)"_s);
    // The count callback gets the text with its leading space and trailing newline removed.
    EXPECT_EQ(counted, u"A & B {{MusteriAdi}}"_s);
    // The phone line reports what the callback returned: "A & B Özlem" is 11 characters, in 1 SMS.
    EXPECT_EQ(dialog.lblMusteriSmsParts->text(), u"Telefonda (en uzun mesaj): 11/160 - 1 SMS (GSM 7 bit)"_s);
}

TEST_F(SMSGondermeBilgileriTest, ClosingWithATypedMessageAsksFirst)
{
    TfrmSMSGondermeBilgileri dialog(dialogs(), true);
    dialog.show();
    dialog.mmoMusteriMesaj->setPlainText(u"Kampanyamız başladı"_s);
    // The first answer declines the question, so Vazgeç leaves the dialog open; close() with a yes
    // then closes it as Rejected.
    dialogs().answers = {false};
    dialog.btnVazgec->click();
    EXPECT_EQ(dialogs().shown,
              QStringList{u"question: Yazdığınız mesaj kaybolacak. Kapatmak istediğinizden emin misiniz?"_s});
    EXPECT_TRUE(dialog.isVisible());
    dialogs().answers = {true};
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // Without the editor, or with nothing typed, it closes at once.
    dialogs().reset();
    TfrmSMSGondermeBilgileri withoutEditor(dialogs(), false);
    withoutEditor.show();
    // Text typed into the hidden editor asks nothing, and neither does an empty editor.
    withoutEditor.mmoMusteriMesaj->setPlainText(u"x"_s);
    withoutEditor.btnVazgec->click();
    TfrmSMSGondermeBilgileri empty(dialogs(), true);
    empty.show();
    empty.btnVazgec->click();
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_FALSE(withoutEditor.isVisible());
    EXPECT_FALSE(empty.isVisible());
}
