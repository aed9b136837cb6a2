// The expense and audit reports as a new user meets them: a business with a few expenses recorded
// through the expense service, opened from the business list; the sidebar's report centre opens
// "Expenses by Type", then the month tab, a column hidden and the print preview; then each tab
// of the audit reports that those writes, a password change and the sign-in left, with its print preview. Saves the
// pictures into the folder given first (default /tmp/shots-expenses) in the language given
// second (en, ps, fa).
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "domain/accounting/expense_service.h"
#include "domain/accounting/expense_type_service.h"
#include "domain/users/own_credentials.h"
#include "domain/users/password_hashing.h"
#include "features/reports/audit_reports_screen.h"
#include "features/reports/expense_reports_screen.h"
#include "platform/audit/audit_recorder.h"
#include "print/pdf_fonts.h"
#include "support/signed_in_program.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_column_filter.h"

#include <QDialog>
#include <QThread>
#include <QToolButton>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-expenses");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    // The business is written before the program starts: its writes leave their trail as the
    // program's would.
    installAuditTrail();
    const char* failed = nullptr;
    auto opened = openSignedInProgram(language, failed, [&](AccountManager& maker) {
        maker.loadAccounts();
        const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
        const QString tenant = QStringLiteral("tenant-1");
        ExpenseTypeService types(*db, tenant);
        const QString fuel = types.createType(QStringLiteral("Fuel"), QString());
        const QString rent = types.createType(QStringLiteral("Shop rent"), QString());
        const QString power = types.createType(QStringLiteral("Electricity"), QString());
        ExpenseService expenses(*db, tenant);
        const QDate today = QDate::currentDate();
        const struct {
            QString type;
            double amount;
            int monthsBack;
            int day;
        } recorded[] = {{rent, 15000, 0, 1}, {fuel, 1250.5, 0, 3}, {power, 2300, 0, 5}, {fuel, 980, 1, 12},
                        {rent, 15000, 1, 1},  {power, 2150, 1, 6},  {fuel, 1100, 2, 20}, {rent, 15000, 2, 1}};
        for (const auto& e : recorded) {
            const QDate month = today.addMonths(-e.monthsBack);
            const QDate day(month.year(), month.month(), std::min(e.day, today.day()));
            ExpenseRequest request;
            request.expenseTypeId = e.type;
            request.amount = e.amount;
            request.paymentMethod = QStringLiteral("cash");
            request.expenseDate = QDateTime(day, QTime(10, 0));
            expenses.recordExpense(request);
        }
        // One expense corrected, one type renamed and one removed, for the audit's tabs.
        const QString first = db->customSelect(QStringLiteral("SELECT id FROM expenses ORDER BY rowid LIMIT 1")).scalar().toText();
        ExpenseRequest corrected;
        corrected.expenseTypeId = fuel;
        corrected.amount = 1300;
        corrected.paymentMethod = QStringLiteral("cash");
        corrected.expenseDate = QDateTime(today, QTime(11, 0));
        expenses.updateExpense(first, corrected);
        types.renameType(power, QStringLiteral("Electricity bill"), QString());
        expenses.deleteExpense(db->customSelect(QStringLiteral("SELECT id FROM expenses ORDER BY rowid DESC LIMIT 1")).scalar().toText());
        // The owner's password set again twice (new hashes of the one she signs in with): the
        // first meets the new user in the trail, the second, past the 10 s in which the trail
        // folds an edit into a create, shows in the modified records as "••••" both ways.
        const QString owner = db->customSelect(QStringLiteral("SELECT id FROM users ORDER BY rowid LIMIT 1")).scalar().toText();
        storeOwnPasswordHash(*db, owner, tenant, hashPassword(QStringLiteral("secret1")));
        QThread::sleep(11);
        storeOwnPasswordHash(*db, owner, tenant, hashPassword(QStringLiteral("secret1")));
        for (const auto& row : db->customSelect(QStringLiteral("SELECT tenant_id, action, count(*) FROM audit_logs GROUP BY 1, 2")).rows)
            std::printf("audit %s %s %lld\n", qPrintable(row[0].toText()), qPrintable(row[1].toText()), row[2].toInt());
    });
    if (!opened)
        return screenshotsStopped("expense reports", failed);
    auto* reports = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/reports"));
    if (!reports)
        return screenshotsStopped("expense reports", "the sidebar's reports entry");
    reports->click();
    settle(1500);
    QWidget* byType = nullptr;
    waitFor([&] {
        for (QWidget* row : opened->window->findChildren<QWidget*>(QStringLiteral("reportsHubRow")))
            if (row->isVisible() && row->accessibleName() == kv::t(QStringLiteral("expensesByType")))
                byType = row;
        return byType != nullptr;
    });
    if (!byType)
        return screenshotsStopped("expense reports", "the report centre's expenses by type");
    saveScreenshot(opened->window, folder, language, QStringLiteral("expenses"), QStringLiteral("report-centre"));
    QTest::mouseClick(byType, Qt::LeftButton);
    settle(2500);
    auto* screen = findVisible<ExpenseReportsScreen>(opened->window, QString());
    if (!screen)
        return screenshotsStopped("expense reports", "the expense reports screen");
    saveScreenshot(opened->window, folder, language, QStringLiteral("expenses"), QStringLiteral("by-type"));
    screen->selectTab(QStringLiteral("expense_by_month"));
    settle(1500);
    saveScreenshot(opened->window, folder, language, QStringLiteral("expenses"), QStringLiteral("by-month"));
    screen->columnFilter(1)->toggle(kv::t(QStringLiteral("count")));
    settle(800);
    saveScreenshot(opened->window, folder, language, QStringLiteral("expenses"), QStringLiteral("by-month-count-hidden"));
    // The preview is a dialog of its own: pictured, then closed.
    QTimer::singleShot(2500, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
                saveScreenshot(dialog, folder, language, QStringLiteral("expenses"), QStringLiteral("by-month-preview"));
                dialog->reject();
            }
    });
    screen->printButton(1)->click();
    settle(1000);
    // Back to the report centre (the sidebar is drawn anew meanwhile), then the audit reports.
    reports = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/reports"));
    if (!reports)
        return screenshotsStopped("audit reports", "the sidebar's reports entry");
    reports->click();
    settle(1500);
    QWidget* trail = nullptr;
    waitFor([&] {
        for (QWidget* row : opened->window->findChildren<QWidget*>(QStringLiteral("reportsHubRow")))
            if (row->isVisible() && row->accessibleName() == kv::t(QStringLiteral("auditTrail")))
                trail = row;
        return trail != nullptr;
    });
    if (!trail)
        return screenshotsStopped("audit reports", "the report centre's audit trail");
    QTest::mouseClick(trail, Qt::LeftButton);
    settle(2500);
    auto* audit = findVisible<AuditReportsScreen>(opened->window, QString());
    if (!audit)
        return screenshotsStopped("audit reports", "the audit reports screen");
    // Each tab, then its print preview (a dialog of its own: pictured, then closed).
    for (const char* tab : {"auditTrail", "transactionHistory", "deletedRecords", "modifiedRecords", "loginActivity"}) {
        const QString id = QString::fromLatin1(tab);
        audit->selectTab(id);
        settle(1500);
        saveScreenshot(opened->window, folder, language, QStringLiteral("audit"), id);
        QTimer::singleShot(2500, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
                    saveScreenshot(dialog, folder, language, QStringLiteral("audit"), id + QStringLiteral("-preview"));
                    dialog->reject();
                }
        });
        ReportPrintButton* print = audit->printButton(reportTabIndex(audit->state().tabs(), id));
        if (print && print->isEnabled())
            print->click();
        settle(1000);
    }
    std::printf("expense reports: %s done\n", qPrintable(language));
    return 0;
}
