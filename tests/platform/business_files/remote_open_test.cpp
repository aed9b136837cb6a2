#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/active_account.h"
#include "platform/business_files/credential_store.h"
#include "platform/lan/host_live_connector.h"
#include "platform/lan/live_connect_exception.h"
#include "platform/lan/live_database_client.h"
#include "support/lan_test_host.h"
#include "support/live_connect_outcome.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QFile>
#include <QRegularExpression>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

namespace remote_open_test {

// Stands in for the live session of the local-network client: a database of this process.
class SessionStandIn {
public:
    explicit SessionStandIn(QString path)
        : m_path(std::move(path))
    {
    }
    HostLiveConnector::SessionOpener opener()
    {
        return [this](const QString& host, int port, const QString& token, QObject*, const LiveDatabaseConnector::Done& done) {
            m_seen = QStringLiteral("%1:%2 %3").arg(host).arg(port).arg(token);
            auto connection = std::shared_ptr<SqliteExecutor>(
                SqliteExecutor::openEncrypted(m_path, databaseKeyForPassword(QStringLiteral("k"))));
            done(std::shared_ptr<AppDatabase>(new AppDatabase(*connection), [connection](AppDatabase* db) { delete db; }),
                 nullptr);
        };
    }
    const QString& seen() const { return m_seen; }

private:
    QString m_path;
    QString m_seen;
};

class RemoteOpenTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    }
    void TearDown() override
    {
        ActiveAccount::setRemoteConnected(false);
        TempFolderTest::TearDown();
    }

    ConnectOutcome connect(HostLiveConnector& connector, const QString& password, int port)
    {
        ConnectOutcome outcome;
        QObject receiver;
        connector.connect(
            QStringLiteral("127.0.0.1"), password, port, &receiver,
            [&](std::shared_ptr<AppDatabase> db, std::exception_ptr error) { record(outcome, std::move(db), error); });
        EXPECT_TRUE(processEventsUntil([&] { return outcome.done; }, 10000));
        return outcome;
    }
};

TEST_F(RemoteOpenTest, HostSignInFailuresCarryTheirMessages)
{
    LanTestHost guarded(QStringLiteral("front-desk"));
    CloudTestServer odd;
    odd.on("POST", QStringLiteral("/auth"), CloudTestServer::Reply{500, R"({"message":"not an error field"})"});
    CloudTestServer bare401;
    bare401.on("POST", QStringLiteral("/auth"), CloudTestServer::Reply{401, ""});
    CloudTestServer noToken;
    noToken.on("POST", QStringLiteral("/auth"), CloudTestServer::Reply{200, R"({"token":""})"});
    CloudTestServer silent;
    CloudTestServer::Reply never;
    never.silent = true;
    silent.on("POST", QStringLiteral("/auth"), never);
    CloudTestServer locked;
    locked.on("POST", QStringLiteral("/auth"), CloudTestServer::Reply{429, R"({"error":"Too many attempts. Try again later."})"});
    const int closed = closedLocalPort();

    struct Case {
        const char* what;
        int port;
        const char* password;
        QString message;
        bool isAuthError;
        const char* key; // of the text the user reads
    };
    const Case cases[] = {
        {"a refused password", guarded.port(), "wrong", QStringLiteral("Wrong password"), true, "hostAuthenticationFailed"},
        {"a failure without an error text", odd.address().port(), "", QStringLiteral("Authentication failed"), false,
         "hostAuthenticationFailed"},
        {"a bare 401", bare401.address().port(), "", QStringLiteral("Authentication failed"), true, "hostAuthenticationFailed"},
        {"no session token", noToken.address().port(), "", QStringLiteral("Host did not issue a session token"), false,
         "hostNoSessionToken"},
        {"nothing listening", closed, "", QStringLiteral("Host not reachable at 127.0.0.1:%1").arg(closed), false,
         "hostNotReachable"},
        {"a host that never answers", silent.address().port(), "", QStringLiteral("Host did not respond in time"), false,
         "hostDidNotRespond"},
        {"too many attempts", locked.address().port(), "", QStringLiteral("Too many attempts. Try again later."), false,
         "hostTooManyAttempts"},
    };
    for (const char* language : {"en", "fa", "ps"}) {
        kv::setTranslateHook(
            [language](const QString& key) { return BuiltinCatalogue::instance().ownText(QString::fromLatin1(language), key); });
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + language);
            HostLiveConnector connector;
            connector.setAuthTimeoutMs(300);
            const ConnectOutcome outcome = connect(connector, QString::fromUtf8(c.password), c.port);
            EXPECT_FALSE(outcome.db);
            EXPECT_EQ(outcome.message, c.message);
            EXPECT_EQ(outcome.isAuthError, c.isAuthError);
            EXPECT_EQ(outcome.key, QString::fromLatin1(c.key));
            // Only the address is left as it is; no English word reaches a Dari or Pashto reader.
            if (QLatin1String(language) != QLatin1String("en")) {
                EXPECT_FALSE(QString(outcome.shown)
                                 .remove(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:\\d+")))
                                 .contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
                    << outcome.shown.toStdString();
            } else if (!c.isAuthError) {
                EXPECT_EQ(outcome.shown, c.message) << "English reads as before";
            }
        }
    }
    kv::setTranslateHook({});
    EXPECT_EQ(guarded.passwordsTried(), QStringList({"wrong", "wrong", "wrong"})) << "one try in each language";
}

TEST_F(RemoteOpenTest, HostSignInNeverFollowsARedirect)
{
    CloudTestServer elsewhere;
    elsewhere.on("POST", QStringLiteral("/auth"), CloudTestServer::Reply{200, R"({"token":"t"})"});
    CloudTestServer redirecting;
    CloudTestServer::Reply moved{307, ""};
    moved.extraHeaders.append({"Location", (elsewhere.address().toString() + QStringLiteral("/auth")).toUtf8()});
    redirecting.on("POST", QStringLiteral("/auth"), moved);

    HostLiveConnector connector;
    const ConnectOutcome outcome = connect(connector, QStringLiteral("front-desk"), redirecting.address().port());
    EXPECT_FALSE(outcome.db);
    EXPECT_EQ(outcome.message, QStringLiteral("Authentication failed"));
    EXPECT_EQ(redirecting.requests().size(), 1u);
    EXPECT_TRUE(elsewhere.requests().empty()) << "the password went on to the redirect target";
}

TEST_F(RemoteOpenTest, SignedInHostHandsItsTokenToTheLiveSession)
{
    LanTestHost host(QStringLiteral("front-desk"));
    SessionStandIn session(path(QStringLiteral("host.db")));
    HostLiveConnector connector(session.opener());
    const ConnectOutcome outcome = connect(connector, QStringLiteral("front-desk"), host.port());
    ASSERT_TRUE(outcome.db) << outcome.message.value_or(QString()).toStdString();
    ASSERT_EQ(host.tokens().size(), 1);
    EXPECT_EQ(session.seen(), QStringLiteral("127.0.0.1:%1 %2").arg(host.port()).arg(host.tokens()[0]));

    // The real live session: this host signs in but serves no WebSocket, which the open says.
    HostLiveConnector withoutClient;
    const ConnectOutcome refused = connect(withoutClient, QStringLiteral("front-desk"), host.port());
    EXPECT_FALSE(refused.db);
    EXPECT_TRUE(refused.message && refused.message->startsWith(QStringLiteral("Could not open a live session: ")))
        << refused.message.value_or(QString()).toStdString();
    EXPECT_EQ(refused.key, QStringLiteral("liveSessionNotOpened")) << "the user reads it in their language";
}

TEST_F(RemoteOpenTest, LiveSessionFailuresAfterTheSignInCarryTheirMessages)
{
    LanTestHost host(std::nullopt);
    // Takes the connection and never answers the upgrade.
    QTcpServer mute;
    mute.listen(QHostAddress::LocalHost, 0);
    // Upgrades, then hangs up before introducing itself.
    QWebSocketServer hangsUp(QStringLiteral("hangs up"), QWebSocketServer::NonSecureMode);
    hangsUp.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&hangsUp, &QWebSocketServer::newConnection, [&] { hangsUp.nextPendingConnection()->close(); });

    struct Case {
        const char* what;
        int sessionPort;
        QString prefix;
    };
    const Case cases[] = {
        {"an upgrade never answered", mute.serverPort(), QStringLiteral("Timed out opening a live session")},
        {"an upgrade refused", host.port(), QStringLiteral("Could not open a live session: ")},
        {"a host that hangs up", hangsUp.serverPort(), QStringLiteral("Live session handshake failed: ")},
    };
    for (const Case& c : cases) {
        const int sessionPort = c.sessionPort;
        HostLiveConnector connector([sessionPort](const QString& address, int, const QString& token, QObject* receiver,
                                                  const LiveDatabaseConnector::Done& done) {
            LiveSessionOpener{300}(address, sessionPort, token, receiver, done);
        });
        const ConnectOutcome outcome = connect(connector, QString(), host.port());
        EXPECT_FALSE(outcome.db) << c.what;
        EXPECT_TRUE(outcome.message && outcome.message->startsWith(c.prefix))
            << c.what << ": " << outcome.message.value_or(QString()).toStdString();
        EXPECT_FALSE(outcome.isAuthError) << c.what;
    }
}

TEST_F(RemoteOpenTest, ManagerOpensAHostWithoutListingItOrCachingItsPassword)
{
    LanTestHost host(std::nullopt);
    SessionStandIn session(path(QStringLiteral("host.db")));
    AccountManager manager(path(QStringLiteral("Documents")));
    manager.setLiveConnector(std::make_unique<HostLiveConnector>(session.opener()));
    const AccountMeta entry
        = AccountManager::makeRemoteAccount(QStringLiteral("127.0.0.1"), QStringLiteral("Front Desk"), host.port());

    ConnectOutcome outcome;
    QObject receiver;
    manager.openRemoteAccount(entry, QString(), &receiver, [&](std::shared_ptr<AppDatabase> db, std::exception_ptr error) {
        record(outcome, std::move(db), error);
    });
    ASSERT_TRUE(processEventsUntil([&] { return outcome.done; }, 10000));
    ASSERT_TRUE(outcome.db);
    EXPECT_EQ(manager.openRemoteDatabase(), outcome.db);
    EXPECT_TRUE(ActiveAccount::remoteConnected());
    EXPECT_TRUE(manager.accounts().isEmpty());
    EXPECT_FALSE(QFile::exists(manager.listFilePath()));
    EXPECT_FALSE(manager.getCachedPassword(entry.id).has_value());
    EXPECT_EQ(host.passwordsTried(), QStringList({""}));

    manager.closeActive();
    EXPECT_FALSE(manager.openRemoteDatabase());
}

TEST_F(RemoteOpenTest, AnEntryWithoutAPortUsesTheHostingPort)
{
    struct Recorder final : LiveDatabaseConnector {
        int port = 0;
        void connect(const QString&, const QString&, int p, QObject*, Done done) override
        {
            port = p;
            done(nullptr, std::make_exception_ptr(LiveConnectException(QStringLiteral("stop"))));
        }
    };
    auto recorder = std::make_unique<Recorder>();
    Recorder* seen = recorder.get();
    AccountManager manager(path(QStringLiteral("Documents")));
    manager.setLiveConnector(std::move(recorder));
    AccountMeta entry = AccountManager::makeRemoteAccount(QStringLiteral("127.0.0.1"), QStringLiteral("Shop"), 0);
    entry.remotePort.reset();
    bool done = false;
    QObject receiver;
    manager.openRemoteAccount(entry, QString(), &receiver,
                              [&](std::shared_ptr<AppDatabase>, std::exception_ptr) { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(seen->port, 54921);
    EXPECT_FALSE(ActiveAccount::remoteConnected());
}

} // namespace remote_open_test
