#include "platform/lan/local_host_server.h"

#include "base/log.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/business_database.h"
#include "domain/settings/lan_settings.h"
#include "platform/business_files/active_account.h"
#include "platform/lan/database_server.h"
#include "platform/lan/network_thread.h"

#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <thread>

namespace {

constexpr const char* kTag = "LocalHostServer";
constexpr qint64 kTokenLifetimeMs = 300'000;
constexpr int kMaxFailures = 5;
constexpr qint64 kLockoutMs = 10 * 60'000;
constexpr qsizetype kMaxAuthBody = 4096;
constexpr int kMaxSessions = 16;
constexpr qint64 kMaxDiscoveryRequest = 64;
constexpr std::size_t kMaxDiscoveryAnswers = 20; // a second, whoever asks

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 503:
        return "Service Unavailable";
    default:
        return "Internal Server Error";
    }
}

QByteArray response(int status, const QByteArray& json)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " " + reasonOf(status) + "\r\n";
    if (!json.isEmpty())
        out += "Content-Type: application/json; charset=utf-8\r\n";
    out += "Content-Length: " + QByteArray::number(json.size()) + "\r\nConnection: close\r\n\r\n" + json;
    return out;
}

// One answer per connection: written whole, then the connection closes.
void answer(QTcpSocket* socket, int status, const QByteArray& json = {})
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write(response(status, json));
    socket->disconnectFromHost();
}

// A refusal while the sender may still be sending: what it pushes meanwhile is read and
// dropped for a moment, so the close does not reset the connection under the answer.
void refuseMidRequest(QTcpSocket* socket, int status)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    constexpr qint64 kLingerBytes = 16 * 1024 * 1024;
    constexpr int kLingerMs = 1000;
    socket->write(response(status, {}));
    auto* linger = new QObject(socket);
    auto dropped = std::make_shared<qint64>(socket->skip(socket->bytesAvailable()));
    QObject::connect(socket, &QTcpSocket::readyRead, linger, [socket, dropped] {
        *dropped += socket->skip(socket->bytesAvailable());
        if (*dropped > kLingerBytes)
            socket->abort();
    });
    QTimer::singleShot(kLingerMs, linger, [socket] { socket->disconnectFromHost(); });
}

QByteArray errorJson(const QString& text)
{
    OrderedJson object = OrderedJson::object();
    object.set(QStringLiteral("error"), text);
    return object.toJson().toUtf8();
}

bool sameToken(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    unsigned char difference = x.size() == y.size() ? 0 : 1;
    for (qsizetype i = 0; i < x.size(); ++i)
        difference |= static_cast<unsigned char>(x[i] ^ (i < y.size() ? y[i] : 0));
    return difference == 0;
}

// One request of the plain protocol, read whole by the gate below.
struct PlainRequest {
    QByteArray method;
    QUrl url;
    bool upgrade = false;
    QByteArray body;
};

// What the gate makes of the bytes a connection sent so far.
struct HeadVerdict {
    enum Kind { Incomplete, Refused, Complete } kind = Incomplete;
    int status = 0;            // for Refused
    qsizetype length = 0;      // head and body, for Complete
    PlainRequest request;      // for Complete
    bool websocket = false;    // a "/ws" upgrade, handed to the HTTP server as it stands
};

bool isToken(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!plain && !QByteArrayView("!#$%&'*+-.^_`|~").contains(c))
            return false;
    }
    return true;
}

// Reads the head and body of one request from what has arrived, never more than the limits:
// a head that is malformed, too long or of another HTTP version is refused with 400, a body
// over its limit with 413, both as soon as it shows.
HeadVerdict judgeRequest(const QByteArray& seen, qsizetype headLimit, qsizetype bodyLimit)
{
    HeadVerdict verdict;
    const qsizetype headEnd = seen.indexOf("\r\n\r\n");
    if (headEnd < 0 || headEnd + 4 > headLimit) {
        if (headEnd >= 0 || seen.size() >= headLimit) {
            verdict.kind = HeadVerdict::Refused;
            verdict.status = 400;
        }
        return verdict;
    }
    const auto refuse = [&](int status) {
        verdict.kind = HeadVerdict::Refused;
        verdict.status = status;
        return verdict;
    };
    // Every line of the head with its own "\r\n"; the split leaves an empty last piece.
    QList<QByteArray> lines = seen.left(headEnd + 2).split('\n');
    lines.removeLast();
    const QList<QByteArray> first = lines.first().chopped(lines.first().endsWith('\r') ? 1 : 0).split(' ');
    if (first.size() != 3 || !isToken(first[0]) || !first[1].startsWith('/')
        || (first[2] != "HTTP/1.1" && first[2] != "HTTP/1.0"))
        return refuse(400);
    std::optional<qsizetype> contentLength;
    QByteArray upgrade;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].endsWith('\r'))
            return refuse(400);
        const QByteArray line = lines[i].chopped(1);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.left(colon)))
            return refuse(400);
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qlonglong length = value.toLongLong(&ok);
            if (!ok || length < 0 || contentLength || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return refuse(400);
            contentLength = static_cast<qsizetype>(std::min<qlonglong>(length, std::numeric_limits<qsizetype>::max() / 2));
        } else if (name == "transfer-encoding") {
            // Bodies come with their length; a chunked one could not be bounded before it is read.
            return refuse(400);
        } else if (name == "upgrade") {
            upgrade = value;
        }
    }
    PlainRequest& request = verdict.request;
    request.method = first[0];
    request.url = QUrl(QString::fromLatin1(first[1]));
    if (!request.url.isValid())
        return refuse(400);
    request.upgrade = !upgrade.isEmpty();
    const qsizetype bodyLength = contentLength.value_or(0);
    verdict.websocket = request.url.path() == QLatin1String("/ws") && upgrade.toLower() == "websocket";
    if (verdict.websocket && bodyLength > 0)
        return refuse(400);
    if (bodyLength > bodyLimit)
        return refuse(413);
    if (seen.size() < headEnd + 4 + bodyLength)
        return verdict; // the body is still on its way
    verdict.kind = HeadVerdict::Complete;
    verdict.length = headEnd + 4 + bodyLength;
    request.body = seen.mid(headEnd + 4, bodyLength);
    return verdict;
}

// Keeps the number of open connections in bounds, in all and per address, and reads each
// request itself as its bytes arrive: the socket's buffer holds no more than one allowed
// request, a connection that begins no request in time or does not finish it within the
// deadline from its first byte is closed, and only a complete "/ws" upgrade reaches the HTTP
// server (the plain requests are answered by the host directly).
//
// Half-sent requests cannot crowd everybody out: some slots are kept for addresses that
// signed in, each address opens only so many connections in a while, and when the slots of
// strangers are full the one that has been sending its request longest makes way for the
// newcomer (a peer that asks properly is answered within milliseconds, long before its turn).
class BoundedTcpServer : public QTcpServer {
public:
    static constexpr qint64 kMadeWayCoolingMs = 2000;

    struct Limits {
        int maxConnections = 64;
        int reservedForSignedIn = 8;
        int maxPerAddress = 8;
        int maxNewPerAddress = 30;
        int rateWindowMs = 10'000;
        int idleMs = 10'000;
        int requestDeadlineMs = 5'000;
        qsizetype headLimit = 8 * 1024;
        qsizetype bodyLimit = 4 * 1024;
    };
    using PlainHandler = std::function<void(QTcpSocket*, const PlainRequest&)>;

    BoundedTcpServer(Limits limits, PlainHandler plain, QObject* parent)
        : QTcpServer(parent)
        , m_limits(limits)
        , m_plain(std::move(plain))
    {
        m_clock.start();
    }

    int pendingFrom(const QString& address) const
    {
        const auto found = m_pending.find(address);
        return found == m_pending.end() ? 0 : found->second;
    }

    // An address that signed in: it may take the kept slots and is not held to the rate.
    void markSignedIn(const QString& address)
    {
        constexpr std::size_t kMaxRemembered = 256;
        if (m_signedIn.size() >= kMaxRemembered && !m_signedIn.contains(address))
            m_signedIn.erase(m_signedIn.begin());
        m_signedIn.insert(address);
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        const QString address = socket->peerAddress().toString();
        const bool signedIn = m_signedIn.contains(address);
        if (!admit(address, signedIn)) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        ++m_open;
        if (!signedIn)
            ++m_openByStrangers;
        ++m_pending[address];
        // A stranger stays in the line of those that make way until its request is whole; one
        // refused or timed out stays in it while it lingers.
        const quint64 order = m_nextOrder++;
        if (!signedIn)
            m_strangersSending.emplace(order, socket);
        connect(socket, &QObject::destroyed, this, [this, signedIn, order] {
            --m_open;
            if (!signedIn)
                --m_openByStrangers;
            m_strangersSending.erase(order);
        });
        // What the kernel holds beyond this waits there: a sender cannot make the host buffer more.
        socket->setReadBufferSize(m_limits.headLimit + m_limits.bodyLimit + 1);
        auto* gate = new QObject(socket);
        gate->setProperty("order", order);
        connect(gate, &QObject::destroyed, this, [this, address] {
            if (auto found = m_pending.find(address); found != m_pending.end() && --found->second <= 0)
                m_pending.erase(found);
        });
        QTimer::singleShot(m_limits.idleMs, gate, [socket, gate] {
            if (!gate->property("spoke").toBool())
                socket->abort();
        });
        connect(socket, &QTcpSocket::readyRead, gate, [this, socket, gate] { examine(socket, gate); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    bool admit(const QString& address, bool signedIn)
    {
        if (pendingFrom(address) >= m_limits.maxPerAddress)
            return false;
        if (!signedIn && !withinRate(address))
            return false;
        // A small host keeps at most a quarter of its slots.
        const int reserved = std::clamp(m_limits.reservedForSignedIn, 0, m_limits.maxConnections / 4);
        const int strangersCap = std::max(1, m_limits.maxConnections - reserved);
        const bool full = m_open >= m_limits.maxConnections || (!signedIn && m_openByStrangers >= strangersCap);
        if (!full)
            return true;
        // An address that had to make way lately does not take another's place: a crowd that is
        // turned out and comes back at once cannot push out in turn the newcomer it let in.
        const qint64 at = m_clock.elapsed();
        if (const auto cooling = m_madeWay.find(address); cooling != m_madeWay.end()) {
            if (at < cooling->second)
                return false;
            m_madeWay.erase(cooling);
        }
        // The stranger sending longest makes way; deleted now, so the counts are right at once.
        if (m_strangersSending.empty())
            return false;
        QTcpSocket* oldest = m_strangersSending.begin()->second;
        m_madeWay[oldest->peerAddress().toString()] = at + kMadeWayCoolingMs;
        oldest->abort();
        delete oldest;
        return m_open < m_limits.maxConnections && (signedIn || m_openByStrangers < strangersCap);
    }

    bool withinRate(const QString& address)
    {
        const qint64 at = m_clock.elapsed();
        const auto forget = [&](std::deque<qint64>& times) {
            while (!times.empty() && at - times.front() >= m_limits.rateWindowMs)
                times.pop_front();
        };
        // Addresses gone quiet are dropped now and then, so a crowd of them leaves nothing behind.
        if (++m_sinceSweep >= 256) {
            m_sinceSweep = 0;
            for (auto it = m_recent.begin(); it != m_recent.end();) {
                forget(it->second);
                it = it->second.empty() ? m_recent.erase(it) : std::next(it);
            }
            for (auto it = m_madeWay.begin(); it != m_madeWay.end();)
                it = at >= it->second ? m_madeWay.erase(it) : std::next(it);
        }
        std::deque<qint64>& times = m_recent[address];
        forget(times);
        if (static_cast<int>(times.size()) >= m_limits.maxNewPerAddress)
            return false;
        times.push_back(at);
        return true;
    }

private:
    void examine(QTcpSocket* socket, QObject* gate)
    {
        if (gate->property("done").toBool())
            return;
        if (!gate->property("spoke").toBool()) {
            gate->setProperty("spoke", true);
            QTimer::singleShot(m_limits.requestDeadlineMs, gate, [socket, gate] {
                gate->setProperty("done", true);
                gate->deleteLater();
                refuseMidRequest(socket, 408);
            });
        }
        const HeadVerdict verdict = judgeRequest(socket->peek(socket->bytesAvailable()), m_limits.headLimit, m_limits.bodyLimit);
        switch (verdict.kind) {
        case HeadVerdict::Incomplete:
            return;
        case HeadVerdict::Refused:
            delete gate;
            refuseMidRequest(socket, verdict.status);
            return;
        case HeadVerdict::Complete:
            break;
        }
        // The request is whole: no more reading, no more deadline, and it is answered in turn.
        m_strangersSending.erase(gate->property("order").toULongLong());
        delete gate;
        if (verdict.websocket) {
            // Left in the buffer for the HTTP server, which upgrades the connection or refuses it.
            socket->setReadBufferSize(0);
            addPendingConnection(socket);
            QPointer<QTcpSocket> target(socket);
            QMetaObject::invokeMethod(
                socket,
                [target] {
                    if (target && target->bytesAvailable() > 0)
                        emit target->readyRead();
                },
                Qt::QueuedConnection);
            return;
        }
        socket->read(verdict.length);
        m_plain(socket, verdict.request);
    }

    Limits m_limits;
    PlainHandler m_plain;
    int m_open = 0;
    int m_openByStrangers = 0;
    std::map<QString, int> m_pending; // connections still sending their request, by address
    std::map<quint64, QTcpSocket*> m_strangersSending; // by the order they came in
    quint64 m_nextOrder = 0;
    std::set<QString> m_signedIn;
    std::map<QString, std::deque<qint64>> m_recent; // when each address opened its connections
    std::map<QString, qint64> m_madeWay;            // until when an address that made way may not take a place
    int m_sinceSweep = 0;
    QElapsedTimer m_clock;
};

} // namespace

// The host's sockets, tokens and lockouts; lives and is touched only on the network thread.
class LocalHostCore : public QAbstractHttpServer {
public:
    LocalHostCore(std::shared_ptr<BusinessDatabase> business, const LocalHostServer::Options& options,
                  std::function<void(int)> sessionsChanged)
        : m_business(std::move(business))
        , m_options(options)
        , m_sessionsChanged(std::move(sessionsChanged))
    {
        m_database = new DatabaseServer(m_business, this);
        connect(m_database, &DatabaseServer::channelCountChanged, this, [this](int count) { m_sessionsChanged(count); });
        connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
            while (hasPendingWebSocketConnections()) {
                std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
                socket->setParent(nullptr);
                m_database->serve(socket.release());
            }
        });
    }

    ~LocalHostCore() override
    {
        delete m_database;
        m_database = nullptr;
        for (auto& [id, check] : m_checks)
            check.join();
    }

    // Binds TCP and UDP; the error text on failure.
    std::optional<QString> bindSockets()
    {
        BoundedTcpServer::Limits limits;
        limits.maxConnections = m_options.maxConnections;
        limits.reservedForSignedIn = m_options.reservedForSignedIn;
        limits.maxPerAddress = m_options.maxConnectionsPerAddress;
        limits.maxNewPerAddress = m_options.maxNewConnectionsPerAddress;
        limits.rateWindowMs = m_options.rateWindowMs;
        limits.idleMs = m_options.idleConnectionMs;
        limits.requestDeadlineMs = m_options.requestDeadlineMs;
        limits.bodyLimit = kMaxAuthBody;
        m_tcp = new BoundedTcpServer(limits, [this](QTcpSocket* socket, const PlainRequest& request) { plainRequest(socket, request); }, this);
        if (!m_tcp->listen(m_options.bindAddress, m_options.httpPort))
            return m_tcp->errorString();
        QAbstractHttpServer::bind(m_tcp);
        m_udp = new QUdpSocket(this);
        if (!m_udp->bind(m_options.bindAddress, m_options.discoveryPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
            return m_udp->errorString();
        _listenDiscovery(m_udp);
        return std::nullopt;
    }

    quint16 boundHttpPort() const { return m_tcp ? m_tcp->serverPort() : 0; }
    quint16 boundDiscoveryPort() const { return m_udp ? m_udp->localPort() : 0; }

protected:
    // Reached only by a complete "/ws" upgrade (the gate answers everything else). Answers
    // false exactly when the upgrade is not granted: the server upgrades whatever it is told was
    // handled.
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        const bool upgrade = !request.value("upgrade").isEmpty();
        if (request.url().path() != QLatin1String("/ws"))
            return refuse(socket, 404, upgrade);
        if (request.method() != QHttpServerRequest::Method::Get || request.value("upgrade").toLower() != "websocket")
            return refuse(socket, 405, upgrade);
        const QString token = QUrlQuery(request.url()).queryItemValue(QStringLiteral("token"));
        if (!takeToken(token))
            return refuse(socket, 401, upgrade);
        if (!m_database || m_database->channelCount() >= kMaxSessions)
            return refuse(socket, 503, upgrade);
        // Handled and nothing written: the server upgrades the connection.
        return true;
    }

    // Reached only for refused upgrades, which were answered already.
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    // "/ping" and "/auth", and every refusal of a request that is not a "/ws" upgrade.
    void plainRequest(QTcpSocket* socket, const PlainRequest& request)
    {
        const QString path = request.url.path();
        if (path == QLatin1String("/ws"))
            return answer(socket, 405);
        if (path == QLatin1String("/ping")) {
            if (request.method != "GET" || request.upgrade)
                return answer(socket, 405);
            return ping(socket);
        }
        if (path == QLatin1String("/auth")) {
            if (request.method != "POST" || request.upgrade)
                return answer(socket, 405);
            return signIn(request.body, socket);
        }
        answer(socket, 404);
    }

    bool refuse(QTcpSocket* socket, int status, bool upgrade)
    {
        answer(socket, status);
        return !upgrade;
    }

    qint64 now() const { return m_options.clock(); }

    bool takeToken(const QString& presented)
    {
        // Every token is compared, so the time says nothing about which one came close.
        std::optional<QString> found;
        for (const auto& [token, issued] : m_tokens) {
            if (sameToken(token, presented))
                found = token;
        }
        if (!found)
            return false;
        const qint64 issued = m_tokens[*found];
        m_tokens.erase(*found);
        return now() - issued <= kTokenLifetimeMs;
    }

    // Runs work on a short-lived thread and its answer back here.
    template <class Work, class Then>
    void offThread(Work work, Then then)
    {
        const int id = m_nextCheck++;
        m_checks.emplace(id, std::thread([this, id, work = std::move(work), then = std::move(then)]() mutable {
                             auto result = work();
                             // Posted to this object, which joins every such thread before it goes.
                             QMetaObject::invokeMethod(
                                 this,
                                 [this, id, then = std::move(then), result = std::move(result)]() mutable {
                                     if (auto done = m_checks.find(id); done != m_checks.end()) {
                                         done->second.join();
                                         m_checks.erase(done);
                                     }
                                     then(std::move(result));
                                 },
                                 Qt::QueuedConnection);
                         }));
    }

    struct Settings {
        std::optional<QString> name;
        bool requiresPassword = false;
        bool matches = false;
        bool failed = false;
    };

    QString hostName(const Settings& settings) const
    {
        if (settings.name)
            return *settings.name;
        if (m_options.listName) {
            if (auto name = m_options.listName(); name && !name->isEmpty())
                return *name;
        }
        return QStringLiteral("Kestrovan");
    }

    // The server information, read anew for every request; none when the settings cannot be read.
    template <class Then>
    void serverInfo(Then then)
    {
        auto business = m_business;
        offThread(
            [business] {
                Settings settings;
                try {
                    business->call([&](AppDatabase& db) {
                        settings.name = businessNameSetting(db);
                        settings.requiresPassword = !lanPassword(db).isEmpty();
                    });
                } catch (const std::exception& error) {
                    settings.failed = true;
                    logWarning(kTag, QStringLiteral("request error: ") + QString::fromUtf8(error.what()));
                }
                return settings;
            },
            [this, then = std::move(then)](Settings settings) mutable {
                if (settings.failed)
                    return then(std::optional<QByteArray>{});
                OrderedJson info = OrderedJson::object();
                info.set(QStringLiteral("name"), hostName(settings));
                info.set(QStringLiteral("port"), int(m_options.httpPort ? m_options.httpPort : LocalHostServer::httpPort));
                info.set(QStringLiteral("clients"), m_database ? m_database->channelCount() : 0);
                info.set(QStringLiteral("uptime"), static_cast<qint64>(m_started.elapsed() / 1000));
                info.set(QStringLiteral("requiresPassword"), settings.requiresPassword);
                then(std::optional<QByteArray>(info.toJson().toUtf8()));
            });
    }

    void ping(QTcpSocket* socket)
    {
        QPointer<QTcpSocket> target(socket);
        serverInfo([target](std::optional<QByteArray> info) {
            if (!info)
                return answer(target, 500);
            answer(target, 200, *info);
        });
    }

    // Answers the exact discovery request with the server information, and nothing else: a
    // request is tiny, and the answers are few a second in all, so nobody can make the host
    // flood a third computer with forged senders.
    void _listenDiscovery(QUdpSocket* socket)
    {
        connect(socket, &QUdpSocket::readyRead, this, [this, socket] {
            while (socket->hasPendingDatagrams()) {
                if (socket->pendingDatagramSize() > kMaxDiscoveryRequest) {
                    socket->receiveDatagram(0);
                    continue;
                }
                const QNetworkDatagram datagram = socket->receiveDatagram(kMaxDiscoveryRequest);
                if (!datagram.isValid() || datagram.data() != QByteArrayLiteral("KESTROVAN_DISCOVER"))
                    continue;
                const qint64 at = now();
                while (!m_answered.empty() && at - m_answered.front() >= 1000)
                    m_answered.pop_front();
                if (m_answered.size() >= kMaxDiscoveryAnswers)
                    continue;
                m_answered.push_back(at);
                QPointer<QUdpSocket> target(socket);
                const QHostAddress to = datagram.senderAddress();
                const quint16 port = static_cast<quint16>(datagram.senderPort());
                serverInfo([target, to, port](std::optional<QByteArray> info) {
                    if (target && info)
                        target->writeDatagram(*info, to, port);
                });
            }
        });
    }

    void signIn(const QByteArray& body, QTcpSocket* socket)
    {
        const QString peer = socket->peerAddress().toString();
        Lockout& lockout = m_lockouts[peer];
        if (lockout.checking || (lockout.until && now() < *lockout.until)) {
            answer(socket, 429, errorJson(QStringLiteral("Too many attempts. Try again later.")));
            return;
        }
        if (lockout.until) // lifted
            lockout = Lockout{};
        const QJsonValue password = QJsonDocument::fromJson(body).object().value(QStringLiteral("password"));
        if (!password.isUndefined() && !password.isNull() && !password.isString()) {
            answer(socket, 401, errorJson(QStringLiteral("Incorrect password")));
            return;
        }
        lockout.checking = true;
        QPointer<QTcpSocket> target(socket);
        auto business = m_business;
        const QString typed = password.toString();
        offThread(
            [business, typed] {
                Settings settings;
                try {
                    business->call([&](AppDatabase& db) {
                        settings.name = businessNameSetting(db);
                        const QString stored = lanPassword(db);
                        settings.requiresPassword = !stored.isEmpty();
                        settings.matches = settings.requiresPassword && lanPasswordMatches(typed, stored);
                    });
                } catch (const std::exception& error) {
                    settings.failed = true;
                    logWarning(kTag, QStringLiteral("request error: ") + QString::fromUtf8(error.what()));
                }
                return settings;
            },
            [this, target, peer](Settings settings) {
                Lockout& lockout = m_lockouts[peer];
                lockout.checking = false;
                if (settings.failed)
                    return answer(target, 500);
                // Without a LAN password nobody is let in: the host would hand anyone its books.
                if (!settings.matches) {
                    if (++lockout.failures >= kMaxFailures)
                        lockout.until = now() + kLockoutMs;
                    return answer(target, 401, errorJson(QStringLiteral("Incorrect password")));
                }
                lockout = Lockout{};
                if (m_tcp)
                    m_tcp->markSignedIn(peer);
                const QString token = AppDatabase::newId();
                m_tokens[token] = now();
                OrderedJson reply = OrderedJson::object();
                reply.set(QStringLiteral("token"), token);
                reply.set(QStringLiteral("name"), hostName(settings));
                answer(target, 200, reply.toJson().toUtf8());
            });
    }

    struct Lockout {
        int failures = 0;
        std::optional<qint64> until;
        bool checking = false;
    };

    std::shared_ptr<BusinessDatabase> m_business;
    LocalHostServer::Options m_options;
    std::function<void(int)> m_sessionsChanged;
    DatabaseServer* m_database = nullptr;
    BoundedTcpServer* m_tcp = nullptr;
    QUdpSocket* m_udp = nullptr;
    std::map<QString, qint64> m_tokens;
    std::map<QString, Lockout> m_lockouts;
    std::map<int, std::thread> m_checks;
    std::deque<qint64> m_answered; // when the discovery answers of the last second were given
    int m_nextCheck = 0;
    QElapsedTimer m_started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
};

LocalHostState LocalHostState::copyWith(std::optional<bool> newRunning, std::optional<int> newDownloads,
                                        std::optional<QString> newError) const
{
    LocalHostState copy = *this;
    if (newRunning)
        copy.running = *newRunning;
    if (newDownloads)
        copy.downloadsServed = std::max(0, *newDownloads);
    copy.error = std::move(newError);
    return copy;
}

LocalHostServer::LocalHostServer(QObject* parent)
    : LocalHostServer(Options{}, parent)
{
}

LocalHostServer::LocalHostServer(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    if (!m_options.clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_options.clock = [started] { return started->elapsed(); };
    }
    if (!m_options.addresses) {
        m_options.addresses = [] {
            QList<QHostAddress> found;
            for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
                if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() && !address.isLinkLocal())
                    found << address;
            }
            return found;
        };
    }
}

LocalHostServer::~LocalHostServer()
{
    stop();
}

void LocalHostServer::publish(LocalHostState state)
{
    m_state = std::move(state);
    emit stateChanged(m_state);
}

void LocalHostServer::start(std::shared_ptr<BusinessDatabase> business)
{
    if (m_core)
        return;
    std::optional<QString> failure;
    try {
        const auto [enabled, password] = business->call([](AppDatabase& db) {
            return std::pair{lanHostEnabled(db), lanPassword(db)};
        });
        if (!enabled) {
            publish(m_state.copyWith(false));
            return;
        }
        if (password.isEmpty())
            failure = QStringLiteral("No LAN password is set");
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure) {
        m_thread = std::make_unique<NetworkThread>();
        QPointer<LocalHostServer> self(this);
        // The list entry's name is read here, on the interface's thread, where it lives.
        LocalHostServer::Options options = m_options;
        if (!options.listName) {
            std::optional<QString> listed;
            if (const std::optional<AccountMeta> meta = ActiveAccount::meta())
                listed = meta->name;
            options.listName = [listed] { return listed; };
        }
        failure = m_thread->call([&]() -> std::optional<QString> {
            m_core = new LocalHostCore(business, options, [self](int sessions) {
                QMetaObject::invokeMethod(
                    self,
                    [self, sessions] {
                        if (self && self->m_state.running)
                            self->publish(self->m_state.copyWith({}, sessions));
                    },
                    Qt::QueuedConnection);
            });
            return m_core->bindSockets();
        });
    }
    if (failure) {
        logWarning(kTag, QStringLiteral("start failed: ") + *failure);
        stop();
        publish(m_state.copyWith(false, {}, *failure));
        return;
    }
    LocalHostState up;
    up.running = true;
    up.port = httpPort;
    const QList<QHostAddress> addresses = m_options.addresses();
    if (!addresses.isEmpty())
        up.ip = addresses.first().toString();
    up.startedAt = QDateTime::currentDateTime();
    publish(up);
}

quint16 LocalHostServer::listeningPort() const
{
    return m_thread && m_core ? m_thread->call([this] { return m_core->boundHttpPort(); }) : 0;
}

quint16 LocalHostServer::discoveryListeningPort() const
{
    return m_thread && m_core ? m_thread->call([this] { return m_core->boundDiscoveryPort(); }) : 0;
}

void LocalHostServer::stop()
{
    if (m_thread) {
        m_thread->call([this] {
            delete m_core;
            m_core = nullptr;
        });
        m_thread.reset();
    }
    m_core = nullptr;
    if (m_state.running || m_state.error)
        publish(LocalHostState{});
}

LocalHostServer& localHostProvider()
{
    // Made on first use on the interface thread; lives as long as the application.
    static auto* host = new LocalHostServer(QCoreApplication::instance());
    return *host;
}
