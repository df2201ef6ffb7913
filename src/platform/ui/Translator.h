#pragma once

#include <QHash>
#include <QString>
#include <QTranslator>

class QCoreApplication;

// The toolkit's own texts from a Local.ini file: its [1055] section holds lines "English text=Turkish
// text", each English text exactly as the toolkit shows it ("&" included), looked up in any context.
class LocalIniTranslator : public QTranslator
{
    Q_OBJECT
public:
    explicit LocalIniTranslator(QObject *parent = nullptr);

    // False when the file cannot be read or holds no entry.
    bool loadIni(const QString &path);

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return FTexts.isEmpty(); }

private:
    QHash<QString, QString> FTexts;
};

// Installs Qt's Turkish texts and, after them so that its entries win, the Local.ini at `localIniPath`
// (none when empty). A file that is missing or cannot be read is left out without a message.
void installTranslations(QCoreApplication &app, const QString &localIniPath);
