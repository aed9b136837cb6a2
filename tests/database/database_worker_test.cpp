/*
 * Tests a worker that runs the jobs of several clients on one thread of its own, against an
 * encrypted SQLite file. A job goes in through run, whose result comes back through the receiver's
 * event loop, or through call, which blocks and returns the value or throws. A transaction may
 * span several jobs of a client, and meanwhile other clients' jobs wait, which is what most of the
 * tests probe. They record the order of the jobs or count rows to show who ran when and what was
 * rolled back.
 */
#include "database/database_worker.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

class DatabaseWorkerTest : public TempFolderTest {
protected:
    // Each worker of a test opens the same business.db, so a later one finds what an earlier one
    // committed. File and key are captured by value because the function outlives this call. A
    // wrong password doesn't show here but in the jobs.
    std::unique_ptr<DatabaseWorker> startWorker(const QString& password = QStringLiteral("secret1"))
    {
        const QString file = path(QStringLiteral("business.db"));
        const QString key = databaseKeyForPassword(password);
        return std::make_unique<DatabaseWorker>([file, key] { return SqliteExecutor::openEncrypted(file, key); });
    }
    // Belongs to the thread that builds the fixture, so results are delivered there while events
    // are processed. As a member it also outlasts a worker closed within a test.
    QObject m_receiver;
};

TEST_F(DatabaseWorkerTest, AJobRunsOnTheWorkerAndItsResultArrivesOnTheCallersThread)
{
    auto worker = startWorker();
    const auto client = worker->newClient();
    QThread* const interfaceThread = QThread::currentThread();

    std::optional<JobResult<std::thread::id>> delivered;
    QThread* deliveredOn = nullptr;
    worker->run(
        client, &m_receiver,
        [](QueryExecutor& db) {
            db.execute(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY)"));
            return std::this_thread::get_id();
        },
        [&](JobResult<std::thread::id> result) {
            deliveredOn = QThread::currentThread();
            delivered = std::move(result);
        });

    // No events have been processed since run, so nothing may have arrived, even if the job itself
    // is already done.
    EXPECT_FALSE(delivered.has_value()) << "the result must come through the event loop, not in place";
    ASSERT_TRUE(processEventsUntil([&] { return delivered.has_value(); }));
    EXPECT_EQ(deliveredOn, interfaceThread);
    EXPECT_NE(delivered->get(), std::this_thread::get_id());
}

TEST_F(DatabaseWorkerTest, AnotherClientsJobWaitsBehindAnOpenTransaction)
{
    auto worker = startWorker();
    const auto owner = worker->newClient();
    const auto other = worker->newClient();
    // call returns once the job is done, so the table exists before any of the jobs below is
    // queued.
    worker->call(owner, [](QueryExecutor& db) { db.execute(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY)")); });

    std::vector<std::string> order; // touched only on the worker thread
    std::optional<qint64> otherSaw;
    bool ownerDone = false;

    // Leaves the transaction open when the job ends; the commit comes in a separate job, queued
    // after the other client's.
    worker->run(
        owner, &m_receiver,
        [&](QueryExecutor& db) {
            db.beginTransaction();
            db.execute(QStringLiteral("INSERT INTO t VALUES ('a')"));
            // Calling get() in the callback brings out an error of the job, which would otherwise
            // go unnoticed.
            order.push_back("owner begins");
        },
        [](JobResult<std::monostate> r) { r.get(); });
    worker->run(
        other, &m_receiver,
        [&](QueryExecutor& db) {
            order.push_back("other reads");
            return db.select(QStringLiteral("SELECT count(*) FROM t")).scalar().toInt();
        },
        [&](JobResult<qint64> r) { otherSaw = r.get(); });
    worker->run(
        owner, &m_receiver,
        [&](QueryExecutor& db) {
            db.execute(QStringLiteral("INSERT INTO t VALUES ('b')"));
            db.commitTransaction();
            order.push_back("owner commits");
        },
        [&](JobResult<std::monostate> r) {
            r.get();
            ownerDone = true;
        });

    ASSERT_TRUE(processEventsUntil([&] { return otherSaw.has_value() && ownerDone; }));
    EXPECT_EQ(order, (std::vector<std::string>{"owner begins", "owner commits", "other reads"}));
    // Both rows show that the read came after the commit; run between the owner's two jobs it
    // could not have counted 'b'.
    EXPECT_EQ(*otherSaw, 2);
}

// Another computer's transactions queued behind one that is open: once it ends, the owner's
// waiting job runs before the next guest's transaction begins, and each guest keeps its order.
TEST_F(DatabaseWorkerTest, TheOwnersWaitingJobGoesBeforeGuestsTransactionsQueuedEarlier)
{
    auto worker = startWorker();
    const auto owner = worker->newClient();
    const auto first = worker->newGuestClient();
    const auto second = worker->newGuestClient();
    worker->call(owner, [](QueryExecutor& db) { db.execute(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY)")); });
    worker->call(first, [](QueryExecutor& db) {
        db.beginTransaction();
        db.execute(QStringLiteral("INSERT INTO t VALUES ('first')"));
    });

    std::vector<std::string> order; // touched only on the worker thread
    int finished = 0;
    // Queues one named step. The name is recorded after the work, so a step that throws never
    // enters the order. step and work are copied into the job because it runs after note has
    // returned, while order and finished live until the wait below is over.
    const auto note = [&](DatabaseWorker::ClientId client, std::string step, auto work) {
        worker->run(
            client, &m_receiver,
            [&order, step, work](QueryExecutor& db) {
                work(db);
                order.push_back(step);
            },
            [&finished](JobResult<std::monostate> r) {
                r.get();
                ++finished;
            });
    };
    // Queued as second begins, second commits, owner writes, first commits, all while first's
    // transaction is open. Only first's own commit can run at once; then the owner overtakes the
    // guest that was queued before it.
    note(second, "second begins", [](QueryExecutor& db) {
        db.beginTransaction();
        db.execute(QStringLiteral("INSERT INTO t VALUES ('second')"));
    });
    note(second, "second commits", [](QueryExecutor& db) { db.commitTransaction(); });
    note(owner, "owner writes", [](QueryExecutor& db) { db.execute(QStringLiteral("INSERT INTO t VALUES ('owner')")); });
    note(first, "first commits", [](QueryExecutor& db) { db.commitTransaction(); });

    ASSERT_TRUE(processEventsUntil([&] { return finished == 4; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first commits", "owner writes", "second begins", "second commits"}));
    EXPECT_EQ(worker->call(owner,
                           [](QueryExecutor& db) {
                               return db.select(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM t ORDER BY id)"))
                                   .scalar()
                                   .toText();
                           }),
              QStringLiteral("first,owner,second"));
}

// Another computer's transaction is ended at its age by the worker itself, the moment some
// other job waits behind it, whatever the guest's own thread is doing; the owner's own
// transactions and a guest nobody waits for are left alone.
TEST_F(DatabaseWorkerTest, AGuestsTransactionEndsAtItsAgeOnlyWhileAnotherJobWaits)
{
    using namespace std::chrono;
    constexpr auto limit = milliseconds(200);
    struct Case {
        const char* name;
        bool guest;
        bool othersWait;
        bool ended;
    };
    // Only the pairing of a guest holder with a waiting job ends the transaction; each of the
    // other two cases takes one of those conditions away.
    const Case cases[] = {
        {"a guest with the owner waiting", true, true, true},
        {"the owner's own other client", false, true, false},
        {"a guest nobody waits for", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto worker = startWorker();
        worker->setGuestTransactionLimit(limit);
        const auto owner = worker->newClient();
        const auto holder = c.guest ? worker->newGuestClient() : worker->newClient();
        // The cases share one file, and the second leaves its committed 'held' row behind. Without
        // the delete, the third would count 2 at the end instead of 1.
        worker->call(owner, [](QueryExecutor& db) { db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS t (id TEXT)")); });
        worker->call(owner, [](QueryExecutor& db) { db.execute(QStringLiteral("DELETE FROM t")); });
        // Taken before the transaction begins, so the time measured from here can't fall short of
        // the transaction's real age.
        const auto began = steady_clock::now();
        worker->call(holder, [](QueryExecutor& db) {
            db.beginTransaction();
            db.execute(QStringLiteral("INSERT INTO t VALUES ('held')"));
        });
        // Holds the transaction for 400 ms, twice the limit, with no other job queued.
        if (!c.othersWait)
            std::this_thread::sleep_for(limit * 2);
        std::optional<qint64> ownerSaw;
        steady_clock::time_point ownerRan;
        if (c.othersWait)
            worker->run(
                owner, &m_receiver,
                [&](QueryExecutor& db) {
                    ownerRan = steady_clock::now();
                    return db.select(QStringLiteral("SELECT count(*) FROM t")).scalar().toInt();
                },
                [&](JobResult<qint64> r) { ownerSaw = r.get(); });
        // Waits at most three times the limit. The result isn't asserted here, because in two of
        // the three cases running out of time is the expected outcome.
        processEventsUntil([&] { return ownerSaw.has_value(); }, int(limit.count()) * 3);
        if (c.ended) {
            ASSERT_TRUE(ownerSaw.has_value()) << "the owner waited past the guest's age";
            EXPECT_EQ(*ownerSaw, 0) << "the guest's write was undone";
            EXPECT_GE(ownerRan - began, limit);
            // The guest learns of the rollback from its next call, which throws instead of
            // committing.
            EXPECT_THROW(worker->call(holder, [](QueryExecutor& db) { db.commitTransaction(); }), GuestTransactionEnded);
            continue;
        }
        EXPECT_FALSE(ownerSaw.has_value()) << "a transaction was ended that is not a guest's to lose";
        worker->call(holder, [](QueryExecutor& db) { db.commitTransaction(); });
        // The commit frees the owner's waiting job. Where none was queued, the condition is true
        // at once.
        ASSERT_TRUE(processEventsUntil([&] { return !c.othersWait || ownerSaw.has_value(); }));
        EXPECT_EQ(worker->call(owner, [](QueryExecutor& db) { return db.select(QStringLiteral("SELECT count(*) FROM t")).scalar().toInt(); }),
                  1);
    }
}

TEST_F(DatabaseWorkerTest, AClosedClientsTransactionRollsBackAndTheOthersRunOn)
{
    auto worker = startWorker();
    const auto stuck = worker->newClient();
    const auto other = worker->newClient();
    worker->call(other, [](QueryExecutor& db) { db.execute(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY)")); });
    worker->call(stuck, [](QueryExecutor& db) {
        db.beginTransaction();
        db.execute(QStringLiteral("INSERT INTO t VALUES ('half')"));
    });

    // Queued behind the open transaction, it runs once the holder is let go.
    std::optional<qint64> otherSaw;
    // Has to be queued before closeClient, so that it is the closing that lets a waiting job go.
    // The count of 0 then shows that 'half' was rolled back and not committed.
    worker->run(
        other, &m_receiver,
        [](QueryExecutor& db) { return db.select(QStringLiteral("SELECT count(*) FROM t")).scalar().toInt(); },
        [&](JobResult<qint64> r) { otherSaw = r.get(); });
    worker->closeClient(stuck);
    ASSERT_TRUE(processEventsUntil([&] { return otherSaw.has_value(); }));
    EXPECT_EQ(*otherSaw, 0);

    // Whatever the closed client asks later fails without touching the file.
    bool ran = false;
    EXPECT_THROW(worker->call(stuck,
                              [&](QueryExecutor& db) {
                                  ran = true;
                                  db.execute(QStringLiteral("INSERT INTO t VALUES ('late')"));
                              }),
                 std::runtime_error);
    // The refusal comes before the job's function is entered, not from a statement inside it.
    EXPECT_FALSE(ran);

    // Nor does it hold the others out: a transaction of theirs works as before.
    worker->call(other, [](QueryExecutor& db) {
        db.beginTransaction();
        db.execute(QStringLiteral("INSERT INTO t VALUES ('kept')"));
        db.commitTransaction();
    });
    // Neither 'half' from the rolled back transaction nor 'late' from the refused job is in the
    // table.
    EXPECT_EQ(worker->call(other,
                           [](QueryExecutor& db) {
                               return db.select(QStringLiteral("SELECT group_concat(id) FROM t")).scalar().toText();
                           }),
              QStringLiteral("kept"));
}

TEST_F(DatabaseWorkerTest, ABlockingCallFromTheThreadHoldingATransactionRunsInsideIt)
{
    auto worker = startWorker();
    const auto holder = worker->newClient();
    const auto other = worker->newClient();
    const auto elsewhere = worker->newClient();
    worker->call(holder, [](QueryExecutor& db) { db.execute(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY)")); });

    // A stuck call would hang for ever; the guard turns that into a failure.
    std::packaged_task<std::pair<qint64, qint64>()> scenario([&] {
        // These calls come from the thread started below, which makes that thread, and not the
        // test's, the one holding the transaction.
        worker->call(holder, [](QueryExecutor& db) {
            db.beginTransaction();
            db.execute(QStringLiteral("INSERT INTO t VALUES ('a')"));
        });
        // Another client, same thread: it sees the open transaction's row.
        const qint64 seen = worker->call(
            other, [](QueryExecutor& db) { return db.select(QStringLiteral("SELECT count(*) FROM t")).scalar().toInt(); });
        worker->call(holder, [](QueryExecutor& db) { db.rollbackTransaction(); });
        const qint64 after = worker->call(
            other, [](QueryExecutor& db) { return db.select(QStringLiteral("SELECT count(*) FROM t")).scalar().toInt(); });
        return std::pair{seen, after};
    });
    // The future must be taken before the task is moved into the thread.
    auto outcome = scenario.get_future();
    std::thread caller(std::move(scenario));
    if (outcome.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "a call from the holding thread waited for its own transaction";
        // Joining the stuck thread would hang, and destroying it unjoined would terminate the
        // program, so the process ends here without running destructors.
        std::_Exit(1);
    }
    caller.join();
    // 1 is the uncommitted row seen from inside the transaction, 0 the table after the rollback.
    EXPECT_EQ(outcome.get(), (std::pair<qint64, qint64>{1, 0}));

    // A call from any other thread still waits until the transaction ends.
    worker->call(holder, [](QueryExecutor& db) {
        db.beginTransaction();
        db.execute(QStringLiteral("INSERT INTO t VALUES ('b')"));
    });
    std::atomic<bool> committed = false;
    // launch::async forces a separate thread. A deferred call would run inside get() on the test's
    // own thread, the one that holds the transaction.
    std::future<qint64> fromOtherThread = std::async(std::launch::async, [&] {
        return worker->call(elsewhere, [&](QueryExecutor& db) {
            EXPECT_TRUE(committed.load()) << "ran inside another thread's transaction";
            return db.select(QStringLiteral("SELECT count(*) FROM t")).scalar().toInt();
        });
    });
    worker->call(holder, [&](QueryExecutor& db) {
        // Set before the commit, so a job that has waited for the transaction to end must find it
        // true.
        committed = true;
        db.commitTransaction();
    });
    EXPECT_EQ(fromOtherThread.get(), 1);
}

TEST_F(DatabaseWorkerTest, ErrorsOfAJobAndOfTheOpenReachTheCaller)
{
    {
        auto worker = startWorker();
        const auto client = worker->newClient();
        EXPECT_THROW(worker->call(client, [](QueryExecutor& db) { return db.select(QStringLiteral("SELECT * FROM missing")); }),
                     DatabaseException);
        // The failed select leaves the worker usable. This write also makes sure the file exists
        // under the first password.
        worker->call(client, [](QueryExecutor& db) { db.execute(QStringLiteral("CREATE TABLE t (id TEXT)")); });
    }

    // The file now exists under secret1; a worker opened with another password fails every job.
    auto worker = startWorker(QStringLiteral("wrong"));
    const auto client = worker->newClient();
    std::optional<JobResult<qint64>> delivered;
    worker->run(
        client, &m_receiver, [](QueryExecutor& db) { return db.select(QStringLiteral("SELECT 1")).scalar().toInt(); },
        [&](JobResult<qint64> r) { delivered = std::move(r); });
    ASSERT_TRUE(processEventsUntil([&] { return delivered.has_value(); }));
    // run hands the failed open over inside the result, where get() throws it; call throws it
    // directly, even for a job that doesn't touch the database.
    EXPECT_THROW(delivered->get(), InvalidAccountPasswordException);
    EXPECT_THROW(worker->call(client, [](QueryExecutor&) { return 1; }), InvalidAccountPasswordException);
}

TEST_F(DatabaseWorkerTest, ClosingWithAnAbandonedTransactionKeepsNothingOfItAndRunsTheRest)
{
    // Declared outside the block because the callback fills it after the worker is gone.
    std::optional<JobResult<qint64>> lateResult;
    {
        auto worker = startWorker();
        const auto owner = worker->newClient();
        const auto other = worker->newClient();
        // The table is created before the transaction begins, so it survives the rollback and the
        // counts below have something to read.
        worker->call(owner, [](QueryExecutor& db) {
            db.execute(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY)"));
            db.beginTransaction();
            db.execute(QStringLiteral("INSERT INTO t VALUES ('never committed')"));
        });
        // Waits behind a transaction that nobody ends, so only the closing of the worker can let
        // it run.
        worker->run(
            other, &m_receiver,
            [](QueryExecutor& db) { return db.select(QStringLiteral("SELECT count(*) FROM t")).scalar().toInt(); },
            [&](JobResult<qint64> r) { lateResult = std::move(r); });
    } // the worker closes here
    // The result is still delivered although its worker no longer exists, since it waits in the
    // receiver's event queue.
    ASSERT_TRUE(processEventsUntil([&] { return lateResult.has_value(); }));
    EXPECT_EQ(lateResult->get(), 0);

    // A fresh connection reads what is really in the file: the table without the uncommitted row.
    auto reopened = startWorker();
    EXPECT_EQ(
        reopened->call(reopened->newClient(),
                       [](QueryExecutor& db) { return db.select(QStringLiteral("SELECT count(*) FROM t")).scalar().toInt(); }),
        0);
}

} // namespace
