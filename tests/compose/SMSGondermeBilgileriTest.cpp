#include "compose/SMSGondermeBilgileriForm.h"
#include "compose/SablonListesiForm.h"
#include "platform/ui/DateTimeEdits.h"
#include "shell/HeaderFrame.h"
#include "support/FakeDialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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
    void SetUp() override { dialogs().reset(); }
    void TearDown() override { dialogs().reset(); }
};

} // namespace

TEST_F(SMSGondermeBilgileriTest, StartsWithSendNowAndAnEmptyDisabledTime)
{
    TfrmSMSGondermeBilgileri dialog(dialogs(), true);
    EXPECT_EQ(dialog.windowTitle(), u"Mesaj Bilgileri"_s);
    EXPECT_EQ(dialog.header->lblCaption->text(), u"Mesaj Gönder"_s);
    EXPECT_EQ(dialog.header->lblDescription->text(),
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
    EXPECT_EQ(dialog.lblMusteriMesaj->text(), u"Mesaj Metni (0/160)"_s);
    EXPECT_TRUE(dialog.lblMusteriMesaj->font().bold());
    EXPECT_EQ(dialog.btnSablon->text(), u"&Şablon"_s);
    EXPECT_EQ(dialog.btnTamam->text(), u"&Tamam"_s);
    EXPECT_EQ(dialog.btnVazgec->text(), u"&Vazgeç"_s);
    EXPECT_TRUE(dialog.EditorGoster());
}

TEST_F(SMSGondermeBilgileriTest, LaterEnablesTheTimeAndNowDisablesItKeepingWhatWasEntered)
{
    TfrmSMSGondermeBilgileri dialog(dialogs(), false);
    dialog.show();
    dialog.rbSonraGonder->click();
    EXPECT_TRUE(dialog.lblSMSBaslangic->isEnabled());
    EXPECT_TRUE(dialog.edtMesajBaslangic->isEnabled());

    const QDateTime time(QDate(2013, 4, 1), QTime(9, 30));
    dialog.edtMesajBaslangic->setValue(time);
    dialog.rbHemenGonder->click();
    EXPECT_FALSE(dialog.lblSMSBaslangic->isEnabled());
    EXPECT_FALSE(dialog.edtMesajBaslangic->isEnabled());
    EXPECT_EQ(dialog.edtMesajBaslangic->value(), QVariant(time));
}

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
            EXPECT_EQ(dialog.mmoMusteriMesaj->toPlainText(), test.text) << "the entries stay";
        }
    }
}

TEST_F(SMSGondermeBilgileriTest, OnizleIsShownWithAPreviewChecksLikeTamamAndClosesWhenThePreviewSaysSo)
{
    {
        TfrmSMSGondermeBilgileri dialog(dialogs(), true);
        dialog.show();
        EXPECT_FALSE(dialog.btnOnizle->isVisible());
    }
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
    dialog.btnVazgec->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(SMSGondermeBilgileriTest, HidingTheEditorShortensTheDialogByItsHeight)
{
    TfrmSMSGondermeBilgileri withEditor(dialogs(), true);
    withEditor.show();
    const int editorHeight = withEditor.mmoMusteriMesaj->height() + withEditor.lblMusteriMesaj->height();

    TfrmSMSGondermeBilgileri without(dialogs(), false);
    without.show();
    EXPECT_FALSE(without.EditorGoster());
    EXPECT_FALSE(without.mmoMusteriMesaj->isVisible());
    EXPECT_FALSE(without.lblMusteriMesaj->isVisible());
    EXPECT_LE(without.height(), withEditor.height() - editorHeight);
    for (const QWidget *kept :
         {static_cast<QWidget *>(without.rbHemenGonder), static_cast<QWidget *>(without.rbSonraGonder),
          static_cast<QWidget *>(without.edtMesajBaslangic), static_cast<QWidget *>(without.btnSablon),
          static_cast<QWidget *>(without.btnTamam), static_cast<QWidget *>(without.btnVazgec)}) {
        EXPECT_TRUE(kept->isVisible()) << kept->objectName().toStdString();
        EXPECT_TRUE(without.rect().contains(QRect(kept->mapTo(&without, QPoint()), kept->size())))
            << kept->objectName().toStdString();
    }

    // Switching the shown dialog's editor off and on again.
    withEditor.setEditorGoster(false);
    EXPECT_EQ(withEditor.height(), without.height());
    withEditor.setEditorGoster(true);
    EXPECT_TRUE(withEditor.mmoMusteriMesaj->isVisible());
    EXPECT_GE(withEditor.height(), without.height() + editorHeight);
}

TEST_F(SMSGondermeBilgileriTest, IsTemplateUsedWhenTheTextHoldsTwoOpeningBraces)
{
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

TEST_F(SMSGondermeBilgileriTest, SablonOpensANewTemplateWindowOwnedByTheDialogEachTime)
{
    QList<QPointer<TfrmSMSSablon>> opened;
    {
        TfrmSMSGondermeBilgileri dialog(dialogs(), true);
        dialog.show();
        dialog.btnSablon->click();
        dialog.btnSablon->click();
        const QList<TfrmSMSSablon *> windows =
            dialog.findChildren<TfrmSMSSablon *>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(windows.size(), 2);
        for (TfrmSMSSablon *window : windows) {
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->isWindow());
            opened << window;
        }
    }
    for (const QPointer<TfrmSMSSablon> &window : opened)
        EXPECT_TRUE(window.isNull()) << "they go with the dialog";
}
