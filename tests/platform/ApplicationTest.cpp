#include "platform/ui/Application.h"

#include "platform/Error.h"
#include "support/FakeDialogs.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// An error that no action caught reaches the general error box instead of ending the program.
TEST(Application, ShowsAnUncaughtErrorOfAnAction)
{
    FakeDialogs &dialogs = FakeDialogs::installed();
    dialogs.reset();
    QPushButton button(u"Kaydet"_s);
    QObject::connect(&button, &QPushButton::clicked, [] { throw DatabaseError(u"Bağlantı koptu"_s); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown, QStringList{u"error: Bağlantı koptu"_s});
    EXPECT_EQ(Application::title(), u"Arvi ERP SMS"_s);
    // No display name of its own: the platform would append it to every window's caption.
    EXPECT_EQ(QApplication::applicationDisplayName(), QApplication::applicationName());
}
