// The employees tab over a million employee rows: the first page with its count, read through
// the list frame's reader on the business's worker and delivered to the interface thread, as the
// tab asks for it when it opens; and the same page filtered by a department. "onInterfaceThread"
// counts the reads that ran on the interface thread (0 when the worker serves them). Each figure
// carries the machine's load average.
//
// The book: KESTROVAN_BENCH_SYNTHETIC employees (default 1000000, one in a hundred deleted, one
// in ten inactive) written straight into a fresh business file, with three departments.
#include "business_generator.h"
#include "features/hr/employees_queries.h"
#include "worker_book.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

const QString kEmployeesBenchTenant = QStringLiteral("t1");

void writeEmployees(AppDatabase& db, qint64 employees)
{
    db.transaction([&] {
        db.customStatement(QStringLiteral("INSERT INTO departments (id, tenant_id, name) VALUES ('dept-1', ?1, 'Sales'), "
                                          "('dept-2', ?1, 'Stores'), ('dept-3', ?1, 'Accounts')"),
                           {kEmployeesBenchTenant});
        // Names spread over the list (a stride prime to the count).
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                           "INSERT INTO employees (id, tenant_id, name, email, phone, gender, national_id, joining_date, status, "
                           "payslip_type, salary, tax_type, tax_value, shift_id, department_id, designation_id, is_deleted) "
                           "SELECT printf('emp-%08d', i), ?, printf('Staff %07d', (i * 7919) % ?), printf('staff%d@shop.af', i), "
                           "printf('+9370%07d', i), 'male', printf('1400-%08d', i), 1704067200, "
                           "CASE WHEN i % 10 = 9 THEN 'inactive' ELSE 'active' END, 'monthly', 18000, 'percent', 5, 'shift-1', "
                           "printf('dept-%d', 1 + i % 3), 'desig-1', i % 100 = 0 FROM n"),
            {employees, kEmployeesBenchTenant, employees});
    });
}

WorkerBook& employeesBook()
{
    static WorkerBook* kept = writtenWorkerBook(writeEmployees);
    return *kept;
}

void readEmployeesPage(benchmark::State& state, const EmployeeListFilter& filter)
{
    timeWorkerBookPage(state, employeesBook(), employeeListTables(), filter, 0, loadEmployeePage,
                       [](const EmployeeListPage& read) -> const PageSlice<Employee>& { return read.slice; });
    state.SetLabel(benchLoadAverage());
}

void employeesFirstPageWithCount(benchmark::State& state)
{
    readEmployeesPage(state, EmployeeListFilter{kEmployeesBenchTenant, {}, {}, {}});
}
BENCHMARK(employeesFirstPageWithCount)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void employeesFirstPageOfADepartment(benchmark::State& state)
{
    readEmployeesPage(state, EmployeeListFilter{kEmployeesBenchTenant, {}, {}, QStringLiteral("dept-2")});
}
BENCHMARK(employeesFirstPageOfADepartment)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ActiveAccount::clear();
    employeesBook().interfaceDb.reset();
    employeesBook().business.reset();
    return 0;
}
