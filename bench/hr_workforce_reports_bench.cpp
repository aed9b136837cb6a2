// The employee and payroll report tabs, cold: each tab's figures and its first page as the screen
// asks for them (the tab's computation, then page 0 of a paged tab), over the book's last year of
// payslips (without chips, with the gender's or a department's) and over every date, each time
// on a new connection with the file evicted from the system's cache. The reads run on a worker
// thread; CPU is the process's. Over every date the payslip tabs are also read with their first
// page sorted by a figure (net salary, or the deductions), largest first. Each figure carries the load average.
//
// The book: 500 employees (a fifth paid in dollars), ten years of monthly payslips (60000), each
// accrued with its journal lines and the paid ones paid through the currency ledger, 10^6 journal
// lines in all, KESTROVAN_BENCH_SYNTHETIC attendance rows (default 1000000), overtime, 2000
// advances with recoveries and 1000 loans with repayments, written straight into a fresh file.
#include "features/reports/hr_employee_reports_screen.h"
#include "features/reports/hr_payroll_reports_screen.h"
#include "report_tab_cold_bench.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Builds one synthetic business book on first use and times the HR report tabs against it.
// Registration crosses the tab lists with a few variants of chips, dates and sort order. Each
// registered benchmark turns its variant into report parameters and hands them, with the shared
// book, to the cold-read timer. The book is written by plain SQL in one transaction, with rows
// derived from a running counter, so apart from the attendance dates, which count back from today,
// the figures are the same on each run. Every benchmark shares that book, and main releases its
// file only after the last has run.
const QString kTenant = QStringLiteral("t1");
// The SQL below spells this number out as i % 500 and i / 500, so changing it here alone would
// break the match between payslips, attendance and staff.
constexpr qint64 kStaff = 500;
// Counted from January 2016, 120 months end in December 2025, the last month of the fixed date
// range in tabFiguresAndFirstPage. Change the two together.
constexpr qint64 kMonths = 120;
// The total including the payroll accrual lines, so it must stay above 2 * kStaff * kMonths, which
// is 120000.
constexpr qint64 kJournalLines = 1000000;

struct WorkforceBook : ColdReportBook {
    // Number of attendance rows asked for; a tenth as many overtime entries are written.
    qint64 attendance = 0;
};

// The statements are read as UTF-8 because one of them holds a currency symbol outside ASCII.
void run(AppDatabase& db, const char* sql, const SqlArgs& args = {})
{
    db.customStatement(QString::fromUtf8(sql), args);
}

// Fills an empty database in a single transaction, so the large inserts share one commit. Order
// matters: the accrual entries, their lines and the ledger rows are selected from payroll_records,
// and the recoveries from employee_advances, so those tables must be filled first.
void write(AppDatabase& db, qint64 attendance)
{
    db.transaction([&] {
        // Writing ?1 in both rows lets a single bound tenant serve the whole statement.
        run(db, "INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) VALUES"
                " ('afn', ?1, 'AFN', '؋', 'Afghani', 1, 1), ('usd', ?1, 'USD', '$', 'Dollar', 78, 0)",
            {kTenant});
        run(db, "INSERT INTO accounts (id, tenant_id, name, type) VALUES ('cash', ?1, 'Till', 'cash'), ('bank', ?1, 'Bank', 'bank')", {kTenant});
        run(db, "INSERT INTO shifts (id, tenant_id, name, check_in_minutes, check_out_minutes) VALUES ('day', ?1, 'Day', 540, 1020)", {kTenant});
        run(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 5) "
                "INSERT INTO departments (id, tenant_id, name) SELECT 'dept-' || i, ?, 'Department ' || i FROM n",
            {kTenant});
        run(db, "INSERT INTO designations (id, tenant_id, name) VALUES ('g0', ?1, 'Clerk'), ('g1', ?1, 'Driver')", {kTenant});
        // Currency and department both follow i % 5, so the dollar-paid staff are exactly those of
        // dept-0. Those who left, i % 10 = 0, are among them too. Employee 7, for example, is
        // male, active, in dept-2, a driver and has no currency set.
        run(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                "INSERT INTO employees (id, tenant_id, name, gender, joining_date, leaving_date, status, payslip_type, salary, currency_id,"
                " tax_type, tax_value, shift_id, department_id, designation_id) SELECT printf('emp-%04d', i), ?, printf('Staff %04d', i),"
                " CASE WHEN i % 3 = 0 THEN 'female' ELSE 'male' END, 1262304000 + i * 86400 * 7,"
                " CASE WHEN i % 10 = 0 THEN 1700000000 END, CASE WHEN i % 10 = 0 THEN 'inactive' ELSE 'active' END, 'monthly',"
                " 18000 + i, CASE WHEN i % 5 = 0 THEN 'usd' END, 'percent', i % 20, 'day', 'dept-' || (i % 5), 'g' || (i % 2) FROM n",
            {kStaff, kTenant});
        // Payslip i: employee i mod 500, month i div 500 from January 2016; the last three months unpaid.
        run(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                "INSERT INTO payroll_records (id, tenant_id, employee_id, calendar, period_year, period_month, period_start, period_end,"
                " payslip_type, basic_salary, earnings, deductions, advance_recovered, loan_deduction, unpaid_leave_days, currency_id,"
                " status, paid_date, paid_from_account_id) SELECT printf('pay-%06d', i), ?, printf('emp-%04d', i % 500), 'gregorian',"
                " 2016 + (i / 500) / 12, 1 + (i / 500) % 12,"
                " CAST(strftime('%s', date('2016-01-01', '+' || (i / 500) || ' months'), 'utc') AS INTEGER),"
                " CAST(strftime('%s', date('2016-01-01', '+' || (i / 500 + 1) || ' months', '-1 day'), 'utc') AS INTEGER),"
                " 'monthly', 18000, 18000 + i % 700, (i % 4) * 300, (i % 4) * 100, (i % 3) * 50, i % 3,"
                " CASE WHEN (i % 500) % 5 = 0 THEN 'usd' END, CASE WHEN i / 500 < ?3 - 3 THEN 'paid' ELSE 'unpaid' END,"
                " CASE WHEN i / 500 < ?3 - 3 AND i % 97 <> 0 THEN"
                " CAST(strftime('%s', date('2016-01-01', '+' || (i / 500 + 1) || ' months', '+4 days'), 'utc') AS INTEGER) END,"
                " CASE WHEN i / 500 < ?3 - 3 THEN CASE WHEN i % 2 = 0 THEN 'cash' ELSE 'bank' END END FROM n",
            {kStaff * kMonths, kTenant, kMonths});
        // The entry id is built from the payslip id, and the two line inserts that follow build
        // the same id again, so the prefix must be identical in all three.
        run(db, "INSERT INTO journal_entries (id, tenant_id, reference_id, reference_type, entry_date)"
                " SELECT 'je_payroll_accrual_' || id, tenant_id, id, 'payroll_accrual', period_end FROM payroll_records",
            {});
        // The debit side of the accrual. Only dollar payslips carry a currency and a rate, which
        // rises by one each year: 60 for 2016, 69 for 2025.
        run(db, "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit, currency_id, exchange_rate_at_entry)"
                " SELECT 'jl-a-' || id, 'je_payroll_accrual_' || id, 'c5100', earnings, 0, currency_id,"
                " CASE WHEN currency_id IS NOT NULL THEN 60 + period_year - 2016 END FROM payroll_records",
            {});
        // The credit side, for the same earnings, so each accrual entry balances.
        run(db, "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit)"
                " SELECT 'jl-b-' || id, 'je_payroll_accrual_' || id, 'c2050', 0, earnings FROM payroll_records",
            {});
        // One row for each paid payslip: 117 paid months of 500 staff make 58500. Payslips marked
        // paid but left without a paid date, those with i % 97 = 0, fall back to the end of their
        // period.
        run(db, "INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount, direction,"
                " exchange_rate_at_entry, base_amount, reference_type, reference_id, entry_date) SELECT 'cl-' || id, tenant_id, 'cash',"
                " paid_from_account_id, COALESCE(currency_id, 'afn'), earnings - deductions, 'credit', 1, earnings - deductions, 'payroll',"
                " id, COALESCE(paid_date, period_end) FROM payroll_records WHERE status = 'paid'",
            {});
        // The rest of the book: sales and purchases, ten lines an entry.
        const qint64 rest = kJournalLines - 2 * kStaff * kMonths;
        // With the default sizes rest is 880000, which gives 88000 entries, je-0000000 to
        // je-0087999.
        run(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                "INSERT INTO journal_entries (id, tenant_id, reference_id, reference_type, entry_date) SELECT printf('je-%07d', i), ?,"
                " printf('inv-%07d', i), 'sale', 1451606400 + i * 3000 FROM n",
            {rest / 10, kTenant});
        // Line i belongs to entry i / 10, and odd lines debit 100 while even ones credit 100, so
        // each entry holds five of each and balances.
        run(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) SELECT printf('jl-%08d', i),"
                " printf('je-%07d', i / 10), 'c4000', i % 2 * 100, (1 - i % 2) * 100 FROM n",
            {rest});
        // Row i lies i / 500 days before today, so a million rows reach back 2000 days, and how
        // many fall in the fixed year depends on the day of the run. Absence is tested first: row
        // 160 matches both conditions (160 % 9 is 7) and is absent. Because 500 is a multiple of
        // 20, the same 25 employees are absent every day.
        run(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                "INSERT INTO attendance_records (id, tenant_id, employee_id, shift_id, date, check_in_minutes, check_out_minutes, status)"
                " SELECT printf('att-%08d', i), ?, printf('emp-%04d', i % 500), 'day',"
                " CAST(strftime('%s', date('now', 'start of day', '-' || (i / 500) || ' days'), 'utc') AS INTEGER), 540, 1020,"
                " CASE WHEN i % 20 = 0 THEN 'absent' WHEN i % 9 > 6 THEN 'late' ELSE 'present' END FROM n",
            {attendance, kTenant});
        // The recursion emits its first row before testing the limit, so even a count of zero
        // inserts one row. The same holds for the attendance rows.
        run(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                "INSERT INTO overtime_entries (id, tenant_id, employee_id, date, mode, hours, rate, amount) SELECT printf('ot-%08d', i), ?,"
                " printf('emp-%04d', i % 500), 1451606400 + i * 3000, 'hourly', 1 + i % 3, 100, 100 FROM n",
            {attendance / 10, kTenant});
        // 2000 advances over 500 staff give each employee four, dated one day apart from one
        // advance to the next.
        run(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 2000) "
                "INSERT INTO employee_advances (id, tenant_id, advance_number, advance_date, employee_id, amount, is_deleted)"
                " SELECT printf('adv-%05d', i), ?, printf('ADV-%06d', i), 1451606400 + i * 86400, printf('emp-%04d', i % 500), 5000, 0 FROM n",
            {kTenant});
        // Each advance gets one recovery of 4000 out of its 5000, so 1000 stays outstanding. All
        // of them point at the first payslip.
        run(db, "INSERT INTO employee_advance_recoveries (id, tenant_id, advance_id, payroll_record_id, amount)"
                " SELECT 'rec-' || id, tenant_id, id, 'pay-000000', 4000 FROM employee_advances",
            {});
        // Two loans for each employee. Loan i belongs to employee i % 500, so the dollar loans
        // fall to the staff paid in dollars.
        run(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 1000) "
                "INSERT INTO hr_loans (id, tenant_id, loan_number, employee_id, loan_type, amount, currency_id, exchange_rate_at_loan,"
                " loan_date, repayment_method, installment_count, first_installment_date, last_installment_date, status, is_deleted)"
                " SELECT printf('loan-%05d', i), ?, printf('LN-%06d', i), printf('emp-%04d', i % 500), 'personal', 12000,"
                " CASE WHEN i % 5 = 0 THEN 'usd' END, CASE WHEN i % 5 = 0 THEN 65 END, 1451606400, 'salary', 12, 1451606400, 1480550400,"
                " 'active', 0 FROM n",
            {kTenant});
        // Repayment i goes to loan i % 1000, so each loan receives ten of 1000 against its 12000
        // and keeps a balance of 2000.
        run(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 10000) "
                "INSERT INTO hr_loan_repayments (id, tenant_id, loan_id, amount, repayment_date, source) SELECT printf('rep-%06d', i), ?,"
                " printf('loan-%05d', i % 1000), 1000, 1451606400 + i * 86400, 'salary' FROM n",
            {kTenant});
    });
}

// Builds the book on the first call and returns the same one afterwards, so the cost of writing it
// is paid once and falls outside registration. The holder is never deleted, which is why main
// resets the file itself.
WorkforceBook& book()
{
    static WorkforceBook* kept = [] {
        auto* b = new WorkforceBook;
        // Text that is not a number converts to 0.
        b->attendance = qEnvironmentVariableIsSet("KESTROVAN_BENCH_SYNTHETIC") ? qEnvironmentVariable("KESTROVAN_BENCH_SYNTHETIC").toLongLong()
                                                                                : 1000000;
        b->file = std::make_unique<BenchBusiness>();
        // The path comes from the directory of the object made just above, so that object must
        // exist first.
        b->path = b->file->dir.filePath(QStringLiteral("b.db"));
        write(*b->file->db, b->attendance);
        dropBenchIndexes(*b->file->db);
        planAsOnUsersFiles(*b->file->db);
        return b;
    }();
    return *kept;
}

void tabFiguresAndFirstPage(benchmark::State& state, const ReportTabSpec& spec, const QHash<QString, QString>& chips, bool allDates,
                            const ReportPageRequest& request)
{
    WorkforceBook& b = book();
    ReportParams params;
    params.tenant = kTenant;
    // Returns each key untranslated, so column labels equal their keys. The sort labels set in
    // registerAll rely on this.
    params.tr = [](const QString& key) { return key; };
    params.choices = chips;
    params.now = QDateTime::currentDateTime();
    // The book's last year of payslips, or every date.
    if (!allDates) {
        params.from = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
        // The last payslips end at local midnight on 31 December 2025, exactly this value. The SQL
        // converts its dates from local time to UTC, so both sides agree in whatever zone the
        // machine uses.
        params.to = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
    }
    timeReportTabCold(state, b, spec, params, request);
}

void registerAll()
{
    QList<ReportTabSpec> tabs = hrEmployeeReportTabs() + hrPayrollReportTabs();
    QStringList payslipTabs;
    for (const ReportTabSpec& tab : hrPayrollReportTabs())
        payslipTabs.push_back(tab.id);
    // Without chips, with the gender chip (a third of the staff), with one department's, and
    // without chips over every date.
    struct Variant {
        // Suffix of the benchmark's name, which keeps the variants of one tab apart and lets a
        // filter pick them.
        std::string name;
        QHash<QString, QString> chips;
        // When true, from and to stay as ReportParams constructs them.
        bool allDates = false;
        // The payslip tabs' first page sorted by their figure, largest first (labels are keys here).
        bool byFigure = false;
    };
    // dept-1 holds 100 employees, i = 1, 6, 11 and so on, none of them paid in dollars and none
    // inactive.
    const std::vector<Variant> variants{
        {"", {}},
        {"/female", {{QStringLiteral("gender"), QStringLiteral("female")}}},
        {"/department", {{QStringLiteral("department"), QStringLiteral("dept-1")}}},
        {"/allDates", {}, true},
        {"/allDatesByFigure", {}, true, true},
    };
    for (const Variant& variant : variants)
        for (const ReportTabSpec& tab : tabs) {
            ReportPageRequest request;
            if (variant.byFigure) {
                // Only payslip tabs have the figure to sort by, so the employee tabs get no
                // benchmark for this variant.
                if (!payslipTabs.contains(tab.id))
                    continue;
                request.sortLabel = tab.id == QStringLiteral("hr_payroll_deductions") ? QStringLiteral("payrollDeductions")
                                                                                      : QStringLiteral("payrollNetSalary");
                request.ascending = false;
            }
            // The lambda copies tab, variant and request because it runs after registerAll has
            // returned and its locals are gone. Real time and process CPU are chosen because the
            // reads happen on another thread, whose work the benchmark thread's own CPU clock
            // would miss. Three iterations are fixed, as each one is a full cold read.
            benchmark::RegisterBenchmark((std::string("workforceReport/") + tab.id.toStdString() + variant.name).c_str(),
                                         [tab, variant, request](benchmark::State& state) {
                                             tabFiguresAndFirstPage(state, tab, variant.chips, variant.allDates, request);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3)
                ->UseRealTime()
                ->MeasureProcessCPUTime();
        }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Must come after the last benchmark, since book() keeps returning the same object and its
    // file is null from here on.
    book().file.reset();
    return 0;
}
