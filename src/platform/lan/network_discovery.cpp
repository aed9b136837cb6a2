/*
 * Broadcasts a UDP request and gathers the JSON replies of hosts on the local IPv4 network.
 * scanNetwork opens a socket, starts the window timer and sends the first blast; two more timers
 * repeat the blast, readReplies parses what arrives and drops repeats, and finish hands the list
 * to the callback. A stored m_done marks a scan as running, and m_scan numbers the scans so that a
 * timer left over from an ended one does nothing. Interface lookup, sending and timers come in
 * through Options, and the constructor fills in Qt-based ones for those left out.
 */
#include "platform/lan/network_discovery.h"

#include "base/log.h"
#include "platform/sync/sync_timers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QStringList>
#include <QUdpSocket>

namespace {

constexpr const char* kTag = "Discovery";

// A member that is absent or null keeps the fallback; one of another kind spoils the reply.
bool readInt(const QJsonObject& object, const char* key, qint64& into)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The round trip through qint64 shows a fraction: 3.0 comes back as 3.0 and passes, 3.5 comes
    // back as 3.0 and spoils the reply.
    if (number != static_cast<double>(static_cast<qint64>(number)))
        return false;
    into = static_cast<qint64>(number);
    return true;
}

} // namespace

QString DiscoveredServer::displayUrl() const
{
    return address + QLatin1Char(':') + QString::number(port);
}

QString DiscoveredServer::uptimeFormatted() const
{
    const qint64 s = uptime;
    // At most two units are shown and the rest is cut off, not rounded: 90061 s is 1 day with 3661
    // s over, so "1d 1h", and 3725 s gives "1h 2m".
    if (s >= 86'400)
        return QStringLiteral("%1d %2h").arg(s / 86'400).arg(s % 86'400 / 3600);
    if (s >= 3600)
        return QStringLiteral("%1h %2m").arg(s / 3600).arg(s % 3600 / 60);
    if (s >= 60)
        return QStringLiteral("%1m %2s").arg(s / 60).arg(s % 60);
    return QStringLiteral("%1s").arg(s);
}

std::optional<DiscoveredServer> DiscoveredServer::fromReply(const QByteArray& datagram, const QString& address)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(datagram, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    DiscoveredServer server;
    server.address = address;
    const QJsonValue name = object.value(QLatin1String("name"));
    if (name.isString())
        server.name = name.toString();
    else if (!name.isUndefined() && !name.isNull())
        return std::nullopt;
    // readInt writes 64-bit values, so the int members go through locals that start from the
    // member defaults; a reply without a port keeps 54921.
    qint64 port = server.port;
    qint64 clients = server.clients;
    if (!readInt(object, "port", port) || !readInt(object, "clients", clients) || !readInt(object, "uptime", server.uptime))
        return std::nullopt;
    server.port = static_cast<int>(port);
    server.clients = static_cast<int>(clients);
    const QJsonValue password = object.value(QLatin1String("requiresPassword"));
    if (password.isBool())
        server.requiresPassword = password.toBool();
    else if (!password.isUndefined() && !password.isNull())
        return std::nullopt;
    return server;
}

NetworkDiscovery::NetworkDiscovery(QObject* parent)
    : NetworkDiscovery(Options{}, parent)
{
}

NetworkDiscovery::NetworkDiscovery(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    if (!m_options.interfaceAddresses) {
        m_options.interfaceAddresses = [] {
            QList<QHostAddress> found;
            for (const QNetworkInterface& face : QNetworkInterface::allInterfaces()) {
                for (const QNetworkAddressEntry& entry : face.addressEntries()) {
                    const QHostAddress address = entry.ip();
                    if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() && !address.isLinkLocal())
                        found << address;
                }
            }
            return found;
        };
    }
    if (!m_options.send) {
        m_options.send = [](QUdpSocket& socket, const QByteArray& datagram, const QHostAddress& to, quint16 port) {
            return socket.writeDatagram(datagram, to, port) == datagram.size();
        };
    }
    if (!m_options.timers) {
        m_ownTimers = std::make_unique<QtSyncTimers>();
        m_options.timers = m_ownTimers.get();
    }
}

NetworkDiscovery::~NetworkDiscovery()
{
    // Left to the QObject parent, the socket would go only after this class's own members are
    // destroyed.
    delete m_socket;
}

QString NetworkDiscovery::_broadcastAddress(const QString& address)
{
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return QStringLiteral("255.255.255.255");
    return parts[0] + QLatin1Char('.') + parts[1] + QLatin1Char('.') + parts[2] + QStringLiteral(".255");
}

void NetworkDiscovery::scanNetwork(std::function<void(QList<DiscoveredServer>)> done)
{
    if (m_done) { // one scan at a time: the running one answers both
        auto first = std::move(m_done);
        // Callbacks nest: a third caller wraps the pair already stored, so they run in the order
        // they asked, each with the same list.
        m_done = [first = std::move(first), done = std::move(done)](QList<DiscoveredServer> found) {
            first(found);
            done(found);
        };
        return;
    }
    m_done = std::move(done);
    m_found.clear();
    m_keys.clear();
    m_repliesRead = 0;
    // finish raises the counter too: after scan 1 ends it stands at 2, the next scan is 3, and a
    // timer still holding 1 no longer matches.
    const quint64 scan = ++m_scan;
    m_socket = new QUdpSocket(this);
    // Port 0 lets the system pick a free port, to which the hosts can reply. When binding fails no
    // timer has been started yet, and done gets an empty list before scanNetwork returns.
    if (!m_socket->bind(QHostAddress::AnyIPv4, 0, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        logWarning(kTag, QStringLiteral("Scan error: ") + m_socket->errorString());
        finish();
        return;
    }
    m_options.timers->startOneShot(windowMs, [this, scan] {
        if (scan == m_scan)
            finish();
    });
    connect(m_socket, &QUdpSocket::readyRead, this, &NetworkDiscovery::readReplies);
    blast();
    for (int delay : {400, 1200}) {
        m_options.timers->startOneShot(delay, [this, scan] {
            if (scan == m_scan && m_socket)
                blast();
        });
    }
}

void NetworkDiscovery::blast()
{
    if (!m_socket)
        return;
    QList<QHostAddress> addresses;
    // A failing address lookup leaves the list empty, and the limited broadcast below still goes
    // out.
    try {
        addresses = m_options.interfaceAddresses();
    } catch (const std::exception& error) {
        logWarning(kTag, QStringLiteral("Scan error: ") + QString::fromUtf8(error.what()));
    }
    for (const QHostAddress& address : addresses) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback())
            continue;
        m_options.send(*m_socket, request(), QHostAddress(_broadcastAddress(address.toString())), discoveryPort);
    }
    m_options.send(*m_socket, request(), QHostAddress(QStringLiteral("255.255.255.255")), discoveryPort);
}

void NetworkDiscovery::readReplies()
{
    // The queue is drained completely, because QUdpSocket does not signal readyRead again while an
    // earlier datagram is left unread.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        ++m_repliesRead;
        // A reply bigger than any server information is no answer of a host.
        if (m_socket->pendingDatagramSize() > maxReplyBytes) {
            m_socket->receiveDatagram(0);
            continue;
        }
        const QNetworkDatagram datagram = m_socket->receiveDatagram(maxReplyBytes);
        // Once maxServers are held, further datagrams are still taken off the queue but no longer
        // parsed.
        if (!datagram.isValid() || m_found.size() >= maxServers)
            continue;
        const QHostAddress from(datagram.senderAddress().toIPv4Address());
        std::optional<DiscoveredServer> server = DiscoveredServer::fromReply(datagram.data(), from.toString());
        if (!server)
            continue;
        // The port is read again from the raw reply because the parsed server already has the
        // default filled in. A reply without a port gets a key ending in ":null", so it counts as
        // different from one that states 54921.
        const QJsonValue port = QJsonDocument::fromJson(datagram.data()).object().value(QLatin1String("port"));
        const QString key
            = server->address + QLatin1Char(':') + (port.isDouble() ? QString::number(port.toInteger()) : QStringLiteral("null"));
        if (m_keys.contains(key))
            continue;
        m_keys.append(key);
        m_found.append(*server);
    }
}

void NetworkDiscovery::finish()
{
    ++m_scan; // late blasts and the window of this scan do nothing now
    if (m_socket) {
        m_socket->close();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    // Moving the callback out first leaves m_done empty, so done may itself call scanNetwork and
    // start a new scan. It is given a copy of the list, which that new scan's clearing does not
    // touch.
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(m_found);
}
