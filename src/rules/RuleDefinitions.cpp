/*
 * Holds the fixed table of the six automatic message rules and the three kinds of special day,
 * each built once on first use and handed out by reference. ruleDefinition searches that table by
 * kind. Because the vectors are function-local statics, the references returned stay valid for the
 * rest of the program, so a caller such as RuleFrame can keep one as a member.
 */
#include "RuleDefinitions.h"

#include <algorithm>

using namespace Qt::StringLiterals;

const std::vector<RuleDefinition> &ruleDefinitions()
{
    // runRuleRound runs the rules in the order of these entries. The last field marks Özel Günler
    // and Alış Veriş as commercial. OnOdemeliSiparis names its settings key column "Id" where the
    // others use "id".
    static const std::vector<RuleDefinition> rules = {
        {RuleKind::OzelGunler,
         u"Özel Günler"_s,
         u"tbKSNOzelGun"_s,
         u"id"_s,
         u"ozel_gunler"_s,
         {u"vwKSNOzelGun"_s, {u"musteri_kodu"_s, u"tur"_s, u"tarih"_s, u"gsm"_s}},
         {mgDogumGunu, mgEvlilikYildonumu, mgCocuklarinDogumGunu},
         true},
        {RuleKind::Taksit,
         u"Taksit Hatırlatma"_s,
         u"tbKSNTaksit"_s,
         u"id"_s,
         u"taksit_hatirlatma"_s,
         {u"vwKSNTaksit"_s, {u"taksit_kodu"_s, u"musteri_kodu"_s, u"gsm"_s, u"vade_tarihi"_s, u"tutar"_s}},
         {mgTaksit},
         false},
        {RuleKind::GecikmisOdeme,
         u"Gecikmiş Ödeme Uyarısı"_s,
         u"tbKSNGecikmisOdeme"_s,
         u"id"_s,
         u"gecikmis_odeme"_s,
         {u"vwKSNGecikmisOdeme"_s,
          {u"borc_kodu"_s, u"musteri_kodu"_s, u"gsm"_s, u"vade_tarihi"_s, u"geciken_tutar"_s}},
         {mgGecikmisOdeme},
         false},
        {RuleKind::AlisVeris,
         u"Alış Veriş Sonrası"_s,
         u"tbKSNAlisVeris"_s,
         u"id"_s,
         u"alisveris_sonrasi"_s,
         {u"vwKSNAlisVeris"_s,
          {u"alisveris_kodu"_s, u"musteri_kodu"_s, u"gsm"_s, u"tarih"_s, u"tutar"_s, u"adet"_s}},
         {mgAlisVeris},
         true},
        {RuleKind::OnOdemeliSiparis,
         u"Ön Ödemeli Sipariş Onay"_s,
         u"tbKSNOnOdemeliSiparis"_s,
         u"Id"_s,
         u"on_odemeli_siparis"_s,
         {u"vwKSNOnOdemeliSiparis"_s, {u"siparis_kodu"_s, u"gsm"_s, u"onay_tarihi"_s}},
         {mgOnOdemeliSiparis},
         false},
        {RuleKind::Perakende,
         u"Perakende Satış"_s,
         u"tbKSNPerakende"_s,
         u"id"_s,
         u"perakende_satis"_s,
         {u"vwKSNDepoCiro"_s, {u"depo_kodu"_s, u"gun"_s, u"brut_ciro"_s, u"net_satis"_s}},
         {mgPerakende},
         false},
    };
    return rules;
}

const RuleDefinition &ruleDefinition(RuleKind kind)
{
    const std::vector<RuleDefinition> &rules = ruleDefinitions();
    // A linear search over six entries; each RuleKind enumerator has exactly one entry above, so
    // every value of the enum finds a match.
    return *std::find_if(rules.cbegin(), rules.cend(),
                         [kind](const RuleDefinition &rule) { return rule.kind == kind; });
}

const std::vector<SpecialDay> &specialDays()
{
    // planSpecialDays matches the tur codes 1, 2 and 3 against the view's tur column. classPrefix
    // differs from prefix only for the children's birthday: its class filter columns begin
    // cocuklarin_dogum_gunu, while its settings columns begin cocuk_dogum_gunu.
    static const std::vector<SpecialDay> days = {
        {u"dogum_gunu"_s, u"doğum günü"_s, 1, mgDogumGunu, u"dogum_gunu"_s},
        {u"evlilik_yildonumu"_s, u"evlilik yıldönümü"_s, 2, mgEvlilikYildonumu, u"evlilik_yildonumu"_s},
        {u"cocuk_dogum_gunu"_s, u"çocukların doğum günü"_s, 3, mgCocuklarinDogumGunu,
         u"cocuklarin_dogum_gunu"_s},
    };
    return days;
}
