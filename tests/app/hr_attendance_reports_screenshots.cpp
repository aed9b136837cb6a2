// The attendance reports as a new user reaches them: on a new business with sixty staff on a day
// and a night shift, their attendance of the last twenty days and some overtime, the sidebar's
// reports entry, the report centre's attendance summary, each of the five tabs and its print
// preview; the daily tab's preview is saved as a PDF. Saves the pictures into the folder given
// first (default /tmp/shots-attendance-reports) in the language given second (en, ps, fa).
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "features/reports/hr_attendance_reports_screen.h"
#include "print/pdf_fonts.h"
#include "support/report_tab_shots.h"


#include <cstdio>

namespace {

// Runs as the callback main hands to openSignedInProgram, and fills the business with direct SQL.
// The ids are fixed text, so later statements can point at earlier rows without reading anything
// back: shift, department and designation ids first, then the staff that carry them, then
// attendance and overtime by employee id.
void writeStaff(AccountManager& maker)
{
    maker.loadAccounts();
    const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
    const SqlArgs tenant{SqlValue(QStringLiteral("tenant-1"))};
    // Times are minutes after midnight: the day shift runs 480 to 960 (08:00 to 16:00). The night
    // shift's end, 360 (06:00), is smaller than its start, 1320 (22:00), because it ends on the
    // next morning.
    db->customStatement(QStringLiteral("INSERT INTO shifts (id, tenant_id, name, check_in_minutes, check_out_minutes) VALUES "
                                       "('day', ?1, 'Morning', 480, 960), ('night', ?1, 'Night', 1320, 360)"),
                        tenant);
    db->customStatement(QStringLiteral("INSERT INTO departments (id, tenant_id, name) VALUES ('d0', ?1, 'Bakery'), ('d1', ?1, 'Shop'),"
                                       " ('d2', ?1, 'Delivery')"),
                        tenant);
    db->customStatement(QStringLiteral("INSERT INTO designations (id, tenant_id, name) VALUES ('g0', ?1, 'Baker'), ('g1', ?1, 'Cashier')"),
                        tenant);
    // The recursive part counts i from 0 to 59, one employee each. Every fourth is on the night
    // shift, 15 in all, and the remainders by 3 and 2 must stay within the department ids d0 to d2
    // and designation ids g0 and g1 written above.
    db->customStatement(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 60) "
                       "INSERT INTO employees (id, tenant_id, name, gender, joining_date, status, payslip_type, salary, shift_id, "
                       "department_id, designation_id) SELECT printf('emp-%02d', i), ?1, printf('Karim %02d', i), 'male', 0, 'active', "
                       "'monthly', 18000, CASE WHEN i % 4 = 0 THEN 'night' ELSE 'day' END, 'd' || (i % 3), 'g' || (i % 2) FROM n"),
        tenant);
    const qint64 today = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
    // 1200 rows are 60 staff over 20 days: i % 60 picks the employee and the whole-number division
    // i / 60 the day, starting from yesterday. For i = 125 that is emp-05 three days back, on the
    // day shift, in at 491 (08:11), out at 951 (15:51) and late, since 125 % 19 is 11. The i % 17
    // test comes first in all three CASEs, so an absent row has neither time. The shift test must
    // match the one used for the employees.
    db->customStatement(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 1200) "
                       "INSERT INTO attendance_records (id, tenant_id, employee_id, shift_id, date, check_in_minutes, check_out_minutes, "
                       "status) SELECT printf('att-%05d', i), ?1, printf('emp-%02d', i % 60), "
                       "CASE WHEN (i % 60) % 4 = 0 THEN 'night' ELSE 'day' END, ?2 - (1 + i / 60) * 86400, "
                       "CASE WHEN i % 17 = 0 THEN NULL WHEN (i % 60) % 4 = 0 THEN 1320 + (i % 23) ELSE 480 + (i % 19) END, "
                       "CASE WHEN i % 17 = 0 THEN NULL WHEN (i % 60) % 4 = 0 THEN 360 - (i % 11) ELSE 960 - (i % 29) END, "
                       "CASE WHEN i % 17 = 0 THEN 'absent' WHEN i % 19 > 10 THEN 'late' ELSE 'present' END FROM n"),
        {tenant[0], SqlValue(today)});
    // The amount repeats the hours expression so that it stays hours times 150: i = 4 gives emp-04
    // two hours and 300, five days back. With 90 rows for 60 staff, emp-00 to emp-29 get a second
    // entry.
    db->customStatement(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 90) "
                       "INSERT INTO overtime_entries (id, tenant_id, employee_id, date, mode, hours, rate, amount) SELECT "
                       "printf('ot-%03d', i), ?1, printf('emp-%02d', i % 60), ?2 - (1 + i % 20) * 86400, 'hourly', 1 + i % 3, 150, "
                       "150 * (1 + i % 3) FROM n"),
        {tenant[0], SqlValue(today)});
    std::printf("staff written\n");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-attendance-reports");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failed = nullptr;
    auto opened = openSignedInProgram(language, failed, writeStaff);
    if (!opened)
        return screenshotsStopped("attendance reports", failed);
    auto* screen = openFromReportCentre<HrAttendanceReportsScreen>(opened->window, folder, language, QStringLiteral("attendance-reports"),
                                                                   QStringLiteral("attendanceSummaryReport"));
    if (!screen)
        return screenshotsStopped("attendance reports", "the attendance reports screen from the report centre");
    // The 1 and the file name belong together: they have the daily tab's preview saved as a PDF as
    // well.
    pictureEachReportTab(opened->window, screen, folder, language, QStringLiteral("attendance-reports"), 1,
                         QStringLiteral("daily-attendance.pdf"));
    return 0;
}
