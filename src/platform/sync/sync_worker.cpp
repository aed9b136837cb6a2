/*
 * Runs the sync worker's command loop and its jobs. Commands reach handle(), which queues jobs;
 * pump() runs them one at a time through runJob(), and setState() sends each change of state to
 * the interface. A job may let commands in between pages, so handle() can run while a job is under
 * way: the stop and online flags and the priority request are how it reaches that job. start()
 * must come before readCommands(), which returns only after a shutdown and then closes the API
 * client and the database.
 */
#include "platform/sync/sync_worker.h"

#include "base/log.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "platform/api/api_transport_exception.h"
#include "platform/sync/full_backfill.h"
#include "platform/sync/worker_api_client.h"

#include <QEventLoop>

#include <algorithm>

namespace {

QString errorText(std::exception_ptr error)
{
    try {
        // Rethrowing is the way to get at the type behind a stored exception pointer.
        std::rethrow_exception(error);
    } catch (const SyncApiException& refusal) {
        return refusal.toString();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// A request that did not go through, or the service failing on its side: worth trying again
// later. A refusal of the request itself (4xx) or a garbled answer is not.
bool isWorthRetrying(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SyncApiException& refusal) {
        return refusal.statusCode() >= 500;
    } catch (const ApiTransportException& failure) {
        return failure.kind() != ApiTransportException::Kind::Format;
    } catch (...) {
        // Other errors, such as the runtime_error for a missing tenant or an unreadable pull
        // answer, start no retry of their own.
        return false;
    }
}

// Why a sync failed, in the words the interface translates.
QString failureOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SyncApiException& refusal) {
        const int status = refusal.statusCode();
        // The code is checked before the status, or a disabled device answered with 403 would read
        // as signed out.
        if (refusal.code() == QLatin1String("DEVICE_DISABLED"))
            return QStringLiteral("disabled");
        if (status == 401 || status == 403)
            return QStringLiteral("signedOut");
        // The service down, overloaded or too slow is out of reach for now, not a refusal.
        if (status >= 500 || status == 408 || status == 429)
            return QStringLiteral("offline");
        return QStringLiteral("refused");
    } catch (const ApiTransportException& failure) {
        return failure.kind() == ApiTransportException::Kind::Format ? QStringLiteral("refused") : QStringLiteral("offline");
    } catch (...) {
        return QStringLiteral("refused");
    }
}

const QString syncingMessage = QStringLiteral("Syncing\u2026");
const QString completeMessage = QStringLiteral("Sync complete");

} // namespace

// The lower number runs first: a priority pull, then the initial sync, then an ordinary sync, then
// a push. noteJobOutcome() uses the same order to tell which of two retries is the weightier.
int SyncWorker::rank(JobKind kind)
{
    switch (kind) {
    case JobKind::push:
        return 3;
    case JobKind::syncNow:
        return 2;
    case JobKind::initialSync:
        return 1;
    case JobKind::priorityPull:
        return 0;
    }
    return 3;
}

QString SyncWorker::toString(JobKind kind)
{
    switch (kind) {
    case JobKind::push:
        return QStringLiteral("_JobKind.push");
    case JobKind::syncNow:
        return QStringLiteral("_JobKind.syncNow");
    case JobKind::initialSync:
        return QStringLiteral("_JobKind.initialSync");
    case JobKind::priorityPull:
        return QStringLiteral("_JobKind.priorityPull");
    }
    return {};
}

// Opens nothing yet; that is left to start(), which has to run on the worker's own thread.
// m_context is the receiver of the queued pump() calls, so calls still waiting when it is
// destroyed are dropped rather than run on a dead worker.
SyncWorker::SyncWorker(SyncWorkerBoot boot, std::shared_ptr<SyncTimers> timers)
    : m_boot(std::move(boot))
    , m_timers(timers ? std::move(timers) : std::make_shared<QtSyncTimers>())
    , m_inbox(std::make_unique<ReceivePort<SyncCommand>>([this](const SyncCommand& command) { handle(command); }))
    , m_context(std::make_unique<QObject>())
{
}

SyncWorker::~SyncWorker()
{
    if (m_boot.release)
        m_boot.release->detach();
    cancelPushTimer();
    cancelRetry();
    m_inbox->close();
    // The client was built over the database and the timers, so it goes before the database does.
    m_api.reset();
    m_db.reset();
}

void SyncWorker::start()
{
    // A second start would replace a database and a client that a job may be using.
    if (m_db || m_api)
        throw std::logic_error("The sync worker is already started.");
    if (!m_boot.dbServer)
        throw std::invalid_argument("No business database is open.");
    // Built on this thread, so the table changes of the interface side arrive on this loop.
    quint64 client = 0;
    m_db = interfaceDatabaseOver(m_boot.dbServer, client);
    m_api = std::make_unique<WorkerApiClient>(m_boot.credentials, *m_db, *m_timers);
    if (m_boot.release)
        m_boot.release->attach(m_boot.dbServer, client, m_context.get(), [this] { handle(ShutdownCmd{}); });
    // Sent last: once the interface holds this port commands can come in, and by then the database
    // and the client exist.
    m_boot.uiPort.send(m_inbox->sendPort());
}

void SyncWorker::run()
{
    start();
    readCommands();
}

void SyncWorker::readCommands()
{
    m_loop = std::make_unique<QEventLoop>();
    // A shutdown handled before the loop existed found no loop to quit; without this check the
    // worker would enter one that nothing ends.
    if (!m_stopping)
        m_loop->exec();
    m_loop.reset();
    if (m_boot.release)
        m_boot.release->detach();
    m_api.reset();
    m_db.reset(); // closes this client only
}

void SyncWorker::handle(const SyncCommand& command)
{
    if (std::holds_alternative<ShutdownCmd>(command)) {
        // Set first, so that nothing that runs from here on can queue another job: enqueue() and
        // the page loops both look at this flag.
        m_stopping = true;
        cancelPushTimer();
        cancelRetry();
        m_inbox->close();
        if (m_api)
            m_api->stop(); // the job under way is abandoned
        // A job under way still sits on this loop's stack, so readCommands() gets to close the
        // database only after that job has returned.
        if (m_loop)
            m_loop->quit();
    } else if (const auto* connectivity = std::get_if<ConnectivityCmd>(&command)) {
        // Going offline only lowers the flag, and a running pull stops before its next page.
        // Coming online queues a full sync.
        m_online = connectivity->online;
        if (m_online)
            enqueue(JobKind::syncNow);
    } else if (const auto* prioritize = std::get_if<PrioritizeTablesCmd>(&command)) {
        if (prioritize->tables.isEmpty())
            return;
        // A newer request replaces one not yet taken; the two are not merged. Either the job
        // queued here takes it or a pull already running picks it up between pages.
        m_priorityTables = prioritize->tables;
        enqueue(JobKind::priorityPull);
    } else if (std::holds_alternative<InitialSyncCmd>(command)) {
        cancelPushTimer();
        enqueue(JobKind::initialSync);
    } else if (std::holds_alternative<SyncNowCmd>(command)) {
        cancelPushTimer();
        enqueue(JobKind::syncNow);
    } else if (std::holds_alternative<SchedulePushCmd>(command)) {
        if (m_stopping)
            return;
        // Each request starts the wait anew, so a burst of changes ends in one push, pushWaitMs
        // after the last of them.
        cancelPushTimer();
        m_pushTimer = m_timers->startOneShot(pushWaitMs, [this] {
            m_pushTimer.reset();
            enqueue(JobKind::push);
        });
    }
}

void SyncWorker::cancelPushTimer()
{
    if (m_pushTimer)
        m_timers->cancel(*m_pushTimer);
    m_pushTimer.reset();
}

void SyncWorker::cancelRetry()
{
    if (m_retryTimer)
        m_timers->cancel(*m_retryTimer);
    m_retryTimer.reset();
}

// Each kind waits in the queue at most once. With a sync and a push waiting, a priority pull goes
// to the front: priority pull, sync, push.
void SyncWorker::enqueue(JobKind kind)
{
    if (m_stopping)
        return;
    if (std::find(m_queue.begin(), m_queue.end(), kind) == m_queue.end()) {
        m_queue.push_back(kind);
        std::stable_sort(m_queue.begin(), m_queue.end(), [](JobKind a, JobKind b) { return rank(a) < rank(b); });
    }
    // Posted rather than called, so a job starts from the event loop and not inside the command
    // handler or timer that asked for it. A surplus call finds the queue empty or a job running
    // and does nothing.
    QMetaObject::invokeMethod(
        m_context.get(), [this] { pump(); }, Qt::QueuedConnection);
}

bool SyncWorker::letGo()
{
    // Let go by the interface: shut down as asked, before anything else runs.
    if (!m_stopping && m_boot.release && m_boot.release->abandoned())
        handle(ShutdownCmd{});
    return m_stopping;
}

void SyncWorker::pump()
{
    // While a job lets events through, a posted pump() can arrive here; m_busy turns it away, and
    // the outer loop below takes up whatever was queued meanwhile.
    if (m_busy || m_queue.empty() || letGo())
        return;
    m_busy = true;
    while (!m_queue.empty() && !letGo()) {
        const JobKind kind = m_queue.front();
        // Taken off before it runs, so the same kind can be queued again during the job and then
        // gets a run of its own.
        m_queue.erase(m_queue.begin());
        if (kind != JobKind::push)
            std::erase(m_queue, JobKind::push); // every other job pushes first
        runJob(kind);
    }
    m_busy = false;
}

bool SyncWorker::linkedToCloud()
{
    // A business without a device key belongs to no cloud account: nothing is sent for it,
    // nothing is retried, and it says so calmly; one whose key the cloud refused says why.
    if (const auto key = m_db->getPref(QStringLiteral("device_api_key")); key && !key->isEmpty())
        return true;
    // A retry left from an earlier failure has nothing to do without a key.
    cancelRetry();
    if (m_db->getPref(QStringLiteral("cloud_link_invalid")) == QStringLiteral("true"))
        setState({.status = QStringLiteral("error"), .message = QString::fromUtf8(cloudLinkInvalidMessage),
                  .failure = QStringLiteral("signedOut")});
    else
        setState({.status = QStringLiteral("unlinked"), .message = QStringLiteral("Not linked to the cloud"), .failure = QString()});
    return false;
}

void SyncWorker::runJob(JobKind kind)
{
    std::exception_ptr error;
    try {
        if (!m_jobRunner && !linkedToCloud())
            return;
        // When a runner is set it takes the place of the jobs below, and the link check above is
        // skipped as well.
        if (m_jobRunner) {
            m_jobRunner(kind);
        } else {
            switch (kind) {
            case JobKind::push:
                jobPush();
                break;
            case JobKind::syncNow:
                jobSyncNow();
                break;
            case JobKind::initialSync:
                jobInitialSync();
                break;
            case JobKind::priorityPull:
                jobPriorityPull();
                break;
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Checked before the outcome is noted: a request broken off by the shutdown must neither start
    // a retry nor be shown as a failed sync.
    if (letGo())
        return; // abandoned with the worker
    noteJobOutcome(kind, error);
    // A failed push says so too: its rows stay pending for the retry, and the state must not
    // read as synced meanwhile.
    if (error)
        setState({.status = QStringLiteral("error"), .message = errorText(error), .pendingCount = countPending(),
                  .failure = failureOf(error)});
}

void SyncWorker::noteJobOutcome(JobKind kind, std::exception_ptr error)
{
    if (!error) {
        // The next failure starts again from the shortest wait.
        m_retryDelayMs = firstRetryMs;
        // Every job pushes, so any success makes a pending push retry needless.
        if (m_retryTimer && (m_retryKind == kind || m_retryKind == JobKind::push))
            cancelRetry();
        return;
    }
    if (!isWorthRetrying(error))
        return;
    // A lower rank is weightier. If a sync (2) is waiting for its retry and a push (3) fails, the
    // new timer retries the sync.
    if (m_retryTimer && rank(m_retryKind) < rank(kind))
        kind = m_retryKind; // the weightier retry covers this one
    // There is one retry timer at most; the new one replaces it with the longer wait.
    cancelRetry();
    m_retryKind = kind;
    logDebug("Sync", QStringLiteral("%1 failed; trying again in %2 s").arg(toString(kind)).arg(m_retryDelayMs / 1000));
    m_retryTimer = m_timers->startOneShot(m_retryDelayMs, [this, kind] {
        // Cleared before queueing, so m_retryTimer is set only while a timer is really running.
        m_retryTimer.reset();
        enqueue(kind);
    });
    // The wait doubles with each failure worth retrying, f, 2f, 4f and so on, until lastRetryMs
    // caps it.
    m_retryDelayMs = std::min(m_retryDelayMs * 2, lastRetryMs);
}

// Merges a partial change into the kept state: a field left out stays as it was.
void SyncWorker::setState(const StateChange& change)
{
    if (change.status)
        m_state.status = *change.status;
    if (change.message)
        m_state.message = *change.message;
    if (change.lastSyncMillis)
        m_state.lastSyncMillis = *change.lastSyncMillis;
    if (change.pendingCount)
        m_state.pendingCount = *change.pendingCount;
    if (change.restoredCount)
        m_state.restoredCount = *change.restoredCount;
    if (change.criticalReady)
        m_state.criticalReady = *change.criticalReady;
    // Three cases: a given reason is stored, an empty one clears it, and with none given it is
    // cleared only if the status was set. A page that reports just its restored count thus leaves
    // the failure alone.
    if (change.failure)
        m_state.failure = change.failure->isEmpty() ? std::nullopt : std::optional<QString>(*change.failure);
    else if (change.status)
        m_state.failure.reset(); // a new status without a failure is no failure

    // The whole state goes out each time, not the change, so the receiver need not have seen the
    // earlier ones.
    m_boot.uiPort.send(m_state);
}

std::optional<QStringList> SyncWorker::takePriorityRequest(const std::optional<QStringList>& currentInclude)
{
    if (!m_priorityTables)
        return std::nullopt;
    QStringList request = std::move(*m_priorityTables);
    // Moving out of an optional leaves it engaged, so without the reset the emptied request would
    // be found again.
    m_priorityTables.reset();
    // Dropped when the running pull already covers every table asked for. During a pull of users
    // and brands, a request for users is dropped, while one for users and products is returned
    // whole.
    if (currentInclude
        && std::all_of(request.begin(), request.end(), [&](const QString& table) { return currentInclude->contains(table); }))
        return std::nullopt;
    return request;
}

int SyncWorker::countPending()
{
    return static_cast<int>(
        m_db->customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records WHERE status = 'pending'")).scalar().toInt());
}

// A missing or unreadable cursor counts as 0, which the pulls take to mean that nothing has been
// pulled yet.
qint64 SyncWorker::readCursor()
{
    bool ok = false;
    const qint64 cursor = m_db->getPref(QStringLiteral("last_change_id")).value_or(QStringLiteral("0")).toLongLong(&ok);
    return ok ? cursor : 0;
}

void SyncWorker::backfillWithTenant()
{
    // Without a tenant the backfill is passed over quietly; the sync jobs fail later, at
    // requireTenant().
    const QString tenantId = m_db->getPref(QStringLiteral("tenant_id")).value_or(QString());
    if (!tenantId.isEmpty())
        backfillFullSync(*m_db, tenantId);
}

void SyncWorker::jobPush()
{
    if (!m_online)
        return;
    // Cleared at the start of the job, so that a dropped link seen afterwards belongs to this run.
    m_cloudLinkDropped = false;
    push();
    if (m_cloudLinkDropped)
        return;
    // A push that went through after a failure ends the failure; the last sync time stays the pull's.
    if (m_state.status == QLatin1String("error"))
        setState({.status = QStringLiteral("idle"), .message = QString(), .pendingCount = countPending(), .failure = QString()});
    else
        setState({.pendingCount = countPending()});
}

void SyncWorker::jobSyncNow()
{
    m_cloudLinkDropped = false;
    setState({.status = QStringLiteral("syncing"), .message = syncingMessage, .restoredCount = 0});
    backfillWithTenant();
    reviveFailed();
    push();
    // A refused device key must not read as a finished sync.
    if (m_cloudLinkDropped)
        return;
    requireTenant();
    bool finished = true;
    // A cursor other than 0 continues page by page from there; 0 goes through the tiered restore
    // instead, which can stop half-way and says so by returning false.
    if (readCursor() != 0)
        pull();
    else
        finished = restoreFromZero();
    // The restore reports a refused key as a stop; the job ends on the cloud-link report.
    if (m_cloudLinkDropped) {
        // Only an unfinished restore has written its "Sync interrupted" message over the state, so
        // only then is the cloud-link error put back.
        if (finished == false)
            setState({.status = QStringLiteral("error"), .message = QString::fromUtf8(cloudLinkInvalidMessage),
                      .failure = m_state.failure.value_or(QStringLiteral("signedOut"))});
        return;
    }
    // The restore has already reported its interruption, and the idle state below would hide it.
    if (!finished)
        return;
    setState({.status = QStringLiteral("idle"),
              .message = completeMessage,
              .lastSyncMillis = m_timers->nowMillis(),
              .pendingCount = countPending()});
}

void SyncWorker::jobInitialSync()
{
    m_cloudLinkDropped = false;
    setState({.status = QStringLiteral("syncing"), .message = syncingMessage, .restoredCount = 0, .criticalReady = false});
    backfillWithTenant();
    reviveFailed();
    push();
    requireTenant();
    // Until a whole restore has left this marker, each initial sync sets the cursor back to 0 and
    // so takes in this device's own changes too. Tiers with saved progress still resume from it,
    // because pullTier() starts at the later of the two cursors.
    if (!m_db->getPref(QStringLiteral("cursor_reset_complete_restore_v3")))
        m_db->setPref(QStringLiteral("last_change_id"), QStringLiteral("0"));
    if (!restoreFromZero())
        return;
    setState({.status = QStringLiteral("idle"),
              .message = completeMessage,
              .lastSyncMillis = m_timers->nowMillis(),
              .pendingCount = countPending()});
}

void SyncWorker::jobPriorityPull()
{
    // A pull that ran before this job may have taken the request already; then nothing is left to
    // do.
    const std::optional<QStringList> request = takePriorityRequest();
    if (!request || request->isEmpty())
        return;
    // Only an idle state is switched to syncing and back, so an error shown before this pull is
    // not replaced by "Sync complete".
    const bool wasIdle = m_state.status == QLatin1String("idle");
    if (wasIdle)
        setState({.status = QStringLiteral("syncing"), .message = syncingMessage});
    requireTenant();
    const qint64 cursor = readCursor();
    // Neither last_change_id nor any tier progress moves here: other tables may have changes in
    // the same range, and the next ordinary pull must still fetch them.
    pullTier(cursor, includeSelfFrom(cursor), *request);
    if (wasIdle)
        setState({.status = QStringLiteral("idle"), .message = completeMessage});
}

void syncWorkerMain(SyncWorkerBoot boot, std::function<void(const SyncCommandPort&)> onStarted,
                    std::shared_ptr<SyncTimers> timers)
{
    SyncWorker worker(std::move(boot), std::move(timers));
    worker.start();
    // Called on the worker's thread, after the start and before the loop, so a failed start never
    // hands out a port.
    if (onStarted)
        onStarted(worker.commandPort());
    worker.readCommands();
}

SyncWorkerThread::SyncWorkerThread(SyncWorkerBoot boot, QObject* parent)
    : QThread(parent)
    , m_boot(std::move(boot))
{
    setObjectName(QStringLiteral("sync-worker"));
}

// Meant for a thread other than the worker's, hence the lock around the port and the flag. The
// flag covers a stop asked for before run() has stored the port.
void SyncWorkerThread::requestStop()
{
    std::lock_guard lock(m_mutex);
    m_stopRequested = true;
    m_commands.send(ShutdownCmd{});
}

void SyncWorkerThread::run()
{
    try {
        syncWorkerMain(m_boot, [this](const SyncCommandPort& port) {
            std::lock_guard lock(m_mutex);
            m_commands = port;
            // Under the same lock as requestStop(), so a stop either finds the port or leaves the
            // flag to be seen here; it cannot fall between the two.
            if (m_stopRequested)
                m_commands.send(ShutdownCmd{});
        });
    } catch (const std::exception& error) {
        // A start without a business database ends here, for example: the thread finishes, and the
        // failed signal carries the reason.
        logWarning("Sync", QStringLiteral("the sync worker ended with an error: %1").arg(QString::fromUtf8(error.what())));
        emit failed(QString::fromUtf8(error.what()));
    }
}
