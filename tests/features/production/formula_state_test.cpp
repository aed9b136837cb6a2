// The formula tab without widgets on a real encrypted business file: the list's page, names,
// search, pages and delete; the editor's units, costs per base unit, lines, items of deleted
// products, refusals and the question before percents past 100.
#include "base/localization/translate.h"
#include "domain/accounting/services/posting_fixture.h"
#include "domain/production/production_formula_service.h"
#include "features/production/formula_list_state.h"
#include "features/production/formula_queries.h"
#include "features/production/formula_state.h"

#include <QStringList>

#include <functional>

namespace {

// Flour in bags of 50 and kilos, sugar in kilos only, bread, cake and salt; every notice and
// question of the editor recorded.
class FormulaTabTest : public PostingTest {
protected:
    // A clock that stands still unless a test moves it. storedFormula() pushes it on by a second
    // per formula, which gives each its own creation time and makes "newest first" a definite
    // order.
    QDateTime clockTime = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    // Notices, questions, guard calls and pushes in the order they happened, each with a leading
    // word, so that tests can check the sequence and not just the count.
    QStringList events;
    // The answer to the next question. The callback reads it when it is asked, so a test can
    // change it after the editor exists, as the percent test does.
    bool confirmAnswer = true;
    // What the guard returns, read at the moment of the call like confirmAnswer.
    bool rightGiven = true;

    void SetUp() override
    {
        PostingTest::SetUp();
        for (const auto& [unit, name] : {std::pair{"u-kg", "Kilo"}, {"u-bag", "Bag"}})
            db().units().insert(UnitsCompanion::insert(QString::fromLatin1(unit), tenant, QString::fromLatin1(name)));
        auto flour = ProductsCompanion::insert(QStringLiteral("flour"), tenant, QStringLiteral("Flour"));
        flour.unitId = std::optional<QString>(QStringLiteral("u-kg"));
        flour.unit2Id = std::optional<QString>(QStringLiteral("u-bag"));
        flour.unit2Factor = 50.0; // one bag is 50 kilos, the kilo the base unit
        // With no stock recorded, this price per kilo is the cost that the editor shows for flour.
        flour.purchasePrice = 3.5;
        db().products().insert(flour);
        for (const char* id : {"sugar", "bread", "cake", "salt"}) {
            // The name is the id with its first letter raised: "sugar" gives "Sugar".
            auto row = ProductsCompanion::insert(QString::fromLatin1(id), tenant,
                                                 QString::fromLatin1(id).left(1).toUpper() + QString::fromLatin1(id).mid(1));
            row.unitId = std::optional<QString>(QStringLiteral("u-kg"));
            db().products().insert(row);
        }
    }

    FormulaEnvironment env()
    {
        FormulaEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        // The fixture keeps ownership; the empty deleter stops a released pointer from destroying
        // the database.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.clock = [this] { return clockTime; };
        e.schedulePush = [this] { events << QStringLiteral("push"); };
        // Records the letter of the action asked for, so a test sees both that the right was
        // checked and which one; a save asks for "a".
        e.guard = [this](char action) {
            events << QStringLiteral("guard ") + QChar::fromLatin1(action);
            return rightGiven;
        };
        e.confirm = [this](const QString& text) {
            events << QStringLiteral("confirm ") + text;
            return confirmAnswer;
        };
        e.warning = [this](const QString& title) { events << QStringLiteral("warning ") + title; };
        e.error = [this](const QString& title, const QString& message) {
            events << QStringLiteral("error ") + title + u' ' + message;
        };
        e.success = [this](const QString& title) { events << QStringLiteral("success ") + title; };
        return e;
    }

    QList<Product> liveProducts()
    {
        // Deleted products are left out, so an editor filled from this list does not know them.
        // The reopening test relies on that for its "—" line.
        const auto rows = db().products().select(Query{
            .where = QStringLiteral("tenant_id = ? AND is_deleted = 0"), .args = {tenant}, .orderBy = QStringLiteral("name_en")});
        return QList<Product>(rows.begin(), rows.end());
    }
    // The id must be stored, since the result is dereferenced straight away.
    Product product(const QString& id) { return *db().products().findByKey(id); }

    // A state with the products held and a lookup answered at once, as the worker would.
    std::unique_ptr<FormulaState> editor()
    {
        auto state = std::make_unique<FormulaState>(env());
        state->setProducts(liveProducts());
        return state;
    }
    // Stands in for the worker: chooses the product, then hands over both answers at once. Units
    // are matched to the row by product id, the cost by the ticket chooseProduct returned, so both
    // must belong to this same choice.
    void choose(FormulaState& state, FormulaRow row, const QString& id)
    {
        const Product chosen = product(id);
        const int ticket = state.chooseProduct(row, chosen);
        state.unitsArrived(row, id, loadUnitOptions(db(), chosen));
        state.costArrived(row, ticket, ProductionFormulaService(db(), tenant).fetchCost(id));
    }

    // Stores a formula and returns its id, for the fixture's tenant unless another is given. A
    // blank name is inserted as a bare row, any other goes through the service, and both ways end
    // by moving the clock on a second.
    QString storedFormula(const QString& name, const QString& mainProduct, const QString& tenantId = {})
    {
        if (name.isEmpty()) {
            // The editor never saves a blank name; a pulled or older formula may have one.
            const QString id = AppDatabase::newId();
            auto row = ProductionRawRelationsCompanion::insert(id, tenantId.isEmpty() ? tenant : tenantId, mainProduct);
            row.createdAt = clockTime;
            // Without this step two formulas would share a creation time and their order in the
            // list would be open.
            clockTime = clockTime.addSecs(1);
            db().productionRawRelations().insert(row);
            return id;
        }
        FormulaEntry entry;
        entry.name = name;
        entry.primaryProductId = mainProduct;
        entry.primaryQty = 1;
        // The last argument is an empty push, so preparing data leaves no entry in events.
        const QString id = ProductionFormulaService(
                               db(), tenantId.isEmpty() ? tenant : tenantId, [this] { return clockTime; }, [] {})
                               .saveFormula(entry);
        clockTime = clockTime.addSecs(1);
        return id;
    }
    // Reads one page straight from the database, counted from 0, with an empty search meaning no
    // filter.
    FormulaListPage page(const QString& search = {}, int number = 0)
    {
        return loadFormulaPage(db(), FormulaListFilter{tenant, search}, number);
    }
    // Puts each row into one string, "name | main product", so a whole page can be compared at
    // once.
    QStringList shownRows(const FormulaListPage& read)
    {
        QStringList rows;
        for (const FormulaListRow& row : read.slice.rows)
            rows << row.shownName + QStringLiteral(" | ") + row.productName;
        return rows;
    }
};

TEST_F(FormulaTabTest, TheListNamesSearchesAndPagesTheTenantsLiveFormulasNewestFirst)
{
    storedFormula(QStringLiteral("Daily FLOUR mix"), QStringLiteral("bread"));
    // No name of its own, so the list has to borrow "Flour" from the main product.
    storedFormula(QString(), QStringLiteral("flour"));
    storedFormula(QStringLiteral("Cake"), QStringLiteral("cake"));
    // Belongs to another tenant. It contains "flour" so that the search below would catch it if
    // the tenant filter were missing.
    storedFormula(QStringLiteral("Theirs flour"), QStringLiteral("bread"), QStringLiteral("tenant-b"));
    // Newest of the tenant's four, and nameless with a main product that is deleted next, so
    // neither of its columns has a name left to show.
    const QString gone = storedFormula(QString(), QStringLiteral("salt"));
    db().customStatement(QStringLiteral("UPDATE products SET is_deleted = 1 WHERE id = 'salt'"));
    EXPECT_EQ(shownRows(page()), (QStringList{"— | —", "Cake | Cake", "Flour | Flour", "Daily FLOUR mix | Bread"}))
        << "an empty name shows the main product's, a deleted product shows —";
    EXPECT_EQ(page().allCount, 4) << "the kept count: the tenant's live formulas";

    // Each search runs against the same four formulas. "flour" finds one by its borrowed product
    // name and one by its own name, and the spaces around it are ignored.
    const struct {
        const char* search;
        QStringList rows;
    } searches[] = {
        {"  flour ", {"Flour | Flour", "Daily FLOUR mix | Bread"}}, // the name or the main product, any case
        {"BREAD", {"Daily FLOUR mix | Bread"}},
        {"%", {}}, // taken as a letter
        {"—", {}}, // the stand-in for a deleted product is not searched
    };
    // The texts are UTF-8 bytes, since "—" is not a Latin-1 letter.
    for (const auto& s : searches)
        EXPECT_EQ(shownRows(page(QString::fromUtf8(s.search))), s.rows) << s.search;

    // The delete leaves three formulas. The loop below then names each new one after the count so
    // far, F3 to F14, which makes twelve more and fifteen in all.
    ASSERT_TRUE(ProductionFormulaService(db(), tenant, {}, [] {}).deleteFormula(gone));
    // 15 formulas are one page; the 16th starts a second, numbered on from the first.
    while (page().allCount < 15)
        storedFormula(QStringLiteral("F%1").arg(page().allCount), QStringLiteral("bread"));
    FormulaListState list;
    list.showPage(page());
    EXPECT_FALSE(list.showsPager());
    // The sixteenth formula. Being the newest it goes to the front and pushes the oldest one onto
    // the second page.
    storedFormula(QStringLiteral("Newest"), QStringLiteral("bread"));
    list.showPage(page(QString(), 1));
    EXPECT_TRUE(list.showsPager());
    ASSERT_EQ(list.shown().slice.rows.size(), 1);
    // Fifteen rows on the first page, so the first row of page index 1 is numbered 16.
    EXPECT_EQ(list.rowNumber(0), 16);
    EXPECT_EQ(list.shown().slice.rows[0].shownName, QStringLiteral("Daily FLOUR mix")) << "the oldest last";
    // A new search goes back to the first page.
    list.pageToLoad();
    // Moves off the first page so that the return to 0 after the new search is a real change.
    list.setPage(1);
    EXPECT_EQ(list.pageToLoad(), 1);
    list.setSearch(QStringLiteral("F1"));
    EXPECT_EQ(list.pageToLoad(), 0);
}

TEST_F(FormulaTabTest, ADeleteIsAskedMarksTheFormulaAndAFailureLeavesTheListAsItWas)
{
    const QString id = storedFormula(QStringLiteral("Bread"), QStringLiteral("bread"));
    FormulaListState list;
    list.showPage(page());
    const auto clock = [this] { return clockTime; };
    const auto push = [this] { events << QStringLiteral("push"); };
    // The question is passed in as a callback; a no ends the delete before anything is written.
    EXPECT_EQ(list.remove(
                      db(), tenant, id, [] { return false; }, clock, push)
                  .kind,
              FormulaListState::DeleteOutcome::Kind::declined);
    EXPECT_EQ(page().allCount, 1);
    // A delete here is an UPDATE that sets the mark, so a trigger on UPDATE is what makes it fail,
    // and its text must reach the outcome's message.
    db().customStatement(QStringLiteral("CREATE TRIGGER formula_delete_injected BEFORE UPDATE ON production_raw_relations BEGIN "
                                        "SELECT RAISE(ABORT, 'disk full'); END"));
    const auto failed = list.remove(
        db(), tenant, id, [] { return true; }, clock, push);
    EXPECT_EQ(failed.kind, FormulaListState::DeleteOutcome::Kind::failed);
    EXPECT_TRUE(failed.message.contains(QStringLiteral("disk full")));
    EXPECT_EQ(list.shown().slice.rows.size(), 1) << "the list keeps its row";
    // Saving the formula left one record. A second would mean that the failed delete still queued
    // a change for syncing although its row was never marked.
    EXPECT_EQ(db().syncRecords().count(), 1) << "the save's record only";
    db().customStatement(QStringLiteral("DROP TRIGGER formula_delete_injected"));
    EXPECT_EQ(list.remove(
                      db(), tenant, id, [] { return true; }, clock, push)
                  .kind,
              FormulaListState::DeleteOutcome::Kind::deleted);
    EXPECT_EQ(page().allCount, 0);
    // Three attempts and one push: the refused and the failed delete did not ask for one.
    EXPECT_EQ(events, QStringList{QStringLiteral("push")});
}

// Follows one product from choice to line, then plays late answers by hand. Two rules are pinned:
// costs are kept per base unit and multiplied out for display, and an answer counts only for the
// choice it was asked for.
TEST_F(FormulaTabTest, AChosenProductsCostIsPerBaseUnitAndALineShowsItTimesItsUnit)
{
    auto state = editor();
    state->_openCreate();
    // Flour: no stock, so its purchase price of 3.5 a kilo; two bags of it cost 2 × 50 × 3.5.
    choose(*state, FormulaRow::raw, QStringLiteral("flour"));
    // A reference to the editor's own row; its figures are checked before the line is added, which
    // empties the row.
    const FormulaEntryRow& row = state->row(FormulaRow::raw);
    ASSERT_EQ(row.units.size(), 2);
    EXPECT_EQ(FormulaState::unitBoxText(row), QStringLiteral("Bag")) << "the largest unit first";
    EXPECT_DOUBLE_EQ(row.cost, 3.5);
    state->row(FormulaRow::raw).qtyText = QStringLiteral("2");
    ASSERT_TRUE(state->_addRawItem());
    const _RelRawLine& bags = state->rawLines().back();
    EXPECT_DOUBLE_EQ(bags.cost, 3.5) << "kept per base unit";
    // 2 bags × 50 kilos × 3.5 a kilo. If the cost were stored per bag, the factor would be applied
    // twice.
    EXPECT_DOUBLE_EQ(FormulaState::lineCost(bags), 350.0);
    EXPECT_EQ(state->rawDetail(bags), kv::t(QStringLiteral("qty")) + QStringLiteral(": 2 Bag"));

    // An answer for a product no longer chosen in the row is dropped; a line added before its
    // answer takes it when it comes.
    const int first = state->chooseProduct(FormulaRow::output, product(QStringLiteral("cake")));
    // The second choice replaces the first in the same row, which makes the first ticket stale.
    const int second = state->chooseProduct(FormulaRow::output, product(QStringLiteral("salt")));
    state->unitsArrived(FormulaRow::output, QStringLiteral("cake"), loadUnitOptions(db(), product(QStringLiteral("cake"))));
    EXPECT_TRUE(state->row(FormulaRow::output).units.isEmpty()) << "cake's units for a salt row";
    // A cost of 9 under cake's ticket. It has to leave salt's row at 0, or salt would be priced as
    // cake.
    state->costArrived(FormulaRow::output, first, 9);
    EXPECT_DOUBLE_EQ(state->row(FormulaRow::output).cost, 0.0);
    state->row(FormulaRow::output).percentText = QString(); // an emptied percent is 0
    ASSERT_TRUE(state->_addOutItem());
    EXPECT_DOUBLE_EQ(state->outputLines().back().cost, 0.0);
    // The row has been emptied by now, yet the ticket still leads to the line that was made from
    // it. Without this the line would keep a cost of 0.
    state->costArrived(FormulaRow::output, second, 4);
    EXPECT_DOUBLE_EQ(state->outputLines().back().cost, 4.0) << "the line waited for its answer";
    EXPECT_TRUE(
        state->outputDetail(state->outputLines().back()).endsWith(kv::t(QStringLiteral("costPercent")) + QStringLiteral(": 0")));
    // The output row is empty again: no product, 1 and 1, no unit.
    const FormulaEntryRow& reset = state->row(FormulaRow::output);
    EXPECT_FALSE(reset.product);
    // A fresh row starts with quantity 1 and percent 1, and "—" stands where no unit is chosen.
    EXPECT_EQ((QStringList{reset.qtyText, reset.percentText, FormulaState::unitBoxText(reset)}), (QStringList{"1", "1", "—"}));
}

TEST_F(FormulaTabTest, AddingAndSavingRefuseInTheUsersLanguageAndKeepTheForm)
{
    auto state = editor();
    state->_openCreate();
    // The cases run in order on one editor. The last two choose a product first, so that the
    // quantity is the one thing left to refuse.
    const struct {
        const char* name;
        std::function<bool()> attempt;
        const char* key;
    } adds[] = {
        {"a raw line without a product", [&] { return state->_addRawItem(); }, "selectItem"},
        {"an output line of 0",
         [&] {
             choose(*state, FormulaRow::output, QStringLiteral("cake"));
             state->row(FormulaRow::output).qtyText = QStringLiteral("0");
             return state->_addOutItem();
         },
         "qtyUsed"},
        {"a raw quantity in words",
         [&] {
             choose(*state, FormulaRow::raw, QStringLiteral("sugar"));
             // Words do not read as a number and are refused just like 0.
             state->row(FormulaRow::raw).qtyText = QStringLiteral("two");
             return state->_addRawItem();
         },
         "qtyUsed"},
    };
    for (const auto& add : adds) {
        events.clear();
        EXPECT_FALSE(add.attempt()) << add.name;
        // The whole list is compared: one warning, and no guard entry, because adding a line to
        // the form asks for no right.
        EXPECT_EQ(events, QStringList{QStringLiteral("warning ") + kv::t(QString::fromLatin1(add.key))}) << add.name;
    }
    EXPECT_TRUE(state->rawLines().isEmpty());
    EXPECT_TRUE(state->outputLines().isEmpty());
    // A refused add must not clear the row, or the user would have to type it all again.
    EXPECT_EQ(state->row(FormulaRow::raw).qtyText, QStringLiteral("two")) << "the row keeps what was typed";

    // Each case builds on the one before: blank name, then a name without a product, then a
    // product with -2. The first also lacks a product, yet the name is what it warns of, which
    // fixes the order of the checks.
    const struct {
        const char* name;
        std::function<void()> fill;
        const char* key;
    } saves[] = {
        {"a blank name", [&] { state->name = QStringLiteral("  "); }, "nameRequired"},
        {"no main product", [&] { state->name = QStringLiteral("Bread"); }, "selectItem"},
        {"a main quantity of -2",
         [&] {
             choose(*state, FormulaRow::main, QStringLiteral("bread"));
             state->row(FormulaRow::main).qtyText = QStringLiteral("-2");
         },
         "qtyUsed"},
    };
    for (const auto& save : saves) {
        save.fill();
        events.clear();
        EXPECT_EQ(state->_save(), FormulaState::SaveResult::refused) << save.name;
        // The right is asked for before the fields are checked, so "guard a" stands first even
        // when the form is incomplete.
        EXPECT_EQ(events,
                  (QStringList{QStringLiteral("guard a"), QStringLiteral("warning ") + kv::t(QString::fromLatin1(save.key))}))
            << save.name;
        EXPECT_TRUE(state->formShown());
        // A refusal must not leave the editor marked as saving, since the user has to be able to
        // correct the form and save again.
        EXPECT_FALSE(state->saving());
    }
    EXPECT_EQ(db().productionRawRelations().count(), 0);

    // Without the right the service is not reached.
    state->row(FormulaRow::main).qtyText = QStringLiteral("2.5");
    // The form is complete by now, so the missing right is the one reason left for a refusal.
    rightGiven = false;
    events.clear();
    EXPECT_EQ(state->_save(), FormulaState::SaveResult::refused);
    // The editor adds no warning of its own after the guard has said no.
    EXPECT_EQ(events, QStringList{QStringLiteral("guard a")});
    EXPECT_EQ(db().productionRawRelations().count(), 0);
    EXPECT_EQ(db().syncRecords().count(), 0);
}

TEST_F(FormulaTabTest, PercentsPast100AreAskedAboutAndAStoredFormulaComesBackAsStored)
{
    auto state = editor();
    state->_openCreate();
    state->name = QStringLiteral("Bread");
    choose(*state, FormulaRow::main, QStringLiteral("bread"));
    state->row(FormulaRow::main).qtyText = QStringLiteral("2.5");
    // Two outputs of 60 percent make 120, the figure the question must name.
    for (const char* id : {"cake", "salt"}) {
        choose(*state, FormulaRow::output, QString::fromLatin1(id));
        state->row(FormulaRow::output).percentText = QStringLiteral("60");
        ASSERT_TRUE(state->_addOutItem());
    }
    choose(*state, FormulaRow::raw, QStringLiteral("flour"));
    // Flour's units run from largest to smallest, so index 0 is the bag and 1 the kilo. Choosing
    // the smaller one lets the reopening show that the stored unit comes back and not the default.
    state->chooseUnit(FormulaRow::raw, 1); // kilos
    state->row(FormulaRow::raw).qtyText = QStringLiteral("20");
    ASSERT_TRUE(state->_addRawItem());
    choose(*state, FormulaRow::raw, QStringLiteral("sugar"));
    // Sugar keeps the starting quantity of 1.
    ASSERT_TRUE(state->_addRawItem());

    // Built from the same translation key as the editor's question, with 120 in place of
    // {percent}, so the check holds in any language.
    const QString question = QStringLiteral("confirm ")
        + kv::t(QStringLiteral("costPercentOver100")).replace(QStringLiteral("{percent}"), QStringLiteral("120"));
    confirmAnswer = false;
    events.clear();
    // Declined is a result of its own, apart from refused: nothing was wrong with the form, the
    // user said no.
    EXPECT_EQ(state->_save(), FormulaState::SaveResult::declined);
    EXPECT_EQ(events, (QStringList{QStringLiteral("guard a"), question}));
    EXPECT_EQ(db().productionRawRelations().count(), 0);
    confirmAnswer = true;
    events.clear();
    EXPECT_EQ(state->_save(), FormulaState::SaveResult::saved);
    // The push comes after the question and before the success notice; the declined attempt above
    // had neither.
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("guard a"), question, QStringLiteral("push"),
                           QStringLiteral("success ") + kv::t(QStringLiteral("formulaSaved"))}));
    EXPECT_FALSE(state->formShown());
    const ProductionRawRelation stored = db().productionRawRelations().select().front();

    // Salt leaves the catalogue; the formula comes back with salt as "—", its stored figures
    // kept and saved back; a factor of 0 restores the largest unit.
    db().customStatement(QStringLiteral("UPDATE products SET is_deleted = 1 WHERE id = 'salt'"));
    // Makes sugar's line one without a usable unit: no unit id and a factor of 0. Flour's line
    // stays as saved, so the two can be compared after reopening.
    db().customStatement(
        QStringLiteral("UPDATE production_relation_raw_items SET unit_id = NULL, unit_factor = 0 WHERE product_id = 'sugar'"));
    // Read after the tables were altered and before the editor opens, so it holds the figures that
    // must survive the round trip.
    const auto itemsBefore = ProductionFormulaService(db(), tenant).formulaItems(stored.id);
    // A second editor whose product list is read after salt was deleted, so it can know salt only
    // from the stored line.
    auto reopened = editor();
    ASSERT_TRUE(reopened->_openEdit(stored));
    EXPECT_EQ(reopened->titleKey(), QStringLiteral("editProductionRawRelation"));
    EXPECT_EQ(reopened->row(FormulaRow::main).qtyText, QStringLiteral("2.50"));
    ASSERT_EQ(reopened->outputLines().size(), 2);
    // Index 1 is salt: lines come back in the order they were added, cake first.
    EXPECT_EQ(reopened->lineTitle(reopened->outputLines()[1]), QStringLiteral("—"));
    ASSERT_EQ(reopened->rawLines().size(), 2);
    EXPECT_EQ(reopened->rawLines()[0].unit->name, QStringLiteral("Kilo")) << "the stored unit";
    EXPECT_EQ(reopened->rawLines()[1].unit->name, QStringLiteral("Kilo")) << "factor 0: the largest unit";
    // Flour's cost comes with the stored line; no cost answer was handed to this editor.
    EXPECT_DOUBLE_EQ(reopened->rawLines()[0].cost, 3.5) << "nothing fetched again";
    events.clear();
    // The percents still add up to 120, so the question is asked again, and confirmAnswer still
    // says yes.
    EXPECT_EQ(reopened->_save(), FormulaState::SaveResult::saved);
    const auto itemsAfter = ProductionFormulaService(db(), tenant).formulaItems(stored.id);
    ASSERT_EQ(itemsAfter.output.size(), 2);
    // Salt has no product behind it any more, so its id, percent, unit and factor must be written
    // back from the line itself. Losing any of them would change a formula the user merely opened
    // and saved.
    EXPECT_EQ(itemsAfter.output[1].productId, QStringLiteral("salt"));
    EXPECT_DOUBLE_EQ(itemsAfter.output[1].costPercent, itemsBefore.output[1].costPercent);
    EXPECT_EQ(itemsAfter.output[1].unitId, itemsBefore.output[1].unitId);
    EXPECT_DOUBLE_EQ(itemsAfter.output[1].unitFactor, itemsBefore.output[1].unitFactor);

    // A new formula after the edit is empty.
    reopened->_openCreate();
    EXPECT_EQ(reopened->titleKey(), QStringLiteral("newProductionRawRelation"));
    EXPECT_TRUE(reopened->name.isEmpty());
    EXPECT_FALSE(reopened->row(FormulaRow::main).product);
    // Back to the starting 1, not the 2.50 of the formula that was open before.
    EXPECT_EQ(reopened->row(FormulaRow::main).qtyText, QStringLiteral("1"));
    EXPECT_TRUE(reopened->rawLines().isEmpty() && reopened->outputLines().isEmpty());
    // An id left over here would make the next save overwrite the old formula instead of adding a
    // new one.
    EXPECT_FALSE(reopened->editingId());
}

// What closing the program would lose: only an open form with something typed or chosen counts.
TEST_F(FormulaTabTest, TheEditorHoldsInputOnlyWhileItsFormHasSomethingTyped)
{
    // What is done to a fresh editor, and whether closing the program would then lose something.
    struct Case {
        const char* name;
        std::function<void(FormulaState&)> act;
        bool holds;
    };
    const Case cases[] = {
        {"form closed", [](FormulaState&) {}, false},
        {"a new form untouched", [](FormulaState& s) { s._openCreate(); }, false},
        {"blanks typed as the name",
         [](FormulaState& s) {
             s._openCreate();
             // A name of blanks counts as empty, in line with the save, which refuses such a name.
             s.name = QStringLiteral("   ");
         },
         false},
        {"a name typed",
         [](FormulaState& s) {
             s._openCreate();
             s.name = QStringLiteral("Bread");
         },
         true},
        {"letters in the raw product field",
         [](FormulaState& s) {
             s._openCreate();
             // Letters typed without choosing a product still count, because they are input the
             // user would lose.
             s.row(FormulaRow::raw).productText = QStringLiteral("flo");
         },
         true},
        {"a raw line added",
         [this](FormulaState& s) {
             s._openCreate();
             choose(s, FormulaRow::raw, QStringLiteral("flour"));
             s._addRawItem();
             // Empties the entry row, so the added line alone has to account for the held input.
             s._resetRawEntry();
         },
         true},
        {"a typed form closed",
         [](FormulaState& s) {
             s._openCreate();
             s.name = QStringLiteral("Bread");
             // Closing drops the claim even though a name was typed, so a closed form cannot block
             // leaving the program.
             s.closeForm();
         },
         false},
    };
    for (const Case& c : cases) {
        // Puts the case's name into the failure message, including for failures raised inside
        // choose().
        SCOPED_TRACE(c.name);
        // A new editor for each case, so nothing typed in one can count in the next.
        auto state = editor();
        c.act(*state);
        EXPECT_EQ(state->holdsInput(), c.holds);
    }
}

} // namespace
