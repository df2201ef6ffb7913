/*
 * Splits a message text at its {{...}} placeholders into plain parts, each followed by an optional
 * field index, so fill can join them with one value per field. isWellFormed and firstUnknown check
 * a text beforehand, leavesGap tells whether filling would leave a blank, and customerMessage
 * makes the filled text a pending customer message.
 */
#include "MessageTemplate.h"

#include "gateway/SMSConstV2.h"

namespace {

constexpr QStringView Open = u"{{";
constexpr QStringView Close = u"}}";

// Hands each placeholder of `text` to `placeholder` as [begin, end), from the left, and tells whether the
// whole text could be read.
template <class Placeholder> bool scan(const QString &text, Placeholder &&placeholder)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(Open, from);
        if (open < 0)
            return true;
        // A "}}" before the "{{" closes nothing; a missing one leaves the placeholder open.
        const qsizetype close = text.indexOf(Close, from);
        if (close < open)
            return false;
        placeholder(open, close + Close.size());
        from = close + Close.size();
    }
}

} // namespace

bool MessageTemplate::isWellFormed(const QString &text)
{
    return scan(text, [](qsizetype, qsizetype) {});
}

QString MessageTemplate::firstUnknown(const QString &text, const QStringList &known)
{
    QString unknown;
    scan(text, [&](qsizetype begin, qsizetype end) {
        // Names keep their braces, so `known` must hold forms such as "{{Adı}}"; only the first
        // unknown in text order is kept.
        const QString name = text.sliced(begin, end - begin);
        if (unknown.isEmpty() && !known.contains(name, Qt::CaseInsensitive))
            unknown = name;
    });
    return unknown;
}

MessageTemplate::MessageTemplate(const QString &text, const QList<Placeholder> &known)
{
    qsizetype plainFrom = 0;
    scan(text, [&](qsizetype begin, qsizetype end) {
        const QStringView name = QStringView(text).sliced(begin, end - begin);
        // Unknown placeholders drop out of the filled text: the part holds only the plain text
        // before the placeholder, and plainFrom skips past it.
        Part part{text.sliced(plainFrom, begin - plainFrom)};
        for (const Placeholder &placeholder : known) {
            if (name.compare(placeholder.text, Qt::CaseInsensitive) == 0) {
                // A field named twice shares one index, so values go in order of each field's
                // first appearance.
                part.field = int(FFields.indexOf(placeholder.field));
                if (part.field < 0) {
                    part.field = int(FFields.size());
                    FFields.append(placeholder.field);
                }
                break;
            }
        }
        FNamesUnknown = FNamesUnknown || part.field < 0;
        FPlainLength += part.text.size();
        FParts.append(part);
        plainFrom = end;
    });
    // After a malformed placeholder the rest stays plain: "Sayın {{Adı}}, {{x" ends with the part
    // ", {{x".
    FParts.append({text.sliced(plainFrom)});
    FPlainLength += FParts.last().text.size();
}

QString MessageTemplate::fill(const QStringList &values) const
{
    qsizetype length = FPlainLength;
    for (const QString &value : values)
        length += value.size();
    QString result;
    result.reserve(length);
    for (const Part &part : FParts) {
        result += part.text;
        if (part.field >= 0)
            result += values.value(part.field);
    }
    return result;
}

bool MessageTemplate::leavesGap(const QStringList &values) const
{
    if (FNamesUnknown)
        return true;
    for (qsizetype i = 0; i < FFields.size(); ++i) {
        if (values.value(i).trimmed().isEmpty())
            return true;
    }
    return false;
}

TSMSItem customerMessage(const MessageTemplate &text, const QStringList &values, const QString &gsm,
                         const SendTiming &timing)
{
    TSMSItem item;
    item.MesajGrubu = mgMusteri;
    item.GSM = gsm;
    item.Mesaj = MesajMetniHazirla(text.fill(values), {}, {}, {}, {}, {}, {});
    item.Durum = mdBeklemede;
    item.HemenGonder = timing.now;
    item.GondermeBaslangic = timing.deliverAt;
    item.KayitTarihi = timing.composedAt;
    return item;
}
