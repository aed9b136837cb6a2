/*
 * Opens the whole audit screen on recorded entries and checks that period chip, loaded rows, table
 * and print button agree. SetUp writes four entries in two years; open builds the screen with a
 * working year or none, selects a tab and delivers the queued report jobs by hand until none is
 * left. Just after that do the model and the widgets hold their final state, so the test reads
 * them from there.
 */
#include "features/reports/audit_reports_screen.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "session/permission_state.h"
#include "support/audited_business_file.h"
#include "support/pending_report_jobs.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_date_filter.h"
#include "ui/widgets/report_table.h"

#include <gtest/gtest.h>

namespace audit_reports_screen_test {

// The recorder's trail of two mornings six years apart: Tea made and its price changed in 2020,
// Rice made and deleted on 1 March 2026.
class AuditReportsScreenTest : public AuditTrailTest {
protected:
    void SetUp() override
    {
        AuditTrailTest::SetUp();
        rights.setPermissions(allPermissions());
        // Clears whatever the base fixture's setup left in the trail, so the expected lists rest
        // on the four saves below alone.
        db().customStatement(QStringLiteral("DELETE FROM audit_logs"));
        now = QDateTime(QDate(2020, 6, 1), QTime(9, 0));
        save(QStringLiteral("create"), QStringLiteral("products"), QStringLiteral("p1"),
             {{QStringLiteral("name_en"), "Tea"}, {QStringLiteral("selling_price"), 10.0}});
        advance(60);
        save(QStringLiteral("update"), QStringLiteral("products"), QStringLiteral("p1"), {{QStringLiteral("selling_price"), 12.0}});
        now = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
        save(QStringLiteral("create"), QStringLiteral("products"), QStringLiteral("p2"), {{QStringLiteral("name_en"), "Rice"}});
        // Nine hours on from 09:00 puts the deletion at 18:00 on 1 March, well after the midnight
        // that the working year gives as its end.
        advance(9 * 3600);
        save(QStringLiteral("delete"), QStringLiteral("products"), QStringLiteral("p2"));
    }

    std::unique_ptr<AuditReportsScreen> open(const std::optional<FiscalYear>& year, const QString& tab)
    {
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), tenantId));
        env.permissions = &rights;
        env.navigate = [](const QString&) {};
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing;
        // the default one would delete an object it doesn't own.
        env.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        // Copies the year into the callback, because the screen keeps the callback after this
        // function and its reference argument are gone.
        env.workingYear = [year] { return year; };
        env.noReportingYear = [] { return false; };
        env.run = keepReportJobsIn(pending);
        env.preview = [](QWidget*, const ReportPreviewRequest&) {};
        auto screen = std::make_unique<AuditReportsScreen>(std::move(env));
        screen->resize(1366, 768);
        screen->show();
        screen->selectTab(tab);
        // Repeats until the queue is empty, since delivering one job may queue another. Stopping
        // earlier could leave the tab without its rows.
        while (!pending.empty())
            deliverNewestReportJobs(pending, db());
        return screen;
    }

    // The screen holds a pointer to this, so it must outlive the screen; as a fixture member it
    // outlives the one local to the test.
    PermissionState rights;
    std::vector<PendingReportJob> pending;
};

FiscalYear yearEndingAtMidnight()
{
    // Its end is the first instant of its last day: that day's later entries still belong to it.
    FiscalYear year;
    year.id = QStringLiteral("fy1404");
    year.tenantId = AuditTrailTest::tenantId;
    year.name = QStringLiteral("1404");
    year.startDate = QDateTime(QDate(2025, 3, 21), QTime(0, 0));
    year.endDate = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    return year;
}

// The period chip starts on the working year, or on all dates without one; each tab reads its
// entries of that period, and a tab with no row to show cannot be printed.
TEST_F(AuditReportsScreenTest, ThePeriodChipStartsOnTheWorkingYearOrAllTimeAndAnEmptyTabCannotPrint)
{
    struct Case {
        const char* name;
        std::optional<FiscalYear> year;
        const char* tab;
        QStringList records;
        bool printable;
    };
    const QString tea = kv::t(QStringLiteral("auditRecord_products")) + QStringLiteral(" · Tea");
    const QString rice = kv::t(QStringLiteral("auditRecord_products")) + QStringLiteral(" · Rice");
    // Without a year the 2020 entries count too, giving four in the trail; the working year keeps
    // the two of 1 March 2026. Those are a creation and a deletion, so the modified tab has
    // nothing for that year and its print button must be off.
    const std::vector<Case> cases{
        {"no fiscal year: every entry of all time", std::nullopt, "auditTrail", {rice, rice, tea, tea}, true},
        {"the working year to the end of its last day", yearEndingAtMidnight(), "auditTrail", {rice, rice}, true},
        {"no fiscal year: the deletion", std::nullopt, "deletedRecords", {"Rice"}, true},
        {"the working year: the deletion made late on its last day", yearEndingAtMidnight(), "deletedRecords", {"Rice"}, true},
        {"no fiscal year: the price change of 2020", std::nullopt, "modifiedRecords", {tea}, true},
        {"the working year holds no change: nothing to print", yearEndingAtMidnight(), "modifiedRecords", {}, false},
    };
    // The text that names the record sits in a different column on each tab.
    const std::map<QString, int> recordColumn{{QStringLiteral("auditTrail"), 4}, {QStringLiteral("deletedRecords"), 3},
                                              {QStringLiteral("modifiedRecords"), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tabId = QString::fromLatin1(c.tab);
        auto screen = open(c.year, tabId);
        const int tab = reportTabIndex(screen->state().tabs(), tabId);
        ASSERT_GE(tab, 0);
        const ReportDateChip& chip = screen->dateFilter(tab)->chip()->chip();
        EXPECT_EQ(chip.active, c.year.has_value());
        if (!c.year) {
            EXPECT_EQ(chip.label, kv::t(QStringLiteral("allDates")));
        }
        // Holds for the tab without rows as well: an empty result still shows the table, not some
        // other body.
        ASSERT_EQ(screen->shownBody(tab), QStringLiteral("table"));
        QStringList records;
        const std::shared_ptr<const ReportModel> model = screen->state().model(tab);
        ASSERT_TRUE(model);
        for (const ReportRow& row : model->rows())
            records << row.cells.value(recordColumn.at(tabId)).text;
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(screen->table(tab)->shownRows().size(), c.records.size());
        EXPECT_EQ(screen->printButton(tab)->isEnabled(), c.printable);
    }
}

} // namespace audit_reports_screen_test
