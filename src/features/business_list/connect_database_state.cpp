#include "features/business_list/connect_database_state.h"

#include "base/localization/translate.h"
#include "base/log.h"
#include "platform/business_files/account_manager.h"
#include "ui/state/notices.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSettings>
#include <QUrl>

namespace {

constexpr const char* kTag = "Connect";

ConnectHostMemory& installedHostMemory()
{
    static ConnectHostMemory memory;
    return memory;
}

} // namespace

void ConnectDatabaseState::installHostMemory(ConnectHostMemory memory)
{
    installedHostMemory() = std::move(memory);
}

ConnectHostMemory settingsHostMemory()
{
    static const QString addressKey = QStringLiteral("lan/last_host_address");
    static const QString portKey = QStringLiteral("lan/last_host_port");
    ConnectHostMemory memory;
    memory.recall = []() -> std::optional<std::pair<QString, int>> {
        QSettings settings;
        const QString address = settings.value(addressKey).toString();
        if (address.isEmpty())
            return std::nullopt;
        bool ok = false;
        const int port = settings.value(portKey).toInt(&ok);
        return std::pair{address, ok && port > 0 ? port : ConnectDatabaseState::defaultPort};
    };
    memory.keep = [](const QString& address, int port) {
        QSettings settings;
        settings.setValue(addressKey, address);
        settings.setValue(portKey, port);
        settings.sync();
    };
    return memory;
}

ConnectDatabaseState::ConnectDatabaseState(QObject* parent)
    : QObject(parent)
    , m_http(new QNetworkAccessManager(this))
{
    m_scanner = [this](std::function<void(QList<DiscoveredServer>)> done) {
        if (!m_discovery)
            m_discovery = new NetworkDiscovery(this);
        m_discovery->scanNetwork(std::move(done));
    };
    m_showError = [](const QString& title, const std::optional<QString>& message) { appNotices().error(title, message); };
    m_memory = installedHostMemory();
    if (m_memory.recall) {
        if (const auto last = m_memory.recall()) {
            m_address = last->first;
            m_port = QString::number(last->second);
        }
    }
}

ConnectDatabaseState::~ConnectDatabaseState() = default;

bool ConnectDatabaseState::isSelected(const DiscoveredServer& server) const
{
    return m_selected && m_selected->address == server.address && m_selected->port == server.port;
}

QString ConnectDatabaseState::serverLine(const DiscoveredServer& server)
{
    const QString clients = server.clients == 1 ? kv::t(QStringLiteral("client")) : kv::t(QStringLiteral("clients"));
    return server.displayUrl() + QStringLiteral("  •  ") + kv::t(QStringLiteral("up")) + QLatin1Char(' ')
        + server.uptimeFormatted() + QStringLiteral("  •  ") + QString::number(server.clients) + QLatin1Char(' ') + clients;
}

QJsonObject ConnectDatabaseState::_tryDecode(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

void ConnectDatabaseState::_setProgress(double progress)
{
    m_progress = progress;
    emit changed();
}

void ConnectDatabaseState::_setStatus(const std::optional<QString>& status)
{
    m_status = status;
    emit changed();
}

void ConnectDatabaseState::_scan()
{
    if (m_scanning || m_connecting)
        return;
    m_scanning = true;
    m_servers.clear(); // the selection stays, and marks its tile again when the host answers
    emit changed();
    QPointer<ConnectDatabaseState> self(this);
    m_scanner([self](QList<DiscoveredServer> found) {
        if (!self)
            return;
        self->m_servers = std::move(found);
        self->m_scanning = false;
        self->m_status = self->m_servers.isEmpty()
            ? kv::t(QStringLiteral("noServersFound"))
            : kv::t(QStringLiteral("foundServers"), {{QStringLiteral("count"), QString::number(self->m_servers.size())}});
        emit self->changed();
    });
}

void ConnectDatabaseState::_selectServer(const DiscoveredServer& server)
{
    m_selected = server;
    m_address = server.address;
    m_port = QString::number(server.port);
    m_status.reset();
    emit fieldsChanged();
    emit changed();
}

void ConnectDatabaseState::back()
{
    if (!m_connecting)
        emit finished(std::nullopt);
}

void ConnectDatabaseState::fail(const QString& error)
{
    logWarning(kTag, QStringLiteral("Error: ") + error);
    m_connecting = false;
    emit changed();
    m_showError(kv::t(QStringLiteral("connectionFailed"), {{QStringLiteral("error"), error}}), std::nullopt);
}

void ConnectDatabaseState::_connect()
{
    if (m_connecting)
        return;
    const QString address = m_address.trimmed();
    if (address.isEmpty()) {
        m_showError(kv::t(QStringLiteral("pleaseEnterIp")), std::nullopt);
        return;
    }
    bool isNumber = false;
    int port = m_port.trimmed().toInt(&isNumber);
    if (!isNumber)
        port = defaultPort;
    m_connecting = true;
    m_status.reset();
    m_progress = 0;
    emit changed();
    _setStatus(kv::t(QStringLiteral("connectingTo")) + QLatin1Char(' ') + address + QLatin1Char(':') + QString::number(port)
               + QStringLiteral("..."));
    _setProgress(0.25);

    const QUrl url(QStringLiteral("http://") + address + QLatin1Char(':') + QString::number(port) + QStringLiteral("/ping"),
                   QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        fail(QStringLiteral("Invalid address: ") + address);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(pingTimeoutMs);
    QNetworkReply* reply = m_http->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, address, port] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            fail(reply->error() == QNetworkReply::OperationCanceledError ? QStringLiteral("No answer within 5 seconds")
                                                                         : reply->errorString());
            return;
        }
        if (status.toInt() != 200) {
            m_connecting = false;
            emit changed();
            m_showError(kv::t(QStringLiteral("serverNotReachable")), std::nullopt);
            return;
        }
        const QJsonValue nameValue = _tryDecode(reply->readAll()).value(QStringLiteral("name"));
        if (!nameValue.isUndefined() && !nameValue.isNull() && !nameValue.isString()) {
            fail(QStringLiteral("The server's name is not text"));
            return;
        }
        const QString name = nameValue.toString().trimmed();
        _setProgress(0.9);
        const AccountMeta entry
            = AccountManager::makeRemoteAccount(address, name.isEmpty() ? kv::t(QStringLiteral("remoteDb")) : name, port);
        _setProgress(1);
        _setStatus(kv::t(QStringLiteral("connectedSuccessfully")));
        m_connecting = false;
        if (m_memory.keep)
            m_memory.keep(address, port);
        emit changed();
        emit finished(entry);
    });
}
