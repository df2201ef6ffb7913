/*
 * Tests drive the SMS gateway settings frame through its widgets and then read tbKSNSMSAyarlari
 * directly to check what its save and cancel buttons wrote. Each test builds frames on one
 * FrameContext over a database prepared by TablolariOlustur. The rows helper flattens the table
 * into pipe-joined strings, so one assertion compares the whole stored state. The cases are the
 * first save inserting the row and later saves updating it, cancel reloading the stored row,
 * cancel on an empty table, a 255-character password, and opening without tables.
 */
#include "db/SMSAyarlariFrame.h"

#include "db/Schema.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "shell/FrameContext.h"
#include "support/FakeDialogs.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An ERP database with the system's tables, active as conSMS.
class SMSAyarlariFrameTest : public ::testing::Test
{
protected:
    // Members initialise in declaration order (dialogs, erp, notConnected, context), so the
    // database and the fake dialogs exist before context binds to them.
    SMSAyarlariFrameTest()
        : notConnected(u"conProgram-sms-test"_s), context{notConnected, erp.connection(), dialogs}
    {
        // gtest builds a new fixture for each test, so the tables are created before every test.
        TablolariOlustur(erp.connection());
    }

    // The installed FakeDialogs object outlives the fixtures, so it is reset at the start of each
    // test.
    void SetUp() override { dialogs.reset(); }

    // Every gateway settings row as "id|kullanici_adi|parola|kanal_kodu|developer".
    QStringList rows()
    {
        QStringList found;
        // ifnull turns NULL columns into empty text, so every row keeps five fields; a row holding
        // only kullanici_adi 'arvi' reads "1|arvi|||".
        QSqlQuery q = erp.connection().query(
            u"SELECT id || '|' || ifnull(kullanici_adi, '') || '|' || ifnull(parola, '') || '|' || "
            u"ifnull(kanal_kodu, '') || '|' || ifnull(developer, '') FROM tbKSNSMSAyarlari ORDER BY id"_s);
        while (q.next())
            found << q.value(0).toString();
        return found;
    }

    static void retype(QLineEdit *edit, const QString &text)
    {
        // keyClicks alone would append, so selecting first makes the typed text replace what the
        // field shows.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    static bool buttonsEnabled(const TfrSMSAyarlari &frame)
    {
        // Save and cancel must always agree, so one flag stands for both.
        EXPECT_EQ(frame.btnSMSAyarlarKaydet->isEnabled(), frame.btnSMSAyarlarVazgec->isEnabled());
        return frame.btnSMSAyarlarKaydet->isEnabled();
    }

    // Declared first so the reference is bound before context is constructed from it.
    FakeDialogs &dialogs = FakeDialogs::installed();
    TestDatabase erp;
    Connection notConnected;
    FrameContext context;
};

TEST_F(SMSAyarlariFrameTest, FirstSaveCreatesTheSingleRowLaterSavesUpdateIt)
{
    TfrSMSAyarlari frame(context);
    EXPECT_FALSE(buttonsEnabled(frame));
    EXPECT_TRUE(frame.edtKullaniciAdi->text().isEmpty());

    QTest::keyClicks(frame.edtKullaniciAdi, u"arvi"_s);
    EXPECT_TRUE(buttonsEnabled(frame));
    // Typing only enables the buttons; nothing is written until save.
    EXPECT_TRUE(rows().isEmpty());
    frame.btnSMSAyarlarKaydet->click();
    EXPECT_FALSE(buttonsEnabled(frame));
    // The first save inserts, so SQLite gives the row id 1.
    ASSERT_EQ(rows(), QStringList{u"1|arvi|||"_s});

    QTest::keyClicks(frame.edtKampanyaKodu, u"KAMP"_s);
    retype(frame.edtJobId, u"J-7"_s);
    frame.btnSMSAyarlarKaydet->click();
    EXPECT_FALSE(buttonsEnabled(frame));
    // The row format shows edtKampanyaKodu stored in kanal_kodu and edtJobId in developer, and the
    // second save updated row 1 rather than adding one.
    EXPECT_EQ(rows(), QStringList{u"1|arvi||KAMP|J-7"_s});

    // A frame opened later shows the stored row.
    TfrSMSAyarlari later(context);
    EXPECT_EQ(later.edtKullaniciAdi->text(), u"arvi"_s);
    EXPECT_EQ(later.edtJobId->text(), u"J-7"_s);
    EXPECT_FALSE(buttonsEnabled(later));
}

TEST_F(SMSAyarlariFrameTest, VazgecDropsTheChangedPasswordAndShowsTheStoredOneMasked)
{
    erp.connection().execute(
        u"INSERT INTO tbKSNSMSAyarlari (kullanici_adi, parola) VALUES ('arvi', 'eski')"_s);
    TfrSMSAyarlari frame(context);
    EXPECT_EQ(frame.edtParola->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frame.edtParola->text(), u"eski"_s);

    retype(frame.edtParola, u"yeni"_s);
    EXPECT_TRUE(buttonsEnabled(frame));
    // Cancel must not write the typed password; the row and the field both return to 'eski'.
    frame.btnSMSAyarlarVazgec->click();

    EXPECT_EQ(rows(), QStringList{u"1|arvi|eski||"_s});
    EXPECT_EQ(frame.edtParola->text(), u"eski"_s);
    EXPECT_FALSE(buttonsEnabled(frame));
}

TEST_F(SMSAyarlariFrameTest, VazgecReadsTheStoredRowAgain)
{
    erp.connection().execute(u"INSERT INTO tbKSNSMSAyarlari (kullanici_adi) VALUES ('arvi')"_s);
    TfrSMSAyarlari frame(context);
    QTest::keyClicks(frame.edtJobId, u"J"_s);
    // Someone else changes the row meanwhile; the refresh shows it, without the dropped edit.
    erp.connection().execute(u"UPDATE tbKSNSMSAyarlari SET kanal_kodu = 'BASKA'"_s);
    frame.btnSMSAyarlarVazgec->click();
    EXPECT_EQ(frame.edtKampanyaKodu->text(), u"BASKA"_s);
    EXPECT_TRUE(frame.edtJobId->text().isEmpty());
    // Cancel only re-reads; the row keeps the other connection's change and gains nothing.
    EXPECT_EQ(rows(), QStringList{u"1|arvi||BASKA|"_s});
}

TEST_F(SMSAyarlariFrameTest, VazgecInAnEmptyTableMakesNoRow)
{
    TfrSMSAyarlari frame(context);
    QTest::keyClicks(frame.edtKullaniciAdi, u"arvi"_s);
    frame.btnSMSAyarlarVazgec->click();
    EXPECT_TRUE(rows().isEmpty());
    // With no stored row to reload, cancel clears the fields.
    EXPECT_TRUE(frame.edtKullaniciAdi->text().isEmpty());
    EXPECT_FALSE(buttonsEnabled(frame));

    // The next entry starts the single row afresh.
    QTest::keyClicks(frame.edtKullaniciAdi, u"demo"_s);
    frame.btnSMSAyarlarKaydet->click();
    // Cancel inserted nothing, so this first save still produces id 1.
    EXPECT_EQ(rows(), QStringList{u"1|demo|||"_s});
}

TEST_F(SMSAyarlariFrameTest, PasswordOf255CharactersIsStoredWhole)
{
    TfrSMSAyarlari frame(context);
    // 255 matches the widened parola column length that the live schema test checks.
    const QString password(255, u'x');
    frame.edtParola->setText(password);
    frame.btnSMSAyarlarKaydet->click();
    EXPECT_EQ(erp.connection().scalar(u"SELECT parola FROM tbKSNSMSAyarlari"_s).toString(), password);
}

TEST(SMSAyarlariFrameWithoutTables, OpeningFailsWithTheDatabaseError)
{
    // No tables are created here, so the frame's read of tbKSNSMSAyarlari in its constructor has
    // to fail.
    TestDatabase bare;
    Connection notConnected(u"conProgram-sms-bare"_s);
    const FrameContext context{notConnected, bare.connection(), FakeDialogs::installed()};
    EXPECT_THROW(TfrSMSAyarlari frame(context), DatabaseError);
}

} // namespace
