#include "Application.h"

#include "platform/Error.h"

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv), FDialogs(std::make_unique<QtDialogs>())
{
    setApplicationName(QStringLiteral("ERPSMS"));
    setOrganizationName(QStringLiteral("Arvi"));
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
        FDialogs->showCurrentException();
        return false;
    }
}
