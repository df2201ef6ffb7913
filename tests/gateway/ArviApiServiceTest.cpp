#include "gateway/ArviApiService.h"

#include "GatewaySim.h"
#include "gateway/ArviXmlInterface.h"
#include "platform/Error.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kUser = u"magaza1"_s;
const QString kPassword = u"gizli & \"parola\""_s;
const QString kWsdlTarget = u"/Tevaro/4.4/API/ApiService.asmx?WSDL"_s;

QStringList operationsSeen(const GatewaySim &sim)
{
    QStringList operations;
    for (const GatewaySim::Request &request : sim.requests())
        operations.append(request.operation);
    return operations;
}

class ArviApiServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.listen()) << sim.errorString().toStdString();
        endpoint.address = sim.baseUrl().toString();
    }

    bool send(TSendSMS &request, TSendSMSResponse &response)
    {
        return LoginAndSendBulkSMS(kUser, kPassword, u"CG7"_s, u"JOB42"_s, request, response, endpoint);
    }

    GatewaySim sim;
    GatewayEndpoint endpoint;
};

} // namespace

TEST_F(ArviApiServiceTest, RefusedLoginMakesNoSendCall)
{
    sim.options().refuseLogin = true;
    TSendSMS request;
    request.AddSMSItem(u"05321234567"_s, u"1"_s, u"Merhaba"_s, {});
    TSendSMSResponse response;

    EXPECT_FALSE(send(request, response));
    EXPECT_EQ(operationsSeen(sim), QStringList{u"ApiLogin"_s});
    EXPECT_TRUE(request.Token().isEmpty());
    EXPECT_TRUE(response.ResponseList().empty());
}

// One batch: three messages, the second to a rejected number, the third left unanswered; in every form a
// server may write its result element.
TEST_F(ArviApiServiceTest, LogsInAndSendsTheBatchWithTheToken)
{
    sim.options().rejectPattern.setPattern(u"^0555"_s);
    sim.options().answerLimit = 2;
    for (const auto style :
         {GatewaySim::Style::DefaultNamespace, GatewaySim::Style::Prefixed, GatewaySim::Style::Unqualified}) {
        SCOPED_TRACE(int(style));
        sim.options().style = style;
        sim.clearRecords();
        TSendSMS request;
        request.AddSMSItem(u"05321234567"_s, u"11"_s, u"Ayşe Hanım,\r\nindirim & hediye"_s, {});
        request.AddSMSItem(u"05559876543"_s, u"12"_s, u"İkinci"_s, {});
        request.AddSMSItem(u"05420000000"_s, u"13"_s, u"Üçüncü"_s, {});
        TSendSMSResponse response;

        ASSERT_TRUE(send(request, response));

        ASSERT_EQ(operationsSeen(sim), (QStringList{u"ApiLogin"_s, u"SendBulkSMS"_s}));
        const GatewaySim::Request &login = sim.requests()[0];
        const GatewaySim::Request &sent = sim.requests()[1];
        EXPECT_EQ(login.method, u"POST");
        EXPECT_EQ(login.target, kWsdlTarget);
        EXPECT_EQ(sent.target, kWsdlTarget);
        EXPECT_EQ(login.soapAction, endpoint.serviceNamespace + u"ApiLogin");
        EXPECT_EQ(sent.soapAction, endpoint.serviceNamespace + u"SendBulkSMS");
        // The documents arrive exactly as written, line breaks included.
        TLogin expectedLogin;
        expectedLogin.setUserName(kUser);
        expectedLogin.setPassword(kPassword);
        EXPECT_EQ(login.data, expectedLogin.AsString());
        EXPECT_EQ(sent.data, request.AsString());

        EXPECT_FALSE(request.Token().isEmpty());
        EXPECT_EQ(request.JobId(), u"JOB42");
        EXPECT_EQ(request.CampaignGroup(), u"CG7");
        ASSERT_EQ(sim.batches().size(), 1);
        EXPECT_EQ(sim.batches()[0].token, request.Token());
        EXPECT_EQ(sim.batches()[0].recipients.size(), 3);

        EXPECT_EQ(response.ResponseCode(), 1); // the simulator knew the token
        ASSERT_EQ(response.ResponseList().size(), 2u);
        EXPECT_EQ(response.ResponseList()[0]->ExternalId(), u"11");
        EXPECT_GT(response.ResponseList()[0]->MessageId(), 0);
        EXPECT_EQ(response.ResponseList()[1]->ExternalId(), u"12");
        EXPECT_LT(response.ResponseList()[1]->MessageId(), 0);
        EXPECT_FALSE(response.ResponseList()[1]->ReturnValue().isEmpty());
    }
}

TEST_F(ArviApiServiceTest, FailuresReachTheCallerWithTheirReason)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const struct
    {
        const char *name;
        std::function<void(GatewaySim &, GatewayEndpoint &)> arrange;
        std::optional<QStringList> operations; // what the simulator saw; not asked when it races a timer
        QString reason;
        bool uncertain; // the request may have been acted on
    } cases[] = {
        {"Receiver fault on the send",
         [](GatewaySim &s, GatewayEndpoint &) {
             s.options().failure = GatewaySim::Failure::SoapFault;
             s.options().failOperation = u"SendBulkSMS"_s;
         },
         QStringList{u"ApiLogin"_s, u"SendBulkSMS"_s}, GatewaySim::kFaultReason.toString(), true},
        {"Sender fault on the send",
         [](GatewaySim &s, GatewayEndpoint &) {
             s.options().failure = GatewaySim::Failure::SenderFault;
             s.options().failOperation = u"SendBulkSMS"_s;
         },
         QStringList{u"ApiLogin"_s, u"SendBulkSMS"_s}, GatewaySim::kFaultReason.toString(), false},
        {"HTTP server error on the login",
         [](GatewaySim &s, GatewayEndpoint &) { s.options().failure = GatewaySim::Failure::HttpError; },
         QStringList{u"ApiLogin"_s}, u"503 Service Unavailable"_s, true},
        {"HTTP client error on the send",
         [](GatewaySim &s, GatewayEndpoint &) {
             s.options().failure = GatewaySim::Failure::HttpError;
             s.options().httpStatus = 400;
             s.options().failOperation = u"SendBulkSMS"_s;
         },
         QStringList{u"ApiLogin"_s, u"SendBulkSMS"_s}, u"HTTP 400"_s, false},
        {"malformed answer to the send",
         [](GatewaySim &s, GatewayEndpoint &) {
             s.options().failure = GatewaySim::Failure::Malformed;
             s.options().failOperation = u"SendBulkSMS"_s;
         },
         QStringList{u"ApiLogin"_s, u"SendBulkSMS"_s}, u"okunamadı"_s, true},
        {"nothing listening",
         [closedPort](GatewaySim &, GatewayEndpoint &e) {
             e.address = u"http://127.0.0.1:%1"_s.arg(closedPort);
         },
         QStringList(), u"refused"_s, false},
        {"no answer within the time-out",
         [](GatewaySim &s, GatewayEndpoint &e) {
             s.options().delayMs = 60'000;
             e.timeoutMs = 200;
             e.loginTimeoutMs = 200;
         },
         std::nullopt, u"zaman aşımı"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GatewaySim failing;
        ASSERT_TRUE(failing.listen());
        GatewayEndpoint failingEndpoint;
        failingEndpoint.address = failing.baseUrl().toString();
        c.arrange(failing, failingEndpoint);
        TSendSMS request;
        request.AddSMSItem(u"05321234567"_s, u"1"_s, u"Merhaba"_s, {});
        TSendSMSResponse response;

        try {
            LoginAndSendBulkSMS(kUser, kPassword, u"CG"_s, u"JOB"_s, request, response, failingEndpoint);
            ADD_FAILURE() << "no error";
        } catch (const GatewayError &error) {
            EXPECT_TRUE(error.message().contains(c.reason, Qt::CaseInsensitive))
                << error.message().toStdString();
            EXPECT_FALSE(error.message().contains(kPassword));
            EXPECT_EQ(error.uncertain(), c.uncertain);
        }
        if (c.operations) {
            EXPECT_EQ(operationsSeen(failing), *c.operations);
        }
        EXPECT_EQ(response.ResponseCode(), 0);
        EXPECT_TRUE(response.ResponseList().empty());
        // A failed send still leaves the new token on the request.
        EXPECT_EQ(!request.Token().isEmpty(), c.operations && c.operations->contains(u"SendBulkSMS"_s));
    }
}

TEST_F(ArviApiServiceTest, ProxyFromTheServiceDescriptionUsesItsAddressAndNamespace)
{
    endpoint.serviceNamespace = u"urn:not-the-service"_s; // the description's namespace wins
    sim.options().serviceNamespace = u"http://tempuri.org/"_s;
    const std::unique_ptr<ApiServiceSoap> service = GetApiServiceSoap(true, {}, nullptr, endpoint);

    TLoginResult result;
    EXPECT_TRUE(result.LoadFromString(service->ApiLogin(TLogin().AsString())));
    EXPECT_EQ(result.ReturnCode(), 0);

    ASSERT_EQ(sim.requests().size(), 2);
    EXPECT_EQ(sim.requests()[0].method, u"GET");
    EXPECT_EQ(sim.requests()[0].target, kWsdlTarget);
    EXPECT_EQ(sim.requests()[1].target, GatewaySim::kServicePath);
    EXPECT_EQ(sim.requests()[1].soapAction, u"http://tempuri.org/ApiLogin");
}

TEST_F(ArviApiServiceTest, ServiceDescriptionPointingToAnotherHostIsRefused)
{
    // The simulator's description names 127.0.0.1; fetched as "localhost", that is another host.
    QUrl wsdl = endpoint.wsdlUrl();
    wsdl.setHost(u"localhost"_s);
    const std::unique_ptr<ApiServiceSoap> service =
        GetApiServiceSoap(true, wsdl.toString(), nullptr, endpoint);

    try {
        service->ApiLogin(TLogin().AsString());
        ADD_FAILURE() << "no error";
    } catch (const GatewayError &error) {
        EXPECT_TRUE(error.message().contains(u"127.0.0.1")) << error.message().toStdString();
    }
    ASSERT_EQ(sim.requests().size(), 1); // the description only
    EXPECT_EQ(sim.requests()[0].method, u"GET");
}

TEST_F(ArviApiServiceTest, UnusedOperationsAreAnsweredWithAFault)
{
    const std::unique_ptr<ApiServiceSoap> service = GetApiServiceSoap(false, {}, nullptr, endpoint);
    const struct
    {
        QString name;
        QString (ApiServiceSoap::*call)(const QString &);
    } operations[] = {
        {u"SendOtpSMS"_s, &ApiServiceSoap::SendOtpSMS}, {u"CancelSMS"_s, &ApiServiceSoap::CancelSMS},
        {u"SendWap"_s, &ApiServiceSoap::SendWap},       {u"SendEML"_s, &ApiServiceSoap::SendEML},
        {u"Report"_s, &ApiServiceSoap::Report},
    };
    for (const auto &operation : operations) {
        sim.clearRecords();
        try {
            ((*service).*operation.call)(u"<X/>"_s);
            ADD_FAILURE() << operation.name.toStdString() << ": no error";
        } catch (const GatewayError &error) {
            EXPECT_TRUE(error.message().contains(operation.name)) << error.message().toStdString();
        }
        ASSERT_EQ(sim.requests().size(), 1);
        EXPECT_EQ(sim.requests()[0].target, GatewaySim::kServicePath);
        EXPECT_EQ(sim.requests()[0].soapAction, endpoint.serviceNamespace + operation.name);
        EXPECT_EQ(sim.requests()[0].data, u"<X/>");
    }
}

// SOAP 1.2 makes the action parameter optional: a request without one is answered, one naming another
// operation is refused.
TEST_F(ArviApiServiceTest, TheSimulatorTakesARequestWithoutAnAction)
{
    const SoapOperation login{endpoint.serviceNamespace, u"ApiLogin"_s, u"data"_s, u"ApiLoginResult"_s};
    const auto post = [&](const QByteArray &contentType) {
        QNetworkAccessManager manager;
        QNetworkRequest request(endpoint.serviceUrl());
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        std::unique_ptr<QNetworkReply> reply(
            manager.post(request, soapRequestBody(login, TLogin().AsString())));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        return parseSoapResponse(reply->readAll(), login);
    };
    EXPECT_EQ(post("application/soap+xml; charset=utf-8").kind, SoapResponse::Result);
    const SoapResponse wrong = post("application/soap+xml; charset=utf-8; action=\"urn:x/SendBulkSMS\"");
    EXPECT_EQ(wrong.kind, SoapResponse::Fault);
    EXPECT_TRUE(wrong.text.contains(u"SOAP eylemi"_s)) << wrong.text.toStdString();
}

TEST(GatewayEndpoint, AddressSettingGivesTheServiceDescriptionAddress)
{
    const struct
    {
        QString setting;
        QString wsdl; // empty: the address is refused
    } cases[] = {
        {u""_s, u"http://127.0.0.1:8095/Tevaro/4.4/API/ApiService.asmx?WSDL"_s},
        {u"  https://sms.example.com/ "_s, u"https://sms.example.com/Tevaro/4.4/API/ApiService.asmx?WSDL"_s},
        {u"HTTP://Gateway.Example.com:8443"_s,
         u"http://gateway.example.com:8443/Tevaro/4.4/API/ApiService.asmx?WSDL"_s},
        {u"sms.example.com"_s, {}},
        {u"ftp://sms.example.com"_s, {}},
        {u"https://sms.example.com/api"_s, {}},
        {u"https://sms.example.com?x=1"_s, {}},
        {u"https://user:s3cret@sms.example.com"_s, {}},
        {u"https://user:s3cret@sms.example.com:99999"_s, {}},
        {u"https://user:s3cret@sms.example.com:x"_s, {}},
        {u"https://us@r:s3cret/@sms.example.com:70000/"_s, {}},
        {u"user:s3cret@sms.example.com:99999"_s, {}},
        {u"http://"_s, {}},
    };
    for (const auto &c : cases) {
        const GatewayEndpoint endpoint = GatewayEndpointFromSettings(c.setting);
        if (!c.wsdl.isEmpty()) {
            EXPECT_EQ(endpoint.wsdlUrl().toString(), c.wsdl) << c.setting.toStdString();
            continue;
        }
        try {
            endpoint.wsdlUrl();
            ADD_FAILURE() << c.setting.toStdString() << ": accepted";
        } catch (const GatewayError &error) {
            EXPECT_FALSE(error.message().contains(u"s3cret")) << error.message().toStdString();
            EXPECT_EQ(error.message().contains(u"sms.example.com"), c.setting.contains(u"sms.example.com"))
                << error.message().toStdString();
        }
    }
    try {
        GetApiServiceSoap(false, u"https://user:s3cret@sms.example.com:99999"_s, nullptr, GatewayEndpoint());
        ADD_FAILURE() << "an invalid port accepted";
    } catch (const GatewayError &error) {
        EXPECT_FALSE(error.message().contains(u"s3cret")) << error.message().toStdString();
    }
}
