/*
 * Checks the accounts list from its database queries up to the drawn screen. accountsPage() turns
 * a query into one page of rows and listedBalances() finds the balances for such rows, either the
 * running ones or those at a closing moment. AccountsLedgerState holds the page, the chosen year
 * and the layout rules, and AccountsLedgerScreen draws the rows and reacts to prompts and rights.
 * The tests follow that order and store their rows before they query or build a screen.
 */
#include "features/parties/accounts_ledger_screen.h"
#include "parties_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class AccountsListTest : public PartiesFileTest {
protected:
    QString add(const QString& type, const QString& name, std::function<void(AccountsCompanion&)> more = {},
                const QString& owner = {})
    {
        // Static, so the count goes on from test to test within one run. Ids therefore depend on
        // what ran before, and a test has to use the returned id instead of writing one out. It
        // also means that ids are not used again after the accounts are deleted.
        static int n = 0;
        const QString id = QStringLiteral("a%1").arg(++n, 4, 10, QLatin1Char('0'));
        // An empty owner means the fixture's own tenant. Another owner gives a row that the
        // queries here must not return.
        auto row = AccountsCompanion::insert(id, owner.isEmpty() ? tenant : owner, type, name);
        if (more)
            more(row);
        db().accounts().insert(row);
        return id;
    }

    // Gives the names in the order of the query, so one comparison checks both the selection and
    // the sort. It reads a single page, which holds at most 15 rows.
    QStringList names(const AccountsListQuery& query)
    {
        QStringList result;
        for (const Account& a : accountsPage(db(), tenant, query).rows)
            result << a.name;
        return result;
    }

    // Adds one dated movement under a new id. Whether it raises or lowers the balance depends on
    // the direction and the account's type, so the amount itself is passed as a positive number.
    void ledgerEntry(const QString& account, const QString& type, const QString& currency, double amount, const char* direction,
                     const QDateTime& date)
    {
        auto row = CurrencyLedgerEntriesCompanion::insert(AppDatabase::newId(), tenant, type, account, currency, amount,
                                                          QString::fromLatin1(direction), 1.0, amount);
        row.entryDate = date;
        db().currencyLedgerEntries().insert(row);
    }

    // Stores the balance that the list shows when no year is chosen. It is set apart from the
    // ledger entries, so a test can give the two different figures and see which one was read.
    void running(const QString& account, const QString& type, const QString& currency, double balance)
    {
        auto row = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb_") + account + currency, tenant, type, account,
                                                            currency);
        row.balance = balance;
        db().currencyRunningBalances().insert(row);
    }
};

// Ten accounts are stored, but the plain list shows seven: Held is blocked, Gone is deleted and
// Theirs belongs to another tenant. Names mix upper and lower case on purpose, because the two
// sorts treat case differently.
TEST_F(AccountsListTest, FilterSearchAndSortRunInTheQuery)
{
    add(QStringLiteral("customer"), QStringLiteral("alpha"));
    add(QStringLiteral("customer"), QStringLiteral("zeta"), [](AccountsCompanion& r) { r.isPinned = true; });
    add(QStringLiteral("customer"), QStringLiteral("Zed"));
    add(QStringLiteral("customer"), QStringLiteral("adam"),
        [](AccountsCompanion& r) { r.phone = std::optional<QString>(QStringLiteral("0700 123 456")); });
    add(QStringLiteral("customer"), QStringLiteral("Held"), [](AccountsCompanion& r) { r.isBlocked = true; });
    add(QStringLiteral("other_income"), QStringLiteral("Rent in"));
    add(QStringLiteral("vendor"), QStringLiteral("smith"));
    add(QStringLiteral("vendor"), QStringLiteral("Smith & 50%_off"),
        [](AccountsCompanion& r) { r.email = std::optional<QString>(QStringLiteral("S@x.af")); });
    add(QStringLiteral("vendor"), QStringLiteral("Gone"), [](AccountsCompanion& r) { r.isDeleted = true; });
    add(QStringLiteral("customer"), QStringLiteral("Theirs"), {}, QStringLiteral("other-tenant"));

    struct Case {
        const char* name;
        AccountsListQuery query;
        QStringList expected;
    };
    // By character code "Z" comes before "a", so Zed leads adam; with lower-cased names it goes
    // last. Pinned zeta stays on top even in descending order, so the pin is not reversed with the
    // names. As a wildcard, a lone % would match all seven accounts instead of the one that
    // contains it. Fields left out of a query keep their defaults, which sort by type.
    const Case cases[] = {
        {"by type: pinned first, then the type, then the name by character code",
         {},
         {"zeta", "Zed", "adam", "alpha", "Rent in", "Smith & 50%_off", "smith"}},
        {"by name: pinned first, then the lower-cased names",
         {.sort = QStringLiteral("name_asc")},
         {"zeta", "adam", "alpha", "Rent in", "smith", "Smith & 50%_off", "Zed"}},
        {"by name, descending",
         {.sort = QStringLiteral("name_desc")},
         {"zeta", "Zed", "Smith & 50%_off", "smith", "Rent in", "alpha", "adam"}},
        {"a blocked customer only in the blocked view", {.typeFilter = QStringLiteral("blocked")}, {"Held"}},
        {"customers without the blocked one", {.typeFilter = QStringLiteral("customer")}, {"zeta", "Zed", "adam", "alpha"}},
        {"SMITH lower-cased finds both", {.search = QStringLiteral("smith")}, {"Smith & 50%_off", "smith"}},
        {"part of a phone", {.search = QStringLiteral("123")}, {"adam"}},
        {"an e-mail", {.search = QStringLiteral("s@x")}, {"Smith & 50%_off"}},
        {"% and _ are taken as typed", {.search = QStringLiteral("50%_")}, {"Smith & 50%_off"}},
        {"a lone % finds no other", {.search = QStringLiteral("%")}, {"Smith & 50%_off"}},
        {"a backslash matches nothing here", {.search = QStringLiteral("\\")}, {}},
        {"a search within a type", {.typeFilter = QStringLiteral("customer"), .search = QStringLiteral("ze")}, {"zeta", "Zed"}},
        {"an indexed search within a type",
         {.typeFilter = QStringLiteral("vendor"), .search = QStringLiteral("mith")},
         {"Smith & 50%_off", "smith"}},
        {"an indexed search keeps the sort",
         {.search = QStringLiteral("mit"), .sort = QStringLiteral("name_asc")},
         {"smith", "Smith & 50%_off"}},
        {"an indexed search in the blocked view",
         {.typeFilter = QStringLiteral("blocked"), .search = QStringLiteral("eld")},
         {"Held"}},
        {"an indexed search finds a pinned account", {.search = QStringLiteral("zet")}, {"zeta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(c.query), c.expected);
    }
}

// Searches of three letters or more read their candidates from the substring index: it must
// follow every write of the searched columns, and a quote or a script other than Latin must find
// what the plain test finds.
TEST_F(AccountsListTest, TheSearchIndexFollowsEveryWrite)
{
    // The ids of Kabul and Herat are kept because their rows are changed by id further down.
    const QString kabul = add(QStringLiteral("customer"), QStringLiteral("Kabul Traders"));
    add(QStringLiteral("customer"), QStringLiteral(u"\u0634\u0631\u06a9\u062a \u06a9\u0627\u0628\u0644"));
    add(QStringLiteral("vendor"), QStringLiteral("O\"Neil \"Quotes\""));
    const QString herat = add(QStringLiteral("vendor"), QStringLiteral("Herat Foods"),
                              [](AccountsCompanion& r) { r.phone = std::optional<QString>(QStringLiteral("0799 555 111")); });
    const auto found = [&](const QString& search) { return names({.search = search}); };

    // The search runs across the space between two words, so it has to match as one piece of text
    // and not word by word.
    EXPECT_EQ(found(QStringLiteral("kabul tr")), QStringList{QStringLiteral("Kabul Traders")});
    EXPECT_EQ(found(QStringLiteral(u"\u06a9\u0627\u0628\u0644")),
              QStringList{QStringLiteral(u"\u0634\u0631\u06a9\u062a \u06a9\u0627\u0628\u0644")});
    // The name holds double quotes and so does the search. The quote must be taken as a plain
    // character: lower-cased, the name contains l "quo from the end of Neil to the start of
    // Quotes.
    EXPECT_EQ(found(QStringLiteral("l \"quo")), QStringList{QStringLiteral("O\"Neil \"Quotes\"")});
    EXPECT_EQ(found(QStringLiteral("555 1")), QStringList{QStringLiteral("Herat Foods")});

    // These statements go straight to the table and not through accounts().insert(), so the index
    // has to follow changes made in plain SQL as well.
    db().customStatement(QStringLiteral("UPDATE accounts SET name = 'Mazar Traders' WHERE id = ?"), {kabul});
    db().customStatement(QStringLiteral("UPDATE accounts SET phone = NULL WHERE id = ?"), {herat});
    // Both directions matter: the old name must no longer be found, and the new one must be. A
    // phone set to NULL has to leave the index in the same way.
    EXPECT_EQ(found(QStringLiteral("kabul tr")), QStringList{});
    EXPECT_EQ(found(QStringLiteral("mazar")), QStringList{QStringLiteral("Mazar Traders")});
    EXPECT_EQ(found(QStringLiteral("555 1")), QStringList{});
    db().customStatement(QStringLiteral("DELETE FROM accounts WHERE id = ?"), {kabul});
    EXPECT_EQ(found(QStringLiteral("mazar")), QStringList{});
    // The index only narrows: a shorter search and a search the index cannot tell apart by
    // letter case still go by the lower-cased test.
    EXPECT_EQ(found(QStringLiteral("fo")), QStringList{QStringLiteral("Herat Foods")});
    EXPECT_EQ(found(QStringLiteral("herat")), QStringList{QStringLiteral("Herat Foods")});
}

TEST_F(AccountsListTest, PagesOfFifteen)
{
    struct Case {
        int accounts;
        int page;
        int shownPage;
        int pageCount;
        int rows;
    };
    // A page past the end falls back to the last one: with 16 accounts, page 7 shows page 1 and
    // its single row. An empty list still counts as one page, so page 3 of nothing becomes page 0
    // of 1.
    const Case cases[] = {{15, 0, 0, 1, 15}, {16, 0, 0, 2, 15}, {16, 1, 1, 2, 1}, {16, 7, 1, 2, 1}, {0, 3, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accounts);
        // The condition 1 is true for every row, so each case starts with an empty table.
        db().accounts().deleteWhere(QStringLiteral("1"), {});
        for (int i = 0; i < c.accounts; ++i)
            add(QStringLiteral("customer"), QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')));
        const AccountsPage page = accountsPage(db(), tenant, {.page = c.page});
        EXPECT_EQ(page.total, c.accounts);
        EXPECT_EQ(page.page, c.shownPage);
        EXPECT_EQ(page.pageCount, c.pageCount);
        EXPECT_EQ(page.rows.size(), c.rows);
        AccountsLedgerState state(env());
        // The page is set before reload(), which then reads the accounts. The pager appears from
        // 16 accounts on, the first count that does not fit on one page.
        state.setPage(c.page);
        state.reload();
        EXPECT_EQ(state.showsPager(), c.accounts >= 16);
    }
}

TEST_F(AccountsListTest, BalancesRunningOrClosingAtTheYearsLastMoment)
{
    const QString customer = add(QStringLiteral("customer"), QStringLiteral("Zia"));
    const QString vendor = add(QStringLiteral("vendor"), QStringLiteral("Acme"));
    // The running balances differ from what the ledger entries below add up to, so each result
    // shows which of the two sources was used.
    running(customer, QStringLiteral("customer"), usd, -250.0);
    running(customer, QStringLiteral("customer"), afn, 12.004);
    running(vendor, QStringLiteral("vendor"), afn, 0.0);
    const QDate end(2026, 3, 31);
    // For the customer a debit raises and a credit lowers: 100 - 30 = 70 AFN. The 30 falls in the
    // last second of the closing day and counts; the 500 at the next midnight does not.
    ledgerEntry(customer, QStringLiteral("customer"), afn, 100.0, "debit", QDateTime(QDate(2025, 2, 1), QTime(9, 0)));
    ledgerEntry(customer, QStringLiteral("customer"), afn, 30.0, "credit", QDateTime(end, QTime(23, 59, 59)));
    ledgerEntry(customer, QStringLiteral("customer"), afn, 500.0, "debit", QDateTime(end.addDays(1), QTime(0, 0)));
    ledgerEntry(vendor, QStringLiteral("vendor"), usd, 40.0, "credit", QDateTime(end, QTime(12, 0)));
    // This entry has the vendor's id but the customer type. Matching by id alone would turn the
    // vendor's 40 into 1039.
    ledgerEntry(vendor, QStringLiteral("customer"), usd, 999.0, "credit", QDateTime(end, QTime(12, 0)));

    const QList<Account> accounts = {account(customer), account(vendor)};
    const auto now = listedBalances(db(), tenant, accounts, std::nullopt);
    EXPECT_EQ(now.value(customer), (QList<ListedBalance>{{usd, -250.0}, {afn, 12.004}}));
    EXPECT_FALSE(now.contains(vendor)) << "a balance of 0 is left out";

    // The year's end is stored as the start of 31 March, yet entries up to 23:59:59 that day must
    // count. closingAt() therefore has to reach the end of the day and not use the stored time as
    // it is.
    auto year = FiscalYearsCompanion::insert(QStringLiteral("fy"), tenant, QStringLiteral("FY"),
                                             QDateTime(QDate(2025, 4, 1), QTime(0, 0)), QDateTime(end, QTime(0, 0)));
    year.isClosed = true;
    db().fiscalYears().insert(year);
    AccountsLedgerState state(env());
    state.chooseYear(*db().fiscalYears().findByKey(QStringLiteral("fy")));
    ASSERT_TRUE(state.closingAt());
    const auto closing = listedBalances(db(), tenant, accounts, state.closingAt());
    // The debit of 100 dates from February 2025, before the year begins in April. A closing
    // balance carries everything up to its moment, not only the year's own movements. The running
    // USD balance of -250 has no entry behind it and is absent.
    EXPECT_EQ(closing.value(customer), (QList<ListedBalance>{{afn, 70.0}})) << "before the year's start too, not after its end";
    EXPECT_EQ(closing.value(vendor), (QList<ListedBalance>{{usd, 40.0}})) << "the vendor's own entries, credit raising";

    // An empty list means that no year is closed now, so the chosen one cannot stay.
    state.closedYearsChanged({});
    EXPECT_FALSE(state.chosenYear()) << "a year no longer closed is dropped";

    struct Text {
        double value;
        const char* shown;
    };
    // A negative balance carries its minus sign, not only the red; one that rounds to nothing has none.
    for (const Text& c :
         {Text{-250.0, "-250"}, Text{12.004, "12.00"}, Text{1500.0, "1500"}, Text{-20.5, "-20.50"}, Text{-0.001, "0.00"}})
        EXPECT_EQ(AccountsLedgerState::balanceText(c.value), QString::fromLatin1(c.shown));
    // The width limits are checked on both sides: 699 against 700 for the table, 999 against 1000
    // for the one-row header. At 619 the header is already stacked.
    EXPECT_EQ(AccountsLedgerState::usesTable(699), false);
    EXPECT_EQ(AccountsLedgerState::usesTable(700), true);
    EXPECT_EQ(AccountsLedgerState::headerLayout(1000), AccountsLedgerState::HeaderLayout::oneRow);
    EXPECT_EQ(AccountsLedgerState::headerLayout(999), AccountsLedgerState::HeaderLayout::twoRows);
    EXPECT_EQ(AccountsLedgerState::headerLayout(619), AccountsLedgerState::HeaderLayout::stacked);
    // The dash is dropped and the letters are raised, which leaves exactly six characters. A
    // shorter id is kept whole and not padded.
    EXPECT_EQ(AccountsLedgerState::shortId(QStringLiteral("ab9f-33")), QStringLiteral("AB9F33"));
    EXPECT_EQ(AccountsLedgerState::shortId(QStringLiteral("ab")), QStringLiteral("AB"));
    // Two accounts made the same minute differ in the tail of their ids, not the head.
    EXPECT_NE(AccountsLedgerState::shortId(QStringLiteral("01a287b4-c9dc-70d6-9be6-de328ce78797")),
              AccountsLedgerState::shortId(QStringLiteral("01a287b4-c9f5-75c6-9579-cb3ef5d4a52b")));
    EXPECT_EQ(AccountsLedgerState::avatarLetter(QString()), QStringLiteral("?"));
}

TEST_F(AccountsListTest, TheScreenDrawsThePageAndOpensLockedAccountsAfterThePrompt)
{
    const QString locked
        = add(QStringLiteral("customer"), QStringLiteral("Vault"), [](AccountsCompanion& r) { r.isLocked = true; });
    add(QStringLiteral("bank"), QStringLiteral("Azizi"));
    running(locked, QStringLiteral("customer"), usd, -250.0);
    // The hook reads this variable by reference, so the test can fail the prompt first and let it
    // pass later on the same screen.
    bool answer = false;
    QStringList asked;
    QStringList opened;
    AccountsLedgerScreen::Hooks hooks;
    hooks.askLocked = [&](QWidget*, const QString& name, AccountPasswordCheck) {
        asked << name;
        return answer;
    };
    // A plain label serves as the account page. Recording the name shows that the page was asked
    // for, and for which account.
    hooks.accountPage = [&](const Account& account, std::function<void()>) -> QWidget* {
        opened << account.name;
        return new QLabel(account.name);
    };
    QWidget window;
    window.resize(699, 600);
    auto* screen = new AccountsLedgerScreen(env(), QStringLiteral("all"), hooks, &window);
    // No layout ties the screen to the window, so both are resized by hand here and again below.
    // 699 is one pixel short of the table view.
    screen->resize(699, 600);
    window.show();
    // Lets Qt deliver the pending show and resize events before the layout is looked at.
    QApplication::processEvents();
    EXPECT_FALSE(screen->showsTable());
    ASSERT_EQ(screen->rows().size(), 2);
    // In type order bank comes before customer, so Azizi is row 0 and Vault, the one with a
    // balance, is row 1.
    const auto stacks = screen->rows()[1]->findChildren<BalanceStack*>();
    ASSERT_EQ(stacks.size(), 1);
    EXPECT_EQ(stacks[0]->lines(), QStringList{QStringLiteral("-250 USD")});

    window.resize(700, 600);
    screen->resize(700, 600);
    QApplication::processEvents();
    EXPECT_TRUE(screen->showsTable());

    const Account vault = account(locked);
    // The prompt is answered with false here: the name is asked for, but no page is opened.
    screen->openAccount(vault);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Vault")});
    EXPECT_TRUE(opened.isEmpty()) << "a wrong or cancelled prompt leaves the list";
    // With the answer now true, the same call opens the page. It was opened once in all, so the
    // refused attempt left nothing waiting.
    answer = true;
    screen->openAccount(vault);
    EXPECT_EQ(opened, QStringList{QStringLiteral("Vault")});
    EXPECT_TRUE(screen->accountPageShown());

    screen->searchField()->setText(QStringLiteral("nothing like it"));
    EXPECT_TRUE(screen->emptyNote());
    EXPECT_EQ(screen->emptyNote()->text(), QStringLiteral("🏦\nNo accounts found"));
    // Clears the search first, so that the blocked filter is chosen from the full list.
    screen->searchField()->clear();
    screen->blockedButton()->click();
    EXPECT_EQ(screen->state().query().typeFilter, QStringLiteral("blocked"));
    EXPECT_EQ(screen->blockedButton()->text(), QStringLiteral("Account"));

    // The rights are cut down to viewing before the second screen is built, because that screen is
    // expected to have no button for a new account at all.
    PermissionMap viewOnly = allPermissions();
    viewOnly.set(QStringLiteral("accounts.ledger"), {PermAction::view});
    rights.setPermissions(viewOnly);
    AccountsLedgerScreen readOnly(env(), QStringLiteral("all"), hooks);
    EXPECT_FALSE(readOnly.newButton());
    // The call is made directly, without a button. The method has to check the right itself and
    // report the refusal, since hiding the button does not stop other callers.
    readOnly.showNewAccount();
    EXPECT_EQ(refusals, QStringList{QStringLiteral("accounts.ledger")});
}
