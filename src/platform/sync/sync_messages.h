#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

class BusinessDatabase;

// The commands the interface sends to the sync worker. Plain values: each crosses to the
// worker as a copy.
struct ShutdownCmd {
    friend bool operator==(const ShutdownCmd&, const ShutdownCmd&) = default;
};
struct ConnectivityCmd {
    bool online = true;
    friend bool operator==(const ConnectivityCmd&, const ConnectivityCmd&) = default;
};
struct PrioritizeTablesCmd {
    QStringList tables;
    friend bool operator==(const PrioritizeTablesCmd&, const PrioritizeTablesCmd&) = default;
};
struct InitialSyncCmd {
    friend bool operator==(const InitialSyncCmd&, const InitialSyncCmd&) = default;
};
struct SyncNowCmd {
    friend bool operator==(const SyncNowCmd&, const SyncNowCmd&) = default;
};
struct SchedulePushCmd {
    friend bool operator==(const SchedulePushCmd&, const SchedulePushCmd&) = default;
};
using SyncCommand = std::variant<ShutdownCmd, ConnectivityCmd, PrioritizeTablesCmd, InitialSyncCmd, SyncNowCmd, SchedulePushCmd>;

// The worker's whole reported state, never a difference.
struct SyncStateSnapshot {
    QString status = QStringLiteral("idle");
    std::optional<QString> message;
    std::optional<qint64> lastSyncMillis;
    int pendingCount = 0;
    int restoredCount = 0;
    bool criticalReady = false;
    // Why the last sync failed: "offline", "refused" or "signedOut".
    std::optional<QString> failure;
    friend bool operator==(const SyncStateSnapshot&, const SyncStateSnapshot&) = default;
};

// The send end of a message port. Every value is copied and handed to the receiving end's
// handler on the receiving thread's event loop, in the order sent; once the receiving end
// is closed or gone, sending does nothing. Safe to send from any thread.
template <class Message>
class SendPort {
public:
    SendPort() = default;
    void send(Message message) const
    {
        if (!m_state)
            return;
        std::lock_guard lock(m_state->mutex);
        if (!m_state->open || !m_state->receiver)
            return;
        QMetaObject::invokeMethod(
            m_state->receiver.data(),
            [state = m_state, message = std::move(message)] {
                // A value posted before the receiving end closed is dropped, not delivered late.
                std::function<void(const Message&)> handler;
                {
                    std::lock_guard lock(state->mutex);
                    if (!state->open)
                        return;
                    handler = state->handler;
                }
                handler(message);
            },
            Qt::QueuedConnection);
    }
    bool isValid() const { return static_cast<bool>(m_state); }

private:
    template <class>
    friend class ReceivePort;
    struct State {
        std::mutex mutex;
        QPointer<QObject> receiver;
        std::function<void(const Message&)> handler;
        bool open = true;
    };
    explicit SendPort(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }
    std::shared_ptr<State> m_state;
};

// The receiving end: lives on the thread that made it and runs the handler there.
template <class Message>
class ReceivePort {
public:
    explicit ReceivePort(std::function<void(const Message&)> handler)
        : m_state(std::make_shared<typename SendPort<Message>::State>())
    {
        m_state->receiver = &m_context;
        m_state->handler = std::move(handler);
    }
    ~ReceivePort() { close(); }
    ReceivePort(const ReceivePort&) = delete;
    ReceivePort& operator=(const ReceivePort&) = delete;

    SendPort<Message> sendPort() const { return SendPort<Message>(m_state); }
    void close()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->open = false;
    }
    bool isOpen() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->open;
    }

private:
    QObject m_context;
    std::shared_ptr<typename SendPort<Message>::State> m_state;
};

using SyncCommandPort = SendPort<SyncCommand>;
// What the worker sends to the interface: first its command port, then only state reports.
using SyncWorkerMessage = std::variant<SyncCommandPort, SyncStateSnapshot>;

// What the worker's HTTP client needs, read by the interface once per start.
struct SyncCredentials {
    QString baseUrl; // the service's origin followed by "/api/mobile/v1", no trailing slash
    std::optional<QString> apiKey;
    std::optional<QString> bearerToken;
};

// The base URL of the cloud service's sync API, for SyncCredentials.baseUrl.
QString cloudSyncBaseUrl();

// How the interface lets go of a worker that has not ended in time after ShutdownCmd. A
// worker is never ended by force: it may be in the middle of a write. Instead its database
// client is closed between two statements (an open transaction rolls back, every later
// statement fails), its requests are aborted and it shuts down at its next step on its own.
// Any thread.
class SyncWorkerRelease {
public:
    // The worker, once its clients exist; abort runs on the worker's thread through context.
    // Attaching after abandon() lets go at once.
    void attach(std::weak_ptr<BusinessDatabase> business, quint64 client, QObject* context, std::function<void()> abort);
    // The worker, before its clients go.
    void detach();
    void abandon();
    bool abandoned() const;

private:
    void letGoLocked();

    mutable std::mutex m_mutex;
    bool m_abandoned = false;
    std::weak_ptr<BusinessDatabase> m_business;
    std::optional<quint64> m_client;
    QPointer<QObject> m_context;
    std::function<void()> m_abort;
};

// The start argument of a new worker.
struct SyncWorkerBoot {
    SendPort<SyncWorkerMessage> uiPort;
    // The server of the open business's database; the worker opens a client of its own on it.
    std::shared_ptr<BusinessDatabase> dbServer;
    SyncCredentials credentials;
    // Set by the interface that may have to let this worker go.
    std::shared_ptr<SyncWorkerRelease> release;
};
