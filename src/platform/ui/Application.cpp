#include "Application.h"

#include "platform/Error.h"

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv), FDialogs(std::make_unique<QtDialogs>())
{
    setApplicationName(QStringLiteral("ERPSMS"));
    setOrganizationName(QStringLiteral("Arvi"));
    setApplicationDisplayName(QStringLiteral("Arvi ERP SMS"));
}

Application::~Application() = default;

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        FDialogs->showCurrentException();
        return false;
    }
}
