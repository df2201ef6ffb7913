/*
 * A tool window that lists placeholders with their descriptions. Ekle or a double-click inserts
 * the selected placeholder's text at the caret of a target editor. The target is either the editor
 * passed in, which then stays fixed, or the last editable text editor outside this window to get
 * the focus. Ctrl+C on the list copies the placeholder's own text. Goster reuses a visible window
 * or creates one.
 */
#include "SablonListesiForm.h"

#include "gateway/SMSConstV2.h"
#include "platform/Named.h"
#include "platform/ui/WholeGlyphDelegate.h"
#include "shell/HeaderFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// An editor of several lines of text that takes input.
bool isMemoEditor(const QWidget *widget)
{
    // Read-only editors do not count, so Ekle is never enabled for text that only displays.
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return !rich->isReadOnly();
    return false;
}

void insertAtCaret(QWidget *memo, const QString &text)
{
    // Inserts plain text at the editor's cursor; any other widget type is left untouched.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(memo))
        plain->insertPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(memo))
        rich->insertPlainText(text);
}

} // namespace

TfrmSMSSablon::TfrmSMSSablon(QWidget *owner, const QList<MessagePlaceholder> &templates, QWidget *memo)
    : QWidget(owner, Qt::Window), header(new TfrHeader(this)), lvSablon(new QTreeWidget(this)),
      Label1(new QLabel(this)),
      btnEkle(named(new QPushButton(QStringLiteral("&Ekle"), this), QStringLiteral("btnEkle"))),
      btnKapat(named(new QPushButton(QStringLiteral("&Kapat"), this), QStringLiteral("btnKapat")))
{
    setObjectName(QStringLiteral("frmSMSSablon"));
    // Closing deletes the window. Goster therefore checks visibility, and an owner's QPointer
    // reads null after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("SMS Şablonları"));
    resize(560, 360);

    header->setCaption(QStringLiteral("SMS Şablonları"));
    header->setDescription(
        QStringLiteral("Lütfen kullanmak istediğiniz şablonu seçiniz ve Ekle düğmesine basınız."));

    lvSablon->setObjectName(QStringLiteral("lvSablon"));
    lvSablon->setHeaderLabels({QStringLiteral("Şablon"), QStringLiteral("Açıklama")});
    lvSablon->setRootIsDecorated(false);
    lvSablon->setItemsExpandable(false);
    lvSablon->setUniformRowHeights(true);
    lvSablon->setItemDelegate(new WholeGlyphDelegate(lvSablon));
    lvSablon->setAllColumnsShowFocus(true);
    lvSablon->setSelectionMode(QAbstractItemView::SingleSelection);
    lvSablon->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSablon->header()->setSectionsMovable(false);
    lvSablon->header()->setStretchLastSection(true);
    // Column 0 gets a fixed width: the widest placeholder plus three average characters and 12
    // pixels.
    lvSablon->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    int widest = 0;
    for (const MessagePlaceholder &placeholder : templates) {
        lvSablon->addTopLevelItem(new QTreeWidgetItem({placeholder.text, placeholder.description}));
        widest = qMax(widest, lvSablon->fontMetrics().horizontalAdvance(placeholder.text));
    }
    lvSablon->header()->resizeSection(0, widest + 3 * lvSablon->fontMetrics().averageCharWidth() + 12);
    // The filter sees Ctrl+C before the list does, so lvSablonKeyDown can replace the list's own
    // copy.
    lvSablon->installEventFilter(this);

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Ctrl + C tuşu ile seçili şablonu kopyalayabilirsiniz."));

    auto *group = new QGroupBox(QStringLiteral("SMS Şablonları"), this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(lvSablon);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label1, 1);
    buttons->addWidget(btnEkle);
    buttons->addWidget(btnKapat);

    QVBoxLayout *body = bodyBelowHeader(*this, header);
    body->addWidget(group, 1);
    body->addLayout(buttons);

    connect(btnEkle, &QPushButton::clicked, this, &TfrmSMSSablon::btnEkleClick);
    connect(btnKapat, &QPushButton::clicked, this, &QWidget::close);

    // The connection ends with this window.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { activeControlChanged(now); });
    connect(lvSablon, &QTreeWidget::itemDoubleClicked, this, [this] { insertSelected(); });
    // A given editor fixes the target, and focus changes are ignored from then on. Otherwise the
    // target starts as the focused widget if it is an editable text editor.
    FMemoGiven = memo != nullptr;
    FMemo = FMemoGiven                                  ? memo
            : isMemoEditor(QApplication::focusWidget()) ? QApplication::focusWidget()
                                                        : nullptr;
    // Without a target, Ekle is disabled. A double-click then inserts nothing, because
    // insertSelected returns false.
    btnEkle->setEnabled(!FMemo.isNull());
}

TfrmSMSSablon *TfrmSMSSablon::Goster(QWidget *owner)
{
    TfrmSMSSablon *window = nullptr;
    for (QWidget *topLevel : QApplication::topLevelWidgets()) {
        // A closed window is hidden until its deletion runs.
        if (topLevel->metaObject() == &staticMetaObject && topLevel->isVisible()) {
            window = static_cast<TfrmSMSSablon *>(topLevel);
            break;
        }
    }
    if (!window)
        window = new TfrmSMSSablon(owner);
    window->show();
    // Clears only the minimized flag and keeps any other window state.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    return window;
}

void TfrmSMSSablon::activeControlChanged(QWidget *now)
{
    // Focus leaving the program, or coming into this window to pick a row, keeps the memo it left.
    if (FMemoGiven || !now || now->window() == this)
        return;
    // Focus moving to any other widget outside this window replaces the target, or clears it if
    // that widget is not an editable editor.
    FMemo = isMemoEditor(now) ? now : nullptr;
    btnEkle->setEnabled(!FMemo.isNull());
}

bool TfrmSMSSablon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvSablon && event->type() == QEvent::KeyPress &&
        lvSablonKeyDown(*static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool TfrmSMSSablon::lvSablonKeyDown(const QKeyEvent &event)
{
    // Any Ctrl combination with C counts, Ctrl+Shift+C included; other keys go on to the list.
    if (!event.modifiers().testFlag(Qt::ControlModifier) || event.key() != Qt::Key_C)
        return false;
    // The list's own copy would take the focused cell, which may be the description.
    const QList<QTreeWidgetItem *> selected = lvSablon->selectedItems();
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected.first()->text(0));
    // Returns true even with nothing selected, so the list's own copy never runs.
    return true;
}

void TfrmSMSSablon::btnEkleClick()
{
    // The focus goes back to the editor only after an insertion; the window closes either way.
    if (insertSelected()) {
        FMemo->activateWindow();
        FMemo->setFocus();
    }
    close();
}

bool TfrmSMSSablon::insertSelected()
{
    const QList<QTreeWidgetItem *> selected = lvSablon->selectedItems();
    if (!FMemo || selected.isEmpty())
        return false;
    insertAtCaret(FMemo, selected.first()->text(0));
    return true;
}
