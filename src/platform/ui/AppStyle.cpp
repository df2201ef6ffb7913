/*
 * Switches the whole application to the Fusion style, recolours six roles of that style's standard
 * palette, then applies the ribbon style sheet read from the program's resources on top.
 */
#include "AppStyle.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

void applyAppStyle(QApplication &app)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(0xdf, 0xe9, 0xf5));
    palette.setColor(QPalette::Button, QColor(0xe8, 0xf0, 0xfa));
    palette.setColor(QPalette::AlternateBase, QColor(0xef, 0xf4, 0xfb));
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0x7b, 0xcc));
    palette.setColor(QPalette::ToolTipBase, QColor(0xf7, 0xfa, 0xff));
    palette.setColor(QPalette::ToolTipText, QColor(0x15, 0x42, 0x8b));
    QApplication::setPalette(palette);

    // When the resource cannot be opened, the palette stays in force without a sheet and no error
    // is raised.
    QFile sheet(QStringLiteral(":/arvisms/AppStyle.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
}
