/*
 * Drives the stock services with a long run of random operations and compares the database after
 * each one with what that operation was allowed to change. The test body draws a choice, takes a
 * snapshot, lets runOne carry the choice out, and then either demands an unchanged snapshot or
 * runs the StockBookWatcher checks. runOne updates adjustments, imeiStatus and claims only after
 * the service call has returned, so a refusal leaves these expectations as they were. The random
 * decisions of the steps come from one generator, so the order of the draws is part of what a seed
 * replays.
 */
#include "base/domain_exceptions.h"
#include "domain/stock/imei_service.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/product_stock_writeoff.h"
#include "domain/stock/stock_adjustment_service.h"
#include "stock_fixture.h"
#include "stock_invariants.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

// Mixed stock operations from a seed, under one costing method with negative stock off. After
// each operation: every warehouse's stock is the sum of its movements, every product's total the
// sum of its warehouses, the open lots hold exactly the warehouse's stock, an operation that
// posts moves 1300 exactly as it moves the lots' value, every entry balances, movements only
// grow, the IMEI register matches what was claimed and released, and an operation that was
// refused changed no row, outbox included.
// KESTROVAN_STOCK_SEED replays a run; KESTROVAN_STOCK_OPS changes its length.
class StockRandomTest : public StockTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::mt19937_64 rng;
    std::vector<QString> products;
    std::vector<QString> warehouses;
    std::vector<QString> adjustments;
    std::map<QString, QString> imeiStatus; // id -> expected status
    std::map<QString, QStringList> claims; // reference -> ids claimed
    std::unique_ptr<StockBookWatcher> watcher;
    int references = 0;

    // Gives 0 to n - 1 and needs n above zero, since a remainder by zero is undefined. The plain
    // remainder yields the same numbers with each standard library, which
    // std::uniform_int_distribution does not promise.
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    // The vector must not be empty, because pick(0) would divide by zero; runOne tests the lists
    // that can be empty before it calls this. The result refers into the vector.
    template <class T>
    const T& any(const std::vector<T>& items)
    {
        return items[static_cast<size_t>(pick(static_cast<int>(items.size())))];
    }
    double quantity()
    {
        // Whole units mostly, fractions now and then, so dust and rounding get their turn.
        const double whole = 1 + pick(12);
        // A quarter of the draws add 0.000 to 0.999, so the result lies between 1 and 12.999 and
        // is never zero or negative.
        return pick(4) == 0 ? whole + pick(1000) / 1000.0 : whole;
    }
    // One draw in eight is a zero cost; the others run from 0.01 to 50.00 in whole cents.
    double cost() { return pick(8) == 0 ? 0.0 : (1 + pick(5000)) / 100.0; }

    void SetUp() override
    {
        StockTest::SetUp();
        // The argument warehouses.empty() is evaluated before the push, so it is true for w1
        // alone.
        for (const char* w : {"w1", "w2", "w3"})
            warehouses.push_back(addWarehouse(QString::fromLatin1(w), warehouses.empty()));
        for (const char* p : {"p1", "p2", "p3", "p4"})
            products.push_back(addProduct(QString::fromLatin1(p), 1 + pick(20), 30));
        setCosting(QString::fromLatin1(GetParam()));
        watcher = std::make_unique<StockBookWatcher>(db());
    }

    std::vector<QString> snapshot() { return watcher->snapshot(); }

    QString describe(qint64 step, const QString& what) const { return QStringLiteral("step %1 (%2)").arg(step).arg(what); }

    // The bounds repeat the case labels of runOne: 11 to 13 adjust, 14 and 15 cancel, 16 writes
    // off. Renumbering the cases means changing the bounds too, or the 1300 check is applied to
    // the wrong operations.
    static bool posts(int choice) { return choice >= 11 && choice <= 16; }
    static bool touchesImeis(int choice) { return choice >= 17; }

    // Runs the operation of one choice out of 20.
    void runOne(int choice, QString& what)
    {
        InventoryService stock = engine();
        // Both are drawn for every choice, even one that uses neither. Moving a draw shifts the
        // ones after it and changes what a known seed replays.
        const QString product = any(products);
        const QString warehouse = any(warehouses);
        // The repeated labels weight the mix: of 20 choices 5 receive, 4 consume, 2 transfer, 3
        // adjust and 2 cancel, while the write-off and the three IMEI operations have 1 each. Each
        // case fills what before it calls the service, so the caller can still name an operation
        // that threw.
        switch (choice) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            const std::optional<QString> batch
                = pick(3) == 0 ? std::nullopt : std::optional<QString>(pick(2) ? QStringLiteral("A") : QStringLiteral(" B "));
            const double q = quantity();
            what = QStringLiteral("receive %1 of %2 into %3").arg(q).arg(product, warehouse);
            stock.receiveStock(product, QStringLiteral("purchase_invoice"), warehouse, q, cost(),
                               ReceiveOptions{.batchNumber = batch, .referenceId = QStringLiteral("pur")});
            return;
        }
        case 5:
        case 6:
        case 7:
        case 8: {
            const std::optional<QString> from = pick(3) == 0 ? std::nullopt : std::optional<QString>(warehouse);
            const double q = quantity();
            what = QStringLiteral("consume %1 of %2 from %3").arg(q).arg(product, from.value_or(QStringLiteral("any")));
            ConsumeOptions options{.referenceId = QStringLiteral("inv"), .fallbackUnitCost = cost()};
            // The query filters on the product alone, so the preferred lot may belong to another
            // warehouse than the one consumed from, or be used up already.
            if (pick(4) == 0) {
                const auto lots = db().inventoryLots().select(
                    Query{.where = QStringLiteral("\"product_id\" = ?"), .args = {product}, .limit = 5});
                if (!lots.empty())
                    options.preferredLotId = any(lots).id;
            }
            // Movements above this rowid are the ones the consumption below writes. COALESCE turns
            // the NULL of an empty table into 0, which lets every row through.
            const qint64 mark
                = db().customSelect(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM stock_movements")).scalar().toInt();
            const ConsumeResult result
                = stock.consumeStock(product, QStringLiteral("Tea"), q, QStringLiteral("sales_invoice"), from, options);
            // The movements carry the cost the consumption reports.
            QList<MovementCost> written;
            for (const StockMovement& m : movements(QStringLiteral("rowid > ?"), {mark}))
                written.push_back({m.qtyDelta, m.unitCost});
            EXPECT_NEAR(costOfGoods(written), result.totalCost, 1e-6) << what.toStdString();
            return;
        }
        case 9:
        case 10: {
            // Drawn independently of the source, so a transfer from a warehouse to itself is part
            // of the mix.
            const QString to = any(warehouses);
            const double q = quantity();
            what = QStringLiteral("transfer %1 of %2 from %3 to %4").arg(q).arg(product, warehouse, to);
            const double valueBefore = lotValue();
            // With negative stock off there is no partial move: the result is either nothing or
            // the full quantity.
            const double moved = stock.transferStock(warehouse, product, QStringLiteral("Tea"), QStringLiteral("tr"), to, q);
            EXPECT_TRUE(moved == 0.0 || std::abs(moved - q) <= 1e-9) << what.toStdString();
            EXPECT_NEAR(lotValue(), valueBefore, 1e-6) << "a transfer keeps the lots' value: " << what.toStdString();
            return;
        }
        case 11:
        case 12:
        case 13: {
            std::vector<AdjustmentLineInput> lines;
            // Damage forces every line negative. Otherwise each line draws its own sign, so one
            // adjustment can raise one product and lower another, or name the same product twice.
            const bool damage = pick(4) == 0;
            for (int i = 0, n = 1 + pick(3); i < n; ++i) {
                const double q = quantity();
                const bool down = damage || pick(2) == 0;
                // Elements of a braced list are evaluated from left to right, so the product is
                // drawn before the cost and a seed means the same with each compiler.
                lines.push_back({any(products), QStringLiteral("Tea"), down ? -q : q,
                                 pick(2) ? std::optional<double>(cost()) : std::nullopt});
            }
            what = QStringLiteral("adjust %1 lines in %2%3")
                       .arg(lines.size())
                       .arg(warehouse, damage ? QStringLiteral(" (damage)") : QString());
            StockAdjustmentService(db(), tenant, QStringLiteral("u"), clock)
                .createAdjustment(clockTime, damage ? QStringLiteral("damage") : QStringLiteral("adjustment"), lines,
                                  std::nullopt, std::nullopt, warehouse);
            // Reached only when createAdjustment did not throw, so the newest row by rowid is the
            // one just written.
            adjustments.push_back(
                db().stockAdjustments().select(Query{.orderBy = QStringLiteral("rowid DESC"), .limit = 1}).front().id);
            return;
        }
        case 14:
        case 15: {
            // With nothing to cancel the step does nothing and counts as a success, so the checks
            // after it expect 1300 and the lots unmoved.
            if (adjustments.empty())
                return;
            // Ids stay in the list after their cancel, so a later step can pick an adjustment that
            // is cancelled already.
            const QString id = any(adjustments);
            what = QStringLiteral("cancel adjustment %1").arg(id);
            StockAdjustmentService(db(), tenant, QStringLiteral("u"), clock).cancelAdjustment(id);
            return;
        }
        case 16: {
            what = QStringLiteral("write off %1").arg(product);
            ProductsCompanion mark;
            mark.isDeleted = true;
            db().transaction([&] {
                db().products().update(mark, QStringLiteral("\"id\" = ?"), {product});
                writeOffStockIfProductDeleted(db(), product, tenant);
                // The flag is reset inside the same transaction, so the product is back in use for
                // later steps once its stock has been written off.
                mark.isDeleted = false;
                db().products().update(mark, QStringLiteral("\"id\" = ?"), {product});
            });
            return;
        }
        case 17: {
            // The number may be taken already. If the first step registers IMEI-2, the register
            // then has one unit and the next draw covers IMEI-1 to IMEI-3, with 2 as a duplicate.
            const QString number = QStringLiteral("IMEI-%1").arg(imeiStatus.size() + static_cast<size_t>(pick(3)));
            what = QStringLiteral("register %1").arg(number);
            const auto result = ImeiService(db(), tenant, clock).addImeis({number.toLower()}, product);
            // Only a unit that was really added enters the expectations. It went in as lower case
            // and is looked up as upper case, so the stored number has to be the upper-case form.
            if (result.added == 1)
                imeiStatus[db().productImeis().selectOne(Query{.where = QStringLiteral("\"imei\" = ?"), .args = {number}})->id]
                    = QStringLiteral("available");
            return;
        }
        case 18: {
            if (imeiStatus.empty())
                return;
            QStringList chosen;
            std::vector<QString> ids;
            for (const auto& [id, status] : imeiStatus)
                ids.push_back(id);
            // Makes one to three draws and skips repeats, so a claim can hold fewer units than
            // draws. Units that are sold already are not left out.
            for (int i = 0, n = 1 + pick(3); i < n; ++i) {
                const QString id = any(ids);
                if (!chosen.contains(id))
                    chosen.push_back(id);
            }
            const QString reference = QStringLiteral("sale-%1").arg(++references);
            what = QStringLiteral("claim %1 units for %2").arg(chosen.size()).arg(reference);
            // The transaction makes the claim whole or nothing, and a throw skips the expectations
            // below.
            db().transaction([&] { ImeiService(db(), tenant, clock).markSold(chosen, reference, reference); });
            for (const QString& id : chosen)
                imeiStatus[id] = QStringLiteral("sold");
            claims[reference] = chosen;
            return;
        }
        default: {
            if (claims.empty())
                return;
            auto claim = claims.begin();
            std::advance(claim, pick(static_cast<int>(claims.size())));
            what = QStringLiteral("release %1").arg(claim->first);
            ImeiService(db(), tenant, clock).releaseForReference(claim->first);
            for (const QString& id : claim->second)
                imeiStatus[id] = QStringLiteral("available");
            // Comes last because the loop above still reads the ids through this iterator, which
            // the erase invalidates.
            claims.erase(claim);
            return;
        }
        }
    }

    double newInventoryPostings(const std::string& where) { return watcher->newPostings(where); }
    void checkInvariants(const std::string& where, bool countMovements)
    {
        watcher->checkInvariants(products, where, countMovements);
    }
    void checkImeis(const std::string& where) { watcher->checkImeis(imeiStatus, where); }
};

TEST_P(StockRandomTest, MixedOperationsKeepTheBooksInStep)
{
    const char* seedText = std::getenv("KESTROVAN_STOCK_SEED");
    const char* opsText = std::getenv("KESTROVAN_STOCK_OPS");
    const quint64 seed = seedText ? std::strtoull(seedText, nullptr, 10) : std::random_device()();
    const qint64 operations = opsText ? std::atoll(opsText) : 10000;
    // SetUp has already drawn the products' values from the default-seeded generator, so these are
    // the same in each run and the seed governs the steps alone.
    rng.seed(seed);
    SCOPED_TRACE(testing::Message() << "replay with KESTROVAN_STOCK_SEED=" << seed << " (" << GetParam() << ")");

    qint64 refused = 0;
    for (qint64 step = 0; step < operations; ++step) {
        clockTime = clockTime.addSecs(60);
        const int choice = pick(20);
        const auto before = snapshot();
        // Read before the operation, as its change in lot value is measured from here.
        const double lotsBefore = posts(choice) ? lotValue() : 0.0;
        QString what;
        bool failed = false;
        try {
            // Only the two exception types caught below count as refusals; another type leaves the
            // loop and fails the test.
            runOne(choice, what);
        } catch (const DomainException&) {
            failed = true;
        } catch (const std::invalid_argument&) {
            failed = true;
        }
        const std::string where = describe(step, what).toStdString();
        if (failed) {
            ++refused;
            // ASSERT_EQ leaves the test at once; the seed is still reported through the trace set
            // above.
            ASSERT_EQ(snapshot(), before) << where << ": a refused operation left rows behind";
        } else {
            const double inventoryMoved = newInventoryPostings(where);
            if (posts(choice)) {
                // Journal lines are cents and the lots are not: each of the step's few lines on
                // 1300 may stand up to half a cent from the lots' value.
                EXPECT_NEAR(inventoryMoved, lotValue() - lotsBefore, 0.005 * 10) << where << ": 1300 did not move with the lots";
            } else {
                EXPECT_EQ(inventoryMoved, 0.0) << where << ": only adjustments, cancels and write-offs post";
            }
            // The movement count is asked for at steps 0, 500, 1000 and so on, and at the last
            // step whatever its number.
            checkInvariants(where, step % 500 == 0 || step + 1 == operations);
            if (touchesImeis(choice))
                checkImeis(where);
        }
        // An EXPECT failure does not end the test by itself. Stopping here keeps the report to the
        // step that broke the books, since later steps would start from a wrong state.
        if (HasFailure()) {
            std::fprintf(stderr, "stock random test failed; replay with KESTROVAN_STOCK_SEED=%llu\n",
                         static_cast<unsigned long long>(seed));
            return;
        }
    }
    // The mix must have reached the refusals too, or half of it went untested.
    if (operations >= 1000) {
        // With 10000 operations more than 200 must have been refused. Runs below 1000 skip this,
        // as they may be too short to reach it by chance.
        EXPECT_GT(refused, operations / 50);
        EXPECT_GT(db().stockAdjustments().count(Query{.where = QStringLiteral("\"status\" = 'cancelled'")}), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(CostingMethods, StockRandomTest, ::testing::Values("fifo", "lifo", "average"));

} // namespace
