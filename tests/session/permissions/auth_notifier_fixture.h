/*
 * Supplies the sign-in tests with an AuthNotifier whose surroundings are all under the test's
 * control. The environment hands it the test database, a credential store in memory, the
 * hand-moved clock and a cloud client that answers from a queue. Seeding, pushes and syncs are
 * only recorded, so a test can count them afterwards. Tests normally go through notifier() and
 * wrap operations in settle().
 */
#pragma once

#include "auth_fixture.h"
#include "platform/business_files/credential_store.h"
#include "session/auth/auth_notifier.h"
#include "session/auth/cloud_auth_client.h"
#include "support/wait.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <vector>

// Records each cloud call and answers it with the next canned result, at once.
class FakeCloudClient : public CloudAuthClient {
public:
    struct Call {
        QString path;
        QString body;
    };
    // The callback runs before post() returns, so a test can inspect the outcome without
    // processing events for the cloud step. An empty queue answers as a failed connection with
    // status 0.
    void post(const QString& path, const OrderedJson& body, std::function<void(CloudResult)> done) override
    {
        calls.push_back({path, body.toJson()});
        CloudResult result
            = results.empty() ? CloudResult{{}, CloudError{0, QStringLiteral("offline"), std::nullopt}} : results.front();
        // The answer leaves the queue before the callback runs, so a further post made from inside
        // the callback gets the next one.
        if (!results.empty())
            results.erase(results.begin());
        done(result);
    }
    static CloudResult answer(const char* json) { return CloudResult{QJsonDocument::fromJson(json).object(), std::nullopt}; }

    std::vector<Call> calls;
    std::vector<CloudResult> results;
};

class AuthNotifierTest : public AuthFileTest {
protected:
    void SetUp() override
    {
        AuthFileTest::SetUp();
        m_cloud = std::make_shared<FakeCloudClient>();
    }
    void TearDown() override
    {
        // The notifier goes first, because its environment holds callbacks into this fixture and
        // its database.
        m_notifier.reset();
        AuthFileTest::TearDown();
    }

    AuthEnvironment environment(std::shared_ptr<CloudAuthClient> cloud)
    {
        AuthEnvironment env;
        // The empty deleter leaves ownership of the database with the fixture.
        env.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        env.credentials = &m_credentials;
        env.clock = clock();
        env.cloud = std::move(cloud);
        env.seedTenant = [this](AppDatabase&, const QString& tenantId) { m_seededTenants.push_back(tenantId); };
        env.schedulePush = [this] { ++m_pushes; };
        env.syncNow = [this] { ++m_syncs; };
        return env;
    }

    // Built on first use, so a test can add users first or put a notifier of its own into
    // m_notifier.
    AuthNotifier& notifier()
    {
        if (!m_notifier)
            m_notifier = std::make_unique<AuthNotifier>(environment(m_cloud));
        return *m_notifier;
    }

    // Runs an operation and waits for its loading to end.
    void settle(const std::function<void()>& operation)
    {
        operation();
        // A failed assertion here leaves only settle(); the calling test continues.
        ASSERT_TRUE(processEventsUntil([this] { return !notifier().state().isLoading; }));
    }

    InMemoryCredentialStore m_credentials;
    std::shared_ptr<FakeCloudClient> m_cloud;
    std::unique_ptr<AuthNotifier> m_notifier;
    std::vector<QString> m_seededTenants;
    int m_pushes = 0;
    int m_syncs = 0;
};
