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
        showCurrentException();
        return false;
    }
}

void Application::showCurrentException()
{
    try {
        throw;
    } catch (const std::exception &error) {
        FDialogs->error(errorMessage(error));
    } catch (...) {
        FDialogs->error(QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
}
