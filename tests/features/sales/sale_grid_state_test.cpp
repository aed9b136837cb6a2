/*
 * Tests the sale grid's rules on SaleCreateViewState alone, without a window. gridEditor()
 * connects the state's focus and frame hooks to two members of the fixture, m_focus and m_frames,
 * so a focus move is just a stored pair and delayed work waits until nextFrames() runs it. Reads
 * can be held back in the same way and let go by finishReads() in a chosen order, which makes late
 * answers repeatable. Many tests select a product with productOf() and selectProduct() and then
 * check the line's price, cost, warehouse, lot and focus.
 */
#include "base/localization/translate.h"
#include "sales_fixture.h"

#include <QTimeZone>

namespace sale_grid_state_test {

namespace {

using Cell = SaleCreateViewState::Cell;
using Kind = SaleCreateViewState::PickKind;
using Key = SaleCreateViewState::Key;

// The grid's state with a pretend screen: every cell can take the focus, the frames run when
// the test says.
class SaleGridStateTest : public SaleEditorTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run before db() is used. The piece unit serves both product
        // helpers, while the pack and the box are used by addBoxedProduct() only.
        SaleEditorTest::SetUp();
        auto pieces = UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Piece"));
        db().units().insert(pieces);
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-pack"), tenant, QStringLiteral("Pack")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
    }

    // The hooks hold a pointer to the fixture and write to its members, so two editors made in one
    // test share the same focus and the same queue of frames. Products are added to the database
    // before this call, because productOf() searches the list the editor holds.
    std::unique_ptr<SaleCreateViewState> gridEditor()
    {
        auto state = editor();
        SaleCreateViewState& s = *state;
        s.grid.hasFocus = [this](int line, Cell cell) { return m_focus == std::make_pair(line, cell); };
        s.grid.focus = [this](int line, Cell cell) { m_focus = std::make_pair(line, cell); };
        s.grid.unfocus = [this](int, Cell) { m_focus.reset(); };
        s.grid.afterFrame = [this](std::function<void()> work) { m_frames.push_back(std::move(work)); };
        return state;
    }
    // Runs the queued work until none is left, including work that a step adds while it runs. Each
    // entry is taken off the queue before it is called, so that such an addition cannot disturb
    // it. Work that queued itself again each time would never let this loop end.
    void nextFrames()
    {
        while (!m_frames.empty()) {
            auto work = std::move(m_frames.front());
            m_frames.pop_front();
            work();
        }
    }
    // Lets the held reads finish, either in the order they were asked for or the other way round.
    // With newestFirst the oldest answer arrives last, which is the case where an outdated result
    // could overwrite a newer one.
    void finishReads(bool newestFirst)
    {
        while (!m_heldReads.empty()) {
            std::function<void()> read;
            if (newestFirst) {
                read = std::move(m_heldReads.back());
                m_heldReads.pop_back();
            } else {
                read = std::move(m_heldReads.front());
                m_heldReads.pop_front();
            }
            read();
        }
    }

    // Cost and price are for one piece. The product has a single unit, so selecting it never leads
    // to a unit choice.
    QString addNamedProduct(const QString& id, const QString& name, double cost, double price)
    {
        auto row = ProductsCompanion::insert(id, tenant, name);
        row.purchasePrice = cost;
        row.sellingPrice = price;
        row.unitId = std::optional<QString>(QStringLiteral("u-pc"));
        db().products().insert(row);
        return id;
    }
    // Box of 12, pack of 6, piece.
    QString addBoxedProduct(const QString& id, double cost, double price)
    {
        // Cost and price are for one piece here as well: a price of 10 shows up as 120 on a line
        // that starts in boxes.
        auto row = ProductsCompanion::insert(id, tenant, QStringLiteral("Boxed ") + id);
        row.purchasePrice = cost;
        row.sellingPrice = price;
        row.unitId = std::optional<QString>(QStringLiteral("u-pc"));
        row.unit2Id = std::optional<QString>(QStringLiteral("u-pack"));
        row.unit2Factor = 6;
        row.unit3Id = std::optional<QString>(QStringLiteral("u-box"));
        row.unit3Factor = 12;
        db().products().insert(row);
        return id;
    }
    // Returns a reference into the editor's own list, so it is good only while that editor and its
    // list stay unchanged. An unknown id throws, which fails the test at once instead of passing
    // an empty product on.
    const Product& productOf(const SaleCreateViewState& s, const QString& id)
    {
        for (const Product& p : s.products) {
            if (p.id == id)
                return p;
        }
        throw std::runtime_error("no such product");
    }

    // The line's id and the cell that has the focus, empty when none has. It is the id and not the
    // row index, so checks compare with lines[0].id.
    std::optional<std::pair<int, Cell>> m_focus;
    // Work the editor asked to have done after the next frame, oldest first.
    std::deque<std::function<void()>> m_frames;
};

// The layout functions are static, so no fixture or database is needed.
TEST(SaleGridLayout, FixedWidthsAndTheScrollingCase)
{
    struct Case {
        const char* name;
        bool batch;
        bool tax;
        int offered;
        int fixed;
        int table;
        int product;
        bool scrolls;
    };
    // The product column takes what the fixed columns leave, but at least 200: 1200 - 668 = 532
    // and 1200 - 884 = 316. At 800 nothing is left, so the column stays at 200 and the table
    // becomes 884 + 200 = 1084, wider than the space offered. At exactly 1084 it still fits and
    // does not scroll.
    const Case cases[] = {
        {"batch and tax hidden", false, false, 1200, 668, 1200, 532, false},
        {"both shown", true, true, 1200, 884, 1200, 316, false},
        {"exactly room for a 200 px product", true, true, 1084, 884, 1084, 200, false},
        {"800 px with both shown scrolls", true, true, 800, 884, 1084, 200, true},
    };
    for (const Case& c : cases) {
        const int fixed = SaleCreateViewState::fixedColsWidth(c.batch, c.tax);
        EXPECT_EQ(fixed, c.fixed) << c.name;
        const auto layout = SaleCreateViewState::tableLayout(c.offered, fixed);
        EXPECT_EQ(layout.width, c.table) << c.name;
        EXPECT_EQ(layout.productWidth, c.product) << c.name;
        EXPECT_EQ(layout.scrolls, c.scrolls) << c.name;
    }
}

TEST_F(SaleGridStateTest, MarginBadgeAmountAndTheirBlankCases)
{
    auto s = gridEditor();
    addLine(*s, QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("50"), {}, true, QStringLiteral("10"));
    auto& line = s->lines[0];
    // 2 at 50 make 100, and the last argument brings it to 110.
    EXPECT_EQ(s->amountText(line), "110.00");
    EXPECT_EQ(s->amountText(s->lines.back()), "") << "a blank line shows no amount";

    struct Case {
        const char* name;
        QString price;
        std::optional<double> cost;
        double rate;
        std::optional<QString> badge;
        bool gain;
    };
    // The badge is the profit as a share of the price, not of the cost: (100 - 80) / 100 is +20%,
    // and (80 - 100) / 80 is -25%. A price of 0 or one that is no number has nothing to divide by,
    // so there is no badge. The cost is in base currency and is divided by the rate first: 80 at
    // rate 2 is 40, against a price of 50.
    const Case cases[] = {
        {"price 100, cost 80", QStringLiteral("100"), 80.0, 1.0, QStringLiteral("+20%"), true},
        {"price 80, cost 100", QStringLiteral("80"), 100.0, 1.0, QStringLiteral("-25%"), false},
        {"price 0", QStringLiteral("0"), 80.0, 1.0, std::nullopt, true},
        {"letters for a price", QStringLiteral("abc"), 80.0, 1.0, std::nullopt, true},
        {"no estimate: the purchase price 40", QStringLiteral("50"), std::nullopt, 1.0, QStringLiteral("+20%"), true},
        {"cost in base currency at rate 2", QStringLiteral("50"), 80.0, 2.0, QStringLiteral("+20%"), true},
    };
    for (const Case& c : cases) {
        line.priceText = c.price;
        line.cost = c.cost;
        s->exchangeRate = c.rate;
        const auto badge = s->marginBadge(line);
        // This has to be fatal: the lines below read the expected badge as soon as there is a real
        // one, and that would go wrong if the case expected none.
        ASSERT_EQ(badge.has_value(), c.badge.has_value()) << c.name;
        if (badge) {
            EXPECT_EQ(badge->text, *c.badge) << c.name;
            EXPECT_EQ(badge->gain, c.gain) << c.name;
        }
    }
    PermissionMap rights = allPermissions();
    // An empty set of actions takes away this one right and leaves the others. The price and cost
    // are put back to the first case, which did show a badge, so its absence comes from the right
    // alone.
    rights.set(QStringLiteral("reports.profitLoss"), PermActionSet{});
    m_rights.setPermissions(rights);
    line.priceText = QStringLiteral("100");
    line.cost = 80.0;
    EXPECT_FALSE(s->marginBadge(line)) << "no right to see profit, no badge";
}

TEST_F(SaleGridStateTest, ALinePricedBelowItsCostIsWarnedOfWithTheCostOnlyForThoseWhoMaySeeIt)
{
    auto s = gridEditor();
    addLine(*s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("50"));
    auto& line = s->lines[0];
    const QString below = QStringLiteral("Line 1: Below the cost of ") + s->currencySymbol;
    struct Case {
        const char* name;
        QString price;
        std::optional<double> cost;
        double rate;
        QString notice;
    };
    // The line's own cost goes before the product's purchase price: 70 is above 40 but below the
    // lot's 80, so it is warned of. A price 0.004 under the cost counts as equal. With a rate of 2
    // the base cost of 80 is shown as 40, in the currency of the invoice.
    const Case cases[] = {
        {"above the purchase price 40", QStringLiteral("50"), std::nullopt, 1.0, QString()},
        {"equal to the cost is not below", QStringLiteral("40"), std::nullopt, 1.0, QString()},
        {"half a cent under is rounding", QStringLiteral("39.996"), std::nullopt, 1.0, QString()},
        {"under the purchase price", QStringLiteral("30"), std::nullopt, 1.0, below + QStringLiteral("40.00")},
        {"under the lot's cost", QStringLiteral("70"), 80.0, 1.0, below + QStringLiteral("80.00")},
        {"a base cost of 80 at rate 2", QStringLiteral("30"), 80.0, 2.0, below + QStringLiteral("40.00")},
    };
    for (const Case& c : cases) {
        line.priceText = c.price;
        line.cost = c.cost;
        s->exchangeRate = c.rate;
        EXPECT_EQ(s->belowCostNotice(), c.notice) << c.name;
    }

    // Puts the first line back to 50 against a purchase price of 40, so that it gives no notice
    // and the text can only speak of the second line.
    s->exchangeRate = 1.0;
    line.cost.reset();
    line.priceText = QStringLiteral("50");
    addLine(*s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("10"));
    EXPECT_EQ(s->belowCostNotice(), QStringLiteral("Line 2: Below the cost of ") + s->currencySymbol + QStringLiteral("40.00"))
        << "numbered as the grid numbers the line";

    PermissionMap rights = allPermissions();
    // The right to see purchase invoices decides whether the amount is shown. The warning itself
    // stays, only worded without the cost, unlike the margin badge, which disappears without its
    // own right.
    rights.set(QStringLiteral("purchases.invoices"), PermActionSet{});
    m_rights.setPermissions(rights);
    EXPECT_EQ(s->belowCostNotice(), QStringLiteral("Line 2: Below the allowed minimum price"))
        << "a role that may not see costs is not told the cost";
}

TEST_F(SaleGridStateTest, TeaSuggestsNameSkuAndBarcodeHitsInNameOrderAtMostEight)
{
    addNamedProduct(QStringLiteral("t1"), QStringLiteral("Teapot"), 1, 2);
    addNamedProduct(QStringLiteral("t2"), QStringLiteral("Green Tea"), 1, 2);
    addNamedProduct(QStringLiteral("t3"), QStringLiteral("Black Tea"), 1, 2);
    auto sku = ProductsCompanion::insert(QStringLiteral("t4"), tenant, QStringLiteral("Mug"));
    // The name Mug does not contain the search text, so this product can be found only by its SKU,
    // and the next one only by its barcode. Both are in capitals while the search is in small
    // letters, so case must not matter.
    sku.sku = std::optional<QString>(QStringLiteral("TEA-MUG"));
    db().products().insert(sku);
    auto code = ProductsCompanion::insert(QStringLiteral("t5"), tenant, QStringLiteral("Filter"));
    code.barcode = std::optional<QString>(QStringLiteral("77TEA01"));
    db().products().insert(code);
    auto s = gridEditor();
    // Captures the pointer variable by reference, so after s is replaced further down the same
    // helper asks the new editor.
    const auto names = [&s](const QString& text) {
        QStringList out;
        for (const Product& p : s->resultsFor(text))
            out << p.nameEn;
        return out;
    };
    EXPECT_EQ(names(QStringLiteral("tea")),
              (QStringList{QStringLiteral("Black Tea"), QStringLiteral("Filter"), QStringLiteral("Green Tea"),
                           QStringLiteral("Mug"), QStringLiteral("Teapot")}));
    EXPECT_TRUE(names(QStringLiteral("   ")).isEmpty());

    // Six more names bring the matches to 5 + 6 = 11, which the list cuts to 8.
    for (int i = 0; i < 6; ++i)
        addNamedProduct(QStringLiteral("z%1").arg(i), QStringLiteral("Tea box %1").arg(i), 1, 2);
    s = gridEditor();
    EXPECT_EQ(names(QStringLiteral("tea")).size(), 8);
    EXPECT_EQ(names(QStringLiteral("tea")).first(), "Black Tea");

    // The add row stands in for no match; a blank text offers nothing at all.
    const int id = s->lines.back().id;
    // Nothing matches this text, so the single option counted is the offer to add it as a product.
    s->productTextEdited(id, QStringLiteral("zzz"));
    EXPECT_EQ(s->optionsCountFor(id, Kind::product), 1);
    s->productTextEdited(id, QStringLiteral("  "));
    EXPECT_EQ(s->optionsCountFor(id, Kind::product), 0);
}

TEST_F(SaleGridStateTest, ASellingPriceOf400AtRate80IsFive)
{
    addNamedProduct(QStringLiteral("p400"), QStringLiteral("Kettle"), 300, 400);
    auto s = gridEditor();
    // Product prices are in base currency and are divided by the rate when the product is
    // selected: 400 / 80 = 5. The rate is set before the selection because that is when the price
    // text is filled in.
    s->exchangeRate = 80.0;
    const int id = s->lines[0].id;
    s->selectProduct(id, productOf(*s, QStringLiteral("p400")));
    EXPECT_EQ(s->lines[0].priceText, "5");
}

TEST_F(SaleGridStateTest, AProductKeepsATypedQuantityAboveZeroOnly)
{
    struct Case {
        QString typed;
        QString kept;
    };
    const Case cases[] = {{QStringLiteral("3"), QStringLiteral("3")},
                          {QStringLiteral("0"), QStringLiteral("1")},
                          {QStringLiteral("abc"), QStringLiteral("1")}};
    for (const Case& c : cases) {
        auto s = gridEditor();
        // The quantity is typed before a product is chosen. Selecting one keeps a number above
        // zero, and replaces 0 or letters with 1.
        s->lines[0].qtyText = c.typed;
        s->selectProduct(s->lines[0].id, productOf(*s, QStringLiteral("p1")));
        EXPECT_EQ(s->lines[0].qtyText, c.kept) << c.typed.toStdString();
    }
}

TEST_F(SaleGridStateTest, BatchLabelsWithAndWithoutExpiry)
{
    auto s = gridEditor();
    InventoryLot lot;
    lot.id = QStringLiteral("lot");
    lot.batchNumber = QStringLiteral("B12");
    lot.qtyRemaining = 7.5;
    // The label writes the day first, so 3 April 2026 becomes 03/04/2026.
    lot.expiryDate = QDateTime(QDate(2026, 4, 3), QTime(12, 0));
    InventoryLot blank = lot;
    // A batch number of blanks alone counts as none, which gives the text for a lot without a
    // number.
    blank.batchNumber = QStringLiteral("  ");
    blank.qtyRemaining = 3;
    blank.expiryDate.reset();
    struct Case {
        const char* name;
        const InventoryLot& lot;
        bool expiry;
        QString label;
    };
    // A quantity with a fraction gets two decimals, so 7.5 reads 7.50, while a whole 3 stays 3.
    // The expiry part needs both the setting and a date: the last case has the setting on but no
    // date, and the part is left out.
    const Case cases[] = {
        {"expiry on", lot, true, QStringLiteral("B12 · Qty: 7.50  ·  Exp: 03/04/2026")},
        {"expiry off", lot, false, QStringLiteral("B12 · Qty: 7.50")},
        {"no batch number, no date", blank, true, QStringLiteral("No batch · Qty: 3")},
    };
    for (const Case& c : cases) {
        // The setting changes while the editor stays the same, so it has to be read each time a
        // label is made.
        m_useExpiry = c.expiry;
        EXPECT_EQ(s->batchLabel(c.lot), c.label) << c.name;
    }
}

TEST_F(SaleGridStateTest, AProductStockedOnlyInTheSecondWarehouseMovesTheLineThere)
{
    addNamedProduct(QStringLiteral("p3"), QStringLiteral("Rice"), 10, 15);
    receive(QStringLiteral("p3"), QStringLiteral("w2"), 5, 10, 1);
    auto s = gridEditor();
    // The line starts in w1, so the w2 seen after the selection is a real move and not the
    // starting value.
    ASSERT_EQ(s->lines[0].warehouseId, "w1");
    s->selectProduct(s->lines[0].id, productOf(*s, QStringLiteral("p3")));
    EXPECT_EQ(s->lines[0].warehouseId, "w2");
    ASSERT_EQ(s->lines[0].warehouses.size(), 1);
    EXPECT_EQ(s->warehouseCellText(s->lines[0]), "Store w2");
    EXPECT_FALSE(s->cellEnabled(s->lines[0], Cell::warehouse)) << "one warehouse is no choice";

    // No stock anywhere: the line keeps its warehouse and the cell lists them all.
    addNamedProduct(QStringLiteral("p0"), QStringLiteral("Salt"), 1, 2);
    // A new editor is needed to have the added product in its list.
    s = gridEditor();
    s->selectProduct(s->lines[0].id, productOf(*s, QStringLiteral("p0")));
    EXPECT_EQ(s->lines[0].warehouseId, "w1");
    // With no stock to narrow the choice down, both warehouses are offered. The line had no reason
    // to move, so the focus goes on to the quantity.
    EXPECT_EQ(s->warehouseOptions(s->lines[0]).size(), 2);
    nextFrames();
    EXPECT_EQ(m_focus, std::make_pair(s->lines[0].id, Cell::qty)) << "the list of all is not opened by itself";
}

TEST_F(SaleGridStateTest, TheCostIsAskedForTheQuantityTimesTheUnitFactor)
{
    addBoxedProduct(QStringLiteral("bx"), 8, 10);
    // The older lot holds exactly one box, 12 pieces at 5, and the newer one 200 pieces at 10. The
    // cost is taken from the oldest lot first, so one box costs 5 a piece and a larger quantity
    // gives a mix of both.
    receive(QStringLiteral("bx"), QStringLiteral("w1"), 12, 5, 1);
    receive(QStringLiteral("bx"), QStringLiteral("w1"), 200, 10, 2);
    auto s = gridEditor();
    const int id = s->lines[0].id;
    s->selectProduct(id, productOf(*s, QStringLiteral("bx")));
    ASSERT_TRUE(s->lines[0].unit);
    EXPECT_EQ(s->lines[0].unit->name, "Box");
    EXPECT_EQ(s->lines[0].priceText, "120");
    EXPECT_DOUBLE_EQ(*s->lines[0].cost, 5.0) << "one box is the first lot's 12 pieces";
    s->numberEdited(id, Cell::qty, QStringLiteral("10"));
    // The estimate is an average for one piece: 12 from the first lot and 108 from the second, (60
    // + 1080) / 120 = 9.5. Had the 10 been taken as pieces, the first lot would cover it and the
    // cost would stay 5.
    EXPECT_DOUBLE_EQ(*s->lines[0].cost, (12 * 5.0 + 108 * 10.0) / 120) << "10 boxes are 120 pieces";
    s->numberEdited(id, Cell::qty, QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(*s->lines[0].cost, 5.0) << "letters cost as 0 pieces: the first lot";
}

TEST_F(SaleGridStateTest, OnlyTheNewestCostAndLotRequestOfALineApplies)
{
    m_useBatch = true;
    addBoxedProduct(QStringLiteral("bx"), 8, 10);
    receive(QStringLiteral("bx"), QStringLiteral("w1"), 12, 5, 1, QStringLiteral("A1"));
    receive(QStringLiteral("bx"), QStringLiteral("w1"), 200, 10, 2, QStringLiteral("A2"));
    receive(QStringLiteral("bx"), QStringLiteral("w2"), 50, 7, 3, QStringLiteral("C1"));
    auto s = gridEditor();
    const int id = s->lines[0].id;
    // From here on reads are parked, so the selection and the quantity change both leave a request
    // open at the same time.
    m_holdReads = true;
    s->selectProduct(id, productOf(*s, QStringLiteral("bx")));
    s->numberEdited(id, Cell::qty, QStringLiteral("10"));
    // The answer for 10 boxes arrives first and the one for the single box last. Were the late one
    // applied, the cost would be 5 instead of 9.5.
    finishReads(/*newestFirst=*/true);
    EXPECT_DOUBLE_EQ(*s->lines[0].cost, 9.5) << "the slow answer for 1 box did not overwrite the one for 10";

    // Two warehouse choices in a row; the first one's lots arrive last.
    s->selectWarehouse(id, s->lines[0].warehouses[0]);
    // The second choice is w2 with its one lot, C1. The lots of w1 arrive after it and would put
    // A1 and A2 on the line if they were not dropped. As C1 is alone, it is also chosen by itself.
    s->selectWarehouse(id, s->lines[0].warehouses[1]);
    finishReads(/*newestFirst=*/true);
    EXPECT_EQ(s->lines[0].warehouseId, "w2");
    ASSERT_EQ(s->lines[0].lots.size(), 1);
    EXPECT_EQ(s->lines[0].lots[0].batchNumber, "C1");
    EXPECT_EQ(s->lines[0].lotId, s->lines[0].lots[0].id);

    // A read that finishes after the line took another product is dropped too.
    s->numberEdited(id, Cell::qty, QStringLiteral("2"));
    // The request for the boxed product is still open when the line changes to p2. None of the
    // boxed product's lots cost 20, so the 20 expected below can belong to p2 only.
    s->selectProduct(id, productOf(*s, QStringLiteral("p2")));
    m_holdReads = false;
    finishReads(/*newestFirst=*/false);
    EXPECT_DOUBLE_EQ(*s->lines[0].cost, 20.0);
}

TEST_F(SaleGridStateTest, ALotIsChosenByItselfWhenItIsTheOnlyOneAndThreeComeInReceivedOrder)
{
    m_useBatch = true;
    auto s = gridEditor();
    const int first = s->lines[0].id;
    s->selectProduct(first, productOf(*s, QStringLiteral("p1")));
    ASSERT_EQ(s->lines[0].lots.size(), 1);
    EXPECT_EQ(s->lines[0].lotId, s->lines[0].lots[0].id);
    EXPECT_EQ(s->batchCellText(s->lines[0]), "B1");
    // The move of the focus is queued through the frame hook, so m_focus shows it only after this
    // call.
    nextFrames();
    EXPECT_EQ(m_focus, std::make_pair(first, Cell::qty));

    addNamedProduct(QStringLiteral("p9"), QStringLiteral("Syrup"), 3, 5);
    // Stored in the order 9, 1, 5 but expected in the order received, which the fifth argument
    // sets.
    receive(QStringLiteral("p9"), QStringLiteral("w1"), 1, 3, 9, QStringLiteral("L9"));
    receive(QStringLiteral("p9"), QStringLiteral("w1"), 1, 3, 1, QStringLiteral("L1"));
    receive(QStringLiteral("p9"), QStringLiteral("w1"), 1, 3, 5, QStringLiteral("L5"));
    s = gridEditor();
    const int line = s->lines[0].id;
    s->selectProduct(line, productOf(*s, QStringLiteral("p9")));
    QStringList order;
    for (const InventoryLot& lot : s->lines[0].lots)
        order << lot.batchNumber.value_or(QString());
    EXPECT_EQ(order, (QStringList{QStringLiteral("L1"), QStringLiteral("L5"), QStringLiteral("L9")}));
    // With several lots the editor makes no choice of its own: the lot stays empty and the cell
    // asks for a selection.
    EXPECT_FALSE(s->lines[0].lotId);
    EXPECT_EQ(s->batchCellText(s->lines[0]), kv::t(QStringLiteral("selectDash")));
    nextFrames();
    // Focus, active picker and visible list are checked one by one, since each could be right
    // while another is not.
    EXPECT_EQ(m_focus, std::make_pair(line, Cell::batch)) << "the batch list opens";
    EXPECT_TRUE(s->picker.isActive(line, static_cast<int>(Kind::batch)));
    EXPECT_TRUE(s->picker.overlayShown());

    m_useBatch = false;
    s = gridEditor();
    s->selectProduct(s->lines[0].id, productOf(*s, QStringLiteral("p9")));
    EXPECT_TRUE(s->lines[0].lots.isEmpty()) << "without batches no lot is ever loaded";
}

TEST_F(SaleGridStateTest, AnotherProductDropsTheFormerProductsImeisAndTheSaleLeavesThemAvailable)
{
    auto phone = ProductsCompanion::insert(QStringLiteral("ph"), tenant, QStringLiteral("Phone"));
    phone.sellingPrice = 300;
    phone.trackImei = true;
    db().products().insert(phone);
    ImeiService(db(), tenant).addImeis({QStringLiteral("AAA111"), QStringLiteral("BBB222")}, QStringLiteral("ph"));
    m_useImei = true;
    // Answers the dialog by taking all the numbers offered, which are the two added above.
    m_imeiAnswer = [](const QList<ProductImei>& offered) { return std::optional<QList<ProductImei>>(offered); };
    auto s = gridEditor();
    const int id = s->lines[0].id;
    s->selectProduct(id, productOf(*s, QStringLiteral("ph")));
    ASSERT_EQ(s->lines[0].imeis.size(), 2);
    EXPECT_EQ(s->lines[0].qtyText, "2") << "the quantity follows the numbers chosen";

    s->selectProduct(id, productOf(*s, QStringLiteral("p1")));
    // Numbers of the phone left on a line for p1 would be sold along with it. They are checked on
    // the line, in the input built for saving and, after the checkout, in the database.
    EXPECT_TRUE(s->lines[0].imeis.isEmpty());
    const auto inputs = s->lineInputs();
    // The trailing blank row gives no input, so one product makes one entry.
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_TRUE(inputs[0].imeiIds.isEmpty());

    s->walkIn = true;
    // Receiving exactly the total of a walk-in sale leaves nothing owed, so the checkout can go
    // through to saved.
    s->receivedText = QString::number(s->total());
    ASSERT_EQ(s->checkout(), SaleCreateViewState::CheckoutResult::saved);
    for (const ProductImei& row : db().productImeis().select())
        EXPECT_EQ(row.status, "available") << row.imei.toStdString() << " stays with the phone";
}

TEST_F(SaleGridStateTest, AnEditedInvoiceOffersTheNumbersItSoldBeforeTheFreeOnes)
{
    auto phone = ProductsCompanion::insert(QStringLiteral("ph"), tenant, QStringLiteral("Phone"));
    phone.sellingPrice = 300;
    phone.trackImei = true;
    db().products().insert(phone);
    receive(QStringLiteral("ph"), QStringLiteral("w1"), 4, 200, 1);
    ImeiService(db(), tenant)
        .addImeis({QStringLiteral("AAA1"), QStringLiteral("BBB2"), QStringLiteral("CCC3"), QStringLiteral("DDD4")},
                  QStringLiteral("ph"));
    // A sale refers to a number by the id of its database row, so the ids are looked up by the
    // printed number first.
    QHash<QString, QString> idOf;
    for (const ProductImei& row : db().productImeis().select())
        idOf.insert(row.imei, row.id);
    SaleLineInput sold = line(QStringLiteral("ph"), 2, 300);
    // Ids and numbers are two lists that belong together by position, so both name CCC3 first and
    // AAA1 second.
    sold.imeiIds = {idOf.value(QStringLiteral("CCC3")), idOf.value(QStringLiteral("AAA1"))};
    sold.imeiNumbers = {QStringLiteral("CCC3"), QStringLiteral("AAA1")};
    // Saves a real invoice, which marks two of the four numbers as sold. 2 at 300 are paid in full
    // with 600.
    const SaleResult result = createSalesInvoice(db(), tenant, sale({sold}, 600));
    const auto invoice = db().salesInvoices().findByKey(result.id);
    ASSERT_TRUE(invoice);

    m_useImei = true;
    // Built directly and not through gridEditor(), as this editor has to open an existing invoice.
    // load() is needed before the lines and products can be used.
    auto s = std::make_unique<SaleCreateViewState>(env(), *invoice);
    s->load();
    // Choosing the same product again on the loaded line opens the dialog, and the list it is
    // offered is recorded in m_imeiOffers.
    s->selectProduct(s->lines[0].id, productOf(*s, QStringLiteral("ph")));
    ASSERT_EQ(m_imeiOffers.size(), 1u);
    QStringList offered;
    for (const ProductImei& row : m_imeiOffers[0])
        offered << row.imei;
    ASSERT_EQ(offered.size(), 4);
    // The invoice's own two numbers are compared as a set, because their order among themselves
    // does not matter. For the free ones after them the order is checked.
    EXPECT_EQ(QSet<QString>(offered.begin(), offered.begin() + 2),
              (QSet<QString>{QStringLiteral("AAA1"), QStringLiteral("CCC3")}))
        << "the invoice's own numbers first";
    EXPECT_EQ(offered.mid(2), (QStringList{QStringLiteral("BBB2"), QStringLiteral("DDD4")}))
        << "then the free ones, oldest first";
}

TEST_F(SaleGridStateTest, RowNumbersRunOverTheServicesToTheTrailingBlankRow)
{
    auto s = gridEditor();
    addLine(*s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
    addLine(*s, QStringLiteral("p2"), QStringLiteral("1"), QStringLiteral("50"));
    AdditionalServiceEntry service;
    service.description = QStringLiteral("Delivery");
    service.qty = 1;
    service.salePrice = 10;
    s->services.push_back(service);
    QList<std::tuple<bool, size_t, int>> rows;
    for (const auto& row : s->gridRows())
        rows << std::make_tuple(row.service, row.index, row.number);
    // Each entry is whether the row is a service, its index in its own list and its number on
    // screen. The index starts again at 0 for the service, while the number runs on from 2 to 3,
    // and the blank line at index 2 gets number 4.
    EXPECT_EQ(rows, (QList<std::tuple<bool, size_t, int>>{{false, 0, 1}, {false, 1, 2}, {true, 0, 3}, {false, 2, 4}}));

    // The first removal moves p2 up to index 0, so the repeated line removes p2 and not the same
    // id twice.
    s->removeLineById(s->lines[0].id);
    s->removeLineById(s->lines[0].id);
    s->services.clear();
    ASSERT_EQ(s->lines.size(), 1u);
    EXPECT_EQ(s->gridRows().size(), 1);
    EXPECT_EQ(s->gridRows().first().number, 1) << "the only row left is the blank one, numbered 1";
}

} // namespace

} // namespace sale_grid_state_test
