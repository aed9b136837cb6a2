// What the service holds to under load that a client chooses: a body's own deadline, no body
// buffered before its key is known, no bytes taken ahead of an answer, the sign-in limits per
// client behind a proxy, and password checks that neither pass their allowance nor the memory.
#include "cloud/cloud_service_fixture.h"
#include "http_server.h"
#include "pg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <vector>

namespace {

constexpr qint64 megabyte = 1024 * 1024;

QByteArray limitsRequestHead(const QByteArray& method, const QByteArray& path, qint64 length, const QByteArray& extra = {})
{
    return method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + extra
        + "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

// One raw connection the test drives by hand: what was written, and the answer once it came.
class LimitsClient {
public:
    explicit LimitsClient(quint16 port, const QHostAddress& source = {})
    {
        if (!source.isNull())
            m_socket.bind(source);
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(5000);
    }
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    // Reads what arrived; the status once a whole head is in, else 0.
    int poll()
    {
        if (m_socket.bytesAvailable() > 0 || m_socket.waitForReadyRead(1))
            m_received += m_socket.readAll();
        return m_received.indexOf("\r\n\r\n") > 0 ? m_received.mid(9, 3).toInt() : 0;
    }
    int waitForStatus(int limitMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < limitMs) {
            if (const int status = poll())
                return status;
            if (m_socket.state() != QAbstractSocket::ConnectedState && m_socket.bytesAvailable() == 0)
                break;
        }
        return poll();
    }
    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QTcpSocket& socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

// Runs the event loop for ms, so an in-process server reads and answers meanwhile.
void limitsSpin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

// The server in this process, with short limits, answering 200 with the size of the body read.
class LimitsServer {
public:
    explicit LimitsServer(HttpLimits limits, HttpServer::Admission admission = {})
        : server(
              [this](const HttpRequest& request) {
                  ++handled;
                  return HttpResponse{200, QByteArray::number(request.body.size())};
              },
              limits, 2, nullptr, std::move(admission))
    {
        port = server.listen(QHostAddress::LocalHost, 0, std::nullopt);
    }
    std::atomic<int> handled{0};
    HttpServer server;
    quint16 port = 0;
};

// Writes bytes in pieces over ms while the server runs; the status if an answer came meanwhile.
int limitsDribble(LimitsClient& client, const QByteArray& bytes, int pieces, int ms)
{
    for (int i = 0; i < pieces; ++i) {
        client.send(bytes.mid(i * bytes.size() / pieces, (i + 1) * bytes.size() / pieces - i * bytes.size() / pieces));
        limitsSpin(ms / pieces);
        if (const int status = client.poll())
            return status;
    }
    return 0;
}

TEST(CloudHttpLimits, TheBodyHasItsOwnDeadlineFromTheEndOfTheHeaders)
{
    HttpLimits limits;
    limits.headerTimeoutMs = 400;
    limits.bodyTimeoutMs = 1500;
    LimitsServer served(limits);
    ASSERT_NE(served.port, 0);
    const QByteArray body(2000, 'x');
    struct Case {
        const char* name;
        int headMs; // the head written over this long, then the body over bodyMs
        int bodyMs;
        int status;
    };
    const Case cases[] = {
        {"a body slower than the head's limit but within its own", 0, 900, 200},
        {"a body past its own deadline", 0, 2400, 408},
        {"a head past its limit", 800, 0, 408},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LimitsClient client(served.port);
        const QByteArray head = limitsRequestHead("POST", "/x", body.size());
        int status = limitsDribble(client, head, c.headMs > 0 ? 8 : 1, c.headMs);
        if (status == 0)
            status = limitsDribble(client, body, c.bodyMs > 0 ? 12 : 1, c.bodyMs);
        if (status == 0) {
            for (int i = 0; i < 200 && !status; ++i) {
                limitsSpin(10);
                status = client.poll();
            }
        }
        EXPECT_EQ(status, c.status);
    }
}

TEST(CloudHttpLimits, ALargeBodyIsReadOnlyOnceItsHeadersAreLetIn)
{
    std::atomic<int> asked{0};
    LimitsServer served(HttpLimits{}, [&](const HttpRequest& head) -> std::optional<HttpResponse> {
        ++asked;
        if (head.header("x-api-key") == "good")
            return std::nullopt;
        return HttpResponse{401, HttpServer::errorBody(401, QStringLiteral("no"))};
    });
    ASSERT_NE(served.port, 0);
    struct Case {
        const char* name;
        QByteArray key;
        qint64 length;
        int status;
        int asks;
    };
    const Case cases[] = {
        {"a small body is read unasked", "bad", 60 * 1024, 200, 0},
        {"a large body with a refused key is answered from its headers", "bad", 4 * megabyte, 401, 1},
        {"a large body with a good key is read whole", "good", 4 * megabyte, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked = 0;
        const int handledBefore = served.handled;
        LimitsClient client(served.port);
        client.send(limitsRequestHead("POST", "/x", c.length, "x-api-key: " + c.key + "\r\n"));
        // Nothing of the body is sent until the check has answered or let it in.
        limitsSpin(150);
        int status = client.poll();
        if (status == 0) {
            client.send(QByteArray(c.length, 'x'));
            for (int i = 0; i < 500 && !status; ++i) {
                limitsSpin(10);
                status = client.poll();
            }
        }
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(asked, c.asks);
        EXPECT_EQ(served.handled - handledBefore, c.status == 200 ? 1 : 0);
    }
}

class CloudLimitsTest : public CloudServiceTest {
protected:
    // The service's memory after the load: within 50 MB of what it held before.
    void expectMemoryBack(qint64 before, const char* after)
    {
        qint64 now = 0;
        // Freed pages reach the system a moment later.
        for (int i = 0; i < 20; ++i) {
            now = service->residentBytes();
            if (now - before < 50 * megabyte)
                break;
            QThread::msleep(100);
        }
        EXPECT_LT(now - before, 50 * megabyte) << after << ": " << before / megabyte << " MB before, " << now / megabyte << " MB after";
    }

    QByteArray wrongLogin(const QString& email) const
    {
        return QJsonDocument(QJsonObject{{"deviceId", "thief"}, {"email", email}, {"password", "guess"}}).toJson(QJsonDocument::Compact);
    }
};

TEST_F(CloudLimitsTest, HalfSentBodiesWithoutAKnownKeyAreNeverBuffered)
{
    const CloudTenant shop = registerTenant(*calls, QStringLiteral("shop@limits.test"));
    const qint64 before = service->residentBytes();
    ASSERT_GT(before, 0);
    std::vector<std::unique_ptr<LimitsClient>> clients;
    const QByteArray half(2 * megabyte, ' ');
    for (int i = 0; i < 50; ++i) {
        clients.push_back(std::make_unique<LimitsClient>(service->port()));
        clients.back()->send(limitsRequestHead("POST", "/api/mobile/v1/sync/push", 4 * megabyte,
                                               "x-api-key: kdk_not-a-key-" + QByteArray::number(i) + "\r\nx-device-id: d\r\n"));
        clients.back()->send(half);
    }
    int refused = 0;
    for (auto& client : clients)
        refused += client->waitForStatus(20000) == 401 ? 1 : 0;
    EXPECT_EQ(refused, 50);
    expectMemoryBack(before, "50 half-sent 4 MB bodies with unknown keys");
    // The business's own device still pushes a large body.
    QJsonArray ops;
    for (int i = 0; i < 40; ++i)
        ops.append(op(QStringLiteral("big-%1").arg(i), QStringLiteral("products"),
                      QJsonObject{{"id", QStringLiteral("p%1").arg(i)}, {"name", QString(5000, QLatin1Char('n'))}}));
    EXPECT_EQ(pushOps(shop, ops).status, 200);
}

TEST_F(CloudLimitsTest, BytesSentAheadOfAnAnswerWaitUnread)
{
    const qint64 before = service->residentBytes();
    LimitsClient client(service->port());
    const QByteArray wrong = wrongLogin(QStringLiteral("nobody@limits.test"));
    client.send(limitsRequestHead("POST", "/api/mobile/v1/login", wrong.size()) + wrong);
    // While the password is checked, 200 MB more arrive on the same connection.
    const QByteArray stream(8 * megabyte, 'a');
    QElapsedTimer clock;
    clock.start();
    qint64 written = 0;
    while (written < 200 * megabyte && clock.elapsed() < 20000 && client.connected()) {
        if (client.socket().bytesToWrite() < 16 * megabyte) {
            client.socket().write(stream);
            written += stream.size();
        }
        client.socket().waitForBytesWritten(20);
        client.poll();
    }
    EXPECT_EQ(client.poll(), 401);
    expectMemoryBack(before, "one connection streaming while its sign-in was answered");
}

TEST_F(CloudLimitsTest, FiftyWrongPasswordsAtOnceCheckOnlyTheAllowanceAndGiveTheMemoryBack)
{
    const CloudTenant shop = registerTenant(*calls, QStringLiteral("owner@limits.test"));
    // Two checks at a time, as --password-checks 2 asks.
    service = std::make_unique<CloudServiceProcess>(conninfo);
    ASSERT_TRUE(service->start({QStringLiteral("--password-checks"), QStringLiteral("2")})) << service->output().toStdString();
    const qint64 before = service->residentBytes();
    const qint64 peakBefore = service->residentBytes(true);
    std::vector<std::unique_ptr<LimitsClient>> clients;
    const QByteArray wrong = wrongLogin(shop.email);
    for (int i = 0; i < 50; ++i) {
        clients.push_back(std::make_unique<LimitsClient>(service->port()));
        clients.back()->send(limitsRequestHead("POST", "/api/mobile/v1/login", wrong.size()) + wrong);
    }
    std::map<int, int> statuses;
    for (auto& client : clients)
        ++statuses[client->waitForStatus(60000)];
    EXPECT_EQ(statuses[401], 10) << "the account's allowance, however many arrive at once";
    EXPECT_EQ(statuses[429], 40);
    // At most two hashes of 64 MB were ever held at once, beyond what the start held.
    EXPECT_LT(service->residentBytes(true) - std::max(peakBefore, before), 2 * 64 * megabyte + 40 * megabyte);
    expectMemoryBack(before, "50 wrong passwords at once");
}

TEST_F(CloudLimitsTest, BehindATrustedProxyEachClientHasItsOwnAddressLimit)
{
    const CloudTenant shop = registerTenant(*calls, QStringLiteral("shop@proxy.test"));
    const QByteArray right = QJsonDocument(QJsonObject{{"deviceId", "desk-2"}, {"email", shop.email}, {"password", shop.password}})
                                 .toJson(QJsonDocument::Compact);
    struct Case {
        const char* name;
        QStringList arguments;
        int ownerStatus; // the owner's sign-in through the proxy after 100 failures of others
    };
    const Case cases[] = {
        {"the proxy listed: the forwarded address counts", {QStringLiteral("--trusted-proxy"), QStringLiteral("127.0.0.1")}, 200},
        {"no proxy listed: the forwarded address is ignored, the proxy counts", {}, 429},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service = std::make_unique<CloudServiceProcess>(conninfo);
        ASSERT_TRUE(service->start(c.arguments)) << service->output().toStdString();
        calls = std::make_unique<CloudCalls>(service->address());
        {
            PgConnection db(conninfo);
            db.exec("DELETE FROM login_failures");
        }
        // Twenty at a time, each a stranger's wrong password from its own client.
        for (int batch = 0; batch < 5; ++batch) {
            std::vector<std::unique_ptr<LimitsClient>> strangers;
            for (int i = batch * 20; i < batch * 20 + 20; ++i) {
                const QByteArray wrong = wrongLogin(QStringLiteral("stranger%1@proxy.test").arg(i));
                strangers.push_back(std::make_unique<LimitsClient>(service->port()));
                strangers.back()->send(limitsRequestHead("POST", "/api/mobile/v1/login", wrong.size(),
                                                         "X-Forwarded-For: 203.0.113." + QByteArray::number(i) + "\r\n")
                                       + wrong);
            }
            for (auto& stranger : strangers)
                ASSERT_EQ(stranger->waitForStatus(30000), 401);
        }
        const CloudAnswer owner = calls->raw(
            limitsRequestHead("POST", "/api/mobile/v1/login", right.size(), "X-Forwarded-For: 198.51.100.7\r\n") + right);
        EXPECT_EQ(owner.status, c.ownerStatus) << owner.body.toStdString();
    }
}

} // namespace
