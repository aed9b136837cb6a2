/*
 * Keeps one background sync worker running from the interface thread and turns its reports into
 * the sync state. Commands pass through send(), which queues them and spawns a worker until that
 * worker's command port arrives; the port's arrival flushes the queue. A worker that ends unasked
 * is cleaned up and a delayed command brings up the next, while an account change stops it and
 * waits a limited time. m_handle tells whether a worker exists and m_commandPort whether it can be
 * spoken to, so both are cleared together. The rest builds the default environment and the shared
 * controller.
 */
#include "platform/sync/sync_notifier.h"

#include "platform/api/cloud_service_address.h"

#include "base/exception_text.h"
#include "base/log.h"
#include "database/app_database.h"
#include "platform/business_files/active_account.h"
#include "platform/business_files/credential_store.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkInformation>

#include <algorithm>

namespace {

const char* const kTag = "Sync";

// Follows the application's state by the signal's name: the signal is the interface
// toolkit's, which this layer does not link.
class ResumeWatcher : public QObject {
    Q_OBJECT
public:
    ResumeWatcher(QObject* parent, std::function<void()> onResume)
        : QObject(parent)
        , m_onResume(std::move(onResume))
    {
    }
public slots:
    void onStateChanged(Qt::ApplicationState state)
    {
        if (state == Qt::ApplicationActive && m_onResume)
            m_onResume();
    }

private:
    std::function<void()> m_onResume;
};

} // namespace

// The receiving ends for one worker, held in a QObject so that the controller can keep them in a
// QPointer and delete them later. Exit and error pass this along, so a notice can be matched to
// the current worker or to the one that erred.
struct SyncNotifier::WorkerPorts : QObject {
    explicit WorkerPorts(SyncNotifier* owner)
        : messages([owner](const SyncWorkerMessage& message) { owner->onWorkerMessage(message); })
        , exit([owner, this](const SyncWorkerExit&) { owner->onWorkerExit(this); })
        , error([owner, this](const QString& text) { owner->onWorkerError(this, text); })
    {
    }
    void close()
    {
        messages.close();
        exit.close();
        error.close();
    }
    ReceivePort<SyncWorkerMessage> messages;
    ReceivePort<SyncWorkerExit> exit;
    ReceivePort<QString> error;
};

std::function<void()>& syncWorkerStopHook()
{
    static std::function<void()> hook;
    return hook;
}

void runSyncWorkerStopHook()
{
    // A copy: the stop empties the slot while it runs.
    const std::function<void()> hook = syncWorkerStopHook();
    if (!hook)
        return;
    try {
        hook();
    } catch (...) {
        logDebug(kTag, QStringLiteral("stopping the sync worker failed: ") + exceptionText(std::current_exception()));
    }
}

SyncEnvironment applicationSyncEnvironment()
{
    SyncEnvironment env;
    env.database = [] { return ActiveAccount::db(); };
    env.isRemote = [] { return ActiveAccount::isRemote(); };
    env.cloudConfigured = [] { return cloudServiceConfigured(); };
    env.business = [] { return ActiveAccount::business(); };
    // A store that throws reads the same as a missing entry.
    env.readCredential = [](const QString& key) -> std::optional<QString> {
        try {
            return credentialStore().readOptional(key);
        } catch (...) {
            return std::nullopt;
        }
    };
    env.timers = std::make_shared<QtSyncTimers>();
    env.watchConnectivity = [](QObject* context, std::function<void(bool)> onChange) {
        // Without a backend the machine counts as online and no change is ever told.
        if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
            return;
        QObject::connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, context,
                         [onChange](QNetworkInformation::Reachability reachability) {
                             // Only Disconnected counts as offline: Unknown, Local and Site are
                             // all told as online.
                             onChange(reachability != QNetworkInformation::Reachability::Disconnected);
                         });
    };
    env.watchResume = [](QObject* context, std::function<void()> onResume) {
        QCoreApplication* app = QCoreApplication::instance();
        // A plain QCoreApplication has no such signal, only the GUI application class does, so the
        // lookup by name must come before the connect by name.
        if (!app || app->metaObject()->indexOfSignal("applicationStateChanged(Qt::ApplicationState)") < 0)
            return;
        // Owned by context, so deleting context also ends the connection.
        auto* watcher = new ResumeWatcher(context, std::move(onResume));
        QObject::connect(app, SIGNAL(applicationStateChanged(Qt::ApplicationState)), watcher,
                         SLOT(onStateChanged(Qt::ApplicationState)));
    };
    env.watchAccountChanges = [](QObject* context, std::function<void()> onChange) {
        QObject::connect(&ActiveAccount::generation(), &StateNode::changed, context, [onChange] { onChange(); });
    };
    env.startWorker = startSyncWorkerThread;
    return env;
}

namespace {

std::optional<SyncEnvironment>& chosenEnvironment()
{
    static std::optional<SyncEnvironment> environment;
    return environment;
}

bool& providerMade()
{
    static bool made = false;
    return made;
}

} // namespace

SyncNotifier& syncProvider()
{
    // Built once, on the first call. The flag is set before the environment is taken, so from then
    // on setSyncProviderEnvironment() refuses a change that could no longer have an effect.
    static SyncNotifier* instance = [] {
        providerMade() = true;
        SyncEnvironment environment = chosenEnvironment() ? std::move(*chosenEnvironment()) : applicationSyncEnvironment();
        return new SyncNotifier(std::move(environment), QCoreApplication::instance());
    }();
    return *instance;
}

bool setSyncProviderEnvironment(SyncEnvironment environment)
{
    if (providerMade())
        return false;
    chosenEnvironment() = std::move(environment);
    return true;
}

SyncNotifier::SyncNotifier(SyncEnvironment environment, QObject* parent)
    : SyncStateHolder(parent)
    , m_env(std::move(environment))
    , m_subscriptions(std::make_unique<QObject>())
{
    // armTick() and cancelTimer() use the timers without a check, so there must be some before
    // either runs.
    if (!m_env.timers)
        m_env.timers = std::make_shared<QtSyncTimers>();
    if (m_env.watchConnectivity)
        m_env.watchConnectivity(m_subscriptions.get(), [this](bool online) {
            // The same value again tells the worker nothing new.
            if (m_lastOnline == online)
                return;
            m_lastOnline = online;
            send(ConnectivityCmd{online});
        });
    if (m_env.watchResume)
        m_env.watchResume(m_subscriptions.get(), [this] {
            // Asked here as well because syncNow() without a database would put the "No active
            // account" message in the state on every return to the foreground.
            if (dbOrNull() && !remote())
                syncNow();
        });
    armTick();
    // No new worker is started here: the next command does that, and spawnWorker() then reads the
    // database and credentials of whatever business is open.
    if (m_env.watchAccountChanges)
        m_env.watchAccountChanges(m_subscriptions.get(), [this] { shutdownWorker(); });
    // Without a cloud service nothing is ever linked or sent, and every control says so.
    if (!cloudConfigured())
        setSyncState(state().copyWith(SyncStatus::unlinked, QStringLiteral("Not linked to the cloud")));
}

bool SyncNotifier::cloudConfigured() const
{
    return !m_env.cloudConfigured || m_env.cloudConfigured();
}

SyncNotifier::~SyncNotifier()
{
    // Begins an ordinary stop, whose timer callback uses this; the steps below cut the wait short
    // so that it cannot fire later.
    dispose();
    // Nobody is left to wait for a worker still stopping.
    cancelTimer(m_shutdownTimer);
    if (m_handle)
        m_handle->abandon();
    // Closes the ports, so notices already posted are dropped instead of reaching a destroyed
    // controller.
    cleanupWorker();
    retireErredPorts();
}

std::shared_ptr<AppDatabase> SyncNotifier::dbOrNull() const
{
    if (!m_env.database)
        return nullptr;
    try {
        return m_env.database();
    } catch (...) {
        return nullptr;
    }
}

bool SyncNotifier::remote() const
{
    // With no cloud service configured there is nothing to sync with, as for a business
    // served by another computer: no worker, no calls, no error.
    if (!cloudConfigured())
        return true;
    // A failing check counts as local. Callers pair it with dbOrNull(), which still holds them
    // back when no business is open.
    try {
        return m_env.isRemote && m_env.isRemote();
    } catch (...) {
        return false;
    }
}

void SyncNotifier::setSyncState(const SyncState& state)
{
    if (!m_disposed)
        setState(state);
}

// Empties the slot as well, so a second cancel does nothing. Timer callbacks clear their own slot
// first, so the id of a timer that has fired is not cancelled afterwards.
void SyncNotifier::cancelTimer(std::optional<SyncTimers::Id>& timer)
{
    if (timer)
        m_env.timers->cancel(*timer);
    timer.reset();
}

void SyncNotifier::armTick()
{
    m_tickTimer = m_env.timers->startOneShot(tickMs, [this] {
        m_tickTimer.reset();
        // Armed again before the checks, so ticking goes on whatever they decide. A tick that
        // finds a sync under way is skipped, and the next comes 120000 ms later.
        armTick();
        if (dbOrNull() && !remote() && state().status != SyncStatus::syncing)
            send(SyncNowCmd{});
    });
}

void SyncNotifier::schedulePush()
{
    send(SchedulePushCmd{});
}

void SyncNotifier::syncNow()
{
    // Comes before the database check so that the "Not linked to the cloud" state is not replaced
    // by "No active account".
    if (!cloudConfigured())
        return;
    if (!dbOrNull()) {
        setSyncState(state().copyWith(SyncStatus::idle, QString::fromUtf8(noAccountMessage)));
        return;
    }
    if (!remote())
        ensureStarted();
    send(SyncNowCmd{});
}

// Unlike syncNow(), leaves the state untouched when no business is open.
void SyncNotifier::initialSync()
{
    if (!dbOrNull())
        return;
    if (!remote())
        ensureStarted();
    send(InitialSyncCmd{});
}

void SyncNotifier::prioritizeTables(const QStringList& tables)
{
    if (tables.isEmpty())
        return;
    send(PrioritizeTablesCmd{QStringList(tables)});
}

void SyncNotifier::send(SyncCommand command)
{
    if (m_disposed && !std::holds_alternative<ShutdownCmd>(command))
        return;
    if (remote() || !dbOrNull())
        return;
    // Until the port arrives commands wait in order. Of three sent during a start, the first
    // spawns the worker, the other two only queue because m_handle is set, and flushOutbox() then
    // sends all three.
    if (!m_commandPort.isValid()) {
        m_outbox.push_back(std::move(command));
        ensureStarted();
        return;
    }
    m_commandPort.send(std::move(command));
}

void SyncNotifier::ensureStarted()
{
    // The start is made at once, so there is never a second one to join.
    try {
        spawnWorker();
    } catch (...) {
        // The commands stay queued; the next one tries again.
        logWarning(kTag, QStringLiteral("the sync worker did not start: ") + exceptionText(std::current_exception()));
    }
}

// The bearer token comes from the credential store, the API key from the open database, or from
// the store if there is none. Each read fails on its own and leaves just its own value empty.
SyncCredentials SyncNotifier::readCredentials()
{
    SyncCredentials credentials;
    credentials.baseUrl = cloudSyncBaseUrl();
    const auto read = [this](const QString& key) -> std::optional<QString> {
        if (!m_env.readCredential)
            return std::nullopt;
        try {
            return m_env.readCredential(key);
        } catch (...) {
            return std::nullopt;
        }
    };
    credentials.bearerToken = read(QStringLiteral("pos_token"));
    if (const auto db = dbOrNull()) {
        try {
            credentials.apiKey = db->getPref(QStringLiteral("device_api_key"));
        } catch (...) {
            credentials.apiKey.reset();
        }
    } else {
        credentials.apiKey = read(QStringLiteral("device_api_key"));
    }
    return credentials;
}

void SyncNotifier::spawnWorker()
{
    // m_handle stays set while a worker is stopping, so a second one is not started beside it.
    if (m_handle || m_disposed || !dbOrNull() || remote())
        return;
    // Cleared only here: after a stop the flag stays set until the next start.
    m_shuttingDown = false;
    SyncCredentials credentials = readCredentials();
    std::shared_ptr<BusinessDatabase> business = m_env.business ? m_env.business() : nullptr;
    // A worker that never started leaves its ports with nothing to hear; nor is an erred one
    // heard of once the next runs.
    cleanupWorker();
    retireErredPorts();
    auto* ports = new WorkerPorts(this);
    // Set before the start, since exit and error notices are heard only from ports the controller
    // knows.
    m_ports = ports;
    SyncWorkerBoot boot{ports->messages.sendPort(), std::move(business), std::move(credentials), nullptr};
    SyncWorkerNotices notices{ports->exit.sendPort(), ports->error.sendPort()};
    if (!m_env.startWorker)
        throw std::logic_error("No way to start the sync worker.");
    m_handle = m_env.startWorker(std::move(boot), std::move(notices));
    // Filled only once the start has succeeded; cleanupWorker() empties it again, so it does not
    // outlive the worker or this controller.
    syncWorkerStopHook() = [this] { shutdownWorkerAndWait(); };
}

void SyncNotifier::onWorkerMessage(const SyncWorkerMessage& message)
{
    // Handled before the disposed check: a worker whose port arrives after dispose() must still be
    // told to stop.
    if (const auto* port = std::get_if<SyncCommandPort>(&message)) {
        m_commandPort = *port;
        // A worker asked to stop before it could be told: tell it now.
        if (m_shuttingDown) {
            m_commandPort.send(ShutdownCmd{});
            return;
        }
        flushOutbox();
        return;
    }
    if (m_disposed)
        return;
    const auto& report = std::get<SyncStateSnapshot>(message);
    // Any report other than an error shows a working worker, so the next death again waits just 1
    // s.
    if (report.status != QLatin1String("error"))
        m_restartDelay = 1;
    setSyncState(state().withReport(report));
}

void SyncNotifier::flushOutbox()
{
    if (!m_commandPort.isValid())
        return;
    for (SyncCommand& command : std::exchange(m_outbox, {}))
        m_commandPort.send(std::move(command));
}

void SyncNotifier::onWorkerExit(QObject* from)
{
    if (from == m_erredPorts) {
        // The exit that follows an error notice: a second death, so the restart waits longer.
        retireErredPorts();
        // With no newer worker running, this replaces the pending restart. On a first failure the
        // error notice sets a 1 s timer and raises the delay to 5; this exit cancels that timer,
        // waits 5 s instead and raises the delay to 25.
        if (!m_handle)
            onWorkerDeath(false);
        return;
    }
    if (from == m_ports)
        onWorkerEnd(false);
}

void SyncNotifier::onWorkerError(QObject* from, const QString& error)
{
    // Notices from ports already replaced or retired are ignored.
    if (from != m_ports)
        return;
    logDebug(kTag, QStringLiteral("worker isolate error: ") + error);
    onWorkerEnd(true);
}

void SyncNotifier::onWorkerEnd(bool erred)
{
    // Read first because onWorkerDeath() clears it through cleanupWorker(). The waiters run last,
    // so they find no worker and may start another.
    const bool awaited = m_exitAwaited;
    if (awaited)
        cancelTimer(m_shutdownTimer);
    onWorkerDeath(erred);
    if (awaited)
        finishShutdown();
}

void SyncNotifier::retireErredPorts()
{
    if (!m_erredPorts)
        return;
    // Closed at once so that nothing posted is still delivered, but deleted later because the
    // caller may be this object's own exit handler.
    static_cast<WorkerPorts*>(m_erredPorts.data())->close();
    m_erredPorts->deleteLater();
    m_erredPorts = nullptr;
}

void SyncNotifier::onWorkerDeath(bool erred)
{
    const bool wasShuttingDown = m_shuttingDown;
    cleanupWorker(erred);
    // An end that was asked for is neither shown as an error nor followed by a restart.
    if (wasShuttingDown || m_disposed)
        return;
    setSyncState(state().copyWith(SyncStatus::error, QString::fromUtf8(restartingMessage)));
    const int delay = m_restartDelay;
    // Successive deaths wait 1, 5, 25 and then 30 s, as 25 * 5 = 125 is cut to the longest delay.
    m_restartDelay = std::clamp(delay * 5, 1, longestRestartDelaySeconds);
    cancelTimer(m_restartTimer);
    m_restartTimer = m_env.timers->startOneShot(delay * 1000, [this] {
        m_restartTimer.reset();
        if (!m_disposed && !remote() && dbOrNull())
            send(SyncNowCmd{});
    });
}

void SyncNotifier::shutdownWorker(std::function<void()> done)
{
    // Added before the check below, so a request made during a stop is answered when that stop
    // ends. With no worker running, done runs before this call returns.
    if (done)
        m_shutdownWaiters.push_back(std::move(done));
    if (m_shutdownInProgress)
        return;
    m_shutdownInProgress = true;
    doShutdownWorker();
}

void SyncNotifier::shutdownWorkerAndWait()
{
    auto finished = std::make_shared<bool>(false);
    QEventLoop loop;
    shutdownWorker([finished, &loop] {
        *finished = true;
        loop.quit();
    });
    // done may already have run inside shutdownWorker(), and a quit() before exec() has no effect;
    // without the flag the loop would then wait for a quit that has already passed.
    if (!*finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void SyncNotifier::doShutdownWorker()
{
    if (!m_handle) {
        // Commands queued for the business being closed must not reach the worker of the next one.
        m_outbox.clear();
        finishShutdown();
        return;
    }
    m_shuttingDown = true;
    cancelTimer(m_restartTimer);
    m_outbox.clear();
    m_exitAwaited = true;
    // If the port is not here yet, m_shuttingDown makes onWorkerMessage() send ShutdownCmd as soon
    // as it arrives.
    if (m_commandPort.isValid())
        m_commandPort.send(ShutdownCmd{});
    m_shutdownTimer = m_env.timers->startOneShot(shutdownWaitMs, [this] {
        m_shutdownTimer.reset();
        m_exitAwaited = false;
        if (m_handle) {
            // Never ended by force: it may be writing. Let go, it ends on its own.
            logWarning(kTag, QStringLiteral("the sync worker did not stop within %1 s; it is let go").arg(shutdownWaitMs / 1000));
            // Must come before cleanupWorker(), which drops the handle.
            m_handle->abandon();
        }
        cleanupWorker();
        finishShutdown();
    });
}

void SyncNotifier::finishShutdown()
{
    // Cleared before the waiters run, so one that asks for another stop begins a new one. The list
    // is swapped out because a waiter may add to it.
    m_shutdownInProgress = false;
    for (auto& done : std::exchange(m_shutdownWaiters, {}))
        done();
}

// Forgets the current worker but leaves m_outbox alone: spawnWorker() calls this while the command
// that caused the start is already queued, and commands left by a dead worker go to the next.
void SyncNotifier::cleanupWorker(bool keepExitPort)
{
    if (m_ports) {
        auto* ports = static_cast<WorkerPorts*>(m_ports.data());
        if (keepExitPort) {
            // The exit notice that follows the error is still to come.
            retireErredPorts();
            ports->messages.close();
            ports->error.close();
            m_erredPorts = ports;
        } else {
            ports->close();
            // Later: this may run inside one of their handlers.
            ports->deleteLater();
        }
        m_ports = nullptr;
    }
    m_commandPort = {};
    m_handle.reset();
    m_exitAwaited = false;
    syncWorkerStopHook() = nullptr;
}

void SyncNotifier::dispose()
{
    if (m_disposed)
        return;
    m_subscriptions.reset();
    cancelTimer(m_restartTimer);
    cancelTimer(m_tickTimer);
    // Does not wait: the exit notice or the 5 s timer finishes the stop after this returns.
    shutdownWorker();
    m_disposed = true;
}

#include "sync_controller.moc"
