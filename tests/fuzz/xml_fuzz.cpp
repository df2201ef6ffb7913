// libFuzzer entry for the readers of what the gateway sends back, both behind the one XML screen: the
// bytes go to the SOAP response reader and the service description reader as they are, and, taken as
// UTF-8 text, to both payload readers. The same text written into a send request must stay well-formed
// XML, and written as a SOAP request argument it must read back unchanged.
#include "gateway/ArviXmlInterface.h"
#include "platform/Error.h"
#include "platform/soap/SoapMessage.h"

#include <QString>
#include <QXmlStreamReader>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const SoapOperation kLogin{QStringLiteral("http://arvi.com.tr/sms/"), QStringLiteral("ApiLogin"),
                           QStringLiteral("data"), QStringLiteral("ApiLoginResult")};

void readPayloads(const QString &text)
{
    TLoginResult login;
    login.LoadFromString(text);
    TSendSMSResponse send;
    send.LoadFromString(text);
}

void readSoap(const QByteArray &bytes)
{
    const SoapResponse response = parseSoapResponse(bytes, kLogin);
    if (response.kind != SoapResponse::Result && response.text.isEmpty())
        std::abort(); // a fault or a refusal always says why
    try {
        soapServiceAddressFromWsdl(bytes, QStringLiteral("ApiService"), QStringLiteral("ApiServiceSoap12"));
    } catch (const GatewayError &) {
    }
}

void writePayload(const QString &text)
{
    TSendSMS request;
    request.setToken(text);
    request.AddSMSItem(text, text, text, text);
    QXmlStreamReader reader(request.AsString());
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        std::abort();
}

void writeSoapArgument(const QString &text)
{
    QByteArray request;
    try {
        request = soapRequestBody(kLogin, text);
    } catch (const GatewayError &) {
        return; // a character XML cannot carry
    }
    QXmlStreamReader reader(request);
    QString argument;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"data")
            argument = reader.readElementText();
    }
    if (reader.hasError() || argument != text)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    readSoap(bytes);
    readPayloads(text);
    writePayload(text);
    writeSoapArgument(text);
    return 0;
}
