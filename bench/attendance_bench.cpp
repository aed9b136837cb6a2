// The attendance sheet over a million attendance rows: a day's sheet of a shift of 200 employees
// (the read with its first page and counters) through the list frame's reader on the business's
// worker, and saveDay of those 200 rows (validation, upserts, outbox records and audit entries in
// one transaction) on the same worker. "onInterfaceThread" counts the reads that ran on the
// interface thread (0 when the worker serves them). Each figure carries the machine's load average.
//
// The book: KESTROVAN_BENCH_SYNTHETIC attendance rows (default 1000000): 200 employees of one
// shift, one row a day each, written straight into a fresh business file.
#include "business_generator.h"
#include "domain/hr/attendance_service.h"
#include "features/hr/attendance_state.h"
#include "session/business_worker_job.h"
#include "worker_book.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

const QString kAttendanceTenant = QStringLiteral("t1");
constexpr qint64 kStaff = 200;

void writeAttendance(AppDatabase& db, qint64 rows)
{
    db.transaction([&] {
        db.customStatement(QStringLiteral("INSERT INTO shifts (id, tenant_id, name, check_in_minutes, check_out_minutes) "
                                          "VALUES ('shift-1', ?, 'Day', 480, 1020)"),
                           {kAttendanceTenant});
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                           "INSERT INTO employees (id, tenant_id, name, gender, joining_date, status, payslip_type, salary, "
                           "shift_id, department_id, designation_id) SELECT printf('emp-%04d', i), ?, printf('Staff %04d', i), "
                           "'male', 946684800, 'active', 'monthly', 18000, 'shift-1', 'dept-1', 'desig-1' FROM n"),
            {kStaff, kAttendanceTenant});
        // Day d of employee e, counted from 1 January 2000 at local midnight.
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                           "INSERT INTO attendance_records (id, tenant_id, employee_id, shift_id, date, check_in_minutes, "
                           "check_out_minutes, status) SELECT printf('att_emp-%04d_', i % ?1) || "
                           "strftime('%Y%m%d', date('2000-01-01', '+' || (i / ?1) || ' days')), ?, printf('emp-%04d', i % ?1), "
                           "'shift-1', CAST(strftime('%s', date('2000-01-01', '+' || (i / ?1) || ' days'), 'utc') AS INTEGER), "
                           "480, 1020, 'present' FROM n")
                .replace(QStringLiteral("?1"), QString::number(kStaff)),
            {rows, kAttendanceTenant});
    });
}

WorkerBook& attendanceBook()
{
    static WorkerBook* kept = writtenWorkerBook(writeAttendance);
    return *kept;
}

QDate lastDay()
{
    return QDate(2000, 1, 1).addDays(attendanceBook().rows / kStaff - 1);
}

void attendanceSheetOfADay(benchmark::State& state)
{
    WorkerBook& book = attendanceBook();
    const AttendanceSheetFilter filter{kAttendanceTenant, QStringLiteral("shift-1"), lastDay()};
    int counted = 0;
    timeWorkerBookPage(
        state, book, {QStringLiteral("attendance_records")}, filter, 0,
        [](AppDatabase& db, const AttendanceSheetFilter& asked, int page) { return loadAttendanceSheet(db, asked, page); },
        [&counted, day = filter.day](const AttendanceSheetData& read) {
            // The state's first page and its counters over every page, as the tab shows them.
            AttendanceState sheet(day);
            sheet.chooseShift(QStringLiteral("shift-1"));
            sheet.setData(read);
            counted = sheet.count(QStringLiteral("present"));
            return sheet.pageRows();
        });
    state.counters["present"] = double(counted);
    state.SetLabel(benchLoadAverage());
}
BENCHMARK(attendanceSheetOfADay)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void attendanceSaveDayOf200(benchmark::State& state)
{
    WorkerBook& book = attendanceBook();
    std::vector<AttendanceEntry> entries;
    for (qint64 e = 0; e < kStaff; ++e)
        entries.push_back({QStringLiteral("emp-%1").arg(e, 4, 10, QLatin1Char('0')), QStringLiteral("late"), 490, 1020, QStringLiteral("bus")});
    QObject owner;
    const QDate day = lastDay().addDays(1);
    std::atomic<int> onInterface{0};
    QThread* const interfaceThread = QThread::currentThread();
    for (auto _ : state) {
        bool done = false;
        runOnBusinessWorker(
            &owner,
            [&](AppDatabase& db) {
                if (QThread::currentThread() == interfaceThread)
                    ++onInterface;
                AttendanceService(db, kAttendanceTenant).saveDay(QDateTime(day, QTime(0, 0)), QStringLiteral("shift-1"), entries);
            },
            [&](std::exception_ptr error) {
                if (error)
                    state.SkipWithError("saveDay failed");
                done = true;
            });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["rows"] = double(book.rows);
    state.counters["onInterfaceThread"] = double(onInterface.load());
    state.SetLabel(benchLoadAverage());
}
BENCHMARK(attendanceSaveDayOf200)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ActiveAccount::clear();
    attendanceBook().interfaceDb.reset();
    attendanceBook().business.reset();
    return 0;
}
