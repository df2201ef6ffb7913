/*
 * Turns the gateway's SOAP operations into calls on a SoapClient and builds a login-then-send
 * session on top of them. GetApiServiceSoap checks the address, takes the caller's client or makes
 * its own, and returns a proxy. The proxy names every operation the same way and posts the data
 * string to the given address, or, with WSDL, to an address read from the service description at
 * the first call. GatewaySession owns one client, keeps the token of a successful login and puts
 * it on every later send, so login must come before send.
 */
#include "ArviApiService.h"

#include "ArviXmlInterface.h"
#include "platform/Error.h"

#include <QScopeGuard>

namespace {

// Every operation of the service takes "data" and answers with its name followed by "Result".
SoapOperation serviceOperation(const QString &serviceNamespace, QStringView name)
{
    // For example, "SendBulkSMS" gives the operation SendBulkSMS with the argument element "data"
    // and the result element "SendBulkSMSResult".
    return {serviceNamespace, name.toString(), QStringLiteral("data"), name + u"Result"};
}

bool isHttps(const QUrl &url)
{
    // The scheme is compared without regard to case, so "HTTPS" counts as https.
    return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
}

class ApiServiceSoapProxy final : public ApiServiceSoap
{
public:
    // ownClient is empty when the caller supplied the client; client then points at the caller's
    // client, and otherwise at the owned one.
    ApiServiceSoapProxy(bool useWsdl, const QUrl &address, std::unique_ptr<SoapClient> ownClient,
                        SoapClient *client, const QString &serviceNamespace)
        : FAddress(address), FOwnClient(std::move(ownClient)), FClient(client), FNamespace(serviceNamespace)
    {
        if (!useWsdl)
            FEndpoint = address; // else read from the description at the first call
    }

    QString ApiLogin(const QString &data) override { return invoke(u"ApiLogin", data); }
    QString SendBulkSMS(const QString &data) override { return invoke(u"SendBulkSMS", data); }
    QString SendOtpSMS(const QString &data) override { return invoke(u"SendOtpSMS", data); }
    QString CancelSMS(const QString &data) override { return invoke(u"CancelSMS", data); }
    QString SendWap(const QString &data) override { return invoke(u"SendWap", data); }
    QString SendEML(const QString &data) override { return invoke(u"SendEML", data); }
    QString Report(const QString &data) override { return invoke(u"Report", data); }

private:
    QString invoke(QStringView operation, const QString &data)
    {
        // An empty endpoint means it is not yet resolved; resolve throws before assigning it, so a
        // failed lookup is tried again on the next call.
        if (FEndpoint.isEmpty())
            resolve();
        return FClient->call(FEndpoint, serviceOperation(FNamespace, operation), data);
    }

    // Reads the endpoint and namespace from the service description.
    void resolve()
    {
        const SoapServiceAddress service = soapServiceAddressFromWsdl(
            FClient->get(FAddress), QStringLiteral("ApiService"), QStringLiteral("ApiServiceSoap12"));
        // Credentials go only to the host the description came from, and not in clear after https.
        if (service.location.host().compare(FAddress.host(), Qt::CaseInsensitive) != 0 ||
            (isHttps(FAddress) && !isHttps(service.location)))
            throw GatewayError(
                QStringLiteral("Servis tanımındaki adres (%1) tanımın alındığı sunucuda değil.")
                    .arg(service.location.toDisplayString(QUrl::RemoveUserInfo)));
        // A description without a target namespace keeps the namespace given by the endpoint.
        if (!service.targetNamespace.isEmpty())
            FNamespace = service.targetNamespace;
        FEndpoint = service.location;
    }

    const QUrl FAddress;
    QUrl FEndpoint;
    std::unique_ptr<SoapClient> FOwnClient;
    SoapClient *FClient;
    QString FNamespace;
};

} // namespace

std::unique_ptr<ApiServiceSoap> GetApiServiceSoap(bool UseWSDL, const QString &Addr, SoapClient *HTTPRIO,
                                                  const GatewayEndpoint &AEndpoint)
{
    QUrl address;
    if (Addr.isEmpty())
        address = UseWSDL ? AEndpoint.wsdlUrl() : AEndpoint.serviceUrl();
    else
        address = QUrl(Addr, QUrl::StrictMode);
    // A bare path parses without a host and is refused here, as is anything StrictMode rejects.
    if (!address.isValid() || address.host().isEmpty())
        throw GatewayError(QStringLiteral("SMS servisinin adresi geçersiz: \"%1\".")
                               .arg(GatewayEndpoint::shownAddress(Addr)));

    std::unique_ptr<SoapClient> ownClient;
    if (!HTTPRIO) {
        ownClient = std::make_unique<SoapClient>();
        ownClient->setTimeoutMs(AEndpoint.timeoutMs);
        // The raw pointer stays valid after ownClient is moved into the proxy, because moving a
        // unique_ptr does not move the client it holds.
        HTTPRIO = ownClient.get();
    }
    return std::make_unique<ApiServiceSoapProxy>(UseWSDL, address, std::move(ownClient), HTTPRIO,
                                                 AEndpoint.serviceNamespace);
}

// FClient is declared before FService in the class, so it is built before the proxy that points at
// it and destroyed after it; swapping the two members would hand the proxy an unbuilt client.
GatewaySession::GatewaySession(const GatewayEndpoint &AEndpoint)
    // The WSDL address, "?WSDL" included, is the endpoint itself; no description is fetched.
    : FService(GetApiServiceSoap(false, AEndpoint.wsdlUrl().toString(), &FClient, AEndpoint)),
      FNamespace(AEndpoint.serviceNamespace), FTimeoutMs(AEndpoint.timeoutMs),
      FLoginTimeoutMs(AEndpoint.loginTimeoutMs)
{
}

SoapOperation GatewaySession::sendOperation() const
{
    // This session's proxy never reads a description, so this namespace is the one its sends
    // actually use.
    return serviceOperation(FNamespace, u"SendBulkSMS");
}

bool GatewaySession::login(const QString &AUserName, const QString &APassword, QString &ARefusal)
{
    TLogin login;
    login.setUserName(AUserName);
    login.setPassword(APassword);
    TLoginResult result;
    QString answer;
    {
        // The scope guard restores the normal time-out even when ApiLogin throws, so later sends
        // never run under the login time-out.
        FClient.setTimeoutMs(FLoginTimeoutMs);
        const auto restore = qScopeGuard([this] { FClient.setTimeoutMs(FTimeoutMs); });
        answer = FService->ApiLogin(login.AsString());
    }
    // An answer that cannot be read carries no token to send with: no login.
    if (!result.LoadFromString(answer)) {
        ARefusal = QStringLiteral("SMS servisinin giriş yanıtı okunamadı.");
        return false;
    }
    // Only a negative code is a refusal; zero or a positive code counts as success.
    if (result.ReturnCode() < 0) {
        ARefusal = QStringLiteral("SMS servisi girişi reddetti (kod %1): %2")
                       .arg(result.ReturnCode())
                       .arg(result.Explanation());
        return false;
    }
    // The token is kept only on success, so a refused login leaves any earlier token in place.
    FToken = result.Token();
    return true;
}

bool GatewaySession::send(TSendSMS &ASendSMS, const QString &ACampaignGroup, const QString &AJobId,
                          TSendSMSResponse &AResponse)
{
    // The caller's request object is changed in place.
    ASendSMS.setToken(FToken);
    ASendSMS.setJobId(AJobId);
    ASendSMS.setCampaignGroup(ACampaignGroup);
    // What was read before a failure stays; the caller judges the batch from the response.
    return AResponse.LoadFromString(FService->SendBulkSMS(ASendSMS.AsString()));
}

bool LoginAndSendBulkSMS(const QString &AUserName, const QString &APassword, const QString &ACampaignGroup,
                         const QString &AJobId, TSendSMS &ASendSMS, TSendSMSResponse &AResponse,
                         const GatewayEndpoint &AEndpoint)
{
    GatewaySession session(AEndpoint);
    QString refusal;
    if (!session.login(AUserName, APassword, refusal))
        return false;
    // Whether the answer could be read is ignored here; true only means that the send call
    // returned.
    session.send(ASendSMS, ACampaignGroup, AJobId, AResponse);
    return true;
}
