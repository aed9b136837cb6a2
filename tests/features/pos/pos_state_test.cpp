/*
 * Checks the rules of the till's carts without drawing a screen: naming and closing carts,
 * discounts and change, units, serial numbers, line order and the currency label. Apart from the
 * discount test, which sums bare CartTab values, the tests drive a PosScreenState made by till()
 * and then read its public fields. The fixture's members steer what the state gets from outside:
 * m_holdReads delays database reads, m_imeiAnswer replies for the serial picker and m_symbol
 * supplies the currency. They have to be set before the call that uses them.
 */
#include "features/pos/pos_screen_state.h"
#include "pos_fixture.h"

#include <gtest/gtest.h>

namespace {

class PosStateTest : public PosTest {
protected:
    // Makes a fresh state on the fixture's environment, holding one empty cart. Its change hook
    // writes to the fixture, so the state must not outlive the test.
    std::unique_ptr<PosScreenState> till()
    {
        auto state = std::make_unique<PosScreenState>(env());
        state->onChanged = [this] { ++m_redraws; };
        return state;
    }

    static QStringList names(const PosScreenState& state)
    {
        QStringList out;
        for (const CartTab& cart : state.tabs)
            out << cart.name;
        return out;
    }

    // A product sold by the piece, by the box of 12 and by the carton of 48.
    Product boxed()
    {
        // Two units are stored, the piece and the box of 12, so a line for this product offers two
        // options. The ids are fixed, so call this once per test.
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Piece")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
        auto row = ProductsCompanion::insert(QStringLiteral("boxed"), tenant, QStringLiteral("Pens"));
        row.unitId = std::optional<QString>(QStringLiteral("u-pc"));
        row.unit2Id = std::optional<QString>(QStringLiteral("u-box"));
        row.unit2Factor = 12.0;
        row.sellingPrice = 2.5;
        row.quantity = 100.0;
        db().products().insert(row);
        // Read back from the database, so the test works with the product as stored. The
        // dereference relies on the insert having worked.
        return *db().products().findByKey(QStringLiteral("boxed"));
    }

    int m_redraws = 0;
};

TEST_F(PosStateTest, CartsAreNamedByTheirCountAndTheActiveOneSurvivesCloses)
{
    auto state = till();
    EXPECT_EQ(names(*state), QStringList{"Cart 1"});
    state->addTab();
    state->addTab();
    // Closing Cart 2 leaves two carts, and the next is named after the new count: 2 + 1 gives
    // "Cart 3" again. Names can therefore repeat, and only the id tells two carts apart.
    state->closeTab(1);
    state->addTab();
    EXPECT_EQ(names(*state), (QStringList{"Cart 1", "Cart 3", "Cart 3"})) << "a second Cart 3 after closing Cart 2";
    EXPECT_EQ(state->activeIndex, 2);
    EXPECT_TRUE(state->cartOpen);

    struct Case {
        const char* name;
        int carts;
        int active;
        int close;
        int expectedActive;
        // Counts from 1 in the order of opening, while the three indexes above count from 0.
        int expectedCartNumber; // which of the carts opened first is active after the close
    };
    const Case cases[] = {
        {"closing the first of four keeps index 2, the former fourth", 4, 2, 0, 2, 4},
        {"closing the active last makes the new last active", 4, 3, 3, 2, 3},
        {"closing one before the active keeps its number", 3, 0, 2, 0, 1},
        {"the only cart is not closed", 1, 0, 0, 0, 1},
    };
    // Closing keeps the active index, not the active cart, unless the index falls off the end.
    // With four carts and index 2, closing the first leaves carts 2, 3 and 4, so index 2 is now
    // cart 4. Closing the last at index 3 moves the index to 2, which is cart 3.
    for (const Case& c : cases) {
        auto carts = till();
        // Starts at 1 because a new till already has one cart.
        for (int i = 1; i < c.carts; ++i)
            carts->addTab();
        // Taken before the close, since positions shift afterwards and names may repeat.
        const QStringList ids = [&] {
            QStringList out;
            for (const CartTab& cart : carts->tabs)
                out << cart.id;
            return out;
        }();
        carts->switchTab(c.active);
        carts->closeTab(c.close);
        EXPECT_EQ(carts->activeIndex, c.expectedActive) << c.name;
        EXPECT_EQ(carts->activeCart().id, ids[c.expectedCartNumber - 1]) << c.name;
        // The last remaining cart cannot be closed, so the count never drops below 1.
        EXPECT_EQ(static_cast<int>(carts->tabs.size()), std::max(1, c.carts - 1)) << c.name;
    }
}

TEST_F(PosStateTest, DiscountAndChangeStayWithinTheCartsTotal)
{
    struct Case {
        const char* name;
        double discount;
        bool percent;
        QString received;
        double expectedDiscount;
        double expectedTotal;
        double expectedChange;
    };
    // Lines 120 + 80: a subtotal of 200.
    const Case cases[] = {
        {"150 % is held to the subtotal", 150, true, "", 200, 0, 0},
        {"a flat discount below 0 counts as 0", -5, false, "", 0, 200, 0},
        {"10 % of the subtotal", 10, true, "", 20, 180, 0},
        {"more received than due gives the difference back", 20, false, "500", 20, 180, 320},
        {"a received text that is no number gives no change", 0, false, "five", 0, 200, 0},
        {"less received than due gives no change", 0, false, "150", 0, 200, 0},
    };
    // The discount is held between 0 and the subtotal: 150 % of 200 would be 300 and becomes 200,
    // and -5 becomes 0. Change is the received amount less the total, as in 500 - 180 = 320, and
    // is 0 when the text is no number or the amount falls short.
    for (const Case& c : cases) {
        // Only quantity and unit price are filled in, which is all these sums need: 3 × 40 + 2 ×
        // 40 = 200.
        CartTab cart;
        CartLine first;
        first.qty = 3;
        first.unitPrice = 40;
        CartLine second;
        second.qty = 2;
        second.unitPrice = 40;
        cart.lines = {first, second};
        cart.discountValue = c.discount;
        cart.discountIsPercent = c.percent;
        cart.receivedText = c.received;
        EXPECT_DOUBLE_EQ(cart.subtotal(), 200) << c.name;
        EXPECT_DOUBLE_EQ(cart.discountAmount(), c.expectedDiscount) << c.name;
        EXPECT_DOUBLE_EQ(cart.total(), c.expectedTotal) << c.name;
        EXPECT_DOUBLE_EQ(cart.change(), c.expectedChange) << c.name;
    }

    // The same without a discount: 4 × 120 = 480, and 500 received leaves 20.
    CartTab sale;
    CartLine line;
    line.qty = 4;
    line.unitPrice = 120;
    sale.lines = {line};
    sale.receivedText = QStringLiteral("500");
    EXPECT_DOUBLE_EQ(sale.total(), 480);
    EXPECT_DOUBLE_EQ(sale.change(), 20);
}

TEST_F(PosStateTest, AddingCountsTheLineInItsUnitAndQuantitiesBelowOneRemoveIt)
{
    auto state = till();
    const Product pens = boxed();
    state->addProduct(pens);
    ASSERT_EQ(state->activeCart().lines.size(), 1u);
    // Used only up to the next add. After that the line is fetched again, since an add may change
    // the list it sits in.
    CartLine& line = state->activeCart().lines.front();
    EXPECT_EQ(line.unit.name, QStringLiteral("Box")) << "the largest unit first";
    EXPECT_DOUBLE_EQ(line.unitPrice, 30.0) << "12 × 2.50";
    ASSERT_EQ(line.unitOptions.size(), 2);
    EXPECT_TRUE(state->cartOpen);

    // The cashier switches the line to pieces; the next add counts a piece at the line's price.
    line.unit = line.unitOptions[1];
    // Assigning the unit is a plain field write and leaves the price at 30 for a box, so the price
    // of a piece is set as well.
    line.unitPrice = 2.5;
    state->addProduct(pens);
    ASSERT_EQ(state->activeCart().lines.size(), 1u);
    EXPECT_DOUBLE_EQ(state->activeCart().lines.front().qty, 2.0);
    EXPECT_EQ(state->activeCart().lines.front().unit.name, QStringLiteral("Piece"));
    EXPECT_DOUBLE_EQ(state->activeCart().lines.front().unitPrice, 2.5);
    // Two pieces at a factor of 1 are 2 in stock units.
    EXPECT_DOUBLE_EQ(state->activeCart().lines.front().baseQty(), 2.0);

    struct Case {
        double qty;
        bool kept;
    };
    // The line goes at 0 and below. A fraction above 0 stays, as 2.5 does here and 0.5 does in the
    // item count test.
    for (const Case c : {Case{2.5, true}, Case{0, false}, Case{-1, false}}) {
        auto carts = till();
        carts->addProduct(pens);
        carts->setQty(0, c.qty);
        EXPECT_EQ(carts->activeCart().lines.size(), c.kept ? 1u : 0u) << c.qty;
        if (c.kept) {
            EXPECT_DOUBLE_EQ(carts->activeCart().lines.front().qty, c.qty);
        }
    }
}

TEST_F(PosStateTest, UnitsWithoutAFactorAboveZeroAreLeftOut)
{
    // Neither extra unit is usable: the second has an id but a factor of 0, the third a factor but
    // no id. The base unit remains even though the product names none, with factor 1 and the plain
    // selling price.
    auto row = ProductsCompanion::insert(QStringLiteral("loose"), tenant, QStringLiteral("Rice"));
    row.unit2Id = std::optional<QString>(QStringLiteral("u-bag"));
    row.unit2Factor = 0.0;
    row.unit3Factor = 25.0; // no unit id
    row.sellingPrice = 7.0;
    db().products().insert(row);
    auto state = till();
    state->addProduct(*db().products().findByKey(QStringLiteral("loose")));
    ASSERT_EQ(state->activeCart().lines.size(), 1u);
    const CartLine& line = state->activeCart().lines.front();
    ASSERT_EQ(line.unitOptions.size(), 1);
    EXPECT_DOUBLE_EQ(line.unit.factor, 1.0);
    EXPECT_DOUBLE_EQ(line.unitPrice, 7.0);
}

TEST_F(PosStateTest, TwoAddsWhileTheUnitsLoadGiveOneLineOfTwo)
{
    const Product pens = boxed();
    auto state = till();
    // Reads now queue up until releaseReads(). The second add starts while the cart is still
    // empty, so the state has to look for an existing line when the units arrive, not when the add
    // is made; otherwise there would be two lines of one.
    m_holdReads = true;
    state->addProduct(pens);
    state->addProduct(pens);
    ASSERT_EQ(m_heldReads.size(), 2u) << "both adds wait for the units";
    releaseReads();
    ASSERT_EQ(state->activeCart().lines.size(), 1u);
    EXPECT_DOUBLE_EQ(state->activeCart().lines.front().qty, 2.0);

    // A line made after the cashier switched carts goes to the cart active when the units come.
    state->addTab();
    // Opening a cart makes it active, so the till returns to the first before the add starts
    // there.
    state->switchTab(0);
    const Product other = product({.id = QStringLiteral("tea"), .name = QStringLiteral("Tea")});
    state->addProduct(other);
    // The switch happens while the read is pending, and the tea ends up in the second cart: the
    // target is the cart active on arrival.
    state->switchTab(1);
    releaseReads();
    EXPECT_EQ(state->tabs[0].indexOfProduct(QStringLiteral("tea")), -1);
    EXPECT_EQ(state->tabs[1].indexOfProduct(QStringLiteral("tea")), 0);
}

TEST_F(PosStateTest, SerialNumbersDecideTheQuantityInImeiMode)
{
    m_useImei = true;
    const Product phone = product({.id = QStringLiteral("phone"), .name = QStringLiteral("Phone"), .trackImei = true});
    const QString a = addImei(QStringLiteral("phone"), QStringLiteral("111"));
    addImei(QStringLiteral("phone"), QStringLiteral("222"));
    addImei(QStringLiteral("phone"), QStringLiteral("333"));
    auto state = till();

    // Accepts all the serials on offer, as if the cashier had ticked each one.
    m_imeiAnswer = [](const QList<ProductImei>& offered) { return std::optional<QList<ProductImei>>(offered); };
    state->addProduct(phone);
    ASSERT_EQ(state->activeCart().lines.size(), 1u);
    ASSERT_EQ(m_imeiOffers.size(), 1u) << "a new line asks for its serials";
    EXPECT_EQ(m_imeiOffers[0].size(), 3);
    EXPECT_DOUBLE_EQ(state->activeCart().lines.front().qty, 3.0) << "3 serials set 3";

    // A second add opens the picker with the chosen ones, and does not count by itself.
    m_imeiAnswer = {};
    state->addProduct(phone);
    ASSERT_EQ(m_imeiOffers.size(), 2u);
    EXPECT_EQ(m_imeiInitial[1].size(), 3);
    EXPECT_DOUBLE_EQ(state->activeCart().lines.front().qty, 3.0) << "cancelled: nothing changes";
    EXPECT_EQ(state->activeCart().lines.front().imeis.size(), 3);

    m_imeiAnswer = [](const QList<ProductImei>&) { return std::optional<QList<ProductImei>>(QList<ProductImei>{}); };
    // This is the third time the picker opens. The count of offers is still 3 at the end, which
    // shows that the add with the switch off did not ask.
    state->pickImeis(state->activeCart().lines.front().id);
    EXPECT_TRUE(state->activeCart().lines.front().imeis.isEmpty()) << "none picked clears the serials";
    EXPECT_DOUBLE_EQ(state->activeCart().lines.front().qty, 3.0) << "and keeps the quantity";
    EXPECT_FALSE(a.isEmpty());

    // With the switch off the same product counts like any other.
    m_useImei = false;
    state->addProduct(phone);
    EXPECT_DOUBLE_EQ(state->activeCart().lines.front().qty, 4.0);
    EXPECT_EQ(m_imeiOffers.size(), 3u);
}

TEST_F(PosStateTest, TheItemCountCutsEachLineAndTheLinesReorder)
{
    auto state = till();
    for (const char* id : {"a", "b", "c"})
        state->addProduct(product({.id = QString::fromLatin1(id), .name = QString::fromLatin1(id)}));
    // The quantities add up to 4, but each is cut before summing: 1 + 2 + 0 = 3. The money uses
    // the full quantities, so 40.00 is 4 at a price of 10.
    state->setQty(0, 1.5);
    state->setQty(1, 2.0);
    state->setQty(2, 0.5);
    state->loadCurrency();
    EXPECT_EQ(state->itemCount(), 3) << "1.5 counts 1, 0.5 counts 0";
    EXPECT_EQ(state->floatingCartText(), QStringLiteral("3 · Af 40.00")) << "the currency the till loaded";

    // The target is a gap between lines, counted before the move: 3 is the gap after the last
    // line, so "a" ends at index 2. Moving from 2 to 0 puts it back in front.
    state->onCartReorder(0, 3);
    QStringList order;
    for (const CartLine& line : state->activeCart().lines)
        order << line.product.id;
    EXPECT_EQ(order, (QStringList{"b", "c", "a"}));
    state->onCartReorder(2, 0);
    order.clear();
    for (const CartLine& line : state->activeCart().lines)
        order << line.product.id;
    EXPECT_EQ(order, (QStringList{"a", "b", "c"}));

    auto empty = till();
    EXPECT_TRUE(empty->floatingCartText().isEmpty());
}

TEST_F(PosStateTest, TheCurrencyLabelComesFromTheBaseCurrencyAndErrorsKeepIt)
{
    auto state = till();
    // The label a till shows until loadCurrency() has run.
    EXPECT_EQ(state->currency, QStringLiteral("₨"));
    state->addTab();
    m_symbol = [] { return QStringLiteral("؋"); };
    state->loadCurrency();
    EXPECT_EQ(state->currency, QStringLiteral("؋"));
    // Loading updates the carts already open, not just the active one.
    for (const CartTab& cart : state->tabs)
        EXPECT_EQ(cart.currency, QStringLiteral("؋"));
    // The return type is spelled out because a lambda that only throws would be deduced as void.
    // The error must not leave loadCurrency(), or the test would fail there; the last label that
    // loaded stays.
    m_symbol = []() -> QString { throw std::runtime_error("no business"); };
    state->loadCurrency();
    EXPECT_EQ(state->currency, QStringLiteral("؋"));
    state->addTab();
    EXPECT_EQ(state->activeCart().currency, QStringLiteral("؋")) << "a new cart takes the till's label";
}

} // namespace
