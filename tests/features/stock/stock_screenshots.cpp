// Draws the warehouses screen (list, stock panel, form) and the warehouse transfers screen (list,
// detail, new-transfer form), the serial-number register (its three tabs, wide and narrow) and a
// product's stock ledger in English and Dari into the folder given as the first argument
// (default /tmp/shots-stock), for a look by eye.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/stock/inventory_service.h"
#include "domain/stock/stock_adjustment_service.h"
#include "domain/stock/warehouse_transfer_service.h"
#include "features/stock/imei_screen.h"
#include "features/stock/product_ledger_screen.h"
#include "features/stock/stock_adjustments_screen.h"
#include "features/stock/warehouse_transfers_screen.h"
#include "features/stock/warehouses_screen.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Shows the screen as it stands, gives queued work a chance to run and writes a picture whose
// format follows from the file name's suffix. A failed write is printed and the run goes on with
// the next picture.
void save(QWidget& screen, const QString& folder, const QString& name)
{
    screen.show();
    // One round can post work for the next, such as a read whose result then causes a redraw, so a
    // single call might catch the screen half filled.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QString file = QDir(folder).filePath(name);
    const bool ok = screen.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// Fills one tenant with sample data. The order matters: products refer to units, receipts need
// products and warehouses, and transfers and losses draw on what was received.
void seed(AppDatabase& db)
{
    // customStatement takes the tables a statement writes apart from the SQL text, so each call
    // has to name its table correctly.
    const auto exec = [&db](const QString& sql, const QString& table) { db.customStatement(sql, {}, {table}); };
    exec(QStringLiteral(
             "INSERT INTO units (id, tenant_id, name_en) VALUES ('u1', 't1', 'Pcs'), ('u2', 't1', 'Box'), ('u3', 't1', 'Sack')"),
         QStringLiteral("units"));
    // The gaps are useful for the pictures: Shop Front has no address or phone and Herat Depot no
    // second name, so the screens also have to draw rows with missing values.
    exec(
        QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en, name_ar, address_en, phone, is_default) VALUES "
                       "('w1', 't1', 'Main Warehouse', 'ګدام اصلي', 'Jada-e-Maiwand, Kabul', '0700 123 456', 1), "
                       "('w2', 't1', 'Shop Front', 'دوکان', NULL, NULL, 0), ('w3', 't1', 'Herat Depot', NULL, 'Herat', NULL, 0)"),
        QStringLiteral("warehouses"));
    // Only the tea has a second unit, a box of 12. The rice gets 5 sacks below and loses one to
    // damage, so it ends at 4, under its threshold of 5.
    exec(QStringLiteral(
             "INSERT INTO products (id, tenant_id, name_en, sku, unit_id, unit2_id, unit2_factor, low_quantity_threshold) "
             "VALUES ('p1', 't1', 'Green Tea 250g', 'SKU-1', 'u1', 'u2', 12, 5), "
             "('p2', 't1', 'Basmati Rice 10kg', 'SKU-2', 'u3', NULL, 1, 5), "
             "('p3', 't1', 'Sunflower Oil 5L', 'SKU-3', 'u1', NULL, 1, 10)"),
         QStringLiteral("products"));
    // All receipts go into w1, the source of every transfer and adjustment below. For the oil, 40
    // come in, three transfers take 6 each and the recount takes 2.5, which leaves 19.5 there.
    InventoryService engine(db, QStringLiteral("t1"));
    engine.receiveStock(QStringLiteral("p1"), QStringLiteral("purchase_invoice"), QStringLiteral("w1"), 120, 55);
    engine.receiveStock(QStringLiteral("p2"), QStringLiteral("purchase_invoice"), QStringLiteral("w1"), 5, 800);
    engine.receiveStock(QStringLiteral("p3"), QStringLiteral("purchase_invoice"), QStringLiteral("w1"), 40, 300);
    WarehouseTransferService transfers(db, QStringLiteral("t1"));
    // The first and third transfers go to w2 and the middle one to w3, dated 10 to 12 March. Only
    // the first has a note, so the list shows transfers with and without one.
    for (int i = 0; i < 3; ++i)
        transfers.createTransfer(NewWarehouseTransfer{
            QStringLiteral("w1"),
            i == 1 ? QStringLiteral("w3") : QStringLiteral("w2"),
            QDateTime(QDate(2026, 3, 10 + i), QTime(9, 0)),
            i == 0 ? QStringLiteral("Restock for the weekend") : QString(),
            {TransferLineInput{QStringLiteral("p1"), QStringLiteral("Green Tea 250g"), 24, QStringLiteral("u2"), 12},
             TransferLineInput{QStringLiteral("p3"), QStringLiteral("Sunflower Oil 5L"), 6, QStringLiteral("u1"), 1}}});
    // The tea line adds stock and carries 55, the same figure as its receipt; the lines that take
    // stock away carry none. The two adjustments differ in type, so the list shows both kinds.
    StockAdjustmentService adjustments(db, QStringLiteral("t1"), std::nullopt);
    adjustments.createAdjustment(
        QDateTime(QDate(2026, 3, 14), QTime(10, 0)), QStringLiteral("adjustment"),
        {AdjustmentLineInput{QStringLiteral("p1"), QStringLiteral("Green Tea 250g"), 6, 55},
         AdjustmentLineInput{QStringLiteral("p3"), QStringLiteral("Sunflower Oil 5L"), -2.5, std::nullopt}},
        QStringLiteral("Found behind the shelf"), QStringLiteral("Monthly recount"), QStringLiteral("w1"));
    adjustments.createAdjustment(
        QDateTime(QDate(2026, 3, 15), QTime(16, 0)), QStringLiteral("damage"),
        {AdjustmentLineInput{QStringLiteral("p2"), QStringLiteral("Basmati Rice 10kg"), -1, std::nullopt}}, std::nullopt,
        QStringLiteral("Torn sack"), QStringLiteral("w1"));
    // Set only now, so the receipts, transfers and adjustments above run before this code turns
    // the flag on. The rice stays without it.
    exec(QStringLiteral("UPDATE products SET track_imei = 1 WHERE id IN ('p1', 'p3')"), QStringLiteral("products"));
    // Covers the combinations the register has to draw: available, sold with and without a
    // reference, and damaged with a text but no reference id. updated_at rises by 100000 from row
    // to row, so no two rows share a time.
    exec(QStringLiteral(
             "INSERT INTO product_imeis (id, tenant_id, product_id, imei, status, reference_id, reference_no, updated_at) VALUES "
             "('i1', 't1', 'p1', '356938035643809', 'available', NULL, NULL, 1773000000), "
             "('i2', 't1', 'p1', '356938035643817', 'sold', 's1', 'INV-00042', 1773100000), "
             "('i3', 't1', 'p3', '490154203237518', 'damaged', NULL, 'Cracked screen', 1773200000), "
             "('i4', 't1', 'p3', '490154203237526', 'available', NULL, NULL, 1773300000), "
             "('i5', 't1', 'p1', '356938035643825', 'sold', NULL, NULL, 1773400000)"),
         QStringLiteral("product_imeis"));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin when QApplication is constructed, so this has to come first.
    // A value set by the caller is kept, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-stock");
    QDir().mkpath(folder);
    // Declared before the connection and the database and so destroyed after them: the file is let
    // go before its folder is removed.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    // Creates the tables, so it must run before seed() writes to them.
    db->migrate();
    seed(*db);
    PermissionState rights;
    rights.setPermissions(allPermissions());

    StockEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
    // The lambda holds its own shared pointer, so the environment keeps the database alive for as
    // long as it exists itself.
    env.database = [db] { return db; };
    env.permissions = &rights;

    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // The language is switched before a screen is built, and the blocks below destroy each
        // screen before the next switch, so none has to change language while open.
        useLanguage(code);
        {
            WarehousesScreen screen(env);
            screen.resize(1300, 640);
            save(screen, folder, QStringLiteral("warehouses_%1.png").arg(code));
            screen.selectWarehouse(*db->warehouses().findByKey(QStringLiteral("w1")));
            save(screen, folder, QStringLiteral("warehouses_stock_%1.png").arg(code));
            screen.openForm(*db->warehouses().findByKey(QStringLiteral("w2")));
            save(screen, folder, QStringLiteral("warehouses_form_%1.png").arg(code));
            // Nothing here closes the form first, so the narrow picture starts from the state that
            // openForm left behind.
            screen.resize(560, 640);
            save(screen, folder, QStringLiteral("warehouses_narrow_%1.png").arg(code));
        }
        {
            WarehouseTransfersScreen screen(env);
            screen.resize(1200, 700);
            save(screen, folder, QStringLiteral("transfers_%1.png").arg(code));
            // save() has run the event loop, so the rows are loaded and constLast has something to
            // return. With the newest first, the last row is the transfer of 10 March, the one
            // with the note.
            screen.openTransfer(screen.state().rows().constLast().transfer);
            save(screen, folder, QStringLiteral("transfers_detail_%1.png").arg(code));
            screen.openCreate();
            // The form and each choice get a round of events, because the products looked up below
            // are dereferenced without a check and must be loaded by then.
            QCoreApplication::processEvents();
            screen.chooseSource(QStringLiteral("w1"));
            QCoreApplication::processEvents();
            screen.chooseDestination(QStringLiteral("w2"));
            screen.addProduct(*screen.state().productById(QStringLiteral("p1")));
            screen.addProduct(*screen.state().productById(QStringLiteral("p2")));
            save(screen, folder, QStringLiteral("transfers_form_%1.png").arg(code));
        }
    }
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        StockAdjustmentsScreen screen(env);
        screen.resize(1300, 640);
        save(screen, folder, QStringLiteral("adjustments_%1.png").arg(code));
        screen.openAdjustment(screen.state().rows().constLast());
        save(screen, folder, QStringLiteral("adjustments_panel_%1.png").arg(code));
        screen.openCreate();
        QCoreApplication::processEvents();
        if (AdjustmentCreateForm* form = screen.createForm()) {
            form->state().setLineProduct(0, *db->products().findByKey(QStringLiteral("p1")));
            form->state().setLineQty(0, QStringLiteral("4"));
            form->state().addLine();
            form->state().setLineDirection(1, QStringLiteral("decrease"));
            // The lines were changed in the state and not through the widgets, so the form has to
            // be rebuilt to show them.
            form->rebuild();
        }
        save(screen, folder, QStringLiteral("adjustments_form_%1.png").arg(code));
    }
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        {
            ImeiScreen screen(env);
            // The room the products hub leaves it on a 1366x768 window with the sidebar open.
            screen.resize(1176, 660);
            save(screen, folder, QStringLiteral("imei_add_%1.png").arg(code));
            screen.state().setAddProduct(QStringLiteral("p1"));
            screen.chooseTab(ImeiTab::add);
            // Neither number is among the seeded ones. The field holds one number at a time, so
            // each is staged before the next is typed.
            for (const char* typed : {"356938035643833", "356938035643841"}) {
                screen.scanField()->setText(QString::fromLatin1(typed));
                screen.stageScan();
            }
            save(screen, folder, QStringLiteral("imei_add_pending_%1.png").arg(code));
            screen.chooseTab(ImeiTab::available);
            save(screen, folder, QStringLiteral("imei_available_%1.png").arg(code));
            screen.chooseTab(ImeiTab::out);
            save(screen, folder, QStringLiteral("imei_out_%1.png").arg(code));
            // The last digits of a number typed in the search: its page comes from the worker.
            if (auto* field = screen.findChild<QLineEdit*>(QStringLiteral("imeiSearch")))
                field->setText(QStringLiteral("643817"));
            QElapsedTimer waited;
            waited.start();
            // The result comes from another thread, so a fixed number of event rounds would not
            // do. The loop waits 1.5 seconds by the clock and keeps handling events, without which
            // the result could not reach the screen. Of the seeded numbers only i2, a sold one,
            // ends in these digits.
            while (waited.elapsed() < 1500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            save(screen, folder, QStringLiteral("imei_out_search_%1.png").arg(code));
            // The search text is still in the field, so the narrow picture shows the same result
            // as the wide one before it.
            screen.resize(560, 560);
            save(screen, folder, QStringLiteral("imei_out_narrow_%1.png").arg(code));
        }
        {
            ProductLedgerScreen screen(env, QStringLiteral("p1"), std::nullopt);
            screen.resize(1200, 560);
            save(screen, folder, QStringLiteral("ledger_%1.png").arg(code));
        }
        {
            // This ledger is limited to w2, which got tea from the first and third transfers and
            // so has movements to show; the one above names no warehouse.
            ProductLedgerScreen screen(env, QStringLiteral("p1"), QStringLiteral("w2"));
            screen.resize(640, 560);
            save(screen, folder, QStringLiteral("ledger_w2_narrow_%1.png").arg(code));
        }
    }
    return 0;
}
