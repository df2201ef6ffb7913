#pragma once

#include <QString>

// Where a read-only file that comes with the program (Local.ini) lies: in the installation's data folder
// (share/arvisms beside the folder of the executable) when the program is installed, otherwise beside the
// executable, as in the build tree.
QString programDataFile(const QString &name);

// The same for an executable in `programFolder`.
QString programDataFile(const QString &programFolder, const QString &name);
