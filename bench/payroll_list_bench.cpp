// The payroll tab over a million payslips: the first page with its count (no filter, one month,
// a name search among the unpaid, a search every name matches), read through the list frame's reader on the business's worker
// and delivered to the interface thread, as the tab asks when it opens; and a month of 500
// payslips generated from the tab itself, as a user's press runs it: on the database worker, the
// list then filtered to that month. Its figures: the wall per payslip from the press until the
// tab lists the month, and the longest stretch the interface thread was kept from its loop
// meanwhile (a 2 ms timer's latest tick), against a 16 ms frame. Each figure carries the load.
//
// The book: KESTROVAN_BENCH_SYNTHETIC payslips (default 1000000) of 5,000 employees, a month of
// each over the years from 2010, written straight into a fresh business file; 500 of the
// employees are still active, so a generated month makes 500 payslips.
#include "base/permission_catalogue.h"
#include "business_generator.h"
#include "features/hr/payroll_queries.h"
#include "features/hr/payroll_tab.h"
#include "session/permission_state.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/notification_host.h"
#include "worker_book.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

namespace {

qint64 benchThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The application, timing each event it hands out from its loop while a turn is timed: the
// longest keeps the interface from its next frame the longest.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool timing = false;
    qint64 longestEventNs = 0;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!timing || m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        const qint64 before = benchThreadCpuNs();
        const bool done = QApplication::notify(receiver, event);
        longestEventNs = std::max(longestEventNs, benchThreadCpuNs() - before);
        --m_depth;
        return done;
    }

private:
    int m_depth = 0;
};

TimedApplication* timedApp()
{
    return static_cast<TimedApplication*>(qApp);
}

const QString kPayrollTenant = QStringLiteral("t1");
constexpr int kEmployees = 5000;
constexpr int kActive = 500;
constexpr int kFirstGeneratedYear = 2040;

void writePayslips(AppDatabase& db, qint64 payslips)
{
    db.transaction([&] {
        db.customStatement(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, is_base, exchange_rate) "
                                          "VALUES ('afn', ?, 'AFN', 'Af', 'Afghani', 1, 1)"),
                           {kPayrollTenant});
        db.customStatement(QStringLiteral("INSERT INTO departments (id, tenant_id, name) VALUES ('dept-1', ?, 'Sales')"), {kPayrollTenant});
        db.customStatement(QStringLiteral("INSERT INTO designations (id, tenant_id, name) VALUES ('desig-1', ?, 'Clerk')"), {kPayrollTenant});
        // The first 500 are active; the others left at the end of 2025.
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                           "INSERT INTO employees (id, tenant_id, name, gender, joining_date, leaving_date, status, payslip_type, salary, "
                           "tax_type, tax_value, shift_id, department_id, designation_id) "
                           "SELECT printf('emp-%04d', i), ?, printf('Staff %04d', i), 'male', 946684800, "
                           "CASE WHEN i < ? THEN NULL ELSE 1767139200 END, CASE WHEN i < ? THEN 'active' ELSE 'inactive' END, "
                           "'monthly', 18000, 'percent', 5, 'shift-1', 'dept-1', 'desig-1' FROM n"),
            {kEmployees, kPayrollTenant, kActive, kActive});
        // Payslip i: employee i % 5000 in month i / 5000 counted from January 2010, at local midnight;
        // its figures differ from row to row, as a page's do, so no row draws the figures of another.
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?), "
                           "m(i, y, mo) AS (SELECT i, 2010 + (i / 5000) / 12, (i / 5000) % 12 + 1 FROM n), "
                           "d(i, y, mo, first) AS (SELECT i, y, mo, printf('%04d-%02d-01', y, mo) FROM m) "
                           "INSERT INTO payroll_records (id, tenant_id, employee_id, calendar, period_year, period_month, period_start, "
                           "period_end, payslip_type, basic_salary, earnings, deductions, tax_deduction, currency_id, status) "
                           "SELECT printf('pay-%08d', i), ?, printf('emp-%04d', i % 5000), 'gregorian', y, mo, "
                           "CAST(strftime('%s', first, 'utc') AS INTEGER), "
                           "CAST(strftime('%s', date(first, '+1 month', '-1 day'), 'utc') AS INTEGER), 'monthly', 18000 + (i % 5000) * 10, "
                           "18000 + (i % 5000) * 10, 900 + (i % 7) * 50, 900, 'afn', CASE WHEN i % 3 = 0 THEN 'unpaid' ELSE 'paid' END FROM d"),
            {payslips, kPayrollTenant});
    });
}

WorkerBook& payrollBook()
{
    static WorkerBook* kept = writtenWorkerBook(writePayslips);
    return *kept;
}

void readPayrollPage(benchmark::State& state, const PayrollListFilter& filter)
{
    timeWorkerBookPage(state, payrollBook(), payrollListTables(), filter, 0, loadPayrollPage,
                       [](const PayrollListPage& read) -> const PageSlice<PayrollListRow>& { return read.slice; });
    state.SetLabel(benchLoadAverage());
}

void payrollFirstPageWithCount(benchmark::State& state)
{
    readPayrollPage(state, PayrollListFilter{.tenantId = kPayrollTenant});
}
BENCHMARK(payrollFirstPageWithCount)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void payrollFirstPageOfAMonth(benchmark::State& state)
{
    readPayrollPage(state, PayrollListFilter{.tenantId = kPayrollTenant, .periodKey = QStringLiteral("gregorian_2018_06")});
}
BENCHMARK(payrollFirstPageOfAMonth)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void payrollFirstPageOfANameAmongTheUnpaid(benchmark::State& state)
{
    readPayrollPage(state, PayrollListFilter{.tenantId = kPayrollTenant, .search = QStringLiteral("staff 0042"),
                                             .status = QStringLiteral("unpaid")});
}
BENCHMARK(payrollFirstPageOfANameAmongTheUnpaid)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// A search every employee's name matches: the worst case of a search, every payslip counted.
void payrollFirstPageOfASearchMatchingEveryone(benchmark::State& state)
{
    readPayrollPage(state, PayrollListFilter{.tenantId = kPayrollTenant, .search = QStringLiteral("staff")});
}
BENCHMARK(payrollFirstPageOfASearchMatchingEveryone)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The n-th run's month: January 2040 onwards, one month a run, none of them generated before.
PayrollPeriod generatedMonth(qint64 n)
{
    return *payrollPeriod(QStringLiteral("gregorian"), kFirstGeneratedYear + int(n / 12), int(n % 12) + 1);
}

// The payroll tab as the application shows it on the book, beside the sidebar of a 1366 x 768
// window: every right, its reads and writes on the business's worker.
struct ShownPayrollTab {
    PermissionState rights;
    NotificationHost host{new QWidget};
    QWidget window;
    std::unique_ptr<PayrollTab> tab;

    explicit ShownPayrollTab(WorkerBook& book)
    {
        rights.setPermissions(allPermissions());
        HrEnvironment env(SignedIn(QStringLiteral("u1"), kPayrollTenant));
        env.database = [&book] { return book.interfaceDb; };
        env.permissions = &rights;
        env.runOnWorker = runOnBusinessWorker;
        window.resize(1366, 768);
        tab = std::make_unique<PayrollTab>(env, &window);
        tab->resize(1366 - 184, 740);
        window.show();
    }
};

void payrollGenerationOf500FromTheTab(benchmark::State& state)
{
    WorkerBook& book = payrollBook();
    ShownPayrollTab shown(book);
    PayrollTab& tab = *shown.tab;
    while (!tab.state().delivered())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    constexpr int tickMs = 2;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(tickMs);
    QElapsedTimer sinceTick;
    qint64 longestNs = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestNs = std::max(longestNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    std::vector<double> perPayslipMs;
    qint64 run = 0;
    for (auto _ : state) {
        const PayrollPeriod month = generatedMonth(run++);
        const auto listsMonth = [&] {
            const PayrollListPage& read = tab.state().result();
            return !tab.generating() && tab.state().delivered() && read.slice.total == kActive && !read.slice.rows.empty()
                && read.slice.rows.front().payslip.periodYear == month.year && read.slice.rows.front().payslip.periodMonth == month.month;
        };
        longestNs = 0;
        sinceTick.start();
        ticker.start();
        QElapsedTimer wall;
        wall.start();
        tab.generate(month);
        while (!listsMonth())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        ticker.stop();
        // A stretch counts beyond the tick the timer waits for anyway.
        const double stretchMs = std::max(0.0, double(longestNs) / 1e6 - tickMs);
        state.SetIterationTime(seconds);
        perPayslipMs.push_back(seconds * 1000.0 / kActive);
        state.counters["longest_interface_stretch_ms"] = std::max(state.counters["longest_interface_stretch_ms"].value, stretchMs);
    }
    std::sort(perPayslipMs.begin(), perPayslipMs.end());
    state.counters["p50_ms_per_payslip"] = perPayslipMs.empty() ? 0.0 : perPayslipMs[perPayslipMs.size() / 2];
    state.counters["rows"] = double(book.rows);
    state.SetLabel(benchLoadAverage());
}
BENCHMARK(payrollGenerationOf500FromTheTab)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The interface thread's CPU time while it puts a page of rows into the tab and paints it under
// the running application's style sheet, as a press on the pager makes it (the read itself runs
// on the worker), against a 16 ms frame: the whole turn, and its longest event. Pages 1 and 2 in
// turn are of one shape, so their rows are filled again; the first and the last page in turn hide
// ten rows and show them again, the scroll bar going and coming, each way timed on its own.
void drawPagesInTurn(benchmark::State& state, bool toTheLastPage)
{
    applyTheme(*qApp, ThemeMode::Light);
    ShownPayrollTab shown(payrollBook());
    PayrollTab& tab = *shown.tab;
    QWidget& window = shown.window;
    const auto drawn = [&](int page) {
        const PayrollListPage& read = tab.state().result();
        if (!tab.state().delivered() || read.slice.page != page || read.slice.rows.isEmpty())
            return false;
        // The first and the last row of the page both show it: the whole page is filled.
        QStringList shown;
        for (QLabel* name : tab.findChildren<QLabel*>(QStringLiteral("payrollEmployeeName")))
            if (name->isVisibleTo(&tab))
                shown << name->text();
        return shown.size() == read.slice.rows.size() && shown.front() == PayrollTabState::employeeName(read.slice.rows.front())
            && shown.back() == PayrollTabState::employeeName(read.slice.rows.back());
    };
    while (!drawn(0))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The first page is laid out and drawn before the first turn: its drawing is no turn's.
    QCoreApplication::sendPostedEvents();
    window.repaint();
    const int other = toTheLastPage ? tab.state().result().slice.pageCount - 1 : 1;
    // Each way apart: the turn to the last page hides rows, the turn back shows them again.
    std::vector<double> cpuMs;
    std::vector<double> toFirstMs;
    std::vector<double> toOtherMs;
    std::vector<double> longestEventMs;
    int page = 0;
    for (auto _ : state) {
        page = page == 0 ? other : 0;
        QElapsedTimer wall;
        wall.start();
        const qint64 cpuBefore = benchThreadCpuNs();
        timedApp()->longestEventNs = 0;
        timedApp()->timing = true;
        tab.setPage(page);
        while (!drawn(page))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        timedApp()->timing = false;
        window.repaint();
        longestEventMs.push_back(double(timedApp()->longestEventNs) / 1e6);
        const double turnMs = double(benchThreadCpuNs() - cpuBefore) / 1e6;
        cpuMs.push_back(turnMs);
        (page == 0 ? toFirstMs : toOtherMs).push_back(turnMs);
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
    }
    const auto report = [&state](std::vector<double>& turns, const std::string& prefix) {
        std::sort(turns.begin(), turns.end());
        state.counters[prefix + "p50_interface_cpu_ms"] = turns.empty() ? 0.0 : turns[turns.size() / 2];
        state.counters[prefix + "min_interface_cpu_ms"] = turns.empty() ? 0.0 : turns.front();
        state.counters[prefix + "max_interface_cpu_ms"] = turns.empty() ? 0.0 : turns.back();
    };
    report(cpuMs, "");
    report(toFirstMs, "to_first_");
    report(toOtherMs, "to_other_");
    // The longest event of a turn, as the loop handed it out (the bench's own repaint is none).
    std::sort(longestEventMs.begin(), longestEventMs.end());
    state.counters["p50_longest_event_cpu_ms"] = longestEventMs.empty() ? 0.0 : longestEventMs[longestEventMs.size() / 2];
    state.counters["max_longest_event_cpu_ms"] = longestEventMs.empty() ? 0.0 : longestEventMs.back();
    state.SetLabel(benchLoadAverage());
    qApp->setStyleSheet(QString());
}

void payrollPageOfRowsDrawn(benchmark::State& state)
{
    drawPagesInTurn(state, false);
}
BENCHMARK(payrollPageOfRowsDrawn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

void payrollPageOfRowsBuiltAnew(benchmark::State& state)
{
    drawPagesInTurn(state, true);
}
BENCHMARK(payrollPageOfRowsBuiltAnew)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ActiveAccount::clear();
    payrollBook().interfaceDb.reset();
    payrollBook().business.reset();
    return 0;
}
