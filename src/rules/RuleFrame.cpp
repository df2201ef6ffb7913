/*
 * Builds the settings frame shared by all rules: a SettingsRow opened on the rule's table, a
 * DataBinder that ties the editors made by the helper methods to the row's fields, a group box
 * with save and cancel buttons, and a status label. A subclass adds its editors through the
 * helpers, registers enable rules with whenChanged and then calls start, which runs those rules
 * once, places the status line and sets the buttons. The binder's unsavedChangesChanged signal
 * drives the buttons. save commits the focused editor, asks problem() whether to refuse and posts
 * the row, and beforePost is hooked on the row so it runs just before each write.
 */
#include "RuleFrame.h"

#include "SettingsRow.h"
#include "compose/SmsLength.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/ui/CheckBox10.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/NumberEdits.h"
#include "rules/RuleStatus.h"
#include "shell/SettingsBox.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// FRule refers to an entry of the static rule table, which outlives the frame.
RuleFrame::RuleFrame(const FrameContext &context, const RuleFrameNames &names, QWidget *parent)
    : QWidget(parent), FDialogs(context.dialogs), FErp(context.conSMS), FRule(ruleDefinition(names.rule)),
      FStatus(new QLabel(this)), FRow(new SettingsRow(context.conSMS, names.table, names.key, this))
{
    setObjectName(names.frame);
    FRow->setObjectName(names.query);
    FRow->open();

    FBinder = new DataBinder(*FRow, this);
    FBinder->setObjectName(names.dataSource);
    // With an empty table, a row is begun for the entries; discard then removes it again.
    FBinder->setAppendWhenEmpty(true);

    auto *box = new QGroupBox(names.group, this);
    FBox = box;
    FSave = new QPushButton(u"&Kaydet"_s, box);
    FSave->setObjectName(names.saveButton);
    FCancel = new QPushButton(u"&Vazgeç"_s, box);
    FCancel->setObjectName(names.cancelButton);
    FBody = new QVBoxLayout;
    placeSettingsBox(*this, box, FBody, FSave, FCancel);
    FStatus->setObjectName(u"lblSonCalisma"_s);
    FStatus->setWordWrap(true);

    // The hook sits on the row rather than in save, so the subclass's beforePost runs on every
    // write of the row.
    FRow->setBeforePost([this] { beforePost(); });
    connect(FBinder, &DataBinder::unsavedChangesChanged, this, &RuleFrame::updateButtons);
    connect(FSave, &QPushButton::clicked, this, guarded(FDialogs, this, &RuleFrame::save));
    connect(FCancel, &QPushButton::clicked, this, guarded(FDialogs, this, &RuleFrame::discard));
}

bool RuleFrame::save()
{
    // Alt+K leaves the focus where it was: the entry waiting in that editor goes into the row first.
    FBinder->commit();
    // When nothing changed even after the commit, the save counts as done, with no check and no
    // write.
    if (!FRow->hasUnsavedChanges())
        return true;
    // A refused row is not posted and keeps its entries in editing, so the user can correct them.
    if (const QString message = problem(); !message.isEmpty()) {
        FDialogs.information(message);
        return false;
    }
    // post may throw DatabaseError. The status is then not refreshed and the exception goes to the
    // caller; closeEvent catches it.
    FRow->post();
    refreshStatus();
    return true;
}

void RuleFrame::discard()
{
    FBinder->cancel();
}

bool RuleFrame::hasUnsavedChanges() const
{
    return FBinder->hasUnsavedChanges();
}

void RuleFrame::refreshStatus()
{
    // The status is read through the SMS connection, judged at the current moment.
    FStatus->setText(ruleStatusText(readRuleStatus(FErp, FRule, QDateTime::currentDateTime())));
}

CheckBox10 *RuleFrame::checkBox(const QString &name, const QString &caption, const QString &field)
{
    auto *editor = new CheckBox10(caption, FBox);
    editor->setObjectName(name);
    FBinder->bind(editor, field);
    return editor;
}

NullableTimeEdit *RuleFrame::timeEdit(const QString &name, const QString &field)
{
    auto *editor = new NullableTimeEdit(FBox);
    editor->setObjectName(name);
    FBinder->bind(editor, field, DataBinder::WriteMode::Immediate);
    return editor;
}

IntegerEdit *RuleFrame::integerEdit(const QString &name, const QString &field, DataBinder::WriteMode mode)
{
    auto *editor = new IntegerEdit(FBox);
    editor->setObjectName(name);
    FBinder->bind(editor, field, mode);
    return editor;
}

CurrencyEdit *RuleFrame::currencyEdit(const QString &name, const QString &field)
{
    auto *editor = new CurrencyEdit(FBox);
    editor->setObjectName(name);
    FBinder->bind(editor, field, DataBinder::WriteMode::OnFocusOut);
    return editor;
}

RuleFrame::RadioGroup RuleFrame::radioGroup(const QString &name, const QStringList &captions,
                                            const QString &field, int columns)
{
    auto *container = new QWidget(FBox);
    container->setObjectName(name);
    auto *grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(container);
    group->setObjectName(name + u"Grup"_s);
    // Each button's id is its caption index, and that id is the value bound to the field. With
    // columns 2, id 3 lands in row 1, column 1.
    for (int id = 0; id < captions.size(); ++id) {
        auto *button = new QRadioButton(captions.at(id), container);
        button->setObjectName(name + QString::number(id));
        group->addButton(button, id);
        grid->addWidget(button, id / columns, id % columns);
    }
    FBinder->bind(group, field);
    return {container, group};
}

RuleFrame::Message RuleFrame::messageEditor(const QString &name, const QString &field)
{
    auto *editor = new QPlainTextEdit(FBox);
    editor->setObjectName(name);
    editor->setTabChangesFocus(true);
    editor->setMinimumSize(300, 90);
    auto *caption = new QLabel(FBox);
    caption->setBuddy(editor);
    // count runs once now, so the label shows a count before any typing, and again on every
    // textChanged. It shows smsLength's character count against kSmsLength.
    const auto count = [editor, caption] {
        caption->setText(
            u"Mesaj Metni (%1/%2)"_s.arg(smsLength(editor->toPlainText()).characters).arg(kSmsLength));
    };
    connect(editor, &QPlainTextEdit::textChanged, caption, count);
    count();
    FBinder->bind(editor, field, DataBinder::WriteMode::OnFocusOut);
    return {caption, editor};
}

QLabel *RuleFrame::label(const QString &text, QWidget *buddy, const QString &name)
{
    auto *shown = new QLabel(text, FBox);
    shown->setObjectName(name);
    shown->setBuddy(buddy);
    return shown;
}

QGroupBox *RuleFrame::rangeBox(const QString &caption, QWidget *min, QWidget *max)
{
    auto *box = new QGroupBox(caption, FBox);
    auto *layout = new QHBoxLayout(box);
    // Each label is the buddy of its editor, so its mnemonic moves the focus there; the editors
    // take the stretch of the row.
    for (auto [text, editor] : {std::pair(u"En Az"_s, min), std::pair(u"En Çok"_s, max)}) {
        auto *shown = new QLabel(text, box);
        shown->setBuddy(editor);
        layout->addWidget(shown);
        layout->addWidget(editor, 1);
    }
    return box;
}

void RuleFrame::whenChanged(CheckBox10 *editor, const std::function<void()> &rule)
{
    // The rule is kept in FRules as well as connected, so start can run it without any signal.
    connect(editor, &QCheckBox::toggled, this, rule);
    FRules.push_back(rule);
}

void RuleFrame::whenChanged(QButtonGroup *group, const std::function<void()> &rule)
{
    // For an exclusive group, idToggled fires both for the button turned off and for the one
    // turned on, so rule runs twice per change and must give the same result on each call.
    connect(group, &QButtonGroup::idToggled, this, rule);
    FRules.push_back(rule);
}

void RuleFrame::start()
{
    // The rules run on the loaded row before anything is shown, so the enabled states match the
    // stored values from the start.
    for (const std::function<void()> &rule : FRules)
        rule();
    // The status label goes last into the body, below every editor the subclass added before
    // calling start.
    FBody->addWidget(FStatus);
    refreshStatus();
    updateButtons();
}

RuleRow RuleFrame::values() const
{
    return RuleRow::current(*FRow);
}

void RuleFrame::setValue(const QString &field, const QVariant &value)
{
    FRow->setValue(field, value);
}

void RuleFrame::defaultBounds(RuleRange range, const QString &minField, const QString &maxField)
{
    // fill writes the widest bound only where isNoBound holds for the stored value, so a bound
    // already set stays. Both fields are judged on one snapshot of the row, taken before either
    // write.
    const RuleBounds bounds = widestBounds(range);
    const RuleRow row = values();
    const auto fill = [this, &row](const QString &field, double none) {
        if (isNoBound(row.value(field)))
            setValue(field, none);
    };
    fill(minField, bounds.min);
    fill(maxField, bounds.max);
}

void RuleFrame::enable(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *widget : widgets)
        widget->setEnabled(enabled);
}

void RuleFrame::closeEvent(QCloseEvent *event)
{
    // With no unsaved changes the frame closes without asking.
    if (!hasUnsavedChanges()) {
        event->accept();
        return;
    }
    switch (FDialogs.questionOrCancel(u"Kaydedilmemiş değişiklikler var. Kaydedilsin mi?"_s)) {
    case Dialogs::Answer::Yes:
        try {
            // When save returns false, for a refused row whose reason is already shown, the frame
            // stays open.
            event->setAccepted(save());
        } catch (const DatabaseError &error) {
            // The frame stays open with the row in editing; the close must not leave half done.
            FDialogs.error(error.message());
            event->ignore();
        }
        break;
    case Dialogs::Answer::No:
        // On No, the changes are dropped before the frame closes.
        discard();
        event->accept();
        break;
    case Dialogs::Answer::Cancel:
        event->ignore();
        break;
    }
}

void RuleFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The last-run line is read again each time the frame is shown, so it reflects runs made while
    // the frame was hidden.
    refreshStatus();
}

void RuleFrame::updateButtons()
{
    // Both buttons follow the binder's unsaved state. The signal connected in the constructor
    // keeps them current, and start sets them once.
    const bool unsaved = hasUnsavedChanges();
    FSave->setEnabled(unsaved);
    FCancel->setEnabled(unsaved);
}
