#include "SoapClient.h"

#include "platform/Error.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>
#include <cstring>

namespace {

QString displayed(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

// Errors after which the request cannot have reached the server: it was never connected to.
bool neverConnected(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ProtocolUnknownError:
        return true;
    default:
        return false;
    }
}

// A request body that can be read once only. Qt sends a request again on a fresh connection when the
// first one closes without an answer; a gateway may well have acted on the first, so a body that cannot
// be rewound makes that a failure instead of a second send.
// (Qt rewinds a QBuffer by itself, so this is a device of its own.)
class OneShotBody final : public QIODevice
{
public:
    explicit OneShotBody(const QByteArray &body) : FBody(body) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return FBody.size() - FRead + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, FBody.size() - FRead);
        std::memcpy(data, FBody.constData() + FRead, size_t(count));
        FRead += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

public:
    // How much of the body the transport took so far.
    qint64 readSoFar() const { return FRead; }

private:
    const QByteArray FBody;
    qint64 FRead = 0;
};

// The transport's own message; Qt has none for some failures and says "Unknown error" then.
QString transportErrorText(const QNetworkReply &reply)
{
    // Qt would have sent the request again, which the body does not allow.
    if (reply.error() == QNetworkReply::ContentReSendError)
        return QStringLiteral("bağlantı yanıt alınmadan kesildi");
    const QString text = reply.errorString().trimmed();
    if (text.isEmpty() || text == u"Unknown error")
        return QStringLiteral("bağlantı hatası %1").arg(int(reply.error()));
    return text;
}

} // namespace

SoapClient::SoapClient() = default;
SoapClient::~SoapClient() = default;

void SoapClient::setTimeoutMs(int value)
{
    FTimeoutMs = value > 0 ? value : kDefaultTimeoutMs;
}

SoapClient::Answer SoapClient::transfer(QNetworkRequest request, const QByteArray *postBody)
{
    if (!FManager)
        FManager = std::make_unique<QNetworkAccessManager>();
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("ArviERPSMS/2.0"));
    const QUrl url = request.url();
    std::unique_ptr<OneShotBody> body;
    if (postBody) {
        body = std::make_unique<OneShotBody>(*postBody);
        request.setHeader(QNetworkRequest::ContentLengthHeader, postBody->size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    }
    std::unique_ptr<QNetworkReply> reply;
    {
        const std::lock_guard lock(FAbortLock);
        if (FAborted)
            throw GatewayCancelled(
                QStringLiteral("İstek iptal edildi, gönderilmedi (%1).").arg(displayed(url)));
        reply.reset(body ? FManager->post(request, body.get()) : FManager->get(request));
        FInFlight = reply.get();
    }
    const auto leave = qScopeGuard([this] {
        const std::lock_guard lock(FAbortLock);
        FInFlight = nullptr;
    });

    bool timedOut = false;
    bool tooLarge = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64 total) {
                         if (!tooLarge && (received > kMaxResponseBytes || total > kMaxResponseBytes)) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    if (!reply->isFinished()) {
        timer.start(FTimeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    if (reply->error() == QNetworkReply::OperationCanceledError && !timedOut && !tooLarge)
        throw GatewayCancelled(
            QStringLiteral("İstek iptal edildi, yanıt beklenmedi (%1).").arg(displayed(url)),
            !neverConnected(reply->error()));
    if (timedOut)
        throw GatewayError(QStringLiteral("SOAP servisi %1 ms içinde yanıt vermedi, zaman aşımı (%2).")
                               .arg(FTimeoutMs)
                               .arg(displayed(url)),
                           true);
    if (tooLarge)
        throw GatewayError(QStringLiteral("SOAP servisinin yanıtı %1 baytı aşıyor (%2).")
                               .arg(kMaxResponseBytes)
                               .arg(displayed(url)),
                           true);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The server closed the connection before it took the whole body, as a SOAP stack does with a request
    // over its size limit: a partial request is nothing a service can act on. Qt drops the answer it may
    // have sent before closing.
    if (!status.isValid() && !neverConnected(reply->error()) && body && body->readSoFar() < postBody->size())
        throw GatewayError(
            QStringLiteral("SOAP servisi isteğin tamamını almadan bağlantıyı kesti (%1 baytlık "
                           "isteğin %2 baytı gönderildi); istek, servisin kabul ettiği boyutu "
                           "aşıyor olabilir (%3).")
                .arg(postBody->size())
                .arg(body->readSoFar())
                .arg(displayed(url)));
    // No HTTP answer at all, or one cut short, redirected elsewhere or undecodable.
    if (!status.isValid() || (reply->error() != QNetworkReply::NoError && status.toInt() < 400))
        throw GatewayError(QStringLiteral("SOAP servisine ulaşılamadı (%1): %2")
                               .arg(displayed(url), transportErrorText(*reply)),
                           !neverConnected(reply->error()));
    return {status.toInt(), reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
            reply->readAll()};
}

QString SoapClient::call(const QUrl &endpoint, const SoapOperation &operation, const QString &argument)
{
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, soapContentType(operation));
    const QByteArray body = soapRequestBody(operation, argument);
    const Answer answer = transfer(request, &body);

    // A fault comes with an HTTP error status; its reason says more than the status does. Only a fault
    // that blames the request, or a status that does, says the service did not act on it: a server error
    // (a proxy's 504 above all) may come after the service acted.
    const SoapResponse response = parseSoapResponse(answer.body, operation);
    if (response.kind == SoapResponse::Fault)
        throw GatewayError(QStringLiteral("SOAP servisi hata bildirdi: %1").arg(response.text),
                           !response.senderFault);
    if (!isSuccess(answer.status))
        throw GatewayError(QStringLiteral("SOAP servisi HTTP %1 %2 yanıtı verdi (%3).")
                               .arg(answer.status)
                               .arg(answer.reasonPhrase, displayed(endpoint)),
                           answer.status < 400 || answer.status >= 500);
    // The server took the request and said something we cannot read: what it did is unknown.
    if (response.kind == SoapResponse::Malformed)
        throw GatewayError(QStringLiteral("SOAP servisinin yanıtı okunamadı: %1").arg(response.text), true);
    return response.text;
}

void SoapClient::abort()
{
    const std::lock_guard lock(FAbortLock);
    FAborted = true;
    // The reply belongs to the calling thread: it is aborted there, from its event loop.
    if (QNetworkReply *reply = FInFlight.data())
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

void SoapClient::reset()
{
    const std::lock_guard lock(FAbortLock);
    FAborted = false;
}

QByteArray SoapClient::get(const QUrl &url)
{
    Answer answer = transfer(QNetworkRequest(url), nullptr);
    if (!isSuccess(answer.status))
        throw GatewayError(QStringLiteral("SOAP servisi HTTP %1 %2 yanıtı verdi (%3).")
                               .arg(answer.status)
                               .arg(answer.reasonPhrase, displayed(url)));
    return std::move(answer.body);
}
