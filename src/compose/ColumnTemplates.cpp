/*
 * Builds the list of column templates a message may name and binds a grid over it. fill must run
 * before show, and the table passed to show must live as long as the grid and memo, since the
 * double-click handler captures it by reference and stays connected until memo goes.
 */
#include "ColumnTemplates.h"

#include "platform/data/MemTable.h"
#include "platform/ui/DataGrid.h"

#include <QPlainTextEdit>

namespace ColumnTemplates {

void fill(MemTable &mdtSablon, const QList<std::pair<QString, QString>> &columns)
{
    // Text fields of 255 characters.
    constexpr int Size = 255;
    mdtSablon.setFields({DataField(QStringLiteral("field_name"), QMetaType::QString, Size),
                         DataField(QStringLiteral("display_name"), QMetaType::QString, Size),
                         DataField(QStringLiteral("template_name"), QMetaType::QString, Size)});
    QList<DataRow> rows;
    for (const auto &[field, display] : columns)
        rows.append({field, display, QString(u"{{" + display + u"}}")});
    mdtSablon.setRows(rows);
}

void show(DataGrid &tvSablon, MemTable &mdtSablon, QPlainTextEdit &memo)
{
    tvSablon.setDataSet(&mdtSablon);
    // The only column: the operator may not hide it.
    tvSablon.addColumn(QStringLiteral("display_name"), QStringLiteral("Şablonlar"),
                       GridColumn::NotCustomisable);
    tvSablon.setColumnsFillWidth(true);
    tvSablon.setOperatorGrouping(false);
    QObject::connect(&tvSablon, &DataGrid::rowDoubleClicked, &memo, [&mdtSablon, &memo](int row) {
        memo.insertPlainText(
            mdtSablon.value(row, mdtSablon.requireFieldIndex(QStringLiteral("template_name"))).toString());
        memo.setFocus();
    });
}

} // namespace ColumnTemplates
