#include "compose/SendReview.h"

#include "compose/MessageTemplate.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TSMSItem message(const QString &gsm, const QString &text = u"Merhaba"_s)
{
    TSMSItem item;
    item.GSM = gsm;
    item.Mesaj = MesajMetniHazirla(text, {}, {}, {}, {}, {}, {});
    return item;
}

} // namespace

TEST(SendReview, NumbersAreCheckedAsTurkishMobilesAndListedOnceInTheirNormalForm)
{
    const struct
    {
        QString gsm;
        bool usable;
        QString normal;
    } cases[] = {
        {u"0532 123 45 67"_s, true, u"5321234567"_s},
        {u"+90 532 123 4567"_s, true, u"5321234567"_s},
        {u"905321234567"_s, true, u"5321234567"_s},
        {u"0090 532 123 45 67"_s, true, u"5321234567"_s},
        {u"532-123-4567"_s, true, u"5321234567"_s},
        {u"252 50"_s, false, u"25250"_s},
        {u""_s, false, u""_s},
        {u"0212 123 45 67"_s, false, u"2121234567"_s},
        {u"+49 151 1234 5678"_s, false, u"4915112345678"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isTurkishMobile(c.gsm), c.usable) << c.gsm.toStdString();
        EXPECT_EQ(retListesiNumarasi(c.gsm), c.normal) << c.gsm.toStdString();
    }
}

TEST(SendReview, FlaggedRowsAreLeftOutAndTheRestCounted)
{
    RetListesi optOut;
    optOut.insert(u"+90 544 111 22 33"_s);
    SendReview review(optOut, true);
    review.add(message(u"0532 111 22 33"_s, u"Sayın Ali, bakiyeniz 5 TL"_s), false);
    review.add(message(u""_s), false);
    review.add(message(u"252 50"_s), false);
    review.add(message(u"05321112233"_s), false); // the first number again
    review.add(message(u"0555 111 22 44"_s, u"Sayın  , bakiyeniz  TL"_s), true);
    review.add(message(u"05441112233"_s), false);
    review.add(message(u"0505 111 22 55"_s, QString(161, u'a')), false);

    const int expected[] = {0,
                            SendReview::NumberUnusable,
                            SendReview::NumberUnusable,
                            SendReview::Duplicate,
                            SendReview::Gap,
                            SendReview::OptedOut,
                            0};
    ASSERT_EQ(review.rows().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(review.rows()[i].flags, expected[i]) << i;
        EXPECT_EQ(review.rows()[i].included, expected[i] == 0) << i;
    }
    const SendReview::Totals totals = review.totals();
    EXPECT_EQ(totals.recipients, 2);
    EXPECT_EQ(totals.messages, 2);
    EXPECT_EQ(totals.parts, 3);
    EXPECT_EQ(review.leftOutSummary(),
              u"5 alıcı gönderimden çıkarılacak: 2 numara geçersiz, 1 numara listede tekrar "
              "ediyor, 1 mesajda boş kalan şablon, 1 ret listesinde"_s);

    // The operator puts the gap back, leaves a good row out; the opted-out number cannot come back.
    EXPECT_TRUE(review.setIncluded(4, true));
    EXPECT_TRUE(review.setIncluded(6, false));
    EXPECT_FALSE(review.setIncluded(5, true));
    EXPECT_FALSE(review.rows()[5].included);
    QStringList numbers;
    for (const TSMSItem &item : review.includedMessages())
        numbers << item.GSM;
    EXPECT_EQ(numbers, QStringList({u"0532 111 22 33"_s, u"0555 111 22 44"_s}));
    EXPECT_EQ(review.leftOutSummary(),
              u"5 alıcı gönderimden çıkarılacak: 2 numara geçersiz, 1 numara listede tekrar "
              "ediyor, 1 ret listesinde, 1 elle çıkarıldı"_s);
}

TEST(SendReview, AnInformationalSendGoesToAnOptedOutNumberAndSaysSo)
{
    RetListesi optOut;
    optOut.insert(u"05441112233"_s);
    EXPECT_TRUE(optOut.blocks(u"+90 544 111 22 33"_s, true));
    EXPECT_FALSE(optOut.blocks(u"+90 544 111 22 33"_s, false));
    EXPECT_FALSE(optOut.blocks(u"05321112233"_s, true));

    SendReview review(optOut, false);
    review.add(message(u"0544 111 22 33"_s), false);
    ASSERT_EQ(review.rows().size(), 1u);
    EXPECT_TRUE(review.rows()[0].included);
    EXPECT_EQ(review.flagText(review.rows()[0].flags), u"ret listesinde (bilgilendirme: gönderilir)"_s);
    EXPECT_TRUE(review.leftOutSummary().isEmpty());
}

TEST(SendReview, TheTextIsShownAsTheCustomerReadsItAndCountedSo)
{
    SendReview review(RetListesi(), true);
    review.add(message(u"05321112233"_s, u"Kaya & Oğulları <indirim> 'bugün'"_s), false);
    const SendReview::Row &row = review.rows().front();
    EXPECT_EQ(row.text, u"Kaya & Oğulları <indirim> 'bugün'"_s);
    EXPECT_EQ(row.item.Mesaj, u"Kaya &amp; Oğulları &lt;indirim&gt; &apos;bugün&apos;"_s);
    EXPECT_EQ(row.parts.units, 35); // ğ and ı take two septets each
    EXPECT_EQ(row.parts.encoding, SmsEncoding::Gsm7Turkish);
}

TEST(SendReview, AGapIsAnUnknownPlaceholderOrAnEmptyValue)
{
    const QList<MessageTemplate::Placeholder> known = {{u"{{Adı}}"_s, u"ADI"_s},
                                                       {u"{{Tutar}}"_s, u"TUTAR"_s}};
    const MessageTemplate filled(u"Sayın {{Adı}}, bakiyeniz {{Tutar}} TL"_s, known);
    EXPECT_FALSE(filled.leavesGap({u"Ayşe"_s, u"12,50"_s}));
    EXPECT_TRUE(filled.leavesGap({u"Ayşe"_s, u" "_s}));
    EXPECT_TRUE(filled.leavesGap({QString(), u"12,50"_s}));
    const MessageTemplate unknown(u"Sayın {{MusteriAdi}}"_s, known);
    EXPECT_TRUE(unknown.leavesGap({}));
    EXPECT_FALSE(MessageTemplate(u"Merhaba"_s, known).leavesGap({}));
}
