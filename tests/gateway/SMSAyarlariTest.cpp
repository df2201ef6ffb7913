/*
 * Checks readGatewayAccount against tables made by TablolariOlustur. With no row it returns a
 * default TSMSAyarlari. With a full row it returns each column. Columns left unset come back as
 * empty texts and an SMS type of 0. Without the tables it throws DatabaseError instead of
 * returning defaults.
 */
#include "gateway/SMSAyarlari.h"

#include "db/Schema.h"
#include "platform/Error.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(GatewayAccount, ReadsTheFirstRowEmptyColumnsAsEmptyTexts)
{
    const struct
    {
        const char *name;
        QString insert;
        // The braced values follow TSMSAyarlari's member order, which puts Developer before
        // Version, so 'JOB' is expected in Developer even though the INSERT names the version
        // column first.
        TSMSAyarlari expected;
    } cases[] = {
        {"empty table", {}, {}},
        {"filled row",
         u"INSERT INTO tbKSNSMSAyarlari (kullanici_adi, parola, kanal_kodu, version, developer, originator, "
         "sms_tipi) VALUES ('kullanıcı', 'şifre', 'KANAL', '9.9', 'JOB', 'ARVİ', 2)"_s,
         {u"kullanıcı"_s, u"şifre"_s, u"KANAL"_s, u"JOB"_s, u"9.9"_s, u"ARVİ"_s, 2}},
        {"empty columns",
         u"INSERT INTO tbKSNSMSAyarlari (kullanici_adi) VALUES ('yalnız')"_s,
         {u"yalnız"_s, {}, {}, {}, {}, {}, 0}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets a fresh database, so a row inserted by one case never reaches the next.
        TestDatabase db;
        TablolariOlustur(db.connection());
        // The empty-table case inserts nothing and expects every field at its default.
        if (!test.insert.isEmpty())
            db.connection().execute(test.insert);

        const TSMSAyarlari got = readGatewayAccount(db.connection());
        EXPECT_EQ(got.KullaniciAdi, test.expected.KullaniciAdi);
        EXPECT_EQ(got.Parola, test.expected.Parola);
        EXPECT_EQ(got.KanalKodu, test.expected.KanalKodu);
        EXPECT_EQ(got.Developer, test.expected.Developer);
        EXPECT_EQ(got.Version, test.expected.Version);
        EXPECT_EQ(got.Originator, test.expected.Originator);
        EXPECT_EQ(got.SMSTipi, test.expected.SMSTipi);
    }
}

TEST(GatewayAccount, AMissingTableIsADatabaseError)
{
    TestDatabase db;
    // TablolariOlustur is not called here, so the table is missing and the read must throw rather
    // than return an empty account.
    EXPECT_THROW(readGatewayAccount(db.connection()), DatabaseError);
}
