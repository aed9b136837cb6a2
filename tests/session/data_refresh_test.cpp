/*
 * Checks that refetchAll reruns open live queries without writing to the database. Each query
 * bumps a counter when it delivers a result: opening it gives 1 and every refresh adds 1.
 */
#include "platform/business_files/active_account.h"
#include "session/data_refresh.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class DataRefreshTest : public BusinessFileTest {
protected:
    void TearDown() override
    {
        // Lets go of the fixture's database before the base class tears down.
        ActiveAccount::clear();
        BusinessFileTest::TearDown();
    }

    // A live query that counts its runs under a name.
    std::shared_ptr<LiveQuery> watchCounting(const QString& name, QSet<QString> tables)
    {
        return db().watch(
            std::move(tables), [](AppDatabase& d) { return d.currencies().count(); }, [this, name](qint64) { ++m_runs[name]; });
    }

    std::map<QString, int> m_runs;
};

TEST_F(DataRefreshTest, EveryOpenLiveQueryRunsExactlyOnceWithoutAnyWrite)
{
    auto single = watchCounting("currencies", {"currencies"});
    // Watches four tables but must still run once per refresh, not once per table.
    auto several = watchCounting("several", {"currencies", "languages", "translations", "pos_settings"});
    auto quiet = watchCounting("audit", {"audit_logs"});
    // A second database object on the same connection is refreshed too.
    AppDatabase other(connection());
    int otherRuns = 0;
    auto onOther = other.watch(
        {"coa_accounts"}, [](AppDatabase& d) { return d.coaAccounts().count(); }, [&](qint64) { ++otherRuns; });
    for (const char* name : {"currencies", "several", "audit"})
        ASSERT_EQ(m_runs[name], 1) << name << " ran when opened";
    ASSERT_EQ(otherRuns, 1);

    // SQLite's total_changes() counts rows inserted, updated or deleted on this connection, so an
    // equal value afterwards shows the refresh wrote none.
    const qint64 changesBefore = db().customSelect(QStringLiteral("SELECT total_changes()")).scalar().toInt();
    refetchAll(db());
    for (const char* name : {"currencies", "several", "audit"})
        EXPECT_EQ(m_runs[name], 2) << name;
    EXPECT_EQ(otherRuns, 2);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT total_changes()")).scalar().toInt(), changesBefore);
    EXPECT_EQ(db().syncRecords().count(), 0);

    // A closed query is not run again.
    quiet.reset();
    refetchAll(db());
    EXPECT_EQ(m_runs["audit"], 2);
    EXPECT_EQ(m_runs["several"], 3);
}

TEST_F(DataRefreshTest, TheOpenBusinessIsRefreshedAndWithoutOneNothingHappens)
{
    auto query = watchCounting("currencies", {"currencies"});
    // The fixture's database is open but not set as the active business, so the count stays at 1.
    refetchAll();
    EXPECT_EQ(m_runs["currencies"], 1) << "no business open";

    // The fixture keeps ownership of the database, so the deleter does nothing.
    ActiveAccount::set(std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}), AccountMeta{});
    refetchAll();
    EXPECT_EQ(m_runs["currencies"], 2);
}

} // namespace
