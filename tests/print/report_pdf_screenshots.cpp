// Prints a 60-row report in English and Dari and renders its pages to PNG files in the folder
// given as the first argument (default /tmp/shots-report-pdf), for a look by eye; then shows a
// 60-row report tab in the print preview, while it is made and once it is shown, in both.
// Last it writes a 10,000-row general ledger with one column hidden, in both, as PDF files
// (ledger_en.pdf, ledger_fa.pdf) for a look at its first, middle and last pages, and a book's
// general ledger of 3,800 lines as the ledger tab prints it (book_ledger_en.pdf, book_ledger_fa.pdf).
#include "base/localization/builtin_catalogue.h"
#include "domain/reports/report_format.h"
#include "print/ledger_report_pdf.h"
#include "print/pdf_fonts.h"
#include "print/report_pdf.h"
#include "support/screenshot_language.h"
#include "ui/widgets/report_print_preview.h"

#include "pdf_read_back.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Runs the event loop for the given milliseconds. Repaints, timers and results handed over from
// other threads need a running loop, so a plain sleep would leave the dialog as it was.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Draws the widget into a picture by itself, so other windows do not show in it. A failed save is
// printed and the run goes on.
void saveShot(QWidget& widget, const QString& file)
{
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// The one source of this heading: ledgerTab() names its column with it and ledgerPdf() hides the
// column by it, so the two cannot drift apart.
QString ledgerHiddenColumn(bool dari)
{
    return dari ? QStringLiteral("شماره مرجع") : QStringLiteral("Reference Number");
}

// The report tab as a report screen prints it: 60 rows, totals, two filter lines.
ReportModel salesTab(bool dari)
{
    ReportModel model;
    model.title = dari ? QStringLiteral("گزارش فروشات") : QStringLiteral("Sales Report");
    model.columns = {{dari ? QStringLiteral("شماره") : QStringLiteral("Invoice"), 2},
                     {dari ? QStringLiteral("مشتری") : QStringLiteral("Customer"), 3},
                     {dari ? QStringLiteral("وضعیت") : QStringLiteral("Status"), 2},
                     {dari ? QStringLiteral("مبلغ") : QStringLiteral("Amount"), 2, true}};
    // The number is padded to four digits, INV-0001 to INV-0060, and the amounts go from 1000 to
    // 1000 + 59 * 25.5 = 2504.5.
    for (int i = 0; i < 60; ++i)
        model.addRow({ReportCell::ofText(QStringLiteral("INV-%1").arg(i + 1, 4, 10, QLatin1Char('0'))),
                      ReportCell::ofText(dari ? QStringLiteral("محمد کریمی") : QStringLiteral("Mohammad Karimi")),
                      ReportCell::ofText(dari ? QStringLiteral("پرداخت‌شده") : QStringLiteral("Paid")),
                      ReportCell::ofMoney(1000 + i * 25.5)});
    // Taken after the loop, as the sum row is made from the rows the model holds by then.
    model.setTotals(model.sumRow(dari ? QStringLiteral("مجموع") : QStringLiteral("Total")));
    model.meta = {
        {dari ? QStringLiteral("بازهٔ تاریخ") : QStringLiteral("Date range"), QStringLiteral("01/01/2025 – 31/12/2025")},
        {dari ? QStringLiteral("مشتری") : QStringLiteral("Customer"), dari ? QStringLiteral("احمد") : QStringLiteral("Ahmad")}};
    return model;
}

// A general ledger tab of many rows, as the ledger screen hands it to the print, with negative
// running balances; the reference column is the one the user hid.
ReportModel ledgerTab(int rows, bool dari)
{
    // The figures are made to fill the columns, not to balance: the running balance is not worked
    // out from the debits beside it.
    ReportModel model;
    model.title = dari ? QStringLiteral("دفتر کل") : QStringLiteral("General Ledger");
    model.columns = {{dari ? QStringLiteral("تاریخ") : QStringLiteral("Date"), 2},
                     {dari ? QStringLiteral("شماره ژورنال") : QStringLiteral("Journal Number"), 2},
                     {ledgerHiddenColumn(dari), 3},
                     {dari ? QStringLiteral("کد حساب") : QStringLiteral("Account Code"), 2},
                     {dari ? QStringLiteral("نام حساب") : QStringLiteral("Account Name"), 3},
                     {dari ? QStringLiteral("شرح") : QStringLiteral("Description"), 4},
                     {dari ? QStringLiteral("بدهکار") : QStringLiteral("Debit"), 2, true},
                     {dari ? QStringLiteral("بستانکار") : QStringLiteral("Credit"), 2, true},
                     {dari ? QStringLiteral("مانده") : QStringLiteral("Running Balance"), 2, true}};
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0));
    // Row i repeats its date after 365 rows, its account code after 40 and its customer after 300.
    // The journal number is eight hex digits in capitals, 1A2B3C00 for row 0 and 1A2B3CFF for row
    // 255. The cents run from .10 to .99: row 0 has a debit of 100.10, row 89 one of 100 + 623 +
    // 0.99 = 723.99. Balances start at -47901.47 and fall by 3 a row.
    for (int i = 0; i < rows; ++i)
        model.addRow({ReportCell::ofDate(start.addDays(i % 365)),
                      ReportCell::ofText(QStringLiteral("%1").arg(0x1A2B3C00 + i, 8, 16, QLatin1Char('0')).toUpper()),
                      ReportCell::ofText(QStringLiteral("SI-%1").arg(9000 + i)),
                      ReportCell::ofText(QStringLiteral("1200-%1").arg(i % 40)),
                      ReportCell::ofText(dari ? QStringLiteral("مشتری %1").arg(i % 300) : QStringLiteral("Customer %1").arg(i % 300)),
                      ReportCell::ofText(dari ? QStringLiteral("فروش نسیه، فاکتور %1").arg(9000 + i)
                                              : QStringLiteral("Goods sold on credit, invoice %1").arg(9000 + i)),
                      ReportCell::ofMoney(100 + i * 7 + (i % 90 + 10) / 100.0), ReportCell::ofMoney(0),
                      ReportCell::ofMoney(-(47901.47 + i * 3))});
    model.setTotals(model.sumRow(dari ? QStringLiteral("مجموع") : QStringLiteral("Total")));
    model.meta = {{dari ? QStringLiteral("بازهٔ تاریخ") : QStringLiteral("Date range"), QStringLiteral("01/01/2026 – 31/12/2026")}};
    return model;
}

// Takes the way of a report tab: model, then builder, then bytes. Theme, language and letterhead
// are set on the builder that comes out of the model and must be there before build().
void ledgerPdf(const QString& folder, bool dari)
{
    const QString code = dari ? QStringLiteral("fa") : QStringLiteral("en");
    // The model still has all nine columns; the hidden one is left out by its heading.
    ReportPdfBuilder2 builder = ReportPdfBuilder2::fromModel(ledgerTab(10000, dari), {ledgerHiddenColumn(dari)},
                                                             ReportCurrencyView::fallback());
    builder.theme = ReportPdfTheme::create(testTheme());
    builder.languageCode = code;
    builder.letterhead.businessName = dari ? QStringLiteral("شرکت تجارتی کابل") : QStringLiteral("Kabul Trading Company");
    const QByteArray pdf = builder.build(a4PageFormat());
    const QString file = QDir(folder).filePath(QStringLiteral("ledger_%1.pdf").arg(code));
    QFile out(file);
    // A file that cannot be opened is not written to, and a write cut short counts as a failure
    // too.
    const bool ok = out.open(QIODevice::WriteOnly) && out.write(pdf) == pdf.size();
    // The page count is read from the bytes in memory, so it is right whether or not the file was
    // written.
    std::printf("%s %s (%d pages)\n", ok ? "wrote" : "could not write", qPrintable(file), PdfReadBack(pdf).pageCount());
}

// The ledger tab's print of a book's lines: names and descriptions as a Dari or an English
// user types them, the afghani sign before each amount, the totals of the whole book.
void bookLedgerPdf(const QString& folder, bool dari)
{
    // The code picks the catalogue's language in the lookup below, while the flag picks the sample
    // texts and the direction; both come from the one argument.
    const QString code = dari ? QStringLiteral("fa") : QStringLiteral("en");
    const QStringList names = dari ? QStringList{QStringLiteral("شرکت تجارتی برادران کریمی"), QStringLiteral("احمد شاه"),
                                                 QStringLiteral("بانک کابل"), QStringLiteral("صندوق")}
                                   : QStringList{QStringLiteral("Karimi Brothers Trading"), QStringLiteral("Ahmad Shah"),
                                                 QStringLiteral("Kabul Bank"), QStringLiteral("Cash")};
    // Three descriptions against four names: the pairs repeat after 12 lines. The %1 is filled
    // with the invoice number in the loop.
    const QStringList descriptions = dari ? QStringList{QStringLiteral("فروش نسیه، فاکتور %1"),
                                                        QStringLiteral("دریافت نقد بابت فاکتور %1"),
                                                        QStringLiteral("برگشت اجناس %1")}
                                          : QStringList{QStringLiteral("Goods sold on credit, invoice %1"),
                                                        QStringLiteral("Payment received in cash for invoice %1"),
                                                        QStringLiteral("Refund of returned goods %1")};
    std::vector<GeneralLedgerRow> rows;
    for (int i = 0; i < 3800; ++i) {
        const double debit = i % 3 == 1 ? 0 : 1000 + (i % 500) * 137.25;
        // The values are matched to the fields by position alone, and the credit stands before the
        // date and the debit. Account code and name both use i % 4, so an account keeps its name
        // throughout.
        rows.push_back({QStringLiteral("1200-%1").arg(i % 4), names[i % 4], debit > 0 ? 0 : 250.5 + i % 700,
                        QDateTime(QDate(2026, 1, 1).addDays(i % 365), QTime(9, 0)), debit, descriptions[i % 3].arg(9000 + i),
                        QStringLiteral("%1").arg(0x3C4D5E00 + i, 8, 16, QLatin1Char('0')).toUpper(),
                        QStringLiteral("%1 #%2").arg(dari ? QStringLiteral("فاکتور فروش") : QStringLiteral("Sale Invoice"))
                            .arg(QStringLiteral("%1").arg(0x7A000 + i, 8, 16, QLatin1Char('0')).toUpper()),
                        -(47901.47 + i * 3)});
    }
    const ReportPdfTheme theme = ReportPdfTheme::create(testTheme());
    // Falls back to the key when the catalogue has no text of its own for this language. The code
    // is captured by value, so the lookup does not depend on this function's variable.
    const PdfLookup lookup = [code](const QString& key) {
        const QString text = BuiltinCatalogue::instance().ownText(code, key);
        return text.isEmpty() ? key : text;
    };
    // The direction is given to the document here and once more as the last argument of the ledger
    // builder; the two must agree.
    pdf::Document document(theme.font, dari ? Qt::RightToLeft : Qt::LeftToRight);
    PrintLetterhead letterhead;
    letterhead.businessName = dari ? QStringLiteral("شرکت تجارتی کابل") : QStringLiteral("Kabul Trading Company");
    buildGeneralLedgerPdf(document, theme, rows, [](double amount) { return QStringLiteral("؋ ") + fmtMoney(amount); },
                          {{lookup(QStringLiteral("currency")), QStringLiteral("AFN (؋)")}}, QColor(0xE5, 0xE7, 0xEB),
                          a4PageFormat(), lookup, letterhead, dari);
    const QByteArray pdf = document.save();
    const QString file = QDir(folder).filePath(QStringLiteral("book_ledger_%1.pdf").arg(code));
    QFile out(file);
    const bool ok = out.open(QIODevice::WriteOnly) && out.write(pdf) == pdf.size();
    std::printf("%s %s (%d pages)\n", ok ? "wrote" : "could not write", qPrintable(file), PdfReadBack(pdf).pageCount());
}

// Takes two pictures of one dialog: the first while its document is held back at a gate, the
// second after the gate has opened. The order below matters: show, settle, picture, release, wait,
// picture.
void previewShots(const QString& folder, bool dari)
{
    const QString code = dari ? QStringLiteral("fa") : QStringLiteral("en");
    // Set before the dialog is made, so that its own texts come in this language.
    useLanguage(code);
    PrintLetterhead letterhead;
    letterhead.businessName = dari ? QStringLiteral("شرکت تجارتی کابل") : QStringLiteral("Kabul Trading Company");
    const ReportDocumentPreparer prepare = reportTabPreparer(salesTab(dari), {}, ReportCurrencyView::fallback(), letterhead);
    // The first document waits until its loading state has been drawn.
    auto gate = std::make_shared<QSemaphore>();
    // Shared, as the function that holds it is copied and moved into the dialog; each copy has to
    // see that the first call is over.
    auto first = std::make_shared<bool>(true);
    PrintPreviewOptions options;
    options.pageFormats = reportPageFormats();
    // Makes the job at once and returns it to be run later. The first call swaps the flag from
    // true to false and gets the gated job; later calls find false and get the plain one.
    options.prepareInBackground = [prepare, gate, first](const PageFormat& format, const QString& language) -> PdfJob {
        ReportDocumentJob job = prepare(language, format);
        if (!std::exchange(*first, false))
            return job;
        // The semaphore starts at zero, so the job blocks in acquire() until the release below. It
        // must therefore run on another thread than the event loop, which has to draw the loading
        // state and reach that release.
        return [job, gate] {
            gate->acquire();
            return job();
        };
    };
    // Copies the page formats out of the options, so it has to come before the options are moved
    // into the dialog.
    PrintPreviewState state(options.pageFormats,
                            {{QStringLiteral("en"), QStringLiteral("English"), QString()},
                             {QStringLiteral("fa"), QStringLiteral("Dari"), QStringLiteral("دری")}},
                            code, std::nullopt, PrintMargins{});
    // The dialog asks with format and language, the preparer takes language and format. This
    // callback prepares and runs the job in one go, without the gate.
    PrintPreviewDialog dialog(
        [prepare](const PageFormat& format, const QString& language) { return prepare(language, format)(); },
        QIcon::fromTheme(QStringLiteral("x-office-document")), QStringLiteral("Sales_Report.pdf"), QStringLiteral("Sales"),
        salesTab(dari).title, std::move(state), PrintPreviewEnvironment{}, std::move(options));
    dialog.resize(1100, 820);
    dialog.show();
    // Time for the window to appear and draw its loading state while the job is held.
    settle(300);
    saveShot(dialog, QDir(folder).filePath(QStringLiteral("preview_%1_loading.png").arg(code)));
    // One release for the one gated job. Without it the wait below would never end.
    gate->release();
    // Waits in steps of 50 ms with the event loop running, so that the finished document can reach
    // the dialog.
    while (dialog.isLoading())
        settle(50);
    // The end of loading is not yet the end of drawing; this leaves time for the pages to appear.
    settle(1500);
    saveShot(dialog, QDir(folder).filePath(QStringLiteral("preview_%1_shown.png").arg(code)));
    // Lets the work left in the global pool finish while the dialog and the objects it was given
    // still exist.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace

// Makes the report pages first, then the previews, then the two kinds of ledger, each in English
// and Dari. The files are named by language, so the two runs do not overwrite each other, but a
// second run into the same folder replaces them.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-report-pdf");
    QDir().mkpath(folder);
    // Here the builder is filled by hand with finished strings, not from a model as in
    // ledgerPdf(), so nothing is summed or formatted for it.
    for (const bool dari : {false, true}) {
        ReportPdfBuilder2 builder;
        builder.theme = ReportPdfTheme::create(testTheme());
        builder.languageCode = dari ? QStringLiteral("fa") : QStringLiteral("en");
        builder.title = dari ? QStringLiteral("گزارش فروشات") : QStringLiteral("Sales Report");
        builder.letterhead.businessName = dari ? QStringLiteral("شرکت تجارتی کابل") : QStringLiteral("Kabul Trading Company");
        builder.meta
            = {{dari ? QStringLiteral("بازهٔ تاریخ") : QStringLiteral("Date range"), QStringLiteral("01/01/2025 – 31/12/2025")},
               {dari ? QStringLiteral("مشتری") : QStringLiteral("Customer"),
                dari ? QStringLiteral("احمد") : QStringLiteral("Ahmad")}};
        builder.columns = {{2, dari ? QStringLiteral("شماره") : QStringLiteral("Invoice"), false},
                           {3, dari ? QStringLiteral("مشتری") : QStringLiteral("Customer"), false},
                           {2, dari ? QStringLiteral("وضعیت") : QStringLiteral("Status"), false},
                           {2, dari ? QStringLiteral("مبلغ") : QStringLiteral("Amount"), true}};
        // The amounts run from 1000.50 to 1000 + 59 * 25 = 2475.50.
        for (int i = 0; i < 60; ++i)
            builder.rows.append({QStringLiteral("INV-%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                                 dari ? QStringLiteral("محمد کریمی") : QStringLiteral("Mohammad Karimi"),
                                 dari ? QStringLiteral("پرداخت‌شده") : QStringLiteral("Paid"),
                                 QStringLiteral("%1.50").arg(1000 + i * 25)});
        // The total is typed in: 60 * 1000.50 + 25 * 1770 = 104,280.00, where 1770 is the sum of 0
        // to 59. It has to be worked out anew when the number of rows or the step changes.
        builder.footer = QStringList{dari ? QStringLiteral("مجموع") : QStringLiteral("Total"), QString(), QString(),
                                     QStringLiteral("104,280.00")};
        PageFormat a4 = a4PageFormat();
        // Replaces all four margins of this copy of the format, so the other A4 prints keep
        // theirs.
        a4.marginTop = a4.marginBottom = a4.marginLeft = a4.marginRight = 36;
        const PdfReadBack pdf(builder.build(a4));
        for (int page = 0; page < pdf.pageCount(); ++page) {
            // Pages count from 0 in the reader and from 1 in the names, so page 0 in English
            // becomes report_en_page1.png.
            const QString file = QDir(folder).filePath(
                QStringLiteral("report_%1_page%2.png").arg(dari ? QStringLiteral("fa") : QStringLiteral("en")).arg(page + 1));
            // One pixel per point, which makes an A4 page about 595 by 842 pixels.
            const bool ok = pdf.render(page, 1.0).save(file);
            std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
        }
    }
    // Called for what it does on the way, not for its result: it sets the folder the print fonts
    // are read from, and previewShots() passes no theme of its own.
    testTheme();
    for (const bool dari : {false, true})
        previewShots(folder, dari);
    for (const bool dari : {false, true})
        ledgerPdf(folder, dari);
    for (const bool dari : {false, true})
        bookLedgerPdf(folder, dari);
    return 0;
}
