// A business whose payslips were written without their salary accrual, with a salary advance paid
// from cash and one payslip deleted through the services, opened from the business list as a user
// would: the opening posts the missing accruals, then the sidebar's journal and the reports'
// journal show them. Saves the pictures into the folder given first (default /tmp/shots-payroll)
// in the language given second (en, ps, fa), and prints the accrual entries before and after.
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "domain/hr/hr_rules.h"
#include "domain/payroll/employee_advance_service.h"
#include "domain/payroll/payroll_service.h"
#include "platform/business_files/active_account.h"
#include "support/signed_in_program.h"

#include <QLabel>
#include <QToolButton>

#include <cstdio>
#include <exception>

namespace {

// Prints three counts under a label, so the lines from before and after the opening can be
// compared. The first one shows three payslips and no accrual entry, as those rows are inserted
// past the payroll service; accruals counted later were posted after that.
void printAccruals(AppDatabase& db, const char* when)
{
    std::printf("%s: %lld payslips, %lld accrual entries, %lld advances\n", when,
                static_cast<long long>(db.payrollRecords().count()),
                static_cast<long long>(
                    db.journalEntries().count(Query{.where = QStringLiteral("\"reference_type\" = 'payroll_accrual'")})),
                static_cast<long long>(db.employeeAdvances().count()));
}

} // namespace

// Prepares the books, opens them signed in, then walks through the journal, the reports' journal,
// the general ledger and the till's page, with a picture of each. The first step that finds its
// widget missing ends the run and names it.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-payroll");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failed = nullptr;
    auto opened = openSignedInProgram(language, failed, [&](AccountManager& maker) {
        maker.loadAccounts();
        const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
        const QString tenant = QStringLiteral("tenant-1");
        const QDate today = QDate::currentDate();
        db->employees().insert(EmployeesCompanion::insert(QStringLiteral("emp-karim"), tenant, QStringLiteral("Karim Ahmadi"),
                                                          QStringLiteral("male"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                                                          QStringLiteral("monthly"), 30000, QStringLiteral("shift-1"),
                                                          QStringLiteral("dept-1"), QStringLiteral("desig-1")));
        auto cash = AccountsCompanion::insert(QStringLiteral("acc-till"), tenant, QStringLiteral("cash"), QStringLiteral("Shop till"));
        // The advance of 1250.75 below is paid from this, so 3749.25 is the balance to look for on
        // the till's page and in the last printed line.
        cash.balance = 5000.0;
        db->accounts().insert(cash);
        // Three months of payslips as an older version wrote them: no accrual entry.
        QStringList payslips;
        // Oldest first, so payslips.first() is the one from three months back. Stepping by
        // addMonths() also crosses the year: in January the rows are for October, November and
        // December of the year before. It shortens the day where needed, so 31 May less three
        // months is still in February.
        for (int back = 3; back >= 1; --back) {
            const QDate month = today.addMonths(-back);
            const PayrollPeriod period = payrollPeriod(QStringLiteral("gregorian"), month.year(), month.month()).value();
            // The id is built from employee, calendar, year and month, so the three rows differ by
            // their period alone.
            const QString id = payrollRecordId(QStringLiteral("emp-karim"), period.calendar, period.year, period.month);
            auto row = PayrollRecordsCompanion::insert(id, tenant, QStringLiteral("emp-karim"), period.calendar, period.year,
                                                       period.month, period.periodStart, period.periodEnd,
                                                       QStringLiteral("monthly"), 30000, 30000, 2500.5);
            row.taxDeduction = 1500.25;
            // Dated two days after the period it covers, as a payslip written once the month was
            // over.
            row.createdAt = period.periodEnd.addDays(2);
            db->payrollRecords().insert(row);
            payslips << id;
        }
        // Counted here because the service calls that follow may add or remove entries themselves.
        printAccruals(*db, "before the opening");
        // A refusal by either service is printed and the opening goes on; if the advance is
        // refused, the deletion is skipped with it.
        try {
            EmployeeAdvanceService advances(*db, tenant, QStringLiteral("user-1"));
            advances.save(QDateTime(today, QTime(9, 0)), QStringLiteral("emp-karim"), std::nullopt, QStringLiteral("Eid"),
                          *db->accounts().findByKey(QStringLiteral("acc-till")), 1250.75);
            // Takes the oldest payslip, inserted above without an accrual entry, so the opening
            // meets a deleted one beside two that remain.
            PayrollService(*db, tenant, QStringLiteral("user-1")).remove(payslips.first());
        } catch (...) {
            std::printf("advance or deletion refused: %s\n", qPrintable(exceptionText(std::current_exception())));
        }
    });
    if (!opened)
        return screenshotsStopped("payroll opening", failed);
    // The database is taken from ActiveAccount, since the handle used for preparing was local to
    // the lambda.
    printAccruals(*ActiveAccount::db(), "after the opening");
    auto* journal = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/journal"));
    if (!journal)
        return screenshotsStopped("payroll opening", "the sidebar's journal entry");
    journal->click();
    settle(2000);
    saveScreenshot(opened->window, folder, language, QStringLiteral("payroll"), QStringLiteral("journal"));
    auto* reports = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/reports"));
    if (!reports)
        return screenshotsStopped("payroll opening", "the sidebar's reports entry");
    reports->click();
    settle(1500);
    QWidget* journalReport = nullptr;
    // The hub may still be filling after the click, so it is searched again until the row shows.
    // The report rows share one object name; the translated accessible name tells them apart.
    waitFor([&] {
        for (QWidget* row : opened->window->findChildren<QWidget*>(QStringLiteral("reportsHubRow")))
            if (row->isVisible() && row->accessibleName() == kv::t(QStringLiteral("journalReport")))
                journalReport = row;
        return journalReport != nullptr;
    });
    if (!journalReport)
        return screenshotsStopped("payroll opening", "the reports' journal");
    // The row is held as a plain QWidget, with no click() to call, so a mouse click is sent to it.
    QTest::mouseClick(journalReport, Qt::LeftButton);
    settle(2500);
    saveScreenshot(opened->window, folder, language, QStringLiteral("payroll"), QStringLiteral("journal-report"));
    // The general ledger, from the reports as well.
    reports->click();
    settle(1500);
    QWidget* ledger = nullptr;
    // Searched anew on the hub shown again, with a pointer of its own, so the journal's row cannot
    // satisfy this wait.
    waitFor([&] {
        for (QWidget* row : opened->window->findChildren<QWidget*>(QStringLiteral("reportsHubRow")))
            if (row->isVisible() && row->accessibleName() == kv::t(QStringLiteral("generalLedgerReport")))
                ledger = row;
        return ledger != nullptr;
    });
    if (!ledger)
        return screenshotsStopped("payroll opening", "the reports' general ledger");
    QTest::mouseClick(ledger, Qt::LeftButton);
    settle(3000);
    saveScreenshot(opened->window, folder, language, QStringLiteral("payroll"), QStringLiteral("general-ledger"));
    // The till's own page: the advance paid out of it.
    auto* accounts = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/accounts"));
    if (!accounts)
        return screenshotsStopped("payroll opening", "the sidebar's accounts entry");
    accounts->click();
    settle(2000);
    QWidget* till = nullptr;
    waitFor([&] {
        // The label only carries the name; its parent is what gets clicked. contains() leaves room
        // for other text around the name.
        for (QLabel* name : opened->window->findChildren<QLabel*>(QStringLiteral("accountRowName")))
            if (name->isVisible() && name->text().contains(QStringLiteral("Shop till")))
                till = name->parentWidget();
        return till != nullptr;
    });
    if (!till)
        return screenshotsStopped("payroll opening", "the till's row");
    QTest::mouseClick(till, Qt::LeftButton);
    settle(2500);
    // Read from the books, not from the screen, so it can be held against the picture.
    std::printf("the till's balance after the advance: %.2f\n",
                ActiveAccount::db()->accounts().findByKey(QStringLiteral("acc-till"))->balance);
    saveScreenshot(opened->window, folder, language, QStringLiteral("payroll"), QStringLiteral("till"));
    return 0;
}
