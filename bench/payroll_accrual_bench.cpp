// A payslip's salary accrual on a big book: one accrual posted again (chart look-ups, its lines
// replaced, the entry updated and queued) in its own transaction, timed one at a time (p50 and
// p99) on working copies of the standard generated books; then the opening backfill over
// KESTROVAN_BENCH_PAYSLIPS payslips without an entry (copied rows), timed once, wall and CPU.
// Each figure carries the machine's load average.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 1000,1000000).
// KESTROVAN_BOOK_COPIES: posted documents copied onto each book first (default 0).
// KESTROVAN_BENCH_SAVES: accruals timed per book (default 500).
// KESTROVAN_BENCH_PAYSLIPS: payslips the backfill posts (default 100000).
// KESTROVAN_BENCH_ROWS: other staff's overtime and leave rows beside a recalculation (default 100000).
// Also timed: a payslip recalculated from its records and an advance saved, one at a time.
#include "book_row_copies.h"
#include "journal_book_copies.h"
#include "business_generator.h"
#include "timed_each.h"
#include "database/sync_queue.h"
#include "domain/hr/hr_rules.h"
#include "domain/payroll/employee_advance_service.h"
#include "domain/payroll/payroll_service.h"
#include "platform/audit/audit_recorder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct PayrollBook {
    QString workPath;
    OpenedBusiness opened;
    QString payslipId;
    ~PayrollBook() { dropWorkingCopy(opened, workPath); }
};

// A working copy of a generated book with one March payslip of a made-up employee.
std::unique_ptr<PayrollBook> openPayrollBook(qint64 invoices)
{
    const GeneratorOptions options = standardBook(invoices, true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    installAuditTrail();
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s (%lld documents)\n", qPrintable(options.path), made.seconds,
                     static_cast<long long>(made.documents));
    // KESTROVAN_BOOK_COPIES posted documents copied in first, as the payroll money bench does: a
    // book of 10^6 documents without the hours the generator needs for 10^6 invoices.
    const qint64 copies = qEnvironmentVariable("KESTROVAN_BOOK_COPIES").toLongLong();
    auto book = std::make_unique<PayrollBook>();
    book->workPath = options.path + QStringLiteral(".payroll");
    book->opened = openWorkingCopy(copies > 0 ? extendedJournalBook(options.path, copies) : options.path, book->workPath,
                                   benchBookPassword(), true);
    AppDatabase& db = *book->opened.db;
    const QString tenant = book->opened.tenantId;
    db.employees().insert(EmployeesCompanion::insert(QStringLiteral("bench-emp"), tenant, QStringLiteral("Bench Employee"),
                                                     QStringLiteral("male"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
                                                     QStringLiteral("monthly"), 30000, QStringLiteral("shift-1"),
                                                     QStringLiteral("dept-1"), QStringLiteral("desig-1")));
    const PayrollPeriod march = payrollPeriod(QStringLiteral("gregorian"), 2026, 3).value();
    book->payslipId = payrollRecordId(QStringLiteral("bench-emp"), march.calendar, march.year, march.month);
    auto row = PayrollRecordsCompanion::insert(book->payslipId, tenant, QStringLiteral("bench-emp"), march.calendar, march.year,
                                               march.month, march.periodStart, march.periodEnd, QStringLiteral("monthly"),
                                               30000, 30000, 5000);
    row.advanceRecovered = 2000.0;
    row.loanDeduction = 1500.0;
    row.taxDeduction = 1000.0;
    row.createdAt = QDateTime(QDate(2026, 3, 10), QTime(14, 20));
    db.payrollRecords().insert(row);
    return book;
}

qint64 envCount(const char* name, qint64 fallback)
{
    const qint64 value = qEnvironmentVariable(name).toLongLong();
    return value > 0 ? value : fallback;
}

std::map<qint64, double>& accrualP50s()
{
    static std::map<qint64, double> all;
    return all;
}

void timeAccrual(benchmark::State& state, qint64 invoices)
{
    const auto book = openPayrollBook(invoices);
    AppDatabase& db = *book->opened.db;
    PayrollService service(db, book->opened.tenantId);
    qint64 n = 0;
    auto post = [&] {
        // A fresh figure each time, so every post rewrites the lines.
        PayrollRecordsCompanion change;
        change.deductions = 5000.0 + static_cast<double>(n++ % 100);
        db.transaction([&] {
            db.payrollRecords().update(change, QStringLiteral("\"id\" = ?"), {book->payslipId});
            service.postAccrual(book->payslipId);
        });
    };
    post(); // the first of a run finds the statements prepared
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        post();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    std::sort(micros.begin(), micros.end());
    const double p50 = micros[micros.size() / 2];
    state.counters["p50_us"] = p50;
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.SetLabel(benchLoadAverage());
    accrualP50s()[invoices] = p50;
}

// KESTROVAN_BENCH_ROWS overtime entries and as many leave requests of other staff beside the
// payslip's employee, for the narrowed reads of a recalculation.
void addStaffRows(AppDatabase& db, const QString& tenant, qint64 rows)
{
    db.transaction([&] {
        auto overtime = OvertimeEntriesCompanion::insert(QStringLiteral("ot-template"), tenant, QStringLiteral("other-emp"),
                                                         QDateTime(QDate(2026, 3, 12), QTime(18, 0)), QStringLiteral("hourly"), 300);
        overtime.hours = 1.0;
        db.overtimeEntries().insert(overtime);
        db.leaveTypes().insert(LeaveTypesCompanion::insert(QStringLiteral("lt-unpaid"), tenant, QStringLiteral("Unpaid")));
        db.leaveRequests().insert(LeaveRequestsCompanion::insert(QStringLiteral("lr-template"), tenant, QStringLiteral("other-emp"),
                                                                 QStringLiteral("lt-unpaid"), QDateTime(QDate(2026, 3, 3), QTime(0, 0)),
                                                                 QDateTime(QDate(2026, 3, 4), QTime(0, 0)), 2));
        copyBookRows(db, QStringLiteral("overtime_entries"), QStringLiteral("\"id\" = 'ot-template'"), {}, 0, rows,
                     {{QStringLiteral("id"), QStringLiteral("'ot-' || n.i")},
                      {QStringLiteral("employee_id"), QStringLiteral("'staff-' || (n.i % 500)")}});
        copyBookRows(db, QStringLiteral("leave_requests"), QStringLiteral("\"id\" = 'lr-template'"), {}, 0, rows,
                     {{QStringLiteral("id"), QStringLiteral("'lr-' || n.i")},
                      {QStringLiteral("employee_id"), QStringLiteral("'staff-' || (n.i % 500)")}});
    });
}

using PayrollWrite = std::function<void(PayrollBook& book, qint64 n)>;
std::map<std::string, std::map<qint64, double>>& writeP50s()
{
    static std::map<std::string, std::map<qint64, double>> all;
    return all;
}

void timeWrite(benchmark::State& state, const std::string& kind, qint64 invoices, const PayrollWrite& write)
{
    const auto book = openPayrollBook(invoices);
    addStaffRows(*book->opened.db, book->opened.tenantId, envCount("KESTROVAN_BENCH_ROWS", 100000));
    auto cash = AccountsCompanion::insert(QStringLiteral("bench-cash"), book->opened.tenantId, QStringLiteral("cash"),
                                          QStringLiteral("Bench till"));
    book->opened.db->accounts().insert(cash);
    // Advances spread over fifty staff, so that each keeps the handful of advances a person has.
    for (int i = 0; i < 50; ++i)
        book->opened.db->employees().insert(EmployeesCompanion::insert(
            QStringLiteral("bench-staff-%1").arg(i), book->opened.tenantId, QStringLiteral("Bench Staff %1").arg(i),
            QStringLiteral("female"), QDateTime(QDate(2021, 1, 1), QTime(0, 0)), QStringLiteral("monthly"), 20000,
            QStringLiteral("shift-1"), QStringLiteral("dept-1"), QStringLiteral("desig-1")));
    writeP50s()[kind][invoices]
        = timeEachCountedWrite(state, book->opened.connection->handle(), [&](qint64 n) { write(*book, n); });
}

void recompute(PayrollBook& book, qint64)
{
    benchmark::DoNotOptimize(PayrollService(*book.opened.db, book.opened.tenantId).recomputeFromRecords(book.payslipId));
}

void saveAdvance(PayrollBook& book, qint64 n)
{
    AppDatabase& db = *book.opened.db;
    benchmark::DoNotOptimize(EmployeeAdvanceService(db, book.opened.tenantId)
                                 .save(QDateTime(QDate(2026, 3, 2), QTime(9, 0)),
                                       n % 50 == 0 ? QStringLiteral("bench-emp") : QStringLiteral("bench-staff-%1").arg(n % 50), std::nullopt,
                                       QStringLiteral("bench %1").arg(n), *db.accounts().findByKey(QStringLiteral("bench-cash")), 10));
}

void timeBackfill(benchmark::State& state, qint64 invoices, qint64 payslips)
{
    for (auto _ : state) {
        const auto book = openPayrollBook(invoices);
        AppDatabase& db = *book->opened.db;
        db.transaction([&] {
            // Copies of the one payslip, each its own employee's, none with an entry yet.
            copyBookRows(db, QStringLiteral("payroll_records"), QStringLiteral("\"id\" = ?"), {book->payslipId}, 0, payslips,
                         {{QStringLiteral("id"), QStringLiteral("'pay_copy_' || n.i || '_gregorian_2026_03'")},
                          {QStringLiteral("employee_id"), QStringLiteral("'bench-emp'")}});
        });
        const std::clock_t cpuStart = std::clock();
        const auto wallStart = std::chrono::steady_clock::now();
        const int written = backfillPayrollAccruals(db);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        state.counters["entries"] = written;
        state.counters["wall_s"] = wall;
        state.counters["cpu_s"] = cpu;
        state.SetIterationTime(wall);
        state.SetLabel(benchLoadAverage());
    }
}

std::vector<qint64> bookSizes()
{
    std::vector<qint64> sizes;
    for (const QString& size :
         qEnvironmentVariable("KESTROVAN_BOOK_SIZES", QStringLiteral("1000,1000000")).split(u',', Qt::SkipEmptyParts))
        sizes.push_back(size.trimmed().toLongLong());
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    if (benchBookPassword().isEmpty()) {
        std::fprintf(stderr, "KESTROVAN_BENCH_PASSWORD is required\n");
        return 1;
    }
    const qint64 saves = envCount("KESTROVAN_BENCH_SAVES", 500);
    const qint64 payslips = envCount("KESTROVAN_BENCH_PAYSLIPS", 100000);
    for (const qint64 size : bookSizes()) {
        benchmark::RegisterBenchmark(("BM_PayrollAccrualPost/" + std::to_string(size)).c_str(),
                                     [size](benchmark::State& state) { timeAccrual(state, size); })
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(saves);
        const std::pair<const char*, PayrollWrite> writes[] = {{"BM_PayrollRecompute", recompute}, {"BM_AdvanceSave", saveAdvance}};
        for (const auto& [kind, write] : writes) {
            const std::string name = kind;
            benchmark::RegisterBenchmark((name + "/" + std::to_string(size)).c_str(),
                                         [name, size, write](benchmark::State& state) { timeWrite(state, name, size, write); })
                ->Unit(benchmark::kMicrosecond)
                ->UseManualTime()
                ->Iterations(saves);
        }
        benchmark::RegisterBenchmark(("BM_PayrollBackfill/" + std::to_string(size)).c_str(),
                                     [size, payslips](benchmark::State& state) { timeBackfill(state, size, payslips); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (accrualP50s().size() >= 2) {
        const double smallest = accrualP50s().begin()->second;
        for (const auto& [size, micros] : accrualP50s())
            std::fprintf(stderr, "accrual on %lld invoices: p50 %.0f us, %.2fx the %lld-invoice book\n",
                         static_cast<long long>(size), micros, micros / smallest,
                         static_cast<long long>(accrualP50s().begin()->first));
    }
    return 0;
}
