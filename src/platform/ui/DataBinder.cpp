/*
 * Each bind call builds a Binding holding read and show functions for one editor, shows the
 * field's current value in it, then connects the editor's change signal to edited. edited writes
 * an Immediate entry into the data set at once and queues an OnFocusOut editor in FPending until
 * its focus-out, commit, cancel or a row change. The data set's signals lead to showRow, which
 * refreshes every editor that is not pending. FShowing keeps these refreshes from counting as
 * edits, and FWriting keeps the binder's own writes from triggering them. updateUnsaved emits
 * unsavedChangesChanged only when the combined state flips.
 */
#include "DataBinder.h"

#include "CheckBox10.h"
#include "NullableEdit.h"
#include "platform/data/DataSet.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateTime>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <algorithm>

namespace {

QVariant textValue(const QString &text)
{
    // Empty text and null map onto each other, so clearing an editor stores null and a null field
    // shows as empty text.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QString valueText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // A null equals only another null: null against an empty string or 0 counts as a change.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// A time of day goes into a date-time field on the date the field already holds, or else on 30.12.1899,
// the day zero of date-times that stand for a time of day.
QVariant storedValue(const QVariant &value, QMetaType::Type fieldType, const QVariant &old)
{
    // Every other value and field type passes through unchanged. Example: 14:30 entered into a
    // field holding some day at 10:00 gives that day at 14:30; into a null field it gives the
    // fixed day zero at 14:30.
    if (value.typeId() != QMetaType::QTime || fieldType != QMetaType::QDateTime)
        return value;
    const QDate date = old.isNull() ? QDate(1899, 12, 30) : old.toDateTime().date();
    return QDateTime(date, value.toTime());
}

} // namespace

DataBinder::DataBinder(DataSet &data, QObject *parent) : QObject(parent), FData(data)
{
    // Starts from the data set's state so that only later flips are signalled.
    FUnsaved = FData.hasUnsavedChanges();
    // Another row, or new rows: entries waiting for a focus-out belong to the row that was shown.
    const auto rowReplaced = [this] {
        // commit passes FPending itself to write, so clearing it from a signal raised during that
        // loop would pull the list out from under it; the row shown stays as it is until write
        // returns.
        if (FWriting)
            return;
        FPending.clear();
        showRow();
        updateUnsaved();
    };
    connect(&FData, &DataSet::reset, this, rowReplaced);
    connect(&FData, &DataSet::currentRowChanged, this, rowReplaced);
    // A change to another row leaves the editors alone but can still change the unsaved state.
    connect(&FData, &DataSet::rowChanged, this, [this](int row) {
        if (FWriting)
            return;
        if (row == FData.currentRow())
            showRow();
        updateUnsaved();
    });
    connect(&FData, &DataSet::stateChanged, this, [this] {
        if (!FWriting)
            updateUnsaved();
    });
}

void DataBinder::bind(QLineEdit *editor, const QString &field, WriteMode mode)
{
    add({editor, editor->metaObject(), field, mode, [editor] { return textValue(editor->text()); },
         [editor](const QVariant &value) {
             const QString text = valueText(value);
             if (editor->text() != text)
                 editor->setText(text);
         }});
    connect(editor, &QLineEdit::textChanged, this, [this, editor] { edited(editor); });
}

void DataBinder::bind(QPlainTextEdit *editor, const QString &field, WriteMode mode)
{
    add({editor, editor->metaObject(), field, mode, [editor] { return textValue(editor->toPlainText()); },
         [editor](const QVariant &value) {
             const QString text = valueText(value);
             if (editor->toPlainText() != text)
                 editor->setPlainText(text);
         }});
    connect(editor, &QPlainTextEdit::textChanged, this, [this, editor] { edited(editor); });
}

void DataBinder::bind(NullableEdit *editor, const QString &field, WriteMode mode)
{
    add({editor, editor->metaObject(), field, mode, [editor] { return editor->value(); },
         [editor](const QVariant &value) { editor->setValue(value); }});
    connect(editor, &NullableEdit::valueChanged, this, [this, editor] { edited(editor); });
}

void DataBinder::bind(CheckBox10 *editor, const QString &field)
{
    add({editor, editor->metaObject(), field, WriteMode::Immediate, [editor] { return editor->value(); },
         [editor](const QVariant &value) { editor->setValue(value); }});
    connect(editor, &QCheckBox::toggled, this, [this, editor] { edited(editor); });
}

void DataBinder::bind(QButtonGroup *group, const QString &field)
{
    add({group, group->metaObject(), field, WriteMode::Immediate,
         [group] { return group->checkedButton() ? QVariant(group->checkedId()) : QVariant(); },
         [group](const QVariant &value) {
             // A null, or an id that no button has, goes to the unchecking branch.
             if (QAbstractButton *button = value.isNull() ? nullptr : group->button(value.toInt())) {
                 button->setChecked(true);
             } else if (QAbstractButton *checked = group->checkedButton()) {
                 // An exclusive group never unchecks its last button itself.
                 group->setExclusive(false);
                 checked->setChecked(false);
                 group->setExclusive(true);
             }
         }});
    // Only the button that becomes checked reports an edit; the uncheck of the previous button in
    // the same click is ignored, so one click writes once.
    connect(group, &QButtonGroup::idToggled, this, [this, group](int, bool checked) {
        if (checked)
            edited(group);
    });
}

void DataBinder::commit()
{
    if (FPending.isEmpty())
        return;
    // Entries are written in the order they were first edited, then dropped from FPending so that
    // the following showRow shows the stored values in those editors as well.
    write(FPending);
    FPending.clear();
    showRow();
    updateUnsaved();
}

void DataBinder::cancel()
{
    FPending.clear();
    // Pending entries are dropped before the data set cancels, so the refreshes that the cancel's
    // signals cause, and the one here, overwrite those editors too.
    FData.cancel();
    showRow();
    updateUnsaved();
}

bool DataBinder::hasUnsavedChanges() const
{
    return FData.hasUnsavedChanges() || !FPending.isEmpty();
}

bool DataBinder::eventFilter(QObject *watched, QEvent *event)
{
    // A widget being destroyed loses the focus as a bare QWidget: its entry is dropped, not read.
    if (event->type() == QEvent::FocusOut && FPending.contains(watched) &&
        watched->metaObject()->inherits(binding(watched).type)) {
        // Only the editor losing focus is written; other pending editors keep waiting for their
        // own focus-out.
        write({watched});
        FPending.removeOne(watched);
        showRow();
        updateUnsaved();
    }
    return QObject::eventFilter(watched, event);
}

void DataBinder::add(Binding newBinding)
{
    // Only an open data set can be checked; while it is closed a wrong field name shows null here,
    // and the failure comes later from write's FData.field call.
    if (FData.isActive())
        FData.field(newBinding.field); // throws for a field the data set lacks
    QObject *editor = newBinding.editor;
    // Immediate editors need no filter: edited writes them.
    if (newBinding.mode == WriteMode::OnFocusOut)
        editor->installEventFilter(this);
    // Without touching the data set: a form's editors may outlive its data set by a moment.
    connect(editor, &QObject::destroyed, this, [this, editor] {
        FPending.removeOne(editor);
        std::erase_if(FBindings, [editor](const Binding &b) { return b.editor == editor; });
    });
    {
        // Shown before bind connects the change signal and with FShowing set, so the initial value
        // never counts as an edit.
        const QScopedValueRollback guard(FShowing, true);
        newBinding.show(fieldValue(newBinding.field));
    }
    FBindings.push_back(std::move(newBinding));
}

const DataBinder::Binding &DataBinder::binding(const QObject *editor) const
{
    // Callers pass only bound editors: edited is reached from connections made in bind, write and
    // eventFilter from editors in FPending, and the destroyed handler removes an editor from both
    // lists.
    return *std::find_if(FBindings.cbegin(), FBindings.cend(),
                         [editor](const Binding &b) { return b.editor == editor; });
}

void DataBinder::edited(QObject *editor)
{
    // Change signals raised while showing the row are the binder's own updates.
    if (FShowing)
        return;
    if (binding(editor).mode == WriteMode::Immediate) {
        write({editor});
        showRow();
    } else if (!FPending.contains(editor)) {
        // Queued once; the value is read when it is written, so later keystrokes add nothing.
        FPending.append(editor);
    }
    updateUnsaved();
}

void DataBinder::write(const QList<QObject *> &editors)
{
    const QScopedValueRollback guard(FWriting, true);
    for (QObject *editor : editors) {
        const Binding &b = binding(editor);
        const QMetaType::Type fieldType = FData.field(b.field).type;
        // Without an open data set with a current row the old value is null. Example: clearing an
        // editor then reads null, matches, and is skipped, so it never appends the single settings
        // row.
        const bool hasRow = FData.isActive() && FData.currentRow() >= 0;
        const QVariant old = hasRow ? FData.value(b.field) : QVariant();
        const QVariant value = storedValue(b.read(), fieldType, old);
        // Unchanged values are skipped, so retyping the same text does not put the row into edit
        // mode.
        if (sameValue(old, value))
            continue;
        if (!hasRow && FAppendWhenEmpty)
            FData.append();
        FData.setValue(b.field, value);
    }
}

void DataBinder::showRow()
{
    const QScopedValueRollback guard(FShowing, true);
    for (const Binding &b : FBindings) {
        // A pending editor keeps the operator's unwritten entry instead of the stored value.
        if (!FPending.contains(b.editor))
            b.show(fieldValue(b.field));
    }
}

QVariant DataBinder::fieldValue(const QString &field) const
{
    // Null when there is no open data set, no current row or no such field, so editors show empty
    // rather than throwing.
    if (!FData.isActive() || FData.currentRow() < 0 || FData.fieldIndex(field) < 0)
        return QVariant();
    return FData.value(field);
}

void DataBinder::updateUnsaved()
{
    const bool unsaved = hasUnsavedChanges();
    // Signals only a flip of the combined state.
    if (unsaved == FUnsaved)
        return;
    FUnsaved = unsaved;
    Q_EMIT unsavedChangesChanged(unsaved);
}
