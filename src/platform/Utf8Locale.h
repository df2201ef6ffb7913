#pragma once

// Switches the process's character type to UTF-8 when the environment gives another encoding (the C or POSIX
// locale), keeping its language: the ODBC driver manager converts the text of drivers without wide-character
// calls by it, and anything but UTF-8 loses Turkish letters in table and column names. Call it after the
// application object, which sets the locale from the environment.
void useUtf8CharacterType();
