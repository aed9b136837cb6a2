/*
 * Exercises CurrencyLedgerCardState against ledger rows written to a test database. The usual path
 * is to write entries or balances, construct a state, set its filters, call reload, and then read
 * rows, tiles, chips and texts from it. The sums behind credits and brought-forward amounts come
 * in a second step, applyAggregates, so a state can be read before they arrive. Date ranges and
 * table sizes are checked on states that are not loaded. Expected balances follow from the posted
 * amounts, so changing a posting means reworking the numbers below it.
 */
#include "domain/accounting/ledger_fixture.h"
#include "ui/state/currency_ledger_card_state.h"

#include <gtest/gtest.h>

namespace {

const QString vendor = QStringLiteral("acc-vendor-Zahir");
const QString customer = QStringLiteral("acc-customer-Karim");

// The words differ from their keys, so a text that shows an untranslated key, such as sales for
// Sale, fails its comparison.
LedgerTranslate english()
{
    return translateWith({{QStringLiteral("sales"), QStringLiteral("Sale")},
                          {QStringLiteral("purchases"), QStringLiteral("Purchase")},
                          {QStringLiteral("additionalServices"), QStringLiteral("Additional Services")},
                          {QStringLiteral("from"), QStringLiteral("From")},
                          {QStringLiteral("to"), QStringLiteral("To")},
                          {QStringLiteral("dateRange"), QStringLiteral("Date Range")}});
}

class LedgerCardStateTest : public LedgerTest {
protected:
    // Builds a full-panel state and reloads it once. The filters run between construction and
    // reload, so the load already sees them. The sums are left to the caller, who passes them to
    // applyAggregates when a test needs them.
    CurrencyLedgerCardState loaded(const QString& type, const QString& id, std::optional<FiscalYearView> view = {},
                                   std::function<void(CurrencyLedgerCardState&)> filters = {})
    {
        CurrencyLedgerCardState state(type, id, CurrencyLedgerCardMode::fullPanel, std::move(view));
        // Calling an empty std::function throws, so the default is tested first.
        if (filters)
            filters(state);
        state.reload(db(), SignedIn(QStringLiteral("u1"), tenant));
        return state;
    }
};

// The flag passed in can suppress the row but cannot force it: true still gives false with one
// currency, and false gives false with two.
TEST_F(LedgerCardStateTest, TheCurrencyFilterRowNeedsTwoCurrencies)
{
    post(QStringLiteral("vendor"), vendor, afn, 100, QStringLiteral("credit"), at(2026, 3, 1));
    EXPECT_FALSE(loaded(QStringLiteral("vendor"), vendor).showsCurrencyFilter(true));

    // A second currency whose balance came back to 0 still counts.
    post(QStringLiteral("vendor"), vendor, usd, 5, QStringLiteral("credit"), at(2026, 3, 2));
    // Credit 5 then debit 5 leaves USD at 0: it keeps its filter chip but drops out of
    // nonZeroBalances, where AFN with 100 remains.
    post(QStringLiteral("vendor"), vendor, usd, 5, QStringLiteral("debit"), at(2026, 3, 3));
    const auto state = loaded(QStringLiteral("vendor"), vendor);
    EXPECT_TRUE(state.showsCurrencyFilter(true));
    EXPECT_FALSE(state.showsCurrencyFilter(false));
    EXPECT_EQ(state.currencyFilterChips(),
              (std::vector<std::pair<QString, QString>>{{afn, QStringLiteral("AFN")}, {usd, QStringLiteral("USD")}}));
    ASSERT_EQ(state.nonZeroBalances().size(), 1u);
    EXPECT_EQ(state.nonZeroBalances().front().currencyId, afn);
}

TEST_F(LedgerCardStateTest, ChipsShowEachNonZeroBalance)
{
    // Three stored balances give two chips: the zero one is dropped, and the one whose currency
    // cannot be named is kept under the code "?", without a symbol.
    addRunningBalance(QStringLiteral("customer"), customer, usd, -1234.5);
    addRunningBalance(QStringLiteral("customer"), customer, afn, 0);
    addRunningBalance(QStringLiteral("customer"), customer, QStringLiteral("cur-gone"), 3);
    db().customStatement(QStringLiteral("UPDATE currencies SET symbol = '$' WHERE id = ?"), {usd});
    CurrencyLedgerCardState state(QStringLiteral("customer"), customer, CurrencyLedgerCardMode::compactChips);
    state.reload(db(), SignedIn(QStringLiteral("u1"), tenant));
    const auto chips = state.chips();
    ASSERT_EQ(chips.size(), 2u);
    // Keyed by code so that the order of the chips does not matter. The sign travels in the flag:
    // -1234.5 becomes $1234.50 with negative true.
    std::map<QString, std::pair<QString, bool>> byCode;
    for (const LedgerChip& chip : chips)
        byCode[chip.code] = {chip.amount, chip.negative};
    EXPECT_EQ(byCode[QStringLiteral("USD")], std::pair(QStringLiteral("$1234.50"), true));
    EXPECT_EQ(byCode[QStringLiteral("?")], std::pair(QStringLiteral("3.00"), false));
    EXPECT_TRUE(state.rows().empty()) << "the compact card reads no rows";
}

// The four postings come to 100 - 30 + 8 + 1 = 79, of which closed 2025 holds 70. That 70 is
// brought forward when a view leaves 2025 unlisted, and it becomes the tile's closing balance when
// 2025 itself is looked back at.
TEST_F(LedgerCardStateTest, TheViewDecidesWhatIsListedBroughtForwardOrClosed)
{
    const FiscalYear closed2025 = calendarYear(QStringLiteral("fy-2025"), 2025, true);
    const FiscalYear open2026 = calendarYear(QStringLiteral("fy-2026"), 2026, false);
    const FiscalYear open2027 = calendarYear(QStringLiteral("fy-2027"), 2027, false);
    post(QStringLiteral("vendor"), vendor, afn, 100, QStringLiteral("credit"), at(2025, 3, 1));
    // The last second of 2025 still belongs to that year. If the year ended any earlier, its
    // closing balance would be 100 instead of 70.
    post(QStringLiteral("vendor"), vendor, afn, 30, QStringLiteral("debit"), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    post(QStringLiteral("vendor"), vendor, afn, 8, QStringLiteral("credit"), at(2026, 2, 1));
    post(QStringLiteral("vendor"), vendor, afn, 1, QStringLiteral("credit"), at(2027, 2, 1));

    struct Case {
        const char* name;
        std::optional<FiscalYearView> view;
        int listed;
        std::vector<double> broughtForward;
        bool closing;
        double balance;
    };
    // The first value of a view is the closed year looked back at, the second the working year.
    // With 2027 as the working year, the 8 from open 2026 is neither a row nor part of the 70
    // brought forward, yet it still counts in the tile's 79.
    const Case cases[] = {
        {"without a view every row is listed", std::nullopt, 4, {}, false, 79},
        {"the working year lists its rows and brings closed years forward",
         FiscalYearView{std::nullopt, open2026, {closed2025}, true},
         1,
         {70},
         false,
         79},
        {"an open year that is not the working one is neither listed nor brought forward",
         FiscalYearView{std::nullopt, open2027, {closed2025}, true},
         1,
         {70},
         false,
         79},
        {"a closed year looked back at closes at the end of its last day",
         FiscalYearView{closed2025, open2026, {closed2025}, true},
         2,
         {},
         true,
         70},
        {"years without a working one list nothing",
         FiscalYearView{std::nullopt, std::nullopt, {closed2025}, true},
         0,
         {70},
         false,
         79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrencyLedgerCardState state = loaded(QStringLiteral("vendor"), vendor, c.view);
        EXPECT_EQ(static_cast<int>(state.rows().size()), c.listed);
        // Until the sums arrive the tiles count nothing and nothing is brought forward.
        ASSERT_EQ(state.tiles().size(), 1u);
        EXPECT_TRUE(state.broughtForwardRows().empty());
        EXPECT_DOUBLE_EQ(state.tiles().front().credit, 0);
        // Second step of a load: the state's own source works out the sums and the state takes
        // them in. Before this call the brought-forward rows are empty.
        state.applyAggregates(state.source()->aggregates(db()));
        std::vector<double> broughtForward;
        for (const LedgerBroughtForward& row : state.broughtForwardRows())
            broughtForward.push_back(row.amount);
        EXPECT_EQ(broughtForward, c.broughtForward);
        const LedgerTile tile = state.tiles().front();
        EXPECT_EQ(tile.closing, c.closing);
        EXPECT_DOUBLE_EQ(tile.balance, c.balance);
    }
}

// No reload is needed here, since inRange and the label work from the dates that were set.
TEST_F(LedgerCardStateTest, DateRangeRunsFromTheFirstDaysStartToTheLastDaysEnd)
{
    CurrencyLedgerCardState state(QStringLiteral("cash"), QStringLiteral("acc-cash"));
    struct Case {
        const char* name;
        std::optional<QDate> from;
        std::optional<QDate> to;
        QDateTime date;
        bool in;
    };
    const QDate march1(2026, 3, 1);
    const QDate march31(2026, 3, 31);
    // The cases share one state, so setDateRange must replace both bounds. The 2030 date passes
    // because the 31 March end left by the case before it is cleared.
    const Case cases[] = {
        {"the last minute of the range", march1, march31, QDateTime(march31, QTime(23, 59)), true},
        {"the first instant after it", march1, march31, QDateTime(QDate(2026, 4, 1), QTime(0, 0)), false},
        {"the first instant of the range", march1, march31, QDateTime(march1, QTime(0, 0)), true},
        {"just before it", march1, march31, QDateTime(march1, QTime(0, 0)).addMSecs(-1), false},
        {"a from-date alone excludes nothing after it", march1, {}, QDateTime(QDate(2030, 1, 1), QTime(0, 0)), true},
        {"a to-date alone excludes nothing before it", {}, march31, QDateTime(QDate(2000, 1, 1), QTime(0, 0)), true},
    };
    for (const Case& c : cases) {
        state.setDateRange(c.from, c.to);
        EXPECT_EQ(state.inRange(c.date), c.in) << c.name;
    }

    const LedgerTranslate translate = english();
    state.setDateRange(march1, march31);
    EXPECT_EQ(state.dateRangeLabel(translate), QStringLiteral("01/03/2026 – 31/03/2026"));
    state.setDateRange(march1, std::nullopt);
    EXPECT_EQ(state.dateRangeLabel(translate), QStringLiteral("From 01/03/2026"));
    state.setDateRange(std::nullopt, march31);
    EXPECT_EQ(state.dateRangeLabel(translate), QStringLiteral("To 31/03/2026"));
    state.setDateRange(std::nullopt, std::nullopt);
    EXPECT_EQ(state.dateRangeLabel(translate), QStringLiteral("Date Range"));
}

// Selecting USD leaves out the AFN balance of 100, and USD itself stands at 5 - 5 = 0, so no tile
// remains although both USD rows are listed.
TEST_F(LedgerCardStateTest, ASelectedCurrencyAtZeroListsItsRowsWithoutATile)
{
    post(QStringLiteral("vendor"), vendor, afn, 100, QStringLiteral("credit"), at(2026, 3, 1));
    post(QStringLiteral("vendor"), vendor, usd, 5, QStringLiteral("credit"), at(2026, 3, 2));
    post(QStringLiteral("vendor"), vendor, usd, 5, QStringLiteral("debit"), at(2026, 3, 3));
    CurrencyLedgerCardState state
        = loaded(QStringLiteral("vendor"), vendor, {}, [this](CurrencyLedgerCardState& s) { s.setSelectedCurrencyId(usd); });
    EXPECT_TRUE(state.tiles().empty()) << "noBalanceYet";
    ASSERT_EQ(state.rows().size(), 2u);
    EXPECT_DOUBLE_EQ(state.rows().back().runningBalance, 0);
}

// An entry tied to a recorded invoice shows the invoice's kind and number instead of its own
// description, so "Sold goods" does not appear in the expected texts.
TEST_F(LedgerCardStateTest, RowTextsAndLinks)
{
    addSalesInvoice(QStringLiteral("si-1"), customer, QStringLiteral("INV-7"), 40, at(2026, 3, 1));
    // No entry refers to this purchase, so it is listed as a row without an entry, and its link is
    // empty.
    addPurchaseInvoice(QStringLiteral("pi-1"), vendor, QStringLiteral("P-3"), 12, at(2026, 3, 1), QStringLiteral("paid"), usd);
    addEntry(QStringLiteral("customer"), customer, afn, 40, QStringLiteral("debit"), at(2026, 3, 1),
             QStringLiteral("sales_invoice"), QStringLiteral("si-1"), QStringLiteral("Sold goods"));
    // No invoice has this id, so the text falls back to the entry's description, while the link is
    // still built from the reference id.
    addEntry(QStringLiteral("customer"), customer, afn, 40, QStringLiteral("debit"), at(2026, 3, 2),
             QStringLiteral("sales_invoice"), QStringLiteral("si-unknown"), QStringLiteral("Old sale"));
    // A vendor's entry can refer to a sale: it takes the number INV-7 from the customer's invoice
    // and links to that sale.
    addEntry(QStringLiteral("vendor"), vendor, afn, 9, QStringLiteral("credit"), at(2026, 3, 2),
             QStringLiteral("sale_additional_service"), QStringLiteral("si-1"));
    // A description of spaces counts as none, so the row reads "Payment". Without a reference id
    // there is no link.
    addEntry(QStringLiteral("customer"), customer, afn, 4, QStringLiteral("credit"), at(2026, 3, 3),
             QStringLiteral("customer_payment"), {}, QStringLiteral("  "));
    const LedgerTranslate translate = english();

    struct Case {
        const char* name;
        QString type;
        QString id;
        std::optional<QString> currency;
        QStringList texts;
        QStringList links;
    };
    // Texts and links are matched by position, oldest row first. The code in brackets tells mixed
    // currencies apart and is dropped once AFN is selected. Invoice si-1 already has an entry, so
    // the customer gets three rows, not four.
    const Case cases[] = {
        {"a customer's rows name their currency",
         QStringLiteral("customer"),
         customer,
         {},
         {QStringLiteral("Sale • INV-7 (AFN)"), QStringLiteral("Old sale (AFN)"), QStringLiteral("Payment (AFN)")},
         {QStringLiteral("/sales/si-1"), QStringLiteral("/sales/si-unknown"), QString()}},
        {"with one currency no code is named",
         QStringLiteral("customer"),
         customer,
         afn,
         {QStringLiteral("Sale • INV-7"), QStringLiteral("Old sale"), QStringLiteral("Payment")},
         {QStringLiteral("/sales/si-1"), QStringLiteral("/sales/si-unknown"), QString()}},
        {"a vendor's service and an unrecorded purchase",
         QStringLiteral("vendor"),
         vendor,
         {},
         {QStringLiteral("Purchase • P-3 (USD)"), QStringLiteral("Additional Services • INV-7 (AFN)")},
         {QString(), QStringLiteral("/sales/si-1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto currency = c.currency;
        const auto state
            = loaded(c.type, c.id, {}, [currency](CurrencyLedgerCardState& s) { s.setSelectedCurrencyId(currency); });
        QStringList texts;
        QStringList links;
        for (const LedgerListRow& row : state.rows()) {
            texts << (row.entry ? state.entryDescription(row, translate) : state.invoiceDescription(row, translate));
            links << state.rowLink(row);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(links, c.links);
    }
}

// USD falls on days divisible by 3 and totals 108; AFN totals 217. Both routes to a running
// balance must agree: for 22 January, going back from the end gives 217 - 25 - 23 = 169, and
// adding the AFN days from 1 to 22 gives 169 too.
TEST_F(LedgerCardStateTest, OlderPagesCarryTheirBalancesBack)
{
    for (int day = 1; day <= 25; ++day)
        post(QStringLiteral("vendor"), vendor, day % 3 ? afn : usd, day, QStringLiteral("credit"), at(2026, 1, day));
    // The threshold picks the route: 25 entries exceed 0, so balances are worked back from the
    // stored ones, while under 100 they are added up from the first row.
    for (int threshold : {0, 100}) {
        SCOPED_TRACE(threshold ? "walked from the first row" : "anchored on the stored balances");
        CurrencyLedgerCardState state(QStringLiteral("vendor"), vendor);
        state.reload(db(), SignedIn(QStringLiteral("u1"), tenant), 4, threshold);
        EXPECT_EQ(state.rows().size(), 4u);
        // The call in the condition does the work; it returns false once nothing older is left.
        while (state.loadOlder(db())) {
        }
        ASSERT_EQ(state.rows().size(), 25u);
        std::map<QString, double> running;
        // Every posting is a credit, which raises a vendor's balance, so a plain sum per currency
        // gives the expected value. This relies on older pages being placed before the rows
        // already loaded.
        for (const LedgerListRow& row : state.rows()) {
            running[row.entry->currencyId] += row.entry->amount;
            EXPECT_DOUBLE_EQ(row.runningBalance, running[row.entry->currencyId]) << row.entry->entryDate.toString().toStdString();
        }
        EXPECT_FALSE(state.hasOlder());
    }
}

// The width is the larger of the available room and 748, and scrolling starts strictly below that:
// 747 scrolls, 748 does not.
TEST(LedgerTableGeometry, WidthsAndHeights)
{
    EXPECT_EQ(kLedgerMinTableWidth, 748);
    struct Case {
        int available;
        int width;
        bool scrolls;
    };
    const Case cases[] = {{747, 748, true}, {748, 748, false}, {1200, 1200, false}, {0, 748, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(CurrencyLedgerCardState::tableWidth(c.available), c.width) << c.available;
        EXPECT_EQ(CurrencyLedgerCardState::tableScrolls(c.available), c.scrolls) << c.available;
    }
    CurrencyLedgerCardState state(QStringLiteral("cash"), QStringLiteral("acc-cash"));
    EXPECT_EQ(state.bodyHeight(), 260);
    state.setDetailed(true);
    EXPECT_EQ(state.bodyHeight(), 520);
}

} // namespace
