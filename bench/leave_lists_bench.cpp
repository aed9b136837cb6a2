// The leave requests and overtime tabs over a million rows each: the first page with its count
// and the names the rows show, read through the list frame's reader on the business's worker and
// delivered to the interface thread, as each tab asks for it when it opens; and the requests'
// first page of one status. Each figure carries the machine's load average.
//
// The book: KESTROVAN_BENCH_SYNTHETIC leave requests and as many overtime entries (default
// 1000000 each, one in a hundred deleted) of 200 employees and four leave types, written straight
// into a fresh business file.
#include "business_generator.h"
#include "features/hr/leave_queries.h"
#include "worker_book.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

const QString kLeaveBenchTenant = QStringLiteral("t1");

void writeLeaveBook(AppDatabase& db, qint64 rows)
{
    db.transaction([&] {
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 200) "
                           "INSERT INTO employees (id, tenant_id, name, gender, joining_date, status, payslip_type, salary, "
                           "tax_type, tax_value, shift_id, department_id, designation_id) "
                           "SELECT printf('emp-%04d', i), ?, printf('Staff %04d', i), 'male', 1704067200, 'active', 'monthly', "
                           "18000, 'percent', 5, 'shift-1', 'dept-1', 'desig-1' FROM n"),
            {kLeaveBenchTenant});
        db.customStatement(QStringLiteral("INSERT INTO leave_types (id, tenant_id, name, default_days, is_paid) VALUES "
                                          "('lt-0', ?1, 'Annual', 20, 1), ('lt-1', ?1, 'Sick', 10, 1), "
                                          "('lt-2', ?1, 'Unpaid', 0, 0), ('lt-3', ?1, 'Hajj', 30, 1)"),
                           {kLeaveBenchTenant});
        // Days spread over ten years, a stride prime to the count; a third of each status.
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                           "INSERT INTO leave_requests (id, tenant_id, employee_id, leave_type_id, from_date, to_date, days, "
                           "status, is_deleted) "
                           "SELECT printf('lr-%08d', i), ?, printf('emp-%04d', i % 200), printf('lt-%d', i % 4), "
                           "1420070400 + (i * 7919) % 315360000 / 86400 * 86400, "
                           "1420070400 + (i * 7919) % 315360000 / 86400 * 86400 + 86400, 2, "
                           "CASE i % 3 WHEN 0 THEN 'pending' WHEN 1 THEN 'approved' ELSE 'rejected' END, i % 100 = 0 FROM n"),
            {rows, kLeaveBenchTenant});
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                           "INSERT INTO overtime_entries (id, tenant_id, employee_id, date, mode, hours, rate, amount, is_deleted) "
                           "SELECT printf('ot-%08d', i), ?, printf('emp-%04d', i % 200), "
                           "1420070400 + (i * 7919) % 315360000 / 86400 * 86400, 'hourly', 2, 150, 300, i % 100 = 0 FROM n"),
            {rows, kLeaveBenchTenant});
    });
}

WorkerBook& leaveBook()
{
    static WorkerBook* kept = writtenWorkerBook(writeLeaveBook);
    return *kept;
}

void leaveRequestsFirstPage(benchmark::State& state, const QString& status)
{
    timeWorkerBookPage(state, leaveBook(), leaveRequestListTables(), LeaveRequestListFilter{kLeaveBenchTenant, status}, 0,
                       loadLeaveRequestPage,
                       [](const LeaveRequestListPage& read) -> const PageSlice<LeaveRequest>& { return read.slice; });
    state.SetLabel(benchLoadAverage());
}

void leaveRequestsFirstPageWithCount(benchmark::State& state)
{
    leaveRequestsFirstPage(state, QString());
}
BENCHMARK(leaveRequestsFirstPageWithCount)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void leaveRequestsFirstPageOfTheApproved(benchmark::State& state)
{
    leaveRequestsFirstPage(state, QStringLiteral("approved"));
}
BENCHMARK(leaveRequestsFirstPageOfTheApproved)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void overtimeFirstPageWithCount(benchmark::State& state)
{
    timeWorkerBookPage(state, leaveBook(), overtimeListTables(), OvertimeListFilter{kLeaveBenchTenant}, 0, loadOvertimePage,
                       [](const OvertimeListPage& read) -> const PageSlice<OvertimeEntry>& { return read.slice; });
    state.SetLabel(benchLoadAverage());
}
BENCHMARK(overtimeFirstPageWithCount)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ActiveAccount::clear();
    leaveBook().interfaceDb.reset();
    leaveBook().business.reset();
    return 0;
}
