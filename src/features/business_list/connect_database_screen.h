#pragma once

#include "features/business_list/connect_database_state.h"

#include <QFrame>
#include <QWidget>

#include <optional>

class AccountManager;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One found host: its name, address, uptime and clients, a lock when it asks for a password,
// and a mark when it is the chosen one.
class _ServerTile : public QFrame {
    Q_OBJECT
public:
    _ServerTile(const DiscoveredServer& server, bool selected, QWidget* parent = nullptr);
    bool selected() const { return m_selected; }
    QString line() const;

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_selected;
    QString m_line; // the line as one text, as the parts read together
};

// The full page on which a host of the local network is found by a scan or typed by address,
// checked by its "/ping" and handed back as an unsaved business-list entry.
class ConnectDatabaseScreen : public QWidget {
    Q_OBJECT
public:
    explicit ConnectDatabaseScreen(AccountManager& manager, QWidget* parent = nullptr);

    ConnectDatabaseState& state() { return *m_state; }
    QList<_ServerTile*> tiles() const;

signals:
    // The host's entry, or none when the user went back.
    void finished(std::optional<AccountMeta> entry);

private:
    void render();

    AccountManager& m_manager;
    ConnectDatabaseState* m_state;
    QToolButton* m_back = nullptr;
    QWidget* m_progressPanel = nullptr;
    QLabel* m_progressText = nullptr;
    QLabel* m_percent = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_scanButton = nullptr;
    QLabel* m_statusLine = nullptr;
    QVBoxLayout* m_tiles = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QPushButton* m_connectButton = nullptr;
};
