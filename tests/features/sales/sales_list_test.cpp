// The sales invoice list's pipeline, counts, statistics, money display, export and preferences
// on a real encrypted business file.
#include "base/text_sort.h"
#include "features/sales/sales_rows.h"
#include "sales_register_fixture.h"
#include "session/sales_register_state.h"
#include "support/screenshot_language.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// The tenant's six invoices sit on the edges the filters must get right: a second before and at
// midnight of 1 March, one in 2025, one cancelled, one without customer and one with a lower-case
// number. Tests below rely on these exact rows, so adding an invoice here changes their expected
// lists, badges and the feed total of 6.
class SalesListTest : public SalesRegisterTest {
protected:
    QString ali, zarin;

    void SetUp() override
    {
        SalesRegisterTest::SetUp();
        ali = customer;
        zarin = addParty(QStringLiteral("customer"), QStringLiteral("Zarin"));
        // Rows that give no paid amount take the fixture's default, which the export test sees as
        // 100.00 on i4 and i6.
        addInvoice({QStringLiteral("i1"), QStringLiteral("INV-A100"), at(2026, 2, 10), QStringLiteral("paid"), ali, 100});
        addInvoice(
            {QStringLiteral("i2"), QStringLiteral("INV-A101"), at(2026, 2, 11), QStringLiteral("unpaid"), std::nullopt, 200, 0});
        // This is the last second of February, while i6 starts one second later. A range ending on
        // 28 February must keep the first and drop the second.
        addInvoice({QStringLiteral("i3"), QStringLiteral("INV-B200"), at(2026, 2, 28, 23, 59, 59), QStringLiteral("partial"),
                    zarin, 300, 50});
        addInvoice(
            {QStringLiteral("i4"), QStringLiteral("INV-B201"), at(2026, 3, 1, 0, 0, 0), QStringLiteral("cancelled"), ali, 400});
        addInvoice({QStringLiteral("i5"), QStringLiteral("INV-C300"), at(2025, 6, 1), QStringLiteral("paid"), ali, 500});
        addInvoice(
            {QStringLiteral("i6"), QStringLiteral("inv-d400"), at(2026, 3, 1, 0, 0, 0), QStringLiteral("paid"), zarin, 600});
        // Another tenant's invoice never shows.
        addInvoice({QStringLiteral("x1"), QStringLiteral("INV-A999"), at(2026, 2, 10), QStringLiteral("paid"), std::nullopt, 999,
                    999, std::nullopt, std::nullopt, QStringLiteral("tenant-b")});
    }

    std::vector<SalesInvoice> addRandomBook(QRandomGenerator& random);
    void expectRandomFiltersMatch(QRandomGenerator& random, const std::vector<SalesInvoice>& feed,
                                  const std::optional<QString>& search, int rounds);
};

// One set of filters with the rows it must give. An empty status or search means that filter is
// off.
struct PipelineCase {
    const char* name;
    int years; // 0: no fiscal years; 1: years, none active; 2: 2026 active; 3: closed 2025 chosen
    QString status;
    QString search;
    std::optional<QString> customer; // "ali", "walkin"
    std::optional<std::pair<QDateTime, QDateTime>> range;
    bool ascending;
    // In display order, since the comparison is between lists and not sets.
    QStringList expected;
    // Search, customer and range leave this number alone, so it can be larger than the expected
    // list.
    int badge;
};

TEST_F(SalesListTest, EveryFilterGivesThePartsRows)
{
    // With end set, the time is 23:59:59, which makes an inclusive upper bound cover the whole
    // day.
    const auto day = [](int m, int d, bool end) { return QDateTime(QDate(2026, m, d), end ? QTime(23, 59, 59) : QTime(0, 0)); };
    // Taking the "paid" chip as an example: 2026 holds i1, i2, i3, i4 and i6, the status keeps i1
    // and i6, and descending order puts inv-d400 before INV-A100. Both the list and the badge then
    // come to 2.
    const PipelineCase cases[] = {
        {"no fiscal years list every invoice of the tenant but the cancelled",
         0,
         {},
         {},
         {},
         {},
         false,
         {"inv-d400", "INV-C300", "INV-B200", "INV-A101", "INV-A100"},
         5},
        {"years without an active one list nothing", 1, {}, {}, {}, {}, false, {}, 0},
        {"the active year keeps its own invoices", 2, {}, {}, {}, {}, false, {"inv-d400", "INV-B200", "INV-A101", "INV-A100"}, 4},
        {"a chosen closed year shows that year", 3, {}, {}, {}, {}, false, {"INV-C300"}, 1},
        {"the cancelled chip shows only cancelled invoices", 2, "cancelled", {}, {}, {}, false, {"INV-B201"}, 1},
        {"a status chip keeps its status", 2, "paid", {}, {}, {}, false, {"inv-d400", "INV-A100"}, 2},
        {"the range keeps its last day up to 23:59:59",
         2,
         {},
         {},
         {},
         std::pair{day(2, 11, false), day(2, 28, true)},
         false,
         {"INV-B200", "INV-A101"},
         4},
        {"the day after the range is left out",
         2,
         {},
         {},
         {},
         std::pair{day(2, 1, false), day(2, 28, true)},
         false,
         {"INV-B200", "INV-A101", "INV-A100"},
         4},
        {"lower-case search finds upper-case numbers", 2, {}, "a10", {}, {}, false, {"INV-A101", "INV-A100"}, 4},
        {"a customer's name is never searched", 2, {}, "zarin", {}, {}, false, {}, 4},
        {"a typed _ is a letter, not any letter", 2, {}, "a_0", {}, {}, false, {}, 4},
        {"a typed % is a letter, not any text", 2, {}, "%", {}, {}, false, {}, 4},
        {"a typed backslash is a letter too", 2, {}, "\\", {}, {}, false, {}, 4},
        {"digits alone find themselves in any number", 2, {}, "10", {}, {}, false, {"INV-A101", "INV-A100"}, 4},
        {"a typed * is a letter, not any text", 2, {}, "*", {}, {}, false, {}, 4},
        {"a typed ? is a letter, not any letter", 2, {}, "?0", {}, {}, false, {}, 4},
        {"typed brackets are letters, not a choice", 2, {}, "[1]", {}, {}, false, {}, 4},
        {"the walk-in entry lists the sales without customer", 2, {}, {}, "walkin", {}, false, {"INV-A101"}, 4},
        {"a customer lists that customer's sales", 2, {}, {}, "ali", {}, false, {"INV-A100"}, 4},
        {"ascending order folds case", 2, {}, {}, {}, {}, true, {"INV-A100", "INV-A101", "INV-B200", "inv-d400"}, 4},
    };
    for (const PipelineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case keeps the filters of one from leaking into the next.
        auto state = newState();
        // An empty view means there are no fiscal years, so no date is left out. A view that has
        // only the closed 2025 has no current year to show, so it lists nothing until a year is
        // chosen.
        switch (c.years) {
        case 0:
            state->setFiscalYearView(FiscalYearView{});
            break;
        case 1:
            state->setFiscalYearView(FiscalYearView{std::nullopt, std::nullopt, {year2025}, true});
            break;
        case 2:
            state->setFiscalYearView(yearsView());
            break;
        default:
            state->setFiscalYearView(yearsView());
            // The choice follows the view that lists 2025 as closed, because setting a view can
            // drop a chosen year that it does not list.
            state->chooseFiscalYear(year2025);
            break;
        }
        state->setStatus(c.status);
        state->setSearch(c.search);
        // The words in the table stand for ids: "ali" becomes the id made in SetUp, and any other
        // word becomes the walk-in filter.
        if (c.customer)
            state->setCustomerFilter(*c.customer == u"ali" ? ali : kWalkInFilter);
        if (c.range)
            state->setRange(c.range->first, c.range->second);
        // A new state sorts descending, so one toggle gives ascending.
        if (c.ascending)
            state->toggleSort();
        // The page and the counts are loaded from the same filter, so a difference between them
        // comes from the loaders and not from the state.
        const SalesListFilter filter = state->filter(tenant);
        const SalesListPage page = loadSalesListPage(db(), filter, state->pageToLoad());
        // The divisor and the day only affect the statistics, which this test does not look at.
        const SalesListCounts counts = loadSalesListCounts(db(), filter, 1.0, QDate(2026, 3, 1));
        EXPECT_EQ(numbers(page.slice), c.expected);
        // Holds because every case fits on one page of 15 rows.
        EXPECT_EQ(page.slice.total, c.expected.size());
        EXPECT_EQ(counts.badge, c.badge) << "the badge counts after the year and status only";
        EXPECT_EQ(counts.feedTotal, 6) << "the footer counts every invoice of the tenant before any filter";
    }
}

// The Part's own pipeline over the whole feed in memory, to hold the queries to.
QStringList referencePipeline(const std::vector<SalesInvoice>& feed, const SalesScreenState& state)
{
    // Works on plain objects with no SQL, so a mistake in the queries is not repeated here.
    QList<SalesInvoice> rows;
    for (const SalesInvoice& invoice : feed) {
        if (!state.fiscalYearView().showsDate(invoice.invoiceDate))
            continue;
        // Cancelled invoices are hidden unless their own chip is chosen. With no status, a
        // cancelled invoice is skipped and the others pass; with "paid", an unpaid one is skipped
        // as well; with "cancelled", all but the cancelled are skipped.
        if (state.status() == u"cancelled"
                ? invoice.paymentStatus != u"cancelled"
                : invoice.paymentStatus == u"cancelled" || (!state.status().isEmpty() && invoice.paymentStatus != state.status()))
            continue;
        // Both ends belong to the range, so an invoice dated exactly at either bound stays.
        if (state.hasRange() && (invoice.invoiceDate < *state.rangeFrom() || invoice.invoiceDate > *state.rangeTo()))
            continue;
        // Only the number is lowered here, which relies on state.search() returning lower-case
        // text whatever was typed. The plain contains() also takes %, _, * and ? as ordinary
        // letters.
        if (!state.search().isEmpty() && !invoice.invoiceNumber.toLower().contains(state.search()))
            continue;
        if (const auto& customer = state.customerFilter()) {
            // An invoice without customer compares unequal to any id, so it drops out when a real
            // customer is chosen. The walk-in filter has to be tested on its own for that reason.
            if (*customer == kWalkInFilter ? invoice.customerId.has_value() : invoice.customerId != *customer)
                continue;
        }
        rows.append(invoice);
    }
    // The direction is passed into the comparison instead of reversing the sorted list, so equal
    // numbers would keep their feed order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [&state](const SalesInvoice& a, const SalesInvoice& b) {
        return compareForSort(a.invoiceNumber, b.invoiceNumber, state.sortAsc()) < 0;
    });
    QStringList numbers;
    for (const SalesInvoice& invoice : rows)
        numbers << invoice.invoiceNumber;
    return numbers;
}

// 120 invoices of distinct numbers (ties would leave the order to the engine) over two years.
std::vector<SalesInvoice> SalesListTest::addRandomBook(QRandomGenerator& random)
{
    // The same prefix in three cases makes both the sort and the search depend on case folding.
    const QStringList prefixes{"INV-", "inv-", "POS-", "Inv-"};
    const QStringList statuses{"paid", "unpaid", "partial", "cancelled"};
    for (int i = 0; i < 120; ++i) {
        // i * 7 % 120 takes each value from 0 to 119 once, as 7 and 120 share no factor, so the
        // numbers stay distinct. For i = 1 the middle is 1007, padded to 01007 and followed by b.
        // For i = 11 it is 01077c with the wildcard tail, which every eleventh invoice carries to
        // test that typed wildcards match only themselves.
        const QString number = prefixes[random.bounded(4)] + QString::number(1000 + i * 7 % 120).rightJustified(5, u'0')
            + QString(QChar(u'a' + i % 3)) + (i % 11 == 0 ? QStringLiteral("_%*?[x]") : QString());
        // 730 days from the start of 2025 cover exactly 2025 and 2026. About a third of the
        // invoices have no customer, and the rest are split between Ali and Zarin.
        addInvoice({QStringLiteral("r%1").arg(i), number,
                         QDateTime(QDate(2025, 1, 1).addDays(random.bounded(730)), QTime(random.bounded(24), random.bounded(60))),
                         statuses[random.bounded(4)],
                         random.bounded(3) == 0 ? std::nullopt : std::optional<QString>(random.bounded(2) ? ali : zarin),
                         double(random.bounded(1000))});
    }
    // The feed is read back from the table, so the reference pipeline sees the values as they were
    // stored.
    return db().salesInvoices().select(Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenant}});
}

// Every other filter drawn at random around the given search, every page read and held to the
// in-memory pipeline.
void SalesListTest::expectRandomFiltersMatch(QRandomGenerator& random, const std::vector<SalesInvoice>& feed,
                                             const std::optional<QString>& search, int rounds)
{
    // Each round draws a new combination. The filters are read by the query and by the reference
    // from the same state, so whatever the draw gives, including a chosen year without a matching
    // view, the two must agree.
    for (int round = 0; round < rounds; ++round) {
        auto state = newState();
        state->setFiscalYearView(random.bounded(4) == 0 ? FiscalYearView{} : yearsView());
        if (random.bounded(3) == 0)
            state->chooseFiscalYear(year2025);
        // Draws an index from 0 to 4, so kStatuses must keep at least five entries.
        state->setStatus(SalesScreenState::kStatuses[random.bounded(5)]);
        // Without a given search, about half the rounds type one digit, with or without a capital
        // A, such as "7" or "7A". These stay below three letters and so cover the searches that do
        // not use the number index.
        if (search)
            state->setSearch(*search);
        else if (random.bounded(2))
            state->setSearch(QString::number(random.bounded(10)) + (random.bounded(2) ? QStringLiteral("A") : QString()));
        if (random.bounded(3) == 0)
            state->setCustomerFilter(random.bounded(2) ? kWalkInFilter : ali);
        if (random.bounded(3) == 0) {
            // The range spans 1 to 90 days, because an offset of 0 ends on the day it starts. It
            // may run past the last invoice date, which is allowed.
            const QDate from = QDate(2025, 1, 1).addDays(random.bounded(700));
            state->setRange(QDateTime(from, QTime(0, 0)), QDateTime(from.addDays(random.bounded(90)), QTime(23, 59, 59)));
        }
        if (random.bounded(2))
            state->toggleSort();
        const QStringList expected = referencePipeline(feed, *state);
        // Collects the rows of all pages in turn, so a row repeated or lost at a page boundary
        // shows up in the final comparison.
        QStringList shown;
        const SalesListFilter filter = state->filter(tenant);
        // The body runs at least once, so an empty result still has its total checked.
        for (int page = 0;; ++page) {
            const SalesListPage result = loadSalesListPage(db(), filter, page);
            // The filter key in the message tells which combination failed.
            EXPECT_EQ(result.slice.total, expected.size()) << state->filterKey().toStdString();
            shown += numbers(result.slice);
            // The test uses the page that was returned, not the one asked for, since a page past
            // the end settles on the last one. It also stops at once when the result is empty.
            if (result.slice.page >= result.slice.pageCount - 1)
                break;
        }
        EXPECT_EQ(shown, expected) << state->filterKey().toStdString();
    }
}

TEST_F(SalesListTest, RandomBooksAndFiltersMatchTheInMemoryPipeline)
{
    // Fixed seeds make a failing round repeatable. The three books get 25 rounds each.
    for (quint32 seed : {7u, 1234u, 99991u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Every book uses the ids r0 to r119 again, so the previous one has to go first. This also
        // removes the invoices from SetUp.
        db().salesInvoices().deleteAll();
        QRandomGenerator random(seed);
        const std::vector<SalesInvoice> feed = addRandomBook(random);
        expectRandomFiltersMatch(random, feed, std::nullopt, 25);
    }
}

// Searches of three letters or more are read from the numbers' index: the same rows as testing
// every number, whatever else filters them, in either case, with the wildcards taken as typed.
TEST_F(SalesListTest, SearchesReadFromTheNumberIndexMatchTheInMemoryPipeline)
{
    // Each entry has at least three characters, which is what sends it to the index. A shorter one
    // would pass without testing it.
    const char* searches[] = {
        "inv-0",   // a prefix in three cases
        "001",     // digits alone, which GLOB tests
        "s-01",    // a letter before digits
        "10a",     // digits, then a letter
        "-010",    // digits behind a dash
        "01000a",  // the whole tail of one number
        "_%*",     // the wildcards of LIKE and GLOB, typed
        "?[x]",    // GLOB's own, with brackets
        "a_0",     // an underscore that is no letter here
        "zzz",     // held by no number
        "pos-0101" // a tail of six and more letters
    };
    // The generator carries on from one search to the next, so each meets other filters: 11
    // searches with 12 rounds each over one book.
    QRandomGenerator random(4242);
    db().salesInvoices().deleteAll();
    const std::vector<SalesInvoice> feed = addRandomBook(random);
    for (const char* search : searches) {
        SCOPED_TRACE(search);
        expectRandomFiltersMatch(random, feed, QString::fromLatin1(search), 12);
    }
}

// The numbers' index follows every change of the invoices: a renumbered invoice is found by
// its new number and no longer by the old, a deleted one not at all.
TEST_F(SalesListTest, TheNumberIndexFollowsRenumberedAndDeletedInvoices)
{
    auto state = newState();
    // Without fiscal years no date can hide a row, so a missing invoice here points to the search.
    state->setFiscalYearView(FiscalYearView{});
    // Sets the search on the shared state and reads the first page, which is enough for the few
    // rows of SetUp.
    const auto found = [&](const QString& search) {
        state->setSearch(search);
        return numbers(loadSalesListPage(db(), state->filter(tenant), 0).slice);
    };
    ASSERT_EQ(found(QStringLiteral("a10")), (QStringList{"INV-A101", "INV-A100"}));
    // Plain SQL goes past the table classes, so the index has to follow a write that only the
    // database sees. The last argument names the table that was changed.
    db().customStatement(QStringLiteral("UPDATE sales_invoices SET invoice_number = 'INV-Q777' WHERE id = 'i1'"), {},
                         {QStringLiteral("sales_invoices")});
    // This update leaves the number alone and puts a matching text in another column. The invoice
    // must still be found once, by its number.
    db().customStatement(QStringLiteral("UPDATE sales_invoices SET notes = 'A101 in a note' WHERE id = 'i2'"), {},
                         {QStringLiteral("sales_invoices")});
    EXPECT_EQ(found(QStringLiteral("a10")), QStringList{"INV-A101"});
    EXPECT_EQ(found(QStringLiteral("q777")), QStringList{"INV-Q777"});
    db().customStatement(QStringLiteral("DELETE FROM sales_invoices WHERE id = 'i2'"), {}, {QStringLiteral("sales_invoices")});
    EXPECT_EQ(found(QStringLiteral("a10")), QStringList{});
    // Rows that were never touched are still indexed. INV-B201 matches too but is cancelled, so it
    // is not listed.
    EXPECT_EQ(found(QStringLiteral("inv-b")), (QStringList{"INV-B200"}));
}

TEST_F(SalesListTest, PagesResetOnAFilterButNotOnTheCurrencyAndSettleOnTheLastPage)
{
    db().salesInvoices().deleteAll();
    // At 15 rows a page, 40 invoices make pages of 15, 15 and 10. Page numbers count from 0, so
    // page 2 starts at row 30.
    for (int i = 0; i < 40; ++i)
        addInvoice(
            {QStringLiteral("p%1").arg(i), QStringLiteral("INV-%1").arg(i, 3, 10, QLatin1Char('0')), at(2026, 2, 1 + i % 20)});
    auto state = newState();
    state->setFiscalYearView(yearsView());
    // Goes the whole way round: the state says which page to load, and setResult hands the loaded
    // page back. Without that last step the state would not learn that its page had moved.
    const auto load = [&] {
        state->setResult(loadSalesListPage(db(), state->filter(tenant), state->pageToLoad()));
        return state->result().slice;
    };
    load();
    state->setPage(2);
    EXPECT_EQ(load().page, 2);
    EXPECT_EQ(load().start, 30);

    state->setDisplayCurrencyId(usd);
    EXPECT_EQ(load().page, 2) << "a display currency is no filter";
    state->toggleColumn(QStringLiteral("Date"));
    EXPECT_EQ(load().page, 2) << "nor are the columns";
    state->setSearch(QStringLiteral("INV"));
    EXPECT_EQ(load().page, 0) << "typing returns to the first page";

    state->setPage(2);
    EXPECT_EQ(load().page, 2);
    // Removing 12 of 40 leaves 28, which is a page of 15 and one of 13. The state still asks for
    // page 2, so the loader has to settle on page 1.
    db().salesInvoices().deleteWhere(QStringLiteral("id IN ('p0','p1','p2','p3','p4','p5','p6','p7','p8','p9','p10','p11')"), {});
    const PageSlice<SalesInvoice> settled = load();
    EXPECT_EQ(settled.pageCount, 2);
    EXPECT_EQ(settled.page, 1) << "a page that no longer exists shows the last one";
    EXPECT_EQ(state->page(), 1);
    EXPECT_EQ(settled.rows.size(), 13);
}

TEST_F(SalesListTest, StatisticsCountTheYearsLiveInvoicesInTheDisplayCurrency)
{
    // The invoices from SetUp would add to the sums, so they go first.
    db().salesInvoices().deleteAll();
    const QString eur = addCurrency(QStringLiteral("EUR"), 0.0, false);
    // This one is worth 10 * 70 = 700 in the base. With t2, which has no rate and counts at 1,
    // today comes to 1,400; t3 brings the total to 1,500. Divided by 70 for dollars, these give
    // 20.00 and 21.43.
    addInvoice({QStringLiteral("t1"), QStringLiteral("S-1"), at(2026, 3, 5, 9), QStringLiteral("paid"), {}, 10, 10, usd, 70.0});
    addInvoice({QStringLiteral("t2"), QStringLiteral("S-2"), at(2026, 3, 5, 23, 59, 59), QStringLiteral("unpaid"), {}, 700, 0});
    // One second before the day that is asked for, so it belongs to the total but not to today.
    addInvoice({QStringLiteral("t3"),
                QStringLiteral("S-3"),
                at(2026, 3, 4, 23, 59, 59),
                QStringLiteral("partial"),
                {},
                100,
                20,
                afn,
                1.0});
    // Neither this nor the next may count: t4 is cancelled and t5 lies in another year.
    addInvoice({QStringLiteral("t4"), QStringLiteral("S-4"), at(2026, 3, 5, 10), QStringLiteral("cancelled"), {}, 999});
    addInvoice({QStringLiteral("t5"), QStringLiteral("S-5"), at(2025, 3, 5, 10), QStringLiteral("paid"), {}, 5000});

    struct Case {
        const char* name;
        std::optional<QString> display;
        QString today;
        QString total;
        int count;
    };
    const Case cases[] = {
        {"each invoice at its own rate, 1 without one, in the base", std::nullopt, "AFN 1,400.00", "AFN 1,500.00", 3},
        {"the base chosen is the base", afn, "AFN 1,400.00", "AFN 1,500.00", 3},
        {"a foreign currency divides by its rate", usd, "USD 20.00", "USD 21.43", 3},
        {"a rate of 0 divides by 1 but keeps its symbol", eur, "EUR 1,400.00", "EUR 1,500.00", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = newState();
        state->setFiscalYearView(yearsView());
        // The currencies have to be known before statsDivisor() is asked, since the divisor is the
        // rate of the chosen display currency.
        state->setCurrencies(currencyListOrder(db().currencies().select()));
        state->setBaseSymbol(QStringLiteral("AFN"));
        state->setDisplayCurrencyId(c.display);
        // The status chip does not touch the statistics.
        state->setStatus(QStringLiteral("paid"));
        // The divisor goes into the loader, so the statistics come back already converted and
        // statsText only adds the symbol and the format.
        const SalesListCounts counts = loadSalesListCounts(db(), state->filter(tenant), state->statsDivisor(), QDate(2026, 3, 5));
        EXPECT_EQ(state->statsText(counts.stats.today), c.today);
        EXPECT_EQ(state->statsText(counts.stats.total), c.total);
        EXPECT_EQ(counts.stats.count, c.count);
        // The badge does follow the chip: only t1 is both paid and in 2026, while the statistics
        // still count three invoices.
        EXPECT_EQ(counts.badge, 1);
    }
    // No currencies or base symbol are set on this state, as before the first load.
    auto loading = newState();
    EXPECT_EQ(loading->statsText(0), "PKR 0.00") << "the base symbol reads PKR until it is known";
}

TEST(SalesMoneyTest, AmountsInTheInvoicesOrTheChosenCurrency)
{
    const auto currency = [](const char* id, const char* symbol, double rate, bool base) {
        Currency c;
        c.id = id;
        c.symbol = symbol;
        c.exchangeRate = rate;
        c.isBase = base;
        return c;
    };
    // The id "gone" used in the cases below is left out of this map on purpose.
    const QHash<QString, Currency> map{{"afn", currency("afn", "AFN", 1, true)},
                                       {"usd", currency("usd", "$", 70, false)},
                                       {"eur", currency("eur", "€", 80, false)},
                                       {"zero", currency("zero", "Z", 0, false)},
                                       {"bare", currency("bare", "", 5, false)}};
    struct Case {
        const char* name;
        std::optional<QString> invoiceCurrency;
        std::optional<double> rate;
        std::optional<QString> display;
        double amount;
        QString expected;
    };
    // Without a display currency the amount is not converted and only the symbol is looked up.
    // With one, it is multiplied by the invoice's rate and divided by the display rate: 10 * 70 /
    // 80 = 8.75. A missing invoice rate counts as 1, so 80 * 1 / 80 = 1.00.
    const Case cases[] = {
        {"own currency, whatever its rate", "usd", 70.0, std::nullopt, 10, "$ 10.00"},
        {"no currency: the base symbol", std::nullopt, std::nullopt, std::nullopt, 1250.5, "AFN 1250.50"},
        {"an unknown currency: the base symbol", "gone", 3.0, std::nullopt, 10, "AFN 10.00"},
        {"a currency without symbol: the base symbol", "bare", 5.0, std::nullopt, 10, "AFN 10.00"},
        {"10 at 70 shown at 80", "usd", 70.0, "eur", 10, "€ 8.75"},
        {"10 at 70 shown in the base", "usd", 70.0, "afn", 10, "AFN 700.00"},
        {"without rate at 1", "usd", std::nullopt, "eur", 80, "€ 1.00"},
        {"a display rate of 0 divides by 1", "usd", 70.0, "zero", 10, "Z 700.00"},
        {"a display currency not in the list gives the base amount", "usd", 70.0, "gone", 10, "AFN 700.00"},
        {"a negative amount keeps its sign after the blank", std::nullopt, std::nullopt, std::nullopt, -3.5, "AFN -3.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SalesInvoice invoice;
        invoice.currencyId = c.invoiceCurrency;
        invoice.exchangeRateAtInvoice = c.rate;
        // This format has no thousands separator, as 1250.50 shows, unlike the statistics text
        // with its 1,400.00.
        EXPECT_EQ(SalesScreenState::displayMoney(invoice, c.display, map, QStringLiteral("AFN"), c.amount).formatted(),
                  c.expected);
    }
}

TEST_F(SalesListTest, TheExportHoldsWhatTheListFiltersBarTheCustomer)
{
    const QString karim = addParty(QStringLiteral("customer"), QStringLiteral("Ahmadi, Karim"));
    // The search runs on the full stored number, while the file shows it without the last part.
    // Both are checked by the "-d-7" case.
    addInvoice({QStringLiteral("e1"), QStringLiteral("INV-D-7-m3k9z"), at(2026, 3, 2, 8), QStringLiteral("paid"), karim, 1234.5,
                1234.5});
    // The customer id is set but belongs to no account, so the name stays empty. Only a sale with
    // no id at all reads Walk-in. Its time is an hour after e1, which puts it first although both
    // print the same date.
    addInvoice({QStringLiteral("e2"), QStringLiteral("INV-E9"), at(2026, 3, 2, 9), QStringLiteral("paid"),
                QStringLiteral("acc-deleted-long-ago"), 5, 5});
    struct Case {
        const char* name;
        QString status;
        QString search;
        std::optional<QString> customer;
        QSet<QString> hidden;
        QString expected; // empty: nothing to write
    };
    // The first column counts the written rows from 1. Hiding columns removes them from the
    // heading and the rows alike.
    const Case cases[] = {
        {"a name with a comma is quoted and the number loses its suffix",
         {},
         "-d-7",
         {},
         {},
         "#,Invoice#,Date,Customer,Amount,Paid,Status\n1,INV-D-7,02/03/2026,\"Ahmadi, Karim\",1234.50,1234.50,paid"},
        {"hidden columns leave the file; a sale without customer reads Walk-in",
         {},
         "a101",
         {},
         {QStringLiteral("Paid"), QStringLiteral("Status")},
         "#,Invoice#,Date,Customer,Amount\n1,INV-A101,11/02/2026,Walk-in,200.00"},
        {"the cancelled chip exports only cancelled invoices",
         "cancelled",
         {},
         {},
         {},
         "#,Invoice#,Date,Customer,Amount,Paid,Status\n1,INV-B201,01/03/2026,Ali,400.00,100.00,cancelled"},
        {"the customer filter does not apply; newest date first; an unknown account is empty",
         "paid",
         {},
         "walk",
         {},
         "#,Invoice#,Date,Customer,Amount,Paid,Status\n1,INV-E9,02/03/2026,,5.00,5.00,paid\n"
         "2,INV-D-7,02/03/2026,\"Ahmadi, Karim\",1234.50,1234.50,paid\n3,inv-d400,01/03/2026,Zarin,600.00,100.00,paid\n"
         "4,INV-A100,10/02/2026,Ali,100.00,100.00,paid"},
        {"nothing left, nothing to write", "partial", "zzz", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = newState();
        state->setFiscalYearView(yearsView());
        state->setStatus(c.status);
        state->setSearch(c.search);
        // Any value in the table sets the walk-in filter. The invoices of named customers are
        // still expected, which shows that the export ignores it.
        if (c.customer)
            state->setCustomerFilter(kWalkInFilter);
        // All columns are visible in a new state, so one toggle hides each of these.
        for (const QString& column : c.hidden)
            state->toggleColumn(column);
        const SalesListFilter filter = state->filter(tenant);
        const CsvWriter csv = state->exportCsv(loadSalesExportRows(db(), filter), loadAccountNames(db(), tenant));
        // With no rows there is not even a heading, so the caller can tell from isEmpty() that
        // there is no file to write.
        EXPECT_EQ(csv.isEmpty(), c.expected.isEmpty());
        EXPECT_EQ(csv.text(), c.expected);
    }
    // The stamp puts the year first, unlike the day-first dates inside the file.
    EXPECT_EQ(SalesScreenState::exportStamp(QDate(2026, 3, 9)), "Sales_2026-03-09");
}

TEST_F(SalesListTest, ThePreferencesSurviveTheScreen)
{
    {
        // The state dies at the end of this block, so the next one can only learn the choices from
        // the database.
        auto first = newState();
        first->loadColumnPrefs();
        EXPECT_FALSE(first->sortAsc()) << "descending without a stored order";
        first->toggleColumn(QStringLiteral("Status"));
        first->toggleColumn(QStringLiteral("Paid"));
        first->toggleSort();
    }
    // Status was hidden first, yet Paid comes first in the stored text, so the entry does not
    // depend on the order of the clicks.
    EXPECT_EQ(db().getPref(QStringLiteral("hidden_cols__SalesScreenState")), QStringLiteral("Paid,Status"));
    EXPECT_EQ(db().getPref(QStringLiteral("sort_asc__SalesScreenState")), QStringLiteral("1"));
    {
        auto second = newState();
        second->loadColumnPrefs();
        EXPECT_EQ(second->hiddenCols(), (QSet<QString>{QStringLiteral("Paid"), QStringLiteral("Status")}));
        EXPECT_EQ(second->visibleColumns(), (QStringList{"Invoice#", "Date", "Customer", "Amount"}));
        EXPECT_TRUE(second->sortAsc());
        second->toggleColumn(QStringLiteral("Paid"));
        second->toggleColumn(QStringLiteral("Status"));
    }
    // Showing both columns again must empty the entry, or the next start would hide them once
    // more.
    EXPECT_EQ(db().getPref(QStringLiteral("hidden_cols__SalesScreenState")), QString());
    // Only "1" means ascending. Any other stored text falls back to descending instead of failing.
    for (const char* stored : {"0", "yes"}) {
        db().setPref(QStringLiteral("sort_asc__SalesScreenState"), QString::fromLatin1(stored));
        auto third = newState();
        third->loadColumnPrefs();
        EXPECT_TRUE(third->hiddenCols().isEmpty());
        EXPECT_FALSE(third->sortAsc()) << stored;
    }
    // The last shown column stays.
    auto last = newState();
    last->loadColumnPrefs();
    // Every column starts visible, so each toggle hides one until only Status is left, and that
    // last toggle is refused.
    for (const QString& column : SalesScreenState::kColumns)
        last->toggleColumn(column);
    EXPECT_EQ(last->visibleColumns(), QStringList{"Status"});
}

TEST_F(SalesListTest, SelectionTicksReadOnlyYearsAndTheEditor)
{
    auto state = newState();
    state->setFiscalYearView(yearsView());
    SalesInvoice first = *db().salesInvoices().findByKey(QStringLiteral("i1"));
    SalesInvoice closed = *db().salesInvoices().findByKey(QStringLiteral("i5"));
    // A tap selects an invoice for the panel in normal mode, but ticks it in select mode. The two
    // are kept apart, as the checks after toggleSelectMode() show.
    state->tap(first);
    EXPECT_TRUE(state->isSelected(first));
    state->tap(first);
    EXPECT_FALSE(state->selected()) << "a second tap clears";

    state->toggleSelectMode();
    state->tap(first);
    EXPECT_FALSE(state->selected());
    EXPECT_EQ(state->tickedIds(), QSet<QString>{"i1"});
    // Turning read-only has to drop the ticks as well, so that no action can reach invoices picked
    // before the change.
    state->chooseFiscalYear(year2025);
    EXPECT_TRUE(state->readOnly());
    EXPECT_FALSE(state->selectMode()) << "choosing a closed year leaves select mode";
    EXPECT_TRUE(state->tickedIds().isEmpty());
    state->toggleSelectMode();
    EXPECT_FALSE(state->selectMode()) << "no select mode while read-only";

    // This view no longer lists 2025 as closed, so the earlier choice has nothing to refer to and
    // is dropped.
    state->setFiscalYearView(FiscalYearView{std::nullopt, year2026, {}, true});
    EXPECT_FALSE(state->fiscalYear()) << "a reopened year gives way to the current one";

    int asked = 0;
    // Brings the closed 2025 back, which the check on the closed invoice needs.
    state->setFiscalYearView(yearsView());
    // The comma expression counts the call and then gives the answer. The count staying at 0
    // proves that the year is checked before the callback is asked.
    EXPECT_FALSE(state->openEdit(closed, [&] { return ++asked, true; })) << "a closed year's invoice is not opened";
    EXPECT_EQ(asked, 0);
    // Here the callback is asked once and says no, so no form opens and nothing is being edited.
    EXPECT_FALSE(state->openEdit(first, [&] { return ++asked, false; }));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(state->form());
    EXPECT_TRUE(state->openEdit(first, [] { return true; }));
    EXPECT_EQ(state->editing()->id, "i1");
    // Selects the invoice while its form is open, so that saved() has a selection to clear.
    state->tap(first);
    state->saved();
    EXPECT_FALSE(state->form());
    EXPECT_FALSE(state->editing());
    EXPECT_FALSE(state->selected()) << "saving closes the panel";
}

TEST_F(SalesListTest, CustomerEntriesAndPrintNames)
{
    // The list gets the walk-in entry in front of the accounts it is given, so two customers make
    // three entries. The accounts keep the order of the query.
    const QList<PickableAccount> entries = SalesScreenState::customerEntries(
        db().accounts().select(Query{.where = QStringLiteral("type = 'customer'"), .orderBy = QStringLiteral("name")}));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].id, kWalkInFilter);
    EXPECT_EQ(entries[0].name, kv::t(QStringLiteral("walkIn")));
    EXPECT_EQ(entries[1].name, "Ali");
    const QHash<QString, QString> names = loadAccountNames(db(), tenant);
    SalesInvoice invoice;
    // Three outcomes: no customer id reads as walk-in, a known id gives the name, and an id
    // without an account gives a dash. The export leaves that last one empty instead.
    EXPECT_EQ(SalesScreenState::printCustomerName(invoice, names), kv::t(QStringLiteral("walkIn")));
    invoice.customerId = ali;
    EXPECT_EQ(SalesScreenState::printCustomerName(invoice, names), "Ali");
    invoice.customerId = QStringLiteral("nobody");
    EXPECT_EQ(SalesScreenState::printCustomerName(invoice, names), "—");
}

} // namespace

namespace {

TEST_F(SalesListTest, TheRegistersValuesFollowTheirTables)
{
    // The deleter does nothing because the fixture owns the database, and the state only borrows
    // it.
    std::shared_ptr<AppDatabase> shared(&db(), [](AppDatabase*) {});
    addParty(QStringLiteral("vendor"), QStringLiteral("Baryalai"));
    const QString gone = addParty(QStringLiteral("customer"), QStringLiteral("Aziz"));
    // Only the deleted flag is set in this update, and the name must still be found afterwards.
    AccountsCompanion deleted;
    deleted.isDeleted = true;
    db().accounts().update(deleted, QStringLiteral("id = ?"), {gone});
    addParty(QStringLiteral("customer"), QStringLiteral("Other"), 0.0, std::nullopt, QStringLiteral("tenant-b"));

    SalesRegisterState state;
    state.attach(shared, tenant);
    // The names cover deleted accounts and all types because old invoices still refer to them. The
    // list of customers to pick from is narrower: it leaves out the deleted Aziz, the vendor and
    // the other tenant's account.
    const QHash<QString, QString> names = state.customerNameById().get();
    EXPECT_EQ(names.value(gone), "Aziz") << "deleted accounts keep their names";
    EXPECT_EQ(names.value(QStringLiteral("acc-vendor-Baryalai")), "Baryalai") << "every type";
    EXPECT_FALSE(names.contains(QStringLiteral("acc-customer-Other"))) << "another tenant's accounts stay out";
    QStringList customers;
    for (const Account& account : state.customerAccounts().get())
        customers << account.name;
    EXPECT_EQ(customers, (QStringList{"Ali", "Zarin"}));
    // This read comes before the returns are written on purpose. The check after the inserts then
    // proves that the value was read again and not kept from here.
    EXPECT_TRUE(state.returnedInvoiceIds().get().isEmpty());

    const auto addReturn = [&](const QString& id, const QString& invoice, const QString& status) {
        auto row = SalesReturnsCompanion::insert(id, tenant, id.toUpper());
        row.originalInvoiceId = invoice;
        row.status = status;
        db().salesReturns().insert(row);
    };
    addReturn(QStringLiteral("ret-1"), QStringLiteral("i1"), QStringLiteral("completed"));
    addReturn(QStringLiteral("ret-2"), QStringLiteral("i2"), QStringLiteral("cancelled"));
    // A completed return without an invoice must not put an empty id into the set.
    addReturn(QStringLiteral("ret-3"), QString(), QStringLiteral("completed"));
    EXPECT_EQ(state.returnedInvoiceIds().get(), QSet<QString>{"i1"}) << "only completed returns, read again after the write";

    // The new customer has to appear without another attach, and in its place by name, between Ali
    // and Zarin.
    addParty(QStringLiteral("customer"), QStringLiteral("Bashir"));
    customers.clear();
    for (const Account& account : state.customerAccounts().get())
        customers << account.name;
    EXPECT_EQ(customers, (QStringList{"Ali", "Bashir", "Zarin"}));
    // Detaching has to clear the values, or the names of one business would still show after it is
    // closed.
    state.attach(nullptr, tenant);
    EXPECT_TRUE(state.customerNameById().get().isEmpty()) << "no business, no names";
}

} // namespace

// The payment status reads in the user's language wherever it shows, cards included.
TEST(SalesStatusText, FollowsTheLanguage)
{
    struct Case {
        const char* status;
        const char* english;
        const char* dari;
    };
    // "refunded" is a status without a translation, so its own text comes back in both languages.
    const Case cases[] = {
        {"paid", "Paid", "پرداخت‌شده"},
        {"unpaid", "Unpaid", "پرداخت‌نشده"},
        {"partial", "Partial", "قسمی"},
        {"cancelled", "cancelled", "لغوشده"},
        {"refunded", "refunded", "refunded"},
    };
    for (const Case& c : cases) {
        // The language is switched twice for every status, so a label kept from an earlier call
        // would fail here.
        useLanguage(QStringLiteral("en"));
        EXPECT_EQ(salesStatusStyle(QString::fromUtf8(c.status), Qt::gray).label, QString::fromUtf8(c.english)) << c.status;
        useLanguage(QStringLiteral("fa"));
        EXPECT_EQ(salesStatusStyle(QString::fromUtf8(c.status), Qt::gray).label, QString::fromUtf8(c.dari)) << c.status;
    }
    // The language is shared by the whole program, so it goes back to English for the tests that
    // run after this one.
    useLanguage(QStringLiteral("en"));
}
