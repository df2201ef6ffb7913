/*
 * Tests `storeYetkiliKullanici`. Given id -1, it inserts an authorized user with its store codes
 * and returns the new id. Given a stored id, it updates that user and replaces its store rows as a
 * whole. A failure leaves both tables as they were.
 */
#include "db/Schema.h"
#include "db/YetkiliKullanici.h"
#include "platform/Error.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class YetkiliKullaniciStoreTest : public ::testing::Test
{
protected:
    // Creates all the system's tables in the test database.
    YetkiliKullaniciStoreTest() { TablolariOlustur(db.connection()); }

    QStringList users()
    {
        // NULL columns show as '-', so an empty surname passed as {} is seen to be stored as NULL.
        return firstColumn(db.connection(),
                           u"SELECT id || '|' || ifnull(adi, '-') || '|' || ifnull(soyadi, '-') || '|' || "
                           u"ifnull(cep_telefonu, '-') FROM tbKSNYetkiliKullanici ORDER BY id"_s);
    }

    // "user id:code", in the order stored.
    QStringList storeRows()
    {
        return firstColumn(
            db.connection(),
            u"SELECT yetkili_kullanici_id || ':' || depo_kodu FROM tbKSNYetkiliKullaniciDepo ORDER BY id"_s);
    }

    TestDatabase db;
};

} // namespace

TEST_F(YetkiliKullaniciStoreTest, ANewUserGetsAnIdAndItsStoresInTheirOrder)
{
    // The fields are id, name, surname, mobile number and store codes. Store codes are written in
    // the order given.
    const int id = storeYetkiliKullanici(
        db.connection(), {-1, u"Ayşe"_s, {}, u"0532 111 22 33"_s, {u"B03"_s, u"K02"_s, u"M01"_s}});

    EXPECT_EQ(id, 1);
    EXPECT_EQ(users(), QStringList{u"1|Ayşe|-|0532 111 22 33"_s});
    EXPECT_EQ(storeRows(), (QStringList{u"1:B03"_s, u"1:K02"_s, u"1:M01"_s}));
}

TEST_F(YetkiliKullaniciStoreTest, AStoredUserIsUpdatedAndItsStoresReplacedWhole)
{
    db.connection().execute(u"INSERT INTO tbKSNYetkiliKullanici (adi, cep_telefonu) VALUES ('Ali', '1'), "
                            u"('Can', '2')"_s);
    db.connection().execute(u"INSERT INTO tbKSNYetkiliKullaniciDepo (yetkili_kullanici_id, depo_kodu) "
                            u"VALUES (1, 'M01'), (1, 'K02'), (2, 'M01')"_s);
    // Both cases update user 1 in turn. The first replaces M01 and K02 with A04 and K02. The
    // second removes the rest. User 2's M01 is never touched, and it sorts first once user 1's
    // rows are written again under higher ids.
    const struct
    {
        QStringList codes;
        QStringList stored;
    } cases[] = {
        {{u"A04"_s, u"K02"_s}, {u"2:M01"_s, u"1:A04"_s, u"1:K02"_s}},
        {{}, {u"2:M01"_s}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(storeYetkiliKullanici(db.connection(), {1, u"Ali"_s, u"Kaya"_s, u"05321112233"_s, c.codes}),
                  1);
        EXPECT_EQ(users(), (QStringList{u"1|Ali|Kaya|05321112233"_s, u"2|Can|-|2"_s}));
        EXPECT_EQ(storeRows(), c.stored);
    }
}

TEST_F(YetkiliKullaniciStoreTest, AFailedStoreLeavesNothingStored)
{
    db.connection().execute(u"INSERT INTO tbKSNYetkiliKullanici (adi, cep_telefonu) VALUES ('Ali', '1')"_s);
    db.connection().execute(
        u"INSERT INTO tbKSNYetkiliKullaniciDepo (yetkili_kullanici_id, depo_kodu) VALUES (1, 'M01')"_s);
    // A code longer than any the table takes does not fail in SQLite; a missing column does.
    db.connection().execute(u"ALTER TABLE tbKSNYetkiliKullaniciDepo RENAME COLUMN depo_kodu TO kod"_s);

    // An insert (-1) and an update (1) must each throw and leave Ali and his M01 row as they were.
    for (const int id : {-1, 1}) {
        EXPECT_THROW(storeYetkiliKullanici(db.connection(), {id, u"Veli"_s, {}, u"2"_s, {u"A04"_s}}),
                     DatabaseError);
        EXPECT_EQ(users(), QStringList{u"1|Ali|-|1"_s});
        EXPECT_EQ(firstColumn(db.connection(), u"SELECT kod FROM tbKSNYetkiliKullaniciDepo"_s),
                  QStringList{u"M01"_s});
    }
}
