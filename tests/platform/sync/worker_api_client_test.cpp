/*
 * Pins down the worker's HTTP client: how answers become values or exceptions, which headers and
 * addresses it builds, and when it gives up. The parsing tests call WorkerApiClient::parse()
 * directly with a status and a body; most others build a client from credentials, the interface
 * database and the manual clock, and several of them send through the fake service. Refusals
 * surface as SyncApiException with their status, while a time-out or an unreadable success answer
 * is an ApiTransportException, a split that the worker's retries and failure reasons build on.
 */
#include "platform/api/cloud_service_address.h"
#include "sync_worker_fixture.h"

#include "platform/api/api_client.h"
#include "platform/api/api_transport_exception.h"

#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(SyncApiExceptionTest, RefusedAnswersReadAsTheServiceWroteThem)
{
    // The message wins over the error text, and that over the generic line with the status. A null
    // message counts as absent, an object is kept as compact JSON, and a code that is not a string
    // is dropped, so the 7 in the 409 case gives no code. A body that is not a JSON object raises
    // no parsing error here: the status has already decided.
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QString message;
        std::optional<QString> code;
        QString text;
    };
    const Case cases[] = {
        {"error text and code, no message", 422, R"({"error":"Row refused","code":"BAD_ROW"})", "Row refused", "BAD_ROW",
         "SyncApiException(422 BAD_ROW): Row refused"},
        {"an empty body", 502, "", "Request failed (502)", std::nullopt, "SyncApiException(502): Request failed (502)"},
        {"an HTML body", 502, "<html>Bad gateway</html>", "Request failed (502)", std::nullopt,
         "SyncApiException(502): Request failed (502)"},
        {"a null message falls to the error", 400, R"({"message":null,"error":"Nope"})", "Nope", std::nullopt,
         "SyncApiException(400): Nope"},
        {"a message that is an object", 400, R"({"message":{"a":1}})", R"({"a":1})", std::nullopt,
         R"(SyncApiException(400): {"a":1})"},
        {"a code that is a number", 409, R"({"message":"Taken","code":7})", "Taken", std::nullopt,
         "SyncApiException(409): Taken"},
        {"JSON that is no object", 400, "[1]", "Request failed (400)", std::nullopt,
         "SyncApiException(400): Request failed (400)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WorkerApiClient::parse(c.status, c.body);
            ADD_FAILURE() << "a refusal raises";
        } catch (const SyncApiException& refusal) {
            EXPECT_EQ(refusal.statusCode(), c.status);
            EXPECT_EQ(refusal.message(), c.message);
            EXPECT_EQ(refusal.code(), c.code);
            EXPECT_EQ(refusal.toString(), c.text);
            // what() has to carry the same text as toString(), for handlers that know only
            // std::exception.
            EXPECT_STREQ(refusal.what(), c.text.toUtf8().constData());
        }
    }
}

// The status plays no part: DEVICE_DISABLED with 409 and DEVICE_KEY_MISMATCH with 500 are identity
// failures, while a 401 without a code and a 403 with FORBIDDEN are not.
TEST(SyncApiExceptionTest, IdentityFailureIsTheCodeAlone)
{
    struct Case {
        int status;
        std::optional<QString> code;
        bool identity;
    };
    const Case cases[] = {{401, "DEVICE_DISABLED", true},     {403, "DEVICE_DISABLED", true}, {409, "DEVICE_DISABLED", true},
                          {500, "DEVICE_KEY_MISMATCH", true}, {401, std::nullopt, false},     {403, "FORBIDDEN", false}};
    for (const Case& c : cases)
        EXPECT_EQ(SyncApiException(c.status, QStringLiteral("m"), c.code).isIdentityFailure(), c.identity)
            << c.status << " " << c.code.value_or(QStringLiteral("-")).toStdString();
}

TEST(SyncApiExceptionTest, SuccessAnswers)
{
    // A 204 has no body, so there is nothing to parse, and the empty result is not an error.
    EXPECT_EQ(WorkerApiClient::parse(204, {}), std::nullopt);
    EXPECT_EQ(WorkerApiClient::parse(200, R"({"a":1})")->toObject().value(QLatin1String("a")).toInt(), 1);
    EXPECT_THROW(WorkerApiClient::parse(200, "not json"), ApiTransportException);
    // EXPECT_THROW looks at the type only, so the call is made again to check the kind.
    try {
        WorkerApiClient::parse(200, "not json");
    } catch (const ApiTransportException& failure) {
        EXPECT_EQ(failure.kind(), ApiTransportException::Kind::Format);
    }
}

TEST_F(SyncWorkerTest, HeadersFollowTheCredentialsAndThePreferences)
{
    struct Case {
        const char* name;
        std::optional<QString> apiKey;
        std::optional<QString> token;
        std::optional<QString> storedKey;
        std::optional<QString> deviceId;
        QList<QPair<QByteArray, QByteArray>> expected;
    };
    const QList<QPair<QByteArray, QByteArray>> base{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    // Absent and empty differ for the token: absent sends no Authorization header, empty sends a
    // bare Bearer. For the key and the device id an empty value is the same as none, and an empty
    // given key gives way to the stored one.
    const Case cases[] = {
        {"every header", "key-1", "tok", std::nullopt, "dev-1",
         base
             + QList<QPair<QByteArray, QByteArray>>{{"Authorization", "Bearer tok"},
                                                    {"x-api-key", "key-1"},
                                                    {"x-device-id", "dev-1"}}},
        {"an empty token still sends Bearer", std::nullopt, "", std::nullopt, std::nullopt,
         base + QList<QPair<QByteArray, QByteArray>>{{"Authorization", "Bearer "}}},
        {"no key given falls back to the stored key", "", std::nullopt, "stored", std::nullopt,
         base + QList<QPair<QByteArray, QByteArray>>{{"x-api-key", "stored"}}},
        {"given key wins over the stored one", "given", std::nullopt, "stored", std::nullopt,
         base + QList<QPair<QByteArray, QByteArray>>{{"x-api-key", "given"}}},
        {"no key anywhere and no device id", "", std::nullopt, "", "", base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->setPref(QStringLiteral("device_api_key"), c.storedKey);
        ui->setPref(QStringLiteral("device_id"), c.deviceId);
        WorkerApiClient client({service.baseUrl(), c.apiKey, c.token}, *ui, *timers);
        // The lists are compared in order: the fixed pair, then Authorization, x-api-key and
        // x-device-id, with the missing ones left out.
        EXPECT_EQ(client.headers(), c.expected);
        // And on the wire.
        client.post(QStringLiteral("/sync/push"), QByteArray(R"({"deviceId":"d","ops":[]})"));
        const auto& sent = service.lastRequest();
        // HTTP drops the blank after a bare "Bearer".
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(sent.header(name), value.trimmed()) << name.toStdString();
        // Checks absence too, since the loop above would not notice a header sent in excess.
        for (const char* header : {"authorization", "x-api-key", "x-device-id"}) {
            const bool expected = std::any_of(c.expected.begin(), c.expected.end(),
                                              [&](const auto& pair) { return pair.first.toLower() == header; });
            EXPECT_EQ(sent.hasHeader(header), expected) << header;
        }
    }
}

TEST_F(SyncWorkerTest, UrlsJoinTheBaseAndThePathWithOneSlash)
{
    WorkerApiClient client({QStringLiteral("https://cloud.example.com/api/mobile/v1"), {}, {}}, *ui, *timers);
    EXPECT_EQ(client.uri(QStringLiteral("/sync/push")).toString(),
              QStringLiteral("https://cloud.example.com/api/mobile/v1/sync/push"));
    // The space and the ampersand are percent-encoded, so the value a b&c stays one parameter
    // instead of starting a second one.
    EXPECT_EQ(client
                  .uri(QStringLiteral("/sync/pull"),
                       {{QStringLiteral("deviceId"), QStringLiteral("a b&c")}, {QStringLiteral("limit"), QStringLiteral("1000")}})
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("https://cloud.example.com/api/mobile/v1/sync/pull?deviceId=a%20b%26c&limit=1000"));
    // An empty parameter list must not leave a bare question mark at the end.
    EXPECT_FALSE(client.uri(QStringLiteral("/sync/pull"), {}).hasQuery());
}

TEST(SyncCredentialsTest, BaseUrlIsTheCloudServiceUnderTheApiPath)
{
    // The configured address belongs to the whole process and not to an object. Its closing slash
    // must not double up with the one that begins the API path.
    setCloudServiceAddress(QUrl(QStringLiteral("https://cloud.example.com/")));
    EXPECT_EQ(cloudSyncBaseUrl(), QStringLiteral("https://cloud.example.com/api/mobile/v1"));
    // No address configured: no service to reach.
    setCloudServiceAddress(QUrl());
    EXPECT_EQ(cloudSyncBaseUrl(), QString());
    // Works from the address it is given, even while none is configured.
    EXPECT_EQ(ApiClient::baseUrlFor(QUrl(QStringLiteral("https://cloud.example.com/"))),
              QStringLiteral("https://cloud.example.com/api/mobile/v1"));
}

TEST_F(SyncWorkerTest, OnlyHttpsOrTheLoopbackIsAccepted)
{
    // The check sits in the constructor, so a refused address never gets as far as a request. The
    // next address does use https but carries a user name and password, which is refused as well;
    // the fake service's own address passes.
    EXPECT_THROW(WorkerApiClient({QStringLiteral("http://cloud.example.com/api/mobile/v1"), {}, {}}, *ui, *timers),
                 std::invalid_argument);
    EXPECT_THROW(WorkerApiClient({QStringLiteral("https://user:pw@cloud.example.com/api/mobile/v1"), {}, {}}, *ui, *timers),
                 std::invalid_argument);
    EXPECT_NO_THROW(WorkerApiClient({service.baseUrl(), {}, {}}, *ui, *timers));
}

TEST_F(SyncWorkerTest, RedirectsAreRefusalsAndAreNotFollowed)
{
    // A 302 is raised with its status like any other refusal, and the target in Location is not
    // contacted.
    CloudTestServer::Reply redirect{302, {}};
    redirect.extraHeaders = {{"Location", "https://elsewhere.example.com/steal"}};
    service.server().on("POST", QStringLiteral("/api/mobile/v1/sync/ack"), redirect);
    WorkerApiClient client(credentials(), *ui, *timers);
    try {
        client.post(QStringLiteral("/sync/ack"), QByteArray("{}"));
        ADD_FAILURE() << "a redirect is refused";
    } catch (const SyncApiException& refusal) {
        EXPECT_EQ(refusal.statusCode(), 302);
    }
    // One request in all: the client does not try the same address again by itself either.
    EXPECT_EQ(service.server().requests().size(), 1u);
}

TEST_F(SyncWorkerTest, TimeOutsAreTheirOwnErrors)
{
    struct Case {
        const char* name;
        bool pull;
        int limitMs;
    };
    const Case cases[] = {{"a post waits 15 s", false, 15000}, {"a pull waits 90 s", true, 90000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudTestServer::Reply silent;
        silent.silent = true;
        // The client is still waiting inside get() or post() when this runs, so the clock has to
        // be moved from within the exchange. The zero timers put each step off until the handler
        // has returned its silent reply, and splitting the advance gives the client a chance to
        // time out too early.
        auto handler = [&](const CloudTestServer::Request&) {
            // A millisecond short of the limit, then the last one.
            QTimer::singleShot(0, [&] {
                timers->advance(c.limitMs - 1);
                QTimer::singleShot(0, [&] { timers->advance(1); });
            });
            return silent;
        };
        // The clock runs on from case to case, so the limit is measured as a difference and not as
        // a reading.
        const qint64 start = timers->nowMillis();
        service.server().on(c.pull ? "GET" : "POST",
                            c.pull ? QStringLiteral("/api/mobile/v1/sync/pull") : QStringLiteral("/api/mobile/v1/sync/ack"),
                            handler);
        WorkerApiClient client(credentials(), *ui, *timers);
        try {
            if (c.pull)
                client.get({{QStringLiteral("deviceId"), QStringLiteral("d")}});
            else
                client.post(QStringLiteral("/sync/ack"), QByteArray("{}"));
            ADD_FAILURE() << "no answer raises";
        } catch (const ApiTransportException& failure) {
            EXPECT_EQ(failure.kind(), ApiTransportException::Kind::Timeout);
            // Giving up in the first step would show as limitMs - 1, which is 14999 for a post.
            EXPECT_EQ(timers->nowMillis() - start, c.limitMs);
        }
    }
}

} // namespace
