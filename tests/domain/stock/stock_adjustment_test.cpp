/*
 * Checks stock adjustments from creation to cancellation, and the write-off of stock left on
 * deleted products. The tests receive lots of known quantity and cost, call the service or the
 * write-off functions, and compare items, movements, journal entries and queued sync records with
 * figures worked out by hand. A thread through them is that the Inventory account must move by the
 * value the lots gain or lose. Refused calls are checked by comparing row counts before and after.
 * Production damage is the exception: it is recorded as a document without touching stock or
 * journal.
 */
#include "base/domain_exceptions.h"
#include "domain/stock/product_stock_writeoff.h"
#include "domain/stock/stock_adjustment_service.h"
#include "stock_fixture.h"

#include <stdexcept>

namespace stock_adjustment_test {

namespace {

const QString w1 = QStringLiteral("w1");
const QString w2 = QStringLiteral("w2");
const QString p1 = QStringLiteral("p1");

class AdjustmentTest : public StockTest {
protected:
    // The product's purchase price is 12, which an increase without a stated cost falls back on.
    void SetUp() override
    {
        StockTest::SetUp();
        addWarehouse(w1, true);
        addWarehouse(w2);
        addProduct(p1, 12, 20);
    }
    // A new service is made for each call, so whatever one call knows of an earlier one comes from
    // the database.
    StockAdjustmentService service() { return StockAdjustmentService(db(), tenant, QStringLiteral("user-1"), clock); }
    StockAdjustmentResult adjust(std::vector<AdjustmentLineInput> lines, const QString& type = QStringLiteral("adjustment"))
    {
        return service().createAdjustment(day(10), type, lines, std::nullopt, QStringLiteral("Recount"), w1);
    }
    // The closed period runs to the last second of 28 February 2026. An adjustment on day(10) then
    // falls inside it, while 1 March is open.
    void closeFebruary()
    {
        auto year = FiscalYearsCompanion::insert(QStringLiteral("fy-feb"), tenant, QStringLiteral("February"), day(1, 0),
                                                 QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)));
        year.isClosed = true;
        db().fiscalYears().insert(year);
    }
    // Ordering by rowid gives the items as they were inserted, so they can be compared one by one
    // with the lines passed in. SQL promises no order without it.
    std::vector<StockAdjustmentItem> items(const QString& adjustmentId)
    {
        return db().stockAdjustmentItems().select(
            Query{.where = QStringLiteral("\"adjustment_id\" = ?"), .args = {adjustmentId}, .orderBy = QStringLiteral("rowid")});
    }
    // Needs at least one adjustment in the table, as front() is called without a check.
    StockAdjustment onlyAdjustment() { return db().stockAdjustments().select().front(); }
};

// Without a cost the service values the line itself. A cost given here is used for an increase,
// but a decrease takes its value from the lots.
AdjustmentLineInput line(double change, std::optional<double> cost = std::nullopt)
{
    return AdjustmentLineInput{p1, QStringLiteral("Tea"), change, cost};
}

struct Item {
    double before;
    double change;
    double unitCost;
    double valueImpact;
};

// An empty journal means that no entry at all may be posted, and description is then not read.
// outMovement is null for cases in which no stock leaves.
struct CreateCase {
    const char* name;
    std::vector<std::pair<double, double>> lots; // qty, cost, received in this order into w1
    const char* type;
    std::vector<AdjustmentLineInput> lines;
    std::vector<Item> items;
    double total;
    std::vector<GoldenLine> journal;
    const char* description;
    const char* outMovement;
};

// A GoldenLine takes the debit amount before the credit amount, so these helpers differ in which
// of the two is 0.
const GoldenLine dr1300(double v)
{
    return {QStringLiteral("1300"), v, 0, QStringLiteral("Inventory")};
}
const GoldenLine cr1300(double v)
{
    return {QStringLiteral("1300"), 0, v, QStringLiteral("Inventory")};
}
const GoldenLine dr4400(double v)
{
    return {QStringLiteral("4400"), v, 0, QStringLiteral("Inventory Adjustment Income")};
}
const GoldenLine cr4400(double v)
{
    return {QStringLiteral("4400"), 0, v, QStringLiteral("Inventory Adjustment Income")};
}
const GoldenLine dr5700(double v)
{
    return {QStringLiteral("5700"), v, 0, QStringLiteral("Inventory Shrinkage/Damage")};
}
const GoldenLine cr5700(double v)
{
    return {QStringLiteral("5700"), 0, v, QStringLiteral("Inventory Shrinkage/Damage")};
}

// A decrease of 3 from lots of 2 at 10 and 5 at 14 takes the older lot first: 2 × 10 + 1 × 14 =
// 34, or 34/3 a unit. In the mixed case the 5 added at 12 are the newest lot and leave that 34
// unchanged, giving 60 − 34 = 26. The journal still shows both pairs in full and not the net
// amount.
TEST_F(AdjustmentTest, CreatesAndPostsTheValueOfEachLine)
{
    const CreateCase cases[] = {
        {"an increase is valued at the purchase price",
         {},
         "adjustment",
         {line(5)},
         {{0, 5, 12, 60}},
         60,
         {dr1300(60), cr4400(60)},
         "Stock adjustment ADJ-00001",
         nullptr},
        {"a decrease is valued at what left the lots",
         {{2, 10}, {5, 14}},
         "adjustment",
         {line(-3)},
         {{7, -3, 34.0 / 3.0, -34}},
         -34,
         {dr5700(34), cr1300(34)},
         "Stock adjustment ADJ-00001",
         "adjustment"},
        {"a mixed adjustment posts both pairs in one entry",
         {{2, 10}, {5, 14}},
         "adjustment",
         {line(5, 12), line(-3)},
         {{7, 5, 12, 60}, {12, -3, 34.0 / 3.0, -34}},
         26,
         {dr1300(60), cr4400(60), dr5700(34), cr1300(34)},
         "Stock adjustment ADJ-00001",
         "adjustment"},
        {"a decrease from lots without cost posts nothing for it",
         {{3, 0}},
         "adjustment",
         {line(-2, 9)},
         {{3, -2, 9, 0}},
         0,
         {},
         nullptr,
         "adjustment"},
        {"a line without change gets no item",
         {},
         "adjustment",
         {line(0), line(1, 4)},
         {{0, 1, 4, 4}},
         4,
         {dr1300(4), cr4400(4)},
         "Stock adjustment ADJ-00001",
         nullptr},
        {"a damage write-off moves as damage",
         {{2, 10}, {5, 14}},
         "damage",
         {line(-3)},
         {{7, -3, 34.0 / 3.0, -34}},
         -34,
         {dr5700(34), cr1300(34)},
         "Damage write-off ADJ-00001",
         "damage"},
    };
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        // Each lot is received a day after the one before, which gives the costing a clear order
        // of age.
        int receivedDay = 1;
        for (const auto& [qty, cost] : c.lots)
            receive(p1, w1, qty, cost, receivedDay++);

        const StockAdjustmentResult result = adjust(c.lines, QString::fromLatin1(c.type));

        EXPECT_EQ(result.adjustmentNo, QStringLiteral("ADJ-00001"));
        EXPECT_NEAR(result.totalValueImpact, c.total, 1e-9);
        const StockAdjustment header = onlyAdjustment();
        EXPECT_NEAR(header.totalValueImpact, c.total, 1e-9);
        EXPECT_EQ(header.status, QStringLiteral("completed"));
        EXPECT_EQ(header.createdByUserId, QStringLiteral("user-1"));
        const auto written = items(header.id);
        // The sizes must agree before the loop, which reads both lists by the same index. A line
        // with no change is missing from the expected items, so the position of an item need not
        // be that of its line.
        ASSERT_EQ(written.size(), c.items.size());
        for (size_t i = 0; i < written.size(); ++i) {
            EXPECT_NEAR(written[i].qtyBefore, c.items[i].before, 1e-9) << i;
            // The change is stored as it was given and can be compared exactly; costs and values
            // come from divisions such as 34/3 and need a tolerance.
            EXPECT_EQ(written[i].qtyChange, c.items[i].change) << i;
            EXPECT_NEAR(written[i].unitCost, c.items[i].unitCost, 1e-9) << i;
            EXPECT_NEAR(written[i].valueImpact, c.items[i].valueImpact, 1e-9) << i;
        }
        std::vector<GoldenEntry> expected;
        if (!c.journal.empty())
            expected.push_back({QStringLiteral("stock_adjustment"), QString::fromLatin1(c.description), c.journal});
        // The whole journal is compared, which also shows that receiving the lots posted nothing
        // of its own.
        EXPECT_EQ(journal(), expected);
        if (c.outMovement) {
            const auto out = movements(QStringLiteral("\"qty_delta\" < 0"));
            ASSERT_FALSE(out.empty());
            EXPECT_EQ(out.front().movementType, QString::fromLatin1(c.outMovement));
            EXPECT_EQ(out.front().referenceType, QStringLiteral("stock_adjustment"));
            EXPECT_EQ(out.front().referenceId, header.id);
            // The movement carries the date of the document, not the time at which it was saved.
            EXPECT_EQ(out.front().movementDate, day(10));
        }
    }
}

// The first line takes 1 of 4 at cost 3, worth −3. The second finds 3 left and adds 2 at 5, worth
// 10. The total is therefore 7, and qty_before in the second item shows that lines are applied in
// turn.
TEST_F(AdjustmentTest, QueuesTheDocumentWithItsLines)
{
    receive(p1, w1, 4, 3, 1);
    // Taken after the receipt, so what that queued is not counted.
    const qint64 mark = outboxMark();
    adjust({line(-1), line(2, 5)});
    const StockAdjustment header = onlyAdjustment();
    std::vector<StockOutboxRecord> documents;
    // The stock changes may queue records of other tables; this test looks at the document alone
    // and expects exactly one record with the items nested in it.
    for (const StockOutboxRecord& r : outboxSince(mark)) {
        if (r.table == QStringLiteral("stock_adjustments"))
            documents.push_back(r);
    }
    OrderedJson lines = OrderedJson::array();
    lines.append(jsonObject({{"product_id", p1},
                             {"product_name", "Tea"},
                             {"qty_before", 4.0},
                             {"qty_change", -1.0},
                             {"unit_cost", 3.0},
                             {"value_impact", -3.0}}));
    lines.append(jsonObject({{"product_id", p1},
                             {"product_name", "Tea"},
                             {"qty_before", 3.0},
                             {"qty_change", 2.0},
                             {"unit_cost", 5.0},
                             {"value_impact", 10.0}}));
    const std::vector<StockOutboxRecord> expected = {record("stock_adjustments", "create", header.id,
                                                       jsonObject({{"id", header.id},
                                                                   {"warehouse_id", w1},
                                                                   {"adjustment_no", "ADJ-00001"},
                                                                   {"adjustment_date", payloadDateText(day(10))},
                                                                   {"adjustment_type", "adjustment"},
                                                                   {"reason", "Recount"},
                                                                   {"notes", nullptr},
                                                                   {"total_value_impact", 7.0},
                                                                   {"created_by_user_id", "user-1"},
                                                                   {"status", "completed"},
                                                                   {"items", lines}}))};
    EXPECT_EQ(documents, expected);
}

// Each refusal must undo the whole call. In the last case the first line raises the stock from 2
// to 3 before the second asks for 5, so that increase has to be taken back as well. In the damage
// case one good line does not save the document.
TEST_F(AdjustmentTest, RefusalsWriteNothingAndTakeNoNumber)
{
    closeFebruary();
    receive(p1, w1, 2, 3, 1);
    struct Case {
        const char* name;
        QDateTime date;
        const char* type;
        std::vector<AdjustmentLineInput> lines;
        const char* error; // argument error text, or empty for a domain refusal
    };
    const Case cases[] = {
        {"every line without change",
         QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
         "adjustment",
         {line(0), line(1e-12)},
         "Nothing to adjust"},
        {"a damage write-off that adds stock",
         QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
         "damage",
         {line(-1), line(1)},
         "Damage write-offs can only decrease stock"},
        {"a date in a closed year", day(10), "adjustment", {line(1)}, ""},
        {"more than the warehouse holds", QDateTime(QDate(2026, 3, 1), QTime(9, 0)), "adjustment", {line(1), line(-5)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto counts = stockRowCounts();
        // The catch that is reached is checked through the error text: an argument error must
        // match it word for word, and a domain refusal is right just where the text is empty. A
        // call that returns is a failure.
        try {
            service().createAdjustment(c.date, QString::fromLatin1(c.type), c.lines, {}, {}, w1);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.error);
        } catch (const DomainException&) {
            EXPECT_STREQ("", c.error);
        }
        EXPECT_EQ(stockRowCounts(), counts);
        EXPECT_EQ(productQty(p1), 2.0);
    }
    // After four refusals the first accepted adjustment is still number 1, so a refused call
    // leaves no gap in the series.
    const auto result = service().createAdjustment(QDateTime(QDate(2026, 3, 1), QTime(9, 0)), QStringLiteral("adjustment"),
                                                   {line(1)}, {}, {}, w1);
    EXPECT_EQ(result.adjustmentNo, QStringLiteral("ADJ-00001"));
}

// The next number is one more than the highest the tenant has, compared as a number and not as
// text. From "DMG-40" the closing digits count, giving 41, while "7-B" is passed over because its
// digit is not at the end.
TEST_F(AdjustmentTest, NumbersCountOnFromTheTenantsHighest)
{
    struct Case {
        const char* name;
        std::vector<const char*> existing;
        const char* next;
    };
    const Case cases[] = {
        {"the first is ADJ-00001", {}, "ADJ-00001"},
        {"a production damage record counts in the same series", {"ADJ-00009", "prod:ADJ-00010"}, "ADJ-00011"},
        {"the counter is never cut to five digits", {"ADJ-99999"}, "ADJ-100000"},
        {"another tenant's numbers do not count", {"other:ADJ-00500", "ADJ-00002"}, "ADJ-00003"},
        {"a number of another form counts by the digits it ends with", {"ADJ-00002", "DMG-40", "7-B"}, "ADJ-00041"},
        {"a number ending in no digit counts as none", {"Opening stock"}, "ADJ-00001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        int n = 0;
        for (const char* text : c.existing) {
            QString number = QString::fromLatin1(text);
            // The prefix is a mark for this loop and not part of a number. The record goes through
            // the service to show that it draws from the same series, and mid(5) drops "prod:" for
            // the comparison.
            if (number.startsWith(QStringLiteral("prod:"))) {
                // Numbered by the service from the adjustments before it.
                service().recordProductionDamage(day(3), QStringLiteral("run"), QStringLiteral("e1"),
                                                 {DamageLineInput{p1, QStringLiteral("Tea"), 1, 2}}, QStringLiteral("production"),
                                                 w1);
                EXPECT_EQ(db().stockAdjustments()
                              .findByKey(productionDamageAdjustmentId(QStringLiteral("production"), QStringLiteral("e1")))
                              ->adjustmentNo,
                          number.mid(5));
                continue;
            }
            // These rows are inserted directly so that they can carry numbers the service would
            // not give. mid(6) drops "other:".
            const bool other = number.startsWith(QStringLiteral("other:"));
            db().stockAdjustments().insert(StockAdjustmentsCompanion::insert(
                QStringLiteral("a%1").arg(++n), other ? QStringLiteral("tenant-b") : tenant, w1, other ? number.mid(6) : number));
        }
        EXPECT_EQ(adjust({line(1, 1)}).adjustmentNo, QString::fromLatin1(c.next));
    }
}

struct CancelCase {
    const char* name;
    const char* method;
    std::vector<std::pair<double, double>> lotsBefore;
    const char* type;
    std::vector<AdjustmentLineInput> lines;
    double soldFromOwnLotBetween; // taken from the adjustment's own lot between create and cancel
    std::vector<GoldenLine> reversal;
    const char* description;
};

// An increase is taken from its own lot first. With 5 at 2 in stock and 5 at 12 added, the cancel
// removes 60 and not the 10 that fifo would. If 2 were sold from that lot, 3 × 12 + 2 × 2 = 40
// goes. Under average all units carry (10 + 60) / 10 = 7, so 5 × 7 = 35 goes.
TEST_F(AdjustmentTest, CancelReversesWhatTheAdjustmentDidAndKeepsInventoryAtTheLotsValue)
{
    const CancelCase cases[] = {
        {"an increase comes back out of its own lot even under fifo",
         "fifo",
         {{5, 2}},
         "adjustment",
         {line(5, 12)},
         0,
         {dr4400(60), cr1300(60)},
         "Reverse stock adjustment ADJ-00001"},
        {"an increase partly sold takes the rest from the other lots at their cost",
         "fifo",
         {{5, 2}},
         "adjustment",
         {line(5, 12)},
         2,
         {dr4400(40), cr1300(40)},
         "Reverse stock adjustment ADJ-00001"},
        {"under average the increase comes back at the cost its lot now carries",
         "average",
         {{5, 2}},
         "adjustment",
         {line(5, 12)},
         1,
         {dr4400(35), cr1300(35)},
         "Reverse stock adjustment ADJ-00001"},
        {"a decrease is received back at the cost that left",
         "fifo",
         {{2, 10}, {5, 14}},
         "adjustment",
         {line(-3)},
         0,
         {dr1300(34), cr5700(34)},
         "Reverse stock adjustment ADJ-00001"},
        {"a damage write-off is reversed by name",
         "lifo",
         {{2, 10}, {5, 14}},
         "damage",
         {line(-3)},
         0,
         {dr1300(42), cr5700(42)},
         "Reverse damage write-off ADJ-00001"},
        {"a decrease from lots without cost comes back without cost",
         "fifo",
         {{3, 0}},
         "adjustment",
         {line(-2, 9)},
         0,
         {},
         nullptr},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        setCosting(QString::fromLatin1(c.method));
        int receivedDay = 1;
        for (const auto& [qty, cost] : c.lotsBefore)
            receive(p1, w1, qty, cost, receivedDay++);
        // Inventory starts at 0 on the books while the lots hold value: the gap must not move.
        const double gap = lotValue() - accountBalance(QStringLiteral("1300"));
        // In the first case the lots are worth 10 and the account 0, a gap of 10. The adjustment
        // adds 60 to both, so 70 − 60 is 10 again.
        const StockAdjustmentResult made = adjust(c.lines, QString::fromLatin1(c.type));
        const StockAdjustment header = onlyAdjustment();
        EXPECT_NEAR(lotValue() - accountBalance(QStringLiteral("1300")), gap, 1e-9);
        if (c.soldFromOwnLotBetween > 0) {
            // The lot made by an increase carries the adjustment's id as its reference, which is
            // how it is found here.
            const auto own
                = db().inventoryLots().selectOne(Query{.where = QStringLiteral("\"reference_id\" = ?"), .args = {header.id}});
            // Naming the preferred lot makes the sale eat into the adjustment's own lot, whatever
            // the costing method would choose. In the entry below the amounts stand credit first,
            // the reverse of GoldenLine: Inventory has to fall by the cost sold for the gap to
            // hold.
            const ConsumeResult sold
                = engine().consumeStock(p1, QStringLiteral("Tea"), c.soldFromOwnLotBetween, QStringLiteral("sales_invoice"), w1,
                                        ConsumeOptions{.preferredLotId = own->id});
            // The sale's cost of goods, as the sale would post it.
            postCompoundJournalEntry(
                db(),
                CompoundJournalEntry{.description = QStringLiteral("COGS"),
                                     .entryDate = day(11),
                                     .lines = {{QStringLiteral("5000"), 0, sold.totalCost, QStringLiteral("COGS"),
                                                QStringLiteral("debit"), QStringLiteral("expense")},
                                               {QStringLiteral("1300"), sold.totalCost, 0, QStringLiteral("Inventory"),
                                                QStringLiteral("debit"), QStringLiteral("asset")}},
                                     .tenantId = tenant});
        }
        // Read after the sale, so the later check sees the effect of the cancel alone. With 2 sold
        // from 10, a cancel of +5 must leave 8 − 5 = 3.
        const double stockBefore = productQty(p1);

        service().cancelAdjustment(header.id);

        auto entries = journal();
        std::vector<GoldenEntry> reversals;
        for (const GoldenEntry& e : entries) {
            if (e.referenceType == QStringLiteral("stock_adjustment_cancel"))
                reversals.push_back(e);
        }
        std::vector<GoldenEntry> expected;
        if (!c.reversal.empty())
            expected.push_back({QStringLiteral("stock_adjustment_cancel"), QString::fromLatin1(c.description), c.reversal});
        EXPECT_EQ(reversals, expected);
        // The reversal is dated by the clock at the time of the cancel, although the adjustment
        // itself is dated day(10).
        for (const JournalEntry& e :
             db().journalEntries().select(Query{.where = QStringLiteral("\"reference_type\" = 'stock_adjustment_cancel'")}))
            EXPECT_EQ(e.entryDate, clockTime);
        EXPECT_NEAR(lotValue() - accountBalance(QStringLiteral("1300")), gap, 1e-9);
        double change = 0.0;
        for (const AdjustmentLineInput& l : c.lines)
            change += l.qtyChange;
        EXPECT_NEAR(productQty(p1), stockBefore - change, 1e-9);
        // The header is kept and marked; its value stays what it was when created, even where the
        // reversal came to another amount, such as 40 against 60.
        EXPECT_EQ(onlyAdjustment().status, QStringLiteral("cancelled"));
        EXPECT_EQ(onlyAdjustment().totalValueImpact, made.totalValueImpact);
        // Goods coming back from a damage write-off move as a plain adjustment too, since a cancel
        // does not reuse the damage type.
        for (const StockMovement& m : movements(QStringLiteral("\"reference_type\" = 'stock_adjustment_cancel'"))) {
            EXPECT_EQ(m.movementType, QStringLiteral("adjustment"));
            EXPECT_EQ(m.movementDate, clockTime);
        }

        // A second cancel changes nothing.
        const auto counts = stockRowCounts();
        service().cancelAdjustment(header.id);
        EXPECT_EQ(stockRowCounts(), counts);
    }
}

// The order of the set-up matters. The February adjustment is made before its year is closed, and
// the transfer takes all 1 + 1 + 3 = 5 units out of w1, so nothing is left there for the March
// increase to be taken back from.
TEST_F(AdjustmentTest, CancelRefusalsLeaveTheAdjustmentAsItWas)
{
    receive(p1, w1, 1, 2, 1);
    service().createAdjustment(day(10), QStringLiteral("adjustment"), {line(1, 3)}, {}, {}, w1);
    const QString february = db().stockAdjustments().select().back().id;
    service().createAdjustment(QDateTime(QDate(2026, 3, 1), QTime(8, 0)), QStringLiteral("adjustment"), {line(3, 4)}, {}, {}, w1);
    // Two adjustments exist by now, so the rows are ordered by insertion to be sure that the last
    // one is March.
    const QString march = db().stockAdjustments().select(Query{.orderBy = QStringLiteral("rowid")}).back().id;
    // Everything the March adjustment added has since gone to another warehouse.
    engine().transferStock(w1, p1, QStringLiteral("Tea"), QStringLiteral("tr-1"), w2, 5);
    closeFebruary();

    enum class Refusal { Locked, NotFound, ClosedPeriod, ShortStock };
    struct Case {
        const char* name;
        QString id;
        Refusal refusal;
    };
    // No record exists under the production damage id used in the first case. The expected answer
    // is locked and not unknown, so the form of the id decides before any lookup.
    const Case cases[] = {
        {"a production damage record is locked", productionDamageAdjustmentId(QStringLiteral("production"), march),
         Refusal::Locked},
        {"an unknown id", QStringLiteral("nope"), Refusal::NotFound},
        {"an adjustment dated in a closed year, though today is open", february, Refusal::ClosedPeriod},
        {"an increase whose stock has left the warehouse", march, Refusal::ShortStock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto counts = stockRowCounts();
        // Each handler compares the kind it stands for with the expected one, so a refusal for the
        // wrong reason fails as surely as none.
        try {
            service().cancelAdjustment(c.id);
            ADD_FAILURE() << "cancelled";
        } catch (const ProductionDamageLockedException& error) {
            EXPECT_EQ(c.refusal, Refusal::Locked);
            EXPECT_STREQ(error.what(), "productionDamageLocked");
        } catch (const ClosedPeriodException&) {
            EXPECT_EQ(c.refusal, Refusal::ClosedPeriod);
        } catch (const InsufficientStockException&) {
            EXPECT_EQ(c.refusal, Refusal::ShortStock);
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(c.refusal, Refusal::NotFound);
            EXPECT_STREQ(error.what(), "Adjustment not found");
        }
        EXPECT_EQ(stockRowCounts(), counts);
    }
    for (const StockAdjustment& a : db().stockAdjustments().select())
        EXPECT_EQ(a.status, QStringLiteral("completed"));
}

// The id is built from the source and the run, so recording the same run again meets the same key
// and replaces the earlier record instead of adding a second.
TEST_F(AdjustmentTest, ProductionDamageIsReplacedUnderItsOwnIdWithoutMovingStock)
{
    const QString id = productionDamageAdjustmentId(QStringLiteral("production"), QStringLiteral("run-7"));
    EXPECT_EQ(id, QStringLiteral("adj_prod_production_run-7"));
    const std::vector<DamageLineInput> damage
        = {{p1, QStringLiteral("Tea"), 2, 3.5}, {QStringLiteral("p2"), QStringLiteral("Salt"), 1e-8, 9}};
    // The transaction joins the removal of the old record and the writing of the new one, so both
    // take effect together.
    const auto recordDamage = [&](const std::vector<DamageLineInput>& lines) {
        db().transaction([&] {
            service().recordProductionDamage(day(5), QStringLiteral("Date 2026-02-05 No 7"), QStringLiteral("run-7"), lines,
                                             QStringLiteral("production"), w1);
        });
    };
    recordDamage(damage);
    recordDamage(damage);
    ASSERT_EQ(db().stockAdjustments().count(), 1);
    const StockAdjustment header = *db().stockAdjustments().findByKey(id);
    EXPECT_EQ(header.adjustmentNo, QStringLiteral("ADJ-00001")); // the replaced record's number comes back
    EXPECT_EQ(header.adjustmentType, QStringLiteral("damage"));
    // 2 units at 3.5 are a loss of 7, stored as a negative value. qtyBefore below is 0 because the
    // record does not describe a stock level.
    EXPECT_EQ(header.totalValueImpact, -7.0);
    EXPECT_EQ(header.reason, header.notes);
    const auto written = items(id);
    ASSERT_EQ(written.size(), 1u); // the line at or below the damage minimum is dropped
    EXPECT_EQ(written[0].qtyChange, -2.0);
    EXPECT_EQ(written[0].qtyBefore, 0.0);
    EXPECT_EQ(written[0].valueImpact, -7.0);
    EXPECT_EQ(db().stockMovements().count(), 0);
    EXPECT_EQ(db().journalEntries().count(), 0);

    const qint64 mark = outboxMark();
    // The single line is too small to count, which leaves nothing to record. The old document and
    // its items go, and one delete record with the id is queued for them.
    recordDamage({{p1, QStringLiteral("Tea"), 1e-7, 3}});
    EXPECT_EQ(db().stockAdjustments().count(), 0);
    EXPECT_EQ(db().stockAdjustmentItems().count(), 0);
    EXPECT_EQ(outboxSince(mark),
              (std::vector<StockOutboxRecord>{record("stock_adjustments", "delete", id, jsonObject({{"id", id}}))}));
}

struct WriteOffLot {
    const char* warehouse;
    double qty;
    double cost;
};

// In the first case w1 holds 3 at 2 and 2 at 4, worth 14, so its five units go at an average of
// 2.8. With 1 at 3 from w2 the entry is 17. Lots are gathered by warehouse, which is why three
// lots give two results and two movements.
TEST_F(AdjustmentTest, StockOfADeletedProductIsWrittenOffAgainstEquity)
{
    struct Case {
        const char* name;
        bool deleted;
        std::vector<WriteOffLot> lots;
        std::vector<WrittenOffStock> result;
        double journalAmount; // 0: no journal
        int movements;
    };
    const Case cases[] = {
        {"every warehouse's lots are taken out",
         true,
         {{"w1", 3, 2}, {"w2", 1, 3}, {"w1", 2, 4}},
         {{5, 2.8, w1}, {1, 3, w2}},
         17,
         2},
        {"a product still in use keeps its stock", false, {{"w1", 3, 2}}, {}, 0, 0},
        {"lots of dust are nothing to write off", true, {{"w1", 1e-6, 2}}, {}, 0, 0},
        {"stock without cost moves but posts nothing", true, {{"w1", 2, 0}}, {{2, 0, w1}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        // The update writes just the field that is set, so the product's other values stay.
        ProductsCompanion mark;
        mark.isDeleted = c.deleted;
        db().products().update(mark, QStringLiteral("\"id\" = ?"), {p1});
        int receivedDay = 1;
        for (const WriteOffLot& l : c.lots)
            receive(p1, QString::fromLatin1(l.warehouse), l.qty, l.cost, receivedDay++);
        // Receiving the lots makes movements as well; this count keeps them out of the comparison
        // below.
        const qint64 movementsBefore = db().stockMovements().count();

        std::vector<WrittenOffStock> result;
        // The deleted cases call the write-off directly because it returns what it took. The other
        // case goes through the guarded function, which gives no result, so the list stays empty
        // as expected.
        if (c.deleted)
            result = writeOffProductStock(db(), p1, QStringLiteral("Tea"), tenant);
        else
            writeOffStockIfProductDeleted(db(), p1, tenant);

        ASSERT_EQ(result.size(), c.result.size());
        for (size_t i = 0; i < result.size(); ++i) {
            EXPECT_NEAR(result[i].qty, c.result[i].qty, 1e-9);
            EXPECT_NEAR(result[i].unitCost, c.result[i].unitCost, 1e-9);
            EXPECT_EQ(result[i].warehouseId, c.result[i].warehouseId);
        }
        const auto added = movements(QStringLiteral("\"reference_type\" = 'product_stock'"));
        EXPECT_EQ(static_cast<int>(added.size()), c.movements);
        // The total is compared besides the filtered list, so a movement written under another
        // reference would be noticed too.
        EXPECT_EQ(db().stockMovements().count() - movementsBefore, c.movements);
        for (const StockMovement& m : added) {
            EXPECT_EQ(m.movementType, QStringLiteral("adjustment"));
            EXPECT_EQ(m.referenceId, p1);
        }
        std::vector<GoldenEntry> expected;
        // Stock without cost still leaves the warehouse, but an amount of 0 makes no entry.
        // Otherwise account 3900 is debited and Inventory credited with the full value.
        if (c.journalAmount > 0)
            expected.push_back({QStringLiteral("product_stock"),
                                QString::fromUtf8("Deleted product \u2014 stock write-off: Tea"),
                                {{QStringLiteral("3900"), c.journalAmount, 0, QStringLiteral("Opening Balance Equity")},
                                 cr1300(c.journalAmount)}});
        EXPECT_EQ(journal(), expected);
    }
}

// The same call is made before and after the product is marked as deleted, so the mark alone makes
// the difference. The 2 units at 5 then leave, and account 3900 shows a debit balance of 10.
TEST_F(AdjustmentTest, OnlyADeletedProductIsWrittenOffWhenStockComesBack)
{
    receive(p1, w1, 2, 5, 1);
    writeOffStockIfProductDeleted(db(), p1, tenant);
    EXPECT_EQ(productQty(p1), 2.0);
    ProductsCompanion mark;
    mark.isDeleted = true;
    db().products().update(mark, QStringLiteral("\"id\" = ?"), {p1});
    writeOffStockIfProductDeleted(db(), p1, tenant);
    EXPECT_EQ(productQty(p1), 0.0);
    EXPECT_EQ(accountBalance(QStringLiteral("3900")), 10.0);
    // An id without a product must be passed over quietly; an exception here would fail the test.
    writeOffStockIfProductDeleted(db(), QStringLiteral("missing"), tenant);
}

} // namespace

} // namespace stock_adjustment_test
