#include "app/ERPSMSMain.h"
#include "platform/LocalTimeZone.h"
#include "platform/ui/AppStyle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Translator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    pinLocalTimeZone();
    Application app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Arvi ERP SMS"_s);
    parser.addHelpOption();
    const QCommandLineOption settingsOption(
        u"settings"_s,
        u"Program veri tabanının ayar dosyası (varsayılan: programın yanındaki Settings.xml)."_s, u"PATH"_s);
    parser.addOption(settingsOption);
    parser.process(app);

    // Without regional settings of its own (the C locale) the panel takes Turkey's, where its users are:
    // dates, times and numbers in its editors and saved queries are written that way.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    applyAppStyle(app);
    // Qt's own Turkish texts from the first message on; the start-up adds Local.ini over them.
    installTranslations(app, {});

    const QString settingsPath = parser.isSet(settingsOption)
                                     ? QFileInfo(parser.value(settingsOption)).absoluteFilePath()
                                     : TfrmKSNERPSMSMain::defaultSettingsPath();
    TfrmKSNERPSMSMain window(app.dialogs(), settingsPath);
    window.show();
    return Application::exec();
}
