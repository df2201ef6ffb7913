/*
 * Tests the authorized-user frame and its edit dialog against an ERP database that has the
 * system's tables and a tbDepo of stores. The frame lists users and, below them, the stores of the
 * current user. The dialog lists the ERP's stores with check boxes, refuses a blank mobile number,
 * and saves the user with its ticked stores. The fake dialogs drive each modal dialog through
 * `driveDialog` and record every message shown.
 */
#include "db/Schema.h"
#include "db/YetkiliKullaniciForm.h"
#include "db/YetkiliKullaniciFrame.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/Statement.h"
#include "platform/ui/DataGrid.h"
#include "shell/FrameContext.h"
#include "support/FakeDialogs.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString MobileMessage = u"information: Lütfen geçerli bir cep telefonu giriniz ve tekrar deneyiniz!"_s;
const QString SelectUserMessage = u"information: Lütfen bir kullanıcı seçiniz ve tekrar deneyiniz!"_s;

// An ERP database with the system's tables and the ERP's stores, active as conSMS. Two stores have no
// usable code.
class YetkiliKullaniciTest : public ::testing::Test
{
protected:
    // The context gets a connection that is never opened first and the ERP connection second. Six
    // stores are added, two of them with a code made of spaces or an empty code.
    YetkiliKullaniciTest()
        : notConnected(u"conProgram-user-test"_s), context{notConnected, erp.connection(), dialogs}
    {
        Connection &con = erp.connection();
        TablolariOlustur(con);
        con.execute(u"CREATE TABLE tbDepo (sDepo char(4), sAciklama varchar(60))"_s);
        // Prepared once and executed for each row with its named values.
        Statement store(con, u"INSERT INTO tbDepo (sDepo, sAciklama) VALUES (:kod, :ad)"_s);
        for (const auto &[code, name] :
             std::initializer_list<std::pair<QString, QString>>{{u"M01"_s, u"Merkez Mağaza"_s},
                                                                {u"K02"_s, u"Kadıköy"_s},
                                                                {u"B03"_s, u"Bakırköy"_s},
                                                                {u"A04"_s, u"Ataşehir"_s},
                                                                {u"   "_s, u"Boşluklu Kod"_s},
                                                                {u""_s, u"Kodsuz"_s}})
            store.execute({{u"kod"_s, code}, {u"ad"_s, name}});
    }

    void SetUp() override { dialogs.reset(); }

    // The stores in the dialog's list order, by description.
    static QStringList listedCodes(const TfrmYetkiliKullanici &form)
    {
        QStringList codes;
        for (int row = 0; row < form.mdtSeciliDepo->rowCount(); ++row)
            codes
                << form.mdtSeciliDepo->value(row, form.mdtSeciliDepo->fieldIndex(u"depo_kodu"_s)).toString();
        return codes;
    }

    // Collects the codes of rows whose secili field is true.
    static QStringList tickedCodes(const TfrmYetkiliKullanici &form)
    {
        QStringList codes;
        const MemTable &stores = *form.mdtSeciliDepo;
        for (int row = 0; row < stores.rowCount(); ++row) {
            if (stores.value(row, stores.fieldIndex(u"secili"_s)).toBool())
                codes << stores.value(row, stores.fieldIndex(u"depo_kodu"_s)).toString();
        }
        return codes;
    }

    // Ticks or clears a store the way a click on its check box does.
    static void tick(TfrmYetkiliKullanici &form, const QString &code, bool ticked)
    {
        // Relies on row n of the view's model being row n of the memory table. A missing code ends
        // only this helper.
        const int row = listedCodes(form).indexOf(code);
        ASSERT_GE(row, 0) << code.toStdString();
        // The check state is set through the view's model on column 0, the path a click takes,
        // rather than by writing secili directly.
        QAbstractItemModel *model = form.tvDepoListesi->view()->model();
        ASSERT_TRUE(
            model->setData(model->index(row, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }

    // Answers the next edit dialog: `fill` enters values, then "&Tamam" is pressed once.
    void answerEditDialog(std::function<void(TfrmYetkiliKullanici &)> fill)
    {
        dialogs.driveDialog = [fill](QDialog &dialog) {
            auto &form = dynamic_cast<TfrmYetkiliKullanici &>(dialog);
            fill(form);
            form.btnTamam->click();
            return form.result();
        };
    }

    QStringList users()
    {
        return column(u"SELECT id || '|' || ifnull(adi, '') || '|' || ifnull(soyadi, '') || '|' || "
                      u"ifnull(cep_telefonu, '') FROM tbKSNYetkiliKullanici ORDER BY id"_s);
    }

    // "user id:code", in the order stored.
    QStringList storeRows()
    {
        return column(
            u"SELECT yetkili_kullanici_id || ':' || depo_kodu FROM tbKSNYetkiliKullaniciDepo ORDER BY id"_s);
    }

    // Returns the first column of every row of `sql`.
    QStringList column(const QString &sql)
    {
        QStringList values;
        QSqlQuery q = erp.connection().query(sql);
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    // The display texts of the frame's store grid, which follows the current user.
    static QStringList shownStores(const TfrYetkiliKullanici &frame)
    {
        QStringList codes;
        for (int row = 0; row < frame.qryYetkiliKullaniciDepo->rowCount(); ++row)
            codes << frame.tvYetkiliKullaniciDepo->displayText(row, u"depo_kodu"_s);
        return codes;
    }

    // Declared before `context` so that it is bound before the context that is built from it.
    FakeDialogs &dialogs = FakeDialogs::installed();
    TestDatabase erp;
    Connection notConnected;
    FrameContext context;
};

// Three ticked stores give one user row and three store rows. The frame's footer and store grid
// show them, and reopening the user ticks exactly those three.
TEST_F(YetkiliKullaniciTest, NewUserWithThreeStoresIsOneUserRowAndThreeStoreRows)
{
    TfrYetkiliKullanici frame(context);
    answerEditDialog([](TfrmYetkiliKullanici &form) {
        form.edtAdi->setText(u"Ayşe"_s);
        form.edtSoyadi->setText(u"Yılmaz"_s);
        QTest::keyClicks(form.edtCepTelefonu, u"0532 111 22 33"_s);
        for (const QString &code : {u"M01"_s, u"B03"_s, u"K02"_s})
            tick(form, code, true);
    });
    frame.btnEkle->click();

    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    ASSERT_EQ(users(), QStringList{u"1|Ayşe|Yılmaz|0532 111 22 33"_s});
    // In the order of the list, which is by description.
    EXPECT_EQ(storeRows(), (QStringList{u"1:B03"_s, u"1:K02"_s, u"1:M01"_s}));
    EXPECT_EQ(frame.tvYetkiliKullanici->footerText(u"adi"_s), u"Kayıt Sayısı = 1"_s);
    EXPECT_EQ(shownStores(frame), (QStringList{u"B03"_s, u"K02"_s, u"M01"_s}));

    // Opened again, exactly these three are ticked.
    QStringList ticked;
    // Reads the ticks and closes with Rejected, so nothing is saved.
    dialogs.driveDialog = [&ticked](QDialog &dialog) {
        ticked = tickedCodes(dynamic_cast<TfrmYetkiliKullanici &>(dialog));
        return int(QDialog::Rejected);
    };
    Q_EMIT frame.tvYetkiliKullanici->rowDoubleClicked(0);
    EXPECT_EQ(ticked, (QStringList{u"B03"_s, u"K02"_s, u"M01"_s}));
}

// Each edit of user 1 replaces its whole store set. The first case leaves A04 and K02, ordered by
// description (Ataşehir before Kadıköy). The second leaves none. The user row itself is unchanged
// throughout.
TEST_F(YetkiliKullaniciTest, StoreAssignmentIsReplacedWhole)
{
    erp.connection().execute(
        u"INSERT INTO tbKSNYetkiliKullanici (adi, cep_telefonu) VALUES ('Ali', '05321112233')"_s);
    erp.connection().execute(u"INSERT INTO tbKSNYetkiliKullaniciDepo (yetkili_kullanici_id, depo_kodu) "
                             u"VALUES (1, 'M01'), (1, 'K02')"_s);
    struct Case
    {
        QStringList untick;
        QStringList tick;
        QStringList stored;
    };
    const Case cases[] = {
        {{u"M01"_s}, {u"A04"_s}, {u"1:A04"_s, u"1:K02"_s}},
        {{u"A04"_s, u"K02"_s}, {}, {}},
    };
    TfrYetkiliKullanici frame(context);
    for (const Case &c : cases) {
        answerEditDialog([&c](TfrmYetkiliKullanici &form) {
            for (const QString &code : c.untick)
                tick(form, code, false);
            for (const QString &code : c.tick)
                tick(form, code, true);
        });
        frame.btnDuzenle->click();
        EXPECT_EQ(storeRows(), c.stored);
        EXPECT_EQ(users(), QStringList{u"1|Ali||05321112233"_s});
    }
    EXPECT_TRUE(shownStores(frame).isEmpty());
}

// The frame shows the stored 'k02' as it is, while the dialog matches it to the ERP's K02
// regardless of case.
TEST_F(YetkiliKullaniciTest, LowerCaseStoredCodeMatchesTheErpCode)
{
    erp.connection().execute(
        u"INSERT INTO tbKSNYetkiliKullanici (adi, cep_telefonu) VALUES ('Ali', '05321112233')"_s);
    erp.connection().execute(
        u"INSERT INTO tbKSNYetkiliKullaniciDepo (yetkili_kullanici_id, depo_kodu) VALUES (1, 'k02')"_s);
    TfrYetkiliKullanici frame(context);
    EXPECT_EQ(shownStores(frame), QStringList{u"k02"_s});

    TfrmYetkiliKullanici form(context, 1);
    EXPECT_EQ(tickedCodes(form), QStringList{u"K02"_s});
}

// The codes "   " and "" are left out. The rest are ordered by description: Ataşehir, Bakırköy,
// Kadıköy, Merkez Mağaza, giving A04, B03, K02, M01.
TEST_F(YetkiliKullaniciTest, StoresWithBlankCodesAreNotListed)
{
    TfrmYetkiliKullanici form(context, -1);
    EXPECT_EQ(listedCodes(form), (QStringList{u"A04"_s, u"B03"_s, u"K02"_s, u"M01"_s}));
    EXPECT_TRUE(tickedCodes(form).isEmpty());
}

// Insert, Down on the last row and Ctrl+Delete neither add nor remove rows, and show no message.
TEST_F(YetkiliKullaniciTest, StoreListGetsNoRowsFromTheKeyboard)
{
    TfrmYetkiliKullanici form(context, -1);
    QTreeView *view = form.tvDepoListesi->view();
    view->setCurrentIndex(view->model()->index(form.mdtSeciliDepo->rowCount() - 1, 0));
    QTest::keyClick(view, Qt::Key_Insert);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(listedCodes(form), (QStringList{u"A04"_s, u"B03"_s, u"K02"_s, u"M01"_s}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// For an empty and an all-space number, the click made inside `fill` is refused and leaves the
// dialog open with its entries. The helper's own click is refused again, hence two messages.
// Nothing is stored.
TEST_F(YetkiliKullaniciTest, BlankMobileNumberIsRefusedAndTheDialogStaysOpen)
{
    for (const QString &mobile : {u""_s, u"   "_s}) {
        dialogs.reset();
        int result = -1;
        QString keptName;
        answerEditDialog([&](TfrmYetkiliKullanici &form) {
            form.edtAdi->setText(u"Veli"_s);
            form.edtCepTelefonu->setText(mobile);
            tick(form, u"M01"_s, true);
            form.btnTamam->click();
            result = form.result();
            keptName = form.edtAdi->text();
        });
        TfrYetkiliKullanici frame(context);
        frame.btnEkle->click();
        EXPECT_EQ(result, QDialog::Rejected) << '"' << mobile.toStdString() << '"';
        EXPECT_EQ(keptName, u"Veli"_s);
        EXPECT_EQ(dialogs.shown, (QStringList{MobileMessage, MobileMessage}));
        EXPECT_TRUE(users().isEmpty());
        EXPECT_TRUE(storeRows().isEmpty());
    }
}

// Renaming the store table makes the save throw. It must leave no user row and keep the entries.
// After the table is renamed back, the same dialog saves.
TEST_F(YetkiliKullaniciTest, FailedStoreKeepsNothingAndTheEntriesForAnotherTry)
{
    TfrYetkiliKullanici frame(context);
    bool threw = false;
    QStringList usersAfterFailure;
    dialogs.driveDialog = [&](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmYetkiliKullanici &>(dialog);
        form.edtAdi->setText(u"Veli"_s);
        form.edtCepTelefonu->setText(u"05329998877"_s);
        tick(form, u"A04"_s, true);
        erp.connection().execute(u"ALTER TABLE tbKSNYetkiliKullaniciDepo RENAME TO gecici"_s);
        try {
            // Called directly so that the DatabaseError can be caught here.
            form.btnTamamClick();
        } catch (const DatabaseError &) {
            threw = true;
        }
        usersAfterFailure = users();
        EXPECT_EQ(form.edtAdi->text(), u"Veli"_s);
        EXPECT_EQ(form.edtCepTelefonu->text(), u"05329998877"_s);
        erp.connection().execute(u"ALTER TABLE gecici RENAME TO tbKSNYetkiliKullaniciDepo"_s);
        form.btnTamam->click();
        return form.result();
    };
    frame.btnEkle->click();

    EXPECT_TRUE(threw);
    EXPECT_TRUE(usersAfterFailure.isEmpty());
    ASSERT_EQ(users().size(), 1);
    // Only the text after the id is checked; the id itself is not pinned.
    EXPECT_TRUE(users().first().endsWith(u"|Veli||05329998877"_s));
    EXPECT_EQ(storeRows().size(), 1);
    EXPECT_EQ(frame.qryYetkiliKullanici->rowCount(), 1);
}

// "&Sil" asks first. "No" keeps everything. Each "Yes" removes the current user with its stores,
// and the store grid moves to the next user's stores. Once no user is left, "&Düzenle" and "&Sil"
// ask for a selection.
TEST_F(YetkiliKullaniciTest, SilRemovesTheUserWithItsStoresAndTheStoreGridFollows)
{
    erp.connection().execute(
        u"INSERT INTO tbKSNYetkiliKullanici (adi, cep_telefonu) VALUES ('Ali', '1'), ('Can', '2')"_s);
    erp.connection().execute(u"INSERT INTO tbKSNYetkiliKullaniciDepo (yetkili_kullanici_id, depo_kodu) "
                             u"VALUES (1, 'M01'), (2, 'K02'), (2, 'A04')"_s);
    TfrYetkiliKullanici frame(context);
    ASSERT_EQ(shownStores(frame), QStringList{u"M01"_s});

    struct Case
    {
        bool answer;
        QStringList storesLeft;
        QStringList shownAfter;
    };
    const Case cases[] = {
        {false, {u"1:M01"_s, u"2:K02"_s, u"2:A04"_s}, {u"M01"_s}},
        {true, {u"2:K02"_s, u"2:A04"_s}, {u"K02"_s, u"A04"_s}},
        {true, {}, {}},
    };
    for (const Case &c : cases) {
        dialogs.reset();
        dialogs.answers = {c.answer};
        frame.btnSil->click();
        EXPECT_EQ(dialogs.shown,
                  QStringList{u"question: Seçili kullanıcıyı silmek istediğinizden emin misiniz?"_s});
        EXPECT_EQ(storeRows(), c.storesLeft);
        EXPECT_EQ(shownStores(frame), c.shownAfter);
    }
    EXPECT_TRUE(users().isEmpty());

    dialogs.reset();
    frame.btnDuzenle->click();
    frame.btnSil->click();
    EXPECT_EQ(dialogs.shown, (QStringList{SelectUserMessage, SelectUserMessage}));
}

// A stored code missing from tbDepo, here Z99, is left out of the frame's store grid.
TEST_F(YetkiliKullaniciTest, StoreThatTheErpNoLongerHasIsNotShown)
{
    erp.connection().execute(u"INSERT INTO tbKSNYetkiliKullanici (adi, cep_telefonu) VALUES ('Ali', '1')"_s);
    erp.connection().execute(u"INSERT INTO tbKSNYetkiliKullaniciDepo (yetkili_kullanici_id, depo_kodu) "
                             u"VALUES (1, 'Z99'), (1, 'B03')"_s);
    TfrYetkiliKullanici frame(context);
    EXPECT_EQ(shownStores(frame), QStringList{u"B03"_s});
}

} // namespace
