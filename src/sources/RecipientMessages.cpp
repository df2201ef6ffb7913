/*
 * Builds and checks each recipient's message for the external list, whose only placeholders are
 * first name and surname, and trims the list values used in it.
 */
#include "RecipientMessages.h"

#include "gateway/SMSConstV2.h"

namespace RecipientMessages {

bool fillable(const QString &text)
{
    if (!MessageTemplate::isWellFormed(text))
        return false;
    // Each {{ is paired with the next }}. For "Sayın {{MusteriAdi}}", start is 6 and end is 18, so
    // the name is the 10 characters from index 8, MusteriAdi.
    for (qsizetype start = text.indexOf(u"{{"); start >= 0; start = text.indexOf(u"{{", start + 2)) {
        const qsizetype end = text.indexOf(u"}}", start + 2);
        const QString name = text.mid(start + 2, end - start - 2);
        if (name.compare(u"MusteriAdi", Qt::CaseInsensitive) != 0 &&
            name.compare(u"MusteriSoyadi", Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

QString trimmed(const QString &text)
{
    // Control characters count as blank along with whitespace, so they are cut from both ends too.
    const auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && blank(text.at(first)))
        ++first;
    while (last > first && blank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

TSMSItem message(const QString &text, const QString &adi, const QString &soyadi, const QString &gsm,
                 const SendTiming &timing)
{
    TSMSItem item;
    item.MesajGrubu = mgHarici;
    item.GSM = trimmed(gsm);
    // The two name placeholders are filled with trimmed values, and the four other values are left
    // empty.
    item.Mesaj = MesajMetniHazirla(text, trimmed(adi), trimmed(soyadi), {}, {}, {}, {});
    // Every message starts as pending under the external group.
    item.Durum = mdBeklemede;
    item.HemenGonder = timing.now;
    item.GondermeBaslangic = timing.deliverAt;
    item.KayitTarihi = timing.composedAt;
    return item;
}

bool leavesGap(const QString &text, const QString &adi, const QString &soyadi)
{
    // The placeholder spellings are matched without regard to letter case; a name counts as blank
    // once trimmed.
    return (text.contains(u"{{MusteriAdi}}", Qt::CaseInsensitive) && trimmed(adi).isEmpty()) ||
           (text.contains(u"{{MusteriSoyadi}}", Qt::CaseInsensitive) && trimmed(soyadi).isEmpty());
}

} // namespace RecipientMessages
