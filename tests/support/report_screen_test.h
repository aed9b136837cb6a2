#pragma once

// What the report screen tests share: a real business file, a report screen at the laptop size
// over it whose jobs run when the test says, its previews kept, and its rows as shown.
#include "support/business_file.h"
#include "support/pending_report_jobs.h"

#include "session/permission_state.h"
#include "session/report_currency.h"
#include "ui/widgets/report_table.h"
#include "ui/widgets/report_tabs_screen.h"

#include <QCoreApplication>

#include <memory>

class ReportScreenTest : public BusinessFileTest {
protected:
    void TearDown() override
    {
        reportCurrencyIdProvider().set(std::nullopt);
        BusinessFileTest::TearDown();
    }
    ReportEnvironment environment()
    {
        return pendingReportEnvironment([this]() -> AppDatabase& { return db(); }, rights, [this] { return workingYear; }, pending, previews);
    }
    void deliver() { deliverAllReportJobs(pending, db()); }
    template <typename Screen>
    std::unique_ptr<Screen> open()
    {
        auto screen = std::make_unique<Screen>(environment());
        screen->resize(1366, 768);
        screen->show();
        deliver();
        return screen;
    }
    void show(ReportTabsScreen& screen, int tab)
    {
        screen.selectTab(screen.state().tab(tab).id);
        deliver();
    }
    // The rows of the page shown, each as its cells read.
    static QList<QStringList> rowsOf(ReportTabsScreen& screen, int tab)
    {
        QList<QStringList> rows;
        ReportTable* table = screen.table(tab);
        for (int row : table->shownRows())
            rows << table->shownTexts(row);
        return rows;
    }
    static QStringList totalsOf(ReportTabsScreen& screen, int tab)
    {
        return screen.table(tab)->model()->totalsTexts({}, reportCurrencyProvider().get()).value_or(QStringList());
    }

    PermissionState rights;
    std::optional<FiscalYear> workingYear = std::nullopt;
    std::vector<PendingReportJob> pending;
    std::vector<ReportPreviewRequest> previews;
};
