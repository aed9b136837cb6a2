/*
 * Builds small books in memory with the helpers at the top, runs the statement functions on them
 * and compares the results with figures worked out by hand or by a second route. Charts, entries
 * and lines go in as plain vectors tied together by string ids, so no database is opened. A shared
 * counter gives accounts their creation times, and tests that build a chart reset it first. The
 * earlier tests cover the roll-up of accounts, the trial balance, profit and loss and equity. The
 * later ones cover general ledger rows and expense rows, including two seeded random books.
 */
#include "domain/reports/financial_statements.h"

#include "base/localization/builtin_catalogue.h"
#include "database/app_database.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>

namespace financial_statements_test {

namespace {

// Seconds added to the creation time of the next account. Tests set it back to 0 before building a
// chart. Ages matter just between accounts of one chart, so what counts is that it rises from one
// account to the next.
int order = 0;

// The nature defaults to debit whatever the type, so liabilities and income made without the last
// argument are debit-nature too. That does no harm where a test looks at type and code, but
// running balances in the ledger follow the nature, so a test of credit growth must pass "credit"
// itself. Without a parent argument the account is parentless, even when its code looks like a
// child's.
CoaAccount account(const QString& id, const QString& code, const QString& name, const QString& type,
                   std::optional<QString> parent = std::nullopt, const QString& nature = QStringLiteral("debit"))
{
    CoaAccount a;
    a.id = id;
    a.accountCode = code;
    a.nameEn = name;
    a.accountType = type;
    a.accountNature = nature;
    a.parentId = std::move(parent);
    // Creation follows the order the fixture makes them in: the first made is the oldest.
    a.createdAt = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(++order);
    return a;
}

// The time defaults to midnight, which is the first moment of a day. Tests of period ends pass the
// time explicitly.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Without reference arguments the entry is a plain one with no source document. The ledger and the
// expense-type lines both pick entries by reference type, so leaving it out is a choice and not a
// shortcut.
JournalEntry entry(const QString& id, const QDateTime& date, std::optional<QString> refType = std::nullopt,
                   std::optional<QString> refId = std::nullopt)
{
    JournalEntry e;
    e.id = id;
    e.entryDate = date;
    e.referenceType = std::move(refType);
    e.referenceId = std::move(refId);
    return e;
}

// An account can be hit twice in one entry, as long as the amounts differ enough to give another
// id. The entry id is not checked against any entry, which lets a test make a line whose entry
// does not exist.
JournalLine line(const QString& entryId, const QString& accountId, double debit, double credit)
{
    JournalLine l;
    // The parts are joined without separators: entry j1, account rent, debit 40 and credit 0 give
    // "j1rent400". No test here reads this id.
    l.id = entryId + accountId + QString::number(debit) + QString::number(credit);
    l.journalEntryId = entryId;
    l.coaAccountId = accountId;
    l.debit = debit;
    l.credit = credit;
    return l;
}

// Debit first, as people write it.
DebitCredit dc(double debit, double credit)
{
    // The struct is filled by position and its credit comes first, so the two arguments swap
    // places: dc(5, 0) has debit 5 and credit 0. Passing them straight through would turn the sign
    // of every figure built with this helper.
    return DebitCredit{credit, debit};
}

// Stands in for the translator. A key that is not in the table comes back unchanged, so an
// expected text that looks like a key, such as retainedEarningsBroughtForward, means the code
// asked for that key.
QString english(const QString& key)
{
    static const QHash<QString, QString> texts{{QStringLiteral("expenses"), QStringLiteral("Expenses")},
                                               {QStringLiteral("depot"), QStringLiteral("Depot")},
                                               {QStringLiteral("salaries"), QStringLiteral("Salaries")},
                                               {QStringLiteral("otherExpenses"), QStringLiteral("Other Expenses")},
                                               {QStringLiteral("productDamages"), QStringLiteral("Product Damages")},
                                               {QStringLiteral("uncategorized"), QStringLiteral("Uncategorized")}};
    return texts.value(key, key);
}

// Keeps the order of the rolled accounts, so comparing the result with a list checks the sorting
// as well as which accounts survived.
QStringList codesOf(const RolledChart& rolled)
{
    QStringList codes;
    for (const CoaAccount& a : rolled.accounts)
        codes << a.accountCode;
    return codes;
}

// Returns a pointer into the vector passed in, valid as long as that vector lives, or null when no
// section has the key. Null is a result in its own right: tests use it to show that a section was
// left out, and assert on the pointer before reading lines where one is expected.
const TbSection* section(const std::vector<TbSection>& sections, const QString& key)
{
    for (const TbSection& s : sections)
        if (s.titleKey == key)
            return &s;
    return nullptr;
}

} // namespace

TEST(FinancialStatements, RootCodesAndPeriodBounds)
{
    // The root is the number before the dash, so a child and its control account give the same
    // one. A code with no leading number gives 0, and all such codes therefore share a root.
    EXPECT_EQ(rootOf(QStringLiteral("1200-3")), 1200);
    EXPECT_EQ(rootOf(QStringLiteral("5600")), 5600);
    EXPECT_EQ(rootOf(QStringLiteral("CASH")), 0);
    // The end carries the time 10:00, so the check at 23:59:59 passes only if the end is widened
    // to its whole day. One second before the start and midnight of the following day are both
    // outside.
    const StatementPeriod period{at(2025, 1, 1), at(2025, 3, 31, 10, 0)};
    EXPECT_TRUE(period.contains(at(2025, 1, 1)));
    EXPECT_FALSE(period.contains(at(2024, 12, 31, 23, 59, 59)));
    EXPECT_TRUE(period.contains(at(2025, 3, 31, 23, 59, 59))) << "the whole day of to, whatever its time";
    EXPECT_FALSE(period.contains(at(2025, 4, 1)));
    // A default period has neither bound and so takes in any date.
    EXPECT_TRUE(StatementPeriod{}.contains(at(1990, 1, 1)));
}

// Each case lists accounts, totals by account id, the codes expected to survive in output order,
// and the debit expected under each. Roll-up has two steps to keep apart: a child moves to its top
// ancestor or root, and then accounts counted as duplicates merge into the oldest of them.
TEST(FinancialStatements, RollUpFoldsChildrenAndMergesDuplicateControls)
{
    struct Case {
        const char* name;
        std::vector<CoaAccount> accounts;
        TotalsMap totals;
        QStringList codes;
        // A code missing here reads as 0, so a case need not list survivors without movement.
        QHash<QString, double> debitOf; // rolled debit per surviving code
    };
    // From here the order of the declarations is part of the test, since it sets which account is
    // older. Moving a declaration can change which code survives a merge.
    order = 0;
    // Its parent id matches no account, so it cannot roll up through the parent. It shares root
    // 1200 with the receivable account and was made before it, so the merged total 5 + 7 = 12
    // stays under 1200-9.
    const CoaAccount orphan = account("o", "1200-9", "Old receivable", "asset", QStringLiteral("gone"));
    const CoaAccount ar = account("ar", "1200", "Accounts Receivable", "asset");
    const CoaAccount cash = account("c1", "1000", "Cash", "asset");
    // The name differs from "Cash" by leading blanks and case, and still counts as the same. The
    // two assets become 1 + 2 = 3 under the older code 1000. The expense account of the same name
    // keeps its own 4, because the type has to match as well.
    const CoaAccount cash2 = account("c2", "1010", "  CASH", "asset");
    const CoaAccount cashExpense = account("ce", "6000", "Cash", "expense");
    // These two name each other as parent. A walk up the parents that did not remember where it
    // had been would not end. Both totals land on the older account: 1 + 2 = 3 under 1400-1.
    const CoaAccount loopA = account("la", "1400-1", "A", "asset", QStringLiteral("lb"));
    const CoaAccount loopB = account("lb", "1400-2", "B", "asset", QStringLiteral("la"));
    // The child below has no parent id, just a code that starts with 2000. With the root account
    // in the chart its 9 moves to 2000; with the root absent it stays where it is, under 2000-4.
    const CoaAccount p2000 = account("p", "2000", "Payables", "liability");
    const CoaAccount p2000c = account("pc", "2000-4", "Vendor Karim", "liability");
    const CoaAccount letters1 = account("x1", "ABC", "Letters one", "equity");
    const CoaAccount letters2 = account("x2", "XYZ", "Letters two", "equity");
    // Made before its parent and its grandparent, so it is the oldest of the three. Even so 2 + 1
    // = 3 ends up under 1300, which shows that a parent link outweighs age.
    const CoaAccount grand = account("g", "1300-1-1", "Grandchild", "asset", QStringLiteral("k"));
    const CoaAccount child = account("k", "1300-1", "Child", "asset", QStringLiteral("inv"));
    const CoaAccount inventory = account("inv", "1300", "Inventory", "asset");
    // The account lists are given out of order in places, so the expected codes also test the
    // sort. Codes compare as text: "10000" comes between "1000" and "2000", where a numeric sort
    // would put it last.
    const Case cases[] = {
        {"an older orphan carries the control's totals under its own code",
         {orphan, ar},
         {{"o", dc(5, 0)}, {"ar", dc(7, 0)}},
         {"1200-9"},
         {{"1200-9", 12}}},
        {"same type and trimmed name merge across roots",
         {cash, cash2, cashExpense},
         {{"c1", dc(1, 0)}, {"c2", dc(2, 0)}, {"ce", dc(4, 0)}},
         {"1000", "6000"},
         {{"1000", 3}, {"6000", 4}}},
        {"a parent loop ends the walk", {loopA, loopB}, {{"la", dc(1, 0)}, {"lb", dc(2, 0)}}, {"1400-1"}, {{"1400-1", 3}}},
        {"a parentless child rolls into its root", {p2000, p2000c}, {{"pc", dc(9, 0)}}, {"2000"}, {{"2000", 9}}},
        {"a parentless child without its root stays and keys by root", {p2000c}, {{"pc", dc(9, 0)}}, {"2000-4"}, {{"2000-4", 9}}},
        {"letter codes share root 0 and merge into the oldest", {letters1, letters2}, {{"x2", dc(3, 0)}}, {"ABC"}, {{"ABC", 3}}},
        {"a grandchild lands on the top ancestor",
         {grand, child, inventory},
         {{"g", dc(2, 0)}, {"k", dc(1, 0)}},
         {"1300"},
         {{"1300", 3}}},
        {"accounts without totals still appear, in text order",
         {p2000, cash, account("big", "10000", "Big", "asset")},
         {},
         {"1000", "10000", "2000"},
         {}},
    };
    for (const Case& c : cases) {
        const RolledChart rolled = rollUpToControlAccounts(c.accounts, c.totals);
        EXPECT_EQ(codesOf(rolled), c.codes) << c.name;
        // Both lookups fall back to 0, so a survivor with no totals must read 0 on both sides. A
        // wrong or missing account is caught by the comparison of codes above, not here.
        for (const CoaAccount& a : rolled.accounts)
            EXPECT_DOUBLE_EQ(rolled.totals.value(a.id).debit, c.debitOf.value(a.accountCode))
                << c.name << " " << a.accountCode.toStdString();
    }
}

// All cases share one chart and differ in the totals, the depot amount and the retained earnings
// handed in. Each brings its own check, as the cases look at quite different parts of the result.
TEST(FinancialStatements, TrialBalanceSectionsThresholdsAndBalance)
{
    order = 0;
    // The codes sit on the edges of the ranges: 1499 and 1500 for assets, 2199 and 2200 for
    // liabilities. The account 4300-1 has the exchange root in its code but the 4200 account as
    // its parent, so the two ways of placing it disagree.
    const std::vector<CoaAccount> chart{
        account("cash", "1000", "Cash", "asset"),
        account("ppe", "1500", "Equipment", "asset"),
        account("cur", "1499", "Prepaid", "asset"),
        account("ap", "2199", "Payables", "liability"),
        account("loan", "2200", "Loan", "liability"),
        account("cap", "3000", "Capital", "equity"),
        account("sales", "4000", "Sales", "income"),
        account("svc", "4100", "Services", "income"),
        account("misc", "4200", "Misc", "income"),
        account("fx", "4300", "Exchange", "income"),
        account("fxc", "4300-1", "Exchange child", "income", QStringLiteral("misc")),
        account("back", "4900", "Sales Returns", "income"),
        account("cogs", "5000", "COGS", "expense"),
        account("sal", "5100", "Salaries", "expense"),
        account("rent", "5200", "Rent", "expense"),
        account("dmg", "5700", "Damage", "expense"),
    };
    struct Case {
        const char* name;
        TotalsMap totals;
        double depot;
        double retained;
        // Returns void because the ASSERT macros need that. A failed ASSERT leaves just this
        // check, and the loop goes on to the next case.
        std::function<void(const TrialBalanceData&)> check;
    };
    const Case cases[] = {
        {"no movement",
         {},
         0,
         0,
         [](const TrialBalanceData& tb) {
             // The chart still holds sixteen accounts. Without totals they give no lines, and a
             // section without lines is not there at all. Two empty sides count as balanced.
             EXPECT_TRUE(tb.debitSections.empty());
             EXPECT_TRUE(tb.creditSections.empty());
             EXPECT_TRUE(tb.balanced());
         }},
        {"equal debit and credit still shows a line of 0, current and non-current split at 1500 and 2200",
         {{"cash", dc(50, 50)}, {"cur", dc(10, 0)}, {"ppe", dc(20, 0)}, {"ap", dc(0, 5)}, {"loan", dc(0, 7)}},
         0,
         0,
         [](const TrialBalanceData& tb) {
             // Cash has 50 on both sides, so its net is 0 and yet it has a line: movement decides
             // whether an account is shown, not its balance. Prepaid follows it, as 1499 is still
             // below the split.
             const TbSection* current = section(tb.debitSections, QStringLiteral("currentAssets"));
             ASSERT_TRUE(current);
             ASSERT_EQ(current->lines.size(), 2u);
             EXPECT_EQ(current->lines[0], (TbLine{QStringLiteral("1000"), QStringLiteral("Cash"), 0.0}));
             EXPECT_EQ(current->lines[1].code, QStringLiteral("1499"));
             ASSERT_TRUE(section(tb.debitSections, QStringLiteral("nonCurrentAssets")));
             EXPECT_EQ(section(tb.creditSections, QStringLiteral("currentLiabilities"))->lines[0].code, QStringLiteral("2199"));
             EXPECT_EQ(section(tb.creditSections, QStringLiteral("nonCurrentLiabilities"))->lines[0].code,
                       QStringLiteral("2200"));
         }},
        {"operating 100 and depot 100 give only a depot line; damages are in expenses",
         {{"rent", dc(60, 0)}, {"dmg", dc(40, 0)}},
         100,
         0,
         [](const TrialBalanceData& tb) {
             // Rent 60 and damage 40 make 100 of operating cost, and the depot amount is taken out
             // of it. The rest is 100 - 100 = 0 and gets no line, so the section still adds up to
             // 100. The depot line belongs to no account and has an empty code.
             const TbSection* expenses = section(tb.debitSections, QStringLiteral("expenses"));
             ASSERT_TRUE(expenses);
             ASSERT_EQ(expenses->lines.size(), 1u);
             EXPECT_EQ(expenses->lines[0], (TbLine{QString(), QStringLiteral("Depot"), 100.0}));
         }},
        {"operating 40 and depot 100",
         {{"rent", dc(40, 0)}},
         100,
         0,
         [](const TrialBalanceData& tb) {
             // The rest is 40 - 100 = -60 and is shown as a negative line ahead of the other.
             // Holding it at 0 would make the section add up to more than the 40 that was posted.
             const TbSection* expenses = section(tb.debitSections, QStringLiteral("expenses"));
             ASSERT_TRUE(expenses);
             ASSERT_EQ(expenses->lines.size(), 2u);
             EXPECT_DOUBLE_EQ(expenses->lines[0].amount, -60.0);
             EXPECT_EQ(expenses->lines[0].name, QStringLiteral("Expenses"));
         }},
        {"exchange 0.004 shows nothing",
         {{"fx", dc(0, 0.004)}},
         0,
         0,
         [](const TrialBalanceData& tb) {
             // Exchange is looked for on both sides, since its sign decides whether it is a gain
             // or a loss. An amount this small gives neither.
             EXPECT_FALSE(section(tb.debitSections, QStringLiteral("lossFromExchange")));
             EXPECT_FALSE(section(tb.creditSections, QStringLiteral("gainFromExchange")));
         }},
        {"exchange -0.005 shows nothing",
         {{"fx", dc(0.005, 0)}},
         0,
         0,
         [](const TrialBalanceData& tb) {
             // The limit itself is still too small to show: 0.005 gives nothing, while 0.006 in
             // the next case gives a line.
             EXPECT_FALSE(section(tb.debitSections, QStringLiteral("lossFromExchange")));
             EXPECT_FALSE(section(tb.creditSections, QStringLiteral("gainFromExchange")));
         }},
        {"exchange -0.006 is a loss of 0.006; 4300-1 under another parent is not exchange",
         {{"fx", dc(0.006, 0)}, {"fxc", dc(0, 30)}},
         0,
         0,
         [](const TrialBalanceData& tb) {
             // Exchange is credit less debit, here -0.006. On the debit side the loss appears as a
             // positive amount, so the sign is carried by the section.
             const TbSection* loss = section(tb.debitSections, QStringLiteral("lossFromExchange"));
             ASSERT_TRUE(loss);
             EXPECT_NEAR(loss->lines[0].amount, 0.006, 1e-12);
             EXPECT_EQ(loss->lines[0].code, QStringLiteral("4300"));
             // The credit of 30 went to the parent 4200 before exchange was picked out. Going by
             // the child's code would have turned the small loss into a gain of 29.994.
             const TbSection* other = section(tb.creditSections, QStringLiteral("otherIncome"));
             ASSERT_TRUE(other);
             EXPECT_DOUBLE_EQ(other->lines[0].amount, 30.0);
             EXPECT_EQ(other->lines[0].code, QStringLiteral("4200"));
         }},
        {"sales returns stand with the sales they take back, not under other income",
         {{"sales", dc(0, 500)}, {"back", dc(100, 0)}, {"misc", dc(0, 7)}},
         0,
         0,
         [](const TrialBalanceData& tb) {
             // Amounts in a credit section are credit less debit, so a debit of 100 on returns
             // reads -100 and the section's total is 500 - 100 = 400. The code 4900 has to be
             // singled out, as it lies beyond the other income codes.
             const TbSection* sales = section(tb.creditSections, QStringLiteral("salesRevenue"));
             ASSERT_TRUE(sales);
             ASSERT_EQ(sales->lines.size(), 2u);
             EXPECT_EQ(sales->lines[1], (TbLine{QStringLiteral("4900"), QStringLiteral("Sales Returns"), -100.0}));
             EXPECT_DOUBLE_EQ(sales->total(), 400.0);
             const TbSection* other = section(tb.creditSections, QStringLiteral("otherIncome"));
             ASSERT_TRUE(other);
             ASSERT_EQ(other->lines.size(), 1u);
             EXPECT_EQ(other->lines[0].code, QStringLiteral("4200"));
         }},
        {"retained earnings of -250 close the equity section",
         {{"cap", dc(0, 1000)}},
         0,
         -250,
         [](const TrialBalanceData& tb) {
             // The figure comes in as an argument and not from an account, so its line has no code
             // and stands after the accounts. A loss stays on the credit side as a negative
             // amount.
             const TbSection* equity = section(tb.creditSections, QStringLiteral("equity"));
             ASSERT_TRUE(equity);
             ASSERT_EQ(equity->lines.size(), 2u);
             EXPECT_EQ(equity->lines[1], (TbLine{QString(), QStringLiteral("retainedEarningsBroughtForward"), -250.0}));
         }},
        {"0.009 apart is balanced",
         {{"cash", dc(100.009, 0)}, {"sales", dc(0, 100)}},
         0,
         0,
         [](const TrialBalanceData& tb) { EXPECT_TRUE(tb.balanced()); }},
        {"0.01 apart is not",
         {{"cash", dc(100.01, 0)}, {"sales", dc(0, 100)}},
         0,
         0,
         [](const TrialBalanceData& tb) { EXPECT_FALSE(tb.balanced()); }},
    };
    // The last two cases set the tolerance of the balance check. A debit of 100.009 against 100
    // passes and 100.01 does not; in doubles 100.01 - 100 comes out slightly above 0.01.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(buildTrialBalance(chart, c.totals, english, c.depot, c.retained));
    }
}

// One result variable is filled three times: without typed expenses, with them, and with a damage
// account. The totals of an account and the typed lines overlap, as typed lines say what part of
// an account's cost was for, so the tests watch that nothing counts twice.
TEST(FinancialStatements, ProfitAndLossLinesFromRolledAccountsAndExpenseTypes)
{
    order = 0;
    const CoaAccount sales = account("s1", "4000", "Sales", "income");
    // Merges with the account above by trimmed, case-blind name. The older one gives the name on
    // the statement, and the revenue is 100 + 50 = 150.
    const CoaAccount sales2 = account("s2", "4050", "  sales ", "income");
    const CoaAccount cogs = account("cg", "5000", "Cost of Goods Sold", "expense");
    const CoaAccount sal = account("sl", "5100", "Salaries", "expense");
    const CoaAccount rent = account("rt", "5200", "Rent", "expense");
    const CoaAccount loss = account("ls", "5600", "Losses", "expense");
    const CoaAccount shrink = account("sh", "5600-2", "Stock Shrinkage", "expense", QStringLiteral("ls"));
    const std::vector<CoaAccount> chart{sales, sales2, cogs, sal, rent, loss, shrink};

    // No typed expenses: exactly one "Expenses" line, even at 0.
    ProfitLossData pl = buildProfitLoss(chart, {}, {{"s1", dc(0, 100)}, {"s2", dc(0, 50)}}, english, 0);
    ASSERT_EQ(pl.revenue.size(), 1u);
    EXPECT_EQ(pl.revenue[0], (PlLine{QStringLiteral("Sales"), 150.0}));
    ASSERT_EQ(pl.operating.size(), 1u);
    EXPECT_EQ(pl.operating[0], (PlLine{QStringLiteral("Expenses"), 0.0}));
    ASSERT_EQ(pl.cogs.size(), 1u) << "a COGS account gives its line whatever its size";
    EXPECT_TRUE(pl.damages.empty());

    // Typed lines: one on rent counts, one on COGS is left out, an untyped rest of 0.004 is dropped;
    // the shrinkage child rolls into 5600, whose own name decides: operating, not damage.
    const std::vector<ExpenseTypeLine> typed{{"rt", 80.0, "Rent"}, {"cg", 30.0, "Freight"}, {"rt", -80.0 + 80.0, "Zero"}};
    // Operating cost is rent 80.004 plus 5 from the shrinkage child, or 85.004. Taking off the
    // typed 80 and the depot 5 leaves 0.004, which is too small for a line. The typed line on the
    // cost of goods account is ignored, since that account already has its own line of 30, and the
    // typed line of 0 gives none.
    pl = buildProfitLoss(chart, typed,
                         {{"s1", dc(10, 0)}, {"cg", dc(30, 0)}, {"sl", dc(20, 0)}, {"rt", dc(80.004, 0)}, {"sh", dc(5, 0)}},
                         english, 5);
    EXPECT_DOUBLE_EQ(pl.totalRevenue(), -10.0) << "more debits than credits make revenue negative";
    ASSERT_EQ(pl.operating.size(), 1u);
    EXPECT_EQ(pl.operating[0], (PlLine{QStringLiteral("Rent"), 80.0}));
    EXPECT_TRUE(pl.damages.empty());
    ASSERT_EQ(pl.salaries.size(), 1u);
    ASSERT_EQ(pl.depot.size(), 1u);
    // The dropped 0.004 is missing from the total too, because totals are added up from the lines.
    EXPECT_NEAR(pl.totalExpenses(), 30 + 20 + 80 + 5, 1e-9);
    EXPECT_NEAR(pl.netIncome(), -10.0 - 135.0, 1e-9);
    // Joins the groups into one list, starting with cost of goods and then salaries. The other two
    // entries are the operating line and the depot line; damages add nothing here.
    const std::vector<PlLine> all = pl.expenses();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].name, QStringLiteral("Cost of Goods Sold"));
    EXPECT_EQ(all[1].name, QStringLiteral("Salaries"));

    // A damage account by root, and the rest beside typed lines under "Other Expenses".
    const CoaAccount damage = account("dm", "5700", "Damage", "expense");
    // The rest of rent is 70 - 50 = 20. Beside typed lines it is called "Other Expenses", while
    // with no typed lines the whole sum was called "Expenses".
    pl = buildProfitLoss({sales, rent, damage}, {{"rt", 50.0, "Rent"}}, {{"rt", dc(70, 0)}, {"dm", dc(3, 0)}}, english, 0);
    ASSERT_EQ(pl.damages.size(), 1u);
    // The line takes its name from the translator and not from the account, which is called
    // "Damage". Here damages form their own group, unlike the trial balance, where they are part
    // of expenses.
    EXPECT_EQ(pl.damages[0], (PlLine{QStringLiteral("Product Damages"), 3.0}));
    ASSERT_EQ(pl.operating.size(), 2u);
    EXPECT_EQ(pl.operating[1], (PlLine{QStringLiteral("Other Expenses"), 20.0}));
}

// Follows each journal line to its entry, from the entry's reference to the expense, and from
// there to the type's name. A line drops out when any step of that path fails.
TEST(FinancialStatements, ExpenseTypeLinesComeFromExpenseJournalsOfThePeriod)
{
    Expense paid;
    paid.id = QStringLiteral("e1");
    paid.expenseTypeId = QStringLiteral("t1");
    paid.paymentMethod = QStringLiteral("cash");
    // Copies the paid expense, so it differs just in what is set below. Its type is valid, which
    // leaves the payment method as the one reason to skip it.
    Expense depot = paid;
    depot.id = QStringLiteral("e2");
    depot.paymentMethod = QStringLiteral("depot");
    Expense blank = paid;
    blank.id = QStringLiteral("e3");
    blank.expenseTypeId = QStringLiteral("t2");
    ExpenseType rent;
    rent.id = QStringLiteral("t1");
    rent.nameEn = QStringLiteral(" Rent ");
    ExpenseType empty;
    empty.id = QStringLiteral("t2");
    // Each entry after j1 breaks one condition: j2 points to a depot expense, j3 to one whose type
    // has no name, j4 lies before the period, and j5 names expense e1 but is a sales invoice.
    // Checking the reference id without its type would let j5 in.
    const std::vector<JournalEntry> entries{entry("j1", at(2025, 2, 1), QStringLiteral("expense"), QStringLiteral("e1")),
                                            entry("j2", at(2025, 2, 1), QStringLiteral("expense"), QStringLiteral("e2")),
                                            entry("j3", at(2025, 2, 1), QStringLiteral("expense"), QStringLiteral("e3")),
                                            entry("j4", at(2024, 2, 1), QStringLiteral("expense"), QStringLiteral("e1")),
                                            entry("j5", at(2025, 2, 1), QStringLiteral("sales_invoice"), QStringLiteral("e1"))};
    const std::vector<JournalLine> lines{line("j1", "rent", 40, 0), line("j1", "cash", 0, 40), line("j2", "rent", 9, 0),
                                         line("j3", "rent", 7, 0),  line("j4", "rent", 1, 0),  line("j5", "rent", 2, 0)};
    // No chart is passed, so the function cannot tell an expense account from a cash account. It
    // returns every side of the journal as debit less credit, 40 on rent and -40 on cash, and
    // picking accounts is left to the profit and loss.
    const std::vector<ExpenseTypeLine> result
        = expenseTypeLinesFor(entries, {paid, depot, blank}, at(2025, 1, 1), lines, at(2025, 12, 31), {rent, empty});
    ASSERT_EQ(result.size(), 2u) << "both sides of the cash expense, nothing of the depot, blank-named or earlier ones";
    EXPECT_EQ(result[0].accountId, QStringLiteral("rent"));
    EXPECT_DOUBLE_EQ(result[0].amount, 40.0);
    EXPECT_EQ(result[0].typeName, QStringLiteral("Rent"));
    EXPECT_DOUBLE_EQ(result[1].amount, -40.0);
}

// One book is sent through the functions that work from lines and those that work from totals, and
// both must agree. The entries fall before, on the first moment of, on the last second of, and
// after the year 2025.
TEST(FinancialStatements, PositionsRetainedEarningsAndTheEquityStatement)
{
    order = 0;
    const std::vector<CoaAccount> chart{
        account("cash", "1000", "Cash", "asset"),      account("cap", "3000", "Capital", "equity"),
        account("draw", "3100", "Drawings", "equity"), account("sales", "4000", "Sales", "income"),
        account("oth", "4200-2", "Other", "income"),   account("big", "42000", "Big", "income"),
        account("fx", "4300", "FX", "expense"),        account("rent", "5200", "Rent", "expense")};
    const std::vector<JournalEntry> entries{entry("old", at(2024, 6, 1)), entry("a", at(2025, 1, 1)),
                                            entry("b", at(2025, 12, 31, 23, 59, 59)), entry("late", at(2026, 1, 1))};
    // The last line belongs to an entry that does not exist, so it has no date and must not reach
    // any total. If it did, cash would be 105 and not 100.
    const std::vector<JournalLine> lines{
        line("old", "cash", 100, 0), line("old", "sales", 0, 100), // earlier profit 100
        line("a", "cap", 200, 500),  line("a", "draw", 400, 100),  // +300 contributions, 300 withdrawals
        line("a", "cash", 0, 0),     line("b", "sales", 0, 60),    line("b", "rent", 10, 0),       line("b", "oth", 0, 5),
        line("b", "big", 0, 7),      line("b", "fx", 2, 0),        line("late", "sales", 0, 1000), line("missing", "cash", 5, 0),
    };
    // The end is at 08:00, but the entry at 23:59:59 that day still counts.
    const std::optional<QDateTime> from = at(2025, 1, 1), to = at(2025, 12, 31, 8, 0);

    // Assets, liabilities and equity build up from the beginning of the book, while income and
    // expense count from the start of the period. Sales are therefore 60, without the 100 of 2024
    // or the 1000 of 2026.
    const TotalsMap position = positionTotalsForBalanceSheet(chart, entries, from, lines, to);
    EXPECT_DOUBLE_EQ(position.value("cash").debit, 100.0) << "an asset line before from counts";
    EXPECT_DOUBLE_EQ(position.value("sales").credit, 60.0) << "an income line before from does not, nor one after to";
    const TotalsMap upToEnd = periodTotals(entries, lines, {std::nullopt, to});
    // Ends on the day before the period starts. As the end takes in its whole day, this range and
    // the period meet with no gap and no overlap.
    const TotalsMap before = periodTotals(entries, lines, {std::nullopt, at(2024, 12, 31)});
    EXPECT_EQ(positionFromTotals(chart, upToEnd, before), position) << "the totals front equals the lines front";

    // Counts income less expense before the start. Without a start there is nothing earlier, and
    // the result is 0.
    EXPECT_DOUBLE_EQ(retainedEarningsBefore(chart, entries, from, lines), 100.0);
    EXPECT_DOUBLE_EQ(retainedEarningsBefore(chart, entries, std::nullopt, lines), 0.0);

    // The code decides before the type does, so the 4300 account counts as exchange even though it
    // is an expense. The child 4200-2 goes by its root 4200; 42000 is a root of its own and falls
    // into profit. The parts are 57, -2 and 5, together 60.
    const NetIncomeSplit split = splitNetIncomeForStatement(chart, periodTotals(entries, lines, {from, to}));
    EXPECT_DOUBLE_EQ(split.exchange, -2.0) << "an expense coded 4300 is exchange";
    EXPECT_DOUBLE_EQ(split.otherIncome, 5.0) << "4200-2 is other income, 42000 is not";
    EXPECT_DOUBLE_EQ(split.profit, 60.0 + 7.0 - 10.0);

    // Each equity account is netted first and its sign then picks the group. Capital gives 500 -
    // 200 = 300 paid in, drawings give 400 - 100 = 300 taken out. Adding up raw credits and debits
    // would show 600 for both. The opening 100 is the profit of 2024, and the total comes to 160.
    const EquityStatement equity = buildEquityStatement(chart, entries, from, lines, to);
    EXPECT_DOUBLE_EQ(equity.openingCapital, 100.0);
    EXPECT_DOUBLE_EQ(equity.contributions, 300.0);
    EXPECT_DOUBLE_EQ(equity.withdrawals, 300.0);
    EXPECT_DOUBLE_EQ(equity.total(), 100.0 + 300.0 + 57.0 - 2.0 + 5.0 - 300.0);
    EXPECT_TRUE(equity.hasPeriodActivity());
    const EquityStatement fromTotals = equityStatementFromTotals(
        chart, periodTotals(entries, lines, {std::nullopt, at(2024, 12, 31)}), periodTotals(entries, lines, {from, to}));
    EXPECT_DOUBLE_EQ(fromTotals.total(), equity.total());

    // With no start the whole book up to the end is one period. The 100 earned in 2024 moves from
    // opening capital into profit: 100 + 57 = 157.
    const EquityStatement noStart = buildEquityStatement(chart, entries, std::nullopt, lines, to);
    EXPECT_DOUBLE_EQ(noStart.openingCapital, 0.0);
    EXPECT_DOUBLE_EQ(noStart.profit, 157.0);

    // Contributions on their own do not count as activity, however large they are.
    EquityStatement onlyContributions;
    onlyContributions.contributions = 500;
    EXPECT_FALSE(onlyContributions.hasPeriodActivity());
}

TEST(FinancialStatements, AThousandEntriesMadeInAMomentHaveAThousandJournalNumbers)
{
    order = 0;
    const std::vector<CoaAccount> chart{account("bank", "1100", "Bank", "asset")};
    std::vector<JournalEntry> entries;
    std::vector<JournalLine> lines;
    QSet<QString> heads;
    for (int i = 0; i < 1000; ++i) {
        const QString id = AppDatabase::newId();
        // Keeps the first eight characters to show what a journal number cut from the front of the
        // id would look like.
        heads.insert(id.left(8));
        entries.push_back(entry(id, at(2025, 1, 2)));
        lines.push_back(line(id, "bank", 1, 0));
    }
    // Guards the premise of the test. If new ids stopped sharing their first characters, numbers
    // taken from the front would be distinct as well, and the check at the end would no longer
    // tell the two apart.
    ASSERT_LT(heads.size(), 1000) << "time-ordered ids made together share their first digits";
    const std::vector<GeneralLedgerRow> rows
        = buildGeneralLedgerRows(chart, entries, lines, {}, {}, [](const QString& key) { return key; });
    ASSERT_EQ(rows.size(), 1000u);
    QSet<QString> numbers;
    // The numbers must keep their short form, eight upper-case characters. Using the whole id
    // would also make them distinct, but would fail here.
    for (const GeneralLedgerRow& row : rows) {
        EXPECT_EQ(row.journalNo.size(), 8);
        EXPECT_EQ(row.journalNo, row.journalNo.toUpper());
        numbers.insert(row.journalNo);
    }
    EXPECT_EQ(numbers.size(), 1000) << "no two rows share a journal number";
}

TEST(FinancialStatements, GeneralLedgerRowsFiltersOrderAndRunningBalances)
{
    order = 0;
    // The two bank accounts share a name but not a code. The supplier is the one account with a
    // credit nature.
    const std::vector<CoaAccount> chart{
        account("bank", "1100", "Bank", "asset"), account("bank2", "1100-2", "Bank", "asset", QStringLiteral("bank")),
        account("cust", "1200-5", "Karim", "asset"), account("inv", "1300", "Inventory", "asset"),
        account("ven", "2000-1", "Supplier", "liability", std::nullopt, QStringLiteral("credit"))};
    const QString longId = QStringLiteral("abcdef12-3456-7890-abcd-ef1234567890");
    // Three of the five entries can reach the ledger: expense and opening-balance entries are left
    // out by their reference type. The long id serves both as an entry's id and as another entry's
    // reference, so the shortening is tested in both places.
    const std::vector<JournalEntry> entries{
        entry(longId, at(2025, 1, 2), QStringLiteral("sales_invoice"), QStringLiteral("inv123")),
        entry("j2", at(2025, 1, 3), std::nullopt), entry("j3", at(2025, 1, 4), QStringLiteral("expense")),
        entry("j4", at(2025, 1, 5), QStringLiteral("vendor_payment"), longId),
        entry("j5", at(2025, 1, 6), QStringLiteral("opening_balance"))};
    // Eight lines go in. The expense entry, the opening balance and the inventory line take away
    // one each, which leaves the five rows.
    const std::vector<JournalLine> lines{line(longId, "cust", 100, 0), line(longId, "inv", 0, 100), line("j2", "bank", 50, 0),
                                         line("j2", "bank2", 20, 0),   line("j3", "bank", 0, 10),   line("j4", "ven", 0, 70),
                                         line("j4", "ven", 30, 0),     line("j5", "bank", 999, 0)};
    const TranslateFunction tr = [](const QString& key) { return key; };
    std::vector<GeneralLedgerRow> rows = buildGeneralLedgerRows(chart, entries, lines, {}, {}, tr);
    ASSERT_EQ(rows.size(), 5u) << "no expense or opening-balance journal, no inventory line";
    EXPECT_EQ(rows[0].accountCode, QStringLiteral("1100"));
    EXPECT_EQ(rows[1].accountCode, QStringLiteral("1100-2")) << "same name, separate balance groups";
    // The balance is 20 and not 70, because the 50 on the other account of the same name is not
    // carried over.
    EXPECT_DOUBLE_EQ(rows[1].runningBalance, 20.0);
    EXPECT_EQ(rows[2].accountCode, QStringLiteral("1200-5"));
    EXPECT_EQ(rows[2].journalNo, QStringLiteral("34567890")) << "the id's tail";
    // A reference shorter than eight characters is shown whole, in upper case.
    EXPECT_TRUE(rows[2].referenceNo.endsWith(QStringLiteral(" #INV123")));
    // The supplier's credit-nature balance grows with credits.
    EXPECT_EQ(rows[3].accountName, QStringLiteral("Supplier"));
    EXPECT_TRUE(rows[3].referenceNo.endsWith(QStringLiteral(" #34567890")));
    // The supplier's two lines are from the same entry, and whichever comes first the balance ends
    // at 70 - 30 = 40. A debit-nature account would end at -40.
    const double last = rows[4].runningBalance;
    EXPECT_DOUBLE_EQ(last, 40.0);

    // Turning the order round affects the list alone. The first row still shows 40, the balance
    // after both supplier lines, because balances are worked out oldest first before the rows are
    // reversed.
    GeneralLedgerFilter descending;
    descending.ascending = false;
    const std::vector<GeneralLedgerRow> reversed = buildGeneralLedgerRows(chart, entries, lines, {}, descending, tr);
    ASSERT_EQ(reversed.size(), rows.size());
    EXPECT_EQ(reversed.front().accountName, QStringLiteral("Supplier"));
    EXPECT_DOUBLE_EQ(reversed.front().runningBalance, last) << "balances keep their ascending values";

    // The group is found from the code, so 2000-1 counts as a vendor. Of the supplier's two lines
    // the side filter keeps the debit of 30.
    GeneralLedgerFilter debitsOfVendors;
    debitsOfVendors.partyType = QStringLiteral("vendor");
    debitsOfVendors.side = QStringLiteral("debit");
    rows = buildGeneralLedgerRows(chart, entries, lines, {}, debitsOfVendors, tr);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].debit, 30.0);
    EXPECT_EQ(glAccountTypeOf(QStringLiteral("1200-5")), QStringLiteral("customer"));
    // An inventory code belongs to no group and gives an empty result.
    EXPECT_FALSE(glAccountTypeOf(QStringLiteral("1300")));
}

// Rows come by lower-case name, code, date and journal number; names that differ only in case,
// shared codes and equal dates are where a faster sort could part from that order.
TEST(FinancialStatements, GeneralLedgerRowsFollowNameCodeDateAndNumberOnARandomBook)
{
    order = 0;
    const std::vector<CoaAccount> chart{account("a", "1000", "Cash", "asset"),     account("b", "1000-1", " CASH", "asset"),
                                        account("c", "1100", "cash", "asset"),     account("d", "1000-2", "Cash", "asset"),
                                        account("e", "1200-1", "Karim", "asset"),  account("f", "2000-1", "karim", "liability"),
                                        account("g", "3000-1", "Owner", "equity"), account("h", "1200-2", "Cash", "asset")};
    std::vector<JournalEntry> entries;
    std::vector<JournalLine> lines;
    // A fixed seed repeats the same book on one build. The order in which call arguments are
    // evaluated is up to the compiler, so another compiler may make a different book from it.
    std::srand(11);
    for (int i = 0; i < 300; ++i) {
        // The random three digits put the ids out of step with the order of creation, and the loop
        // number keeps them unique. At most seven characters long, they stay below the eight of a
        // journal number.
        const QString id = QStringLiteral("%1-%2").arg(std::rand() % 1000, 3, 10, QChar(u'0')).arg(i);
        // Two months, three days and two hours give twelve possible times for 300 entries, so many
        // entries share a date and the journal number has to decide.
        entries.push_back(entry(id, at(2025, 1 + std::rand() % 2, 1 + std::rand() % 3, std::rand() % 2)));
        for (int k = 0; k < 2; ++k)
            lines.push_back(
                line(id, chart[size_t(std::rand()) % chart.size()].id, double(std::rand() % 50), double(std::rand() % 50)));
    }
    const TranslateFunction tr = [](const QString& key) { return key; };
    const std::vector<GeneralLedgerRow> rows = buildGeneralLedgerRows(chart, entries, lines, {}, {}, tr);
    // Nothing may drop out: the book has no inventory account, no references and no period, so 600
    // lines give 600 rows, including any with 0 on both sides.
    ASSERT_EQ(rows.size(), lines.size());
    // Sorting a copy of the rows checks their order without repeating how they were built. The
    // sort is stable, so rows equal in name, code, date and number keep their places, and their
    // order among themselves is not tested.
    std::vector<GeneralLedgerRow> expected = rows;
    std::stable_sort(expected.begin(), expected.end(), [](const GeneralLedgerRow& x, const GeneralLedgerRow& y) {
        const QString xn = x.accountName.toLower();
        const QString yn = y.accountName.toLower();
        if (xn != yn)
            return xn < yn;
        if (x.accountCode != y.accountCode)
            return x.accountCode < y.accountCode;
        if (x.date != y.date)
            return x.date < y.date;
        return x.journalNo < y.journalNo;
    });
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].accountCode, expected[i].accountCode) << i;
        EXPECT_EQ(rows[i].date, expected[i].date) << i;
        EXPECT_EQ(rows[i].journalNo, expected[i].journalNo) << i;
    }
    // Each account's balance restarts and runs over its own rows.
    QHash<QString, double> balances;
    // Codes are unique in this chart, so they can stand for the accounts. Debit less credit holds
    // for the liability and the equity account too, as the helper gave them all a debit nature.
    for (const GeneralLedgerRow& row : rows) {
        const double balance = (balances[row.accountCode] += row.debit - row.credit);
        EXPECT_NEAR(row.runningBalance, balance, 1e-9) << row.accountCode.toStdString();
    }
}

// The rows can be had in two ways: built from the entries with a filter, or taken from a book
// built once and filtered afterwards. Both must give the same rows in the same order with the same
// balances.
TEST(FinancialStatements, TheHeldLedgerFilteredAgreesWithBuildingTheRowsAgain)
{
    order = 0;
    const std::vector<CoaAccount> chart{account("a", "1000", "Cash", "asset"),        account("e", "1200-1", "Karim", "asset"),
                                        account("f", "2000-1", "karim", "liability"), account("g", "3000-1", "Owner", "equity"),
                                        account("h", "1200-2", "Cash", "asset"),      account("s", "4000", "Sales", "income")};
    std::vector<JournalEntry> entries;
    std::vector<JournalLine> lines;
    const unsigned seed = 29;
    std::srand(seed);
    for (int i = 0; i < 200; ++i) {
        const QString id = QStringLiteral("%1-%2").arg(std::rand() % 1000, 3, 10, QChar(u'0')).arg(i);
        entries.push_back(entry(id, at(2025, 1 + std::rand() % 3, 1 + std::rand() % 9, std::rand() % 2)));
        // About a third of the amounts are 0, so there are lines with just a debit, just a credit,
        // both or neither. The side filter needs all of these to be tested properly.
        for (int k = 0; k < 3; ++k)
            lines.push_back(line(id, chart[size_t(std::rand()) % chart.size()].id, double(std::rand() % 3 ? std::rand() % 50 : 0),
                                 double(std::rand() % 3 ? std::rand() % 50 : 0)));
    }
    const TranslateFunction tr = [](const QString& key) { return key; };
    // The entries fall on the first nine days of January to March, so the period cuts some off at
    // both ends.
    const StatementPeriod period{at(2025, 2, 1), at(2025, 3, 5)};
    const GeneralLedgerBook held = buildGeneralLedgerBook(chart, entries, lines, period, tr);
    // Two choices of account, two of group, three of side and two of direction make 24 filters.
    // Account and group can both be set, and the account "e" is itself a customer by its code, so
    // that pair does find rows.
    std::vector<GeneralLedgerFilter> filters;
    for (const std::optional<QString>& account : {std::optional<QString>(), std::optional<QString>(QStringLiteral("e"))})
        for (const std::optional<QString>& group : {std::optional<QString>(), std::optional<QString>(QStringLiteral("customer"))})
            for (const std::optional<QString>& side : {std::optional<QString>(), std::optional<QString>(QStringLiteral("debit")),
                                                       std::optional<QString>(QStringLiteral("credit"))})
                for (const bool ascending : {true, false})
                    filters.push_back({account, group, side, ascending});
    for (const GeneralLedgerFilter& filter : filters) {
        const std::vector<GeneralLedgerRow> fresh = buildGeneralLedgerRows(chart, entries, lines, period, filter, tr);
        const std::vector<GeneralLedgerRow> fromHeld = filterGeneralLedgerRows(held, filter);
        // Stops at a difference in length, since the loop below reads both lists by the same
        // index.
        ASSERT_EQ(fromHeld.size(), fresh.size()) << "seed " << seed;
        for (size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(fromHeld[i].journalNo, fresh[i].journalNo) << "seed " << seed << " row " << i;
            EXPECT_EQ(fromHeld[i].accountCode, fresh[i].accountCode) << "seed " << seed << " row " << i;
            EXPECT_DOUBLE_EQ(fromHeld[i].runningBalance, fresh[i].runningBalance) << "seed " << seed << " row " << i;
        }
    }
}

TEST(FinancialStatements, ExpenseRowsNameThePayerAndFallBackToDashes)
{
    ExpenseType fuel;
    fuel.id = QStringLiteral("fuel");
    fuel.nameEn = QStringLiteral("Fuel");
    Expense fromBank;
    fromBank.id = QStringLiteral("a");
    fromBank.expenseTypeId = QStringLiteral("fuel");
    fromBank.amount = 10;
    fromBank.exchangeRateAtEntry = 70;
    fromBank.bankAccountId = QStringLiteral("hbl");
    fromBank.paymentMethod = QStringLiteral("bank");
    fromBank.expenseDate = at(2025, 3, 1);
    fromBank.referenceNo = QStringLiteral("R-1");
    // Starts as a copy of the complete expense and then loses its type, its payer, its rate and
    // its reference, so one row shows all the fallbacks. The method stays "bank", which is what
    // the account column falls back on.
    Expense deletedPayer = fromBank;
    deletedPayer.id = QStringLiteral("b");
    deletedPayer.expenseTypeId = QStringLiteral("gone");
    deletedPayer.bankAccountId = QStringLiteral("deleted");
    deletedPayer.exchangeRateAtEntry.reset();
    deletedPayer.referenceNo = QString();
    deletedPayer.expenseDate = at(2025, 3, 2);
    Expense outside = fromBank;
    outside.id = QStringLiteral("c");
    outside.expenseDate = at(2024, 3, 2);
    // The third argument maps bank account ids to names. Neither the id "deleted" nor the type
    // "gone" can be found, and the expense of 2024 lies outside the period.
    const std::vector<ExpenseReportRow> rows
        = buildExpenseRows({fromBank, deletedPayer, outside}, {fuel}, {{QStringLiteral("hbl"), QStringLiteral("HBL Bank")}},
                           {at(2025, 1, 1), at(2025, 12, 31)}, std::nullopt, english);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].account, QStringLiteral("Bank")) << "newest first; a deleted payer shows its method";
    EXPECT_EQ(rows[0].category, QStringLiteral("Uncategorized"));
    EXPECT_EQ(rows[0].referenceNo, QStringLiteral("—"));
    EXPECT_EQ(rows[0].user, QStringLiteral("—"));
    // Without a rate the amount is taken as it is, in effect at a rate of 1. The other row has
    // one: 10 * 70 = 700.
    EXPECT_DOUBLE_EQ(rows[0].amountBase, 10.0);
    EXPECT_EQ(rows[1].account, QStringLiteral("HBL Bank"));
    EXPECT_DOUBLE_EQ(rows[1].amountBase, 700.0);
    // This expense was paid from the bank, so it adds nothing to the depot total even with an open
    // period.
    EXPECT_DOUBLE_EQ(depotConsumptionTotal({fromBank}, {}), 0.0);
    Expense depotNoRate = deletedPayer;
    depotNoRate.paymentMethod = QStringLiteral("depot");
    Expense depotInDollars = fromBank;
    depotInDollars.paymentMethod = QStringLiteral("depot");
    // A depot expense without a rate counts as 10 and the one at rate 70 as 700. The bank expense
    // is passed along with them and must stay out. The period has a start but no end.
    EXPECT_DOUBLE_EQ(depotConsumptionTotal({depotNoRate, depotInDollars, fromBank}, {at(2025, 1, 1), std::nullopt}),
                     10.0 + 700.0);
}

// On a Dari ledger the standard accounts and what the postings wrote read in Dari; a user's
// own account and wording stay as typed.
TEST(FinancialStatements, GeneralLedgerRowsShowSystemWordingInTheReadersLanguage)
{
    order = 0;
    const std::vector<CoaAccount> chart{account("cash", "1000", "Cash", "asset"), account("bank", "1100-1", "Azizi Bank", "asset")};
    const std::vector<JournalEntry> entries{entry("j1", at(2025, 3, 1)), entry("j2", at(2025, 3, 2)), entry("j3", at(2025, 3, 3)),
                                            entry("j4", at(2025, 3, 4))};
    std::vector<JournalLine> lines{line("j1", "bank", 10, 0), line("j2", "cash", 5, 0), line("j3", "cash", 7, 0),
                                   line("j4", "cash", 0, 3)};
    // Descriptions are set here because the helper does not take one. The four texts are a voucher
    // with a reference and an account name inside it, a sale with an invoice number, a plain text,
    // and a fixed phrase.
    lines[0].description = QStringLiteral("Reference# EFAA6FB1 - Journal Voucher (JV) Gain - Azizi Bank");
    lines[1].description = QStringLiteral("Sale - INV-00012 (Cash)");
    lines[2].description = QStringLiteral("Payment received");
    lines[3].description = QStringLiteral("Cash paid");
    // Uses the real catalogue, so this test also depends on its Dari texts: rewording one of those
    // means changing the expected strings below.
    const TranslateFunction dari = [](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); };
    const std::vector<GeneralLedgerRow> rows = buildGeneralLedgerRows(chart, entries, lines, {}, {}, dari);
    ASSERT_EQ(rows.size(), 4u);
    // Rows are sorted by the account name as shown, so their order would depend on the
    // translation. Each entry has its own day, which makes the date a key that does not.
    QHash<QString, GeneralLedgerRow> byDate;
    for (const GeneralLedgerRow& row : rows)
        byDate.insert(row.date.date().toString(Qt::ISODate), row);
    EXPECT_EQ(byDate[QStringLiteral("2025-03-01")].accountName, QStringLiteral("Azizi Bank"));
    // The wording around the details is translated, while the reference number and the account's
    // name are carried over letter for letter.
    EXPECT_EQ(byDate[QStringLiteral("2025-03-01")].description, QStringLiteral("مرجع# EFAA6FB1 - سند روزنامچه مفاد - Azizi Bank"));
    EXPECT_EQ(byDate[QStringLiteral("2025-03-02")].accountName, QStringLiteral("صندوق نقدی"));
    const QString sale = byDate[QStringLiteral("2025-03-02")].description;
    // Checks just that the invoice number survived and the English word went, so the Dari wording
    // of a sale can change without breaking this test.
    EXPECT_TRUE(sale.contains(QStringLiteral("INV-00012")) && !sale.contains(QStringLiteral("Sale"))) << sale.toStdString();
    // This text stays in English although "Cash paid" in the next check is translated. Sounding
    // like a system phrase is not enough to have a text replaced.
    EXPECT_EQ(byDate[QStringLiteral("2025-03-03")].description, QStringLiteral("Payment received"));
    EXPECT_EQ(byDate[QStringLiteral("2025-03-04")].description, QStringLiteral("نقد پرداخت‌شده")) << "a payment's own words";
}

} // namespace financial_statements_test
