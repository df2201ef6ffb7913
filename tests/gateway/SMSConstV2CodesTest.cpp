/*
 * Pins the label functions of SMSConstV2 for every stored message-group, status, delivery-result
 * and SMS-type code, including codes outside each range. It also pins the numeric values of the mg
 * and md constants at compile time. Each case runs one label function on one code. It compares
 * both the text and whether the text is null, so an empty label and no label are told apart.
 */
#include "gateway/SMSConstV2.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Every stored code with the texts shown for it; a null text means the code has none there.
TEST(SMSConstV2, CodeLabels)
{
    const struct
    {
        // Only names the function in failure output; the cases carry no SCOPED_TRACE, so this and
        // the code are streamed after each check instead.
        const char *what;
        // Every label function shares this signature, int code in and QString out, which lets one
        // table cover all five of them.
        QString (*labelOf)(int);
        int code;
        // A case written with {} holds a null QString and expects the function to return no text
        // at all for that code.
        QString expected;
    } cases[] = {
        // Message groups in the message list, where a code without a label shows as "Bilimiyor".
        {"list", groupListLabel, mgNone, u"Bilinmiyor"_s},
        {"list", groupListLabel, mgHarici, u"Dış Veri"_s},
        {"list", groupListLabel, mgMusteri, u"Müşteri"_s},
        {"list", groupListLabel, mgPerakende, u"Perakendi"_s},
        {"list", groupListLabel, mgDogumGunu, u"Doğum Günü"_s},
        {"list", groupListLabel, mgEvlilikYildonumu, u"Evlilik Yıldönümü"_s},
        {"list", groupListLabel, mgCocuklarinDogumGunu, u"Çocukların Doğum Günü"_s},
        {"list", groupListLabel, mgTaksit, u"Taksit Hatırlatma"_s},
        {"list", groupListLabel, mgAlisVeris, u"Alışveriş"_s},
        {"list", groupListLabel, mgGecikmisOdeme, u"Gecikmiş Ödeme"_s},
        {"list", groupListLabel, mgOnOdemeliSiparis, u"Bilimiyor"_s},
        {"list", groupListLabel, -1, u"Bilimiyor"_s},
        // Message groups in the reports.
        {"report", groupReportLabel, mgNone, u"Bilinmiyor"_s},
        {"report", groupReportLabel, mgHarici, u"Dış Veri"_s},
        {"report", groupReportLabel, mgMusteri, u"Müşteri"_s},
        {"report", groupReportLabel, mgPerakende, u"Perakende"_s},
        {"report", groupReportLabel, mgDogumGunu, u"Doğumgünü"_s},
        {"report", groupReportLabel, mgEvlilikYildonumu, u"Evlilik Yıldönümü"_s},
        {"report", groupReportLabel, mgCocuklarinDogumGunu, u"Çocukların Doğumgünü"_s},
        {"report", groupReportLabel, mgTaksit, u"Taksit Hatırlatma"_s},
        {"report", groupReportLabel, mgAlisVeris, u"Alışveriş Sonrası"_s},
        {"report", groupReportLabel, mgGecikmisOdeme, u"Gecikmiş Ödeme Uyarısı"_s},
        {"report", groupReportLabel, mgOnOdemeliSiparis, u"Ön Ödemeli Sipariş"_s},
        {"report", groupReportLabel, 11, u"Bilinmiyor"_s},
        {"report", groupReportLabel, -1, u"Bilinmiyor"_s},
        // Message statuses: the list's buttons and the detail report.
        {"button", statusButtonCaption, mdBeklemede, u"&Gönderilecek SMS"_s},
        {"button", statusButtonCaption, mdGonderildi, u"Gönderile&n SMS"_s},
        {"button", statusButtonCaption, mdHata, u"&Hatalı SMS"_s},
        {"button", statusButtonCaption, mdRaporAlindi, u"&Rapor Alınan SMS"_s},
        {"button", statusButtonCaption, mdSonucuBilinmiyor, u"Sonucu &Bilinmeyen SMS"_s},
        {"button", statusButtonCaption, mdSirada, {}},
        {"status", statusReportLabel, mdBeklemede, u"Beklemede"_s},
        {"status", statusReportLabel, mdGonderildi, u"Arvi'ye İletildi"_s},
        {"status", statusReportLabel, mdHata, u"Sistem Hatası"_s},
        {"status", statusReportLabel, mdRaporAlindi, u"Rapor Alındı"_s},
        {"status", statusReportLabel, mdSonucuBilinmiyor, u"Sonucu Bilinmiyor"_s},
        {"status", statusReportLabel, mdSirada, u"Sırada"_s},
        {"status", statusReportLabel, 6, {}},
        {"status", statusReportLabel, -1, {}},
        // Delivery results of tbKSNRapor.sonuc.
        {"delivery", deliveryResultLabel, 0, u"Beklemede"_s},
        {"delivery", deliveryResultLabel, 1, u"İletildi"_s},
        {"delivery", deliveryResultLabel, 2, u"Sistem Hatası"_s},
        {"delivery", deliveryResultLabel, 3, u"Zaman Aşımı"_s},
        {"delivery", deliveryResultLabel, 4, {}},
        // SMS types.
        {"sms type", smsTypeLabel, 0, {}},
        {"sms type", smsTypeLabel, 1, u"SMS"_s},
        {"sms type", smsTypeLabel, 2, u"Flash SMS"_s},
        {"sms type", smsTypeLabel, 3, {}},
    };
    for (const auto &c : cases) {
        // Group codes run 0 to 10, so 11 and -1 exercise the fallback. Status and delivery codes
        // past their last value, and SMS types 0 and 3, expect a null text.
        const QString actual = c.labelOf(c.code);
        EXPECT_EQ(actual, c.expected) << c.what << ' ' << c.code;
        // QString equality treats a null text and an empty text as equal. Without this second
        // check, a {} case would still pass when a function returned an empty but non-null label.
        EXPECT_EQ(actual.isNull(), c.expected.isNull()) << c.what << ' ' << c.code;
    }
}

// The codes are stored in the database: their values must never move.
static_assert(mgNone == 0 && mgHarici == 1 && mgMusteri == 2 && mgPerakende == 3 && mgDogumGunu == 4 &&
              mgEvlilikYildonumu == 5 && mgCocuklarinDogumGunu == 6 && mgTaksit == 7 && mgAlisVeris == 8 &&
              mgGecikmisOdeme == 9 && mgOnOdemeliSiparis == 10);
// Statuses 0 to 4 are pinned here alongside the eleven group codes, since rows keep these numbers
// in tbKSNListe.durum.
static_assert(mdBeklemede == 0 && mdGonderildi == 1 && mdHata == 2 && mdRaporAlindi == 3 &&
              mdSonucuBilinmiyor == 4);
