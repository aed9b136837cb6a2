#pragma once

#include "platform/business_files/account_meta.h"
#include "platform/lan/network_discovery.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// Where the connect screen keeps the host that last answered, so the next connection starts
// with its address and port filled in (the entry of a host is not kept in the business list).
struct ConnectHostMemory {
    std::function<std::optional<std::pair<QString, int>>()> recall;
    std::function<void(const QString& address, int port)> keep;
};
// The memory in this computer's settings, as the program installs it.
ConnectHostMemory settingsHostMemory();

// The connect screen without its widgets: the two fields, the scan, the chosen server and
// the "/ping" check that turns an address into an unsaved business-list entry.
class ConnectDatabaseState : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultPort = 54921;
    static constexpr int pingTimeoutMs = 5000;

    using Scan = std::function<void(std::function<void(QList<DiscoveredServer>)>)>;
    using ShowError = std::function<void(const QString& title, const std::optional<QString>& message)>;

    explicit ConnectDatabaseState(QObject* parent = nullptr);
    ~ConnectDatabaseState() override;

    // The memory every screen made from now on uses; none (the default): fields start empty.
    static void installHostMemory(ConnectHostMemory memory);

    // The local network's discovery scan unless replaced.
    void setScan(Scan scan) { m_scanner = std::move(scan); }
    // An error notification unless replaced.
    void setShowError(ShowError show) { m_showError = std::move(show); }

    QString address() const { return m_address; }
    QString port() const { return m_port; }
    void setAddress(const QString& text) { m_address = text; }
    void setPort(const QString& text) { m_port = text; }
    bool connecting() const { return m_connecting; }
    bool scanning() const { return m_scanning; }
    std::optional<QString> status() const { return m_status; }
    double progress() const { return m_progress; }
    const QList<DiscoveredServer>& servers() const { return m_servers; }
    const std::optional<DiscoveredServer>& selected() const { return m_selected; }
    bool isSelected(const DiscoveredServer& server) const;

    void _scan();
    void _selectServer(const DiscoveredServer& server);
    void _connect();
    // Leaves without an entry; not while connecting.
    void back();

    static QJsonObject _tryDecode(const QByteArray& body);
    // The line under a found server's name.
    static QString serverLine(const DiscoveredServer& server);

signals:
    void changed();
    void fieldsChanged();
    void finished(std::optional<AccountMeta> entry);

private:
    void _setProgress(double progress);
    void _setStatus(const std::optional<QString>& status);
    void fail(const QString& error);

    // Empty: the field shows its example as a hint, and what is typed is the whole address.
    QString m_address;
    QString m_port = QStringLiteral("54921");
    bool m_connecting = false;
    bool m_scanning = false;
    std::optional<QString> m_status;
    double m_progress = 0;
    QList<DiscoveredServer> m_servers;
    std::optional<DiscoveredServer> m_selected;

    Scan m_scanner;
    ShowError m_showError;
    ConnectHostMemory m_memory;
    NetworkDiscovery* m_discovery = nullptr;
    QNetworkAccessManager* m_http = nullptr;
};
