// The automatic run's entry form as a user meets it, offscreen on real business files: opened
// from "New Production", a formula chosen, the quantity typed, posted; what the rows hold
// compared with the same run posted through the service; the sections and costs it shows; a
// refusal in the user's language writing nothing; the form reopened with its last values.
#include "auto_production_screen_fixture.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "features/production/auto_production_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace auto_production_form_test {

// Drives the real screen through its widgets, found by object name. The helpers open the form,
// type into it and read its labels back; after an action the tests pump the event loop before they
// look at the result.
class AutoProductionFormTest : public AutoProductionScreenTest {
protected:
    void TearDown() override
    {
        // The refusal test installs a hook for each language. It is taken out here, before the
        // base class tears down, so the next test does not read its texts in the last of those
        // languages.
        kv::setTranslateHook({});
        AutoProductionScreenTest::TearDown();
    }

    // The screen with its form open on the given formula, the preview read.
    AutoProductionForm* openForm(AutomaticProductionScreen& screen, const QString& formulaId)
    {
        // The list must show as many rows as the database holds before the button is clicked;
        // otherwise the form would open while the first read is still running.
        waitForRows(screen, int(db().autoProductionEntries().count()));
        auto* add = screen.findChild<QPushButton*>(QStringLiteral("autoProductionNew"));
        EXPECT_NE(add, nullptr);
        // ASSERT macros need a function returning void, so this one records the failure with
        // EXPECT and returns null; callers stop on that with ASSERT_NE.
        if (!add)
            return nullptr;
        add->click();
        EXPECT_TRUE(processEventsUntil([&] { return screen.form() != nullptr; }));
        AutoProductionForm* form = screen.form();
        if (!form)
            return nullptr;
        QComboBox* picker = form->formulaBox();
        const int index = picker->findData(formulaId);
        EXPECT_GE(index, 0);
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so the signal is sent by hand on the next line.
        picker->setCurrentIndex(index);
        emit picker->activated(index);
        // The choice is complete when the state holds the main product's draft and the form has
        // built its quantity field; before that, primaryQtyEdit() may be null.
        EXPECT_TRUE(processEventsUntil([&] { return screen.state()._primaryDraft && form->primaryQtyEdit(); }));
        settle();
        return form;
    }
    static void settle()
    {
        // Several passes, because handling one event can post another, such as a rebuild that
        // follows a changed value.
        for (int i = 0; i < 8; ++i)
            QApplication::processEvents();
    }
    // Enters text as a user would. setText emits textChanged but not textEdited, so textEdited is
    // sent by hand; without it, code listening for typing would not hear of the new value.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        edit->setText(text);
        emit edit->textEdited(text);
        settle();
    }
    // Collects the text of the labels with this object name below root. The result has one entry
    // per label, so comparing it with a list also checks how many rows are shown, and an absent
    // label gives an empty list.
    static QStringList textsOf(QWidget* root, const QString& name)
    {
        QStringList texts;
        for (QLabel* label : root->findChildren<QLabel*>(name))
            texts.append(label->text());
        return texts;
    }
    // The title of the newest note, or an empty string when there is none, so a missing note fails
    // a comparison instead of reading past the list.
    QString lastNote() const
    {
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? QString() : notes.last().title;
    }
    // What a run leaves: its rows, stock movements and journal lines.
    std::vector<std::string> runRows()
    {
        // Each row is prefixed with its kind, so a difference names the table it comes from and
        // equal texts of two tables cannot be taken for one another.
        std::vector<std::string> all;
        for (auto& row : autoEntryRows())
            all.push_back("entry " + row);
        for (auto& row : autoRawRows())
            all.push_back("raw " + row);
        for (auto& row : autoOutputRows())
            all.push_back("out " + row);
        for (auto& row : autoMovements())
            all.push_back("moved " + row);
        for (auto& line : journalLines())
            all.push_back("journal " + line);
        return all;
    }
    // Stores a formula for 10 bread with the given by-products and, if asked, 4 flour, and returns
    // its id. Without raw items the form has nothing from which to compute a raw cost.
    QString saveFormula(const QString& name, std::vector<FormulaOutputItemEntry> outputs, bool withRaw = true)
    {
        FormulaEntry entry;
        entry.name = name;
        entry.primaryProductId = bread;
        entry.primaryQty = 10;
        if (withRaw)
            entry.rawItems = {FormulaRawItemEntry{flour, 4, 0, std::nullopt, 0}};
        entry.outputItems = std::move(outputs);
        return ProductionFormulaService(db(), tenant, clock, [] {}).saveFormula(entry);
    }
};

TEST_F(AutoProductionFormTest, ARunPostedFromTheFormHoldsWhatTheSameRunPostedThroughTheServiceHolds)
{
    addExpense(100);
    auto screen = open();
    AutoProductionForm* form = openForm(*screen, relationId);
    ASSERT_NE(form, nullptr);
    // 10 bread from 4 flour at 2 and 2 sugar at 1, scaled to 25: 10 flour and 5 sugar.
    EXPECT_EQ(form->rawCostEdit()->text(), QStringLiteral("10.00"));
    type(form->primaryQtyEdit(), QStringLiteral("25"));
    // Scaled by 25 / 10 = 2.5: 10 flour at 2 and 5 sugar at 1 make 25.00. The field still follows
    // the quantity because nothing was typed into it.
    EXPECT_EQ(form->rawCostEdit()->text(), QStringLiteral("25.00"));
    EXPECT_EQ(textsOf(form, QStringLiteral("autoRawQty")), (QStringList{QStringLiteral("10.00"), QStringLiteral("5.00")}));
    // The formula's 1 cake grows by the same 2.5.
    EXPECT_EQ(textsOf(form, QStringLiteral("autoOutQty")), (QStringList{QStringLiteral("2.50")}));
    type(form->primaryDamageEdit(), QStringLiteral("2"));
    // 40 of the 100 recorded expenses go into this run. The real cost becomes 25 + 40 = 65, while
    // the system expenses below still show the full 100.
    type(form->expensesUseEdit(), QStringLiteral("40"));
    // Cake takes 30 % of 25 + 40; bread the rest.
    EXPECT_EQ(textsOf(form, QStringLiteral("autoOutCost")), (QStringList{QStringLiteral("19.50")}));
    EXPECT_EQ(textsOf(form, QStringLiteral("autoPrimaryCost")), (QStringList{QStringLiteral("45.50")}));
    EXPECT_EQ(textsOf(form, QStringLiteral("autoRealCost")), (QStringList{QStringLiteral("65.00")}));
    EXPECT_EQ(textsOf(form, QStringLiteral("autoSystemExpenses")), (QStringList{QStringLiteral("100.00")}));
    EXPECT_TRUE(screen->state().holdsInput());
    form->postButton()->click();
    // Waits for the stored run and for the form to close, since the click returns before both have
    // happened.
    ASSERT_TRUE(processEventsUntil([&] { return db().autoProductionEntries().count() == 1 && !screen->form(); }));
    waitForRows(*screen, 1);
    EXPECT_EQ(lastNote(), QStringLiteral("Production posted: APRD-00001"));
    EXPECT_FALSE(screen->state().holdsInput()) << "nothing typed since the post";
    // Taken now, because the fresh business below replaces the data these rows come from.
    const std::vector<std::string> fromForm = runRows();

    // The second run starts from the same formula, stock and expense in an empty business, so its
    // numbers and balances can match the first run's. relationId is set again because the formula
    // is a new record.
    freshBusiness();
    relationId = formula();
    receive(flour, w1, 100, 2, 1);
    receive(sugar, w1, 100, 1, 1);
    addExpense(100);
    // Every line in its product's base unit, as the form's drafts hold them.
    AutoRunRequest request = run({AutoRunRawLine{flour, w1, std::nullopt, 1, 10, 0, 2}, AutoRunRawLine{sugar, w1, std::nullopt, 1, 5, 0, 1}},
                                 AutoRunOutputLine{bread, w1, std::nullopt, 1, 25, 2, 0},
                                 {AutoRunOutputLine{cake, w1, std::nullopt, 1, 2.5, 0, 30}});
    // The same inputs as typed above: 25 bread with 2 damaged, 2.5 cake at 30 % and 40 of the
    // expenses. No costs of the outputs are given; the service has to reach the form's split by
    // itself.
    request.expensesUse = 40;
    autoService().post(request);
    EXPECT_EQ(fromForm, runRows());
}

TEST_F(AutoProductionFormTest, TheFormShowsItsSectionsAndCostsAsTheFormulaAndFiguresAsk)
{
    // Bread gets what the by-products' shares leave of the raw cost of 8. Shares of 30 and 20 %
    // take 4 and leave 4.00; shares of 70 and 50 % would leave -1.60, and the form shows 0.00
    // instead.
    const struct {
        const char* name;
        std::vector<FormulaOutputItemEntry> outputs;
        bool withRaw;
        bool outHeading;
        bool rawHeading;
        const char* primaryCost; // with the raw cost of 8 (4 flour at 2)
    } cases[] = {
        {"no by-products: bread carries the whole cost", {}, true, false, true, "8.00"},
        {"no raw items", {FormulaOutputItemEntry{cake, 1, 30, 0, std::nullopt, 0}}, false, true, false, "0.00"},
        {"shares of 100", {FormulaOutputItemEntry{cake, 1, 60, 0, std::nullopt, 0}, FormulaOutputItemEntry{crumbs, 1, 40, 0, std::nullopt, 0}},
         true, true, true, "0.00"},
        {"shares above 100", {FormulaOutputItemEntry{cake, 1, 70, 0, std::nullopt, 0}, FormulaOutputItemEntry{crumbs, 1, 50, 0, std::nullopt, 0}},
         true, true, true, "0.00"},
        {"30 and 20 %", {FormulaOutputItemEntry{cake, 1, 30, 0, std::nullopt, 0}, FormulaOutputItemEntry{crumbs, 1, 20, 0, std::nullopt, 0}},
         true, true, true, "4.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A formula and a screen of its own for each case, so no draft or typed value carries over
        // from the case before.
        const QString id = saveFormula(QString::fromLatin1(c.name), c.outputs, c.withRaw);
        auto screen = open();
        AutoProductionForm* form = openForm(*screen, id);
        ASSERT_NE(form, nullptr);
        // The headings are looked up as widgets: a section without rows must have no heading at
        // all, not an empty one.
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("autoOutHeading")) != nullptr, c.outHeading);
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("autoRawHeading")) != nullptr, c.rawHeading);
        // With no raw items the cost is typed in. At 0 there is nothing to share out, so bread
        // costs 0.00 although cake holds 30 %.
        if (!c.withRaw)
            type(form->rawCostEdit(), QStringLiteral("0"));
        EXPECT_EQ(textsOf(form, QStringLiteral("autoPrimaryCost")), (QStringList{QString::fromLatin1(c.primaryCost)}));
        EXPECT_NE(form->postButton(), nullptr);
    }
}

TEST_F(AutoProductionFormTest, TypedFiguresLettersAndTheCurrencyCellsFollowTheirRules)
{
    auto screen = open();
    AutoProductionForm* form = openForm(*screen, relationId);
    ASSERT_NE(form, nullptr);
    // No currency is marked as base: the other rows' currency cells say "—".
    EXPECT_EQ(textsOf(form, QStringLiteral("autoCurrencyCode")).value(0), QStringLiteral("\u2014"));

    type(form->rawCostEdit(), QStringLiteral("500"));
    // Doubling the formula's 10 bread doubles the raw lines, 4 flour to 8 and 2 sugar to 4, but
    // the typed 500 stays. Bread then costs 70 % of it, 350.00.
    type(form->primaryQtyEdit(), QStringLiteral("20"));
    EXPECT_EQ(form->rawCostEdit()->text(), QStringLiteral("500")) << "a typed raw cost stays across scaling";
    EXPECT_EQ(textsOf(form, QStringLiteral("autoRawQty")), (QStringList{QStringLiteral("8.00"), QStringLiteral("4.00")}));
    EXPECT_EQ(textsOf(form, QStringLiteral("autoPrimaryCost")), (QStringList{QStringLiteral("350.00")}));

    // Text that is no number leaves the drafts at the last valid quantity, 20, so the raw lines
    // stay at 8 and 4.
    type(form->primaryQtyEdit(), QStringLiteral("abc"));
    EXPECT_EQ(textsOf(form, QStringLiteral("autoRawQty")), (QStringList{QStringLiteral("8.00"), QStringLiteral("4.00")}))
        << "letters change no quantity";
    type(form->expensesUseEdit(), QStringLiteral("xyz"));
    EXPECT_EQ(textsOf(form, QStringLiteral("autoRealCost")), (QStringList{QStringLiteral("500.00")})) << "letters count as 0";

    // Leaving and coming back shows the same formula, quantity and figures.
    screen->leaveForm();
    settle();
    EXPECT_EQ(screen->form(), nullptr);
    auto* add = screen->findChild<QPushButton*>(QStringLiteral("autoProductionNew"));
    ASSERT_NE(add, nullptr);
    add->click();
    // The form is a new widget after reopening, so the wait asks the screen for it on each pass,
    // and the old pointer is replaced before it is used again.
    ASSERT_TRUE(processEventsUntil([&] { return screen->form() && screen->form()->primaryQtyEdit(); }));
    settle();
    form = screen->form();
    EXPECT_EQ(form->formulaBox()->currentData().toString(), relationId);
    // The fields come back as typed, letters included, because the state keeps their text and not
    // just the numbers read from it.
    EXPECT_EQ(form->primaryQtyEdit()->text(), QStringLiteral("abc"));
    EXPECT_EQ(form->rawCostEdit()->text(), QStringLiteral("500"));
    EXPECT_EQ(form->expensesUseEdit()->text(), QStringLiteral("xyz"));

    // Choosing the formula again replaces the typed cost with the computed one.
    QComboBox* picker = form->formulaBox();
    emit picker->activated(picker->currentIndex());
    // 10.00 is the cost at the formula's own 10 bread, 4 flour at 2 and 2 sugar at 1, so neither
    // the typed 500 nor the quantity of 20 is still in use.
    ASSERT_TRUE(processEventsUntil([&] { return screen->form()->rawCostEdit() && screen->form()->rawCostEdit()->text() == "10.00"; }));
}

// A row's warehouse that its list does not offer shows the hint, not a chosen warehouse: the
// flour's w2 (no flour there) and the main product's removed warehouse, kept in the state while
// the form was closed and shown again when it reopens.
TEST_F(AutoProductionFormTest, AWarehouseTheRowDoesNotOfferShowsTheHint)
{
    auto screen = open();
    AutoProductionForm* form = openForm(*screen, relationId);
    ASSERT_NE(form, nullptr);
    // Lists the warehouse boxes from top to bottom: the chosen id, or "hint" and the placeholder
    // when no entry is selected. It asks the screen for its form on each call, so it also works
    // after the reopening.
    const auto shown = [&] {
        QStringList texts;
        for (QComboBox* box : screen->form()->findChildren<QComboBox*>(QStringLiteral("autoWarehouse")))
            texts.append(box->currentIndex() < 0 ? QStringLiteral("hint ") + box->placeholderText() : box->currentData().toString());
        return texts;
    };
    // Bread, cake, then flour and sugar, each at the default warehouse that holds them.
    EXPECT_EQ(shown(), (QStringList{w1, w1, w1, w1}));
    screen->leaveForm();
    settle();
    screen->state().setPrimaryWarehouse(QStringLiteral("w-removed"));
    screen->state().setRawWarehouse(0, w2);
    auto* add = screen->findChild<QPushButton*>(QStringLiteral("autoProductionNew"));
    ASSERT_NE(add, nullptr);
    add->click();
    ASSERT_TRUE(processEventsUntil([&] { return screen->form() && screen->form()->primaryQtyEdit(); }));
    settle();
    const QString hint = QStringLiteral("hint \u2014 Warehouse \u2014");
    // Only the two changed rows lose their selection; cake and sugar keep w1.
    EXPECT_EQ(shown(), (QStringList{hint, w1, hint, w1}));
}

// The picker reports the base currency as none: the run's currency id stays absent and the
// other rows name the base currency's code; a foreign choice names its own.
TEST_F(AutoProductionFormTest, ChoosingTheBaseCurrencyLeavesTheRunWithoutACurrencyId)
{
    // AFN is marked as base, with rate 1; USD below is not and stands at 80.
    auto afn = CurrenciesCompanion::insert(QStringLiteral("c-afn"), tenant, QStringLiteral("AFN"), QStringLiteral("\u060B"), QStringLiteral("Afghani"));
    afn.isBase = true;
    afn.exchangeRate = 1.0;
    db().currencies().insert(afn);
    auto usd = CurrenciesCompanion::insert(QStringLiteral("c-usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"), QStringLiteral("Dollar"));
    usd.exchangeRate = 80.0;
    db().currencies().insert(usd);
    auto screen = open();
    AutoProductionForm* form = openForm(*screen, relationId);
    ASSERT_NE(form, nullptr);
    // The foreign currency comes first, so choosing the base one afterwards has to clear an id
    // that is already set and not just leave an empty one alone.
    const struct {
        const char* choice;
        std::optional<QString> currencyId;
        const char* cells;
    } cases[] = {{"c-usd", QStringLiteral("c-usd"), "USD"}, {"c-afn", std::nullopt, "AFN"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        auto* picker = screen->form()->findChild<QComboBox*>(QStringLiteral("autoCurrencyPicker"));
        ASSERT_NE(picker, nullptr);
        int index = -1;
        // The wait also covers the picker's entries, which may arrive after the form is shown.
        ASSERT_TRUE(processEventsUntil([&] {
            index = picker->findData(QString::fromLatin1(c.choice));
            return index >= 0;
        }));
        picker->setCurrentIndex(index);
        emit picker->activated(index);
        ASSERT_TRUE(processEventsUntil([&] { return screen->state()._currencyId == c.currencyId; }));
        ASSERT_TRUE(processEventsUntil([&] {
            const QStringList cells = textsOf(screen->form(), QStringLiteral("autoCurrencyCode"));
            // All three cells must have changed; the size check rules out a form caught halfway
            // through a rebuild.
            return cells.size() == 3 && cells.count(QString::fromLatin1(c.cells)) == 3;
        })) << textsOf(screen->form(), QStringLiteral("autoCurrencyCode")).join(u',').toStdString();
    }
}

TEST_F(AutoProductionFormTest, ARefusedPostSaysWhyInTheUsersLanguageAndWritesNothing)
{
    for (const char* language : {"en", "ps", "fa"}) {
        SCOPED_TRACE(language);
        const QString code = QString::fromLatin1(language);
        // The language code is captured by value because the hook lives on after this statement.
        // It reads the built-in catalogue directly, so no language setting has to be stored.
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
        // Taken before the screen opens, so the comparison after the refusal covers what opening
        // and typing might write as well.
        const auto before = autoFingerprint();
        auto screen = open();
        AutoProductionForm* form = openForm(*screen, relationId);
        ASSERT_NE(form, nullptr);
        // Damage above the raw quantity: refused by the service, in the user's language.
        auto damages = form->findChildren<QLineEdit*>(QStringLiteral("autoRawDamage"));
        // One field each for flour and sugar. The first belongs to flour, of which the run takes
        // 4, so a damage of 9 is more than the line holds.
        ASSERT_EQ(damages.size(), 2);
        type(damages.first(), QStringLiteral("9"));
        // Counted before the click, so the wait is for a new note; an earlier note cannot satisfy
        // it.
        const int notes = int(m_host->queue().notes().size());
        form->postButton()->click();
        ASSERT_TRUE(processEventsUntil([&] { return int(m_host->queue().notes().size()) > notes; }));
        // The hook is still in place, so the expected text is looked up in the same language as
        // the note.
        EXPECT_EQ(lastNote(), kv::t(QStringLiteral("insufficientBatchStock")));
        EXPECT_EQ(autoFingerprint(), before);
        EXPECT_NE(screen->form(), nullptr) << "the form stays with what was typed";
        EXPECT_TRUE(screen->form()->postButton()->isEnabled());
    }
}

} // namespace auto_production_form_test
