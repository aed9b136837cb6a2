/*
 * Checks the stock engine: how it takes, receives, transfers, restores and reprices stock, and
 * which cost it gives each piece. A typical test receives lots, makes one engine call, and then
 * compares the answer with the lots, the warehouse stock, the product's total, the movements and
 * the outbox records. Those five have to agree, so the tests read them separately instead of
 * trusting one of them. Costing method and negative stock are settings stored in the database,
 * which tests set before the call. Where one operation is a shortcut for several others, both ways
 * are run and their traces compared.
 */
#include "base/domain_exceptions.h"
#include "domain/stock/inventory_service.h"
#include "stock_fixture.h"

#include <sqlite3.h>

#include <cmath>

namespace {

// Gives each test two warehouses and one product without stock, bought at 2 and sold at 5. The
// flag on w1 makes it the default warehouse, which decides where a shortfall goes when there are
// no lots.
class InventoryServiceTest : public StockTest {
protected:
    QString product;
    void SetUp() override
    {
        StockTest::SetUp();
        addWarehouse(QStringLiteral("w1"), true);
        addWarehouse(QStringLiteral("w2"));
        product = addProduct(QStringLiteral("p1"), 2.0, 5.0);
    }
    // The file's w1 constant is declared further down and can't be seen from inside this class, so
    // stockTrail uses this copy.
    const QString w1Id = QStringLiteral("w1");

    // What a taking from one lot of a product left, as text with the ids put aside: the answers,
    // the product's movements, the lot, its stock and total, and the records for the cloud since
    // the mark.
    std::vector<std::string> stockTrail(const QString& product, const QString& lotId, qint64 mark,
                                        const std::vector<ConsumeResult>& results)
    {
        std::vector<std::string> seen;
        // Replaces ids with fixed words so that the traces of two different products can be
        // compared as text: with product "turn", "pws_turn_w1" becomes "pws_PRODUCT_w1". All
        // movements become the same word, so which movement is meant shows only through the order
        // of the lines.
        const auto plain = [&](QString text) {
            text.replace(lotId, QStringLiteral("LOT")).replace(product, QStringLiteral("PRODUCT"));
            for (const StockMovement& movement : movements(QStringLiteral("\"product_id\" = ?"), {product}))
                text.replace(movement.id, QStringLiteral("MOVEMENT"));
            return text.toStdString();
        };
        for (const ConsumeResult& result : results) {
            std::string slices = std::to_string(result.totalCost);
            // std::to_string keeps six decimals, so the answers are compared to that precision,
            // while the stored values below are compared exactly.
            for (const StockAllocation& slice : result.allocations)
                slices += "|" + slice.warehouseId.toStdString() + " " + std::to_string(slice.qty) + " at " + std::to_string(slice.unitCost)
                    + " " + slice.batchNumber.value_or(QStringLiteral("-")).toStdString();
            seen.push_back("answer " + slices);
        }
        // Seventeen significant digits tell any two different doubles apart, so a movement that
        // differs only by rounding in the last place makes the traces unequal.
        for (const StockMovement& movement : movements(QStringLiteral("\"product_id\" = ?"), {product}))
            seen.push_back(plain(QStringLiteral("movement %1 %2 at %3 %4 %5")
                                     .arg(movement.movementType, QString::number(movement.qtyDelta, 'g', 17),
                                          QString::number(movement.unitCost, 'g', 17), movement.batchNumber.value_or(QStringLiteral("-")),
                                          movement.referenceId.value_or(QString()))));
        seen.push_back("lot " + QString::number(lot(lotId).qtyRemaining, 'g', 17).toStdString());
        seen.push_back("stock " + QString::number(warehouseQty(product, w1Id), 'g', 17).toStdString() + " total "
                       + QString::number(productQty(product), 'g', 17).toStdString());
        // The records are added in queue order with operation, table, id and payload, so the same
        // records in another order also fail the comparison.
        for (const StockOutboxRecord& record : outboxSince(mark))
            seen.push_back(plain(record.operation + u' ' + record.table + u'/' + record.recordId + u' ' + record.payload));
        return seen;
    }
};

struct LotSpec {
    const char* warehouse;
    double qty;
    double cost;
};

// One taking: the settings and lots before it, the arguments of the call, and the state expected
// afterwards. The expected vectors for lots run parallel to the lots received.
struct ConsumeCase {
    const char* name;
    const char* method;
    bool negative;
    std::vector<LotSpec> lots; // received one day apart, in this order
    // Empty means the lots of all warehouses are candidates.
    std::optional<QString> warehouse;
    double quantity;
    // Unit cost for the part no lot covers under fifo and lifo; the average method uses its
    // average when it has one.
    double fallback;
    // The expected slices in the order they are taken, with a shortfall as a slice of its own at
    // the end.
    std::vector<StockAllocation> allocations;
    double totalCost;
    std::vector<double> lotsAfter; // qty_remaining, in receipt order
    // Checked apart from the quantities because the average method also rewrites the cost of lots
    // it takes nothing from.
    std::vector<double> lotCostsAfter;
    double w1After;
    double w2After;
};

// These must stay above the table: objects in one source file are initialized from top to bottom,
// and the table copies both strings.
const QString w1 = QStringLiteral("w1");
const QString w2 = QStringLiteral("w2");

// Some rows traced: fifo takes 5 at 2 and 1 at 4, so 14; lifo takes 3 at 4 and 3 at 2, so 18. Ten
// at 2 and ten at 4 average 60 / 20 = 3, which becomes the cost of both lots. Asking 12 of a lot
// of 10 at 2 with fallback 7 costs 20 + 14 = 34, but under average the missing 2 also cost 2, so
// 24.
const ConsumeCase consumeCases[] = {
    {"fifo empties the older lot first",
     "fifo",
     false,
     {{"w1", 5, 2}, {"w1", 3, 4}},
     std::nullopt,
     6,
     0,
     {{w1, 5, 2, {}}, {w1, 1, 4, {}}},
     14,
     {0, 2},
     {2, 4},
     2,
     0},
    {"lifo empties the newer lot first",
     "lifo",
     false,
     {{"w1", 5, 2}, {"w1", 3, 4}},
     std::nullopt,
     6,
     0,
     {{w1, 3, 4, {}}, {w1, 3, 2, {}}},
     18,
     {2, 0},
     {2, 4},
     2,
     0},
    {"average costs every slice at the moving average and rewrites the rest",
     "average",
     false,
     {{"w1", 10, 2}, {"w1", 10, 4}},
     std::nullopt,
     5,
     0,
     {{w1, 5, 3, {}}},
     15,
     {5, 10},
     {3, 3},
     15,
     0},
    {"average spans the lots of every warehouse even when one is named",
     "average",
     false,
     {{"w1", 10, 2}, {"w2", 10, 4}},
     w1,
     4,
     0,
     {{w1, 4, 3, {}}},
     12,
     {6, 10},
     {3, 3},
     6,
     10},
    {"a warehouse named takes only its own lots",
     "fifo",
     false,
     {{"w1", 5, 2}, {"w2", 5, 4}},
     w2,
     3,
     0,
     {{w2, 3, 4, {}}},
     12,
     {5, 2},
     {2, 4},
     5,
     2},
    {"no warehouse named walks the lots of all",
     "fifo",
     false,
     {{"w1", 5, 2}, {"w2", 3, 4}},
     std::nullopt,
     6,
     0,
     {{w1, 5, 2, {}}, {w2, 1, 4, {}}},
     14,
     {0, 2},
     {2, 4},
     0,
     2},
    {"within the tolerance counts as enough",
     "fifo",
     false,
     {{"w1", 9.9999999995, 1}},
     std::nullopt,
     10,
     0,
     {{w1, 9.9999999995, 1, {}}},
     9.9999999995,
     {0},
     {1},
     0,
     0},
    {"fifo shortfall goes to the last lot's warehouse at the fallback",
     "fifo",
     true,
     {{"w2", 10, 2}},
     std::nullopt,
     12,
     7,
     {{w2, 10, 2, {}}, {w2, 2, 7, {}}},
     34,
     {0},
     {2},
     0,
     -2},
    {"lifo shortfall at the fallback",
     "lifo",
     true,
     {{"w1", 4, 3}, {"w1", 6, 2}},
     std::nullopt,
     12,
     5,
     {{w1, 6, 2, {}}, {w1, 4, 3, {}}, {w1, 2, 5, {}}},
     34,
     {0, 0},
     {3, 2},
     -2,
     0},
    {"average shortfall at the average",
     "average",
     true,
     {{"w1", 10, 2}},
     std::nullopt,
     12,
     7,
     {{w1, 10, 2, {}}, {w1, 2, 2, {}}},
     24,
     {0},
     {2},
     -2,
     0},
    {"a shortfall of a named warehouse without stock opens its row below zero",
     "fifo",
     true,
     {},
     w2,
     3,
     4,
     {{w2, 3, 4, {}}},
     12,
     {},
     {},
     0,
     -3},
};

TEST_F(InventoryServiceTest, ConsumesUnderEachCostingMethod)
{
    for (const ConsumeCase& c : consumeCases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a fresh business, because lots, settings and totals left by the
        // previous one would change the result.
        freshBusiness();
        setCosting(QString::fromLatin1(c.method));
        if (c.negative)
            allowNegativeStock();
        std::vector<QString> lotIds;
        // Counting the days up makes the order of the list the order of receipt, which is the
        // order fifo follows and lifo reverses.
        int receivedDay = 1;
        for (const LotSpec& spec : c.lots)
            lotIds.push_back(receive(product, QString::fromLatin1(spec.warehouse), spec.qty, spec.cost, receivedDay++));
        // Read after the receipts, so the difference below comes from the taking alone.
        const double before = productQty(product);

        const ConsumeResult result
            = engine().consumeStock(product, QStringLiteral("Tea"), c.quantity, QStringLiteral("sales_invoice"), c.warehouse,
                                    ConsumeOptions{.referenceId = QStringLiteral("inv-1"), .fallbackUnitCost = c.fallback});

        // Must be an assertion that stops the test, since the loop indexes both vectors by the
        // expected size.
        ASSERT_EQ(result.allocations.size(), c.allocations.size());
        for (size_t i = 0; i < c.allocations.size(); ++i) {
            EXPECT_EQ(result.allocations[i].warehouseId, c.allocations[i].warehouseId) << i;
            EXPECT_NEAR(result.allocations[i].qty, c.allocations[i].qty, 1e-12) << i;
            EXPECT_NEAR(result.allocations[i].unitCost, c.allocations[i].unitCost, 1e-12) << i;
        }
        EXPECT_NEAR(result.totalCost, c.totalCost, 1e-9);
        for (size_t i = 0; i < lotIds.size(); ++i) {
            EXPECT_NEAR(lot(lotIds[i]).qtyRemaining, c.lotsAfter[i], 1e-12) << "lot " << i;
            EXPECT_NEAR(lot(lotIds[i]).unitCost, c.lotCostsAfter[i], 1e-12) << "lot " << i;
        }
        // The tolerance is wider here because of the case that asks 10 of 9.9999999995: the 5e-10
        // difference counts as none for a warehouse, while the check on the product's total
        // distinguishes it.
        EXPECT_NEAR(warehouseQty(product, w1), c.w1After, 1e-9);
        EXPECT_NEAR(warehouseQty(product, w2), c.w2After, 1e-9);
        // The product's total always drops by the full quantity asked for.
        EXPECT_NEAR(productQty(product), before - c.quantity, 1e-12);
        // What left the warehouses is what the movements say.
        double moved = 0.0;
        // The filter leaves out the movements written by the receipts; a taking for a sales
        // invoice moves as "sale".
        for (const StockMovement& m : movements(QStringLiteral("\"movement_type\" = 'sale'"))) {
            EXPECT_EQ(m.referenceId, QStringLiteral("inv-1"));
            moved += m.qtyDelta;
        }
        // Compared with the slices and not with the quantity asked, because within the tolerance
        // the movement carries the 9.9999999995 the lot held, not the 10 asked for.
        double allocated = 0.0;
        for (const StockAllocation& slice : c.allocations)
            allocated += slice.qty;
        EXPECT_NEAR(moved, -allocated, 1e-12);
    }
}

TEST_F(InventoryServiceTest, NothingToConsumeWritesNothing)
{
    receive(product, w1, 5, 2, 1);
    // Zero, an amount below the tolerance and a negative quantity are all treated as nothing to
    // take, with an empty answer and no exception.
    for (const double quantity : {0.0, 1e-10, -3.0}) {
        const auto counts = stockRowCounts();
        const ConsumeResult result
            = engine().consumeStock(product, QStringLiteral("Tea"), quantity, QStringLiteral("sales_invoice"), w1);
        EXPECT_EQ(result.totalCost, 0.0);
        EXPECT_TRUE(result.allocations.empty());
        EXPECT_EQ(stockRowCounts(), counts) << quantity;
        // Row counts alone would miss an existing row that was updated, so the total is checked as
        // well.
        EXPECT_EQ(productQty(product), 5.0);
    }
}

// Screens over the stock re-read when the tables they show are announced after the commit.
TEST_F(InventoryServiceTest, ATakingAnnouncesEveryStockTableItMovedAtItsCommit)
{
    receive(product, w1, 5, 2, 1);
    // Collects a union, so the check holds whether the tables are announced in one call or in
    // several.
    QSet<QString> announced;
    // Registered after the receipt, whose announcements would otherwise satisfy the check. It
    // refers to a local set, so it is removed again before the test ends.
    const int listener = db().executor().addUpdateListener([&](const QSet<QString>& tables) { announced |= tables; });
    db().transaction([&] { engine().consumeStock(product, QStringLiteral("Tea"), 2, QStringLiteral("sales_invoice"), w1); });
    db().executor().removeUpdateListener(listener);
    for (const char* table : {"products", "product_warehouse_stock", "inventory_lots", "stock_movements"})
        EXPECT_TRUE(announced.contains(QLatin1StringView(table))) << table;
    EXPECT_EQ(productQty(product), 3.0);
}

TEST_F(InventoryServiceTest, ShortStockIsRefusedWithTheProductNamedAndNothingWritten)
{
    receive(product, w1, 10, 2, 1);
    const auto counts = stockRowCounts();
    try {
        // No warehouse is named, so the 10 available is what the product holds in all warehouses
        // together.
        engine().consumeStock(product, QStringLiteral("Tea"), 12, QStringLiteral("sales_invoice"), std::nullopt);
        FAIL() << "short stock was taken";
    } catch (const InsufficientStockException& error) {
        // The message shows quantities with two decimals, while the exception's own values below
        // remain plain numbers.
        EXPECT_EQ(error.message(),
                  QString::fromUtf8("Not enough stock for \"Tea\": requested 12.00, available 10.00. "
                                    "Enable \"Allow negative stock\" in Settings \u2192 Inventory to "
                                    "override."));
        EXPECT_EQ(error.productName(), QStringLiteral("Tea"));
        EXPECT_EQ(error.requested(), 12.0);
        EXPECT_EQ(error.available(), 10.0);
    }
    EXPECT_EQ(stockRowCounts(), counts);
    // The refusal must also leave existing quantities alone, which unchanged row counts don't
    // show.
    EXPECT_EQ(productQty(product), 10.0);
    EXPECT_EQ(warehouseQty(product, w1), 10.0);
}

TEST_F(InventoryServiceTest, AShortfallNoWarehouseCanHoldIsRefused)
{
    // Without any warehouse the shortfall would have no movement to show for it.
    db().warehouses().deleteAll();
    // With negative stock allowed, the quantity is no reason to refuse; what remains is that there
    // is no warehouse to record the shortfall in.
    allowNegativeStock();
    const auto counts = stockRowCounts();
    EXPECT_THROW(
        engine().consumeStock(QStringLiteral("p1"), QStringLiteral("Tea"), 4, QStringLiteral("sales_invoice"), std::nullopt),
        DomainException);
    EXPECT_EQ(stockRowCounts(), counts);
    EXPECT_EQ(productQty(QStringLiteral("p1")), 0.0);
}

TEST_F(InventoryServiceTest, WithoutLotsTheShortfallGoesToTheDefaultWarehouse)
{
    addWarehouse(QStringLiteral("a0")); // lower id, but not the default
    allowNegativeStock();
    const ConsumeResult result = engine().consumeStock(product, QStringLiteral("Tea"), 4, QStringLiteral("sales_invoice"),
                                                       std::nullopt, ConsumeOptions{.fallbackUnitCost = 1.5});
    // With no lot to take from, the whole quantity is a shortfall and forms a single slice: 4 at
    // the fallback of 1.5 costs 6.
    ASSERT_EQ(result.allocations.size(), 1u);
    EXPECT_EQ(result.allocations[0].warehouseId, w1);
    EXPECT_EQ(result.totalCost, 6.0);
    EXPECT_EQ(warehouseQty(product, w1), -4.0);
}

TEST_F(InventoryServiceTest, MovementsGroupByBatchAndWarehouse)
{
    receive(product, w1, 2, 3, 1, QStringLiteral("A"));
    receive(product, w1, 2, 5, 2, QStringLiteral("A"));
    receive(product, w1, 1, 7, 3, QStringLiteral("B"));
    receive(product, w2, 1, 9, 4, QStringLiteral("B"));
    // Holds the number of movements so far; those of the taking follow from this index on.
    const auto mark = movements().size();
    engine().consumeStock(product, QStringLiteral("Tea"), 6, QStringLiteral("sales_invoice"), std::nullopt);
    const auto all = movements();
    ASSERT_EQ(all.size() - mark, 3u);
    struct Expected {
        const char* batch;
        // A reference is enough because it binds to the file's w1 and w2, which outlive the table.
        const QString& warehouse;
        double qty;
        double cost;
    };
    // Both lots of batch A lie in w1 and share one movement at their weighted cost, (2 x 3 + 2 x
    // 5) / 4 = 4. Batch B lies in two warehouses, so it needs two movements although the batch is
    // the same.
    const Expected expected[] = {{"A", w1, -4, 4}, {"B", w1, -1, 7}, {"B", w2, -1, 9}};
    for (size_t i = 0; i < 3; ++i) {
        const StockMovement& m = all[mark + i];
        EXPECT_EQ(m.batchNumber, QString::fromLatin1(expected[i].batch)) << i;
        EXPECT_EQ(m.warehouseId, expected[i].warehouse) << i;
        EXPECT_DOUBLE_EQ(m.qtyDelta, expected[i].qty) << i;
        EXPECT_DOUBLE_EQ(m.unitCost, expected[i].cost) << i;
    }
}

TEST_F(InventoryServiceTest, APreferredLotIsTakenFirstOnlyWhenItIsACandidate)
{
    const QString older = receive(product, w1, 5, 2, 1);
    const QString newer = receive(product, w1, 5, 4, 2);
    const QString elsewhere = receive(product, w2, 5, 6, 3);
    // Fifo would take the older lot and cost 3 x 2 = 6; the preferred lot goes first and makes it
    // 3 x 4 = 12.
    ConsumeResult result = engine().consumeStock(product, QStringLiteral("Tea"), 3, QStringLiteral("sales_invoice"), w1,
                                                 ConsumeOptions{.preferredLotId = newer});
    EXPECT_EQ(result.totalCost, 12.0);
    EXPECT_EQ(lot(newer).qtyRemaining, 2.0);
    EXPECT_EQ(lot(older).qtyRemaining, 5.0);

    // The preferred lot lies in w2 while the taking is limited to w1, so the preference is ignored
    // without an error and the older lot gives 1 at 2.
    result = engine().consumeStock(product, QStringLiteral("Tea"), 1, QStringLiteral("sales_invoice"), w1,
                                   ConsumeOptions{.preferredLotId = elsewhere});
    EXPECT_EQ(result.totalCost, 2.0);
    EXPECT_EQ(lot(older).qtyRemaining, 4.0);
    EXPECT_EQ(lot(elsewhere).qtyRemaining, 5.0);
}

TEST_F(InventoryServiceTest, LotsOfOneMomentGoByCreationTimeThenRowOrder)
{
    const QDateTime received = day(1);
    // Writes to the table directly to control the id, the creation time and the row order, with
    // the same receipt time for all three lots.
    const auto insertLot = [&](const char* id, double cost, qint64 createdAtSecs) {
        auto row = InventoryLotsCompanion::insert(QString::fromLatin1(id), tenant, product, w1, 1, cost, received,
                                                  QStringLiteral("opening"));
        row.createdAt = QDateTime::fromSecsSinceEpoch(createdAtSecs);
        db().inventoryLots().insert(row);
    };
    // The ids run against the expected order: sorting by id would give the costs 3, 2, 1, whereas
    // creation time and then row order give 2, 3, 1. Lifo is the exact reverse of that.
    insertLot("z-late", 1, 2000);
    insertLot("y-early", 2, 1000);
    insertLot("x-early-second", 3, 1000);
    for (const auto& [method, expectedCosts] : std::vector<std::pair<QString, std::vector<double>>>{
             {QStringLiteral("fifo"), {2, 3, 1}}, {QStringLiteral("lifo"), {1, 3, 2}}}) {
        SCOPED_TRACE(method.toStdString());
        // Removes the method stored by the previous round, so that only the one set below counts.
        db().posSettings().deleteAll();
        // The condition "1" matches all rows, which refills the lots the previous round emptied.
        db().inventoryLots().update(InventoryLotsCompanion{.qtyRemaining = 1.0}, QStringLiteral("1"));
        setCosting(method);
        const ConsumeResult result
            = engine().consumeStock(product, QStringLiteral("Tea"), 3, QStringLiteral("sales_invoice"), w1);
        ASSERT_EQ(result.allocations.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(result.allocations[i].unitCost, expectedCosts[i]) << i;
    }
}

// A line takes the first lots of a long row of them, and reads the rest only when it needs them.
TEST_F(InventoryServiceTest, ALongRowOfLotsIsTakenInOrderWhateverTheQuantity)
{
    // The cost doubles as the lot's name: lot d costs d, so the costs of the slices show which
    // lots were taken and in which order.
    struct Case {
        const char* method;
        double quantity;
        std::vector<double> costs; // of the lots taken, in order; lot d costs d
    };
    std::vector<double> fifoAll;
    std::vector<double> lifoAll;
    for (int d = 1; d <= 20; ++d) {
        fifoAll.push_back(d);
        // Inserting at the front builds the list from 20 down to 1.
        lifoAll.insert(lifoAll.begin(), d);
    }
    // Quantities of 3 need only the first few lots; 18 and 20 need nearly all or all of them, so a
    // reading that stops early would show here.
    const Case cases[] = {
        {"fifo", 3, {1, 2, 3}},
        {"lifo", 3, {20, 19, 18}},
        {"fifo", 18, {fifoAll.begin(), fifoAll.begin() + 18}},
        {"lifo", 20, lifoAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.quantity));
        freshBusiness();
        setCosting(QString::fromLatin1(c.method));
        // Spent lots and another warehouse's lots stand between them and must be passed over.
        for (int d = 1; d <= 20; ++d) {
            receive(product, w1, 1, d, d);
            // Costs of 101 to 120 can't be mistaken for those of w1, so a slice from the wrong
            // warehouse stands out.
            receive(product, w2, 1, 100 + d, d);
        }
        // Received on day 1 at cost 500 and then emptied, this lot stands among the oldest. If
        // empty lots weren't skipped, it could turn up in the fifo slices.
        const QString spent = receive(product, w1, 4, 500, 1);
        engine().consumeFromLot(spent, day(1), QStringLiteral("adjustment"), QStringLiteral("adj-1"),
                                QStringLiteral("stock_adjustment"), 4);
        const ConsumeResult result
            = engine().consumeStock(product, QStringLiteral("Tea"), c.quantity, QStringLiteral("sales_invoice"), w1);
        ASSERT_EQ(result.allocations.size(), c.costs.size());
        for (size_t i = 0; i < c.costs.size(); ++i) {
            EXPECT_EQ(result.allocations[i].warehouseId, w1) << i;
            EXPECT_EQ(result.allocations[i].unitCost, c.costs[i]) << i;
        }
        // Each of the 20 lots in w1 holds one unit, and the emptied lot adds nothing to the stock.
        EXPECT_NEAR(warehouseQty(product, w1), 20 - c.quantity, 1e-9);
        EXPECT_NEAR(warehouseQty(product, w2), 20, 1e-9);
    }

    // Short of what is asked, the refusal names all that the warehouse holds, not the first lots.
    freshBusiness();
    // Twenty lots of one unit hold 20, so asking for 21 falls short by one only after all of them
    // have been counted.
    for (int d = 1; d <= 20; ++d)
        receive(product, w1, 1, d, d);
    try {
        engine().consumeStock(product, QStringLiteral("Tea"), 21, QStringLiteral("sales_invoice"), w1);
        FAIL() << "a shortfall was taken";
    } catch (const InsufficientStockException& error) {
        EXPECT_NEAR(error.available(), 20, 1e-9);
    }
    EXPECT_NEAR(warehouseQty(product, w1), 20, 1e-9);
}

TEST_F(InventoryServiceTest, ConsumptionQueuesItsRowsInOrder)
{
    // Average costing touches the most rows: the lot taken from is written for its quantity and
    // then again with the new cost, as are the other open lots.
    setCosting(QStringLiteral("average"));
    const QString a = receive(product, w1, 10, 2, 1);
    const QString b = receive(product, w1, 10, 4, 2);
    const qint64 mark = outboxMark();
    const QDateTime when = day(20);
    engine().consumeStock(product, QStringLiteral("Tea"), 5, QStringLiteral("sales_invoice"), w1,
                          ConsumeOptions{.referenceId = QStringLiteral("inv-9"), .movementDate = when});
    // The taking is one slice and so one movement, the latest in the table.
    const StockMovement movement = movements().back();
    const QString pws = QStringLiteral("pws_p1_w1");
    // The order is part of the check: lots first, then the movement, then the warehouse's stock,
    // then the product's total. Lot a appears twice, first for the 5 taken and then for the
    // average of 3; lot b keeps its 10 and changes only its cost.
    const std::vector<StockOutboxRecord> expected = {
        record("inventory_lots", "update", a, jsonObject({{"id", a}, {"qty_remaining", 5.0}})),
        record("inventory_lots", "update", a, jsonObject({{"id", a}, {"qty_remaining", 5.0}, {"unit_cost", 3.0}})),
        record("inventory_lots", "update", b, jsonObject({{"id", b}, {"qty_remaining", 10.0}, {"unit_cost", 3.0}})),
        record("stock_movements", "create", movement.id,
               jsonObject({{"id", movement.id},
                           {"product_id", product},
                           {"warehouse_id", w1},
                           {"qty_delta", -5.0},
                           {"unit_cost", 3.0},
                           {"movement_type", "sale"},
                           {"reference_type", "sales_invoice"},
                           {"reference_id", "inv-9"},
                           {"batch_number", nullptr},
                           {"movement_date", payloadDateText(when)}})),
        record("product_warehouse_stock", "update", pws,
               jsonObject({{"id", pws}, {"product_id", product}, {"warehouse_id", w1}, {"quantity", 15.0}})),
        record("products", "update", product, jsonObject({{"id", product}, {"quantity", 15.0}})),
    };
    EXPECT_EQ(outboxSince(mark), expected);
}

TEST_F(InventoryServiceTest, ReceivingQueuesMovementLotStockAndTotalInOrder)
{
    const qint64 mark = outboxMark();
    const QDateTime expiry(QDate(2027, 1, 31), QTime(0, 0));
    // Neither a receipt date nor a movement date is given, so both fall back to the clock. The
    // batch is passed with spaces around it and must reach the movement and the lot as "B-7".
    const QString lotId = engine().receiveStock(
        product, QStringLiteral("purchase_invoice"), w2, 4, 2.5,
        ReceiveOptions{.batchNumber = QStringLiteral("  B-7 "), .expiryDate = expiry, .referenceId = QStringLiteral("pur-1")});
    const StockMovement movement = movements().back();
    const QString pws = QStringLiteral("pws_p1_w2");
    // For a receipt the movement comes before the lot, the opposite of a taking, where the lots
    // come first. Stock and total follow in both.
    const std::vector<StockOutboxRecord> expected = {
        record("stock_movements", "create", movement.id,
               jsonObject({{"id", movement.id},
                           {"product_id", product},
                           {"warehouse_id", w2},
                           {"qty_delta", 4.0},
                           {"unit_cost", 2.5},
                           {"movement_type", "purchase"},
                           {"reference_type", "purchase_invoice"},
                           {"reference_id", "pur-1"},
                           {"batch_number", "B-7"},
                           {"movement_date", payloadDateText(clockTime)}})),
        record("inventory_lots", "create", lotId,
               jsonObject({{"id", lotId},
                           {"product_id", product},
                           {"warehouse_id", w2},
                           {"qty_remaining", 4.0},
                           {"unit_cost", 2.5},
                           {"received_at", payloadDateText(clockTime)},
                           {"reference_type", "purchase_invoice"},
                           {"reference_id", "pur-1"},
                           {"batch_number", "B-7"},
                           {"expiry_date", payloadDateText(expiry)}})),
        record("product_warehouse_stock", "update", pws,
               jsonObject({{"id", pws}, {"product_id", product}, {"warehouse_id", w2}, {"quantity", 4.0}})),
        record("products", "update", product, jsonObject({{"id", product}, {"quantity", 4.0}})),
    };
    EXPECT_EQ(outboxSince(mark), expected);
    EXPECT_EQ(lot(lotId).batchNumber, QStringLiteral("B-7"));
}

TEST_F(InventoryServiceTest, ReceiptChoosesMovementTypeBatchAndDate)
{
    struct Case {
        const char* name;
        const char* referenceType;
        std::optional<QString> movementType;
        std::optional<QString> batch;
        const char* expectedType;
        std::optional<QString> expectedBatch;
    };
    // An empty movement type is derived from the reference type, so "purchase_invoice" moves as
    // "purchase"; a given type overrides that. A batch made only of spaces is stored as none.
    const Case cases[] = {
        {"a purchase moves as purchase", "purchase_invoice", std::nullopt, std::nullopt, "purchase", std::nullopt},
        {"opening stock moves as opening", "opening", std::nullopt, QStringLiteral("  "), "opening", std::nullopt},
        {"a movement type given wins", "stock_adjustment", QStringLiteral("adjustment"), QStringLiteral("L1"), "adjustment",
         QStringLiteral("L1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().receiveStock(product, QString::fromLatin1(c.referenceType), w1, 5, 1,
                              ReceiveOptions{.batchNumber = c.batch, .movementType = c.movementType, .receivedAt = day(3)});
        const StockMovement m = movements().back();
        EXPECT_EQ(m.movementType, QString::fromLatin1(c.expectedType));
        EXPECT_EQ(m.batchNumber, c.expectedBatch);
        // Without a movement date the movement counts for the receipt date.
        EXPECT_EQ(m.movementDate, day(3));
    }
    const auto counts = stockRowCounts();
    // Receiving nothing answers an empty lot id and writes no row, so a caller can't count on
    // getting a lot back.
    EXPECT_EQ(engine().receiveStock(product, QStringLiteral("opening"), w1, 0, 1), QString());
    EXPECT_EQ(stockRowCounts(), counts);
}

TEST_F(InventoryServiceTest, TransferMovesLotByLotKeepingCostsAndBatches)
{
    // Set to lifo so that a transfer following the costing method would take batch B first and
    // fail the checks below.
    setCosting(QStringLiteral("lifo")); // transfers take the oldest first all the same
    const QString a = receive(product, w1, 5, 2, 1, QStringLiteral("A"));
    const QString b = receive(product, w1, 4, 3, 2, QStringLiteral("B"));
    const qint64 mark = outboxMark();

    // The 7 are made up of all 5 of lot a and 2 of the 4 in lot b.
    const double moved = engine().transferStock(w1, product, QStringLiteral("Tea"), QStringLiteral("tr-1"), w2, 7);

    EXPECT_EQ(moved, 7.0);
    EXPECT_EQ(lot(a).qtyRemaining, 0.0);
    EXPECT_EQ(lot(b).qtyRemaining, 2.0);
    // Row order is the order in which the new lots were created, which matches the order of the
    // lots they came from.
    const auto arrived = db().inventoryLots().select(
        Query{.where = QStringLiteral("\"warehouse_id\" = ?"), .args = {w2}, .orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(arrived.size(), 2u);
    const auto moves = movements(QStringLiteral("\"reference_id\" = 'tr-1'"));
    // Two lots moved, each with one movement out and one in. The lambdas and the expected records
    // below index these rows, so the counts have to hold first.
    ASSERT_EQ(moves.size(), 4u);
    struct Move {
        const char* type;
        const QString& warehouse;
        double qty;
        double cost;
        const char* batch;
    };
    // Out and in alternate lot by lot with equal quantity, cost and batch, so a transfer changes
    // neither the value nor the total.
    const Move expectedMoves[] = {{"transfer_out", w1, -5, 2, "A"},
                                  {"transfer_in", w2, 5, 2, "A"},
                                  {"transfer_out", w1, -2, 3, "B"},
                                  {"transfer_in", w2, 2, 3, "B"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(moves[i].movementType, QString::fromLatin1(expectedMoves[i].type)) << i;
        EXPECT_EQ(moves[i].warehouseId, expectedMoves[i].warehouse) << i;
        EXPECT_EQ(moves[i].qtyDelta, expectedMoves[i].qty) << i;
        EXPECT_EQ(moves[i].unitCost, expectedMoves[i].cost) << i;
        EXPECT_EQ(moves[i].batchNumber, QString::fromLatin1(expectedMoves[i].batch)) << i;
        EXPECT_EQ(moves[i].referenceType, QStringLiteral("warehouse_transfer")) << i;
    }
    const QDateTime when = moves[0].movementDate;
    EXPECT_EQ(when, clockTime);

    // Takes the values from the stored movements, which were checked against the expected ones
    // above, so here the test is about the shape and order of the records.
    const auto moveRecord = [&](size_t i) {
        const StockMovement& m = moves[i];
        return record("stock_movements", "create", m.id,
                      jsonObject({{"id", m.id},
                                  {"product_id", product},
                                  {"warehouse_id", m.warehouseId},
                                  {"qty_delta", m.qtyDelta},
                                  {"unit_cost", m.unitCost},
                                  {"movement_type", m.movementType},
                                  {"reference_type", "warehouse_transfer"},
                                  {"reference_id", "tr-1"},
                                  {"batch_number", m.batchNumber},
                                  {"movement_date", payloadDateText(clockTime)}}));
    };
    // The lot's reference type is "transfer", while the movements of the same transfer say
    // "warehouse_transfer".
    const auto lotRecord = [&](const InventoryLot& l, const char* batch, double cost) {
        return record("inventory_lots", "create", l.id,
                      jsonObject({{"id", l.id},
                                  {"product_id", product},
                                  {"warehouse_id", w2},
                                  {"qty_remaining", l.qtyRemaining},
                                  {"unit_cost", cost},
                                  {"received_at", payloadDateText(l.receivedAt)},
                                  {"reference_type", "transfer"},
                                  {"reference_id", "tr-1"},
                                  {"batch_number", batch},
                                  {"expiry_date", nullptr}}));
    };
    // The new lots keep the receipt dates of the lots they came from, not the date of the
    // transfer, so fifo in the destination still treats them as old stock.
    EXPECT_EQ(arrived[0].receivedAt, day(1));
    EXPECT_EQ(arrived[1].receivedAt, day(2));
    // Each lot taken from is followed by the lot created from it; the movements come after all
    // lots, and the stock of both warehouses closes the list. No products record is queued, as the
    // total stays 5 + 4 = 9.
    const std::vector<StockOutboxRecord> expected = {
        record("inventory_lots", "update", a, jsonObject({{"id", a}, {"qty_remaining", 0.0}})),
        lotRecord(arrived[0], "A", 2.0),
        record("inventory_lots", "update", b, jsonObject({{"id", b}, {"qty_remaining", 2.0}})),
        lotRecord(arrived[1], "B", 3.0),
        moveRecord(0),
        moveRecord(1),
        moveRecord(2),
        moveRecord(3),
        record("product_warehouse_stock", "update", QStringLiteral("pws_p1_w1"),
               jsonObject({{"id", "pws_p1_w1"}, {"product_id", product}, {"warehouse_id", w1}, {"quantity", 2.0}})),
        record("product_warehouse_stock", "update", QStringLiteral("pws_p1_w2"),
               jsonObject({{"id", "pws_p1_w2"}, {"product_id", product}, {"warehouse_id", w2}, {"quantity", 7.0}})),
    };
    EXPECT_EQ(outboxSince(mark), expected);
    EXPECT_EQ(productQty(product), 9.0);
}

TEST_F(InventoryServiceTest, TransferAnswersWhatItMoved)
{
    receive(product, w1, 10, 2, 1);
    struct Case {
        const char* name;
        bool negative;
        const QString& to;
        double quantity;
        double moved;
    };
    // The cases share one stock and the setting, so the one that allows negative stock and moves
    // everything has to come last. The first asks for 500 of 10 and is still not refused, because
    // both sides are the same warehouse.
    const Case cases[] = {
        {"the same warehouse on both sides moves nothing", false, w1, 500, 0},
        {"nothing asked moves nothing", false, w2, 1e-10, 0},
        {"with negative stock only what the lots hold moves", true, w2, 12, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.negative)
            allowNegativeStock();
        const auto counts = stockRowCounts();
        // A transfer never opens a shortfall: asked for 12 with 10 in the lots, it answers 10 even
        // with negative stock allowed.
        EXPECT_EQ(engine().transferStock(w1, product, QStringLiteral("Tea"), QStringLiteral("tr"), c.to, c.quantity), c.moved);
        if (c.moved == 0) {
            EXPECT_EQ(stockRowCounts(), counts);
        }
    }
    EXPECT_EQ(warehouseQty(product, w1), 0.0);
    EXPECT_EQ(warehouseQty(product, w2), 10.0);
}

TEST_F(InventoryServiceTest, TransferOfShortStockIsRefusedBeforeAnyWrite)
{
    receive(product, w1, 3, 2, 1);
    const auto counts = stockRowCounts();
    // Negative stock isn't allowed here, so asking 4 of 3 raises instead of moving the 3 that are
    // there.
    EXPECT_THROW(engine().transferStock(w1, product, QStringLiteral("Tea"), QStringLiteral("tr"), w2, 4),
                 InsufficientStockException);
    EXPECT_EQ(stockRowCounts(), counts);
}

TEST_F(InventoryServiceTest, SingleLotOperationsTakeWhatTheLotHolds)
{
    const QString id = receive(product, w1, 5, 2, 1);
    // Asks for 8 of a lot of 5 and gets 5 at 2, which costs 10. Unlike consumeStock, this neither
    // raises nor books a shortfall.
    ConsumeResult taken = engine().consumeFromLot(id, day(5), QStringLiteral("production_consume"), QStringLiteral("pr-1"),
                                                  QStringLiteral("production"), 8);
    EXPECT_EQ(taken.totalCost, 10.0);
    EXPECT_EQ(lot(id).qtyRemaining, 0.0);
    EXPECT_EQ(productQty(product), 0.0);
    // The movement records what left the lot, not what was asked for.
    EXPECT_EQ(movements().back().qtyDelta, -5.0);

    engine().restoreToLot(id, day(6), QStringLiteral("pr-1"), 3);
    // Without a cost given, the 3 come back at the lot's own cost of 2, which is the starting
    // point of the weighting below.
    EXPECT_EQ(lot(id).qtyRemaining, 3.0);
    EXPECT_EQ(movements().back().movementType, QStringLiteral("production_reverse_consume"));
    EXPECT_EQ(warehouseQty(product, w1), 3.0);
    // Given back at the cost it left at, the lot takes the weighted cost and keeps the value.
    engine().restoreToLot(id, day(7), QStringLiteral("pr-1"), 1, 6.0);
    EXPECT_EQ(lot(id).qtyRemaining, 4.0);
    // Three at 2 plus one at 6 make 12 over 4 units, so the lot's cost becomes 3.
    EXPECT_DOUBLE_EQ(lot(id).unitCost, 3.0);
    EXPECT_DOUBLE_EQ(lotValue(), 12.0);
    // The movement carries the cost the unit came back at, while the lot carries the new average.
    EXPECT_EQ(movements().back().unitCost, 6.0);
    // Taken back at the 6 it came in at, the lot keeps the rest of its value: 12 - 6 over 3.
    const ConsumeResult back = engine().consumeFromLot(id, day(8), QStringLiteral("production_reverse_receive"),
                                                       QStringLiteral("pr-1"), QStringLiteral("production"), 1, 6.0);
    EXPECT_DOUBLE_EQ(back.totalCost, 6.0);
    EXPECT_EQ(lot(id).qtyRemaining, 3.0);
    EXPECT_DOUBLE_EQ(lot(id).unitCost, 2.0);
    EXPECT_DOUBLE_EQ(lotValue(), 6.0);
    EXPECT_EQ(movements().back().unitCost, 6.0);

    const auto counts = stockRowCounts();
    // A lot id without a row is ignored in both directions: nothing is written and no exception is
    // raised.
    engine().consumeFromLot(QStringLiteral("missing"), day(5), QStringLiteral("production_consume"), {},
                            QStringLiteral("production"), 1);
    engine().restoreToLot(QStringLiteral("missing"), day(5), {}, 1);
    EXPECT_EQ(stockRowCounts(), counts);
}

// A run takes a line's damaged part and then the rest from one lot: in one pass the lot's row
// is written once, and everything else (movements, stock, totals, answers and every record for
// the cloud, in order) must be what the two takings one after another leave.
TEST_F(InventoryServiceTest, PiecesTakenFromOneLotInOnePassLeaveWhatTakingThemInTurnLeaves)
{
    // A lot and the pieces to take from it, in order; each piece has its own movement type.
    struct PieceCase {
        const char* name;
        double lotQty;
        std::optional<QString> batch;
        std::vector<LotPiece> pieces;
    };
    const QString damage = QStringLiteral("production_damage");
    const QString consume = QStringLiteral("production_consume");
    // In the second case the lot of 4 gives 1 as damage and then only 3 of the 5 asked. In the
    // dust case 1 - 0.5 - (0.5 - 1e-10) leaves 1e-10, which must be stored as zero.
    const PieceCase cases[] = {
        {"the damage and then the rest, the lot keeps some", 10, std::nullopt, {{damage, 2}, {consume, 5}}},
        {"the second piece takes only what the first left", 4, std::nullopt, {{damage, 1}, {consume, 5}}},
        {"the first piece empties the lot and the second takes nothing", 3, std::nullopt, {{damage, 3}, {consume, 2}}},
        {"a piece of nothing moves nothing", 10, std::nullopt, {{damage, 0}, {consume, 4}}},
        {"dust left behind is stored as empty", 1, std::nullopt, {{damage, 0.5}, {consume, 0.5 - 1e-10}}},
        {"the lot's batch goes with every movement", 6, QStringLiteral("B-7"), {{damage, 1.5}, {consume, 2.25}}},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        // The same lot twice: one taken in turn, one in a pass.
        const QString inTurn = addProduct(QStringLiteral("turn"), 2.0, 5.0);
        // A separate product for each way keeps totals, movements and records apart; stockTrail
        // later removes the difference in ids.
        const QString inPass = addProduct(QStringLiteral("pass"), 2.0, 5.0);
        const QString turnLot = receive(inTurn, w1, c.lotQty, 2.5, 1, c.batch);
        const QString passLot = receive(inPass, w1, c.lotQty, 2.5, 1, c.batch);

        // Taken after both receipts, so the trace holds only the records of the takings.
        qint64 mark = outboxMark();
        std::vector<ConsumeResult> oneByOne;
        db().transaction([&] {
            for (const LotPiece& piece : c.pieces)
                oneByOne.push_back(engine().consumeFromLot(turnLot, day(5), piece.movementType, QStringLiteral("run-1"),
                                                           QStringLiteral("production"), piece.quantity));
        });
        const std::vector<std::string> expected = stockTrail(inTurn, turnLot, mark, oneByOne);

        // Moved forward, as the records of the first way would otherwise show up in the second
        // trace.
        mark = outboxMark();
        std::vector<ConsumeResult> pass;
        db().transaction([&] {
            pass = engine().consumePiecesFromLot(passLot, day(5), c.pieces, QStringLiteral("run-1"), QStringLiteral("production"));
        });
        EXPECT_EQ(stockTrail(inPass, passLot, mark, pass), expected);
        // There is one answer per piece, even for a piece that took nothing, so callers can match
        // answers to pieces by position.
        EXPECT_EQ(pass.size(), c.pieces.size());
    }
}

// A produced line's damage leaves its new lot at once: the lot's row is stored holding the rest,
// and everything else must be what receiving the line and then taking the damage leave.
TEST_F(InventoryServiceTest, AProducedLinesDamageLeavesWhatReceivingAndThenTakingItLeaves)
{
    struct ProducedCase {
        const char* name;
        double qty;
        double damage;
        std::optional<QString> batch;
    };
    // Damage is limited to the line's quantity: 6 damaged of 4 made counts as 4. The last batch
    // has spaces around it, so both ways must clean it alike.
    const ProducedCase cases[] = {
        {"no damage", 10, 0, std::nullopt},
        {"part of the line damaged", 10, 2, std::nullopt},
        {"the whole line damaged", 10, 10, std::nullopt},
        {"more damage than the line is the whole line", 4, 6, std::nullopt},
        {"dust left behind is stored as empty", 1, 1 - 1e-10, std::nullopt},
        {"the batch goes with the receipt and the taking", 8, 0.5, QStringLiteral(" b-9 ")},
    };
    const QString reference = QStringLiteral("production");
    for (const ProducedCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        const QString inTurn = addProduct(QStringLiteral("turn"), 2.0, 5.0);
        const QString made = addProduct(QStringLiteral("made"), 2.0, 5.0);

        // The mark stands before the receipt this time, because receiving is part of what is
        // compared.
        qint64 mark = outboxMark();
        QString turnLot;
        db().transaction([&] {
            turnLot = engine().receiveStock(inTurn, reference, w1, c.qty, 3.25,
                                            ReceiveOptions{.batchNumber = c.batch, .movementDate = day(6), .receivedAt = day(6),
                                                           .referenceId = QStringLiteral("run-2")});
            // The single-lot taking would stop at the lot's content by itself; limiting the damage
            // here spells out the quantity that receiveProducedLine has to arrive at.
            const double damage = std::clamp(c.damage, 0.0, c.qty);
            engine().consumeFromLot(turnLot, day(6), QStringLiteral("production_damage"), QStringLiteral("run-2"), reference, damage);
            // Repricing belongs to the comparison: the one-call way queues the product's record
            // too, and it has to come last in the same place.
            engine().repriceProductFromStock(inTurn, 3.25);
        });
        // No answers are passed, since a receipt returns a lot id and not a ConsumeResult; the
        // damage cost is checked separately below.
        const std::vector<std::string> expected = stockTrail(inTurn, turnLot, mark, {});

        mark = outboxMark();
        ProducedLineResult result;
        db().transaction([&] {
            result = engine().receiveProducedLine(day(6), made, day(6), QStringLiteral("run-2"), reference, c.qty, c.damage, 3.25, w1,
                                                  c.batch);
        });
        EXPECT_EQ(stockTrail(made, result.lotId, mark, {}), expected);
        // Two damaged units at 3.25 cost 6.5, and the case with 6 damaged of 4 costs 4 x 3.25 =
        // 13.
        EXPECT_DOUBLE_EQ(result.damageCost, std::clamp(c.damage, 0.0, c.qty) * 3.25);
    }
}

TEST_F(InventoryServiceTest, ProducedLineWithMoreDamageThanOutputWritesAllOfItOff)
{
    const ProducedLineResult result = engine().receiveProducedLine(day(4), product, day(4), QStringLiteral("pr-2"),
                                                                   QStringLiteral("production"), 10, 12, 4, w1);
    // Only the 10 that were made can be written off, so the cost is 10 x 4 = 40 and not 48.
    EXPECT_EQ(result.damageCost, 40.0);
    EXPECT_EQ(lot(result.lotId).qtyRemaining, 0.0);
    const auto moves = movements();
    // The full receipt and the write-off remain two movements, even though the lot ends up empty
    // and the total at zero.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].movementType, QStringLiteral("production"));
    EXPECT_EQ(moves[1].movementType, QStringLiteral("production_damage"));
    EXPECT_EQ(moves[1].qtyDelta, -10.0);
    EXPECT_EQ(productQty(product), 0.0);
}

TEST_F(InventoryServiceTest, RepricingKeepsTheMarginAndQueuesTheWholeProduct)
{
    setCosting(QStringLiteral("average"));
    // Bought at 10 and sold at 15, so the margin to keep is 5. The two lots at 10 and 14 average
    // 12, which gives a selling price of 17.
    const QString p = addProduct(QStringLiteral("p2"), 10, 15);
    receive(p, w1, 1, 10, 1);
    receive(p, w1, 1, 14, 2);
    const qint64 mark = outboxMark();
    engine().repriceProductFromStock(p, 99); // the average, not the given cost
    const Product after = *db().products().findByKey(p);
    EXPECT_EQ(after.purchasePrice, 12.0);
    EXPECT_EQ(after.sellingPrice, 17.0);
    const auto records = outboxSince(mark);
    // Both prices travel in a single record for the product.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].table, QStringLiteral("products"));
    EXPECT_TRUE(records[0].payload.contains(QStringLiteral("\"selling_price\":17.0")));
    EXPECT_TRUE(records[0].payload.contains(QStringLiteral("\"updated_at\":\"") + clockTime.toUTC().toString(Qt::ISODateWithMs)))
        << records[0].payload.toStdString();

    const qint64 unchanged = outboxMark();
    // The purchase price already equals the average, so there is nothing to write and no record is
    // queued.
    engine().repriceProductFromStock(p, 12);
    EXPECT_EQ(outboxSince(unchanged).size(), 0u);
}

TEST_F(InventoryServiceTest, PreviewsTheUnitCostOfAQuantity)
{
    receive(product, w1, 5, 2, 1);
    receive(product, w1, 3, 4, 2);
    struct Case {
        const char* name;
        const char* method;
        double quantity;
        double fallback;
        double expected;
    };
    // Past all lots the rest costs the fallback: 5 x 2 + 3 x 4 + 2 x 5 = 32 over 10 units is 3.2.
    // A quantity of zero answers the cost of the lot that would be taken first, and average gives
    // 22 / 8 = 2.75 for any quantity.
    const Case cases[] = {
        {"fifo over two lots", "fifo", 6, 0, 14.0 / 6.0},
        {"fifo past every lot at the fallback", "fifo", 10, 5, 3.2},
        {"fifo without a quantity gives the first lot's cost", "fifo", 0, 9, 2},
        {"lifo without a quantity gives the newest lot's cost", "lifo", 0, 9, 4},
        {"average ignores the quantity", "average", 1, 9, 22.0 / 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().posSettings().deleteAll();
        setCosting(QString::fromLatin1(c.method));
        EXPECT_NEAR(engine().previewUnitCost(product, c.fallback, c.quantity), c.expected, 1e-12);
    }
    // Without lots there is nothing to derive a cost from, so the fallback of 7 is the answer.
    EXPECT_EQ(engine().previewUnitCost(QStringLiteral("no-lots"), 7, 3), 7.0);
}

TEST_F(InventoryServiceTest, AvailableQuantityIgnoresDust)
{
    receive(product, w1, 5, 2, 1);
    receive(product, w2, 2, 2, 1);
    // Inserted directly to place a lot of 1e-10 in the table. The exact comparisons below would
    // fail if it were added in, as 5 + 1e-10 differs from 5 in a double.
    auto dust = InventoryLotsCompanion::insert(QStringLiteral("dust"), tenant, product, w1, 1e-10, 1, day(1),
                                               QStringLiteral("opening"));
    db().inventoryLots().insert(dust);
    EXPECT_EQ(engine().availableQty(product, std::nullopt), 7.0);
    EXPECT_EQ(engine().availableQty(product, w1), 5.0);
}

TEST_F(InventoryServiceTest, SettingsAreTheTenantsOwn)
{
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, const char*, const char*, const char*>> rows; // id, tenant, key, value
        const char* method;
        bool negative;
    };
    // In the third case row "a" has the lowest id but belongs to another tenant, so "c" decides
    // and gives average. The last case shows that values are compared case-sensitively: "LIFO"
    // falls back to fifo and "TRUE" doesn't allow negative stock.
    const Case cases[] = {
        {"nothing stored is fifo without negative stock", {}, "fifo", false},
        {"another tenant's rows do not count",
         {{"a", "tenant-b", "costing_method", "lifo"}, {"b", "tenant-b", "inventory_allow_negative", "true"}},
         "fifo",
         false},
        {"the tenant's lowest id wins",
         {{"a", "tenant-b", "costing_method", "lifo"},
          {"c", "tenant-a", "costing_method", "average"},
          {"d", "tenant-a", "costing_method", "lifo"},
          {"e", "tenant-a", "inventory_allow_negative", "true"}},
         "average",
         true},
        {"an unknown method is fifo and only exactly true allows",
         {{"a", "tenant-a", "costing_method", "LIFO"}, {"b", "tenant-a", "inventory_allow_negative", "TRUE"}},
         "fifo",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows of one case would otherwise compete with those of the next for the lowest id.
        db().posSettings().deleteAll();
        for (const auto& [id, owner, key, value] : c.rows)
            setSetting(QString::fromLatin1(key), QString::fromLatin1(value), QString::fromLatin1(owner), QString::fromLatin1(id));
        EXPECT_EQ(engine().costingMethod(), QString::fromLatin1(c.method));
        EXPECT_EQ(engine().allowNegative(), c.negative);
    }
}

// How often the engine prepared a statement on lots again: a value bound where the plan uses it
// (the open-lots index's condition, a limit) makes it prepare the statement again at every run.
int lotStatementReprepares(QueryExecutor& connection)
{
    // The cast is to a reference, so with another kind of executor it throws instead of yielding a
    // null handle.
    sqlite3* handle = dynamic_cast<SqliteExecutor&>(connection).handle();
    int reprepares = 0;
    // Walks the statements that currently exist on the connection, starting from a null statement.
    // One that has been finalized is no longer listed, and its count goes with it.
    for (sqlite3_stmt* statement = sqlite3_next_stmt(handle, nullptr); statement;
         statement = sqlite3_next_stmt(handle, statement))
        if (QString::fromUtf8(sqlite3_sql(statement)).contains(QStringLiteral("inventory_lots")))
            reprepares += sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0);
    return reprepares;
}

TEST_F(InventoryServiceTest, ReadingTheOpenLotsAgainPreparesNothingAgain)
{
    receive(product, w1, 20, 2, 1);
    receive(product, w1, 20, 3, 2);
    // Read after the receipts, so statements they prepared again don't count.
    const int before = lotStatementReprepares(connection());
    for (int i = 0; i < 10; ++i) {
        engine().consumeStock(product, QStringLiteral("Tea"), 1, QStringLiteral("sales_invoice"), w1);
        // Forty units were received and i + 1 have been taken by now, so 39 - i remain. Ten
        // takings of one stay within the first lot of 20.
        EXPECT_NEAR(engine().availableQty(product, w1), 39.0 - i, 1e-9);
    }
    // The sum covers all statements on lots, those of the taking and those of the availability
    // query alike.
    EXPECT_EQ(lotStatementReprepares(connection()) - before, 0);
}

} // namespace
