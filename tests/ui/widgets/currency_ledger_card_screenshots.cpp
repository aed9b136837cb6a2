// Draws the ledger card of a vendor with two currencies, a closed year brought forward, an
// unrecorded purchase and a voucher, as summary and detailed statement, narrow and wide, and as
// chips, in English and Dari, and its statement print (the preview dialog with its chips, and the
// PDF's first page in English, Pashto and Dari) into the folder given as the first argument (default
// /tmp/shots-ledger), for a look by eye.
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/accounting/currency_ledger.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "session/translation_cache.h"
#include "support/screenshot_language.h"
#include "ui/widgets/account_statement_print.h"
#include "ui/widgets/currency_ledger_card.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The seeded rows and the cards share these ids. A row under another tenant or vendor would not
// belong to this ledger.
const QString tenant = QStringLiteral("t1");
const QString vendor = QStringLiteral("acc-vendor");

// Handling one event can post further ones, such as a layout followed by a repaint, so a few
// rounds are run before a widget is grabbed.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// The widget is shown and settled before the grab so that its layout is done. A failed write is
// only reported on the output; the run goes on with the next picture.
void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    settle();
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// Adds one entry to the vendor's ledger through the same domain function the program uses, not by
// a bare insert. The reference and description stay empty unless given.
void post(AppDatabase& db, const QString& currency, double amount, const QString& direction, const QDateTime& date,
          const QString& type, std::optional<QString> reference = {}, std::optional<QString> description = {})
{
    CurrencyLedgerPosting posting;
    posting.amount = amount;
    posting.currencyId = currency;
    posting.direction = direction;
    posting.entityId = vendor;
    posting.entityType = QStringLiteral("vendor");
    posting.referenceType = type;
    posting.referenceId = reference;
    posting.description = description;
    posting.tenantId = tenant;
    posting.entryDate = date;
    postCurrencyLedgerEntry(db, posting);
}

// Fills the database so that each kind of row has something to show. The amounts fit together
// across tables, so change them together.
void seed(AppDatabase& db)
{
    auto afn = CurrenciesCompanion::insert(QStringLiteral("cur-afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                           QStringLiteral("Afghani"));
    afn.isBase = true;
    afn.exchangeRate = 1.0;
    db.currencies().insert(afn);
    auto usd = CurrenciesCompanion::insert(QStringLiteral("cur-usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"),
                                           QStringLiteral("Dollar"));
    // One dollar is 70 afghani; the journal line further down uses the same rate.
    usd.exchangeRate = 70.0;
    db.currencies().insert(usd);
    // No ledger entry refers to pi-1, which makes it the unrecorded purchase. Its total matches
    // its single item, 10 × 150 = 1500.
    auto pi = PurchaseInvoicesCompanion::insert(QStringLiteral("pi-1"), tenant, QStringLiteral("P-1001"));
    pi.supplierId = vendor;
    pi.total = 1500;
    pi.invoiceDate = QDateTime(QDate(2026, 2, 3), QTime(9, 0));
    db.purchaseInvoices().insert(pi);
    db.purchaseInvoiceItems().insert(PurchaseInvoiceItemsCompanion::insert(
        QStringLiteral("pii-1"), QStringLiteral("pi-1"), QStringLiteral("p-1"), QStringLiteral("Green tea 1 kg"), 10, 150, 1500));
    auto year
        = FiscalYearsCompanion::insert(QStringLiteral("fy-2025"), tenant, QStringLiteral("FY 2025"),
                                       QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    // The first two entries below are dated in this closed year, so in a 2026 statement they
    // appear only as amounts brought forward: 25,000 AFN and 400 USD.
    year.isClosed = true;
    db.fiscalYears().insert(year);

    post(db, QStringLiteral("cur-afn"), 25000, QStringLiteral("credit"), QDateTime(QDate(2025, 6, 1), QTime(10, 0)),
         QStringLiteral("opening_balance"));
    post(db, QStringLiteral("cur-usd"), 400, QStringLiteral("credit"), QDateTime(QDate(2025, 9, 1), QTime(10, 0)),
         QStringLiteral("purchase_invoice"), QStringLiteral("pi-old"));
    post(db, QStringLiteral("cur-afn"), 12345.5, QStringLiteral("credit"), QDateTime(QDate(2026, 1, 10), QTime(10, 0)),
         QStringLiteral("purchase_invoice"), QStringLiteral("pi-2"), QStringLiteral("Rice and flour"));
    // Larger than what was owed, so the balance crosses zero: 25,000 + 12,345.50 − 40,000 =
    // −2,654.50, counting credits minus debits. The 800 credited later brings it to −1,854.50.
    post(db, QStringLiteral("cur-afn"), 40000, QStringLiteral("debit"), QDateTime(QDate(2026, 1, 20), QTime(10, 0)),
         QStringLiteral("vendor_payment"));
    // The reference je-1 ties this entry to the journal line inserted at the end, which the
    // detailed statement can then show.
    post(db, QStringLiteral("cur-usd"), 120, QStringLiteral("debit"), QDateTime(QDate(2026, 2, 1), QTime(10, 0)),
         QStringLiteral("exchange_journal"), QStringLiteral("je-1"), QStringLiteral("Exchange gain from USD to AFN"));
    post(db, QStringLiteral("cur-afn"), 800, QStringLiteral("credit"), QDateTime(QDate(2026, 2, 10), QTime(10, 0)),
         QStringLiteral("sale_additional_service"), QStringLiteral("si-9"));
    auto si = SalesInvoicesCompanion::insert(QStringLiteral("si-9"), tenant, QStringLiteral("INV-2044"));
    si.invoiceDate = QDateTime(QDate(2026, 2, 10), QTime(10, 0));
    db.salesInvoices().insert(si);
    // Two trips at 400 make the 800 posted to the vendor for this sale.
    auto service = SaleAdditionalServicesCompanion::insert(QStringLiteral("sv-1"), tenant, QStringLiteral("si-9"), vendor,
                                                           QStringLiteral("Transport"), 2, 500, 400);
    service.unitName = QStringLiteral("trip");
    db.saleAdditionalServices().insert(service);
    db.coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("coa-1"), tenant, QStringLiteral("2000-1"),
                                                         QStringLiteral("Zahir Traders"), QStringLiteral("liability")));
    auto line = JournalLinesCompanion::insert(QStringLiteral("jl-1"), QStringLiteral("je-1"), QStringLiteral("coa-1"));
    // The 120 dollars of entry je-1 at 70 afghani each: 120 × 70 = 8400.
    line.debit = 8400;
    line.description = QStringLiteral("Settlement");
    db.journalLines().insert(line);
}

// The statement print of the card as it stands: the dialog, then the PDF's first page.
void printShots(const std::shared_ptr<AppDatabase>& db, const CurrencyLedgerCardState& card, const QString& language,
                const QString& folder)
{
    // Builds a fresh reference on each call. It captures the shared pointer by value, so the
    // database stays alive as long as the print holds this function.
    const auto ref = [db] {
        InvoicePrintRef ref;
        ref.db = db;
        ref.tenantId = tenant;
        ref.translations = builtinTranslationSet();
        ref.currentTranslations = ref.translations.value(QStringLiteral("en"));
        ref.activeLanguages = {{QStringLiteral("en"), false}, {QStringLiteral("ps"), true}, {QStringLiteral("fa"), true}};
        return ref;
    };
    AccountStatementPrint print = accountStatementPrint(card, ref, true, [](const QString& key) { return kv::t(key); });
    // Pashto gets only the PDF picture; the dialog is drawn for the other two languages.
    if (language != u"ps") {
        PrintPreviewDialog dialog(print.build, QIcon(), QStringLiteral("account_statement.pdf"), QString(),
                                  kv::t(QStringLiteral("accountStatement")),
                                  PrintPreviewState::load(*db, defaultPageFormats(), language),
                                  PrintPreviewEnvironment{db.get(), language, tenant}, print.preview);
        dialog.resize(1100, 800);
        // Made in the background: the loading state first when it is still being made, then the pages.
        if (dialog.isLoading())
            save(dialog, folder, QStringLiteral("statement-dialog-loading-%1.png").arg(language));
        // The document is delivered through events, so the loop keeps processing them, and gives
        // up after 30 seconds rather than hang the run. If time runs out, the picture simply shows
        // the loading state.
        QElapsedTimer waited;
        waited.start();
        while (dialog.isLoading() && waited.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        // The view draws its pages on a thread of its own, a moment after the document arrives.
        waited.restart();
        while (waited.elapsed() < 1500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        // Reads the text back out of the PDF; a count of 0 on the output reveals a document
        // without readable text, whatever the picture looks like.
        std::printf("preview %s: %lld characters of text\n", qPrintable(language),
                    static_cast<long long>(PdfReadBack(dialog.pdfBytes()).compactTextOfAll().size()));
        save(dialog, folder, QStringLiteral("statement-dialog-%1.png").arg(language));
    }
    // Must come before the build below, which makes the document anew. The dialog above was drawn
    // earlier, so it shows the statement without this change.
    print.options->detailed = true;
    const PdfReadBack pdf(print.build(a4PageFormat(), language));
    const QString file = QDir(folder).filePath(QStringLiteral("statement-pdf-%1.png").arg(language));
    // Pages count from 0, so this is the first one; the page count printed beside it tells whether
    // more followed.
    const bool ok = pdf.render(0, 2).save(file);
    std::printf("%s %s (%d pages)\n", ok ? "wrote" : "could not write", qPrintable(file), pdf.pageCount());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-ledger");
    QDir().mkpath(folder);
    // Declared before the connection and so destroyed after it: the folder and its database file
    // are removed only once nothing uses them.
    QTemporaryDir dir;
    auto connection
        = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("b.db")), databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::shared_ptr<AppDatabase>(new AppDatabase(*connection));
    // The file starts out empty, so the tables have to be made before anything is seeded.
    db->migrate();
    seed(*db);

    // Repeats the closed year seeded in the database, with the same id and dates, because the card
    // takes its years from the view and not only from the tables.
    FiscalYear closed;
    closed.id = QStringLiteral("fy-2025");
    closed.name = QStringLiteral("FY 2025");
    closed.startDate = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    closed.endDate = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
    closed.isClosed = true;
    // Starts as a copy, so each field that differs must be set again, the closed flag included;
    // otherwise the working year would count as closed.
    FiscalYear working = closed;
    working.id = QStringLiteral("fy-2026");
    working.name = QStringLiteral("FY 2026");
    working.startDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    working.endDate = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
    working.isClosed = false;
    // No year is picked here, so the card shows the working year with the closed one brought
    // forward. The narrow picture below passes the closed year in first place instead.
    const FiscalYearView view{std::nullopt, working, {closed}, true};

    CurrencyLedgerCardEnvironment env;
    env.database = [db] { return db; };
    env.signedIn = [] { return std::optional(SignedIn(QStringLiteral("u1"), tenant)); };
    env.navigate = [](const QString&) {};
    // Does the sums at once and hands them over before returning, so the card has its totals by
    // the time it is grabbed.
    env.runAggregates = [db](QObject*, std::function<LedgerStatementAggregates(AppDatabase&)> work,
                             std::function<void(LedgerStatementAggregates)> done) { done(work(*db)); };

    // Has to be set before the first PDF is built, since the fonts are loaded from there.
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("fa")}) {
        // Comes before the cards and dialogs are made, because they take their texts and direction
        // from the language in force.
        useLanguage(language);
        {
            // The print needs only the card's state, not its widget.
            CurrencyLedgerCardState card(QStringLiteral("vendor"), vendor, CurrencyLedgerCardMode::fullPanel, view);
            printShots(db, card, language, folder);
        }
        if (language == u"ps")
            continue;
        {
            CurrencyLedgerCard card(env, QStringLiteral("vendor"), vendor, CurrencyLedgerCardMode::fullPanel, true, true, true,
                                    true, view);
            card.resize(1000, 640);
            save(card, folder, QStringLiteral("ledger-summary-%1.png").arg(language));
            // The same card is switched over and made taller, 900 instead of 640, to give the
            // added lines room.
            card.toggleDetailed();
            card.resize(1000, 900);
            save(card, folder, QStringLiteral("ledger-detailed-%1.png").arg(language));
        }
        {
            CurrencyLedgerCard card(env, QStringLiteral("vendor"), vendor, CurrencyLedgerCardMode::fullPanel, true, true, true,
                                    true, FiscalYearView{closed, working, {closed}, true});
            // Narrower than the table's least width of 748, so the picture shows the table
            // scrolling sideways.
            card.resize(600, 640);
            save(card, folder, QStringLiteral("ledger-closed-year-narrow-%1.png").arg(language));
        }
        {
            // The chips take no year view and have the optional parts turned off; the widget is
            // only as tall as a line of chips.
            CurrencyLedgerCard card(env, QStringLiteral("vendor"), vendor, CurrencyLedgerCardMode::compactChips, false, false,
                                    false, false);
            card.resize(400, 40);
            save(card, folder, QStringLiteral("ledger-chips-%1.png").arg(language));
        }
    }
    return 0;
}
