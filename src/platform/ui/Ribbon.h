#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QTabWidget>

class QHBoxLayout;
class QToolButton;

// One captioned group of large buttons on a ribbon tab; sections inside it are divided by a line.
class RibbonGroup : public QFrame
{
    Q_OBJECT
public:
    explicit RibbonGroup(const QString &caption, QWidget *parent = nullptr);

    // A large button, icon over caption, with the theme icon `iconName` (see Icons::icon) and the hint
    // `hint`, or the caption when no hint is given. Long captions wrap over two lines; text() stays the
    // caption.
    QToolButton *addButton(const QString &objectName, const QString &caption, const QString &iconName,
                           const QString &hint = {});
    // Starts a new section: the buttons added from now on stand after a dividing line.
    void addSection();

private:
    QHBoxLayout *FButtons;
};

// The ribbon: tabs of groups of large buttons.
class Ribbon : public QTabWidget
{
    Q_OBJECT
public:
    explicit Ribbon(QWidget *parent = nullptr);

    using QTabWidget::addTab;
    // A new tab captioned `caption`; its groups are added with addGroup.
    QWidget *addTab(const QString &caption);
    // A group placed after the groups already on `tab`.
    RibbonGroup *addGroup(QWidget *tab, const QString &caption);
};

// Commands that are enabled and disabled as one. A command added later takes the group's state.
class CommandGroup : public QObject
{
    Q_OBJECT
public:
    explicit CommandGroup(QObject *parent = nullptr);

    void add(QWidget *command);
    bool isEnabled() const { return FEnabled; }
    void setEnabled(bool enabled);

private:
    QList<QPointer<QWidget>> FCommands;
    bool FEnabled = true;
};
