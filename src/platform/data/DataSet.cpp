/*
 * Keeps a current row and a state over DataCells. append enters Insert, and the first setValue
 * while browsing enters Edit; post, cancel and remove return to Browse. edit copies the row into
 * FOriginal, so that cancel can write it back and the store hooks receive the old values.
 * FModified lets checkBrowseMode choose between post and cancel before any move or append.
 * Subclasses load rows through setContent and receive changes through the store hooks, which post
 * and remove call before the cells change; signals bracket each change for views.
 */
#include "DataSet.h"

#include "platform/Error.h"

#include <algorithm>

DataSet::DataSet(QObject *parent) : QObject(parent) {}

void DataSet::close()
{
    Q_EMIT aboutToReset();
    // The fields are kept. rowCount becomes 0 because the empty DataCells has no columns.
    FCells = DataCells();
    FCurrent = -1;
    FModified = false;
    setState(State::Inactive);
    Q_EMIT reset();
    Q_EMIT currentRowChanged(FCurrent);
}

int DataSet::fieldIndex(const QString &name) const
{
    // A linear scan without letter case, so among names differing only in case the first wins.
    for (int i = 0; i < FFields.size(); ++i) {
        if (FFields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int DataSet::requireFieldIndex(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Alan bulunamadı: %1").arg(name));
    return index;
}

DataField &DataSet::field(const QString &name)
{
    return FFields[requireFieldIndex(name)];
}

void DataSet::setCurrentRow(int row)
{
    requireActive();
    // Out-of-range rows and the current row are ignored silently, without posting or cancelling a
    // pending edit.
    if (row < 0 || row >= rowCount() || row == FCurrent)
        return;
    checkBrowseMode();
    // Cancelling an append may have removed a row before `row`.
    FCurrent = qMin(row, rowCount() - 1);
    Q_EMIT currentRowChanged(FCurrent);
}

bool DataSet::locate(const QString &fieldName, const QVariant &value)
{
    const int column = fieldIndex(fieldName);
    if (column < 0)
        return false;
    for (int row = 0; row < rowCount(); ++row) {
        // The first matching row wins. setCurrentRow does the move, so a pending edit is posted or
        // cancelled first unless the match is already current.
        if (this->value(row, column) == value) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

QVariant DataSet::value(const QString &fieldName) const
{
    requireCurrent();
    return value(FCurrent, requireFieldIndex(fieldName));
}

void DataSet::setValue(const QString &fieldName, const QVariant &value)
{
    setValue(requireFieldIndex(fieldName), value);
}

void DataSet::setValue(int column, const QVariant &value)
{
    requireCurrent();
    // Edit is entered only from Browse; in Insert the new row is written to directly.
    if (FState == State::Browse)
        edit();
    const QMetaType type(FFields.at(column).type);
    QVariant stored = value;
    // A null is retyped to the field's type. A value of another type is converted, so "42" for an
    // Int field becomes 42, and one that will not convert throws before the cell changes. The
    // stored type then matches, so a typed column is not widened here.
    if (value.isNull())
        stored = QVariant(type);
    else if (value.metaType() != type && !stored.convert(type))
        throw DatabaseError(QStringLiteral("\"%1\" değeri %2 alanı için geçerli değil.")
                                .arg(value.toString(), FFields.at(column).caption()));
    FCells.setValue(FCurrent, column, stored);
    FModified = true;
    Q_EMIT rowChanged(FCurrent);
}

void DataSet::edit()
{
    requireCurrent();
    if (FState != State::Browse)
        return;
    // Snapshot of the row as stored; calling edit again in Edit or Insert leaves it untouched.
    FOriginal = row(FCurrent);
    FModified = false;
    setState(State::Edit);
}

void DataSet::append()
{
    requireActive();
    checkBrowseMode();
    const int row = rowCount();
    Q_EMIT aboutToInsertRow(row);
    // A row of typed nulls is added. FModified stays false, so moving away before any setValue
    // cancels the append and removes the row.
    for (int column = 0; column < FFields.size(); ++column)
        FCells.append(column, QVariant(QMetaType(FFields.at(column).type)));
    Q_EMIT rowInserted(row);
    FOriginal = emptyRow();
    FCurrent = row;
    FModified = false;
    setState(State::Insert);
    Q_EMIT currentRowChanged(FCurrent);
}

void DataSet::post()
{
    if (FState != State::Edit && FState != State::Insert)
        return;
    // The handler may throw, which leaves the cells and the Edit or Insert state unchanged.
    if (FBeforePost)
        FBeforePost();
    // The hooks get a copy that they may complete, for instance with a new key or re-read values.
    // writeRow stores that completed copy, and only after the hook has succeeded.
    DataRow values = row(FCurrent);
    if (FState == State::Insert)
        storeInsert(values);
    else
        storeUpdate(FOriginal, values);
    writeRow(FCurrent, values);
    FModified = false;
    setState(State::Browse);
    Q_EMIT rowChanged(FCurrent);
}

void DataSet::cancel()
{
    if (FState == State::Insert) {
        dropCurrentRow();
    } else if (FState == State::Edit) {
        writeRow(FCurrent, FOriginal);
        FModified = false;
        setState(State::Browse);
        Q_EMIT rowChanged(FCurrent);
    }
}

void DataSet::remove()
{
    requireCurrent();
    if (FState == State::Insert) {
        cancel();
        return;
    }
    // In Edit the store receives the row as it was before the pending changes, not the unposted
    // edits.
    const DataRow old = FState == State::Edit ? FOriginal : row(FCurrent);
    storeDelete(old);
    dropCurrentRow();
}

void DataSet::dropCurrentRow()
{
    const int row = FCurrent;
    Q_EMIT aboutToRemoveRow(row);
    FCells.removeRow(row);
    // Removing row 4 of 5 makes row 3 current, and removing row 2 of 5 keeps 2, now the row that
    // followed. An emptied set gets -1.
    FCurrent = qMin(row, rowCount() - 1);
    FModified = false;
    Q_EMIT rowRemoved(row);
    setState(State::Browse);
    Q_EMIT currentRowChanged(FCurrent);
}

void DataSet::checkBrowseMode()
{
    if (FState == State::Edit || FState == State::Insert) {
        if (FModified)
            post();
        else
            cancel();
    }
}

namespace {

QList<QMetaType::Type> fieldTypes(const QList<DataField> &fields)
{
    QList<QMetaType::Type> types;
    for (const DataField &field : fields)
        types.append(field.type);
    return types;
}

} // namespace

DataRow DataSet::row(int row) const
{
    DataRow values;
    values.reserve(FFields.size());
    for (int column = 0; column < FFields.size(); ++column)
        values.append(FCells.value(row, column));
    return values;
}

void DataSet::setContent(QList<DataField> fields, const QList<QVariant> &values, int current)
{
    DataCells cells(fieldTypes(fields), values);
    setContent(std::move(fields), std::move(cells), current);
}

void DataSet::setContent(QList<DataField> fields, DataCells cells, int current)
{
    // A column count that differs from the fields is accepted only without rows and is replaced by
    // empty typed columns; this is how an empty DataCells opens the set empty.
    if (cells.columnCount() != fields.size()) {
        if (cells.rowCount() > 0)
            throw DatabaseError(QStringLiteral("Değer sayısı alan sayısına uymuyor."));
        cells = DataCells(fieldTypes(fields));
    }
    Q_EMIT aboutToReset();
    FFields = std::move(fields);
    FCells = std::move(cells);
    // With 10 rows and current 15 the current row is 9; with no rows it is -1.
    FCurrent = rowCount() == 0 ? -1 : qBound(0, current, rowCount() - 1);
    FModified = false;
    setState(State::Browse);
    Q_EMIT reset();
    Q_EMIT currentRowChanged(FCurrent);
}

DataRow DataSet::emptyRow() const
{
    DataRow row;
    row.reserve(FFields.size());
    for (const DataField &f : FFields)
        row.append(QVariant(QMetaType(f.type)));
    return row;
}

void DataSet::writeRow(int row, const DataRow &values)
{
    Q_ASSERT(values.size() == FFields.size());
    // Goes through DataCells::setValue, so a value whose type differs from its column, such as one
    // a store hook supplied, turns that column into variants.
    for (int column = 0; column < FFields.size(); ++column)
        FCells.setValue(row, column, values.at(column));
}

void DataSet::requireActive() const
{
    if (FState == State::Inactive)
        throw DatabaseError(QStringLiteral("Veri kümesi açık değil."));
}

void DataSet::requireCurrent() const
{
    requireActive();
    if (FCurrent < 0)
        throw DatabaseError(QStringLiteral("Veri kümesinde kayıt yok."));
}

void DataSet::setState(State state)
{
    // stateChanged fires only on a real change.
    if (FState == state)
        return;
    FState = state;
    Q_EMIT stateChanged(state);
}
