#pragma once

#include <QList>
#include <QString>
#include <utility>

class DataGrid;
class MemTable;
class QPlainTextEdit;

// The columns a message text may name as {{...}} templates, as the message dialogs list them: fields
// field_name, display_name and template_name ("{{" + display name + "}}").
namespace ColumnTemplates {

// One row per (field name, display name) pair, in order, in place of the table's structure and rows.
void fill(MemTable &mdtSablon, const QList<std::pair<QString, QString>> &columns);

// The grid over the list: the one column "Şablonlar", filling the width; a double click on a row puts its
// template into `memo` in place of the selected text, or at the caret.
void show(DataGrid &tvSablon, MemTable &mdtSablon, QPlainTextEdit &memo);

} // namespace ColumnTemplates
