/*
 * Drives SyncNotifier through a hand-built SyncEnvironment and checks which workers it starts,
 * which commands they get and what state it shows. A start hands the test a boot record and
 * notices: the worker's command port and its state snapshots travel back through the boot's
 * uiPort, while errors and exits travel through the notices. Messages are posted, so nearly every
 * step is followed by settle(), and time moves only when the manual timers are advanced, except in
 * the stop-hook test, which uses Qt's own. The first fixture plays the worker itself; the second,
 * built on it, runs real workers on their own threads to check stopping, letting go and rollback
 * against a real database.
 */
#include "database/app_database.h"
#include "platform/api/cloud_service_address.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "platform/sync/sync_notifier.h"
#include "platform/sync/sync_worker.h"
#include "support/manual_sync_timers.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <future>
#include <mutex>

namespace sync_controller_test {

namespace {

// A worker the test plays: it sees the boot record and the commands, and the test decides
// when its port arrives, what it reports and when it ends.
struct FakeWorker {
    SyncWorkerBoot boot;
    SyncWorkerNotices notices;
    std::vector<SyncCommand> commands;
    // Commands land here only after deliverPort() has sent this port's sending end to the
    // notifier; until then the list above stays empty.
    std::unique_ptr<ReceivePort<SyncCommand>> inbox;
    bool abandoned = false;
};

// Writes the letting go into the shared worker, so a test can still read it after the notifier has
// dropped the handle.
class FakeHandle final : public SyncWorkerHandle {
public:
    explicit FakeHandle(std::shared_ptr<FakeWorker> worker)
        : m_worker(std::move(worker))
    {
    }
    void abandon() override { m_worker->abandoned = true; }

private:
    std::shared_ptr<FakeWorker> m_worker;
};

template <class... Args>
struct FakeSource {
    // Becomes null when the watching object is destroyed, so fire() after that does nothing
    // instead of calling into a dead object.
    QPointer<QObject> context;
    std::function<void(Args...)> callback;
    void fire(Args... args)
    {
        if (context)
            callback(args...);
    }
};

// Delivers posted messages on the test's thread. Handling one message may post another, for
// example an arriving port that releases waiting commands, so one pass could stop halfway. Six
// rounds is a fixed bound, not a check that the queue is empty.
void settle()
{
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class SyncControllerTest : public TempFolderTest {
public:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        business
            = std::make_shared<BusinessDatabase>(path(QStringLiteral("shop.db")), databaseKeyForPassword(QStringLiteral("pw")));
        business->waitUntilOpen();
        // Works over the same business database, so what a test writes here is what a starting
        // worker's credentials are read from.
        ui = interfaceDatabaseOver(business);
        ui->setPref(QStringLiteral("device_api_key"), QStringLiteral("key-of-shop"));
        credentials.insert(QStringLiteral("pos_token"), QStringLiteral("token-1"));
    }
    void TearDown() override
    {
        // The order matters: the notifier goes first because its environment calls back into this
        // fixture, then what it posted is delivered while the fake workers still exist. Each boot
        // record shares ownership of the business database, so the workers go before it.
        notifier.reset();
        settle();
        workers.clear();
        ui.reset();
        business.reset();
    }

    // The callbacks capture the fixture and read its fields when called, so a test may change
    // open, remote or credentials after make() and the notifier sees the new value at its next
    // question.
    SyncEnvironment environment()
    {
        SyncEnvironment env;
        // Closing is played by this answer alone: business() below still returns the database when
        // open is false.
        env.database = [this] { return open ? ui : nullptr; };
        env.isRemote = [this] { return remote; };
        env.business = [this] { return business; };
        // A missing credential is nullopt, which is not the same answer as a stored empty string.
        env.readCredential = [this](const QString& key) -> std::optional<QString> {
            if (!credentials.contains(key))
                return std::nullopt;
            return credentials.value(key);
        };
        env.timers = timers;
        env.watchConnectivity = [this](QObject* context, std::function<void(bool)> fn) {
            // Holds one watcher only. A later notifier replaces the earlier one here, so fire()
            // reaches the newest.
            connectivity = {context, std::move(fn)};
        };
        env.watchResume = [this](QObject* context, std::function<void()> fn) { resume = {context, std::move(fn)}; };
        env.watchAccountChanges = [this](QObject* context, std::function<void()> fn) {
            accountChanges = {context, std::move(fn)};
        };
        env.startWorker = [this](SyncWorkerBoot boot, SyncWorkerNotices notices) {
            auto worker = std::make_shared<FakeWorker>();
            worker->boot = std::move(boot);
            worker->notices = std::move(notices);
            // The worker owns the inbox, so a shared pointer captured in the inbox's callback
            // would form a cycle and the worker would never be freed.
            FakeWorker* raw = worker.get();
            worker->inbox
                = std::make_unique<ReceivePort<SyncCommand>>([raw](const SyncCommand& c) { raw->commands.push_back(c); });
            // Kept in order of starting, also after a worker has ended, so the list's size is the
            // number of starts since it was last cleared.
            workers.push_back(worker);
            return std::make_unique<FakeHandle>(worker);
        };
        return env;
    }
    SyncNotifier& make()
    {
        // The new notifier is built before the assignment destroys the old one, and a reference
        // returned by an earlier make() is dead afterwards.
        notifier = std::make_unique<SyncNotifier>(environment());
        return *notifier;
    }

    // Needs at least one start. The reference survives later starts, because the list holds
    // pointers and only those move when it grows.
    FakeWorker& last() { return *workers.back(); }
    void deliverPort(FakeWorker& worker)
    {
        // Plays the worker's first message. Commands that waited for the port are sent on during
        // the settling, so they can be checked as soon as this returns.
        worker.boot.uiPort.send(worker.inbox->sendPort());
        settle();
    }
    void report(FakeWorker& worker, SyncStateSnapshot snapshot)
    {
        // The braces used by callers fill the snapshot in the order status, message, last sync in
        // milliseconds since 1970, pending count, restored count, critical ready.
        worker.boot.uiPort.send(std::move(snapshot));
        settle();
    }
    void exit(FakeWorker& worker)
    {
        worker.notices.exit.send(SyncWorkerExit{});
        settle();
    }
    void fail(FakeWorker& worker, const QString& text)
    {
        // Reports an error without ending the worker; a test that wants both calls exit() as well.
        worker.notices.error.send(text);
        settle();
    }
    void advance(qint64 ms)
    {
        timers->advance(ms);
        settle();
    }
    // The running worker ends unasked; the restart that follows is started and ready.
    void restartAfter(qint64 seconds)
    {
        // Checks both sides of the deadline. For 5 seconds, 4999 ms must start nothing and the
        // next 1 ms must start exactly one worker. Comparing with the size before lets it be
        // called repeatedly in one test.
        const size_t before = workers.size();
        advance(seconds * 1000 - 1);
        ASSERT_EQ(workers.size(), before) << "restarted before " << seconds << " s";
        advance(1);
        ASSERT_EQ(workers.size(), before + 1) << "not restarted after " << seconds << " s";
        deliverPort(last());
        // A restarted worker has its own empty list, so this also shows that the restart asks for
        // one sync by itself and repeats no earlier command.
        ASSERT_EQ(last().commands, (std::vector<SyncCommand>{SyncNowCmd{}}));
    }

    // The same object is handed to the environment, so advancing it here moves the notifier's
    // clock.
    std::shared_ptr<ManualSyncTimers> timers = std::make_shared<ManualSyncTimers>();
    std::shared_ptr<BusinessDatabase> business;
    std::shared_ptr<AppDatabase> ui;
    bool open = true;
    bool remote = false;
    QHash<QString, QString> credentials;
    FakeSource<bool> connectivity;
    FakeSource<> resume;
    FakeSource<> accountChanges;
    std::vector<std::shared_ptr<FakeWorker>> workers;
    std::unique_ptr<SyncNotifier> notifier;
};

// Shown from an unasked end until the restarted worker reports; tests also use it to prove that a
// wanted stop did not count as a crash.
const QString restarting = QStringLiteral("Sync worker restarting\u2026");

// What the program may ask of the controller; with no business, or one served by another
// computer, none of it may start a worker or send anything.
struct Request {
    // Names the failing case in the trace, and picks out syncNow below, the one request with a
    // visible effect when no business is open.
    const char* name;
    std::function<void(SyncControllerTest&, SyncNotifier&)> run;
};

TEST_F(SyncControllerTest, WithoutALocalBusinessNothingStartsAndNothingIsSent)
{
    const Request requests[] = {
        {"schedulePush", [](SyncControllerTest&, SyncNotifier& n) { n.schedulePush(); }},
        {"initialSync", [](SyncControllerTest&, SyncNotifier& n) { n.initialSync(); }},
        {"syncNow", [](SyncControllerTest&, SyncNotifier& n) { n.syncNow(); }},
        {"prioritizeTables", [](SyncControllerTest&, SyncNotifier& n) { n.prioritizeTables({QStringLiteral("sales")}); }},
        {"a tick", [](SyncControllerTest& t, SyncNotifier&) { t.advance(SyncNotifier::tickMs); }},
        {"a resume", [](SyncControllerTest& t, SyncNotifier&) { t.resume.fire(); }},
        {"going offline", [](SyncControllerTest& t, SyncNotifier&) { t.connectivity.fire(false); }},
    };
    struct Setting {
        const char* name;
        bool open;
        bool remote;
    };
    // Two settings times seven requests, each with a fresh notifier, so no request can profit from
    // a worker started by the one before.
    for (const Setting setting :
         {Setting{"no business open", false, false}, Setting{"a business on another computer", true, true}}) {
        for (const Request& request : requests) {
            SCOPED_TRACE(std::string(setting.name) + ", " + request.name);
            workers.clear();
            open = setting.open;
            remote = setting.remote;
            SyncNotifier& n = make();
            request.run(*this, n);
            settle();
            EXPECT_TRUE(workers.empty());
            EXPECT_FALSE(n.workerRunning());
            // The hook exists only while there is a worker to stop, so an empty one confirms that
            // nothing was started.
            EXPECT_FALSE(syncWorkerStopHook());
            // With no business open, syncNow does change the message, which the next test covers.
            // For a business on another computer it must leave the default state like the rest.
            if (setting.open || std::string(request.name) != "syncNow") {
                EXPECT_EQ(n.state(), SyncState{});
            }
        }
    }
}

TEST_F(SyncControllerTest, SyncNowWithNoBusinessReadsNoActiveAccountAndKeepsTheRest)
{
    SyncNotifier& n = make();
    n.initialSync();
    deliverPort(last());
    report(last(), {QStringLiteral("error"), QStringLiteral("Offline"), 1'700'000'000'000, 4, 2, true});
    // The worker is still running at this point; only the answer about the open business changes.
    open = false;
    n.syncNow();
    const SyncState state = n.state();
    EXPECT_EQ(state.status, SyncStatus::idle);
    EXPECT_EQ(state.message, QStringLiteral("No active account"));
    EXPECT_EQ(state.pendingCount, 4);
    EXPECT_EQ(state.restoredCount, 2);
    EXPECT_TRUE(state.criticalReady);
    EXPECT_EQ(state.lastSyncAt, QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
    // The refused syncNow must not reach the worker either, so the first command stays the only
    // one.
    EXPECT_EQ(last().commands, (std::vector<SyncCommand>{InitialSyncCmd{}}));
}

TEST_F(SyncControllerTest, CommandsAskedBeforeThePortReachTheOneWorkerInOrder)
{
    SyncNotifier& n = make();
    QStringList tables{QStringLiteral("sales_invoices"), QStringLiteral("customers")};
    n.initialSync();
    n.schedulePush();
    n.prioritizeTables(tables);
    tables.append(QStringLiteral("products")); // the caller's later change stays its own
    // An empty list is no request: the expected commands below hold a single PrioritizeTablesCmd.
    n.prioritizeTables({});
    // Only a change is passed on. The first false counts as one, the repeat does not, so one
    // ConnectivityCmd{false} is expected.
    connectivity.fire(false);
    connectivity.fire(false);
    settle();
    // The first command starts the worker and the later ones wait for its port instead of starting
    // more. The stop hook is set from the start, not from the port's arrival.
    ASSERT_EQ(workers.size(), 1u);
    EXPECT_TRUE(last().commands.empty());
    EXPECT_TRUE(syncWorkerStopHook());

    deliverPort(last());
    n.syncNow();
    connectivity.fire(true);
    settle();
    EXPECT_EQ(last().commands,
              (std::vector<SyncCommand>{InitialSyncCmd{}, SchedulePushCmd{},
                                        PrioritizeTablesCmd{{QStringLiteral("sales_invoices"), QStringLiteral("customers")}},
                                        ConnectivityCmd{false}, SyncNowCmd{}, ConnectivityCmd{true}}));
    EXPECT_EQ(workers.size(), 1u);

    // Read once per start: the business's device key, the sign-in token, the service address.
    const SyncCredentials& given = last().boot.credentials;
    EXPECT_EQ(given.baseUrl, cloudSyncBaseUrl());
    EXPECT_EQ(given.apiKey, QStringLiteral("key-of-shop"));
    EXPECT_EQ(given.bearerToken, QStringLiteral("token-1"));
    EXPECT_EQ(last().boot.dbServer, business);
}

TEST_F(SyncControllerTest, MissingCredentialsStartTheWorkerWithoutThem)
{
    credentials.clear();
    // Removes the row written in SetUp, so the key is absent rather than empty.
    ui->customStatement(QStringLiteral("DELETE FROM app_preferences WHERE key = 'device_api_key'"));
    make().schedulePush();
    ASSERT_EQ(workers.size(), 1u);
    EXPECT_EQ(last().boot.credentials.apiKey, std::nullopt);
    EXPECT_EQ(last().boot.credentials.bearerToken, std::nullopt);
}

TEST_F(SyncControllerTest, TheTickAsksForASyncEvery120SecondsExceptWhileSyncing)
{
    // No command is given: building the notifier is enough to set the tick going, and the first
    // tick starts the worker.
    make();
    advance(SyncNotifier::tickMs);
    ASSERT_EQ(workers.size(), 1u);
    deliverPort(last());
    EXPECT_EQ(last().commands, (std::vector<SyncCommand>{SyncNowCmd{}}));

    report(last(), {QStringLiteral("syncing"), QStringLiteral("Syncing\u2026"), std::nullopt, 0, 0, false});
    // This tick falls into a running sync and is dropped. It is not made up for when the idle
    // report arrives, and it does not shift the rhythm: the next request comes exactly one tick
    // later.
    advance(SyncNotifier::tickMs);
    EXPECT_EQ(last().commands.size(), 1u);

    report(last(), {QStringLiteral("idle"), QStringLiteral("Sync complete"), 1'700'000'100'000, 0, 0, false});
    advance(SyncNotifier::tickMs - 1);
    EXPECT_EQ(last().commands.size(), 1u);
    advance(1);
    EXPECT_EQ(last().commands, (std::vector<SyncCommand>{SyncNowCmd{}, SyncNowCmd{}}));

    // Coming back to the foreground asks at once, without waiting for the tick.
    resume.fire();
    settle();
    EXPECT_EQ(last().commands.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<SyncNowCmd>(last().commands.back()));
}

TEST_F(SyncControllerTest, ReportsBecomeTheStateWhole)
{
    struct Case {
        const char* status;
        SyncStatus expected;
    };
    // The words are matched exactly. "Syncing" with a capital, an empty word and an unknown one
    // such as "paused" all read as idle.
    const Case cases[] = {
        {"syncing", SyncStatus::syncing}, {"error", SyncStatus::error},  {"idle", SyncStatus::idle},
        {"", SyncStatus::idle},           {"Syncing", SyncStatus::idle}, {"paused", SyncStatus::idle},
    };
    SyncNotifier& n = make();
    n.syncNow();
    deliverPort(last());
    report(last(), {QStringLiteral("idle"), QStringLiteral("Sync complete"), 1'700'000'000'000, 1, 1, false});
    const QDateTime firstSync = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    ASSERT_EQ(n.state().lastSyncAt, firstSync);
    int count = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Counts run from 11 to 16 and restored counts from 12 to 17, so values left over from the
        // previous report cannot pass.
        ++count;
        report(last(), {QString::fromUtf8(c.status), std::nullopt, std::nullopt, count, count + 1, true});
        const SyncState state = n.state();
        EXPECT_EQ(state.status, c.expected);
        // An absent message clears the old one, unlike an absent last-sync time, which keeps it.
        EXPECT_EQ(state.message, std::nullopt);
        EXPECT_EQ(state.lastSyncAt, firstSync) << "a report without a last-sync time keeps the one shown";
        EXPECT_EQ(state.pendingCount, count);
        EXPECT_EQ(state.restoredCount, count + 1);
        EXPECT_TRUE(state.criticalReady);
    }
    report(last(), {QStringLiteral("idle"), QStringLiteral("Sync complete"), 1'700'000'500'000, 0, 0, false});
    EXPECT_EQ(n.state().lastSyncAt, QDateTime::fromMSecsSinceEpoch(1'700'000'500'000));
    EXPECT_EQ(n.state().lastSyncAt->timeSpec(), Qt::LocalTime);
}

TEST_F(SyncControllerTest, FiveUnaskedEndsInARowRestartAfter1_5_25_30_30Seconds)
{
    SyncNotifier& n = make();
    n.syncNow();
    deliverPort(last());
    // The wait grows from 1 to 5 to 25 seconds and then stays at 30, which the fifth round
    // confirms. Starting and receiving a command does not shorten it again; that takes a report,
    // as the next test shows.
    for (const int seconds : {1, 5, 25, 30, 30}) {
        SCOPED_TRACE(seconds);
        exit(last());
        EXPECT_EQ(n.state().status, SyncStatus::error);
        EXPECT_EQ(n.state().message, restarting);
        EXPECT_FALSE(n.workerRunning());
        restartAfter(seconds);
    }
}

TEST_F(SyncControllerTest, AReportThatIsNoErrorBringsTheNextRestartBackToOneSecond)
{
    struct Case {
        const char* status;
        int nextDelay;
    };
    // Two ends have already used up the waits of 1 and 5 seconds, so the third would wait 25. A
    // syncing or idle report starts the row again at 1; an error report leaves it at 25.
    const Case cases[] = {{"syncing", 1}, {"idle", 1}, {"error", 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        workers.clear();
        make().syncNow();
        deliverPort(last());
        exit(last());
        restartAfter(1);
        exit(last());
        restartAfter(5);
        report(last(), {QString::fromUtf8(c.status), std::nullopt, std::nullopt, 0, 0, false});
        exit(last());
        restartAfter(c.nextDelay);
    }
}

TEST_F(SyncControllerTest, AnErrorFollowedByItsExitRestartsOnTheSecondDelay)
{
    SyncNotifier& n = make();
    n.syncNow();
    deliverPort(last());
    fail(last(), QStringLiteral("out of memory"));
    // The error and the exit each count as an end, so the wait moves on to 5 seconds. The 1 second
    // restart must not happen as well: restartAfter() fails if a worker appears early or if two
    // appear.
    exit(last());
    EXPECT_EQ(n.state().message, restarting);
    restartAfter(5);
    exit(last());
    restartAfter(25);
}

TEST_F(SyncControllerTest, AStoppingWorkerGetsFiveSecondsThenIsLetGoNeverRestarted)
{
    struct Case {
        const char* name;
        std::optional<qint64> exitsAfterMs; // none: never
        bool abandoned;
    };
    // The limits lie 1 ms to either side of shutdownWaitMs. An exit before it ends the stop
    // normally; after it the worker has already been let go and its exit comes too late to matter.
    const Case cases[] = {
        {"ends at once", 0, false},
        {"ends just in time", SyncNotifier::shutdownWaitMs - 1, false},
        {"ends too late", SyncNotifier::shutdownWaitMs + 1, true},
        {"never ends", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size checks below expect 1 and then 2, so each case must count from zero.
        workers.clear();
        SyncNotifier& n = make();
        n.syncNow();
        deliverPort(last());
        report(last(), {QStringLiteral("syncing"), QStringLiteral("Syncing\u2026"), std::nullopt, 3, 0, false});
        const SyncState before = n.state();
        FakeWorker& worker = last();

        bool done = false;
        accountChanges.fire(); // the business was switched
        // This joins the stop that the account change already began. The worker gets a single
        // ShutdownCmd, and the callback must still be called.
        n.shutdownWorker([&done] { done = true; });
        settle();
        EXPECT_EQ(worker.commands.back(), SyncCommand{ShutdownCmd{}});
        n.schedulePush(); // posted to the stopping worker, which runs no more commands
        settle();
        if (c.exitsAfterMs) {
            advance(*c.exitsAfterMs);
            exit(worker);
        }
        // Passes the deadline in every case, so a wait left running after a timely exit would show
        // up as a wrong letting go.
        advance(SyncNotifier::shutdownWaitMs + 1);
        EXPECT_TRUE(done);
        EXPECT_EQ(worker.abandoned, c.abandoned);
        EXPECT_FALSE(n.workerRunning());
        EXPECT_FALSE(syncWorkerStopHook());
        // A let-go worker is heard no more.
        report(worker, {QStringLiteral("error"), QStringLiteral("late"), std::nullopt, 9, 9, false});
        exit(worker);
        // Far longer than the longest restart wait of 30 seconds, so a restart still pending would
        // have fired.
        advance(120'000);
        EXPECT_EQ(workers.size(), 1u) << "no restart after a stop";
        // Neither the stop nor the late report changes what is shown: the state is still the one
        // from before the stop.
        EXPECT_EQ(n.state(), before);
        EXPECT_EQ(worker.commands, (std::vector<SyncCommand>{SyncNowCmd{}, ShutdownCmd{}, SchedulePushCmd{}}));

        // The next command makes a fresh worker for the business now open.
        n.syncNow();
        ASSERT_EQ(workers.size(), 2u);
        deliverPort(last());
        // The push sent to the stopping worker is not carried over; the fresh one gets only the
        // command that started it.
        EXPECT_EQ(last().commands, (std::vector<SyncCommand>{SyncNowCmd{}}));
    }
}

TEST_F(SyncControllerTest, APortThatArrivesWhileStoppingIsToldToShutDown)
{
    SyncNotifier& n = make();
    n.initialSync();
    n.shutdownWorker();
    deliverPort(last());
    // The initial sync that was waiting for the port is dropped, so a worker that is to end does
    // not begin work first.
    EXPECT_EQ(last().commands, (std::vector<SyncCommand>{ShutdownCmd{}}));
    exit(last());
    EXPECT_FALSE(last().abandoned);
    EXPECT_FALSE(n.workerRunning());
}

TEST_F(SyncControllerTest, AfterDisposeReportsAndDeathsAreIgnored)
{
    SyncNotifier& n = make();
    n.syncNow();
    deliverPort(last());
    report(last(), {QStringLiteral("syncing"), QStringLiteral("Syncing\u2026"), std::nullopt, 2, 0, false});
    const SyncState before = n.state();
    // The notifier object lives on after this, so the calls below are valid; they must simply have
    // no effect.
    n.dispose();
    settle();
    EXPECT_EQ(last().commands.back(), SyncCommand{ShutdownCmd{}});
    report(last(), {QStringLiteral("idle"), QStringLiteral("Sync complete"), 1'700'000'900'000, 0, 0, true});
    EXPECT_EQ(n.state(), before);
    exit(last());
    n.syncNow();
    n.schedulePush();
    resume.fire();
    connectivity.fire(false);
    // Ten ticks also cover the restart waits, so neither the tick nor the exit above may start a
    // second worker.
    advance(10 * SyncNotifier::tickMs);
    EXPECT_EQ(workers.size(), 1u);
    EXPECT_EQ(n.state(), before);
    EXPECT_FALSE(last().abandoned);
}

// The worker's side for the tests below: a real SyncWorker on its own thread, started the way
// the application starts it, whose jobs the test replaces.
class TestWorkerThread : public QThread {
public:
    TestWorkerThread(SyncWorkerBoot boot, std::function<void(SyncWorker::JobKind, SyncWorker&)> job)
        : m_boot(std::move(boot))
        , m_job(std::move(job))
    {
    }
    // Set on the worker's thread and read on the test's, hence atomic. It turns true once the
    // command loop has returned, so no job runs after that.
    std::atomic<bool> ended{false};

protected:
    void run() override
    {
        // Built inside run() so that it belongs to the new thread. The job runner refers to this
        // local object, which is why both must end together here.
        SyncWorker worker(m_boot);
        worker.setJobRunner([this, &worker](SyncWorker::JobKind kind) { m_job(kind, worker); });
        worker.start();
        worker.readCommands();
        ended = true;
    }

private:
    SyncWorkerBoot m_boot;
    std::function<void(SyncWorker::JobKind, SyncWorker&)> m_job;
};

// Swaps the played worker for a real thread and keeps the rest of the environment, so time is
// still advanced by hand while the thread runs in real time.
class SyncControllerThreadTest : public SyncControllerTest {
protected:
    // Real workers refuse to start without a service address, as the application's do.
    void SetUp() override
    {
        SyncControllerTest::SetUp();
        setCloudServiceAddress(QUrl(QStringLiteral("https://cloud.example.test")));
    }
    // Real worker threads, told to the notifier as the application's are.
    void useThreads(std::function<void(SyncWorker::JobKind, SyncWorker&)> job) { m_job = std::move(job); }
    SyncNotifier& makeReal()
    {
        SyncEnvironment env = environment();
        env.startWorker = [this](SyncWorkerBoot boot, SyncWorkerNotices notices) -> std::unique_ptr<SyncWorkerHandle> {
            // Shared by the worker's boot record and the handle, so abandon() on the interface's
            // side acts on the very object the running worker was given.
            auto release = std::make_shared<SyncWorkerRelease>();
            boot.release = release;
            // The job is copied at this moment. A later useThreads() changes only workers started
            // after it.
            auto* thread = new TestWorkerThread(std::move(boot), m_job);
            // The signal is emitted on the ending thread, and the direct connection sends the exit
            // from there. The callback owns a copy of the exit port, since notices is gone once
            // this function has returned.
            QObject::connect(
                thread, &QThread::finished, thread, [exit = notices.exit] { exit.send(SyncWorkerExit{}); }, Qt::DirectConnection);
            threads.push_back(thread);
            thread->start();
            struct Handle final : SyncWorkerHandle {
                std::shared_ptr<SyncWorkerRelease> release;
                // Points at the fixture's counter. TearDown() destroys the notifier, and its
                // handle with it, while the fixture still exists.
                std::atomic<int>* abandons;
                void abandon() override
                {
                    ++*abandons;
                    release->abandon();
                }
            };
            auto handle = std::make_unique<Handle>();
            handle->release = release;
            handle->abandons = &abandons;
            return handle;
        };
        notifier = std::make_unique<SyncNotifier>(env);
        return *notifier;
    }
    void TearDown() override
    {
        notifier.reset();
        for (QThread* thread : threads) {
            // Destroying a QThread that still runs is fatal, so each is waited for first. The wait
            // has no limit: a job still blocked here would hang the run.
            thread->wait();
            delete thread;
        }
        // Comes last, because it releases the databases that the threads were using.
        SyncControllerTest::TearDown();
    }

    std::function<void(SyncWorker::JobKind, SyncWorker&)> m_job = [](SyncWorker::JobKind, SyncWorker&) {};
    std::vector<TestWorkerThread*> threads;
    std::atomic<int> abandons{0};
};

TEST_F(SyncControllerThreadTest, TheStopHookStopsTheApplicationsWorkerAndWaitsForIt)
{
    // The application's own worker thread; offline, so it never reaches for the service.
    SyncEnvironment env = environment();
    env.timers = nullptr; // Qt's own timers: the hook waits in an event loop
    int starts = 0;
    env.startWorker = [&](SyncWorkerBoot boot, SyncWorkerNotices notices) -> std::unique_ptr<SyncWorkerHandle> {
        // Counts the call and passes it on to the real handle, so the stop behaves as it does in
        // the application.
        struct Counted final : SyncWorkerHandle {
            std::unique_ptr<SyncWorkerHandle> real;
            std::atomic<int>* abandons;
            void abandon() override
            {
                ++*abandons;
                real->abandon();
            }
        };
        ++starts;
        auto handle = std::make_unique<Counted>();
        handle->real = startSyncWorkerThread(std::move(boot), std::move(notices));
        handle->abandons = &abandons;
        return handle;
    };
    notifier = std::make_unique<SyncNotifier>(env);
    SyncNotifier& n = *notifier;
    for (const bool portFirst : {true, false}) {
        SCOPED_TRACE(portFirst ? "stopped once running" : "stopped before its port came");
        connectivity.fire(!portFirst); // a change each round, so it is sent and starts the worker
        ASSERT_TRUE(n.workerRunning());
        ASSERT_TRUE(syncWorkerStopHook());
        if (portFirst) { // up on its own database client, reading commands
            ASSERT_TRUE(processEventsUntil([&] { return n.workerReady(); }));
        } else {
            EXPECT_FALSE(n.workerReady());
        }
        // Returns only when the stop is over, so the checks that follow need no settling first. A
        // count of 0 means the worker ended by itself and was not let go.
        runSyncWorkerStopHook();
        EXPECT_EQ(abandons.load(), 0) << "it ended within the wait";
        EXPECT_FALSE(n.workerRunning());
        EXPECT_FALSE(syncWorkerStopHook());
        // Lets late messages arrive before the message is checked, so an exit wrongly taken for a
        // crash would be seen.
        settle();
        EXPECT_NE(n.state().message, restarting);
    }
    // One start per round; a restart after either stop would make it more.
    EXPECT_EQ(starts, 2);
    // The file is free: nothing of the workers holds a transaction.
    ui->setPref(QStringLiteral("after_stop"), QStringLiteral("ok"));
    EXPECT_EQ(ui->getPref(QStringLiteral("after_stop")), QStringLiteral("ok"));
}

TEST_F(SyncControllerThreadTest, AWorkerStuckInATransactionIsLetGoAndItsWritesRollBack)
{
    // The job uses these locals by reference from the worker's thread, so the thread must be done
    // with its job before this body returns. The wait for ended further down sees to that.
    std::promise<void> inTransaction;
    std::promise<void> gate;
    std::shared_future<void> gateOpened = gate.get_future().share();
    std::mutex mutex;
    QString laterWrite;
    useThreads([&](SyncWorker::JobKind kind, SyncWorker& worker) {
        // Other jobs must not enter: set_value() on the promise may be called only once and throws
        // the second time.
        if (kind != SyncWorker::JobKind::initialSync)
            return;
        worker.db().transaction([&] {
            worker.db().setPref(QStringLiteral("half_written"), QStringLiteral("yes"));
            inTransaction.set_value();
            gateOpened.wait(); // busy for longer than the stop may wait
            try {
                worker.db().setPref(QStringLiteral("written_after"), QStringLiteral("yes"));
                std::lock_guard lock(mutex);
                laterWrite = QStringLiteral("written");
            } catch (const std::exception& error) {
                std::lock_guard lock(mutex);
                laterWrite = QString::fromUtf8(error.what());
                // Passed on so that transaction() sees a failure and not a normal return.
                throw;
            }
        });
    });
    SyncNotifier& n = makeReal();
    n.initialSync();
    auto inside = inTransaction.get_future();
    // A wait of zero only looks. Blocking here would stop the event loop that carries the port and
    // the command, and the job would never begin.
    ASSERT_TRUE(processEventsUntil([&] { return inside.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));

    accountChanges.fire();
    settle();
    // Called on the timers directly, without settling: the letting go must happen within the
    // timer's own call, at exactly shutdownWaitMs.
    timers->advance(SyncNotifier::shutdownWaitMs - 1);
    EXPECT_EQ(abandons.load(), 0);
    timers->advance(1);
    EXPECT_EQ(abandons.load(), 1);
    EXPECT_FALSE(n.workerRunning());

    // The interface gets the file back at once, without the stuck worker's half-done writes.
    EXPECT_EQ(ui->getPref(QStringLiteral("half_written")), std::nullopt);
    ui->setPref(QStringLiteral("after_let_go"), QStringLiteral("ok"));
    EXPECT_EQ(ui->getPref(QStringLiteral("after_let_go")), QStringLiteral("ok"));

    // Freed, the old worker writes nothing more and ends by itself, unheard.
    gate.set_value();
    ASSERT_TRUE(processEventsUntil([&] { return threads.at(0)->ended.load(); }));
    {
        std::lock_guard lock(mutex);
        // The worker's own client was closed under it, so its next write throws this text instead
        // of reaching the file.
        EXPECT_EQ(laterWrite, QStringLiteral("The business database is closed."));
    }
    EXPECT_EQ(ui->getPref(QStringLiteral("written_after")), std::nullopt);
    settle();
    // Twice the longest restart wait, so the unheard end of the old worker cannot have scheduled a
    // new one.
    timers->advance(60'000);
    settle();
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_NE(n.state().message, restarting);

    // The next command starts a fresh worker with a client of its own.
    useThreads(
        [](SyncWorker::JobKind, SyncWorker& worker) { worker.db().setPref(QStringLiteral("fresh"), QStringLiteral("yes")); });
    // The job had to be replaced before this call, because the new thread copies it when it
    // starts.
    n.syncNow();
    ASSERT_EQ(threads.size(), 2u);
    // Read through the interface's client, so the value shows that the fresh worker's write was
    // really committed to the shared file.
    EXPECT_TRUE(processEventsUntil([&] { return ui->getPref(QStringLiteral("fresh")) == QStringLiteral("yes"); }));
}

} // namespace

} // namespace sync_controller_test
