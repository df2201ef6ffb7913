/*
 * Exercises the TfrMesajListesi frame against a TestDatabase by seeding tbKSNListe rows with
 * insert, opening the frame lazily through frame(), pressing its toolbar buttons and selecting
 * grid rows by gsm. Each test then checks both what the grid lists (listed, footers, captions) and
 * what the table holds afterwards (stored, storedCount). FakeDialogs replaces user interaction:
 * `answers` queues the replies to questions, `driveDialog` handles modal dialogs such as the send
 * details form, and `shown` records every message the frame raised. SetUp and TearDown reset the
 * dialogs and the saved grid layout so no test sees another's state.
 */
#include "app/ERPSMSMain.h"
#include "compose/MesajListesiFrame.h"
#include "compose/SMSGondermeBilgileriForm.h"
#include "db/Schema.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/SqlDialect.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdits.h"
#include "support/FakeDialogs.h"
#include "support/StyledShots.h"
#include "support/TSqlParser.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// Lets gtest print QString values as quoted text in failure messages instead of as raw objects.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The one installed FakeDialogs instance, shared by the fixture's FrameContext and by the tests
// that queue answers and read what was shown.
FakeDialogs &dialogs()
{
    return FakeDialogs::installed();
}

// Field order matters, because tests build rows with brace initialisation as {gsm, durum, daysAgo,
// mesajGrubu, smsSayisi}. A row given only a gsm is pending, registered one day ago, in group
// mgMusteri, and counts one SMS.
struct Message
{
    QString gsm;
    int durum = mdBeklemede;
    int daysAgo = 1;
    int mesajGrubu = mgMusteri;
    int smsSayisi = 1;
};

class MesajListesiTest : public ::testing::Test
{
protected:
    // Dialogs are reset and the stored layout is removed before the tables are created, so the
    // first frame opened starts with default columns and an empty message log.
    void SetUp() override
    {
        dialogs().reset();
        clearStoredLayout();
        TablolariOlustur(FDatabase.connection());
    }

    // The frame is destroyed before the layout is cleared, so whatever layout it stored is removed
    // as well and cannot reach the next test.
    void TearDown() override
    {
        FFrame.reset();
        clearStoredLayout();
        dialogs().reset();
    }

    // The key ends in the grid's object name tvMesajListesi, which is also where
    // GridLayoutIsKeptFromOneFrameToTheNext expects widths and visibility to survive.
    static void clearStoredLayout() { Application::settings().remove(u"Layouts/tvMesajListesi"_s); }

    Connection &connection() { return FDatabase.connection(); }

    // A row of tbKSNListe registered `daysAgo` days before now, planned for a time and with a gateway id, as
    // a failed message would have them.
    int insert(const Message &message)
    {
        const QStringList columns = {
            u"mesaj_grubu"_s,    u"gsm"_s,        u"mesaj"_s,        u"durum"_s,
            u"rapor_id"_s,       u"aciklama"_s,   u"hemen_gonder"_s, u"gonderme_baslangic"_s,
            u"gonderme_bitis"_s, u"sms_sayisi"_s, u"kayit_tarihi"_s};
        // Registration is set relative to now because the list only shows the last 60 days. For
        // example, daysAgo 59 is listed and daysAgo 61 is not.
        const QDateTime registered = QDateTime::currentDateTime().addDays(-message.daysAgo);
        // insertReturning makes the statement yield the new id, which scalar returns. The message
        // text and rapor_id are built from the gsm so that a resend can be checked to leave them
        // untouched. The planned start and end are fixed times, so a later resend can be compared
        // against them.
        return connection()
            .scalar(connection().dialect().insertReturning(u"tbKSNListe"_s, columns, u"id"_s),
                    {{u"mesaj_grubu"_s, message.mesajGrubu},
                     {u"gsm"_s, message.gsm},
                     {u"mesaj"_s, QString(u"Sayın " + message.gsm + u", kampanyamız başladı.")},
                     {u"durum"_s, message.durum},
                     {u"rapor_id"_s, QString(u"R-" + message.gsm)},
                     {u"aciklama"_s, u"Hatalı numara"_s},
                     {u"hemen_gonder"_s, 0},
                     {u"gonderme_baslangic"_s, QDateTime(QDate(2013, 3, 5), QTime(14, 30))},
                     {u"gonderme_bitis"_s, QDateTime(QDate(2013, 3, 6), QTime(14, 30))},
                     {u"sms_sayisi"_s, message.smsSayisi},
                     {u"kayit_tarihi"_s, registered}})
            .toInt();
    }

    // The stored columns the list edits or must keep, by gsm.
    QVariantMap stored(const QString &gsm)
    {
        // Only the first row with this gsm is read. The map is empty when no row matches, which
        // DeleteAsksAndDeletesOnlyTheSelectedRows uses to tell that a row still exists.
        QSqlQuery query = connection().query(
            u"SELECT durum, hemen_gonder, gonderme_baslangic, gonderme_bitis, aciklama, mesaj, rapor_id, "
            "kayit_tarihi, sms_sayisi FROM tbKSNListe WHERE gsm = :gsm"_s,
            {{u"gsm"_s, gsm}});
        QVariantMap values;
        if (query.next()) {
            for (int i = 0; i < query.record().count(); ++i)
                values.insert(query.record().fieldName(i), query.value(i));
        }
        // Finishing the query releases its result set before the next statement runs on the same
        // connection.
        query.finish();
        return values;
    }

    int storedCount() { return connection().scalar(u"SELECT COUNT(*) FROM tbKSNListe"_s).toInt(); }

    // The frame is created on first use, so tests can seed rows before it loads. It is sized and
    // shown so the grid lays out its rows and can be grabbed as an image.
    TfrMesajListesi &frame()
    {
        if (!FFrame) {
            FFrame = std::make_unique<TfrMesajListesi>(FContext);
            FFrame->resize(1200, 500);
            FFrame->show();
        }
        return *FFrame;
    }

    // Destroying and recreating the frame lets a test check what outlives one frame, such as the
    // stored grid layout.
    void reopenFrame()
    {
        FFrame.reset();
        frame();
    }

    // The gsm of every listed row, in display order.
    QStringList listed()
    {
        QStringList gsms;
        // dataRows follows the display order, so the list reflects the grid's sorting rather than
        // insertion order.
        for (const int row : frame().tvMesajListesi->dataRows())
            gsms << frame().tvMesajListesi->displayText(row, u"gsm"_s);
        return gsms;
    }

    // Selects whole rows by their gsm, replacing any earlier selection.
    void select(const QStringList &gsms)
    {
        DataGrid *grid = frame().tvMesajListesi;
        QItemSelectionModel *selection = grid->view()->selectionModel();
        selection->clearSelection();
        const QList<int> rows = grid->dataRows();
        // `position` counts view rows, while rows.at(position) is the grid row shown at that
        // position. The selection is made on the view model's index at `position`.
        for (int position = 0; position < rows.size(); ++position) {
            if (gsms.contains(grid->displayText(rows.at(position), u"gsm"_s)))
                selection->select(grid->view()->model()->index(position, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // Fails when any requested gsm is not listed. Being a fatal assertion inside a helper, it
        // ends only this helper, and the calling test goes on.
        ASSERT_EQ(grid->selectedDataRows().size(), gsms.size());
    }

    // Answers the send details dialog: now, or at `later` when it is valid.
    static std::function<int(QDialog &)> confirmDelivery(const QDateTime &later = {})
    {
        // The date is captured by value, so the returned handler can be stored in driveDialog and
        // run later, when the frame opens the dialog.
        return [later](QDialog &dialog) {
            // The cast throws std::bad_cast if the frame opened some other dialog.
            auto &details = dynamic_cast<TfrmSMSGondermeBilgileri &>(dialog);
            EXPECT_FALSE(details.EditorGoster());
            // An invalid `later`, the default, leaves the dialog's send-now choice. A valid one
            // switches to the deferred option and sets its start time.
            if (later.isValid()) {
                details.rbSonraGonder->click();
                details.edtMesajBaslangic->setValue(later);
            }
            // Pressing OK and returning result() hands the frame the dialog's own accept code, as
            // a real exec would.
            details.btnTamam->click();
            return details.result();
        };
    }

    // Declared before FContext because members are initialised in declaration order and FContext
    // uses its connection twice. FFrame comes last so it is destroyed first, while its context and
    // database still exist.
    TestDatabase FDatabase;
    FrameContext FContext{FDatabase.connection(), FDatabase.connection(), dialogs()};
    std::unique_ptr<TfrMesajListesi> FFrame;
};

// FakeDialogs records each message prefixed with its kind, so these must match the frame's texts
// exactly.
const QString ResendQuestion = u"question: Seçili mesajları tekrar göndermek istediğinizden emin misiniz?"_s;
const QString DeleteQuestion = u"question: Seçili mesajları silmek istediğinizden emin misiniz?"_s;

} // namespace

TEST_F(MesajListesiTest, ListsTheLastSixtyDaysOfTheChosenStatusNewestFirst)
{
    // Each status gets a row from one day ago and one from 61 days ago. The old rows must never be
    // listed.
    for (const int durum : {mdBeklemede, mdGonderildi, mdHata, mdRaporAlindi, mdSonucuBilinmiyor}) {
        const QString status = QString::number(durum);
        insert({u"dun-"_s + status, durum, 1});
        insert({u"eski-"_s + status, durum, 61});
    }
    insert({u"59gun-0"_s, mdBeklemede, 59});
    insert({u"bugun-0"_s, mdBeklemede, 0});

    EXPECT_EQ(frame().MesajDurum(), mdBeklemede);
    EXPECT_TRUE(frame().btnGonderilecekSMS->isChecked());
    // Pending is the starting list. Ordered newest first, it shows registration 0, 1 and 59 days
    // ago, leaving out the 61-day row.
    EXPECT_EQ(listed(), (QStringList{u"bugun-0"_s, u"dun-0"_s, u"59gun-0"_s}));

    // Pending comes last, so the loop ends back on the starting list, which the check after the
    // loop relies on.
    const struct
    {
        QString button, caption;
        TMesajDurumu durum;
    } cases[] = {
        {u"btnGonderilenSMS"_s, u"Gönderile&n SMS"_s, mdGonderildi},
        {u"btnHataliSMS"_s, u"&Hatalı SMS"_s, mdHata},
        {u"btnIletilenSMS"_s, u"&Rapor Alınan SMS"_s, mdRaporAlindi},
        {u"btnSonucuBilinmeyenSMS"_s, u"Sonucu &Bilinmeyen SMS"_s, mdSonucuBilinmiyor},
        {u"btnGonderilecekSMS"_s, u"&Gönderilecek SMS"_s, mdBeklemede},
    };
    const QList<QToolButton *> statusButtons = {frame().btnGonderilecekSMS, frame().btnGonderilenSMS,
                                                frame().btnIletilenSMS, frame().btnHataliSMS,
                                                frame().btnSonucuBilinmeyenSMS};
    for (const auto &test : cases) {
        SCOPED_TRACE(test.button.toStdString());
        auto *button = frame().findChild<QToolButton *>(test.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), test.caption);
        button->click();
        EXPECT_EQ(frame().MesajDurum(), test.durum);
        // The status buttons act as one exclusive group: after each click, exactly the clicked one
        // is checked.
        for (const QToolButton *other : statusButtons)
            EXPECT_EQ(other->isChecked(), other == button) << other->objectName().toStdString();
        // The pending list holds three rows rather than one, so it is checked after the loop
        // instead.
        if (test.durum != mdBeklemede) {
            EXPECT_EQ(listed(), QStringList{u"dun-"_s + QString::number(test.durum)});
        }
    }
    EXPECT_EQ(listed().size(), 3);
}

TEST_F(MesajListesiTest, ShowsTheGroupLabelOfEveryCode)
{
    // The list covers codes 0 to 11. Codes 10 and 11 have no label of their own and both show the
    // label from the statement's ELSE branch.
    const QString labels[] = {u"Bilinmiyor"_s,
                              u"Dış Veri"_s,
                              u"Müşteri"_s,
                              u"Perakendi"_s,
                              u"Doğum Günü"_s,
                              u"Evlilik Yıldönümü"_s,
                              u"Çocukların Doğum Günü"_s,
                              u"Taksit Hatırlatma"_s,
                              u"Alışveriş"_s,
                              u"Gecikmiş Ödeme"_s,
                              u"Bilimiyor"_s,
                              u"Bilimiyor"_s};
    // The group code goes into the fourth field of Message, mesajGrubu.
    for (int group = 0; group < int(std::size(labels)); ++group)
        insert({u"grup-"_s + QString::number(group), mdBeklemede, 1, group});

    DataGrid *grid = frame().tvMesajListesi;
    // Keyed by gsm so the check does not depend on the order of rows registered at nearly the same
    // moment.
    QMap<QString, QString> shown;
    for (const int row : grid->dataRows())
        shown.insert(grid->displayText(row, u"gsm"_s), grid->displayText(row, u"mesaj_grubu"_s));
    for (int group = 0; group < int(std::size(labels)); ++group)
        EXPECT_EQ(shown.value(u"grup-"_s + QString::number(group)), labels[group]) << group;
}

TEST_F(MesajListesiTest, GridHasItsColumnsFooterAndBehaviour)
{
    DataGrid *grid = frame().tvMesajListesi;
    EXPECT_EQ(grid->objectName(), u"tvMesajListesi"_s);
    EXPECT_EQ(frame().bmMesajListesiBar1->windowTitle(), u"Mesaj Listesi Yönetimi"_s);
    EXPECT_EQ(frame().btnSil->text(), u"&Sil"_s);
    EXPECT_EQ(frame().btnTekrarGonder->text(), u"&Tekrar Gönder"_s);
    EXPECT_EQ(frame().qryListe->objectName(), u"qryListe"_s);
    EXPECT_TRUE(grid->isReadOnly());
    EXPECT_EQ(grid->view()->selectionMode(), QAbstractItemView::ExtendedSelection);

    // Column order is part of what is checked. Hidden, not-customisable id and durum columns come
    // last, after the visible ones.
    const struct
    {
        QString field, caption;
        GridColumn::Options options;
    } expected[] = {
        {u"mesaj_grubu"_s, u"Mesaj Grubu"_s, {}},
        {u"aciklama"_s, u"Açıklama"_s, {}},
        {u"hemen_gonder"_s, u"Hemen Gönder"_s, GridColumn::CheckBox},
        {u"gonderme_baslangic"_s, u"Gönderme Başlangıç"_s, {}},
        {u"gonderme_bitis"_s, u"Gönderme Bitiş"_s, {}},
        {u"gsm"_s, u"GSM"_s, GridColumn::Memo},
        {u"sms_sayisi"_s, u"SMS Sayısı"_s, {}},
        {u"mesaj"_s, u"Mesaj"_s, GridColumn::Memo},
        {u"rapor_id"_s, u"Rapor Id"_s, {}},
        {u"kayit_tarihi"_s, u"Kayıt Tarihi"_s, {}},
        {u"durum"_s, u"durum"_s, GridColumn::Hidden | GridColumn::NotCustomisable},
        {u"id"_s, u"id"_s, GridColumn::Hidden | GridColumn::NotCustomisable},
    };
    const QList<GridColumn> columns = grid->columns();
    ASSERT_EQ(columns.size(), int(std::size(expected)));
    for (int i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(expected[i].field.toStdString());
        EXPECT_EQ(columns.at(i).field, expected[i].field);
        EXPECT_EQ(columns.at(i).caption, expected[i].caption);
        EXPECT_EQ(columns.at(i).options, expected[i].options);
    }

    // The frame was opened on an empty table, so both footers start at zero.
    EXPECT_EQ(grid->footerText(u"mesaj_grubu"_s), u"Kayıt Sayısı = 0"_s);
    EXPECT_EQ(grid->footerText(u"sms_sayisi"_s), u"SMS Sayısı = 0"_s);
    // Two pending rows with 2 and 3 SMS and one failed row with 4. The pending footers must give a
    // count of 2 and a sum of 2 + 3 = 5, ignoring the failed row.
    insert({u"905320000001"_s, mdBeklemede, 1, mgMusteri, 2});
    insert({u"905320000002"_s, mdBeklemede, 2, mgMusteri, 3});
    insert({u"905320000003"_s, mdHata, 2, mgMusteri, 4});
    // Clicking the already-checked pending button reloads the list, so the rows inserted after the
    // frame opened become visible.
    frame().btnGonderilecekSMS->click();
    EXPECT_EQ(grid->footerText(u"mesaj_grubu"_s), u"Kayıt Sayısı = 2"_s);
    EXPECT_EQ(grid->footerText(u"sms_sayisi"_s), u"SMS Sayısı = 5"_s);
    // Memo cells show up to three lines.
    EXPECT_GE(grid->view()->sizeHintForRow(0), 3 * grid->view()->fontMetrics().lineSpacing());
}

// Failed messages, and those whose outcome is unknown, go out again only when the operator says so.
TEST_F(MesajListesiTest, ResendingFailedMessagesNowMovesThemToThePendingList)
{
    const int first = insert({u"905320000001"_s, mdHata});
    insert({u"905320000002"_s, mdHata});
    insert({u"905320000003"_s, mdHata});
    insert({u"905320000004"_s, mdSonucuBilinmiyor});
    // Kept so the resend can be shown to leave the registration time as it was.
    const QVariantMap before = stored(u"905320000001"_s);
    // The unknown-outcome list is resent first, on its own, to show that it too moves rows to
    // pending.
    frame().btnSonucuBilinmeyenSMS->click();
    EXPECT_EQ(listed(), QStringList{u"905320000004"_s});
    select({u"905320000004"_s});
    dialogs().answers = {true};
    dialogs().driveDialog = confirmDelivery();
    frame().btnTekrarGonder->click();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(stored(u"905320000004"_s).value(u"durum"_s).toInt(), mdBeklemede);
    // Reset between the two phases, so `shown` afterwards holds only the second resend's messages.
    dialogs().reset();

    frame().btnHataliSMS->click();
    select({u"905320000001"_s, u"905320000003"_s});

    dialogs().answers = {true};
    dialogs().driveDialog = confirmDelivery();
    frame().btnTekrarGonder->click();

    // Only the confirmation is shown: a successful resend raises no further message.
    EXPECT_EQ(dialogs().shown, QStringList{ResendQuestion});
    for (const QString &gsm : {u"905320000001"_s, u"905320000003"_s}) {
        SCOPED_TRACE(gsm.toStdString());
        const QVariantMap after = stored(gsm);
        EXPECT_EQ(after.value(u"durum"_s).toInt(), mdBeklemede);
        EXPECT_EQ(after.value(u"hemen_gonder"_s).toInt(), 1);
        EXPECT_TRUE(after.value(u"gonderme_baslangic"_s).isNull());
        EXPECT_TRUE(after.value(u"gonderme_bitis"_s).isNull());
        EXPECT_EQ(after.value(u"aciklama"_s).toString(), u"Tekrar gönderilecek"_s);
        EXPECT_EQ(after.value(u"rapor_id"_s).toString(), u"R-"_s + gsm);
        EXPECT_EQ(after.value(u"mesaj"_s).toString(), u"Sayın "_s + gsm + u", kampanyamız başladı."_s);
    }
    EXPECT_EQ(stored(u"905320000001"_s).value(u"kayit_tarihi"_s), before.value(u"kayit_tarihi"_s));
    // The unselected failed row keeps its status.
    EXPECT_EQ(stored(u"905320000002"_s).value(u"durum"_s).toInt(), mdHata);

    // The failed list is reloaded after the resend, so the resent rows drop out of it.
    EXPECT_EQ(listed(), QStringList{u"905320000002"_s});
    frame().btnGonderilecekSMS->click();
    // Pending now holds the earlier unknown-outcome row plus the two resent rows.
    EXPECT_EQ(listed().size(), 3);
    EXPECT_TRUE(listed().contains(u"905320000001"_s));
    // The resent row can be found again by its id in the list's dataset.
    EXPECT_TRUE(frame().qryListe->locate(u"id"_s, first));
}

TEST_F(MesajListesiTest, ResendingLaterSetsTheDeliveryTime)
{
    insert({u"905320000001"_s, mdGonderildi});
    frame().btnGonderilenSMS->click();
    select({u"905320000001"_s});

    // Sending later must keep the stored end time, 2013-03-06 14:30 from insert, and replace only
    // the start.
    const QDateTime later(QDate(2013, 4, 1), QTime(9, 30));
    dialogs().answers = {true};
    dialogs().driveDialog = confirmDelivery(later);
    frame().btnTekrarGonder->click();

    const QVariantMap after = stored(u"905320000001"_s);
    EXPECT_EQ(after.value(u"durum"_s).toInt(), mdBeklemede);
    EXPECT_EQ(after.value(u"hemen_gonder"_s).toInt(), 0);
    EXPECT_EQ(after.value(u"gonderme_baslangic"_s).toDateTime(), later);
    EXPECT_EQ(after.value(u"gonderme_bitis"_s).toDateTime(), QDateTime(QDate(2013, 3, 6), QTime(14, 30)));
    EXPECT_EQ(after.value(u"aciklama"_s).toString(), u"Tekrar gönderilecek"_s);
    // The row left the sent list because its status is now pending.
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(MesajListesiTest, ResendChangesNothingWithoutSelectionOrConsent)
{
    insert({u"905320000001"_s, mdHata});
    frame().btnHataliSMS->click();

    // Each case reaches a different exit: no selection shows an information message, a No answer
    // stops before the send details dialog, and a Yes followed by a rejected dialog stops after
    // it.
    const struct
    {
        const char *name;
        bool selected;
        QList<bool> answers;
        bool confirm;
        QStringList shown;
        bool dialogShown;
    } cases[] = {
        {"nothing selected",
         false,
         {},
         false,
         {u"information: Lütfen tekrar göndermek istediğiniz mesajları seçiniz ve tekrar deneyiniz!"_s},
         false},
        {"answered No", true, {false}, false, {ResendQuestion}, false},
        {"dialog cancelled", true, {true}, false, {ResendQuestion}, true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        dialogs().reset();
        if (test.selected)
            select({u"905320000001"_s});
        else
            frame().tvMesajListesi->view()->selectionModel()->clearSelection();
        dialogs().answers = test.answers;
        bool dialogShown = false;
        // Records whether the send details dialog opened and rejects it, as a cancel would.
        dialogs().driveDialog = [&dialogShown](QDialog &) {
            dialogShown = true;
            return int(QDialog::Rejected);
        };
        frame().btnTekrarGonder->click();
        EXPECT_EQ(dialogs().shown, test.shown);
        EXPECT_EQ(dialogShown, test.dialogShown);
        // Every exit leaves the stored status and the listed row unchanged.
        EXPECT_EQ(stored(u"905320000001"_s).value(u"durum"_s).toInt(), mdHata);
        EXPECT_EQ(listed(), QStringList{u"905320000001"_s});
    }
}

TEST_F(MesajListesiTest, DeleteAsksAndDeletesOnlyTheSelectedRows)
{
    for (const QString &gsm : {u"905320000001"_s, u"905320000002"_s, u"905320000003"_s})
        insert({gsm, mdBeklemede});

    // Cleared explicitly so the first press finds no selection and only informs.
    frame().tvMesajListesi->view()->selectionModel()->clearSelection();
    frame().btnSil->click();
    EXPECT_EQ(
        dialogs().shown,
        QStringList{u"information: Lütfen silmek istediğiniz mesajları seçiniz ve tekrar deneyiniz!"_s});

    dialogs().reset();
    select({u"905320000001"_s, u"905320000003"_s});
    // Answering No must keep every row, both in the table and in the list.
    dialogs().answers = {false};
    frame().btnSil->click();
    EXPECT_EQ(dialogs().shown, QStringList{DeleteQuestion});
    EXPECT_EQ(storedCount(), 3);
    EXPECT_EQ(listed().size(), 3);

    // The selection is still the first and third rows, so Yes deletes exactly those two.
    dialogs().answers = {true};
    frame().btnSil->click();
    EXPECT_EQ(storedCount(), 1);
    EXPECT_EQ(listed(), QStringList{u"905320000002"_s});
    EXPECT_FALSE(stored(u"905320000002"_s).isEmpty());
}

TEST_F(MesajListesiTest, FailingStatementLeavesEveryRowAsItWas)
{
    const struct
    {
        const char *name;
        QString trigger;
        // Pointer to a TfrMesajListesi member, so one loop can press either button on the current
        // frame.
        QToolButton *const TfrMesajListesi::*button;
    } cases[] = {
        {"delete", u"DELETE"_s, &TfrMesajListesi::btnSil},
        {"resend", u"UPDATE"_s, &TfrMesajListesi::btnTekrarGonder},
    };
    const QStringList gsms = {u"905320000001"_s, u"905320000002"_s, u"905320000003"_s};
    for (const QString &gsm : gsms)
        insert({gsm, mdHata});
    frame().btnHataliSMS->click();

    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // The middle row cannot change, so the rows on both sides of it are tried.
        connection().execute(
            u"CREATE TRIGGER kilit BEFORE "_s + test.trigger +
            u" ON tbKSNListe WHEN old.gsm = '905320000002' BEGIN SELECT RAISE(ABORT, 'kilitli'); END"_s);
        select(gsms);
        dialogs().reset();
        dialogs().answers = {true};
        dialogs().driveDialog = confirmDelivery();
        (frame().*test.button)->click();
        // The failure must surface as an error message carrying the database's text, shown last.
        ASSERT_FALSE(dialogs().shown.isEmpty());
        EXPECT_TRUE(dialogs().shown.last().startsWith(u"error: "_s) &&
                    dialogs().shown.last().contains(u"kilitli"_s))
            << dialogs().shown.join(u'\n').toStdString();
        // Dropped before the checks, and before the next case creates a trigger with the same
        // name.
        connection().execute(u"DROP TRIGGER kilit"_s);

        // All three rows still exist with their old status, even though the first row's statement
        // would have succeeded on its own, so the rows selected together change together or not at
        // all.
        EXPECT_EQ(storedCount(), 3);
        for (const QString &gsm : gsms)
            EXPECT_EQ(stored(gsm).value(u"durum"_s).toInt(), mdHata) << gsm.toStdString();
        // Sorted because only membership is checked here, not display order.
        QStringList shown = listed();
        shown.sort();
        EXPECT_EQ(shown, gsms);
    }
}

TEST_F(MesajListesiTest, GridLayoutIsKeptFromOneFrameToTheNext)
{
    frame().tvMesajListesi->setColumnWidth(u"mesaj"_s, 321);
    frame().tvMesajListesi->setColumnVisible(u"rapor_id"_s, false);
    reopenFrame();
    EXPECT_EQ(frame().tvMesajListesi->columnWidth(u"mesaj"_s), 321);
    EXPECT_FALSE(frame().tvMesajListesi->isColumnVisible(u"rapor_id"_s));
    // The id column stays hidden after reopening, matching its Hidden, not-customisable options.
    EXPECT_FALSE(frame().tvMesajListesi->isColumnVisible(u"id"_s));
}

TEST_F(MesajListesiTest, SqlServerStatementsAreTheListQueryAndParse)
{
    // Statements are built for SQL Server by a static member, with no database connection needed.
    const TfrMesajListesi::Statements statements =
        TfrMesajListesi::qryListeStatements(SqlDialect::forProvider(Provider::SqlServer));
    const QString columns =
        u"tbKSNListe.id, tbKSNListe.durum, CASE tbKSNListe.mesaj_grubu WHEN 0 THEN N'Bilinmiyor' WHEN 1 THEN "
        "N'Dış Veri' WHEN 2 THEN N'Müşteri' WHEN 3 THEN N'Perakendi' WHEN 4 THEN N'Doğum Günü' WHEN 5 THEN "
        "N'Evlilik Yıldönümü' WHEN 6 THEN N'Çocukların Doğum Günü' WHEN 7 THEN N'Taksit Hatırlatma' WHEN 8 "
        "THEN "
        "N'Alışveriş' WHEN 9 THEN N'Gecikmiş Ödeme' ELSE N'Bilimiyor' "
        "END AS mesaj_grubu, tbKSNListe.gonderme_baslangic, "
        "tbKSNListe.gonderme_bitis, tbKSNListe.gsm, tbKSNListe.hemen_gonder, tbKSNListe.mesaj, "
        "tbKSNListe.rapor_id, tbKSNListe.sms_sayisi, tbKSNListe.kayit_tarihi, tbKSNListe.aciklama FROM "
        "tbKSNListe"_s;
    // simplified() collapses whitespace, so only the tokens are compared. The select caps results
    // at 5000, filters on status and on registrations within 60 days, and sorts newest first.
    EXPECT_EQ(
        statements.select.simplified(),
        u"SELECT TOP 5000 "_s + columns +
            u" WHERE tbKSNListe.durum = :durum AND tbKSNListe.kayit_tarihi > DATEADD(DAY, -60, GETDATE()) "
            "ORDER BY kayit_tarihi DESC"_s);
    // The refresh statement reloads one row by id with the same columns.
    EXPECT_EQ(statements.refresh.simplified(),
              u"SELECT TOP 5000 "_s + columns + u" WHERE tbKSNListe.id = :id"_s);
    // Update and delete address the row by :Old_id, so the row is found even if an edit changes
    // other columns.
    EXPECT_EQ(
        statements.update.simplified(),
        u"UPDATE tbKSNListe SET gsm = :gsm, mesaj = :mesaj, durum = :durum, rapor_id = :rapor_id, aciklama = "
        ":aciklama, hemen_gonder = :hemen_gonder, gonderme_baslangic = :gonderme_baslangic, gonderme_bitis = "
        ":gonderme_bitis, sms_sayisi = :sms_sayisi, kayit_tarihi = :kayit_tarihi WHERE id = :Old_id"_s);
    EXPECT_EQ(statements.remove, u"DELETE FROM tbKSNListe WHERE id = :Old_id"_s);

    // No value means the parser is unavailable and the check is skipped. An empty string means all
    // four statements parsed without problems.
    const std::optional<QString> problems =
        tsqlParseProblems({statements.select, statements.refresh, statements.update, statements.remove});
    if (!problems)
        GTEST_SKIP() << "sqlfluff is not installed";
    EXPECT_EQ(*problems, QString());
}

TEST_F(MesajListesiTest, RibbonCommandOpensTheListInItsTab)
{
    insert({u"905320000001"_s, mdBeklemede});
    // The test database is also the program database, with itself registered as the ERP database.
    connection().execute(
        u"INSERT INTO tbKSNVeriTabani (sunucu, veritabani, aktif) VALUES ('', 'test.db', 1)"_s);
    // Settings.xml in the test database's folder points the main window at the same SQLite file,
    // so the program database and the message table are one and the same.
    const QString settings = FDatabase.folder() + u"/Settings.xml"_s;
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ayarlar><VeriTabani><Provider>SQLite</Provider>"
        "<Sunucu/><KullaniciAdi/><Parola/><VeriTabaniAdi>test.db</VeriTabaniAdi></VeriTabani></Ayarlar>\n");
    file.close();

    TfrmKSNERPSMSMain window(dialogs(), settings);
    window.show();
    // Delivers the window's posted start event now, instead of waiting for an event loop, so its
    // startup work is done before the command is checked.
    QCoreApplication::sendPostedEvents(&window, TfrmKSNERPSMSMain::WM_BASLAT);
    // Selects the ERP database registered above, the row inserted into the otherwise empty
    // tbKSNVeriTabani.
    window.setAktifVeriTabaniId(1);
    auto *command = window.findChild<QToolButton *>(u"btnSMSListeleri"_s);
    ASSERT_NE(command, nullptr);
    // Any messages raised during startup are printed if the command is still disabled.
    ASSERT_TRUE(command->isEnabled()) << dialogs().shown.join(u'\n').toStdString();
    command->click();

    auto *tabs = window.findChild<QTabWidget *>(u"pcMain"_s);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), u"SMS Listeleri"_s);
    // The command opens one frame, in the current tab.
    ASSERT_EQ(window.FrameList().size(), 1u);
    auto *list = qobject_cast<TfrMesajListesi *>(window.FrameList().front()->Frame);
    ASSERT_NE(list, nullptr);
    // The frame's list runs on the window's conSMS connection and already shows the seeded row.
    EXPECT_EQ(&list->qryListe->connection(), window.conSMS);
    EXPECT_EQ(list->qryListe->rowCount(), 1);
}

// With ARVISMS_SCREENSHOT set, the "Hatalı SMS" list is saved.
TEST_F(MesajListesiTest, MessagesShowAsTheCustomerReadsThemAndStayStoredEscaped)
{
    const ProgramStyle style;
    insert({u"905320000001"_s, mdHata});
    // The stored text holds escaped entities. The grid must decode them once only, so the stored
    // "&amp;amp;" shows as "&amp;".
    const QString escaped = u"Mağazaları&apos;ndan &quot;%50&quot; &lt;indirim&gt; &amp;amp; hediye"_s;
    connection().execute(u"UPDATE tbKSNListe SET mesaj = :mesaj"_s, {{u"mesaj"_s, escaped}});
    frame().btnHataliSMS->click();
    DataGrid *grid = frame().tvMesajListesi;
    ASSERT_EQ(grid->dataRows().size(), 1);
    EXPECT_EQ(grid->displayText(grid->dataRows().first(), u"mesaj"_s),
              u"Mağazaları'ndan \"%50\" <indirim> &amp; hediye"_s);
    // Pending events are processed so the grid is painted before it is grabbed.
    QCoreApplication::processEvents();
    saveShotsIfAsked({frame().grab().toImage()});

    // A resend writes the row back as it was stored.
    select({u"905320000001"_s});
    dialogs().answers = {true};
    dialogs().driveDialog = confirmDelivery();
    frame().btnTekrarGonder->click();
    // The resend writes back the stored, escaped text, not the decoded text the grid displays.
    EXPECT_EQ(stored(u"905320000001"_s).value(u"mesaj"_s).toString(), escaped);
}

TEST_F(MesajListesiTest, TheCaptionNamesTheListShown)
{
    const struct
    {
        QToolButton *const TfrMesajListesi::*button;
        QString caption;
    } cases[] = {
        {&TfrMesajListesi::btnHataliSMS, u"Hatalı SMS Listesi"_s},
        {&TfrMesajListesi::btnGonderilenSMS, u"Gönderilen SMS Listesi"_s},
        {&TfrMesajListesi::btnIletilenSMS, u"Rapor Alınan SMS Listesi"_s},
        {&TfrMesajListesi::btnSonucuBilinmeyenSMS, u"Sonucu Bilinmeyen SMS Listesi"_s},
        {&TfrMesajListesi::btnGonderilecekSMS, u"Gönderilecek SMS Listesi"_s},
    };
    // Before any click, the caption names the pending list the frame opens with.
    EXPECT_EQ(frame().cxGroupBox1->title(), u"Gönderilecek SMS Listesi"_s);
    for (const auto &c : cases) {
        (frame().*c.button)->click();
        EXPECT_EQ(frame().cxGroupBox1->title(), c.caption);
    }
}
