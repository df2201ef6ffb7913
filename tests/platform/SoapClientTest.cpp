/*
 * Exercises the SOAP message helpers through their entry points. One builds a request body and
 * content type for an operation, one sorts a response into a result, a fault or a malformed
 * verdict, and one reads a port's address from a service description. Each test feeds hand-built
 * XML or raw bytes to one helper and checks only its output or the GatewayError it throws. The
 * tests share only the login operation constant and the envelope builder. Table-driven cases carry
 * a name so a failing expectation reports which form of input broke.
 */
#include "platform/Error.h"
#include "platform/soap/SoapMessage.h"

#include <QStringEncoder>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// From how the tests use them, the fields are the namespace the request elements must carry, the
// operation element name, the argument element name and the result element name read back from a
// response. The content type's action is the namespace followed directly by the operation name.
const SoapOperation kLogin{u"http://arvi.com.tr/sms/"_s, u"ApiLogin"_s, u"data"_s, u"ApiLoginResult"_s};

// Wraps a body, with an optional header placed before Body, in a SOAP 1.2 envelope under a UTF-8
// declaration and returns the UTF-8 bytes. That declaration is exactly 38 characters, which the
// DTD case relies on when it cuts it off with mid(38).
QByteArray envelope(const QString &body, const QString &header = {})
{
    return (u"<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
            u"xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">" +
            header + u"<soap:Body>" + body + u"</soap:Body></soap:Envelope>")
        .toUtf8();
}

} // namespace

TEST(SoapMessage, RequestCarriesTheArgumentUnchanged)
{
    // The argument mixes an XML declaration, markup, an escaped ampersand, both quote characters,
    // a CDATA terminator, a tab, CRLF, lone CR and LF line ends, and non-ASCII text including a
    // character beyond the Basic Multilingual Plane. Reading it back exact therefore proves none
    // of it was parsed as markup or had line ends normalised.
    const QString argument = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<LOGIN><USR>a &amp; b</USR>"
                             u"<PWD>\"']]>\t</PWD><MSG>çğıİöşü 😀\r\nx\ry\n</MSG></LOGIN>"_s;
    // Walks the request with a namespace-aware reader: Envelope in the SOAP 1.2 namespace, then
    // Body, then the operation and argument elements, both in the service namespace.
    QXmlStreamReader reader(soapRequestBody(kLogin, argument));

    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.namespaceUri(), u"http://www.w3.org/2003/05/soap-envelope");
    EXPECT_EQ(reader.name(), u"Envelope");
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.name(), u"Body");
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.namespaceUri(), kLogin.serviceNamespace);
    EXPECT_EQ(reader.name(), u"ApiLogin");
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.namespaceUri(), kLogin.serviceNamespace);
    EXPECT_EQ(reader.name(), u"data");
    // ErrorOnUnexpectedElement turns any child element inside data into an error, so the argument
    // must arrive as character data only.
    EXPECT_EQ(reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement), argument);
    // Reports any error the reader recorded, such as malformed XML that readElementText stopped
    // on.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();

    // For SOAP 1.2 the action travels as a content-type parameter, here the service namespace with
    // ApiLogin appended.
    EXPECT_EQ(soapContentType(kLogin),
              "application/soap+xml; charset=utf-8; action=\"http://arvi.com.tr/sms/ApiLogin\"");
}

TEST(SoapMessage, RefusesWhatXmlCannotCarry)
{
    // A control character other than tab, CR or LF, a lone high surrogate and the noncharacter
    // U+FFFE cannot appear in XML text, so each must make building the request throw instead of
    // yielding a body no parser accepts.
    for (const QString &argument : {u"a\u0001b"_s, QString(QChar(0xD800)), u"\uFFFE"_s})
        EXPECT_THROW(soapRequestBody(kLogin, argument), GatewayError);
    // A namespace holding CR LF would split the header value and add a header line of its own, so
    // the content type must refuse it.
    SoapOperation injected = kLogin;
    injected.serviceNamespace = u"urn:x\r\nX-Injected: 1"_s;
    EXPECT_THROW(soapContentType(injected), GatewayError);
}

TEST(SoapMessage, ReadsTheResultInEveryForm)
{
    // Expected text after entity decoding. In the escaped form the CR is written as a character
    // reference, which keeps it, whereas a literal CRLF would be read back as a single LF.
    const QString text = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<R><TOKEN>t</TOKEN></R>"_s;
    const QString escaped = u"&lt;?xml version=\"1.0\" encoding=\"utf-8\"?&gt;&#xD;\n&lt;R&gt;&lt;TOKEN&gt;t"
                            u"&lt;/TOKEN&gt;&lt;/R&gt;"_s;
    // Encodes the same kind of envelope as UTF-16LE with a byte-order mark while its declaration
    // still says utf-8. To read the result, the parser has to take the encoding from the leading
    // bytes.
    QByteArray utf16;
    {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        utf16 = encoder.encode(
            QString::fromUtf8(envelope(u"<ApiLoginResponse xmlns=\"http://arvi.com.tr/sms/\">"
                                       u"<ApiLoginResult>ğ</ApiLoginResult></ApiLoginResponse>"_s)));
    }
    const struct
    {
        const char *name;
        // Raw bytes as a server would send them. The cases cover a header with mustUnderstand,
        // comments splitting the result text, a sibling element before the result, CDATA,
        // character references, a leading byte-order mark and a declared single-byte encoding.
        QByteArray body;
        // Expected result text. An absent result element and one marked xsi:nil both read as an
        // empty result rather than as malformed.
        QString result;
    } cases[] = {
        {"default namespace (ASP.NET)",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
         "<soap:Body><ApiLoginResponse xmlns=\"http://arvi.com.tr/sms/\"><ApiLoginResult>" +
             escaped.toUtf8() + "</ApiLoginResult></ApiLoginResponse></soap:Body></soap:Envelope>",
         text},
        {"prefixed",
         envelope(u"<m:ApiLoginResponse xmlns:m=\"http://arvi.com.tr/sms/\"><m:ApiLoginResult>"_s + escaped +
                  u"</m:ApiLoginResult></m:ApiLoginResponse>"),
         text},
        {"unqualified result",
         envelope(u"<m:ApiLoginResponse xmlns:m=\"http://arvi.com.tr/sms/\"><ApiLoginResult>"_s + escaped +
                  u"</ApiLoginResult></m:ApiLoginResponse>"),
         text},
        {"header, comments, white space, byte-order mark",
         "\xEF\xBB\xBF" + envelope(u"\r\n <!-- c --><ApiLoginResponse xmlns=\"http://arvi.com.tr/sms/\"><x/>"
                                   u"<ApiLoginResult>a<!-- c -->b</ApiLoginResult></ApiLoginResponse>\r\n"_s,
                                   u"<soap:Header><h:T xmlns:h=\"urn:h\" soap:mustUnderstand=\"true\">1</h:T>"
                                   u"</soap:Header>"_s),
         u"ab"_s},
        {"CDATA and character references",
         envelope(u"<ApiLoginResponse xmlns=\"http://arvi.com.tr/sms/\"><ApiLoginResult><![CDATA[<a>&]]>&#xD;"
                  u"&#10;&#x1F600;</ApiLoginResult></ApiLoginResponse>"_s),
         u"<a>&\r\n😀"_s},
        {"UTF-16 with byte-order mark", utf16, u"ğ"_s},
        {"declared single-byte encoding",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?><s:Envelope "
         "xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><ApiLoginResponse><ApiLoginResult>"
         "\xFD\xDD\xF0</ApiLoginResult></ApiLoginResponse></s:Body></s:Envelope>",
         u"ıİğ"_s},
        {"result absent", envelope(u"<ApiLoginResponse xmlns=\"http://arvi.com.tr/sms/\"/>"_s), u""_s},
        {"result nil",
         envelope(u"<ApiLoginResponse xmlns=\"http://arvi.com.tr/sms/\"><ApiLoginResult "
                  u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/>"
                  u"</ApiLoginResponse>"_s),
         u""_s},
    };
    for (const auto &c : cases) {
        // The kind is checked first and the returned text is streamed with the failure, so a wrong
        // verdict shows whatever message came back with it.
        const SoapResponse response = parseSoapResponse(c.body, kLogin);
        EXPECT_EQ(response.kind, SoapResponse::Result) << c.name << ": " << response.text.toStdString();
        EXPECT_EQ(response.text, c.result) << c.name;
    }
}

TEST(SoapMessage, ReadsTheFaultReason)
{
    // Each case must come back as a Fault. A Text tagged tr-TR is preferred over others; otherwise
    // the first Text is taken, trimmed of surrounding space. The Code value is used when there is
    // no Reason, and a SOAP 1.1 envelope gives its faultstring.
    const struct
    {
        const char *name;
        QByteArray body;
        QString reason;
    } cases[] = {
        {"Turkish text preferred",
         envelope(u"<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason>"
                  u"<soap:Text xml:lang=\"en\">Server was unable to process request.</soap:Text>"
                  u"<soap:Text xml:lang=\"tr-TR\">İstek işlenemedi.</soap:Text></soap:Reason>"
                  u"<soap:Detail><x>y</x></soap:Detail></soap:Fault>"_s),
         u"İstek işlenemedi."_s},
        {"first text otherwise",
         envelope(u"<soap:Fault><soap:Reason><soap:Text xml:lang=\"en\"> Bad token </soap:Text>"
                  u"<soap:Text xml:lang=\"de\">Falsch</soap:Text></soap:Reason></soap:Fault>"_s),
         u"Bad token"_s},
        {"code when there is no reason",
         envelope(u"<soap:Fault><soap:Code><soap:Value>soap:Sender</soap:Value></soap:Code></soap:Fault>"_s),
         u"soap:Sender"_s},
        {"SOAP 1.1 fault",
         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
         "<faultcode>s:VersionMismatch</faultcode><faultstring>Wrong version</faultstring></s:Fault>"
         "</s:Body></s:Envelope>",
         u"Wrong version"_s},
    };
    for (const auto &c : cases) {
        const SoapResponse response = parseSoapResponse(c.body, kLogin);
        EXPECT_EQ(response.kind, SoapResponse::Fault) << c.name << ": " << response.text.toStdString();
        EXPECT_EQ(response.text, c.reason) << c.name;
    }
}

TEST(SoapMessage, RefusesMalformedResponses)
{
    // A valid response body reused by several cases, so each malformed case differs from a good
    // response only in the fault its name states.
    const QString result = u"<ApiLoginResponse><ApiLoginResult>x</ApiLoginResult></ApiLoginResponse>"_s;
    // Builds 65 attributes on one tag, and below 257 elements each declaring a prefix, as counts
    // just beyond the limits the two case names describe.
    QString manyAttributes = u"<ApiLoginResponse"_s;
    for (int i = 0; i < 65; ++i)
        manyAttributes += u" a%1=\"\""_s.arg(i);
    manyAttributes += u"><ApiLoginResult>x</ApiLoginResult></ApiLoginResponse>";
    QString manyNamespaces;
    for (int i = 0; i < 257; ++i)
        manyNamespaces += u"<x xmlns:p%1=\"urn:%1\">"_s.arg(i);
    const struct
    {
        const char *name;
        // The DTD case drops the envelope's 38-character declaration with mid(38), so a
        // declaration of its own plus a DOCTYPE can precede the root.
        QByteArray body;
    } cases[] = {
        {"empty", ""},
        {"not XML", "<html><body><h1>Service Unavailable</h1></body></html>"},
        {"truncated", envelope(result).chopped(10)},
        {"trailing garbage", envelope(result) + "<x/>"},
        {"envelope in a foreign namespace",
         "<s:Envelope xmlns:s=\"urn:not-soap\"><s:Body>" + result.toUtf8() + "</s:Body></s:Envelope>"},
        {"unexpected response element",
         envelope(u"<SendBulkSMSResponse><SendBulkSMSResult>x</SendBulkSMSResult></SendBulkSMSResponse>"_s)},
        {"empty body", envelope({})},
        {"no body", "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"/>"},
        {"element after the body",
         envelope(result).replace("</soap:Envelope>", "<soap:Body/></soap:Envelope>")},
        {"DTD with an entity",
         "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x \"y\">]>" + envelope(result).mid(38)},
        {"DTD inside the envelope", envelope(u"<!DOCTYPE e [<!ENTITY x \"y\">]>"_s + result)},
        {"undeclared entity",
         envelope(u"<ApiLoginResponse><ApiLoginResult>&x;</ApiLoginResult></ApiLoginResponse>"_s)},
        {"result with child elements",
         envelope(u"<ApiLoginResponse><ApiLoginResult><LOGIN/></ApiLoginResult></ApiLoginResponse>"_s)},
        {"too many attributes in a tag", envelope(manyAttributes)},
        {"too many namespace declarations", envelope(manyNamespaces + result)},
        {"bytes that are not UTF-8", envelope(result).replace(">x<", ">\xC3(<")},
        {"unknown declared encoding",
         "<?xml version=\"1.0\" encoding=\"x-unknown\"?><s:Envelope "
         "xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body/></s:Envelope>"},
    };
    // Every body here must be classed Malformed, never as a result or fault. That covers noise,
    // truncation, trailing content, a foreign envelope namespace, a wrong response element, a
    // missing or extra Body, DTDs, undeclared entities, child elements in the result, and bad or
    // unknown encodings.
    for (const auto &c : cases)
        EXPECT_EQ(parseSoapResponse(c.body, kLogin).kind, SoapResponse::Malformed) << c.name;
}

TEST(SoapMessage, ReadsThePortAddressFromAServiceDescription)
{
    // Two services both have a port named ApiServiceSoap12, so the lookup must match the service
    // name before the port name. The chosen port's soap12:address gives the location, returned
    // along with the definitions element's targetNamespace.
    const QByteArray wsdl =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
        "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
        "xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\" "
        "targetNamespace=\"urn:gateway\">"
        "<wsdl:service name=\"Other\"><wsdl:port name=\"ApiServiceSoap12\" binding=\"b\">"
        "<soap12:address location=\"https://other.example/x.asmx\"/></wsdl:port></wsdl:service>"
        "<wsdl:service name=\"ApiService\">"
        "<wsdl:port name=\"ApiServiceSoap\" binding=\"b\"><soap:address "
        "location=\"http://h/soap11.asmx\"/></wsdl:port>"
        "<wsdl:port name=\"ApiServiceSoap12\" binding=\"b\">"
        "<soap12:address location=\"https://gw.example:8443/Tevaro/4.4/API/ApiService.asmx\"/></wsdl:port>"
        "</wsdl:service></wsdl:definitions>";
    const SoapServiceAddress address =
        soapServiceAddressFromWsdl(wsdl, u"ApiService"_s, u"ApiServiceSoap12"_s);
    EXPECT_EQ(address.location, QUrl(u"https://gw.example:8443/Tevaro/4.4/API/ApiService.asmx"_s));
    EXPECT_EQ(address.targetNamespace, u"urn:gateway");

    // The ApiServiceSoap port exists in the service but has only a SOAP 1.1 soap:address, and
    // asking for it still throws. A document that is not WSDL throws as well.
    EXPECT_THROW(soapServiceAddressFromWsdl(wsdl, u"ApiService"_s, u"ApiServiceSoap"_s), GatewayError);
    EXPECT_THROW(soapServiceAddressFromWsdl("<html/>", u"ApiService"_s, u"ApiServiceSoap12"_s), GatewayError);
}
