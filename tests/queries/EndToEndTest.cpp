// The panel's main use from end to end, on the demo installation as a new user gets it: select the demo
// database, pick a customer query, fill its parameters, run it, send to the result through the gateway
// simulator, find the sent messages in the message lists, save the run as an automatic template and run
// that again with its layout.
#include "GatewaySim.h"
#include "app/ERPSMSMain.h"
#include "compose/MesajListesiFrame.h"
#include "compose/TopluSMSGonderForm.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataTreeList.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/LookupComboBox.h"
#include "queries/MusteriFrame.h"
#include "queries/ParametreFrame.h"
#include "queries/SorguKaydetForm.h"
#include "support/FakeDialogs.h"
#include "support/PlainSqlite.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString DateRangeQuery = u"Doğum Tarihi Aralığındaki Müşteriler"_s;
const QString PhoneColumn = u"Cep Telefonu"_s;

// Looks up a descendant by object name. A miss is recorded as a non-fatal failure naming the
// object, and nullptr is returned, so a caller that dereferences the result at once assumes the
// object exists.
template <class T> T *child(const QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// The ASSERTs return only from this helper, but they still mark the test failed. A missing or
// disabled button therefore never gets a click that would do nothing and let the test carry on as
// if it worked.
void press(const QObject &window, const QString &button)
{
    auto *found = child<QToolButton>(&window, button);
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found->isEnabled()) << button.toStdString();
    found->click();
}

// Opens the customer query tab through the main window's button. processEvents lets queued work
// run before the first TfrMusteri child is looked up. The result is nullptr when no such frame
// exists.
TfrMusteri *openCustomerQueries(TfrmKSNERPSMSMain &window)
{
    press(window, u"btnMusterilereMesajGonder"_s);
    QCoreApplication::processEvents();
    return window.findChild<TfrMusteri *>();
}

// The caption must match exactly, at any depth of the tree, and exactly once. A missing or
// duplicated caption fails here instead of selecting some other query.
void focus(TfrMusteri &frame, const QString &caption)
{
    const QList<QTreeWidgetItem *> items =
        frame.tvSorguListesi->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1) << caption.toStdString();
    frame.tvSorguListesi->setCurrentItem(items.first());
}

// Returns the date editor of the parameter row whose object name is "Param" plus the index (index
// 1 gives "Param1"). It returns nullptr, with a recorded failure, when the row or its editor is
// absent.
NullableDateEdit *dateParameter(TfrMusteri &frame, int index)
{
    auto *param = child<TfrParametre>(frame.gbParametre, u"Param"_s + QString::number(index));
    return param ? child<NullableDateEdit>(param, u"edtDateEdit"_s) : nullptr;
}

// Each test gets a fresh demo installation in its own temporary folder. An external setup program
// builds it, pointed at this test's gateway simulator.
class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Turkish locale makes dates and numbers format as the panel shows them to its users.
        // TearDown puts C back so that later tests are not affected.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        dialogs.reset();
        // The simulator must be listening before setup runs, because its base URL is the setup
        // program's second argument.
        ASSERT_TRUE(sim.listen()) << sim.errorString().toStdString();
        // ARVISMS_DEMO_SETUP is the setup program's path, fixed at build time. Any nonzero exit
        // stops the test before a window is made.
        ASSERT_EQ(QProcess::execute(QStringLiteral(ARVISMS_DEMO_SETUP), {demo(), sim.baseUrl().toString()}),
                  0);
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        dialogs.reset();
    }

    QString demo() const { return folder.filePath(u"demo"_s); }

    FakeDialogs &dialogs = FakeDialogs::installed();
    GatewaySim sim;
    // Members are destroyed in reverse order, so the temporary folder and the demo inside it are
    // removed before the simulator stops.
    QTemporaryDir folder;
};

TEST_F(EndToEndTest, QueryRunSendListAndSaveAsAutomaticTemplate)
{
    TfrmKSNERPSMSMain window(dialogs, demo() + u"/Settings.xml"_s);
    window.show();
    // Delivers only the posted WM_BASLAT events for this window. Its startup is then done before
    // the first button press.
    QCoreApplication::sendPostedEvents(&window, TfrmKSNERPSMSMain::WM_BASLAT);

    // The database choice dialog is accepted through its btnTamam button. Its own result is passed
    // back as the dialog's outcome.
    dialogs.driveDialog = [](QDialog &dialog) {
        child<QPushButton>(&dialog, u"btnTamam"_s)->click();
        return dialog.result();
    };
    press(window, u"btnVeriTabaniSec"_s);
    // A positive id shows that choosing the database left one active.
    ASSERT_GT(window.AktifVeriTabaniId(), 0);

    // The query and its parameters.
    TfrMusteri *frame = openCustomerQueries(window);
    ASSERT_NE(frame, nullptr);
    focus(*frame, DateRangeQuery);
    ASSERT_NE(dateParameter(*frame, 1), nullptr);
    dateParameter(*frame, 0)->setValue(QDate(1985, 1, 1));
    dateParameter(*frame, 1)->setValue(QDate(1994, 12, 31));
    frame->btnSorgula->click();
    // The query runs in the background, so the test waits up to ten seconds for it to end. Any
    // dialog seen afterwards means the run reported an error.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isQueryRunning(); }, 10'000));
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    const int found = frame->qrySorgu->rowCount();
    // The expected count comes from independent SQL on the same connection. Birth dates from
    // 1985-01-01 up to but not including 1995-01-01 match the editors' range of 1985-01-01 to
    // 1994-12-31, including times of day on the last day.
    EXPECT_EQ(found, window.conSMS
                         ->scalar(u"SELECT count(*) FROM tbMusteri WHERE dteDogumTarihi >= '1985-01-01' "
                                  u"AND dteDogumTarihi < '1995-01-01'"_s)
                         .toInt());
    ASSERT_GT(found, 0);
    // The width of 177 is checked again after the template is reopened, to show that the saved
    // layout carries it.
    frame->tvSorgu->setColumnWidth(PhoneColumn, 177);

    // The send: the phone column, a message with placeholders, the simulator.
    dialogs.driveDialog = [](QDialog &dialog) {
        child<LookupComboBox>(&dialog, u"cbbGSM"_s)->setValue(PhoneColumn);
        child<QPlainTextEdit>(&dialog, u"mmoMesaj"_s)
            ->setPlainText(u"Sayın {{Adı}} {{Soyadı}}, size özel indirim!"_s);
        child<QPushButton>(&dialog, u"btnGonder"_s)->click();
        // The send runs in the background; the form stays open until it ends.
        const auto *form = qobject_cast<TfrmTopluSMSGonder *>(&dialog);
        // The send form stays open while it sends, so the wait happens inside the dialog driver,
        // for up to a minute. What was sent is checked through the simulator and the database, not
        // through the dialog's result.
        EXPECT_TRUE(form && QTest::qWaitFor([form] { return !form->isSending(); }, 60'000));
        return int(QDialog::Rejected);
    };
    // Sent without a review: the form asks before leaving the demo's unusable numbers out.
    dialogs.answers = {true};
    frame->btnMusteriSMS->click();
    ASSERT_FALSE(dialogs.shown.isEmpty());
    // The question appears only when the form has numbers to leave out. With two messages, the
    // first must be that question; either way, the last one is the summary.
    if (dialogs.shown.size() == 2) {
        EXPECT_TRUE(dialogs.shown[0].startsWith(u"question: "_s)) << dialogs.shown[0].toStdString();
    }
    EXPECT_TRUE(dialogs.shown.last().startsWith(u"information: Toplam "_s))
        << dialogs.shown.last().toStdString();
    // Adds up the recipients over every batch the simulator received.
    int sent = 0;
    for (const GatewaySim::Batch &batch : sim.batches())
        sent += int(batch.recipients.size());
    ASSERT_GT(sent, 0);
    EXPECT_LE(sent, found); // unusable numbers are left out
    // The placeholders were filled per recipient: the text keeps its opening word and has no "{{"
    // left.
    EXPECT_TRUE(sim.batches().first().recipients.first().messageText.startsWith(u"Sayın "_s));
    EXPECT_FALSE(sim.batches().first().recipients.first().messageText.contains(u"{{"_s));

    // The accepted messages, each with the gateway's id; the gateway refused the demo's bad numbers.
    const auto rowsWithStatus = [&window](int status) {
        return window.conSMS->scalar(u"SELECT count(*) FROM tbKSNListe WHERE durum = %1"_s.arg(status))
            .toInt();
    };
    // Status 1 rows are counted as accepted and status 2 rows as refused. Together they must
    // account for every recipient sent.
    const int accepted = rowsWithStatus(1);
    ASSERT_GT(accepted, 0);
    EXPECT_EQ(rowsWithStatus(2), sent - accepted);
    press(window, u"btnSMSListeleri"_s);
    auto *lists = window.findChild<TfrMesajListesi *>();
    ASSERT_NE(lists, nullptr);
    lists->btnGonderilenSMS->click();
    // The sent list holds exactly the accepted rows. Each must carry a rapor_id of at least
    // 100001.
    ASSERT_EQ(lists->qryListe->rowCount(), accepted);
    const int raporId = lists->qryListe->fieldIndex(u"rapor_id"_s);
    for (int row = 0; row < accepted; ++row)
        EXPECT_GE(lists->qryListe->value(row, raporId).toInt(), 100001);

    // Saved as a template that runs every 7 days at 14:30.
    frame = openCustomerQueries(window);
    // Clearing the recorded messages makes the emptiness check after the save see only what the
    // save showed.
    dialogs.reset();
    dialogs.driveDialog = [](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmSorguKaydet &>(dialog);
        form.edtSablonAdi->setText(u"80'lerin çocukları"_s);
        form.chkOtomatikCalistir->setChecked(true);
        form.edtPeriod->setValue(7);
        form.edtSaat->setValue(QTime(14, 30));
        form.cbbGSM->setValue(PhoneColumn);
        form.mmoMesaj->setPlainText(u"Sayın {{Adı}}, haftanın fırsatları sizi bekliyor."_s);
        form.btnTamam->click();
        return dialog.result();
    };
    frame->btnKaydet->click();
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    // Joins the saved template to its parent through parent_id. The doubled quote escapes the
    // apostrophe in the template's name.
    QSqlQuery saved = window.conSMS->query(
        u"SELECT t.otomatik_calistir, t.period, t.period_birim, t.saat, t.cep_telefonu_alani, t.mesaj, "
        u"p.adi FROM tbKSNSorguListesi t JOIN tbKSNSorguListesi p ON p.id = t.parent_id "
        u"WHERE t.adi = '80''lerin çocukları'"_s);
    ASSERT_TRUE(saved.next());
    EXPECT_TRUE(saved.value(0).toBool());
    EXPECT_EQ(saved.value(1).toInt(), 7);
    // Saving the form's period of 7 with the shown settings stores period_birim as 1.
    EXPECT_EQ(saved.value(2).toInt(), 1);
    // Only the clock time is meaningful here; it is stored on the fixed date 1899-12-30.
    EXPECT_EQ(saved.value(3).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(14, 30)));
    EXPECT_EQ(saved.value(4).toString(), PhoneColumn);
    EXPECT_EQ(saved.value(5).toString(), u"Sayın {{Adı}}, haftanın fırsatları sizi bekliyor."_s);
    EXPECT_EQ(saved.value(6).toString(), DateRangeQuery);

    // Reopened, the template runs with its values and brings its layout back.
    window.FrameleriKapat();
    frame = openCustomerQueries(window);
    focus(*frame, u"80'lerin çocukları"_s);
    EXPECT_EQ(dateParameter(*frame, 0)->value().toDate(), QDate(1985, 1, 1));
    frame->btnSorgula->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isQueryRunning(); }, 10'000));
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    // The template gives the same rows as the hand-filled run, and the phone column comes back at
    // 177.
    EXPECT_EQ(frame->qrySorgu->rowCount(), found);
    EXPECT_EQ(frame->tvSorgu->columnWidth(PhoneColumn), 177);

    // Tools that know nothing of the panel read and sort every table it worked on.
    for (const QString &file : {u"program.db"_s, u"erp.db"_s})
        EXPECT_EQ(plainSqliteFailures(demo() + u'/' + file).toStdString(), "") << file.toStdString();
}

} // namespace
