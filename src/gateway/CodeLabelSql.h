#pragma once

#include <QString>

class SqlDialect;

// "CASE expression WHEN code THEN 'label' ... ELSE 'otherwise' END AS alias" over the codes first..last that
// have a label, so a query shows a stored code with the label the program gives it. Without `otherwise`, a
// code outside them reads NULL.
QString codeLabelSql(const SqlDialect &dialect, const QString &expression, int first, int last,
                     QString (*label)(int), const QString &alias, const QString &otherwise = {});
