/*
 * Checks that ReportJob runs a query away from the interface thread, brings the answer back
 * through the event loop and drops answers that are no longer wanted. Each test starts jobs on the
 * active account, processes events until loading ends and then looks at what Screen recorded. The
 * fixture stores one preference that probe() reads, so its text in a result shows that the query
 * reached the database. Gate holds the worker at a known point, so overtaking, closing and
 * cancelling happen in a fixed order and not by luck of timing.
 */
#include "database/app_database.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "platform/business_files/active_account.h"
#include "session/report_job.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

// Holds a job on the worker until opened; opens itself when a test ends early, so the
// worker is never left waiting.
class Gate {
public:
    Gate()
        : m_opened(m_promise.get_future().share())
    {
    }
    ~Gate() { open(); }
    void open()
    {
        // A promise can be fulfilled once, and a second set_value() throws. The flag lets the
        // destructor call open() after the test has already done so.
        if (!m_done.exchange(true))
            m_promise.set_value();
    }
    // Returns a copy, so the job's lambda has its own hold on the shared state and does not refer
    // to the Gate.
    std::shared_future<void> waiter() const { return m_opened; }

private:
    // Has to stay above m_opened: members are initialised in the order of declaration, and
    // m_opened takes its future from this promise.
    std::promise<void> m_promise;
    std::shared_future<void> m_opened;
    std::atomic<bool> m_done{false};
};

class ReportJobTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_business
            = std::make_shared<BusinessDatabase>(path(QStringLiteral("shop.db")), databaseKeyForPassword(QStringLiteral("pw")));
        m_business->waitUntilOpen();
        // Kept here too: letting go of either waits for the worker, which a test may hold.
        m_interface = interfaceDatabaseOver(m_business);
        m_interface->setPref(QStringLiteral("report_probe"), QStringLiteral("from the file"));
        open();
    }
    // The active account is cleared first so that it no longer shares the databases. The interface
    // database then goes before the business database it was built over.
    void TearDown() override
    {
        ActiveAccount::clear();
        m_interface.reset();
        m_business.reset();
    }
    // Kept apart from SetUp() so that a test can close the business and open it again with the
    // same id and the same database objects.
    void open()
    {
        AccountMeta meta;
        meta.id = QStringLiteral("b1");
        meta.name = QStringLiteral("Shop");
        meta.dbPath = path(QStringLiteral("shop.db"));
        ActiveAccount::set(m_interface, meta, m_business);
    }

    std::shared_ptr<BusinessDatabase> m_business;
    std::shared_ptr<AppDatabase> m_interface;
};

// What reached the screen, in order.
struct Screen {
    // Results and errors go into one list with a prefix, so a single comparison checks kind, order
    // and number. The callbacks capture this, so the Screen has to live until the last delivery.
    QStringList seen;
    auto onResult()
    {
        return [this](const QString& value) { seen.append(QStringLiteral("result: ") + value); };
    }
    auto onError()
    {
        return [this](const QString& error) { seen.append(QStringLiteral("error: ") + error); };
    }
};

QString probe(AppDatabase& db)
{
    // A database without the preference gives none, which cannot be mistaken for a successful
    // read.
    return db.getPref(QStringLiteral("report_probe")).value_or(QStringLiteral("none"));
}

TEST_F(ReportJobTest, ReadsOffTheInterfaceThreadAndDeliversOnIt)
{
    ReportJob job;
    Screen screen;
    QList<bool> loading;
    // Connected before start(), because the job is already loading when start() returns.
    QObject::connect(&job, &ReportJob::loadingChanged, [&](bool now) { loading.append(now); });
    // Begins as true, so a false at the end proves both that the query ran and that it ran on
    // another thread.
    std::atomic<bool> ranOnInterfaceThread{true};
    QThread* const interfaceThread = QThread::currentThread();
    job.start(
        [&](AppDatabase& db) {
            ranOnInterfaceThread = QThread::currentThread() == interfaceThread;
            return probe(db);
        },
        screen.onResult(), screen.onError());
    EXPECT_TRUE(job.isLoading());
    EXPECT_TRUE(screen.seen.isEmpty()) << "nothing is delivered before the event loop runs";
    ASSERT_TRUE(processEventsUntil([&] { return !job.isLoading(); }));
    EXPECT_FALSE(ranOnInterfaceThread);
    EXPECT_EQ(screen.seen, QStringList{"result: from the file"});
    EXPECT_EQ(loading, (QList<bool>{true, false}));
}

TEST_F(ReportJobTest, ASlowJobOvertakenByANewerOneDeliversOnlyTheNewer)
{
    ReportJob job;
    Screen screen;
    Gate gate;
    // Shows that the overtaken query ran to its end, so its answer was dropped and the query was
    // not simply skipped.
    std::atomic<bool> slowFinished{false};
    job.start(
        [waiter = gate.waiter(), &slowFinished](AppDatabase&) {
            waiter.wait();
            slowFinished = true;
            return QStringLiteral("slow");
        },
        screen.onResult(), screen.onError());
    // Started while the first job is still held. Loading has to last until this one is done: if
    // the slow answer ended it, the wait would return with an empty screen.
    job.start([](AppDatabase& db) { return probe(db); }, screen.onResult(), screen.onError());
    gate.open();
    // The worker runs jobs in order, so the slow one's answer arrives first and is dropped.
    ASSERT_TRUE(processEventsUntil([&] { return !job.isLoading(); }));
    EXPECT_TRUE(slowFinished);
    EXPECT_EQ(screen.seen, QStringList{"result: from the file"});
}

TEST_F(ReportJobTest, AJobOfABusinessNoLongerOpenDeliversNothing)
{
    struct Case {
        const char* name;
        bool reopen;
    };
    // In the second case the same id and databases are active again when the answer arrives.
    // Comparing ids would not be enough; the closing in between has to count.
    const Case cases[] = {{"closed meanwhile", false}, {"closed and opened again", true}};
    for (const Case& c : cases) {
        // The round before left the business closed or reopened, so each round starts from an open
        // one.
        open();
        ReportJob job;
        Screen screen;
        Gate gate;
        std::atomic<bool> ran{false};
        job.start(
            [waiter = gate.waiter(), &ran](AppDatabase& db) {
                waiter.wait();
                ran = true;
                return probe(db);
            },
            screen.onResult(), screen.onError());
        ActiveAccount::clear();
        // Opened before the business opens again: opening reads through the worker.
        gate.open();
        if (c.reopen)
            open();
        // Loading has to end although neither callback is called, or a screen would show itself
        // busy for ever.
        ASSERT_TRUE(processEventsUntil([&] { return !job.isLoading(); })) << c.name;
        EXPECT_TRUE(ran) << c.name;
        EXPECT_TRUE(screen.seen.isEmpty()) << c.name << ": " << screen.seen.join(u'|').toStdString();
    }
}

TEST_F(ReportJobTest, AFailingQueryReachesTheScreenAsItsError)
{
    ReportJob job;
    Screen screen;
    job.start(
        [](AppDatabase& db) {
            return db.customSelect(QStringLiteral("SELECT total FROM no_such_report_table")).scalar().toText();
        },
        screen.onResult(), screen.onError());
    ASSERT_TRUE(processEventsUntil([&] { return !job.isLoading(); }));
    // An assertion and not an expectation, because front() below must not be called on an empty
    // list.
    ASSERT_EQ(screen.seen.size(), 1);
    EXPECT_TRUE(screen.seen.front().startsWith(QStringLiteral("error: "))) << screen.seen.front().toStdString();
    // SQLite names the missing table in its message, so finding the name here shows that the
    // database's own text was passed on.
    EXPECT_TRUE(screen.seen.front().contains(QStringLiteral("no_such_report_table"))) << screen.seen.front().toStdString();
}

TEST_F(ReportJobTest, WithoutAnOpenBusinessTheScreenHearsSoLater)
{
    ActiveAccount::clear();
    ReportJob job;
    Screen screen;
    job.start([](AppDatabase& db) { return probe(db); }, screen.onResult(), screen.onError());
    // Even this error, known at once, is not reported from inside start(). The caller gets it from
    // the event loop like any other answer.
    EXPECT_TRUE(screen.seen.isEmpty());
    ASSERT_TRUE(processEventsUntil([&] { return !job.isLoading(); }));
    EXPECT_EQ(screen.seen, QStringList{"error: No active database. Please select an account."});
}

TEST_F(ReportJobTest, ACancelledRequestIsNotDelivered)
{
    ReportJob job;
    Screen screen;
    Gate gate;
    std::atomic<bool> ran{false};
    job.start(
        [waiter = gate.waiter(), &ran](AppDatabase&) {
            waiter.wait();
            ran = true;
            return QStringLiteral("late");
        },
        screen.onResult(), screen.onError());
    job.cancel();
    // Cancelling ends loading at once, while the worker is still held at the gate.
    EXPECT_FALSE(job.isLoading());
    gate.open();
    // A later request on the same worker ends after the cancelled one.
    job.start([](AppDatabase& db) { return probe(db); }, screen.onResult(), screen.onError());
    ASSERT_TRUE(processEventsUntil([&] { return !job.isLoading(); }));
    // cancel() stops the delivery and not the query, which still runs to its end.
    EXPECT_TRUE(ran);
    EXPECT_EQ(screen.seen, QStringList{"result: from the file"});
}

TEST_F(ReportJobTest, ABusinessOnTheLocalNetworkRunsItsReportLaterOnTheInterfaceSide)
{
    AccountMeta remote;
    remote.id = QStringLiteral("lan");
    remote.name = QStringLiteral("Host shop");
    remote.remoteHost = QStringLiteral("127.0.0.1");
    remote.remotePort = 8080;
    // No business database is passed for this account, so the job has no worker to give the query
    // to.
    ActiveAccount::set(m_interface, remote);
    ReportJob job;
    Screen screen;
    // A plain bool is enough, since the query runs on the same thread that reads it.
    bool ran = false;
    job.start(
        [&](AppDatabase& db) {
            ran = true;
            return probe(db);
        },
        screen.onResult(), screen.onError());
    // Sharing the thread must not make start() run the query itself; it waits for the event loop.
    EXPECT_FALSE(ran);
    ASSERT_TRUE(processEventsUntil([&] { return !job.isLoading(); }));
    EXPECT_EQ(screen.seen, QStringList{"result: from the file"});
}

} // namespace
