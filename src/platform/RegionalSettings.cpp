/*
 * The first of LC_ALL, LC_TIME and LANG that is set decides; none set counts as the C locale.
 */
#include "RegionalSettings.h"

#include <QByteArray>
#include <QtGlobal>

bool withoutRegionalSettings()
{
    for (const char *name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return value == "C" || value == "POSIX" || value.startsWith("C.");
    }
    return true;
}
