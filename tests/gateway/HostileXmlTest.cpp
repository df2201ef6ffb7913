// Both readers of what the gateway sends, the payload reader and the SOAP envelope reader, go through the
// one XML screen: the same hostile construct is refused by both, and the same construct within the limits
// is read by both.
#include "gateway/ArviXmlInterface.h"
#include "platform/soap/SoapMessage.h"

#include <QString>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const SoapOperation kLogin{u"http://arvi.com.tr/sms/"_s, u"ApiLogin"_s, u"data"_s, u"ApiLoginResult"_s};

// Where a case puts its construct into an otherwise valid document: before everything, between the
// declaration and the root element, and inside the part of the document its reader passes over.
struct Placement
{
    QString before;
    QString prolog;
    QString inside;
};

QString payloadDocument(const Placement &p)
{
    return p.before + u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s + p.prolog +
           u"<LOGINRESULT><TOKEN>t</TOKEN><RTCD>0</RTCD><EXP>e</EXP>"_s + p.inside + u"</LOGINRESULT>"_s;
}

QByteArray soapDocument(const Placement &p)
{
    return (p.before + u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s + p.prolog +
            u"<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Header>"_s +
            p.inside +
            u"</soap:Header><soap:Body><ApiLoginResponse xmlns=\"http://arvi.com.tr/sms/\"><ApiLoginResult>x"
            u"</ApiLoginResult></ApiLoginResponse></soap:Body></soap:Envelope>"_s)
        .toUtf8();
}

QString attributes(int count)
{
    QString tag = u"<x"_s;
    for (int i = 0; i < count; ++i)
        tag += u" a%1=\"\""_s.arg(i);
    return tag + u"/>"_s;
}

// Nested elements, each declaring one namespace: the readers carry two of their own at most.
QString namespaceDeclarations(int count)
{
    QString open;
    for (int i = 0; i < count; ++i)
        open += u"<x xmlns:p%1=\"urn:%1\">"_s.arg(i);
    return open + u"</x>"_s.repeated(count);
}

QString nested(int depth)
{
    return u"<a>"_s.repeated(depth) + u"</a>"_s.repeated(depth);
}

QString billionLaughs()
{
    QString dtd = u"<!DOCTYPE r [<!ENTITY e0 \"lol\">"_s;
    for (int level = 1; level <= 9; ++level)
        dtd += u"<!ENTITY e%1 \"%2\">"_s.arg(level).arg(u"&e%1;"_s.arg(level - 1).repeated(10));
    return dtd + u"]>"_s;
}

} // namespace

TEST(HostileXml, BothReadersRefuseTheSameDocumentsAndReadTheSameOthers)
{
    const QString bom(QChar::ByteOrderMark);
    const struct
    {
        const char *name;
        Placement placement;
        bool read;
    } cases[] = {
        // Within the limits.
        {"a plain document", {}, true},
        {"a byte-order mark", {bom, {}, {}}, true},
        {"64 attributes in a tag", {{}, {}, attributes(64)}, true},
        {"a 1,024-character name", {{}, {}, u"<x "_s + QString(1024, u'a') + u"=\"\"/>"_s}, true},
        {"254 namespace declarations", {{}, {}, namespaceDeclarations(254)}, true},
        {"250 levels deep", {{}, {}, nested(250)}, true},
        {"60,000 tags of one attribute", {{}, {}, u"<x a=\"\"/>"_s.repeated(60000)}, true},
        // Declarations.
        {"a DTD", {{}, u"<!DOCTYPE r [<!ENTITY e \"x\">]>"_s, u"<x>&e;</x>"_s}, false},
        {"a DTD inside the root element", {{}, {}, u"<!DOCTYPE r [<!ENTITY e \"x\">]><x>&e;</x>"_s}, false},
        {"an external entity",
         {{}, u"<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"_s, u"<x>&e;</x>"_s},
         false},
        {"an external DTD", {{}, u"<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/r.dtd\">"_s, {}}, false},
        {"entity expansion", {{}, billionLaughs(), u"<x>&e9;</x>"_s}, false},
        // Beyond the limits.
        {"65 attributes in a tag", {{}, {}, attributes(65)}, false},
        {"a 1,025-character name", {{}, {}, u"<x "_s + QString(1025, u'a') + u"=\"\"/>"_s}, false},
        {"a 4,096-character element name", {{}, {}, u"<"_s + QString(4096, u'a') + u"/>"_s}, false},
        {"a 4,096-character entity name", {{}, {}, u"<x>&"_s + QString(4096, u'a') + u";</x>"_s}, false},
        {"257 namespace declarations",
         {{},
          {},
          namespaceDeclarations(254) + u"<y xmlns:a=\"urn:a\" xmlns:b=\"urn:b\" xmlns:c=\"urn:c\"/>"_s},
         false},
        {"4,500 levels deep", {{}, {}, nested(4500)}, false},
        {"100,000 levels deep", {{}, {}, nested(100000)}, false},
        {"70,000 tags of one attribute", {{}, {}, u"<x a=\"\"/>"_s.repeated(70000)}, false},
        {"140,000 comments", {{}, {}, u"<!---->"_s.repeated(140000)}, false},
        // Not well-formed.
        {"white space before the declaration", {u" \r\n"_s, {}, {}}, false},
        {"a byte-order mark and white space before the declaration", {bom + u" "_s, {}, {}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TLoginResult login;
        EXPECT_EQ(login.LoadFromString(payloadDocument(c.placement)), c.read);
        EXPECT_EQ(login.Token(), c.read ? u"t"_s : QString());

        const SoapResponse response = parseSoapResponse(soapDocument(c.placement), kLogin);
        EXPECT_EQ(response.kind, c.read ? SoapResponse::Result : SoapResponse::Malformed)
            << response.text.toStdString();
        EXPECT_FALSE(response.text.isEmpty());
    }
}
