/*
 * Reads the [1055] section of a Local.ini into a hash of source text to translation, and serves it
 * through the QTranslator interface regardless of context. installTranslations installs Qt's own
 * Turkish catalogue first and this file second; Qt searches the translators installed last first,
 * so Local.ini entries override Qt's.
 */
#include "Translator.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <memory>

LocalIniTranslator::LocalIniTranslator(QObject *parent) : QTranslator(parent) {}

// Read by hand rather than with QSettings, which would turn a text with a comma into a list and a key with a
// slash into a group.
bool LocalIniTranslator::loadIni(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    // Dropping the byte-order mark lets a section header on the first line still start with "[".
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);

    FTexts.clear();
    bool inSection = false;
    // Trimming each line also removes the carriage return of CRLF files.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            // Any other section header ends collection until [1055] appears again.
            inSection = line == u"[1055]";
            continue;
        }
        if (!inSection || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        // The split is at the first "=", so a translation may contain "=" but a source text
        // cannot.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QStringView source = line.first(equals).trimmed();
        const QStringView translation = line.sliced(equals + 1).trimmed();
        if (!source.isEmpty() && !translation.isEmpty())
            FTexts.insert(source.toString(), translation.toString());
    }
    return !FTexts.isEmpty();
}

QString LocalIniTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    // An empty result means no translation, and Qt then tries the other translators.
    if (!sourceText)
        return {};
    return FTexts.value(QString::fromUtf8(sourceText));
}

void installTranslations(QCoreApplication &app, const QString &localIniPath)
{
    // Owned by unique_ptr until installed, so a catalogue that fails to load is deleted here; once
    // installed, the application owns it.
    auto qtTexts = std::make_unique<QTranslator>();
    if (qtTexts->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qtTexts->setParent(&app);
        QCoreApplication::installTranslator(qtTexts.release());
    }
    auto localTexts = std::make_unique<LocalIniTranslator>();
    if (!localIniPath.isEmpty() && localTexts->loadIni(localIniPath)) {
        localTexts->setParent(&app);
        QCoreApplication::installTranslator(localTexts.release());
    }
}
