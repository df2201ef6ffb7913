/*
 * Starts each test binary. It forces a headless Qt platform and points the XDG folders into a
 * temporary folder. It then creates the GUI Application with FakeDialogs when built with
 * ARVISMS_TEST_UI, or a QCoreApplication otherwise.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef ARVISMS_TEST_UI
#include "FakeDialogs.h"
#include "platform/ui/Application.h"
#else
#include <QCoreApplication>
#endif

int main(int argc, char **argv)
{
    // Before the application object exists: discovery runs this binary too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());

#ifdef ARVISMS_TEST_UI
    Application app(argc, argv);
    app.setDialogs(std::make_unique<FakeDialogs>());
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
