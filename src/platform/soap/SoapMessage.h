#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// SOAP 1.2 document/literal messages of operations that take one string argument and return one string:
// the request envelope we send, and the response or fault we get back. No network, no business here.

inline constexpr QStringView kSoap12EnvelopeNamespace = u"http://www.w3.org/2003/05/soap-envelope";

// One operation of a service: <Name xmlns="ServiceNamespace"><ArgumentName>...</ArgumentName></Name> in the
// request, <NameResponse><ResultName>...</ResultName></NameResponse> in the response.
struct SoapOperation
{
    QString serviceNamespace;
    QString name;
    QString argumentName;
    QString resultName;

    // The action a standard server dispatches on: the namespace followed directly by the operation name.
    QString action() const { return serviceNamespace + name; }
};

// The request body, UTF-8 with a declaration. Every character of the argument survives a standard XML
// parser (carriage returns are written as references). Throws GatewayError when the argument holds a
// character XML cannot carry at all.
QByteArray soapRequestBody(const SoapOperation &operation, const QString &argument);

// The bytes `argument` takes in a request body: escaped as element text, in UTF-8.
qsizetype soapArgumentBytes(QStringView argument);

// The Content-Type header of a request, with the action as its parameter.
QByteArray soapContentType(const SoapOperation &operation);

// What a response body says.
struct SoapResponse
{
    enum Kind
    {
        Result,
        Fault,
        Malformed
    };
    Kind kind = Malformed;
    // Result: the result element's text ("" when the element is absent or nil). Fault: the reason text.
    // Malformed: what is wrong with the body.
    QString text;
    // Fault: the code blames the request (SOAP 1.2 Sender, SOAP 1.1 Client), so the service did not act
    // on it.
    bool senderFault = false;
};

// Reads a SOAP 1.2 response (a SOAP 1.1 envelope is read too, for the faults of servers that answer
// in it). The response element is matched by local name, the result element by local name in any
// namespace or none. Documents with a DTD or entity declarations are refused, and so are constructs
// that make the XML reader slow (many attributes in one tag, many namespace declarations).
SoapResponse parseSoapResponse(const QByteArray &body, const SoapOperation &operation);

// Where a service description (WSDL 1.1) puts one port of one service, and its target namespace.
struct SoapServiceAddress
{
    QUrl location;
    QString targetNamespace;
};

// Reads the SOAP 1.2 address of `port` in `service` from a WSDL document. Throws GatewayError when the
// document cannot be read or does not name that port with a SOAP 1.2 address.
SoapServiceAddress soapServiceAddressFromWsdl(const QByteArray &wsdl, const QString &service,
                                              const QString &port);
