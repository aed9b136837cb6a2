/*
 * Checks that dashboard figures are computed asynchronously and recomputed when sales are posted.
 * The fixture seeds two accounts, feeds the provider through callbacks and posts sales into the
 * database it watches. Results arrive through the event loop, so a test pumps events until the
 * awaited state appears, and then reads the run count to learn how many computations that took.
 */
#include "features/dashboard/dashboard_metrics_provider.h"

#include "database/app_database.h"
#include "support/wait.h"
#include "open_business_test.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace dashboard_metrics_provider_test {

namespace {

const QString kTenant = QStringLiteral("t1");
const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0));

class DashboardMetricsProviderTest : public OpenBusinessTest {
protected:
    void SetUp() override
    {
        OpenBusinessTest::SetUp();
        // The journal lines in sell() refer to these accounts by id, so they must exist first. The
        // last argument names the tables written, which tells watchers what changed.
        m_interface->customStatement(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) "
                                                    "VALUES ('cash', ?, '1000', 'Cash', 'asset'), "
                                                    "('sales', ?, '4000', 'Sales', 'income')"),
                                     {kTenant, kTenant}, {QStringLiteral("coa_accounts")});
    }
    void TearDown() override
    {
        OpenBusinessTest::TearDown();
    }

    DashboardMetricsSource source()
    {
        DashboardMetricsSource s;
        s.database = [this] { return m_interface; };
        s.tenantId = [] { return kTenant; };
        s.year = [] { return std::optional<FiscalYear>{}; };
        // Reads the member when asked, not when the source is built, so a test can flip the flag
        // at any time. The fixture must outlive the provider for the same reason.
        s.noReportingYear = [this] { return m_noReportingYear; };
        // A fixed clock keeps "today" the same day however long or late the tests run.
        s.clock = [] { return kNow; };
        return s;
    }

    // A cash sale of the amount, today.
    void sell(double amount)
    {
        // The serial keeps ids unique across sales: the first gives je1 with lines je1d and je1c.
        const QString id = QStringLiteral("je%1").arg(++m_serial);
        // One transaction keeps the entry and its two balancing lines together, so a computation
        // cannot read a sale without its lines.
        m_interface->transaction([&] {
            // Dated a minute before the fixed clock: 11:59 on the same day, inside today and not
            // in the future.
            m_interface->customStatement(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, entry_date) VALUES (?, ?, ?)"),
                                         {id, kTenant, kNow.addSecs(-60).toSecsSinceEpoch()});
            // The entry's insert above names no table; this one names both, covering the whole
            // posting.
            m_interface->customStatement(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                                        "VALUES (?, ?, 'cash', ?, 0), (?, ?, 'sales', 0, ?)"),
                                         {id + QStringLiteral("d"), id, amount, id + QStringLiteral("c"), id, amount},
                                         {QStringLiteral("journal_entries"), QStringLiteral("journal_lines")});
        });
    }

    bool m_noReportingYear = false;
    int m_serial = 0;
};

TEST_F(DashboardMetricsProviderTest, LoadsOffTheInterfaceThreadAndFollowsEveryPosting)
{
    sell(100);
    DashboardMetricsProvider provider(source());
    provider.rebuild();
    EXPECT_EQ(provider.status(), DashboardMetricsProvider::Status::loading) << "nothing arrives before the event loop runs";
    ASSERT_TRUE(processEventsUntil([&] { return provider.status() == DashboardMetricsProvider::Status::ready; }));
    EXPECT_DOUBLE_EQ(provider.metrics().todaySales, 100);
    EXPECT_DOUBLE_EQ(provider.metrics().cashInHand, 100);

    sell(50);
    ASSERT_TRUE(processEventsUntil([&] { return provider.metrics().todaySales == 150; }));
    // One run for the rebuild and one for the second sale.
    EXPECT_EQ(provider.runCount(), 2);

    // A write to a table the figures do not read starts nothing.
    m_interface->customStatement(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, name_en, symbol) "
                                                "VALUES ('usd', ?, 'USD', 'Dollar', '$')"),
                                 {kTenant}, {QStringLiteral("currencies")});
    // Gives a run started by mistake the chance to show before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(provider.runCount(), 2);
}

TEST_F(DashboardMetricsProviderTest, ChangesDuringAComputationAreFoldedIntoOneMoreRun)
{
    DashboardMetricsProvider provider(source());
    provider.rebuild(); // the first computation is under way: its answer needs the event loop
    // No events are pumped between the sales, so the first answer cannot be delivered in the
    // middle of them.
    for (int i = 0; i < 5; ++i)
        sell(10);
    ASSERT_TRUE(processEventsUntil([&] { return provider.metrics().todaySales == 50; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(provider.runCount(), 2) << "five postings during the first run ask for one more, not five";
    EXPECT_EQ(provider.status(), DashboardMetricsProvider::Status::ready);
}

TEST_F(DashboardMetricsProviderTest, WithoutAReportingYearEveryChangeGivesTheZeroRecord)
{
    sell(100);
    m_noReportingYear = true;
    DashboardMetricsProvider provider(source());
    provider.rebuild();
    // Ready straight after the call, without pumping events: the zero record is set directly.
    EXPECT_EQ(provider.status(), DashboardMetricsProvider::Status::ready);
    EXPECT_EQ(provider.metrics(), zeroDashboardMetrics());
    sell(5);
    EXPECT_EQ(provider.metrics(), zeroDashboardMetrics());
    EXPECT_EQ(provider.runCount(), 0) << "nothing is computed for a business without a reporting year";
}

TEST_F(DashboardMetricsProviderTest, AFailingReadIsAnErrorAndTheNextChangeTriesAgain)
{
    // Removes a table the figures read, so the computation fails inside the database.
    m_interface->customStatement(QStringLiteral("DROP TABLE stock_adjustments"), {}, {});
    DashboardMetricsProvider provider(source());
    provider.rebuild();
    ASSERT_TRUE(processEventsUntil([&] { return provider.status() == DashboardMetricsProvider::Status::failed; }));
    EXPECT_FALSE(provider.error().isEmpty());
    sell(1);
    // The table is still gone, so the second run fails too. The status alone could be left over
    // from the first run; the count of 2 proves the retry.
    ASSERT_TRUE(processEventsUntil([&] { return provider.runCount() == 2 && provider.status() == DashboardMetricsProvider::Status::failed; }));
}

} // namespace

} // namespace dashboard_metrics_provider_test
