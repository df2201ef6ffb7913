/*
 * Builds a ribbon as a tab widget whose tabs each hold captioned groups in a row that ends in a
 * stretch. Each group is a frame with a row of large buttons and dividing lines, with its caption
 * under them. The buttons measure and paint themselves from a style option whose text is the
 * caption wrapped over two lines, so their `text()` keeps the plain caption. A command group holds
 * guarded pointers to widgets and applies one enabled state to those still alive.
 */
#include "Ribbon.h"

#include "Icons.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

// A caption of several words over two lines, split where the wider line is narrowest.
QString wrapped(const QString &caption, const QFontMetrics &metrics)
{
    // Skipping empty parts keeps doubled spaces from making empty lines; a single word skips the
    // loop and comes back unchanged.
    const QStringList words = caption.split(u' ', Qt::SkipEmptyParts);
    QString best = caption;
    int bestWidth = INT_MAX;
    // Split i puts the first i words on the first line. For word widths 10, 20 and 30 with a space
    // of 5, split 1 gives max(10, 55) = 55 and split 2 gives max(35, 30) = 35, so split 2 wins.
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString first = words.first(i).join(u' ');
        const QString second = words.sliced(i).join(u' ');
        const int width = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        // The strict comparison keeps the earlier split on a tie.
        if (width < bestWidth) {
            bestWidth = width;
            best = first + u'\n' + second;
        }
    }
    return best;
}

// A large ribbon button: its caption wraps over two lines, and every one of them is two lines high so
// that the buttons of a ribbon line up.
class RibbonButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override
    {
        // Polishing first makes the style sheet's font and icon size apply before measuring.
        ensurePolished();
        const QStyleOptionToolButton option = wrappedOption();
        const QFontMetrics metrics = fontMetrics();
        // At least two lines high even for a one-line caption, so that every button of the row has
        // the same height.
        const QSize text = metrics.size(Qt::TextShowMnemonic, option.text)
                               .expandedTo(metrics.size(0, QStringLiteral("X\nX")));
        // The width takes a space of padding on each side of the text; the height is the icon, a
        // 4-pixel gap, then the text.
        const QSize contents(
            std::max(option.iconSize.width(), text.width() + 2 * metrics.horizontalAdvance(u' ')),
            option.iconSize.height() + 4 + text.height());
        return style()->sizeFromContents(QStyle::CT_ToolButton, &option, contents, this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        // Painting through the wrapped option because the base paint would draw the unwrapped
        // `text()`.
        painter.drawComplexControl(QStyle::CC_ToolButton, wrappedOption());
    }

private:
    QStyleOptionToolButton wrappedOption() const
    {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text = wrapped(text(), fontMetrics());
        return option;
    }
};

} // namespace

RibbonGroup::RibbonGroup(const QString &caption, QWidget *parent) : QFrame(parent), FButtons(new QHBoxLayout)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 0);
    layout->setSpacing(2);
    FButtons->setSpacing(1);
    // Stretch 1 gives the button row any extra height, so the caption stays at the bottom; adding
    // the layout also parents FButtons.
    layout->addLayout(FButtons, 1);
    auto *label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("ribbonGroupCaption"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

QToolButton *RibbonGroup::addButton(const QString &objectName, const QString &caption,
                                    const QString &iconName, const QString &hint)
{
    auto *button = new RibbonButton(this);
    button->setObjectName(objectName);
    button->setText(caption);
    // An empty hint falls back to the caption.
    button->setToolTip(hint.isEmpty() ? caption : hint);
    button->setIcon(Icons::icon(iconName));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    FButtons->addWidget(button);
    return button;
}

void RibbonGroup::addSection()
{
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("ribbonSection"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    FButtons->addWidget(line);
}

Ribbon::Ribbon(QWidget *parent) : QTabWidget(parent)
{
    // A fixed vertical policy keeps the ribbon at its size hint instead of growing with the
    // window.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QWidget *Ribbon::addTab(const QString &caption)
{
    auto *tab = new QWidget(this);
    auto *layout = new QHBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    // This trailing stretch keeps the groups packed to the left; addGroup inserts before it.
    layout->addStretch();
    QTabWidget::addTab(tab, caption);
    return tab;
}

RibbonGroup *Ribbon::addGroup(QWidget *tab, const QString &caption)
{
    // Precondition: `tab` comes from addTab, so its layout is a QHBoxLayout whose last item is the
    // stretch.
    auto *layout = qobject_cast<QHBoxLayout *>(tab->layout());
    auto *group = new RibbonGroup(caption, tab);
    // Index count() - 1 is the stretch, so each new group goes after the existing groups and
    // before it.
    layout->insertWidget(layout->count() - 1, group);
    return group;
}

CommandGroup::CommandGroup(QObject *parent) : QObject(parent) {}

void CommandGroup::add(QWidget *command)
{
    // A command added later takes the group's current state right away.
    command->setEnabled(FEnabled);
    FCommands.append(command);
}

void CommandGroup::setEnabled(bool enabled)
{
    FEnabled = enabled;
    // A guarded pointer becomes null when its widget is destroyed; such entries are skipped rather
    // than removed.
    for (const QPointer<QWidget> &command : std::as_const(FCommands))
        if (command)
            command->setEnabled(enabled);
}
