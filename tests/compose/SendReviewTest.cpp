/*
 * Tests the review step that sits between a built message list and the gateway. It checks number
 * normalising with mobileNumber and retListesiNumarasi, and the flags SendReview puts on each row:
 * unusable number, duplicate, gap, opted out, recently sent. It also checks which rows are
 * included by default, what the operator may switch back, and the Turkish summary texts. Each test
 * builds a SendReview from an opt-out list and a flag, then adds rows in order, so rows() indexes
 * follow the order of the add calls. With the flag true, an opted-out number is left out and
 * cannot be put back. With it false, the row goes out and its flag text says so.
 */
#include "compose/SendReview.h"

#include "compose/MessageTemplate.h"
#include "gateway/MobileNumber.h"
#include "platform/DisplayText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds an item with the number exactly as given and the text passed through MesajMetniHazirla
// with all six fill values empty. A later test shows this escapes XML characters, so Mesaj holds
// the escaped form.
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
    // usable says whether mobileNumber accepts the number. normal is the opt-out list form from
    // retListesiNumarasi, which keeps only digits and drops a leading 0, 90 or 0090 even for a
    // landline: 0212 123 45 67 gives 2121234567 but is not usable.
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
        EXPECT_EQ(!mobileNumber(c.gsm).isEmpty(), c.usable) << c.gsm.toStdString();
        EXPECT_EQ(retListesiNumarasi(c.gsm), c.normal) << c.gsm.toStdString();
    }
}

// One rule for every sender: what goes out is the number in the gateway's form, and what has none is
// flagged.
TEST(SendReview, NumbersGoOutInTheGatewaysFormAndTheRestAreFlagged)
{
    const struct
    {
        const char *name;
        QString gsm;
        QString sent; // empty: flagged
    } cases[] = {
        {"dotted", u"0531.271.94.03"_s, u"5312719403"_s},
        {"spaced", u"0532 123 45 67"_s, u"5321234567"_s},
        {"bracketed", u"(0532) 123-45-67"_s, u"5321234567"_s},
        {"slashed", u"0532/123 45 67"_s, u"5321234567"_s},
        {"+90", u"+90 532 123 45 67"_s, u"5321234567"_s},
        {"90", u"905321234567"_s, u"5321234567"_s},
        {"0090", u"0090 532 123 45 67"_s, u"5321234567"_s},
        {"10 digits", u"5321234567"_s, u"5321234567"_s},
        {"11 digits", u"05321234567"_s, u"5321234567"_s},
        {"blanks around", u" \t0532 123 45 67 "_s, u"5321234567"_s},
        {"landline", u"0216 123 45 67"_s, {}},
        {"too short", u"0532 123 45"_s, {}},
        {"too long", u"0532 123 45 678"_s, {}},
        {"letters", u"0532 ABC 45 67"_s, {}},
        {"letters around digits", u"tel: 05321234567"_s, {}},
        {"plus inside", u"0532+1234567"_s, {}},
        {"foreign mobile", u"+49 151 1234 5678"_s, {}},
        {"empty", u""_s, {}},
    };
    // All cases go into one review, and several of them share the number 5321234567, so later rows
    // also carry Duplicate. That is why the check below masks out the NumberUnusable bit alone.
    SendReview review(RetListesi(), true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mobileNumber(c.gsm), c.sent);
        review.add(message(c.gsm, QString::fromLatin1(c.name)), false);
        const SendReview::Row &row = review.rows().back();
        EXPECT_EQ(bool(row.flags & SendReview::NumberUnusable), c.sent.isEmpty());
        if (!c.sent.isEmpty()) {
            // A usable row's GSM is rewritten to the gateway form rather than left as typed.
            EXPECT_EQ(row.item.GSM, c.sent);
        }
    }
}

// A text that went to a number within the last 24 hours is left out by default, with when it went.
TEST(SendReview, TheSameTextToTheSameNumberWithinADayIsLeftOut)
{
    // RecentSends is keyed by the normalised number together with the prepared text, and it
    // records when that text went out.
    RecentSends recent;
    const QDateTime sentAt(QDate(2026, 12, 13), QTime(9, 30));
    recent.insert(u"5321112233"_s, MesajMetniHazirla(u"Merhaba"_s, {}, {}, {}, {}, {}, {}), sentAt);
    SendReview review(RetListesi(), true);
    review.setRecentSends(recent);
    // Row 0 repeats the recorded number and text. Row 1 has another number. Row 2 has the recorded
    // number with another text, so it is not a recent send, but within this list it repeats row
    // 0's number.
    review.add(message(u"0532 111 22 33"_s), false);
    review.add(message(u"0532 111 22 44"_s), false);
    review.add(message(u"0532 111 22 33"_s, u"Başka bir metin"_s), false);
    ASSERT_EQ(review.rows().size(), 3u);
    EXPECT_EQ(review.rows()[0].flags, int(SendReview::RecentlySent));
    EXPECT_FALSE(review.rows()[0].included);
    EXPECT_EQ(review.rows()[0].sentAt, sentAt);
    // flagText for a recent send appends the recorded time, formatted by displayText, in
    // parentheses.
    EXPECT_EQ(review.flagText(review.rows()[0]),
              u"son 24 saatte aynı mesaj gönderildi ("_s + displayText(sentAt) + u')');
    EXPECT_TRUE(review.rows()[1].included);
    // Another text to the number is no repeat.
    EXPECT_EQ(review.rows()[2].flags, int(SendReview::Duplicate));
    // Every left-out row is counted under its own flag: one duplicate plus one recent send gives
    // 2.
    EXPECT_EQ(
        review.leftOutNote(),
        u"2 kayıt gönderilmedi: 1 numara listede tekrar ediyor, 1 son 24 saatte aynı mesaj gönderildi"_s);
    // The operator may send it again all the same.
    EXPECT_TRUE(review.setIncluded(0, true));
}

TEST(SendReview, FlaggedRowsAreLeftOutAndTheRestCounted)
{
    // The opt-out entry is written in +90 form, yet it must match the row added later as
    // 05441112233, so matching goes by the normalised number.
    RetListesi optOut;
    optOut.insert(u"+90 544 111 22 33"_s);
    SendReview review(optOut, true);
    review.add(message(u"0532 111 22 33"_s, u"Sayın Ali, bakiyeniz 5 TL"_s), false);
    review.add(message(u""_s), false);
    review.add(message(u"252 50"_s), false);
    review.add(message(u"05321112233"_s), false); // the first number again
    // The true passed to add marks the row as having a template gap; its text shows the blanks
    // where values were empty.
    review.add(message(u"0555 111 22 44"_s, u"Sayın  , bakiyeniz  TL"_s), true);
    review.add(message(u"05441112233"_s), false);
    // 161 characters is still a usable message: it is included and needs two parts.
    review.add(message(u"0505 111 22 55"_s, QString(161, u'a')), false);

    // Expected flags in add order. Exactly one flag is expected per row, so the numbers are chosen
    // so that, for example, the repeated number is not also unusable.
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
    // The two included rows give 2 recipients and 2 messages. Parts add up per message: 1 for the
    // short text plus 2 for the 161-character one gives 3.
    const SendReview::Totals totals = review.totals();
    EXPECT_EQ(totals.recipients, 2);
    EXPECT_EQ(totals.messages, 2);
    EXPECT_EQ(totals.parts, 3);
    // The summary counts the 5 excluded rows and lists each flag with its count in a fixed order:
    // invalid, duplicate, gap, opted out.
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
    // includedMessages follows row order and carries the gateway form of each number.
    EXPECT_EQ(numbers, QStringList({u"5321112233"_s, u"5551112244"_s}));
    EXPECT_EQ(review.leftOutSummary(),
              u"5 alıcı gönderimden çıkarılacak: 2 numara geçersiz, 1 numara listede tekrar "
              "ediyor, 1 ret listesinde, 1 elle çıkarıldı"_s);
}

TEST(SendReview, AnInformationalSendGoesToAnOptedOutNumberAndSaysSo)
{
    RetListesi optOut;
    optOut.insert(u"05441112233"_s);
    // blocks matches the number in any written form, and only when its second argument is true.
    EXPECT_TRUE(optOut.blocks(u"+90 544 111 22 33"_s, true));
    EXPECT_FALSE(optOut.blocks(u"+90 544 111 22 33"_s, false));
    EXPECT_FALSE(optOut.blocks(u"05321112233"_s, true));

    SendReview review(optOut, false);
    review.add(message(u"0544 111 22 33"_s), false);
    ASSERT_EQ(review.rows().size(), 1u);
    EXPECT_TRUE(review.rows()[0].included);
    // flagText also takes a bare flags value. In a non-blocking review an opted-out row is
    // included and noted, and it adds nothing to the left-out summary.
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
    // Units are counted on the unescaped row.text, 33 characters, not on the longer &amp; form in
    // Mesaj; the two Turkish letters add one each, giving 35.
    EXPECT_EQ(row.parts.units, 35); // ğ and ı take two septets each
    EXPECT_EQ(row.parts.encoding, SmsEncoding::Gsm7Turkish);
}

TEST(SendReview, AGapIsAnUnknownPlaceholderOrAnEmptyValue)
{
    // Each placeholder is paired with a field. leavesGap takes the values in the same order as
    // this list.
    const QList<MessageTemplate::Placeholder> known = {{u"{{Adı}}"_s, u"ADI"_s},
                                                       {u"{{Tutar}}"_s, u"TUTAR"_s}};
    const MessageTemplate filled(u"Sayın {{Adı}}, bakiyeniz {{Tutar}} TL"_s, known);
    EXPECT_FALSE(filled.leavesGap({u"Ayşe"_s, u"12,50"_s}));
    // A value that is blank after trimming counts as a gap, and so does a null string.
    EXPECT_TRUE(filled.leavesGap({u"Ayşe"_s, u" "_s}));
    EXPECT_TRUE(filled.leavesGap({QString(), u"12,50"_s}));
    const MessageTemplate unknown(u"Sayın {{MusteriAdi}}"_s, known);
    // A placeholder the template does not know leaves a gap whatever values are given, while a
    // text with no placeholder never does.
    EXPECT_TRUE(unknown.leavesGap({}));
    EXPECT_FALSE(MessageTemplate(u"Merhaba"_s, known).leavesGap({}));
}
