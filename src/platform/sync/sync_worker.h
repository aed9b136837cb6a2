#pragma once

#include "platform/sync/apply_engine.h"
#include "platform/sync/sync_messages.h"
#include "platform/sync/sync_timers.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class SyncApiException;
class WorkerApiClient;
class QEventLoop;

// One outbox row as the push reads it.
struct OutboxRecord {
    QString id;
    QString entityTable;
    QString recordId;
    QString operation;
    QString payload;
    int retryCount = 0;
};

// The background worker that sends the outbox to the cloud service. It runs one event loop on
// its own thread and talks to the interface only through its ports; one job runs at a time, in
// the order priority pull, initial sync, sync now, push. Jobs wait for the service in nested
// event loops, so commands are read while a job runs.
class SyncWorker {
public:
    enum class JobKind { push, syncNow, initialSync, priorityPull };
    static int rank(JobKind kind);
    static QString toString(JobKind kind);

    static constexpr int pushWaitMs = 2000;
    static constexpr int firstRetryMs = 5000;
    static constexpr int lastRetryMs = 120000;
    static constexpr int batchRecords = 50;
    static constexpr qsizetype batchCharacters = 900 * 1024;
    static constexpr int failedAfterRefusals = 5;

    SyncWorker(SyncWorkerBoot boot, std::shared_ptr<SyncTimers> timers = nullptr);
    ~SyncWorker();
    SyncWorker(const SyncWorker&) = delete;
    SyncWorker& operator=(const SyncWorker&) = delete;

    // Opens the database client, builds the HTTP client and sends the command port: the
    // worker's first message. A failure here is the worker's failure.
    void start();
    // start(), then readCommands().
    void run();
    // Reads commands until shutdown, then closes the database client.
    void readCommands();
    SyncCommandPort commandPort() const { return m_inbox->sendPort(); }
    // The commands as the inbox hands them over, one at a time.
    void handle(const SyncCommand& command);

    // How pulled pages are applied (the backup a pulled wipe needs, a fixed clock in tests).
    void setApplyOptions(PulledApplyOptions options) { m_applyOptions = std::move(options); }
    // Replaces what each job runs (the loop's tests watch the order of jobs with it).
    void setJobRunner(std::function<void(JobKind)> runner) { m_jobRunner = std::move(runner); }

    AppDatabase& db() { return *m_db; }
    WorkerApiClient& api() { return *m_api; }
    bool online() const { return m_online; }
    bool stopping() const { return m_stopping; }
    const std::vector<JobKind>& queue() const { return m_queue; }
    bool busy() const { return m_busy; }
    int retryDelayMs() const { return m_retryDelayMs; }

    void enqueue(JobKind kind);
    // Every given field replaces the reported one; one report goes out per call.
    struct StateChange {
        std::optional<QString> status;
        std::optional<QString> message;
        std::optional<qint64> lastSyncMillis;
        std::optional<int> pendingCount;
        std::optional<int> restoredCount;
        std::optional<bool> criticalReady;
        std::optional<QString> failure; // an empty text clears it
    };
    void setState(const StateChange& change);
    const SyncStateSnapshot& state() const { return m_state; }
    std::optional<QStringList> takePriorityRequest(const std::optional<QStringList>& currentInclude = std::nullopt);
    int countPending();

    // The jobs.
    void jobPush();
    void jobSyncNow();
    void jobInitialSync();
    void jobPriorityPull();

    // The outbox push.
    void push();
    void penalizeBatch(const std::vector<OutboxRecord>& records, const SyncApiException& refusal);
    void pushIndividually(const std::vector<OutboxRecord>& records, const QString& deviceId);
    void reviveFailed();
    void dropCloudLink(const SyncApiException& refusal);

    // The pull and the restore in tiers.
    struct TierResult {
        qint64 cursor = 0;
        bool complete = false;
    };
    struct RestoreTier {
        QString progressKey;
        QStringList tables;
    };
    static constexpr int pullPageSize = 1000;
    static constexpr int namedTierCount = 3;
    // The three named tiers, in the order they are restored; the rest pulls every other table.
    static const std::vector<RestoreTier>& restoreTiers();
    void pull();
    TierResult pullTier(qint64 since, bool includeSelf, const QStringList& includeTables = {},
                        const QStringList& excludeTables = {}, const QString& progressKey = {});
    bool restoreFromZero();
    // From a push until a whole pull has seen it, pulls take this device's own changes too, so
    // every record ends with the change the service stored last.
    void notePushedRecords();
    void noteOwnChangesSeen(bool includedSelf);
    bool ownChangesMayBeUnseen();
    void maybeMarkSelfHealDone(bool includeSelf);
    void clearRestoreProgress(int count);

    static constexpr const char* cloudLinkInvalidMessage
        = "Cloud link invalid \u2014 sign in to the cloud again to relink this device.";
    static constexpr const char* noTenantMessage
        = "Nothing was pulled: this device is not linked to a cloud business yet \u2014 sign in to the cloud to link it.";

private:
    // Whether the worker is stopping, shutting down first when the interface has let it go.
    bool letGo();
    // False, with the state saying so, for a business linked to no cloud account.
    bool linkedToCloud();
    void pump();
    void runJob(JobKind kind);
    void noteJobOutcome(JobKind kind, std::exception_ptr error);
    void cancelPushTimer();
    void cancelRetry();
    qint64 readCursor();
    void backfillWithTenant();
    std::vector<OutboxRecord> readPending();
    // Sets aside the records whose stored payload is no JSON object; answers the others.
    std::vector<OutboxRecord> setAsideUnreadable(std::vector<OutboxRecord> records);
    void markSynced(const std::vector<OutboxRecord>& records);
    static QByteArray pushBody(const QString& deviceId, const std::vector<OutboxRecord>& records);
    struct PulledPage {
        QJsonArray changes;
        std::optional<qint64> lastChangeId;
        bool hasMore = false;
    };
    // One page of "/sync/pull", the whole answer checked; none after an identity failure, which
    // has dropped the cloud link.
    std::optional<PulledPage> fetchPage(const QString& deviceId, qint64 cursor, bool includeSelf,
                                        const QStringList& includeTables, const QStringList& excludeTables);
    // Applies a page in one transaction, with the writes that must commit with it.
    void applyPage(const QJsonArray& changes, const QString& tenantId, const std::function<void()>& withPage = {});
    void acknowledge(const QString& deviceId, qint64 cursor);
    // A pull from nothing, or a restore under way.
    bool restoringFrom(qint64 cursor);
    bool includeSelfFrom(qint64 cursor);
    // Serves a priority request that arrived during a pull, between two pages.
    void yieldToCommands();
    QString requireTenant();

    SyncWorkerBoot m_boot;
    std::shared_ptr<SyncTimers> m_timers;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<WorkerApiClient> m_api;
    std::unique_ptr<ReceivePort<SyncCommand>> m_inbox;
    std::unique_ptr<QEventLoop> m_loop;
    std::unique_ptr<QObject> m_context; // posts the pump to this thread's loop
    PulledApplyOptions m_applyOptions;
    std::function<void(JobKind)> m_jobRunner;

    std::vector<JobKind> m_queue;
    bool m_busy = false;
    bool m_online = true;
    bool m_stopping = false;
    std::optional<SyncTimers::Id> m_pushTimer;
    std::optional<QStringList> m_priorityTables;
    SyncStateSnapshot m_state;
    bool m_selfHealHonored = false;
    bool m_cloudLinkDropped = false; // in the job under way

    // The retry of a job that met a transport error, a time-out or a 5xx.
    std::optional<SyncTimers::Id> m_retryTimer;
    JobKind m_retryKind = JobKind::push;
    int m_retryDelayMs = firstRetryMs;
};

// The worker's entry: builds a worker from boot and runs it on the calling thread until shutdown.
// onStarted receives the worker's command port once the worker has sent it to the interface.
void syncWorkerMain(SyncWorkerBoot boot, std::function<void(const SyncCommandPort&)> onStarted = {},
                    std::shared_ptr<SyncTimers> timers = nullptr);

// The worker's own thread, named "sync-worker". finished() is the exit notice; failed() carries
// the text of an error that ended the worker.
class SyncWorkerThread : public QThread {
    Q_OBJECT
public:
    explicit SyncWorkerThread(SyncWorkerBoot boot, QObject* parent = nullptr);
    // Asks the worker to shut down, also before it has sent its port. Any thread.
    void requestStop();

signals:
    void failed(const QString& error);

protected:
    void run() override;

private:
    SyncWorkerBoot m_boot;
    std::mutex m_mutex;
    SyncCommandPort m_commands;
    bool m_stopRequested = false;
};
