// The manual production register's state on real encrypted business files: the page read in
// SQL with its kept count, the stored order, the reference data the form proposes from, and the
// texts of a run's row, detail and voucher. One table per rule, a case per row.
#include "database/row_counts.h"
#include "domain/production/production_fixture.h"
#include "features/production/manual_production_state.h"

namespace {

// Runs and currencies are written straight into their tables, past the posting service, so a test
// can choose numbers and totals freely. page() then reads them back through the loader the
// register itself uses.
class ManualProductionRegisterTest : public ProductionTest {
protected:
    // Makes the ids unique within one business. It goes back to 0 where a test starts a fresh
    // business.
    int m_runs = 0;

    // An empty tenantId means the fixture's own tenant. The run gets no raw or output lines, so it
    // suits checks of the register's rows but not of a detail or a voucher.
    QString addRun(const QString& number, double raw = 0, double produced = 0, std::optional<QString> currency = std::nullopt,
                   const QString& tenantId = {})
    {
        const QString id = QStringLiteral("run-%1").arg(++m_runs);
        auto row = ProductionEntriesCompanion::insert(id, tenantId.isEmpty() ? tenant : tenantId, number);
        row.totalRawCost = raw;
        row.totalProducedCost = produced;
        row.currencyId = currency;
        // The date is the same for all runs, so an order seen in a test can't come from it. The
        // subtitles expected below start with this day.
        row.entryDate = QDateTime(QDate(2024, 3, 7), QTime(10, 0));
        db().productionEntries().insert(row);
        return id;
    }
    // The code is passed for all three text columns because the rows show nothing but the code.
    void addCurrency(const QString& id, const QString& code, bool base)
    {
        auto row = CurrenciesCompanion::insert(id, tenant, code, code, code);
        row.isBase = base;
        db().currencies().insert(row);
    }
    // The index counts from 0, so 1 asks for the second page.
    ManualProductionPage page(bool ascending, int index = 0)
    {
        return loadManualProductionPage(db(), ManualProductionFilter{tenant, ascending}, index);
    }
    // Keeps the order of the page and the case in which the numbers were stored, so a comparison
    // checks both.
    static QStringList numbersOf(const ManualProductionPage& page)
    {
        QStringList numbers;
        for (const ManualProductionRow& row : page.slice.rows)
            numbers.append(row.entry.productionNumber);
        return numbers;
    }
};

} // namespace

// With 16 runs in descending order, the first page takes numbers 16 to 2 and leaves PRD-00001
// alone on the second. Ascending, numbers 1 to 15 come first and PRD-00016 is left.
TEST_F(ManualProductionRegisterTest, PagesHoldFifteenRunsOfTheTenantInTheOrderOfTheirLowerCasedNumbers)
{
    struct Case {
        const char* name;
        int runs;
        int page;
        bool ascending;
        int pageCount;
        QStringList numbers; // of the page read; empty: only its size is looked at
        int rowsOnPage;
    };
    // Having no runs still makes one page, not zero. An index past the end is pulled back: index 5
    // with 16 runs gives the same row as index 1.
    const Case cases[] = {
        {"no runs", 0, 0, false, 1, {}, 0},
        {"fifteen runs fit one page", 15, 0, false, 1, {}, 15},
        {"the sixteenth opens a second page with one row", 16, 1, false, 2, {QStringLiteral("PRD-00001")}, 1},
        {"ascending, the second page holds the last", 16, 1, true, 2, {QStringLiteral("PRD-00016")}, 1},
        {"a page past the end is the last page", 16, 5, false, 2, {QStringLiteral("PRD-00001")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh business for each case keeps the runs of the case before out of its total.
        // Because of that the ids may also start again at run-1.
        freshBusiness();
        m_runs = 0;
        addWarehouse(QStringLiteral("other-w"), false, QStringLiteral("other-tenant"));
        // This number sorts above all the others. A read that forgot the tenant would put it first
        // in descending order and raise the total by one, so even the case without runs would
        // notice.
        addRun(QStringLiteral("PRD-99999"), 1, 1, std::nullopt, QStringLiteral("other-tenant"));
        // The zeros in front matter because numbers are compared as text: without them PRD-10
        // would sort before PRD-2.
        for (int i = 1; i <= c.runs; ++i)
            addRun(QStringLiteral("PRD-%1").arg(i, 5, 10, QLatin1Char('0')));
        const ManualProductionPage read = page(c.ascending, c.page);
        EXPECT_EQ(read.slice.total, c.runs);
        EXPECT_EQ(read.slice.pageCount, c.pageCount);
        // Exactly 15 runs need no pager; 16 do.
        EXPECT_EQ(read.slice.needsPager(), c.runs > 15);
        EXPECT_EQ(read.slice.rows.size(), c.rowsOnPage);
        if (!c.numbers.isEmpty()) {
            EXPECT_EQ(numbersOf(read), c.numbers);
        }
        EXPECT_FALSE(numbersOf(read).contains(QStringLiteral("PRD-99999")));
    }
}

// Compared by character code, a capital P comes before a small p, and prd-00010 would land after
// PRD-00011. Lower-casing both sides puts it between 9 and 11, which is what the two expected
// lists say.
TEST_F(ManualProductionRegisterTest, TheOrderComparesLowerCasedNumbersAndIsKeptOnThisComputer)
{
    addRun(QStringLiteral("prd-00010"));
    addRun(QStringLiteral("PRD-00009"));
    addRun(QStringLiteral("PRD-00011"));
    // An empty stored value stands for a computer on which no order was ever chosen.
    struct Case {
        const char* name;
        std::optional<QString> stored;
        bool ascending;
        QStringList numbers;
    };
    const QStringList up{QStringLiteral("PRD-00009"), QStringLiteral("prd-00010"), QStringLiteral("PRD-00011")};
    const QStringList down{QStringLiteral("PRD-00011"), QStringLiteral("prd-00010"), QStringLiteral("PRD-00009")};
    const Case cases[] = {
        {"nothing stored: descending", std::nullopt, false, down},
        {"\"1\": ascending", QStringLiteral("1"), true, up},
        {"\"0\": descending", QStringLiteral("0"), false, down},
        {"anything else: descending", QStringLiteral("true"), false, down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().setPref(ManualProductionState::sortPrefKey(), c.stored);
        // A new state for each case, so the order can come from nothing but the stored preference.
        ManualProductionState state;
        state.applySortPref(db().getPref(ManualProductionState::sortPrefKey()));
        EXPECT_EQ(state.sortAsc(), c.ascending);
        EXPECT_EQ(numbersOf(page(state.filter(tenant).ascending)), c.numbers);
    }

    // The key is pinned letter by letter: under another key, an order already stored on a computer
    // would no longer be found.
    EXPECT_EQ(ManualProductionState::sortPrefKey(), QStringLiteral("sort_asc__ManualProductionScreenState"));
    // The last case left "true" in the preference. It is taken away so that the toggling below
    // starts from the descending default.
    db().setPref(ManualProductionState::sortPrefKey(), std::nullopt);
    ManualProductionState state;
    state.applySortPref(db().getPref(ManualProductionState::sortPrefKey()));
    // Asked once with the result dropped, as a first load would do, before the page is turned to
    // the second one.
    state.pageToLoad();
    state.setPage(1);
    // The call does two things: it flips the order in the state and returns the text to store for
    // it. From descending it gives "1", and the next call gives "0".
    EXPECT_EQ(state.toggledSortPref(), QStringLiteral("1"));
    EXPECT_TRUE(state.sortAsc());
    // Sorting again keeps the page.
    EXPECT_EQ(state.pageToLoad(), 1);
    EXPECT_EQ(state.toggledSortPref(), QStringLiteral("0"));
    EXPECT_FALSE(state.sortAsc());
}

TEST_F(ManualProductionRegisterTest, TheCountComesFromTheKeptCountsWhoeverWrites)
{
    addRun(QStringLiteral("PRD-00001"));
    addRun(QStringLiteral("PRD-00002"));
    // Raw SQL goes past the typed tables. A count kept up by their insert and delete calls alone
    // would still say 2 here.
    db().customStatement(QStringLiteral("DELETE FROM production_entries WHERE production_number = 'PRD-00001'"));
    // Two runs added and one deleted leave 1, asked first from the count helper and then through
    // the page's total.
    EXPECT_EQ(countedRows(db(), productionEntryCounts(), {tenant}, {}), 1);
    EXPECT_EQ(page(false).slice.total, 1);
    // The page walks the number index, never the whole table.
    const auto plan = db().customSelect(QStringLiteral("EXPLAIN QUERY PLAN SELECT e.id FROM production_entries e WHERE e.tenant_id = ? "
                                                       "ORDER BY lower(e.production_number) DESC, e.rowid DESC LIMIT 15"),
                                        {tenant});
    QString steps;
    // SQLite puts the readable text of a plan step in the last column.
    for (const auto& row : plan.rows)
        steps += row.back().toText() + u'\n';
    // The query is spelled out in this test, so a change to the page's own SQL has to be repeated
    // in it for the check to keep its meaning.
    EXPECT_TRUE(steps.contains(QStringLiteral("idx_production_entries_number"))) << steps.toStdString();
    // SQLite reports a temporary B-tree when it has to sort the rows itself. Without one the index
    // already delivers the order, including the rowid that separates equal numbers, and reading
    // can stop after 15 rows.
    EXPECT_FALSE(steps.contains(QStringLiteral("TEMP B-TREE"))) << steps.toStdString();
}

// The currency code has three outcomes: a run's own currency gives its code, a run without one
// falls back to the base currency, and an id that matches no currency leaves the code and its dot
// away.
TEST_F(ManualProductionRegisterTest, ARowShowsItsDifferenceRedBeyondHalfACentAndItsCurrencyCode)
{
    addCurrency(QStringLiteral("c-afn"), QStringLiteral("AFN"), true);
    addCurrency(QStringLiteral("c-usd"), QStringLiteral("USD"), false);
    struct Case {
        const char* name;
        double raw;
        double produced;
        std::optional<QString> currency;
        QString difference;
        bool standsOut;
        QString subtitle;
    };
    // The difference is produced less raw. 0.004 is shown as 0.00 and stays plain, 0.006 rounds to
    // 0.01 and stands out, and -0.01 shows that the sign makes no difference to the limit.
    const Case cases[] = {
        {"100.004 against 100", 100.0, 100.004, QStringLiteral("c-usd"), QStringLiteral("0.00"), false,
         QStringLiteral("2024-03-07 \u00B7 USD")},
        {"100.006 against 100", 100.0, 100.006, std::nullopt, QStringLiteral("0.01"), true, QStringLiteral("2024-03-07 \u00B7 AFN")},
        {"-0.01", 100.0, 99.99, QStringLiteral("c-gone"), QStringLiteral("-0.01"), true, QStringLiteral("2024-03-07")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves one run per case, so the row at index 0 is the one the case describes.
        db().customStatement(QStringLiteral("DELETE FROM production_entries"));
        addRun(QStringLiteral("PRD-00001"), c.raw, c.produced, c.currency);
        // value(0) gives a default row when the page is empty, so a failed read shows up in the
        // expectations instead of as an access out of range.
        const ManualProductionRow row = page(false).slice.rows.value(0);
        EXPECT_EQ(ManualProductionState::amount(ManualProductionState::differenceOf(row.entry)), c.difference);
        EXPECT_EQ(ManualProductionState::differenceStandsOut(row.entry), c.standsOut);
        EXPECT_EQ(ManualProductionState::subtitleOf(row), c.subtitle);
    }
}

// The default warehouse is set for the raw and the output side alike. No run exists in this test,
// so the proposed number is the first one.
TEST_F(ManualProductionRegisterTest, TheReferenceProposesTheNextNumberAndTheDefaultWarehouse)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, bool>> warehouses; // id, default
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"the one marked default", {{QStringLiteral("a"), false}, {QStringLiteral("b"), true}}, QStringLiteral("b")},
        {"no default: the first read", {{QStringLiteral("a"), false}, {QStringLiteral("b"), false}}, QStringLiteral("a")},
        {"no warehouse: the rows keep theirs", {}, QStringLiteral("kept")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the fixture set up, so the case's own list is all there is to read.
        db().customStatement(QStringLiteral("DELETE FROM warehouses"));
        for (const auto& [id, isDefault] : c.warehouses)
            addWarehouse(id, isDefault);
        ManualProductionState state;
        // Both sides get a value before the reference arrives. Without it the last case couldn't
        // tell a warehouse left alone from one that was emptied.
        state.setRawWarehouseId(QStringLiteral("kept"));
        state.setOutWarehouseId(QStringLiteral("kept"));
        // A new state counts as loading until setReference hands it the data.
        EXPECT_TRUE(state.loading());
        state.setReference(loadProductionReference(db(), tenant));
        EXPECT_FALSE(state.loading());
        EXPECT_EQ(state.rawWarehouseId(), c.expected);
        EXPECT_EQ(state.outWarehouseId(), c.expected);
        EXPECT_EQ(state.numberText(), QStringLiteral("PRD-00001"));
    }
}

// Counting the runs would go wrong here: after the deletion two are left, and 2 + 1 would propose
// PRD-00003, which is still in use. The expected PRD-00004 follows the highest number instead.
TEST_F(ManualProductionRegisterTest, AfterADeletionTheProposalIsNoNumberStillInUse)
{
    receive(flour, w1, 100, 2, 1);
    // Posts through the service, since the deletion below goes through it too. A run uses 1 flour
    // and puts all of its cost on 1 bread.
    const auto post = [&](const QString& number) {
        ManualRunRequest run = request({rawLine(flour, db().inventoryLots().select({}).front().id, 1)}, {outputLine(bread, 1, 100)}, number);
        return service().post(run).id;
    };
    post(QStringLiteral("PRD-00001"));
    // The middle run is the one to delete, so a gap opens below the highest number.
    const QString second = post(QStringLiteral("PRD-00002"));
    post(QStringLiteral("PRD-00003"));
    EXPECT_EQ(loadProductionReference(db(), tenant).proposedNumber, QStringLiteral("PRD-00004"));
    service().remove(second);
    EXPECT_EQ(loadProductionReference(db(), tenant).proposedNumber, QStringLiteral("PRD-00004"));
    EXPECT_EQ(page(true).slice.total, 2);
}

// The lines hold quantities in the base unit, here the piece, and the texts convert them. 2400
// pieces at 24 to the box are 100 boxes, 48 are 2 and 24 are 1.
TEST_F(ManualProductionRegisterTest, ALineShowsItsQuantityInItsUnitAndNamesWhatIsNotLoaded)
{
    for (const auto& [unit, name] : {std::pair{"u-bx", "Box"}, {"u-pc", "Piece"}})
        db().units().insert(UnitsCompanion::insert(QString::fromLatin1(unit), tenant, QString::fromLatin1(name)));
    auto row = ProductsCompanion::insert(QStringLiteral("tea"), tenant, QStringLiteral("Tea"));
    row.unitId = std::optional<QString>(QStringLiteral("u-pc"));
    row.unit2Id = std::optional<QString>(QStringLiteral("u-bx"));
    row.unit2Factor = 24.0;
    db().products().insert(row);
    ManualProductionState state;
    // The names and units come from this reference, so it has to be loaded after the product and
    // its units were inserted.
    state.setReference(loadProductionReference(db(), tenant));

    ProductionRawLine boxed;
    boxed.productId = QStringLiteral("tea");
    boxed.warehouseId = w1;
    boxed.qtyUsed = 2400;
    boxed.qtyRecycle = 48;
    boxed.qtyDamage = 24;
    boxed.totalCost = 1234.5;
    boxed.unitId = QStringLiteral("u-bx");
    boxed.unitFactor = 24;
    // Has neither a unit nor a usable factor of its own. Its expected text equals that of the
    // boxed line: 2400 / 24 = 100.00 Box, taken from the product's second unit.
    ProductionRawLine noFactor = boxed;
    noFactor.unitId.reset();
    noFactor.unitFactor = 0;
    // Still carries the box unit and factor 24, but without its product the quantity stays at
    // 2400.00 and no unit is named. A dash stands in for each name.
    ProductionRawLine gone = boxed;
    gone.productId = QStringLiteral("deleted");
    gone.warehouseId = QStringLiteral("w-gone");
    struct Case {
        const char* name;
        ProductionRawLine line;
        QString title;
        QString detail;
    };
    const Case cases[] = {
        {"2,400 base units at factor 24", boxed, QStringLiteral("Tea \u00B7 Store w1"),
         QStringLiteral("Qty Used 100.00 Box  \u00B7  Recycle 2.00  \u00B7  Damage 1.00  \u00B7  Cost 1234.50")},
        {"factor 0 counts in unit one", noFactor, QStringLiteral("Tea \u00B7 Store w1"),
         QStringLiteral("Qty Used 100.00 Box  \u00B7  Recycle 2.00  \u00B7  Damage 1.00  \u00B7  Cost 1234.50")},
        {"a product and warehouse not loaded", gone, QStringLiteral("\u2014 \u00B7 \u2014"),
         QStringLiteral("Qty Used 2400.00  \u00B7  Recycle 48.00  \u00B7  Damage 24.00  \u00B7  Cost 1234.50")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ManualProductionState::DetailLine line = state.rawDetail(c.line);
        EXPECT_EQ(line.title, c.title);
        EXPECT_EQ(line.detail, c.detail);
    }

    // A produced line adds its batch number as a third part of the title. Factor 1 leaves the 48
    // pieces as they are.
    ProductionOutputLine made;
    made.productId = QStringLiteral("tea");
    made.warehouseId = w1;
    made.batchNumber = QStringLiteral("B-7");
    made.qty = 48;
    made.totalCost = 98.5;
    made.unitId = QStringLiteral("u-pc");
    made.unitFactor = 1;
    const ManualProductionState::DetailLine out = state.outputDetail(made);
    EXPECT_EQ(out.title, QStringLiteral("Tea \u00B7 Store w1 \u00B7 B-7"));
    EXPECT_EQ(out.detail, QStringLiteral("Quantity 48.00 Piece  \u00B7  Cost 98.50"));

    // This entry is in no table, and its totals differ on purpose from the 1234.50 on the raw
    // lines. The difference of 98.50 - 100.00 = -1.50 checked at the end therefore shows that the
    // voucher takes its totals from the entry, not by adding up lines.
    ProductionEntry entry;
    entry.productionNumber = QStringLiteral("PRD-00007");
    entry.totalRawCost = 100;
    entry.totalProducedCost = 98.5;
    const ManualProductionVoucher voucher = state.voucherOf(entry, ManualRunLines{{boxed, gone}, {made}}, QString());
    // Stops the test when the size is wrong, because the lines are read by index from here on.
    ASSERT_EQ(voucher.raw.size(), 2);
    EXPECT_EQ(voucher.raw[0].unit, QStringLiteral("Box"));
    EXPECT_DOUBLE_EQ(voucher.raw[0].qty, 100.0);
    EXPECT_DOUBLE_EQ(voucher.raw[0].recycle, 2.0);
    EXPECT_EQ(voucher.raw[1].item, QStringLiteral("\u2014"));
    // The voucher treats an unknown product as the detail does: an empty unit beside the
    // unconverted quantity.
    EXPECT_EQ(voucher.raw[1].unit, QString());
    EXPECT_DOUBLE_EQ(voucher.raw[1].qty, 2400.0);
    EXPECT_EQ(voucher.output.value(0).unit, QStringLiteral("Piece"));
    EXPECT_EQ(ManualProductionState::amount(voucher.totalProducedCost - voucher.totalRawCost), QStringLiteral("-1.50"));
}
