// The loans tab over a million loans with their repayments: the first page with its count and the
// page's repaid sums, read through the list frame's reader on the business's worker and delivered
// to the interface thread, as the tab asks for it when it opens; and the same page of the settled
// loans only. Each figure carries the machine's load average.
//
// The book: KESTROVAN_BENCH_SYNTHETIC loans (default 1000000, one in a hundred deleted, one in
// four settled) written straight into a fresh business file, each with two repayments.
#include "business_generator.h"
#include "features/hr/loans_queries.h"
#include "worker_book.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

const QString kLoansBenchTenant = QStringLiteral("t1");

void writeLoans(AppDatabase& db, qint64 loans)
{
    db.transaction([&] {
        db.customStatement(QStringLiteral("INSERT INTO departments (id, tenant_id, name) VALUES ('dept-1', ?1, 'Sales')"),
                           {kLoansBenchTenant});
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 200) "
                           "INSERT INTO employees (id, tenant_id, name, gender, joining_date, status, payslip_type, salary, "
                           "tax_type, tax_value, shift_id, department_id, designation_id) "
                           "SELECT printf('emp-%04d', i), ?, printf('Staff %04d', i), 'male', 1704067200, 'active', 'monthly', "
                           "18000, 'percent', 5, 'shift-1', 'dept-1', 'desig-1' FROM n"),
            {kLoansBenchTenant});
        // Loan dates spread over ten years, a stride prime to the count.
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                           "INSERT INTO hr_loans (id, tenant_id, loan_number, employee_id, loan_type, amount, loan_date, "
                           "repayment_method, installment_count, first_installment_date, last_installment_date, status, is_deleted) "
                           "SELECT printf('loan-%08d', i), ?, printf('LN-%07d', i + 1), printf('emp-%04d', i % 200), 'personal', "
                           "1200, 1420070400 + (i * 7919) % 315360000, 'salary', 12, 1420070400, 1420070400, "
                           "CASE WHEN i % 4 = 3 THEN 'settled' ELSE 'active' END, i % 100 = 0 FROM n"),
            {loans, kLoansBenchTenant});
        db.customStatement(
            QStringLiteral("INSERT INTO hr_loan_repayments (id, tenant_id, loan_id, amount, repayment_date, source) "
                           "SELECT 'rep-a-' || id, tenant_id, id, 100, loan_date, 'salary' FROM hr_loans"));
        db.customStatement(
            QStringLiteral("INSERT INTO hr_loan_repayments (id, tenant_id, loan_id, amount, repayment_date, source) "
                           "SELECT 'rep-b-' || id, tenant_id, id, 100, loan_date, 'manual' FROM hr_loans"));
    });
}

WorkerBook& loansBook()
{
    static WorkerBook* kept = writtenWorkerBook(writeLoans);
    return *kept;
}

void readLoansPage(benchmark::State& state, const LoanListFilter& filter)
{
    timeWorkerBookPage(state, loansBook(), loanListTables(), filter, 0, loadLoanPage,
                       [](const LoanListPage& read) -> const PageSlice<LoanListRow>& { return read.slice; });
    state.SetLabel(benchLoadAverage());
}

void loansFirstPageWithCountAndProgress(benchmark::State& state)
{
    readLoansPage(state, LoanListFilter{.tenantId = kLoansBenchTenant});
}
BENCHMARK(loansFirstPageWithCountAndProgress)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void loansFirstPageOfTheSettled(benchmark::State& state)
{
    readLoansPage(state, LoanListFilter{.tenantId = kLoansBenchTenant, .remaining = QStringLiteral("settled")});
}
BENCHMARK(loansFirstPageOfTheSettled)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ActiveAccount::clear();
    loansBook().interfaceDb.reset();
    loansBook().business.reset();
    return 0;
}
