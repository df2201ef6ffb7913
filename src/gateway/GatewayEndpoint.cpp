/*
 * Checks and shapes the gateway settings. The address is parsed strictly before it becomes the
 * service or WSDL URL, and any address put into an error message is masked first.
 * GatewayEndpointFromSettings keeps a bad chunk limit as 0, so checkChunkLimits reports it by its
 * setting name when a send starts.
 */
#include "GatewayEndpoint.h"

#include "platform/Error.h"

#include <climits>

// Everything between the scheme and the last "@" is hidden, because user information, whatever characters it
// holds and whether or not the address parses, ends at the "@" before the host.
QString GatewayEndpoint::shownAddress(const QString &address)
{
    const qsizetype at = address.lastIndexOf(u'@');
    if (at < 0)
        return address;
    const qsizetype scheme = address.indexOf(u"://");
    const qsizetype hiddenFrom = scheme >= 0 && scheme < at ? scheme + 3 : 0;
    return address.left(hiddenFrom) + QStringLiteral("***") + address.mid(at);
}

QUrl GatewayEndpoint::serviceUrl() const
{
    // StrictMode makes QUrl refuse malformed text instead of repairing it, so isValid catches it
    // below.
    QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != u"/") || url.hasQuery() ||
        url.hasFragment())
        throw GatewayError(
            QStringLiteral("SMS servisinin adresi geçersiz: \"%1\". Beklenen biçim: http(s)://sunucu[:kapı]")
                .arg(shownAddress(address.trimmed())));
    url.setScheme(scheme);
    // A trailing "/" accepted by the check above is replaced here by the service path.
    url.setPath(kServicePath.toString());
    return url;
}

QUrl GatewayEndpoint::wsdlUrl() const
{
    // serviceUrl's checks and exceptions apply here too, before the query is added.
    QUrl url = serviceUrl();
    url.setQuery(QStringLiteral("WSDL"));
    return url;
}

void GatewayEndpoint::checkChunkLimits() const
{
    // The lambda never returns normally: it always throws. The first bad limit found is the only
    // one named.
    const auto refuse = [](QStringView name) {
        throw GatewayError(
            QStringLiteral("Settings.xml dosyasındaki SMSServis/%1 değeri geçersiz: 1 veya daha "
                           "büyük bir tam sayı olmalıdır.")
                .arg(name));
    };
    if (chunkMessages <= 0)
        refuse(u"PaketBoyutu");
    if (chunkBytes <= 0)
        refuse(u"AzamiIstekBoyutu");
}

GatewayEndpoint GatewayEndpointFromSettings(const QString &AAdres, const QString &APaketBoyutu,
                                            const QString &AAzamiIstekBoyutu)
{
    // A value that is no positive number becomes 0, which a send refuses by name.
    const auto limit = [](const QString &text, qint64 otherwise) -> qint64 {
        // A blank value keeps the default passed in, so a missing PaketBoyutu leaves 1000 messages
        // per request.
        if (text.trimmed().isEmpty())
            return otherwise;
        bool ok = false;
        const qint64 value = text.trimmed().toLongLong(&ok);
        // A text that is no number, or that is zero or negative, gives 0. For example, "abc" and
        // "-5" give 0, and " 200 " gives 200.
        return ok && value > 0 ? value : 0;
    };
    GatewayEndpoint endpoint;
    // A blank address keeps the default, and a given one is stored trimmed.
    if (!AAdres.trimmed().isEmpty())
        endpoint.address = AAdres.trimmed();
    // The value is clamped to INT_MAX before it is narrowed, so "9999999999" becomes INT_MAX
    // instead of a wrapped, possibly negative int.
    endpoint.chunkMessages = int(qMin<qint64>(limit(APaketBoyutu, endpoint.chunkMessages), INT_MAX));
    endpoint.chunkBytes = limit(AAzamiIstekBoyutu, endpoint.chunkBytes);
    return endpoint;
}
