#pragma once

#include "platform/sync/apply_engine.h"
#include "platform/sync/sync_messages.h"
#include "platform/sync/sync_state.h"
#include "platform/sync/sync_timers.h"
#include "platform/sync/sync_worker_launch.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class BusinessDatabase;

// What the sync controller reads and watches of the rest of the program; the application's
// own unless a test hands in its own. Each watcher calls back on the controller's thread for
// as long as context lives.
struct SyncEnvironment {
    // The open database; none while no business is open (a failing read counts as none).
    std::function<std::shared_ptr<AppDatabase>()> database;
    // Whether the open business is served by another computer on the local network.
    std::function<bool()> isRemote;
    // Whether a cloud service address is configured; without one no worker starts and nothing
    // is sent (unset: configured).
    std::function<bool()> cloudConfigured;
    // The open business's database server, on which the worker opens a client of its own.
    std::function<std::shared_ptr<BusinessDatabase>()> business;
    // A credential store entry; none when it cannot be read.
    std::function<std::optional<QString>(const QString& key)> readCredential;
    std::shared_ptr<SyncTimers> timers;
    std::function<void(QObject* context, std::function<void(bool online)>)> watchConnectivity;
    std::function<void(QObject* context, std::function<void()>)> watchResume;
    // Every open, switch and close of a business.
    std::function<void(QObject* context, std::function<void()>)> watchAccountChanges;
    SyncWorkerStarter startWorker;
};

// The application's: ActiveAccount, the credential store, Qt's timers, the network
// information backend (always online without one), the application's return to the
// foreground and a worker thread.
SyncEnvironment applicationSyncEnvironment();

// The process-wide slot of the operation that stops the running sync worker and waits for it;
// empty while no worker runs. Whatever closes the open business runs it first.
std::function<void()>& syncWorkerStopHook();
// Runs the slot when it is filled; its failures are logged and ignored.
void runSyncWorkerStopHook();

// The sync controller and the sync engine. It starts the sync worker when a command first
// needs it, relays commands to it, shows its reports as the sync state, restarts it with a
// growing delay when it dies, and stops it whenever the open business changes. It sends
// nothing while no business is open or the open one is served over the local network.
// Lives on the interface thread. The apply step is static, so the sync worker can run it on
// its own connection without a running controller.
class SyncNotifier : public SyncStateHolder {
    Q_OBJECT
public:
    static constexpr int tickMs = 120000;
    static constexpr int shutdownWaitMs = 5000;
    static constexpr int longestRestartDelaySeconds = 30;
    static constexpr const char* noAccountMessage = "No active account";
    static constexpr const char* restartingMessage = "Sync worker restarting\u2026";

    explicit SyncNotifier(SyncEnvironment environment, QObject* parent = nullptr);
    // Disposes when not done yet; a worker still stopping is let go.
    ~SyncNotifier() override;

    // The worker pushes the outbox 2 s after the last such request.
    void schedulePush();
    // No business open: the state reads idle with "No active account".
    void syncNow();
    void initialSync();
    // An empty list sends nothing; otherwise a copy of it.
    void prioritizeTables(const QStringList& tables);
    // Stops listening and ticking, stops the worker and ignores it from now on.
    void dispose();

    // Stops the running worker: ShutdownCmd, then at most 5 s for its exit before it is let
    // go. done runs once it is over; a second request joins the one under way.
    void shutdownWorker(std::function<void()> done = {});
    // The same, waiting in a local event loop that takes no user input.
    void shutdownWorkerAndWait();

    bool disposed() const { return m_disposed; }
    bool workerRunning() const { return static_cast<bool>(m_handle); }
    // The running worker has sent its command port.
    bool workerReady() const { return m_commandPort.isValid(); }
    int restartDelaySeconds() const { return m_restartDelay; }

    // Applies one pulled page, change by change, inside one transaction (a savepoint of the
    // worker's). A change that fails is undone alone, logged without its payload and skipped.
    // Raises, writing nothing, for an empty tenant id or a malformed envelope. Answers how many
    // changes were skipped.
    // withPage runs last inside the same transaction (the worker stores its cursor there), so
    // the caller need not wrap this in a transaction of its own: each change's savepoint then
    // sits directly under the page's, and undoing one reads only what that change wrote.
    static int applyChanges(AppDatabase& db, const QJsonArray& changes, const QString& tenantId,
                            const PulledApplyOptions& options = {}, const std::function<void()>& withPage = {});

    // One change; raises when it cannot be applied (the caller undoes its writes).
    static void _applyOne(AppDatabase& db, const QString& table, const QString& operation, const QJsonObject& payload,
                          const QString& recordId, const QString& tenantId, const PulledApplyOptions& options = {});
    static void _deleteRecord(AppDatabase& db, const QString& table, const QString& recordId);
    // Updates the row with the values' key, or inserts the values when there is none.
    static void _upsert(AppDatabase& db, TableBase& table, const ColumnValues& values);
    static void _applyPendingPasswordReset(AppDatabase& db, const QJsonObject& payload, const QString& tenantId);
    // A text that parses as an ISO-8601 moment, in local time; none for anything else.
    static std::optional<QDateTime> _isoLocal(const QJsonValue& value);

private:
    struct WorkerPorts;

    void send(SyncCommand command);
    void ensureStarted();
    void spawnWorker();
    SyncCredentials readCredentials();
    void flushOutbox();
    void onWorkerMessage(const SyncWorkerMessage& message);
    void onWorkerExit(QObject* from);
    void onWorkerError(QObject* from, const QString& error);
    void onWorkerEnd(bool erred);
    void onWorkerDeath(bool erred);
    void retireErredPorts();
    void doShutdownWorker();
    void finishShutdown();
    void cleanupWorker(bool keepExitPort = false);
    void armTick();
    void cancelTimer(std::optional<SyncTimers::Id>& timer);
    std::shared_ptr<AppDatabase> dbOrNull() const;
    bool remote() const;
    bool cloudConfigured() const;
    void setSyncState(const SyncState& state);

    SyncEnvironment m_env;
    std::unique_ptr<QObject> m_subscriptions; // the watchers live as long as this
    std::optional<bool> m_lastOnline;

    std::unique_ptr<SyncWorkerHandle> m_handle;
    QPointer<QObject> m_ports;      // WorkerPorts of the current worker
    QPointer<QObject> m_erredPorts; // of a worker that erred, until its exit notice
    SyncCommandPort m_commandPort;
    std::vector<SyncCommand> m_outbox;
    bool m_shuttingDown = false;
    bool m_shutdownInProgress = false;
    bool m_exitAwaited = false;
    std::vector<std::function<void()>> m_shutdownWaiters;
    std::optional<SyncTimers::Id> m_shutdownTimer;

    int m_restartDelay = 1;
    std::optional<SyncTimers::Id> m_restartTimer;
    std::optional<SyncTimers::Id> m_tickTimer;
    bool m_disposed = false;
};

// The application-wide controller, made on the first call with the application's environment
// or the one set before.
SyncNotifier& syncProvider();
// Before the first syncProvider(): the environment it is made with (programs under test that
// must not reach the cloud). False once the controller exists.
bool setSyncProviderEnvironment(SyncEnvironment environment);
