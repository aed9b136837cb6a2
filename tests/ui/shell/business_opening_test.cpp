/*
 * Checks what happens around the opening of a business: the repair steps, its texts, the first
 * sync, the workspace repairs, the local host and the reminders. Most tests lend the fixture's
 * database to this code through a pointer that does not own it, and pass lambdas that count or
 * note calls where the outcome is a call. The open business is process-wide state (ActiveAccount,
 * dbProvider), so the fixture clears it after each test. The last test works on a file of its own
 * and compares the interface's view of it with the worker's.
 */
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "platform/business_files/active_account.h"
#include "session/app_state.h"
#include "session/business_opening.h"
#include "session/reminders.h"
#include "session/translation_cache.h"
#include "support/business_file.h"
#include "support/wait.h"
#include "ui/shell/local_host_keeper.h"
#include "ui/shell/workspace_repairs.h"

#include <gtest/gtest.h>

namespace {

// The deleter does nothing because the fixture owns the database. A borrowed pointer therefore
// keeps nothing alive and must be let go before the fixture closes the file.
std::shared_ptr<AppDatabase> borrowed(AppDatabase& db)
{
    return std::shared_ptr<AppDatabase>(&db, [](AppDatabase*) {});
}

// remoteHost stays empty, which is what makes the business a local one; tests of a remote business
// set it on the returned copy.
AccountMeta localMeta(const QString& id = QStringLiteral("b1"))
{
    AccountMeta meta;
    meta.id = id;
    meta.name = QStringLiteral("Shop");
    meta.dbPath = QStringLiteral("shop.db");
    return meta;
}

class OpeningTest : public BusinessFileTest {
protected:
    void TearDown() override
    {
        // The process-wide holders may still have a borrowed pointer, so both are emptied before
        // the base fixture takes its database down.
        ActiveAccount::clear();
        dbProvider().invalidate();
        BusinessFileTest::TearDown();
    }

    // Steps that note their names; the one named failing throws.
    QList<OpeningStep> notingSteps(QStringList& ran, const QString& failing)
    {
        QList<OpeningStep> steps;
        // Names and order come from the real list, so a step added to or moved in openingSteps()
        // shows up in the tests; only the work of each step is replaced.
        for (const OpeningStep& real : openingSteps()) {
            const QString name = real.name;
            // The step outlives this loop turn, so its name is captured by value. The list is
            // captured by reference and must live until the opening has run.
            steps.append({name, [&ran, name, failing](AppDatabase&) {
                              // Noted before the throw, so a failing step is counted among those
                              // that ran.
                              ran << name;
                              if (name == failing)
                                  throw std::runtime_error("broken");
                          }});
        }
        return steps;
    }
};

TEST_F(OpeningTest, AFailingRepairLeavesTheOthersRunningAndTheBusinessOpens)
{
    QStringList ran;
    BusinessOpeningHooks hooks;
    hooks.steps = notingSteps(ran, QStringLiteral("ensureFiscalYearCoversToday"));
    int syncs = 0;
    hooks.initialSync = [&syncs] { ++syncs; };
    // No afterNextFrame hook is given, so the first sync has already run when this returns.
    openBusiness(borrowed(db()), localMeta(), nullptr, hooks);
    // All eight names are here, the failing one included; a list that ended at the failure would
    // be shorter and lack the last name checked below.
    EXPECT_EQ(ran.size(), 8);
    EXPECT_EQ(ran.value(0), QStringLiteral("seedDefaultTranslations"));
    EXPECT_EQ(ran.value(7), QStringLiteral("healPayrollAccrualDates"));
    // Compares addresses: both holders must give out the very database that was passed in, not
    // another one over the same file.
    EXPECT_EQ(ActiveAccount::db().get(), &db());
    EXPECT_EQ(dbProvider().get().get(), &db());
    EXPECT_EQ(syncs, 1);
}

TEST_F(OpeningTest, ALocalBusinessIsSeededAndItsOwnTextsAreLoaded)
{
    // The table must start empty, or the counts after the opening would not show that the opening
    // did the seeding.
    ASSERT_EQ(db().translations().count(), 0);
    // With no steps passed in the hooks, the real ones run against the fixture's database.
    openBusiness(borrowed(db()), localMeta(), nullptr, {});
    EXPECT_GT(db().translations().count(), 0);
    EXPECT_GT(db().fiscalYears().count(), 0);
    // A text of the business's own replaces the built-in one after the next opening.
    db().customStatement(
        QStringLiteral("UPDATE translations SET value = 'My Board' WHERE language_code = 'en' AND key = 'dashboard'"), {},
        {QStringLiteral("translations")});
    // The seeding step meets a table that is already filled this time and must leave the edited
    // row as it is.
    openBusiness(borrowed(db()), localMeta(), nullptr, {});
    // The text has to arrive in two places: the preloaded map and the state that the running cache
    // gives out.
    EXPECT_EQ(TranslationCache::preloaded().value(QStringLiteral("en")).value(QStringLiteral("dashboard")),
              QStringLiteral("My Board"));
    EXPECT_EQ(translationCache().state().get().value(QStringLiteral("en")).value(QStringLiteral("dashboard")),
              QStringLiteral("My Board"));
}

TEST_F(OpeningTest, ARemoteBusinessRunsNoRepairsAndNoSyncButLoadsItsTexts)
{
    // The row is written by hand because no seeding runs for a remote business. The language code
    // is one of its own, so it cannot be mistaken for a built-in language.
    db().customStatement(
        QStringLiteral("INSERT INTO translations (id, language_code, key, value) VALUES ('x', 'zz', 'hello', 'salaam')"), {},
        {QStringLiteral("translations")});
    QStringList ran;
    BusinessOpeningHooks hooks;
    hooks.steps = notingSteps(ran, {});
    int syncs = 0;
    hooks.initialSync = [&syncs] { ++syncs; };
    AccountMeta remote = localMeta();
    // A host name is the only difference from the local business of the other tests.
    remote.remoteHost = QStringLiteral("192.0.2.1");
    openBusiness(borrowed(db()), remote, nullptr, hooks);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(syncs, 0);
    // Only this business's languages remain in memory.
    EXPECT_EQ(TranslationCache::preloaded().keys(), QStringList{QStringLiteral("zz")});
}

TEST_F(OpeningTest, TheFirstSyncWaitsForTheFrameAndSkipsAClosedBusiness)
{
    std::function<void()> pending;
    BusinessOpeningHooks hooks;
    hooks.steps = {};
    int syncs = 0;
    hooks.initialSync = [&syncs] { ++syncs; };
    // Keeps the function instead of running it, so the test decides when the next frame comes.
    hooks.afterNextFrame = [&pending](std::function<void()> fn) { pending = std::move(fn); };
    openBusiness(borrowed(db()), localMeta(), nullptr, hooks);
    EXPECT_EQ(syncs, 0);
    // The business closes between the opening and the frame, so the kept function has to look at
    // the open business when it runs, not when it was handed over.
    ActiveAccount::clear();
    // Shows that the sync was put off and not dropped; calling an empty std::function would also
    // throw.
    ASSERT_TRUE(pending);
    pending();
    EXPECT_EQ(syncs, 0);
}

TEST_F(OpeningTest, WorkspaceRepairsEachRunOnTheirOwn)
{
    // A pos_settings table the duplicate repair cannot read makes that one fail alone.
    db().customStatement(QStringLiteral("DROP TABLE pos_settings"));
    // The result holds the names of the repairs that failed. The two names checked as absent show
    // that the missing table did not stop or spoil the others.
    const QStringList failed = runWorkspaceRepairs(db(), QStringLiteral("t1"));
    EXPECT_TRUE(failed.contains(QStringLiteral("repairDuplicatePosSettings")));
    EXPECT_FALSE(failed.contains(QStringLiteral("repairLegacyCoaAccountTypes")));
    EXPECT_FALSE(failed.contains(QStringLiteral("repairLegacyCurrencyTenantId")));
}

TEST_F(OpeningTest, WorkspaceRepairsRunOncePerBusinessAndTenant)
{
    // The runner remembers what it has run for: t1 runs once, its repeat is refused, and t2 over
    // the same database counts as new. Without a tenant or without a database it refuses as well.
    WorkspaceRepairRunner runner;
    const auto first = borrowed(db());
    EXPECT_FALSE(runner.runFor(first, QString())) << "nobody signed in: nothing runs";
    EXPECT_TRUE(runner.runFor(first, QStringLiteral("t1")));
    EXPECT_FALSE(runner.runFor(first, QStringLiteral("t1")));
    EXPECT_TRUE(runner.runFor(first, QStringLiteral("t2")));
    EXPECT_FALSE(runner.runFor(nullptr, QStringLiteral("t2")));
}

TEST_F(OpeningTest, AReleasedKeeperStopsItsHostOnceAndCallsNoHookAfter)
{
    int starts = 0;
    int stops = 0;
    // The first hook starts the host for the database it is given, the second stops it; here both
    // only count.
    LocalHostKeeper keeper({[&starts](std::shared_ptr<AppDatabase>) { ++starts; }, [&stops] { ++stops; }});
    ActiveAccount::set(borrowed(db()), localMeta());
    keeper.workspaceShown();
    ASSERT_EQ(starts, 1);
    // Releasing is final. It stops the running host, and afterwards neither a newly set business
    // nor a shown workspace nor a closed business reaches a hook, so both counts stay at 1.
    keeper.release();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(keeper.running());
    // What follows the program's end: the business closes, the shell shows once more.
    ActiveAccount::clear();
    ActiveAccount::set(borrowed(db()), localMeta());
    keeper.workspaceShown();
    ActiveAccount::clear();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
}

TEST_F(OpeningTest, TheLocalHostStaysWithTheBusinessNotTheScreen)
{
    int starts = 0;
    int stops = 0;
    LocalHostKeeper keeper({[&starts](std::shared_ptr<AppDatabase>) { ++starts; }, [&stops] { ++stops; }});
    ActiveAccount::set(borrowed(db()), localMeta());
    keeper.workspaceShown();
    keeper.workspaceShown(); // the shell made again after the point of sale or a new sign-in
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 0);
    // Closing the business is what stops the host; showing the workspace again left it running.
    ActiveAccount::clear();
    EXPECT_EQ(stops, 1);
    AccountMeta remote = localMeta();
    remote.remoteHost = QStringLiteral("192.0.2.1");
    ActiveAccount::set(borrowed(db()), remote);
    // A remote business is served by another machine, so no host starts here and the count stays
    // at 1.
    keeper.workspaceShown();
    EXPECT_EQ(starts, 1);
}

TEST_F(OpeningTest, RemindersDueAndDone)
{
    // A fixed time, passed to the count below, keeps the result independent of the clock.
    const QDateTime now(QDate(2026, 5, 1), QTime(10, 0));
    auto add = [this](const char* id, const char* tenant, QDateTime at) {
        auto row = RemindersCompanion::insert(QString::fromLatin1(id), QString::fromLatin1(tenant), QStringLiteral("note"), at);
        db().reminders().insert(row);
    };
    add("yesterday", "t1", now.addDays(-1));
    // Exactly on the limit: a reminder whose time equals now is already due.
    add("now", "t1", now);
    add("in-an-hour", "t1", now.addSecs(3600));
    add("other-tenant", "t2", now.addDays(-1));
    add("no-tenant", "", now.addDays(-1));
    QList<Reminder> open = upcomingReminders(db(), QStringLiteral("t1"));
    // The list holds the tenant's reminders whether due or not: yesterday, now and in-an-hour. The
    // other tenant's row and the row without a tenant stay out.
    ASSERT_EQ(open.size(), 3);
    EXPECT_EQ(open.first().id, QStringLiteral("yesterday"));
    // Yesterday and now are due; in-an-hour is open but still to come.
    EXPECT_EQ(remindersDueCount(open, now), 2);
    // An empty tenant matches only the row stored without one, not every row.
    EXPECT_EQ(upcomingReminders(db(), QString()).size(), 1);

    markReminderDone(db(), QStringLiteral("yesterday"));
    // The list is a copy read earlier, so it is read again to see the change.
    open = upcomingReminders(db(), QStringLiteral("t1"));
    EXPECT_EQ(remindersDueCount(open, now), 1);
    // An unknown id changes no row and must queue nothing for sync, which is why one record is
    // expected below, not two.
    markReminderDone(db(), QStringLiteral("missing"));
    const auto queued = db().syncRecords().select();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].recordId, QStringLiteral("yesterday"));
    // The queued payload carries the id and the changed field, not the whole reminder.
    EXPECT_EQ(queued[0].payload, QStringLiteral(R"({"id":"yesterday","done":true})"));
}

// Takes only the temporary folder, because the test opens a BusinessDatabase of its own instead of
// the shared fixture database.
class InterfaceDatabaseTest : public TempFolderTest {};

TEST_F(InterfaceDatabaseTest, TheInterfaceSideWorksThroughTheBusinessWorker)
{
    auto business
        = std::make_shared<BusinessDatabase>(path(QStringLiteral("shop.db")), databaseKeyForPassword(QStringLiteral("pw")));
    business->waitUntilOpen();
    std::shared_ptr<AppDatabase> db = interfaceDatabaseOver(business);

    // A transaction that fails leaves nothing behind, on either side.
    EXPECT_THROW(db->transaction([&] {
        db->setPref(QStringLiteral("k"), QStringLiteral("v"));
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    // Read on the worker's side, to show that the rollback reached the real connection and not
    // just the interface's view.
    EXPECT_FALSE(business->call([](AppDatabase& worker) { return worker.getPref(QStringLiteral("k")); }));

    // A nested savepoint rolls back alone.
    db->transaction([&] {
        db->setPref(QStringLiteral("outer"), QStringLiteral("1"));
        // The inner exception is caught inside the outer transaction, which therefore goes on and
        // commits.
        EXPECT_THROW(db->transaction([&] {
            db->setPref(QStringLiteral("inner"), QStringLiteral("1"));
            throw std::runtime_error("inner");
        }),
                     std::runtime_error);
    });
    EXPECT_EQ(business->call([](AppDatabase& worker) { return worker.getPref(QStringLiteral("outer")); }), QStringLiteral("1"));
    EXPECT_FALSE(db->getPref(QStringLiteral("inner")));

    // A write of a worker job re-runs this side's live queries.
    int runs = 0;
    // The query runs once at registration, hence the count of 1 before anything is written.
    auto watch = db->watch(
        {QStringLiteral("reminders")}, [](AppDatabase& d) { return d.reminders().count(); }, [&runs](qint64) { ++runs; });
    EXPECT_EQ(runs, 1);
    business->call([](AppDatabase& worker) {
        worker.reminders().insert(RemindersCompanion::insert(QStringLiteral("r"), QStringLiteral("t"), QStringLiteral("n"),
                                                             QDateTime::currentDateTime()));
    });
    // News of the worker's write arrives through this thread's event loop, so the second run is
    // waited for and not expected at once.
    EXPECT_TRUE(processEventsUntil([&runs] { return runs == 2; }));

    // The business stays open while the interface side holds it.
    std::weak_ptr<BusinessDatabase> alive = business;
    business.reset();
    EXPECT_FALSE(alive.expired());
    // This was the last owner. The live query in watch is still in scope here, so it must not keep
    // the business open either.
    db.reset();
    EXPECT_TRUE(alive.expired());
}

} // namespace
