#pragma once

#include <QList>
#include <QObject>
#include <QVariant>
#include <functional>
#include <vector>

class CheckBox10;
class DataSet;
class NullableEdit;
class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;

// Ties editors to fields of a data set's current row. The editors show the row, and show it again when the
// current row changes, the data set resets, or the row changes from elsewhere (a post's defaults, a cancel).
// An entry goes into the row at once (Immediate) or when its editor loses the focus (OnFocusOut); writing
// enters edit mode. An entry waiting for its focus-out counts as an unsaved change; commit() writes the
// waiting entries, which a form does before it validates and posts. Editors may be destroyed before the
// binder; the data set must not be while the binder is in use.
class DataBinder final : public QObject
{
    Q_OBJECT
public:
    enum class WriteMode
    {
        Immediate,
        OnFocusOut
    };

    explicit DataBinder(DataSet &data, QObject *parent = nullptr);

    // For a single-row settings table: the first entry while the data set has no row appends the row.
    void setAppendWhenEmpty(bool on) { FAppendWhenEmpty = on; }

    // Each throws DatabaseError when the data set is open and has no such field. Text editors store an
    // empty text as null. Check boxes and button groups write at once; a group stores the id of its checked
    // button, and shows a null, or a value no button has, with none checked.
    void bind(QLineEdit *editor, const QString &field, WriteMode mode);
    void bind(QPlainTextEdit *editor, const QString &field, WriteMode mode);
    void bind(NullableEdit *editor, const QString &field, WriteMode mode);
    void bind(CheckBox10 *editor, const QString &field);
    void bind(QButtonGroup *group, const QString &field);

    // Writes the entries waiting for a focus-out.
    void commit();
    // Drops the waiting entries, cancels the row's edit, and shows the row as stored.
    void cancel();
    bool hasUnsavedChanges() const;

Q_SIGNALS:
    void unsavedChangesChanged(bool unsaved);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding
    {
        QObject *editor;
        // The editor's class when bound; a widget being destroyed is no longer one.
        const QMetaObject *type;
        QString field;
        WriteMode mode;
        std::function<QVariant()> read;
        std::function<void(const QVariant &)> show;
    };

    void add(Binding binding);
    const Binding &binding(const QObject *editor) const;
    void edited(QObject *editor);
    // Writes the entries of `editors` into the current row, appending it where that is asked for.
    void write(const QList<QObject *> &editors);
    void showRow();
    QVariant fieldValue(const QString &field) const;
    void updateUnsaved();

    DataSet &FData;
    std::vector<Binding> FBindings;
    QList<QObject *> FPending;
    bool FAppendWhenEmpty = false;
    bool FShowing = false;
    bool FWriting = false;
    bool FUnsaved = false;
};
