/*
 * Tests the adjustment form and the list page as plain state objects over the fixture's database,
 * with no widgets. On the form side, texts set on a line go through buildLines and submit, and the
 * results are read back as stock quantities, account balances and stored rows. On the page side,
 * load reads rows and figures, loadDetail selects a row and cancelSelected acts on that selection.
 * The setters for page, search, type and range are not given the database, so a change shows only
 * after the next load. Tests about posting go through submit, while tests about listing write
 * their rows straight into the table.
 */
#include "features/stock/adjustment_create_form_state.h"
#include "features/stock/stock_adjustments_state.h"
#include "features/stock/stock_queries.h"
#include "stock_screen_fixture.h"

namespace {

const QString w1 = QStringLiteral("w1");
const QString p1 = QStringLiteral("p1");

class AdjustmentsTest : public StockScreenTest {
protected:
    void SetUp() override
    {
        StockScreenTest::SetUp();
        addUnitProduct(p1, QStringLiteral("Soap"), std::nullopt, 1, QStringLiteral("SP-1"));
    }
    QList<Warehouse> warehouses()
    {
        const auto rows = tenantWarehouses(db(), tenant);
        return QList<Warehouse>(rows.begin(), rows.end());
    }
    QList<Product> products()
    {
        const auto rows = tenantProducts(db(), tenant);
        return QList<Product>(rows.begin(), rows.end());
    }
    AdjustmentCreateFormState form(const QString& type = QStringLiteral("adjustment"))
    {
        AdjustmentCreateFormState f(warehouses(), products(), day(10));
        f.setType(type);
        return f;
    }
    // One line of the product with its texts.
    AdjustmentCreateFormState formWith(const QString& type, const QString& direction, const QString& qty, const QString& cost)
    {
        AdjustmentCreateFormState f = form(type);
        f.setLineProduct(0, *db().products().findByKey(p1));
        f.setLineDirection(0, direction);
        f.setLineQty(0, qty);
        f.setLineCost(0, cost);
        return f;
    }
    // The permission callback agrees to everything, so no outcome here depends on rights. The form
    // is taken by reference because submit changes its saving flag, which the tests look at
    // afterwards.
    AdjustmentSubmitOutcome submit(AdjustmentCreateFormState& f)
    {
        return f.submit(
            db(), tenant, QStringLiteral("user-1"), [](PermAction) { return true; }, clock);
    }
    // Puts a closed fiscal year around the dates most tests use, up to the last second of 28
    // February 2026. It is written straight to the table, so it can be added after the adjustments
    // it is meant to lock.
    void closeFebruary()
    {
        auto year = FiscalYearsCompanion::insert(QStringLiteral("fy-feb"), tenant, QStringLiteral("February"), day(1, 0),
                                                 QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)));
        year.isClosed = true;
        db().fiscalYears().insert(year);
    }
    // Writes the header row alone: no item lines, no stock movement and no journal entry. The
    // impact can therefore be any figure a statistics test needs, and warehouse quantities and
    // account balances stay as they were.
    void addAdjustment(const QString& id, const QString& number, const QDateTime& date, const QString& type, double impact,
                       const QString& status = QStringLiteral("completed"), const std::optional<QString>& reason = {},
                       const QString& warehouse = w1)
    {
        auto row = StockAdjustmentsCompanion::insert(id, tenant, warehouse, number);
        row.adjustmentDate = date;
        row.adjustmentType = type;
        row.totalValueImpact = impact;
        row.status = status;
        row.reason = reason;
        db().stockAdjustments().insert(row);
    }
    // Keeps the order of the rows, so comparing the result checks the sorting as well as the
    // selection.
    static QStringList numbers(const QList<StockAdjustment>& rows)
    {
        QStringList out;
        for (const StockAdjustment& a : rows)
            out.append(a.adjustmentNo);
        return out;
    }
};

TEST_F(AdjustmentsTest, LinesAreSignedByTypeAndDirectionAndCarryTheirCostText)
{
    struct Case {
        const char* name;
        const char* type;
        const char* direction;
        const char* qty;
        const char* cost;
        double expectedQty;
        std::optional<double> expectedCost;
    };
    // The quantity is typed without a sign and gets it from the type and direction: a decrease of
    // 4 becomes -4, and damage of 2 becomes -2 even with the direction set to increase. An
    // unreadable cost such as abc does not stop the line; it goes on without an override.
    const Case cases[] = {
        {"an increase at the typed cost", "adjustment", "increase", "5", "3.5", 5, 3.5},
        {"a decrease sends its cost text too", "adjustment", "decrease", "4", "9", -4, 9},
        {"damage is negative whatever its direction", "damage", "increase", "2", "", -2, std::nullopt},
        {"a cost that cannot be read goes as none", "adjustment", "increase", "1.5", "abc", 1.5, std::nullopt},
    };
    for (const Case& c : cases) {
        const AdjustmentCreateFormState f = formWith(QString::fromLatin1(c.type), QString::fromLatin1(c.direction),
                                                     QString::fromLatin1(c.qty), QString::fromLatin1(c.cost));
        const auto built = f.buildLines();
        // Asserted, not expected, because the checks below index the first line.
        ASSERT_EQ(built.lines.size(), 1u) << c.name;
        EXPECT_FALSE(built.badNumber) << c.name;
        EXPECT_EQ(built.lines[0].productId, p1);
        EXPECT_EQ(built.lines[0].productName, QStringLiteral("Soap"));
        EXPECT_DOUBLE_EQ(built.lines[0].qtyChange, c.expectedQty) << c.name;
        EXPECT_EQ(built.lines[0].unitCostOverride, c.expectedCost) << c.name;
    }
}

TEST_F(AdjustmentsTest, UnreadableQuantitiesDropTheLineAndNonFiniteNumbersAreRefused)
{
    struct Case {
        const char* qty;
        const char* cost;
        AdjustmentSubmitOutcome::Kind expected;
    };
    using Kind = AdjustmentSubmitOutcome::Kind;
    // A quantity that is zero, negative, empty or not a number drops its line, and with no line
    // left the outcome is noLines. The texts nan and inf do parse as doubles, so they need a
    // refusal of their own, badNumber. A cost of -1 is refused too, whereas a quantity of -3
    // merely drops the line.
    const Case cases[] = {{"0", "1", Kind::noLines},     {"", "1", Kind::noLines},      {"abc", "1", Kind::noLines},
                          {"-3", "1", Kind::noLines},    {"nan", "1", Kind::badNumber}, {"inf", "1", Kind::badNumber},
                          {"2", "nan", Kind::badNumber}, {"2", "inf", Kind::badNumber}, {"2", "-1", Kind::badNumber}};
    const auto before = stockRowCounts();
    for (const Case& c : cases) {
        AdjustmentCreateFormState f = formWith(QStringLiteral("adjustment"), QStringLiteral("increase"),
                                               QString::fromLatin1(c.qty), QString::fromLatin1(c.cost));
        EXPECT_EQ(submit(f).kind, c.expected) << c.qty << " / " << c.cost;
        // A refused form must release its saving flag, or the next submit would be answered with
        // busy.
        EXPECT_FALSE(f.saving());
    }
    EXPECT_EQ(stockRowCounts(), before) << "the service never ran";
    AdjustmentCreateFormState empty = form();
    EXPECT_EQ(submit(empty).kind, Kind::noLines) << "a line without a product is dropped";
}

TEST_F(AdjustmentsTest, TheFormStartsOnTheDefaultWarehouseAndWarnsWithoutOne)
{
    EXPECT_EQ(form().warehouseId(), QStringLiteral("w1"));
    auto second = warehouses();
    // Puts w2 in front of the default w1, so picking the first warehouse and picking the default
    // give different answers.
    std::swap(second[0], second[1]);
    EXPECT_EQ(AdjustmentCreateFormState(second, {}, day(1)).warehouseId(), QStringLiteral("w1"))
        << "the default wherever it stands";
    for (Warehouse& w : second)
        w.isDefault = false;
    EXPECT_EQ(AdjustmentCreateFormState(second, {}, day(1)).warehouseId(), QStringLiteral("w2")) << "no default: the first";
    // The line gets a product and a quantity, so the missing warehouse is the only reason left to
    // refuse the form.
    AdjustmentCreateFormState none({}, products(), day(10));
    none.setLineProduct(0, *db().products().findByKey(p1));
    none.setLineQty(0, QStringLiteral("1"));
    EXPECT_EQ(submit(none).kind, AdjustmentSubmitOutcome::Kind::noWarehouse);
}

TEST_F(AdjustmentsTest, AnIncreaseReceivesAtTheTypedCostAndPostsInventoryAgainstAdjustmentIncome)
{
    AdjustmentCreateFormState f
        = formWith(QStringLiteral("adjustment"), QStringLiteral("increase"), QStringLiteral("5"), QStringLiteral("3.5"));
    f.setReason(QStringLiteral("   "));
    f.setNotes(QStringLiteral("  counted twice  "));
    const AdjustmentSubmitOutcome outcome = submit(f);
    ASSERT_EQ(outcome.kind, AdjustmentSubmitOutcome::Kind::saved) << outcome.error.toStdString();
    // 5 units at the typed 3.5 make 17.5.
    EXPECT_DOUBLE_EQ(outcome.result.totalValueImpact, 17.5);
    // Balances read as debit less credit: the inventory account 1300 is debited and shows +17.5,
    // the income account 4400 is credited and shows -17.5.
    EXPECT_DOUBLE_EQ(accountBalance(QStringLiteral("1300")), 17.5);
    EXPECT_DOUBLE_EQ(accountBalance(QStringLiteral("4400")), -17.5);
    EXPECT_DOUBLE_EQ(warehouseQty(p1, w1), 5);
    const StockAdjustment stored = db().stockAdjustments().select().front();
    EXPECT_EQ(stored.reason, std::nullopt) << "blanks only go as none";
    EXPECT_EQ(stored.notes, QStringLiteral("counted twice"));
    EXPECT_EQ(stored.createdByUserId, QStringLiteral("user-1"));
    // The flag stays set after a success, unlike after a refusal. That is what turns the second
    // submit below into busy and keeps one form from posting twice.
    EXPECT_TRUE(f.saving()) << "the page removes a saved form; it cannot save again";
    EXPECT_EQ(submit(f).kind, AdjustmentSubmitOutcome::Kind::busy);
}

TEST_F(AdjustmentsTest, ADecreaseConsumesAtLotCostAndPostsShrinkageAgainstInventory)
{
    // Ten units at 4 give the decrease a lot to draw on. This receipt leaves account 1300
    // untouched, which is why the balance further down is -12 and not 28.
    receive(p1, w1, 10, 4, 1);
    AdjustmentCreateFormState f
        = formWith(QStringLiteral("adjustment"), QStringLiteral("decrease"), QStringLiteral("3"), QStringLiteral("9"));
    const AdjustmentSubmitOutcome outcome = submit(f);
    ASSERT_EQ(outcome.kind, AdjustmentSubmitOutcome::Kind::saved) << outcome.error.toStdString();
    // A decrease does carry its typed cost as an override, but the value comes from the lots
    // consumed: 3 x 4 = 12, where the typed cost would give 27.
    EXPECT_DOUBLE_EQ(outcome.result.totalValueImpact, -12) << "three of the lot at 4, not the typed 9";
    EXPECT_DOUBLE_EQ(accountBalance(QStringLiteral("5700")), 12);
    EXPECT_DOUBLE_EQ(accountBalance(QStringLiteral("1300")), -12);
    EXPECT_DOUBLE_EQ(warehouseQty(p1, w1), 7);
    EXPECT_EQ(StockAdjustmentsState::signedMoney(outcome.result.totalValueImpact), QStringLiteral("-12.00"));
}

TEST_F(AdjustmentsTest, AZeroImpactReadsPlusZeroAndAShortDecreaseWritesNothing)
{
    // A cost of 0 is a real cost, not a missing one: two units come in and the value does not
    // move. These two units are also the stock that the second half of the test runs short of.
    AdjustmentCreateFormState free
        = formWith(QStringLiteral("adjustment"), QStringLiteral("increase"), QStringLiteral("2"), QStringLiteral("0"));
    const AdjustmentSubmitOutcome saved = submit(free);
    ASSERT_EQ(saved.kind, AdjustmentSubmitOutcome::Kind::saved);
    EXPECT_EQ(StockAdjustmentsState::signedMoney(saved.result.totalValueImpact), QStringLiteral("+0.00"));

    // Taken after the first save, so the comparison below covers the failed attempt alone.
    const auto before = stockRowCounts();
    // Damage takes stock out although the direction says increase, so 5 are asked of the 2 on
    // hand.
    AdjustmentCreateFormState shortOne = formWith(QStringLiteral("damage"), QStringLiteral("increase"), QStringLiteral("5"), {});
    const AdjustmentSubmitOutcome failed = submit(shortOne);
    EXPECT_EQ(failed.kind, AdjustmentSubmitOutcome::Kind::failed);
    EXPECT_TRUE(failed.error.startsWith(QStringLiteral("Not enough stock for \"Soap\": requested 5.00, available 2.00.")))
        << failed.error.toStdString();
    EXPECT_EQ(stockRowCounts(), before);
    EXPECT_FALSE(shortOne.saving()) << "the form stays open to be mended";
}

TEST_F(AdjustmentsTest, CancelReversesStockAndJournalAndLeavesTheCancelledBadge)
{
    AdjustmentCreateFormState f
        = formWith(QStringLiteral("adjustment"), QStringLiteral("increase"), QStringLiteral("5"), QStringLiteral("3"));
    ASSERT_EQ(submit(f).kind, AdjustmentSubmitOutcome::Kind::saved);
    StockAdjustmentsState page;
    page.load(db(), tenant);
    ASSERT_EQ(page.rows().size(), 1);
    // cancelSelected takes no id and works on the row selected here, so loadDetail has to come
    // first.
    page.loadDetail(db(), page.rows()[0]);
    ASSERT_EQ(page.items().size(), 1);
    EXPECT_TRUE(StockAdjustmentsState::cancellable(*page.selected()));
    const AdjustmentCancelOutcome outcome = page.cancelSelected(db(), tenant, QStringLiteral("user-1"), clock);
    ASSERT_EQ(outcome.kind, AdjustmentCancelOutcome::Kind::done) << outcome.error.toStdString();
    EXPECT_EQ(outcome.adjustmentNo, QStringLiteral("ADJ-00001"));
    EXPECT_FALSE(page.selected()) << "the panel closes";
    EXPECT_DOUBLE_EQ(warehouseQty(p1, w1), 0);
    // Compared with a tolerance because the balance is a sum of doubles, the entry and its
    // reversal.
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), 0, 1e-9);
    EXPECT_NEAR(accountBalance(QStringLiteral("4400")), 0, 1e-9);
    // There is no load in between: a successful cancel has already refreshed the rows. The
    // adjustment stays in the list with a new status and is not deleted.
    ASSERT_EQ(page.rows().size(), 1);
    const StockAdjustment again = page.rows()[0];
    EXPECT_EQ(again.status, QStringLiteral("cancelled"));
    // A cancelled adjustment cannot be cancelled again, but it does not count as locked by
    // production either; the two reasons stay apart so that the panel can show the right one.
    EXPECT_FALSE(StockAdjustmentsState::cancellable(again));
    EXPECT_FALSE(StockAdjustmentsState::productionLocked(again));
}

TEST_F(AdjustmentsTest, ProductionDamageIsLockedAndMissingOrClosedAdjustmentsFailToCancel)
{
    addAdjustment(QStringLiteral("adj_prod_manual_e1"), QStringLiteral("ADJ-00007"), day(5), QStringLiteral("damage"), -10);
    addAdjustment(QStringLiteral("feb"), QStringLiteral("ADJ-00008"), day(6), QStringLiteral("adjustment"), 4);
    StockAdjustmentsState page;
    page.load(db(), tenant);
    // Returns a copy, so the result outlives a reload of the page. An unknown number gives a
    // default-made adjustment instead of stopping the test, so a wrong number shows up in the
    // checks that follow.
    const auto byNo = [&](const char* no) {
        for (const StockAdjustment& a : page.rows())
            if (a.adjustmentNo == QLatin1String(no))
                return a;
        return StockAdjustment{};
    };
    const StockAdjustment production = byNo("ADJ-00007");
    EXPECT_TRUE(StockAdjustmentsState::productionLocked(production));
    EXPECT_FALSE(StockAdjustmentsState::cancellable(production));

    // Closed only now, after the rows are in and loaded. ADJ-00008 is dated inside the closed
    // period, and its cancel has to fail for that reason.
    closeFebruary();
    page.loadDetail(db(), byNo("ADJ-00008"));
    const AdjustmentCancelOutcome closed = page.cancelSelected(db(), tenant, std::nullopt, clock);
    EXPECT_EQ(closed.kind, AdjustmentCancelOutcome::Kind::failed);
    EXPECT_FALSE(closed.error.isEmpty());
    EXPECT_TRUE(page.selected()) << "a failure keeps the panel open";

    // The row disappears while the panel still holds it, the selection having survived the failed
    // cancel above. February is still closed at this point, so the message shows that a missing
    // row is reported ahead of the closed period.
    db().stockAdjustments().deleteByKey(QStringLiteral("feb"));
    const AdjustmentCancelOutcome missing = page.cancelSelected(db(), tenant, std::nullopt, clock);
    EXPECT_EQ(missing.kind, AdjustmentCancelOutcome::Kind::failed);
    EXPECT_EQ(missing.error, QStringLiteral("Adjustment not found"));
    // Cleared after a failure too, so that a further attempt is not blocked.
    EXPECT_FALSE(page.cancelling());
}

TEST_F(AdjustmentsTest, StatisticsLeaveCancelledRowsOutOfDamageAndNetImpact)
{
    StockAdjustmentsState page;
    page.load(db(), tenant);
    AdjustmentStats none = page.stats();
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.damageCount, 0);
    // An empty list reads as plus zero, never as a bare or negative zero.
    EXPECT_EQ(StockAdjustmentsState::signedMoney(none.netImpact), QStringLiteral("+0.00"));

    // The cancelled damage adds to the count and to nothing else. That leaves one damage row and a
    // net of -12.5 + 20 = 7.5; with the -30 included the net would be -22.5.
    addAdjustment(QStringLiteral("a1"), QStringLiteral("ADJ-00001"), day(3), QStringLiteral("damage"), -30,
                  QStringLiteral("cancelled"));
    addAdjustment(QStringLiteral("a2"), QStringLiteral("ADJ-00002"), day(4), QStringLiteral("damage"), -12.5);
    addAdjustment(QStringLiteral("a3"), QStringLiteral("ADJ-00003"), day(5), QStringLiteral("adjustment"), 20);
    page.load(db(), tenant);
    const AdjustmentStats stats = page.stats();
    EXPECT_EQ(stats.count, 3);
    EXPECT_EQ(stats.damageCount, 1);
    EXPECT_DOUBLE_EQ(stats.netImpact, 7.5);
    EXPECT_EQ(StockAdjustmentsState::signedMoney(-12.5), QStringLiteral("-12.50"));
}

TEST_F(AdjustmentsTest, SearchFindsNumberOrReasonInAnyCaseAndReturnsToTheFirstPage)
{
    // Twenty rows over pages of fifteen leave five on the second page. Only number 7 has a reason,
    // so a hit on that text can come from no other row.
    for (int i = 1; i <= 20; ++i)
        addAdjustment(QStringLiteral("a%1").arg(i), QStringLiteral("ADJ-%1").arg(i, 5, 10, QLatin1Char('0')), day(i % 27 + 1),
                      QStringLiteral("adjustment"), 1, QStringLiteral("completed"),
                      i == 7 ? std::optional<QString>(QStringLiteral("Broken Shelf")) : std::nullopt);
    StockAdjustmentsState page;
    page.load(db(), tenant);
    page.setPage(1);
    page.load(db(), tenant);
    EXPECT_EQ(page.paged().page, 1);
    EXPECT_EQ(page.rows().size(), 5) << "the second page of twenty";
    // Asked while the page is still 1. The single match has to appear on page 0, not be hidden
    // behind a page that no longer exists.
    page.setSearch(QStringLiteral("SHELF"));
    page.load(db(), tenant);
    EXPECT_EQ(numbers(page.rows()), QStringList{"ADJ-00007"});
    EXPECT_EQ(page.paged().page, 0);
    // Matches as a piece of the number: ADJ-00020 contains ADJ-0002, while ADJ-00002 has one more
    // zero before its 2 and does not.
    page.setSearch(QStringLiteral("adj-0002"));
    page.load(db(), tenant);
    EXPECT_EQ(numbers(page.rows()), QStringList{"ADJ-00020"});
    EXPECT_EQ(page.stats().count, 1) << "the statistics follow the search";
    EXPECT_EQ(page.titleCount(), 20) << "the title count does not";
}

// The list reads one page: the rows of that page, newest first, with the statistics, the title
// count and the names over every row the filters leave, not just the page's.
TEST_F(AdjustmentsTest, APageIsReadWithTheFiltersInTheQueryAndItsFiguresOverEveryRow)
{
    // Every fourth row is damage at -3, ten in all, and the other thirty are +2. Row 40 is a
    // cancelled damage, so nine count and the net is 60 - 27 = 33. Each date is a day later than
    // the last, so the highest number is the newest.
    for (int i = 1; i <= 40; ++i)
        addAdjustment(QStringLiteral("a%1").arg(i), QStringLiteral("ADJ-%1").arg(i, 5, 10, QLatin1Char('0')),
                      QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addDays(i), QString::fromLatin1(i % 4 ? "adjustment" : "damage"),
                      i % 4 ? 2.0 : -3.0, QString::fromLatin1(i == 40 ? "cancelled" : "completed"),
                      i == 3 ? std::optional<QString>(QStringLiteral("Rack three")) : std::nullopt);
    struct Case {
        const char* name;
        std::optional<QString> type;
        const char* search;
        int pageAsked;
        int page;
        QStringList firstNumbers;
        int total;
        int title;
        int damage;
        double net;
    };
    // Forty rows make pages of 15, 15 and 10. Page 2 therefore begins at ADJ-00010, and asking for
    // page 9 ends there as well. The title count follows the type chip, 10 for damage, but not the
    // search, where it stays 40 beside a total of 1.
    const Case cases[] = {
        {"the newest first", std::nullopt, "", 0, 0, {"ADJ-00040", "ADJ-00039"}, 40, 40, 9, 30 * 2.0 - 9 * 3.0},
        {"a later page", std::nullopt, "", 2, 2, {"ADJ-00010", "ADJ-00009"}, 40, 40, 9, 30 * 2.0 - 9 * 3.0},
        {"a page past the end settles on the last", std::nullopt, "", 9, 2, {"ADJ-00010", "ADJ-00009"}, 40, 40, 9, 33.0},
        {"the type chip", QStringLiteral("damage"), "", 0, 0, {"ADJ-00040", "ADJ-00036"}, 10, 10, 9, -27.0},
        {"the search over the reason", std::nullopt, "rack", 0, 0, {"ADJ-00003"}, 1, 40, 0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StockAdjustmentsState page;
        page.setTypeFilter(c.type);
        page.setSearch(QString::fromLatin1(c.search));
        page.load(db(), tenant);
        // Set after the filters and the first load, so the page asked for is weighed against a
        // total already known; the second load then reads it or settles on the last one.
        page.setPage(c.pageAsked);
        page.load(db(), tenant);
        EXPECT_EQ(page.paged().page, c.page);
        EXPECT_LE(page.rows().size(), 15);
        // Compares just the leading numbers, enough to show both the order and where the page
        // starts. A page with too few rows still fails.
        EXPECT_EQ(numbers(page.rows()).mid(0, c.firstNumbers.size()), c.firstNumbers);
        EXPECT_EQ(page.paged().total, c.total);
        EXPECT_EQ(page.titleCount(), c.title);
        EXPECT_EQ(page.stats().damageCount, c.damage);
        EXPECT_DOUBLE_EQ(page.stats().netImpact, c.net);
        EXPECT_EQ(page.warehouseName(w1), QStringLiteral("Store w1")) << "every warehouse's name, not only the page's";
    }
}

TEST_F(AdjustmentsTest, ARangeOfOneDayKeepsTheWholeDayAndAllTimesClearsIt)
{
    // The four rows sit on the edges of 10 February: one second before it, its first moment, its
    // last second and the first moment of the next day. Both ends of the range are inclusive, so
    // the middle two remain.
    addAdjustment(QStringLiteral("a1"), QStringLiteral("ADJ-00001"), QDateTime(QDate(2026, 2, 9), QTime(23, 59, 59)),
                  QStringLiteral("damage"), -1);
    addAdjustment(QStringLiteral("a2"), QStringLiteral("ADJ-00002"), QDateTime(QDate(2026, 2, 10), QTime(0, 0)),
                  QStringLiteral("damage"), -1);
    // Its warehouse id matches no warehouse. The row must still be listed, and its name is read as
    // a dash at the end of the test.
    addAdjustment(QStringLiteral("a3"), QStringLiteral("ADJ-00003"), QDateTime(QDate(2026, 2, 10), QTime(23, 59, 59)),
                  QStringLiteral("adjustment"), 1, QStringLiteral("completed"), std::nullopt,
                  QStringLiteral("removed-warehouse"));
    addAdjustment(QStringLiteral("a4"), QStringLiteral("ADJ-00004"), QDateTime(QDate(2026, 2, 11), QTime(0, 0)),
                  QStringLiteral("damage"), -1);
    StockAdjustmentsState page;
    page.setRange(QDateTime(QDate(2026, 2, 10), QTime(0, 0)), QDateTime(QDate(2026, 2, 10), QTime(23, 59, 59)));
    page.load(db(), tenant);
    // The outer parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(numbers(page.rows()), (QStringList{"ADJ-00003", "ADJ-00002"}));
    page.setTypeFilter(QStringLiteral("damage"));
    page.load(db(), tenant);
    EXPECT_EQ(numbers(page.rows()), QStringList{"ADJ-00002"});
    // Type and range are separate filters, so both have to be cleared before all four rows return.
    page.setTypeFilter(std::nullopt);
    page.setRange(std::nullopt, std::nullopt);
    page.load(db(), tenant);
    EXPECT_FALSE(page.hasRange());
    EXPECT_EQ(page.rows().size(), 4);
    EXPECT_EQ(page.warehouseName(QStringLiteral("removed-warehouse")), QStringLiteral("—"));
    EXPECT_EQ(page.warehouseName(w1), QStringLiteral("Store w1"));
}

TEST(AdjustmentQuantity, AChangeIsShownExactly)
{
    struct Case {
        double qty;
        const char* expected;
    };
    // Whole amounts are shown without decimals and others with two, so -2.6 reads -2.60 and is not
    // rounded to -3. Zero takes a plus sign, as it does in signedMoney.
    for (const Case c : {Case{-2.6, "-2.60"}, Case{3, "+3"}, Case{-2, "-2"}, Case{0, "+0"}, Case{1.25, "+1.25"}})
        EXPECT_EQ(StockAdjustmentsState::signedQty(c.qty), QString::fromLatin1(c.expected)) << c.qty;
}

} // namespace
