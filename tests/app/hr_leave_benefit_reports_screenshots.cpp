// The leave and benefit reports as a new user reaches them: on a new business with forty staff,
// their leave of the year, salary advances (one recovered in part by a payslip not yet paid) and
// loans with their repayments, the sidebar's reports entry, the report centre, each screen's tabs
// and one print preview per tab. Saves the pictures into the folder given first (default
// /tmp/shots-leave-benefit-reports) in the language given second (en, ps, fa).
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "features/reports/hr_benefit_reports_screen.h"
#include "features/reports/hr_leave_reports_screen.h"
#include "print/pdf_fonts.h"
#include "support/report_tab_shots.h"


#include <cstdio>

namespace {

// Fills the business for both walks in main. The order follows the ids: staff name the shift,
// departments and designation; leave, advances and loans name the staff; the recovery names both a
// payslip and an advance; repayments name the loans.
void writeStaff(AccountManager& maker)
{
    maker.loadAccounts();
    const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
    const SqlValue tenant(QStringLiteral("tenant-1"));
    // Local midnight in seconds, so that taking off multiples of 86400 counts back in days.
    const SqlValue today(QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch());
    // Binds only what a statement uses: ?1 is the tenant in each of them, and today's date is
    // added when the text holds ?2. A new statement can therefore use these two numbers and no
    // others without a change here.
    const auto run = [&](const char* sql) {
        const QString text = QString::fromUtf8(sql);
        db->customStatement(text, text.contains(QLatin1String("?2")) ? SqlArgs{tenant, today} : SqlArgs{tenant});
    };
    run("INSERT INTO shifts (id, tenant_id, name, check_in_minutes, check_out_minutes) VALUES ('day', ?1, 'Morning', 480, 960)");
    run("INSERT INTO departments (id, tenant_id, name) VALUES ('d0', ?1, 'Bakery'), ('d1', ?1, 'Shop')");
    run("INSERT INTO designations (id, tenant_id, name) VALUES ('g0', ?1, 'Baker')");
    // The cash account that the advances, the loans and the manual repayments below name by its
    // id.
    run("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('till', ?1, 'cash', 'Shop till')");
    run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 40) "
        "INSERT INTO employees (id, tenant_id, name, gender, joining_date, status, payslip_type, salary, shift_id, department_id,"
        " designation_id) SELECT printf('emp-%02d', i), ?1, printf('Karim %02d', i), 'male', 0, 'active', 'monthly', 18000, 'day',"
        " 'd' || (i % 2), 'g0' FROM n");
    run("INSERT INTO leave_types (id, tenant_id, name, default_days, is_paid) VALUES ('annual', ?1, 'Annual', 20, 1),"
        " ('unpaid', ?1, 'Unpaid', 0, 0)");
    // Two requests for each of the 40 staff, three days long counting both ends. For i = 5, emp-05
    // has unpaid leave from 25 to 23 days back, rejected. As 40 divides by both 5 and 4, an
    // employee's second request has the same type and status as the first, 120 days earlier. Half
    // of all requests come out approved.
    run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 80) "
        "INSERT INTO leave_requests (id, tenant_id, employee_id, leave_type_id, from_date, to_date, days, status) SELECT"
        " printf('lr-%03d', i), ?1, printf('emp-%02d', i % 40), CASE WHEN i % 5 = 0 THEN 'unpaid' ELSE 'annual' END,"
        " ?2 - (10 + i * 3) * 86400, ?2 - (8 + i * 3) * 86400, 3, CASE i % 4 WHEN 0 THEN 'pending' WHEN 1 THEN 'rejected' ELSE 'approved' END"
        " FROM n");
    // The payslip that the recovery below points to. It stays 'unpaid', which gives the advance
    // report a recovery whose payslip has not been paid out.
    run("INSERT INTO payroll_records (id, tenant_id, employee_id, calendar, period_year, period_month, period_start, period_end, payslip_type,"
        " basic_salary, earnings, deductions, status) VALUES ('pr-1', ?1, 'emp-00', 'gregorian', 2026, 1, ?2, ?2, 'monthly', 18000, 18000,"
        " 0, 'unpaid')");
    // One advance each for emp-00 to emp-29, a week apart. For i = 3 that is ADV-000004, 26 days
    // back, for 2300.
    run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 30) "
        "INSERT INTO employee_advances (id, tenant_id, advance_number, advance_date, employee_id, amount, paid_from_account_id, paid_by)"
        " SELECT printf('adv-%02d', i), ?1, printf('ADV-%06d', i + 1), ?2 - (5 + i * 7) * 86400, printf('emp-%02d', i), 2000 + i * 100,"
        " 'till', 'cash' FROM n");
    // Takes 500 off adv-00, which was given as 2000, so 1500 of it is left once this recovery
    // counts.
    run("INSERT INTO employee_advance_recoveries (id, tenant_id, advance_id, payroll_record_id, amount) VALUES"
        " ('pr-1_adv-00', ?1, 'adv-00', 'pr-1', 500)");
    // One loan each for the first 25 staff, with the four loan types in turn. The exchange rate is
    // 1, which is why the repayments below can carry the same figure as amount and base_amount.
    run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 25) "
        "INSERT INTO hr_loans (id, tenant_id, loan_number, employee_id, loan_type, amount, exchange_rate_at_loan, loan_date,"
        " repayment_method, installment_count, first_installment_date, last_installment_date, payment_account_id, status) SELECT"
        " printf('loan-%02d', i), ?1, printf('LN-%06d', i + 1), printf('emp-%02d', i), CASE i % 4 WHEN 0 THEN 'personal' WHEN 1"
        " THEN 'emergency' WHEN 2 THEN 'housing' ELSE 'other' END, 12000, 1, ?2 - (40 + i * 9) * 86400, 'salary', 12, ?2, ?2, 'till',"
        " 'active' FROM n");
    // Two repayments of 1000 for each loan, so 2000 of its 12000 is paid back. Every third row is
    // a manual one paid into the till; the last CASE has no ELSE, so repayments from salary keep a
    // NULL account.
    run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 50) "
        "INSERT INTO hr_loan_repayments (id, tenant_id, loan_id, amount, base_amount, repayment_date, source, account_id) SELECT"
        " printf('rp-%02d', i), ?1, printf('loan-%02d', i % 25), 1000, 1000, ?2 - (3 + i * 4) * 86400,"
        " CASE WHEN i % 3 = 0 THEN 'manual' ELSE 'salary' END, CASE WHEN i % 3 = 0 THEN 'till' END FROM n");
    std::printf("staff written\n");
}

// From the sidebar to the report centre's entry, then every tab of the screen it opens and its print.
bool walk(SignedInProgram& opened, const QString& folder, const QString& language, const char* entryKey, const QString& shot)
{
    // Both calls ask for the shared ReportTabsScreen type, so the entry key alone decides whether
    // the leave or the benefit reports are walked.
    auto* screen = openFromReportCentre<ReportTabsScreen>(opened.window, folder, language, shot, QString::fromLatin1(entryKey));
    if (!screen)
        return false;
    // No single tab is picked out here: the index is -1 and the file name is empty.
    pictureEachReportTab(opened.window, screen, folder, language, shot, -1, QString());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-leave-benefit-reports");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failed = nullptr;
    auto opened = openSignedInProgram(language, failed, writeStaff);
    if (!opened)
        return screenshotsStopped("leave and benefit reports", failed);
    if (!walk(*opened, folder, language, "leaveSummaryReport", QStringLiteral("leave-reports")))
        return screenshotsStopped("leave reports", "the report centre's leave summary");
    // Goes through the same window as the leave walk, so it starts from wherever that one ended.
    if (!walk(*opened, folder, language, "advanceReport", QStringLiteral("benefit-reports")))
        return screenshotsStopped("benefit reports", "the report centre's advance report");
    return 0;
}
