// Opens a new business, signs in, reaches "/hr" from the sidebar, opens the payroll tab with last
// month's payslips and a payslip's page from its row, corrects its earnings and narration, asks
// to leave and is asked about them first, saves them, then prints the payslip and the employee's payroll ledger to PDF files (each also
// drawn as a picture), in one language.
// Usage: payslip_screenshots <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/hr/employee_service.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/payroll/payroll_service.h"
#include "features/hr/payroll_detail_page.h"
#include "features/hr/payroll_tab.h"
#include "print/pdf_fonts.h"
#include "support/signed_in_program.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Set by main before the first picture and read by both helpers and the timer callbacks.
QString shotFolder;
QString shotLanguage;
MainWindow* shotWindow = nullptr;

// Pictures the main window only; the question and the print preview are windows of their own and
// are passed to saveScreenshot directly.
void payslipShot(const QString& name)
{
    saveScreenshot(shotWindow, shotFolder, shotLanguage, QStringLiteral("payslip"), name);
}

// The preview that opens, its document made: written to the folder and its first pages drawn.
bool keepPrint(const QString& name)
{
    // Meant to run from a timer while the preview's own loop is running. The preview is looked for
    // among the top-level windows, because the click that opens it returns no pointer to it.
    PrintPreviewDialog* preview = nullptr;
    // A visible preview may still be making its document, so it counts only once loading is over
    // and there are bytes to save.
    if (!waitFor([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<PrintPreviewDialog*>(top); dialog && dialog->isVisible() && !dialog->isLoading()
                                                                           && !dialog->pdfBytes().isEmpty())
                    preview = dialog;
            return preview != nullptr;
        }))
        return false;
    settle(500);
    saveScreenshot(preview, shotFolder, shotLanguage, QStringLiteral("payslip"), name + QStringLiteral("-preview"));
    const QString file = QDir(shotFolder).filePath(shotLanguage + u'-' + name + QStringLiteral(".pdf"));
    if (!preview->saveTo(file))
        return false;
    std::printf("%s\n", qPrintable(file));
    QPdfDocument document;
    document.load(file);
    // At most two pages are drawn, fewer when the document is shorter.
    for (int page = 0; page < std::min(2, document.pageCount()); ++page) {
        const QSizeF points = document.pagePointSize(page);
        // Page sizes are in points, 72 to the inch, so 1.6 pixels a point turns an A4 page of 595
        // by 842 into a picture of 952 by 1347.
        const QImage image = document.render(page, (points * 1.6).toSize());
        const QString picture =
            QDir(shotFolder).filePath(shotLanguage + u'-' + name + QStringLiteral("-page%1.png").arg(page + 1));
        image.save(picture);
        std::printf("%s\n", qPrintable(picture));
    }
    // Closing ends the preview's loop, which lets the click that opened it return in main.
    preview->close();
    settle(300);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shotFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/payslip-shots");
    shotLanguage = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(shotFolder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const char* failedStep = "";
    // Kept until main ends, because shotWindow points to a window that belongs to it. On failure
    // failedStep names the step that stopped.
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(shotLanguage, failedStep);
    if (!opened)
        return screenshotsStopped("payslip", failedStep);
    shotWindow = opened->window;

    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    // The business's id is read back from one of its own accounts, since the rows added below must
    // carry the same tenant to appear in its screens.
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1")).scalar().toText();
    // True for every language but English, so a Pashto run gets the same sample names as a Dari
    // one.
    const bool dari = shotLanguage != u"en";
    // These three rows come before the employee, who refers to them by the ids d1, g1 and s1.
    db->transaction([&] {
        db->departments().insert(
            DepartmentsCompanion::insert(QStringLiteral("d1"), tenant, dari ? QStringLiteral("فروش") : QStringLiteral("Sales")));
        db->designations().insert(DesignationsCompanion::insert(
            QStringLiteral("g1"), tenant, dari ? QStringLiteral("صندوق‌دار") : QStringLiteral("Cashier")));
        db->shifts().insert(ShiftsCompanion::insert(QStringLiteral("s1"), tenant, dari ? QStringLiteral("روز") : QStringLiteral("Day"), 480, 1020));
    });
    EmployeeInput in;
    in.shiftId = QStringLiteral("s1");
    in.departmentId = QStringLiteral("d1");
    in.designationId = QStringLiteral("g1");
    in.name = dari ? QStringLiteral("احمد رحیمی") : QStringLiteral("Ahmad Rahimi");
    in.email = QStringLiteral("ahmad@shop.af");
    in.phone = QStringLiteral("+93700100000");
    in.emergencyContact = QStringLiteral("+93799000000");
    in.gender = QStringLiteral("male");
    in.dateOfBirth = QDateTime(QDate(1990, 1, 5), QTime(0, 0));
    in.presentAddress = QStringLiteral("Kabul");
    in.permanentAddress = in.presentAddress;
    in.maritalStatus = QStringLiteral("single");
    in.nationalId = QStringLiteral("1400-1001");
    in.joiningDate = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    in.payslipType = QStringLiteral("monthly");
    in.salary = 24000;
    in.taxValue = 10;
    const QString employee = EmployeeService(*db, tenant).create(in);
    // Three months of payslips, the latest with overtime, so the ledger has rows.
    const QDate today = QDate::currentDate();
    // Runs from the oldest month to the latest. addMonths shortens the day where it must, so no
    // month is skipped: on 31 May the steps give 28 February (29 in a leap year), 31 March and 30
    // April.
    for (int back = 3; back >= 1; --back) {
        const QDate month = today.addMonths(-back);
        const auto period = payrollPeriod(QStringLiteral("gregorian"), month.year(), month.month());
        // The overtime goes in before generate() runs for that month, so that the payslip can take
        // it in. It falls on the tenth day of the period.
        if (back == 1)
            db->overtimeEntries().insert(OvertimeEntriesCompanion::insert(QStringLiteral("ot-1"), tenant, employee,
                                                                          QDateTime(period->periodStart.date().addDays(9), QTime(0, 0)),
                                                                          QStringLiteral("fixed"), 1500));
        PayrollService(*db, tenant, QStringLiteral("owner")).generate(db->employees().select(), *period);
    }

    auto* entry = findVisible<QToolButton>(shotWindow, QStringLiteral("nav:/hr"));
    if (!entry)
        return screenshotsStopped("payslip", "the sidebar's HR entry");
    entry->click();
    settle(600);
    shotWindow->resize(1366, 768);
    auto* hub = findVisible<TabHubShell>(shotWindow, QString());
    if (!hub)
        return screenshotsStopped("payslip", "the HR hub");
    // The tab is found by its label in the current language, not by a fixed position. If no label
    // matches, nothing is selected and the wait for the payroll tab below reports it.
    const QList<QToolButton*> buttons = hub->tabButtons();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i] && buttons[i]->text().contains(kv::t(QStringLiteral("hrPayroll")))) {
            hub->select(i);
            break;
        }
    settle(600);
    PayrollTab* tab = findVisible<PayrollTab>(shotWindow, QString());
    // The result is read only after delivery, hence the order of the checks. An empty list does
    // not count, as a row is needed to open a payslip from.
    if (!tab || !waitFor([tab] { return tab->state().delivered() && !tab->state().result().slice.rows.isEmpty(); }))
        return screenshotsStopped("payslip", "the payroll tab");
    settle(400);
    payslipShot(QStringLiteral("list"));

    auto* open = findVisible<QPushButton>(shotWindow, QStringLiteral("payrollOpen"));
    if (!open)
        return screenshotsStopped("payslip", "the open button");
    open->click();
    // detailPage() is tested first because it can be null until the page has been made.
    if (!waitFor([tab] { return tab->detailPage() && tab->detailPage()->bodyShown(); }))
        return screenshotsStopped("payslip", "the payslip page");
    PayrollDetailPage* page = tab->detailPage();
    settle(500);
    payslipShot(QStringLiteral("page"));

    // A correction as typed: the earnings raised and a narration, then Save.
    page->earningsField()->setFocus();
    // With the old amount selected, the typed one replaces it instead of being added to its
    // digits.
    page->earningsField()->selectAll();
    QTest::keyClicks(page->earningsField(), QStringLiteral("26,000"));
    page->narrationField()->setFocus();
    // Letters outside ASCII go in as the input method hands them over, not as key codes.
    for (const QChar letter : dari ? QStringLiteral("پاداش ماه") : QStringLiteral("Month bonus")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        // sendEvent delivers the event before it returns, so an event on the stack is enough, and
        // the letters arrive in order.
        QApplication::sendEvent(page->narrationField(), &press);
    }
    settle(300);
    payslipShot(QStringLiteral("page-typed"));
    // Back with the correction unsaved: the question, kept as a picture and cancelled from inside
    // its loop, leaves the page as typed.
    QWidget* formPage = tab->findChild<QWidget*>(QStringLiteral("payrollDetailFormPage"));
    // Only direct children are searched, which leaves out tool buttons deeper in the form. Exactly
    // one must remain, so a second button added at this level stops the run rather than being
    // clicked by mistake.
    const auto arrows = formPage ? formPage->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly) : QList<QToolButton*>();
    if (arrows.size() != 1)
        return screenshotsStopped("payslip", "the back arrow");
    bool asked = false;
    // Armed before the click, because the click does not return while the question is open; the
    // callback then runs inside the question's loop. Without a cancel button it returns early and
    // asked stays false.
    QTimer::singleShot(300, [&asked] {
        QWidget* question = QApplication::activeModalWidget();
        auto* cancel = question ? question->findChild<QPushButton*>(QStringLiteral("cancel")) : nullptr;
        if (!cancel)
            return;
        settle(300);
        saveScreenshot(question, shotFolder, shotLanguage, QStringLiteral("payslip"), QStringLiteral("back-question"));
        asked = true;
        cancel->click();
    });
    arrows.front()->click();
    // Reached once the question has closed. Both must hold: the question was seen, and the very
    // same page is still open with its typed figures.
    if (!asked || tab->detailPage() != page)
        return screenshotsStopped("payslip", "the question before typed figures are dropped");
    findVisible<QPushButton>(shotWindow, QStringLiteral("payrollDetailSave"))->click();
    // The page stops holding unsaved input once the correction is stored, so this waits for the
    // save itself, not just for the click.
    if (!waitFor([&] { return !page->holdsUnsavedInput(); }))
        return screenshotsStopped("payslip", "the saved correction");
    settle(600);
    payslipShot(QStringLiteral("page-saved"));

    // The preview runs its own loop: it is kept and closed from inside it.
    for (const auto& [button, name] : {std::pair{"payrollDetailPrintPayslip", "payslip-print"}, std::pair{"payrollDetailPrintLedger", "ledger-print"}}) {
        bool kept = false;
        // As with the question, the timer has to be set before the click that blocks. The name is
        // copied into the callback, while kept is shared so that the result comes back here.
        QTimer::singleShot(300, [&kept, name = QString::fromLatin1(name)] { kept = keepPrint(name); });
        findVisible<QPushButton>(shotWindow, QString::fromLatin1(button))->click();
        // Normally kept is already true when the click returns; the wait covers a preview that is
        // handled later. On failure the print's name tells which of the two stopped.
        if (!waitFor([&] { return kept; }, 30000))
            return screenshotsStopped("payslip", name);
        settle(300);
    }
    // Sends out the printed file paths before the program and its window are torn down.
    std::fflush(stdout);
    return 0;
}
