// libFuzzer entry for the SOAP message code: the bytes go to the response reader and to the service
// description reader as they are. Taken as UTF-8 text, they are also written as a request argument,
// which must read back unchanged.
#include "platform/Error.h"
#include "platform/soap/SoapMessage.h"

#include <QXmlStreamReader>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const SoapOperation operation{QStringLiteral("http://arvi.com.tr/sms/"),
                                         QStringLiteral("ApiLogin"), QStringLiteral("data"),
                                         QStringLiteral("ApiLoginResult")};
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const SoapResponse response = parseSoapResponse(bytes, operation);
    if (response.kind != SoapResponse::Result && response.text.isEmpty())
        std::abort(); // a fault or a refusal always says why

    try {
        soapServiceAddressFromWsdl(bytes, QStringLiteral("ApiService"), QStringLiteral("ApiServiceSoap12"));
    } catch (const GatewayError &) {
    }

    const QString text = QString::fromUtf8(bytes);
    QByteArray request;
    try {
        request = soapRequestBody(operation, text);
    } catch (const GatewayError &) {
        return 0; // a character XML cannot carry
    }
    QXmlStreamReader reader(request);
    QString argument;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"data")
            argument = reader.readElementText();
    }
    if (reader.hasError() || argument != text)
        std::abort();
    return 0;
}
