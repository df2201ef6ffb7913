#pragma once

#include <QIcon>

class QString;

namespace Icons {

// The desktop theme's icon of this freedesktop name; when the theme has none, our own drawing of it (a
// generic tile for a name we do not draw). Never a null icon.
QIcon icon(const QString &name);

// The program's logo: a blue speech bubble saying "SMS".
QIcon logo();

} // namespace Icons
