#pragma once

#include <QString>
#include <QStringList>

class Connection;
struct RuleView;

// What keeps `view` from serving its rule in the database on `erp`, as one Turkish sentence: the view cannot
// be read ("vwKSNTaksit görünümü bulunamadı"), or it lacks required columns; empty when it serves. The
// view's columns, when it can be read, go into `columns`. Throws nothing.
QString viewProblem(Connection &erp, const RuleView &view, QStringList *columns = nullptr);
