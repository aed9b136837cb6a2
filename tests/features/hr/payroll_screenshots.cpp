// Opens a new business, signs in, reaches "/hr" from the sidebar, opens the payroll tab and
// saves pictures of it empty, of the generate dialog, of the month generated (wide and narrow),
// of the pay dialog, of one payslip paid through it and taken back through the list, and of the
// advances tab with an advance paid through its form and deleted, in one language.
// Usage: payroll_screenshots <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/hr/employee_service.h"
#include "domain/payroll/payroll_service.h"
#include "features/hr/generate_payroll_dialog.h"
#include "features/hr/advances_tab.h"
#include "features/hr/payroll_pay_dialog.h"
#include "features/hr/payroll_tab.h"
#include "print/pdf_fonts.h"
#include "support/signed_in_program.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>

namespace {

// Set by main and read by payrollShot, the tab-opening lambda and the delete timer's callback,
// which capture nothing and so depend on these being file-wide.
QString shotFolder;
QString shotLanguage;
// Null until main has signed in, and borrowed from the SignedInProgram main holds, so pictures
// start after sign-in and end before main returns.
MainWindow* shotWindow = nullptr;

// Takes the main window whole. The dialogs are windows of their own, so main passes those to
// saveScreenshot directly under the same "payroll" group.
void payrollShot(const QString& name)
{
    saveScreenshot(shotWindow, shotFolder, shotLanguage, QStringLiteral("payroll"), name);
}

} // namespace

// Runs as one chain in which later steps use what earlier ones left: the employees make the
// payslips, one payslip is paid, and that same one is taken back. A step that doesn't arrive ends
// the run with the value of screenshotsStopped, named after the step; 0 is returned after the last
// picture.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shotFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/payroll-shots");
    shotLanguage = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    // mkpath also makes missing parent folders and accepts a folder that already exists, so a
    // second run can use the same one.
    QDir().mkpath(shotFolder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const char* failedStep = "";
    // Declared after app, so it is destroyed before it: widgets must be gone before the
    // QApplication is. It also has to live to the end of main because shotWindow comes from it.
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(shotLanguage, failedStep);
    if (!opened)
        return screenshotsStopped("payroll", failedStep);
    shotWindow = opened->window;

    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    // The business was just created, so its id is read back from its own account 1000; the rows
    // inserted below carry it.
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1")).scalar().toText();
    // True for "ps" as well as "fa": both runs get the same Dari names and, later, the hijri
    // calendar.
    const bool dari = shotLanguage != u"en";
    // One transaction, so the three rows are stored together or not at all. Their fixed ids d1, g1
    // and s1 are the ones the employees below refer to.
    db->transaction([&] {
        db->departments().insert(
            DepartmentsCompanion::insert(QStringLiteral("d1"), tenant, dari ? QStringLiteral("فروش") : QStringLiteral("Sales")));
        db->designations().insert(DesignationsCompanion::insert(
            QStringLiteral("g1"), tenant, dari ? QStringLiteral("صندوق‌دار") : QStringLiteral("Cashier")));
        db->shifts().insert(ShiftsCompanion::insert(QStringLiteral("s1"), tenant, dari ? QStringLiteral("روز") : QStringLiteral("Day"), 480, 1020));
    });
    const QStringList names = dari ? QStringList{QStringLiteral("احمد رحیمی"), QStringLiteral("زهرا نوری"), QStringLiteral("کریم حکیمی")}
                                   : QStringList{QStringLiteral("Ahmad Rahimi"), QStringLiteral("Zahra Noori"), QStringLiteral("Karim Hakimi")};
    for (int i = 0; i < 6; ++i) {
        EmployeeInput in;
        in.shiftId = QStringLiteral("s1");
        in.departmentId = QStringLiteral("d1");
        in.designationId = QStringLiteral("g1");
        // Three names serve six employees: i = 3 wraps round to the first name and gives "Ahmad
        // Rahimi 4", so the number keeps the names distinct.
        in.name = names[i % names.size()] + QStringLiteral(" %1").arg(i + 1);
        in.email = QStringLiteral("staff%1@shop.af").arg(i + 1);
        in.phone = QStringLiteral("+93700%1").arg(100000 + i);
        in.emergencyContact = QStringLiteral("+93799000000");
        in.gender = QStringLiteral("male");
        // The month is 1 + i, January to June for the six employees; from a thirteenth on, the
        // month would be 13 and the date invalid.
        in.dateOfBirth = QDateTime(QDate(1990, 1 + i, 5), QTime(0, 0));
        in.presentAddress = QStringLiteral("Kabul");
        in.permanentAddress = in.presentAddress;
        in.maritalStatus = QStringLiteral("single");
        in.nationalId = QStringLiteral("1400-%1").arg(1000 + i);
        in.joiningDate = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
        in.payslipType = QStringLiteral("monthly");
        in.salary = 20000 + 1000 * i;
        in.taxValue = 10;
        EmployeeService(*db, tenant).create(in);
    }

    // Found by its route and not by its label, so the lookup is the same in every language.
    auto* entry = findVisible<QToolButton>(shotWindow, QStringLiteral("nav:/hr"));
    if (!entry)
        return screenshotsStopped("payroll", "the sidebar's HR entry");
    entry->click();
    settle(600);
    shotWindow->resize(1366, 768);
    // Called twice, and looks up the hub anew both times because the page is left in between. The
    // tab is found by its translated label, so its position may change. Null means there is no
    // hub, or no payroll tab is showing after the switch.
    const auto openPayrollTab = []() -> PayrollTab* {
        auto* hub = findVisible<TabHubShell>(shotWindow, QString());
        if (!hub)
            return nullptr;
        const QList<QToolButton*> buttons = hub->tabButtons();
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i] && buttons[i]->text().contains(kv::t(QStringLiteral("hrPayroll")))) {
                hub->select(i);
                break;
            }
        settle(600);
        return findVisible<PayrollTab>(shotWindow, QString());
    };
    PayrollTab* tab = openPayrollTab();
    // The list is read asynchronously; a picture taken before the first delivery could show a list
    // still loading instead of an empty one.
    if (!tab || !waitFor([tab] { return tab->state().delivered(); }))
        return screenshotsStopped("payroll", "the payroll tab");
    payrollShot(QStringLiteral("wide-empty"));

    tab->openGenerate();
    settle(500);
    GeneratePayrollDialog* dialog = tab->generateDialog();
    if (!dialog)
        return screenshotsStopped("payroll", "the generate dialog");
    if (dari)
        dialog->pickCalendar(QStringLiteral("hijri"));
    settle(300);
    // Taken before confirm, which leads to the dialog closing; the dialog pointer is not used
    // after that.
    saveScreenshot(dialog, shotFolder, shotLanguage, QStringLiteral("payroll"), QStringLiteral("generate-dialog"));
    dialog->confirm();
    // The generation ending and the dialog closing don't yet mean the list has been read again, so
    // rows are waited for too; otherwise the picture could still show the empty list.
    if (!waitFor([tab] { return !tab->generating() && !tab->generateDialog() && !tab->state().result().slice.rows.isEmpty(); }))
        return screenshotsStopped("payroll", "the generated month");
    settle(600);
    // The tab draws a table from 1000 pixels of its own width and cards below that, so the 800
    // pass is there for the cards.
    for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{800, "narrow"}}) {
        shotWindow->resize(width, 768);
        settle(600);
        payrollShot(QString::fromLatin1(tag) + QStringLiteral("-generated"));
    }
    shotWindow->resize(1366, 768);

    // One payslip paid as a user pays it: its pay button, the dialog, an account, pay now.
    const auto till = db->accounts().select(Query{.where = QStringLiteral("\"type\" = 'cash' AND \"tenant_id\" = ? AND \"is_deleted\" = 0"),
                                                  .args = {tenant}, .limit = 1});
    // This account pays both the payslip here and the advance further down, so nothing after this
    // point works without it.
    if (till.empty())
        return screenshotsStopped("payroll", "the till");
    auto* pay = findVisible<QPushButton>(shotWindow, QStringLiteral("payrollMarkPaid"));
    if (!pay)
        return screenshotsStopped("payroll", "the mark-paid button");
    pay->click();
    // An open dialog is not enough: it must also report itself settled before an account is picked
    // in it.
    if (!waitFor([tab] { return tab->payDialog() && tab->payDialog()->settled(); }))
        return screenshotsStopped("payroll", "the pay dialog");
    PayrollPayDialog* payDialog = tab->payDialog();
    payDialog->pickAccount(till.front().id);
    settle(500);
    saveScreenshot(payDialog, shotFolder, shotLanguage, QStringLiteral("payroll"), QStringLiteral("pay-dialog"));
    payDialog->payNow();
    const QString first = tab->state().result().slice.rows.front().payslip.id;
    // Checked in the database and not on the screen. No payslip of this new business was paid
    // before, so a count of exactly 1 is this payment.
    if (!waitFor([&] { return db->payrollRecords().count(Query{.where = QStringLiteral("\"status\" = 'paid'")}) == 1; }))
        return screenshotsStopped("payroll", "the payment");
    Q_UNUSED(first);
    settle(800);
    payrollShot(QStringLiteral("wide-one-paid"));
    // The payment as the books show it: the journal book and the cash accounts.
    for (const char* route : {"journal", "accounts"}) {
        // A route without a visible sidebar entry is passed over: its picture is not taken and the
        // run goes on.
        if (auto* nav = findVisible<QToolButton>(shotWindow, QStringLiteral("nav:/") + QLatin1String(route))) {
            nav->click();
            settle(1200);
            payrollShot(QStringLiteral("books-") + QLatin1String(route));
        }
    }
    findVisible<QToolButton>(shotWindow, QStringLiteral("nav:/hr"))->click();
    settle(600);
    // The pointer is fetched again, since the earlier one dates from before the HR page was left.
    tab = openPayrollTab();
    if (!tab || !waitFor([tab] { return tab->state().delivered(); }))
        return screenshotsStopped("payroll", "the payroll tab again");
    settle(600);
    // One payslip is paid at this point, so the button found belongs to it.
    auto* unpay = findVisible<QPushButton>(shotWindow, QStringLiteral("payrollMarkUnpaid"));
    if (!unpay)
        return screenshotsStopped("payroll", "the mark-unpaid button");
    unpay->click();
    settle(900);
    payrollShot(QStringLiteral("wide-unpaid-again"));

    // The advances tab: one advance paid from the till through its form, then deleted.
    auto* hub = findVisible<TabHubShell>(shotWindow, QString());
    // Without a hub the list is empty and the loop does nothing; the check on the advances tab
    // below then reports the failure.
    const QList<QToolButton*> buttons = hub ? hub->tabButtons() : QList<QToolButton*>{};
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i] && buttons[i]->text().contains(kv::t(QStringLiteral("hrAdvances")))) {
            hub->select(i);
            break;
        }
    settle(600);
    AdvancesTab* advances = findVisible<AdvancesTab>(shotWindow, QString());
    if (!advances || !waitFor([advances] { return advances->state().delivered(); }))
        return screenshotsStopped("payroll", "the advances tab");
    payrollShot(QStringLiteral("advances-empty"));
    advances->openNew();
    if (!waitFor([advances] { return advances->formReady(); }))
        return screenshotsStopped("payroll", "the advance form");
    // Ordered by name so that the same employee is picked on every run in a language.
    const auto staff = db->employees().select(Query{.orderBy = QStringLiteral("\"name\""), .limit = 1});
    advances->pickEmployee(staff.front().id);
    advances->pickAccount(till.front().id);
    // Entered as text with its thousands comma, so the form's own reading of the amount is part of
    // the run.
    advances->setAmountText(QStringLiteral("1,500"));
    settle(600);
    payrollShot(QStringLiteral("advance-form"));
    advances->save();
    // Waits for the form to close and for the list to be read again with the new advance, so the
    // next picture shows both.
    if (!waitFor([advances] { return !advances->state().formOpen() && advances->state().result().slice.total == 1; }))
        return screenshotsStopped("payroll", "the advance saved");
    settle(600);
    payrollShot(QStringLiteral("advances-one"));
    // The delete question is answered yes once it shows, after its picture.
    QTimer::singleShot(700, [] {
        if (auto* ask = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            saveScreenshot(ask, shotFolder, shotLanguage, QStringLiteral("payroll"), QStringLiteral("advance-delete-question"));
            ask->accept();
        }
    });
    // The list total is 1 here, so the front row is the advance just saved.
    advances->deleteAdvance(advances->state().result().slice.rows.front());
    if (!waitFor([advances] { return advances->state().result().slice.total == 0; }))
        return screenshotsStopped("payroll", "the advance deleted");
    settle(600);
    payrollShot(QStringLiteral("advances-deleted"));
    return 0;
}
