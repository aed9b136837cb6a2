// A business holding staff (employees, leave types and requests, overtime written through their
// services) opened from the business list as a user would, then the sidebar's HR entry. Saves the
// pictures into the folder given first (default /tmp/shots-hr) in the language given second
// (en, ps, fa), and prints what the opening left of the staff rows.
#include "database/interface_database.h"
#include "domain/hr/employee_service.h"
#include "domain/hr/leave_service.h"
#include "domain/hr/overtime_service.h"
#include "platform/business_files/active_account.h"
#include "support/signed_in_program.h"

#include <QToolButton>

#include <cstdio>

namespace {

// Prints one line of counts for the staff tables and for the sync records that belong to them. It
// is called once before and once after the opening with the same tables, so any difference between
// the two lines is what the opening itself added or removed.
void printStaffRows(AppDatabase& db, const char* when)
{
    // The casts make each count match %lld, whatever integer type count() returns.
    std::printf("%s: %lld employees, %lld leave types, %lld leave requests, %lld overtime entries, %lld queued\n", when,
                static_cast<long long>(db.employees().count()), static_cast<long long>(db.leaveTypes().count()),
                static_cast<long long>(db.leaveRequests().count()), static_cast<long long>(db.overtimeEntries().count()),
                static_cast<long long>(db.syncRecords().count(Query{
                    .where = QStringLiteral("\"entity_table\" IN ('employees', 'leave_types', 'leave_requests', 'overtime_entries')")})));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-hr");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failed = nullptr;
    auto opened = openSignedInProgram(language, failed, [&](AccountManager& maker) {
        maker.loadAccounts();
        const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
        const QString tenant = QStringLiteral("tenant-1");
        // One filled-in request serves all three employees: the loop below changes only the name
        // and the national id, and everything else set here is shared.
        EmployeeInput in;
        in.shiftId = QStringLiteral("shift-1");
        in.departmentId = QStringLiteral("dept-1");
        in.designationId = QStringLiteral("desig-1");
        in.email = QStringLiteral("staff@corner.af");
        in.phone = QStringLiteral("+93781234567");
        in.emergencyContact = QStringLiteral("+93791234567");
        in.gender = QStringLiteral("female");
        in.dateOfBirth = QDateTime(QDate(1994, 3, 2), QTime(0, 0));
        in.presentAddress = QStringLiteral("Karte Se, Kabul");
        in.permanentAddress = QStringLiteral("Herat");
        in.maritalStatus = QStringLiteral("single");
        in.joiningDate = QDateTime(QDate(2025, 5, 1), QTime(0, 0));
        in.payslipType = QStringLiteral("monthly");
        in.salary = 18000;
        in.taxType = QStringLiteral("percent");
        in.taxValue = 5;
        EmployeeService employees(*db, tenant);
        // Keeps the new ids in the order of the names, as the leave and overtime entries below
        // pick their employee by position.
        QStringList staff;
        for (const char* name : {"Zahra Noori", "Karim Ahmadi", "Laila Hakimi"}) {
            in.name = QString::fromUtf8(name);
            // The size is read before the new id is added, so the numbers run 1400-1, 1400-2 and
            // 1400-3 and no two employees share one.
            in.nationalId = QStringLiteral("1400-%1").arg(staff.size() + 1);
            staff << employees.create(in);
        }
        LeaveService leave(*db, tenant);
        // The returned id is kept because both requests below are made against this type; the
        // unpaid type is only created.
        const QString annual = leave.createType(QStringLiteral("Annual"), 20, QString(), true);
        leave.createType(QStringLiteral("Unpaid"), 0, QString(), false);
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        // One approved request that covers today and the two days after it, and one pending
        // request a week ahead, so the staff hold both a current and a coming leave.
        leave.createRequest(staff[0], annual, today, today.addDays(2), QStringLiteral("approved"), QStringLiteral("Family visit"));
        leave.createRequest(staff[1], annual, today.addDays(7), today.addDays(9), QStringLiteral("pending"), QString());
        OvertimeService overtime(*db, tenant);
        // The two modes fill different figures: the hourly entry gives 2.5 hours at 150 and leaves
        // the amount 0, while the fixed one leaves hours and rate 0 and gives 500.
        overtime.create(staff[1], today, QStringLiteral("hourly"), 2.5, 150, 0, QStringLiteral("Stock count"));
        overtime.create(staff[2], today, QStringLiteral("fixed"), 0, 0, 500, QString());
        // Must stay last in the callback, after every write, or the line would not be a fair base
        // for the count after the opening.
        printStaffRows(*db, "before the opening");
    });
    if (!opened)
        return screenshotsStopped("hr opening", failed);
    // The callback's own database handle ended with the callback, so the rows are now counted
    // through the account the program has open. This is reached only when the opening succeeded.
    printStaffRows(*ActiveAccount::db(), "after the opening");
    saveScreenshot(opened->window, folder, language, QStringLiteral("hr"), QStringLiteral("dashboard"));
    auto* hr = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/hr"));
    if (!hr)
        return screenshotsStopped("hr opening", "the sidebar's HR entry");
    hr->click();
    settle(1500);
    // Printed after the wait, so the log tells which page the click led to even when the picture
    // alone leaves doubt.
    std::printf("route after the HR entry: %s\n", qPrintable(routerProvider().location()));
    saveScreenshot(opened->window, folder, language, QStringLiteral("hr"), QStringLiteral("hub"));
    return 0;
}
