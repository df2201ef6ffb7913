#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Qt's own texts of a command line (the usage, --help, --version and the errors) in Turkish, the language of
// the programs' own texts; without Qt's translations they stay in English.
void speakTurkish()
{
    static QTranslator qtTexts;
    if (qtTexts.isEmpty() &&
        !qtTexts.load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(&qtTexts);
}

} // namespace

void processCommandLine(QCommandLineParser &parser, const QStringList &arguments)
{
    speakTurkish();
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    if (!parser.parse(arguments))
        failWithUsage(parser, parser.errorText());
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        std::exit(0);
    }
    if (parser.isSet(version)) {
        print(stdout,
              QFileInfo(arguments.value(0)).fileName() + u' ' + QStringLiteral(ARVISMS_VERSION) + u'\n');
        std::exit(0);
    }
}

void failWithUsage(const QCommandLineParser &parser, const QString &message)
{
    print(stderr, message + u"\n\n" + parser.helpText());
    std::exit(2);
}
