/*
 * Exercises the estimate editor's state without widgets, from the blank opening through typing,
 * pricing and parties to saving and reopening. The tests make the calls that keys and cells would
 * make; the state answers through its grid and notice callbacks, which the fixture records in
 * focused, warnings and errors, while a save leaves its trail in m_events and in the database. The
 * callbacks are wired before the state loads. Editing calls name a line by its id and not by its
 * position, since rows come and go.
 */
#include "features/sales/estimate_create_state.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "sales_fixture.h"

#include <utility>

namespace estimate_state_test {

namespace {

using Cell = EstimateCreateViewState::Cell;
using Kind = EstimateCreateViewState::PickKind;
using Key = EstimateCreateViewState::Key;

// The estimate editor over the sale business: p1 (100) and p2 (50) stocked in w1 only, Ali a
// customer and Karim a vendor. The grid on screen is a recorder of where the focus goes.
class EstimateStateTest : public SaleEditorTest {
protected:
    // Holds a line id, not a row index, with the cell last given the focus. The state's question
    // whether a cell has the focus is answered from the same pair, so both directions agree as
    // they would on a real grid.
    std::pair<int, Cell> focused{0, Cell::product};
    QStringList warnings;
    QStringList errors;

    // Without an argument this opens a new estimate, and with a stored one it opens that for
    // editing. Wiring comes before load() so that the callbacks are in place for whatever loading
    // does.
    std::unique_ptr<EstimateCreateViewState> estimator(std::optional<Estimate> stored = std::nullopt)
    {
        auto state = std::make_unique<EstimateCreateViewState>(env(), std::move(stored));
        wire(*state);
        state->load();
        return state;
    }

    // The callbacks capture the fixture, which outlives the states because those are locals of the
    // test bodies. Errors are joined as "title: message", so one string can be checked for both
    // parts.
    void wire(EstimateCreateViewState& state)
    {
        state.grid.focus = [this](int line, Cell cell) { focused = {line, cell}; };
        state.grid.hasFocus = [this](int line, Cell cell) { return focused == std::make_pair(line, cell); };
        state.notices.warning = [this](const QString& title) { warnings << title; };
        state.notices.error = [this](const QString& title, const QString& message) { errors << title + QStringLiteral(": ") + message; };
        state.onSaved = [this](const QString& id) { m_events << QStringLiteral("saved ") + id; };
    }

    // Types the text into the last line's product cell and takes the highlighted match.
    static int pick(EstimateCreateViewState& state, const QString& text)
    {
        // The id is read first, because choosing a product adds a blank line and lines.back() is
        // then another line.
        const int id = state.lines.back().id;
        state.productTextEdited(id, text);
        state.onProductKey(id, Key::enter);
        return id;
    }

    // Receives 5 in each listed warehouse, with half the price as cost. An empty list leaves the
    // product without stock.
    QString addStockedProduct(const QString& id, double price, const QStringList& stockedIn)
    {
        addProduct(id, price / 2, price);
        for (const QString& warehouse : stockedIn)
            receive(id, warehouse, 5, price / 2, 1);
        return id;
    }

    // A product sold by the piece and by the box of 12.
    QString addBoxedProduct(const QString& id, double pricePerPiece)
    {
        // The unit ids are fixed, so a second call within one test would try to insert the same
        // units again.
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Piece")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
        auto row = ProductsCompanion::insert(id, tenant, QStringLiteral("Boxed ") + id);
        // The price is stored for the base unit, the piece; a box is priced from it through the
        // factor, so 10 a piece makes 120 a box.
        row.sellingPrice = pricePerPiece;
        row.unitId = QStringLiteral("u-pc");
        row.unit2Id = QStringLiteral("u-box");
        row.unit2Factor = 12.0;
        db().products().insert(row);
        return id;
    }

    // Adds the two estimate tables to the stock counts, so that comparing a before with an after
    // also shows an estimate left without its items.
    std::vector<qint64> everyCount()
    {
        std::vector<qint64> counts = stockRowCounts();
        counts.push_back(db().estimates().count());
        counts.push_back(db().estimateItems().count());
        return counts;
    }
};

TEST_F(EstimateStateTest, NewEditorStartsBlankInTheBaseCurrency)
{
    const auto state = estimator();
    EXPECT_EQ(state->estimateType, QStringLiteral("sale"));
    EXPECT_TRUE(state->walkIn);
    EXPECT_EQ(state->walkInName, QStringLiteral("Walk-in"));
    EXPECT_EQ(state->estimateDate, clockTime);
    EXPECT_FALSE(state->validUntil);
    EXPECT_EQ(state->discountText, QStringLiteral("0"));
    ASSERT_EQ(state->lines.size(), 1u);
    const EstLine& blank = state->lines.front();
    EXPECT_FALSE(blank.product);
    // A line without a product shows no amount at all, unlike a line whose product has quantity 0,
    // which shows "0.00".
    EXPECT_EQ(state->amountText(blank), QString());
    for (Cell cell : {Cell::qty, Cell::price, Cell::disc, Cell::warehouse, Cell::unit})
        EXPECT_FALSE(state->cellEnabled(blank, cell));
    EXPECT_EQ(state->money(state->total()), QStringLiteral("AFN0.00"));
    // The values the editor sets by itself, such as the walk-in name and the discount "0", do not
    // count as input that could be lost.
    EXPECT_FALSE(state->holdsUnsavedInput());
}

TEST_F(EstimateStateTest, TheWalkInNameOpensInTheUsersLanguage)
{
    // The hook must be in place before the state is made, because the walk-in name is taken while
    // the editor opens.
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    const auto state = estimator();
    const QString dari = BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("walkIn"));
    // Cleared before the first ASSERT, since a failed one leaves the test at once and the hook
    // would stay set for later tests. The checks below then also show that the name was stored in
    // Dari and is not translated again on reading.
    kv::setTranslateHook({});
    ASSERT_FALSE(dari.isEmpty());
    EXPECT_NE(dari, QStringLiteral("Walk-in"));
    EXPECT_EQ(state->walkInName, dari);
    EXPECT_EQ(state->customerDisplayName(), dari);
}

TEST_F(EstimateStateTest, SearchKeepsStoredOrderStopsAtEightAndReadsEveryField)
{
    // The zero-padded numbers run from tea00 to tea11: twelve matches, four more than the search
    // may return, with ids that make the stored order easy to check.
    for (int i = 0; i < 12; ++i)
        addProduct(QStringLiteral("tea%1").arg(i, 2, 10, QLatin1Char('0')), 1, 2);
    auto coded = ProductsCompanion::insert(QStringLiteral("coded"), tenant, QStringLiteral("Plain"));
    coded.barcode = QStringLiteral("8801234");
    coded.customField3 = QStringLiteral("Red-Label");
    db().products().insert(coded);
    const auto state = estimator();

    // The leading spaces and the capitals show that the search trims its text and ignores case.
    const QList<Product> found = state->resultsFor(QStringLiteral("  TEA"));
    ASSERT_EQ(found.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(found[i].id, QStringLiteral("tea%1").arg(i, 2, 10, QLatin1Char('0')));
    // "01234" sits inside 8801234, so a match may start in the middle of a field. value(0) gives a
    // default product when the list is empty, so a miss fails the check instead of reading past
    // the end.
    EXPECT_EQ(state->resultsFor(QStringLiteral("01234")).value(0).id, QStringLiteral("coded"));
    EXPECT_EQ(state->resultsFor(QStringLiteral("red-label")).value(0).id, QStringLiteral("coded"));
    // Text of spaces alone finds nothing, although an empty string would be contained in every
    // name.
    EXPECT_TRUE(state->resultsFor(QStringLiteral("   ")).isEmpty());

    // The highlight wraps at both ends.
    const int id = state->lines.back().id;
    // No real grid moves the focus in these tests, so the recorder is pointed at the product cell
    // by hand.
    focused = {id, Cell::product};
    state->productTextEdited(id, QStringLiteral("tea"));
    EXPECT_TRUE(state->picker.overlayShown());
    EXPECT_TRUE(state->onProductKey(id, Key::up));
    // With eight matches the highlight runs from 0 to 7: Up from 0 lands on 7, and Down from there
    // returns to 0.
    EXPECT_EQ(state->picker.index(), 7);
    EXPECT_TRUE(state->onProductKey(id, Key::down));
    EXPECT_EQ(state->picker.index(), 0);
    EXPECT_TRUE(state->onProductKey(id, Key::escape));
    EXPECT_FALSE(state->picker.overlayShown());
}

TEST_F(EstimateStateTest, ChoosingAProductLeadsOnOnlyWhereThereIsAChoice)
{
    // The two products cover the other cases: stock in both warehouses, where the user has to
    // choose, and no stock anywhere.
    addStockedProduct(QStringLiteral("two"), 30, {QStringLiteral("w1"), QStringLiteral("w2")});
    addProduct(QStringLiteral("none"), 1, 8);
    const auto state = estimator();

    // One stocked warehouse and one unit: straight to the quantity, its text "1".
    const int first = pick(*state, QStringLiteral("Product p1"));
    EXPECT_EQ(focused, std::make_pair(first, Cell::qty));
    // The pointer leads into the state's lines, which may move when a line is added, so later
    // steps look the line up again by its id.
    const EstLine* line = state->lineById(first);
    EXPECT_EQ(line->warehouseId, QStringLiteral("w1"));
    EXPECT_EQ(line->qtyText, QStringLiteral("1"));
    EXPECT_EQ(line->priceText, QStringLiteral("100"));
    EXPECT_EQ(state->lines.size(), 2u); // a blank line follows

    // A second product on a line with quantity 3 keeps the 3.
    state->cellEdited(first, Cell::qty, QStringLiteral("3"));
    state->productTextEdited(first, QStringLiteral("Product p2"));
    state->onProductKey(first, Key::enter);
    EXPECT_EQ(state->lineById(first)->qtyText, QStringLiteral("3"));
    EXPECT_EQ(state->lineById(first)->priceText, QStringLiteral("50"));

    // No stock anywhere: the warehouse stays none, every warehouse is offered, no list opens.
    const int bare = pick(*state, QStringLiteral("Product none"));
    EXPECT_EQ(state->lineById(bare)->warehouseId, std::nullopt);
    EXPECT_EQ(state->warehouseOptions(*state->lineById(bare)).size(), 2);
    EXPECT_EQ(focused, std::make_pair(bare, Cell::qty));

    // Two stocked warehouses: the warehouse list opens on the line's choice; Enter goes on.
    const int both = pick(*state, QStringLiteral("Product two"));
    EXPECT_EQ(focused, std::make_pair(both, Cell::warehouse));
    EXPECT_TRUE(state->picker.isActive(both, static_cast<int>(Kind::warehouse)));
    // The list opens on w1, the line's current choice, so one Down reaches w2 and Enter takes it
    // and moves on to the quantity.
    EXPECT_TRUE(state->onPickKey(both, Kind::warehouse, Key::down));
    EXPECT_TRUE(state->onPickKey(both, Kind::warehouse, Key::enter));
    EXPECT_EQ(state->lineById(both)->warehouseId, QStringLiteral("w2"));
    EXPECT_EQ(focused, std::make_pair(both, Cell::qty));
}

TEST_F(EstimateStateTest, UnitsPriceInTheEstimateCurrency)
{
    addBoxedProduct(QStringLiteral("bx"), 10);
    const auto state = estimator();
    ASSERT_TRUE(state->applyCurrency(usd));
    // Rate 70 first; the case of the Part is rate 2.
    state->rate = 2.0;
    const int id = pick(*state, QStringLiteral("Boxed bx"));
    EXPECT_EQ(focused, std::make_pair(id, Cell::unit)); // two units: the unit list opens
    // The line starts in the larger unit, the box, and not in the base unit. Its price is 10 x 12
    // / 2 = 60.
    EXPECT_EQ(state->lineById(id)->unit->name, QStringLiteral("Box"));
    EXPECT_EQ(state->lineById(id)->priceText, QStringLiteral("60"));
    // Piece comes after Box in the list, so one Down and Enter choose it, and the price becomes 10
    // / 2 = 5.
    state->onPickKey(id, Kind::unit, Key::down);
    state->onPickKey(id, Kind::unit, Key::enter);
    EXPECT_EQ(state->lineById(id)->unit->name, QStringLiteral("Piece"));
    EXPECT_EQ(state->lineById(id)->priceText, QStringLiteral("5"));
    EXPECT_EQ(focused, std::make_pair(id, Cell::qty));

    // Back to the base currency: no currency id, rate 1, the line re-priced from its base price.
    ASSERT_TRUE(state->applyCurrency(std::nullopt));
    EXPECT_EQ(state->currencyId, std::nullopt);
    EXPECT_DOUBLE_EQ(state->rate, 1.0);
    // The price starts again from the stored base price of 10 and not from the shown 5, so
    // switching currencies back and forth does not pile up rounding.
    EXPECT_EQ(state->lineById(id)->priceText, QStringLiteral("10"));
    EXPECT_EQ(state->currencySymbol, QStringLiteral("AFN"));

    // A currency at rate 0 re-prices without dividing.
    CurrenciesCompanion zero;
    zero.exchangeRate = 0.0;
    db().currencies().update(zero, QStringLiteral("\"id\" = ?"), {usd});
    ASSERT_TRUE(state->applyCurrency(usd));
    // The rate of 0 is kept as it is, but the price text stays at the base price of 10, since a
    // division by 0 would give no usable price.
    EXPECT_DOUBLE_EQ(state->rate, 0.0);
    EXPECT_EQ(state->lineById(id)->priceText, QStringLiteral("10"));
    // An unknown currency is refused before anything changes, so the one chosen earlier stays.
    EXPECT_FALSE(state->applyCurrency(QStringLiteral("no-such-currency")));
    EXPECT_EQ(state->currencyId, usd);
}

TEST_F(EstimateStateTest, TypingNumbersAndClearingTheProduct)
{
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Keeps the leading part that can still become a number and drops the rest from the first
    // character that does not fit. "-5" stops at its minus and leaves nothing, "1.2.3" stops at
    // the second point, and "." and "7." are kept because a user may still be typing digits.
    for (const Case& c : {Case{"12a", "12"}, Case{"-5", ""}, Case{"1.2.3", "1.2"}, Case{".", "."}, Case{"7.", "7."}})
        EXPECT_EQ(EstimateCreateViewState::numericPrefix(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept)) << c.typed;

    const auto state = estimator();
    const int id = pick(*state, QStringLiteral("Product p1"));
    // A lone point is allowed as text but is worth 0, so the line shows 0.00 and does not count
    // towards the estimate.
    state->cellEdited(id, Cell::qty, QStringLiteral("."));
    EXPECT_EQ(state->amountText(*state->lineById(id)), QStringLiteral("0.00"));
    EXPECT_FALSE(state->lineById(id)->counts());
    state->cellEdited(id, Cell::qty, QStringLiteral("2"));
    state->cellEdited(id, Cell::disc, QStringLiteral("150"));
    // 200 less 150 % would be -100; the amount stops at 0 instead of going negative.
    EXPECT_EQ(state->amountText(*state->lineById(id)), QStringLiteral("0.00"));
    state->cellEdited(id, Cell::disc, QStringLiteral("10"));
    // 2 x 100 = 200, less 10 % gives 180.
    EXPECT_DOUBLE_EQ(state->subtotal(), 180);

    // An erased name drops the product: the line is blank, adds nothing and is not saved.
    state->productTextEdited(id, QStringLiteral("  "));
    EXPECT_FALSE(state->lineById(id)->product);
    // Only the product goes. The typed quantity stays in the cell, but without a product it adds
    // nothing to the subtotal.
    EXPECT_EQ(state->lineById(id)->qtyText, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(state->subtotal(), 0);
    EXPECT_EQ(state->countedLines(), 0);

    // Removing the only product line leaves exactly one blank row.
    const int again = pick(*state, QStringLiteral("Product p2"));
    // Both used lines are removed, one with a product and one whose name was erased, so what
    // remains is the blank row the editor keeps for the next entry.
    state->removeLineById(again);
    state->removeLineById(id);
    ASSERT_EQ(state->lines.size(), 1u);
    EXPECT_FALSE(state->lines.front().product);
}

TEST_F(EstimateStateTest, EnterWalksTheRowAndOpensTheProductFormForANewName)
{
    const auto state = estimator();
    const int id = pick(*state, QStringLiteral("Product p1"));
    state->submitCell(id, Cell::qty);
    EXPECT_EQ(focused, std::make_pair(id, Cell::price));
    state->submitCell(id, Cell::price);
    EXPECT_EQ(focused, std::make_pair(id, Cell::disc));
    // The discount is the last stop in a row, so Enter there goes to the product cell of the blank
    // line at the end.
    state->submitCell(id, Cell::disc);
    const int blank = state->lines.back().id;
    EXPECT_EQ(focused, std::make_pair(blank, Cell::product));

    // Enter in an empty product cell does nothing.
    EXPECT_FALSE(state->onProductKey(blank, Key::enter));
    EXPECT_TRUE(m_events.isEmpty());

    // A name that matches nothing offers one row; Enter opens the form with the name.
    auto made = ProductsCompanion::insert(QStringLiteral("fresh"), tenant, QStringLiteral("Saffron 5g"));
    made.sellingPrice = 400;
    // The product is inserted after the state has loaded, so its search does not know the name yet
    // and offers the form. m_newProduct is what the form will hand back.
    db().products().insert(made);
    m_newProduct = *db().products().findByKey(QStringLiteral("fresh"));
    state->productTextEdited(blank, QStringLiteral(" Saffron 5g "));
    EXPECT_EQ(state->optionsCountFor(blank, Kind::product), 1);
    EXPECT_TRUE(state->onProductKey(blank, Key::enter));
    // The form receives the name without the spaces typed around it.
    EXPECT_EQ(m_events, QStringList{QStringLiteral("quick-add Saffron 5g")});
    EXPECT_EQ(state->lineById(blank)->product->id, QStringLiteral("fresh"));
    // The new product has joined the list the state searches, so the next line can find it without
    // a reload.
    EXPECT_EQ(state->resultsFor(QStringLiteral("saffron")).size(), 1);

    // A form closed without a product leaves the line as it was.
    m_newProduct.reset();
    const int next = state->lines.back().id;
    state->productTextEdited(next, QStringLiteral("Nothing such"));
    state->onProductKey(next, Key::enter);
    EXPECT_FALSE(state->lineById(next)->product);
    EXPECT_EQ(state->lineById(next)->productText, QStringLiteral("Nothing such"));
}

TEST_F(EstimateStateTest, PartiesFollowTheTypeAndTheB2bSetting)
{
    // Two customers that must not be offered: one is blocked and the other belongs to another
    // tenant. The lists below therefore start with Ali alone.
    const QString blocked = addParty(QStringLiteral("customer"), QStringLiteral("Blocked"));
    AccountsCompanion block;
    block.isBlocked = true;
    db().accounts().update(block, QStringLiteral("\"id\" = ?"), {blocked});
    addParty(QStringLiteral("customer"), QStringLiteral("Elsewhere"), 0.0, std::nullopt, QStringLiteral("tenant-b"));
    const auto names = [](const QList<Account>& list) {
        QStringList out;
        for (const Account& a : list)
            out << a.name;
        return out;
    };

    auto state = estimator();
    EXPECT_EQ(names(state->partyOptions()), QStringList{QStringLiteral("Ali")});
    state->setWalkIn(false);
    state->customerId = customer;
    state->setEstimateType(QStringLiteral("purchase"));
    EXPECT_EQ(state->customerId, customer); // the chosen party stays offered
    // A purchase offers vendors, so Karim appears; Ali is listed as well only because he is the
    // chosen party.
    EXPECT_EQ(names(state->partyOptions()), (QStringList{QStringLiteral("Ali"), QStringLiteral("Karim")}));
    state->customerId = blocked; // not among the accounts: switching the type clears it
    state->setEstimateType(QStringLiteral("sale"));
    EXPECT_EQ(state->customerId, std::nullopt);
    // With no party chosen the name falls back to "Walk-in", even though the walk-in mode is off.
    EXPECT_EQ(state->customerDisplayName(), QStringLiteral("Walk-in"));
    state->setWalkIn(true);
    state->walkInName = QStringLiteral("   ");
    // A name of spaces counts as no name and falls back too, while " Hamid " below is trimmed and
    // used.
    EXPECT_EQ(state->customerDisplayName(), QStringLiteral("Walk-in"));
    state->walkInName = QStringLiteral(" Hamid ");
    EXPECT_EQ(state->customerDisplayName(), QStringLiteral("Hamid"));

    setSetting(QStringLiteral("b2b_mode"), QStringLiteral("true"));
    // A new state is made because the first one was loaded before the setting was written. With it
    // on, a sale offers customers and vendors together.
    state = estimator();
    EXPECT_EQ(names(state->partyOptions()), (QStringList{QStringLiteral("Ali"), QStringLiteral("Karim")}));
}

TEST_F(EstimateStateTest, SaveWritesThePushAndThePreviewThenHandsBack)
{
    const auto state = estimator();
    const int id = pick(*state, QStringLiteral("Product p1"));
    state->cellEdited(id, Cell::qty, QStringLiteral("2"));
    state->cellEdited(id, Cell::price, QStringLiteral("50"));
    state->cellEdited(id, Cell::disc, QStringLiteral("10"));
    state->discountText = QStringLiteral("5");
    state->setWalkIn(false);
    state->customerId = customer;
    // Taken after the entries are made and just before the save, so the differences below come
    // from the save alone.
    const std::vector<qint64> stockBefore = stockRowCounts();
    const auto journalBefore = rowCounts();

    // While the preview is open the saving flag is already down and the number is known.
    m_duringPreview = [&](const SalePreviewRequest& request) {
        EXPECT_FALSE(state->saving);
        EXPECT_EQ(request.fileName, QStringLiteral("Estimate_Preview.pdf"));
        EXPECT_EQ(request.pageFormats.size(), 4u);
    };
    EXPECT_EQ(state->save(), EstimateCreateViewState::SaveResult::saved);
    const auto rows = db().estimates().select();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].customerId, customer);
    EXPECT_EQ(rows[0].customerName, QStringLiteral("Ali"));
    // 2 x 50 = 100, less 10 % on the line is 90; the estimate's own discount of 5 then gives the
    // total of 85.
    EXPECT_DOUBLE_EQ(rows[0].subtotal, 90);
    EXPECT_DOUBLE_EQ(rows[0].discountAmount, 5);
    EXPECT_DOUBLE_EQ(rows[0].total, 85);
    EXPECT_EQ(state->savedNo, QStringLiteral("EST-26031000"));
    // The order matters: the push comes before the preview, and the id is handed back only after
    // the preview has closed.
    EXPECT_EQ(m_events, (QStringList{QStringLiteral("push"), QStringLiteral("preview"), QStringLiteral("preview-closed"),
                                     QStringLiteral("saved ") + rows[0].id}));
    std::vector<qint64> stockAfter = stockRowCounts();
    // The outbox table is counted last in the list. With its one new record taken off, the other
    // counts must be equal, which shows that an estimate moves no stock.
    stockAfter.back() -= 1; // the outbox record
    EXPECT_EQ(stockAfter, stockBefore);
    std::vector<qint64> journalAfter = rowCounts();
    journalAfter.back() -= 1; // the same outbox record
    EXPECT_EQ(journalAfter, journalBefore);

    // Saving again rewrites the same estimate instead of making a second one.
    EXPECT_EQ(state->save(), EstimateCreateViewState::SaveResult::saved);
    EXPECT_EQ(db().estimates().count(), 1);
}

TEST_F(EstimateStateTest, RefusalsAndFailuresWriteNothingAndKeepTheEntries)
{
    const auto state = estimator();
    const std::vector<qint64> counts = everyCount();

    // No counted line: a product with quantity 0, or not a number.
    const int id = pick(*state, QStringLiteral("Product p1"));
    state->cellEdited(id, Cell::qty, QStringLiteral("0"));
    EXPECT_EQ(state->save(), EstimateCreateViewState::SaveResult::refused);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Add at least one product")});
    // The quantity is made valid again so that the next refusal can come only from the missing
    // right.
    state->cellEdited(id, Cell::qty, QStringLiteral("2"));

    // Without the add right.
    m_rights.setPermissions({});
    EXPECT_EQ(state->save(), EstimateCreateViewState::SaveResult::refused);
    EXPECT_EQ(m_refusals, QStringList{QStringLiteral("sales.estimates")});
    // The rights are given back for the same reason: the next refusal has to come from the saving
    // flag alone.
    m_rights.setPermissions(allPermissions());

    // A second press while one save runs.
    state->saving = true;
    EXPECT_EQ(state->save(), EstimateCreateViewState::SaveResult::refused);
    state->saving = false;

    // The write fails inside: nothing stays, the flag drops, no push, no preview, no hand-back.
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_outbox BEFORE INSERT ON sync_records BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    state->notes = QStringLiteral("keep me");
    EXPECT_EQ(state->save(), EstimateCreateViewState::SaveResult::failed);
    EXPECT_FALSE(state->saving);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Could not save estimate: "))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("disk full")));
    // No event was recorded in the whole test, so neither the refusals nor the failed write
    // reached the push or the preview.
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_EQ(state->lineById(id)->qtyText, QStringLiteral("2"));
    EXPECT_EQ(state->notes, QStringLiteral("keep me"));
    EXPECT_FALSE(state->savedNo);
    EXPECT_EQ(everyCount(), counts);
}

TEST_F(EstimateStateTest, EditLoadsStoredLinesAndKeepsAGoneProductsUnit)
{
    addBoxedProduct(QStringLiteral("bx"), 10);
    auto header = EstimatesCompanion::insert(QStringLiteral("e1"), tenant, QStringLiteral("EST-26021234"));
    header.estimateType = QStringLiteral("purchase");
    header.customerId = vendor;
    header.customerName = QStringLiteral("Karim");
    header.discountAmount = 5.0;
    // A stored rate of 0 is opened as 1, unlike a currency whose own rate is 0, which
    // applyCurrency takes over unchanged.
    header.exchangeRateAtEstimate = 0.0;
    header.notes = QStringLiteral("old");
    db().estimates().insert(header);
    auto boxed = EstimateItemsCompanion::insert(QStringLiteral("i1"), QStringLiteral("e1"), QStringLiteral("Boxed bx"));
    boxed.productId = QStringLiteral("bx");
    boxed.unitId = QStringLiteral("u-box");
    boxed.unitName = QStringLiteral("Box");
    boxed.unitFactor = 12.0;
    boxed.quantity = 2.0;
    boxed.unitPrice = 120.0;
    db().estimateItems().insert(boxed);
    auto gone = EstimateItemsCompanion::insert(QStringLiteral("i2"), QStringLiteral("e1"), QStringLiteral("Old crate"));
    // No product with this id is in the database, so everything the editor shows for this line has
    // to come from the item's own stored columns.
    gone.productId = QStringLiteral("deleted-product");
    gone.productCode = QStringLiteral("OC-1");
    gone.unitId = QStringLiteral("u-crate");
    gone.unitName = QStringLiteral("Crate");
    gone.unitFactor = 24.0;
    gone.quantity = 1.0;
    gone.unitPrice = 48.5;
    db().estimateItems().insert(gone);
    // This item has a name and a quantity but no product id, so it does not count as a line to be
    // saved.
    auto text = EstimateItemsCompanion::insert(QStringLiteral("i3"), QStringLiteral("e1"), QStringLiteral("Delivery note"));
    text.quantity = 1.0;
    db().estimateItems().insert(text);

    const auto state = estimator(*db().estimates().findByKey(QStringLiteral("e1")));
    EXPECT_TRUE(state->isPurchase());
    EXPECT_FALSE(state->walkIn);
    EXPECT_DOUBLE_EQ(state->rate, 1.0); // stored 0
    EXPECT_EQ(state->discountText, QStringLiteral("5.00"));
    ASSERT_EQ(state->lines.size(), 3u); // the stored line without a product ends the grid as its blank
    // The base price is read from the product, 10 a piece, while the price text below keeps the
    // stored 120 for the box.
    EXPECT_DOUBLE_EQ(state->lines[0].basePrice, 10.0);
    EXPECT_EQ(state->lines[0].unit->name, QStringLiteral("Box"));
    EXPECT_EQ(state->lines[0].priceText, QStringLiteral("120"));
    // The line still holds a product although its row is gone. The mark tells it apart from a
    // product found in the database.
    EXPECT_TRUE(state->lines[1].standIn);
    // A price with a fraction is shown with two decimals, while the whole 120 above has none.
    EXPECT_EQ(state->lines[1].priceText, QStringLiteral("48.50"));
    EXPECT_FALSE(state->lines[2].product);
    EXPECT_EQ(state->countedLines(), 2);

    ASSERT_EQ(state->save(), EstimateCreateViewState::SaveResult::saved);
    // Reading by rowid gives the items in the order they were written, so items[0] is the box and
    // items[1] the crate.
    const auto items = db().estimateItems().select(
        Query{.where = QStringLiteral("\"estimate_id\" = 'e1'"), .orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(items.size(), 2u); // the line without a product is dropped
    // Saving must not lose what can no longer be looked up: product id, name, code and unit come
    // back exactly as they were stored.
    EXPECT_EQ(items[1].productId, QStringLiteral("deleted-product"));
    EXPECT_EQ(items[1].productName, QStringLiteral("Old crate"));
    EXPECT_EQ(items[1].productCode, QStringLiteral("OC-1"));
    EXPECT_EQ(items[1].unitName, QStringLiteral("Crate"));
    EXPECT_EQ(items[1].unitId, QStringLiteral("u-crate"));
    EXPECT_DOUBLE_EQ(items[1].unitFactor, 24.0);
    const Estimate after = *db().estimates().findByKey(QStringLiteral("e1"));
    // Editing keeps the number the estimate already had and does not draw a new one.
    EXPECT_EQ(after.estimateNo, QStringLiteral("EST-26021234"));
    EXPECT_EQ(after.customerId, vendor);
    // 2 x 120 + 1 x 48.50 = 288.50, and the stored discount of 5 leaves 283.50.
    EXPECT_DOUBLE_EQ(after.subtotal, 288.5);
    EXPECT_DOUBLE_EQ(after.total, 283.5);
}

} // namespace

} // namespace estimate_state_test
