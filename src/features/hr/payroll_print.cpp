/*
 * Takes a payslip or a ledger to the print preview in two stages. gatherThenPreview first has the
 * missing data read into a struct shared by its two callbacks, and its completion step opens the
 * preview if the screen widget still exists. openPreview then wraps a builder so the preview can
 * ask for a PDF by page format and language. The builders work from a copy of the gathered data
 * and are given no database.
 */
#include "features/hr/payroll_print.h"

#include "base/exception_text.h"
#include "database/app_database.h"
#include "print/pdf_fonts.h"
#include "print/statement_pdf.h"
#include "session/app_state.h"
#include "session/business_worker_job.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/print_preview_dialog.h"

#include <QIcon>
#include <QPointer>

namespace {

using Builder = std::function<QByteArray(const QString& language, const PayrollPrintText& text, const PageFormat& format,
                                         pdf::Theme theme)>;

// Texts and fonts are taken on the interface thread; the job only lays out and writes.
void openPreview(QWidget* context, const std::shared_ptr<AppDatabase>& db, const QString& tenant, const QString& fileName,
                 const QString& title, Builder build)
{
    // Splits the work in two: the outer call fetches the lookup and theme, and the job it returns
    // holds copies of all it needs, so it can run after this call has ended.
    const auto prepare = [build](const PageFormat& format, const QString& language) -> PdfJob {
        const PdfLookup lookup = statementPrintLookup(language);
        pdf::Theme theme = PdfFonts::theme();
        return [build, format, language, lookup, theme] {
            return build(language, [lookup](const QString& key) { return lookup(key); }, format, theme);
        };
    };
    PrintPreviewOptions options;
    options.prepareInBackground = prepare;
    // The direct route runs the same prepared job at once, hence the second pair of parentheses,
    // so both routes build the same PDF.
    showPrintPreviewDialog([prepare](const PageFormat& format, const QString& language) { return prepare(format, language)(); },
                           context, QIcon::fromTheme(QStringLiteral("x-office-document")), fileName,
                           PrintPreviewEnvironment{db.get(), localePod().get(), tenant}, title, title, std::move(options));
}

// Reads on the worker, then opens the preview unless the screen closed meanwhile.
void gatherThenPreview(QWidget* context, const HrEnvironment& env, std::function<void(AppDatabase&)> gather,
                       std::function<void(QWidget*, const std::shared_ptr<AppDatabase>&, const QString&)> open)
{
    const std::shared_ptr<AppDatabase> db = env.openDatabase();
    if (!db)
        return;
    const QString tenant = env.tenant();
    // Becomes null when the widget is destroyed, which lets the completion step notice a closed
    // screen instead of using a dangling pointer.
    const QPointer<QWidget> self(context);
    runOnWorkerOrLater(env.runOnWorker, context, db, std::move(gather),
                       [open = std::move(open), self, db, tenant](std::exception_ptr error) {
                           // Tested before the screen pointer, so this callback reports a failure
                           // even if the widget is gone, and never opens a preview on half-read
                           // data.
                           if (error) {
                               AppNotify::error(exceptionText(error));
                               return;
                           }
                           if (self)
                               open(self, db, tenant);
                       });
}

} // namespace

void printPayslip(QWidget* context, const HrEnvironment& env, const QString& currencyCode,
                  const PayrollPrintEmployee& employee, const PayrollRecord& record)
{
    // Both callbacks hold this struct: the first fills it, the second reads it once the gathering
    // has ended without error. The arguments are copied in because the caller's references need
    // not outlive this call.
    auto gathered = std::make_shared<PayslipPrint>();
    gathered->currencyCode = currencyCode;
    gathered->employee = employee;
    gathered->record = record;
    const QString tenant = env.tenant();
    gatherThenPreview(
        context, env,
        [gathered, tenant](AppDatabase& book) {
            // A caller that does not know the national ID leaves it to the employee row.
            if (!gathered->employee.nationalId) {
                // The tenant is matched along with the id, so another tenant's employee is not
                // used. When no row matches, the national ID stays unset and the print goes on.
                if (const auto person = book.employees().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"),
                                                                         .args = {gathered->record.employeeId, tenant}}))
                    gathered->employee.nationalId = person->nationalId;
            }
            gathered->overtime = payslipOvertimeEntries(book, tenant, gathered->record);
            gathered->letterhead = PrintLetterhead::load(book);
        },
        [gathered](QWidget* self, const std::shared_ptr<AppDatabase>& db, const QString& tenant) {
            // A copy taken out of the shared struct, so the builder depends on nothing that the
            // gathering step could write.
            const PayslipPrint input = *gathered;
            openPreview(self, db, tenant, payslipFileName(input.employee.name, input.record), input.employee.name,
                        [input](const QString& language, const PayrollPrintText& text, const PageFormat& format, pdf::Theme theme) {
                            // The captured input is const, so the date goes into a fresh copy. It
                            // is set at each build: a preview opened at 23:58 and rebuilt at 00:03
                            // carries the new day.
                            PayslipPrint dated = input;
                            dated.today = QDate::currentDate();
                            return buildPayslipPdf(dated, language, text, format, std::move(theme));
                        });
        });
}

void printPayrollLedger(QWidget* context, const HrEnvironment& env, const PayrollPrintEmployee& employee,
                        const std::vector<PayrollLedgerLine>& lines)
{
    // The ledger lines come complete from the caller, so the letterhead is all that has to be read
    // before the preview.
    auto gathered = std::make_shared<PayrollLedgerPrint>();
    gathered->employee = employee;
    gathered->lines = lines;
    gatherThenPreview(
        context, env, [gathered](AppDatabase& book) { gathered->letterhead = PrintLetterhead::load(book); },
        [gathered](QWidget* self, const std::shared_ptr<AppDatabase>& db, const QString& tenant) {
            const PayrollLedgerPrint input = *gathered;
            openPreview(self, db, tenant, payrollLedgerFileName(input.employee.name), input.employee.name,
                        [input](const QString& language, const PayrollPrintText& text, const PageFormat& format, pdf::Theme theme) {
                            // Dated at build time through its own copy, as for the payslip, which
                            // leaves the captured lines unchanged for the next format or language.
                            PayrollLedgerPrint dated = input;
                            dated.today = QDate::currentDate();
                            return buildPayrollLedgerPdf(dated, language, text, format, std::move(theme));
                        });
        });
}
