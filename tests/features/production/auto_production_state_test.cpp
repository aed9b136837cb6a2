// The preparation of an automatic run without widgets, on real encrypted business files: a
// formula loaded into drafts, scaled from the main quantity, previewed at the lots' costs in the
// run currency, the totals, the answers of slow reads in any order, and the request the post
// sends compared with what the service stores.
#include "domain/production/auto_production_fixture.h"
#include "features/production/auto_production_state.h"
#include "features/production/production_queries.h"

namespace {

// Drives the state without waiting for background reads. A step that needs data hands out a job
// with a ticket; the test runs the matching read itself and gives the answer back with that
// ticket, so a test decides which answer arrives first.
class AutoProductionStateTest : public AutoProductionTest {
protected:
    // Tests that loop over whole businesses assign a new state after freshBusiness; otherwise
    // drafts and typed texts of one case would reach the next.
    AutomaticProductionState m_state;

    // The screen's load: products, warehouses, currencies, the tenant's formulas and its pool.
    void load() { m_state.applyReference(loadAutoProductionReference(db(), tenant)); }
    // A formula: main bread, raw items (product, qty, cost, unit factor) and by-products
    // (product, qty, percent).
    QString addFormula(double primaryQty, const std::vector<std::tuple<QString, double, double, double>>& raws,
                       const std::vector<std::tuple<QString, double, double>>& outputs)
    {
        FormulaEntry entry;
        entry.name = QStringLiteral("F");
        entry.primaryProductId = bread;
        entry.primaryQty = primaryQty;
        // A factor above 0 gives the line the unit u-dz with that factor; 0 leaves it without a
        // unit, so the quantity counts in base units.
        for (const auto& [product, qty, cost, factor] : raws)
            entry.rawItems.push_back(FormulaRawItemEntry{product, qty, cost,
                                                         factor > 0 ? std::optional<QString>(QStringLiteral("u-dz")) : std::nullopt, factor});
        for (const auto& [product, qty, percent] : outputs)
            entry.outputItems.push_back(FormulaOutputItemEntry{product, qty, percent, 0, std::nullopt, 0});
        return ProductionFormulaService(db(), tenant, clock, [] {}).saveFormula(entry);
    }
    // Chooses the formula and lets its reads arrive in order.
    void choose(const QString& id)
    {
        // Comes first because the formula read uses the loaded products and warehouses, and a
        // formula not in the loaded list gives no job. The formula must therefore be saved before
        // choose is called.
        load();
        const std::optional<AutoFormulaJob> job = m_state._selectRelation(id);
        ASSERT_TRUE(job.has_value());
        const std::optional<AutoPreviewJob> preview
            = m_state.applyFormulaRead(job->ticket, readAutoFormula(db(), tenant, id, m_state._products, m_state._warehouses));
        ASSERT_TRUE(preview.has_value());
        ASSERT_TRUE(m_state.applyPreviewCosts(preview->ticket, readAutoPreviewCosts(db(), *preview)));
    }
    // Ignores whether the answer was accepted. A test about late answers calls applyPreviewCosts
    // itself and checks the result.
    void refresh(const AutoPreviewJob& job) { m_state.applyPreviewCosts(job.ticket, readAutoPreviewCosts(db(), job)); }
    std::vector<double> rawQuantities() const
    {
        std::vector<double> q;
        for (const auto& d : m_state._rawDrafts)
            q.push_back(d.qty);
        return q;
    }
    std::vector<double> outQuantities() const
    {
        std::vector<double> q;
        for (const auto& d : m_state._outDrafts)
            q.push_back(d.qty);
        return q;
    }
};

} // namespace

// The ratio is the typed quantity over the formula's: 25 / 10 = 2.5 turns flour 4 into 10, sugar 2
// into 5 and cake 2 into 5. Without a usable quantity on either side the drafts keep the formula's
// figures.
TEST_F(AutoProductionStateTest, TheMainQuantityScalesEveryDraftByTheFormulasRatio)
{
    const struct {
        const char* name;
        double primaryQty;
        QString typed;
        std::vector<double> raw;
        std::vector<double> out;
        // What the main draft holds afterwards. A typed 25 is kept even where the stored 1e-9
        // allows no ratio, while text that is no number leaves the 10.
        double mainQty;
    } cases[] = {
        {"10 to 25 scales 4 to 10 and 2 to 5", 10, QStringLiteral("25"), {10, 5}, {5}, 25},
        {"a fraction of the formula", 10, QStringLiteral("2.5"), {1, 0.5}, {0.5}, 2.5},
        {"a stored main quantity at 1e-9 scales nothing", 1e-9, QStringLiteral("25"), {4, 2}, {2}, 25},
        {"text is no quantity", 10, QStringLiteral("abc"), {4, 2}, {2}, 10},
        {"an empty field is no quantity", 10, QString(), {4, 2}, {2}, 10},
        {"inf is no quantity", 10, QStringLiteral("inf"), {4, 2}, {2}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        m_state = AutomaticProductionState();
        const QString id = addFormula(c.primaryQty, {{flour, 4, 0, 0}, {sugar, 2, 0, 0}}, {{cake, 2, 30}});
        choose(id);
        m_state._onPrimaryQtyChanged(c.typed);
        // The field keeps the typed text even when no draft follows it; a later post judges that
        // text, not the last good quantity.
        EXPECT_EQ(m_state._primaryQtyCtrl, c.typed);
        EXPECT_EQ(rawQuantities(), c.raw);
        EXPECT_EQ(outQuantities(), c.out);
        EXPECT_EQ(m_state._primaryDraft->qty, c.mainQty);
        // baseQty stays the formula's own quantity, so typing does not move the figure that the
        // ratio divides by.
        EXPECT_EQ(m_state._primaryDraft->baseQty, c.primaryQty);
    }
}

// The raw items differ in where they are held: flour in w2, nuts in w1, sugar nowhere, and "gone"
// is no product at all. The main product and the by-products go into stock, so they are given a
// warehouse without having any there.
TEST_F(AutoProductionStateTest, AChoiceBuildsDraftsWithUnitsWarehousesAndTheMainShare)
{
    addDozenProduct(QStringLiteral("nuts"));
    receive(flour, w2, 5, 1, 1);
    receive(QStringLiteral("nuts"), w1, 100, 1, 1);
    // Flour's own formula cost of 3 gives way to its lot at 1. Were it used, the raw cost would be
    // 12 + 12 + 1 = 25.00 and not 17.00.
    const QString id = addFormula(2.5, {{flour, 4, 3, 0}, {QStringLiteral("nuts"), 1, 0, 12}, {sugar, 1, 0, 0}, {QStringLiteral("gone"), 1, 0, 0}},
                                  {{cake, 2, 30}, {crumbs, 1, 20}});
    choose(id);
    ASSERT_TRUE(m_state._primaryDraft.has_value());
    EXPECT_EQ(m_state._primaryQtyCtrl, "2.50");
    EXPECT_EQ(m_state._primaryDraft->warehouseId, w1) << "the default warehouse";
    EXPECT_EQ(m_state._primaryDraft->warehouses.size(), 2u);
    // A product no longer there is left out; one without stock gets no warehouse.
    ASSERT_EQ(m_state._rawDrafts.size(), 3u);
    EXPECT_EQ(m_state._rawDrafts[0].warehouseId, w2) << "the warehouse that holds flour";
    EXPECT_EQ(m_state._rawDrafts[0].warehouses.size(), 1u);
    // One unit of nuts counts as 12 base units, which is the 12 in the raw cost below.
    EXPECT_EQ(m_state._rawDrafts[1].unit->factor, 12);
    EXPECT_EQ(m_state._rawDrafts[2].warehouseId, std::nullopt);
    EXPECT_TRUE(m_state._rawDrafts[2].warehouses.empty());
    EXPECT_EQ(m_state._outDrafts[0].warehouseId, w1);
    // The main product takes what the by-products leave: 100 - 30 - 20 = 50.
    EXPECT_EQ(m_state._primaryCostPercent(), 50);
    // Flour 4 at 1 from w2, nuts 12 at 1, sugar 1 at its purchase price of 1.
    EXPECT_EQ(m_state._rawCostCtrl, "17.00");

    // With negative stock allowed sugar is offered every warehouse and takes the first.
    allowNegativeStock();
    choose(id);
    EXPECT_EQ(m_state._rawDrafts[2].warehouses.size(), 2u);
    EXPECT_EQ(m_state._rawDrafts[2].warehouseId, w1);

    // Shares of 70 and 50 leave the main product nothing, not -20.
    m_state._outDrafts[0].costPercent = 70;
    m_state._outDrafts[1].costPercent = 50;
    EXPECT_EQ(m_state._primaryCostPercent(), 0);
    // A formula of none clears the drafts; one not in the list reads nothing.
    EXPECT_FALSE(m_state._selectRelation(std::nullopt).has_value());
    EXPECT_FALSE(m_state._primaryDraft.has_value());
    EXPECT_FALSE(m_state._selectRelation(QStringLiteral("no-such-formula")).has_value());
    // Without a main draft the state refuses by itself and names a key, before the service is
    // asked.
    EXPECT_EQ(m_state.beginPost().refusalKey, "selectItem");
}

// The average is weighted by quantity: (10 × 2 + 30 × 3) / 40 = 2.75, where the plain mean of the
// two costs would be 2.50. The formula's 9 and the price of 7 differ from it and from each other,
// so the result tells which source was used.
TEST_F(AutoProductionStateTest, ThePreviewCostIsTheWarehousesAverageThenTheFallbacks)
{
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> lots; // in w1
        double formulaCost;
        double purchasePrice;
        double expected;
    } cases[] = {
        {"10 at 2.00 and 30 at 3.00", {{10, 2}, {30, 3}}, 9, 7, 2.75},
        {"no lot: the formula's cost", {}, 9, 7, 9},
        {"no lot nor formula cost: the purchase price", {}, 0, 7, 7},
        {"nothing at all", {}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        m_state = AutomaticProductionState();
        for (const auto& [qty, cost] : c.lots)
            receive(flour, w1, qty, cost, 1);
        // Counting it would lift the first case to (110 + 5000) / 140 = 36.50.
        receive(flour, w2, 100, 50, 1); // another warehouse's lot counts for nothing
        db().customStatement(QStringLiteral("UPDATE products SET purchase_price = ? WHERE id = 'flour'"), {c.purchasePrice});
        choose(addFormula(1, {{flour, 1, c.formulaCost, 0}}, {}));
        // Where w1 has no lot, the choice takes w2, which holds flour. Setting w1 prices the line
        // in the warehouse under test.
        refresh(m_state.setRawWarehouse(0, w1));
        EXPECT_DOUBLE_EQ(m_state._rawDrafts[0].previewUnitCost, c.expected);
    }
}

// Lots are costed in the base currency and divided by the rate: 400 × 2 = 800, at 80 a euro 10.00.
// A rate of 0, no currency and an unknown one leave the 800 undivided.
TEST_F(AutoProductionStateTest, TheRawCostFollowsTheCurrencyUntilTheUserTypesIt)
{
    addCurrency(QStringLiteral("EUR"), 80, false);
    addCurrency(QStringLiteral("USD"), 0, false);
    addCurrency(QStringLiteral("AFN"), 1, true);
    receive(flour, w1, 400, 2, 1);
    const QString id = addFormula(10, {{flour, 400, 0, 0}}, {{cake, 1, 25}});
    choose(id);
    EXPECT_EQ(m_state._rawCostCtrl, "800.00");
    const struct {
        std::optional<QString> currency;
        const char* rawCost;
    } currencies[] = {{QStringLiteral("cur-EUR"), "10.00"}, {QStringLiteral("cur-USD"), "800.00"}, {QStringLiteral("cur-AFN"), "800.00"},
                      {std::nullopt, "800.00"}, {QStringLiteral("gone"), "800.00"}};
    for (const auto& c : currencies) {
        SCOPED_TRACE(c.currency.value_or(QStringLiteral("none")).toStdString());
        refresh(m_state.setCurrency(c.currency));
        EXPECT_EQ(m_state._rawCostCtrl, c.rawCost);
    }
    refresh(m_state.setCurrency(QStringLiteral("cur-EUR")));
    // Typed in the run's currency, so 10 + 2 = 12 in euros; cake's 25 % is 3 and bread keeps 9.
    m_state._expensesUseCtrl = QStringLiteral("2");
    EXPECT_DOUBLE_EQ(m_state._totalRealCost(), 12);
    EXPECT_DOUBLE_EQ(m_state._primaryCost(), 9);
    EXPECT_DOUBLE_EQ(m_state._outLineCost(m_state._outDrafts[0]), 3);
    EXPECT_DOUBLE_EQ(m_state.rawDraftPreviewCost(m_state._rawDrafts[0]), 10);

    // 500 typed is kept across scaling, a warehouse and a currency change.
    m_state.setRawCostText(QStringLiteral("500"));
    m_state._onPrimaryQtyChanged(QStringLiteral("20"));
    refresh(m_state.setRawWarehouse(0, w2));
    refresh(m_state.setCurrency(std::nullopt));
    EXPECT_EQ(m_state._rawCostCtrl, "500");
    // Only the cost stands still; the quantity goes on scaling, 400 × 20 / 10 = 800.
    EXPECT_EQ(m_state._rawDrafts[0].qty, 800);
    // Text in the totals counts as 0 on screen.
    m_state._expensesUseCtrl = QStringLiteral("abc");
    EXPECT_EQ(m_state._totalExpensesUse(), 0);
    // A new choice replaces it.
    refresh(m_state.setRawWarehouse(0, w1));
    choose(id);
    // With the flag cleared the typed 500 no longer holds and the cost follows the lots again, 400
    // × 2 = 800.
    EXPECT_FALSE(m_state._rawCostEdited);
    EXPECT_EQ(m_state._rawCostCtrl, "800.00");
    EXPECT_EQ(m_state._expensesUseCtrl, "0");
}

// The ticket decides, not the moment an answer arrives: a newer choice or refresh makes the
// earlier ticket stale, and a stale answer is dropped without touching the drafts.
TEST_F(AutoProductionStateTest, OnlyTheNewestChoiceAndTheNewestRefreshAreKept)
{
    // The costs differ by warehouse so that the kept answer can be told: flour 3 gives 6.00 from
    // w1 and 18.00 from w2.
    receive(flour, w1, 10, 2, 1);
    receive(flour, w2, 10, 6, 1);
    const QString first = addFormula(1, {{flour, 1, 0, 0}, {sugar, 1, 0, 0}}, {{cake, 1, 10}});
    const QString second = addFormula(1, {{flour, 3, 0, 0}}, {});
    // load is used without choose, because choose would answer the first choice before the second
    // is made.
    load();
    const AutoFormulaJob a = *m_state._selectRelation(first);
    const AutoFormulaJob b = *m_state._selectRelation(second);
    const AutoFormulaRead readB = readAutoFormula(db(), tenant, second, m_state._products, m_state._warehouses);
    const AutoFormulaRead readA = readAutoFormula(db(), tenant, first, m_state._products, m_state._warehouses);
    const std::optional<AutoPreviewJob> previewB = m_state.applyFormulaRead(b.ticket, readB);
    EXPECT_FALSE(m_state.applyFormulaRead(a.ticket, readA).has_value()) << "an older choice arriving late is dropped";
    // The first formula has two raw lines and a cake; one raw line and no output show that the
    // second's drafts are untouched.
    ASSERT_EQ(m_state._rawDrafts.size(), 1u);
    EXPECT_TRUE(m_state._outDrafts.empty());
    ASSERT_TRUE(previewB.has_value());

    // Two refreshes: w2 then w1. The older answer arriving last changes nothing.
    const AutoPreviewJob toW2 = m_state.setRawWarehouse(0, w2);
    const AutoPreviewJob toW1 = m_state.setRawWarehouse(0, w1);
    EXPECT_TRUE(m_state.applyPreviewCosts(toW1.ticket, readAutoPreviewCosts(db(), toW1)));
    EXPECT_FALSE(m_state.applyPreviewCosts(toW2.ticket, readAutoPreviewCosts(db(), toW2)));
    // previewB comes from before both warehouse changes, so its ticket is stale too, although it
    // belongs to the formula still chosen.
    EXPECT_FALSE(m_state.applyPreviewCosts(previewB->ticket, readAutoPreviewCosts(db(), *previewB)));
    EXPECT_EQ(m_state._rawDrafts[0].previewUnitCost, 2);
    EXPECT_EQ(m_state._rawCostCtrl, "6.00");
}

// The text in the field is rounded, and the post works from the cost behind it. 3 × 333.337 =
// 1000.011, stored as 1000.01, and divided by 80 it shows as 12.50.
TEST_F(AutoProductionStateTest, ARunPreparedHerePostsWhatTheServiceStoresWithoutLostCents)
{
    addCurrency(QStringLiteral("EUR"), 80, false);
    receive(flour, w1, 3, 333.337, 1);
    addExpense(500);
    relationId = addFormula(1, {{flour, 3, 0, 0}}, {{cake, 1, 25}});
    choose(relationId);
    refresh(m_state.setCurrency(QStringLiteral("cur-EUR")));
    // The field shows 12.50 in euros; 12.50 × 80 would post 1,000.00 and lose a cent.
    EXPECT_EQ(m_state._rawCostCtrl, "12.50");
    // 2.5 euros become 200 of the base currency, within the pool of 500.
    m_state._expensesUseCtrl = QStringLiteral("2.5");
    m_state._numberCtrl = QStringLiteral("APRD-00001");
    m_state._outDrafts[0].damageCtrl = QStringLiteral("abc");
    // Letters in a damage field are refused by the service, not posted as 0.
    EXPECT_EQ(autoRefusalOf([&] { autoService().post(*m_state.beginPost().request); }), "numberNotFinite");
    // The refused post left nothing behind: the same number now goes through, and the entry below
    // is the only row.
    m_state._outDrafts[0].damageCtrl = QStringLiteral("0");
    autoService().post(*m_state.beginPost().request);
    // The currency is kept beside amounts in the base currency: 200 of expenses and 1000.01 of raw
    // material make 1200.01.
    EXPECT_EQ(autoEntryRows(), (std::vector<std::string>{"APRD-00001|1|cur-EUR|200|1000.01|0|1200.01|1200.01|1"}));
    // Shares of 75 and 25 % of 1200.01 are 900.0075 and 300.0025; stored as 900.01 and 300 they
    // still add up to 1200.01.
    EXPECT_EQ(autoOutputRows(), (std::vector<std::string>{"bread|w1|1|1|0|0|75|900.01|900.01|null|1",
                                                          "cake|w1|1|1|0|0|25|300|300|null|1"}));
    // Only the absorbed expenses move in the journal, 200 in each column; the raw material's
    // 1000.01 adds no line.
    EXPECT_TRUE(journalLines() == (std::vector<std::string>{"1300|200|0", "5650|0|200"}));
    // Letters in the main quantity are refused too.
    m_state._onPrimaryQtyChanged(QStringLiteral("x"));
    EXPECT_EQ(autoRefusalOf([&] { autoService().post(*m_state.beginPost().request); }), "numberNotFinite");
}

// The free pool is the expenses less what runs have absorbed, 300 - 120 = 180. The total itself
// stays 300 after a post.
TEST_F(AutoProductionStateTest, TheLoadBringsThePoolAndTheNextNumberAndKeepsATypedOne)
{
    addExpense(300);
    // Another tenant's expense; counted in, the pool would be 5300.
    addExpense(5000, std::nullopt, QStringLiteral("tenant-b"));
    receive(flour, w1, 100, 1, 1);
    relationId = addFormula(1, {{flour, 1, 0, 0}}, {});
    load();
    EXPECT_FALSE(m_state._loading);
    EXPECT_EQ(m_state._numberCtrl, "APRD-00001");
    EXPECT_EQ(m_state.freeExpensePool(), 300);
    EXPECT_EQ(m_state._relations.size(), 1u);
    choose(relationId);
    m_state._expensesUseCtrl = QStringLiteral("120");
    autoService().post(*m_state.beginPost().request);
    load();
    EXPECT_EQ(m_state._numberCtrl, "APRD-00002");
    EXPECT_EQ(m_state._expensesTotal, 300);
    EXPECT_EQ(m_state._expensesAbsorbed, 120);
    // A number the user typed survives the reload; asking for more than is left is refused.
    m_state._numberCtrl = QStringLiteral("BATCH-7");
    // A number the state proposed itself is replaced on reload, as APRD-00001 was by APRD-00002.
    load();
    EXPECT_EQ(m_state._numberCtrl, "BATCH-7");
    choose(relationId);
    // Set after choose, because a choice puts the field back to 0. One cent above the 180 left is
    // already too much.
    m_state._expensesUseCtrl = QStringLiteral("180.01");
    EXPECT_EQ(autoRefusalOf([&] { autoService().post(*m_state.beginPost().request); }), "expensesUseExceedsAvailable");
    m_state.applyPool(expensePoolFigures(db(), tenant));
    EXPECT_EQ(m_state.freeExpensePool(), 180);
}

TEST_F(AutoProductionStateTest, TheFormulaPickerAndTheCurrencyCellsNameWhatIsLoaded)
{
    const auto relation = [](const char* name, const QString& mainProduct) {
        ProductionRawRelation r;
        r.name = QString::fromUtf8(name);
        r.primaryProductId = mainProduct;
        return r;
    };
    load();
    const struct {
        const char* name;
        ProductionRawRelation relation;
        const char* label;
    } formulas[] = {
        {"its own name", relation("Bread daily", bread), "Bread daily"},
        {"an empty name: the main product's", relation("", bread), "Product bread"},
        {"blank counts as empty", relation("  ", cake), "Product cake"},
        {"a main product not loaded", relation("", QStringLiteral("gone")), "\u2014"},
    };
    for (const auto& c : formulas) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_state.formulaLabel(c.relation), QString::fromUtf8(c.label));
    }

    const auto currency = [](const char* id, const char* code, bool isBase) {
        Currency c;
        c.id = QString::fromLatin1(id);
        c.code = QString::fromLatin1(code);
        c.isBase = isBase;
        return c;
    };
    // A chosen currency that is not loaded gives no code and not the base's: showing AFN beside an
    // amount kept in another currency would misname it.
    const struct {
        const char* name;
        std::vector<Currency> loaded;
        std::optional<QString> chosen;
        const char* code;
    } codes[] = {
        {"the base when none is chosen", {currency("c-usd", "USD", false), currency("c-afn", "AFN", true)}, std::nullopt, "AFN"},
        {"the chosen one", {currency("c-usd", "USD", false), currency("c-afn", "AFN", true)}, QStringLiteral("c-usd"), "USD"},
        {"no base marked", {currency("c-usd", "USD", false)}, std::nullopt, ""},
        {"a chosen one not loaded", {currency("c-afn", "AFN", true)}, QStringLiteral("c-eur"), ""},
    };
    for (const auto& c : codes) {
        SCOPED_TRACE(c.name);
        m_state._currencies = c.loaded;
        EXPECT_EQ(m_state._currencyCode(c.chosen), QString::fromLatin1(c.code));
    }
}

// The detail and the voucher name a stored line from the loaded lists: quantities in the line's
// unit (by its factor, else the product's unit one), the main raw item marked in the detail only,
// a product or warehouse not loaded as "—" with the stored base quantity and no unit.
TEST_F(AutoProductionStateTest, AStoredLineReadsInItsUnitAndMarksTheMainRawItemInTheDetailOnly)
{
    addDozenProduct(QStringLiteral("nuts"));
    // Added before load so that the unit's name is found. The factor comes from the line: 10 / 2.5
    // = 4 and 5 / 2.5 = 2.
    db().units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
    load();
    const auto rawLine = [](const char* product, const char* warehouse, bool primary, double used, double damage,
                            std::optional<QString> unit, double factor) {
        AutoProductionRawLine line;
        line.productId = QString::fromLatin1(product);
        line.warehouseId = QString::fromLatin1(warehouse);
        line.isPrimary = primary;
        line.qtyUsed = used;
        line.qtyDamage = damage;
        // The one cost used for the raw lines tells the two outputs apart: rounded to 12.35 in the
        // detail, left as 12.345 for the voucher.
        line.totalCost = 12.345;
        line.unitId = std::move(unit);
        line.unitFactor = factor;
        return line;
    };
    // Where the line has no factor the product's unit one divides: 288 / 144 = 2 gross. For a
    // product not loaded the stored 7.5 stays, not 7.5 / 2.5 = 3, since no unit is named beside
    // it.
    const struct {
        const char* name;
        AutoProductionRawLine line;
        const char* title;
        const char* detail;
        const char* voucherRow; // item|warehouse|unit|qty|damage|cost as printed
    } cases[] = {
        {"factor 2.5: 10 reads 4.00 of its unit", rawLine("flour", "w1", false, 10, 5, QStringLiteral("u-box"), 2.5), "Product flour · Store w1",
         "Qty Used 4.00 Box  ·  Damage 2.00  ·  Cost 12.35", "Product flour|Store w1|Box|4|2|12.345"},
        {"factor 0: through the product's unit one", rawLine("nuts", "w1", false, 288, 144, std::nullopt, 0), "Product nuts · Store w1",
         "Qty Used 2.00 Gross  ·  Damage 1.00  ·  Cost 12.35", "Product nuts|Store w1|Gross|2|1|12.345"},
        {"the main raw item is marked", rawLine("flour", "w2", true, 3, 0, std::nullopt, 0), "Product flour · Store w2 (Raw Item)",
         "Qty Used 3.00  ·  Damage 0.00  ·  Cost 12.35", "Product flour|Store w2||3|0|12.345"},
        {"a product and warehouse not loaded", rawLine("gone", "w9", false, 7.5, 0, QStringLiteral("u-box"), 2.5), "\u2014 · \u2014",
         "Qty Used 7.50  ·  Damage 0.00  ·  Cost 12.35", "\u2014|\u2014||7.5|0|12.345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AutomaticProductionState::DetailLine detail = m_state.rawDetail(c.line);
        EXPECT_EQ(detail.title, QString::fromUtf8(c.title).replace(QStringLiteral(" · "), QStringLiteral(" \u00B7 ")));
        EXPECT_EQ(detail.detail, QString::fromUtf8(c.detail).replace(QStringLiteral("·"), QStringLiteral("\u00B7")));
        const AutoProductionVoucher voucher = m_state.voucherOf(AutoProductionEntry{}, AutoRunLines{{c.line}, {}}, QString());
        ASSERT_EQ(voucher.raw.size(), 1);
        const ProductionVoucherRawLine& printed = voucher.raw.front();
        EXPECT_EQ(QStringLiteral("%1|%2|%3|%4|%5|%6")
                      .arg(printed.item, printed.warehouse, printed.unit)
                      .arg(printed.qty)
                      .arg(printed.damage)
                      .arg(printed.cost),
                  QString::fromUtf8(c.voucherRow));
    }

    AutoProductionOutputLine output;
    output.productId = QStringLiteral("nuts");
    output.warehouseId = w1;
    output.qty = 24;
    output.unitId = QStringLiteral("u-dz");
    output.unitFactor = 12;
    output.costPercent = 33.6;
    output.totalCost = 40;
    // 24 / 12 = 2 dozen. The percent is rounded for the detail, 33.6 to 34 %, and handed to the
    // voucher unrounded.
    const AutomaticProductionState::DetailLine made = m_state.outputDetail(output);
    EXPECT_EQ(made.detail, QStringLiteral("Quantity 2.00 Dozen  \u00B7  Cost% 34%  \u00B7  Cost 40.00"));
    AutoProductionEntry entry;
    entry.productionNumber = QStringLiteral("APRD-00007");
    // Raw 10 and expenses 2 make the 12; the damage of 1.5 is not added on top, and the voucher
    // passes the four on as stored.
    entry.totalRawCost = 10;
    entry.totalDamageCost = 1.5;
    entry.systemExpenses = 2;
    entry.totalRealCost = 12;
    const AutoProductionVoucher voucher = m_state.voucherOf(entry, AutoRunLines{{}, {output}}, QStringLiteral("Noor"));
    ASSERT_EQ(voucher.output.size(), 1);
    EXPECT_EQ(voucher.output.front().qty, 2);
    EXPECT_EQ(voucher.output.front().unit, QStringLiteral("Dozen"));
    EXPECT_EQ(voucher.output.front().costPercent, 33.6);
    EXPECT_EQ(std::vector<double>({voucher.totalRawCost, voucher.totalDamageCost, voucher.systemExpenses, voucher.totalRealCost}),
              std::vector<double>({10, 1.5, 2, 12}));
}

// A run's lines are read only for a run of the signed-in tenant.
TEST_F(AutoProductionStateTest, ARunsLinesAreTheTenantsOnly)
{
    receive(flour, w1, 100, 1, 1);
    relationId = addFormula(1, {{flour, 1, 0, 0}}, {{cake, 1, 20}});
    choose(relationId);
    const QString runId = autoService().post(*m_state.beginPost().request).id;
    const AutoRunLines mine = loadAutoRunLines(db(), tenant, runId);
    EXPECT_EQ(mine.raw.size(), 1u);
    // The main product is stored as an output line too: bread and cake make two.
    EXPECT_EQ(mine.output.size(), 2u);
    // The same run id under another tenant gives empty lists and no exception.
    const AutoRunLines theirs = loadAutoRunLines(db(), QStringLiteral("tenant-b"), runId);
    EXPECT_TRUE(theirs.raw.empty());
    EXPECT_TRUE(theirs.output.empty());
}
