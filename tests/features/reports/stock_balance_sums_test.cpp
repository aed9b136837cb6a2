// The stock tabs' kept sums on a real encrypted file written by the trade, stock and production
// services: after every kind of stock change they are what a recount from the movements, lots,
// stock records and products gives, and the stock balance's, the batch-wise list's and the
// out-of-stock list's heads read from them are what their rows add up to.

#include "database/stock_balance_sums.h"
#include "domain/production/manual_production_service.h"
#include "domain/reports/inventory_report_queries.h"
#include "domain/stock/stock_adjustment_service.h"
#include "domain/trade/purchase_return_service.h"
#include "domain/trade/purchase_service.h"
#include "domain/trade/sale_fixture.h"
#include "domain/trade/transit_service.h"
#include "features/reports/green_tea_purchase.h"

namespace stock_balance_sums_test {

namespace {

// Each helper compares two readings of the same database: a total against its list's rows added up
// here, or the kept tables against themselves at another moment. The expected figures come from
// the lists and are not written down, so a step can be added without working out new numbers by
// hand.
class StockBalanceSumsTest : public SaleTest {
protected:
    // The SQL further down spells these ids out as 'tea' and 'cake', so changing a constant means
    // changing those strings too.
    const QString tea = QStringLiteral("tea");
    const QString cake = QStringLiteral("cake");
    // Later than the end of the range filter in the first test, so what is dated with it falls
    // outside that range.
    const QDateTime march2 = QDateTime(QDate(2026, 3, 2), QTime(9, 30));

    // Writes straight to the tables, past the services, and binds nothing: a statement that needs
    // the tenant has it spliced in with arg().
    void exec(const QString& sql) { db().customStatement(sql); }

    // Both kept tables as rows of text, figures to a millionth.
    QStringList kept()
    {
        // The letter in front of each row names its table, so a difference can be read off the
        // failure text. It is also column 1, which is why ORDER BY starts at 2, the tenant. The
        // order is fixed because the rows are compared by position. No query narrows to a tenant,
        // so the sums of other tenants are compared as well.
        QStringList out;
        for (const QString& sql : {QStringLiteral("SELECT 'm', tenant_id, warehouse_id, movement_type, month, moves, qty, ins, outs "
                                                  "FROM stock_type_month_sums ORDER BY 2, 3, 4, 5"),
                                   QStringLiteral("SELECT 'h', tenant_id, product_id, listed, moves, qty, lots, lot_qty, lot_value "
                                                  "FROM stock_product_holdings ORDER BY 2, 3"),
                                   QStringLiteral("SELECT 'v', tenant_id, products, value FROM stock_listed_values ORDER BY 2"),
                                   QStringLiteral("SELECT 'b', tenant_id, warehouse_id, batches, lots, qty, value FROM stock_batch_sums "
                                                  "ORDER BY 2, 3"),
                                   QStringLiteral("SELECT 'o', tenant_id, product_id, outs, held, name, last_sale, last_purchase FROM stock_out_records "
                                                  "ORDER BY 2, 3"),
                                   QStringLiteral("SELECT 'c', tenant_id, products, outs, held FROM stock_out_counts ORDER BY 2")})
            for (const auto& row : db().customSelect(sql).rows) {
                QStringList cells;
                // Sums kept by adding and taking away can differ from a fresh sum in the last
                // binary digits: 0.1 + 0.2 and 0.3 both become 0.300000 here. Values that are not
                // reals keep their text, so counts have to match exactly.
                for (const SqlValue& value : row)
                    cells << (value.type() == SqlValue::Type::Real ? QString::number(value.toReal(), 'f', 6) : value.toText());
                out << cells.join(u'|');
            }
        return out;
    }

    PurchaseInvoiceInput purchase(double quantity, const QDateTime& date, bool receiveNow) const
    {
        // With receiveNow true the goods are in stock at once; with false they wait on the invoice
        // until a transit brings them in.
        return greenTeaPurchase(vendor, tea, quantity, date, receiveNow);
    }

    // The totals as the head reads them, against the whole list's rows added up.
    void expectTotalsAreTheRows(const InventoryReportFilter& filter, const std::string& where)
    {
        // The reference side: the full list for the filter, added up line by line into the same
        // struct the head is read into, so the two can be compared field by field.
        const StockBalanceReport whole = loadStockBalance(db(), tenant, filter);
        StockBalanceTotals rows;
        rows.rows = static_cast<int>(whole.lines.size());
        // Sized before the loop, because the lines add into it by index: place i belongs to
        // whole.warehouses[i].
        rows.byWarehouse.assign(whole.warehouses.size(), 0.0);
        for (const StockBalanceLine& line : whole.lines) {
            rows.opening += line.opening;
            rows.stockIn += line.stockIn;
            rows.stockOut += line.stockOut;
            rows.damage += line.damage;
            rows.adjustment += line.adjustment;
            rows.otherMovements += line.otherMovements;
            rows.closing += line.closing;
            rows.value += line.value;
            // A line's stock is looked up by warehouse id, which puts it in the right place
            // whatever order the line holds its warehouses in.
            for (std::size_t i = 0; i < whole.warehouses.size(); ++i)
                rows.byWarehouse[i] += line.byWarehouse.value(whole.warehouses[i].id);
        }
        // No status is passed, because the list above is not narrowed by one either; both sides
        // must cover the same products.
        const StockBalanceTotals head = sumStockBalance(db(), tenant, filter, std::nullopt);
        EXPECT_EQ(head.rows, rows.rows) << where;
        // Each figure travels with its name, so that a failure says which of the eight differs as
        // well as after which read.
        const std::vector<std::pair<const char*, std::pair<double, double>>> figures{
            {"opening", {head.opening, rows.opening}}, {"in", {head.stockIn, rows.stockIn}},
            {"out", {head.stockOut, rows.stockOut}},   {"damage", {head.damage, rows.damage}},
            {"adjustment", {head.adjustment, rows.adjustment}}, {"other", {head.otherMovements, rows.otherMovements}},
            {"closing", {head.closing, rows.closing}}, {"value", {head.value, rows.value}}};
        for (const auto& [name, pair] : figures)
            EXPECT_NEAR(pair.first, pair.second, 1e-6) << where << ' ' << name;
        // The loop below indexes both lists, so unequal sizes have to stop here. ASSERT leaves
        // only this helper; the test goes on with its next check.
        ASSERT_EQ(head.byWarehouse.size(), rows.byWarehouse.size()) << where;
        for (std::size_t i = 0; i < rows.byWarehouse.size(); ++i)
            EXPECT_NEAR(head.byWarehouse[i], rows.byWarehouse[i], 1e-6) << where << " warehouse " << i;
    }

    // The batch-wise list's head against its rows added up.
    void expectBatchTotalsAreTheRows(const InventoryReportFilter& filter, const std::string& where)
    {
        // Counts and sums the listed rows the same way the head claims to: one to the count for
        // each row, and its quantity and value to the totals.
        BatchStockTotals rows;
        for (const BatchStockRow& row : loadBatchWiseStock(db(), tenant, filter)) {
            ++rows.rows;
            rows.quantity += row.quantity;
            rows.value += row.value;
        }
        const BatchStockTotals head = sumBatchWiseStock(db(), tenant, filter);
        EXPECT_EQ(head.rows, rows.rows) << where;
        EXPECT_NEAR(head.quantity, rows.quantity, 1e-6) << where;
        EXPECT_NEAR(head.value, rows.value, 1e-6) << where;
    }
};

} // namespace

// The steps run in order on one database, each on the stock the earlier ones left, and the same
// checks follow each of them. A step may therefore rely on what came before, and moving or
// removing one can take away the lot, record or id a later one needs.
TEST_F(StockBalanceSumsTest, AfterEveryKindOfStockChangeTheKeptSumsAreARecountAndTheTotalsWhatTheRowsAddUpTo)
{
    // Reads clockTime at each call and not once here, so the services see the fixture's clock as
    // it stands when a step runs.
    const TradeClock tradeClock = [this] { return clockTime; };
    // Ids that one step fills and a later one uses: the purchase for its returns, the sale for its
    // returns, the run for its deletion. The steps capture them by reference, so they must be
    // declared before the list and are empty until their step has run.
    QString bought, sold, run;
    // Returns the id of the purchase return so that the cancelling step can undo exactly the one
    // it has just made. It reads bought when called, so the purchase step has to come first.
    const auto sendBack = [&](double quantity) {
        PurchaseReturnService purchaseReturns(db(), tenant, tradeClock);
        return purchaseReturns
            .createPurchaseReturn({.lines = {PurchaseReturnLine{tea, QStringLiteral("Green tea"), quantity, 1.0, 40, QStringLiteral("w1"),
                                                                std::nullopt}},
                                   .originalInvoiceId = bought,
                                   .paymentMethod = QStringLiteral("credit"),
                                   .supplierId = vendor})
            .id;
    };
    // The sign is the caller's: damage is passed as -1 and the count as +3, both in w1.
    const auto adjust = [&](const QString& type, double quantity) {
        StockAdjustmentService(db(), tenant, std::nullopt, clock)
            .createAdjustment(march2, type, {{tea, QStringLiteral("Green tea"), quantity}}, std::nullopt, std::nullopt, QStringLiteral("w1"));
    };
    // Up to the transfer, the tea goes 20 from the form, +10 bought, -3 sent back, -7 sold, +4
    // returned, -1 damaged and +3 counted, which is 26; each cancelled document adds and takes the
    // same. The transfer then leaves 21 in w1 and 5 in w2. The steps only store lambdas here;
    // nothing runs until the loop below.
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"opening stock from the product form", [&] { addTeaFromForm(tea); }},
        {"a purchase",
         [&] { bought = createPurchaseInvoice(db(), tenant, purchase(10, QDateTime(QDate(2026, 2, 25), QTime(9, 0)), true), tradeClock).id; }},
        {"a purchase return", [&] { sendBack(3); }},
        {"a purchase return cancelled", [&] { PurchaseReturnService(db(), tenant, tradeClock).cancelPurchaseReturn(sendBack(2)); }},
        {"a sale", [&] { sold = record(sale({line(tea, 7, 100)}, 700)).id; }},
        {"a sale cancelled", [&] { returns().cancelSale(record(sale({line(tea, 1, 100)}, 100)).id); }},
        {"a sales return", [&] { returns().createSaleReturn(sold, march2, {SaleReturnLine{tea, QStringLiteral("Green tea"), 4, std::nullopt, 1.0, 100, 0.0, std::nullopt, {}}}, {}, QStringLiteral("cash")); }},
        {"a sales return cancelled",
         [&] {
             // Of the 7 sold, 4 came back in the step before, so these 2 make 6 and stay within
             // the sale.
             returns().createSaleReturn(sold, march2, {SaleReturnLine{tea, QStringLiteral("Green tea"), 2, std::nullopt, 1.0, 100, 0.0, std::nullopt, {}}}, {},
                                        QStringLiteral("cash"));
             // The return to cancel is found as the newest row, which is the one of 2 made just
             // above and not the earlier one of 4.
             returns().cancelReturn(db().salesReturns().select(Query{.orderBy = QStringLiteral("rowid DESC"), .limit = 1}).front().id);
         }},
        {"damage", [&] { adjust(QStringLiteral("damage"), -1); }},
        {"an adjustment", [&] { adjust(QStringLiteral("adjustment"), 3); }},
        {"a transfer",
         [&] { engine().transferStock(QStringLiteral("w1"), tea, QStringLiteral("Green tea"), QStringLiteral("tr-1"), QStringLiteral("w2"), 5); }},
        {"a transit received and voided",
         [&] {
             // Not received at once, so these 6 enter stock only through the transit.
             const QString inTransit
                 = createPurchaseInvoice(db(), tenant, purchase(6, QDateTime(QDate(2026, 2, 26), QTime(9, 0)), false), tradeClock).id;
             // The transit line names the invoice and its item, and the item's id is known only
             // once the purchase is written.
             const PurchaseInvoiceItem item
                 = db().purchaseInvoiceItems().select(Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {inTransit}}).front();
             TransitService transits(db(), tenant, tradeClock);
             // The inner call receives the 6 into w2 and gives the id that the outer one voids, so
             // the shop is back at 5 when the step ends.
             transits.voidTransit(
                 transits.createTransit({{item.nameEn, tea, inTransit, item.id, 6, 6, 0, QStringLiteral("w2")}}, {}, vendor, march2).transitId);
         }},
        {"a production run",
         [&] {
             addProduct(cake, 0, 90);
             // More than 2 and not just 2: the run takes 2 from this lot, which therefore stays
             // open with something left in it.
             const QString lot = db().customSelect(QStringLiteral("SELECT id FROM inventory_lots WHERE product_id = 'tea' AND warehouse_id = 'w1' "
                                                                  "AND qty_remaining > 2 ORDER BY rowid LIMIT 1"))
                                     .scalar()
                                     .toText();
             // Inside a lambda ASSERT ends the step and not the test, so the run would not be
             // posted and its id would stay empty for the next step.
             ASSERT_FALSE(lot.isEmpty());
             ManualRunRequest request;
             request.currencyId = afn;
             request.rawLines = {ManualRunRawLine{tea, QStringLiteral("w1"), lot, std::nullopt, 0.0, 2, 0, 0.5}};
             request.outputLines = {ManualRunOutputLine{cake, QStringLiteral("w1"), std::nullopt, std::nullopt, 0.0, 3, 0, 100, 0}};
             // Takes 2 of the tea and makes 3 cakes in the same warehouse, so one posting changes
             // the sums of two products.
             run = ManualProductionService(db(), tenant, std::nullopt, clock).post(request).id;
         }},
        {"the production run deleted", [&] { ManualProductionService(db(), tenant, std::nullopt, clock).remove(run); }},
        {"a movement and a lot deleted",
         [&] {
             // Only the movement goes, with no matching change to lots or stock records. From here
             // on those tables need not agree with each other; the kept sums have to follow each
             // table as it stands.
             exec(QStringLiteral("DELETE FROM stock_movements WHERE rowid = (SELECT max(rowid) FROM stock_movements WHERE movement_type = 'sale')"));
             // Takes away a lot that still holds stock, so its quantity and its value must both
             // leave the sums.
             exec(QStringLiteral("DELETE FROM inventory_lots WHERE rowid = (SELECT min(rowid) FROM inventory_lots WHERE qty_remaining > 0)"));
         }},
        {"a product deleted and another undeleted",
         [&] {
             // Tea goes out of the list and comes back with its history untouched, so the whole of
             // its holding must leave the listed value and return. Cake stays deleted for the
             // remaining steps, with its movements still in the table.
             exec(QStringLiteral("UPDATE products SET is_deleted = 1 WHERE id = 'tea'"));
             exec(QStringLiteral("UPDATE products SET is_deleted = 0 WHERE id = 'tea'"));
             exec(QStringLiteral("UPDATE products SET is_deleted = 1 WHERE id = 'cake'"));
         }},
        // Pulled from another computer: movements and a lot before their product, which comes
        // later; a movement rewritten onto another product, warehouse, type and day. A sale that
        // adds (an edit's reversal) makes the sales of the warehouse go both ways.
        {"pulled rows",
         [&] {
             // The product 'pulled' has no row in products yet. Its second movement is the sale
             // that adds, +1 in w1, where the other sales take away. The date given to both lies
             // inside the range filter, so they count in the ranged totals too.
             exec(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, "
                                 "reference_type, reference_id, movement_date, created_at) VALUES ('pulled-1', '%1', 'pulled', 'w2', 4, 7, "
                                 "'purchase', 'purchase_invoice', 'x', 1772100000, 1772100000), ('pulled-2', '%1', 'pulled', 'w1', 1, 7, "
                                 "'sale', 'sales_invoice', 'y', 1772100000, 1772100000)")
                      .arg(tenant));
             exec(QStringLiteral("INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, received_at, "
                                 "reference_type) VALUES ('pulled-lot', '%1', 'pulled', 'w2', 4, 7, 1772100000, 'purchase_invoice')")
                      .arg(tenant));
             // What is held is already recorded for a product not yet known, but marked as not
             // listed. This has to be read before the product is added on the next line.
             EXPECT_EQ(db().customSelect(QStringLiteral("SELECT listed FROM stock_product_holdings WHERE product_id = 'pulled'")).scalar().toInt(), 0);
             addProduct(QStringLiteral("pulled"));
             // One update changes the product, type, quantity and date together, so the old values
             // must be taken off one set of sums and the new ones added to another. Forty days is
             // longer than a month, so the movement is sure to land in a different month.
             exec(QStringLiteral("UPDATE stock_movements SET product_id = 'pulled', warehouse_id = 'w1', movement_type = 'sale', qty_delta = -2, "
                                 "movement_date = movement_date + 86400 * 40 WHERE id = (SELECT id FROM stock_movements WHERE product_id = 'tea' "
                                 "AND movement_type = 'purchase' ORDER BY rowid LIMIT 1)"));
             // Quantity and cost change in one update: the lot goes from 4 at 7, worth 28, to 3 at
             // 9, worth 27. The value has to move by the difference of the two products, -1, which
             // neither cost alone would give.
             exec(QStringLiteral("UPDATE inventory_lots SET qty_remaining = qty_remaining - 1, unit_cost = 9 WHERE id = 'pulled-lot'"));
         }},
        // Two lots of one batch and one of another in a warehouse: a batch goes only with its
        // last open lot, and moves with a lot moved to another warehouse.
        {"lots of two batches used up and moved",
         [&] {
             // Batch B1 holds 2 at 5 and 3 at 6, and B2 holds 1 at 7, all in w1.
             exec(QStringLiteral("INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, received_at, "
                                 "reference_type, batch_number) VALUES ('b-1', '%1', 'tea', 'w1', 2, 5, 1772100000, 'purchase_invoice', 'B1'), "
                                 "('b-2', '%1', 'tea', 'w1', 3, 6, 1772100000, 'purchase_invoice', 'B1'), "
                                 "('b-3', '%1', 'tea', 'w1', 1, 7, 1772100000, 'purchase_invoice', 'B2')")
                      .arg(tenant));
             // Counted here as well as after the step, because by its end all three lots are used
             // up and the states in between could no longer be seen.
             EXPECT_EQ(sumBatchWiseStock(db(), tenant, {}).rows, static_cast<int>(loadBatchWiseStock(db(), tenant, {}).size()));
             // B1 still has the 3 of b-2, so the number of batches must not fall.
             exec(QStringLiteral("UPDATE inventory_lots SET qty_remaining = 0 WHERE id = 'b-1'"));
             EXPECT_EQ(sumBatchWiseStock(db(), tenant, {}).rows, static_cast<int>(loadBatchWiseStock(db(), tenant, {}).size()));
             // B2 had only this lot in w1, so it leaves that warehouse and appears in w2, while B1
             // stays where it was.
             exec(QStringLiteral("UPDATE inventory_lots SET warehouse_id = 'w2' WHERE id = 'b-3'"));
             // The last open lots of both batches close in a single statement, in two warehouses
             // at once.
             exec(QStringLiteral("UPDATE inventory_lots SET qty_remaining = 0 WHERE id IN ('b-2', 'b-3')"));
         }},
        // Stock records written by hand: one taken away, one below nothing and then at nought.
        {"stock records taken away, below nothing and at nought",
         [&] {
             exec(QStringLiteral("UPDATE products SET quantity = 0 WHERE id = 'tea'"));
             exec(QStringLiteral("DELETE FROM product_warehouse_stock WHERE rowid = (SELECT min(rowid) FROM product_warehouse_stock)"));
             const QString held = QStringLiteral("SELECT count(*) FROM product_warehouse_stock WHERE quantity > 0");
             // The next update needs a record above nothing to work on; without one it would
             // change no row and the step would test nothing.
             ASSERT_GT(db().customSelect(held).scalar().toInt(), 0);
             // Takes one record from above nothing to below it in a single write, so it becomes
             // out of stock without having stood at 0.
             exec(QStringLiteral("UPDATE product_warehouse_stock SET quantity = -2 WHERE rowid = (SELECT min(rowid) FROM product_warehouse_stock "
                                 "WHERE quantity > 0)"));
             // Read while the record is at -2, since the next statement lifts it to 0 before the
             // checks after the step.
             EXPECT_GT(countOutOfStock(db(), tenant, {}, std::nullopt), 0);
             // Out before and after, but no longer held.
             exec(QStringLiteral("UPDATE product_warehouse_stock SET quantity = 0 WHERE quantity < 0"));
         }},
        // Products out in two records each, one never sold or bought, one sold and bought when
        // tea last was: the date lists pass whole products by their counts and tie by name.
        {"products out in several records",
         [&] {
             exec(QStringLiteral("UPDATE product_warehouse_stock SET quantity = 0 WHERE product_id = 'tea'"));
             // Both carry the same name, so the name alone cannot settle which of them comes first
             // in a list.
             exec(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, quantity) VALUES ('idle', '%1', 'Almonds', 0), "
                                 "('twin', '%1', 'Almonds', 0)")
                      .arg(tenant));
             // Two records for each product, all at or below nothing: 0 and -1 for idle, 0 and 0
             // for twin. Idle gets no movements, so it has neither a last sale nor a last
             // purchase.
             exec(QStringLiteral("INSERT INTO product_warehouse_stock (id, product_id, warehouse_id, quantity) VALUES ('idle@w1', 'idle', "
                                 "'w1', 0), ('idle@w2', 'idle', 'w2', -1), ('twin@w1', 'twin', 'w1', 0), ('twin@w2', 'twin', 'w2', 0)"));
             // Grouping by type gives one sale and one purchase, with ids that cannot clash, each
             // dated as tea's latest of that type that changed the stock. Twin and tea then tie on
             // those dates.
             exec(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, "
                                 "reference_type, reference_id, movement_date, created_at) SELECT 'twin-' || movement_type, '%1', 'twin', "
                                 "'w1', CASE movement_type WHEN 'sale' THEN -1 ELSE 1 END, 7, movement_type, 'sales_invoice', 'z', "
                                 "max(movement_date), max(movement_date) FROM stock_movements WHERE product_id = 'tea' "
                                 "AND movement_type IN ('sale', 'purchase') AND qty_delta <> 0 GROUP BY movement_type")
                      .arg(tenant));
             // Idle and twin bring four records, so at least two more must come from products that
             // were there before. That gives the small pages below several boundaries to cross.
             ASSERT_GE(countOutOfStock(db(), tenant, {}, std::nullopt), 6);
         }},
        {"a product renamed", [&] { exec(QStringLiteral("UPDATE products SET name_en = 'Aaa tea' WHERE id = 'tea'")); }},
        // Another tenant's product out, sold and bought on the same days as this tenant's.
        {"another tenant's stock",
         [&] {
             // Shares the warehouse id w1 with this tenant and has a name tea has carried, so only
             // the tenant on the product row tells its stock apart.
             exec(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, quantity) VALUES ('elsewhere', 'other', 'Green tea', 0)"));
             exec(QStringLiteral("INSERT INTO product_warehouse_stock (id, product_id, warehouse_id, quantity) VALUES ('elsewhere@w1', "
                                 "'elsewhere', 'w1', 0)"));
             // Grouped by type, so one sale and one purchase are copied. The quantity and date are
             // not aggregated, and SQLite takes them from a row of the group.
             exec(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, "
                                 "reference_type, reference_id, movement_date, created_at) SELECT 'elsewhere-' || movement_type, 'other', "
                                 "'elsewhere', 'w1', qty_delta, 7, movement_type, 'sales_invoice', 'z', movement_date, movement_date "
                                 "FROM stock_movements WHERE product_id = 'tea' AND movement_type IN ('sale', 'purchase') "
                                 "GROUP BY movement_type"));
         }},
        {"a product taken away outright", [&] { exec(QStringLiteral("DELETE FROM products WHERE id = 'pulled'")); }},
    };

    // Starts in the middle of a month, while the kept movement sums are by month, so whole months
    // alone cannot answer it.
    InventoryReportFilter range;
    range.from = QDateTime(QDate(2026, 2, 24), QTime(0, 0));
    range.to = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    // The shop receives its first stock in the transfer step; the steps before that check the
    // totals of a warehouse that holds nothing.
    InventoryReportFilter shop;
    shop.warehouseId = QStringLiteral("w2");
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        // Has to be read before the next call, which puts a recount in the same tables. After it
        // the next step starts from recounted sums, so a difference shows under the step that
        // caused it and is not carried on.
        const QStringList triggered = kept();
        ensureStockBalanceSums(db(), true);
        // Joined into one text, so a failure prints the rows of both sides and not just that two
        // lists differ.
        EXPECT_EQ(triggered.join(u'\n').toStdString(), kept().join(u'\n').toStdString());
        // Two empty readings would be equal, so the comparison above means something only if there
        // are rows.
        EXPECT_FALSE(triggered.isEmpty());
        expectTotalsAreTheRows({}, "every day");
        expectTotalsAreTheRows(range, "a range");
        expectTotalsAreTheRows(shop, "the shop");
        expectBatchTotalsAreTheRows({}, "every batch");
        expectBatchTotalsAreTheRows(shop, "the shop's batches");
        EXPECT_EQ(countOutOfStock(db(), tenant, {}, std::nullopt), static_cast<int>(loadOutOfStock(db(), tenant, {}, std::nullopt).size()));
        EXPECT_EQ(countStockByWarehouse(db(), tenant, {}), static_cast<int>(loadStockByWarehouse(db(), tenant, {}).rows.size()));
        // Sorted by a date, every page is that of the whole list in its own order sorted by the
        // date, ties kept (no date first going up, last going down).
        const auto rowKey = [](const StockLevelRow& row) {
            // A product can be listed once for each warehouse, so its id alone would not show two
            // of its rows changing places.
            return row.product.id + u'|' + row.warehouse + u'|' + QString::number(row.quantity);
        };
        const std::vector<StockLevelRow> outs = loadOutOfStock(db(), tenant, {}, std::nullopt);
        for (const bool bySale : {true, false})
            for (const bool ascending : {true, false}) {
                const QString key = bySale ? QStringLiteral("lastSalesDate") : QStringLiteral("lastPurchaseDate");
                const std::string sorted = key.toStdString() + (ascending ? " up" : " down");
                std::vector<StockLevelRow> expected = outs;
                // The sort must be stable: rows with the same date keep the order of the whole
                // list, and the pages are expected to break ties in the same way.
                std::stable_sort(expected.begin(), expected.end(), [&](const StockLevelRow& a, const StockLevelRow& b) {
                    const std::optional<QDateTime>& x = bySale ? a.lastSale : a.lastPurchase;
                    const std::optional<QDateTime>& y = bySale ? b.lastSale : b.lastPurchase;
                    // An absent date ranks below any date, and two absent ones rank as equal in
                    // both directions, so they are a tie like two equal dates.
                    return ascending ? (!x && y) || (x && y && *x < *y) : (x && !y) || (x && y && *y < *x);
                });
                QStringList expectedKeys;
                for (const StockLevelRow& row : expected)
                    expectedKeys << rowKey(row);
                // Pages of 1, 2 and 3 rows begin and end inside products that have two records;
                // 1000 reads the list in one go. The offset may reach the row count: with 6 rows
                // and pages of 2 the last one starts at 6 and must be empty.
                for (const int size : {1, 2, 3, 1000})
                    for (int offset = 0; offset <= expectedKeys.size(); offset += size) {
                        QStringList page;
                        for (const StockLevelRow& row : loadOutOfStockPage(db(), tenant, {}, std::nullopt, {offset, size, key, ascending}))
                            page << rowKey(row);
                        EXPECT_EQ(page, expectedKeys.mid(offset, size)) << sorted << " offset " << offset << " size " << size;
                    }
            }
        // A page's lines are the whole read's exactly, down to which warehouses hold any of the product.
        for (const InventoryReportFilter& filter : {InventoryReportFilter{}, range, shop}) {
            const std::vector<StockBalanceLine> whole = loadStockBalance(db(), tenant, filter).lines;
            // No sort column is given, so the page comes in the list's own order and can be
            // compared index by index. A single page of 100 is enough as long as the test has no
            // more products than that.
            const std::vector<StockBalanceLine> page
                = loadStockBalancePage(db(), tenant, filter, std::nullopt, InventoryPage{0, 100});
            // This one stands in the test body, so a difference in size ends the test and the
            // steps after it do not run.
            ASSERT_EQ(page.size(), whole.size());
            for (std::size_t i = 0; i < whole.size(); ++i)
                EXPECT_TRUE(page[i] == whole[i]) << qPrintable(whole[i].product.id);
        }
    }
}

// A file made before the out-of-stock records kept names and dates has them made again and
// filled at the open, so its date-sorted pages read the dates the products have.
TEST_F(StockBalanceSumsTest, AnOldFilesOutOfStockRecordsAreMadeAgainWithTheirDatesAtTheOpen)
{
    // Tea is sold once and its records are then set to 0, so it has an out-of-stock record with a
    // sale date to be filled again.
    addTeaFromForm(tea);
    record(sale({line(tea, 1, 100)}, 100));
    exec(QStringLiteral("UPDATE product_warehouse_stock SET quantity = 0 WHERE product_id = 'tea'"));
    // The reference: the kept tables as they stand before the table is replaced, dates and names
    // included.
    const QStringList made = kept();
    exec(QStringLiteral("DROP TABLE stock_out_records"));
    // The older shape, without the columns for the name and the two dates that kept() reads.
    exec(QStringLiteral("CREATE TABLE stock_out_records (product_id TEXT NOT NULL PRIMARY KEY, tenant_id TEXT NOT NULL, "
                        "outs INTEGER NOT NULL DEFAULT 0, held INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID"));
    // Each product gets a row with both counts at 0, tea among them although it is out. Adding the
    // missing columns would not be enough to match the reference; the counts have to be made again
    // too.
    exec(QStringLiteral("INSERT INTO stock_out_records (product_id, tenant_id, outs, held) SELECT id, tenant_id, 0, 0 FROM products"));
    // Called by hand on the connection that is already open, so the replaced table is met in the
    // same database.
    db().migrate();
    EXPECT_EQ(kept().join(u'\n').toStdString(), made.join(u'\n').toStdString());
    // Latest sale first puts rows without a date last, so if any row has its date, the front one
    // does.
    const std::vector<StockLevelRow> rows = loadOutOfStockPage(db(), tenant, {}, std::nullopt, {0, 10, QStringLiteral("lastSalesDate"), false});
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows.front().lastSale.has_value());
    // The page holds ten rows at most, so this equality also relies on no more than ten records
    // being out.
    EXPECT_EQ(rows.size(), loadOutOfStock(db(), tenant, {}, std::nullopt).size());
}

} // namespace stock_balance_sums_test
