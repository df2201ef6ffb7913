/*
 * Names the application and organisation (the settings are stored under these names) and wraps
 * event delivery so that an exception escaping any handler is shown instead of leaving the event
 * loop.
 */
#include "Application.h"

#include "platform/Error.h"

namespace {

const QString kOrganization = QStringLiteral("Arvi");
const QString kName = QStringLiteral("ERPSMS");

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv), FDialogs(std::make_unique<QtDialogs>())
{
    setApplicationName(kName);
    setOrganizationName(kOrganization);
}

Application::~Application() = default;

QString Application::title()
{
    return QStringLiteral("Arvi ERP SMS");
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Goes through whichever dialogs service is installed, so setDialogs can redirect it;
        // false reports the event as not handled.
        FDialogs->showCurrentException();
        return false;
    }
}

QSettings Application::settings()
{
    return QSettings(kOrganization, kName);
}
