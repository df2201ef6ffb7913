#pragma once

#include "gateway/GatewayEndpoint.h"
#include "platform/soap/SoapClient.h"

#include <QString>
#include <QUrl>
#include <memory>

class TSendSMS;
class TSendSMSResponse;

// The gateway's SOAP 1.2 service. Every operation takes one XML document as a string and returns one;
// failures of the transport, HTTP errors and SOAP faults are thrown as GatewayError.
class ApiServiceSoap
{
public:
    virtual ~ApiServiceSoap() = default;
    virtual QString ApiLogin(const QString &data) = 0;
    virtual QString SendBulkSMS(const QString &data) = 0;
    virtual QString SendOtpSMS(const QString &data) = 0;
    virtual QString CancelSMS(const QString &data) = 0;
    virtual QString SendWap(const QString &data) = 0;
    virtual QString SendEML(const QString &data) = 0;
    virtual QString Report(const QString &data) = 0;
};

// A proxy of the service. Addr empty: the endpoint's WSDL address when UseWSDL, else its service address.
// UseWSDL: Addr is the service description, fetched at the first call; the proxy then posts to the SOAP 1.2
// address of port "ApiServiceSoap12" of service "ApiService" in the description's target namespace (only
// on the description's own host, never downgraded from https). Otherwise Addr is the endpoint URL itself.
// HTTPRIO: the client to use, which the caller keeps; none: the proxy makes and owns one with the
// endpoint's time-out. AEndpoint also gives the service namespace.
std::unique_ptr<ApiServiceSoap> GetApiServiceSoap(bool UseWSDL, const QString &Addr,
                                                  SoapClient *HTTPRIO = nullptr,
                                                  const GatewayEndpoint &AEndpoint = {});

// One login on the gateway, then any number of sends with its token, over one HTTP client.
class GatewaySession
{
public:
    // Throws GatewayError when the endpoint's address is not scheme://host[:port].
    explicit GatewaySession(const GatewayEndpoint &AEndpoint);

    // Logs in, waiting at most the endpoint's login time-out. False when the gateway refused the login (a
    // negative return code) or answered with something that is not a login response; ARefusal then tells
    // why. Throws GatewayError.
    bool login(const QString &AUserName, const QString &APassword, QString &ARefusal);
    // Sends ASendSMS with the token, AJobId and ACampaignGroup set on it, and loads the answer into
    // AResponse (an empty response object). False when the answer could not be read in full; what was read
    // before the failure stays. Throws GatewayError.
    bool send(TSendSMS &ASendSMS, const QString &ACampaignGroup, const QString &AJobId,
              TSendSMSResponse &AResponse);

    // The token of the login; empty before it.
    const QString &token() const { return FToken; }
    // From any thread: ends the call in flight at once and refuses later ones (GatewayCancelled).
    void abort() { FClient.abort(); }
    // The operation a send calls, for measuring its requests.
    SoapOperation sendOperation() const;

private:
    SoapClient FClient;
    std::unique_ptr<ApiServiceSoap> FService;
    QString FNamespace;
    QString FToken;
    int FTimeoutMs;
    int FLoginTimeoutMs;
};

// Logs in with the account and, unless the login's return code is negative, sends ASendSMS with the token,
// AJobId and ACampaignGroup set on it, and loads the answer into AResponse (an empty response object).
// False when the login was refused or its answer could not be read; true when the send call was made,
// whatever the answer said. Both calls go to the endpoint's WSDL address. Throws GatewayError for a
// transport or HTTP error, a SOAP fault or an address that is not scheme://host[:port].
bool LoginAndSendBulkSMS(const QString &AUserName, const QString &APassword, const QString &ACampaignGroup,
                         const QString &AJobId, TSendSMS &ASendSMS, TSendSMSResponse &AResponse,
                         const GatewayEndpoint &AEndpoint = {});
