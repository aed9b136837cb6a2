/*
 * Checks the transaction history and login activity tabs of the audit screen: their errors and
 * retry, the amount filter, and when old rows stay visible during a read. The fixture fills a
 * business file with three journal entries and one login, and keeps the screen's read jobs in a
 * list instead of running them. A case changes a filter, looks at the waiting state, then calls
 * deliver() to run the jobs against the file and checks the rows.
 */
#include "features/reports/audit_reports_screen.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "session/currency_state.h"
#include "session/permission_state.h"
#include "session/report_currency.h"
#include "support/business_file.h"
#include "support/pending_report_jobs.h"
#include "support/table_aside.h"
#include "ui/widgets/report_table.h"
#include "ui/widgets/report_text_filter.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QString kHistoryTenant = QStringLiteral("t1");

// A moment in March 2026. The entries fall on days 1, 2 and 3, so a period can be chosen that cuts
// some of them off.
QDateTime historyDay(int day, int hour = 10)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
}

class AuditHistoryScreenTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        // All permissions are granted, so that rights do not keep a tab or its rows from the
        // cases.
        rights.setPermissions(allPermissions());
        sql("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, is_base, exchange_rate) VALUES "
            "('afn', 't1', 'AFN', '', 'Afghani', 1, 1)");
        sql("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES ('cash', 't1', '1000', 'Cash', 'asset')");
        // Three entries of 50, 100 and 250.
        int n = 0;
        // Gives e1 with 50 on 1 March, e2 with 100 on 2 March and e3 with 250 on 3 March. Each
        // entry has a single debit line, whose id is the entry's id with an l added.
        for (const double amount : {50.0, 100.0, 250.0}) {
            const QString id = QStringLiteral("e%1").arg(++n);
            sql("INSERT INTO journal_entries (id, tenant_id, entry_date) VALUES (?, 't1', ?)", {id, historyDay(n).toSecsSinceEpoch()});
            sql("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) VALUES (?, ?, 'cash', ?, 0)",
                {id + u'l', id, amount});
        }
        sql("INSERT INTO login_activities (id, tenant_id, user_name, activity, status, os, login_at) VALUES "
            "('s1', 't1', 'Owner', 'password_login', 'failed', 'Windows 11', ?)",
            {historyDay(2).toSecsSinceEpoch()});
    }
    void TearDown() override
    {
        // The currencies are shared state outside the fixture; left set, they would put AFN into
        // the amount labels of later cases.
        currencyState().currencies().set(std::nullopt);
        BusinessFileTest::TearDown();
    }
    void sql(const char* statement, const SqlArgs& args = {}) { db().customStatement(QString::fromUtf8(statement), args); }

    ReportEnvironment environment()
    {
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), kHistoryTenant));
        env.permissions = &rights;
        env.navigate = [](const QString&) {};
        // The fixture owns the database. The empty deleter lets the screen hold a shared pointer
        // without destroying the database when it lets go.
        env.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        env.workingYear = [] { return std::optional<FiscalYear>(); };
        env.noReportingYear = [] { return false; };
        env.run = keepReportJobsIn(pending);
        env.preview = [](QWidget*, const ReportPreviewRequest&) {};
        return env;
    }
    // Loops because an answered job may make the screen queue another. It returns once the list is
    // empty, so the screen is then waiting for nothing.
    void deliver()
    {
        while (!pending.empty())
            deliverNewestReportJobs(pending, db());
    }
    // Returns with the tab's first read already delivered, so anything pending later in a case
    // comes from what the case did.
    std::unique_ptr<AuditReportsScreen> open(const QString& tab)
    {
        auto screen = std::make_unique<AuditReportsScreen>(environment());
        screen->resize(1366, 768);
        screen->show();
        screen->selectTab(tab);
        deliver();
        return screen;
    }
    static int tabOf(const AuditReportsScreen& screen, const QString& id) { return reportTabIndex(screen.state().tabs(), id); }

    PermissionState rights;
    std::vector<PendingReportJob> pending;
};

// Moving the table aside makes the read fail inside the database, and the error text must name the
// table. Once the table is back, the retry has to recover on the same screen.
TEST_F(AuditHistoryScreenTest, EitherTabThatCannotReadShowsWhyWithARetry)
{
    const std::vector<std::pair<QString, const char*>> cases{{QStringLiteral("transactionHistory"), "journal_entries"},
                                                             {QStringLiteral("loginActivity"), "login_activities"}};
    for (const auto& [tab, table] : cases) {
        SCOPED_TRACE(tab.toStdString());
        // Must come before open(), which already delivers the first read. The spare name can serve
        // both cases because each puts its table back before the next begins.
        renameTableAside(db(), QString::fromLatin1(table), QStringLiteral("kept_aside"));
        auto screen = open(tab);
        const int index = tabOf(*screen, tab);
        ASSERT_EQ(screen->shownBody(index), QStringLiteral("error"));
        EXPECT_TRUE(screen->errorText(index).contains(QString::fromLatin1(table))) << qPrintable(screen->errorText(index));
        renameTableAside(db(), QStringLiteral("kept_aside"), QString::fromLatin1(table));
        screen->retryButton(index)->click();
        // The click only queues the read, so the table appears after this.
        deliver();
        EXPECT_EQ(screen->shownBody(index), QStringLiteral("table"));
        EXPECT_FALSE(screen->table(index)->shownRows().isEmpty());
    }
}

// The lower limit is inclusive: 100 written in Persian digits keeps the entries of 100 and 250,
// while 100.5 keeps just 250. A text that is no number leaves the rows unfiltered and marks the
// entry, with the reason as its tooltip.
TEST_F(AuditHistoryScreenTest, TheAmountEntriesTakePersianDigitsNameTheCurrencyAndSayWhenATextIsNoNumber)
{
    Currency afn;
    afn.id = QStringLiteral("afn");
    afn.tenantId = kHistoryTenant;
    afn.code = QStringLiteral("AFN");
    afn.isBase = true;
    afn.exchangeRate = 1;
    // Set before the screen opens, so the entry's placeholder can already name the currency.
    currencyState().currencies().set(std::vector<Currency>{afn});
    auto screen = open(QStringLiteral("transactionHistory"));
    const int tab = tabOf(*screen, QStringLiteral("transactionHistory"));
    ReportTextFilter* from = screen->textFilter(tab, QStringLiteral("amountFrom"));
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->entry()->placeholderText(), kv::t(QStringLiteral("amountFrom")) + QStringLiteral(" (AFN)"));
    ASSERT_EQ(screen->table(tab)->shownRows().size(), 3);

    struct Case {
        QString typed;
        int rows;
        bool noNumber;
    };
    // The order matters, as one entry is reused: 250 in Arabic digits after the abc shows that the
    // mark goes away again, and the empty text at the end brings back all three rows.
    const std::vector<Case> cases{{QStringLiteral("۱۰۰"), 2, false},
                                  {QStringLiteral("100.5"), 1, false},
                                  {QStringLiteral("abc"), 3, true},
                                  {QStringLiteral("٢٥٠"), 1, false},
                                  {QString(), 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        from->entry()->setText(c.typed);
        // The rows stay on screen while the new ones are read.
        EXPECT_EQ(screen->shownBody(tab), QStringLiteral("table"));
        deliver();
        EXPECT_EQ(screen->table(tab)->shownRows().size(), c.rows);
        EXPECT_EQ(from->holdsNoNumber(), c.noNumber);
        EXPECT_EQ(from->toolTip(),
                  c.noNumber ? kv::t(QStringLiteral("amountNotANumber")) : kv::t(QStringLiteral("amountFrom")) + QStringLiteral(" (AFN)"));
    }
}

// Compares three ways to start a read. A typed text keeps the rows, so they do not flicker away
// while someone types; a chosen status or a new period replaces them with the progress.
TEST_F(AuditHistoryScreenTest, ANewPeriodShowsTheProgressWhereATypedTextKeepsTheRows)
{
    auto screen = open(QStringLiteral("transactionHistory"));
    const int tab = tabOf(*screen, QStringLiteral("transactionHistory"));
    screen->textFilter(tab, QStringLiteral("transactionNo"))->entry()->setText(QStringLiteral("E"));
    EXPECT_EQ(screen->shownBody(tab), QStringLiteral("table"));
    EXPECT_EQ(screen->table(tab)->shownRows().size(), 3) << "the earlier rows until the new ones come";
    deliver();
    screen->choose(QStringLiteral("status"), QStringLiteral("posted"));
    EXPECT_EQ(screen->shownBody(tab), QStringLiteral("progress")) << "a chip is no typed text";
    deliver();
    // Delivered first above, so this wait belongs to the period alone. The entry of 1 March falls
    // outside, and those of 2 and 3 March remain, the last day included.
    screen->changePeriod(historyDay(2), historyDay(3));
    EXPECT_EQ(screen->shownBody(tab), QStringLiteral("progress"));
    deliver();
    EXPECT_EQ(screen->table(tab)->shownRows().size(), 2);
}

} // namespace
