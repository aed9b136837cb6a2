// The leave and benefit report tabs, cold: each tab's figures and its first page as the screen
// asks for them (the tab's computation, then page 0 of a paged tab), over the last year and over
// every date, without chips and with a department's or the tab's own, each time on a new
// connection with the file evicted from the system's cache. The reads run on a worker thread
// ("onInterfaceThread" counts those that did not); CPU is the process's. Each figure carries the
// load average.
//
// The book: 500 employees in five departments with ten years (2016-2025) of leave (two requests
// each a month), salary advances (one each a month, posted at a rate, recovered by two payslips)
// and loans (one each a year, repaid monthly), on a book of KESTROVAN_BENCH_SYNTHETIC journal
// lines (default 1000000), written straight into a fresh business file.
//
// Beside the reads, what a payslip, a repayment, an employee and a loan write cost on the same
// book, one at a time in its own transaction (timeEachCountedWrite: wall, CPU, pages written): a
// payslip written unpaid, one marked paid, one of the month before marked unpaid again, a salary
// repayment, an advance's recovery by the last month's payslip, an employee written and one made
// inactive, an advance and its ledger row, a loan written. Run with
// KESTROVAN_BENCH_WITHOUT_INDEXES=idx_payroll_records_report,idx_hr_loan_repayments_report and
// KESTROVAN_BENCH_WITHOUT_TRIGGERS=employee_status_counts_insert,... for the same writes without
// those indexes and kept counts; the filter "write" runs these alone. They add rows to the book,
// so they run after the reads.
#include "report_tab_cold_bench.h"
#include "timed_each.h"
#include "features/reports/hr_benefit_reports_screen.h"
#include "features/reports/hr_leave_reports_screen.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <map>
#include <stdexcept>

namespace {

const QString kTenant = QStringLiteral("t1");
constexpr qint64 kStaff = 500;
constexpr qint64 kMonths = 120;

struct Book : ColdReportBook {
    qint64 journalLines = 0;
};

void write(AppDatabase& db, qint64 journalLines)
{
    // Month m (0 … 119) of employee e is its row e + 500 m; its first day from January 2016.
    const QString month = QStringLiteral("CAST(strftime('%s', date('2016-01-01', '+' || (i / 500) || ' months'), 'utc') AS INTEGER)");
    const auto run = [&](const QString& sql, const SqlArgs& args = {}) { db.customStatement(sql, args); };
    const QString rows = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) ");
    db.transaction([&] {
        run(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) VALUES "
                           "('afn', ?1, 'AFN', '؋', 'Afghani', 1, 1), ('usd', ?1, 'USD', '$', 'Dollar', 70, 0)"),
            {kTenant});
        run(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('cash1', ?, 'cash', 'Till')"), {kTenant});
        run(rows + QStringLiteral("INSERT INTO departments (id, tenant_id, name) SELECT 'dept-' || i, ?, 'Department ' || i FROM n"),
            {qint64(5), kTenant});
        run(QStringLiteral("INSERT INTO designations (id, tenant_id, name) VALUES ('g0', ?1, 'Clerk'), ('g1', ?1, 'Driver')"), {kTenant});
        run(QStringLiteral("INSERT INTO shifts (id, tenant_id, name, check_in_minutes, check_out_minutes) VALUES ('day', ?, 'Day', 540, 1020)"),
            {kTenant});
        run(rows + QStringLiteral("INSERT INTO employees (id, tenant_id, name, gender, joining_date, status, payslip_type, salary, currency_id,"
                                  " shift_id, department_id, designation_id) SELECT printf('emp-%04d', i), ?, printf('Staff %04d', i),"
                                  " 'male', 946684800, 'active', 'monthly', 18000, CASE WHEN i % 5 = 0 THEN 'usd' END, 'day',"
                                  " 'dept-' || (i % 5), 'g' || (i % 2) FROM n"),
            {kStaff, kTenant});
        run(QStringLiteral("INSERT INTO leave_types (id, tenant_id, name, default_days, is_paid) VALUES ('annual', ?1, 'Annual', 20, 1),"
                           " ('sick', ?1, 'Sick', 10, 1), ('unpaid', ?1, 'Unpaid', 0, 0)"),
            {kTenant});
        // Two requests a month: three days from the 5th and two from the last day into the next month.
        run(rows + QStringLiteral("INSERT INTO leave_requests (id, tenant_id, employee_id, leave_type_id, from_date, to_date, days, status)"
                                  " SELECT printf('lr-%07d-a', i), ?, printf('emp-%04d', i % 500), CASE i % 3 WHEN 0 THEN 'annual'"
                                  " WHEN 1 THEN 'sick' ELSE 'unpaid' END, ")
                + month + QStringLiteral(" + 4 * 86400, ") + month
                + QStringLiteral(" + 6 * 86400, 3, CASE i % 4 WHEN 0 THEN 'pending' WHEN 1 THEN 'rejected' ELSE 'approved' END FROM n"),
            {kStaff * kMonths, kTenant});
        run(rows + QStringLiteral("INSERT INTO leave_requests (id, tenant_id, employee_id, leave_type_id, from_date, to_date, days, status)"
                                  " SELECT printf('lr-%07d-b', i), ?, printf('emp-%04d', i % 500), 'annual', ")
                + month + QStringLiteral(" + 27 * 86400, ") + month + QStringLiteral(" + 31 * 86400, 5, 'approved' FROM n"),
            {kStaff * kMonths, kTenant});
        run(rows + QStringLiteral("INSERT INTO payroll_records (id, tenant_id, employee_id, calendar, period_year, period_month, period_start,"
                                  " period_end, payslip_type, basic_salary, earnings, deductions, status) SELECT printf('pr-%07d', i), ?,"
                                  " printf('emp-%04d', i % 500), 'gregorian', 2016 + i / 6000, 1 + (i / 500) % 12, ")
                + month + u',' + month + QStringLiteral(" + 27 * 86400, 'monthly', 18000, 18000, 500, CASE WHEN i < ? THEN 'paid' ELSE 'unpaid' END FROM n"),
            {kStaff * kMonths, kTenant, kStaff * (kMonths - 1)});
        run(rows + QStringLiteral("INSERT INTO employee_advances (id, tenant_id, advance_number, advance_date, employee_id, amount, currency_id,"
                                  " paid_from_account_id, paid_by) SELECT printf('adv-%07d', i), ?, printf('ADV-%07d', i), ")
                + month + QStringLiteral(" + 9 * 86400, printf('emp-%04d', i % 500), 1000, CASE WHEN i % 5 = 0 THEN 'usd' END, 'cash1', 'cash' FROM n"),
            {kStaff * kMonths, kTenant});
        run(rows + QStringLiteral("INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount, direction,"
                                  " exchange_rate_at_entry, base_amount, reference_type, reference_id, entry_date) SELECT printf('cle-%07d', i), ?,"
                                  " 'cash', 'cash1', 'afn', 1000, 'credit', 60 + i % 10, 1000, 'employee_advance', printf('adv-%07d', i), ")
                + month + QStringLiteral(" FROM n"),
            {kStaff * kMonths, kTenant});
        // Each advance recovered by that month's payslip and the next one's.
        run(rows + QStringLiteral("INSERT INTO employee_advance_recoveries (id, tenant_id, advance_id, payroll_record_id, amount)"
                                  " SELECT printf('rec-%07d-%d', i, k), ?, printf('adv-%07d', i), printf('pr-%07d', min(i + 500 * k, ? - 1)), 400"
                                  " FROM n, (SELECT 0 AS k UNION ALL SELECT 1)"),
            {kStaff * kMonths, kTenant, kStaff * kMonths});
        run(rows + QStringLiteral("INSERT INTO hr_loans (id, tenant_id, loan_number, employee_id, loan_type, amount, currency_id, exchange_rate_at_loan,"
                                  " loan_date, repayment_method, installment_count, first_installment_date, last_installment_date,"
                                  " payment_account_id, status) SELECT printf('loan-%06d', i), ?, printf('LN-%06d', i), printf('emp-%04d', i % 500),"
                                  " CASE i % 4 WHEN 0 THEN 'personal' WHEN 1 THEN 'emergency' WHEN 2 THEN 'housing' ELSE 'other' END, 12000,"
                                  " CASE WHEN i % 5 = 0 THEN 'usd' END, CASE WHEN i % 5 = 0 THEN 65 END,"
                                  " CAST(strftime('%s', date('2016-01-01', '+' || (i / 500) || ' years'), 'utc') AS INTEGER), 'salary', 12, 0, 0,"
                                  " 'cash1', CASE WHEN i < 4500 THEN 'settled' ELSE 'active' END FROM n"),
            {kStaff * 10, kTenant});
        run(rows + QStringLiteral("INSERT INTO hr_loan_repayments (id, tenant_id, loan_id, amount, base_amount, repayment_date, source, account_id)"
                                  " SELECT printf('rp-%07d', i), ?, printf('loan-%06d', (i / 6000) * 500 + i % 500), 1000, 1000, ")
                + month + QStringLiteral(" + 25 * 86400, CASE WHEN i % 7 = 0 THEN 'manual' ELSE 'salary' END,"
                                         " CASE WHEN i % 7 = 0 THEN 'cash1' END FROM n"),
            {kStaff * kMonths, kTenant});
        // The book the reports stand beside: balanced entries of four lines.
        run(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES ('pad-acc', ?, '9999', 'Pad', 'asset')"),
            {kTenant});
        run(rows + QStringLiteral("INSERT INTO journal_entries (id, tenant_id, reference_type, description, entry_date)"
                                  " SELECT 'pad-' || i, ?, 'pad', 'padding', 1451606400 + i * 300 FROM n"),
            {(journalLines + 3) / 4, kTenant});
        run(rows + QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) SELECT 'pad-' || i || '-' || j,"
                                  " 'pad-' || i, 'pad-acc', CASE WHEN j < 2 THEN 10.0 ELSE 0 END, CASE WHEN j < 2 THEN 0 ELSE 10.0 END"
                                  " FROM n, (SELECT 0 AS j UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3)"),
            {(journalLines + 3) / 4});
    });
}

Book& book()
{
    static Book* kept = [] {
        auto* b = new Book;
        b->journalLines = qEnvironmentVariableIsSet("KESTROVAN_BENCH_SYNTHETIC") ? qEnvironmentVariable("KESTROVAN_BENCH_SYNTHETIC").toLongLong()
                                                                                  : 1000000;
        b->file = std::make_unique<BenchBusiness>();
        b->path = b->file->dir.filePath(QStringLiteral("b.db"));
        write(*b->file->db, b->journalLines);
        dropBenchIndexes(*b->file->db);
        static const QRegularExpression triggerName(QStringLiteral("^[a-z_]+$"));
        for (const QString& name : qEnvironmentVariable("KESTROVAN_BENCH_WITHOUT_TRIGGERS").split(u',', Qt::SkipEmptyParts)) {
            if (!triggerName.match(name.trimmed()).hasMatch())
                throw std::invalid_argument("not a trigger name");
            b->file->db->customStatement(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(name.trimmed()));
        }
        planAsOnUsersFiles(*b->file->db);
        return b;
    }();
    return *kept;
}

void tabFiguresAndFirstPage(benchmark::State& state, const ReportTabSpec& spec, bool lastYear, const QHash<QString, QString>& chips = {})
{
    Book& b = book();
    ReportParams params;
    params.tenant = kTenant;
    params.tr = [](const QString& key) { return key; };
    params.choices = chips;
    if (lastYear) {
        params.from = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
        params.to = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
    }
    timeReportTabCold(state, b, spec, params);
    state.counters["journalLines"] = double(b.journalLines);
}

// The n-th write of each kind, its statement bound to n and the tenant: a payslip of the year
// after the book's, the last month's unpaid payslips marked paid (500 of them), the month before's
// paid ones (each recovering two advances) marked unpaid, a repayment of the last year's loans, a
// recovery of one of the last month's advances, an employee, an employee's status turned, an
// advance, its posting's ledger row, a leave request, a loan.
struct BenchWrite {
    const char* name;
    const char* sql;
};
const BenchWrite kWrites[] = {
    {"write/payslipUnpaid",
     "INSERT INTO payroll_records (id, tenant_id, employee_id, calendar, period_year, period_month, period_start, period_end,"
     " payslip_type, basic_salary, earnings, deductions, status) VALUES (printf('pr-w-%07d', ?1), ?2, printf('emp-%04d', ?1 % 500),"
     " 'gregorian', 2026 + ?1 / 6000, 1 + (?1 / 500) % 12, 1767225600, 1769558400, 'monthly', 18000, 18000, 500, 'unpaid')"},
    {"write/payslipPaid",
     "UPDATE payroll_records SET status = 'paid', paid_date = 1767225600 WHERE tenant_id = ?2 AND id = printf('pr-%07d', 59500 + ?1 % 500)"},
    {"write/payslipUnpay",
     "UPDATE payroll_records SET status = 'unpaid', paid_date = NULL WHERE tenant_id = ?2 AND id = printf('pr-%07d', 59000 + ?1 % 500)"},
    {"write/repayment",
     "INSERT INTO hr_loan_repayments (id, tenant_id, loan_id, amount, base_amount, repayment_date, source) VALUES"
     " (printf('rp-w-%07d', ?1), ?2, printf('loan-%06d', 4500 + ?1 % 500), 10, 10, 1767225600 + ?1, 'salary')"},
    {"write/employee",
     "INSERT INTO employees (id, tenant_id, name, gender, joining_date, status, payslip_type, salary, shift_id, department_id,"
     " designation_id) VALUES (printf('emp-w-%05d', ?1), ?2, printf('Written %05d', ?1), 'female', 946684800, 'active', 'monthly',"
     " 18000, 'day', 'dept-1', 'g0')"},
    {"write/employeeStatus",
     "UPDATE employees SET status = CASE status WHEN 'active' THEN 'inactive' ELSE 'active' END WHERE tenant_id = ?2"
     " AND id = printf('emp-%04d', ?1 % 500)"},
    {"write/recovery",
     "INSERT INTO employee_advance_recoveries (id, tenant_id, advance_id, payroll_record_id, amount) VALUES"
     " (printf('rec-w-%07d', ?1), ?2, printf('adv-%07d', 59500 + ?1 % 500), printf('pr-%07d', 59500 + ?1 % 500), 50)"},
    {"write/advance",
     "INSERT INTO employee_advances (id, tenant_id, advance_number, advance_date, employee_id, amount, currency_id, paid_from_account_id,"
     " paid_by) VALUES (printf('adv-w-%07d', ?1), ?2, printf('ADV-W%07d', ?1), 1767225600 + ?1 * 60, printf('emp-%04d', ?1 % 500), 1000,"
     " CASE WHEN ?1 % 5 = 0 THEN 'usd' END, 'cash1', 'cash')"},
    {"write/advancePosting",
     "INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount, direction, exchange_rate_at_entry,"
     " base_amount, reference_type, reference_id, entry_date) VALUES (printf('cle-w-%07d', ?1), ?2, 'cash', 'cash1', 'afn', 1000, 'credit',"
     " 70, 1000, 'employee_advance', printf('adv-w-%07d', ?1), 1767225600 + ?1 * 60)"},
    {"write/leaveRequest",
     "INSERT INTO leave_requests (id, tenant_id, employee_id, leave_type_id, from_date, to_date, days, status) VALUES"
     " (printf('lr-w-%07d', ?1), ?2, printf('emp-%04d', ?1 % 500), 'annual', 1767225600 + ?1 * 86400, 1767225600 + ?1 * 86400, 1,"
     " 'pending')"},
    {"write/loan",
     "INSERT INTO hr_loans (id, tenant_id, loan_number, employee_id, loan_type, amount, loan_date, repayment_method,"
     " installment_count, first_installment_date, last_installment_date, payment_account_id, status) VALUES"
     " (printf('loan-w-%05d', ?1), ?2, printf('LN-W%05d', ?1), printf('emp-%04d', ?1 % 500), 'personal', 12000, 1767225600,"
     " 'salary', 12, 0, 0, 'cash1', 'active')"},
};

void timeWrites(benchmark::State& state, const QString& sql)
{
    Book& b = book();
    AppDatabase& db = *b.file->db;
    timeEachCountedWrite(state, b.file->connection->handle(),
                         [&](qint64 n) { db.transaction([&] { db.customStatement(sql, {n, kTenant}); }); });
    const QString dropped = (qEnvironmentVariable("KESTROVAN_BENCH_WITHOUT_INDEXES") + u','
                             + qEnvironmentVariable("KESTROVAN_BENCH_WITHOUT_TRIGGERS"))
                                .split(u',', Qt::SkipEmptyParts)
                                .join(u',');
    state.SetLabel(benchLoadAverage() + (dropped.isEmpty() ? std::string() : " without " + dropped.toStdString()));
}

void registerAll()
{
    QList<ReportTabSpec> tabs = hrLeaveReportTabs() + hrBenefitReportTabs();
    for (const ReportTabSpec& tab : tabs)
        for (bool lastYear : {true, false})
            benchmark::RegisterBenchmark((tab.id.toStdString() + (lastYear ? "/lastYear" : "/allDates")).c_str(),
                                         [tab, lastYear](benchmark::State& state) { tabFiguresAndFirstPage(state, tab, lastYear); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3)
                ->UseRealTime()
                ->MeasureProcessCPUTime();
    // With chips: a department (a fifth of the staff) on every tab, and each tab's own chip.
    const QHash<QString, QString> department{{QStringLiteral("department"), QStringLiteral("dept-1")}};
    const std::map<QString, QHash<QString, QString>> own{
        {QStringLiteral("hr_leave_transactions"), {{QStringLiteral("leaveStatus"), QStringLiteral("approved")}}},
        {QStringLiteral("hr_benefit_advances"), {{QStringLiteral("advanceStatus"), QStringLiteral("due")}}},
        {QStringLiteral("hr_benefit_loans"), {{QStringLiteral("loanStatus"), QStringLiteral("active")}}},
        {QStringLiteral("hr_benefit_installments"), {{QStringLiteral("repaymentSource"), QStringLiteral("manual")}}},
    };
    for (const ReportTabSpec& tab : tabs)
        for (bool lastYear : {true, false}) {
            std::vector<std::pair<std::string, QHash<QString, QString>>> variants{{"department", department}};
            if (own.count(tab.id))
                variants.push_back({own.at(tab.id).keys().front().toStdString(), own.at(tab.id)});
            for (const auto& [name, chips] : variants)
                benchmark::RegisterBenchmark((tab.id.toStdString() + (lastYear ? "/lastYear/" : "/allDates/") + name).c_str(),
                                             [tab, lastYear, chips](benchmark::State& state) { tabFiguresAndFirstPage(state, tab, lastYear, chips); })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(3)
                    ->UseRealTime()
                    ->MeasureProcessCPUTime();
        }
    for (const BenchWrite& write : kWrites)
        benchmark::RegisterBenchmark(write.name, [sql = QString::fromLatin1(write.sql)](benchmark::State& state) { timeWrites(state, sql); })
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(400);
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
