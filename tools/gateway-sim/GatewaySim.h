#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A stand-in for the SMS provider's gateway: a SOAP 1.2 web service over HTTP/1.1 on 127.0.0.1, with the
// service's seven operations. ApiLogin and SendBulkSMS answer the login and send documents; the other
// five answer with a SOAP fault; GET on the service path with "?WSDL" returns the service description.
// It can be told to refuse logins, reject numbers, leave messages unanswered, fail in several ways or
// answer slowly, and it records what it received. One request per connection ("Connection: close").
class GatewaySim : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 8095;
    static constexpr QStringView kServicePath = u"/Tevaro/4.4/API/ApiService.asmx";
    static constexpr QStringView kDefaultNamespace = u"http://arvi.com.tr/sms/";
    // The reason text of the fault sent when told to fail with one.
    static constexpr QStringView kFaultReason = u"Simülatör: istenen SOAP hatası";
    // Requests with a longer body are refused with a fault, as SOAP stacks refuse them by default.
    static constexpr qint64 kDefaultMaxRequestBytes = 4 * 1024 * 1024;

    // How a request fails when told to. The failures a service or a proxy in front of it gives after
    // reading a send (a Receiver fault, an HTTP error of 500 or more, an unreadable answer, no answer at
    // all) come after the batch was taken, as the worst case of a real gateway; a Sender fault, an HTTP
    // error below 500 and a refused batch (RTCD 0) take nothing.
    enum class Failure
    {
        None,
        SoapFault,   // Receiver fault
        SenderFault, // Sender fault
        HttpError,   // Options::httpStatus with a plain page
        Malformed,
        RefuseBatch, // a send answered with RTCD 0 and no answers
        Hang,        // no answer until the client leaves
    };
    // How the response element and result element are written: ASP.NET's way (default namespace), with a
    // prefix and a SOAP header, or with the result element unqualified.
    enum class Style
    {
        DefaultNamespace,
        Prefixed,
        Unqualified
    };

    struct Options
    {
        QString serviceNamespace = kDefaultNamespace.toString();
        bool refuseLogin = false;
        // Numbers (TA) matching it get a negative message id, as do numbers that are no Turkish mobile
        // number; an empty pattern adds nothing to that.
        QRegularExpression rejectPattern;
        qint64 maxRequestBytes = kDefaultMaxRequestBytes;
        // Take the batches after the first N (record and accept them) but cut the connection instead of
        // answering; negative: answer all.
        int cutAfterBatches = -1;
        // Answer every message twice, and once more for a message id the batch did not carry.
        bool repeatAnswers = false;
        // The message id given to the next accepted message; each one after it gets the next number.
        qint32 firstMessageId = 100001;
        // Answer only the first N messages of a batch; negative: all.
        int answerLimit = -1;
        Failure failure = Failure::None;
        // The status of Failure::HttpError.
        int httpStatus = 503;
        // The operation that fails as told; empty: every operation.
        QString failOperation;
        // Time to wait before answering each request.
        int delayMs = 0;
        Style style = Style::DefaultNamespace;
    };

    // One HTTP request as received.
    struct Request
    {
        QString method;
        QString target;     // path and query
        QString soapAction; // the action parameter of Content-Type
        QString operation;  // the body's operation element; empty when none was read
        QString data;       // the data argument, decoded
    };

    struct Recipient
    {
        QString targetAddress;
        QString externalId;
        QString messageText;
    };

    // One SendBulkSMS document as read.
    struct Batch
    {
        QString token;
        QString jobId;
        QString campaignGroup;
        QString plannedDate; // PDATE as written; empty when absent
        QList<Recipient> recipients;
    };

    explicit GatewaySim(QObject *parent = nullptr);
    ~GatewaySim() override;

    // Listens on 127.0.0.1; port 0 takes a free one.
    bool listen(quint16 port = 0);
    QString errorString() const;
    quint16 port() const;
    // http://127.0.0.1:port, the form of the gateway address setting.
    QUrl baseUrl() const;
    QUrl serviceUrl() const;

    Options &options() { return FOptions; }
    const QList<Request> &requests() const { return FRequests; }
    // The send documents that were read, whatever was answered to them.
    const QList<Batch> &batches() const { return FBatches; }
    // How many messages the gateway took for delivery to each number, whatever it answered.
    const QHash<QString, int> &takenPerNumber() const { return FTaken; }
    void clearRecords();

Q_SIGNALS:
    // A SOAP request was read, before it is answered: its operation.
    void requestReceived(const QString &operation);
    // After each answer: the operation (or "GET" and the target) and the HTTP status; never request data.
    void requestAnswered(const QString &operation, int httpStatus);

private:
    struct Response;
    static Response faultResponse(bool sender, const QString &reason);
    static Response plainResponse(int status, const QByteArray &reason);

    void acceptConnections();
    void readRequest(QTcpSocket *socket, QByteArray &buffer);
    Response answer(const QByteArray &method, const QByteArray &target, const QByteArray &contentType,
                    const QByteArray &body, QString &operation);
    Response answerOperation(const QString &operation, const QString &data);
    QString login(const QString &data);
    QString sendBulkSms(const QString &data);
    Response resultResponse(const QString &operation, const QString &result) const;
    QByteArray wsdl() const;
    void send(QTcpSocket *socket, const Response &response, const QString &operation);

    QTcpServer *FServer;
    Options FOptions;
    QList<Request> FRequests;
    QList<Batch> FBatches;
    QHash<QString, int> FTaken;
    QSet<QString> FTokens;
    int FNextToken = 1;
};
