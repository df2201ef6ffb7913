/*
 * Tests the opt-out list frame against a test ERP database by driving its buttons through faked
 * dialogs and reading the table tbKSNRetListesi directly. The fixture builds a FrameContext from
 * an unconnected Connection, the test database's connection and the installed FakeDialogs. Numbers
 * come in by hand through the "&Ekle..." dialog or from a CSV import. The tests check the stored
 * normal form, the reported counts, the search filter, export, and deletion after confirmation.
 */
#include "compose/RetListesiFrame.h"

#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/AppStyle.h"
#include "platform/ui/DataGrid.h"
#include "shell/FrameContext.h"
#include "support/FakeDialogs.h"
#include "support/StyledShots.h"
#include "support/TestDatabase.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An ERP database registered before the opt-out list existed: the frame makes its table.
class RetListesiFrameTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, and context is declared last, so the Connection and
    // dialogs it refers to already exist when it is initialized.
    RetListesiFrameTest()
        : notConnected(u"conProgram-ret-test"_s), context{notConnected, erp.connection(), dialogs}
    {
    }

    // The fake is reached through FakeDialogs::installed() rather than owned here, so it is reset
    // so that messages, answers and file names from an earlier test don't carry over.
    void SetUp() override { dialogs.reset(); }

    // The list as "gsm|kaynak", in number order.
    QStringList entries()
    {
        QStringList found;
        // Joining the two columns with '|' lets one string compare number and source at once, for
        // example "5321234567|Elle giriş"; ORDER BY gsm gives the stated order.
        QSqlQuery q =
            erp.connection().query(u"SELECT gsm || '|' || kaynak FROM tbKSNRetListesi ORDER BY gsm"_s);
        while (q.next())
            found << q.value(0).toString();
        return found;
    }

    // "&Ekle..." with `numbers` typed into its dialog.
    void addByHand(TfrRetListesi &frame, const QString &numbers)
    {
        // The lambda runs later, while the frame shows its dialog inside the click, so it captures
        // numbers by value; returning Accepted makes the frame go on with the typed text.
        dialogs.driveDialog = [numbers](QDialog &dialog) {
            dialog.findChild<QPlainTextEdit *>(u"mmoNumaralar"_s)->setPlainText(numbers);
            return int(QDialog::Accepted);
        };
        // The frame's handler runs within click(), so the rows are in the database once this
        // returns.
        frame.btnEkle->click();
    }

    FakeDialogs &dialogs = FakeDialogs::installed();
    TestDatabase erp;
    Connection notConnected;
    FrameContext context;
};

} // namespace

TEST_F(RetListesiFrameTest, NumbersAreKeptOnceInTheirNormalFormWithDateAndSource)
{
    TfrRetListesi frame(context);
    // "0532 123 45 67" and "+90 532 123 4567" both become 5321234567, so the second counts as
    // already listed; "0544-111-22-33" becomes 5441112233; the ';' separates "abc", which is
    // reported; blank lines are counted nowhere.
    addByHand(frame, u"0532 123 45 67\n+90 532 123 4567\n0544-111-22-33; abc\n\n"_s);
    EXPECT_EQ(
        dialogs.shown,
        QStringList{
            u"information: 2 numara eklendi, 1 numara zaten listedeydi.\n1 değer telefon numarası değil: abc"_s});
    EXPECT_EQ(entries(), QStringList({u"5321234567|Elle giriş"_s, u"5441112233|Elle giriş"_s}));
    EXPECT_EQ(frame.qryRetListesi->rowCount(), 2);
    // Each added row gets a registration date in kayit_tarihi.
    EXPECT_FALSE(
        frame.qryRetListesi->value(0, frame.qryRetListesi->requireFieldIndex(u"kayit_tarihi"_s)).isNull());

    // The search finds a number however it is typed.
    for (const QString &typed : {u"0544 111"_s, u"+90 544"_s, u"441"_s}) {
        frame.edtAra->setText(typed);
        EXPECT_EQ(frame.tvRetListesi->dataRows(), QList<int>({1})) << typed.toStdString();
    }
    frame.edtAra->clear();
    EXPECT_EQ(frame.tvRetListesi->dataRows().size(), 2);
}

TEST_F(RetListesiFrameTest, ImportReadsTheFirstColumnAndExportWritesTheList)
{
    QTemporaryDir folder;
    const QString csv = folder.filePath(u"iptal.csv"_s);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the first column is read: the header value "GSM" is reported as not a number,
    // 905551112233 becomes 5551112233, and the repeated 05321234567 counts as already listed; the
    // file name becomes the source.
    file.write("GSM;Ad\n05321234567;Ali\n905551112233;Ece\n05321234567;Ali\n");
    file.close();

    TfrRetListesi frame(context);
    dialogs.fileNames = {csv};
    frame.btnIceAktar->click();
    EXPECT_EQ(
        dialogs.shown,
        QStringList{
            u"information: 2 numara eklendi, 1 numara zaten listedeydi.\n1 değer telefon numarası değil: GSM"_s});
    EXPECT_EQ(entries(), QStringList({u"5321234567|iptal.csv"_s, u"5551112233|iptal.csv"_s}));

    // The name is given without an extension; the export adds ".xls".
    const QString xls = folder.filePath(u"liste"_s);
    dialogs.fileNames = {xls};
    frame.btnDisaAktar->click();
    EXPECT_TRUE(QFile::exists(xls + u".xls"_s));
}

// A quote inside a field is a character of it: every number of the file is listed. A quote that never
// closes refuses the file with its line, and nothing is added.
TEST_F(RetListesiFrameTest, QuotesInsideFieldsLoseNoNumber)
{
    QTemporaryDir folder;
    const QString csv = folder.filePath(u"ret.csv"_s);
    const auto import = [&](const QByteArray &content) {
        QFile file(csv);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        TfrRetListesi frame(context);
        dialogs.shown.clear();
        dialogs.fileNames = {csv};
        frame.btnIceAktar->click();
        return dialogs.shown;
    };
    EXPECT_EQ(import("05321234567;32\" TV\n05331234567;40\" TV\n05441234567;Ali\n05551234567;Ece\n"),
              QStringList{u"information: 4 numara eklendi, 0 numara zaten listedeydi."_s});
    EXPECT_EQ(entries().size(), 4);
    EXPECT_EQ(
        import("05361234567;\"Ali\n05371234567;Ece\n"),
        QStringList{u"information: Dosyanın 1. satırında açılan tırnak (\") kapanmıyor; dosyayı düzeltip "
                    "tekrar deneyiniz."_s});
    EXPECT_EQ(entries().size(), 4);
}

TEST_F(RetListesiFrameTest, DeletingAsksFirstAndRemovesTheSelectedNumbers)
{
    TfrRetListesi frame(context);
    frame.btnSil->click();
    EXPECT_EQ(dialogs.shown,
              QStringList{u"information: Lütfen silinecek numaraları seçiniz ve tekrar deneyiniz!"_s});
    addByHand(frame, u"05321234567\n05441112233"_s);

    dialogs.reset();
    frame.tvRetListesi->setFocusedRow(0);
    dialogs.answers = {false, true};
    frame.btnSil->click();
    EXPECT_EQ(entries().size(), 2);
    frame.btnSil->click();
    EXPECT_EQ(entries(), QStringList({u"5441112233|Elle giriş"_s}));
}

// With ARVISMS_SCREENSHOT set, the list in the program's style is saved there.
TEST_F(RetListesiFrameTest, TheListShowsItsEntries)
{
    const ProgramStyle style;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    TfrRetListesi frame(context);
    addByHand(frame, u"0532 123 45 67\n0544 111 22 33\n+90 505 987 65 43"_s);
    frame.resize(760, 360);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    saveShotsIfAsked({frame.grab().toImage()});
    QLocale::setDefault(QLocale::c());
}
