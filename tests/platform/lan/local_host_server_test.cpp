#include "database/app_database.h"
#include "database/business_database.h"
#include "database/sqlcipher_setup.h"
#include "domain/settings/lan_settings.h"
#include "domain/users/password_hashing.h"
#include "platform/business_files/active_account.h"
#include "platform/lan/live_connect_exception.h"
#include "platform/lan/live_database_client.h"
#include "platform/lan/local_host_server.h"
#include "support/live_connect_outcome.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QJsonDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

struct HttpReply {
    int status = 0;
    QJsonObject json;
    QByteArray body;
};

// One request over a fresh connection; the host closes it after its answer.
HttpReply http(quint16 port, const QByteArray& method, const QByteArray& target, const QByteArray& body = {},
               const QString& from = QStringLiteral("127.0.0.1"))
{
    QTcpSocket socket;
    socket.bind(QHostAddress(from));
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    EXPECT_TRUE(processEventsUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write(method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray all;
    processEventsUntil([&] {
        all += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    all += socket.readAll();
    HttpReply reply;
    reply.status = all.mid(9, 3).toInt();
    reply.body = all.mid(all.indexOf("\r\n\r\n") + 4);
    reply.json = QJsonDocument::fromJson(reply.body).object();
    return reply;
}

class LocalHostServerTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        business
            = std::make_shared<BusinessDatabase>(path(QStringLiteral("host.db")), databaseKeyForPassword(QStringLiteral("pw")));
        business->waitUntilOpen();
        setSetting(QStringLiteral("lan_password"), QStringLiteral("front-desk"));
    }

    void setSetting(const QString& key, const QString& value)
    {
        business->call([&](AppDatabase& db) {
            db.customStatement(QStringLiteral("DELETE FROM pos_settings WHERE setting_key = ?"), {key});
            db.customStatement(
                QStringLiteral("INSERT INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES (?, 't', ?, ?)"),
                {AppDatabase::newId(), key, value});
        });
    }

    std::unique_ptr<LocalHostServer> makeHost(std::optional<QString> listName = std::nullopt, QList<QHostAddress> addresses = {},
                                              int maxConnections = 64, int idleConnectionMs = 10'000,
                                              int requestDeadlineMs = 5'000)
    {
        LocalHostServer::Options options;
        options.maxConnections = maxConnections;
        options.idleConnectionMs = idleConnectionMs;
        options.requestDeadlineMs = requestDeadlineMs;
        options.httpPort = 0;
        options.discoveryPort = 0;
        options.clock = [this] { return now.load(); };
        options.addresses = [addresses] { return addresses; };
        options.listName = [listName] { return listName; };
        return std::make_unique<LocalHostServer>(options);
    }

    QString signIn(quint16 port, const QString& password = QStringLiteral("front-desk"))
    {
        const HttpReply reply
            = http(port, "POST", "/auth", QJsonDocument(QJsonObject{{QStringLiteral("password"), password}}).toJson());
        return reply.json.value(QStringLiteral("token")).toString();
    }

    // Opens "/ws" with the token: the socket when it opened, else the refusal's text.
    std::unique_ptr<QWebSocket> session(quint16 port, const QString& token, QString* refusal = nullptr)
    {
        auto socket = std::make_unique<QWebSocket>();
        bool failed = false;
        QObject::connect(socket.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), [&] { failed = true; });
        socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?token=%2").arg(port).arg(token)));
        processEventsUntil([&] { return failed || socket->state() == QAbstractSocket::ConnectedState; });
        if (socket->state() != QAbstractSocket::ConnectedState) {
            if (refusal)
                *refusal = socket->errorString();
            return nullptr;
        }
        return socket;
    }

    std::shared_ptr<BusinessDatabase> business;
    std::atomic<qint64> now{5'000'000};
};

TEST_F(LocalHostServerTest, StartsOnlyWhenEnabledAndGuardedByAPassword)
{
    struct Case {
        const char* what;
        std::optional<QString> enabled;
        QString password;
        bool running;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"hosting switched off", QStringLiteral("false"), QStringLiteral("front-desk"), false, std::nullopt},
        {"never saved", std::nullopt, QStringLiteral("front-desk"), true, std::nullopt},
        {"switched on", QStringLiteral("true"), QStringLiteral("front-desk"), true, std::nullopt},
        {"no LAN password", QStringLiteral("true"), QString(), false, QStringLiteral("No LAN password is set")},
    };
    for (const Case& c : cases) {
        business->call([&](AppDatabase& db) { db.setPref(QStringLiteral("lan_host_enabled"), c.enabled); });
        setSetting(QStringLiteral("lan_password"), c.password);
        auto host = makeHost();
        host->start(business);
        EXPECT_EQ(host->state().running, c.running) << c.what;
        EXPECT_EQ(host->state().error, c.error) << c.what;
        EXPECT_EQ(host->listeningPort() != 0, c.running) << c.what;
    }
}

TEST_F(LocalHostServerTest, ASecondStartBindsNothingAndNoAddressLeavesIpAbsent)
{
    auto host = makeHost();
    host->start(business);
    ASSERT_TRUE(host->state().running);
    EXPECT_FALSE(host->state().ip);
    const quint16 port = host->listeningPort();
    host->start(business);
    EXPECT_EQ(host->listeningPort(), port);

    auto withAddress = makeHost(std::nullopt, {QHostAddress(QStringLiteral("192.168.1.20"))});
    withAddress->start(business);
    EXPECT_EQ(withAddress->state().ip, QStringLiteral("192.168.1.20"));
}

TEST_F(LocalHostServerTest, TokensOpenOneSessionEachWithinFiveMinutes)
{
    auto host = makeHost();
    host->start(business);
    const quint16 port = host->listeningPort();
    const QString first = signIn(port);
    const QString second = signIn(port);
    ASSERT_EQ(first.size(), 36);
    EXPECT_NE(first, second);

    auto one = session(port, first);
    auto two = session(port, second);
    EXPECT_TRUE(one && two);
    QString refusal;
    EXPECT_FALSE(session(port, first, &refusal)) << "a token works once";
    EXPECT_TRUE(refusal.contains(QStringLiteral("401"))) << refusal.toStdString();
    EXPECT_FALSE(session(port, QString(), &refusal));
    EXPECT_TRUE(refusal.contains(QStringLiteral("401"))) << refusal.toStdString();

    const QString late = signIn(port);
    now += 301'000;
    EXPECT_FALSE(session(port, late));
    const QString onTime = signIn(port);
    now += 300'000;
    EXPECT_TRUE(session(port, onTime));

    // A stop drops the tokens not yet presented.
    const QString beforeStop = signIn(port);
    host->stop();
    host->start(business);
    EXPECT_FALSE(session(host->listeningPort(), beforeStop));
}

TEST_F(LocalHostServerTest, PingTellsTheNameAndTheClientsConnected)
{
    auto host = makeHost(QStringLiteral("Shop on the list"));
    host->start(business);
    const quint16 port = host->listeningPort();
    std::vector<std::unique_ptr<QWebSocket>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(session(port, signIn(port)));
    EXPECT_TRUE(processEventsUntil([&] { return host->state().downloadsServed == 3; }));
    HttpReply ping = http(port, "GET", "/ping?x");
    EXPECT_EQ(ping.status, 200);
    EXPECT_EQ(ping.body.left(ping.body.indexOf(",\"uptime\"")), R"({"name":"Shop on the list","port":54921,"clients":3)");
    EXPECT_TRUE(ping.json.value(QStringLiteral("requiresPassword")).toBool());

    clients.pop_back();
    EXPECT_TRUE(processEventsUntil([&] { return host->state().downloadsServed == 2; }));
    EXPECT_EQ(http(port, "GET", "/ping").json.value(QStringLiteral("clients")).toInt(), 2);
    EXPECT_EQ(http(port, "GET", "/ping/").status, 404);

    setSetting(QStringLiteral("business_name"), QStringLiteral("Baraki Traders"));
    EXPECT_EQ(http(port, "GET", "/ping").json.value(QStringLiteral("name")).toString(), QStringLiteral("Baraki Traders"));
    auto unnamed = makeHost();
    setSetting(QStringLiteral("business_name"), QString());
    unnamed->start(business);
    EXPECT_EQ(http(unnamed->listeningPort(), "GET", "/ping").json.value(QStringLiteral("name")).toString(),
              QStringLiteral("Kestrovan"));
}

TEST_F(LocalHostServerTest, WrongPasswordsLockTheirAddressOutForTenMinutes)
{
    auto host = makeHost();
    host->start(business);
    const quint16 port = host->listeningPort();
    const QByteArray wrong = R"({"password":"guess"})";
    const QByteArray right = R"({"password":"front-desk"})";
    for (int i = 0; i < 5; ++i) {
        const HttpReply reply = http(port, "POST", "/auth", wrong);
        EXPECT_EQ(reply.status, 401);
        EXPECT_EQ(reply.body, R"({"error":"Incorrect password"})");
    }
    const HttpReply locked = http(port, "POST", "/auth", right);
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body, R"({"error":"Too many attempts. Try again later."})");
    EXPECT_EQ(http(port, "POST", "/auth", right, QStringLiteral("127.0.0.2")).status, 200) << "another address is not locked out";
    now += 10 * 60'000;
    EXPECT_EQ(http(port, "POST", "/auth", right).status, 200);
    EXPECT_EQ(http(port, "POST", "/auth", "not json").status, 401);
}

TEST_F(LocalHostServerTest, RequestsOutsideTheProtocolAreRefused)
{
    auto host = makeHost();
    host->start(business);
    const quint16 port = host->listeningPort();
    struct Case {
        const char* what;
        QByteArray method;
        QByteArray target;
        QByteArray body;
        int status;
    };
    const Case cases[] = {
        {"a sign-in body over 4 KiB", "POST", "/auth", "{\"password\":\"" + QByteArray(4100, 'a') + "\"}", 413},
        {"a sign-in by GET", "GET", "/auth", {}, 405},
        {"a ping by POST", "POST", "/ping", {}, 405},
        {"a plain GET of the session path", "GET", "/ws", {}, 405},
        {"another path", "GET", "/files", {}, 404},
    };
    for (const Case& c : cases)
        EXPECT_EQ(http(port, c.method, c.target, c.body).status, c.status) << c.what;

    // Only "/ws" with a valid token upgrades; a live session reached by another path would skip the sign-in.
    for (const char* elsewhere : {"/ping", "/auth", "/other"}) {
        QWebSocket sneaky;
        bool failed = false;
        QObject::connect(&sneaky, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), [&] { failed = true; });
        sneaky.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(QLatin1String(elsewhere))));
        processEventsUntil([&] { return failed || sneaky.state() == QAbstractSocket::ConnectedState; });
        EXPECT_NE(sneaky.state(), QAbstractSocket::ConnectedState) << elsewhere;
    }
    EXPECT_EQ(host->state().downloadsServed, 0);

    std::vector<std::unique_ptr<QWebSocket>> clients;
    for (int i = 0; i < 16; ++i) {
        clients.push_back(session(port, signIn(port)));
        ASSERT_TRUE(clients.back()) << i;
    }
    ASSERT_TRUE(processEventsUntil([&] { return host->state().downloadsServed == 16; }));
    QString refusal;
    EXPECT_FALSE(session(port, signIn(port), &refusal));
    EXPECT_TRUE(refusal.contains(QStringLiteral("503"))) << refusal.toStdString();
}

TEST_F(LocalHostServerTest, OpenConnectionsAreBoundedAndSilentOnesDropped)
{
    auto host = makeHost(std::nullopt, {}, 3, 300);
    host->start(business);
    const quint16 port = host->listeningPort();
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < 4; ++i) {
        silent.push_back(std::make_unique<QTcpSocket>());
        silent.back()->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
        ASSERT_TRUE(processEventsUntil([&] {
            const auto state = silent.back()->state();
            return state == QAbstractSocket::ConnectedState || state == QAbstractSocket::UnconnectedState;
        }));
    }
    EXPECT_EQ(silent[2]->state(), QAbstractSocket::ConnectedState);
    // The fourth is over the bound and closed at once; the others once they stayed silent.
    EXPECT_TRUE(processEventsUntil([&] { return silent[3]->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(processEventsUntil([&] {
        return std::all_of(silent.begin(), silent.end(),
                           [](const auto& s) { return s->state() == QAbstractSocket::UnconnectedState; });
    }));
    // Room again, and a live session outlives the limit.
    auto live = session(port, signIn(port));
    ASSERT_TRUE(live);
    const HttpReply before = http(port, "GET", "/ping");
    EXPECT_EQ(before.json.value(QStringLiteral("clients")).toInt(), 1);
    QTcpSocket later;
    later.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    EXPECT_TRUE(processEventsUntil([&] { return later.state() == QAbstractSocket::ConnectedState; })) << "there is room again";
    EXPECT_TRUE(processEventsUntil([&] { return later.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(live->state(), QAbstractSocket::ConnectedState);
}

TEST_F(LocalHostServerTest, ALiveClientSignsInWorksAndLearnsWhenTheHostStops)
{
    auto host = makeHost();
    host->start(business);
    auto connector = connectLiveDatabase();
    auto open = [&](const QString& password) {
        ConnectOutcome outcome;
        QObject receiver;
        connector->connect(
            QStringLiteral("127.0.0.1"), password, host->listeningPort(), &receiver,
            [&](std::shared_ptr<AppDatabase> db, std::exception_ptr error) { record(outcome, std::move(db), error); });
        EXPECT_TRUE(processEventsUntil([&] { return outcome.done; }));
        return outcome;
    };
    // As the business list does: first without a password, then with the one the user types.
    const ConnectOutcome refused = open(QString());
    EXPECT_FALSE(refused.db);
    EXPECT_EQ(refused.message, QStringLiteral("Incorrect password"));
    EXPECT_TRUE(refused.isAuthError);
    ConnectOutcome opened = open(QStringLiteral("front-desk"));
    ASSERT_TRUE(opened.db) << opened.message.value_or(QString()).toStdString();
    opened.db->setPref(QStringLiteral("typed_on_client"), QStringLiteral("1"));
    EXPECT_EQ(business->call([](AppDatabase& db) { return db.getPref(QStringLiteral("typed_on_client")); }), QStringLiteral("1"));
    EXPECT_TRUE(processEventsUntil([&] { return host->state().downloadsServed == 1; }));

    ActiveAccount::setRemoteConnected(true);
    const int lostBefore = ActiveAccount::remoteConnectionLost().get();
    host->stop();
    EXPECT_TRUE(processEventsUntil([&] { return ActiveAccount::remoteConnectionLost().get() == lostBefore + 1; }));
    EXPECT_FALSE(host->state().running);
    ActiveAccount::setRemoteConnected(false);
}

TEST(LanPasswordCheck, StoredFormsDecideHowTheTypedTextIsChecked)
{
    const QString hashed = hashPassword(QStringLiteral("front-desk"));
    // A bcrypt hash of "open sesame", made with the system's crypt.
    const QString bcrypt = QStringLiteral("$2b$04$vCnc9P7VCDcWxgPoMA3Nh.3bWDs6LHyWi/uTsvRil0SVhGvvBnua6");
    struct Case {
        const char* what;
        QString stored;
        QString typed;
        bool matches;
    };
    const Case cases[] = {
        {"no password", QString(), QStringLiteral("anything"), true},
        {"plain text, equal", QStringLiteral("front-desk"), QStringLiteral("front-desk"), true},
        {"plain text, another", QStringLiteral("front-desk"), QStringLiteral("front-des"), false},
        {"plain text, empty typed", QStringLiteral("front-desk"), QString(), false},
        {"a stored hash, right", hashed, QStringLiteral("front-desk"), true},
        {"a stored hash, its own text typed", hashed, hashed, false},
        {"bcrypt, right", bcrypt, QStringLiteral("open sesame"), true},
        {"bcrypt, wrong", bcrypt, QStringLiteral("open"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lanPasswordMatches(c.typed, c.stored), c.matches) << c.what;
}

// A connection from the given loopback address that sends a request head without its end,
// then keeps it alive with a byte now and then.
std::unique_ptr<QTcpSocket> halfSent(quint16 port, const QString& from)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(from));
    socket->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    socket->write("GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    return socket;
}

qint64 residentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

TEST_F(LocalHostServerTest, HalfSentRequestsNeverLockOutAnotherPeer)
{
    auto host = makeHost(std::nullopt, {}, 64, 10'000, 1500);
    host->start(business);
    const quint16 port = host->listeningPort();
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        for (auto& socket : slow)
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write("a");
    });
    drip.start(100);
    const auto openCount = [&] {
        return std::count_if(slow.begin(), slow.end(), [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; });
    };

    // Seventy from one address: all but a few are turned away, and another peer is answered at once.
    const qint64 before = residentKib();
    for (int i = 0; i < 70; ++i)
        slow.push_back(halfSent(port, QStringLiteral("127.0.0.2")));
    const auto settled = [&] {
        return std::none_of(slow.begin(), slow.end(), [](const auto& s) {
            return s->state() == QAbstractSocket::HostLookupState || s->state() == QAbstractSocket::ConnectingState;
        });
    };
    // However slow the build, what is asserted is waited for: the turned-away ones are closed.
    EXPECT_TRUE(processEventsUntil(
        [&] { return settled() && openCount() <= LocalHostServer::Options{}.maxConnectionsPerAddress; }, 10000))
        << openCount() << " open";
    QElapsedTimer answered;
    answered.start();
    EXPECT_EQ(http(port, "GET", "/ping").status, 200);
    std::printf("[figure] ping beside 70 half-sent requests of one address: %lld ms\n", static_cast<long long>(answered.elapsed()));

    // Seventy from ten addresses fill the host; the deadline from their first byte closes them
    // however they keep sending, and the peer after them is answered.
    slow.clear();
    for (int i = 0; i < 70; ++i)
        slow.push_back(halfSent(port, QStringLiteral("127.0.0.%1").arg(10 + i % 10)));
    EXPECT_TRUE(processEventsUntil([&] { return settled() && openCount() > 40; }, 10000)) << openCount() << " open";
    EXPECT_TRUE(processEventsUntil([&] { return openCount() == 0; }, 4000)) << openCount() << " still open";
    answered.restart();
    EXPECT_EQ(http(port, "GET", "/ping").status, 200);
    std::printf(
        "[figure] ping after 70 half-sent requests of ten addresses timed out: %lld ms; resident memory grew by %lld KiB\n",
        static_cast<long long>(answered.elapsed()), static_cast<long long>(residentKib() - before));
}

TEST_F(LocalHostServerTest, HeadsAndBodiesAreBoundedAsTheyArrive)
{
    auto host = makeHost();
    host->start(business);
    const quint16 port = host->listeningPort();
    struct Case {
        const char* what;
        QByteArray request;
        int status;
    };
    const Case cases[] = {
        {"a head of 1 MB", "GET /ping HTTP/1.1\r\nHost: h\r\nX-Big: " + QByteArray(1024 * 1024, 'a') + "\r\n\r\n", 400},
        {"another HTTP version", "GET /ping HTTP/9.9\r\nHost: h\r\n\r\n", 400},
        {"no request line", "GARBAGE\r\n\r\n", 400},
        {"a header without a name", "GET /ping HTTP/1.1\r\n: x\r\n\r\n", 400},
        {"two lengths", "POST /auth HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
        {"a chunked body", "POST /auth HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400},
        {"a body on the session path", "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nContent-Length: 5\r\n\r\nhello", 400},
        {"a plain ping", "GET /ping HTTP/1.0\r\n\r\n", 200},
    };
    for (const Case& c : cases) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
        ASSERT_TRUE(processEventsUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; })) << c.what;
        socket.write(c.request);
        QByteArray reply;
        processEventsUntil([&] {
            reply += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
        reply += socket.readAll();
        EXPECT_EQ(reply.mid(9, 3).toInt(), c.status) << c.what;
    }

    // A body of 256 MB to "/auth" is refused from its head; the host reads no more than a few KB of it.
    const qint64 before = residentKib();
    QTcpSocket sender;
    sender.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    ASSERT_TRUE(processEventsUntil([&] { return sender.state() == QAbstractSocket::ConnectedState; }));
    sender.write("POST /auth HTTP/1.1\r\nHost: h\r\nContent-Length: 268435456\r\n\r\n");
    const QByteArray chunk(64 * 1024, '{');
    qint64 sent = 0;
    QByteArray reply;
    processEventsUntil(
        [&] {
            reply += sender.readAll();
            while (sender.state() == QAbstractSocket::ConnectedState && sender.bytesToWrite() < 256 * 1024 && sent < 268435456) {
                sender.write(chunk);
                sent += chunk.size();
            }
            return sender.state() == QAbstractSocket::UnconnectedState;
        },
        10000);
    reply += sender.readAll();
    EXPECT_EQ(reply.mid(9, 3).toInt(), 413);
    EXPECT_EQ(sender.state(), QAbstractSocket::UnconnectedState);
    EXPECT_LT(sent, 64 * 1024 * 1024) << "the host kept reading";
    const qint64 grown = residentKib() - before;
    EXPECT_LT(grown, 32 * 1024) << "KiB";
    std::printf("[figure] 256 MB body to /auth: refused after %lld bytes were sent, resident memory grew by %lld KiB\n",
                static_cast<long long>(sent), static_cast<long long>(grown));
    EXPECT_EQ(http(port, "GET", "/ping").status, 200);
}

// Half-sent requests that are opened again the moment the host closes one, from the given
// addresses, until stopped (and never more than a bounded number in all).
class HeldCrowd {
public:
    HeldCrowd(quint16 port, QStringList addresses, int perAddress)
        : m_port(port)
    {
        for (const QString& address : addresses)
            for (int i = 0; i < perAddress; ++i)
                m_slots.push_back({address, halfSent(port, address)});
        QObject::connect(&m_renew, &QTimer::timeout, [this] { renew(); });
        m_renew.start(10);
    }

    int open() const
    {
        return static_cast<int>(std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& slot) {
            return slot.socket->state() == QAbstractSocket::ConnectedState;
        }));
    }
    int renewed() const { return m_renewed; }

private:
    struct Slot {
        QString address;
        std::unique_ptr<QTcpSocket> socket;
    };

    void renew()
    {
        constexpr int kMostRenewals = 3000;
        for (Slot& slot : m_slots) {
            if (slot.socket->state() == QAbstractSocket::ConnectedState) {
                slot.socket->write("a");
                continue;
            }
            if (slot.socket->state() != QAbstractSocket::UnconnectedState || m_renewed >= kMostRenewals)
                continue;
            slot.socket = halfSent(m_port, slot.address);
            ++m_renewed;
        }
    }

    quint16 m_port;
    std::vector<Slot> m_slots;
    QTimer m_renew;
    int m_renewed = 0;
};

QStringList crowdAddresses(int count)
{
    QStringList addresses;
    for (int i = 1; i <= count; ++i)
        addresses << QStringLiteral("127.0.2.%1").arg(i);
    return addresses;
}

// Half-sent requests kept up without pause, as many as the host takes, from a few addresses or
// from many: a desk that signed in before and a desk never seen are both answered all along.
TEST_F(LocalHostServerTest, HeldHalfSentRequestsKeepNeitherASignedInNorANewPeerOut)
{
    struct Case {
        const char* name;
        int addresses;
        int perAddress;
    };
    const Case cases[] = {
        {"eight addresses, eight each", 8, 8},
        {"seventy addresses, one each", 70, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = makeHost(std::nullopt, {}, 64, 10'000, 1500);
        host->start(business);
        const quint16 port = host->listeningPort();
        const QString known = QStringLiteral("127.0.3.1");
        const QString stranger = QStringLiteral("127.0.3.2");
        ASSERT_EQ(http(port, "POST", "/auth", R"({"password":"front-desk"})", known).status, 200);

        HeldCrowd crowd(port, crowdAddresses(c.addresses), c.perAddress);
        ASSERT_TRUE(processEventsUntil([&] { return crowd.open() >= 48; }, 10000)) << crowd.open() << " held";

        int asked = 0;
        int answeredKnown = 0;
        int answeredStranger = 0;
        QElapsedTimer held;
        held.start();
        // Three seconds: every held request reaches the deadline and is opened again meanwhile.
        while (held.elapsed() < 3000) {
            ++asked;
            answeredKnown += http(port, "GET", "/ping", {}, known).status == 200 ? 1 : 0;
            answeredStranger += http(port, "GET", "/ping", {}, stranger).status == 200 ? 1 : 0;
            processEventsUntil([] { return false; }, 200);
        }
        EXPECT_GT(crowd.renewed(), c.addresses * c.perAddress / 2) << "the crowd was closed and came back";
        EXPECT_EQ(answeredKnown, asked);
        EXPECT_EQ(answeredStranger, asked);
        EXPECT_EQ(http(port, "POST", "/auth", R"({"password":"front-desk"})", known).status, 200)
            << "the desk that signed in signs in again";
        std::printf("[figure] %s held: %d of %d pings of a signed-in desk and %d of %d of a new one answered in %lld ms\n",
                    c.name, answeredKnown, asked, answeredStranger, asked, static_cast<long long>(held.elapsed()));
    }
}

} // namespace
