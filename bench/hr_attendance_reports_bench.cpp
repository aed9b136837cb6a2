// The attendance report tabs over a million attendance rows, cold: each tab's figures and its
// first page as the screen asks for them (the tab's computation, then page 0 of a paged tab), over
// the last year and over every date, each time on a new connection with the file evicted from the
// system's cache. The reads run on a worker thread ("onInterfaceThread" counts those that did not);
// CPU is the process's. Each figure carries the load average.
//
// The book: 500 employees in five departments on a day and a night shift, KESTROVAN_BENCH_SYNTHETIC
// attendance rows (default 1000000, one a day each, about a tenth late, early or absent) and a
// tenth as many overtime entries, written straight into a fresh business file, beside
// KESTROVAN_BENCH_PAD_JOURNAL_LINES balanced journal lines (default 1000000) that the tabs must not
// read.
#include "features/reports/hr_attendance_reports_screen.h"
#include "journal_padding.h"
#include "report_tab_cold_bench.h"

#include <QCoreApplication>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

const QString kTenant = QStringLiteral("t1");
constexpr qint64 kStaff = 500;

struct AttendanceBook : ColdReportBook {
    qint64 rows = 0;
    qint64 journalLines = 0;
};

void write(AppDatabase& db, qint64 rows)
{
    db.transaction([&] {
        db.customStatement(QStringLiteral("INSERT INTO shifts (id, tenant_id, name, check_in_minutes, check_out_minutes) VALUES "
                                          "('day', ?1, 'Day', 540, 1020), ('night', ?1, 'Night', 1320, 360)"),
                           {kTenant});
        db.customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 5) "
                                          "INSERT INTO departments (id, tenant_id, name) SELECT 'dept-' || i, ?, 'Department ' || i FROM n"),
                           {kTenant});
        db.customStatement(QStringLiteral("INSERT INTO designations (id, tenant_id, name) VALUES ('g0', ?1, 'Clerk'), ('g1', ?1, 'Driver'),"
                                          " ('g2', ?1, 'Guard')"),
                           {kTenant});
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                           "INSERT INTO employees (id, tenant_id, name, gender, joining_date, status, payslip_type, salary, "
                           "shift_id, department_id, designation_id) SELECT printf('emp-%04d', i), ?, printf('Staff %04d', i), "
                           "'male', 946684800, 'active', 'monthly', 18000, CASE WHEN i % 4 = 0 THEN 'night' ELSE 'day' END, "
                           "'dept-' || (i % 5), 'g' || (i % 3) FROM n"),
            {kStaff, kTenant});
        // Row i: employee i mod 500 on day i div 500 from 1 January 2021.
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                           "INSERT INTO attendance_records (id, tenant_id, employee_id, shift_id, date, check_in_minutes, "
                           "check_out_minutes, status) SELECT printf('att-%08d', i), ?, printf('emp-%04d', i % 500), "
                           "CASE WHEN (i % 500) % 4 = 0 THEN 'night' ELSE 'day' END, "
                           "CAST(strftime('%s', date('2021-01-01', '+' || (i / 500) || ' days'), 'utc') AS INTEGER), "
                           "CASE WHEN i % 20 = 0 THEN NULL WHEN (i % 500) % 4 = 0 THEN 1320 + (i % 7) ELSE 540 + (i % 9) END, "
                           "CASE WHEN i % 20 = 0 THEN NULL WHEN (i % 500) % 4 = 0 THEN 360 - (i % 13) ELSE 1020 - (i % 13) END, "
                           "CASE WHEN i % 20 = 0 THEN 'absent' WHEN i % 9 > 6 THEN 'late' WHEN i % 31 = 0 THEN 'leave' ELSE 'present' END "
                           "FROM n"),
            {rows, kTenant});
        db.customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                           "INSERT INTO overtime_entries (id, tenant_id, employee_id, date, mode, hours, rate, amount) "
                           "SELECT printf('ot-%08d', i), ?, printf('emp-%04d', i % 500), "
                           "CAST(strftime('%s', date('2021-01-01', '+' || (i * 10 / 500) || ' days'), 'utc') AS INTEGER), "
                           "'hourly', 1 + i % 3, 100, 100 * (1 + i % 3) FROM n"),
            {rows / 10, kTenant});
    });
}

AttendanceBook& book()
{
    static AttendanceBook* kept = [] {
        auto* b = new AttendanceBook;
        b->rows = qEnvironmentVariableIsSet("KESTROVAN_BENCH_SYNTHETIC") ? qEnvironmentVariable("KESTROVAN_BENCH_SYNTHETIC").toLongLong()
                                                                          : 1000000;
        b->file = std::make_unique<BenchBusiness>();
        b->path = b->file->dir.filePath(QStringLiteral("b.db"));
        write(*b->file->db, b->rows);
        b->file->db->customStatement(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) "
                                                    "VALUES ('cash', ?, '1001', 'Cash', 'asset')"),
                                     {kTenant});
        const QString padded = qEnvironmentVariable("KESTROVAN_BENCH_PAD_JOURNAL_LINES");
        padJournal(*b->file->db, kTenant, padded.isEmpty() ? 1000000 : padded.toLongLong());
        b->journalLines = b->file->db->customSelect(QStringLiteral("SELECT COUNT(*) FROM journal_lines")).scalar().toInt();
        dropBenchIndexes(*b->file->db);
        planAsOnUsersFiles(*b->file->db);
        return b;
    }();
    return *kept;
}

void tabFiguresAndFirstPage(benchmark::State& state, int tab, bool lastYear)
{
    AttendanceBook& b = book();
    const ReportTabSpec spec = hrAttendanceReportTabs().at(tab);
    ReportParams params;
    params.tenant = kTenant;
    params.tr = [](const QString& key) { return key; };
    if (lastYear) {
        const QDate last = QDate(2021, 1, 1).addDays(b.rows / kStaff - 1);
        params.from = QDateTime(last.addDays(-364), QTime(0, 0));
        params.to = QDateTime(last, QTime(0, 0));
    }
    timeReportTabCold(state, b, spec, params);
    state.counters["rows"] = double(b.rows);
    state.counters["journal_lines"] = double(b.journalLines);
}

// What the kept attendance sums cost a write: a row marked on the sheet, and a shift's hours
// changed, which measures every row of the shift again.
void attendanceWrite(benchmark::State& state, bool shift)
{
    AttendanceBook& b = book();
    qint64 step = 0;
    for (auto _ : state) {
        ++step;
        b.file->db->transaction([&] {
            if (shift)
                b.file->db->customStatement(QStringLiteral("UPDATE shifts SET check_in_minutes = ? WHERE id = 'day' AND tenant_id = ?"),
                                            {SqlValue(qint64(540 + step % 2)), kTenant});
            else
                b.file->db->customStatement(QStringLiteral("INSERT INTO attendance_records (id, tenant_id, employee_id, shift_id, date,"
                                                           " check_in_minutes, check_out_minutes, status) VALUES (?, ?, 'emp-0001', 'day',"
                                                           " ?, 560, 1000, 'late')"),
                                            {SqlValue(QStringLiteral("bench-mark-%1").arg(step)), kTenant, SqlValue(4102444800 + step * 86400)});
        });
    }
    state.counters["rows"] = double(b.rows);
    state.SetLabel(benchLoadAverage());
}

void registerAll()
{
    const char* names[] = {"summary", "daily", "lateEarly", "absence", "overtime"};
    for (int tab = 0; tab < 5; ++tab)
        for (bool lastYear : {true, false})
            benchmark::RegisterBenchmark((std::string("attendanceReport/") + names[tab] + (lastYear ? "/lastYear" : "/allDates")).c_str(),
                                         [tab, lastYear](benchmark::State& state) { tabFiguresAndFirstPage(state, tab, lastYear); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3)
                ->UseRealTime()
                ->MeasureProcessCPUTime();
    for (bool shift : {false, true})
        benchmark::RegisterBenchmark(shift ? "attendanceWrite/shiftHoursChanged" : "attendanceWrite/rowMarked",
                                     [shift](benchmark::State& state) { attendanceWrite(state, shift); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(shift ? 3 : 50)
            ->UseRealTime()
            ->MeasureProcessCPUTime();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    book().file.reset();
    return 0;
}
