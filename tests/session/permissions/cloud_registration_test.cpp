/*
 * Tests the cloud side of sign-in at two levels. The first tests send real HTTP requests from
 * NetworkCloudAuthClient to local servers and check the path, headers, body, error mapping and
 * refusal of redirects. The later ones drive AuthNotifier, mostly with the fake cloud client, to
 * see when a business is registered, what the request holds and what is stored afterwards. A
 * registration stays pending, with the password held, until an answer brings a device key.
 */
#include "auth_notifier_fixture.h"
#include "canned_http_server.h"
#include "database/app_database.h"
#include "support/cloud_test_server.h"
#include "test_printers.h"

#include <QJsonObject>

namespace {

TEST(NetworkCloudAuthClient, PostsJsonUnderTheApiPathWithTheCloudCredentials)
{
    CannedHttpServer server;
    InMemoryCredentialStore credentials;
    // The three stored values differ, so the headers received show which credential went where.
    // The local session token must not appear among them.
    credentials.write(QStringLiteral("pos_token"), QStringLiteral("cloud-bearer"));
    credentials.write(QStringLiteral("device_api_key"), QStringLiteral("key-1"));
    credentials.write(QStringLiteral("local_session_token"), QStringLiteral("local-only"));
    NetworkCloudAuthClient client(server.url(), credentials, [] { return std::optional(QStringLiteral("device-7")); });

    server.queueReply(201, R"({"data":{"apiKey":"k"}})");
    // The members are added as b, then a, so the body check shows that they go out in the order
    // they were set and are not sorted.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("b"), 1);
    body.set(QStringLiteral("a"), "x");
    std::optional<CloudResult> result;
    client.post(QStringLiteral("/register"), body, [&](CloudResult r) { result = r; });
    ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }));

    ASSERT_TRUE(result->ok());
    EXPECT_EQ(result->answer.toObject().value(QStringLiteral("data")).toObject().value(QStringLiteral("apiKey")).toString(),
              QStringLiteral("k"));
    ASSERT_EQ(server.requests().size(), 1u);
    const auto& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    // The caller passes only /register; the client puts the API prefix in front.
    EXPECT_EQ(request.path, "/api/mobile/v1/register");
    EXPECT_EQ(request.body, R"({"b":1,"a":"x"})");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    // The cloud bearer is the cloud token, never the local session.
    EXPECT_EQ(request.headers.value("authorization"), "Bearer cloud-bearer");
    EXPECT_EQ(request.headers.value("x-api-key"), "key-1");
    EXPECT_EQ(request.headers.value("x-device-id"), "device-7");
}

TEST(NetworkCloudAuthClient, ErrorAnswersAndSilenceBecomeCloudErrors)
{
    CannedHttpServer server;
    InMemoryCredentialStore credentials;
    // The message is taken from the answer's message member, else from its error member, else made
    // from the status. The text adds the code after the status only when there is one.
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QString message;
        std::optional<QString> code;
        QString text;
    };
    const Case cases[] = {
        {"a message and a code", 409, R"({"message":"Email taken","code":"EMAIL_TAKEN"})", QStringLiteral("Email taken"),
         QStringLiteral("EMAIL_TAKEN"), QStringLiteral("ApiException(409 EMAIL_TAKEN): Email taken")},
        {"only an error member", 400, R"({"error":"Bad input"})", QStringLiteral("Bad input"), std::nullopt,
         QStringLiteral("ApiException(400): Bad input")},
        {"no body", 500, "", QStringLiteral("Request failed (500)"), std::nullopt,
         QStringLiteral("ApiException(500): Request failed (500)")},
    };
    NetworkCloudAuthClient client(server.url(), credentials);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before the post, because a request that finds no reply waiting is left without an
        // answer.
        server.queueReply(c.status, c.body);
        std::optional<CloudResult> result;
        client.post(QStringLiteral("/login"), OrderedJson::object(), [&](CloudResult r) { result = r; });
        ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }));
        ASSERT_FALSE(result->ok());
        EXPECT_EQ(result->error->statusCode, c.status);
        EXPECT_EQ(result->error->message, c.message);
        EXPECT_EQ(result->error->code, c.code);
        EXPECT_EQ(result->error->text(), c.text);
    }
    // Without a token no Authorization header goes out.
    EXPECT_FALSE(server.requests().back().headers.contains("authorization"));

    // A server that never answers runs into the transfer time-out.
    NetworkCloudAuthClient impatient(server.url(), credentials, {}, 100);
    // The loop used up all the queued replies, so the server stays silent on this request and the
    // limit of 100 milliseconds ends it.
    std::optional<CloudResult> result;
    impatient.post(QStringLiteral("/register"), OrderedJson::object(), [&](CloudResult r) { result = r; });
    ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(result->ok());
    // No HTTP answer came back, which is what sets this error apart from the status errors above.
    EXPECT_FALSE(result->error->isApiAnswer());
}

TEST(NetworkCloudAuthClient, NeverFollowsARedirectNorSendsCredentialsInTheClear)
{
    InMemoryCredentialStore credentials;
    credentials.write(QStringLiteral("pos_token"), QStringLiteral("cloud-bearer"));
    // This server would answer with success, so a client that followed the redirect would fail the
    // ok() check below as well as the request count.
    CloudTestServer elsewhere;
    elsewhere.on("POST", QStringLiteral("/api/mobile/v1/login"), CloudTestServer::Reply{200, R"({"data":{}})"});
    CloudTestServer redirecting;
    // Status 307 asks the client to repeat the same method and body at the new place, so following
    // it would send the login body on.
    CloudTestServer::Reply moved{307, ""};
    moved.extraHeaders.append({"Location", (elsewhere.address().toString() + QStringLiteral("/api/mobile/v1/login")).toUtf8()});
    redirecting.on("POST", QStringLiteral("/api/mobile/v1/login"), moved);

    NetworkCloudAuthClient client(redirecting.address(), credentials);
    std::optional<CloudResult> result;
    client.post(QStringLiteral("/login"), OrderedJson::object(), [&](CloudResult r) { result = r; });
    ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(result->ok());
    // The redirect comes back to the caller as an error with its own status.
    EXPECT_EQ(result->error->statusCode, 307);
    EXPECT_EQ(redirecting.requests().size(), 1u);
    EXPECT_TRUE(elsewhere.requests().empty()) << "the password went on to the redirect target";

    // Plain http is for the loopback test servers only.
    NetworkCloudAuthClient plain(QUrl(QStringLiteral("http://192.0.2.10:8080")), credentials);
    std::optional<CloudResult> refused;
    plain.post(QStringLiteral("/login"), OrderedJson::object(), [&](CloudResult r) { refused = r; });
    ASSERT_TRUE(processEventsUntil([&] { return refused.has_value(); }));
    ASSERT_FALSE(refused->ok());
    EXPECT_FALSE(refused->error->isApiAnswer());
    EXPECT_EQ(refused->error->message, QStringLiteral("The cloud service address must use https."));
}

// Adds the two steps these tests share: registering the first owner, which leaves a registration
// waiting for the business name, and storing a setting that the request may pick up.
class CloudRegistrationTest : public AuthNotifierTest {
protected:
    void registerOwner()
    {
        settle([&] {
            notifier().registerOwner(QStringLiteral("owner@example.com"), QStringLiteral("Owner"), QStringLiteral("pw"));
        });
        ASSERT_TRUE(notifier().state().isAuthenticated);
    }
    void addSetting(const char* id, const char* key, const QString& value, const QString& tenant = QStringLiteral("t"))
    {
        auto row = PosSettingsCompanion::insert(QString::fromLatin1(id), tenant, QString::fromLatin1(key));
        row.settingValue = std::optional(value);
        db().posSettings().insert(row);
    }
};

TEST_F(CloudRegistrationTest, SetUpSendsOneRegistrationToTheLocalServerAndStoresTheDeviceKey)
{
    CannedHttpServer server;
    // Set before the first call to notifier(), which would otherwise build one around the fake
    // client.
    m_notifier
        = std::make_unique<AuthNotifier>(environment(std::make_shared<NetworkCloudAuthClient>(server.url(), m_credentials)));
    registerOwner();
    // The reply is queued only now: registering the owner posts nothing, and the single request
    // counted below comes from completing the set-up.
    server.queueReply(200, R"({"data":{"apiKey":"device-key-1","tenantId":"cloud-tenant"}})");
    notifier().markBusinessSetupComplete(QStringLiteral("  Kabul Traders "));
    // The set-up flag clears at once, before the cloud has answered.
    EXPECT_FALSE(notifier().state().needsBusinessSetup);
    // The stored preference marks the end of the registration, as this call offers no callback to
    // wait for.
    ASSERT_TRUE(processEventsUntil([&] { return db().getPref(QStringLiteral("backend_registered")).has_value(); }));

    ASSERT_EQ(server.requests().size(), 1u);
    // The device id lives in the business file and the machine id in the credential store, so they
    // are read back from different places to build the expected body.
    const QString deviceId = *db().getPref(QStringLiteral("device_id"));
    const QString machineId = *m_credentials.readOptional(QStringLiteral("machine_id"));
    EXPECT_EQ(server.requests()[0].path, "/api/mobile/v1/register");
    // The whole body is compared, which fixes the order of its members and shows the business name
    // without its outer spaces.
    EXPECT_EQ(QString::fromUtf8(server.requests()[0].body),
              QStringLiteral(R"({"deviceId":"%1","machineId":"%2","platform":"windows","tenantName":"Kabul Traders",)"
                             R"("name":"Owner","email":"owner@example.com","password":"pw"})")
                  .arg(deviceId, machineId));
    EXPECT_EQ(db().getPref(QStringLiteral("backend_registered")), QStringLiteral("true"));
    EXPECT_EQ(db().getPref(QStringLiteral("backend_tenant_id")), QStringLiteral("cloud-tenant"));
    // The device key is kept twice, in the business file and in the credential store, where the
    // network client looks for its header value.
    EXPECT_EQ(db().getPref(QStringLiteral("device_api_key")), QStringLiteral("device-key-1"));
    EXPECT_EQ(m_credentials.readOptional(QStringLiteral("device_api_key")), QStringLiteral("device-key-1"));
    // The password is dropped once the registration has succeeded.
    EXPECT_FALSE(notifier().hasPendingPassword());

    // Registered once: neither set-up nor a link request posts again.
    notifier().markBusinessSetupComplete(QStringLiteral("Again"));
    // The outer optional tells whether the callback ran, the inner one carries the error text or
    // nothing on success.
    std::optional<std::optional<QString>> linked;
    notifier().connectBackendSync(QStringLiteral("owner@example.com"), QStringLiteral("pw"),
                                  [&](std::optional<QString> e) { linked = e; });
    // No events were processed since the call, so the callback must have run before
    // connectBackendSync() returned.
    ASSERT_TRUE(linked.has_value());
    EXPECT_EQ(*linked, std::nullopt);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(CloudRegistrationTest, AnEmptyBusinessNameSendsNothing)
{
    registerOwner();
    // The name is trimmed before it is judged, so three spaces count as no name.
    notifier().markBusinessSetupComplete(QStringLiteral("   "));
    EXPECT_TRUE(m_cloud->calls.empty());
}

TEST_F(CloudRegistrationTest, AnAnswerWithoutAKeyKeepsThePendingRegistration)
{
    registerOwner();
    // The first answer has no data member, the second has one without a key. Neither may count as
    // a registration, although both are successful answers.
    for (const char* answer : {R"({"ok":true})", R"({"data":{"tenantId":"x"}})"}) {
        SCOPED_TRACE(answer);
        m_cloud->results = {FakeCloudClient::answer(answer)};
        notifier().markBusinessSetupComplete(QStringLiteral("Shop"));
        EXPECT_EQ(db().getPref(QStringLiteral("backend_registered")), std::nullopt);
        // The held password is what lets the next round of the loop try again.
        EXPECT_TRUE(notifier().hasPendingPassword());
    }
    // One post for each answer: a failed attempt does not block the next.
    EXPECT_EQ(m_cloud->calls.size(), 2u);
}

TEST_F(CloudRegistrationTest, KnownContactDetailsJoinTheBody)
{
    // The spaces around the number must be gone in the body.
    addSetting("1", "phone", QStringLiteral("  +93700111222 "));
    addSetting("2", "address", QStringLiteral("Street 1"));
    registerOwner();
    m_cloud->results = {FakeCloudClient::answer(R"({"data":{"apiKey":"k"}})")};
    notifier().markBusinessSetupComplete(QStringLiteral("Shop"));
    ASSERT_EQ(m_cloud->calls.size(), 1u);
    // The contact details come after the password, with the phone before the address.
    EXPECT_TRUE(
        m_cloud->calls[0].body.endsWith(QStringLiteral(R"("password":"pw","phone":"+93700111222","address":"Street 1"})")))
        << m_cloud->calls[0].body.toStdString();
}

TEST_F(CloudRegistrationTest, OnlyAnAdministratorsPasswordSignInRepairsTheRegistration)
{
    addUser(QStringLiteral("Cash"), QStringLiteral("c@example.com"), QStringLiteral("cashier"), quickHash(QStringLiteral("pw")));
    addUser(QStringLiteral("Boss"), QStringLiteral("b@example.com"), QStringLiteral("admin"), quickHash(QStringLiteral("pw")));
    // The cashier's sign-in may not reach the cloud at all, not even with a request that fails.
    settle([&] { notifier().login(QStringLiteral("c@example.com"), QStringLiteral("pw")); });
    EXPECT_TRUE(m_cloud->calls.empty());

    // Queued before the sign-in, because the fake client answers within the post itself.
    m_cloud->results = {FakeCloudClient::answer(R"({"data":{"apiKey":"k"}})")};
    settle([&] { notifier().login(QStringLiteral("b@example.com"), QStringLiteral("pw")); });
    ASSERT_EQ(m_cloud->calls.size(), 1u);
    // Without a business name the user's name stands in.
    EXPECT_TRUE(m_cloud->calls[0].body.contains(QStringLiteral(R"("tenantName":"Boss","name":"Boss","email":"b@example.com")")));
    // Counted over both sign-ins, so the one sync belongs to the administrator's successful
    // registration.
    EXPECT_EQ(m_syncs, 1);
}

TEST_F(CloudRegistrationTest, LinkingReportsTheCloudMessageOrTheConnectionText)
{
    addUser(QStringLiteral("Boss"), QStringLiteral("b@example.com"), QStringLiteral("manager"), quickHash(QStringLiteral("pw")));
    // Turns the nested optional into one value: the error text, nothing on success, or a marker
    // text if the callback did not run before the call returned.
    const auto link = [&] {
        std::optional<std::optional<QString>> outcome;
        notifier().connectBackendSync(QStringLiteral("b@example.com"), QStringLiteral("pw"),
                                      [&](std::optional<QString> e) { outcome = e; });
        return outcome.value_or(QStringLiteral("(no answer)"));
    };
    // Nobody is signed in yet, so linking stops with its own message before any answer is queued.
    EXPECT_EQ(link(), QStringLiteral("No active account."));
    settle([&] { notifier().login(QStringLiteral("b@example.com"), QStringLiteral("pw")); });

    // A status other than 0 means that the cloud did answer, so its message is passed on word for
    // word.
    m_cloud->results = {CloudResult{{}, CloudError{403, QStringLiteral("Plan expired"), std::nullopt}}};
    EXPECT_EQ(link(), QStringLiteral("Plan expired"));
    // Status 0 means that no answer came; the technical message is replaced by the general
    // connection text.
    m_cloud->results = {CloudResult{{}, CloudError{0, QStringLiteral("Connection refused"), std::nullopt}}};
    EXPECT_EQ(link(), QStringLiteral("Could not connect — check your internet connection and try again."));
    // An answer without a key is reported with the same connection text, although the request
    // itself went through.
    m_cloud->results = {FakeCloudClient::answer(R"({"data":{}})")};
    EXPECT_EQ(link(), QStringLiteral("Could not connect — check your internet connection and try again."));
    // After three failures the link can still succeed, and success is reported as no error.
    m_cloud->results = {FakeCloudClient::answer(R"({"data":{"apiKey":"k"}})")};
    EXPECT_EQ(link(), std::nullopt);
}

} // namespace
