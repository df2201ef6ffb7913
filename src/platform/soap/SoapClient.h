#pragma once

#include "SoapMessage.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>
#include <mutex>

class QNetworkAccessManager;
class QNetworkRequest;

// A synchronous SOAP 1.2 client over HTTP and HTTPS. A call runs a local event loop on the calling thread
// until the answer is in or the time-out has passed, holding user input back meanwhile. TLS certificates
// are verified; redirects are followed only within the same scheme, host and port. Every failure is a
// GatewayError carrying the reason: the transport's message, the HTTP status with its reason phrase, or
// the fault's reason text. It is uncertain (the server may have acted on the request) unless nothing can
// have reached the server, or the server said the request itself was wrong (an HTTP status below 500, a
// Sender fault). Nothing is logged, so passwords in arguments go nowhere but to the server.
class SoapClient
{
public:
    static constexpr int kDefaultTimeoutMs = 120'000;
    static constexpr qint64 kMaxResponseBytes = 64 * 1024 * 1024;

    SoapClient();
    ~SoapClient();
    SoapClient(const SoapClient &) = delete;
    SoapClient &operator=(const SoapClient &) = delete;

    // The longest one request may take, from sending it to the last byte of its answer. Zero or less
    // restores the default.
    int timeoutMs() const { return FTimeoutMs; }
    void setTimeoutMs(int value);

    // Posts the operation's request with `argument` to `endpoint` and returns the result element's text.
    QString call(const QUrl &endpoint, const SoapOperation &operation, const QString &argument);

    // Fetches a document, such as the service description, and returns its bytes.
    QByteArray get(const QUrl &url);

    // From any thread: ends the request in flight at once, and every later one before it leaves, with
    // GatewayCancelled, until reset().
    void abort();
    void reset();

private:
    struct Answer
    {
        int status = 0;
        QString reasonPhrase;
        QByteArray body;
    };
    Answer transfer(QNetworkRequest request, const QByteArray *postBody);

    std::unique_ptr<QNetworkAccessManager> FManager;
    int FTimeoutMs = kDefaultTimeoutMs;
    std::mutex FAbortLock;
    bool FAborted = false;
    QPointer<QNetworkReply> FInFlight;
};
