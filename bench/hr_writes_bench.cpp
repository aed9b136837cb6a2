// One HR write on a big book: an employee created, a leave request created (with its overlap
// check) and an overtime entry created, each with its outbox record and audit entry in one
// transaction, timed one at a time (p50 and p99, with the connection's CPU, statements, steps and
// pages written) on a working copy of the standard generated book and of the same book with 10^6
// more posted documents (one sale's journal entry, lines, ledger rows and outbox record copied, as
// the payroll generation bench does). The ratio of each p50 to the small book's is printed at the
// end, and each figure carries the machine's load average.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_COPIES: the documents the big book adds (default 1000000; 0 runs the small one only).
// KESTROVAN_BENCH_SAVES: writes timed per kind and book (default 500).
// KESTROVAN_BENCH_WITHOUT_OVERTIME_MONTHS: set, the writes run without the overtime month sums' triggers.
#include "business_generator.h"
#include "journal_book_copies.h"
#include "timed_each.h"
#include "database/overtime_month_hours.h"
#include "database/sync_queue.h"
#include "domain/hr/employee_service.h"
#include "domain/hr/leave_service.h"
#include "domain/hr/overtime_service.h"
#include "platform/audit/audit_recorder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A working copy of a generated book with its staff; the book itself stays as it was made.
struct HrBook {
    QString workPath;
    OpenedBusiness opened;
    std::vector<QString> employees;
    QString leaveType;
    ~HrBook() { dropWorkingCopy(opened, workPath); }
};

std::unique_ptr<HrBook> openHrBook(qint64 copies)
{
    const GeneratorOptions options = standardBook(1000, true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    installAuditTrail();
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s (%lld documents)\n", qPrintable(options.path), made.seconds,
                     static_cast<long long>(made.documents));
    const QString bookPath = copies > 0 ? extendedJournalBook(options.path, copies) : options.path;
    auto book = std::make_unique<HrBook>();
    book->workPath = bookPath + QStringLiteral(".hr");
    book->opened = openWorkingCopy(bookPath, book->workPath, benchBookPassword(), true);
    // The copy of a big book is gigabytes still being written back: the writes' own syncs would
    // wait for it.
    ::sync();
    for (const Employee& row : EmployeeService(*book->opened.db, book->opened.tenantId).active())
        book->employees.push_back(row.id);
    const auto types = LeaveService(*book->opened.db, book->opened.tenantId).types();
    if (book->employees.empty() || types.empty())
        throw std::runtime_error("the book holds no staff");
    book->leaveType = types.front().id;
    return book;
}

std::map<std::string, std::map<qint64, double>>& hrP50s()
{
    static std::map<std::string, std::map<qint64, double>> all;
    return all;
}

using HrWrite = std::function<void(HrBook& book, qint64 n)>;

void timeHrWrite(benchmark::State& state, const std::string& kind, qint64 copies, const HrWrite& write)
{
    const auto book = openHrBook(copies);
    // A baseline without the overtime entries' month sums: their triggers taken off the working copy.
    if (qEnvironmentVariableIsSet("KESTROVAN_BENCH_WITHOUT_OVERTIME_MONTHS"))
        dropOvertimeMonthHoursTriggers(*book->opened.db);
    const double p50 = timeEachCountedWrite(state, book->opened.connection->handle(), [&](qint64 n) { write(*book, n); });
    hrP50s()[kind][copies] = p50;
}

void createEmployee(HrBook& book, qint64 n)
{
    EmployeeInput in;
    in.shiftId = QStringLiteral("shift-1");
    in.departmentId = QStringLiteral("dept-1");
    in.designationId = QStringLiteral("desig-1");
    in.name = QStringLiteral("Bench Employee %1").arg(n);
    in.email = QStringLiteral("bench%1@kabul-traders.af").arg(n);
    in.phone = QStringLiteral("+93781234567");
    in.emergencyContact = QStringLiteral("+93791234567");
    in.gender = QStringLiteral("female");
    in.dateOfBirth = QDateTime(QDate(1992, 5, 4), QTime(0, 0));
    in.presentAddress = QStringLiteral("Karte Se, Kabul");
    in.permanentAddress = QStringLiteral("Mazar-e Sharif");
    in.maritalStatus = QStringLiteral("single");
    in.nationalId = QStringLiteral("BENCH-%1").arg(n);
    in.joiningDate = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    in.payslipType = QStringLiteral("monthly");
    in.salary = 21000;
    in.taxType = QStringLiteral("percent");
    in.taxValue = 5;
    benchmark::DoNotOptimize(EmployeeService(*book.opened.db, book.opened.tenantId).create(in));
}

// Each request ten days after the last of the same employee, so none overlaps.
void createLeaveRequest(HrBook& book, qint64 n)
{
    const qint64 employees = static_cast<qint64>(book.employees.size());
    const QDate first = QDate(2027, 1, 1).addDays((n / employees) * 10);
    benchmark::DoNotOptimize(LeaveService(*book.opened.db, book.opened.tenantId)
                                 .createRequest(book.employees[static_cast<size_t>(n % employees)], book.leaveType,
                                                QDateTime(first, QTime(0, 0)), QDateTime(first.addDays(2), QTime(0, 0)),
                                                QStringLiteral("approved"), QStringLiteral("bench")));
}

void createOvertime(HrBook& book, qint64 n)
{
    benchmark::DoNotOptimize(OvertimeService(*book.opened.db, book.opened.tenantId)
                                 .create(book.employees[static_cast<size_t>(n) % book.employees.size()],
                                         QDateTime(QDate(2026, 12, 30), QTime(19, 0)), QStringLiteral("hourly"), 2.5, 150, 0,
                                         QStringLiteral("stock count")));
}

std::vector<qint64> hrBookSizes()
{
    std::vector<qint64> sizes{0};
    const qint64 copies = qEnvironmentVariable("KESTROVAN_BOOK_COPIES", QStringLiteral("1000000")).toLongLong();
    if (copies > 0)
        sizes.push_back(copies);
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    if (benchBookPassword().isEmpty()) {
        std::fprintf(stderr, "KESTROVAN_BENCH_PASSWORD is required\n");
        return 1;
    }
    const qint64 saves = std::max<qint64>(1, qEnvironmentVariable("KESTROVAN_BENCH_SAVES").toLongLong());
    const std::pair<const char*, HrWrite> kinds[] = {
        {"BM_EmployeeCreate", createEmployee}, {"BM_LeaveRequestCreate", createLeaveRequest}, {"BM_OvertimeCreate", createOvertime}};
    for (const qint64 size : hrBookSizes())
        for (const auto& [kind, write] : kinds) {
            const std::string name = kind;
            benchmark::RegisterBenchmark((name + "/" + std::to_string(size)).c_str(),
                                         [name, size, write](benchmark::State& state) { timeHrWrite(state, name, size, write); })
                ->Unit(benchmark::kMicrosecond)
                ->UseManualTime()
                ->Iterations(qEnvironmentVariable("KESTROVAN_BENCH_SAVES").isEmpty() ? 500 : saves);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [kind, bySize] : hrP50s()) {
        if (bySize.size() < 2)
            continue;
        const double smallest = bySize.begin()->second;
        for (const auto& [size, micros] : bySize)
            std::fprintf(stderr, "%s with %lld more documents: p50 %.0f us, %.2fx the small book\n", kind.c_str(),
                         static_cast<long long>(size), micros, micros / smallest);
    }
    return 0;
}
