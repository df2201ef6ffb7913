#pragma once

#include <QString>

class Dialogs;

// Asks for an Excel 97-2003 file to write: the name as typed, with ".xls" added when it has none. The file
// dialog asked only about the name as typed, so replacing a file of the completed name is asked here.
// Empty when the operator gave up.
QString askXlsFileName(Dialogs &dialogs, const QString &caption, const QString &suggested = {});
