// Payroll generation and payslip payment on a small and a big book: a month of 500 payslips
// generated (each with its overtime, leave, recoveries, row, accrual and outbox record, all in
// one transaction), timed per run and reported per payslip; and one payslip paid from the till
// (its ledger row, journal, balance and outbox records), timed one at a time. The book holds 500
// staff and 10^5 overtime and 10^5 leave rows spread over the ten years the runs generate; the
// big book is the standard generated one extended by copying one sale's rows until it holds
// 10^6 more documents. Each figure carries the load average.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_COPIES: the documents the big book adds (default 1000000; 0 runs the small one only).
// KESTROVAN_BENCH_SAVES: payments timed per book (default 300).
#include "journal_book_copies.h"
#include "database/sync_queue.h"
#include "timed_each.h"
#include "domain/hr/hr_rules.h"
#include "domain/payroll/payroll_service.h"
#include "platform/audit/audit_recorder.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStaff = 500;
constexpr qint64 kTimeRows = 100000;
constexpr int kFirstYear = 2031;

struct GenerationBook {
    QString workPath;
    OpenedBusiness opened;
    Account till;
    std::vector<Employee> staff;
    std::vector<QString> payslips;
    ~GenerationBook() { dropWorkingCopy(opened, workPath); }
};

std::unique_ptr<GenerationBook>& openBook()
{
    static std::unique_ptr<GenerationBook> open;
    return open;
}

// The staff and their time rows, copied from one template row each: employee n % 500, a day
// apart over 2031 to 2040.
void addStaff(AppDatabase& db, const QString& tenant)
{
    db.transaction([&] {
        auto leaveType = LeaveTypesCompanion::insert(QStringLiteral("bench-unpaid"), tenant, QStringLiteral("Unpaid"));
        leaveType.isPaid = false;
        db.leaveTypes().insert(leaveType);
        for (int i = 0; i < kStaff; ++i) {
            auto row = EmployeesCompanion::insert(QStringLiteral("bench-emp-%1").arg(i), tenant, QStringLiteral("Staff %1").arg(i, 3, 10, QLatin1Char('0')),
                                                  QStringLiteral("male"), QDateTime(QDate(2020, 1, 1), QTime()), QStringLiteral("monthly"),
                                                  30000, QStringLiteral("bench-shift"), QStringLiteral("bench-dept"), QStringLiteral("bench-desig"));
            row.taxValue = 5.0;
            db.employees().insert(row);
        }
        const QDateTime first(QDate(kFirstYear, 1, 1), QTime(9, 0));
        auto overtime = OvertimeEntriesCompanion::insert(QStringLiteral("bench-ot"), tenant, QStringLiteral("bench-emp-0"), first,
                                                         QStringLiteral("hourly"), 500);
        overtime.hours = 2.0;
        db.overtimeEntries().insert(overtime);
        auto leave = LeaveRequestsCompanion::insert(QStringLiteral("bench-lv"), tenant, QStringLiteral("bench-emp-0"),
                                                    QStringLiteral("bench-unpaid"), first, first, 1);
        leave.status = QStringLiteral("approved");
        db.leaveRequests().insert(leave);
        const QString spread = QStringLiteral(" + (n.i % 3650) * 86400");
        const QString employee = QStringLiteral("'bench-emp-' || (n.i % %1)").arg(kStaff);
        const QString suffix = QStringLiteral("t.id || printf('-%08d', n.i)");
        copyBookRows(db, QStringLiteral("overtime_entries"), QStringLiteral("id = 'bench-ot'"), {}, 1, kTimeRows,
                     {{QStringLiteral("id"), suffix}, {QStringLiteral("employee_id"), employee},
                      {QStringLiteral("date"), QStringLiteral("t.date") + spread}});
        copyBookRows(db, QStringLiteral("leave_requests"), QStringLiteral("id = 'bench-lv'"), {}, 1, kTimeRows,
                     {{QStringLiteral("id"), suffix}, {QStringLiteral("employee_id"), employee},
                      {QStringLiteral("from_date"), QStringLiteral("t.from_date") + spread},
                      {QStringLiteral("to_date"), QStringLiteral("t.to_date") + spread}});
    });
}

GenerationBook& generationBookOf(qint64 copies)
{
    std::unique_ptr<GenerationBook>& slot = openBook();
    slot.reset();
    const GeneratorOptions options = standardBook(1000, true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    installAuditTrail();
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s\n", qPrintable(options.path), made.seconds);
    const QString bookPath = copies > 0 ? extendedJournalBook(options.path, copies) : options.path;
    slot = std::make_unique<GenerationBook>();
    slot->workPath = bookPath + QStringLiteral(".payroll-generation");
    slot->opened = openWorkingCopy(bookPath, slot->workPath, benchBookPassword(), true);
    AppDatabase& db = *slot->opened.db;
    const QString tenant = slot->opened.tenantId;
    const auto tills = db.accounts().select(
        Query{.where = QStringLiteral("\"type\" = 'cash' AND \"is_deleted\" = 0 AND \"tenant_id\" = ?"), .args = {tenant}, .limit = 1});
    if (tills.empty())
        throw std::runtime_error("the book holds no till");
    slot->till = tills.front();
    addStaff(db, tenant);
    slot->staff = db.employees().select(Query{.where = QStringLiteral("\"id\" LIKE 'bench-emp-%'")});
    return *slot;
}

std::map<std::string, std::map<qint64, double>>& p50s()
{
    static std::map<std::string, std::map<qint64, double>> all;
    return all;
}

// The n-th run's month: January 2031 onwards, one month a run.
PayrollPeriod monthOf(qint64 n)
{
    return *payrollPeriod(QStringLiteral("gregorian"), kFirstYear + int(n / 12), int(n % 12) + 1);
}

void timeGeneration(benchmark::State& state, qint64 copies)
{
    GenerationBook& book = generationBookOf(copies);
    const double p50 = timeEachWrite(state, [&](qint64 n) {
        const PayrollGeneration made = PayrollService(*book.opened.db, book.opened.tenantId).generate(book.staff, monthOf(n));
        if (made.created != kStaff)
            throw std::runtime_error("a run generated fewer payslips than the staff");
    });
    state.counters["p50_us_per_payslip"] = p50 / kStaff;
    p50s()["BM_PayrollGenerationPerPayslip"][copies] = p50 / kStaff;
    for (const PayrollRecord& payslip : book.opened.db->payrollRecords().select(
             Query{.where = QStringLiteral("\"id\" LIKE 'pay_bench-emp-%'"), .orderBy = QStringLiteral("rowid")}))
        book.payslips.push_back(payslip.id);
}

void timePayment(benchmark::State& state, qint64 copies)
{
    GenerationBook& book = *openBook();
    if (book.payslips.empty())
        throw std::runtime_error("payment runs after generation on the same book");
    const QDateTime paid(QDate(2026, 12, 20), QTime(11, 0));
    const double p50 = timeEachCountedWrite(state, book.opened.connection->handle(), [&](qint64 n) {
        PayrollService(*book.opened.db, book.opened.tenantId)
            .markPaid(book.payslips[size_t(n) % book.payslips.size()], book.till, paid);
    });
    p50s()["BM_PayslipPayment"][copies] = p50;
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
    for (const qint64 size : sizes) {
        benchmark::RegisterBenchmark(("BM_PayrollGeneration500/" + std::to_string(size)).c_str(),
                                     [size](benchmark::State& state) { timeGeneration(state, size); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(9);
        benchmark::RegisterBenchmark(("BM_PayslipPayment/" + std::to_string(size)).c_str(),
                                     [size](benchmark::State& state) { timePayment(state, size); })
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(saves);
    }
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
