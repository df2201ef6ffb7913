/*
 * Holds the display labels of the stored message codes as fixed tables indexed by code, read
 * through one bounds-checked lookup. It also holds the text helpers for a message: filling
 * placeholders with XML escaping, undoing that escaping for display, and filtering phone numbers.
 * MesajMetniHazirla and readableMessage are a pair, since the second undoes exactly the five
 * escapes the first writes. The order of the placeholder list is the order of MesajMetniHazirla's
 * value arguments, so the two must change together.
 */
#include "SMSConstV2.h"

#include <QStringView>
#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

template <std::size_t N>
QString labelOf(const QStringView (&labels)[N], int code, const QString &otherwise = {})
{
    // A negative code, a code past the table or an empty entry gives `otherwise`. For example,
    // code 10 on the ten-entry GroupListLabels gives "Bilimiyor", while GroupReportLabels has
    // eleven entries and gives "Ön Ödemeli Sipariş".
    return code >= 0 && std::size_t(code) < N && !labels[code].isEmpty() ? labels[code].toString()
                                                                         : otherwise;
}

constexpr QStringView GroupListLabels[] = {
    u"Bilinmiyor",
    u"Dış Veri",
    u"Müşteri",
    u"Perakendi",
    u"Doğum Günü",
    u"Evlilik Yıldönümü",
    u"Çocukların Doğum Günü",
    u"Taksit Hatırlatma",
    u"Alışveriş",
    u"Gecikmiş Ödeme",
};

constexpr QStringView GroupReportLabels[] = {
    u"Bilinmiyor",
    u"Dış Veri",
    u"Müşteri",
    u"Perakende",
    u"Doğumgünü",
    u"Evlilik Yıldönümü",
    u"Çocukların Doğumgünü",
    u"Taksit Hatırlatma",
    u"Alışveriş Sonrası",
    u"Gecikmiş Ödeme Uyarısı",
    u"Ön Ödemeli Sipariş",
};

// Has entries for status codes 0 to 4 only, so status 5 gets a null caption.
constexpr QStringView StatusButtonCaptions[] = {
    u"&Gönderilecek SMS", u"Gönderile&n SMS", u"&Hatalı SMS", u"&Rapor Alınan SMS", u"Sonucu &Bilinmeyen SMS",
};

// Has entries for all six status codes, 0 to 5.
constexpr QStringView StatusReportLabels[] = {
    u"Beklemede", u"Arvi'ye İletildi", u"Sistem Hatası", u"Rapor Alındı", u"Sonucu Bilinmiyor", u"Sırada",
};

// Has entries for codes 0 to 3 of tbKSNRapor.sonuc, so any other result code gives a null string.
constexpr QStringView DeliveryResultLabels[] = {
    u"Beklemede",
    u"İletildi",
    u"Sistem Hatası",
    u"Zaman Aşımı",
};

// Index 0 is no type.
constexpr QStringView SmsTypeLabels[] = {u"", u"SMS", u"Flash SMS"};

} // namespace

QString groupListLabel(int mesajGrubu)
{
    return labelOf(GroupListLabels, mesajGrubu, QStringLiteral("Bilimiyor"));
}

QString groupReportLabel(int mesajGrubu)
{
    return labelOf(GroupReportLabels, mesajGrubu, QStringLiteral("Bilinmiyor"));
}

QString statusButtonCaption(int durum)
{
    return labelOf(StatusButtonCaptions, durum);
}

QString statusReportLabel(int durum)
{
    return labelOf(StatusReportLabels, durum);
}

QString deliveryResultLabel(int sonuc)
{
    return labelOf(DeliveryResultLabels, sonuc);
}

QString smsTypeLabel(int smsTipi)
{
    return labelOf(SmsTypeLabels, smsTipi);
}

const QList<MessagePlaceholder> &messagePlaceholders()
{
    // Built once, on the first call, as a function-local static that every caller shares.
    static const QList<MessagePlaceholder> placeholders = {
        {QStringLiteral("{{MusteriAdi}}"), QStringLiteral("Müşteri adı")},
        {QStringLiteral("{{MusteriSoyadi}}"), QStringLiteral("Müşteri soyadı")},
        {QStringLiteral("{{MusteriCocuguAdi}}"), QStringLiteral("Müşterinin çocuğunun adı")},
        {QStringLiteral("{{MusteriCocuguSoyadi}}"), QStringLiteral("Müşterinin çocuğunun soyadı")},
        {QStringLiteral("{{Tarih}}"), QStringLiteral("Taksit/Ödeme tarihi")},
        {QStringLiteral("{{Tutar}}"), QStringLiteral("Taksit/Ödeme tutarı")},
    };
    return placeholders;
}

QString MesajMetniHazirla(const QString &AMesaj, const QString &AMusteriAdi, const QString &AMusteriSoyadi,
                          const QString &AMusteriCocuguAdi, const QString &AMusteriCocuguSoyadi,
                          const QString &ATarih, const QString &ATutar)
{
    // values[i] pairs with messagePlaceholders().at(i), so the list must keep exactly these six
    // entries in this order.
    const QString values[] = {AMusteriAdi,          AMusteriSoyadi, AMusteriCocuguAdi,
                              AMusteriCocuguSoyadi, ATarih,         ATutar};
    QString text = AMesaj;
    // Each replacement runs over the whole text in list order, so a value that itself contains a
    // later placeholder is replaced as well. For example, a customer name "{{Tarih}}" ends up as
    // the date.
    for (int i = 0; i < messagePlaceholders().size(); ++i)
        text.replace(messagePlaceholders().at(i).text, values[i], Qt::CaseInsensitive);
    // "&" first, so that the entities of the later steps are not escaped again.
    text.replace(u'&', QStringLiteral("&amp;"));
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'>', QStringLiteral("&gt;"));
    text.replace(u'\'', QStringLiteral("&apos;"));
    text.replace(u'"', QStringLiteral("&quot;"));
    return text;
}

QString readableMessage(const QString &AMesaj)
{
    // Without an "&" there is no escape to undo, so the text is returned without being copied into
    // a new string.
    if (!AMesaj.contains(u'&'))
        return AMesaj;
    // One pass, so that "&amp;lt;" gives back "&lt;".
    static constexpr std::pair<QStringView, QChar> entities[] = {
        {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&apos;", u'\''}, {u"&quot;", u'"'}};
    QString text;
    text.reserve(AMesaj.size());
    const QStringView rest(AMesaj);
    // For example, "a &amp;lt; b" meets "&amp;" at its "&", writes "&", jumps past the entity and
    // copies "lt;" as plain text, giving "a &lt; b". An "&" that starts no known entity is copied
    // as it is.
    for (qsizetype i = 0; i < rest.size();) {
        if (rest[i] == u'&') {
            const auto entity = std::find_if(std::begin(entities), std::end(entities), [&](const auto &e) {
                return rest.sliced(i).startsWith(e.first);
            });
            if (entity != std::end(entities)) {
                text += entity->second;
                i += entity->first.size();
                continue;
            }
        }
        text += rest[i++];
    }
    return text;
}

QString TelefonFiltrele(const QString &ATelefon)
{
    QString result;
    result.reserve(ATelefon.size());
    for (const QChar c : ATelefon) {
        // Everything else, blanks and letters included, is dropped. A "+" in the middle is kept
        // where it stands.
        if (c == u'+' || (c >= u'0' && c <= u'9'))
            result += c;
    }
    return result;
}

bool GSMKontrol(QString &ATelefon)
{
    // ATelefon is rewritten in filtered form even when the function returns false.
    ATelefon = TelefonFiltrele(ATelefon);
    // Any filtered text that starts with "+" passes, whatever its length.
    if (ATelefon.startsWith(u'+'))
        return true;
    const qsizetype length = ATelefon.size();
    if (length < 10)
        return false;
    // Ten digits must start with 5, and eleven with 05. Shorter numbers fail, and twelve or more
    // always pass.
    if (length == 10)
        return ATelefon.startsWith(u'5');
    if (length == 11)
        return ATelefon.startsWith(u"05");
    // Twelve digits starting with 90 are a Turkish number already; the rest are international.
    if (length > 12 || !ATelefon.startsWith(u"90"))
        ATelefon.prepend(u'+');
    // For example, 905321234567 stays as it is, while 491701234567 (twelve digits, not starting
    // with 90) and 4930123456789 (thirteen digits) get a leading "+".
    return true;
}
