/*
 * Checks TfrHeader in two ways. Placed at the top of a dialog, it must stay 60 pixels high at any
 * width and keep a 48 by 48 logo 6 pixels in from its right edge, with the description to the
 * logo's left. Its setters must show a bold caption that keeps its ampersand and a word-wrapped
 * description whose single ampersand becomes an underlined mnemonic and whose markup stays text.
 */
#include "shell/HeaderFrame.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TfrHeader, StaysSixtyPixelsHighWithTheLogoAtTheRight)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *header = new TfrHeader(&dialog);
    header->setCaption(u"Veri Tabanı Listesi"_s);
    header->setDescription(
        u"Lütfen kullanmak istediğiniz veri tabanını seçiniz ve Tamam düğmesine basınız."_s);
    layout->addWidget(header);
    layout->addStretch();
    dialog.show();

    // The widths grow and then shrink below the first one, so the header must lay out again in
    // both directions. The logo's expected x is the header's own width minus 48 for the logo and 6
    // for the margin.
    for (int width : {640, 1024, 300, 480}) {
        SCOPED_TRACE(width);
        dialog.resize(width, 400);
        // Lets the resize and the layout pass run before any geometry is read.
        QCoreApplication::processEvents();
        // The loop stops if the window system did not grant the width, because every check after
        // it would then measure a different size.
        ASSERT_EQ(dialog.width(), width);
        EXPECT_EQ(header->height(), 60);
        EXPECT_EQ(header->imgLogo->geometry(), QRect(header->width() - 48 - 6, 6, 48, 48));
        // The description must end left of the logo and inside the 60 pixels, so a long wrapped
        // text may not push the header taller or run under the logo.
        EXPECT_LT(header->lblDescription->geometry().right(), header->imgLogo->x());
        EXPECT_LE(header->lblDescription->geometry().bottom(), 60);
    }
}

TEST(TfrHeader, ShowsABoldCaptionTheDescriptionsMnemonicAndTheLogo)
{
    TfrHeader header;
    const QString description =
        u"Lütfen mesaj göndermek için gerekli bilgileri giriniz ve &Tamam düğmesine basınız."_s;
    header.setDescription(description);
    EXPECT_EQ(header.description(), description);
    // The single ampersand is turned into an underlined letter, the way a mnemonic is shown.
    EXPECT_EQ(header.lblDescription->text(),
              u"Lütfen mesaj göndermek için gerekli bilgileri giriniz ve <u>T</u>amam düğmesine basınız."_s);
    EXPECT_TRUE(header.lblDescription->wordWrap());
    EXPECT_TRUE(header.lblCaption->font().bold());
    EXPECT_FALSE(header.lblDescription->font().bold());

    // The caption shows its "&" as text, which widens it; the description reads without it.
    header.setCaption(u"&Tamam"_s);
    const int captionWidth = header.lblCaption->sizeHint().width();
    header.setCaption(u"Tamam"_s);
    EXPECT_GT(captionWidth, header.lblCaption->sizeHint().width());
    // Renders the label's rich text back to plain text, so the checks compare what the reader sees
    // rather than the exact markup.
    const auto shown = [&header] {
        QTextDocument document;
        document.setHtml(header.lblDescription->text());
        return document.toPlainText();
    };
    header.setDescription(u"&Tamam"_s);
    EXPECT_EQ(shown(), u"Tamam"_s);
    // "&&" is one ampersand; markup is text.
    header.setDescription(u"A && <b>B</b>"_s);
    EXPECT_EQ(shown(), u"A & <b>B</b>"_s);

    const QImage logo = header.imgLogo->pixmap().toImage();
    ASSERT_EQ(logo.size(), QSize(48, 48));
    // The pixel at (24, 20), near the middle of the image, must not be fully transparent.
    EXPECT_GT(qAlpha(logo.pixel(24, 20)), 0) << "the logo is drawn";
}
