/*
 * Checks the stock balance report against a small shop whose movements and lots are few enough to
 * work out each figure by hand, and then against a generated business where only rules that hold
 * for any data can be tested. The fixture fills the tables, a test narrows the March filter, and
 * loadStockBalance turns both into lines to compare. The kept month totals and the SQL form of the
 * status rule are each held against a plain reference: a sum over the rows and the C++ function. A
 * movement changed in SetUp shifts expected figures in several tests at once.
 */
#include "domain/reports/inventory_report_queries.h"

#include "business_generator.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "support/business_file.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace inventory_report_queries_test {

namespace {

const QString kTenant = QStringLiteral("t1");

// Builds a local time in March 2025, noon unless an hour is given, so movements sit well inside
// their day. The month edge tests further down use UTC instead.
QDateTime at(int day, int hour = 12)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, 0));
}

// One stock movement to insert. The quantity is signed as the table keeps it: a sale of 6 is -6,
// and a transfer is two moves, one negative and one positive, on the same day.
struct Move {
    const char* product;
    const char* warehouse;
    const char* type;
    double quantity;
    int day;
    int hour = 12;
};

// A shop on a real file, Main (w1) and Shop (w2), read for 10 to 20 March:
//   Almonds, counted in pieces or boxes of 12: 30 bought before the range; within it a sale of 6,
//     a damage of 1, a count of +1 in the shop, 12 bought for the shop, 5 moved from Main to the
//     shop, 2 used by production, a return of 3 on the last evening; a sale of 100 after it.
//     Lots left: 20 at 2 in Main, 14 at 3 in the shop.
//   Bolts: opening stock of 10 before the range, 4 moved to the shop within it; no lots.
//   Cashews: 8 bought within the range into a warehouse since removed, and every lot used up.
//   Dates: no movement at all. A deleted product and another tenant's count nowhere.
class InventoryReportQueriesTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        db().warehouses().insert(WarehousesCompanion::insert(QStringLiteral("w1"), kTenant, QStringLiteral("Main")));
        db().warehouses().insert(WarehousesCompanion::insert(QStringLiteral("w2"), kTenant, QStringLiteral("Shop")));
        db().customStatement(QStringLiteral("INSERT INTO units (id, tenant_id, name_en) VALUES ('pc', ?1, 'Piece'), "
                                            "('box', ?1, 'Box'), ('kg', ?1, 'Kilogram')"),
                             {kTenant});
        db().customStatement(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('nuts', ?1, 'Nuts')"), {kTenant});
        product("almonds", "Almonds", "nuts", "AL-1", 5);
        // The product helper sets no units, so they are added here. Pieces are the base unit that
        // quantities are kept in, and a box is 12 of them.
        db().customStatement(
            QStringLiteral("UPDATE products SET unit_id = 'pc', unit2_id = 'box', unit2_factor = 12 WHERE id = 'almonds'"));
        product("bolts", "Bolts", nullptr, "", 5);
        db().customStatement(QStringLiteral("UPDATE products SET barcode = '6001' WHERE id = 'bolts'"));
        product("cashews", "Cashews", "nuts", nullptr, 5);
        product("dates", "Dates", nullptr, nullptr, 5);
        product("gone", "Gone", nullptr, nullptr, 5);
        // The row stays in the table with a purchase of 50 inside the range, so a report that
        // overlooked the flag would show a fifth line.
        db().customStatement(QStringLiteral("UPDATE products SET is_deleted = 1 WHERE id = 'gone'"));
        db().customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en) VALUES ('other', 't2', 'Other')"));
        // The order matters: the loop below numbers the rows m1, m2 and so on, and the month
        // totals test changes m2 (the sale of 6), m3 (the damage) and m5 (the 12 bought for the
        // shop) by those ids. Add new moves at the end.
        const Move moves[] = {
            {"almonds", "w1", "purchase", 30, 1},        {"almonds", "w1", "sale", -6, 12},
            {"almonds", "w1", "damage", -1, 13},         {"almonds", "w2", "adjustment", 1, 14},
            {"almonds", "w2", "purchase", 12, 15},       {"almonds", "w1", "transfer_out", -5, 16},
            {"almonds", "w2", "transfer_in", 5, 16},     {"almonds", "w1", "production_consume", -2, 17},
            {"almonds", "w1", "sale_return", 3, 20, 23}, {"almonds", "w1", "sale", -100, 25},
            {"bolts", "w1", "opening", 10, 1},           {"bolts", "w1", "transfer_out", -4, 11},
            {"bolts", "w2", "transfer_in", 4, 11},       {"cashews", "w9", "purchase", 8, 11},
            {"gone", "w1", "purchase", 50, 11},
        };
        int n = 0;
        for (const Move& move : moves)
            movement(QStringLiteral("m%1").arg(++n), move, kTenant);
        // This points at the first tenant's own almonds, not at the other tenant's product, so a
        // sum that matched on the product alone would be 1000 too high.
        movement(QStringLiteral("m-other"), {"almonds", "w1", "purchase", 1000, 12}, QStringLiteral("t2"));
        lot("l1", "almonds", "w1", 20, 2);
        lot("l2", "almonds", "w2", 14, 3);
        // A lot with nothing left must not give Cashews a cost: its line is expected with cost 0
        // and the no-lots mark, although 8 are on hand.
        lot("l3", "cashews", "w1", 0, 4);
        lot("l4", "almonds", "w1", -1, 9); // used up beyond nothing: not counted
    }
    // A null category or sku leaves the column unset, while an empty sku is stored as an empty
    // string. Bolts uses the empty one and Cashews the null one, so both ways of having no sku go
    // through the report.
    void product(const char* id, const char* name, const char* category, const char* sku, double threshold)
    {
        auto row = ProductsCompanion::insert(QString::fromLatin1(id), kTenant, QString::fromLatin1(name));
        if (category)
            row.categoryId = std::optional<QString>(QString::fromLatin1(category));
        if (sku)
            row.sku = std::optional<QString>(QString::fromLatin1(sku));
        row.lowQuantityThreshold = threshold;
        db().products().insert(row);
    }
    void movement(const QString& id, const Move& move, const QString& tenant)
    {
        // The unit cost is 1 for each movement while the lots cost 2 and 3, so an average cost
        // taken from the movements by mistake would stand out.
        db().customStatement(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
                                            "movement_type, movement_date) VALUES (?, ?, ?, ?, ?, 1, ?, ?)"),
                             {id, tenant, QString::fromLatin1(move.product),
                              QString::fromLatin1(move.warehouse),
                              move.quantity, QString::fromLatin1(move.type), at(move.day, move.hour).toSecsSinceEpoch()});
    }
    void lot(const char* id, const char* product, const char* warehouse, double quantity, double cost)
    {
        db().customStatement(QStringLiteral("INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, "
                                            "unit_cost, received_at, reference_type) VALUES (?, ?, ?, ?, ?, ?, 0, 'purchase_invoice')"),
                             {QString::fromLatin1(id), kTenant, QString::fromLatin1(product), QString::fromLatin1(warehouse), quantity,
                              cost});
    }
    InventoryReportFilter range() const
    {
        // The end is midnight at the start of the 20th, yet the return at 23:00 that day is
        // expected in the figures: the report reads the end as a whole day. The purchase of 30 on
        // the 1st falls before the start and so becomes opening stock.
        InventoryReportFilter filter;
        filter.from = at(10, 0);
        filter.to = at(20, 0);
        return filter;
    }
};

// Builds an expected line from seven figures in the order opening, in, out, damage, adjustment,
// other, closing. All seven must be given, since they are read by position with no check on the
// length.
StockBalanceLine line(StockBalanceProduct product, std::initializer_list<double> figures, QHash<QString, double> byWarehouse,
                      double averageCost, bool noCostLots)
{
    StockBalanceLine line{std::move(product)};
    const double* f = figures.begin();
    line.opening = f[0];
    line.stockIn = f[1];
    line.stockOut = f[2];
    line.damage = f[3];
    line.adjustment = f[4];
    line.otherMovements = f[5];
    line.closing = f[6];
    line.byWarehouse = std::move(byWarehouse);
    line.averageCost = averageCost;
    // The value is worked out from the closing stock and not passed in, so Almonds come to 37 * 82
    // / 34, about 89.24.
    line.value = line.closing * averageCost;
    line.noCostLots = noCostLots;
    return line;
}

StockBalanceProduct almonds(double factor = 1)
{
    return {QStringLiteral("almonds"), QStringLiteral("AL-1"), QStringLiteral("Almonds"), QStringLiteral("Nuts"), QStringLiteral("—"),
            QStringLiteral("Piece"), 5, factor};
}
// The sku is stored empty, so the barcode 6001 is the code. Category and unit are unset and show
// as a dash.
StockBalanceProduct bolts()
{
    return {QStringLiteral("bolts"), QStringLiteral("6001"), QStringLiteral("Bolts"), QStringLiteral("—"), QStringLiteral("—"),
            QStringLiteral("—"), 5, 1};
}
// With neither sku nor barcode the code falls back to the short form of the id.
StockBalanceProduct cashews()
{
    return {QStringLiteral("cashews"), shortRefCode(QStringLiteral("cashews")), QStringLiteral("Cashews"), QStringLiteral("Nuts"),
            QStringLiteral("—"), QStringLiteral("—"), 5, 1};
}
StockBalanceProduct dates()
{
    return {QStringLiteral("dates"), shortRefCode(QStringLiteral("dates")), QStringLiteral("Dates"), QStringLiteral("—"),
            QStringLiteral("—"), QStringLiteral("—"), 5, 1};
}

// The shown columns add up without the hidden one: a transfer's legs cancel over all warehouses
// and are stock in or out of one.
void expectIdentity(const StockBalanceLine& l)
{
    // Stock out and damage are positive amounts that are subtracted, while the adjustment keeps
    // its sign. For Almonds: 30 + 15 - 8 - 1 + 1 = 37. The tolerance takes up rounding in the
    // generated quantities.
    EXPECT_NEAR(l.opening + l.stockIn - l.stockOut - l.damage + l.adjustment, l.closing, 1e-6) << qPrintable(l.product.id);
    EXPECT_NEAR(l.otherMovements, 0, 1e-6) << qPrintable(l.product.id);
}

TEST(StockStatus, TheReorderLevelIsLowAndNothingOrARoundingRemainderIsOut)
{
    struct Case {
        double closing;
        StockStatus status;
    };
    // At a level of 5, exactly 5 is already low. The cut to out of stock lies just above zero:
    // 0.0001 left over from rounding counts as nothing, 0.0002 counts as stock.
    const Case cases[] = {{5, StockStatus::LowStock},   {0.5, StockStatus::LowStock},  {5.5, StockStatus::InStock},
                          {0, StockStatus::OutOfStock}, {-2, StockStatus::OutOfStock}, {0.0001, StockStatus::OutOfStock},
                          {0.0002, StockStatus::LowStock}};
    for (const Case& c : cases)
        EXPECT_EQ(stockStatusOf(c.closing, 5), c.status) << c.closing;
    // With level 0 the quantity 0 meets both the low and the out condition, and out must win.
    EXPECT_EQ(stockStatusOf(0, 0), StockStatus::OutOfStock) << "a reorder level of 0 with nothing on hand";
    EXPECT_EQ(stockStatusOf(1, 0), StockStatus::InStock);
}

TEST(ItemCode, TheSkuThenTheBarcodeThenTheShortCode)
{
    const QString id = QStringLiteral("0193a5c2-7d41-7b2e-9f10-3c4d5e6f7a8b");
    struct Case {
        std::optional<QString> sku;
        std::optional<QString> barcode;
        QString code;
    };
    // An empty string has to behave like a missing value at both steps, otherwise a product saved
    // with a blank sku would show a blank code.
    const Case cases[] = {{QStringLiteral("AL-1"), QStringLiteral("6001"), QStringLiteral("AL-1")},
                          {QStringLiteral(""), QStringLiteral("6001"), QStringLiteral("6001")},
                          {std::nullopt, QStringLiteral("6001"), QStringLiteral("6001")},
                          {QStringLiteral(""), QStringLiteral(""), shortRefCode(id)},
                          {std::nullopt, std::nullopt, shortRefCode(id)}};
    for (const Case& c : cases)
        EXPECT_EQ(_itemCode(c.sku, c.barcode, id), c.code);
    // The cases above compare with shortRefCode itself, so they would still pass if its length
    // changed. This pins the length to 8.
    EXPECT_EQ(_itemCode(std::nullopt, std::nullopt, id).size(), 8);
}

TEST_F(InventoryReportQueriesTest, TheRangeSplitsOpeningFromTheMovementsAndEveryOtherTypeMakesTheColumnsAddUp)
{
    const StockBalanceReport report = loadStockBalance(db(), kTenant, range());
    // Each lot weighs by what is left of it: (40 + 42) / 34, about 2.41. The lot of -1 at 9 is
    // left out; counting it would give 73 / 33.
    const double almondCost = (20 * 2 + 14 * 3) / 34.0;
    // Comparing whole vectors checks the order of the rows too, and that the deleted product has
    // none. Bolts and Cashews have stock but no lot with anything left, so they carry the no-lots
    // mark; Dates has neither stock nor lots and does not.
    const std::vector<StockBalanceLine> expected{
        // opening, in (the return too), out (production use too), damage, adjustment, other (transfers), closing
        line(almonds(), {30, 15, 8, 1, 1, 0, 37}, {{QStringLiteral("w1"), 19}, {QStringLiteral("w2"), 18}}, almondCost, false),
        line(bolts(), {10, 0, 0, 0, 0, 0, 10}, {{QStringLiteral("w1"), 6}, {QStringLiteral("w2"), 4}}, 0, true),
        line(cashews(), {0, 8, 0, 0, 0, 0, 8}, {{QStringLiteral("w9"), 8}}, 0, true),
        line(dates(), {0, 0, 0, 0, 0, 0, 0}, {}, 0, false)};
    EXPECT_EQ(report.lines, expected);
    for (const StockBalanceLine& l : report.lines)
        expectIdentity(l);
    // Only the two existing warehouses are listed, although the Cashews line still holds 8 under
    // w9. Its closing therefore exceeds what the listed warehouses show.
    ASSERT_EQ(report.warehouses.size(), 2u);
    EXPECT_EQ(report.warehouses[1].name, QStringLiteral("Shop"));
    // The unit name is filled only when the filter picks a unit.
    EXPECT_FALSE(report.unitName);
}

TEST_F(InventoryReportQueriesTest, EachFilterNarrowsTheFiguresAsTheTabReadsThem)
{
    // One filter change and what it should leave. The figures, factor and cost are those of
    // Almonds alone and default to the unfiltered ones; where Almonds are filtered out, the
    // figures stay empty and are never compared.
    struct Case {
        const char* name;
        std::function<void(InventoryReportFilter&)> narrow;
        QStringList products;
        // Almonds' opening, in, out, damage, adjustment, other, closing.
        std::vector<double> almondFigures;
        double almondFactor = 1;
        double almondCost = (20 * 2 + 14 * 3) / 34.0;
    };
    const QStringList all{QStringLiteral("almonds"), QStringLiteral("bolts"), QStringLiteral("cashews"), QStringLiteral("dates")};
    // Without a start the 30 bought on the 1st move from opening to stock in: 30 + 12 + 3 = 45.
    // Without an end the later sale joins the 8 out, giving 108 and a closing of 37 - 100 = -63,
    // which must not be cut off at zero. For the shop alone, stock in is 12 bought plus 5
    // transferred, and the cost is that of its single lot, 3.
    const Case cases[] = {
        {"no start: only stock entered as opening is opening, everything up to the end counts by its type",
         [](InventoryReportFilter& f) { f.from.reset(); }, all, {0, 45, 8, 1, 1, 0, 37}},
        {"no range at all: the sale after the 20th counts too", [](InventoryReportFilter& f) { f.from.reset(), f.to.reset(); }, all,
         {0, 45, 108, 1, 1, 0, -63}},
        {"the shop only: its movements and its lots, the transfer into it stock in",
         [](InventoryReportFilter& f) { f.warehouseId = QStringLiteral("w2"); }, all, {0, 17, 0, 0, 1, 0, 18}, 1, 3},
        {"boxes of twelve: only products that have the unit", [](InventoryReportFilter& f) { f.unitId = QStringLiteral("box"); },
         {QStringLiteral("almonds")}, {30, 15, 8, 1, 1, 0, 37}, 12},
        {"a unit no product has", [](InventoryReportFilter& f) { f.unitId = QStringLiteral("kg"); }, {}, {}},
        {"the nuts category", [](InventoryReportFilter& f) { f.categoryId = QStringLiteral("nuts"); },
         {QStringLiteral("almonds"), QStringLiteral("cashews")}, {30, 15, 8, 1, 1, 0, 37}},
        {"one item", [](InventoryReportFilter& f) { f.productId = QStringLiteral("bolts"); }, {QStringLiteral("bolts")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh range, so one case's change cannot leak into the next.
        InventoryReportFilter filter = range();
        c.narrow(filter);
        const StockBalanceReport report = loadStockBalance(db(), kTenant, filter);
        QStringList products;
        for (const StockBalanceLine& l : report.lines) {
            products << l.product.id;
            // Runs for every product in the result, which is what checks Bolts, Cashews and Dates
            // here: their figures are not listed, but their columns must still add up.
            expectIdentity(l);
            if (l.product.id != u"almonds")
                continue;
            const std::vector<double> figures{l.opening, l.stockIn, l.stockOut, l.damage, l.adjustment, l.otherMovements, l.closing};
            EXPECT_EQ(figures, c.almondFigures);
            // Choosing boxes leaves the figures in pieces (closing 37, not 37 / 12) and only hands
            // over the factor 12, so whoever shows the line has to divide.
            EXPECT_EQ(l.product.unitFactor, c.almondFactor);
            EXPECT_NEAR(l.averageCost, c.almondCost, 1e-9);
        }
        EXPECT_EQ(products, c.products);
    }
    InventoryReportFilter boxes = range();
    boxes.unitId = QStringLiteral("box");
    EXPECT_EQ(loadStockBalance(db(), kTenant, boxes).unitName, std::optional<QString>(QStringLiteral("Box")));
    // Adds the shop to the box filter, after which the report should list that one warehouse and
    // no empty column for Main.
    boxes.warehouseId = QStringLiteral("w2");
    const StockBalanceReport shop = loadStockBalance(db(), kTenant, boxes);
    ASSERT_EQ(shop.warehouses.size(), 1u);
    EXPECT_EQ(shop.warehouses[0].id, QStringLiteral("w2"));
}

// A generated business (seed printed, KESTROVAN_INVENTORY_SEED replays it): for random ranges and
// each warehouse, every product's columns add up to its closing, the item chosen alone reads the
// same line, the closing is what its movements up to the end add up to, and without a range the
// warehouse columns are the stock the books keep per warehouse.
TEST(StockBalanceIdentity, AGeneratedBusinessAddsUpOnEveryRow)
{
    const QByteArray replay = qgetenv("KESTROVAN_INVENTORY_SEED");
    // A fixed seed from the environment wins over a random one, and text that is not a number
    // reads as 0. The seed is printed before anything can fail, so a failed run can be repeated.
    const quint64 seed = replay.isEmpty() ? QRandomGenerator::global()->generate() : replay.toULongLong();
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    // Declared before the opened book, so it is destroyed after it and the folder is removed only
    // once the book has gone.
    QTemporaryDir dir;
    GeneratorOptions options;
    options.invoices = 400;
    options.products = 12;
    options.parties = 10;
    options.seed = seed;
    options.path = dir.filePath(QStringLiteral("generated.db"));
    options.password = QStringLiteral("identity-test");
    generateBusiness(options);
    OpenedBusiness book = openGeneratedBusiness(options.path, options.password, true);
    AppDatabase& db = *book.db;
    // Guards against an empty success: with few movements, or only a few types, the checks below
    // would pass while proving little.
    ASSERT_GT(db.customSelect(QStringLiteral("SELECT COUNT(*) FROM stock_movements")).scalar().toInt(), 400);
    ASSERT_GT(db.customSelect(QStringLiteral("SELECT COUNT(DISTINCT movement_type) FROM stock_movements")).scalar().toInt(), 3);

    // The leading empty entry means all warehouses together, where transfers must cancel; the
    // others are read one at a time, where a transfer is stock in or out.
    QList<std::optional<QString>> warehouses{std::nullopt};
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id FROM warehouses")).rows)
        warehouses << row[0].toText();
    // The ranges come from the same seed as the business, so a replay repeats both.
    QRandomGenerator random(seed);
    const QDate first(2025, 1, 1);
    for (int round = 0; round < 6; ++round) {
        InventoryReportFilter filter;
        // Starts fall within 700 days of 1 January 2025 and the end is 0 to 119 days later, so a
        // range can be a single day or lie past the last movement.
        const int start = static_cast<int>(random.bounded(700));
        filter.from = QDateTime(first.addDays(start), QTime(0, 0));
        filter.to = QDateTime(first.addDays(start + static_cast<int>(random.bounded(120))), QTime(0, 0));
        // The reference query compares seconds, so the end day is stretched to its last second by
        // hand, matching how the report reads the end date.
        const qint64 end = QDateTime(filter.to->date(), QTime(23, 59, 59)).toSecsSinceEpoch();
        for (const std::optional<QString>& warehouse : warehouses) {
            filter.warehouseId = warehouse;
            for (const StockBalanceLine& l : loadStockBalance(db, book.tenantId, filter).lines) {
                expectIdentity(l);
                // TOTAL gives 0 where SUM would give NULL, so a product with no movements compares
                // as 0. An empty third value switches the warehouse condition off. There is no
                // lower bound, because the closing includes everything before the range.
                const double moved = db.customSelect(QStringLiteral("SELECT TOTAL(qty_delta) FROM stock_movements WHERE product_id = ? "
                                                                    "AND movement_date <= ? AND (?3 IS NULL OR warehouse_id = ?3)"),
                                                     {l.product.id, end, warehouse ? SqlValue(*warehouse) : SqlValue()})
                                         .scalar()
                                         .toReal();
                EXPECT_NEAR(l.closing, moved, 1e-6) << qPrintable(l.product.id);
                // The item chosen alone reads only its own movements and lots, to the same line.
                InventoryReportFilter item = filter;
                item.productId = l.product.id;
                const std::vector<StockBalanceLine> alone = loadStockBalance(db, book.tenantId, item).lines;
                // Stops here if the item is missing, since front() on an empty list is undefined.
                ASSERT_EQ(alone.size(), 1u);
                StockBalanceLine same = alone.front();
                EXPECT_NEAR(same.averageCost, l.averageCost, 1e-9) << qPrintable(l.product.id);
                // Cost and value may differ in the last digits when lots are summed in another
                // order. The cost has just been checked with a tolerance, so both are copied over,
                // and the comparison below stays exact for everything else.
                same.averageCost = l.averageCost, same.value = l.value;
                EXPECT_EQ(same, l);
            }
        }
    }
    // The whole book: the warehouse columns are the stock the books keep per warehouse.
    for (const StockBalanceLine& l : loadStockBalance(db, book.tenantId, {}).lines) {
        expectIdentity(l);
        // A warehouse absent from the line reads as 0 from the hash, so a kept stock row for it
        // has to be 0 as well.
        for (const auto& row : db.customSelect(QStringLiteral("SELECT warehouse_id, quantity FROM product_warehouse_stock "
                                                              "WHERE product_id = ?"),
                                               {l.product.id})
                                   .rows)
            EXPECT_NEAR(l.byWarehouse.value(row[0].toText()), row[1].toReal(), 1e-6) << qPrintable(l.product.id);
    }
}

// The movements summed straight from the rows, the reference the kept month totals must match.
std::map<std::tuple<QString, QString, QString>, std::pair<double, double>> sumsFromRows(AppDatabase& db, std::optional<qint64> from,
                                                                                        std::optional<qint64> last)
{
    // Keyed by product, warehouse and movement type; the pair holds the quantity before the start
    // and the quantity from the start to the end.
    std::map<std::tuple<QString, QString, QString>, std::pair<double, double>> sums;
    // Products are not joined, so the deleted product's 50 is counted here and the month totals
    // must hold it too. The report drops such products at a later step.
    for (const auto& row : db.customSelect(QStringLiteral("SELECT product_id, warehouse_id, movement_type, movement_date, qty_delta "
                                                          "FROM stock_movements WHERE tenant_id = ?"),
                                           {kTenant})
                               .rows) {
        const qint64 d = row[3].toInt();
        // The end second itself still counts; only later rows are skipped.
        if (last && d > *last)
            continue;
        // Looking up the key creates a pair of zeros for a new group. A row exactly on the start
        // belongs to the second figure, and without a start all rows do.
        auto& figures = sums[{row[0].toText(), row[1].toText(), row[2].toText()}];
        (from && d < *from ? figures.first : figures.second) += row[4].toReal();
    }
    return sums;
}

// Whole months come from the kept totals and the ends from the rows: for starts and ends on a
// month's first second, just before and after it, early and late in a month, and a start after
// the end, every group matches the rows, also after movements are changed, moved and deleted.
TEST_F(InventoryReportQueriesTest, TheKeptMonthTotalsMatchTheRowsAtEveryCut)
{
    // The edges are taken in UTC so that the test cuts at the same seconds in whatever time zone
    // it runs.
    const qint64 march = QDateTime(QDate(2025, 3, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 april = QDateTime(QDate(2025, 4, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    // Movements on both sides of the month's edge, in UTC.
    movement(QStringLiteral("edge-1"), {"bolts", "w1", "sale", -1, 1}, kTenant);
    // The helper only knows days and hours, so the exact second is set afterwards: this sale is on
    // the last second of March, the next one on the first of April.
    db().customStatement(QStringLiteral("UPDATE stock_movements SET movement_date = ? WHERE id = 'edge-1'"), {april - 1});
    movement(QStringLiteral("edge-2"), {"bolts", "w1", "sale", -2, 1}, kTenant);
    db().customStatement(QStringLiteral("UPDATE stock_movements SET movement_date = ? WHERE id = 'edge-2'"), {april});
    const auto compare = [&](const char* name) {
        SCOPED_TRACE(name);
        // Every cut serves as start and as end, 100 pairs in all. One second either side of an
        // edge is where a month could be counted whole by mistake, or counted twice.
        const std::optional<qint64> cuts[] = {std::nullopt, march,      march + 1,      march - 1,          march + 3 * 86400,
                                              april - 1,    april,      april + 86400,  at(12).toSecsSinceEpoch(),
                                              at(28).toSecsSinceEpoch()};
        for (const std::optional<qint64>& from : cuts) {
            for (const std::optional<qint64>& last : cuts) {
                // When the start lies after the end, it is pulled back to the second after the
                // end, so all rows up to the end count as before and none as within.
                auto expected = sumsFromRows(db(), from ? std::optional<qint64>(std::min(*from, last ? *last + 1 : *from)) : from,
                                             last);
                std::map<std::tuple<QString, QString, QString>, std::pair<double, double>> got;
                // A movement without a warehouse is filed under an empty string, because the
                // reference map's key has no null.
                for (const StockMovementSums& s : loadStockMovementSums(db(), kTenant, std::nullopt, from, last))
                    got[{s.productId, s.warehouseId.value_or(QString()), s.type}] = {s.before, s.within};
                // Groups with nothing in them may be absent on either side.
                for (auto it = got.begin(); it != got.end();)
                    it = it->second == std::pair<double, double>{0, 0} && !expected.count(it->first) ? got.erase(it) : std::next(it);
                // A group of zeros is dropped only when the other side lacks it. A group with a
                // quantity on one side alone stays and fails the comparison.
                for (auto it = expected.begin(); it != expected.end();)
                    it = it->second == std::pair<double, double>{0, 0} && !got.count(it->first) ? expected.erase(it) : std::next(it);
                // Exact comparison works because the quantities are whole numbers. In the message,
                // -1 stands for an open end.
                EXPECT_EQ(got, expected) << "from " << from.value_or(-1) << " to " << last.value_or(-1);
            }
        }
    };
    compare("as written");
    // Changes quantity and warehouse in one statement: Main's sales must lose the old 6 and the
    // shop's must gain 12. No rebuild is requested between these statements and the second
    // compare.
    db().customStatement(QStringLiteral("UPDATE stock_movements SET qty_delta = qty_delta * 2, warehouse_id = 'w2' WHERE id = 'm2'"));
    // Moves the shop's purchase of 12 from March to April, so one month must give up exactly what
    // the other receives.
    db().customStatement(QStringLiteral("UPDATE stock_movements SET movement_date = ? WHERE id = 'm5'"), {april + 5});
    // Each of these two was the only movement of its product, warehouse and type in its month, so
    // their totals drop to no moves at all. That is the state the last check looks for.
    db().customStatement(QStringLiteral("DELETE FROM stock_movements WHERE id IN ('m3', 'edge-2')"));
    compare("after changes");
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM stock_month_totals WHERE moves <= 0")).scalar().toInt(), 0)
        << "an emptied month goes";
}

TEST_F(InventoryReportQueriesTest, TheStatusRuleReadsAlikeInSqlAndInCode)
{
    // Quantity and level are SqlValue so that NULL and integers can be tried as well as reals.
    struct Case {
        SqlValue quantity;
        SqlValue level;
        StockStatus status;
    };
    // 0.0001 and 0.00010001 sit on either side of the cut, which catches a < written for <= in one
    // of the two rules. NULL reads as 0: no quantity is out of stock, and no level leaves 3 in
    // stock. Integers must not be judged differently from reals.
    const Case cases[] = {{5.0, 5.0, StockStatus::LowStock},        {5.0001, 5.0, StockStatus::InStock},
                          {0.0, 5.0, StockStatus::OutOfStock},      {-2.0, 5.0, StockStatus::OutOfStock},
                          {0.0001, 5.0, StockStatus::OutOfStock},   {0.00010001, 5.0, StockStatus::LowStock},
                          {0.0002, 5.0, StockStatus::LowStock},     {1.0, 0.0, StockStatus::InStock},
                          {0.0, 0.0, StockStatus::OutOfStock},      {2.0, -1.0, StockStatus::InStock},
                          {SqlValue(), 5.0, StockStatus::OutOfStock}, {3.0, SqlValue(), StockStatus::InStock},
                          {qint64(5), qint64(5), StockStatus::LowStock}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity.isNull() ? std::string("NULL") : std::to_string(c.quantity.toReal()));
        EXPECT_EQ(stockStatusOf(c.quantity.toReal(), c.level.toReal()), c.status);
        // The rule is built as an SQL expression over two column names, so the inner query
        // supplies columns q and t from the bound values.
        const SqlValue sql = db().customSelect(QStringLiteral("SELECT ") + stockStatusSql(QStringLiteral("q"), QStringLiteral("t"))
                                                   + QStringLiteral(" FROM (SELECT ? AS q, ? AS t)"),
                                               {c.quantity, c.level})
                                 .scalar();
        // The SQL gives the status as a number, so renumbering the enum without changing the SQL
        // breaks this.
        EXPECT_EQ(sql.toInt(), static_cast<int>(c.status));
    }
}

} // namespace

} // namespace inventory_report_queries_test
