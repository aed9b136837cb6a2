/*
 * Checks the price, total and numbering rules of estimates as plain functions, then runs
 * EstimateService against the fixture's database. The service tests build a request from line()
 * and request(), save it, and read back the header, the items and the outbox records. Row counts
 * taken before and after a save show which tables it touched. All services made here read their
 * time from clockTime, so a test moves to another month by changing that one field before it
 * saves.
 */
#include "domain/stock/stock_fixture.h"
#include "domain/trade/estimate_service.h"
#include "domain/trade/trade_rules.h"

#include <cmath>
#include <limits>

namespace {

// NaN is false in every ordered comparison, so a check such as "quantity <= 0" lets it through
// while "quantity > 0" stops it. The tests feed it in as a quantity and as a rate.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(EstimateRulesTest, LineTotalsSubtotalAndTotal)
{
    struct Case {
        const char* name;
        // The figures stand in the order: has a product, quantity, unit price, discount percent.
        QList<EstimateLineFigures> lines;
        double discount;
        double subtotal;
        double total;
    };
    // In the first case 2 x 50 is 100, less 10 % is 90, and the fixed discount of 5 leaves 85. The
    // line discount therefore goes into the subtotal, while the document discount comes off the
    // total alone. In the fourth case 150 % would give -5 for its line if the result were not held
    // at 0.
    const Case cases[] = {
        {"2 x 50 less 10 % and 5 off", {{true, 2, 50, 10}}, 5, 90, 85},
        {"qty 0 and lines without a product add nothing", {{true, 0, 50, 0}, {false, 3, 10, 0}, {true, 1, 10, 0}}, 0, 10, 10},
        {"a quantity that is not a number is uncounted", {{true, nan, 50, 0}, {true, 1, 4, 0}}, 0, 4, 4},
        {"100 % or more gives 0", {{true, 2, 50, 100}, {true, 1, 10, 150}}, 0, 0, 0},
        {"a discount above the subtotal stops at 0", {{true, 1, 10, 0}}, 25, 10, 0},
        {"a negative quantity is uncounted", {{true, -2, 50, 0}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(estimateSubtotal(c.lines), c.subtotal);
        // The total is built on the computed subtotal, not on the expected one, so a wrong
        // subtotal makes both checks fail.
        EXPECT_DOUBLE_EQ(estimateTotal(estimateSubtotal(c.lines), c.discount), c.total);
    }
    // Counting needs a product and a quantity above 0, and the price plays no part: 2 units at 1
    // without a product are left out, while half a unit at price 0 is counted.
    EXPECT_FALSE(isCountedEstimateLine({false, 2, 1, 0}));
    EXPECT_TRUE(isCountedEstimateLine({true, 0.5, 0, 0}));
}

// The two price functions undo each other but take their last arguments in opposite order:
// estimateBasePrice takes price, rate, factor and estimateUnitPrice takes base price, factor,
// rate. Going to the base is 120 x 1 / 12 = 10, and coming back is 10 x 12 / 2 = 60 at a rate of
// 2.
TEST(EstimateRulesTest, PricesAndRates)
{
    EXPECT_DOUBLE_EQ(estimateBasePrice(120, 1, 12), 10);  // factor 12 at 120
    EXPECT_DOUBLE_EQ(estimateBasePrice(120, 2, 0), 240); // a factor not above 0 counts as 1
    EXPECT_DOUBLE_EQ(estimateUnitPrice(10, 12, 2), 60);
    EXPECT_DOUBLE_EQ(estimateUnitPrice(10, 1, 2), 5);
    EXPECT_DOUBLE_EQ(estimateUnitPrice(10, 12, 0), 120); // rate 0 divides nothing
    // A missing, zero or NaN rate becomes 1, so that later multiplying or dividing by it leaves an
    // amount as it is.
    EXPECT_DOUBLE_EQ(estimateEditRate(std::nullopt), 1);
    EXPECT_DOUBLE_EQ(estimateEditRate(0.0), 1);
    EXPECT_DOUBLE_EQ(estimateEditRate(nan), 1);
    EXPECT_DOUBLE_EQ(estimateEditRate(70.0), 70);
}

// A number is "EST-", two digits of the year, two of the month and a counter that starts at 1000.
// The counter continues from the highest stored one and not from the last in the list, and gaps
// stay open: with 1000, 1003 and 1001 stored the next is 1004, not 1002. After 9999 comes 10000,
// so the counter has to be compared as a number, because as text "9999" sorts above "10000".
TEST(EstimateRulesTest, NumbersTakeTheNextFreeSuffixOfTheMonth)
{
    const QDate march(2026, 3, 14);
    struct Case {
        const char* name;
        QStringList stored;
        const char* expected;
    };
    const Case cases[] = {
        {"first of the month", {}, "EST-26031000"},
        {"after the highest", {"EST-26031000", "EST-26031003", "EST-26031001"}, "EST-26031004"},
        {"other months and forms do not count", {"EST-26021500", "EST-27031200", "INV-26039999", "EST-2603abcd"}, "EST-26031000"},
        {"past four digits it keeps counting", {"EST-26039999"}, "EST-260310000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nextEstimateNumber(march, c.stored), QString::fromLatin1(c.expected));
    }
    // A two-digit month and another year show that both parts come from the date given; the day
    // does not appear in the number.
    EXPECT_EQ(nextEstimateNumber(QDate(2030, 11, 1), {}), QStringLiteral("EST-30111000"));
}

// A business with two products, a warehouse and a customer; the clock stands in March 2026.
class EstimateServiceTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        addWarehouse(QStringLiteral("w1"), true);
        addProduct(QStringLiteral("p1"), 30, 50);
        addProduct(QStringLiteral("p2"), 5, 10);
    }

    // Builds a new service for each call. The clock is a lambda that reads clockTime when the
    // service asks for it, so it follows later changes, and it holds a pointer to the fixture,
    // which must outlive the service.
    EstimateService service() { return EstimateService(db(), tenant, [this] { return clockTime; }); }

    // Quantity and price go in as given, and the factor is stored beside them without changing the
    // amount: 3 at 10 with factor 12 comes to 30, not 360.
    static EstimateLineInput line(const QString& product, double qty, double price, double disc = 0, double factor = 1)
    {
        EstimateLineInput input;
        input.productId = product;
        input.productName = QStringLiteral("Product ") + product;
        input.productCode = QStringLiteral("SKU-") + product;
        input.unitName = QStringLiteral("Box");
        input.unitId = QStringLiteral("u-box");
        input.unitFactor = factor;
        input.warehouseId = QStringLiteral("w1");
        input.quantity = qty;
        input.unitPrice = price;
        input.discountPercent = disc;
        return input;
    }

    // Leaves estimateId, customerId, the currency and the rate unset, which makes it a new
    // estimate unless the test fills in an id. The date is fixed at 2 March whatever the clock
    // says, so a test can tell the two apart.
    EstimateSaveRequest request(std::vector<EstimateLineInput> lines, double discount = 0)
    {
        EstimateSaveRequest r;
        r.customerName = QStringLiteral("Walk-in");
        r.discountAmount = discount;
        r.estimateDate = QDateTime(QDate(2026, 3, 2), QTime(10, 15));
        // Blank but not empty, so the save has to trim before it decides that there are no notes.
        r.notes = QStringLiteral("   ");
        r.lines = std::move(lines);
        return r;
    }

    // Ordering by rowid returns the items in the order they were inserted, so rows[0] is the first
    // line that was saved.
    std::vector<EstimateItem> items(const QString& estimateId)
    {
        return db().estimateItems().select(
            Query{.where = QStringLiteral("\"estimate_id\" = ?"), .args = {estimateId}, .orderBy = QStringLiteral("rowid")});
    }

    // Joins the counts of the stock tables, the journal tables and the two estimate tables, so
    // that one comparison shows a row added or left behind in one of them. The outbox is counted
    // twice, as both inherited lists end with it.
    std::vector<qint64> everyCount()
    {
        std::vector<qint64> counts = stockRowCounts();
        for (qint64 c : rowCounts())
            counts.push_back(c);
        counts.push_back(db().estimates().count());
        counts.push_back(db().estimateItems().count());
        return counts;
    }
};

TEST_F(EstimateServiceTest, NewEstimateWritesHeaderItemsAndOutboxAndPostsNothing)
{
    const std::vector<qint64> before = stockRowCounts();
    const auto journalBefore = rowCounts();
    // Read before the save, so that outboxSince() returns just the records this save queues.
    const qint64 mark = outboxMark();
    // Quantity 0 makes this line uncounted. It must neither change the totals nor be stored, which
    // is why one item row is expected from two input lines.
    EstimateLineInput uncounted = line(QStringLiteral("p2"), 0, 10);
    EstimateSaveRequest r = request({line(QStringLiteral("p1"), 2, 50, 10), uncounted}, 5);
    r.validUntil = QDateTime(QDate(2026, 3, 31), QTime(0, 0));
    const EstimateSaveResult saved = service().save(r);

    EXPECT_EQ(saved.number, QStringLiteral("EST-26031000"));
    const Estimate stored = *db().estimates().findByKey(saved.id);
    // The expected header starts as a copy and is then overwritten field by field. A field that is
    // not overwritten is compared with itself, so a column added to the header needs its own line
    // here to be tested.
    Estimate expected = stored; // created_at is the column's own
    expected.id = saved.id;
    expected.tenantId = tenant;
    expected.estimateNo = QStringLiteral("EST-26031000");
    expected.estimateType = QStringLiteral("sale");
    expected.customerId = std::nullopt;
    expected.customerName = QStringLiteral("Walk-in");
    // Two at 50 less 10 % give 90, and the discount of 5 leaves 85.
    expected.subtotal = 90;
    expected.discountAmount = 5;
    expected.total = 85;
    expected.status = QStringLiteral("draft");
    expected.estimateDate = r.estimateDate;
    expected.validUntil = r.validUntil;
    expected.notes = std::nullopt; // blank notes are none
    expected.convertedInvoiceId = std::nullopt;
    expected.convertedInvoiceNo = std::nullopt;
    expected.currencyId = std::nullopt;
    // With neither a currency nor a rate in the request, the stored rate is 1.
    expected.exchangeRateAtEstimate = 1.0;
    EXPECT_EQ(stored, expected);

    const std::vector<EstimateItem> rows = items(saved.id);
    ASSERT_EQ(rows.size(), 1u);
    // The item's id is generated, so it is taken from the row itself. The last figures are
    // quantity 2, price 50, discount 10 % and the line total 90.
    EXPECT_EQ(rows[0], (EstimateItem{rows[0].id, saved.id, QStringLiteral("p1"), QStringLiteral("Product p1"), QStringLiteral("SKU-p1"),
                                     QStringLiteral("Box"), QStringLiteral("u-box"), 1, QStringLiteral("w1"), 2, 50, 10, 90}));

    // The key order here is the one the edit test compares as plain text, so a key that is added,
    // moved or renamed must change in both tests. Figures are written as doubles because the
    // payload shows them with a decimal, such as 90.0.
    const OrderedJson item = jsonObject({{"product_id", "p1"},
                                         {"product_name", "Product p1"},
                                         {"product_code", "SKU-p1"},
                                         {"unit_name", "Box"},
                                         {"unit_id", "u-box"},
                                         {"unit_factor", 1.0},
                                         {"warehouse_id", "w1"},
                                         {"quantity", 2.0},
                                         {"unit_price", 50.0},
                                         {"discount_percent", 10.0},
                                         {"line_total", 90.0}});
    OrderedJson itemList = OrderedJson::array();
    itemList.append(item);
    // A default OrderedJson stands for null: the customer id, the notes and the currency stay in
    // the payload as keys with a null value and are not left out.
    const OrderedJson payload = jsonObject({{"id", saved.id},
                                            {"estimate_no", "EST-26031000"},
                                            {"estimate_type", "sale"},
                                            {"customer_id", OrderedJson()},
                                            {"customer_name", "Walk-in"},
                                            {"subtotal", 90.0},
                                            {"discount_amount", 5.0},
                                            {"total", 85.0},
                                            {"status", "draft"},
                                            {"estimate_date", "2026-03-02T10:15:00.000"},
                                            {"valid_until", "2026-03-31T00:00:00.000"},
                                            {"notes", OrderedJson()},
                                            {"currency_id", OrderedJson()},
                                            {"exchange_rate_at_estimate", 1.0},
                                            {"items", itemList}});
    EXPECT_EQ(outboxSince(mark), (std::vector<StockOutboxRecord>{record(QStringLiteral("estimates"), QStringLiteral("create"), saved.id, payload)}));

    // No journal line, no stock movement, no ledger row: only the outbox grew by one.
    std::vector<qint64> after = stockRowCounts();
    // The outbox count is the last entry of the list. Taking off the one record this save queued
    // must give the earlier counts again, or another table has changed.
    after.back() -= 1;
    EXPECT_EQ(after, before);
    std::vector<qint64> journalAfter = rowCounts();
    journalAfter.back() -= 1; // the same outbox record
    EXPECT_EQ(journalAfter, journalBefore);
}

TEST_F(EstimateServiceTest, EditReplacesLinesAndKeepsIdentity)
{
    EstimateSaveRequest first = request({line(QStringLiteral("p1"), 1, 50)});
    first.customerId = QStringLiteral("c1");
    first.customerName = QStringLiteral("Ali");
    const EstimateSaveResult saved = service().save(first);
    // Only the status is set on the companion, so the update leaves the other columns alone. The
    // status is written past the service, since a save by itself gives a new estimate "draft".
    EstimatesCompanion mark;
    mark.status = QStringLiteral("converted"); // a stored status the edit must keep
    db().estimates().update(mark, QStringLiteral("\"id\" = ?"), {saved.id});
    // Read after the status was changed, so this copy already holds "converted" and is the state
    // the edit starts from.
    const Estimate before = *db().estimates().findByKey(saved.id);
    // The old item's id shows later that the edit deletes and inserts items instead of updating
    // them in place.
    const QString oldLine = items(saved.id).front().id;

    clockTime = clockTime.addDays(40); // another month must not renumber an edit
    // 3 x 10 and 1 x 40 make a subtotal of 70, and the discount of 2 leaves 68. The factor 12 of
    // the first line is stored but does not multiply its amount.
    EstimateSaveRequest edit = request({line(QStringLiteral("p2"), 3, 10, 0, 12), line(QStringLiteral("p1"), 1, 40)}, 2);
    edit.estimateId = saved.id;
    edit.estimateType = QStringLiteral("purchase");
    edit.notes = QStringLiteral("  call first ");
    edit.currencyId = QStringLiteral("usd");
    // The rate is stored with the estimate and converts nothing. That the subtotal is also 70
    // comes from the lines, not from this rate.
    edit.rate = 70;
    const qint64 outbox = outboxMark();
    const EstimateSaveResult again = service().save(edit);

    EXPECT_EQ(again.id, saved.id);
    EXPECT_EQ(again.number, before.estimateNo);
    EXPECT_EQ(again.operation, QStringLiteral("update"));
    const Estimate after = *db().estimates().findByKey(saved.id);
    EXPECT_EQ(after.tenantId, before.tenantId);
    EXPECT_EQ(after.estimateNo, before.estimateNo);
    EXPECT_EQ(after.status, QStringLiteral("converted"));
    EXPECT_EQ(after.createdAt, before.createdAt);
    EXPECT_EQ(after.estimateType, QStringLiteral("purchase"));
    // The first save had customer c1 and the edit names none, so the id is cleared. An edit writes
    // the fields of the request as they are and does not fill gaps from the stored row; the
    // number, status, tenant and creation time are what it keeps.
    EXPECT_EQ(after.customerId, std::nullopt);
    EXPECT_EQ(after.notes, QStringLiteral("call first"));
    EXPECT_EQ(after.currencyId, QStringLiteral("usd"));
    EXPECT_EQ(after.exchangeRateAtEstimate, 70.0);
    EXPECT_DOUBLE_EQ(after.subtotal, 70);
    EXPECT_DOUBLE_EQ(after.total, 68);

    const std::vector<EstimateItem> rows = items(saved.id);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].id, oldLine);
    EXPECT_NE(rows[1].id, oldLine);
    EXPECT_EQ(rows[0].productId, QStringLiteral("p2"));
    EXPECT_DOUBLE_EQ(rows[0].unitFactor, 12);
    const std::vector<StockOutboxRecord> queued = outboxSince(outbox);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].operation, QStringLiteral("update"));
    EXPECT_TRUE(queued[0].payload.contains(QStringLiteral("\"status\":\"converted\"")));
    // Compares the whole payload as text, which also fixes the key order, the order of the items
    // and the number format. The single arg() call with two values fills both places in one pass,
    // so text in the id cannot be taken for a placeholder.
    EXPECT_EQ(queued[0].payload,
              QStringLiteral(R"({"id":"%1","estimate_no":"%2","estimate_type":"purchase","customer_id":null,)"
                             R"("customer_name":"Walk-in","subtotal":70.0,"discount_amount":2.0,"total":68.0,)"
                             R"("status":"converted","estimate_date":"2026-03-02T10:15:00.000","valid_until":null,)"
                             R"("notes":"call first","currency_id":"usd","exchange_rate_at_estimate":70.0,"items":[)"
                             R"({"product_id":"p2","product_name":"Product p2","product_code":"SKU-p2","unit_name":"Box",)"
                             R"("unit_id":"u-box","unit_factor":12.0,"warehouse_id":"w1","quantity":3.0,"unit_price":10.0,)"
                             R"("discount_percent":0.0,"line_total":30.0},{"product_id":"p1","product_name":"Product p1",)"
                             R"("product_code":"SKU-p1","unit_name":"Box","unit_id":"u-box","unit_factor":1.0,)"
                             R"("warehouse_id":"w1","quantity":1.0,"unit_price":40.0,"discount_percent":0.0,"line_total":40.0}]})")
                  .arg(saved.id, before.estimateNo));
}

TEST_F(EstimateServiceTest, NumbersOfOneMonthNeverRepeat)
{
    addWarehouse(QStringLiteral("wb"), false, QStringLiteral("tenant-b"));
    // Another tenant's numbers and another month's leave this month's sequence alone.
    auto foreign = EstimatesCompanion::insert(QStringLiteral("x1"), QStringLiteral("tenant-b"), QStringLiteral("EST-26031500"));
    db().estimates().insert(foreign);
    auto earlier = EstimatesCompanion::insert(QStringLiteral("x2"), tenant, QStringLiteral("EST-26021700"));
    db().estimates().insert(earlier);

    // If the search ignored the tenant, the first number here would follow 1500, and if it ignored
    // the month it would follow 1700. Starting at 1000 shows that both limits hold.
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers << service().save(request({line(QStringLiteral("p1"), 1, 50)})).number;
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("EST-26031000"), QStringLiteral("EST-26031001"), QStringLiteral("EST-26031002")}));
    // The request still carries the estimate date of 2 March, yet the number is one of April. The
    // month of a number comes from the clock, not from the date of the document.
    clockTime = QDateTime(QDate(2026, 4, 1), QTime(0, 5));
    EXPECT_EQ(service().save(request({line(QStringLiteral("p1"), 1, 50)})).number, QStringLiteral("EST-26041000"));
}

TEST_F(EstimateServiceTest, RefusalsAndFailuresLeaveEveryRowAsItWas)
{
    const EstimateSaveResult saved = service().save(request({line(QStringLiteral("p1"), 2, 50)}));
    // The other tenant holds the same number as the estimate just saved, so the number alone does
    // not identify a row.
    auto foreign = EstimatesCompanion::insert(QStringLiteral("theirs"), QStringLiteral("tenant-b"), QStringLiteral("EST-26031000"));
    db().estimates().insert(foreign);
    // Taken after both estimates are stored, so the refusals and failures below must leave these
    // counts unchanged.
    const std::vector<qint64> counts = everyCount();
    const Estimate header = *db().estimates().findByKey(saved.id);
    const std::vector<EstimateItem> lines = items(saved.id);

    EstimateLineInput noProduct = line(QStringLiteral("p1"), 2, 50);
    noProduct.productId = std::nullopt;
    // Each line fails for a reason of its own, one with quantity 0 and one without a product. No
    // counted line is left, and an estimate without one is refused.
    EXPECT_THROW(service().save(request({line(QStringLiteral("p1"), 0, 50), noProduct})), std::invalid_argument);
    EstimateSaveRequest badType = request({line(QStringLiteral("p1"), 1, 50)});
    badType.estimateType = QStringLiteral("quote");
    EXPECT_THROW(service().save(badType), std::invalid_argument);
    EstimateSaveRequest otherTenant = request({line(QStringLiteral("p1"), 1, 50)});
    // The id exists but belongs to the other tenant, so the edit must be refused and must not fall
    // back to creating a new estimate.
    otherTenant.estimateId = QStringLiteral("theirs");
    EXPECT_THROW(service().save(otherTenant), std::invalid_argument);
    EXPECT_EQ(everyCount(), counts);

    // The outbox refuses: the edit's rewrite and its replaced lines roll back.
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_outbox BEFORE INSERT ON sync_records BEGIN SELECT RAISE(ABORT, 'outbox full'); END"));
    EstimateSaveRequest edit = request({line(QStringLiteral("p2"), 9, 10)}, 1);
    edit.estimateId = saved.id;
    EXPECT_ANY_THROW(service().save(edit));
    // A new estimate has to roll back too: a header or item left behind would raise the counts.
    EXPECT_ANY_THROW(service().save(request({line(QStringLiteral("p2"), 9, 10)})));
    EXPECT_EQ(everyCount(), counts);
    // The counts would not notice a half-done edit, because it replaces one item with one item.
    // The header and the items, ids included, are therefore compared with the copies taken before.
    EXPECT_EQ(*db().estimates().findByKey(saved.id), header);
    EXPECT_EQ(items(saved.id), lines);
}


TEST_F(EstimateServiceTest, ACancellationSendsTheKeyAndTheStatusOnly)
{
    const EstimateSaveResult saved = service().save(request({line(QStringLiteral("p1"), 1, 50)}));
    const qint64 mark = outboxMark();
    cancelEstimate(db(), tenant, saved.id);
    // A save queues the header with its items, while a cancellation queues two keys under the same
    // operation, "update". The text must match in full, so an extra key fails the test.
    EXPECT_EQ(outboxSince(mark),
              (std::vector<StockOutboxRecord>{{QStringLiteral("estimates"), QStringLiteral("update"), saved.id,
                                          QStringLiteral(R"({"id":"%1","status":"cancelled"})").arg(saved.id)}}));
}

} // namespace
