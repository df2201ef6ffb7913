/*
 * Writes SOAP 1.2 request bodies and Content-Type values, and reads SOAP responses and WSDL
 * service descriptions. Both readers decode the bytes the same way: by byte-order mark, then by
 * XML declaration, then as UTF-8. They then screen the text and walk it with a QXmlStreamReader
 * through nextChild, which stops at the end of the current element and refuses any DTD. Response
 * parsing returns a Result, Fault or Malformed value and never throws, while request writing and
 * WSDL reading throw GatewayError. After the part of interest, readToEnd runs the reader to the
 * end so that broken or trailing content still fails.
 */
#include "SoapMessage.h"

#include "platform/Error.h"
#include "platform/UntrustedXml.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <optional>

namespace {

// Accepted alongside the SOAP 1.2 namespace when reading, so 1.1 envelopes and faults are
// understood; requests are always written as 1.2.
constexpr QStringView kSoap11EnvelopeNamespace = u"http://schemas.xmlsoap.org/soap/envelope/";
constexpr QStringView kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";
constexpr QStringView kWsdlNamespace = u"http://schemas.xmlsoap.org/wsdl/";
constexpr QStringView kWsdlSoap12Namespace = u"http://schemas.xmlsoap.org/wsdl/soap12/";

// ---------------------------------------------------------------------------------------------------
// Writing

// Element text or attribute value, read back by a standard parser exactly as given. Throws GatewayError
// for a character XML cannot carry.
QString escaped(QStringView value, bool attribute)
{
    // The offending UTF-16 unit is shown in upper-case hex padded to four digits, so 0x1f is
    // reported as 001F.
    if (const qsizetype at = unwritableXmlCharacter(value); at >= 0)
        throw GatewayError(
            QStringLiteral("SOAP isteğine XML'in taşıyamadığı bir karakter yazılamaz: U+%1.")
                .arg(QString::number(value[at].unicode(), 16).toUpper().rightJustified(4, u'0')));
    // soapArgumentBytes assumes fixed widths for the escapes of &, <, > and carriage return, so it
    // must match what this writes.
    return xmlEscaped(value, {.lineBreaks = XmlLineBreaks::Exact, .attribute = attribute});
}

// ---------------------------------------------------------------------------------------------------
// Reading

// The encoding named by the XML declaration at the start of the bytes, empty when none is named.
QByteArray declaredEncoding(const QByteArray &body)
{
    // Only a declaration at the very first byte counts; a body that starts with whitespace yields
    // no name.
    if (!body.startsWith("<?xml"))
        return {};
    const qsizetype end = body.indexOf("?>");
    // A missing ?>, or one past the first 512 bytes, counts as no declaration, so the pattern
    // never runs over a large body.
    if (end < 0 || end > 512)
        return {};
    // The name must start with a letter and may hold letters, digits, dot, underscore and hyphen,
    // in either quotes; for example encoding='ISO-8859-9' gives ISO-8859-9.
    static const QRegularExpression pattern(
        QStringLiteral("\\sencoding\\s*=\\s*[\"']([A-Za-z][A-Za-z0-9._-]*)[\"']"));
    // Latin-1 maps each byte to one character, so any bytes can be matched without a decoding
    // error.
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(body.left(end)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// The body as text: by its byte-order mark or UTF-16/32 form, else by its declaration, else UTF-8.
std::optional<QString> decoded(const QByteArray &body, QString &error)
{
    QStringDecoder decoder;
    // A byte-order mark, or a '<' in UTF-16 or UTF-32 form, decides first; a declared name only
    // matters for the other bodies.
    if (const auto encoding = QStringConverter::encodingForData(body, u'<')) {
        decoder = QStringDecoder(*encoding);
    } else {
        const QByteArray name = declaredEncoding(body);
        decoder = name.isEmpty() ? QStringDecoder(QStringConverter::Utf8) : QStringDecoder(name.constData());
        // An encoding name that Qt does not know is reported rather than falling back to UTF-8.
        if (!decoder.isValid()) {
            error = QStringLiteral("bilinmeyen karakter kodlaması %1").arg(QString::fromLatin1(name));
            return std::nullopt;
        }
    }
    const QString text = decoder.decode(body);
    // A byte sequence invalid in the chosen encoding makes the whole body fail, rather than
    // decoding with replacement characters.
    if (decoder.hasError()) {
        error = QStringLiteral("karakter kodlamasına uymayan baytlar var");
        return std::nullopt;
    }
    const std::optional<QStringView> screened = screenedXml(text, error);
    if (!screened)
        return std::nullopt;
    return screened->toString();
}

// The next child element of the current one; false at the end of the current element or on an error.
bool nextChild(QXmlStreamReader &reader)
{
    // Text, comments and processing instructions between elements are passed over. The first
    // EndElement ends the loop, so a caller's loop covers exactly the children of the element last
    // started.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
            return false;
        // raiseError makes atEnd() true, so every enclosing nextChild loop ends and the caller
        // sees hasError().
        case QXmlStreamReader::DTD:
            reader.raiseError(QStringLiteral("DTD kabul edilmez"));
            return false;
        default:
            break;
        }
    }
    return false;
}

QString readerError(const QXmlStreamReader &reader)
{
    return QStringLiteral("%1 (satır %2, sütun %3)")
        .arg(reader.errorString())
        .arg(reader.lineNumber())
        .arg(reader.columnNumber());
}

// Reads on to the end of the document, so that a truncated or trailing-garbage body is noticed.
bool readToEnd(QXmlStreamReader &reader)
{
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::DTD)
            reader.raiseError(QStringLiteral("DTD kabul edilmez"));
    }
    // A premature end, or content after the root element, shows up here as a reader error.
    return !reader.hasError();
}

SoapResponse malformed(const QString &text)
{
    return {SoapResponse::Malformed, text};
}

// The children of a response element: the first one named like the result carries the text.
SoapResponse readResult(QXmlStreamReader &reader, const SoapOperation &operation)
{
    // A response element with no result child is still a Result, with empty text.
    SoapResponse response{SoapResponse::Result, {}};
    bool found = false;
    while (nextChild(reader)) {
        // The result is matched by local name in any namespace, and later elements with the same
        // name are skipped.
        if (!found && reader.name() == operation.resultName) {
            // A child element inside the result raises a reader error, and the caller's readToEnd
            // then turns that into Malformed.
            response.text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            found = true;
        } else {
            reader.skipCurrentElement();
        }
    }
    return response;
}

// A fault's reason: SOAP 1.2 Reason/Text (Turkish when offered, else the first), SOAP 1.1 faultstring;
// the fault code when there is no reason.
SoapResponse readFault(QXmlStreamReader &reader, QStringView envelopeNamespace)
{
    // In SOAP 1.1, fault children are matched by local name alone; in 1.2 they must be in the
    // envelope namespace.
    const bool soap11 = envelopeNamespace == kSoap11EnvelopeNamespace;
    QString reason;
    bool turkish = false;
    QString code;
    while (nextChild(reader)) {
        const QStringView name = reader.name();
        // The first faultstring is kept, while a later faultcode overwrites an earlier one.
        if (soap11 && name == u"faultstring" && reason.isEmpty()) {
            reason = reader.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (soap11 && name == u"faultcode") {
            code = reader.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (!soap11 && reader.namespaceUri() == envelopeNamespace && name == u"Reason") {
            while (nextChild(reader)) {
                if (reader.namespaceUri() != envelopeNamespace || reader.name() != u"Text") {
                    reader.skipCurrentElement();
                    continue;
                }
                // Counts as Turkish when the language starts with "tr", ignoring case, as in tr or
                // tr-TR.
                const bool isTurkish = reader.attributes()
                                           .value(kXmlNamespace.toString(), QLatin1StringView("lang"))
                                           .startsWith(u"tr", Qt::CaseInsensitive);
                const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
                // The first Text is kept until a Turkish one appears, and then the first Turkish
                // one stays; for example en, tr-TR, tr gives the tr-TR text.
                if (reason.isEmpty() || (isTurkish && !turkish)) {
                    reason = text;
                    turkish = isTurkish;
                }
            }
        } else if (!soap11 && reader.namespaceUri() == envelopeNamespace && name == u"Code") {
            while (nextChild(reader)) {
                // Only the top-level Value is read; Subcode elements are skipped, so a subcode
                // never changes the result.
                if (reader.namespaceUri() == envelopeNamespace && reader.name() == u"Value" && code.isEmpty())
                    code = reader.readElementText(QXmlStreamReader::SkipChildElements);
                else
                    reader.skipCurrentElement();
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    // The reason comes first, then the code, then a fixed text, so a fault always carries some
    // text.
    QString text = reason.trimmed();
    if (text.isEmpty())
        text = code.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("(neden bildirilmedi)");
    // The code is a qualified name; its prefix is whatever the envelope declared.
    const QStringView local = QStringView(code).trimmed().mid(code.trimmed().lastIndexOf(u':') + 1);
    // The flag is set only for a Client or Sender code, which SoapClient::call treats as the
    // service not having acted.
    return {SoapResponse::Fault, text, local == (soap11 ? u"Client" : u"Sender")};
}

QString errorText(QStringView what)
{
    return QStringLiteral("Servis tanımı okunamadı: %1").arg(what);
}

} // namespace

QByteArray soapRequestBody(const SoapOperation &operation, const QString &argument)
{
    // Element names are taken from the operation as they are; only the namespace value and the
    // argument pass through escaped, which throws on characters XML cannot carry.
    const QString envelope = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                             u"<soap12:Envelope xmlns:soap12=\"" +
                             kSoap12EnvelopeNamespace + u"\"><soap12:Body><" + operation.name + u" xmlns=\"" +
                             escaped(operation.serviceNamespace, true) + u"\"><" + operation.argumentName +
                             u'>' + escaped(argument, false) + u"</" + operation.argumentName + u"></" +
                             operation.name + u"></soap12:Body></soap12:Envelope>";
    return envelope.toUtf8();
}

// Counts the UTF-8 bytes the argument takes once escaped, without building the body; for example
// a&b counts 1 + 5 + 1 = 7.
qsizetype soapArgumentBytes(QStringView argument)
{
    qsizetype bytes = 0;
    for (const QChar c : argument) {
        switch (c.unicode()) {
        case u'&':
            bytes += 5;
            break;
        case u'<':
        case u'>':
            bytes += 4;
            break;
        case u'\r':
            bytes += 5;
            break;
        default:
            // A surrogate pair is four bytes, two for each half.
            bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
        }
    }
    return bytes;
}

QByteArray soapContentType(const SoapOperation &operation)
{
    QString action;
    // Control characters are refused, and quotes and backslashes get a backslash, so the action
    // stays a single quoted parameter.
    for (const QChar c : operation.action()) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw GatewayError(QStringLiteral("SOAP eyleminde denetim karakteri olamaz."));
        if (c == u'"' || c == u'\\')
            action += u'\\';
        action += c;
    }
    return "application/soap+xml; charset=utf-8; action=\"" + action.toUtf8() + '"';
}

SoapResponse parseSoapResponse(const QByteArray &body, const SoapOperation &operation)
{
    QString error;
    // A decoding failure comes back as Malformed, like every other failure in parsing.
    const std::optional<QString> text = decoded(body, error);
    if (!text)
        return malformed(error);

    // Constructed from text, the reader ignores the declared encoding: the text is decoded already.
    QXmlStreamReader reader(*text);
    if (!nextChild(reader))
        return malformed(reader.hasError() ? readerError(reader) : QStringLiteral("boş belge"));
    const QString envelopeNamespace = reader.namespaceUri().toString();
    // Either envelope namespace is accepted, and the one found is then required for Header, Body
    // and Fault.
    if (reader.name() != u"Envelope" ||
        (envelopeNamespace != kSoap12EnvelopeNamespace && envelopeNamespace != kSoap11EnvelopeNamespace))
        return malformed(QStringLiteral("SOAP zarfı değil, kök öğe %1").arg(reader.qualifiedName()));

    std::optional<SoapResponse> answer;
    bool bodySeen = false;
    while (nextChild(reader)) {
        const bool inEnvelopeNamespace = reader.namespaceUri() == envelopeNamespace;
        // A Header is allowed only before the Body, and it is ignored.
        if (inEnvelopeNamespace && reader.name() == u"Header" && !bodySeen) {
            reader.skipCurrentElement();
            continue;
        }
        // Any other element, a second Body, or a Header after the Body makes the answer malformed.
        if (!inEnvelopeNamespace || reader.name() != u"Body" || bodySeen)
            return malformed(QStringLiteral("zarfta beklenmeyen öğe %1").arg(reader.qualifiedName()));
        bodySeen = true;
        while (nextChild(reader)) {
            // Only the first Fault or response element counts, and everything after it is skipped
            // unread.
            if (answer) {
                reader.skipCurrentElement();
            } else if (reader.namespaceUri() == envelopeNamespace && reader.name() == u"Fault") {
                answer = readFault(reader, envelopeNamespace);
            } else if (reader.name() == QString(operation.name + u"Response")) {
                answer = readResult(reader, operation);
            } else {
                return malformed(QStringLiteral("beklenmeyen yanıt öğesi %1").arg(reader.qualifiedName()));
            }
        }
    }
    // A truncation or trailing content is caught here even when an answer has already been read.
    if (!readToEnd(reader))
        return malformed(readerError(reader));
    // An empty Body and an envelope without any Body are told apart.
    if (!answer)
        return malformed(bodySeen ? QStringLiteral("yanıtın gövdesi boş")
                                  : QStringLiteral("yanıtın gövdesi yok"));
    return *answer;
}

SoapServiceAddress soapServiceAddressFromWsdl(const QByteArray &wsdl, const QString &service,
                                              const QString &port)
{
    QString error;
    // The WSDL is decoded exactly like a response, but a failure throws instead.
    const std::optional<QString> text = decoded(wsdl, error);
    if (!text)
        throw GatewayError(errorText(error));

    QXmlStreamReader reader(*text);
    if (!nextChild(reader) || reader.namespaceUri() != kWsdlNamespace || reader.name() != u"definitions") {
        if (reader.hasError())
            throw GatewayError(errorText(readerError(reader)));
        throw GatewayError(errorText(QStringLiteral("WSDL belgesi değil")));
    }
    SoapServiceAddress address;
    // The targetNamespace is taken as it is, and is empty when the attribute is absent.
    address.targetNamespace = reader.attributes().value(QLatin1StringView("targetNamespace")).toString();
    QString location;
    bool found = false;
    // The walk goes through definitions, the named service and the named port, skipping everything
    // else. The first SOAP 1.2 address found there gives the location, and all later matches are
    // skipped.
    while (nextChild(reader)) {
        if (found || reader.namespaceUri() != kWsdlNamespace || reader.name() != u"service" ||
            reader.attributes().value(QLatin1StringView("name")) != service) {
            reader.skipCurrentElement();
            continue;
        }
        while (nextChild(reader)) {
            if (found || reader.namespaceUri() != kWsdlNamespace || reader.name() != u"port" ||
                reader.attributes().value(QLatin1StringView("name")) != port) {
                reader.skipCurrentElement();
                continue;
            }
            while (nextChild(reader)) {
                if (!found && reader.namespaceUri() == kWsdlSoap12Namespace && reader.name() == u"address") {
                    location = reader.attributes().value(QLatin1StringView("location")).toString();
                    found = true;
                }
                reader.skipCurrentElement();
            }
        }
    }
    if (!readToEnd(reader))
        throw GatewayError(errorText(readerError(reader)));
    // StrictMode marks a location with characters a URL may not hold as invalid instead of
    // repairing it.
    address.location = QUrl(location, QUrl::StrictMode);
    // Only an absolute http or https location with a host is accepted. A missing, relative or
    // other-scheme address gives one error naming the service and port.
    if (!found || !address.location.isValid() || address.location.host().isEmpty() ||
        (address.location.scheme() != u"http" && address.location.scheme() != u"https"))
        throw GatewayError(
            errorText(QStringLiteral("%1 servisinin %2 kapısı için SOAP 1.2 adresi yok").arg(service, port)));
    return address;
}
