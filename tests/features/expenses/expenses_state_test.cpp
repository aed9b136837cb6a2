// The expenses tab's and the types tab's states without widgets: the form's checks and values,
// the stored preferences, the filter key and the texts the screens show.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "features/expenses/expense_types_state.h"
#include "features/expenses/expenses_screen_state.h"

#include <QHash>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cmath>

namespace expenses_state_test {

namespace {

// Exercises the two states directly, with setters called as the screens would call them and
// results read back through getters. Prefs stands in for the preference store, and a fixed time,
// type and pageWith supply the same data on each run. Prefs hands out load and save functions that
// point back at itself, so it must outlive any state built from them and must not move. A key that
// was never stored loads as no value, which differs from a stored empty text. Tests that need no
// preferences pass empty functions instead.
struct Prefs {
    QHash<QString, QString> stored;
    HiddenColumns::Load load()
    {
        return [this](const QString& key) -> std::optional<QString> {
            if (!stored.contains(key))
                return std::nullopt;
            return stored.value(key);
        };
    }
    HiddenColumns::Save save()
    {
        return [this](const QString& key, const QString& value) { stored.insert(key, value); };
    }
};

// A fixed time keeps the date checks independent of the clock. It lies in March 2026, outside the
// closed year 2025 used below.
const QDateTime now(QDate(2026, 3, 10), QTime(9, 30));

ExpenseType type(const QString& id, const QString& name, bool active = true, std::optional<QString> coa = std::nullopt)
{
    ExpenseType t;
    t.id = id;
    t.nameEn = name;
    t.isActive = active;
    t.coaAccountId = std::move(coa);
    return t;
}

// The page knows one bank, bank-1, and one account code, coa-1 as 5600-1. Tests use ids outside
// it, such as bank-gone, to stand for deleted records.
ExpenseListPage pageWith(QList<ExpenseType> types)
{
    ExpenseListPage page;
    page.types = std::move(types);
    Account bank;
    bank.id = QStringLiteral("bank-1");
    bank.name = QStringLiteral("Azizi");
    bank.type = QStringLiteral("bank");
    page.bankAccounts.append(bank);
    page.coaCodes.insert(QStringLiteral("coa-1"), QStringLiteral("5600-1"));
    return page;
}

TEST(ExpensesStateTest, AmountsFollowTheFormsRule)
{
    struct Case {
        const char* text;
        std::optional<double> amount;
    };
    // No value means the text is refused. The NaN spellings matter because NaN compares false with
    // every number, so a check for zero or less alone would let it pass; inf is greater than zero
    // and needs refusing too. Spaces around a number are accepted, so " 7 " gives 7.
    const Case cases[] = {{"0", std::nullopt},   {"-5", std::nullopt},  {"abc", std::nullopt}, {"NaN", std::nullopt},
                          {"nan", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt}, {"", std::nullopt},
                          {"12.5", 12.5},        {" 7 ", 7.0}};
    for (const Case& c : cases)
        EXPECT_EQ(ExpensesScreenState::parseAmount(QString::fromLatin1(c.text)), c.amount) << c.text;
    EXPECT_EQ(ExpensesScreenState::amountText(100.0), "100.00") << "a money field shows two decimals";
    EXPECT_EQ(ExpensesScreenState::amountText(500.0), "500.00");
    EXPECT_EQ(ExpensesScreenState::amountText(12.5), "12.50");
    EXPECT_EQ(ExpensesScreenState::amountText(0.07), "0.07");
    // In doubles 0.1 + 0.2 is not exactly 0.3. Cutting it to 0.30 would change the amount when an
    // edit is saved without touching the field, so the longer text is kept.
    EXPECT_EQ(ExpensesScreenState::amountText(0.1 + 0.2), "0.30000000000000004") << "reads back to the same number";
}

TEST(ExpensesStateTest, ChecksComeInTheFormsOrder)
{
    ExpensesScreenState state({}, {}, now);
    // With nothing filled in, both type and amount are missing, and the type is the one reported.
    // The amount comes next, then the account that the method needs.
    EXPECT_EQ(state.check(), QStringLiteral("expenseTypeRequired"));
    // No page was loaded, so t1 is unknown to the state: the check asks only that a type is
    // chosen, not that it exists.
    state.setField(QStringLiteral("typeId"), QStringLiteral("t1"));
    state.setField(QStringLiteral("amount"), QStringLiteral("nan"));
    EXPECT_EQ(state.check(), QStringLiteral("amountMustBeGreaterThanZero"));
    state.setField(QStringLiteral("amount"), QStringLiteral("12.5"));
    // The untouched method is cash, and cash passes without an account, unlike bank below.
    EXPECT_EQ(state.check(), std::nullopt);
    state.setField(QStringLiteral("cashId"), QStringLiteral("cash-1"));
    state.setField(QStringLiteral("method"), QStringLiteral("bank"));
    EXPECT_TRUE(state.form().cashId.isEmpty()) << "a new method clears both accounts";
    EXPECT_EQ(state.check(), QStringLiteral("selectBankAccount"));
    state.setField(QStringLiteral("bankId"), QStringLiteral("bank-gone"));
    EXPECT_EQ(state.check(), std::nullopt) << "a deleted bank kept by an edit passes the form's check";
    state.setField(QStringLiteral("method"), QStringLiteral("bank"));
    EXPECT_TRUE(state.form().bankId.isEmpty()) << "the chosen tile tapped again clears its account";
    // A field name the form doesn't know must do no harm; the request below still carries the
    // values set before.
    state.setField(QStringLiteral("unknown"), QStringLiteral("x"));

    state.setField(QStringLiteral("method"), QStringLiteral("cash"));
    state.setField(QStringLiteral("notes"), QStringLiteral("  paid  "));
    state.setField(QStringLiteral("refNo"), QStringLiteral("   "));
    // The amount typed before the method changes is still 12.5: switching method clears the
    // accounts and leaves the rest of the form alone.
    const ExpenseRequest request = state.request();
    EXPECT_EQ(request.amount, 12.5);
    EXPECT_EQ(request.notes, QStringLiteral("paid"));
    EXPECT_FALSE(request.referenceNo) << "blank after trimming is none";
    EXPECT_FALSE(request.cashAccountId) << "none lets the service take the default cash account";
    EXPECT_EQ(request.expenseDate, now);
}

TEST(ExpensesStateTest, EditAddToggleAndResetKeepWhatThePartSays)
{
    ExpensesScreenState state({}, {}, now);
    // Both types share the account coa-1, so the missing preview and name for t-old below come
    // from its being inactive, not from a missing account code.
    state.setResult(pageWith({type(QStringLiteral("t-fuel"), QStringLiteral("Fuel"), true, QStringLiteral("coa-1")),
                              type(QStringLiteral("t-old"), QStringLiteral("Old"), false, QStringLiteral("coa-1"))}));
    Expense expense;
    expense.id = QStringLiteral("e1");
    expense.expenseTypeId = QStringLiteral("t-old");
    expense.amount = 100.0;
    expense.paymentMethod = QStringLiteral("bank");
    expense.bankAccountId = QStringLiteral("bank-gone");
    expense.expenseDate = QDateTime(QDate(2026, 2, 1), QTime(10, 0));
    state.startEdit(expense);
    EXPECT_TRUE(state.form().open);
    EXPECT_EQ(state.form().amount, "100.00");
    EXPECT_EQ(state.form().typeId, "t-old") << "an inactive type stays on the edit";
    EXPECT_FALSE(state.preview()) << "no journal preview for a type not offered";
    EXPECT_EQ(state.typeName(expense), "—");
    EXPECT_EQ(state.paymentLabel(expense), kv::t(QStringLiteral("bank"))) << "a deleted bank shows as bank";

    // The first call closes the form and the second opens it again. Were the edit lost in between,
    // saving would add a second expense instead of changing e1.
    state.toggleForm();
    state.toggleForm();
    EXPECT_EQ(state.form().editingId, QStringLiteral("e1")) << "the add button keeps an open edit";
    EXPECT_TRUE(state.form().open);

    state.setField(QStringLiteral("typeId"), QStringLiteral("t-fuel"));
    // The lines below dereference the preview, so the test stops here if there is none.
    ASSERT_TRUE(state.preview());
    // The credit side follows the payment method, bank here and 1000 for cash below, while the
    // debit side takes its code from the type: coa-1 leads to 5600-1.
    EXPECT_EQ(state.preview()->credit, kv::t(QStringLiteral("cr")) + QStringLiteral("  1100-x ") + kv::t(QStringLiteral("bank")));
    EXPECT_TRUE(state.preview()->debit.contains(QStringLiteral("5600-1  Fuel")));
    state.setField(QStringLiteral("method"), QStringLiteral("cash"));
    EXPECT_EQ(state.preview()->credit, kv::t(QStringLiteral("cr")) + QStringLiteral("  1000 ") + kv::t(QStringLiteral("cash")));

    // The time passed in becomes the new form's date, so a form reset on 11 March doesn't keep the
    // 10th.
    state.resetForm(now.addDays(1));
    EXPECT_FALSE(state.form().open);
    EXPECT_FALSE(state.form().editingId);
    EXPECT_EQ(state.form().method, "cash");
    EXPECT_TRUE(state.form().amount.isEmpty());
    EXPECT_EQ(state.form().date, now.addDays(1));

    expense.paymentMethod = QStringLiteral("depot");
    EXPECT_FALSE(state.rowActions(expense)) << "a depot row is the depot's";
    EXPECT_EQ(state.paymentLabel(expense), kv::t(QStringLiteral("depot")));

    // The depot's own note reads in the screen's language; a typed note, or one on a cash
    // expense, stays as typed.
    kv::setInterfaceLanguage(QStringLiteral("fa"));
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    // The language and the hook are shared by the whole process. The guard puts English back
    // however the test ends, so that later tests don't compare texts in another language.
    const auto restore = qScopeGuard([] {
        kv::setTranslateHook({});
        kv::setInterfaceLanguage(QStringLiteral("en"));
    });
    // Two things together mark the depot's own note: the depot payment method, and the words
    // before the middle dot. Only the part before the dot is translated. The next cases drop one
    // mark each: a note without the dot, then the same note on a cash expense.
    expense.notes = QStringLiteral("Depot out \u00b7 Printer paper");
    const QString shown = state.notesText(expense);
    EXPECT_EQ(shown, QStringLiteral("خروج از دیپو \u00b7 Printer paper"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Printer paper"))) << "the item's name as typed";
    expense.notes = QStringLiteral("Depot out for the shop");
    EXPECT_EQ(state.notesText(expense), QStringLiteral("Depot out for the shop"));
    expense.paymentMethod = QStringLiteral("cash");
    expense.notes = QStringLiteral("Depot out \u00b7 Printer paper");
    EXPECT_EQ(state.notesText(expense), QStringLiteral("Depot out \u00b7 Printer paper"));
    expense.notes = QString();
    EXPECT_EQ(state.notesText(expense), QStringLiteral("—"));
}

TEST(ExpensesStateTest, PreferencesAreReadAndWrittenUnderThePartsKeys)
{
    EXPECT_EQ(ExpensesScreenState::colPrefKey(), "hidden_cols__ExpensesScreenState");
    EXPECT_EQ(ExpensesScreenState::sortPrefKey(), "sort_asc__ExpensesScreenState");
    struct Case {
        const char* name;
        std::optional<QString> sort;
        bool ascending;
    };
    // Nothing stored means ascending, but a stored text other than 1 reads as descending, as "yes"
    // shows.
    const Case cases[] = {{"none", std::nullopt, true}, {"1", QStringLiteral("1"), true}, {"0", QStringLiteral("0"), false},
                          {"other text", QStringLiteral("yes"), false}};
    for (const Case& c : cases) {
        // A fresh store for each case, so the "none" case really has no key and no case sees
        // another's value.
        Prefs prefs;
        if (c.sort)
            prefs.stored.insert(ExpensesScreenState::sortPrefKey(), *c.sort);
        EXPECT_EQ(ExpensesScreenState(prefs.load(), prefs.save(), now).sortAsc(), c.ascending) << c.name;
    }

    Prefs prefs;
    // The stored text is a comma-separated list in the order of hiding. Hiding Date appends it,
    // and showing Payment takes it out of the middle, which leaves Notes,Date.
    prefs.stored.insert(ExpensesScreenState::colPrefKey(), QStringLiteral("Notes,Payment"));
    ExpensesScreenState state(prefs.load(), prefs.save(), now);
    EXPECT_EQ(state.hiddenOrder(), QStringList({"Notes", "Payment"}));
    state.toggleColumn(QStringLiteral("Date"));
    EXPECT_EQ(prefs.stored.value(ExpensesScreenState::colPrefKey()), "Notes,Payment,Date") << "in the order hidden";
    state.toggleColumn(QStringLiteral("Payment"));
    EXPECT_EQ(prefs.stored.value(ExpensesScreenState::colPrefKey()), "Notes,Date");
    // A second state built on the same store sees what the first one saved, as after a restart.
    EXPECT_EQ(ExpensesScreenState(prefs.load(), prefs.save(), now).hiddenOrder(), QStringList({"Notes", "Date"}))
        << "a reload keeps the order";
    state.toggleColumn(QStringLiteral("Type"));
    state.toggleColumn(QStringLiteral("Amount"));
    EXPECT_EQ(state.hiddenOrder().size(), 4) << "the last visible column stays";
    // No sort was stored here, so the order starts ascending and the flip gives "0", the text for
    // descending.
    EXPECT_EQ(state.flipSort(), "0");
}

TEST(ExpensesStateTest, EveryFilterChangeGoesBackToTheFirstPage)
{
    ExpensesScreenState state({}, {}, now);
    FiscalYear closed;
    closed.id = QStringLiteral("fy-2025");
    closed.name = QStringLiteral("FY 2025");
    closed.startDate = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    closed.endDate = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59));
    closed.isClosed = true;
    // The changes pile up on one state, so each must differ from what is already set to count as a
    // change.
    const std::function<void()> changes[] = {
        [&] { state.setSearch(QStringLiteral("Rent")); },
        [&] { state.setTypeFilter(QStringLiteral("t1")); },
        [&] { state.setPaymentFilter(QStringLiteral("cash")); },
        [&] { state.setRange(now, std::nullopt); },
        [&] { state.flipSort(); },
        [&] { state.chooseFiscalYear(closed); },
    };
    // Called once up front, so the first change is measured against a state that has already asked
    // for its page.
    state.pageToLoad();
    int n = 0;
    for (const auto& change : changes) {
        // Set again before each change; otherwise the 0 left by the change before would make the
        // next check pass by itself.
        state.setPage(3);
        change();
        EXPECT_EQ(state.pageToLoad(), 0) << "change " << n++;
    }
    EXPECT_EQ(state.search(), "rent") << "held lower-cased";
    state.setPage(2);
    EXPECT_EQ(state.pageToLoad(), 2) << "nothing changed: the page stays";

    // A closed year: read-only, the form hidden with its values; reopened elsewhere, dropped.
    state.toggleForm();
    state.setField(QStringLiteral("amount"), QStringLiteral("5"));
    // Choosing a closed year hides the form but keeps what was typed: the amount is still 5.
    state.chooseFiscalYear(closed);
    EXPECT_TRUE(state.readOnly());
    EXPECT_FALSE(state.form().open);
    EXPECT_EQ(state.form().amount, "5");
    // A refreshed view that still lists the year as closed keeps the choice. The empty view at the
    // end no longer lists it, and the state becomes writable again.
    FiscalYearView view;
    view.closedYears = {closed};
    state.setFiscalYearView(view);
    EXPECT_TRUE(state.readOnly());
    // The lock goes by the expense's date: 1 June 2025 falls within the closed year and the text
    // names it, while March 2026 falls outside and gives none. The assertion guards the
    // dereference on the next line.
    ASSERT_TRUE(state.lockedText(QDateTime(QDate(2025, 6, 1), QTime(10, 0))));
    EXPECT_TRUE(state.lockedText(QDateTime(QDate(2025, 6, 1), QTime(10, 0)))->contains(QStringLiteral("FY 2025")));
    EXPECT_FALSE(state.lockedText(now));
    state.setFiscalYearView(FiscalYearView{});
    EXPECT_FALSE(state.readOnly()) << "a year no longer closed is dropped";
}

TEST(ExpensesStateTest, TextsOfTheListAndTheDeleteQuestion)
{
    ExpensesScreenState state({}, {}, now);
    state.setResult(pageWith({type(QStringLiteral("t-fuel"), QStringLiteral("Fuel"))}));
    Expense expense;
    expense.expenseTypeId = QStringLiteral("t-fuel");
    expense.amount = 25.0;
    EXPECT_EQ(state.deleteMessage(expense), kv::t(QStringLiteral("deleteThisExpense")) + QStringLiteral(" (25.00 — Fuel)?\n")
                                                + kv::t(QStringLiteral("reverseJournalEntryNote")));
    // A bank found in the loaded page shows its own name; the general word for bank is the
    // fallback when the id is not found.
    expense.paymentMethod = QStringLiteral("bank");
    expense.bankAccountId = QStringLiteral("bank-1");
    EXPECT_EQ(state.paymentLabel(expense), "Azizi");
    expense.paymentMethod = QStringLiteral("cash");
    EXPECT_EQ(state.paymentLabel(expense), kv::t(QStringLiteral("cash")));
    state.setTypeFilter(QStringLiteral("t-fuel"));
    EXPECT_EQ(state.shownTypeFilter(), "t-fuel");
    // The same type comes back inactive, as if switched off while the filter was on. What the
    // filter control shows and what the list is filtered by then differ.
    state.setResult(pageWith({type(QStringLiteral("t-fuel"), QStringLiteral("Fuel"), false)}));
    EXPECT_TRUE(state.shownTypeFilter().isEmpty()) << "an inactive type shows as all types";
    EXPECT_EQ(state.typeFilter(), "t-fuel") << "while the list stays filtered";
    // With neither end set the label is the plain prompt; with both set it shows the dates, day
    // first.
    EXPECT_EQ(state.rangeLabel(), kv::t(QStringLiteral("dateRange")));
    state.setRange(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    EXPECT_EQ(state.rangeLabel(), "01/03/2026 – 31/03/2026");
}

TEST(ExpenseTypesStateTest, SearchPagesAndPanel)
{
    ExpenseTypesState state;
    QList<ExpenseType> types;
    // Fifteen types fill exactly one page, so the sixteenth added below is the smallest list that
    // needs a second.
    for (int i = 0; i < 15; ++i)
        types.append(type(QStringLiteral("t%1").arg(i), QStringLiteral("Type %1").arg(i)));
    // None of the names contains "rent", so the search below can find t3 only through its
    // description, and only if case is ignored.
    types[3].description = QStringLiteral("Monthly RENT of the shop");
    state.setTypes(types);
    EXPECT_FALSE(state.paged().needsPager()) << "15 types: no pager";
    types.append(type(QStringLiteral("t15"), QStringLiteral("Type 15")));
    state.setTypes(types);
    // Moves off the first page, so that the search's return to page 0 can be seen.
    state.setPage(1);
    EXPECT_TRUE(state.paged().needsPager()) << "16: two pages";
    EXPECT_EQ(state.page(), 1);
    state.setSearch(QStringLiteral("rent "));
    EXPECT_EQ(state.page(), 0) << "a search goes to the first page";
    EXPECT_EQ(state.search(), "rent");
    // Stops the test if nothing was found, since the next line reads the first element.
    ASSERT_EQ(state.filtered().size(), 1) << "trimmed, any case, in the description too";
    EXPECT_EQ(state.filtered()[0].id, "t3");

    // Type 5 has the id t5, so forgetting t4 must leave the panel open and forgetting t5 must
    // close it.
    state.openEdit(types[5]);
    EXPECT_TRUE(state.panelShown());
    EXPECT_TRUE(state.description.isEmpty()) << "no description: an empty input";
    EXPECT_EQ(state.name, "Type 5");
    state.forget(QStringLiteral("t4"));
    EXPECT_TRUE(state.panelShown()) << "another type deleted: the panel stays";
    state.forget(QStringLiteral("t5"));
    EXPECT_FALSE(state.panelShown()) << "its own type deleted: the panel closes";
    // The name still held Type 5 from the edit, so creating has to clear it or the new type would
    // start with another's name.
    state.openCreate();
    EXPECT_TRUE(state.creating());
    EXPECT_TRUE(state.name.isEmpty());
}

} // namespace

} // namespace expenses_state_test
