// Draws every tab of the inventory reports screen, batches and expiry switched on, in English and
// Dari over a small encrypted business file seen on 20 April 2025, and renders the printed stock
// balance, by category and near-expiry stock, into the folder given as the first argument
// (default /tmp/shots-inventory), for a look by eye.
#include "support/screenshot_language.h"

#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "features/reports/inventory_reports_screen.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_column_filter.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// The seeded rows carry this id and the signed-in session is built with it. Both sides have to
// name the same tenant, or the screen would be asking for the books of a tenant that has no rows.
const QString kTenant = QStringLiteral("t1");

// Runs a fixed number of event passes instead of waiting for a condition. One pass is not enough
// in general: a zero timer delivers a computed result, the result changes widgets, and those
// changes post further layout and paint events. More chained steps in the screen may need more
// passes here.
void settle()
{
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();
}

// Shows the widget, lets pending reads and layouts finish, then grabs it. Grabbing before settle()
// would catch a tab whose figures are still waiting in the event queue. A picture that cannot be
// written is reported on standard output and the run goes on.
void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    settle();
    const QString file = QDir(folder).filePath(name);
    // The picture format follows from the .png suffix of the name. QPixmap::save returns false
    // instead of throwing, for example when the folder does not exist, which is why the result is
    // kept for the message.
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// Fills the book in an order that matters. Movements are written first, the stock per warehouse is
// summed from them, and the product quantities are summed from that stock. The twenty spice
// products come after those sums because they have no movements, and an earlier insert would have
// their quantities overwritten with 0.
void seed(AppDatabase& db)
{
    // Binds the tenant as the one parameter. The numbered form ?1 lets a statement that inserts
    // several rows use the same value in each of them. Statements that need other parameters, or
    // none, call customStatement directly.
    const auto run = [&db](const QString& sql) { db.customStatement(sql, {kTenant}); };
    run(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, is_base) VALUES ('afn', ?1, 'AFN', '؋', "
                       "'Afghani', 1)"));
    run(QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en) VALUES ('w1', ?1, 'Main Store'), ('w2', ?1, 'گدام شهر')"));
    run(QStringLiteral("INSERT INTO units (id, tenant_id, name_en) VALUES ('pc', ?1, 'Piece'), ('box', ?1, 'Box')"));
    run(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('nuts', ?1, 'Dry fruit'), ('tea', ?1, 'چای')"));
    // The second unit is a box of 12 pieces for almonds and raisins, while the teas have no second
    // unit and a factor of 1. Almonds end at 303.5 pieces, so a view in boxes has a fraction to
    // show: 303.5 / 12 is about 25.29. Green tea has no sku, which gives the lists an empty cell.
    run(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, sku, category_id, unit_id, unit2_id, unit2_factor, "
                       "low_quantity_threshold) VALUES "
                       "('almonds', ?1, 'Almonds 1kg', 'DF-001', 'nuts', 'pc', 'box', 12, 10), "
                       "('raisins', ?1, 'کشمش سبز', 'DF-002', 'nuts', 'pc', 'box', 12, 10), "
                       "('green-tea', ?1, 'Green tea 500g', NULL, 'tea', 'pc', NULL, 1, 5), "
                       "('black-tea', ?1, 'چای سیاه', 'TE-002', 'tea', 'pc', NULL, 1, 5)"));
    // Movement days are counted from here: day 0 is 1 March at 9:00 and day 9 is 10 March, the
    // first day of the working year set in main. Smaller day numbers therefore lie before that
    // year and the others inside it.
    const QDateTime start(QDate(2025, 3, 1), QTime(9, 0));
    struct Move {
        const char* product;
        const char* warehouse;
        const char* type;
        double quantity;
        int day;
        const char* refType;
    };
    // Quantities carry their sign, so a plain sum gives the stock. Almonds in w1 are 120 + 240 -
    // 36 - 60 - 2 = 262 and in w2 60 - 18.5 = 41.5. Raisins end at 7, under their threshold of 10,
    // and black tea at 0. The two transfer rows cancel out over both warehouses.
    const Move moves[] = {
        {"almonds", "w1", "opening", 120, 0, "opening"},        {"almonds", "w1", "purchase", 240, 5, "purchase_invoice"},
        {"almonds", "w1", "sale", -36, 9, "sales_invoice"},     {"almonds", "w1", "transfer_out", -60, 12, "warehouse_transfer"},
        {"almonds", "w2", "transfer_in", 60, 12, "warehouse_transfer"}, {"almonds", "w2", "sale", -18.5, 15, "sales_invoice"},
        {"almonds", "w1", "damage", -2, 18, "stock_adjustment"}, {"raisins", "w1", "purchase", 48, 6, "purchase_invoice"},
        {"raisins", "w1", "sale", -41, 20, "sales_invoice"},    {"green-tea", "w2", "purchase", 30, 3, "purchase_invoice"},
        {"green-tea", "w2", "adjustment", 2, 22, "stock_adjustment"}, {"black-tea", "w1", "purchase", 10, 4, "purchase_invoice"},
        {"black-tea", "w1", "sale", -10, 25, "sales_invoice"},
    };
    int n = 0;
    // The values stand in the order of the question marks. A braced list is evaluated from left to
    // right, so ++n in the row id takes effect before n is used again in the reference id: the
    // first movement is m1 and its reference ends in 000000000001.
    for (const Move& m : moves)
        db.customStatement(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
                                          "movement_type, reference_type, reference_id, movement_date) VALUES (?, ?, ?, ?, ?, 410, ?, ?, "
                                          "?, ?)"),
                           {QStringLiteral("m%1").arg(++n), kTenant, QString::fromLatin1(m.product), QString::fromLatin1(m.warehouse),
                            m.quantity, QString::fromLatin1(m.type), QString::fromLatin1(m.refType),
                            QStringLiteral("0193a5c2-7d41-7b2e-9f10-%1").arg(n, 12, 10, QLatin1Char('0')),
                            start.addDays(m.day).toSecsSinceEpoch()});
    // The remaining quantities repeat what the movements leave: 262 and 41.5 for almonds, 32 for
    // green tea. When a movement above changes, the lot has to change with it, or the batch lists
    // and the stock lists will show different figures.
    run(QStringLiteral("INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, received_at, "
                       "reference_type) VALUES ('l1', ?1, 'almonds', 'w1', 262, 410, 0, 'purchase_invoice'), "
                       "('l2', ?1, 'almonds', 'w2', 41.5, 425, 0, 'purchase_invoice'), "
                       "('l3', ?1, 'green-tea', 'w2', 32, 180, 0, 'purchase_invoice')"));
    run(QStringLiteral("INSERT INTO warehouse_transfers (id, tenant_id, from_warehouse_id, to_warehouse_id, status, transfer_date) "
                       "VALUES ('0193b000-0000-7000-8000-00000000a1b2', ?1, 'w1', 'w2', 'completed', 1741762800)"));
    db.customStatement(QStringLiteral("INSERT INTO warehouse_transfer_items (id, transfer_id, product_id, quantity) VALUES "
                                      "('ti1', '0193b000-0000-7000-8000-00000000a1b2', 'almonds', 60), "
                                      "('ti2', '0193b000-0000-7000-8000-00000000a1b2', 'green-tea', 4)"));
    // The stock the books keep per warehouse, as the movements left it, and a count and a damage.
    db.customStatement(QStringLiteral("INSERT INTO product_warehouse_stock (id, product_id, warehouse_id, quantity) SELECT "
                                      "product_id || warehouse_id, product_id, warehouse_id, TOTAL(qty_delta) FROM stock_movements "
                                      "GROUP BY product_id, warehouse_id"));
    // Needs the warehouse stock written just before. The update has no filter and sets every
    // product present at this point; TOTAL gives 0.0 for a product without stock rows, so the
    // quantity does not become null.
    db.customStatement(QStringLiteral("UPDATE products SET purchase_price = 400, quantity = COALESCE((SELECT TOTAL(s.quantity) FROM "
                                      "product_warehouse_stock s WHERE s.product_id = products.id), 0)"));
    // Batches with expiry dates, one lot without a batch, and the sales the fast-moving tab ranks.
    const qint64 april20 = QDateTime(QDate(2025, 4, 20), QTime(9, 0)).toSecsSinceEpoch();
    // Expiry dates are set relative to 20 April, the day the screen's clock shows. This lot has 25
    // days left, which is inside the alert span of two months given to the products below.
    db.customStatement(QStringLiteral("UPDATE inventory_lots SET batch_number = 'ALM-2503', expiry_date = ? WHERE id = 'l1'"),
                       {april20 + 25 * 86400});
    // Twelve days before the clock's day: this lot has already expired while 41.5 pieces remain,
    // so there is stock for the expired list.
    db.customStatement(QStringLiteral("UPDATE inventory_lots SET batch_number = 'ALM-2411', expiry_date = ? WHERE id = 'l2'"),
                       {april20 - 12 * 86400});
    // Six days left and no batch number, so a lot with an expiry date but an empty batch is drawn
    // too.
    db.customStatement(QStringLiteral("UPDATE inventory_lots SET expiry_date = ? WHERE id = 'l3'"), {april20 + 6 * 86400});
    db.customStatement(QStringLiteral("UPDATE products SET expiry_alert_months = 2"));
    // A second expired lot, since its date lies before the clock's day. Its 7 pieces are what the
    // raisin movements leave, 48 - 41.
    run(QStringLiteral("INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, received_at, "
                       "reference_type, batch_number, expiry_date) VALUES ('l4', ?1, 'raisins', 'w1', 7, 300, 0, 'purchase_invoice', "
                       "'KSH-01', 1740000000)"));
    // Five invoices lie 3, 6, 9, 12 and 15 days before 20 April and sell 2, 4, 6, 8 and 10 pieces,
    // 30 in all. Each line total is quantity times price: for n = 3 that is 6 x 520 = 3120, the
    // same as 1040 x 3.
    for (int n = 1; n <= 5; ++n) {
        db.customStatement(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, warehouse_id) "
                                          "VALUES (?, ?, ?, ?, 'w1')"),
                           {QStringLiteral("si%1").arg(n), kTenant, QStringLiteral("S-%1").arg(n), april20 - n * 3 * 86400});
        db.customStatement(QStringLiteral("INSERT INTO sales_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, "
                                          "total) VALUES (?, ?, 'almonds', 'Almonds 1kg', ?, 520, ?)"),
                           {QStringLiteral("sii%1").arg(n), QStringLiteral("si%1").arg(n), 2 * n, 1040 * n});
    }
    // Twenty more products, half of them empty, so that the stock lists read more than one page.
    run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                       "INSERT INTO products (id, tenant_id, name_en, sku, category_id, unit_id, purchase_price, quantity, "
                       "low_quantity_threshold) SELECT 'spice-' || i, ?1, 'Spice ' || printf('%02d', i), 'SP-' || printf('%03d', i), "
                       "'tea', 'pc', 25, CASE WHEN i % 2 = 0 THEN 0 ELSE i END, 8 FROM n"));
    // Copies the product quantities into the main store, the reverse of the way taken for the
    // first four products, so both places agree. Even numbers have 0 and odd ones their own
    // number: 1, 3, 5 and 7 lie under the threshold of 8, while 9 to 19 lie above it.
    db.customStatement(QStringLiteral("INSERT INTO product_warehouse_stock (id, product_id, warehouse_id, quantity) SELECT "
                                      "id || '-w1', id, 'w1', quantity FROM products WHERE id LIKE 'spice-%'"));
    // The same id signs in to the screen in main and is named as creator of the adjustments below,
    // so this row has to be there for a name to be found.
    run(QStringLiteral("INSERT INTO users (id, tenant_id, name) VALUES ('u1', ?1, 'Nazir Ahmad')"));
    // One adjustment has a reason and the other has null, so the list is drawn with and without
    // that text.
    run(QStringLiteral("INSERT INTO stock_adjustments (id, tenant_id, warehouse_id, adjustment_no, adjustment_date, adjustment_type, "
                       "reason, status, created_by_user_id) VALUES ('a1', ?1, 'w1', 'ADJ-0001', 1742108400, 'damage', 'Torn bags', "
                       "'completed', 'u1'), ('a2', ?1, 'w2', 'ADJ-0002', 1742972400, 'adjustment', NULL, 'completed', 'u1')"));
    db.customStatement(QStringLiteral("INSERT INTO stock_adjustment_items (id, adjustment_id, product_id, product_name, qty_before, "
                                      "qty_change) VALUES ('ai1', 'a1', 'almonds', 'Almonds 1kg', 324, -2), "
                                      "('ai2', 'a2', 'green-tea', 'Green tea 500g', 30, 2)"));
}

} // namespace

// Builds one book and draws it twice, once per language, with a new screen each time. The exit
// code is 0 whether or not the pictures were written; the printed lines tell the outcome.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-inventory");
    // Creates missing parent folders as well. Saving a picture does not create its folder, so this
    // has to come first.
    QDir().mkpath(folder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    // Removes the folder and the database file when main ends. The connection and the database are
    // declared after it and are therefore destroyed before it, so the file is released before its
    // folder is deleted.
    QTemporaryDir dir;
    auto connection
        = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("b.db")), databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    db->migrate();
    seed(*db);

    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // Has to come before the screen is built and before kv::t is called below, because the
        // column toggles name a column by its translated label.
        useLanguage(code);
        // Holds the last print request. The preview callback writes to it by reference, so it is
        // declared before the screen and outlives it.
        std::optional<ReportPreviewRequest> printed;
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), kTenant));
        env.navigate = [](const QString&) {};
        env.database = [db] { return db; };
        env.languageCode = [code] { return code; };
        // Starts on 10 March, in the middle of the seeded movements: the almond purchase of day 5
        // lies before it and the sale of day 9 on its first day, so the reports have stock from
        // before the period as well as movements within it.
        env.workingYear = [] {
            FiscalYear year;
            year.id = QStringLiteral("fy");
            year.startDate = QDateTime(QDate(2025, 3, 10), QTime(0, 0));
            year.endDate = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
            return std::optional<FiscalYear>(year);
        };
        env.noReportingYear = [] { return false; };
        // Computes on the interface thread, one turn of the event loop later. Results arrive only
        // while events are processed, which is what settle() does. The owner is the timer's
        // context, so a pending computation is dropped when that object is destroyed.
        env.run = [db](QObject* owner, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                       ReportEnvironment::Failed) {
            QTimer::singleShot(0, owner, [db, compute, done] { done(compute(*db)); });
        };
        // Keeps the request instead of opening a preview, so that the loop can turn it into a PDF
        // itself.
        env.preview = [&printed](QWidget*, const ReportPreviewRequest& request) { printed = request; };
        // Fixed to the day the seeded expiry dates are counted from. With the real clock the lots
        // would move from near expiry to expired as time passes, and the pictures would differ
        // between runs.
        env.clock = [] { return QDateTime(QDate(2025, 4, 20), QTime(12, 0)); };
        InventoryReportSwitches switches;
        switches.showCategory = [] { return true; };
        switches.showBrand = [] { return false; };
        switches.showManufacturer = [] { return false; };
        switches.useBatch = [] { return true; };
        switches.useExpiry = [] { return true; };
        InventoryReportsScreen screen(env, inventoryReportsScreenSpec(switches));
        // The content beside an open sidebar on a 1366 x 768 screen.
        screen.resize(1100, 700);
        save(screen, folder, QStringLiteral("balance_%1.png").arg(code));
        // The label must be the translated one, as the screen shows it. The same call after the
        // picture turns the column back, and clearing the unit with nullopt undoes the choice of
        // boxes, so the printed balance starts from the screen's first state.
        screen.columnFilter(0)->toggle(kv::t(QStringLiteral("otherMovements")));
        screen.choose(QStringLiteral("unit"), QStringLiteral("box"));
        save(screen, folder, QStringLiteral("balance_boxes_other_%1.png").arg(code));
        screen.choose(QStringLiteral("unit"), std::nullopt);
        screen.columnFilter(0)->toggle(kv::t(QStringLiteral("otherMovements")));
        settle();
        // The request is looked at directly after the click, with no events processed between, so
        // it has to arrive during the click. The settle() before it lets the reads started by the
        // last two changes finish.
        screen.printButton(0)->click();
        if (printed) {
            // prepare returns a function for the language and page format, and the second pair of
            // brackets calls it to make the document. Only the first page is drawn; the page count
            // in the message tells whether there are more.
            const PdfReadBack pdf(printed->prepare(code, a4PageFormat())());
            const QString file = QDir(folder).filePath(QStringLiteral("balance_pdf_%1.png").arg(code));
            std::printf("%s %s (%d page)\n", pdf.render(0, 1.5).save(file) ? "wrote" : "could not write", qPrintable(file),
                        pdf.pageCount());
        }
        screen.selectTab(QStringLiteral("stock_ledger"));
        // Taken before an item is chosen, to show the ledger's empty state; the next picture shows
        // it with almonds.
        save(screen, folder, QStringLiteral("ledger_empty_%1.png").arg(code));
        screen.choose(QStringLiteral("item"), QStringLiteral("almonds"));
        save(screen, folder, QStringLiteral("ledger_%1.png").arg(code));
        screen.selectTab(QStringLiteral("stock_transfer"));
        save(screen, folder, QStringLiteral("transfer_%1.png").arg(code));
        // Cleared after the transfer picture, so that the tabs that follow are not drawn with
        // almonds still chosen.
        screen.choose(QStringLiteral("item"), std::nullopt);
        for (const char* tab : {"stock_availability", "stock_by_warehouse", "stock_by_category", "stock_adjustment", "low_stock",
                                "out_of_stock"}) {
            screen.selectTab(QString::fromLatin1(tab));
            save(screen, folder, QStringLiteral("%1_%2.png").arg(QString::fromLatin1(tab), code));
        }
        // Without this the balance request would still be held, and a click that brought no new
        // request would save the balance again under the name of the category report.
        printed.reset();
        // The button is picked by number, not by the selected tab, which is still the last one of
        // the loop. Counted from 0 in the order the tabs are drawn here, stock_by_category is 5
        // and near_expiry, used further down, is 13. A tab inserted before them shifts both
        // numbers.
        screen.printButton(5)->click();
        // A list read a page at a time is read whole for the print off the interface thread.
        settle();
        if (printed) {
            const PdfReadBack pdf(printed->prepare(code, a4PageFormat())());
            const QString file = QDir(folder).filePath(QStringLiteral("by_category_pdf_%1.png").arg(code));
            std::printf("%s %s (%d page)\n", pdf.render(0, 1.5).save(file) ? "wrote" : "could not write", qPrintable(file),
                        pdf.pageCount());
        }
        for (const char* tab : {"slow_moving", "fast_moving", "non_moving", "batch_wise", "near_expiry", "expired_stock"}) {
            screen.selectTab(QString::fromLatin1(tab));
            save(screen, folder, QStringLiteral("%1_%2.png").arg(QString::fromLatin1(tab), code));
        }
        printed.reset();
        screen.printButton(13)->click();
        if (printed) {
            const PdfReadBack pdf(printed->prepare(code, a4PageFormat())());
            const QString file = QDir(folder).filePath(QStringLiteral("near_expiry_pdf_%1.png").arg(code));
            std::printf("%s %s (%d page)\n", pdf.render(0, 1.5).save(file) ? "wrote" : "could not write", qPrintable(file),
                        pdf.pageCount());
        }
    }
    return 0;
}
