#include "shell/HeaderFrame.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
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

    for (int width : {640, 1024, 300, 480}) {
        SCOPED_TRACE(width);
        dialog.resize(width, 400);
        QCoreApplication::processEvents();
        ASSERT_EQ(dialog.width(), width);
        EXPECT_EQ(header->height(), 60);
        EXPECT_EQ(header->imgLogo->geometry(), QRect(header->width() - 48 - 6, 6, 48, 48));
        EXPECT_LT(header->lblDescription->geometry().right(), header->imgLogo->x());
        EXPECT_LE(header->lblDescription->geometry().bottom(), 60);
    }
}

TEST(TfrHeader, ShowsABoldCaptionAmpersandsAndTheLogo)
{
    TfrHeader header;
    const QString description =
        u"Lütfen mesaj göndermek için gerekli bilgileri giriniz ve &Tamam düğmesine basınız."_s;
    header.setDescription(description);
    EXPECT_EQ(header.lblDescription->text(), description);
    EXPECT_TRUE(header.lblDescription->wordWrap());
    EXPECT_TRUE(header.lblCaption->font().bold());
    EXPECT_FALSE(header.lblDescription->font().bold());

    // An "&" taken for a mnemonic would take no room; shown as text it widens the label.
    header.setCaption(u"&Tamam"_s);
    header.setDescription(u"&Tamam"_s);
    const int captionWidth = header.lblCaption->sizeHint().width();
    const int descriptionWidth = header.lblDescription->sizeHint().width();
    header.setCaption(u"Tamam"_s);
    header.setDescription(u"Tamam"_s);
    EXPECT_GT(captionWidth, header.lblCaption->sizeHint().width());
    EXPECT_GT(descriptionWidth, header.lblDescription->sizeHint().width());

    const QImage logo = header.imgLogo->pixmap().toImage();
    ASSERT_EQ(logo.size(), QSize(48, 48));
    EXPECT_GT(qAlpha(logo.pixel(24, 20)), 0) << "the logo is drawn";
}
