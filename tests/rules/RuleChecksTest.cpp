// The checks of the rule settings before a save, on rows alone: a rule switched on must be able to run.
#include "rules/RuleChecks.h"

#include "rules/RuleRow.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A QDateTime for the time columns. The cases only need those columns to be filled.
const QVariant Time = QDateTime(QDate(1899, 12, 30), QTime(9, 5));

} // namespace

// Each case builds a RuleRow from a column map and runs one rule's check on it. An empty expected
// text means the row passes. Columns left out of the map are unset, and a rule that is switched
// off passes with nothing else set. For instance, a zero adet_max with adet_min 5 passes, so zero
// counts as no upper bound. A kalan_gun of 0 passes while -2 is refused. The widest stored
// amounts, ±9999999999, pass.
TEST(RuleChecks, EachRuleSwitchedOnIsRefusedWithItsFirstProblem)
{
    const struct
    {
        const char *name;
        // A plain function pointer to one rule's check, so each case names the rule it tests.
        QString (*check)(const RuleRow &);
        QVariantMap row;
        QString problem;
    } cases[] = {
        {"turnover off", perakendeProblem, {{u"aktif"_s, 0}}, {}},
        {"turnover without a send type",
         perakendeProblem,
         {{u"aktif"_s, 1}},
         u"Lütfen gönderme tipini seçiniz ve tekrar deneyiniz!"_s},
        {"turnover at hours without one",
         perakendeProblem,
         {{u"aktif"_s, 1}, {u"gonderme_tipi"_s, 1}},
         u"Lütfen en az bir gönderme saati seçiniz ve tekrar deneyiniz!"_s},
        {"turnover, a slot without its time",
         perakendeProblem,
         {{u"aktif"_s, 1}, {u"gonderme_tipi"_s, 1}, {u"saat2_aktif"_s, 1}},
         u"Lütfen Saat 2 için gönderme saatini giriniz ve tekrar deneyiniz!"_s},
        {"turnover every hour", perakendeProblem, {{u"aktif"_s, 1}, {u"gonderme_tipi"_s, 0}}, {}},
        {"after shopping, negative minutes",
         alisVerisProblem,
         {{u"aktif"_s, 1}, {u"gonderme_tipi"_s, 0}, {u"dakika"_s, -1}, {u"mesaj"_s, u"x"_s}},
         u"Lütfen geçerli bir dakika değeri giriniz ve tekrar deneyiniz!"_s},
        {"after shopping, a time of day missing",
         alisVerisProblem,
         {{u"aktif"_s, 1}, {u"gonderme_tipi"_s, 1}, {u"mesaj"_s, u"x"_s}},
         u"Lütfen geçerli bir saat değeri giriniz ve tekrar deneyiniz!"_s},
        {"after shopping, amounts the wrong way round",
         alisVerisProblem,
         {{u"aktif"_s, 1},
          {u"gonderme_tipi"_s, 0},
          {u"tutar_min"_s, 500},
          {u"tutar_max"_s, 100},
          {u"mesaj"_s, u"x"_s}},
         u"Tutar aralığının en az değeri en çok değerinden büyük olamaz. Lütfen aralığı düzeltiniz ve tekrar "
         "deneyiniz!"_s},
        {"after shopping, a zero upper bound is none",
         alisVerisProblem,
         {{u"aktif"_s, 1},
          {u"gonderme_tipi"_s, 0},
          {u"adet_min"_s, 5},
          {u"adet_max"_s, 0},
          {u"mesaj"_s, u"x"_s}},
         {}},
        {"after shopping, a blank text",
         alisVerisProblem,
         {{u"aktif"_s, 1}, {u"gonderme_tipi"_s, 0}, {u"mesaj"_s, u"  "_s}},
         u"Lütfen gönderilecek mesaj metnini giriniz ve tekrar deneyiniz!"_s},
        {"prepaid orders without a text",
         onOdemeliSiparisProblem,
         {{u"aktif"_s, 1}},
         u"Lütfen gönderilecek metni giriniz."_s},
        {"prepaid orders off", onOdemeliSiparisProblem, {{u"aktif"_s, 0}}, {}},
        {"birthdays without a time",
         ozelGunlerProblem,
         {{u"dogum_gunu_gonder"_s, 1}, {u"dogum_gunu_mesaj"_s, u"x"_s}},
         u"Lütfen doğum günü mesajının gönderileceği saati giriniz ve tekrar deneyiniz!"_s},
        {"anniversaries without a text",
         ozelGunlerProblem,
         {{u"evlilik_yildonumu_gonder"_s, 1}, {u"evlilik_yildonumu_saat"_s, Time}},
         u"Lütfen evlilik yıldönümü mesajının metnini giriniz ve tekrar deneyiniz!"_s},
        {"instalments: only the time is asked for first",
         taksitProblem,
         {{u"aktif"_s, 1}},
         u"Lütfen mesajın gönderileceği saati giriniz ve tekrar deneyiniz!"_s},
        {"instalments, a negative day count",
         taksitProblem,
         {{u"aktif"_s, 1}, {u"saat"_s, Time}, {u"kalan_gun"_s, -2}, {u"mesaj"_s, u"x"_s}},
         u"Lütfen geçerli bir gün sayısı giriniz ve tekrar deneyiniz!"_s},
        {"instalments on the day itself",
         taksitProblem,
         {{u"aktif"_s, 1}, {u"saat"_s, Time}, {u"kalan_gun"_s, 0}, {u"mesaj"_s, u"x"_s}},
         {}},
        {"overdue without a delay",
         gecikmisOdemeProblem,
         {{u"aktif"_s, 1}, {u"saat"_s, Time}},
         u"Lütfen gecikme süresini giriniz ve tekrar deneyiniz!"_s},
        {"overdue, the stored widest bounds",
         gecikmisOdemeProblem,
         {{u"aktif"_s, 1},
          {u"saat"_s, Time},
          {u"geciken_gun"_s, 7},
          {u"tutar_min"_s, -9999999999.0},
          {u"tutar_max"_s, 9999999999.0},
          {u"mesaj"_s, u"x"_s}},
         {}},
    };
    // Labels each case by name. When aktif alone is set, only the first missing item is reported,
    // as the instalment case shows.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing std::string values makes gtest print the expected and actual messages as text
        // on failure.
        EXPECT_EQ(c.check(RuleRow(c.row)).toStdString(), c.problem.toStdString());
    }
}
