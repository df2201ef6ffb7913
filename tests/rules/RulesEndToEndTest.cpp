// The automatic rules as a new user meets them on the demo: the agent runs once beside the gateway simulator,
// the rules' messages are among the sent ones, and each rule's frame tells its run.
#include "GatewaySim.h"
#include "app/ERPSMSMain.h"
#include "compose/MesajListesiFrame.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/DataGrid.h"
#include "rules/TaksitFrame.h"
#include "support/FakeDialogs.h"
#include "support/StyledShots.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

template <class T> T *child(const QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

} // namespace

// With ARVISMS_SCREENSHOT set to a file name, the rule's frame and the sent messages are saved there.
TEST(RulesEndToEnd, TheAgentRunsTheDemoRulesAndTheFramesTellTheirRun)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    FakeDialogs &dialogs = FakeDialogs::installed();
    dialogs.reset();
    GatewaySim sim;
    ASSERT_TRUE(sim.listen()) << sim.errorString().toStdString();
    QTemporaryDir folder;
    const QString demo = folder.filePath(u"demo"_s);
    ASSERT_EQ(QProcess::execute(QStringLiteral(ARVISMS_DEMO_SETUP), {demo, sim.baseUrl().toString()}), 0);

    // The agent, as ./scripts/run starts it, once; the simulator answers while the test waits.
    QProcess agent;
    agent.start(QStringLiteral(ARVISMS_AGENT), {u"--settings"_s, demo + u"/Settings.xml"_s, u"--once"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent.state() == QProcess::NotRunning; }, 60'000));
    const QString log = QString::fromUtf8(agent.readAllStandardOutput());
    ASSERT_EQ(agent.exitCode(), 0) << log.toStdString();
    for (const QString &rule : {u"Özel Günler"_s, u"Taksit Hatırlatma"_s, u"Gecikmiş Ödeme Uyarısı"_s,
                                u"Alış Veriş Sonrası"_s, u"Ön Ödemeli Sipariş Onay"_s, u"Perakende Satış"_s})
        EXPECT_TRUE(log.contains(u"rule "_s + rule + u": "_s)) << log.toStdString();
    EXPECT_FALSE(log.contains(u"not run"_s)) << log.toStdString();

    TfrmKSNERPSMSMain window(dialogs, demo + u"/Settings.xml"_s);
    window.resize(1200, 720);
    window.show();
    QCoreApplication::sendPostedEvents(&window, TfrmKSNERPSMSMain::WM_BASLAT);
    dialogs.driveDialog = [](QDialog &dialog) {
        child<QPushButton>(&dialog, u"btnTamam"_s)->click();
        return dialog.result();
    };
    child<QToolButton>(&window, u"btnVeriTabaniSec"_s)->click();
    ASSERT_GT(window.AktifVeriTabaniId(), 0);

    // Among the sent messages, the instalment reminders with their group's label.
    child<QToolButton>(&window, u"btnSMSListeleri"_s)->click();
    auto *lists = window.findChild<TfrMesajListesi *>();
    ASSERT_NE(lists, nullptr);
    lists->btnGonderilenSMS->click();
    const int reminders =
        window.conSMS->scalar(u"SELECT count(*) FROM tbKSNListe WHERE durum = 1 AND mesaj_grubu = 7"_s)
            .toInt();
    ASSERT_GT(reminders, 0);
    const int group = lists->qryListe->fieldIndex(u"mesaj_grubu"_s);
    ASSERT_GE(group, 0);
    int shown = 0;
    for (int row = 0; row < lists->qryListe->rowCount(); ++row)
        shown += lists->qryListe->value(row, group).toString() == u"Taksit Hatırlatma" ? 1 : 0;
    EXPECT_EQ(shown, reminders);
    const ProgramStyle style;
    const QImage sent = window.grab().toImage();

    // The instalment rule's frame tells its run.
    child<QToolButton>(&window, u"btnTaksitHatirlatma"_s)->click();
    auto *frame = window.findChild<TfrTaksit *>();
    ASSERT_NE(frame, nullptr);
    QCoreApplication::processEvents();
    const QString status = child<QLabel>(frame, u"lblSonCalisma"_s)->text();
    EXPECT_TRUE(status.startsWith(u"Son çalışma: "_s)) << status.toStdString();
    // Queued, whatever the gateway then did with them.
    const int queued =
        window.conSMS->scalar(u"SELECT count(*) FROM tbKSNListe WHERE mesaj_grubu = 7"_s).toInt();
    EXPECT_TRUE(status.contains(u", %1 mesaj kuyruğa alındı."_s.arg(queued))) << status.toStdString();
    saveShotsIfAsked({window.grab().toImage(), sent});
    QLocale::setDefault(QLocale::c());
}
