#pragma once

#include <QString>
#include <QUrl>

// Where the SMS gateway is, in which namespace it speaks, and how long to wait for it.
struct GatewayEndpoint
{
    // No provider host is built in: without a configured address the local gateway simulator is used.
    static constexpr QStringView kDefaultAddress = u"http://127.0.0.1:8095";
    static constexpr QStringView kDefaultServiceNamespace = u"http://arvi.com.tr/sms/";
    static constexpr QStringView kServicePath = u"/Tevaro/4.4/API/ApiService.asmx";

    // A batch goes out in requests of at most this many messages and this many bytes of request body,
    // whichever comes first; a request holds at least one message.
    static constexpr int kDefaultChunkMessages = 1000;
    static constexpr qint64 kDefaultChunkBytes = 1024 * 1024;

    QString address = kDefaultAddress.toString(); // scheme://host[:port], http or https
    QString serviceNamespace = kDefaultServiceNamespace.toString();
    int timeoutMs = 0; // the longest one request may take; 0: the SOAP client's default
    // The login is a small call: a gateway that does not answer it soon is not going to answer a send.
    static constexpr int kDefaultLoginTimeoutMs = 30'000;
    int loginTimeoutMs = kDefaultLoginTimeoutMs;
    int chunkMessages = kDefaultChunkMessages; // 0 or less: not a usable setting
    qint64 chunkBytes = kDefaultChunkBytes;

    // Throws GatewayError naming the setting when a chunk limit is not a positive whole number.
    void checkChunkLimits() const;

    // The address with the service path. Throws GatewayError when the address is not scheme://host[:port]
    // (a trailing "/" is allowed), so nothing is ever sent to a half-understood address.
    QUrl serviceUrl() const;
    // The service address followed by "?WSDL".
    QUrl wsdlUrl() const;

    // An address as an error message shows it: never with a user name or password.
    static QString shownAddress(const QString &address);
};

// The endpoint for the Settings.xml values under Ayarlar/SMSServis: Adres, PaketBoyutu (messages per
// request) and AzamiIstekBoyutu (bytes per request). An empty value keeps the default; a limit that is not
// a positive whole number is kept as unusable, and a send refuses it (checkChunkLimits).
GatewayEndpoint GatewayEndpointFromSettings(const QString &AAdres, const QString &APaketBoyutu = {},
                                            const QString &AAzamiIstekBoyutu = {});
