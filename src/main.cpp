#include "app/ERPSMSMain.h"
#include "platform/ui/AppStyle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Translator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    Application app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Arvi ERP SMS"_s);
    parser.addHelpOption();
    const QCommandLineOption settingsOption(
        u"settings"_s,
        u"Program veri tabanının ayar dosyası (varsayılan: programın yanındaki Settings.xml)."_s, u"PATH"_s);
    parser.addOption(settingsOption);
    parser.process(app);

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
