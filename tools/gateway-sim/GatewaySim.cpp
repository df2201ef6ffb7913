/*
 * Runs a local HTTP/1.1 server that reads one request per connection, answers it the way a SOAP
 * 1.2 service would, and records the requests it routes. acceptConnections gives each socket its
 * own buffer. readRequest gathers headers and body and refuses bad framing itself. answer routes
 * by path, method and content type and applies the configured failures. answerOperation hands
 * ApiLogin and SendBulkSMS to login and sendBulkSms, and send writes the reply, possibly after a
 * delay. Tokens issued by login gate sendBulkSms, and message ids and per-number counts carry over
 * between batches through the options and records.
 */
#include "GatewaySim.h"

#include "platform/UntrustedXml.h"

#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The SOAP 1.2 envelope namespace: readSoapRequest requires it on Envelope and Body, and fault and
// result envelopes declare it.
constexpr QStringView kEnvelopeNamespace = u"http://www.w3.org/2003/05/soap-envelope";
// Bytes buffered without the blank line that ends the headers before readRequest answers 431.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
// A Content-Length above this gets 413 whatever Options::maxRequestBytes says, since this check
// comes first.
constexpr qsizetype kMaxBodyBytes = 64 * 1024 * 1024;

// The seven operations the service declares, in the order the WSDL lists them. answer refuses any
// other operation element with a Sender fault, though only ApiLogin and SendBulkSMS get real
// answers.
const QStringList &operationNames()
{
    static const QStringList names{u"ApiLogin"_s, u"SendBulkSMS"_s, u"SendOtpSMS"_s, u"CancelSMS"_s,
                                   u"SendWap"_s,  u"SendEML"_s,     u"Report"_s};
    return names;
}

// Element text or attribute value as a standard serializer writes it, carriage returns included.
QString escaped(QStringView text)
{
    return xmlEscaped(text, {.lineBreaks = XmlLineBreaks::Exact, .quotes = true});
}

// The action parameter of a Content-Type value, unquoted; empty when absent.
QString actionParameter(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        if (!part.toLower().startsWith("action="))
            continue;
        QByteArray value = part.mid(7).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
            value = value.mid(1, value.size() - 2);
            value.replace("\\\"", "\"").replace("\\\\", "\\");
        }
        return QString::fromUtf8(value);
    }
    return {};
}

// Whether a number is a Turkish mobile number: digits with optional spaces, dashes and brackets, an
// optional leading "+", in the national (05xx), international (90 5xx, 0090 5xx) or short (5xx) form.
bool isTurkishMobile(const QString &number)
{
    // Digits are gathered and separators dropped. Any other character, or a "+" after the first
    // digit, makes the number invalid at once.
    QString digits;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const QChar c = number[i];
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (!(c == u'+' && digits.isEmpty()) && c != u' ' && c != u'-' && c != u'(' && c != u')')
            return false;
    }
    // Prefixes are stripped down to the ten-digit short form. Example: "+90 (532) 123-45-67" gives
    // "905321234567", twelve digits starting with 90, so "5321234567" remains and passes. "0090"
    // is stripped at any length, but "90" and "0" only at 12 and 11 digits.
    if (digits.startsWith(u"0090"))
        digits.remove(0, 4);
    else if (digits.startsWith(u"90") && digits.size() == 12)
        digits.remove(0, 2);
    else if (digits.startsWith(u'0') && digits.size() == 11)
        digits.remove(0, 1);
    return digits.size() == 10 && digits.startsWith(u'5');
}

// The operation element of a SOAP 1.2 request and the text of its data child (null when absent).
struct SoapRequest
{
    // Local name of the Body's first child. It is set before the data is read, so a request that
    // fails later still carries it.
    QString operation;
    // Only the first data child in the service namespace is kept.
    QString data;
    // Empty on success; a non-empty error makes answer send a Sender fault with this text.
    QString error;
};

// Skips every Envelope child that is not the SOAP Body, a Header included, takes the Body's first
// child as the operation, and reads only its data children. The rest of the document is then read
// to its end, so errors after the operation still fail the request.
SoapRequest readSoapRequest(const QByteArray &body, const QString &serviceNamespace)
{
    SoapRequest request;
    QXmlStreamReader reader(body);
    // Each failure returns a copy of what was read so far, with the error set.
    const auto fail = [&](const QString &error) {
        request.error = error;
        return request;
    };
    if (!reader.readNextStartElement() || reader.namespaceUri() != kEnvelopeNamespace ||
        reader.name() != u"Envelope")
        return fail(u"Gövde bir SOAP 1.2 zarfı değil."_s);
    bool bodyFound = false;
    while (reader.readNextStartElement()) {
        if (reader.namespaceUri() != kEnvelopeNamespace || reader.name() != u"Body") {
            reader.skipCurrentElement();
            continue;
        }
        bodyFound = true;
        if (!reader.readNextStartElement())
            return fail(u"SOAP gövdesi boş."_s);
        // The operation must be in the configured service namespace; the message names the element
        // in {namespace}local form.
        if (reader.namespaceUri() != serviceNamespace)
            return fail(u"İşlem öğesi servisin ad alanında değil: {%1}%2."_s.arg(reader.namespaceUri(),
                                                                                 reader.name()));
        request.operation = reader.name().toString();
        // Other children and repeated data children are skipped. readElementText makes the reader
        // fail if data holds child elements.
        while (reader.readNextStartElement()) {
            if (reader.name() == u"data" && reader.namespaceUri() == serviceNamespace &&
                request.data.isNull())
                request.data = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            else
                reader.skipCurrentElement();
        }
        // Only the first Body is looked at.
        break;
    }
    // Drains the remaining tokens so that well-formedness errors later in the text set hasError; a
    // DTD met in this tail fails on its own.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::DTD)
            return fail(u"DTD kabul edilmez."_s);
    }
    if (reader.hasError())
        return fail(u"İstek okunamadı: %1."_s.arg(reader.errorString()));
    if (!bodyFound)
        return fail(u"SOAP gövdesi yok."_s);
    return request;
}

// The children of a payload's root, read in the order given; false when the root is not `root`, an
// element is missing or out of order, or the text is not well-formed. `optional` names may be absent.
// `list` is read by `readList` when given.
bool readPayload(const QString &data, QStringView root, const QList<QStringView> &names,
                 const QList<QStringView> &optional, QMap<QString, QString> &values,
                 const std::function<bool(QXmlStreamReader &)> &readList = {})
{
    QXmlStreamReader reader(data);
    // Only local names are compared, for the root and for the children; namespaces and attributes
    // are ignored.
    if (!reader.readNextStartElement() || reader.name() != root)
        return false;
    qsizetype next = 0;
    while (reader.readNextStartElement()) {
        // Optional names that the current element does not match are passed over. Example with
        // SENDSMS: after CG, an RCPT_LIST element skips PDATE and matches index 5. An unknown or
        // repeated element then fails at the check below.
        while (next < names.size() && names[next] != reader.name() && optional.contains(names[next]))
            ++next;
        if (next >= names.size() || names[next] != reader.name())
            return false;
        ++next;
        // RCPT_LIST is handed to readList, which consumes it through its end tag. Every other
        // child is read as plain text, and a nested element in it makes the reader fail.
        if (readList && reader.name() == u"RCPT_LIST") {
            if (!readList(reader))
                return false;
        } else {
            const QString name = reader.name().toString();
            values.insert(name, reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
        }
    }
    // Trailing optional names may be missing; a missing required name leaves next short of
    // names.size().
    while (next < names.size() && optional.contains(names[next]))
        ++next;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::DTD)
            return false;
    }
    return !reader.hasError() && next == names.size();
}

// Writes the XML declaration by hand with CRLF, then the root, its text children in the given
// order, and whatever writeList adds last. resultResponse later escapes this text into a Result
// element rather than embedding it as markup.
QString payload(QStringView root, const QList<std::pair<QStringView, QString>> &children,
                const std::function<void(QXmlStreamWriter &)> &writeList = {})
{
    QString text = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"_s;
    QXmlStreamWriter writer(&text);
    writer.writeStartElement(root.toString());
    for (const auto &[name, value] : children)
        writer.writeTextElement(name.toString(), value);
    if (writeList)
        writeList(writer);
    writer.writeEndElement();
    return text;
}

// Reason phrases for the statuses of 500 or more that Failure::HttpError sends after acting on a
// request; other codes get a generic phrase.
QByteArray httpReason(int status)
{
    switch (status) {
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Error";
    }
}

} // namespace

// A reply as send writes it. The defaults form a 200 SOAP 1.2 answer, so a result needs only its
// body filled. send checks hang before hangUp.
struct GatewaySim::Response
{
    int status = 200;
    QByteArray reason = "OK";
    QByteArray contentType = "application/soap+xml; charset=utf-8";
    QByteArray body;
    // Close the connection without answering.
    bool hangUp = false;
    // Keep the connection open without answering.
    bool hang = false;
};

// A Sender fault goes out as 400 Bad Request and a Receiver fault as 500. The reason is escaped
// into a Text element tagged as Turkish, and Detail is left empty.
GatewaySim::Response GatewaySim::faultResponse(bool sender, const QString &reason)
{
    GatewaySim::Response response;
    response.status = sender ? 400 : 500;
    response.reason = sender ? "Bad Request" : "Internal Server Error";
    response.body = (u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                     u"<soap:Envelope xmlns:soap=\"" +
                     kEnvelopeNamespace + u"\"><soap:Body><soap:Fault><soap:Code><soap:Value>" +
                     (sender ? u"soap:Sender" : u"soap:Receiver") +
                     u"</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"tr\">" + escaped(reason) +
                     u"</soap:Text></soap:Reason><soap:Detail/></soap:Fault></soap:Body></soap:Envelope>")
                        .toUtf8();
    return response;
}

// An HTML page with the reason as its heading, used for refusals made before any SOAP is read or
// for HTTP failures.
GatewaySim::Response GatewaySim::plainResponse(int status, const QByteArray &reason)
{
    GatewaySim::Response response;
    response.status = status;
    response.reason = reason;
    response.contentType = "text/html; charset=utf-8";
    response.body = "<html><body><h1>" + reason + "</h1></body></html>";
    return response;
}

// The server is a child of this object, so it is destroyed with it.
GatewaySim::GatewaySim(QObject *parent) : QObject(parent), FServer(new QTcpServer(this))
{
    connect(FServer, &QTcpServer::newConnection, this, &GatewaySim::acceptConnections);
}

GatewaySim::~GatewaySim() = default;

bool GatewaySim::listen(quint16 port)
{
    // Binds to the IPv4 loopback only, the same host that baseUrl writes.
    return FServer->listen(QHostAddress::LocalHost, port);
}

QString GatewaySim::errorString() const
{
    return FServer->errorString();
}

quint16 GatewaySim::port() const
{
    // 0 until listen succeeds.
    return FServer->serverPort();
}

QUrl GatewaySim::baseUrl() const
{
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(u"127.0.0.1"_s);
    url.setPort(port());
    return url;
}

QUrl GatewaySim::serviceUrl() const
{
    // Also the address that the WSDL advertises.
    QUrl url = baseUrl();
    url.setPath(kServicePath.toString());
    return url;
}

// Tokens and the token counter are not reset, so a client that logged in before the clear can keep
// sending. Message ids also keep counting in the options.
void GatewaySim::clearRecords()
{
    FRequests.clear();
    FBatches.clear();
    FTaken.clear();
}

void GatewaySim::acceptConnections()
{
    // Drains every pending connection. Each socket's buffer lives as long as the readyRead
    // connection holding its shared copy, and the socket deletes itself once the client
    // disconnects.
    while (QTcpSocket *socket = FServer->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this,
                [this, socket, buffer] { readRequest(socket, *buffer); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void GatewaySim::readRequest(QTcpSocket *socket, QByteArray &buffer)
{
    // After an answer, anything more the client sends is read and dropped: one request per
    // connection.
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (buffer.size() > kMaxHeaderBytes)
            send(socket, plainResponse(431, "Request Header Fields Too Large"), {});
        return;
    }

    // Lines are split on LF and trimmed, so CRLF and bare LF both work.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // The request line must have exactly three space-separated parts and an HTTP/1.x version, else
    // 400. Framing refusals like this one are not recorded in requests() and are signalled with an
    // empty operation.
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        send(socket, plainResponse(400, "Bad Request"), {});
        return;
    }
    QByteArray contentType;
    qint64 contentLength = 0;
    bool expectContinue = false;
    // Header names match in any case, lines without a colon are ignored, and a repeated header
    // keeps its last value.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "content-type") {
            contentType = value;
        } else if (name == "content-length") {
            bool ok = false;
            contentLength = value.toLongLong(&ok);
            if (!ok || contentLength < 0) {
                send(socket, plainResponse(400, "Bad Request"), {});
                return;
            }
        } else if (name == "transfer-encoding") {
            // No transfer coding is read; any Transfer-Encoding header is refused with 411,
            // whatever its value.
            send(socket, plainResponse(411, "Length Required"), {});
            return;
        } else if (name == "expect") {
            // Only 100-continue, in any case, asks for the interim response.
            expectContinue = value.compare("100-continue", Qt::CaseInsensitive) == 0;
        }
    }
    if (contentLength > kMaxBodyBytes) {
        send(socket, plainResponse(413, "Payload Too Large"), {});
        return;
    }
    // As SOAP stacks do, a request over the limit is refused from its headers, before its body is read.
    if (contentLength > FOptions.maxRequestBytes && !socket->property("answered").toBool()) {
        // Only the method and target are recorded and the body is never read. A client waiting on
        // 100-continue gets the fault instead.
        Request request;
        request.method = QString::fromLatin1(requestLine[0]);
        request.target = QString::fromUtf8(requestLine[1]);
        FRequests.append(request);
        send(socket,
             faultResponse(true, u"İstek çok uzun: %1 bayt; en çok %2 bayt kabul edilir."_s.arg(contentLength)
                                     .arg(FOptions.maxRequestBytes)),
             {});
        return;
    }
    // Waits until the whole declared body has arrived. 100 Continue is written at most once per
    // connection, on the first read that has the headers but too little body.
    const qsizetype bodyStart = headerEnd + 4;
    if (buffer.size() - bodyStart < contentLength) {
        if (expectContinue && !socket->property("continued").toBool()) {
            socket->setProperty("continued", true);
            socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        return;
    }

    QString operation;
    // Exactly Content-Length bytes are passed on; bytes past them are ignored.
    const Response response =
        answer(requestLine[0], requestLine[1], contentType, buffer.mid(bodyStart, contentLength), operation);
    buffer.clear();
    send(socket, response, operation);
}

void GatewaySim::send(QTcpSocket *socket, const Response &response, const QString &operation)
{
    // Marked answered before any delay, so data arriving during a delay or a hang is discarded.
    socket->setProperty("answered", true);
    if (response.hang)
        return; // the socket goes when the client leaves
    // Captures the response by value, so it survives this call when the write is delayed.
    const auto write = [this, socket, response, operation] {
        if (response.hangUp) {
            // Resets the connection without writing anything and reports status 0.
            socket->abort();
            Q_EMIT requestAnswered(operation, 0);
            return;
        }
        // Content-Length matches the body and Connection: close ends the exchange.
        // disconnectFromHost lets pending bytes go out before the socket closes.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
        head += "Content-Type: " + response.contentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "Cache-Control: private, max-age=0\r\nServer: arvi-gateway-sim\r\n"
                "X-AspNet-Version: 4.0.30319\r\nConnection: close\r\n\r\n";
        socket->write(head + response.body);
        socket->disconnectFromHost();
        Q_EMIT requestAnswered(operation, response.status);
    };
    if (FOptions.delayMs > 0)
        QTimer::singleShot(FOptions.delayMs, socket, write); // dropped with the socket if the client leaves
    else
        write();
}

// Records each request in requests() exactly once, whichever path it takes. The checks run in
// order: path (any case, query ignored), method, content type, SOAP reading, action, operation
// name. Configured failures apply only after them, so a badly formed request is refused the same
// way whatever failure is set. operation is filled for the requestAnswered signal.
GatewaySim::Response GatewaySim::answer(const QByteArray &method, const QByteArray &target,
                                        const QByteArray &contentType, const QByteArray &body,
                                        QString &operation)
{
    Request request;
    request.method = QString::fromLatin1(method);
    request.target = QString::fromUtf8(target);
    request.soapAction = actionParameter(contentType);

    const qsizetype question = target.indexOf('?');
    const QString path = QString::fromUtf8(target.left(question < 0 ? target.size() : question));
    const QString query = question < 0 ? QString() : QString::fromUtf8(target.mid(question + 1));
    if (path.compare(kServicePath, Qt::CaseInsensitive) != 0) {
        FRequests.append(request);
        return plainResponse(404, "Not Found");
    }
    // GET returns the WSDL only for a query equal to wsdl in any case. Other GETs on the service
    // path get 404 but are still reported as GET and the target.
    if (method == "GET") {
        FRequests.append(request);
        operation = u"GET "_s + request.target;
        if (query.compare(u"wsdl", Qt::CaseInsensitive) != 0)
            return plainResponse(404, "Not Found");
        Response response;
        response.contentType = "text/xml; charset=utf-8";
        response.body = wsdl();
        return response;
    }
    if (method != "POST") {
        FRequests.append(request);
        return plainResponse(405, "Method Not Allowed");
    }
    // Only the SOAP 1.2 media type is taken; a text/xml post gets 415.
    if (!contentType.trimmed().toLower().startsWith("application/soap+xml")) {
        FRequests.append(request);
        return plainResponse(415, "Unsupported Media Type");
    }

    // The operation and data are recorded, and requestReceived emitted, even when the envelope
    // failed to read.
    const SoapRequest soap = readSoapRequest(body, FOptions.serviceNamespace);
    request.operation = soap.operation;
    request.data = soap.data;
    FRequests.append(request);
    operation = soap.operation;
    Q_EMIT requestReceived(operation);
    if (!soap.error.isEmpty())
        return faultResponse(true, soap.error);
    // SOAP 1.2 makes the action optional; when given, it must name the body's operation.
    if (!request.soapAction.isEmpty() && request.soapAction != FOptions.serviceNamespace + soap.operation)
        return faultResponse(true, u"SOAP eylemi \"%1\" gövdedeki işlemle (%2) uyuşmuyor."_s.arg(
                                       request.soapAction, soap.operation));
    if (!operationNames().contains(soap.operation))
        return faultResponse(true, u"Bilinmeyen işlem: %1."_s.arg(soap.operation));

    // A request is answered normally when no failure is set, or when failOperation names another
    // operation.
    if (FOptions.failure == Failure::None ||
        !(FOptions.failOperation.isEmpty() || FOptions.failOperation == soap.operation))
        return answerOperation(soap.operation, soap.data);
    // These failures leave the request unacted on: a Sender fault, an HTTP error below 500 with a
    // plain page, or, for SendBulkSMS, an RTCD 0 answer that never reads the batch, so nothing
    // reaches batches() or the counts. RefuseBatch answers other operations normally.
    switch (FOptions.failure) {
    case Failure::SenderFault:
        return faultResponse(true, kFaultReason.toString());
    case Failure::HttpError:
        if (FOptions.httpStatus < 500)
            return plainResponse(FOptions.httpStatus, "Refused");
        break;
    case Failure::RefuseBatch:
        if (soap.operation == u"SendBulkSMS")
            return resultResponse(soap.operation,
                                  payload(u"SENDSMSRSP", {{u"RTCD", u"0"_s}},
                                          [](QXmlStreamWriter &w) { w.writeEmptyElement(u"RSP_LIST"_s); }));
        return answerOperation(soap.operation, soap.data);
    default:
        break;
    }
    // The request is acted on, then answered badly.
    answerOperation(soap.operation, soap.data);
    switch (FOptions.failure) {
    case Failure::SoapFault:
        return faultResponse(false, kFaultReason.toString());
    case Failure::HttpError:
        return plainResponse(FOptions.httpStatus, httpReason(FOptions.httpStatus));
    // A 200 with the SOAP content type whose body breaks off inside the response element and holds
    // a control character and stray markup.
    case Failure::Malformed: {
        Response response;
        response.body = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><" +
                        soap.operation.toUtf8() + "Response>\x01 garbage & <<";
        return response;
    }
    // Only Failure::Hang reaches here: the connection stays open with no answer.
    default: {
        Response response;
        response.hang = true;
        return response;
    }
    }
}

GatewaySim::Response GatewaySim::answerOperation(const QString &operation, const QString &data)
{
    // The other declared operations fall through to a Receiver fault (500) naming the operation.
    if (operation == u"ApiLogin")
        return resultResponse(operation, login(data));
    if (operation == u"SendBulkSMS") {
        Response response = resultResponse(operation, sendBulkSms(data));
        // Example: with cutAfterBatches 2, the first two recorded batches are answered. The third
        // and every later one are recorded and taken, but get the connection reset. Documents that
        // fail to read are not recorded and do not count.
        response.hangUp = FOptions.cutAfterBatches >= 0 && FBatches.size() > FOptions.cutAfterBatches;
        return response;
    }
    return faultResponse(false, u"%1 işlemi simülatörde desteklenmiyor."_s.arg(operation));
}

// VERSION, USR and PWD must appear in that order and VERSION must be 1.0, else RTCD -3.
// refuseLogin gives -1. Otherwise any user name and password get RTCD 0 and a new token. TOKEN is
// written empty when none is issued.
QString GatewaySim::login(const QString &data)
{
    QMap<QString, QString> values;
    QString token;
    QString code;
    QString explanation;
    if (!readPayload(data, u"LOGIN", {u"VERSION", u"USR", u"PWD"}, {}, values) ||
        values[u"VERSION"_s] != u"1.0") {
        code = u"-3"_s;
        explanation = u"Geçersiz istek belgesi."_s;
    } else if (FOptions.refuseLogin) {
        code = u"-1"_s;
        explanation = u"Kullanıcı adı veya parola hatalı."_s;
    } else {
        // Example: the first login on port 8095 gets SIM-8095-1. Tokens stay valid until the
        // object is destroyed.
        token = u"SIM-%1-%2"_s.arg(port()).arg(FNextToken++);
        FTokens.insert(token);
        code = u"0"_s;
        explanation = u"Giriş başarılı."_s;
    }
    return payload(u"LOGINRSP", {{u"TOKEN", token}, {u"RTCD", code}, {u"EXP", explanation}});
}

// Answers SENDSMSRSP with RTCD -3 and an empty list for an unreadable document, recording nothing.
// An unknown token gives -2, with the batch recorded but nothing taken. Otherwise the answer is 1,
// with RSP entries for the answered recipients.
QString GatewaySim::sendBulkSms(const QString &data)
{
    Batch batch;
    QMap<QString, QString> values;
    // Each RCPT must hold exactly TA, EID and MSG in that order; anything else fails the whole
    // document. An empty RCPT_LIST gives a batch with no recipients.
    const auto readList = [&batch](QXmlStreamReader &reader) {
        while (reader.readNextStartElement()) {
            if (reader.name() != u"RCPT")
                return false;
            Recipient recipient;
            QString *const fields[] = {&recipient.targetAddress, &recipient.externalId,
                                       &recipient.messageText};
            const QStringView names[] = {u"TA", u"EID", u"MSG"};
            int next = 0;
            while (reader.readNextStartElement()) {
                if (next >= 3 || reader.name() != names[next])
                    return false;
                *fields[next++] = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            }
            if (next != 3)
                return false;
            batch.recipients.append(recipient);
        }
        return !reader.hasError();
    };
    const bool read =
        readPayload(data, u"SENDSMS", {u"VERSION", u"TOKEN", u"JID", u"CG", u"PDATE", u"RCPT_LIST"},
                    {u"PDATE"}, values, readList);
    if (!read || values[u"VERSION"_s] != u"1.0")
        return payload(u"SENDSMSRSP", {{u"RTCD", u"-3"_s}},
                       [](QXmlStreamWriter &w) { w.writeEmptyElement(u"RSP_LIST"_s); });
    batch.token = values[u"TOKEN"_s];
    batch.jobId = values[u"JID"_s];
    batch.campaignGroup = values[u"CG"_s];
    batch.plannedDate = values.value(u"PDATE"_s);
    // The batch is recorded before the token is checked, so batches() shows refused sends too and
    // cutAfterBatches counts them.
    FBatches.append(batch);
    if (!FTokens.contains(batch.token))
        return payload(u"SENDSMSRSP", {{u"RTCD", u"-2"_s}},
                       [](QXmlStreamWriter &w) { w.writeEmptyElement(u"RSP_LIST"_s); });

    // rejectPattern counts only when its pattern is non-empty. It is matched against TA as
    // written, not against the normalised digits.
    const bool rejecting = !FOptions.rejectPattern.pattern().isEmpty();
    const auto writeList = [&](QXmlStreamWriter &writer) {
        writer.writeStartElement(u"RSP_LIST"_s);
        const auto writeAnswer = [&writer](qint32 messageId, const QString &externalId,
                                           const QString &result) {
            writer.writeStartElement(u"RSP"_s);
            writer.writeTextElement(u"MSGID"_s, QString::number(messageId));
            writer.writeTextElement(u"EID"_s, externalId);
            writer.writeTextElement(u"RESULT"_s, result);
            writer.writeEndElement();
        };
        qsizetype answered = 0;
        for (const Recipient &recipient : std::as_const(batch.recipients)) {
            const bool invalid = !isTurkishMobile(recipient.targetAddress);
            const bool rejected =
                invalid || (rejecting && FOptions.rejectPattern.match(recipient.targetAddress).hasMatch());
            // Ids come from Options::firstMessageId, which is advanced, so numbering continues
            // across batches; rejected messages get -1 and use no id.
            const qint32 messageId = rejected ? -1 : FOptions.firstMessageId++;
            // Messages left out of the answer are taken all the same.
            if (!rejected)
                ++FTaken[recipient.targetAddress];
            // answerLimit counts recipients written, not RSP elements. Example: with a limit of 2
            // and three valid numbers, ids 100001 to 100003 are used and all three numbers are
            // counted in takenPerNumber, but only the first two get answers.
            if (FOptions.answerLimit >= 0 && answered >= FOptions.answerLimit)
                continue;
            ++answered;
            const QString result = invalid    ? u"Geçersiz numara"_s
                                   : rejected ? u"Numara reddedildi"_s
                                              : u"Kabul edildi"_s;
            writeAnswer(messageId, recipient.externalId, result);
            if (FOptions.repeatAnswers)
                writeAnswer(messageId, recipient.externalId, result);
        }
        if (FOptions.repeatAnswers)
            writeAnswer(FOptions.firstMessageId++, u"987654321"_s, u"Kabul edildi"_s);
        writer.writeEndElement();
    };
    // The list, and with it the id and count side effects, is produced while payload writes the
    // document.
    return payload(u"SENDSMSRSP", {{u"RTCD", u"1"_s}}, writeList);
}

// Wraps a payload as the escaped text of the <operation>Result element inside <operation>Response,
// in the namespace layout Options::style selects. Status and content type stay at their defaults.
GatewaySim::Response GatewaySim::resultResponse(const QString &operation, const QString &result) const
{
    const QString ns = escaped(FOptions.serviceNamespace);
    const QString text = escaped(result);
    QString envelope = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s;
    switch (FOptions.style) {
    case Style::DefaultNamespace:
        envelope += u"<soap:Envelope xmlns:soap=\"" + kEnvelopeNamespace +
                    u"\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                    u"xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body><" +
                    operation + u"Response xmlns=\"" + ns + u"\"><" + operation + u"Result>" + text + u"</" +
                    operation + u"Result></" + operation + u"Response></soap:Body></soap:Envelope>";
        break;
    case Style::Prefixed:
        // Adds a header whose Trace element holds the number of requests recorded so far, this one
        // included, marked as not required to be understood.
        envelope += u"<env:Envelope xmlns:env=\"" + kEnvelopeNamespace +
                    u"\">\r\n  <env:Header><sim:Trace xmlns:sim=\"urn:arvi-gateway-sim\" "
                    u"env:mustUnderstand=\"false\">" +
                    QString::number(FRequests.size()) + u"</sim:Trace></env:Header>\r\n  <env:Body><m:" +
                    operation + u"Response xmlns:m=\"" + ns + u"\"><m:" + operation + u"Result>" + text +
                    u"</m:" + operation + u"Result></m:" + operation +
                    u"Response></env:Body>\r\n</env:Envelope>";
        break;
    case Style::Unqualified:
        // Only the response element is qualified. The result element has no prefix and no default
        // namespace in scope, so it is in no namespace.
        envelope += u"<e:Envelope xmlns:e=\"" + kEnvelopeNamespace + u"\"><e:Body><m:" + operation +
                    u"Response xmlns:m=\"" + ns + u"\"><" + operation + u"Result>" + text + u"</" +
                    operation + u"Result></m:" + operation + u"Response></e:Body></e:Envelope>";
        break;
    }
    Response response;
    response.body = envelope.toUtf8();
    return response;
}

// Each operation takes and returns a single optional string element (data, and <op>Result). The
// binding carries the soapAction that answer expects, and the address comes from serviceUrl(), so
// the document follows the current port and namespace.
QByteArray GatewaySim::wsdl() const
{
    QString text = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"_s;
    QXmlStreamWriter w(&text);
    w.setAutoFormatting(true);
    const QString wsdlNs = u"http://schemas.xmlsoap.org/wsdl/"_s;
    const QString soap12Ns = u"http://schemas.xmlsoap.org/wsdl/soap12/"_s;
    const QString xsNs = u"http://www.w3.org/2001/XMLSchema"_s;
    const QString &tns = FOptions.serviceNamespace;
    // Declared before the root is started, so the prefixes go on the definitions element.
    w.writeNamespace(wsdlNs, u"wsdl"_s);
    w.writeNamespace(soap12Ns, u"soap12"_s);
    w.writeNamespace(xsNs, u"s"_s);
    w.writeNamespace(tns, u"tns"_s);
    w.writeStartElement(wsdlNs, u"definitions"_s);
    w.writeAttribute(u"targetNamespace"_s, tns);

    w.writeStartElement(wsdlNs, u"types"_s);
    w.writeStartElement(xsNs, u"schema"_s);
    w.writeAttribute(u"elementFormDefault"_s, u"qualified"_s);
    w.writeAttribute(u"targetNamespace"_s, tns);
    // Writes one wrapper element whose complex type holds a single optional string child.
    const auto element = [&](const QString &name, const QString &child) {
        w.writeStartElement(xsNs, u"element"_s);
        w.writeAttribute(u"name"_s, name);
        w.writeStartElement(xsNs, u"complexType"_s);
        w.writeStartElement(xsNs, u"sequence"_s);
        w.writeEmptyElement(xsNs, u"element"_s);
        w.writeAttribute(u"minOccurs"_s, u"0"_s);
        w.writeAttribute(u"maxOccurs"_s, u"1"_s);
        w.writeAttribute(u"name"_s, child);
        w.writeAttribute(u"type"_s, u"s:string"_s);
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    };
    for (const QString &op : operationNames()) {
        element(op, u"data"_s);
        element(op + u"Response", op + u"Result");
    }
    w.writeEndElement();
    w.writeEndElement();

    for (const QString &op : operationNames()) {
        // SoapIn refers to the element named after the operation, and SoapOut to its Response
        // element.
        for (const QString &suffix : {u"SoapIn"_s, u"SoapOut"_s}) {
            w.writeStartElement(wsdlNs, u"message"_s);
            w.writeAttribute(u"name"_s, op + suffix);
            w.writeEmptyElement(wsdlNs, u"part"_s);
            w.writeAttribute(u"name"_s, u"parameters"_s);
            w.writeAttribute(u"element"_s, u"tns:" + op + (suffix == u"SoapOut" ? u"Response" : u""));
            w.writeEndElement();
        }
    }

    w.writeStartElement(wsdlNs, u"portType"_s);
    w.writeAttribute(u"name"_s, u"ApiServiceSoap"_s);
    for (const QString &op : operationNames()) {
        w.writeStartElement(wsdlNs, u"operation"_s);
        w.writeAttribute(u"name"_s, op);
        w.writeEmptyElement(wsdlNs, u"input"_s);
        w.writeAttribute(u"message"_s, u"tns:" + op + u"SoapIn");
        w.writeEmptyElement(wsdlNs, u"output"_s);
        w.writeAttribute(u"message"_s, u"tns:" + op + u"SoapOut");
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(wsdlNs, u"binding"_s);
    w.writeAttribute(u"name"_s, u"ApiServiceSoap12"_s);
    w.writeAttribute(u"type"_s, u"tns:ApiServiceSoap"_s);
    w.writeEmptyElement(soap12Ns, u"binding"_s);
    w.writeAttribute(u"transport"_s, u"http://schemas.xmlsoap.org/soap/http"_s);
    for (const QString &op : operationNames()) {
        w.writeStartElement(wsdlNs, u"operation"_s);
        w.writeAttribute(u"name"_s, op);
        w.writeEmptyElement(soap12Ns, u"operation"_s);
        w.writeAttribute(u"soapAction"_s, tns + op);
        w.writeAttribute(u"style"_s, u"document"_s);
        for (const QString &direction : {u"input"_s, u"output"_s}) {
            w.writeStartElement(wsdlNs, direction);
            w.writeEmptyElement(soap12Ns, u"body"_s);
            w.writeAttribute(u"use"_s, u"literal"_s);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(wsdlNs, u"service"_s);
    w.writeAttribute(u"name"_s, u"ApiService"_s);
    w.writeStartElement(wsdlNs, u"port"_s);
    w.writeAttribute(u"name"_s, u"ApiServiceSoap12"_s);
    w.writeAttribute(u"binding"_s, u"tns:ApiServiceSoap12"_s);
    w.writeEmptyElement(soap12Ns, u"address"_s);
    w.writeAttribute(u"location"_s, serviceUrl().toString());
    w.writeEndElement();
    w.writeEndElement();

    w.writeEndElement();
    w.writeEndDocument();
    return text.toUtf8();
}
