// libFuzzer entry for the gateway response readers: the bytes, taken as UTF-8 text, go to both
// readers. The same text is also written into a send request, which must stay well-formed XML.
#include "gateway/ArviXmlInterface.h"

#include <QString>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    TLoginResult login;
    login.LoadFromString(text);
    TSendSMSResponse send;
    send.LoadFromString(text);

    TSendSMS request;
    request.setToken(text);
    request.AddSMSItem(text, text, text, text);
    QXmlStreamReader reader(request.AsString());
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        std::abort();
    return 0;
}
