// Payroll money writes on a small and a big book: one employee loan created (its row, payout
// journal, ledger row, balance and outbox records in one transaction) and one salary tax payment
// made, each timed one at a time (p50 and p99); and the salary tax months read over ten years of
// payslips; and the next loan and advance numbers read on the small book holding 100,000 more
// of each. Also timed, with and without the payroll reports' two partial indexes (dropped from the
// working copy), what they add to a write: a dollar payslip's accrual posted (foreign-currency
// journal lines) and a dollar payslip paid (its journal, and its payroll ledger row). The big book is the standard generated one extended by copying one sale's journal,
// ledger and outbox rows until it holds 10^6 more documents. Each figure carries the load average.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_COPIES: the documents the big book adds (default 1000000; 0 runs the small one only).
// KESTROVAN_BENCH_SAVES: writes timed per kind and book (default 300).
// KESTROVAN_BENCH_WITHOUT_PAYSLIP_VALUATIONS: set, the dollar payslip's accrual and payment run
// without the payslips' kept valuations' triggers (taken off the working copy), as a baseline.
#include "journal_book_copies.h"
#include "database/payslip_valuations.h"
#include "database/sync_queue.h"
#include "timed_each.h"
#include "domain/hr/hr_rules.h"
#include "domain/payroll/employee_advance_service.h"
#include "domain/payroll/hr_loan_service.h"
#include "domain/payroll/payroll_service.h"
#include "domain/payroll/salary_tax_service.h"
#include "platform/audit/audit_recorder.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A working copy with the till to pay from, an employee to lend to and ten years of payslips
// that withheld tax, so that a payment never overpays.
struct PayrollBook {
    QString workPath;
    OpenedBusiness opened;
    Account till;
    QString employee;
    ~PayrollBook() { dropWorkingCopy(opened, workPath); }
};

std::unique_ptr<PayrollBook>& openBook()
{
    static std::unique_ptr<PayrollBook> open;
    return open;
}

PayrollBook& payrollBookOf(qint64 copies)
{
    std::unique_ptr<PayrollBook>& slot = openBook();
    slot.reset();
    const GeneratorOptions options = standardBook(1000, true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    installAuditTrail();
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s\n", qPrintable(options.path), made.seconds);
    const QString bookPath = copies > 0 ? extendedJournalBook(options.path, copies) : options.path;
    slot = std::make_unique<PayrollBook>();
    slot->workPath = bookPath + QStringLiteral(".payroll");
    slot->opened = openWorkingCopy(bookPath, slot->workPath, benchBookPassword(), true);
    AppDatabase& db = *slot->opened.db;
    const QString tenant = slot->opened.tenantId;
    const auto tills = db.accounts().select(
        Query{.where = QStringLiteral("\"type\" = 'cash' AND \"is_deleted\" = 0 AND \"tenant_id\" = ?"), .args = {tenant}, .limit = 1});
    const auto staff = db.employees().select(Query{.where = QStringLiteral("\"is_deleted\" = 0"), .limit = 1});
    if (tills.empty() || staff.empty())
        throw std::runtime_error("the book holds no till or no staff");
    slot->till = tills.front();
    slot->employee = staff.front().id;
    db.transaction([&] {
        for (const Employee& person : db.employees().select())
            for (int month = 0; month < 120; ++month) {
                const int year = 2017 + month / 12;
                const int m = month % 12 + 1;
                const auto period = payrollPeriod(QStringLiteral("gregorian"), year, m);
                auto row = PayrollRecordsCompanion::insert(payrollRecordId(person.id, QStringLiteral("gregorian"), year, m), tenant,
                                                           person.id, QStringLiteral("gregorian"), year, m, period->periodStart,
                                                           period->periodEnd, QStringLiteral("monthly"), 30000, 30000, 1500);
                row.taxDeduction = 1500;
                db.payrollRecords().insert(row);
            }
    });
    return *slot;
}

std::map<std::string, std::map<qint64, double>>& p50s()
{
    static std::map<std::string, std::map<qint64, double>> all;
    return all;
}

using Write = std::function<void(PayrollBook& book, qint64 n)>;

void timeWrite(benchmark::State& state, const std::string& kind, qint64 copies, const Write& write)
{
    PayrollBook& book = payrollBookOf(copies);
    const double p50 = timeEachCountedWrite(state, book.opened.connection->handle(), [&](qint64 n) { write(book, n); });
    p50s()[kind][copies] = p50;
}

void createLoan(PayrollBook& book, qint64 n)
{
    LoanTerms t;
    t.loanDate = QDateTime(QDate(2026, 12, 1), QTime(9, 0)).addSecs(n);
    t.employeeId = book.employee;
    t.amount = 1200;
    t.loanType = QStringLiteral("personal");
    t.repaymentMethod = QStringLiteral("salary");
    t.installmentCount = 12;
    t.firstInstallmentDate = QDateTime(QDate(2026, 12, 31), QTime());
    t.paymentAccountId = book.till.id;
    t.paymentDate = t.loanDate;
    benchmark::DoNotOptimize(HrLoanService(*book.opened.db, book.opened.tenantId).createLoan(t));
}

void payTax(PayrollBook& book, qint64 n)
{
    const int month = int(n % 120);
    benchmark::DoNotOptimize(SalaryTaxService(*book.opened.db, book.opened.tenantId)
                                 .pay(book.till, QStringLiteral("gregorian"), 2017 + month / 12, month % 12 + 1, 10,
                                      QDateTime(QDate(2026, 12, 20), QTime(11, 0))));
}

// The payroll reports' indexes: the rate of an entry's foreign lines and a salary payment's ledger row.
constexpr const char* reportIndexes[] = {"idx_journal_lines_foreign_rate", "idx_currency_ledger_entries_payroll"};

// Every payslip of the book in dollars, each person's 120 in month order, so the n-th write takes
// one never written before; without `withIndexes` the two report indexes are dropped first.
std::vector<QString> dollarPayslips(PayrollBook& book, bool withIndexes)
{
    AppDatabase& db = *book.opened.db;
    QueryExecutor& sql = db.executor();
    if (!withIndexes)
        for (const char* index : reportIndexes)
            sql.execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index)));
    const auto dollar = db.currencies().selectOne(Query{.where = QStringLiteral("\"code\" = 'USD'")});
    if (!dollar)
        throw std::runtime_error("the book holds no dollar");
    sql.execute(QStringLiteral("UPDATE payroll_records SET currency_id = ? WHERE tenant_id = ?"), {dollar->id, book.opened.tenantId});
    std::vector<QString> ids;
    for (const PayrollRecord& row : db.payrollRecords().select(
             Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {book.opened.tenantId},
                   .orderBy = QStringLiteral("\"employee_id\", \"period_year\", \"period_month\"")}))
        ids.push_back(row.id);
    return ids;
}

void timeReportIndexWrite(benchmark::State& state, const std::string& kind, bool withIndexes)
{
    PayrollBook& book = payrollBookOf(0);
    const std::vector<QString> payslips = dollarPayslips(book, withIndexes);
    AppDatabase& db = *book.opened.db;
    if (qEnvironmentVariableIsSet("KESTROVAN_BENCH_WITHOUT_PAYSLIP_VALUATIONS"))
        dropPayslipValuationsTriggers(db);
    PayrollService service(db, book.opened.tenantId);
    const bool pay = kind == "BM_DollarPayslipPaid";
    if (pay) // each paid payslip has its accrual, as the generated ones do
        db.transaction([&] {
            for (std::size_t i = 0; i < std::min<std::size_t>(payslips.size(), std::size_t(state.max_iterations) + 1); ++i)
                service.postAccrual(payslips[i]);
        });
    timeEachCountedWrite(state, book.opened.connection->handle(), [&](qint64 n) {
        const QString& id = payslips.at(std::size_t(n) % payslips.size());
        if (pay)
            service.markPaid(id, book.till, QDateTime(QDate(2026, 12, 20), QTime(11, 0)));
        else
            db.transaction([&] { service.postAccrual(id); });
    });
}

void readMonths(PayrollBook& book, qint64)
{
    benchmark::DoNotOptimize(SalaryTaxService(*book.opened.db, book.opened.tenantId).months());
}

// Loans and advances numbered 1..rows, written in one statement each.
void addNumberedRows(PayrollBook& book, qint64 rows)
{
    QueryExecutor& sql = book.opened.db->executor();
    const SqlArgs args{book.opened.tenantId, book.employee, rows};
    sql.execute(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?3) "
                    "INSERT INTO hr_loans (id, tenant_id, loan_number, employee_id, loan_type, amount, loan_date, repayment_method, "
                    "installment_count, first_installment_date, last_installment_date, status) "
                    "SELECT 'bench-loan-' || i, ?1, printf('LN-%06d', i), ?2, 'personal', 100, 1700000000, 'salary', 1, "
                    "1700000000, 1700000000, 'active' FROM n"),
                args);
    sql.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?3) "
                               "INSERT INTO employee_advances (id, tenant_id, advance_number, advance_date, employee_id, amount) "
                               "SELECT 'bench-advance-' || i, ?1, printf('ADV-%06d', i), 1700000000, ?2, 100 FROM n"),
                args);
}

void timeNextNumbers(benchmark::State& state, qint64 rows)
{
    PayrollBook& book = payrollBookOf(0);
    addNumberedRows(book, rows);
    timeEachCountedWrite(state, book.opened.connection->handle(), [&](qint64) {
        benchmark::DoNotOptimize(HrLoanService(*book.opened.db, book.opened.tenantId).nextLoanNumber());
        benchmark::DoNotOptimize(EmployeeAdvanceService(*book.opened.db, book.opened.tenantId).nextNumber());
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (benchBookPassword().isEmpty()) {
        std::fprintf(stderr, "KESTROVAN_BENCH_PASSWORD is required\n");
        return 1;
    }
    const QString copiesText = qEnvironmentVariable("KESTROVAN_BOOK_COPIES", QStringLiteral("1000000"));
    std::vector<qint64> sizes{0};
    if (copiesText.toLongLong() > 0)
        sizes.push_back(copiesText.toLongLong());
    const qint64 saves = std::max<qint64>(1, qEnvironmentVariable("KESTROVAN_BENCH_SAVES", QStringLiteral("300")).toLongLong());
    const std::tuple<const char*, Write, qint64> kinds[] = {
        {"BM_LoanCreate", createLoan, saves}, {"BM_SalaryTaxPay", payTax, saves}, {"BM_SalaryTaxMonthsTenYears", readMonths, 30}};
    for (const qint64 size : sizes)
        for (const auto& [kind, write, iterations] : kinds) {
            const std::string name = kind;
            const Write run = write;
            benchmark::RegisterBenchmark((name + "/" + std::to_string(size)).c_str(),
                                         [name, size, run](benchmark::State& state) { timeWrite(state, name, size, run); })
                ->Unit(benchmark::kMicrosecond)
                ->UseManualTime()
                ->Iterations(iterations);
        }
    for (const char* kind : {"BM_DollarPayslipAccrual", "BM_DollarPayslipPaid"})
        for (const bool withIndexes : {false, true}) {
            const std::string name = kind;
            benchmark::RegisterBenchmark((name + (withIndexes ? "/indexes" : "/no-indexes")).c_str(),
                                         [name, withIndexes](benchmark::State& state) { timeReportIndexWrite(state, name, withIndexes); })
                ->Unit(benchmark::kMicrosecond)
                ->UseManualTime()
                ->Iterations(saves);
        }
    for (const qint64 rows : {qint64(0), qint64(100000)})
        benchmark::RegisterBenchmark(("BM_NextLoanAndAdvanceNumbers/" + std::to_string(rows)).c_str(),
                                     [rows](benchmark::State& state) { timeNextNumbers(state, rows); })
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(saves);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    openBook().reset();
    for (const auto& [kind, bySize] : p50s()) {
        if (bySize.size() < 2)
            continue;
        const double smallest = bySize.begin()->second;
        for (const auto& [size, micros] : bySize)
            std::fprintf(stderr, "%s with %lld more documents: p50 %.0f us, %.2fx the small book\n", kind.c_str(),
                         static_cast<long long>(size), micros, micros / smallest);
    }
    return 0;
}
