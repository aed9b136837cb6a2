// Draws the customer and vendor balances, both tabs, in English and Dari over a small encrypted
// business file, and renders the printed receivable tab with "0-30" hidden, into the folder
// given as the first argument (default /tmp/shots-ar-ap), for a look by eye.
#include "support/party_ledger_book.h"
#include "support/screenshot_language.h"

#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "features/reports/ar_ap_reports_screen.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/report_screen_shell.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString kTenant = QStringLiteral("t1");
// Used for dating the entries and as the screen's clock, so the same amounts fall in the same age
// columns on each run.
const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0));

// Handling an event can post further ones, such as a layout that asks for a repaint. Several
// rounds let these run before the picture is taken.
void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

// The widget has to be shown and settled first, or the picture could miss its final layout. A
// failed write is reported on the output and does not stop the run or change the exit code.
void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    settle();
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// Gives both screens something on each tab. Karim Traders owes 125000 + 18250.5 - 30000 =
// 113250.5, Zahra Market has paid 2000 too much, and Kabul Imports is owed 300000 - 120000 =
// 180000. The entries are spread from 3 to 200 days back to fill the age columns.
void seed(AppDatabase& db)
{
    const PartyLedgerBook book{db, kTenant};
    book.group("gw", "customer", {{"en", "Wholesale"}, {"fa", "عمده‌فروشی"}});
    book.group("gv", "vendor", {{"en", "Importers"}, {"fa", "واردکنندگان"}});
    const auto account = [&book](const char* id, const char* type, const char* name, const char* group = nullptr) {
        book.party(id, type, name, false, group);
    };
    const auto ledger = [&book](const char* type, const char* party, const char* direction, double amount, int daysAgo) {
        book.entry(type, party, direction, amount, kNow.addDays(-daysAgo));
    };
    account("c1", "customer", "Karim Traders", "gw");
    account("c2", "customer", "Zahra Market");
    account("c3", "customer", "احمد ولی", "gw");
    account("c4", "customer", "Herat Pharmacy");
    account("v1", "vendor", "Kabul Imports", "gv");
    account("v2", "vendor", "شرکت نور");
    ledger("customer", "c1", "debit", 125000, 45);
    ledger("customer", "c1", "debit", 18250.5, 12);
    ledger("customer", "c1", "credit", 30000, 1);
    ledger("customer", "c2", "debit", 10000, 10);
    ledger("customer", "c2", "credit", 12000, 5);
    ledger("customer", "c3", "debit", 64000, 75);
    ledger("customer", "c3", "debit", 9100, 130);
    ledger("customer", "c4", "debit", 4300, 3);
    // No party with this id is seeded, so this entry shows how a balance without an account is
    // drawn.
    ledger("customer", "gone", "debit", 2500, 200);
    ledger("vendor", "v1", "credit", 300000, 20);
    ledger("vendor", "v1", "debit", 120000, 2);
    // A vendor with a debit and no credit owes the business, the opposite of Kabul Imports.
    ledger("vendor", "v2", "debit", 15000, 8);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-ar-ap");
    QDir().mkpath(folder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    // Declared before the connection, so it is destroyed after it: the file is closed before its
    // folder is removed.
    QTemporaryDir dir;
    auto connection
        = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("b.db")), databaseKeyForPassword(QStringLiteral("shots")));
    AppDatabase db(*connection);
    // The tables must exist before seed() writes to them.
    db.migrate();
    seed(db);

    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // Set before the screens are built, so that their texts are made in this language.
        useLanguage(code);
        {
            ArApReportsEnvironment env;
            env.navigate = [](const QString&) {};
            env.database = [&db] { return &db; };
            env.watchLedger = [](std::function<void()>) { return std::shared_ptr<void>(); };
            // Fails at once instead of reading, which gives the error view with its retry. The
            // block around it destroys this screen before the working ones are built.
            env.loadLookups = [](ArApReportsEnvironment::LookupsDone, ArApReportsEnvironment::Failed failed) {
                failed(QStringLiteral("database is locked"));
            };
            ArApReportsScreen failed(false, env);
            failed.resize(1000, 500);
            save(failed, folder, QStringLiteral("failed_%1.png").arg(code));
        }
        for (const bool vendorMode : {false, true}) {
            // The preview callback writes here by reference, so it is declared before the screen
            // and outlives it. It stays empty if no print was made, and the PDF picture is then
            // left out.
            std::optional<ArApPrintInputs> printed;
            ArApReportsEnvironment env;
            env.clock = [] { return kNow; };
            env.languageCode = [code] { return code; };
            env.navigate = [](const QString&) {};
            env.database = [&db] { return &db; };
            env.loadLookups = [&db](ArApReportsEnvironment::LookupsDone done, ArApReportsEnvironment::Failed) {
                done(loadArApLookups(db, kTenant));
            };
            // Answers inside the call, so after a change of tab, group or scope the rows are
            // already there when the picture is taken.
            env.loadBalances = [&db](int, ArApTabRequest request, QString unknown, ArApReportsEnvironment::BalancesDone done,
                                     ArApReportsEnvironment::Failed) {
                done(computePartyBalances(loadArApLedgerRows(db, kTenant, request.entityType, unknown), request, kNow));
            };
            // Nothing changes the ledger after seeding, so there is nothing to watch and an empty
            // handle is enough.
            env.watchLedger = [](std::function<void()>) { return std::shared_ptr<void>(); };
            env.preview = [&printed](const ArApPrintInputs& inputs, const QString&) { printed = inputs; };
            ArApReportsScreen screen(vendorMode, env);
            screen.resize(1200, 720);
            const QString mode = vendorMode ? QStringLiteral("vendor") : QStringLiteral("customer");
            // Without a scope the customers' receivable tab also lists Zahra Market, whose balance
            // is not receivable. The vendor screen keeps the scope it starts with.
            if (!vendorMode)
                screen.chooseScope(0, std::nullopt);
            save(screen, folder, QStringLiteral("%1_receivable_%2.png").arg(mode, code));
            screen.shell()->setCurrentTab(1);
            save(screen, folder, QStringLiteral("%1_payable_%2.png").arg(mode, code));
            if (!vendorMode) {
                screen.shell()->setCurrentTab(0);
                screen.chooseGroup(0, QStringLiteral("gw"));
                // The column is named by its translated label, so the key passed here follows the
                // language of the loop.
                screen.columnFilter(0)->toggle(kv::t(QStringLiteral("age0to30")));
                save(screen, folder, QStringLiteral("customer_grouped_hidden_%1.png").arg(code));
                // Runs the print without its button. The preview callback has filled the inputs by
                // the time the call returns, which is why they can be tested on the next line.
                screen._printBalances(0);
                if (printed) {
                    // Builds the real document and reads it back, so the picture shows the
                    // finished page and not a screen widget. Page 0 is the first page.
                    const PdfReadBack pdf(
                        arApPrintBuilder(*printed, code, [](const QString& s) { return s; }).build(a4PageFormat()));
                    const QString file = QDir(folder).filePath(QStringLiteral("customer_receivable_pdf_%1.png").arg(code));
                    std::printf("%s %s\n", pdf.render(0, 1.5).save(file) ? "wrote" : "could not write", qPrintable(file));
                }
            }
        }
    }
    return 0;
}
