/*
 * Checks a product's stock ledger at two levels: the state object that turns stored movements into
 * rows with running balances, and the screen that draws those rows. Tests insert movements through
 * one helper, then either open a loaded state and compare its rows and filters, or build the
 * screen and count its named child widgets. Movements have to be stored before the state is
 * loaded, and later ones appear only after another load. Widget checks also depend on the event
 * loop being run by hand between an action and its check.
 */
#include "features/stock/product_ledger_screen.h"
#include "features/stock/product_ledger_state.h"
#include "stock_screen_fixture.h"

#include "base/localization/translate.h"
#include "database/app_database.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// GoogleTest builds a new fixture object for each test, so the movement counter starts at zero
// every time and ids cannot carry over between tests.
class ProductLedgerTest : public StockScreenTest {
public:
    void SetUp() override
    {
        // Overriding replaces the base set-up, so it has to be called explicitly. The 12 is the
        // number of pieces in a box, which is why 30 reads as "2 Box 6 Piece" further down.
        StockScreenTest::SetUp();
        addUnitProduct(QStringLiteral("tea"), QStringLiteral("Green Tea"), QStringLiteral("box"), 12, QStringLiteral("GT-1"));
    }
    // A movement of the tea, created in the order of the calls.
    void move(double delta, const QDateTime& date, const char* warehouse = "w1", const char* type = "purchase",
              std::optional<QString> referenceType = std::nullopt, std::optional<QString> referenceId = std::nullopt)
    {
        // The counter is raised here and reused for createdAt below, so ids are unique and each
        // movement is created one second after the previous one. That makes creation order a
        // dependable tie-breaker for equal dates. The first call gives m001.
        const QString id = QStringLiteral("m%1").arg(++m_count, 3, 10, QLatin1Char('0'));
        auto row = StockMovementsCompanion::insert(id, tenant, QStringLiteral("tea"), QString::fromLatin1(warehouse), delta, 1.0,
                                                   QString::fromLatin1(type), date);
        // The std:: prefix is required: inside this class a bare move would find the fixture's own
        // method.
        row.referenceType = std::move(referenceType);
        row.referenceId = std::move(referenceId);
        row.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(m_count);
        db().stockMovements().insert(row);
    }
    // Returns the state already loaded. Callers read rows straight away without running the event
    // loop, so load() has to finish before it returns.
    std::unique_ptr<ProductLedgerState> open(std::optional<QString> warehouse = std::nullopt, const char* product = "tea")
    {
        auto state = std::make_unique<ProductLedgerState>(env(), QString::fromLatin1(product), std::move(warehouse));
        state->load();
        return state;
    }
    // Reduces rows to their closing balances, so one list comparison checks which rows are
    // present, their order and their sums. The quantities used are whole numbers, which doubles
    // hold exactly.
    static QList<double> afters(const QList<LedgerRow>& rows)
    {
        QList<double> values;
        for (const LedgerRow& row : rows)
            values << row.after;
        return values;
    }
    static QDateTime at(int d, int h, int m = 0, int s = 0) { return QDateTime(QDate(2026, 2, d), QTime(h, m, s)); }

    int m_count = 0;
};

TEST_F(ProductLedgerTest, RowsRunFromZeroInLedgerOrderWithTheStockBeforeAndAfter)
{
    // Inserted out of date order on purpose: the sale on the 3rd has to come first. The balances
    // then run 0 - 3 = -3, -3 + 10 = 7, 7 + 4 = 11 and 11 + 0 = 11, so a balance may go below
    // zero.
    move(10, at(5, 9), "w1", "purchase", QStringLiteral("purchase_invoice"), QStringLiteral("pi1"));
    move(-3, at(3, 9), "w1", "sale", QStringLiteral("sales_invoice"));
    move(4, at(5, 9), "w2", "opening", QStringLiteral("opening")); // same moment: by creation
    move(0, at(6, 9), "w1", "adjustment", QStringLiteral("stock_adjustment"));
    auto state = open();
    ASSERT_FALSE(state->loading());
    const QList<LedgerRow>& rows = state->rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(afters(rows), (QList<double>{-3, 7, 11, 11}));
    EXPECT_EQ(rows[0].before, 0.0);
    EXPECT_EQ(rows[0].qtyOut, 3.0);
    EXPECT_EQ(rows[0].qtyIn, std::nullopt);
    EXPECT_EQ(rows[0].refLabel, QStringLiteral("Sale"));
    EXPECT_EQ(rows[1].refLabel, QStringLiteral("Purchase")) << "equal dates: the one created first";
    EXPECT_EQ(rows[2].refLabel, QStringLiteral("Opening"));
    EXPECT_EQ(rows[3].qtyIn, 0.0) << "a zero movement counts as in";
    EXPECT_EQ(rows[3].before, rows[3].after);
    EXPECT_EQ(state->filtered().size(), 4);
    EXPECT_EQ(state->warehouseQty(), std::nullopt) << "no warehouse asked for";
}

TEST_F(ProductLedgerTest, ThePeriodTakesWholeDaysAndKeepsTheBalances)
{
    // The four times sit one second either side of the 10th's two midnights. The running sums 5,
    // 6, 8 and 11 all differ, so each expected list identifies exactly which rows passed.
    move(5, at(9, 23, 59, 59));
    move(1, at(10, 0, 0, 0));
    move(2, at(10, 23, 59, 59));
    move(3, at(11, 0, 0, 0));
    auto state = open();
    struct Case {
        const char* name;
        std::optional<QDate> from;
        std::optional<QDate> to;
        QList<double> afters;
    };
    const Case cases[] = {
        {"no period", std::nullopt, std::nullopt, {5, 6, 8, 11}},
        {"the last second of the last day is in, midnight after it is not", QDate(2026, 2, 10), QDate(2026, 2, 10), {6, 8}},
        {"midnight of the first day is in", QDate(2026, 2, 10), std::nullopt, {6, 8, 11}},
        {"up to a day", std::nullopt, QDate(2026, 2, 9), {5}},
        {"from after to lets nothing pass", QDate(2026, 2, 11), QDate(2026, 2, 9), {}},
    };
    // One state serves all cases, so both ends are set on each pass; a nullopt clears what the
    // previous case left.
    for (const Case& c : cases) {
        state->setFrom(c.from);
        state->setTo(c.to);
        EXPECT_EQ(afters(state->filtered()), c.afters) << c.name;
    }
    state->setFrom(QDate(2026, 2, 11));
    state->setTo(std::nullopt);
    ASSERT_EQ(state->filtered().size(), 1);
    EXPECT_EQ(state->filtered().front().before, 8.0) << "the first kept row starts from everything before it";

    // Dated after the period's start, so it joins the kept rows: 8 + 3 = 11, then 11 - 4 = 7.
    move(-4, at(12, 8));
    state->load(); // a refresh keeps the period
    EXPECT_EQ(state->from(), QDate(2026, 2, 11));
    EXPECT_EQ(afters(state->filtered()), (QList<double>{11, 7}));
    state->resetFilters();
    EXPECT_EQ(state->filtered().size(), 5);
}

TEST_F(ProductLedgerTest, OneWarehouseRunsItsOwnBalanceAndTransfersShowTheirRoute)
{
    // The source "gone" has no warehouse record, so its side of the route falls back to a dash
    // while the destination still shows its name.
    auto transfer
        = WarehouseTransfersCompanion::insert(QStringLiteral("tr1"), tenant, QStringLiteral("gone"), QStringLiteral("w2"));
    db().warehouseTransfers().insert(transfer);
    move(6, at(1, 9), "w2");
    move(-2, at(2, 9), "gone", "transfer_out", QStringLiteral("warehouse_transfer"), QStringLiteral("tr1"));
    move(2, at(2, 9), "w2", "transfer_in", QStringLiteral("warehouse_transfer"), QStringLiteral("tr1"));
    move(9, at(3, 9), "w3");

    auto all = open();
    ASSERT_EQ(all->rows().size(), 4);
    EXPECT_EQ(all->rows()[1].route, QStringLiteral("— → Store w2")) << "a source that no longer exists";
    EXPECT_EQ(all->rows()[2].route, all->rows()[1].route);
    EXPECT_EQ(all->rows()[0].route, std::nullopt);
    // Across all warehouses the two halves of a transfer cancel out: 6 - 2 = 4, then 4 + 2 = 6,
    // before the 9 from w3 makes 15.
    EXPECT_EQ(afters(all->rows()), (QList<double>{6, 4, 6, 15}));

    auto w2 = open(QStringLiteral("w2"));
    // Restricted to w2, the outgoing half and w3 drop out before the balance is summed: 6, then 6
    // + 2 = 8.
    EXPECT_EQ(afters(w2->rows()), (QList<double>{6, 8}));
    EXPECT_EQ(w2->warehouse()->nameEn, QStringLiteral("Store w2"));
    // The quantity comes from the stock row and not from the movements, so it is 0 although the
    // ledger ends at 8. Without a chosen warehouse it is nullopt instead.
    EXPECT_EQ(w2->warehouseQty(), 0.0) << "no stock row there: 0";
    EXPECT_EQ(w2->allWarehousesRoute(), QStringLiteral("/products/tea/ledger"));

    // An unknown warehouse gives an empty ledger; it does not fall back to showing all warehouses.
    auto unknown = open(QStringLiteral("nowhere"));
    EXPECT_FALSE(unknown->warehouse().has_value());
    EXPECT_TRUE(unknown->rows().isEmpty());
}

TEST_F(ProductLedgerTest, AProductThatIsGoneOrHasNoMovementsLeavesTheTableEmpty)
{
    auto none = open(std::nullopt, "missing");
    EXPECT_FALSE(none->loading());
    EXPECT_FALSE(none->product().has_value());
    EXPECT_TRUE(none->rows().isEmpty());
    // The product exists but has no movements, so the empty table here has a different cause from
    // the missing product above.
    auto quiet = open();
    ASSERT_TRUE(quiet->product().has_value());
    EXPECT_TRUE(quiet->filtered().isEmpty());
}

TEST_F(ProductLedgerTest, QuantitiesReadInTheProductsUnitsAndPickersOpenInsideTheirRange)
{
    const Product tea = *db().products().findByKey(QStringLiteral("tea"));
    const QHash<QString, QString> names{{QStringLiteral("pcs"), QStringLiteral("Piece")},
                                        {QStringLiteral("box"), QStringLiteral("Box")}};
    struct QtyCase {
        std::optional<double> quantity;
        bool withProduct;
        const char* text;
    };
    // Each unit part carries the sign: -14 is -1 box of 12 and -2 pieces. Without a product there
    // are no units to split into, so the number is shown with two decimals.
    for (const QtyCase& c : {QtyCase{30, true, "2 Box 6 Piece"}, QtyCase{-14, true, "-1 Box -2 Piece"},
                             QtyCase{2.5, false, "2.50"}, QtyCase{std::nullopt, true, "—"}})
        EXPECT_EQ(productQtyText(c.quantity, c.withProduct ? std::optional<Product>(tea) : std::nullopt, names),
                  QString::fromUtf8(c.text));

    struct DayCase {
        const char* name;
        std::optional<QDate> chosen;
        QDate today;
        QDate opens;
    };
    // The chosen day takes precedence over today, and whichever is used is then clamped to the
    // range from 2020-01-01 to 2030-01-01.
    const DayCase days[] = {
        {"today inside the range", std::nullopt, QDate(2026, 5, 4), QDate(2026, 5, 4)},
        {"the chosen day first", QDate(2024, 1, 2), QDate(2026, 5, 4), QDate(2024, 1, 2)},
        {"today after the range", std::nullopt, QDate(2031, 3, 1), QDate(2030, 1, 1)},
        {"today before the range", std::nullopt, QDate(2019, 12, 31), QDate(2020, 1, 1)},
        {"a chosen day outside it", QDate(2035, 1, 1), QDate(2026, 5, 4), QDate(2030, 1, 1)},
    };
    for (const DayCase& c : days)
        EXPECT_EQ(ProductLedgerState::pickerStart(c.chosen, c.today), c.opens) << c.name;
    EXPECT_EQ(ledgerDateTimeText(QDateTime(QDate(2026, 2, 3), QTime(7, 5))), QStringLiteral("03/02/2026  07:05"));
}

TEST_F(ProductLedgerTest, TheScreenShowsTheRowsAndTheWarehouseChipLeadsToAllWarehouses)
{
    move(30, at(1, 9), "w1");
    move(-14, at(2, 9), "w1", "sale");
    // Declared before the screen because the picker callback writes to it by reference, so it must
    // outlive the screen.
    std::optional<QDate> offered;
    StockEnvironment e = env();
    e.pickDate = [&offered](QWidget*, QDate start, QDate, QDate) -> std::optional<QDate> {
        offered = start;
        return QDate(2026, 2, 2);
    };
    ProductLedgerScreen screen(e, QStringLiteral("tea"), QStringLiteral("w1"));
    screen.resize(1000, 600);
    screen.show();
    QApplication::processEvents();
    EXPECT_EQ(screen.findChildren<QFrame*>(QStringLiteral("ledgerRow")).size(), 2);
    const auto afters = screen.findChildren<QLabel*>(QStringLiteral("ledgerAfter"));
    ASSERT_EQ(afters.size(), 2);
    EXPECT_EQ(afters[0]->text(), QStringLiteral("2 Box 6 Piece"));
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("ledgerQuantity"))->text(), QStringLiteral("0 Piece"))
        << "the warehouse's stock row is missing";
    EXPECT_TRUE(screen.refreshButton()->isEnabled());

    // Passing true sets the start of the period: from 2 February only the sale remains. As an end
    // date the same day would have kept both rows.
    screen.pickDate(true);
    QApplication::processEvents();
    // processEvents() does not deliver deferred deletions, so without this call replaced row
    // widgets could still be found and counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(offered.has_value());
    EXPECT_EQ(screen.findChildren<QFrame*>(QStringLiteral("ledgerRow")).size(), 1);
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("ledgerRowCount"))->text(), QStringLiteral("1"));

    screen.findChild<QPushButton*>(QStringLiteral("ledgerWarehouseChip"))->click();
    EXPECT_EQ(visited, QStringList{QStringLiteral("/products/tea/ledger")});
}

} // namespace

namespace {

TEST_F(ProductLedgerTest, ALongLedgerBuildsItsRowsAsTheTableIsScrolled)
{
    // One transaction groups the 450 inserts. They are a minute apart and all fall on the same
    // day, so date order matches insertion order.
    db().transaction([&] {
        for (int i = 0; i < 450; ++i)
            move(1, at(1, 0).addSecs(60 * i));
    });
    ProductLedgerScreen screen(env(), QStringLiteral("tea"), std::nullopt);
    screen.resize(1000, 600);
    screen.show();
    QApplication::processEvents();
    // Searches the widget tree on every call, so it gives the rows built so far, while the count
    // label gives the whole ledger's 450.
    const auto built = [&screen] { return screen.findChildren<QFrame*>(QStringLiteral("ledgerRow")).size(); };
    EXPECT_EQ(built(), 200) << "one batch fills the view";
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("ledgerRowCount"))->text(), QStringLiteral("450"));
    auto* scroll = screen.findChild<QScrollArea*>(QStringLiteral("ledgerTableScroll"));
    ASSERT_NE(scroll, nullptr);
    // Reaching the bottom adds the next batch of up to 200: 200 + 200 = 400, then the remaining
    // 50. The third pass shows that nothing is added once all rows exist.
    for (const int expected : {400, 450, 450}) {
        // The maximum is read again on each pass because it grows as rows are added.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents(); // the new rows' layout, then the scroll range it gives
        EXPECT_EQ(built(), expected);
    }
    const auto afters = screen.findChildren<QLabel*>(QStringLiteral("ledgerAfter"));
    ASSERT_EQ(afters.size(), 450);
    // 37 boxes of 12 are 444 pieces, which leaves 6. This shows the balance carries on correctly
    // across batches.
    EXPECT_EQ(afters.back()->text(), QStringLiteral("37 Box 6 Piece")) << "the last row, 450 pieces in";
}

} // namespace
