// Opens a new business with a few sales and purchase returns, signs in, opens Sales → Sales
// returns and Purchases → Purchase returns from their hubs, picks a return on each and opens the
// new purchase return dialog, saving a picture of each at the laptop size in one language.
// Usage: returns_screenshots <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/purchases/new_purchase_return_dialog.h"
#include "support/signed_in_program.h"
#include "ui/widgets/returns_list_view.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QToolButton>

namespace {

QString folder;
QString language;
// Stays null until main has signed in. openTab reads it unchecked, so it has to run after that
// assignment.
MainWindow* window = nullptr;

// Writes the rows the pictures need, all under the given tenant. The ids are fixed, and later rows
// refer to earlier ones: the purchase invoice names vendor shot-v1, and the purchase return names
// that invoice.
void seed(AppDatabase& db, const QString& tenant)
{
    db.transaction([&] {
        db.customStatement(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES "
                                          "('shot-v1', ?, 'vendor', 'Herat Tea House'), ('shot-b1', ?, 'bank', 'Azizi Bank')"),
                           {tenant, tenant});
        // Seconds, not milliseconds. The dates below are counted back from here in days of 86400
        // seconds, so the returns look recent whenever the program runs.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        struct Sale {
            const char* id;
            const char* number;
            double returned;
            double exchange;
            const char* note;
            const char* status;
            const char* method;
        };
        // Three different cases for the list: a return settled by credit note, one with an
        // exchange worth more than the goods brought back, and a cancelled one. The net amount is
        // exchange minus returned, so sr1 gives -1250, sr2 gives 600 - 480 = 120 and sr3 gives
        // -90.
        const Sale sales[] = {{"sr1", "RET-000101", 1250, 0, "CN-000101", "completed", "credit_note"},
                              {"sr2", "RET-000102", 480, 600, nullptr, "completed", "cash"},
                              {"sr3", "RET-000103", 90, 0, nullptr, "cancelled", "cash"}};
        int n = 0;
        for (const Sale& s : sales) {
            // The total is split 90 to 10 into subtotal and tax, so 1250 becomes 1125 and 125. The
            // counter goes up once per row, dating the returns one, two and three days back. A
            // null note must not reach fromLatin1 as text: it is bound as an empty SqlValue, with
            // a credit amount of 0. The values have to keep the order of the question marks.
            db.customStatement(
                QStringLiteral("INSERT INTO sales_returns (id, tenant_id, return_no, return_date, original_invoice_no, customer_name, "
                               "returned_subtotal, returned_tax, returned_total, exchange_total, net_amount, credit_note_no, "
                               "credit_amount, status, payment_method) VALUES (?, ?, ?, ?, 'INV-000042', 'Ahmad Zia', ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?)"),
                {QString::fromLatin1(s.id), tenant, QString::fromLatin1(s.number), now - (++n) * 86400, s.returned * 0.9,
                 s.returned * 0.1, s.returned, s.exchange, s.exchange - s.returned,
                 s.note ? SqlValue(QString::fromLatin1(s.note)) : SqlValue(), s.note ? s.returned : 0.0,
                 QString::fromLatin1(s.status), QString::fromLatin1(s.method)});
        }
        // The lines all belong to sr2, the return whose detail is pictured. They agree with its
        // header: 300 + 180 = 480 returned and 600 in exchange.
        db.customStatement(QStringLiteral("INSERT INTO sales_return_items (id, return_id, product_name, quantity, line_total, "
                                          "item_type) VALUES ('sri1', 'sr2', 'Green tea 500 g', 2.5, 300, 'return'), "
                                          "('sri2', 'sr2', 'Black tea 250 g', 2, 180, 'return'), "
                                          "('sri3', 'sr2', 'Teapot, glass', 2, 600, 'exchange')"));
        // One line of 20 at 120 gives the invoice total of 2400. It is dated ten days back, ahead
        // of the return against it at three days.
        db.customStatement(QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, supplier_id, warehouse_id, invoice_number, "
                                          "subtotal, total, payment_status, invoice_date) VALUES "
                                          "('shot-pi1', ?, 'shot-v1', NULL, 'PUR-1773990000001', 2400, 2400, 'unpaid', ?)"),
                           {tenant, now - 10 * 86400});
        db.customStatement(QStringLiteral("INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, quantity, "
                                          "unit_price, unit_factor, total, received_qty) VALUES "
                                          "('shot-it1', 'shot-pi1', 'p-x', 'Green tea 500 g', 20, 120, 1, 2400, 20)"));
        // Three of the 20 units go back, 3 × 120 = 360. That leaves 17 on the invoice, so the 4
        // typed into the dialog later stay within what was bought.
        db.customStatement(QStringLiteral("INSERT INTO purchase_returns (id, tenant_id, return_no, return_date, original_invoice_id, "
                                          "original_invoice_no, supplier_name, returned_total, net_amount, status, payment_method) "
                                          "VALUES ('shot-pr1', ?, 'PRET-1773990000009', ?, 'shot-pi1', 'PUR-1773990000001', "
                                          "'Herat Tea House', 360, 360, 'completed', 'credit')"),
                           {tenant, now - 3 * 86400});
        db.customStatement(QStringLiteral("INSERT INTO purchase_return_items (id, return_id, product_id, product_name, quantity, "
                                          "line_total, item_type) VALUES ('shot-pri1', 'shot-pr1', 'p-x', 'Green tea 500 g', 3, "
                                          "360, 'return')"));
    });
}

// Opens the hub at its route, then its returns tab by its label.
ReturnsListView* openTab(const QString& route, const QString& tabKey)
{
    // The hub is looked up after the route change has had time to take effect; searching at once
    // could still find the former page.
    routerProvider().go(route);
    settle(800);
    // The click rebuilds the hub's strip: nothing of it is touched afterwards.
    QToolButton* tab = nullptr;
    // Several hubs can exist in the window at once, so hidden ones are passed over. The button is
    // matched by its translated text, which makes the search work in whichever language was
    // chosen, and the first match is kept.
    for (TabHubShell* hub : window->findChildren<TabHubShell*>())
        if (hub->isVisible())
            for (QToolButton* button : hub->tabButtons())
                if (!tab && button->text() == kv::t(tabKey))
                    tab = button;
    // Null tells main that the step failed, either here for a missing tab or at the end for a list
    // that never became visible.
    if (!tab)
        return nullptr;
    tab->click();
    settle(800);
    // The search covers the whole window, so after the second call the sales list may still be
    // among the results. Visibility picks the one on the open tab.
    for (ReturnsListView* list : window->findChildren<ReturnsListView*>())
        if (list->isVisible())
            return list;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/returns-shots");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failedStep = "";
    // Held until main returns, because window is a plain pointer taken from it and the later steps
    // use that pointer.
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(language, failedStep);
    if (!opened)
        return screenshotsStopped("returns", failedStep);
    window = opened->window;
    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    // The seeded rows must carry the tenant that was signed in, or the lists would not find them.
    // It is read from a row of the chart of accounts.
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1")).scalar().toText();
    // Runs before either tab is opened, so the lists find the rows on their first load.
    seed(*db, tenant);

    ReturnsListView* sales = openTab(QStringLiteral("/sales"), QStringLiteral("salesReturns"));
    // Loaded alone is not enough: an empty list would leave nothing to pick below.
    if (!sales || !waitFor([sales] { return sales->state().loaded() && !sales->state().returns().isEmpty(); }))
        return screenshotsStopped("returns", "the sales returns tab");
    saveScreenshot(window, folder, language, QStringLiteral("returns"), QStringLiteral("sales-list"));
    // Index 1 is sr2 if the list goes by date, newest or oldest first, since its date is the
    // middle one. It is the return that has item lines.
    sales->selectReturn(sales->state().returns().at(1));
    waitFor([sales] { return sales->state().selected().has_value(); });
    saveScreenshot(window, folder, language, QStringLiteral("returns"), QStringLiteral("sales-detail"));

    ReturnsListView* purchases = openTab(QStringLiteral("/purchases"), QStringLiteral("purchaseReturns"));
    if (!purchases || !waitFor([purchases] { return purchases->state().loaded() && !purchases->state().returns().isEmpty(); }))
        return screenshotsStopped("returns", "the purchase returns tab");
    saveScreenshot(window, folder, language, QStringLiteral("returns"), QStringLiteral("purchase-list"));
    purchases->selectReturn(purchases->state().returns().at(0));
    waitFor([purchases] { return purchases->state().selected().has_value(); });
    saveScreenshot(window, folder, language, QStringLiteral("returns"), QStringLiteral("purchase-detail"));
    // Goes back from the detail to the list, where the button for a new return is looked up below.
    purchases->closeDetail();
    settle(300);

    // The dialog from the list's own button, with the invoice picked. It runs its own loop: the
    // steps are taken from a timer inside it, and the window and the dialog are both pictured.
    bool shot = false;
    auto* steps = new QTimer(&app);
    QObject::connect(steps, &QTimer::timeout, [&shot, steps] {
        auto* dialog = window->findChild<NewPurchaseReturnDialog*>();
        // Each tick gives up until the dialog exists, is visible and has finished loading; the
        // next tick tries again 50 ms later.
        if (!dialog || !dialog->isVisible() || dialog->state().loading())
            return;
        // Stopped before anything that waits. The waits below let events run, and a further tick
        // would enter this function a second time while the first is still at work.
        steps->stop();
        // The quantity can be set once the invoice is there, hence the wait between the two. Four
        // units at 120 make a return of 480.
        dialog->pickInvoice(0);
        waitFor([dialog] { return dialog->state().invoice().has_value(); });
        dialog->setQuantity(0, QStringLiteral("4"));
        dialog->pickSettlement(QStringLiteral("bank"));
        settle(600);
        saveScreenshot(dialog, folder, language, QStringLiteral("returns"), QStringLiteral("new-return-dialog"));
        shot = true;
        // Ends the dialog's own loop, which lets the click in main return.
        dialog->reject();
    });
    // Has to start before the click, because the click does not come back while the dialog is
    // open.
    steps->start(50);
    QPushButton* add = findVisible<QPushButton>(window, QStringLiteral("newReturn"));
    if (!add)
        return screenshotsStopped("returns", "the new return button");
    add->click();
    // Reached once the dialog has closed, or at once if none opened. The flag tells the two apart.
    if (!shot)
        return screenshotsStopped("returns", "the new return dialog");
    return 0;
}
