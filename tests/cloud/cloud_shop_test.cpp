// A shop with several computers kept in step through the real kestrovan-cloud: real encrypted
// business files, the landed sync worker, outbox and apply code, and the books compared row by row.
#include "cloud/cloud_shop_fixture.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "database/table.h"
#include "domain/users/password_hashing.h"
#include "pg.h"
#include "synced_tables.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <QTimer>

namespace cloud_shop_test {

namespace {

qint64 count(const QByteArray& conninfo, const char* sql)
{
    PgConnection db(conninfo);
    return db.exec(sql).integer(0, 0);
}

class CloudShopBothServicesTest : public CloudShopTest, public ::testing::WithParamInterface<BackendKind> {
protected:
    void SetUp() override
    {
        kind = GetParam();
        CloudShopTest::SetUp();
    }
};

TEST_P(CloudShopBothServicesTest, TwoThenFiveComputersSellAndPostAndKeepTheSameBooks)
{
    ASSERT_NO_FATAL_FAILURE(makeFirst(80));
    ASSERT_NO_FATAL_FAILURE(restoreAnother());
    ASSERT_NO_FATAL_FAILURE(tradeInTurn(0, 2));
    ASSERT_NO_FATAL_FAILURE(settleAll());
    expectSameBooks("two computers");

    while (computers.size() < 5)
        ASSERT_NO_FATAL_FAILURE(restoreAnother());
    ASSERT_NO_FATAL_FAILURE(tradeInTurn(2, 4));
    ASSERT_NO_FATAL_FAILURE(settleAll());
    // Users included: each restore gives the owner a fresh hash of the cloud password, and the
    // one the service stored last is the one every computer keeps.
    expectSameBooks("five computers");
    // The owner signs in everywhere with the password typed at the cloud sign-in.
    for (const Computer& computer : computers) {
        const QString hash = computer.db()
                                 .customSelect(QStringLiteral("SELECT password_hash FROM users WHERE email = ?"), {ownerEmail})
                                 .scalar()
                                 .toText();
        EXPECT_TRUE(verifyPassword(cloudPassword, hash));
    }
    // Each operation that any computer queued is held once by the service.
    qint64 queued = 0;
    for (const Computer& computer : computers)
        queued += computer.db().customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records")).scalar().toInt();
    if (canned)
        return;
    EXPECT_EQ(count(conninfo, "SELECT count(*) FROM changes"), queued);
    EXPECT_EQ(count(conninfo, "SELECT count(*) FROM devices"), 5);
}

INSTANTIATE_TEST_SUITE_P(Services, CloudShopBothServicesTest, ::testing::Values(BackendKind::canned, BackendKind::real),
                         [](const ::testing::TestParamInfo<BackendKind>& info) { return std::string(backendName(info.param)); });

// The service killed at random moments while two computers push and pull, and started again:
// afterwards every change is held once everywhere and the books agree.
TEST_F(CloudShopTest, TheServiceKilledAtRandomMomentsLosesAndDoublesNothing)
{
    ASSERT_NO_FATAL_FAILURE(makeFirst(30));
    ASSERT_NO_FATAL_FAILURE(restoreAnother());
    QRandomGenerator random(96);
    int kills = 0;
    int failedJobs = 0;
    // One timer for the kills: a kill still waiting when the last job ends is made at once, or it
    // would land in the settling after the loop.
    QTimer killer;
    killer.setSingleShot(true);
    QObject::connect(&killer, &QTimer::timeout, [&] {
        service->kill();
        ++kills;
    });
    for (int step = 0; step < 200; ++step) {
        Computer& computer = computers[static_cast<size_t>(random.bounded(2))];
        if (step % 4 == 0) {
            ASSERT_NO_FATAL_FAILURE(sellAndPost(computers[1], step));
        }
        // A kill somewhere inside this job, now and then.
        if (random.bounded(4) == 0)
            killer.start(random.bounded(40));
        const QString status = syncNow(computer);
        if (status != QStringLiteral("idle"))
            ++failedJobs;
        if (!service->running()) {
            ASSERT_TRUE(service->start()) << service->output().toStdString();
        }
    }
    if (killer.isActive()) {
        killer.stop();
        service->kill();
        ++kills;
    }
    qInfo("%d kills, %d sync jobs ended in an error", kills, failedJobs);
    EXPECT_GT(kills, 20);
    ASSERT_TRUE(service->running() || service->start());
    ASSERT_NO_FATAL_FAILURE(settleAll());
    expectSameBooks("after the kills");
    qint64 queued = 0;
    for (const Computer& computer : computers)
        queued += computer.db().customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records")).scalar().toInt();
    EXPECT_EQ(count(conninfo, "SELECT count(*) FROM changes"), queued);
    EXPECT_EQ(count(conninfo, "SELECT count(DISTINCT op_id) FROM changes"), queued);
}

// The service's refusals of a device key reach the desktop's worker, which unlinks the computer
// and says so: another computer's key, then a disabled computer.
TEST_F(CloudShopTest, AReusedOrDisabledDeviceKeyUnlinksTheComputerWithItsMessage)
{
    ASSERT_NO_FATAL_FAILURE(makeFirst(10));
    ASSERT_NO_FATAL_FAILURE(restoreAnother());
    const QString unlinked = QStringLiteral("Cloud link invalid — sign in to the cloud again to relink this device.");
    AppDatabase& second = computers[1].db();
    const QString ownKey = second.getPref(QStringLiteral("device_api_key")).value_or(QString());
    ASSERT_FALSE(ownKey.isEmpty());

    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"the first computer's key", [&] {
             second.setPref(QStringLiteral("device_api_key"),
                            computers[0].db().getPref(QStringLiteral("device_api_key")).value_or(QString()));
         }},
        {"a disabled computer", [&] {
             second.setPref(QStringLiteral("device_api_key"), ownKey);
             PgConnection db(conninfo);
             db.exec("UPDATE devices SET disabled = true WHERE device_id = $1",
                     {second.getPref(QStringLiteral("device_id")).value_or(QString()).toUtf8()});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        second.setPref(QStringLiteral("cloud_link_invalid"), QStringLiteral("false"));
        // A fresh worker, so that it reads the key the computer now holds.
        computers[1].sync->worker.reset();
        computers[1].sync->commands = SyncCommandPort{};
        ASSERT_TRUE(computers[1].sync->start());
        ASSERT_NO_FATAL_FAILURE(sellAndPost(computers[1], 1));
        bool reported = false;
        computers[1].sync->onReport = [&](const SyncStateSnapshot& s) { reported = reported || s.message == unlinked; };
        syncNow(computers[1]);
        computers[1].sync->onReport = nullptr;
        EXPECT_TRUE(reported) << "the worker reported the cloud-link message";
        EXPECT_EQ(second.getPref(QStringLiteral("cloud_link_invalid")), QStringLiteral("true"));
        EXPECT_FALSE(second.getPref(QStringLiteral("device_api_key")).has_value());
        EXPECT_GT(pending(computers[1]), 0) << "nothing was taken";
    }
    EXPECT_EQ(count(conninfo, "SELECT count(*) FROM changes WHERE device_id <> 'computer-1'"), 0);
}

class CloudShopRestartTest : public CloudShopTest {
protected:
    void SetUp() override
    {
        // A cluster of its own, since this test stops it.
        ownCluster = std::make_unique<PgCluster>();
        cluster = ownCluster.get();
        CloudShopTest::SetUp();
    }
};

TEST_F(CloudShopRestartTest, PostgresRestartedInTheMiddleOfAPushLosesAndDoublesNothing)
{
    ASSERT_NO_FATAL_FAILURE(makeFirst(30));
    ASSERT_NO_FATAL_FAILURE(restoreAnother());
    // A long push: sales on the restored computer, then the first's whole book queued again.
    for (int round = 0; round < 30; ++round)
        ASSERT_NO_FATAL_FAILURE(sellAndPost(computers[1], round));
    const qint64 waiting = pending(computers[1]);
    ASSERT_GT(waiting, 200);
    int crashes = 0;
    computers[1].sync->onReport = [&](const SyncStateSnapshot&) {};
    // The crash falls between two pushes of the job, whatever the machine's speed: the test holds
    // the business's row lock, hands it to the first push, takes it back behind that push, and
    // crashes the server while the next push waits for it.
    const QByteArray tenantId = tenant.toUtf8();
    auto gate = std::make_unique<PgConnection>(conninfo);
    auto regate = std::make_unique<PgConnection>(conninfo);
    // Outside a transaction, which would see one snapshot of the activity throughout.
    auto watcher = std::make_unique<PgConnection>(conninfo);
    gate->exec("BEGIN");
    gate->exec("SELECT 1 FROM tenants WHERE id = $1 FOR UPDATE", {tenantId});
    const auto pushWaiting = [&] {
        const PgResult waiting
            = watcher->exec("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                            "AND wait_event_type = 'Lock' AND query LIKE '%FROM tenants WHERE id = $1 FOR NO KEY UPDATE%'");
        return waiting.integer(0, 0) > 0;
    };
    bool firstLetThrough = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!pushWaiting())
            return;
        if (!firstLetThrough) {
            firstLetThrough = true;
            const qint64 storedAtGate = watcher->exec("SELECT count(*) FROM changes").integer(0, 0);
            gate->exec("COMMIT");
            // The push woken by the commit can lose the row to a newcomer that asks before it
            // wakes: the row is taken back for good only once that push has committed.
            for (;;) {
                regate->exec("BEGIN");
                regate->exec("SELECT 1 FROM tenants WHERE id = $1 FOR UPDATE", {tenantId});
                if (watcher->exec("SELECT count(*) FROM changes").integer(0, 0) > storedAtGate)
                    break;
                regate->exec("COMMIT");
                QThread::msleep(1);
            }
            return;
        }
        watch.stop();
        // A crash, not a shutdown: recovery replays the log at the next start.
        if (cluster->stop("immediate"))
            ++crashes;
    });
    watch.start(2);
    const QString interrupted = syncNow(computers[1]);
    watch.stop();
    gate.reset();
    regate.reset();
    watcher.reset();
    ASSERT_EQ(crashes, 1);
    EXPECT_EQ(interrupted, QStringLiteral("error"));
    const qint64 storedBefore = pending(computers[1]);
    EXPECT_LT(storedBefore, waiting) << "the crash came before the push";
    EXPECT_GT(storedBefore, 0) << "the crash came after the push";
    ASSERT_TRUE(cluster->start()) << cluster->error().toStdString();
    ASSERT_NO_FATAL_FAILURE(settleAll());
    expectSameBooks("after the restart");
    qint64 queued = 0;
    for (const Computer& computer : computers)
        queued += computer.db().customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records")).scalar().toInt();
    EXPECT_EQ(count(conninfo, "SELECT count(*) FROM changes"), queued);
}

// The service takes operations on exactly the tables a business file holds, but the outbox
// and the preferences, which belong to the computer.
TEST(CloudSyncedTables, AreTheTablesOfABusinessFileButItsOutboxAndPreferences)
{
    QTemporaryDir dir;
    auto business = std::make_shared<BusinessDatabase>(dir.filePath(QStringLiteral("tables.db")),
                                                       databaseKeyForPassword(QStringLiteral("pw")));
    business->waitUntilOpen();
    const auto db = interfaceDatabaseOver(business);
    QSet<QString> expected;
    for (TableBase* table : db->allTables())
        expected.insert(table->actualTableName());
    expected.remove(QStringLiteral("sync_records"));
    expected.remove(QStringLiteral("app_preferences"));
    EXPECT_EQ(syncedTables(), expected);
}

} // namespace

} // namespace cloud_shop_test
