// The advances tab over a million advances with their payslip recoveries: the first page with its
// count and each page row's previous and total due, read through the list frame's reader on the
// business's worker and delivered to the interface thread, as the tab asks for it when it opens;
// and the same page for one department. Each figure carries the machine's load average.
//
// The book: KESTROVAN_BENCH_SYNTHETIC advances (default 1000000, one in a hundred deleted) of 2000
// employees over ten years, written straight into a fresh business file, each with one recovery.
#include "business_generator.h"
#include "features/hr/advances_queries.h"
#include "worker_book.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

const QString kAdvancesBenchTenant = QStringLiteral("t1");

void writeAdvances(AppDatabase& db, qint64 advances)
{
    db.transaction([&] {
        db.customStatement(QStringLiteral("INSERT INTO departments (id, tenant_id, name) VALUES ('dept-1', ?1, 'Sales'), "
                                          "('dept-2', ?1, 'Stores')"),
                           {kAdvancesBenchTenant});
        db.customStatement(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('acc-1', ?, 'cash', 'Till')"),
                           {kAdvancesBenchTenant});
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 2000) "
                           "INSERT INTO employees (id, tenant_id, name, gender, joining_date, status, payslip_type, salary, "
                           "tax_type, tax_value, shift_id, department_id, designation_id) "
                           "SELECT printf('emp-%04d', i), ?, printf('Staff %04d', i), 'male', 1704067200, 'active', 'monthly', "
                           "18000, 'percent', 5, 'shift-1', CASE WHEN i % 2 THEN 'dept-2' ELSE 'dept-1' END, 'desig-1' FROM n"),
            {kAdvancesBenchTenant});
        // Advance dates spread over ten years, a stride prime to the count.
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                           "INSERT INTO employee_advances (id, tenant_id, advance_number, advance_date, employee_id, department_id, "
                           "amount, paid_from_account_id, paid_by, is_deleted, created_at, updated_at) "
                           "SELECT printf('adv-%08d', i), ?, printf('ADV-%07d', i + 1), 1420070400 + (i * 7919) % 315360000, "
                           "printf('emp-%04d', i % 2000), CASE WHEN i % 2 THEN 'dept-2' ELSE 'dept-1' END, 500, 'acc-1', 'cash', "
                           "i % 100 = 0, 1420070400 + i, 1420070400 + i FROM n"),
            {advances, kAdvancesBenchTenant});
        db.customStatement(
            QStringLiteral("INSERT INTO employee_advance_recoveries (id, tenant_id, advance_id, payroll_record_id, amount) "
                           "SELECT 'rec-' || id, tenant_id, id, 'pay-' || id, 200 FROM employee_advances"));
    });
}

WorkerBook& advancesBook()
{
    static WorkerBook* kept = writtenWorkerBook(writeAdvances);
    return *kept;
}

void readAdvancesPage(benchmark::State& state, const AdvanceListFilter& filter)
{
    timeWorkerBookPage(state, advancesBook(), advanceListTables(), filter, 0, loadAdvancePage,
                       [](const AdvanceListPage& read) -> const PageSlice<AdvanceRow>& { return read.slice; });
    state.SetLabel(benchLoadAverage());
}

void advancesFirstPageWithCountAndDues(benchmark::State& state)
{
    readAdvancesPage(state, AdvanceListFilter{.tenantId = kAdvancesBenchTenant});
}
BENCHMARK(advancesFirstPageWithCountAndDues)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void advancesFirstPageOfOneDepartment(benchmark::State& state)
{
    readAdvancesPage(state, AdvanceListFilter{.tenantId = kAdvancesBenchTenant, .departmentId = QStringLiteral("dept-2")});
}
BENCHMARK(advancesFirstPageOfOneDepartment)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ActiveAccount::clear();
    advancesBook().interfaceDb.reset();
    advancesBook().business.reset();
    return 0;
}
