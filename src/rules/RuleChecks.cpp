/*
 * Holds the save-time checks of each rule frame over a RuleRow. Each check returns the first
 * failing message in a fixed order, or an empty text. The helpers return an empty text when they
 * pass, and firstProblem picks the first non-empty one. Because the helpers are arguments of an
 * initializer list, every one of them runs before the choice is made, and list order decides which
 * message wins.
 */
#include "RuleChecks.h"

#include "RuleDefinitions.h"
#include "RuleRow.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// For example, {"", "A", "B"} gives "A", and an all-empty list gives an empty text.
QString firstProblem(std::initializer_list<QString> problems)
{
    for (const QString &problem : problems) {
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

QString messageProblem(const RuleRow &row, const QString &field)
{
    if (row.hasText(field))
        return {};
    return u"Lütfen gönderilecek mesaj metnini giriniz ve tekrar deneyiniz!"_s;
}

QString dayCountProblem(const RuleRow &row, const QString &field)
{
    // Zero passes. An empty value converts to 0 and would pass too, so callers test for emptiness
    // first.
    if (row.value(field).toInt() >= 0)
        return {};
    return u"Lütfen geçerli bir gün sayısı giriniz ve tekrar deneyiniz!"_s;
}

QString rangeProblem(const RuleRow &row, RuleRange range, const QString &minField, const QString &maxField)
{
    const RuleBounds bounds = effectiveBounds(row, range, minField, maxField);
    // Equal bounds pass; only min above max fails. The text starts with "Tutar" for amounts and
    // "Adet" for counts.
    if (bounds.min <= bounds.max)
        return {};
    return (range == RuleRange::Amount ? u"Tutar"_s : u"Adet"_s) +
           u" aralığının en az değeri en çok değerinden büyük olamaz. Lütfen aralığı düzeltiniz ve tekrar "
           "deneyiniz!"_s;
}

} // namespace

QString perakendeProblem(const RuleRow &row)
{
    // A rule switched off always passes, whatever its other columns hold.
    if (!row.isOn(u"aktif"_s))
        return {};
    if (row.isEmpty(u"gonderme_tipi"_s))
        return u"Lütfen gönderme tipini seçiniz ve tekrar deneyiniz!"_s;
    // The every-hour type needs no slot at all.
    if (row.value(u"gonderme_tipi"_s).toInt() != kAtHours)
        return {};
    bool anySlot = false;
    // Slots 1 to 3 are read from saat1_aktif, saat1_saat and so on. The first active slot without
    // a time is reported by number: if slots 2 and 3 both lack times, only "Saat 2" is named.
    for (int slot = 1; slot <= 3; ++slot) {
        const QString prefix = u"saat"_s + QString::number(slot);
        if (!row.isOn(prefix + u"_aktif"_s))
            continue;
        anySlot = true;
        if (row.isEmpty(prefix + u"_saat"_s))
            return u"Lütfen Saat %1 için gönderme saatini giriniz ve tekrar deneyiniz!"_s.arg(slot);
    }
    if (!anySlot)
        return u"Lütfen en az bir gönderme saati seçiniz ve tekrar deneyiniz!"_s;
    return {};
}

QString alisVerisProblem(const RuleRow &row)
{
    if (!row.isOn(u"aktif"_s))
        return {};
    const QVariant sendType = row.value(u"gonderme_tipi"_s);
    // Here an empty type is tested with isNull on the raw value.
    if (sendType.isNull())
        return u"Lütfen gönderme tipini seçiniz ve tekrar deneyiniz!"_s;
    // An empty minute count converts to 0 and passes this test.
    if (sendType.toInt() == kAfterMinutes && row.value(u"dakika"_s).toInt() < 0)
        return u"Lütfen geçerli bir dakika değeri giriniz ve tekrar deneyiniz!"_s;
    if (sendType.toInt() == kAfterTime && row.isEmpty(u"saat"_s))
        return u"Lütfen geçerli bir saat değeri giriniz ve tekrar deneyiniz!"_s;
    return firstProblem({rangeProblem(row, RuleRange::Amount, u"tutar_min"_s, u"tutar_max"_s),
                         rangeProblem(row, RuleRange::Count, u"adet_min"_s, u"adet_max"_s),
                         messageProblem(row, u"mesaj"_s)});
}

QString onOdemeliSiparisProblem(const RuleRow &row)
{
    // No send time is checked, only the text of an active rule.
    if (row.isOn(u"aktif"_s) && !row.hasText(u"mesaj"_s))
        return u"Lütfen gönderilecek metni giriniz."_s;
    return {};
}

QString ozelGunlerProblem(const RuleRow &row)
{
    // There is no overall switch: each day is judged by its own _gonder column, and days are
    // checked in specialDays() order.
    for (const SpecialDay &day : specialDays()) {
        if (!row.isOn(day.prefix + u"_gonder"_s))
            continue;
        if (row.isEmpty(day.prefix + u"_saat"_s))
            return u"Lütfen %1 mesajının gönderileceği saati giriniz ve tekrar deneyiniz!"_s.arg(day.name);
        if (!row.hasText(day.prefix + u"_mesaj"_s))
            return u"Lütfen %1 mesajının metnini giriniz ve tekrar deneyiniz!"_s.arg(day.name);
    }
    return {};
}

QString taksitProblem(const RuleRow &row)
{
    if (!row.isOn(u"aktif"_s))
        return {};
    if (row.isEmpty(u"saat"_s))
        return u"Lütfen mesajın gönderileceği saati giriniz ve tekrar deneyiniz!"_s;
    // The emptiness test comes first, so a missing day count is not passed as 0 by
    // dayCountProblem.
    if (row.isEmpty(u"kalan_gun"_s))
        return u"Lütfen taksit hatırlatmasının kaç gün önceden yapılacağını giriniz ve tekrar deneyiniz!"_s;
    return firstProblem({dayCountProblem(row, u"kalan_gun"_s), messageProblem(row, u"mesaj"_s)});
}

QString gecikmisOdemeProblem(const RuleRow &row)
{
    if (!row.isOn(u"aktif"_s))
        return {};
    if (row.isEmpty(u"saat"_s))
        return u"Lütfen gecikmiş ödemelerin gönderileceği saati giriniz ve tekrar deneyiniz!"_s;
    if (row.isEmpty(u"geciken_gun"_s))
        return u"Lütfen gecikme süresini giriniz ve tekrar deneyiniz!"_s;
    return firstProblem({dayCountProblem(row, u"geciken_gun"_s),
                         rangeProblem(row, RuleRange::Amount, u"tutar_min"_s, u"tutar_max"_s),
                         messageProblem(row, u"mesaj"_s)});
}
