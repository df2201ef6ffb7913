#include "SoapClient.h"

#include "platform/Error.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

QString displayed(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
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
    std::unique_ptr<QNetworkReply> reply(postBody ? FManager->post(request, *postBody)
                                                  : FManager->get(request));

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

    if (timedOut)
        throw GatewayError(QStringLiteral("SOAP servisi %1 ms içinde yanıt vermedi, zaman aşımı (%2).")
                               .arg(FTimeoutMs)
                               .arg(displayed(url)));
    if (tooLarge)
        throw GatewayError(QStringLiteral("SOAP servisinin yanıtı %1 baytı aşıyor (%2).")
                               .arg(kMaxResponseBytes)
                               .arg(displayed(url)));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No HTTP answer at all, or one cut short, redirected elsewhere or undecodable.
    if (!status.isValid() || (reply->error() != QNetworkReply::NoError && status.toInt() < 400))
        throw GatewayError(
            QStringLiteral("SOAP servisine ulaşılamadı (%1): %2").arg(displayed(url), reply->errorString()));
    return {status.toInt(), reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
            reply->readAll()};
}

QString SoapClient::call(const QUrl &endpoint, const SoapOperation &operation, const QString &argument)
{
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, soapContentType(operation));
    const QByteArray body = soapRequestBody(operation, argument);
    const Answer answer = transfer(request, &body);

    // A fault comes with an HTTP error status; its reason says more than the status does.
    const SoapResponse response = parseSoapResponse(answer.body, operation);
    if (response.kind == SoapResponse::Fault)
        throw GatewayError(QStringLiteral("SOAP servisi hata bildirdi: %1").arg(response.text));
    if (!isSuccess(answer.status))
        throw GatewayError(QStringLiteral("SOAP servisi HTTP %1 %2 yanıtı verdi (%3).")
                               .arg(answer.status)
                               .arg(answer.reasonPhrase, displayed(endpoint)));
    if (response.kind == SoapResponse::Malformed)
        throw GatewayError(QStringLiteral("SOAP servisinin yanıtı okunamadı: %1").arg(response.text));
    return response.text;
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
