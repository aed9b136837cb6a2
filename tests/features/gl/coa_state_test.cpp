/*
 * Checks the state behind the chart of accounts screen, and the loaders that feed it, without any
 * widget. Accounts and balances are read from the fixture database and handed to the state, which
 * builds the grouped tree, its counts and its expanded set. The fix runs in two steps:
 * previewFix() compares books with held amounts and writes nothing, then postFix() takes the
 * previewed adjustments and posts them. Rights, refusals and the number of pushes are shared
 * through the base fixture. Tests that call loadAll() get the seeded chart, while those that call
 * loadAccounts() see just the accounts they insert.
 */
#include "features/gl/coa_screen_state.h"

#include "domain/accounting/accounting_rules.h"
#include "gl_fixture.h"

#include <gtest/gtest.h>

namespace {

class CoaStateTest : public GlFileTest {
protected:
    CoaScreenState loaded()
    {
        CoaScreenState state(env());
        state.loadAll();
        state.setBalances(loadCoaBalances(db(), tenant));
        return state;
    }

    // Returns the codes in the order the state lists them. A type without a visible group gives an
    // empty list, so a hidden root shows up as a missing code.
    static QStringList rootCodes(const CoaScreenState::Groups& groups, const QString& type)
    {
        QStringList codes;
        for (const auto& [groupType, roots] : groups) {
            if (groupType == type) {
                for (const CoaNode& root : roots)
                    codes << root.account.accountCode;
            }
        }
        return codes;
    }

    // Journal lines as (code, debit, credit), sorted, of the entries of a reference type.
    QStringList linesOf(const QString& referenceType)
    {
        QStringList out;
        // Sorting by code fixes the order whatever the order of insertion, so the result can be
        // compared with a literal list. A credit of 50 to account 1000 reads "1000 0.00 50.00".
        const SqlResult rows
            = db().customSelect(QStringLiteral("SELECT ca.account_code, jl.debit, jl.credit FROM journal_lines jl "
                                               "JOIN journal_entries je ON je.id = jl.journal_entry_id "
                                               "JOIN coa_accounts ca ON ca.id = jl.coa_account_id "
                                               "WHERE je.reference_type = ? ORDER BY ca.account_code"),
                                {referenceType});
        for (const auto& row : rows.rows)
            out << QStringLiteral("%1 %2 %3")
                       .arg(row.at(0).toText(), CoaScreenState::fmt(row.at(1).toReal()), CoaScreenState::fmt(row.at(2).toReal()));
        return out;
    }

    // A code can be held by more than one row, so the oldest is taken, with the id deciding ties.
    // Without the ordering the row returned would be up to the database.
    QString coaIdOf(const QString& code)
    {
        return db()
            .customSelect(
                QStringLiteral(
                    "SELECT id FROM coa_accounts WHERE tenant_id = ? AND account_code = ? ORDER BY created_at, id LIMIT 1"),
                {tenant, code})
            .scalar()
            .toText();
    }

    // A till or a bank that holds the amount in the base currency, its chart account by code.
    void moneyAccount(const QString& id, const QString& type, const QString& code, double held)
    {
        // The base currency is inserted by the first call only. A till and a bank in the same test
        // share it, and so do the rounds of a test that keeps its database.
        if (db().currencies().select().empty()) {
            auto base = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                                    QStringLiteral("Afghani"));
            base.isBase = true;
            db().currencies().insert(base);
        }
        auto party = AccountsCompanion::insert(id, tenant, type, QStringLiteral("Account ") + id);
        // The code must already be in the chart, so the callers run loadAll() first.
        party.coaAccountId = coaIdOf(code);
        db().accounts().insert(party);
        auto balance
            = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb_") + id, tenant, type, id, QStringLiteral("afn"));
        balance.balance = held;
        db().currencyRunningBalances().insert(balance);
    }
};

// The first load finds no accounts and writes the standard chart, so each account counts as a
// system account at this point.
TEST_F(CoaStateTest, AnEmptyTenantIsSeededAndAsksForAPush)
{
    CoaScreenState state(env());
    EXPECT_TRUE(state.loading());
    state.loadAll();
    EXPECT_FALSE(state.loading());
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(state.totalAccounts(), int(standardChartOfAccounts().size()));
    EXPECT_EQ(state.systemAccounts(), state.totalAccounts());
    EXPECT_FALSE(state.grouped(false).empty());
    // A second load adds nothing but still asks for a push.
    state.loadAll();
    EXPECT_EQ(pushes, 2);
    EXPECT_EQ(state.totalAccounts(), int(standardChartOfAccounts().size()));
}

// Calls the loaders directly. Unlike loadAll() they do not seed, so the tenant's list holds just
// the one account inserted here.
TEST_F(CoaStateTest, ReadsOnlyTheSignedInTenantsChartAndBalances)
{
    account(QStringLiteral("mine"), QStringLiteral("7000"), QStringLiteral("asset"));
    account(QStringLiteral("theirs"), QStringLiteral("7100"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt,
            1000, QStringLiteral("t2"));
    entry(QStringLiteral("e-mine"), at(2026, 1, 5));
    // A single debit line is enough here: the loader adds up lines and does not ask that an entry
    // balances.
    line(QStringLiteral("e-mine"), QStringLiteral("mine"), 40, 0);
    entry(QStringLiteral("e-theirs"), at(2026, 1, 5), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          QStringLiteral("t2"));
    line(QStringLiteral("e-theirs"), QStringLiteral("theirs"), 70, 0);
    const auto accounts = loadCoaAccounts(db(), tenant);
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].id, QStringLiteral("mine"));
    const CoaBalances balances = loadCoaBalances(db(), tenant);
    EXPECT_DOUBLE_EQ(balances.value(QStringLiteral("mine")), 40.0);
    // The other tenant's account is missing from the result altogether, not present with a zero.
    EXPECT_FALSE(balances.contains(QStringLiteral("theirs")));
}

TEST_F(CoaStateTest, ListsThreeRootsAGroupUntilExpandedAndCollapsesBack)
{
    for (int i = 0; i < 5; ++i) {
        // Builds the root codes 1100 to 1500, each with one child such as 1100-1.
        const QString code = QStringLiteral("1%1").arg(i + 1) + QStringLiteral("00");
        account(QStringLiteral("root-%1").arg(i), code);
        account(QStringLiteral("child-%1").arg(i), code + QStringLiteral("-1"), QStringLiteral("asset"), QStringLiteral("debit"),
                QStringLiteral("root-%1").arg(i));
    }
    CoaScreenState state(env());
    state.loadAccounts();
    EXPECT_EQ(rootCodes(state.grouped(false), QStringLiteral("asset")), (QStringList{"1100", "1200", "1300"}));
    // The counts cover roots only: three shown out of five, with the five children in neither
    // figure. That is also why expanding everything raises the visible count to 5 and not 10.
    EXPECT_EQ(state.groupedVisibleCount(), 3);
    EXPECT_EQ(state.groupedTotalCount(), 5);

    // One root is opened by hand before expandAll(), to show that expanding everything keeps it
    // open rather than switching it back.
    state.toggleExpanded(QStringLiteral("root-0"));
    EXPECT_TRUE(state.isExpanded(QStringLiteral("root-0")));
    state.expandAll();
    EXPECT_TRUE(state.showAll());
    EXPECT_EQ(state.groupedVisibleCount(), 5);
    EXPECT_EQ(state.expanded().size(), 5);
    EXPECT_FALSE(state.isExpanded(QStringLiteral("child-0"))); // a leaf has nothing to open

    state.collapseAll();
    EXPECT_FALSE(state.showAll());
    EXPECT_TRUE(state.expanded().isEmpty());
    EXPECT_EQ(state.groupedVisibleCount(), 3);
}

// Each id in the expanded set stands for itself. Closing r removes only r, and m stays in the set
// although it is out of sight, so opening r again shows the tree as it was left.
TEST_F(CoaStateTest, CollapsingAParentKeepsItsChildrenOpenForNextTime)
{
    account(QStringLiteral("r"), QStringLiteral("1000"));
    account(QStringLiteral("m"), QStringLiteral("1000-1"), QStringLiteral("asset"), QStringLiteral("debit"), QStringLiteral("r"));
    account(QStringLiteral("l"), QStringLiteral("1000-1-1"), QStringLiteral("asset"), QStringLiteral("debit"),
            QStringLiteral("m"));
    CoaScreenState state(env());
    state.loadAccounts();
    state.toggleExpanded(QStringLiteral("r"));
    state.toggleExpanded(QStringLiteral("m"));
    state.toggleExpanded(QStringLiteral("r"));
    EXPECT_FALSE(state.isExpanded(QStringLiteral("r")));
    EXPECT_TRUE(state.isExpanded(QStringLiteral("m")));
}

// A root is judged by the movement of its whole subtree, with the limit between 0.004 and 0.005:
// the first amount hides 5000, the second keeps 5100. Both are posted to children, so the roots
// have no lines of their own.
TEST_F(CoaStateTest, AnExpenseRootWithoutMovementIsHiddenInEveryModeButCounted)
{
    account(QStringLiteral("cash"), QStringLiteral("1000"));
    account(QStringLiteral("quiet"), QStringLiteral("5000"), QStringLiteral("expense"));
    account(QStringLiteral("quiet-1"), QStringLiteral("5000-1"), QStringLiteral("expense"), QStringLiteral("debit"),
            QStringLiteral("quiet"));
    account(QStringLiteral("busy"), QStringLiteral("5100"), QStringLiteral("expense"));
    account(QStringLiteral("busy-1"), QStringLiteral("5100-1"), QStringLiteral("expense"), QStringLiteral("debit"),
            QStringLiteral("busy"));
    account(QStringLiteral("busy-2"), QStringLiteral("5100-2"), QStringLiteral("expense"), QStringLiteral("debit"),
            QStringLiteral("busy"));
    db().transaction([&] {
        entry(QStringLiteral("dust"), at(2026, 1, 2));
        line(QStringLiteral("dust"), QStringLiteral("quiet-1"), 0.004, 0);
        line(QStringLiteral("dust"), QStringLiteral("cash"), 0, 0.004);
        entry(QStringLiteral("spend"), at(2026, 1, 3));
        line(QStringLiteral("spend"), QStringLiteral("busy-1"), 0.005, 0);
        line(QStringLiteral("spend"), QStringLiteral("cash"), 0, 0.005);
    });
    CoaScreenState state(env());
    state.loadAccounts();
    state.setBalances(loadCoaBalances(db(), tenant));
    EXPECT_EQ(rootCodes(state.grouped(false), QStringLiteral("expense")), QStringList{"5100"});
    EXPECT_EQ(rootCodes(state.grouped(true), QStringLiteral("expense")), QStringList{"5100"});
    // The two roots counted are 1000 and 5100. The hidden 5000 is left out of this count, but it
    // and its child are still among the six accounts in total.
    EXPECT_EQ(state.groupedTotalCount(), 2);
    EXPECT_EQ(state.totalAccounts(), 6);
    // The unmoved child of a moved root is still there to open.
    const auto groups = state.grouped(true);
    // The expense group comes after the asset group, so back() is the one that holds 5100.
    EXPECT_EQ(groups.back().second.front().children.size(), 2u);
}

// Half a cent rounds away from zero on both sides, so 0.005 gives 0.01 and -0.005 gives -0.01. A
// smaller negative such as -0.004 rounds to zero and has to lose its sign, or a table would show
// -0.00.
TEST_F(CoaStateTest, WritesMoneyWithTwoDecimalsAndNoNegativeZero)
{
    const std::pair<double, const char*> cases[] = {
        {1234.5, "1234.50"}, {-12.0, "-12.00"}, {0.0, "0.00"},
        {0.004, "0.00"},     {-0.004, "0.00"},  {-0.0, "0.00"},
        {0.005, "0.01"},     {-0.005, "-0.01"}, {1234567.891, "1234567.89"},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(CoaScreenState::fmt(amount), QString::fromUtf8(text)) << amount;
}

// A live result with the same number of accounts is turned down, even when a name in it has
// changed. Once the count goes from 1 to 2 the whole list is taken, and the earlier rename arrives
// with it.
TEST_F(CoaStateTest, TakesALiveChartResultOnlyWhenTheCountChanges)
{
    account(QStringLiteral("a"), QStringLiteral("1000"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt, 1000,
            QString(), false, QStringLiteral("Till"));
    CoaScreenState state(env());
    state.loadAccounts();
    db().customStatement(QStringLiteral("UPDATE coa_accounts SET name_en = 'Main till' WHERE id = 'a'"), {},
                         {QStringLiteral("coa_accounts")});
    EXPECT_FALSE(state.offerAccounts(loadCoaAccounts(db(), tenant)));
    EXPECT_EQ(state.accounts().front().nameEn, QStringLiteral("Till"));
    account(QStringLiteral("b"), QStringLiteral("1100"));
    EXPECT_TRUE(state.offerAccounts(loadCoaAccounts(db(), tenant)));
    EXPECT_EQ(state.totalAccounts(), 2);
    EXPECT_EQ(state.accounts().front().nameEn, QStringLiteral("Main till"));
}

TEST_F(CoaStateTest, AssetFiguresLeaveOutDisposedAndDeletedAssetsAndUnpostedMaintenance)
{
    struct Asset {
        const char* id;
        double cost;
        double depreciation;
        const char* status;
        bool deleted;
    };
    // Each of the last two assets fails for one reason only, fa3 by its status and fa4 by its
    // deleted flag, so a filter that lost either condition would change the totals.
    const Asset assets[] = {{"fa1", 1000, 250, "active", false},
                            {"fa2", 500, 100, "active", false},
                            {"fa3", 900, 0, "disposed", false},
                            {"fa4", 700, 0, "active", true}};
    for (const Asset& a : assets) {
        auto row
            = FixedAssetsCompanion::insert(QString::fromUtf8(a.id), tenant, QString::fromUtf8(a.id), QString::fromUtf8(a.id));
        row.originalCost = a.cost;
        row.accumulatedDepreciation = a.depreciation;
        row.status = QString::fromUtf8(a.status);
        row.isDeleted = a.deleted;
        db().fixedAssets().insert(row);
    }
    struct Maintenance {
        const char* id;
        double cost;
        const char* status;
        bool deleted;
    };
    // The same pattern for maintenance: m3 is not posted, and m4 is posted but deleted.
    const Maintenance records[]
        = {{"m1", 80, "posted", false}, {"m2", 20, "posted", false}, {"m3", 300, "draft", false}, {"m4", 40, "posted", true}};
    for (const Maintenance& m : records) {
        auto row = AssetMaintenancesCompanion::insert(QString::fromUtf8(m.id), tenant, QStringLiteral("fa1"));
        row.cost = m.cost;
        row.status = QString::fromUtf8(m.status);
        row.isDeleted = m.deleted;
        db().assetMaintenances().insert(row);
    }
    // Two assets remain, with a net value of (1000 - 250) + (500 - 100) = 1150, and the posted
    // maintenance is 80 + 20 = 100.
    EXPECT_EQ(loadFixedAssetTotals(db(), tenant), (FixedAssetTotals{2, 1150.0, 100.0}));
    // A tenant without assets gets the default totals, not an error.
    EXPECT_EQ(loadFixedAssetTotals(db(), QStringLiteral("t2")), FixedAssetTotals{});
}

// The rows r-dup and c-dup repeat the codes of r and c and are folded into those nodes. Asking for
// the lines of r and c alone would miss what was posted to the duplicates, so their ids belong to
// the set, while 2000 stays outside it.
TEST_F(CoaStateTest, TheEntriesOfANodeTakeItsSubtreeAndTheRowsFoldedIntoItsCodes)
{
    account(QStringLiteral("r"), QStringLiteral("1000"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt, 100);
    account(QStringLiteral("r-dup"), QStringLiteral("1000"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt, 200);
    account(QStringLiteral("c"), QStringLiteral("1000-1"), QStringLiteral("asset"), QStringLiteral("debit"), QStringLiteral("r"));
    account(QStringLiteral("c-dup"), QStringLiteral("1000-1"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt,
            5000);
    account(QStringLiteral("other"), QStringLiteral("2000"));
    CoaScreenState state(env());
    state.loadAccounts();
    const auto forest = state.forest();
    ASSERT_EQ(forest.front().account.id, QStringLiteral("r"));
    EXPECT_EQ(state.entryAccountIds(forest.front()), (QSet<QString>{"r", "r-dup", "c", "c-dup"}));
}

TEST_F(CoaStateTest, AgreeingBooksNeedNoFix)
{
    CoaScreenState state(env());
    state.loadAll();
    // Set up after loadAll(), which provides account 1000. Nothing is posted to it, so books of 0
    // meet a till of 0.
    moneyAccount(QStringLiteral("till"), QStringLiteral("cash"), QStringLiteral("1000"), 0.0);
    const auto preview = state.previewFix();
    EXPECT_EQ(preview.outcome, CoaScreenState::FixPreview::Outcome::agree);
    EXPECT_FALSE(state.fixing());
}

TEST_F(CoaStateTest, AFixNeedsTheAddRightOnTheChart)
{
    // The right to view is granted and the right to add is not, so the refusal comes from the
    // missing right and not from a chart the user cannot see at all.
    PermissionMap viewOnly;
    viewOnly.set(QStringLiteral("accounts.coa"), {PermAction::view});
    rights.setPermissions(viewOnly);
    CoaScreenState state(env());
    state.loadAll();
    // The till differs from its books by 950, so without the refusal there would be a correction
    // to offer. The empty adjustments below therefore show that the right was what stopped it.
    moneyAccount(QStringLiteral("till"), QStringLiteral("cash"), QStringLiteral("1000"), 950.0);
    const auto preview = state.previewFix();
    EXPECT_EQ(preview.outcome, CoaScreenState::FixPreview::Outcome::refused);
    EXPECT_TRUE(preview.adjustments.empty());
    EXPECT_EQ(refusals, QStringList{"accounts.coa"});
    EXPECT_FALSE(state.fixing());
}

// One round of the fix: what the books say and what is really held, for a till and for a bank.
// Zero in both bank figures means that the round has no bank.
struct FixCase {
    const char* name;
    double cashBooks;
    double cashHeld;
    double bankBooks;
    double bankHeld;
    QStringList previewed; // code books actual
    QStringList posted;    // code debit credit
};

TEST_F(CoaStateTest, AFixPostsTheCorrectionsAgainstOpeningBalanceEquity)
{
    const FixCase cases[] = {
        {"a till short of its books is credited, the equity debited",
         1000,
         950,
         0,
         0,
         {"1000 1000.00 950.00"},
         {"1000 0.00 50.00", "3900 50.00 0.00"}},
        {"corrections of +30 and -50 leave a 3900 debit of 20",
         100,
         130,
         200,
         150,
         {"1000 100.00 130.00", "1100 200.00 150.00"},
         {"1000 30.00 0.00", "1100 0.00 50.00", "3900 20.00 0.00"}},
    };
    for (const FixCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one database, so the bookings and money accounts of the last one are
        // cleared, lines before the entries they point to. The chart and the base currency stay,
        // and loadAll() adds no second chart.
        db().customStatement(QStringLiteral("DELETE FROM journal_lines"), {}, {QStringLiteral("journal_lines")});
        db().customStatement(QStringLiteral("DELETE FROM journal_entries"), {}, {QStringLiteral("journal_entries")});
        db().customStatement(QStringLiteral("DELETE FROM accounts"), {}, {QStringLiteral("accounts")});
        db().customStatement(QStringLiteral("DELETE FROM currency_running_balances"), {},
                             {QStringLiteral("currency_running_balances")});
        CoaScreenState state(env());
        state.loadAll();
        // The opening amounts are booked against 3000, while the corrections go to 3900. The
        // expected 3900 line is thus made up of the corrections alone.
        const QString equity = coaIdOf(QStringLiteral("3000"));
        moneyAccount(QStringLiteral("till"), QStringLiteral("cash"), QStringLiteral("1000"), c.cashHeld);
        posting(QStringLiteral("cash-in"), at(2026, 1, 5), coaIdOf(QStringLiteral("1000")), equity, c.cashBooks);
        // The first round skips this and so checks a fix with a single account to correct.
        if (c.bankBooks > 0.0 || c.bankHeld > 0.0) {
            moneyAccount(QStringLiteral("bank"), QStringLiteral("bank"), QStringLiteral("1100"), c.bankHeld);
            posting(QStringLiteral("bank-in"), at(2026, 1, 5), coaIdOf(QStringLiteral("1100")), equity, c.bankBooks);
        }
        const auto preview = state.previewFix();
        ASSERT_EQ(preview.outcome, CoaScreenState::FixPreview::Outcome::confirm);
        QStringList previewed;
        for (const BalanceCorrection& a : preview.adjustments)
            previewed << QStringLiteral("%1 %2 %3")
                             .arg(a.accountCode, CoaScreenState::fmt(a.currentBalance), CoaScreenState::fmt(a.targetBalance));
        EXPECT_EQ(previewed, c.previewed);
        // Taken after loadAll(), which has already asked for pushes in this and earlier rounds.
        // Only the difference belongs to the fix, and it is one push even when two accounts are
        // corrected.
        const int before = pushes;
        const auto outcome = state.postFix(preview.adjustments);
        EXPECT_TRUE(outcome.posted) << outcome.error.toStdString();
        EXPECT_EQ(pushes, before + 1);
        // In the second round the till gets a debit of 30 and the bank a credit of 50. The entry
        // needs 20 more on the debit side, and 3900 takes it as one net line. In the first round
        // the till's credit of 50 is met by a debit of 50.
        EXPECT_EQ(linesOf(QStringLiteral("balance_correction")), c.posted);
        // The fixing flag has to be down again after posting, as it is after a refusal.
        EXPECT_FALSE(state.fixing());
    }
}

// The closed year is met when posting, not when previewing: the preview still offers the 50
// difference for confirmation. The refusal is returned as an outcome with an error text that names
// the year.
TEST_F(CoaStateTest, AFixInAClosedPeriodIsRefusedAndWritesNothing)
{
    CoaScreenState state(env());
    state.loadAll();
    moneyAccount(QStringLiteral("till"), QStringLiteral("cash"), QStringLiteral("1000"), 950.0);
    posting(QStringLiteral("cash-in"), at(2026, 1, 5), coaIdOf(QStringLiteral("1000")), coaIdOf(QStringLiteral("3000")), 1000.0);
    auto year = FiscalYearsCompanion::insert(QStringLiteral("fy"), tenant, QStringLiteral("FY 2026"), at(2026, 1, 1, 0, 0),
                                             at(2026, 12, 31, 23, 59, 59));
    year.isClosed = true;
    db().fiscalYears().insert(year);
    const auto preview = state.previewFix();
    ASSERT_EQ(preview.outcome, CoaScreenState::FixPreview::Outcome::confirm);
    const int before = pushes;
    const auto outcome = state.postFix(preview.adjustments);
    EXPECT_FALSE(outcome.posted);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("FY 2026"))) << outcome.error.toStdString();
    // A refused fix changed nothing, so there is nothing to send and the number of pushes stays as
    // it was.
    EXPECT_EQ(pushes, before);
    // Looks for lines as well as success flags, so a half-written correction would be noticed.
    EXPECT_TRUE(linesOf(QStringLiteral("balance_correction")).isEmpty());
    EXPECT_FALSE(state.fixing());
}

} // namespace
