#pragma once

#include "DataCells.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QVariant>
#include <functional>

struct DataField
{
    DataField() = default;
    DataField(const QString &fieldName, QMetaType::Type fieldType, int fieldSize = 0)
        : name(fieldName), type(fieldType), size(fieldSize)
    {
    }

    QString name;
    QMetaType::Type type = QMetaType::QString;
    int size = 0;
    QString displayLabel;
    bool visible = true;
    bool readOnly = false;

    QString caption() const { return displayLabel.isEmpty() ? name : displayLabel; }
};

using DataRow = QList<QVariant>;

// Rows held in memory with a current row and an edit buffer, as the forms and grids work with them: open,
// scroll, edit, append, post, cancel, delete. A null value is a null QVariant of the field's type. Posting
// and deleting go to the store of a subclass (a table, statements) before the rows change.
// The values are kept column by column in their fields' types (DataCells), so a million rows stay compact.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };

    explicit DataSet(QObject *parent = nullptr);

    State state() const { return FState; }
    bool isActive() const { return FState != State::Inactive; }
    void close();

    const QList<DataField> &fields() const { return FFields; }
    // Letter case is ignored; -1 when there is no such field.
    int fieldIndex(const QString &name) const;
    // The same, but throws DatabaseError when there is no such field.
    int requireFieldIndex(const QString &name) const;
    // Throws DatabaseError when there is no such field.
    DataField &field(const QString &name);

    int rowCount() const { return FFields.isEmpty() ? 0 : FCells.rowCount(); }
    int currentRow() const { return FCurrent; }
    // Moves to `row` after posting (or, when nothing changed, cancelling) a pending edit.
    void setCurrentRow(int row);
    // Moves to the first row whose `field` equals `value`; false, without moving, when there is none.
    bool locate(const QString &field, const QVariant &value);

    QVariant value(int row, int column) const
    {
        Q_ASSERT(column >= 0 && column < FFields.size());
        return FCells.value(row, column);
    }
    // A copy of one row's values, in field order.
    DataRow row(int row) const;
    // Every row's values, row-major: the value of `row`, `column` is at row * fields().size() + column.
    QList<QVariant> values() const { return FCells.toList(); }
    // Every value as stored; a copy costs nothing and stays as it is while the data set changes, so it may
    // be read on another thread.
    const DataCells &cells() const { return FCells; }
    QVariant value(const QString &field) const;
    // Writes into the current row, entering the edit state first when browsing.
    void setValue(const QString &field, const QVariant &value);
    void setValue(int column, const QVariant &value);

    void edit();
    void append();
    void post();
    void cancel();
    // Deletes the current row; a row being appended is only cancelled.
    void remove();
    // Posts a changed row, cancels an unchanged one.
    void checkBrowseMode();
    bool hasUnsavedChanges() const { return FModified && (FState == State::Edit || FState == State::Insert); }

    // Runs at the start of every post; it may change the row's values, or throw to refuse it.
    void setBeforePost(std::function<void()> handler) { FBeforePost = std::move(handler); }

Q_SIGNALS:
    void aboutToReset();
    void reset();
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentRowChanged(int row);
    void stateChanged(DataSet::State state);

protected:
    // Replaces fields and rows (`values` row-major, as values() holds them) and opens the data set at
    // `current` (clamped). Throws DatabaseError when `values` is not whole rows.
    void setContent(QList<DataField> fields, const QList<QVariant> &values, int current = 0);
    // The same with values already stored by column, one column per field.
    void setContent(QList<DataField> fields, DataCells cells, int current = 0);
    DataRow emptyRow() const;

    // The store behind the rows. `values` may be completed by it (an identity, a re-read row).
    virtual void storeInsert(DataRow &values) { Q_UNUSED(values) }
    virtual void storeUpdate(const DataRow &old, DataRow &values)
    {
        Q_UNUSED(old)
        Q_UNUSED(values)
    }
    virtual void storeDelete(const DataRow &old) { Q_UNUSED(old) }

private:
    void writeRow(int row, const DataRow &values);
    // Takes the current row out of the rows, without its store, and browses what follows it.
    void dropCurrentRow();
    void requireActive() const;
    void requireCurrent() const;
    void setState(State state);

    State FState = State::Inactive;
    QList<DataField> FFields;
    DataCells FCells;
    int FCurrent = -1;
    DataRow FOriginal;
    bool FModified = false;
    std::function<void()> FBeforePost;
};
