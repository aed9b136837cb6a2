/*
 * Drives the state object behind the product form against the fixture's database and checks what a
 * save leaves there. A test usually sets up warehouses, opens a form, changes its fields and stock
 * rows, saves, and then compares lots, movements, journal entries, the product row and the queued
 * outbox records. Forms count in the largest unit while the database counts in the smallest, so
 * most expected numbers come from converting between the two. Warehouses have to exist before a
 * boxed product is created, and marks or row counts are taken right before the step under test.
 */
#include "base/permission_catalogue.h"
#include "database/sync_queue.h"
#include "domain/parties/quick_create.h"
#include "domain/stock/master_data_service.h"
#include "domain/stock/stock_fixture.h"
#include "features/catalogue/add_edit_product_state.h"
#include "session/permission_state.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// An outbox record without its payload, so that a whole run of records can be compared by order
// and identity in a single check.
struct OutboxKey {
    QString table;
    QString operation;
    QString recordId;
    bool operator==(const OutboxKey&) const = default;
};
// GoogleTest finds this overload through the type's namespace, so it must stay in the same one.
// Without it a failed comparison would print raw bytes.
void PrintTo(const OutboxKey& key, std::ostream* out)
{
    *out << key.operation.toStdString() << " " << key.table.toStdString() << "/" << key.recordId.toStdString();
}

// Compares doubles exactly. That works because the tests choose prices and factors that divide
// evenly, such as 24 / 12 = 2.
struct LotRow {
    QString warehouseId;
    double qtyRemaining;
    double unitCost;
    bool operator==(const LotRow&) const = default;
};
void PrintTo(const LotRow& lot, std::ostream* out)
{
    *out << "(" << lot.warehouseId.toStdString() << " " << lot.qtyRemaining << " @" << lot.unitCost << ")";
}

struct MovementRow {
    // In the smallest unit and signed: stock received is positive, stock consumed is negative.
    QString warehouseId;
    double qtyDelta;
    double unitCost;
    QString movementType;
    bool operator==(const MovementRow&) const = default;
};
void PrintTo(const MovementRow& m, std::ostream* out)
{
    *out << "(" << m.warehouseId.toStdString() << " " << m.qtyDelta << " @" << m.unitCost << " " << m.movementType.toStdString()
         << ")";
}

// Adds the form's environment to the stock fixture, along with helpers that reduce database rows
// to the few columns the tests compare.
class ProductFormTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // Every test starts with all rights. A test about a missing right replaces this map before
        // it opens its form.
        m_rights.setPermissions(allPermissions());
    }

    // Builds a new environment on each call, but all of them share the fixture's database, rights,
    // clock and push counter. Several forms opened in one test therefore see the same data.
    CatalogueEnvironment env()
    {
        CatalogueEnvironment e(SignedIn(QStringLiteral("u1"), tenant));
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing.
        // With the default one, the last form to go would delete an object it does not own.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] { ++pushes; };
        e.clock = [this] { return clockTime; };
        return e;
    }
    // Without an id the form is for a new product, with one it edits that product. A failed load
    // is recorded as a test failure, but the form is still returned.
    std::unique_ptr<AddEditProductState> open(const std::optional<QString>& productId = {})
    {
        AddEditProductOptions options;
        options.productId = productId;
        auto form = std::make_unique<AddEditProductState>(env(), options);
        EXPECT_TRUE(form->load());
        return form;
    }
    void addUnit(const QString& id, const QString& name) { db().units().insert(UnitsCompanion::insert(id, tenant, name)); }

    // A new product saved through the form: boxes of 12 pieces, the given boxes in warehouse w1.
    QString createBoxed(double boxes, double pricePerBox = 24)
    {
        auto form = open();
        form->fields().nameEn = QStringLiteral("Tea");
        // The form takes units from the largest down, with the factor saying how many of unit two
        // make one of unit one. The database stores them the other way round, with the piece as
        // the base unit.
        form->fields().unit1Id = QStringLiteral("box");
        form->fields().unit2Id = QStringLiteral("pc");
        form->fields().unit2Factor = QStringLiteral("12");
        form->fields().purchasePrice = QString::number(pricePerBox);
        form->stockRows()[0].quantity = QString::number(boxes);
        const ProductSaveOutcome outcome = form->save();
        EXPECT_EQ(outcome.kind, ProductSaveOutcome::Kind::saved) << outcome.detail.toStdString();
        return outcome.product ? outcome.product->id : QString();
    }

    std::vector<OutboxKey> outboxKeysSince(qint64 mark)
    {
        std::vector<OutboxKey> keys;
        for (const StockOutboxRecord& r : outboxSince(mark))
            keys.push_back({r.table, r.operation, r.recordId});
        return keys;
    }
    // Lists lots in the order they were inserted. A lot that has been used up stays in the list
    // with 0 remaining, so expected lists must include it.
    std::vector<LotRow> lots(const QString& productId)
    {
        std::vector<LotRow> rows;
        for (const InventoryLot& lot : db().inventoryLots().select(
                 Query{.where = QStringLiteral("\"product_id\" = ?"), .args = {productId}, .orderBy = QStringLiteral("rowid")}))
            rows.push_back({lot.warehouseId, lot.qtyRemaining, lot.unitCost});
        return rows;
    }
    // Callers skip the movements they counted earlier by position, so they depend on older
    // movements coming first.
    std::vector<MovementRow> movementRows(const QString& productId)
    {
        std::vector<MovementRow> rows;
        for (const StockMovement& m : movements(QStringLiteral("\"product_id\" = ?"), {productId}))
            rows.push_back({m.warehouseId, m.qtyDelta, m.unitCost, m.movementType});
        return rows;
    }
    // Keeps just the entries that refer to product stock, so other postings do not disturb a count
    // taken before and after an edit.
    std::vector<GoldenEntry> productStockJournal()
    {
        std::vector<GoldenEntry> entries;
        for (const GoldenEntry& entry : journal())
            if (entry.referenceType == u"product_stock")
                entries.push_back(entry);
        return entries;
    }

    PermissionState m_rights;
    // Counts the pushes a form asks for. Nothing is sent anywhere.
    int pushes = 0;
};

// Follows 10 boxes of 12 at 24 a box through every table: 120 pieces at 2 each, worth 240.
TEST_F(ProductFormTest, ANewBoxedProductStoresPiecePricesOneLotAndTheOpeningEntry)
{
    addWarehouse(QStringLiteral("w1"), true);
    // Taken after the warehouse is added, so that the comparison below covers only what the form's
    // save queued.
    const qint64 mark = outboxMark();
    const QString id = createBoxed(10, 24);
    ASSERT_FALSE(id.isEmpty());

    const Product product = *db().products().findByKey(id);
    EXPECT_DOUBLE_EQ(product.purchasePrice, 2) << "24 a box of 12 is 2 a piece";
    EXPECT_EQ(product.unitId, QStringLiteral("pc"));
    EXPECT_EQ(product.unit2Id, QStringLiteral("box"));
    EXPECT_DOUBLE_EQ(product.unit2Factor, 12);
    EXPECT_DOUBLE_EQ(product.quantity, 120);
    // The form was saved without touching this field, so 5 is the default.
    EXPECT_DOUBLE_EQ(product.lowQuantityThreshold, 5);
    EXPECT_EQ(product.expiryAlertMonths, std::nullopt) << "no expiry date, no alert months";
    EXPECT_EQ(lots(id), (std::vector<LotRow>{{QStringLiteral("w1"), 120, 2}}));
    EXPECT_EQ(movementRows(id), (std::vector<MovementRow>{{QStringLiteral("w1"), 120, 2, QStringLiteral("opening")}}))
        << "a new product's stock is its opening stock";
    EXPECT_DOUBLE_EQ(warehouseQty(id, QStringLiteral("w1")), 120);
    // Each line holds account, debit, credit and account name. Inventory rises by 120 x 2 = 240
    // against opening equity.
    const std::vector<GoldenEntry> expected{{QStringLiteral("product_stock"),
                                             QStringLiteral("Opening/adjusted stock — Tea"),
                                             {{QStringLiteral("1300"), 240, 0, QStringLiteral("Inventory")},
                                              {QStringLiteral("3900"), 0, 240, QStringLiteral("Opening Balance Equity")}}}};
    EXPECT_EQ(productStockJournal(), expected);
    // Highest rowid means latest entry. Its reference has to lead back to the product.
    const JournalEntry entry = db().journalEntries().select(Query{.orderBy = QStringLiteral("rowid")}).back();
    EXPECT_EQ(entry.referenceId, id);

    const StockMovement movement = movements().back();
    const QString lotId = db().inventoryLots().select({}).front().id;
    // The order is part of the check. The product is queued ahead of the movement and the lot that
    // belong to it, and the run ends with a second create for the same product.
    const std::vector<OutboxKey> keys{
        {QStringLiteral("products"), QStringLiteral("create"), id},
        {QStringLiteral("stock_movements"), QStringLiteral("create"), movement.id},
        {QStringLiteral("inventory_lots"), QStringLiteral("create"), lotId},
        {QStringLiteral("product_warehouse_stock"), QStringLiteral("update"),
         QStringLiteral("pws_") + id + QStringLiteral("_w1")},
        {QStringLiteral("products"), QStringLiteral("update"), id},
        {QStringLiteral("journal_entries"), QStringLiteral("create"), entry.id},
        {QStringLiteral("products"), QStringLiteral("create"), id},
    };
    EXPECT_EQ(outboxKeysSince(mark), keys);
    const StockOutboxRecord last = outboxSince(mark).back();
    // The closing record has its own shape: it uses the key name where the first record has
    // name_en, and it carries the final quantity of 120. Both already hold the price per piece.
    EXPECT_EQ(last,
              record("products", "create", id,
                     jsonObject({{"id", id},
                                 {"tenant_id", tenant},
                                 {"name", "Tea"},
                                 {"name_ar", ""},
                                 {"barcode", ""},
                                 {"sku", ""},
                                 {"purchase_price", 2.0},
                                 {"selling_price", 0.0},
                                 {"quantity", 120.0},
                                 {"unit2_factor", 12.0},
                                 {"unit3_factor", 1.0}})));
    const QJsonObject first = QJsonDocument::fromJson(outboxSince(mark).front().payload.toUtf8()).object();
    EXPECT_EQ(first.value(QStringLiteral("name_en")).toString(), QStringLiteral("Tea"));
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("purchase_price")).toDouble(), 2);
    EXPECT_EQ(pushes, 1) << "one push after the commit";
}

// Every case starts from 60 pieces in w1 at 2 each, and a save books only the difference between
// the loaded and the typed stock. Going from 5 to 3 boxes leaves 3 x 12 = 36 pieces, so 24 are
// consumed and 24 x 2 = 48 moves from inventory back to opening equity.
TEST_F(ProductFormTest, StockChangesOfAnEditAreBookedAsAdjustments)
{
    struct Case {
        const char* name;
        // Applied to the loaded form of a product holding 5 boxes of 12 at 2 a piece in w1.
        std::function<void(AddEditProductState&)> edit;
        // All lots after the edit, including the opening one, whereas the movements below are only
        // those the edit added.
        std::vector<LotRow> lots;
        std::vector<MovementRow> newMovements;
        std::vector<GoldenLine> journal; // of the edit, empty for none
        double w1;
        double w2;
        double total;
    };
    const QString w1 = QStringLiteral("w1");
    const QString w2 = QStringLiteral("w2");
    // Form edits are in boxes, expected values in pieces. In the last case the text 5 in the stock
    // row is untouched, but a box now holds 6, so the target drops from 60 to 30 pieces. The 30
    // consumed leave at the lot's cost of 2, giving 60, although 24 a box would now be 4 a piece.
    const Case cases[] = {
        {"an unchanged edit books nothing", [](AddEditProductState&) {}, {{w1, 60, 2}}, {}, {}, 60, 0, 60},
        {"5 to 3 boxes consumes 24 pieces at lot cost",
         [](AddEditProductState& f) { f.stockRows()[0].quantity = QStringLiteral("3"); },
         {{w1, 36, 2}},
         {{w1, -24, 2, QStringLiteral("adjustment")}},
         {{QStringLiteral("3900"), 48, 0, QStringLiteral("Opening Balance Equity")},
          {QStringLiteral("1300"), 0, 48, QStringLiteral("Inventory")}},
         36,
         0,
         36},
        {"a row moved to another warehouse empties the old one and receives in the new",
         [w2](AddEditProductState& f) { f.stockRows()[0].warehouseId = w2; },
         {{w1, 0, 2}, {w2, 60, 2}},
         {{w2, 60, 2, QStringLiteral("adjustment")}, {w1, -60, 2, QStringLiteral("adjustment")}},
         {},
         0,
         60,
         60},
        {"two rows on one warehouse add up before comparing",
         [w1](AddEditProductState& f) {
             // Rows of 2 and 4 boxes on w1 add up to 72 pieces. Compared with the 60 loaded, that
             // is a single receipt of 12, worth 24. Comparing row by row would book wrong
             // movements.
             f.stockRows()[0].quantity = QStringLiteral("2");
             // Adding a row returns a key that identifies it. The key keeps working when rows are
             // added or removed, while an index may shift.
             const int key = f.addStockRow();
             f.stockRow(key)->warehouseId = w1;
             f.stockRow(key)->quantity = QStringLiteral("4");
         },
         {{w1, 60, 2}, {w1, 12, 2}},
         {{w1, 12, 2, QStringLiteral("adjustment")}},
         {{QStringLiteral("1300"), 24, 0, QStringLiteral("Inventory")},
          {QStringLiteral("3900"), 0, 24, QStringLiteral("Opening Balance Equity")}},
         72,
         0,
         72},
        {"a removed row consumes its whole stock",
         [w1, w2](AddEditProductState& f) {
             // The new row brings 12 pieces worth 24 into w2, and dropping the old row takes 60
             // worth 120 out of w1. Both land in one entry with the net amount, 120 - 24 = 96.
             const int key = f.addStockRow();
             f.stockRow(key)->warehouseId = w2;
             f.stockRow(key)->quantity = QStringLiteral("1");
             f.removeStockRow(f.stockRows()[0].key);
         },
         {{w1, 0, 2}, {w2, 12, 2}},
         {{w2, 12, 2, QStringLiteral("adjustment")}, {w1, -60, 2, QStringLiteral("adjustment")}},
         {{QStringLiteral("3900"), 96, 0, QStringLiteral("Opening Balance Equity")},
          {QStringLiteral("1300"), 0, 96, QStringLiteral("Inventory")}},
         0,
         12,
         12},
        {"a new unit one reads the unchanged row in it",
         [](AddEditProductState& f) { f.fields().unit2Factor = QStringLiteral("6"); },
         {{w1, 30, 2}},
         {{w1, -30, 2, QStringLiteral("adjustment")}},
         {{QStringLiteral("3900"), 60, 0, QStringLiteral("Opening Balance Equity")},
          {QStringLiteral("1300"), 0, 60, QStringLiteral("Inventory")}},
         30,
         0,
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case empty data, so the same warehouse ids can be added again and no stock
        // carries over from the case before.
        freshBusiness();
        addWarehouse(w1, true);
        addWarehouse(w2);
        const QString id = createBoxed(5);
        ASSERT_FALSE(id.isEmpty());
        // Creating the product has already booked its opening stock. These counts separate that
        // from what the edit adds.
        const size_t movementsBefore = movementRows(id).size();
        const size_t entriesBefore = productStockJournal().size();

        auto form = open(id);
        ASSERT_EQ(form->stockRows().size(), 1);
        // Loading turns the stored 60 pieces at 2 back into 5 boxes at 24. If this were off, an
        // edit that changes nothing would book a difference.
        EXPECT_EQ(form->stockRows()[0].quantity, QStringLiteral("5"));
        EXPECT_EQ(form->fields().purchasePrice, QStringLiteral("24.00"));
        c.edit(*form);
        const ProductSaveOutcome outcome = form->save();
        ASSERT_EQ(outcome.kind, ProductSaveOutcome::Kind::saved) << outcome.detail.toStdString();

        EXPECT_EQ(lots(id), c.lots);
        const std::vector<MovementRow> all = movementRows(id);
        EXPECT_EQ(std::vector<MovementRow>(all.begin() + long(movementsBefore), all.end()), c.newMovements);
        const std::vector<GoldenEntry> entries = productStockJournal();
        // An empty list stands for no new entry at all. Moving 60 pieces to w2 is such a case: 120
        // comes in and 120 goes out, so the net is 0 even though there are two movements.
        if (c.journal.empty()) {
            EXPECT_EQ(entries.size(), entriesBefore);
        } else {
            // Stops here when the entry is missing, because the next line would otherwise compare
            // an older one.
            ASSERT_EQ(entries.size(), entriesBefore + 1);
            EXPECT_EQ(entries.back().lines, c.journal);
        }
        EXPECT_DOUBLE_EQ(warehouseQty(id, w1), c.w1);
        EXPECT_DOUBLE_EQ(warehouseQty(id, w2), c.w2);
        EXPECT_DOUBLE_EQ(productQty(id), c.total);
        EXPECT_EQ(outcome.product->quantity, c.total) << "the re-read product carries the engine's quantity";
    }
}

// Covers the two ways for an opening value to be 0. No quantity means no lot and no movement,
// while 3 free boxes still give 36 pieces in a lot and just leave the journal alone.
TEST_F(ProductFormTest, StockZeroAndAZeroPricePostNothing)
{
    addWarehouse(QStringLiteral("w1"), true);
    const QString empty = createBoxed(0);
    EXPECT_TRUE(lots(empty).empty());
    EXPECT_TRUE(movementRows(empty).empty());
    const QString free = createBoxed(3, 0);
    EXPECT_EQ(lots(free), (std::vector<LotRow>{{QStringLiteral("w1"), 36, 0}})) << "the lot gets cost 0";
    EXPECT_TRUE(productStockJournal().empty()) << "net 0 posts no entry";
}

TEST_F(ProductFormTest, WithoutAWarehouseTheSaveWaitsForOneAndKeepsTheTotal)
{
    addProduct(QStringLiteral("p1"));
    // Sets the total directly, which leaves 7 pieces that belong to no warehouse.
    db().products().update(
        [] {
            ProductsCompanion c;
            c.quantity = 7.0;
            return c;
        }(),
        QStringLiteral("\"id\" = 'p1'"));
    auto form = open(QStringLiteral("p1"));
    ASSERT_EQ(form->stockRows().size(), 1);
    EXPECT_EQ(form->stockRows()[0].warehouseId, std::nullopt);
    EXPECT_EQ(form->stockRows()[0].quantity, QStringLiteral("7"));
    // Taken before the refused save, to show that asking for a warehouse writes no stock rows.
    const auto counts = stockRowCounts();
    EXPECT_EQ(form->save().kind, ProductSaveOutcome::Kind::warehouseRequired);
    EXPECT_EQ(stockRowCounts(), counts);

    // The warehouse is added while the form is open, and the same form is then saved again. A
    // refused save must therefore leave the form usable without reloading.
    addWarehouse(QStringLiteral("w9"));
    form->stockRows()[0].warehouseId = QStringLiteral("w9");
    ASSERT_EQ(form->save().kind, ProductSaveOutcome::Kind::saved);
    EXPECT_DOUBLE_EQ(warehouseQty(QStringLiteral("p1"), QStringLiteral("w9")), 7);
    // Receiving 7 into w9 on top of the old total would give 14. The 7 without a warehouse have to
    // be taken off for the total to stay right.
    EXPECT_DOUBLE_EQ(productQty(QStringLiteral("p1")), 7) << "received 7, 7 unassigned taken off";
}

TEST_F(ProductFormTest, AProductWithoutWarehouseRowsShowsItsQuantityInTheDefaultWarehouse)
{
    // The default warehouse is added second, so the test would fail if the form simply took the
    // first one.
    addWarehouse(QStringLiteral("w1"));
    addWarehouse(QStringLiteral("w2"), true);
    addProduct(QStringLiteral("p1"));
    db().customStatement(QStringLiteral("UPDATE products SET quantity = 9 WHERE id = 'p1'"), {}, {QStringLiteral("products")});
    auto form = open(QStringLiteral("p1"));
    ASSERT_EQ(form->stockRows().size(), 1);
    EXPECT_EQ(form->stockRows()[0].warehouseId, QStringLiteral("w2"));
    // The loaded stock is what a save compares against. It has to include the 9 placed in w2, or
    // saving without a change would receive them as new stock.
    EXPECT_EQ(form->loadedStock(), (WarehouseQuantities{{QStringLiteral("w2"), 9.0}}));
    const auto counts = stockRowCounts();
    ASSERT_EQ(form->save().kind, ProductSaveOutcome::Kind::saved);
    EXPECT_EQ(stockRowCounts()[0], counts[0]) << "an unchanged save moves nothing";
}

// With a rate of 80, prices of 8 and 10 are stored on the product as 640 and 800 in the base
// currency. The price row keeps the typed 8 and 10.
TEST_F(ProductFormTest, PricesTypedInAnotherCurrencyAreStoredInTheBaseAndInTheirOwnRow)
{
    addWarehouse(QStringLiteral("w1"), true);
    addCurrency(QStringLiteral("AFN"), 1, true);
    const QString usd = addCurrency(QStringLiteral("USD"), 80, false);
    addProduct(QStringLiteral("p1"));
    // An earlier price row for the same product and currency under a different id. The save has to
    // replace it and not leave two.
    db().productPrices().insert(ProductPricesCompanion::insert(QStringLiteral("pp_old"), tenant, QStringLiteral("p1"), usd));
    auto form = open(QStringLiteral("p1"));
    form->fields().pricingCurrencyId = usd;
    form->fields().purchasePrice = QStringLiteral("8");
    form->fields().sellingPrice = QStringLiteral("10");
    const qint64 mark = outboxMark();
    ASSERT_EQ(form->save().kind, ProductSaveOutcome::Kind::saved);
    EXPECT_DOUBLE_EQ(productQty(QStringLiteral("p1")), 0);
    const Product product = *db().products().findByKey(QStringLiteral("p1"));
    EXPECT_DOUBLE_EQ(product.purchasePrice, 640);
    EXPECT_DOUBLE_EQ(product.sellingPrice, 800);
    // The id is made from the product and the currency, so saving the same pair again arrives at
    // the same row.
    const QString priceId = QStringLiteral("pp_p1_") + usd;
    const auto prices = db().productPrices().select({});
    ASSERT_EQ(prices.size(), 1u);
    EXPECT_EQ(prices[0].id, priceId);
    EXPECT_DOUBLE_EQ(prices[0].purchasePrice, 8);
    EXPECT_DOUBLE_EQ(prices[0].sellingPrice, 10);
    const std::vector<StockOutboxRecord> outbox = outboxSince(mark);
    // The size is checked first because the records are picked by position. The delete of the old
    // price row must come before the create of the new one.
    ASSERT_EQ(outbox.size(), 4u);
    EXPECT_EQ(outbox[1], record("product_prices", "delete", "pp_old", jsonObject({{"id", "pp_old"}})));
    EXPECT_EQ(outbox[2],
              record("product_prices", "create", priceId,
                     jsonObject({{"id", priceId},
                                 {"product_id", "p1"},
                                 {"currency_id", usd},
                                 {"purchase_price", 8.0},
                                 {"selling_price", 10.0}})));

    // The base currency itself: rate 1, and the row is still written.
    auto again = open(QStringLiteral("p1"));
    EXPECT_EQ(again->fields().pricingCurrencyId, usd);
    EXPECT_EQ(again->fields().purchasePrice, QStringLiteral("8.00")) << "loaded from the price row";
    // Only the currency changes and the typed 8.00 stays, so nothing is converted between
    // currencies. At rate 1 the product's price goes from 640 to 8.
    again->fields().pricingCurrencyId = QStringLiteral("cur-AFN");
    ASSERT_EQ(again->save().kind, ProductSaveOutcome::Kind::saved);
    EXPECT_DOUBLE_EQ(db().products().findByKey(QStringLiteral("p1"))->purchasePrice, 8);
    EXPECT_EQ(db().productPrices().select({}).front().id, QStringLiteral("pp_p1_cur-AFN"));
}

// The form loads 12 pieces, then 10 are sold elsewhere and 2 are left. Typing 0 asks to consume
// the loaded 12, which is more than there is, so the whole save has to fail.
TEST_F(ProductFormTest, ARefusedConsumptionChangesNoRowAndKeepsWhatWasTyped)
{
    addWarehouse(QStringLiteral("w1"), true);
    const QString id = createBoxed(1);
    auto form = open(id);
    // Another till sells 10 pieces while the form is open.
    engine().consumeStock(id, QStringLiteral("Tea"), 10, QStringLiteral("sales_invoice"), QStringLiteral("w1"));
    form->fields().nameEn = QStringLiteral("Green tea");
    form->fields().purchasePrice = QStringLiteral("30");
    form->stockRows()[0].quantity = QStringLiteral("0");
    // These snapshots come after the sale and before the save, so the sale's own rows are not
    // mistaken for changes made by the form.
    const auto counts = stockRowCounts();
    const qint64 journalRows = db().journalLines().count();
    const Product before = *db().products().findByKey(id);
    const qint64 audits = db().auditLogs().count();
    const int pushesBefore = pushes;

    const ProductSaveOutcome outcome = form->save();
    EXPECT_EQ(outcome.kind, ProductSaveOutcome::Kind::failed);
    // The message names the product as typed in the form, not by its stored name, Tea.
    EXPECT_TRUE(outcome.detail.startsWith(QStringLiteral("Not enough stock for \"Green tea\""))) << outcome.detail.toStdString();
    EXPECT_EQ(stockRowCounts(), counts);
    EXPECT_EQ(db().journalLines().count(), journalRows);
    EXPECT_EQ(db().auditLogs().count(), audits);
    // Compares the entire row, so neither the new name nor the new price may be left behind by a
    // save that failed on its stock.
    EXPECT_EQ(*db().products().findByKey(id), before) << "the product row is as it was";
    EXPECT_EQ(pushes, pushesBefore);
    // The saving flag must be cleared after a failure too. The checks below make sure the typed
    // values are still there for another try.
    EXPECT_FALSE(form->saving());
    EXPECT_EQ(form->fields().nameEn, QStringLiteral("Green tea"));
    EXPECT_EQ(form->stockRows()[0].quantity, QStringLiteral("0"));
}

TEST_F(ProductFormTest, EditingAProductRemovedMeanwhileWritesNothing)
{
    addWarehouse(QStringLiteral("w1"), true);
    addProduct(QStringLiteral("p1"));
    auto form = open(QStringLiteral("p1"));
    // Deleted after loading, so the form still believes in a product that no longer exists.
    db().products().deleteByKey(QStringLiteral("p1"));
    // Without a change in stock the save would have nothing to receive. The 5 here makes sure that
    // no lot or movement is written for the missing product.
    form->stockRows()[0].quantity = QStringLiteral("5");
    const auto counts = stockRowCounts();
    const ProductSaveOutcome outcome = form->save();
    EXPECT_EQ(outcome.kind, ProductSaveOutcome::Kind::failed);
    EXPECT_EQ(outcome.detail, QStringLiteral("Product not found."));
    EXPECT_EQ(stockRowCounts(), counts) << "no stock for a product that is gone";
    EXPECT_EQ(db().products().count(), 0);
}

TEST_F(ProductFormTest, ChecksComeBeforeAnyWriteAndNumbersReadAsThePartSays)
{
    addWarehouse(QStringLiteral("w1"), true);
    using Kind = ProductSaveOutcome::Kind;
    struct Case {
        const char* name;
        std::function<void(AddEditProductState&)> edit;
        Kind kind;
        // For a number that is not finite this is the name of the offending field. For the other
        // refusals it is empty.
        QString detail;
    };
    // The number cases cover signs, spaces and mixed case, and 1e999, which is beyond the range of
    // a double. Such input is refused, unlike plain text, which falls back to a default further
    // down.
    const Case cases[] = {
        {"a blank name is required",
         [](AddEditProductState& f) { f.fields().nameEn = QStringLiteral("   "); },
         Kind::nameRequired,
         {}},
        {"nan as a price is refused", [](AddEditProductState& f) { f.fields().purchasePrice = QStringLiteral("nan"); },
         Kind::notFinite, QStringLiteral("purchasePrice")},
        {"inf as a selling price is refused", [](AddEditProductState& f) { f.fields().sellingPrice = QStringLiteral(" -Inf "); },
         Kind::notFinite, QStringLiteral("sellingPrice")},
        {"a number too large to hold is refused", [](AddEditProductState& f) { f.fields().lowStock = QStringLiteral("1e999"); },
         Kind::notFinite, QStringLiteral("lowStockThreshold")},
        {"an infinite factor is refused", [](AddEditProductState& f) { f.fields().unit2Factor = QStringLiteral("infinity"); },
         Kind::notFinite, QStringLiteral("unit2PerUnit1")},
        {"an infinite stock quantity is refused",
         [](AddEditProductState& f) { f.stockRows()[0].quantity = QStringLiteral("inf"); }, Kind::notFinite,
         QStringLiteral("quantity")},
        {"a row without a warehouse holding 2 is refused",
         [](AddEditProductState& f) {
             // The first row still has its warehouse, so the refusal comes from this second row,
             // which holds 2 with nowhere to put them.
             const int key = f.addStockRow();
             f.stockRow(key)->quantity = QStringLiteral("2");
         },
         Kind::warehouseRequired,
         {}},
        {"no row with a warehouse is refused",
         [](AddEditProductState& f) { f.stockRows()[0].warehouseId.reset(); },
         Kind::warehouseRequired,
         {}},
    };
    // Each case gets its own form with a valid name, so only the edited value can cause the
    // refusal. The database is not reset in between, since no case may write to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = open();
        form->fields().nameEn = QStringLiteral("Item");
        c.edit(*form);
        const auto counts = stockRowCounts();
        const qint64 products = db().products().count();
        const ProductSaveOutcome outcome = form->save();
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.detail, c.detail);
        EXPECT_EQ(stockRowCounts(), counts);
        EXPECT_EQ(db().products().count(), products);
    }

    // A row without a warehouse holding 0 beside one with a warehouse is fine, and text that is
    // no number keeps the defaults.
    auto form = open();
    form->fields().nameEn = QStringLiteral("Defaults");
    form->fields().purchasePrice = QStringLiteral("abc");
    form->fields().lowStock = QStringLiteral("many");
    form->fields().alertMonths = QStringLiteral("soon");
    // Alert months are stored only together with an expiry date, so the date is needed to see that
    // unreadable text turns into 1.
    form->fields().expiryDate = QDateTime(QDate(2027, 5, 1), QTime(0, 0));
    form->stockRows()[0].quantity = QStringLiteral("۲");
    form->addStockRow();
    const ProductSaveOutcome outcome = form->save();
    ASSERT_EQ(outcome.kind, Kind::saved) << outcome.detail.toStdString();
    EXPECT_DOUBLE_EQ(outcome.product->purchasePrice, 0);
    EXPECT_DOUBLE_EQ(outcome.product->lowQuantityThreshold, 5);
    EXPECT_EQ(outcome.product->expiryAlertMonths, 1);
    EXPECT_DOUBLE_EQ(outcome.product->quantity, 2) << "Persian digits count";
}

// The user may view and edit, but that does not cover creating a product. The form still opens,
// and the save is what gets refused.
TEST_F(ProductFormTest, WithoutTheRightNothingIsWritten)
{
    addWarehouse(QStringLiteral("w1"), true);
    PermissionMap viewOnly;
    viewOnly.set(AddEditProductState::kModule, PermActionSet{PermAction::view, PermAction::edit});
    m_rights.setPermissions(viewOnly);
    int refusals = 0;
    // Replaces the message to the user with a counter, so the test can tell that exactly one
    // refusal was reported.
    m_rights.setRefusalReporter([&refusals](const PermissionRefusal&) { ++refusals; });
    auto form = open();
    form->fields().nameEn = QStringLiteral("Item");
    EXPECT_EQ(form->save().kind, ProductSaveOutcome::Kind::refused);
    EXPECT_EQ(refusals, 1) << "the check tells the user";
    EXPECT_EQ(db().products().count(), 0);
}

// Stored factors count the base unit: a sack is 50 kg and a pallet 2000 kg. The form turns this
// around and starts at the pallet, so unit two shows 2000 / 50 = 40 sacks per pallet.
TEST_F(ProductFormTest, LoadingShowsTheStoredUnitsTopDownAndTheStockOfEachWarehouse)
{
    addWarehouse(QStringLiteral("w1"), true);
    addWarehouse(QStringLiteral("w2"));
    auto row = ProductsCompanion::insert(QStringLiteral("p1"), tenant, QStringLiteral("Rice"));
    row.unitId = QStringLiteral("kg");
    row.unit2Id = QStringLiteral("sack");
    row.unit2Factor = 50.0;
    row.unit3Id = QStringLiteral("pallet");
    row.unit3Factor = 2000.0;
    row.purchasePrice = 0.5;
    row.sellingPrice = 0.61;
    row.lowQuantityThreshold = 12.4;
    row.nameAr = QStringLiteral("برنج");
    db().products().insert(row);
    // The default warehouse w1 gets less than w2, so the order checked below cannot come from
    // putting the default first.
    receive(QStringLiteral("p1"), QStringLiteral("w2"), 3000, 0.5, 1);
    receive(QStringLiteral("p1"), QStringLiteral("w1"), 100, 0.5, 1);
    auto form = open(QStringLiteral("p1"));
    const ProductFormFields& f = form->fields();
    EXPECT_EQ(f.unit1Id, QStringLiteral("pallet"));
    EXPECT_EQ(f.unit2Id, QStringLiteral("sack"));
    EXPECT_EQ(f.unit3Id, QStringLiteral("kg"));
    EXPECT_EQ(f.unit2Factor, QStringLiteral("40"));
    EXPECT_EQ(f.unit3Factor, QStringLiteral("2000"));
    // Prices are shown per pallet: 0.5 x 2000 = 1000 and 0.61 x 2000 = 1220.
    EXPECT_EQ(f.purchasePrice, QStringLiteral("1000.00"));
    EXPECT_EQ(f.sellingPrice, QStringLiteral("1220.00"));
    // The threshold is not converted to pallets. It is shown as a whole number, so 12.4 reads as
    // 12.
    EXPECT_EQ(f.lowStock, QStringLiteral("12"));
    EXPECT_EQ(f.genericName, QStringLiteral("برنج"));
    ASSERT_EQ(form->stockRows().size(), 2);
    EXPECT_EQ(form->stockRows()[0].warehouseId, QStringLiteral("w2")) << "the fuller warehouse first";
    // 3000 kg / 2000 = 1.5 pallets in w2, and 100 / 2000 = 0.05 in w1.
    EXPECT_EQ(form->stockRows()[0].quantity, QStringLiteral("1.5"));
    EXPECT_EQ(form->stockRows()[1].quantity, QStringLiteral("0.05"));
    // The way back: 2000 kg per pallet / 40 sacks per pallet = 50 kg per sack. Opening and saving
    // must not alter the stored factors.
    EXPECT_EQ(form->unitStorage().unit2Factor, 50) << "the typed chain stores as it was";
    EXPECT_EQ(form->unitStorage().unit3Factor, 2000);
    const WarehouseQuantities target = form->targetStock();
    ASSERT_EQ(target.size(), 2);
    EXPECT_EQ(target[0].first, QStringLiteral("w2"));
    // A tolerance is used because 0.05 has no exact binary form, so multiplying it by 2000 may
    // miss 100 by a tiny amount.
    EXPECT_NEAR(target[0].second, 3000, 1e-9);
    EXPECT_EQ(target[1].first, QStringLiteral("w1"));
    EXPECT_NEAR(target[1].second, 100, 1e-9);
}

TEST_F(ProductFormTest, QuickAddedMasterDataIsQueuedForOtherDevices)
{
    auto form = open();
    // Marked after the form is loaded, so that exactly one record is expected from the call that
    // follows.
    const qint64 mark = outboxMark();
    const QString id = form->addMasterData(MasterTable::units,
                                           *masterDataNames(QStringLiteral(" Box "), QString(), QStringLiteral("12 pieces")));
    const std::vector<StockOutboxRecord> outbox = outboxSince(mark);
    ASSERT_EQ(outbox.size(), 1u);
    // The name is queued without its outer spaces, and the missing second name is sent as null
    // instead of an empty text.
    EXPECT_EQ(outbox[0],
              record("units", "create", id,
                     jsonObject({{"id", id}, {"name_en", "Box"}, {"name_ar", nullptr}, {"description", "12 pieces"}})));
    EXPECT_EQ(db().units().findByKey(id)->nameEn, QStringLiteral("Box"));
    EXPECT_EQ(pushes, 1);
}

TEST_F(ProductFormTest, AnImageIsTakenOnlyFromARegularFileWithinTheLimit)
{
    // The file is closed when the lambda returns, so its full size is on disk before the form
    // looks at it. The content is plain filler, which shows that the checks concern the file's
    // kind and size, not its picture format.
    const auto writeFile = [this](const QString& name, qint64 size) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return file.fileName();
    };
    auto form = open();
    // The limit itself is still allowed. One byte more, tried below, is refused.
    EXPECT_EQ(form->pickImageFile(writeFile(QStringLiteral("fits.png"), maxProductImageBytes)), ImagePick::taken);
    const std::optional<QString> taken = form->fields().imageBase64;
    ASSERT_TRUE(taken);
    // The limit applies to the bytes of the file. The base64 text kept in the field is about a
    // third longer, so it is decoded before measuring.
    EXPECT_EQ(QByteArray::fromBase64(taken->toLatin1()).size(), maxProductImageBytes);
    EXPECT_EQ(form->pickImageFile(writeFile(QStringLiteral("big.png"), maxProductImageBytes + 1)), ImagePick::tooLarge);
    EXPECT_EQ(form->fields().imageBase64, taken) << "the old image stays";
    EXPECT_EQ(form->pickImageFile(path(QString())), ImagePick::unreadable) << "a folder is no image";
    EXPECT_EQ(form->pickImageFile(path(QStringLiteral("missing.png"))), ImagePick::unreadable);
    // This device supplies bytes without end, so the kind of file has to be checked before
    // anything is read.
    EXPECT_EQ(form->pickImageFile(QStringLiteral("/dev/zero")), ImagePick::unreadable) << "a device is never read";
    // None of the refused picks may clear or replace the image taken first.
    EXPECT_EQ(form->fields().imageBase64, taken);
}

} // namespace
