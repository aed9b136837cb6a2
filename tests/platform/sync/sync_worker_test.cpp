/*
 * Checks the sync worker in three settings: its job loop with the jobs replaced by notes, its real
 * jobs against the fake service, and the worker on a thread of its own behind
 * SyncWorkerConnection. In the first two, a test typically sends a command, moves the manual clock
 * past the wait it started, settles, and compares the jobs run, the reports received or the outbox
 * rows. Commands become queued job kinds, one job runs at a time, and its outcome decides the next
 * report and whether a retry is timed. The threaded worker is followed through
 * processEventsUntil() and signals.
 */
#include "sync_worker_fixture.h"

#include "platform/api/api_transport_exception.h"
#include "platform/sync/sync_state.h"
#include "platform/sync/sync_worker_connection.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Kind = SyncWorker::JobKind;

// The loop on its own: each job only notes that it ran, and a script can act while it runs,
// as a real job does at each of its waits.
class JobLoopTest : public SyncWorkerTest {
protected:
    // The worker has to be started first, since the runner is set on it; from then on a queued job
    // records its kind instead of talking to the service.
    void SetUp() override
    {
        SyncWorkerTest::SetUp();
        startWorker();
        worker->setJobRunner([this](Kind kind) {
            ran.push_back(kind);
            // std::exchange empties during before the script runs, so jobs started later do not
            // run it again. The script comes before the failure, so a job can queue others and
            // then still fail.
            if (during)
                std::exchange(during, nullptr)(kind);
            if (failWith)
                std::rethrow_exception(failWith);
        });
    }
    std::vector<Kind> ran;
    std::function<void(Kind)> during; // runs once, inside the next job
    // Thrown by each job until a test sets it back to null, unlike during, which one job uses up.
    std::exception_ptr failWith;
};

// Each request restarts the 2000 ms wait. With requests at 0, 1000 and 2000 the push is due at
// 4000: at 3999 nothing has run, one millisecond later it has. The further 10000 ms show that the
// earlier requests left no timers behind.
TEST_F(JobLoopTest, PushRequestsOneSecondApartGiveOnePushTwoSecondsAfterTheLast)
{
    send(SchedulePushCmd{});
    timers->advance(1000);
    send(SchedulePushCmd{});
    timers->advance(1000);
    send(SchedulePushCmd{});
    timers->advance(1999);
    settle();
    EXPECT_TRUE(ran.empty());
    timers->advance(1);
    settle();
    EXPECT_EQ(ran, std::vector<Kind>{Kind::push});
    timers->advance(10000);
    settle();
    EXPECT_EQ(ran, std::vector<Kind>{Kind::push});
}

// The push asked for at 0 would run at 2000. The sync arrives at 500 and runs at once, and moving
// on to 5500 brings no push after it; none is needed, since a sync sends the outbox itself.
TEST_F(JobLoopTest, SyncRequestsCancelThePushWait)
{
    for (const SyncCommand& command : {SyncCommand{SyncNowCmd{}}, SyncCommand{InitialSyncCmd{}}}) {
        ran.clear();
        send(SchedulePushCmd{});
        timers->advance(500);
        send(command);
        timers->advance(5000);
        settle();
        EXPECT_EQ(ran, std::vector<Kind>{std::holds_alternative<SyncNowCmd>(command) ? Kind::syncNow : Kind::initialSync});
    }
}

// A first push is running when the wait of a second one ends and another job arrives, so both sit
// in the queue. The other job ranks ahead of the push, and the push is gone once that job has had
// its turn: ran holds the first push and that job, with no second push.
TEST_F(JobLoopTest, QueuedPushIsDroppedByTheNextOtherJob)
{
    struct Case {
        const char* name;
        SyncCommand arriving;
        Kind next;
    };
    const Case cases[] = {
        {"an initial sync", InitialSyncCmd{}, Kind::initialSync},
        {"a sync now", SyncNowCmd{}, Kind::syncNow},
        {"a priority pull", PrioritizeTablesCmd{{QStringLiteral("products")}}, Kind::priorityPull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        std::vector<Kind> queued;
        // Sending from inside the job only queues, because the loop is busy; this is the moment at
        // which the queue can be seen holding both kinds.
        during = [&](Kind) {
            send(SchedulePushCmd{});
            timers->advance(2000);
            send(c.arriving);
            queued = worker->queue();
        };
        send(SchedulePushCmd{});
        timers->advance(2000);
        settle();
        EXPECT_EQ(queued, (std::vector<Kind>{c.next, Kind::push}));
        EXPECT_EQ(ran, (std::vector<Kind>{Kind::push, c.next}));
    }
}

// The queue is filled in the order push, sync now, priority pull, initial sync, yet it runs as
// priority pull, initial sync, sync now. Rank decides and not arrival, and the push, which ranks
// last, is dropped by the jobs ahead of it.
TEST_F(JobLoopTest, JobsRunOneAtATimeInRankOrder)
{
    during = [&](Kind) {
        send(SchedulePushCmd{});
        timers->advance(2000);
        send(SyncNowCmd{});
        send(PrioritizeTablesCmd{{QStringLiteral("users")}});
        send(InitialSyncCmd{});
        EXPECT_TRUE(worker->busy());
    };
    send(SyncNowCmd{});
    EXPECT_EQ(ran, (std::vector<Kind>{Kind::syncNow, Kind::priorityPull, Kind::initialSync, Kind::syncNow}));
    EXPECT_EQ(SyncWorker::toString(Kind::priorityPull), QStringLiteral("_JobKind.priorityPull"));
}

// A kind waits in the queue at most once, so the two requests collapse into one. The running job
// does not count as waiting: a request made during it still earns another run, which can pick up
// changes that came too late for the first.
TEST_F(JobLoopTest, TwoSyncNowRequestsDuringOneGiveOneMore)
{
    during = [&](Kind) {
        send(SyncNowCmd{});
        send(SyncNowCmd{});
    };
    send(SyncNowCmd{});
    EXPECT_EQ(ran, (std::vector<Kind>{Kind::syncNow, Kind::syncNow}));
}

// Going offline only records the state, while coming online queues a sync that runs without the
// clock being moved.
TEST_F(JobLoopTest, ConnectivityQueuesASyncOnlyWhenOnline)
{
    struct Case {
        bool online;
        std::vector<Kind> expected;
    };
    const Case cases[] = {{false, {}}, {true, {Kind::syncNow}}};
    for (const Case& c : cases) {
        ran.clear();
        send(ConnectivityCmd{c.online});
        EXPECT_EQ(ran, c.expected) << c.online;
        EXPECT_EQ(worker->online(), c.online);
    }
}

// An empty list must neither start a pull for no tables nor leave a request behind for a later
// take.
TEST_F(JobLoopTest, EmptyPriorityRequestIsIgnored)
{
    send(PrioritizeTablesCmd{{}});
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(worker->takePriorityRequest(), std::nullopt);
}

TEST_F(JobLoopTest, PriorityRequestIsTakenOnceUnlessAlreadyBeingFetched)
{
    // A null runner puts the real jobs back, so here the priority pull runs and takes the request
    // itself.
    worker->setJobRunner(nullptr);
    send(PrioritizeTablesCmd{{QStringLiteral("a")}});
    EXPECT_EQ(worker->takePriorityRequest(), std::nullopt) << "the priority pull job took it";
    // A runner that does nothing leaves the request in place for the direct calls below.
    worker->setJobRunner([](Kind) {});
    send(PrioritizeTablesCmd{{QStringLiteral("a")}});
    send(PrioritizeTablesCmd{{QStringLiteral("b"), QStringLiteral("c")}});
    // The second request has replaced the first: were a still wanted, the list c, b, x would not
    // cover it and the request would come back. Order does not matter to the comparison, and a
    // covered request is used up all the same, as the next call shows.
    EXPECT_EQ(worker->takePriorityRequest(QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("x")}),
              std::nullopt)
        << "the caller is fetching those tables already";
    EXPECT_EQ(worker->takePriorityRequest(), std::nullopt) << "taken";
    send(PrioritizeTablesCmd{{QStringLiteral("b"), QStringLiteral("z")}});
    // z is not among the tables being fetched, so the whole request is returned, b included, and
    // not just the uncovered part.
    EXPECT_EQ(worker->takePriorityRequest(QStringList{QStringLiteral("b")}),
              (QStringList{QStringLiteral("b"), QStringLiteral("z")}));
}

TEST_F(JobLoopTest, NothingIsQueuedAfterShutdown)
{
    send(ShutdownCmd{});
    EXPECT_TRUE(worker->stopping());
    const SyncCommand later[] = {SchedulePushCmd{}, SyncNowCmd{}, InitialSyncCmd{}, ConnectivityCmd{true},
                                 PrioritizeTablesCmd{{QStringLiteral("users")}}};
    // Both routes are tried, the port and a direct handle() call, so the refusal has to hold in
    // the worker itself and not just in its closed inbox.
    for (const SyncCommand& command : later) {
        send(command);           // the closed inbox takes nothing
        worker->handle(command); // and the worker queues nothing
    }
    // Ten minutes, well beyond both the 2000 ms push wait and the 120 s cap of the back-off.
    timers->advance(600000);
    settle();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(worker->queue().empty());
    EXPECT_TRUE(timers->pendingDelays().empty());
}

// Here the wait is already running when the shutdown comes, so its timer has to be cancelled; 5000
// ms goes past the 2000 ms at which the push was due.
TEST_F(JobLoopTest, ShutdownDuringAPushWaitCancelsIt)
{
    send(SchedulePushCmd{});
    send(ShutdownCmd{});
    timers->advance(5000);
    settle();
    EXPECT_TRUE(ran.empty());
}

TEST_F(JobLoopTest, StateReportsCarryTheWholeState)
{
    worker->setState({.status = QStringLiteral("syncing"), .message = QStringLiteral("Syncing\u2026")});
    // Only the fields given are changed. This call names just the count, and its report still
    // carries the status and message set before.
    worker->setState({.pendingCount = 4});
    worker->setState({.pendingCount = 4});
    // The reports are posted, not delivered within setState(), so they have to be let through
    // before they are counted.
    settle();
    ASSERT_EQ(reports.size(), 3u) << "every call reports, also without a change";
    EXPECT_EQ(reports[1].status, QStringLiteral("syncing"));
    EXPECT_EQ(reports[1].message, QStringLiteral("Syncing\u2026"));
    EXPECT_EQ(reports[1].pendingCount, 4);
    EXPECT_EQ(reports[1].lastSyncMillis, std::nullopt);
    EXPECT_EQ(reports[1], reports[2]);
    EXPECT_EQ(reports[0].pendingCount, 0);
}

// Failures that may pass by themselves (500, 503, a time-out, no connection) are tried again after
// 5000 ms. A 422 or an unreadable answer sets no timer, so the job has run once where the others
// have run twice.
TEST_F(JobLoopTest, FailedJobsRetryAfterABackOffThatDoublesAndResets)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool retried;
    };
    const Case cases[] = {
        {"500", std::make_exception_ptr(SyncApiException(500, QStringLiteral("Request failed (500)"))), true},
        {"503", std::make_exception_ptr(SyncApiException(503, QStringLiteral("Request failed (503)"))), true},
        {"a time-out", std::make_exception_ptr(ApiTransportException(ApiTransportException::Kind::Timeout, QStringLiteral("t"))),
         true},
        {"no connection",
         std::make_exception_ptr(ApiTransportException(ApiTransportException::Kind::Network, QStringLiteral("n"))), true},
        {"422", std::make_exception_ptr(SyncApiException(422, QStringLiteral("bad"))), false},
        {"a garbled answer",
         std::make_exception_ptr(ApiTransportException(ApiTransportException::Kind::Format, QStringLiteral("f"))), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        failWith = c.error;
        send(SyncNowCmd{});
        EXPECT_EQ(timers->pendingDelays(), c.retried ? std::vector<qint64>{5000} : std::vector<qint64>{});
        // Cleared before the timer fires, so that the retry succeeds and puts the delay back to
        // 5000 ms; if it failed, the next case would not start from the first step.
        failWith = nullptr;
        timers->advance(5000);
        settle();
        EXPECT_EQ(ran.size(), c.retried ? 2u : 1u);
    }

    // Doubling up to 120 s while the failures go on; an interface command still runs at once.
    failWith = std::make_exception_ptr(ApiTransportException(ApiTransportException::Kind::Network, QStringLiteral("n")));
    ran.clear();
    send(SchedulePushCmd{});
    timers->advance(2000);
    settle();
    std::vector<qint64> delays;
    // One failed push and seven failed retries make the eight runs checked below. The delay
    // doubles from 5000 to 80000; the next step would be 160000, which is cut to 120000 and stays
    // there.
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(timers->pendingDelays().size(), 1u);
        delays.push_back(timers->pendingDelays().front());
        timers->advance(delays.back());
        settle();
    }
    EXPECT_EQ(delays, (std::vector<qint64>{5000, 10000, 20000, 40000, 80000, 120000, 120000}));
    EXPECT_EQ(ran, std::vector<Kind>(8, Kind::push)) << "each retry is the failed job again";
    const size_t before = ran.size();
    failWith = nullptr;
    // Sent while a 120 s retry is pending. Its success cancels that timer and resets the delay, so
    // a later failure starts again at 5000 ms.
    send(SyncNowCmd{});
    EXPECT_EQ(ran.size(), before + 1) << "a sync-now does not wait for the back-off";
    EXPECT_TRUE(timers->pendingDelays().empty()) << "its success ends the pending push retry";
    EXPECT_EQ(worker->retryDelayMs(), 5000);
}

// The real jobs over the fake service.
TEST_F(SyncWorkerTest, JobErrorIsReportedAndALaterSuccessReportsIdleAgain)
{
    ui->setPref(QStringLiteral("tenant_id"), QStringLiteral("t"));
    startWorker();
    addRecord(QStringLiteral("a"));
    // The fault is used up by one request, so the second sync below goes through with nothing
    // rearranged.
    service.failNext(FakeSyncService::Fault::serverError);
    send(SyncNowCmd{});
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().status, QStringLiteral("syncing"));
    EXPECT_EQ(reports.front().message, QStringLiteral("Syncing\u2026"));
    EXPECT_EQ(reports.back().status, QStringLiteral("error"));
    EXPECT_EQ(reports.back().message, QStringLiteral("SyncApiException(500): Request failed (500)"));
    // The failed sync has to leave the record pending, or the next one would have nothing to send.
    EXPECT_EQ(row(QStringLiteral("a")).status, QStringLiteral("pending"));

    send(SyncNowCmd{});
    EXPECT_EQ(reports.back().status, QStringLiteral("idle"));
    EXPECT_EQ(reports.back().message, QStringLiteral("Sync complete"));
    // Exact equality works because the manual clock has not moved since the job ended.
    EXPECT_EQ(reports.back().lastSyncMillis, timers->nowMillis());
    EXPECT_EQ(reports.back().pendingCount, 0);
    EXPECT_EQ(row(QStringLiteral("a")).status, QStringLiteral("synced"));
}

TEST_F(SyncWorkerTest, PushJobReportsTheCountAndARefusalWithItsCause)
{
    startWorker();
    addRecord(QStringLiteral("a"));
    addRecord(QStringLiteral("b"), QStringLiteral("{}"), 2000);
    // Only b is refused while a is accepted. With part of the batch through, the job ends as idle,
    // and the pending count of 1 is what shows the leftover.
    service.refuseOp(QStringLiteral("b"), {422, R"({"message":"no"})", -1});
    send(SchedulePushCmd{});
    timers->advance(2000);
    settle();
    // A push reports once, at its end, without the syncing report that a sync now starts with.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.back().status, QStringLiteral("idle"));
    EXPECT_EQ(reports.back().pendingCount, 1);

    // A single refused record: charged, raised, and the state says the service refused it.
    reports.clear();
    send(SchedulePushCmd{});
    timers->advance(2000);
    settle();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.back().status, QStringLiteral("error"));
    EXPECT_EQ(reports.back().failure, QStringLiteral("refused"));
    EXPECT_EQ(reports.back().pendingCount, 1);
    // One charge from each of the two pushes.
    EXPECT_EQ(row(QStringLiteral("b")).retryCount, 2);
}

// A push passes over rows marked failed, however long they have waited. A sync now puts them back
// in line and sends them, even one that starts, like this row, with five tries counted.
TEST_F(SyncWorkerTest, OnlySyncJobsReviveFailedRecords)
{
    startWorker();
    addRecord(QStringLiteral("f"), QStringLiteral("{}"), 1000, QStringLiteral("failed"), 5);
    send(SchedulePushCmd{});
    timers->advance(2000);
    settle();
    EXPECT_EQ(row(QStringLiteral("f")).status, QStringLiteral("failed"));
    send(SyncNowCmd{});
    EXPECT_EQ(row(QStringLiteral("f")).status, QStringLiteral("synced"));
}

// Running out the wait while offline sends no request, and the row stays pending for the sync that
// coming back online queues.
TEST_F(SyncWorkerTest, OfflinePushJobDoesNothing)
{
    startWorker();
    addRecord(QStringLiteral("a"));
    send(ConnectivityCmd{false});
    send(SchedulePushCmd{});
    timers->advance(2000);
    settle();
    EXPECT_TRUE(service.pushes().empty());
    EXPECT_EQ(row(QStringLiteral("a")).status, QStringLiteral("pending"));
}

// The worker's database is a client of its own: its writes re-run the interface's live
// queries, and the interface's writes re-run the worker's.
TEST_F(SyncWorkerTest, TableChangesTravelBothWays)
{
    startWorker();
    int uiRuns = 0;
    int workerRuns = 0;
    // The queries return the constant 0, so what is counted is re-runs and not changed results.
    auto uiWatch = ui->watch(
        {QStringLiteral("sync_records")}, [](AppDatabase&) { return 0; }, [&](int) { ++uiRuns; });
    auto workerWatch = worker->db().watch(
        {QStringLiteral("sync_records")}, [](AppDatabase&) { return 0; }, [&](int) { ++workerRuns; });
    settle();
    // A watch delivers once by itself at the start, so both counts begin at 1.
    ASSERT_EQ(uiRuns, 1);
    ASSERT_EQ(workerRuns, 1);

    addRecord(QStringLiteral("a"));
    ASSERT_TRUE(processEventsUntil([&] { return workerRuns == 2; })) << "the interface's write reaches the worker";
    // Called directly, past the job loop and its wait. Marking the row re-runs both watches, so
    // each count goes from 2 to 3 and must stay there; an echo would drive them further.
    worker->push();
    ASSERT_TRUE(processEventsUntil([&] { return uiRuns == 3; })) << "the worker's mark reaches the interface";
    settle();
    EXPECT_EQ(uiRuns, 3) << "no echo between the two sides";
    EXPECT_EQ(workerRuns, 3);
}

// The worker on its own thread, as the interface starts it.
TEST_F(SyncWorkerTest, CommandsAskedForBeforeTheWorkerIsReadyArriveInOrder)
{
    ui->setPref(QStringLiteral("tenant_id"), QStringLiteral("t"));
    addRecord(QStringLiteral("a"));
    std::vector<SyncStateSnapshot> seen;
    SyncWorkerConnection connection(business, credentials(), [&](const SyncStateSnapshot& report) { seen.push_back(report); });
    QSignalSpy ended(&connection, &SyncWorkerConnection::ended);
    QSignalSpy failed(&connection, &SyncWorkerConnection::failed);
    EXPECT_FALSE(connection.ready());
    // The worker has not announced itself yet, so the connection keeps these three and passes them
    // on in this order once it is ready.
    connection.send(InitialSyncCmd{});
    connection.send(SchedulePushCmd{});
    connection.send(SyncNowCmd{});
    // The initial sync restores from nothing (its own pushed record among the pulled changes),
    // then the sync now pulls after it.
    const auto messages = [&] {
        // Neighbouring reports with the same message are folded into one, so the check does not
        // depend on how many progress reports a job makes.
        QStringList changes;
        for (const SyncStateSnapshot& report : seen)
            if (changes.isEmpty() || changes.back() != report.message.value_or(QString()))
                changes.append(report.message.value_or(QString()));
        return changes;
    };
    ASSERT_TRUE(processEventsUntil([&] { return messages().size() >= 4; }));
    EXPECT_TRUE(connection.ready());
    EXPECT_EQ(seen[0].status, QStringLiteral("syncing"));
    EXPECT_FALSE(seen[0].criticalReady);
    EXPECT_EQ(messages(),
              (QStringList{QStringLiteral("Syncing\u2026"), QStringLiteral("Sync complete"), QStringLiteral("Syncing\u2026"),
                           QStringLiteral("Sync complete")}))
        << "the sync now came second, the push wait it cancelled";
    EXPECT_TRUE(seen.back().criticalReady);
    const size_t reported = seen.size();
    // The initial sync sent the record, so the sync now had nothing left to push.
    EXPECT_EQ(service.pushes().size(), 1u);
    EXPECT_EQ(row(QStringLiteral("a")).status, QStringLiteral("synced"));

    connection.stop();
    ASSERT_TRUE(processEventsUntil([&] { return ended.count() == 1; }));
    EXPECT_FALSE(connection.running());
    EXPECT_EQ(failed.count(), 0);
    settle();
    EXPECT_EQ(seen.size(), reported) << "no farewell message";
}

// stop() overtakes what is waiting: the command sent before it is discarded and the one sent after
// it is not taken, yet ended still arrives once.
TEST_F(SyncWorkerTest, WorkerStoppedBeforeItIsReadyEndsWithoutRunningWhatWaited)
{
    addRecord(QStringLiteral("a"));
    // Hides the fixture's member of the same name; the connection reports through its own callback
    // and not through uiPort.
    int reports = 0;
    SyncWorkerConnection connection(business, credentials(), [&](const SyncStateSnapshot&) { ++reports; });
    QSignalSpy ended(&connection, &SyncWorkerConnection::ended);
    connection.send(SyncNowCmd{});
    connection.stop();
    connection.send(SyncNowCmd{});
    ASSERT_TRUE(processEventsUntil([&] { return ended.count() == 1; }));
    settle();
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(service.pushes().empty());
}

TEST_F(SyncWorkerTest, WorkerThatCannotStartReportsItsError)
{
    // A plain http address off this machine is refused while the worker starts. The error text
    // reaches this thread as the first argument of failed, and ended is emitted as well, so an
    // owner waiting for the end is not left hanging.
    SyncWorkerConnection connection(business, {QStringLiteral("http://cloud.example.com"), {}, {}}, {});
    QSignalSpy ended(&connection, &SyncWorkerConnection::ended);
    QSignalSpy failed(&connection, &SyncWorkerConnection::failed);
    ASSERT_TRUE(processEventsUntil([&] { return ended.count() == 1; }));
    settle();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("The cloud service address must use https."));
    EXPECT_FALSE(connection.ready());
}

TEST(SyncWorkerThreadTest, RunsAsTheSyncWorkerThread)
{
    // The thread is built but not started, so an empty boot is enough.
    EXPECT_EQ(SyncWorkerThread(SyncWorkerBoot{}).objectName(), QStringLiteral("sync-worker"));
}

} // namespace

TEST_F(SyncWorkerTest, ABusinessLinkedToNoCloudAccountIsNeverSyncedAndSaysSoCalmly)
{
    ui->setPref(QStringLiteral("tenant_id"), QStringLiteral("t"));
    // The worker is still started with key-1 from credentials(); removing this preference is what
    // makes the business unlinked.
    ui->setPref(QStringLiteral("device_api_key"), std::nullopt);
    startWorker();
    addRecord(QStringLiteral("a"));
    // Every kind of job, the timers' too, long past any retry: nothing reaches the cloud.
    for (int round = 0; round < 3; ++round) {
        send(SyncNowCmd{});
        send(InitialSyncCmd{});
        send(SchedulePushCmd{});
        send(PrioritizeTablesCmd{{QStringLiteral("products")}});
        timers->advance(10 * 60'000);
        settle();
    }
    EXPECT_TRUE(service.pushes().empty());
    EXPECT_TRUE(service.pulls().empty());
    ASSERT_FALSE(reports.empty());
    // Being unlinked is a state and not an error, so no failure reason goes with it.
    for (const SyncStateSnapshot& report : reports) {
        EXPECT_EQ(report.status, QStringLiteral("unlinked"));
        EXPECT_EQ(report.failure, std::nullopt);
    }
    EXPECT_EQ(row(QStringLiteral("a")).status, QStringLiteral("pending"));
    // Folding the report into a default SyncState checks the text derived from it, and not just
    // the fields that were sent.
    const SyncState shown = SyncState{}.withReport(reports.back());
    EXPECT_EQ(shown.status, SyncStatus::unlinked);
    EXPECT_EQ(syncStateDetail(shown), QStringLiteral("Not linked to the cloud"));

    // A key the cloud refused earlier reads as signed out, and still nothing is sent.
    ui->setPref(QStringLiteral("cloud_link_invalid"), QStringLiteral("true"));
    send(SyncNowCmd{});
    EXPECT_EQ(reports.back().status, QStringLiteral("error"));
    EXPECT_EQ(reports.back().failure, QStringLiteral("signedOut"));
    EXPECT_TRUE(service.pushes().empty());

    // Linked, the same business syncs.
    ui->setPref(QStringLiteral("device_api_key"), QStringLiteral("device-key-1"));
    // cloud_link_invalid has not been cleared here; with a key stored again it does not hold the
    // sync back.
    send(SyncNowCmd{});
    EXPECT_EQ(reports.back().status, QStringLiteral("idle"));
    EXPECT_EQ(service.pushes().size(), 1u);
}

TEST_F(SyncWorkerTest, APushThatFailsSaysSoWithWhatWaitsAndTheNextGoodOneEndsIt)
{
    ui->setPref(QStringLiteral("tenant_id"), QStringLiteral("t"));
    startWorker();
    for (int i = 0; i < 3; ++i)
        addRecord(QStringLiteral("unsent-%1").arg(i));
    service.failNext(FakeSyncService::Fault::serverError);
    reports.clear();
    send(SchedulePushCmd{});
    // Stepping by the worker's own constants keeps the test right when the waits are changed.
    timers->advance(SyncWorker::pushWaitMs);
    settle();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().status, QStringLiteral("error"));
    // A 500 is shown as offline although the service did answer; like a lost connection, it is
    // retried.
    EXPECT_EQ(reports.back().failure, QStringLiteral("offline"));
    EXPECT_EQ(reports.back().pendingCount, 3);
    EXPECT_EQ(syncTone(SyncState{}.withReport(reports.back())), SyncTone::failed) << "never \"Synced\" with changes unsent";

    // The retry goes through: the failure ends and nothing waits.
    timers->advance(SyncWorker::firstRetryMs);
    settle();
    EXPECT_EQ(reports.back().status, QStringLiteral("idle"));
    EXPECT_EQ(reports.back().failure, std::nullopt);
    EXPECT_EQ(reports.back().pendingCount, 0);
}

// Failures fall into four reasons. A 500, a 503 and a broken connection read as offline, and their
// text promises a retry; a 422 and a garbled answer read as refused; a 403 with DEVICE_DISABLED
// reads as disabled and a 401 as signed out.
TEST_F(SyncWorkerTest, AFailedSyncTellsWhyInTheUsersWords)
{
    ui->setPref(QStringLiteral("tenant_id"), QStringLiteral("t"));
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* failure;
        SyncFailure shown;
        QString text;
    };
    const Case cases[] = {
        {"the service fails on its side", [&] { service.failNext(FakeSyncService::Fault::serverError); }, "offline",
         SyncFailure::offline, QStringLiteral("Sync failed: the cloud service could not be reached; will retry")},
        {"the service is unavailable", [&] { service.scriptPull(FakeSyncService::refusalWithCode(503, QStringLiteral("busy"))); },
         "offline", SyncFailure::offline, QStringLiteral("Sync failed: the cloud service could not be reached; will retry")},
        {"the request is refused", [&] { service.scriptPull(FakeSyncService::refusalWithCode(422, QStringLiteral("bad"))); },
         "refused", SyncFailure::refused, QStringLiteral("Sync failed: the cloud service refused it")},
        {"the answer is garbled", [&] { service.failNext(FakeSyncService::Fault::garbage); }, "refused", SyncFailure::refused,
         QStringLiteral("Sync failed: the cloud service refused it")},
        {"the connection breaks", [&] { service.failNext(FakeSyncService::Fault::drop); }, "offline", SyncFailure::offline,
         QStringLiteral("Sync failed: the cloud service could not be reached; will retry")},
        {"this device is disabled",
         [&] { service.scriptPull(FakeSyncService::refusalWithCode(403, QStringLiteral("DEVICE_DISABLED"))); }, "disabled",
         SyncFailure::disabled, QStringLiteral("Sync failed: this device is disabled in the cloud")},
        {"the sign-in is refused", [&] { service.scriptPull(FakeSyncService::refusalWithCode(401, QStringLiteral("unauthorized"))); }, "signedOut", SyncFailure::signedOut,
         QStringLiteral("Sync failed: signed out of the cloud")},
    };
    startWorker();
    for (const Case& c : cases) {
        // A fresh record for each case, its id taken from the case name, gives the sync something
        // to push, since the previous case's record has been sent by then.
        addRecord(QString::fromLatin1(c.what));
        // failNext() hits the next request, whatever its sort, while scriptPull() sets the answer
        // to a pull.
        c.arrange();
        reports.clear();
        send(SyncNowCmd{});
        ASSERT_FALSE(reports.empty()) << c.what;
        EXPECT_EQ(reports.back().status, QStringLiteral("error")) << c.what;
        EXPECT_EQ(reports.back().failure, QString::fromLatin1(c.failure)) << c.what;
        const SyncState shown = SyncState{}.withReport(reports.back());
        EXPECT_EQ(shown.failure, c.shown) << c.what;
        EXPECT_EQ(syncStateDetail(shown), c.text) << c.what;
        // Linked again where the refusal dropped the key, the next good sync clears the reason.
        ui->setPref(QStringLiteral("device_api_key"), QStringLiteral("device-key-1"));
        ui->setPref(QStringLiteral("cloud_link_invalid"), std::nullopt);
        // The retried cases leave a back-off timer pending, but the clock stands still, so it is
        // this command that starts the good sync. One worker serves the whole table, so a reason
        // left over here would spoil the next case.
        send(SyncNowCmd{});
        EXPECT_EQ(reports.back().status, QStringLiteral("idle")) << c.what;
        EXPECT_EQ(reports.back().failure, std::nullopt) << c.what;
    }
}
