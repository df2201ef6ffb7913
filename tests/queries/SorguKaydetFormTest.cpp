/*
 * Checks the dialog that saves a customer query run as a template. It lists each result column as
 * a {{label}} template and as a phone column choice. On Tamam it refuses with one message at a
 * time in a fixed order, keeping the entries, and it puts a double-clicked template into the
 * message. SaveQueryTest gives every case a one-row result under the Turkish locale and restores C
 * afterwards. SaveQueryEntryTest adds a database and an in-memory table shaped like
 * tbKSNSorguListesi, drives the dialog through FakeDialogs as the frame does and reads back the
 * written row.
 */
#include "queries/SorguKaydetForm.h"

#include "db/Schema.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/LookupComboBox.h"
#include "shell/HeaderFrame.h"
#include "support/FakeDialogs.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// gtest uses this overload to print QString values as text in failed expectations.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Texts as FakeDialogs records them, with the dialog kind before the colon; each test compares
// them whole.
const QString NameRefusal = u"information: Lütfen bir sorgu adı giriniz ve tekrar deneyiniz!"_s;
const QString PeriodRefusal =
    u"information: Lütfen kaç günde bir çalıştırılacağını giriniz ve tekrar deneyiniz!"_s;
const QString TimeRefusal = u"information: Lütfen mesajın gönderileceği saati giriniz ve tekrar deneyiniz!"_s;
const QString PhoneRefusal = u"information: Lütfen cep telefonu alanını seçiniz ve tekrar deneyiniz!"_s;

FakeDialogs &dialogs()
{
    return FakeDialogs::installed();
}

// The result of a customer query run: columns with and without a label, and a hidden placeholder column.
class SaveQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        dialogs().reset();
        // Builds a string column whose label may be empty, as the Telefon and placeholder columns
        // are.
        const auto field = [](const QString &name, const QString &label) {
            DataField column(name, QMetaType::QString);
            column.displayLabel = label;
            return column;
        };
        result.setFields({field(u"sAdi"_s, u"Adı"_s), field(u"Telefon"_s, {}), field(u"sSehir"_s, u"Şehir"_s),
                          field(u"{{MusteriAdi}}"_s, {})});
        result.setRows({{u"Ayşe"_s, u"05321112233"_s, u"İstanbul"_s, u"Ayşe"_s}});
    }

    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Clicks Tamam with the mouse as an operator would.
    static void clickTamam(TfrmSorguKaydet &form) { QTest::mouseClick(form.btnTamam, Qt::LeftButton); }

    // The entries of a save with an automatic run that passes every check; the time stays at its 00:00.
    static void fillAutomaticRun(TfrmSorguKaydet &form)
    {
        // A name, the tick, a period of 7 and the Telefon field pass every check. The ASSERT below
        // ends only this helper, so after a failure there the caller's own checks still run.
        form.edtSablonAdi->setText(u"Haftalık kampanya"_s);
        form.chkOtomatikCalistir->setChecked(true);
        form.edtPeriod->setValue(7);
        ASSERT_TRUE(form.cbbGSM->setValue(u"Telefon"_s));
    }

    MemTable result;
};

TEST_F(SaveQueryTest, OffersEveryResultColumnAsATemplateAndAsThePhoneColumn)
{
    TfrmSorguKaydet form(dialogs(), nullptr, result);

    EXPECT_EQ(form.windowTitle(), u"Sorgu Şablonu Ekle"_s);
    const auto *header = form.findChild<TfrHeader *>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->lblCaption->text(), u"Sorgu Şablonu Ekle"_s);
    EXPECT_EQ(header->description(),
              u"Lütfen eklemek istediğiniz sorgu şablonu bilgilerini giriniz ve &Tamam düğmesine basınız."_s);

    // Per column: the field name; the label, or the field name when the label is empty; and that
    // label wrapped in braces. The placeholder column thus becomes {{{{MusteriAdi}}}}.
    const QStringList expected[] = {
        {u"sAdi"_s, u"Adı"_s, u"{{Adı}}"_s},
        {u"Telefon"_s, u"Telefon"_s, u"{{Telefon}}"_s},
        {u"sSehir"_s, u"Şehir"_s, u"{{Şehir}}"_s},
        {u"{{MusteriAdi}}"_s, u"{{MusteriAdi}}"_s, u"{{{{MusteriAdi}}}}"_s},
    };
    ASSERT_EQ(form.mdtSablon->rowCount(), int(std::size(expected)));
    for (int row = 0; row < form.mdtSablon->rowCount(); ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(form.mdtSablon->value(row, column).toString(), expected[row].at(column)) << row;
        // The phone choice shows the label but holds the field name, which GSMField returns.
        EXPECT_EQ(form.cbbGSM->itemText(row), expected[row].at(1));
        EXPECT_EQ(form.cbbGSM->itemData(row).toString(), expected[row].at(0));
    }
    // Nothing is picked at first, so an automatic run must choose a phone column.
    EXPECT_EQ(form.GSMField(), QString());

    const QList<GridColumn> columns = form.tvSablon->columns();
    ASSERT_EQ(columns.size(), 1);
    EXPECT_EQ(columns.first().field, u"display_name"_s);
    EXPECT_EQ(columns.first().caption, u"Şablonlar"_s);
    EXPECT_TRUE(form.tvSablon->isReadOnly());
    EXPECT_EQ(form.tvSablon->objectName(), u"tvSablon"_s);

    form.cbbGSM->setValue(u"Telefon"_s);
    EXPECT_EQ(form.GSMField(), u"Telefon"_s);
}

TEST_F(SaveQueryTest, StartsUntickedWithTheTimeAtMidnight)
{
    TfrmSorguKaydet form(dialogs(), nullptr, result);

    EXPECT_EQ(form.chkOtomatikCalistir->checkState(), Qt::Unchecked);
    EXPECT_EQ(form.edtSaat->value().toTime(), QTime(0, 0));
    // The period box accepts negatives, so the refusal cases below can enter -1 and -5.
    EXPECT_LT(form.edtPeriod->minimum(), 0);
    QStringList boxes;
    for (const QGroupBox *box : form.findChildren<QGroupBox *>())
        boxes << box->title();
    // Sorted so the comparison does not depend on child order.
    boxes.sort();
    EXPECT_EQ(boxes, (QStringList{u"Kullanabileceğiniz Şablonlar"_s, u"Şablon Bilgileri"_s}));
    QStringList labels;
    for (const QLabel *label : form.findChildren<QLabel *>())
        labels << label->text();
    for (const QString &label : {u"Sorgu Adı"_s, u"Her"_s, u"günde bir çalıştırılacak"_s, u"Saat"_s,
                                 u"Mesaj"_s, u"Telefon Sütunu"_s})
        EXPECT_TRUE(labels.contains(label)) << label.toStdString();
}

// Each case starts from entries that pass with an automatic run and spoils some of them.
TEST_F(SaveQueryTest, TamamChecksInOrderAndStaysOpenWithTheEntriesAfterARefusal)
{
    struct Case
    {
        const char *what;
        QString name;
        Qt::CheckState state;
        int period;
        bool clearTime;
        bool phone;
        QString refusal; // empty: accepted
    };
    // Each refused case also spoils the later entries, and that shows the order. A blank name
    // hides the bad period, time and phone; period 0 hides the cleared time and missing phone; the
    // cleared time hides the missing phone. Unticked or undetermined, only the name is checked, so
    // -5 and a cleared time still pass.
    const Case cases[] = {
        {"blank name", u"   "_s, Qt::Checked, 0, true, false, NameRefusal},
        {"blank name unticked", u" \t"_s, Qt::Unchecked, 7, false, true, NameRefusal},
        {"period 0", u"Ad"_s, Qt::Checked, 0, true, false, PeriodRefusal},
        {"period -1", u"Ad"_s, Qt::Checked, -1, false, true, PeriodRefusal},
        {"cleared time", u"Ad"_s, Qt::Checked, 1, true, false, TimeRefusal},
        {"no phone column", u"Ad"_s, Qt::Checked, 7, false, false, PhoneRefusal},
        {"everything given, the time left at 00:00", u"Ad"_s, Qt::Checked, 7, false, true, {}},
        {"unticked with junk", u"Ad"_s, Qt::Unchecked, -5, true, false, {}},
        {"undetermined counts as unticked", u"Ad"_s, Qt::PartiallyChecked, 0, true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that shown holds only this case's messages.
        dialogs().reset();
        TfrmSorguKaydet form(dialogs(), nullptr, result);
        // Shown so that isVisible tells whether Tamam closed the dialog.
        form.show();
        fillAutomaticRun(form);
        form.edtSablonAdi->setText(c.name);
        // Only the undetermined case needs a tristate box to hold PartiallyChecked.
        form.chkOtomatikCalistir->setTristate(c.state == Qt::PartiallyChecked);
        form.chkOtomatikCalistir->setCheckState(c.state);
        form.edtPeriod->setValue(c.period);
        if (c.clearTime)
            form.edtSaat->clear();
        if (!c.phone)
            form.cbbGSM->setValue({});

        clickTamam(form);

        if (c.refusal.isEmpty()) {
            EXPECT_EQ(dialogs().shown, QStringList());
            EXPECT_EQ(form.result(), QDialog::Accepted);
            EXPECT_FALSE(form.isVisible());
        } else {
            EXPECT_EQ(dialogs().shown, QStringList{c.refusal});
            EXPECT_NE(form.result(), QDialog::Accepted);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.edtSablonAdi->text(), c.name);
            EXPECT_EQ(form.chkOtomatikCalistir->checkState(), c.state);
            EXPECT_EQ(form.edtPeriod->value(), c.period);
            EXPECT_EQ(form.edtSaat->isEmpty(), c.clearTime);
            EXPECT_EQ(form.GSMField().isEmpty(), !c.phone);
        }
    }
}

TEST_F(SaveQueryTest, AResultWithoutColumnsAllowsOnlyASaveWithoutAutomaticRun)
{
    const MemTable noRun;
    // With no columns there is nothing to offer as a phone column, so a ticked save can only end
    // in PhoneRefusal.
    TfrmSorguKaydet form(dialogs(), nullptr, noRun);
    form.show();
    EXPECT_EQ(form.mdtSablon->rowCount(), 0);
    EXPECT_EQ(form.cbbGSM->count(), 0);

    form.edtSablonAdi->setText(u"Ad"_s);
    form.chkOtomatikCalistir->setChecked(true);
    form.edtPeriod->setValue(7);
    clickTamam(form);
    EXPECT_EQ(dialogs().shown, QStringList{PhoneRefusal});
    EXPECT_TRUE(form.isVisible());

    // Unticking drops the schedule checks, and the same name is then accepted.
    form.chkOtomatikCalistir->setChecked(false);
    clickTamam(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(SaveQueryTest, ADoubleClickedTemplateGoesInAtTheCaretOrOverTheSelection)
{
    TfrmSorguKaydet form(dialogs(), nullptr, result);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTreeView *templates = form.tvSablon->view();
    // Selects the row's cell, then double-clicks its centre on the viewport.
    const auto doubleClick = [templates](int row) {
        const QRect cell = templates->visualRect(templates->model()->index(row, 0));
        QTest::mouseClick(templates->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(templates->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(templates->viewport(), Qt::LeftButton, {}, cell.center());
    };
    constexpr int TelefonRow = 1;
    ASSERT_EQ(templates->model()->index(TelefonRow, 0).data().toString(), u"Telefon"_s);

    form.mmoMesaj->setPlainText(u"Numaranız: , teşekkürler"_s);
    QTextCursor cursor = form.mmoMesaj->textCursor();
    // Position 11 is just after "Numaranız: ", so the template goes in before the comma.
    cursor.setPosition(11);
    form.mmoMesaj->setTextCursor(cursor);
    doubleClick(TelefonRow);
    EXPECT_EQ(form.mmoMesaj->toPlainText(), u"Numaranız: {{Telefon}}, teşekkürler"_s);

    // After the insert, "{{Telefon}}" takes 11 characters, so 24 to 35 selects "teşekkürler",
    // which the Adı template replaces.
    cursor.setPosition(24);
    cursor.setPosition(35, QTextCursor::KeepAnchor);
    form.mmoMesaj->setTextCursor(cursor);
    doubleClick(0);
    EXPECT_EQ(form.mmoMesaj->toPlainText(), u"Numaranız: {{Telefon}}, {{Adı}}"_s);
}

// The row as the customer query frame appends it to tbKSNSorguListesi after an accepted save.
class SaveQueryEntryTest : public SaveQueryTest
{
protected:
    // Copies the columns of the real tbKSNSorguListesi into entries, so writeEntry fills a row of
    // the table the frame writes to.
    void SetUp() override
    {
        SaveQueryTest::SetUp();
        TablolariOlustur(database.connection());
        QueryDataSet table(database.connection());
        table.setSql(u"SELECT * FROM tbKSNSorguListesi"_s);
        table.open();
        entries.setFields(table.fields());
    }

    // Runs the dialog as the frame does, `fill` standing for the operator, and writes the accepted entry.
    void save(const std::function<void(TfrmSorguKaydet &)> &fill)
    {
        TfrmSorguKaydet form(dialogs(), nullptr, result);
        dialogs().driveDialog = [&fill](QDialog &dialog) {
            auto &saveForm = dynamic_cast<TfrmSorguKaydet &>(dialog);
            saveForm.show();
            fill(saveForm);
            clickTamam(saveForm);
            return saveForm.result();
        };
        ASSERT_EQ(dialogs().exec(form), QDialog::Accepted) << dialogs().shown.join(u'\n').toStdString();
        // An accepted dialog gets one new row, filled by writeEntry with savedAt as the moment of
        // saving and then posted.
        entries.append();
        form.writeEntry(entries, savedAt);
        entries.post();
    }

    QVariant stored(const QString &column) const
    {
        // Reads the first row, the only one a single save adds.
        return entries.value(0, entries.requireFieldIndex(column));
    }

    TestDatabase database;
    MemTable entries;
    // 10:12:40 falls between the 09:00 and 14:30 schedule times used below, which decides whether
    // a first run is still due that day.
    const QDateTime savedAt{QDate(2013, 3, 5), QTime(10, 12, 40)};
};

TEST_F(SaveQueryEntryTest, AnAutomaticRunStoresItsScheduleOnTheZeroDate)
{
    save([](TfrmSorguKaydet &form) {
        fillAutomaticRun(form);
        form.edtSaat->setValue(QTime(14, 30));
        // Spaces around the name and line breaks around the message are trimmed before storing.
        form.edtSablonAdi->setText(u"  Haftalık kampanya "_s);
        form.mmoMesaj->setPlainText(u"\n Sayın {{Adı}}, kampanyamız başladı. \n"_s);
    });

    EXPECT_EQ(stored(u"adi"_s), u"Haftalık kampanya"_s);
    EXPECT_EQ(stored(u"otomatik_calistir"_s), true);
    EXPECT_EQ(stored(u"period"_s), 7);
    EXPECT_EQ(stored(u"period_birim"_s), 1);
    // Only the time of day is kept, on the 1899-12-30 base date.
    EXPECT_EQ(stored(u"saat"_s).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(14, 30)));
    // Saved before 14:30: no run yet, so the first one is today at 14:30.
    EXPECT_TRUE(stored(u"son_gonderme_tarihi"_s).isNull());
    EXPECT_EQ(stored(u"mesaj"_s), u"Sayın {{Adı}}, kampanyamız başladı."_s);
    EXPECT_EQ(stored(u"cep_telefonu_alani"_s), u"Telefon"_s);
}

TEST_F(SaveQueryEntryTest, SavedAfterItsTimeOfDayTheFirstRunIsAPeriodLater)
{
    save([](TfrmSorguKaydet &form) {
        fillAutomaticRun(form);
        form.edtSaat->setValue(QTime(9, 0));
    });
    // 09:00 has passed by 10:12:40, so the save moment counts as the last run.
    EXPECT_EQ(stored(u"son_gonderme_tarihi"_s).toDateTime(), savedAt);
}

TEST_F(SaveQueryTest, TheDialogSaysWhenTheScheduleFirstRuns)
{
    TfrmSorguKaydet form(dialogs(), nullptr, result);
    EXPECT_EQ(form.lblSonrakiCalisma->text(), QString());
    fillAutomaticRun(form);
    // Two hours from now: today, or tomorrow when that is past midnight.
    const QDateTime now = QDateTime::currentDateTime();
    // Two hours ahead, keeping the current minute. At 23:15 this gives 01:15, which is not after
    // now, so the expected day is seven days on, the period that fillAutomaticRun sets.
    const QTime saat(now.time().addSecs(2 * 3600).hour(), now.time().minute());
    form.edtSaat->setValue(saat);
    const QDate day = saat > now.time() ? now.date() : now.date().addDays(7);
    EXPECT_EQ(form.lblSonrakiCalisma->text(),
              u"Sonraki çalışma: "_s + QDateTime(day, saat).toString(u"dd.MM.yyyy HH:mm"_s));
    form.chkOtomatikCalistir->setChecked(false);
    // Unticking clears the note.
    EXPECT_EQ(form.lblSonrakiCalisma->text(), QString());
}

TEST_F(SaveQueryEntryTest, WithoutAutomaticRunNothingButTheNameIsStored)
{
    save([](TfrmSorguKaydet &form) {
        fillAutomaticRun(form);
        form.chkOtomatikCalistir->setChecked(false);
        form.edtSablonAdi->setText(u" Yalnız ad "_s);
        // A negative period and a half-written template are not checked when unticked, and nothing
        // but the name and the flag is stored.
        form.edtPeriod->setValue(-3);
        form.mmoMesaj->setPlainText(u"{{yarım"_s);
    });

    EXPECT_EQ(stored(u"adi"_s), u"Yalnız ad"_s);
    EXPECT_EQ(stored(u"otomatik_calistir"_s), false);
    for (const QString &column : {u"period"_s, u"period_birim"_s, u"saat"_s, u"son_gonderme_tarihi"_s,
                                  u"mesaj"_s, u"cep_telefonu_alani"_s})
        EXPECT_TRUE(stored(column).isNull()) << column.toStdString();
}

} // namespace
