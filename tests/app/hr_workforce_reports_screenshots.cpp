// The employee and payroll reports as a new user reaches them: on a new business with forty staff,
// today's attendance, a year of payslips (some in dollars, some paid without a date), an advance
// and a loan, the sidebar's reports entry, the report centre's workforce summary and payroll
// summary, each tab and its print preview. Saves the pictures into the folder given first
// (default /tmp/shots-workforce-reports) in the language given second (en, ps, fa).
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "features/reports/hr_employee_reports_screen.h"
#include "features/reports/hr_payroll_reports_screen.h"
#include "print/pdf_fonts.h"
#include "support/report_tab_shots.h"


#include <cstdio>

namespace {

// Writes the business that both report screens are pictured on. The payslips and today's
// attendance are selected from the employees table, so the staff must be written before them, and
// the paying account is filled in at the end, once all payslips exist.
void writeStaff(AccountManager& maker)
{
    maker.loadAccounts();
    const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
    const SqlArgs tenant{SqlValue(QStringLiteral("tenant-1"))};
    // OR IGNORE skips this row instead of stopping the run if it clashes with a currency the
    // business already has.
    db->customStatement(QStringLiteral("INSERT OR IGNORE INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base)"
                                       " VALUES ('usd-shots', ?1, 'USD', '$', 'Dollar', 70, 0)"),
                        tenant);
    db->customStatement(QStringLiteral("INSERT INTO shifts (id, tenant_id, name, check_in_minutes, check_out_minutes) VALUES "
                                       "('day', ?1, 'Morning', 480, 960)"),
                        tenant);
    db->customStatement(QStringLiteral("INSERT INTO departments (id, tenant_id, name) VALUES ('d0', ?1, 'Bakery'), ('d1', ?1, 'Shop')"), tenant);
    db->customStatement(QStringLiteral("INSERT INTO designations (id, tenant_id, name) VALUES ('g0', ?1, 'Baker'), ('g1', ?1, 'Cashier')"),
                        tenant);
    const qint64 today = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
    // Mixes the staff by remainders of i. For i = 9: female, joined 390 days back, left 10 days
    // ago and so inactive, paid monthly, salary 20250, 9 percent tax, department d1. The leaving
    // date and the status use the same i % 9 test and must change together, or an active employee
    // would carry a leaving date. Every fifth employee is paid in dollars; for the others the CASE
    // has no ELSE and the currency stays NULL.
    db->customStatement(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 40) "
                       "INSERT INTO employees (id, tenant_id, name, gender, joining_date, leaving_date, status, payslip_type, salary,"
                       " currency_id, tax_type, tax_value, shift_id, department_id, designation_id, phone) SELECT printf('emp-%02d', i), ?1,"
                       " printf('Karim %02d', i), CASE WHEN i % 3 = 0 THEN 'female' ELSE 'male' END, ?2 - (30 + i * 40) * 86400,"
                       " CASE WHEN i % 9 = 0 THEN ?2 - 10 * 86400 END, CASE WHEN i % 9 = 0 THEN 'inactive' ELSE 'active' END,"
                       " CASE i % 3 WHEN 0 THEN 'monthly' WHEN 1 THEN 'daily' ELSE 'hourly' END, 18000 + i * 250,"
                       " CASE WHEN i % 5 = 0 THEN 'usd-shots' END, CASE WHEN i % 4 = 0 THEN 'fixed' ELSE 'percent' END, i % 12,"
                       " 'day', 'd' || (i % 2), 'g' || (i % 2), printf('0700 %06d', i) FROM n"),
        {tenant[0], SqlValue(today)});
    // One record per employee, dated today. The first matching WHEN wins: rowid 14 is late, 22 is
    // absent, and a rowid of 77, which divides by both, would be late.
    db->customStatement(QStringLiteral("INSERT INTO attendance_records (id, tenant_id, employee_id, shift_id, date, check_in_minutes,"
                                       " check_out_minutes, status) SELECT 'att-' || id, tenant_id, id, 'day', ?2, 480, 960,"
                                       " CASE WHEN rowid % 7 = 0 THEN 'late' WHEN rowid % 11 = 0 THEN 'absent' ELSE 'present' END"
                                       " FROM employees WHERE tenant_id = ?1"),
                        {tenant[0], SqlValue(today)});
    const QDate first(QDate::currentDate().year(), 1, 1);
    // One round for each month from January to the current one, so the number of payslips depends
    // on the day of the run: in March there are three rounds and 120 payslips, in January one
    // round and 40.
    for (int month = 0; month < QDate::currentDate().month(); ++month) {
        const QDate start = first.addMonths(month);
        const qint64 s = QDateTime(start, QTime(0, 0)).toSecsSinceEpoch();
        // Going to the next month and one day back finds the last day whatever the month's length:
        // from 1 April it is 1 May less a day, 30 April.
        const qint64 e = QDateTime(start.addMonths(1).addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
        // Months before the current one (?5 < ?8) are paid and the current one is unpaid. A paid
        // payslip is dated four days after the period's end, except where the rowid divides by 13,
        // which leaves it paid without a date. Salary, payslip type and currency are copied from
        // the employee, so dollar staff get dollar payslips. For rowid 7 the deductions are 1200,
        // the advance recovered 300, the loan deduction 50 and the unpaid leave one day.
        db->customStatement(
            QStringLiteral("INSERT INTO payroll_records (id, tenant_id, employee_id, calendar, period_year, period_month, period_start,"
                           " period_end, payslip_type, basic_salary, earnings, deductions, advance_recovered, loan_deduction,"
                           " unpaid_leave_days, currency_id, status, paid_date, paid_from_account_id) SELECT 'pay-' || id || '-' || ?3,"
                           " tenant_id, id, 'gregorian', ?4, ?5, ?6, ?7, payslip_type, salary, salary, (rowid % 4) * 400,"
                           " (rowid % 4) * 100, (rowid % 3) * 50, rowid % 3, currency_id, CASE WHEN ?5 < ?8 THEN 'paid' ELSE 'unpaid' END,"
                           " CASE WHEN ?5 < ?8 AND rowid % 13 <> 0 THEN ?7 + 4 * 86400 END, NULL FROM employees WHERE tenant_id = ?1"),
            {tenant[0], SqlValue(today), SqlValue(qint64(month)), SqlValue(qint64(start.year())), SqlValue(qint64(start.month())), SqlValue(s),
             SqlValue(e), SqlValue(qint64(QDate::currentDate().month()))});
    }
    // Gives all paid payslips the business's first account in one go, after the loop has written
    // every month. Unpaid ones keep the NULL they were inserted with.
    db->customStatement(QStringLiteral("UPDATE payroll_records SET paid_from_account_id = (SELECT id FROM accounts WHERE tenant_id = ?1"
                                       " ORDER BY rowid LIMIT 1) WHERE status = 'paid'"),
                        tenant);
    std::printf("staff written\n");
}

// From the sidebar to the report centre's entry, then every tab of the screen it opens and its print.
template <typename Screen>
bool walk(QWidget* window, const QString& folder, const QString& language, const char* entryKey, const QString& set)
{
    Screen* screen = openFromReportCentre<Screen>(window, folder, language, set, QString::fromLatin1(entryKey));
    if (!screen)
        return false;
    // The same set name goes to the report centre step and to the tabs, which keeps one walk's
    // pictures together and apart from the other's.
    pictureEachReportTab(window, screen, folder, language, set, -1, QString());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Built before the arguments are read, because QApplication takes Qt's own options out of argc
    // and argv; what remains is the folder and the language.
    QApplication app(argc, argv);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-workforce-reports");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failed = nullptr;
    // On failure the text in failed names what went wrong, and the run ends before either walk.
    auto opened = openSignedInProgram(language, failed, writeStaff);
    if (!opened)
        return screenshotsStopped("workforce reports", failed);
    if (!walk<HrEmployeeReportsScreen>(opened->window, folder, language, "hrWorkforceSummary", QStringLiteral("employee-reports")))
        return screenshotsStopped("workforce reports", "the employee reports from the report centre");
    // Runs only after the employee reports were pictured; if this walk fails, the pictures of the
    // first are already saved.
    if (!walk<HrPayrollReportsScreen>(opened->window, folder, language, "payrollSummaryReport", QStringLiteral("payroll-reports")))
        return screenshotsStopped("workforce reports", "the payroll reports from the report centre");
    return 0;
}
