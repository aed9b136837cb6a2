/*
 * Checks what the API client puts on the wire and how it reports what comes back, against a test
 * HTTP server on this machine. Most tests register a reply for a path, post through a fresh
 * client, wait for the outcome and then inspect the recorded request or the error. Answers with an
 * error status surface as ApiException, while timeouts, unreachable hosts and unreadable bodies
 * surface as ApiTransportException with a kind. The fixture's client shares one in-memory
 * credential store with the test, so keys can be planted before a call and read after it. The last
 * tests cover which service addresses are accepted and where the address is taken from.
 */
#include "api_test_helpers.h"
#include "platform/api/api_client.h"
#include "platform/api/api_exception.h"
#include "platform/api/api_transport_exception.h"
#include "platform/api/cloud_service_address.h"
#include "platform/business_files/credential_store.h"
#include "support/cloud_test_server.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

const QString tokenKey = QStringLiteral("pos_token");
// The name without a business in it; the client must neither send what is stored here nor write to
// it.
const QString deviceKeyKey = QStringLiteral("device_api_key");

// The client is declared last and so destroyed first, before the server and the store it refers
// to.
class ApiClientTest : public ::testing::Test {
protected:
    // Builds a new client on each call and destroys the one before, so a reference from an earlier
    // call must not be used again. By default no business is open.
    ApiClient& client(BusinessDeviceSource source = [] { return std::optional<BusinessDevice>(); })
    {
        m_client = std::make_unique<ApiClient>(m_server.address(), m_store, std::move(source));
        return *m_client;
    }

    CloudTestServer m_server;
    InMemoryCredentialStore m_store;
    std::unique_ptr<ApiClient> m_client;
};

// Two device keys lie in the store, one under the plain name and one under a business, to show
// that a stored key alone does not cause a header.
TEST_F(ApiClientTest, WithNoBusinessOpenSendsTheTokenButNoDeviceHeaders)
{
    m_server.on("POST", "/api/mobile/v1/register", CloudTestServer::Reply{200, R"({"ok":true})"});
    m_store.write(tokenKey, QStringLiteral("tok-1"));
    // Keys are kept per business; none is open, so none may be sent.
    m_store.write(deviceKeyKey, QStringLiteral("old-global-key"));
    m_store.write(deviceKeyCredentialName(QStringLiteral("biz-1")), QStringLiteral("biz-1-key"));

    OrderedJson body = OrderedJson::object();
    // The keys are set out of alphabetical order on purpose: the body must keep the order of
    // insertion, whereas a QJsonObject would put alpha first.
    body.set(QStringLiteral("zeta"), 1).set(QStringLiteral("alpha"), QStringLiteral("two"));
    const PostOutcome outcome = postAndWait(client(), QStringLiteral("/register"), body);

    ASSERT_TRUE(outcome.done);
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.answer->toObject().value(QLatin1String("ok")).toBool(), true);
    const auto& request = m_server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, R"({"zeta":1,"alpha":"two"})");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_EQ(request.header("authorization"), "Bearer tok-1");
    EXPECT_FALSE(request.hasHeader("x-api-key"));
    EXPECT_FALSE(request.hasHeader("x-device-id"));
}

// The open business supplies the key that is sent, and the client also writes it to the store
// under that business's name.
TEST_F(ApiClientTest, WithABusinessOpenSendsItsDeviceInOrderAndMirrorsItsKey)
{
    m_server.on("POST", "/api/mobile/v1/sync/wipe", CloudTestServer::Reply{204, {}, {}});
    m_store.write(tokenKey, QStringLiteral("tok-2"));
    // Differs from the business's own key, so the test can tell that the stored copy was replaced
    // and not used for the request.
    m_store.write(deviceKeyCredentialName(QStringLiteral("biz-1")), QStringLiteral("stale-key"));

    const PostOutcome outcome = postAndWait(client([] {
                                                return std::optional(BusinessDevice{"biz-1", "biz-key", "dev-7"});
                                            }),
                                            QStringLiteral("/sync/wipe"));

    ASSERT_FALSE(outcome.error);
    // A 204 has no body: the call succeeds, but there is no value to hand over.
    EXPECT_FALSE(outcome.answer.has_value());
    const auto& request = m_server.lastRequest();
    EXPECT_EQ(request.header("x-api-key"), "biz-key");
    EXPECT_EQ(request.header("x-device-id"), "dev-7");
    EXPECT_EQ(m_store.readOptional(deviceKeyCredentialName(QStringLiteral("biz-1"))), QStringLiteral("biz-key"));
    EXPECT_FALSE(m_store.readOptional(deviceKeyKey).has_value());

    // Ours come in the fixed order, whatever the HTTP stack adds around them.
    const QList<QByteArray> wanted{"content-type", "accept", "authorization", "x-api-key", "x-device-id"};
    // Keeps the order in which the headers were received, so the comparison fails on a wrong order
    // and also on a missing or repeated header.
    QList<QByteArray> ours;
    for (const QByteArray& name : request.headerNames())
        if (wanted.contains(name))
            ours.append(name);
    EXPECT_EQ(ours, wanted);
}

// The device source throws, as it may when the business file cannot be read. The request must
// still go out, without either device header.
TEST_F(ApiClientTest, AnUnreadableBusinessSendsNeitherDeviceHeader)
{
    m_server.on("POST", "/api/mobile/v1/register", CloudTestServer::Reply{200, "{}"});
    // An empty token is not the same as none: the entry exists, so the authorization header is
    // sent.
    m_store.write(tokenKey, QString());

    const PostOutcome outcome = postAndWait(client([]() -> std::optional<BusinessDevice> { throw std::runtime_error("locked"); }),
                                            QStringLiteral("/register"));

    ASSERT_FALSE(outcome.error);
    const auto& request = m_server.lastRequest();
    EXPECT_FALSE(request.hasHeader("x-api-key"));
    EXPECT_FALSE(request.hasHeader("x-device-id"));
    // A stored but empty token still sends the bare scheme.
    ASSERT_TRUE(request.hasHeader("authorization"));
    // Trimmed because a blank may follow the scheme when the token after it is empty.
    EXPECT_EQ(request.header("authorization").trimmed(), "Bearer");
}

// A business is open here, but its key and device id are empty; sending the headers with no value
// would be different from leaving them out.
TEST_F(ApiClientTest, EmptyDeviceValuesSendNoHeader)
{
    m_server.on("POST", "/api/mobile/v1/register", CloudTestServer::Reply{200, "{}"});
    postAndWait(client([] { return std::optional(BusinessDevice{"biz-1", "", ""}); }), QStringLiteral("/register"));
    EXPECT_FALSE(m_server.lastRequest().hasHeader("x-api-key"));
    EXPECT_FALSE(m_server.lastRequest().hasHeader("x-device-id"));
}

// The text comes from "message", else from "error", else it is "Request failed (status)". The code
// is kept only if it is a JSON string.
TEST_F(ApiClientTest, ErrorAnswersBecomeApiExceptions)
{
    // The last field is the full toString() text, which carries the status and, when there is one,
    // the code.
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QByteArray contentType;
        QString message;
        std::optional<QString> code;
        QString text;
    };
    // For the 403 row there is no "message", so "error" gives "Device disabled", and the code
    // joins the status: "ApiException(403 DEVICE_DISABLED): Device disabled". An array holding the
    // word "message" is not an object, so the 422 row falls back to the general text. In the last
    // row the byte E9 is é in ISO 8859-1 but not valid UTF-8 at that place, so the right text
    // appears only if the answer's charset is used.
    const Case cases[] = {
        {"message wins", 401, R"({"message":"Invalid credentials","error":"x"})", "application/json", "Invalid credentials",
         std::nullopt, "ApiException(401): Invalid credentials"},
        {"error when no message", 403, R"({"error":"Device disabled","code":"DEVICE_DISABLED"})", "application/json",
         "Device disabled", QStringLiteral("DEVICE_DISABLED"), "ApiException(403 DEVICE_DISABLED): Device disabled"},
        {"numeric message as decimal text", 400, R"({"message":42})", "application/json", "42", std::nullopt,
         "ApiException(400): 42"},
        {"html body", 502, "<html>Bad gateway</html>", "text/html", "Request failed (502)", std::nullopt,
         "ApiException(502): Request failed (502)"},
        {"empty body", 500, "", "application/json", "Request failed (500)", std::nullopt,
         "ApiException(500): Request failed (500)"},
        {"array body", 422, R"(["message"])", "application/json", "Request failed (422)", std::nullopt,
         "ApiException(422): Request failed (422)"},
        {"code that is not text is dropped", 409, R"({"message":"Taken","code":7})", "application/json", "Taken", std::nullopt,
         "ApiException(409): Taken"},
        {"charset of the answer is honoured", 400, QByteArray("{\"message\":\"caf\xe9\"}"),
         "application/json; charset=iso-8859-1", QString::fromUtf8("café"), std::nullopt,
         QString::fromUtf8("ApiException(400): café")},
    };
    m_store.write(tokenKey, QStringLiteral("t"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path gets a new reply in each round, and client() makes a new client for it, so
        // no case depends on the one before.
        m_server.on("POST", "/api/mobile/v1/login", CloudTestServer::Reply{c.status, c.body, c.contentType});
        const PostOutcome outcome = postAndWait(client(), QStringLiteral("/login"));
        const auto* error = outcome.errorAs<ApiException>();
        // errorAs gives null when the call succeeded or failed with another type; the fatal check
        // guards the dereferences below.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->statusCode(), c.status);
        EXPECT_EQ(error->message(), c.message);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(error->toString(), c.text);
    }
}

// With no message the text still ends in a colon and a blank, and a code is added after the status
// only when there is one.
TEST(ApiExceptionText, EmptyMessageEndsWithTheColonAndBlank)
{
    EXPECT_EQ(ApiException(500, QString()).toString(), QStringLiteral("ApiException(500): "));
    EXPECT_EQ(ApiException(401, QStringLiteral("M"), QStringLiteral("DEVICE_DISABLED")).toString(),
              QStringLiteral("ApiException(401 DEVICE_DISABLED): M"));
}

// A success body may be any JSON value, not just an object.
TEST_F(ApiClientTest, SuccessBodiesAreDecodedAsAnyJsonValue)
{
    // expected is empty both for no body and for a JSON null, which callers cannot tell apart.
    // formatError marks the case that must fail despite its success status.
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        std::optional<QJsonValue> expected;
        bool formatError;
    };
    const Case cases[] = {
        {"empty 204", 204, "", std::nullopt, false},
        {"json null", 200, "null", std::nullopt, false},
        {"plain number", 200, "12", QJsonValue(12), false},
        {"list", 201, "[1,2]", QJsonValue(QJsonArray{1, 2}), false},
        {"object", 200, R"({"data":{"a":"b"}})", QJsonValue(QJsonObject{{"data", QJsonObject{{"a", "b"}}}}), false},
        {"not json", 200, "<html>", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.on("POST", "/api/mobile/v1/x", CloudTestServer::Reply{c.status, c.body});
        const PostOutcome outcome = postAndWait(client(), QStringLiteral("/x"));
        ASSERT_TRUE(outcome.done);
        // A 200 with a body that is not JSON is a transport error of kind Format, not an
        // ApiException, since the service reported no error.
        if (c.formatError) {
            const auto* error = outcome.errorAs<ApiTransportException>();
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->kind(), ApiTransportException::Kind::Format);
            continue;
        }
        ASSERT_FALSE(outcome.error);
        EXPECT_EQ(outcome.answer, c.expected);
    }
}

// The server takes the request and never replies, so the client's own timer has to end the call.
TEST_F(ApiClientTest, NoAnswerInTimeIsATimeout)
{
    m_server.on("POST", "/api/mobile/v1/login", CloudTestServer::Reply{.silent = true});
    ApiClient& c = client();
    // Shortened so that the test does not sit through the normal timeout.
    c.setTimeoutMs(60);
    const PostOutcome outcome = postAndWait(c, QStringLiteral("/login"));
    const auto* error = outcome.errorAs<ApiTransportException>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), ApiTransportException::Kind::Timeout);
}

TEST_F(ApiClientTest, AServiceOutOfReachIsANetworkError)
{
    // Listening on port 0 lets the system pick a free port; closing the probe leaves nothing
    // behind it, so a connection there is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    // Made directly instead of through client(), because it must point at the closed port and not
    // at the test server.
    ApiClient c(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), m_store, [] { return std::optional<BusinessDevice>(); });
    const PostOutcome outcome = postAndWait(c, QStringLiteral("/login"));
    const auto* error = outcome.errorAs<ApiTransportException>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), ApiTransportException::Kind::Network);
}

// A redirect counts as an error answer with its own status, so the token is not carried on to the
// address in Location.
TEST_F(ApiClientTest, ARedirectIsNeverFollowed)
{
    m_server.on("POST", "/api/mobile/v1/login",
                CloudTestServer::Reply{302, "", "text/plain", {{"Location", "http://127.0.0.2:1/steal"}}});
    m_server.on("POST", "/steal", CloudTestServer::Reply{200, R"({"data":{}})"});
    const PostOutcome outcome = postAndWait(client(), QStringLiteral("/login"));
    const auto* error = outcome.errorAs<ApiException>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->statusCode(), 302);
    // One request in all: the server saw the original post and nothing after it.
    EXPECT_EQ(m_server.requests().size(), 1u);
}

TEST(ApiClientAddress, OnlyHttpsOrTheLoopbackHost)
{
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://cloud.example.com", true},
        {"https://cloud.example.com:8443", true},
        {"http://cloud.example.com", false},
        {"http://127.0.0.1:8080", true},
        {"http://localhost:9000", true},
        {"http://127.0.0.2", false},
        {"ftp://cloud.example.com", false},
        {"https://", false},
        {"https://user:pw@cloud.example.com", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApiClient::isAllowedServerAddress(QUrl(QString::fromLatin1(c.address))), c.allowed) << c.address;

    InMemoryCredentialStore store;
    // The constructor applies the same rule and throws, so a client for a refused address cannot
    // exist.
    EXPECT_THROW(ApiClient(QUrl(QStringLiteral("http://cloud.example.com")), store, {}), std::invalid_argument);
    // The slash at the end of the address must not be doubled when the API path is added.
    EXPECT_EQ(ApiClient(QUrl(QStringLiteral("https://cloud.example.com/")), store, {}).baseUrl(),
              QStringLiteral("https://cloud.example.com/api/mobile/v1"));
}

// The service address comes from the command line, else the settings file; an address that
// would send keys in clear to another computer is not used, and no address links nothing.
TEST(CloudServiceAddressTest, TheOptionWinsOverTheSettingAndAPlainRemoteAddressIsRefused)
{
    struct Case {
        const char* name;
        QStringList arguments;
        QString setting;
        QString expected;
    };
    // Blanks around the setting are trimmed. In the fourth row the option is refused and the
    // result is empty: a bad option does not fall back to the setting, even though that one would
    // be acceptable.
    const Case cases[] = {
        {"the option with =", {"kestrovan", "--cloud-service=https://cloud.shop.af"}, "https://other.af", "https://cloud.shop.af"},
        {"the option and its value", {"kestrovan", "--cloud-service", "http://127.0.0.1:8787"}, "", "http://127.0.0.1:8787"},
        {"the setting alone", {"kestrovan"}, " https://cloud.shop.af ", "https://cloud.shop.af"},
        {"plain HTTP to another computer", {"kestrovan", "--cloud-service=http://192.0.2.7:8787"}, "https://other.af", ""},
        {"nothing given", {"kestrovan"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cloudServiceAddressFrom(c.arguments, c.setting).toString(), c.expected);
    }
    // An empty address means the program is linked to no service. It is set for the whole process,
    // and the client below reads it back through cloudServiceAddress().
    setCloudServiceAddress(QUrl());
    EXPECT_FALSE(cloudServiceConfigured());
    // An empty address does not throw as a refused one does; it gives a client that reports itself
    // as not configured.
    ApiClient unlinked(cloudServiceAddress(), credentialStore(), [] { return std::optional<BusinessDevice>(); });
    EXPECT_FALSE(unlinked.configured());
    bool failed = false;
    unlinked.post(QStringLiteral("/login"), OrderedJson::object(), [](const std::optional<QJsonValue>&) {},
                  [&](std::exception_ptr) { failed = true; });
    // The wait runs the event loop, so the failure may be delivered during post() or just after
    // it.
    EXPECT_TRUE(processEventsUntil([&] { return failed; }, 2000)) << "an unlinked client fails at once, unsent";
}

} // namespace
