#pragma once

#include "Dialogs.h"

#include <QApplication>
#include <QSettings>
#include <memory>

// The application object: its title, the dialogs service, and the general error handler that shows an
// error no action caught, so that no exception crosses the event loop.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    ~Application() override;

    Dialogs &dialogs() { return *FDialogs; }
    void setDialogs(std::unique_ptr<Dialogs> dialogs) { FDialogs = std::move(dialogs); }

    // Shows an exception that left an event handler in the general error box.
    bool notify(QObject *receiver, QEvent *event) override;

    // The application title, the caption of every message box. It is no display name: the platform would
    // append that to every window's caption.
    static QString title();

    static Application *instance() { return qobject_cast<Application *>(QCoreApplication::instance()); }

    // The program's own settings of the user (the grids' layouts), under the names the application has.
    static QSettings settings();

private:
    std::unique_ptr<Dialogs> FDialogs;
};
