#include "StyledShots.h"

#include "platform/ui/AppStyle.h"

#include <QApplication>
#include <QPainter>
#include <gtest/gtest.h>

ProgramStyle::ProgramStyle() : FPalette(QApplication::palette())
{
    applyAppStyle(*qApp);
}

ProgramStyle::~ProgramStyle()
{
    qApp->setStyleSheet({});
    QApplication::setPalette(FPalette);
}

void saveShotsIfAsked(const QList<QImage> &shots)
{
    const QString path = qEnvironmentVariable("ARVISMS_SCREENSHOT");
    if (path.isEmpty() || shots.isEmpty())
        return;
    QImage picture(shots.first().width(), shots.first().height() * int(shots.size()), QImage::Format_ARGB32);
    QPainter painter(&picture);
    for (qsizetype i = 0; i < shots.size(); ++i)
        painter.drawImage(0, int(i) * shots.first().height(), shots[i]);
    painter.end();
    EXPECT_TRUE(picture.save(path));
}
