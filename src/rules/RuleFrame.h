#pragma once

#include "platform/ui/DataBinder.h"
#include "rules/RuleDefinitions.h"
#include "rules/RuleRow.h"
#include "shell/FrameContext.h"

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

class CheckBox10;
class CurrencyEdit;
class IntegerEdit;
class NullableTimeEdit;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class SettingsRow;

// The names and the table of one rule settings frame.
struct RuleFrameNames
{
    QString frame;
    QString query;
    QString dataSource;
    QString table;
    QString key;
    QString group;
    QString saveButton;
    QString cancelButton;
    RuleKind rule;
};

// What every rule settings frame shares: the single row of its table edited in place, the editors bound to
// it, enable rules that follow the editors' values (also when a discard or a saved default changes them),
// and "&Kaydet" and "&Vazgeç", enabled exactly while the row holds unsaved changes. Saving first takes the
// entry of the editor that has the focus, then validates; a refused row stays in editing as it is. Closing
// the frame with unsaved changes asks whether to save them, and may be refused. Under the settings a line
// tells when the rule last ran and what it queued, and whether its view is missing in the ERP database.
class RuleFrame : public QWidget
{
    Q_OBJECT
public:
    // Writes the row when it passes the frame's checks; false, with the reason shown, when it does not.
    // Throws DatabaseError when the database refuses the write.
    bool save();
    // Drops the unsaved changes; a row begun on an empty table disappears.
    void discard();
    bool hasUnsavedChanges() const;
    // Reads the rule's last run and its view again into the status line.
    void refreshStatus();

protected:
    // Opens the row; throws DatabaseError when the table cannot be read.
    RuleFrame(const FrameContext &context, const RuleFrameNames &names, QWidget *parent);

    // The message of the first check the row fails, or an empty text.
    virtual QString problem() const { return {}; }
    // Runs before every write of the row, whatever the switches.
    virtual void beforePost() {}

    // The layout inside the frame's group box, above the buttons.
    QVBoxLayout *body() const { return FBody; }

    // Editors inside the group box, bound to `field`; check boxes, radio groups, time editors and integer
    // editors write at once unless told otherwise, currency and message editors when they lose the focus.
    CheckBox10 *checkBox(const QString &name, const QString &caption, const QString &field);
    NullableTimeEdit *timeEdit(const QString &name, const QString &field);
    IntegerEdit *integerEdit(const QString &name, const QString &field,
                             DataBinder::WriteMode mode = DataBinder::WriteMode::Immediate);
    CurrencyEdit *currencyEdit(const QString &name, const QString &field);
    // The container `name` with one radio button per caption (ids 0, 1, ...), laid out in `columns`.
    struct RadioGroup
    {
        QWidget *widget;
        QButtonGroup *buttons;
    };
    RadioGroup radioGroup(const QString &name, const QStringList &captions, const QString &field,
                          int columns = 1);
    struct Message
    {
        QLabel *label;
        QPlainTextEdit *editor;
    };
    // A message editor and its label "Mesaj Metni (n/160)", n counting the text as it is typed.
    Message messageEditor(const QString &name, const QString &field);
    QLabel *label(const QString &text, QWidget *buddy, const QString &name = {});
    // A box captioned `caption` with the "En Az" and "En Çok" editors of a range.
    QGroupBox *rangeBox(const QString &caption, QWidget *min, QWidget *max);

    // `rule` runs whenever the editor's value changes, and once when the frame starts.
    void whenChanged(CheckBox10 *editor, const std::function<void()> &rule);
    void whenChanged(QButtonGroup *group, const std::function<void()> &rule);
    // Runs every rule once, in the order they were given, and makes the frame ready for entries.
    void start();

    // The current row; null values when there is none.
    RuleRow values() const;
    void setValue(const QString &field, const QVariant &value);

    // Stores the widest bounds in place of empty or zero ones.
    void defaultBounds(RuleRange range, const QString &minField, const QString &maxField);

    static void enable(std::initializer_list<QWidget *> widgets, bool enabled);

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateButtons();

    Dialogs &FDialogs;
    Connection &FErp;
    const RuleDefinition &FRule;
    QLabel *FStatus;
    std::vector<std::function<void()>> FRules;
    SettingsRow *FRow;
    DataBinder *FBinder;
    QVBoxLayout *FBody;
    QWidget *FBox;
    QPushButton *FSave;
    QPushButton *FCancel;
};
