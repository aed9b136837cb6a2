// Draws the goods-in-transit receipt (invoices ticked, lines, an expense), the list of saved
// transits (a tile opened), the IMEI register (add tab with staged numbers, both lists) and the
// product stock ledger in English and Dari into the folder given as the first argument
// (default /tmp/shots-transit), for a look by eye.
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/trade/transit_service.h"
#include "features/stock/imei_screen.h"
#include "features/stock/product_ledger_screen.h"
#include "features/stock/transit_list_screen.h"
#include "features/stock/transit_screen.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Shows the screen and runs the event loop a few rounds so that layout and posted work are done
// before the picture is taken. The screen stays shown afterwards, so a caller can change its state
// and save it again under another name. A failed write is only printed and the run goes on.
void save(QWidget& screen, const QString& folder, const QString& name)
{
    screen.show();
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    const QString file = QDir(folder).filePath(name);
    const bool ok = screen.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// Fills a freshly migrated database with one tenant's data. Rows refer to each other by the short
// ids used here, and main() uses the same ids to tick invoices, pick products and choose accounts,
// so an id changed here must be changed there too.
void seed(AppDatabase& db)
{
    // The statements carry their values as literals, so the list of bound values is empty. The
    // last argument names the table being written and must agree with the INSERT.
    const auto exec = [&db](const char* sql, const char* table) {
        db.customStatement(QString::fromUtf8(sql), {}, {QString::fromLatin1(table)});
    };
    exec("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) VALUES "
         "('c1', 't1', 'AFN', 'Af', 'Afghani', 1, 1), ('c2', 't1', 'USD', '$', 'US Dollar', 70, 0)",
         "currencies");
    exec("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('v1', 't1', 'vendor', 'Zarif Traders'), "
         "('v2', 't1', 'vendor', 'Herat Freight'), ('b1', 't1', 'bank', 'Azizi Bank')",
         "accounts");
    exec("INSERT INTO units (id, tenant_id, name_en) VALUES ('u1', 't1', 'Pcs'), ('u2', 't1', 'Box')", "units");
    exec("INSERT INTO warehouses (id, tenant_id, name_en, is_default) VALUES ('w1', 't1', 'Main Warehouse', 1), "
         "('w2', 't1', 'Shop Front', 0)",
         "warehouses");
    // Green Tea is the product with a second unit: a Box of 12 pieces, bought at 50 a piece. The
    // other two have only pieces, with a factor of 1.
    exec("INSERT INTO products (id, tenant_id, name_en, unit_id, unit2_id, unit2_factor, purchase_price, selling_price) VALUES "
         "('p1', 't1', 'Green Tea 250g', 'u1', 'u2', 12, 50, 65), ('p2', 't1', 'Basmati Rice 10kg', 'u1', NULL, 1, 800, 950), "
         "('p3', 't1', 'Sunflower Oil 5L', 'u1', NULL, 1, 300, 360)",
         "products");
    // The invoices differ on purpose in what the receipt screen has to show: i2 is in the second
    // currency at 70, i3 goes to the other warehouse with another supplier, and i4 has no
    // supplier.
    exec("INSERT INTO purchase_invoices (id, tenant_id, warehouse_id, supplier_id, invoice_number, total, invoice_date, "
         "transit_status, currency_id, exchange_rate_at_invoice) VALUES "
         "('i1', 't1', 'w1', 'v1', 'PI-1041', 9000, 1772870400, 'none', 'c1', 1), "
         "('i2', 't1', 'w1', 'v1', 'PI-1042', 4200, 1772956800, 'none', 'c2', 70), "
         "('i3', 't1', 'w2', 'v2', 'PI-1043', 3000, 1773043200, 'none', 'c1', 1), "
         "('i4', 't1', 'w1', NULL, 'PI-1044', 1800, 1773129600, 'none', 'c1', 1)",
         "purchase_invoices");
    // Quantity and price are in the line's own unit. Line l1 is 10 boxes at 600, so 120 pieces at
    // 600 / 12 = 50. Line l3 has a fractional quantity and a price of 4 in the invoice's currency,
    // 280 at the rate of 70.
    exec("INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, unit_factor, total) "
         "VALUES "
         "('l1', 'i1', 'p1', 'Green Tea 250g', 10, 600, 12, 6000), ('l2', 'i1', 'p2', 'Basmati Rice 10kg', 4, 750, 1, 3000), "
         "('l3', 'i2', 'p3', 'Sunflower Oil 5L', 12.5, 4, 1, 50), ('l4', 'i3', 'p3', 'Sunflower Oil 5L', 10, 300, 1, 3000), "
         "('l5', 'i4', 'p2', 'Basmati Rice 10kg', 2, 900, 1, 1800)",
         "purchase_invoice_items");
    exec("INSERT INTO products (id, tenant_id, name_en, unit_id, track_imei) VALUES ('ph1', 't1', 'Galaxy A15', 'u1', 1), "
         "('ph2', 't1', 'Redmi Note 13', 'u1', 1)",
         "products");
    // Covers both lists of the register: two numbers are available and three are sold or damaged.
    // Among those three, one has a reference id and number, one only a text, and one only an id.
    exec("INSERT INTO product_imeis (id, tenant_id, product_id, imei, status, reference_id, reference_no, updated_at) VALUES "
         "('e1', 't1', 'ph1', '356938035643809', 'available', NULL, NULL, 1772870400), "
         "('e2', 't1', 'ph1', '356938035643817', 'available', NULL, NULL, 1772956800), "
         "('e3', 't1', 'ph2', '862104051234567', 'sold', 's1', 'INV-2041', 1773043200), "
         "('e4', 't1', 'ph2', '862104051234575', 'damaged', NULL, 'Cracked screen', 1773129600), "
         "('e5', 't1', 'ph1', '356938035643825', 'sold', 's2', NULL, 1773216000)",
         "product_imeis");
    exec("INSERT INTO warehouse_transfers (id, tenant_id, from_warehouse_id, to_warehouse_id, status) VALUES "
         "('tr1', 't1', 'w1', 'w2', 'completed')",
         "warehouse_transfers");
    // Movements of Green Tea alone, for the ledger. The transfer is a pair with the same reference
    // and time, -12 in w1 and +12 in w2, so it cancels out over both warehouses. These rows add up
    // to 60 - 14 - 12 = 34 in w1 and 12 - 1 = 11 in w2.
    exec("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, "
         "reference_type, "
         "reference_id, movement_date) VALUES "
         "('sm1', 't1', 'p1', 'w1', 60, 50, 'opening', 'opening', NULL, 1772265600), "
         "('sm2', 't1', 'p1', 'w1', -14, 50, 'sale', 'sales_invoice', 's1', 1772528400), "
         "('sm3', 't1', 'p1', 'w1', -12, 50, 'transfer_out', 'warehouse_transfer', 'tr1', 1772614800), "
         "('sm4', 't1', 'p1', 'w2', 12, 50, 'transfer_in', 'warehouse_transfer', 'tr1', 1772614800), "
         "('sm5', 't1', 'p1', 'w2', -1, 50, 'damage', 'stock_adjustment', 'a1', 1772701200)",
         "stock_movements");
    // Two receipts already saved, for the list.
    TransitService transits(db, QStringLiteral("t1"));
    // A receipt that cannot be saved throws; the message is printed and the pictures are still
    // drawn. Both calls share one try, so if the first fails the second is not attempted.
    try {
        transits.createTransit({{QStringLiteral("Sunflower Oil 5L"), QStringLiteral("p3"), QStringLiteral("i3"),
                                 QStringLiteral("l4"), 4, 4, 300, QStringLiteral("w2")}},
                               {}, QStringLiteral("v2"), QDateTime(QDate(2026, 3, 12), QTime(10, 0)));
        // For the tea, 36 pieces are the same goods as 3 boxes of 12, and 50 is the price of a
        // piece. The invoices are received only in part, 3 of 10 boxes of l1 and 2 of 12.5 of l3,
        // and main() ticks i1 and i2 again for the receipt picture. The lines come from invoices
        // with different suppliers, so no supplier is given.
        transits.createTransit({{QStringLiteral("Green Tea 250g"), QStringLiteral("p1"), QStringLiteral("i1"),
                                 QStringLiteral("l1"), 36, 3, 50, QStringLiteral("w1")},
                                {QStringLiteral("Basmati Rice 10kg"), QStringLiteral("p2"), QStringLiteral("i4"),
                                 QStringLiteral("l5"), 1, 1, 900, QStringLiteral("w1")},
                                {QStringLiteral("Sunflower Oil 5L"), QStringLiteral("p3"), QStringLiteral("i2"),
                                 QStringLiteral("l3"), 2, 2, 280, QStringLiteral("w1")}},
                               {}, std::nullopt, QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    } catch (const std::exception& error) {
        std::printf("a receipt was not saved: %s\n", error.what());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when it is constructed. A
    // platform already set by the caller is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-transit");
    QDir().mkpath(folder);
    // Declared before the connection so that it is destroyed after it: the database file is closed
    // before its folder is removed.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    // The database works on *connection, which therefore has to outlive it. migrate() creates the
    // tables that seed() fills.
    auto db = std::make_shared<AppDatabase>(*connection);
    db->migrate();
    seed(*db);
    PermissionState rights;
    rights.setPermissions(allPermissions());

    // The tenant must be the t1 of the seeded rows. The environment keeps a plain pointer to
    // rights, so rights is declared first and outlives it. All permissions are granted so that no
    // part of a screen is held back for want of a right.
    StockEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
    env.database = [db] { return db; };
    env.permissions = &rights;
    env.currencySymbol = [] { return QStringLiteral("Af"); };

    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // The language is set before the screens are built, and each block builds new ones, so
        // nothing typed for one language carries over to the next.
        useLanguage(code);
        {
            TransitScreen screen(env);
            screen.resize(1200, 900);
            save(screen, folder, QStringLiteral("transit_empty_%1.png").arg(code));
            // The empty form has been drawn and its events processed by now. From here the form is
            // filled through the state rather than through the widgets.
            screen.state().toggleInvoice(QStringLiteral("i1"));
            screen.state().toggleInvoice(QStringLiteral("i2"));
            screen.state().setReceivedText(1, QStringLiteral("3"));
            screen.state().setAmountText(QStringLiteral("50"));
            screen.state().setRateText(QStringLiteral("70"));
            screen.state().setDescriptionText(QStringLiteral("Freight Torkham"));
            screen.state().setSettlementMethod(QStringLiteral("bank"));
            screen.state().setBankAccount(QStringLiteral("b1"));
            // addExpense() takes no arguments and works from the fields set above: 50 at a rate of
            // 70, paid from the bank account. The second expense sets only method, vendor and
            // amount; the other fields are as this call leaves them.
            screen.state().addExpense();
            screen.state().setSettlementMethod(QStringLiteral("credit"));
            screen.state().setExpenseVendor(QStringLiteral("v2"));
            screen.state().setAmountText(QStringLiteral("1200"));
            screen.state().addExpense();
            save(screen, folder, QStringLiteral("transit_receipt_%1.png").arg(code));
        }
        {
            TransitListScreen screen(env);
            screen.resize(900, 640);
            save(screen, folder, QStringLiteral("transit_list_%1.png").arg(code));
            // The page is there only after the first save() has run the event loop. If no receipt
            // was stored, or the tile is not found, the second picture shows the list still
            // closed.
            const auto& page = screen.state().current();
            if (page && !page->rows.empty())
                if (TransitTile* tile = screen.tileOf(page->rows.front().transit.id))
                    tile->setOpen(true);
            save(screen, folder, QStringLiteral("transit_list_open_%1.png").arg(code));
        }
        {
            ImeiScreen screen(env);
            screen.resize(1000, 560);
            save(screen, folder, QStringLiteral("imei_add_%1.png").arg(code));
            screen.state().setAddProduct(QStringLiteral("ph1"));
            screen.chooseTab(ImeiTab::add);
            // Neither number is among the seeded ones, so they do not clash with a number already
            // registered.
            screen.state().stageScan(QStringLiteral("356938035643833"));
            screen.state().stageScan(QStringLiteral("356938035643841"));
            save(screen, folder, QStringLiteral("imei_staged_%1.png").arg(code));
            screen.chooseTab(ImeiTab::available);
            save(screen, folder, QStringLiteral("imei_available_%1.png").arg(code));
            screen.chooseTab(ImeiTab::out);
            save(screen, folder, QStringLiteral("imei_out_%1.png").arg(code));
        }
        {
            ProductLedgerScreen screen(env, QStringLiteral("p1"), std::nullopt);
            screen.resize(1100, 560);
            save(screen, folder, QStringLiteral("ledger_%1.png").arg(code));
            // Without a warehouse the ledger covers the product everywhere; with w2 it is limited
            // to that one. The smaller size shows how the columns cope with little width.
            ProductLedgerScreen one(env, QStringLiteral("p1"), QStringLiteral("w2"));
            one.resize(640, 480);
            save(one, folder, QStringLiteral("ledger_w2_narrow_%1.png").arg(code));
        }
    }
    return 0;
}
