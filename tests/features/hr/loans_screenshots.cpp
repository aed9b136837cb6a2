// Opens a new business, signs in, reaches "/hr" from the sidebar, picks the loans tab and saves
// pictures of the list wide and narrow, the form new, refused and filled, the list after the save,
// and the saved loan's voucher drawn from its PDF, in one language.
// Usage: loans_screenshots <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/hr/employee_service.h"
#include "domain/payroll/loan_voucher_data.h"
#include "features/hr/loan_form.h"
#include "features/hr/loans_tab.h"
#include "features/hr/salary_tax_tab.h"
#include "ui/widgets/hr_controls.h"
#include "print/loan_voucher_pdf.h"
#include "print/pdf_fonts.h"
#include "print/statement_pdf.h"
#include "support/signed_in_program.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPdfDocument>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs one long script in main against a newly opened business: staff records are put straight
// into the database, then the real widgets are clicked and typed into, with a picture taken after
// each stage. The order matters, because later stages use what earlier ones left behind: the loan
// saved through the form is the row whose voucher is printed, and the same employee owes the tax
// shown at the end. These globals are set early in main and read by loanShot and by the callbacks.
// Most steps that fail to appear end the run through screenshotsStopped with a few words saying
// which one.
QString shotFolder;
QString shotLanguage;
// Borrowed from the SignedInProgram that main holds in a unique_ptr, so it is usable only while
// that object lives.
MainWindow* shotWindow = nullptr;

// Pictures the main window. The print preview and the tax dialog are windows of their own, so they
// call saveScreenshot directly.
void loanShot(const QString& name)
{
    saveScreenshot(shotWindow, shotFolder, shotLanguage, QStringLiteral("loans"), name);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shotFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/loan-shots");
    shotLanguage = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(shotFolder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const char* failedStep = "";
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(shotLanguage, failedStep);
    if (!opened)
        return screenshotsStopped("loans", failedStep);
    shotWindow = opened->window;

    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    // The business has just been made, so its tenant id is read back from the account with code
    // 1000 in its chart.
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1")).scalar().toText();
    // True for every language but en, so ps and fa share the same sample names while the interface
    // still follows shotLanguage.
    const bool dari = shotLanguage != u"en";
    // These ids are named by the employee below, so the three rows have to exist before the
    // employee is created.
    db->transaction([&] {
        db->departments().insert(
            DepartmentsCompanion::insert(QStringLiteral("d1"), tenant, dari ? QStringLiteral("فروش") : QStringLiteral("Sales")));
        db->designations().insert(DesignationsCompanion::insert(QStringLiteral("g1"), tenant,
                                                                dari ? QStringLiteral("صندوق‌دار") : QStringLiteral("Cashier")));
        db->shifts().insert(
            ShiftsCompanion::insert(QStringLiteral("s1"), tenant, dari ? QStringLiteral("روز") : QStringLiteral("Day"), 480, 1020));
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
    in.presentAddress = dari ? QStringLiteral("شهر نو، کابل") : QStringLiteral("Shar-e Naw, Kabul");
    in.permanentAddress = in.presentAddress;
    in.maritalStatus = QStringLiteral("single");
    in.nationalId = QStringLiteral("1400-1000");
    in.joiningDate = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    in.status = QStringLiteral("active");
    in.payslipType = QStringLiteral("monthly");
    in.salary = 25000;
    in.taxType = QStringLiteral("percent");
    // Ten percent of the 25000 salary is 2500, the tax_deduction written in the payroll row
    // further down.
    in.taxValue = 10;
    // The returned id is kept for two uses: picking the borrower in the form and owning the
    // payroll row.
    const QString employee = EmployeeService(*db, tenant).create(in);

    auto* entry = findVisible<QToolButton>(shotWindow, QStringLiteral("nav:/hr"));
    if (!entry)
        return screenshotsStopped("loans", "the sidebar's HR entry");
    entry->click();
    settle(600);
    // Pictures named wide are taken at 1366 pixels and those named narrow at 800.
    shotWindow->resize(1366, 768);
    auto* hub = findVisible<TabHubShell>(shotWindow, QString());
    if (!hub)
        return screenshotsStopped("loans", "the HR hub");
    QToolButton* loansButton = nullptr;
    // The tab is found by its translated label, so the search works in each language. The loop has
    // no break: if two labels held the text, the last would win.
    for (QToolButton* button : hub->tabButtons())
        if (button->text().contains(kv::t(QStringLiteral("hrLoans"))))
            loansButton = button;
    if (!loansButton)
        return screenshotsStopped("loans", "the loans tab");
    loansButton->click();
    settle(600);
    auto* tab = findVisible<LoansTab>(shotWindow, QString());
    // Waiting for delivered() keeps the first picture from being taken before the list has its
    // answer.
    if (!tab || !waitFor([tab] { return tab->state().delivered(); }))
        return screenshotsStopped("loans", "the loans list");
    loanShot(QStringLiteral("wide-empty"));

    tab->openNew();
    if (!waitFor([tab] { return tab->form() != nullptr; }))
        return screenshotsStopped("loans", "the loan form");
    settle(500);
    // Taken only after the wait has seen a form. The tab's form() is null again once the save
    // succeeds, so this pointer must not be used after the second save().
    LoanForm* form = tab->form();
    loanShot(QStringLiteral("wide-form-new"));
    form->pickEmployee(employee);
    // Letters are no amount, so the first save is refused and the form stays open for the next
    // picture.
    QTest::keyClicks(form->amountField(), QStringLiteral("abc"));
    form->save();
    settle(500);
    loanShot(QStringLiteral("wide-form-refused"));
    form->amountField()->clear();
    QTest::keyClicks(form->amountField(), QStringLiteral("12000"));
    // A new form already holds a count of 1; typing 6 without clearing would give a two-digit
    // count. With 6, the 12000 splits into instalments of 2000.
    form->countField()->clear();
    QTest::keyClicks(form->countField(), QStringLiteral("6"));
    form->descriptionField()->setText(dari ? QStringLiteral("عروسی") : QStringLiteral("Wedding"));
    settle(400);
    loanShot(QStringLiteral("wide-form-filled"));
    shotWindow->resize(800, 768);
    settle(600);
    loanShot(QStringLiteral("narrow-form-filled"));
    shotWindow->resize(1366, 768);
    settle(400);
    form->save();
    // Both conditions are needed: the form has closed, and the list has been read again with the
    // new loan in it. The voucher steps below rely on that row being there.
    if (!waitFor([tab] { return tab->form() == nullptr && tab->state().result().slice.total == 1; }))
        return screenshotsStopped("loans", "the saved loan");
    settle(600);
    loanShot(QStringLiteral("wide-list"));
    shotWindow->resize(800, 768);
    settle(600);
    loanShot(QStringLiteral("narrow-list"));

    // The row's print button, as a user presses it: the preview opens, makes the voucher off the
    // interface thread, is pictured and writes its PDF to a file, which is drawn as a picture.
    auto* rowActions = findVisible<DepotEditDeleteButtons>(shotWindow, QStringLiteral("loanRowActions"));
    if (!rowActions || !rowActions->printButton())
        return screenshotsStopped("loans", "the row's print button");
    const QString printedPath = shotFolder + QStringLiteral("/loans-%1-voucher-printed.pdf").arg(shotLanguage);
    // A file left by an earlier run would otherwise be able to pass for this run's voucher.
    QFile::remove(printedPath);
    bool previewSaved = false;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<PrintPreviewDialog*>(top);
            // Any other window, or a preview still making its PDF, is passed over; the next tick,
            // 100 ms later, looks again.
            if (!preview || !preview->isVisible() || preview->isLoading() || preview->pdfBytes().isEmpty())
                continue;
            // Stopped before settle(), which lets events run: another tick would enter this
            // handler again while it is still at work. The stopped timer is also what the wait
            // after the click looks for.
            poll.stop();
            settle(400);
            saveScreenshot(preview, shotFolder, shotLanguage, QStringLiteral("loans"), QStringLiteral("voucher-preview"));
            previewSaved = preview->saveTo(printedPath);
            // Closes the preview, which also ends its event loop if it was opened modally.
            preview->reject();
            return;
        }
    });
    // Started before the click because a modal dialog keeps click() from returning until it
    // closes. The timer still fires inside the dialog's own event loop.
    poll.start();
    rowActions->printButton()->click();
    // The stopped timer shows that a preview was found, and previewSaved that its file was
    // written; either one alone would not be enough.
    if (!waitFor([&] { return !poll.isActive(); }) || !previewSaved)
        return screenshotsStopped("loans", "the voucher printed from the preview");
    settle(400);
    {
        QPdfDocument printed;
        printed.load(printedPath);
        // A PDF that failed to load has no pages, so this catches a broken file as well as an
        // empty one.
        if (printed.pageCount() < 1)
            return screenshotsStopped("loans", "the printed voucher's pages");
        // chopped(4) drops ".pdf", so the picture lies beside the PDF under the same name.
        printed.render(0, (printed.pagePointSize(0) * 1.5).toSize()).save(printedPath.chopped(4) + QStringLiteral(".png"));
    }

    // The voucher as the preview makes it, in the screen's language, drawn as a picture.
    const HrLoan loan = tab->state().result().slice.rows.front().loan;
    const auto data = loadLoanVoucherData(*db, tenant, loan.id);
    if (!data)
        return screenshotsStopped("loans", "the voucher's data");
    const PdfLookup lookup = statementPrintLookup(shotLanguage);
    // The same voucher is built once for each paper size, written to disk and read back from there
    // for its picture.
    for (const auto& [format, tag] : {std::pair{a4PageFormat(), "a4"}, std::pair{a5PageFormat(), "a5"}}) {
        const QByteArray pdf = buildLoanVoucherPdf(*data, PrintLetterhead::load(*db), shotLanguage,
                                                   [lookup](const QString& key) { return lookup(key); }, format);
        const QString path = shotFolder + QStringLiteral("/loans-%1-voucher-%2.pdf").arg(shotLanguage, QString::fromLatin1(tag));
        QFile file(path);
        // A short write counts as a failure too, so a cut-off PDF is never drawn.
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
            return screenshotsStopped("loans", "the voucher file");
        // Closing flushes the buffered bytes, which must be on disk before QPdfDocument opens the
        // same path.
        file.close();
        QPdfDocument document;
        document.load(path);
        // Points times 1.5 gives pixels: an A4 page of about 595 by 842 points becomes about 893
        // by 1263.
        const QSizeF size = document.pagePointSize(0) * 1.5;
        document.render(0, size.toSize()).save(path.chopped(4) + QStringLiteral(".png"));
    }

    // The salary tax tab: a month's tax owed, paid from the cash box, then listed.
    db->customStatement(QStringLiteral("INSERT INTO payroll_records (id, tenant_id, employee_id, calendar, period_year, period_month, "
                                       "period_start, period_end, payslip_type, basic_salary, earnings, deductions, tax_deduction, status) "
                                       "VALUES ('pay-1', ?, ?, 'hijri', 1405, 9, 1763000000, 1765500000, 'monthly', 25000, 25000, "
                                       "2500, 2500, 'unpaid')"),
                        {tenant, employee}, {QStringLiteral("payroll_records")});
    shotWindow->resize(1366, 768);
    QToolButton* taxButton = nullptr;
    for (QToolButton* button : hub->tabButtons())
        if (button->text().contains(kv::t(QStringLiteral("salaryTax"))))
            taxButton = button;
    if (!taxButton)
        return screenshotsStopped("loans", "the salary tax tab");
    taxButton->click();
    settle(600);
    auto* taxTab = findVisible<SalaryTaxTab>(shotWindow, QString());
    // Waits for a month as well as for delivery, since payNow below takes the first one with
    // front().
    if (!taxTab || !waitFor([taxTab] { return taxTab->delivered() && !taxTab->view().months.empty(); }))
        return screenshotsStopped("loans", "the salary tax months");
    settle(400);
    loanShot(QStringLiteral("wide-salary-tax"));
    // Has to be set before payNow. It plays the user's part: shows the dialog, pictures it,
    // submits it and hands the result back to the tab.
    taxTab->setDialogRunner([](PayTaxDialog& dialog) -> std::optional<PayTaxDialogState::Result> {
        dialog.show();
        settle(400);
        saveScreenshot(&dialog, shotFolder, shotLanguage, QStringLiteral("loans"), QStringLiteral("pay-tax-dialog"));
        // An account the dialog has already chosen is kept; otherwise the first item of its first
        // search list is taken.
        if (!dialog.state().account && !dialog.findChildren<HrSearchSelect*>().isEmpty()) {
            const QStringList items = dialog.findChildren<HrSearchSelect*>().front()->items();
            if (!items.isEmpty())
                dialog.chooseAccount(items.front());
        }
        dialog.submit();
        return dialog.result();
    });
    taxTab->payNow(taxTab->view().months.front());
    waitFor([taxTab] { return taxTab->view().payments.size() == 1; });
    settle(600);
    loanShot(QStringLiteral("wide-salary-tax-paid"));
    shotWindow->resize(800, 768);
    settle(600);
    loanShot(QStringLiteral("narrow-salary-tax-paid"));
    return 0;
}
