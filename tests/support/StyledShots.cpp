/*
 * While in scope, ProgramStyle applies the program's style to the application. Its constructor
 * saves the palette, and its destructor clears the style sheet and restores that palette.
 * saveShotsIfAsked() stacks images into one file.
 */
#include "StyledShots.h"

#include "platform/ui/AppStyle.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>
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
    // Shots of different sizes: as wide as the widest, one under the other.
    int width = 0;
    int height = 0;
    for (const QImage &shot : shots) {
        width = std::max(width, shot.width());
        height += shot.height();
    }
    QImage picture(width, height, QImage::Format_ARGB32);
    // Shots narrower than the widest leave white to their right.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    int top = 0;
    for (const QImage &shot : shots) {
        painter.drawImage(0, top, shot);
        top += shot.height();
    }
    painter.end();
    // EXPECT rather than ASSERT, so a failed save marks the test failed without stopping it.
    EXPECT_TRUE(picture.save(path));
}
