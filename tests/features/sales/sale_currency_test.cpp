/*
 * Checks what happens to an open sale when its currency changes, by hand or through the choice of
 * a customer. Line prices are worked out anew from the product's selling price in the base
 * currency, and services from the amounts first typed for them, so repeated changes add no
 * rounding. Symbol, rate, lines and services move together or, when a currency cannot be found,
 * not at all. The fixture gives p1 two units so that the unit's factor takes part in the price.
 */
#include "base/localization/translate.h"
#include "sales_fixture.h"

#include <algorithm>

namespace sale_currency_test {

namespace {

using State = SaleCreateViewState;

// p1 sells at 100 a piece and comes in dozens too.
class SaleCurrencyTest : public SaleEditorTest {
protected:
    void SetUp() override
    {
        SaleEditorTest::SetUp();
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Piece")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-dozen"), tenant, QStringLiteral("Dozen")));
        ProductsCompanion dozens;
        dozens.unitId = std::optional<QString>(QStringLiteral("u-pc"));
        dozens.unit2Id = std::optional<QString>(QStringLiteral("u-dozen"));
        // One dozen is 12 pieces, so at 100 a piece a dozen sells for 1200 in the base currency.
        dozens.unit2Factor = 12.0;
        db().products().update(dozens, QStringLiteral("\"id\" = ?"), {QStringLiteral("p1")});
    }

    // A line of p1 in the unit of the factor, its price typed by hand.
    static void addP1(State& state, double factor)
    {
        // The typed price of 7 matches no expected result, so a test that still finds it, or
        // something derived from it, shows that the line was not priced again.
        addLine(state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("7"));
        // The editor keeps a blank line at the end, so the line just added is the last but one.
        State::Line& line = state.lines[state.lines.size() - 2];
        for (const UnitOption& option : line.units) {
            if (option.factor == factor)
                line.unit = option;
        }
    }

    void runningBalance(const QString& id, const QString& currency, double balance)
    {
        auto row = CurrencyRunningBalancesCompanion::insert(id, tenant, QStringLiteral("customer"), customer, currency);
        row.balance = balance;
        db().currencyRunningBalances().insert(row);
    }
};

TEST_F(SaleCurrencyTest, LinesArePricedAgainFromTheSellingPriceInTheNewCurrency)
{
    const QString eighty = addCurrency(QStringLiteral("EUR"), 80.0, false);
    const QString three = addCurrency(QStringLiteral("TRY"), 3.0, false);
    const QString zero = addCurrency(QStringLiteral("XXX"), 0.0, false);
    struct Case {
        const char* name;
        std::optional<QString> currency;
        double factor;
        QString price;
        QString symbol;
    };
    // The price is 100 x factor / rate: 1200 / 80 = 15 for a dozen, and 100 / 3 is rounded to
    // 33.33 for a piece. A rate of 0 is treated as 1, which leaves 1200, but the currency's own
    // symbol is still shown.
    const Case cases[] = {
        {"a dozen at rate 80", eighty, 12, "15", "EUR"},
        {"a piece at rate 3", three, 1, "33.33", "TRY"},
        {"a stored rate of 0 keeps base amounts", zero, 12, "1200", "XXX"},
        {"the base again", std::nullopt, 12, "1200", "AFN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = editor();
        addP1(*state, c.factor);
        state->lines.front().qtyText = QStringLiteral("2");
        state->lines.front().discText = QStringLiteral("5");
        state->discountText = QStringLiteral("3");
        state->receivedText = QStringLiteral("10");
        ASSERT_TRUE(state->applyCurrency(c.currency, std::nullopt));
        EXPECT_EQ(state->lines.front().priceText, c.price);
        EXPECT_EQ(state->currencySymbol, c.symbol);
        EXPECT_EQ(state->currencyId, c.currency);
        EXPECT_FALSE(state->lines.back().product) << "the blank line stays blank";
        EXPECT_EQ(state->lines.back().priceText, "");
        // What was typed besides the price stays as typed.
        EXPECT_EQ(state->lines.front().qtyText, "2");
        EXPECT_EQ(state->lines.front().discText, "5");
        EXPECT_EQ(state->discountText, "3");
        EXPECT_EQ(state->receivedText, "10");
    }
}

TEST_F(SaleCurrencyTest, TheCustomerDecidesUnlessTheyHoldNoneOrSeveralCurrencies)
{
    const QString eur = addCurrency(QStringLiteral("EUR"), 80.0, false);
    struct Case {
        const char* name;
        std::vector<std::pair<QString, double>> balances;
        std::optional<QString> expected;
    };
    // A single currency with a balance other than zero decides, and a debt or a credit counts
    // alike: -20 is enough. With none or several there is no clear answer, so the sale goes to the
    // base.
    const Case cases[] = {
        {"one running currency", {{usd, 50}}, usd},
        {"one non-zero among zeros", {{usd, 0}, {eur, -20}}, eur},
        {"none", {}, std::nullopt},
        {"several", {{usd, 50}, {eur, 20}}, std::nullopt},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The condition holds for each row, so the balances of the case before are cleared. The
        // row counter runs on across the cases.
        db().currencyRunningBalances().deleteWhere(QStringLiteral("1"), {});
        for (const auto& [currency, balance] : c.balances)
            runningBalance(QStringLiteral("rb") + QString::number(++row), currency, balance);
        auto state = editor();
        addP1(*state, 1);
        // A currency chosen by hand first: the customer's choice overrides it.
        ASSERT_TRUE(state->applyCurrency(eur, std::nullopt));
        state->chooseCustomer(customer);
        EXPECT_EQ(state->currencyId, c.expected);
        EXPECT_EQ(state->customerId, std::optional<QString>(customer));
        // The expected price is 100 divided by the rate of the chosen currency, for example 100 /
        // 80 = 1.25, written the way the editor writes an entry.
        const double rate = c.expected == usd ? 70.0 : c.expected == eur ? 80.0 : 1.0;
        EXPECT_EQ(state->lines.front().priceText, State::entryNumber(100.0 / rate));

        state->chooseWalkIn();
        EXPECT_FALSE(state->currencyId) << "walk-in is always the base";
        EXPECT_EQ(state->lines.front().priceText, "100");
    }
}

TEST_F(SaleCurrencyTest, ServicesFollowFromTheirTypedAmountsAndAFailureChangesNothing)
{
    const QString two = addCurrency(QStringLiteral("EUR"), 2.0, false);
    const QString four = addCurrency(QStringLiteral("GBP"), 4.0, false);
    auto state = editor();
    addP1(*state, 1);
    // Typed as cost 10 and sale price 50 in a currency at rate 2, which is 20 and 100 in the base.
    // At rate 4 that gives 5 and 25, and in the base again 20 and 100.
    state->services.push_back(AdditionalServiceEntry{vendor, QStringLiteral("Fitting"), 1, std::nullopt, two, 10, 50, 10, 50});
    ASSERT_TRUE(state->applyCurrency(four, std::nullopt));
    EXPECT_DOUBLE_EQ(state->services[0].salePrice, 25);
    EXPECT_DOUBLE_EQ(state->services[0].cost, 5);
    ASSERT_TRUE(state->applyCurrency(std::nullopt, std::nullopt));
    EXPECT_DOUBLE_EQ(state->services[0].salePrice, 100) << "from the typed 50, not from 25";
    EXPECT_DOUBLE_EQ(state->services[0].entrySalePrice, 50);

    // Now the invoice moves to GBP by hand, then a service's currency is found gone.
    ASSERT_TRUE(state->applyCurrency(four, std::nullopt));
    state->services.push_back(
        AdditionalServiceEntry{vendor, QStringLiteral("Lost"), 1, std::nullopt, QStringLiteral("cur-gone"), 1, 1, 1, 1});
    // The first service could still be converted and just the second cannot. Comparing the whole
    // list shows that the first was not changed before the failure was found.
    const auto servicesBefore = state->services;
    EXPECT_FALSE(state->applyCurrency(std::nullopt, std::nullopt));
    EXPECT_EQ(state->currencyId, std::optional<QString>(four));
    EXPECT_EQ(state->exchangeRate, 4);
    EXPECT_EQ(state->currencySymbol, "GBP");
    EXPECT_EQ(state->lines.front().priceText, "25") << "the lines stay with the services";
    EXPECT_EQ(state->services, servicesBefore);
    // Converting the services on their own keeps the same rule: it reports failure and leaves the
    // list as it was.
    EXPECT_FALSE(state->reconvertServices());
    EXPECT_EQ(state->services, servicesBefore);

    // An unknown invoice currency changes nothing either.
    state->services.pop_back();
    EXPECT_FALSE(state->applyCurrency(QStringLiteral("cur-none"), std::nullopt));
    EXPECT_EQ(state->currencyId, std::optional<QString>(four));
    EXPECT_DOUBLE_EQ(state->services[0].salePrice, 25);
}

} // namespace

} // namespace sale_currency_test
