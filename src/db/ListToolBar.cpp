/*
 * Builds the list toolbar of a frame: a bar that cannot be moved, floated or given a context menu,
 * with three auto-raised text-beside-icon buttons added left to right. The pointers come back
 * together so the frame can connect their clicks.
 */
#include "ListToolBar.h"

#include "platform/Named.h"

#include <QIcon>
#include <QToolBar>
#include <QToolButton>

namespace {

QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &text, const QString &hint,
                        const QString &iconName)
{
    auto *button = named(new QToolButton(bar), name);
    button->setText(text);
    button->setToolTip(hint);
    // QIcon::fromTheme gives an empty icon when the theme lacks the name, leaving only the text.
    button->setIcon(QIcon::fromTheme(iconName));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

} // namespace

ListToolBar createListToolBar(QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    // The button pointers start null and are set as each button is made. The bar is the parent of
    // every button, so the struct owns nothing.
    ListToolBar tools{bar, nullptr, nullptr, nullptr};
    tools.btnEkle = toolButton(bar, QStringLiteral("btnEkle"), QStringLiteral("&Ekle..."),
                               QStringLiteral("Ekle"), QStringLiteral("list-add"));
    tools.btnDuzenle = toolButton(bar, QStringLiteral("btnDuzenle"), QStringLiteral("Düzenle..."),
                                  QStringLiteral("Düzenle"), QStringLiteral("document-edit"));
    tools.btnSil = toolButton(bar, QStringLiteral("btnSil"), QStringLiteral("Sil"), QStringLiteral("Sil"),
                              QStringLiteral("edit-delete"));
    return tools;
}
