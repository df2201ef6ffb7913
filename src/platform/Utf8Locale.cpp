/*
 * Keeps a UTF-8 codeset; otherwise drops the encoding and modifier from the LC_CTYPE name and
 * appends ".UTF-8", e.g. "C" becomes "C.UTF-8", falling back to that.
 */
#include "Utf8Locale.h"

#include <QByteArray>
#include <clocale>
#include <langinfo.h>

void useUtf8CharacterType()
{
    const QByteArray codeset = nl_langinfo(CODESET);
    if (codeset == "UTF-8" || codeset == "utf8")
        return;
    QByteArray name = std::setlocale(LC_CTYPE, nullptr);
    for (const char end : {'.', '@'}) {
        if (const qsizetype at = name.indexOf(end); at >= 0)
            name.truncate(at);
    }
    name.append(QByteArrayLiteral(".UTF-8"));
    if (!std::setlocale(LC_CTYPE, name.constData()))
        std::setlocale(LC_CTYPE, "C.UTF-8");
}
