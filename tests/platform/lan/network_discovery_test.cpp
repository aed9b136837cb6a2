#include "database/app_database.h"
#include "database/business_database.h"
#include "database/sqlcipher_setup.h"
#include "platform/lan/local_host_server.h"
#include "platform/lan/network_discovery.h"
#include "support/manual_sync_timers.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <atomic>

namespace {

const QHostAddress kLocal(QStringLiteral("127.0.0.1"));

// Each test begins with one open business at businesses.front(). Hosts and scans belong to the
// test body, so they are destroyed before the clock, timers and port kept here, which their
// callbacks use.
class NetworkDiscoveryTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        setUpBusiness(QStringLiteral("a.db"), QStringLiteral("Baraki Traders"));
    }

    // Waits for the database to open before writing the settings that a host will report. The
    // fixture keeps its own shared pointer in businesses, so a test may hand the returned one to a
    // host and forget it. A second business needs a file name of its own.
    std::shared_ptr<BusinessDatabase> setUpBusiness(const QString& file, const QString& name)
    {
        auto business = std::make_shared<BusinessDatabase>(path(file), databaseKeyForPassword(QStringLiteral("pw")));
        business->waitUntilOpen();
        businesses.push_back(business);
        setSetting(*business, QStringLiteral("lan_password"), QStringLiteral("front-desk"));
        setSetting(*business, QStringLiteral("business_name"), name);
        return business;
    }

    static void setSetting(BusinessDatabase& business, const QString& key, const QString& value)
    {
        business.call([&](AppDatabase& db) {
            // Removing the old row first lets the same key be set again: renaming a business in
            // the middle of a scan leaves one business_name row instead of two.
            db.customStatement(QStringLiteral("DELETE FROM pos_settings WHERE setting_key = ?"), {key});
            db.customStatement(
                QStringLiteral("INSERT INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES (?, 't', ?, ?)"),
                {AppDatabase::newId(), key, value});
        });
    }

    // A host that serves on httpPort tells that port; one on a port the system picks tells 54921.
    std::unique_ptr<LocalHostServer> startHost(std::shared_ptr<BusinessDatabase> business, quint16 httpPort = 0)
    {
        LocalHostServer::Options options;
        options.httpPort = httpPort;
        // Port 0 leaves the choice to the system, so several hosts can run side by side; tests ask
        // discoveryListeningPort() for the number they got.
        options.discoveryPort = 0;
        options.bindAddress = kLocal;
        // The host sees time move only when a test changes now. The callback holds the fixture's
        // address, so a host must not outlive it.
        options.clock = [this] { return now.load(); };
        options.addresses = [] { return QList<QHostAddress>(); };
        auto host = std::make_unique<LocalHostServer>(options);
        host->start(std::move(business));
        // A failed start is recorded with the host's own error text, but the test goes on: a fatal
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(host->state().running) << host->state().error.value_or(QString()).toStdString();
        return host;
    }

    // A scan whose every request goes to the given discovery ports on 127.0.0.1.
    std::unique_ptr<NetworkDiscovery> scanner(std::function<QList<quint16>()> ports)
    {
        NetworkDiscovery::Options options;
        options.timers = &timers;
        // With no interface addresses a blast calls send just once, so each listening host gives
        // one reply per blast and the expected reply counts stay simple.
        options.interfaceAddresses = [] { return QList<QHostAddress>(); };
        // The target address and port chosen by the scan are ignored. The ports function is asked
        // again at each send, so a test can change who hears a later blast. An empty list sends
        // nothing, yet the scan's own port is still noted.
        options.send = [this, ports](QUdpSocket& socket, const QByteArray& datagram, const QHostAddress&, quint16) {
            scanPort = socket.localPort();
            for (quint16 port : ports())
                socket.writeDatagram(datagram, kLocal, port);
            return true;
        };
        return std::make_unique<NetworkDiscovery>(options);
    }

    std::vector<std::shared_ptr<BusinessDatabase>> businesses;
    // Milliseconds: adding 1000 passes one second for the host. It is separate from the scan's
    // timers, so advancing one leaves the other where it was.
    std::atomic<qint64> now{1'000'000};
    ManualSyncTimers timers;
    // Stays 0 until a scan has sent its first request, so hand-written replies can be addressed
    // only after scanNetwork().
    quint16 scanPort = 0;
};

// A bare UDP peer that can play a host answering a scan or a desk asking a host. Its handler
// captures this, so the object has to stay at one address while the socket lives.
struct Replies {
    QUdpSocket socket;
    QList<QByteArray> received;
    explicit Replies(const QHostAddress& bindTo = kLocal)
    {
        socket.bind(bindTo, 0);
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
            // Qt does not signal readyRead again while an earlier datagram is still unread, so the
            // handler drains the queue; taking one per signal could leave later replies waiting
            // for good.
            while (socket.hasPendingDatagrams())
                received.append(socket.receiveDatagram().data());
        });
    }
    void send(const QByteArray& datagram, quint16 port) { socket.writeDatagram(datagram, kLocal, port); }
};

// The scan's timeline is walked by hand: requests go out at 0, 400 and 1200 ms, and the result is
// delivered at 4000 ms. Each step waits for that blast's reply before time moves on.
TEST_F(NetworkDiscoveryTest, AHostAnsweringEveryBlastIsListedOnceWithItsFirstReply)
{
    auto host = startHost(businesses.front());
    const quint16 port = host->discoveryListeningPort();
    auto discovery = scanner([port] { return QList<quint16>{port}; });
    std::optional<QList<DiscoveredServer>> result;
    discovery->scanNetwork([&](QList<DiscoveredServer> found) { result = found; });
    ASSERT_TRUE(processEventsUntil([&] { return discovery->repliesRead() == 1; }));
    // The later answers carry another name: only the first counts.
    setSetting(*businesses.front(), QStringLiteral("business_name"), QStringLiteral("Renamed"));
    timers.advance(400);
    ASSERT_TRUE(processEventsUntil([&] { return discovery->repliesRead() == 2; }));
    timers.advance(800);
    ASSERT_TRUE(processEventsUntil([&] { return discovery->repliesRead() == 3; }));
    // Three replies from a known host do not end the scan early; the callback waits for the full
    // time.
    EXPECT_FALSE(result);
    timers.advance(2800);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 1);
    const DiscoveredServer& server = result->front();
    EXPECT_EQ(server.name, QStringLiteral("Baraki Traders"));
    EXPECT_EQ(server.address, QStringLiteral("127.0.0.1"));
    // The port in the list is the one told in the reply body, not the UDP port the reply came
    // from.
    EXPECT_EQ(server.port, 54921);
    EXPECT_EQ(server.clients, 0);
    EXPECT_TRUE(server.requiresPassword);
    EXPECT_EQ(server.displayUrl(), QStringLiteral("127.0.0.1:54921"));
}

TEST_F(NetworkDiscoveryTest, TwoHostsAreListedInTheOrderOfTheirFirstReplies)
{
    auto first = startHost(businesses.front());
    // Two hosts on one computer differ by their ports.
    QTcpServer probe;
    // Listening briefly on port 0 finds a free port number, which is then released for the second
    // host. That host must be given its port explicitly, because otherwise both would tell 54921
    // and count as the same server at 127.0.0.1.
    probe.listen(kLocal, 0);
    const quint16 secondPort = probe.serverPort();
    probe.close();
    auto second = startHost(setUpBusiness(QStringLiteral("b.db"), QStringLiteral("Kabul Depot")), secondPort);
    const quint16 a = first->discoveryListeningPort();
    const quint16 b = second->discoveryListeningPort();
    bool both = false;
    // The first blast reaches only the second host.
    auto discovery = scanner([&] { return both ? QList<quint16>{a, b} : QList<quint16>{b}; });
    std::optional<QList<DiscoveredServer>> result;
    discovery->scanNetwork([&](QList<DiscoveredServer> found) { result = found; });
    ASSERT_TRUE(processEventsUntil([&] { return discovery->found().size() == 1; }));
    both = true;
    timers.advance(400);
    // Two hosts found after three replies: one from the second host's answer to the first blast,
    // then one from each host after the second blast. Waiting for the third reply makes sure the
    // repeated answer was read too.
    ASSERT_TRUE(processEventsUntil([&] { return discovery->found().size() == 2 && discovery->repliesRead() == 3; }));
    // 400 + 3600 reaches the 4000 ms end of the scan, passing the third blast on the way.
    timers.advance(3600);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 2);
    EXPECT_EQ((*result)[0].name, QStringLiteral("Kabul Depot"));
    EXPECT_EQ((*result)[0].port, secondPort);
    EXPECT_EQ((*result)[1].name, QStringLiteral("Baraki Traders"));
    EXPECT_EQ((*result)[1].port, 54921);
}

// Feeds fixed bodies to a scan and compares the list it delivers. Missing or null members fall
// back to port 54921, the name Unknown and a required password, while a member of the wrong type
// drops the whole reply. Entries are told apart by sender address and port, so one host seen at
// two addresses is listed twice.
TEST_F(NetworkDiscoveryTest, RepliesAreReadByTheirSenderAndTheirMembers)
{
    struct Case {
        const char* what;
        QList<QPair<QString, QByteArray>> replies; // from address, body
        QStringList listed;                        // displayUrl | name | requiresPassword
    };
    const QByteArray info = R"({"name":"Shop","port":54921,"clients":2,"uptime":75,"requiresPassword":false})";
    const Case cases[] = {
        {"one host through two of its addresses",
         {{"127.0.0.1", info}, {"127.0.0.2", info}},
         {"127.0.0.1:54921|Shop|0", "127.0.0.2:54921|Shop|0"}},
        {"missing members take their defaults", {{"127.0.0.1", "{}"}}, {"127.0.0.1:54921|Unknown|1"}},
        {"null members take their defaults",
         {{"127.0.0.1", R"({"name":null,"requiresPassword":null})"}},
         {"127.0.0.1:54921|Unknown|1"}},
        {"a port given as text", {{"127.0.0.1", R"({"name":"Shop","port":"54921"})"}}, {}},
        {"a password flag given as a number", {{"127.0.0.1", R"({"name":"Shop","requiresPassword":1})"}}, {}},
        {"a name given as a number", {{"127.0.0.1", R"({"name":7})"}}, {}},
        {"not an object", {{"127.0.0.1", "[1,2]"}, {"127.0.0.1", "KESTROVAN_DISCOVER"}}, {}},
        {"a reply over 4 KiB", {{"127.0.0.1", R"({"name":"Shop","pad":")" + QByteArray(4100, 'x') + R"("})"}}, {}},
        {"the same host and port twice",
         {{"127.0.0.1", info}, {"127.0.0.1", R"({"name":"Other","port":54921})"}},
         {"127.0.0.1:54921|Shop|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scan reaches nobody, so the replies it reads are the ones sent below.
        auto discovery = scanner([] { return QList<quint16>(); });
        std::optional<QList<DiscoveredServer>> result;
        discovery->scanNetwork([&](QList<DiscoveredServer> found) { result = found; });
        std::map<QString, std::unique_ptr<Replies>> from;
        for (const auto& [address, body] : c.replies) {
            // One socket per sender address: two replies from the same address leave through the
            // same socket, in the order of the case.
            auto& sender = from[address];
            if (!sender)
                sender = std::make_unique<Replies>(QHostAddress(address));
            sender->send(body, scanPort);
        }
        // repliesRead() also counts replies that are then rejected, so cases with an empty list
        // can still wait for their datagrams instead of passing before they arrive.
        ASSERT_TRUE(processEventsUntil([&] { return discovery->repliesRead() == c.replies.size(); }));
        timers.advance(4000);
        ASSERT_TRUE(result);
        QStringList listed;
        for (const DiscoveredServer& server : *result)
            listed << server.displayUrl() + "|" + server.name + "|" + QString::number(server.requiresPassword);
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(NetworkDiscoveryTest, AScanKeepsAtMostSixtyFourHosts)
{
    auto discovery = scanner([] { return QList<quint16>(); });
    std::optional<QList<DiscoveredServer>> result;
    discovery->scanNetwork([&](QList<DiscoveredServer> found) { result = found; });
    Replies sender;
    // The replies share one address and differ by port, 40000 to 40069, so they count as 70
    // separate hosts. All are read, but Host 0 to Host 63 fill the list and the last six are left
    // out.
    for (int i = 0; i < 70; ++i)
        sender.send(QStringLiteral(R"({"name":"Host %1","port":%2})").arg(i).arg(40000 + i).toUtf8(), scanPort);
    ASSERT_TRUE(processEventsUntil([&] { return discovery->repliesRead() == 70; }));
    timers.advance(4000);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 64);
    EXPECT_EQ(result->back().name, QStringLiteral("Host 63"));
}

// Replaces the send step to record targets, so no datagram leaves the computer. A loopback
// interface adds no broadcast address of its own; the general one is used in each case and comes
// last.
TEST_F(NetworkDiscoveryTest, RequestsGoToEachNetworksBroadcastAddressAndToAllThreeTimes)
{
    struct Case {
        const char* what;
        QList<QHostAddress> interfaces;
        QStringList perBlast;
    };
    const Case cases[] = {
        {"only a loopback interface", {QHostAddress(QStringLiteral("127.0.0.1"))}, {"255.255.255.255"}},
        {"two networks",
         {QHostAddress(QStringLiteral("10.1.2.3")), QHostAddress(QStringLiteral("192.168.5.7"))},
         {"10.1.2.255", "192.168.5.255", "255.255.255.255"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList sent;
        NetworkDiscovery::Options options;
        options.timers = &timers;
        options.interfaceAddresses = [&] { return c.interfaces; };
        options.send = [&](QUdpSocket&, const QByteArray& datagram, const QHostAddress& to, quint16 port) {
            EXPECT_EQ(datagram, QByteArray("KESTROVAN_DISCOVER"));
            EXPECT_EQ(port, 54922);
            sent << to.toString();
            return true;
        };
        NetworkDiscovery discovery(options);
        bool done = false;
        discovery.scanNetwork([&](QList<DiscoveredServer>) { done = true; });
        // The first blast goes out inside scanNetwork() itself, before any timer runs.
        EXPECT_EQ(sent, c.perBlast);
        timers.advance(400);
        EXPECT_EQ(sent, c.perBlast + c.perBlast);
        timers.advance(800);
        EXPECT_EQ(sent, c.perBlast + c.perBlast + c.perBlast);
        EXPECT_FALSE(done);
        timers.advance(2800);
        EXPECT_TRUE(done);
        // No fourth blast follows during the last 2800 ms: one target gives 3 sends in all, three
        // targets give 9.
        EXPECT_EQ(sent.size(), 3 * c.perBlast.size());
    }
}

TEST(NetworkDiscoveryTexts, BroadcastAddressAndUptime)
{
    // The last of four parts becomes 255. Text with three or five parts, or none, falls back to
    // the general broadcast address.
    EXPECT_EQ(NetworkDiscovery::_broadcastAddress(QStringLiteral("10.1.2.3")), QStringLiteral("10.1.2.255"));
    EXPECT_EQ(NetworkDiscovery::_broadcastAddress(QStringLiteral("10.1.2")), QStringLiteral("255.255.255.255"));
    EXPECT_EQ(NetworkDiscovery::_broadcastAddress(QStringLiteral("10.1.2.3.4")), QStringLiteral("255.255.255.255"));
    EXPECT_EQ(NetworkDiscovery::_broadcastAddress(QString()), QStringLiteral("255.255.255.255"));
    // The two largest units are shown and the rest is cut, not rounded: 3725 s is 1 h 2 min 5 s
    // and reads 1h 2m, and 90061 s reads 1d 1h. A zero second unit is kept, as in 1m 0s.
    const std::pair<qint64, const char*> uptimes[] = {{0, "0s"},      {42, "42s"},     {59, "59s"},      {60, "1m 0s"},
                                                      {75, "1m 15s"}, {3725, "1h 2m"}, {86400, "1d 0h"}, {90061, "1d 1h"}};
    for (const auto& [seconds, text] : uptimes) {
        DiscoveredServer server;
        server.uptime = seconds;
        EXPECT_EQ(server.uptimeFormatted(), QString::fromLatin1(text)) << seconds;
    }
}

// The host reads its requests in order, and answers them in order of its settings reads: once a
// later request from another socket is answered, every earlier one that was going to be is too.
TEST_F(NetworkDiscoveryTest, TheResponderAnswersOnlyTheExactRequestWithTheServerInformation)
{
    auto host = startHost(businesses.front());
    const quint16 port = host->discoveryListeningPort();
    Replies wrongs;
    // Near misses: a trailing newline, lower case, a leading space, padding with 60 spaces, and
    // bytes that are not valid UTF-8. The request has to match byte for byte.
    for (const QByteArray& wrong :
         {QByteArray("KESTROVAN_DISCOVER\n"), QByteArray("kestrovan_discover"), QByteArray(" KESTROVAN_DISCOVER"),
          QByteArray("KESTROVAN_DISCOVER") + QByteArray(60, ' '), QByteArray("\xff\xfe")})
        wrongs.send(wrong, port);
    Replies right;
    right.send("KESTROVAN_DISCOVER", port);
    ASSERT_TRUE(processEventsUntil([&] { return !right.received.isEmpty(); }));
    EXPECT_TRUE(wrongs.received.isEmpty());
    const QJsonObject reply = QJsonDocument::fromJson(right.received.front()).object();
    // QJsonObject returns its keys sorted, so this checks which members exist but not the order
    // they were written in.
    EXPECT_EQ(reply.keys(), QStringList({"clients", "name", "port", "requiresPassword", "uptime"}));
    // The raw bytes before uptime fix the written order and the compact form. Without an uptime
    // member after the first three the cut would not match and the check fails.
    EXPECT_EQ(right.received.front().left(right.received.front().indexOf(",\"uptime\"")),
              QByteArray(R"({"name":"Baraki Traders","port":54921,"clients":0)"));
}

TEST_F(NetworkDiscoveryTest, TheResponderAnswersAtMostTwentyRequestsASecondInAll)
{
    auto host = startHost(businesses.front());
    const quint16 port = host->discoveryListeningPort();
    Replies one;
    Replies other;
    // Thirty requests, fifteen from each of two sockets, arrive while the host's clock stands
    // still. A limit kept per sender would answer all of them; the shared one stops at 20.
    for (int i = 0; i < 15; ++i) {
        one.send("KESTROVAN_DISCOVER", port);
        other.send("KESTROVAN_DISCOVER", port);
    }
    ASSERT_TRUE(processEventsUntil([&] { return one.received.size() + other.received.size() == 20; }));
    // A second later the host answers again; by then the thirty before it were all handled.
    now += 1000;
    Replies later;
    later.send("KESTROVAN_DISCOVER", port);
    ASSERT_TRUE(processEventsUntil([&] { return !later.received.isEmpty(); }));
    // Still 20 after the clock moved on: the ten requests over the limit were dropped, not held
    // back for the next second.
    EXPECT_EQ(one.received.size() + other.received.size(), 20);
}

} // namespace
