#include "app/ERPSMSMain.h"
#include "platform/CommandLine.h"
#include "platform/LocalTimeZone.h"
#include "platform/RegionalSettings.h"
#include "platform/Utf8Locale.h"
#include "platform/ui/AppStyle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Translator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Settings.xml named on the command line, made absolute; empty when none is named.
QString settingsFromCommandLine(int argc, char *argv[])
{
    // Read before the application object, so that --help needs no display.
    const QCoreApplication commandLine(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Arvi ERP SMS"_s);
    const QCommandLineOption settingsOption(
        u"settings"_s,
        u"Program veri tabanının ayar dosyası (varsayılan: programın yanındaki Settings.xml)."_s, u"PATH"_s);
    parser.addOption(settingsOption);
    processCommandLine(parser, QCoreApplication::arguments());
    if (!parser.positionalArguments().isEmpty())
        failWithUsage(parser, u"Beklenmeyen argüman: "_s + parser.positionalArguments().constFirst());
    return parser.isSet(settingsOption) ? QFileInfo(parser.value(settingsOption)).absoluteFilePath()
                                        : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    pinLocalTimeZone();
    // Without regional settings of its own the panel takes Turkey's, where its users are: dates, times and
    // numbers in its editors and saved queries are written that way, and so are the dates that Qt's own
    // dialogs take from the system locale. Only the time category: numbers in C libraries keep their ".".
    const bool turkish = withoutRegionalSettings();
    if (turkish && qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", "tr_TR.UTF-8");
    const QString settings = settingsFromCommandLine(argc, argv);
    Application app(argc, argv);
    // The menu entry, for the window's icon and the desktop's grouping of its windows.
    QGuiApplication::setDesktopFileName(u"arvi-erp-sms"_s);
    useUtf8CharacterType();
    if (turkish)
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    applyAppStyle(app);
    // Qt's own Turkish texts from the first message on; the start-up adds Local.ini over them.
    installTranslations(app, {});

    const QString settingsPath = settings.isEmpty() ? TfrmKSNERPSMSMain::defaultSettingsPath() : settings;
    TfrmKSNERPSMSMain window(app.dialogs(), settingsPath);
    window.show();
    return Application::exec();
}
