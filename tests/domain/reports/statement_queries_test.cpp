/*
 * Checks the statements read from a business file in two ways: against the in-memory builders run
 * over the same rows, and against figures worked out by hand. The fixture writes accounts, entries
 * and lines straight into the tables, which lets a test store rows in shapes of its choosing; the
 * golden book goes through the journal writer instead. In each test the rows are written first,
 * then loaded for a tenant and a period, then compared. The random test covers breadth, while the
 * others pin down period bounds, payer names and whole statements to exact values.
 */
#include "domain/reports/statement_queries.h"

#include "base/localization/builtin_catalogue.h"
#include "domain/accounting/journal_posting.h"

#include "support/business_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace statement_queries_test {

namespace {

// The raw SQL inserts below spell this id out as 't1', so the two must change together.
const QString tenant = QStringLiteral("t1");

// The time defaults to midnight, so a bare date means the first second of that day.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Compares from both sides. An account missing from fast is read as a default entry, so it fails
// when the reference has a figure for it; an account found only in fast is let through when both
// its sums are exactly zero. The maps may therefore differ in keys but not in money.
void expectSameTotals(const TotalsMap& fast, const TotalsMap& reference, const char* what)
{
    for (auto it = reference.constBegin(); it != reference.constEnd(); ++it) {
        EXPECT_NEAR(fast.value(it.key()).debit, it->debit, 1e-6) << what << " " << it.key().toStdString();
        EXPECT_NEAR(fast.value(it.key()).credit, it->credit, 1e-6) << what << " " << it.key().toStdString();
    }
    for (auto it = fast.constBegin(); it != fast.constEnd(); ++it) {
        if (!reference.contains(it.key())) {
            EXPECT_TRUE(it->debit == 0.0 && it->credit == 0.0) << what << " extra " << it.key().toStdString();
        }
    }
}

// Order counts here: sections and lines are matched by position. The ASSERTs on size guard the
// indexing that follows, and a failed one leaves this helper only, so the calling test goes on.
// Line names are not compared, just title keys, codes and amounts.
void expectSameSections(const std::vector<TbSection>& a, const std::vector<TbSection>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].titleKey, b[i].titleKey);
        ASSERT_EQ(a[i].lines.size(), b[i].lines.size()) << a[i].titleKey.toStdString();
        for (size_t j = 0; j < a[i].lines.size(); ++j) {
            EXPECT_EQ(a[i].lines[j].code, b[i].lines[j].code);
            EXPECT_NEAR(a[i].lines[j].amount, b[i].lines[j].amount, 1e-6) << a[i].lines[j].code.toStdString();
        }
    }
}

class StatementQueriesTest : public BusinessFileTest {
protected:
    // Each account is created at least a second after the one before, so creation times give a
    // definite order. The nature defaults to debit whatever the type, so a caller that wants a
    // credit account has to say so.
    void addAccount(const QString& tenantId, const QString& id, const QString& code, const QString& name, const QString& type,
                    std::optional<QString> parent = std::nullopt, const QString& nature = QStringLiteral("debit"))
    {
        auto row = CoaAccountsCompanion::insert(id, tenantId, code, name, type);
        row.accountNature = nature;
        row.parentId = std::move(parent);
        row.createdAt = at(2023, 1, 1).addSecs(++m_order);
        db().coaAccounts().insert(row);
    }
    // The entry's creation time equals its entry date, so entries inserted out of date order also
    // have creation times out of insertion order.
    void addEntry(const QString& tenantId, const QString& id, const QDateTime& date,
                  std::optional<QString> refType = std::nullopt, std::optional<QString> refId = std::nullopt)
    {
        auto row = JournalEntriesCompanion::insert(id, tenantId);
        row.entryDate = date;
        row.createdAt = date;
        row.referenceType = std::move(refType);
        row.referenceId = std::move(refId);
        db().journalEntries().insert(row);
    }
    // Checks neither that the entry exists nor that its lines balance; the random book uses this
    // for a line without an entry.
    void addLine(const QString& entryId, const QString& accountId, double debit, double credit)
    {
        auto row = JournalLinesCompanion::insert(QStringLiteral("l%1").arg(++m_order), entryId, accountId);
        row.debit = debit;
        row.credit = credit;
        db().journalLines().insert(row);
    }

    // Shared by accounts and lines: it spaces out the accounts' creation times and makes the line
    // ids unique within a test. It only goes up, so gaps in the line numbers are normal.
    int m_order = 0;
};

// A random book (seed printed, KESTROVAN_STATEMENT_SEED replays it) of two tenants; for many
// periods, every figure read through the running totals equals the in-memory functions over
// the tenant's whole ledger.
TEST_F(StatementQueriesTest, TheFastPathEqualsTheInMemoryStatementsOnARandomBook)
{
    // Without the variable the seed is fixed, so ordinary runs build the same book each time. Text
    // that is not a number becomes 0, which is still a usable seed.
    const quint64 seed = qEnvironmentVariableIsSet("KESTROVAN_STATEMENT_SEED")
        ? qEnvironmentVariable("KESTROVAN_STATEMENT_SEED").toULongLong()
        : 20261217ULL;
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    SCOPED_TRACE("replay with KESTROVAN_STATEMENT_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    // Gives 0 to n - 1, so pick(5) == 0 is true about once in five draws. n must be above zero, as
    // it is a divisor.
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };

    struct Acc {
        const char* id;
        const char* code;
        const char* name;
        const char* type;
        const char* parent;
        const char* nature;
    };
    // Holds shapes that two readings could easily treat differently: two cash names that differ
    // only in case and a leading space, sub-accounts with a parent, and 4200-2, whose base code
    // 4200 is absent. Parents stand before their children, so they are inserted first.
    const Acc chart[] = {
        {"cash", "1000", "Cash", "asset", nullptr, "debit"},        {"cash2", "1010", " CASH", "asset", nullptr, "debit"},
        {"bank", "1100", "Bank", "asset", nullptr, "debit"},        {"ar", "1200", "Receivables", "asset", nullptr, "debit"},
        {"ar5", "1200-5", "Karim", "asset", "ar", "debit"},         {"inv", "1300", "Inventory", "asset", nullptr, "debit"},
        {"ppe", "1500", "Equipment", "asset", nullptr, "debit"},    {"ap", "2000", "Payables", "liability", nullptr, "credit"},
        {"ap1", "2000-1", "Supplier", "liability", "ap", "credit"}, {"loan", "2200", "Loan", "liability", nullptr, "credit"},
        {"cap", "3000", "Capital", "equity", nullptr, "credit"},    {"sales", "4000", "Sales", "income", nullptr, "credit"},
        {"svc", "4100", "Services", "income", nullptr, "credit"},   {"oth", "4200-2", "Other", "income", nullptr, "credit"},
        {"fx", "4300", "Exchange", "income", nullptr, "credit"},    {"cogs", "5000", "COGS", "expense", nullptr, "debit"},
        {"sal", "5100", "Salaries", "expense", nullptr, "debit"},   {"rent", "5200", "Rent", "expense", nullptr, "debit"},
        {"dmg", "5700", "Damage", "expense", nullptr, "debit"},
    };
    // Both tenants get the same chart, with the tenant in front of each id. A t2 line that leaked
    // into the t1 book would show up under an extra key such as t2-cash and fail the comparison.
    for (const QString& t : {tenant, QStringLiteral("t2")})
        for (const Acc& a : chart)
            addAccount(t, t + u'-' + QLatin1String(a.id), QLatin1String(a.code), QLatin1String(a.name), QLatin1String(a.type),
                       a.parent ? std::optional<QString>(t + u'-' + QLatin1String(a.parent)) : std::nullopt,
                       QLatin1String(a.nature));
    for (const QString& t : {tenant, QStringLiteral("t2")}) {
        // One type name has spaces around it and the other is nothing but a space, so the grouping
        // by type name is tested on untidy names too.
        db().expenseTypes().insert(ExpenseTypesCompanion::insert(t + QStringLiteral("-fuel"), t, QStringLiteral(" Fuel ")));
        db().expenseTypes().insert(ExpenseTypesCompanion::insert(t + QStringLiteral("-blank"), t, QStringLiteral(" ")));
    }
    // A payment account, kept in a table apart from the chart of accounts. Expenses point to it by
    // bankAccountId, and the reference rows further down are handed the same id and name.
    db().customStatement(QStringLiteral("INSERT INTO accounts (id, tenant_id, name, type) VALUES ('p1', 't1', 'HBL', 'bank')"));

    // The null string at the end stands for an entry without a reference. "expense" is left out
    // because such entries are written by their own branch, together with the expense they point
    // to.
    const QString refTypes[] = {QStringLiteral("sales_invoice"), QStringLiteral("customer_payment"),
                                QStringLiteral("opening_balance"), QStringLiteral("vendor_payment"), QString()};
    // Offsets run to just under 730 days. As 2024 has 366 days, the last possible date is 30
    // December 2025, which leaves 2026 free for a period without entries.
    const qint64 start = at(2024, 1, 1).toSecsSinceEpoch();
    for (int i = 0; i < 300; ++i) {
        const QString t = pick(5) == 0 ? QStringLiteral("t2") : tenant;
        // Dates over two years, a tenth of them on a midnight or the last second of a day.
        QDateTime date = QDateTime::fromSecsSinceEpoch(start + static_cast<qint64>(rng() % (86400ULL * 730)));
        if (pick(10) == 0)
            date = QDateTime(date.date(), pick(2) ? QTime(0, 0) : QTime(23, 59, 59));
        const QString id = QStringLiteral("j%1").arg(i);
        if (pick(6) == 0) {
            // An expense with its journal: by cash, or from the depot.
            const QString expenseId = QStringLiteral("x%1").arg(i);
            // The expense's amount and its journal's amount are drawn separately. If they were
            // equal, a reading that took the figure from the wrong table would go unnoticed.
            auto expense = ExpensesCompanion::insert(
                expenseId, t, t + (pick(4) == 0 ? QStringLiteral("-blank") : QStringLiteral("-fuel")), double(1 + pick(500)));
            expense.paymentMethod = pick(3) == 0 ? QStringLiteral("depot") : QStringLiteral("cash");
            expense.expenseDate = date;
            if (pick(2) == 0)
                expense.exchangeRateAtEntry = 70.0;
            // Drawn without regard to the payment method, so a cash or depot expense may carry a
            // bank account as well.
            expense.bankAccountId = pick(3) == 0 ? std::optional<QString>(QStringLiteral("p1")) : std::nullopt;
            db().expenses().insert(expense);
            // The reference type and id are what tie the journal entry to its expense, and through
            // it to an expense type.
            addEntry(t, id, date, QStringLiteral("expense"), expenseId);
            const double amount = double(1 + pick(500));
            addLine(id, t + (pick(2) ? QStringLiteral("-rent") : QStringLiteral("-cogs")), amount, 0);
            addLine(id, t + QStringLiteral("-cash"), 0, amount);
            continue;
        }
        const QString ref = refTypes[pick(5)];
        // Ids such as "ref7" match no expense, since expense ids start with "x".
        addEntry(t, id, date, ref.isEmpty() ? std::nullopt : std::optional<QString>(ref),
                 ref.isEmpty() ? std::nullopt : std::optional<QString>(QStringLiteral("ref%1").arg(i)));
        const int lines = 2 + pick(3);
        double balance = 0.0;
        // All lines but the last fall on a random side; the last one takes whatever closes the
        // entry. After a debit of 30.00 and a credit of 12.50 the balance is 17.50, so the last
        // line gets debit max(0, -17.50) = 0 and credit 17.50. The same account may come up twice
        // in one entry.
        for (int l = 0; l < lines; ++l) {
            const Acc& a = chart[pick(int(std::size(chart)))];
            const double amount = double(pick(100000)) / 100.0;
            const bool last = l == lines - 1;
            const double debit = last ? std::max(0.0, -balance) : (pick(2) ? amount : 0.0);
            const double credit = last ? std::max(0.0, balance) : (debit > 0 ? 0.0 : amount);
            balance += debit - credit;
            addLine(id, t + u'-' + QLatin1String(a.id), debit, credit);
        }
    }
    // A line whose entry does not exist. The reference gets it too, through the OR in the line
    // query below, as the subselect alone would leave it out; both sides must then agree on how it
    // counts.
    addLine(QStringLiteral("no-such-entry"), tenant + QStringLiteral("-cash"), 5, 0);

    // The reference works on rows read back from the file rather than on the values drawn above,
    // so both sides start from the same stored data. Ordering by rowid gives insertion order,
    // which matters where the results are compared by position.
    const std::vector<CoaAccount> accounts = db().coaAccounts().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenant}, .orderBy = QStringLiteral("rowid")});
    const std::vector<JournalEntry> entries = db().journalEntries().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenant}, .orderBy = QStringLiteral("rowid")});
    const std::vector<JournalLine> lines = db().journalLines().select(Query{
        .where = QStringLiteral(
            "journal_entry_id IN (SELECT id FROM journal_entries WHERE tenant_id = ?) OR journal_entry_id = 'no-such-entry'"),
        .args = {tenant},
        .orderBy = QStringLiteral("rowid")});
    const std::vector<Expense> expenses = db().expenses().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenant}, .orderBy = QStringLiteral("rowid")});
    const std::vector<ExpenseType> types
        = db().expenseTypes().select(Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenant}});
    const TranslateFunction tr = [](const QString& key) { return key; };

    // In turn: open at both ends, open at the end, open at the start with an upper bound in
    // mid-morning, a single day, and a year after the last entry, where nothing falls in the
    // period but earlier lines still carry forward.
    std::vector<StatementPeriod> periods{{},
                                         {at(2024, 7, 1), std::nullopt},
                                         {std::nullopt, at(2025, 2, 3, 10, 0)},
                                         {at(2024, 3, 1), at(2024, 3, 1)},
                                         {at(2026, 1, 1), at(2026, 12, 31)}};
    // From is moved to midnight, but to keeps the random time of day and falls 1 to 300 days
    // later, so upper bounds in the middle of a day are tested often.
    for (int i = 0; i < 15; ++i) {
        const QDateTime from = QDateTime::fromSecsSinceEpoch(start + static_cast<qint64>(rng() % (86400ULL * 700)));
        periods.push_back({QDateTime(from.date(), QTime(0, 0)), from.addDays(1 + pick(300))});
    }
    // The book must exercise every path, or equality proves nothing.
    size_t glRows = 0, typedLines = 0, expenseRows = 0;
    double depot = 0.0;
    for (const StatementPeriod& period : periods) {
        SCOPED_TRACE((period.from ? period.from->toString(Qt::ISODate) : QStringLiteral("open")).toStdString() + " to "
                     + (period.to ? period.to->toString(Qt::ISODate) : QStringLiteral("open")).toStdString());
        const StatementBook book = loadStatementBook(db(), tenant, period);
        expectSameTotals(book.positionTotals(), positionTotalsForBalanceSheet(accounts, entries, period.from, lines, period.to),
                         "position");
        expectSameTotals(book.inPeriod, periodTotals(entries, lines, period), "period");
        // Takes just the period's start: this is the profit made before it, so the end has no part
        // in it.
        EXPECT_NEAR(book.retainedEarnings(), retainedEarningsBefore(accounts, entries, period.from, lines), 1e-6);
        const EquityStatement fast = book.equity();
        const EquityStatement reference = buildEquityStatement(accounts, entries, period.from, lines, period.to);
        // Contributions, profit, exchange and other income are not compared one by one here; they
        // are checked through the total, and singly in the golden book.
        EXPECT_NEAR(fast.total(), reference.total(), 1e-6);
        EXPECT_NEAR(fast.openingCapital, reference.openingCapital, 1e-6);
        EXPECT_NEAR(fast.withdrawals, reference.withdrawals, 1e-6);
        EXPECT_NEAR(book.depotTotal, depotConsumptionTotal(expenses, period), 1e-6);

        // Kept unsummed, because buildProfitLoss takes it below in this form. The book holds
        // summed lines, so comparing the two profits also shows that summing early changes
        // nothing.
        const std::vector<ExpenseTypeLine> typed = expenseTypeLinesFor(entries, expenses, period.from, lines, period.to, types);
        // Summed per account and type, in the order each pair first appears.
        std::vector<ExpenseTypeLine> summed;
        for (const ExpenseTypeLine& line : typed) {
            // A linear search over a vector instead of a map, because the order of first
            // appearance has to survive for the comparison by position.
            auto found = std::find_if(summed.begin(), summed.end(), [&](const ExpenseTypeLine& s) {
                return s.accountId == line.accountId && s.typeName == line.typeName;
            });
            if (found == summed.end())
                summed.push_back(line);
            else
                found->amount += line.amount;
        }
        ASSERT_EQ(book.expenseTypeLines.size(), summed.size());
        for (size_t i = 0; i < summed.size(); ++i) {
            EXPECT_EQ(book.expenseTypeLines[i].accountId, summed[i].accountId);
            EXPECT_EQ(book.expenseTypeLines[i].typeName, summed[i].typeName);
            EXPECT_NEAR(book.expenseTypeLines[i].amount, summed[i].amount, 1e-6);
        }

        const TrialBalanceData tb = book.trialBalance(tr);
        // The reference trial balance is put together from its parts: position totals, depot
        // consumption and earnings brought forward are worked out separately and passed in,
        // whereas the book supplies them itself.
        const TrialBalanceData tbReference = buildTrialBalance(
            accounts, positionTotalsForBalanceSheet(accounts, entries, period.from, lines, period.to), tr,
            depotConsumptionTotal(expenses, period), retainedEarningsBefore(accounts, entries, period.from, lines));
        expectSameSections(tb.debitSections, tbReference.debitSections);
        expectSameSections(tb.creditSections, tbReference.creditSections);
        const ProfitLossData pl = book.profitLoss(tr);
        const ProfitLossData plReference
            = buildProfitLoss(accounts, typed, periodTotals(entries, lines, period), tr, depotConsumptionTotal(expenses, period));
        EXPECT_NEAR(pl.netIncome(), plReference.netIncome(), 1e-6);
        EXPECT_EQ(pl.operating.size(), plReference.operating.size());

        const std::vector<GeneralLedgerRow> gl = loadGeneralLedgerRows(db(), tenant, period, {}, tr);
        const std::vector<GeneralLedgerRow> glReference = buildGeneralLedgerRows(accounts, entries, lines, period, {}, tr);
        // Rows are matched by position, so a different sort order fails even when the sums agree.
        // The running balance depends on the rows before it, which makes it sensitive to order as
        // well.
        ASSERT_EQ(gl.size(), glReference.size());
        for (size_t i = 0; i < gl.size(); ++i) {
            EXPECT_EQ(gl[i].journalNo, glReference[i].journalNo);
            EXPECT_NEAR(gl[i].runningBalance, glReference[i].runningBalance, 1e-6);
        }
        const std::vector<ExpenseReportRow> rows = loadExpenseRows(db(), tenant, period, std::nullopt, tr);
        // The map repeats the id and name of the payment account inserted above; if the two drift
        // apart, the account column no longer matches.
        const std::vector<ExpenseReportRow> rowsReference
            = buildExpenseRows(expenses, types, {{QStringLiteral("p1"), QStringLiteral("HBL")}}, period, std::nullopt, tr);
        ASSERT_EQ(rows.size(), rowsReference.size());
        glRows += gl.size();
        typedLines += typed.size();
        expenseRows += rows.size();
        depot += book.depotTotal;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].account, rowsReference[i].account);
    }
    // Summed over all periods, because a single one may rightly be empty, as the 2026 one is for
    // expenses. A seed that leaves one of these at zero fails here instead of passing on empty
    // lists.
    EXPECT_GT(glRows, 0u);
    EXPECT_GT(typedLines, 0u);
    EXPECT_GT(expenseRows, 0u);
    EXPECT_GT(depot, 0.0);
}

TEST_F(StatementQueriesTest, BoundsAreTheFirstSecondOfFromAndTheLastSecondOfToDay)
{
    addAccount(tenant, QStringLiteral("cash"), QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("asset"));
    addAccount(tenant, QStringLiteral("sales"), QStringLiteral("4000"), QStringLiteral("Sales"), QStringLiteral("income"));
    // One balanced sale: cash is debited and sales credited with the same amount.
    const auto sale = [&](const QString& id, const QDateTime& date, double amount) {
        addEntry(tenant, id, date);
        addLine(id, QStringLiteral("cash"), amount, 0);
        addLine(id, QStringLiteral("sales"), 0, amount);
    };
    // The amounts are powers of ten, so a sum tells which sales were counted: 110 is first and
    // last, 111 also has the one before, and anything from 1000 up has the one after.
    sale(QStringLiteral("before"), at(2025, 1, 31, 23, 59, 59), 1);
    sale(QStringLiteral("first"), at(2025, 2, 1), 10);
    sale(QStringLiteral("last"), at(2025, 2, 28, 23, 59, 59), 100);
    sale(QStringLiteral("after"), at(2025, 3, 1), 1000);
    // To is given as 9:30, yet the sale at 23:59:59 that day must count: the bound covers the
    // whole day, not the moment passed in.
    const StatementBook book = loadStatementBook(db(), tenant, {at(2025, 2, 1), at(2025, 2, 28, 9, 30)});
    EXPECT_DOUBLE_EQ(book.inPeriod.value(QStringLiteral("sales")).credit, 110.0);
    EXPECT_DOUBLE_EQ(book.positionTotals().value(QStringLiteral("cash")).debit, 111.0) << "an asset line before from counts";
    // Income starts afresh at from: the earlier 1 is missing here and turns up as retained
    // earnings below. That is why the trial balance closes, with 111 of cash against 110 of sales
    // and 1 brought forward.
    EXPECT_DOUBLE_EQ(book.positionTotals().value(QStringLiteral("sales")).credit, 110.0);
    EXPECT_DOUBLE_EQ(book.retainedEarnings(), 1.0);
    EXPECT_TRUE(book.trialBalance([](const QString& k) { return k; }).balanced());
}

// The expense report's payer column on a Dari report: the system's cash account and a stored
// method by their Dari words, a user's bank as typed.
TEST_F(StatementQueriesTest, TheExpenseReportNamesItsPayersInTheReadersLanguage)
{
    // Two cash accounts share the name Cash and differ in is_system, so the name alone cannot
    // decide whether it is translated.
    db().customStatement(QStringLiteral("INSERT INTO accounts (id, tenant_id, name, type, is_system) VALUES "
                                        "('till', 't1', 'Cash', 'cash', 1), ('mine', 't1', 'Cash', 'cash', 0), "
                                        "('hbl', 't1', 'HBL', 'bank', 0)"));
    auto type = ExpenseTypesCompanion::insert(QStringLiteral("fuel"), tenant, QStringLiteral("Fuel"));
    db().expenseTypes().insert(type);
    struct Case {
        const char* id;
        const char* method;
        std::optional<QString> cashAccount;
        std::optional<QString> bankAccount;
        const char* english;
        const char* dari;
    };
    // The Dari words for the system's cash account and for the cash method differ, so e1 and e5
    // show which of the two was used. For e4 the account "gone" does not exist and the method's
    // word stands in. A cheque reads the same in both languages.
    const Case cases[] = {
        {"e1", "cash", QStringLiteral("till"), std::nullopt, "Cash", "صندوق نقدی"},
        {"e2", "cash", QStringLiteral("mine"), std::nullopt, "Cash", "Cash"},
        {"e3", "bank", std::nullopt, QStringLiteral("hbl"), "HBL", "HBL"},
        {"e4", "bank", std::nullopt, QStringLiteral("gone"), "Bank", "بانک"},
        {"e5", "cash", std::nullopt, std::nullopt, "Cash", "نقد"},
        {"e6", "cheque", std::nullopt, std::nullopt, "Cheque", "Cheque"},
    };
    // Counts up before use, so e1 is dated 19 March and e6 14 March; newest first then puts the
    // rows in the order of the cases.
    int day = 0;
    for (const Case& c : cases) {
        auto row = ExpensesCompanion::insert(QString::fromLatin1(c.id), tenant, QStringLiteral("fuel"), 10.0);
        row.paymentMethod = QString::fromLatin1(c.method);
        row.cashAccountId = c.cashAccount;
        row.bankAccountId = c.bankAccount;
        // Newest first in the report: the first case is the latest.
        row.expenseDate = at(2025, 3, 20 - ++day);
        db().expenses().insert(row);
    }
    const StatementPeriod period{at(2025, 1, 1), at(2025, 12, 31)};
    for (const char* language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        const TranslateFunction tr = [language](const QString& key) {
            return BuiltinCatalogue::instance().ownText(QString::fromLatin1(language), key);
        };
        const std::vector<ExpenseReportRow> rows = loadExpenseRows(db(), tenant, period, std::nullopt, tr);
        // Stops the test before the loop below, which indexes the rows and the cases with the same
        // i.
        ASSERT_EQ(rows.size(), std::size(cases));
        // The language is compared as a std::string because == on two char pointers would compare
        // addresses, not text.
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].account, QString::fromUtf8(language == std::string("en") ? cases[i].english : cases[i].dari))
                << cases[i].id;
    }
}

// A dozen entries through the journal writer, and the whole of each statement of 2025.
TEST_F(StatementQueriesTest, AGoldenBookGivesItsStatementsWhole)
{
    struct Acc {
        const char* code;
        const char* name;
        const char* nature;
        const char* type;
    };
    // None of these accounts is added to the file beforehand. Their names, natures and types
    // travel with each posted line, and the statements below show them.
    const QHash<QString, Acc> chart{
        {"cash", {"1000", "Cash", "debit", "asset"}},        {"bank", {"1100", "Bank", "debit", "asset"}},
        {"ar", {"1200", "Receivables", "debit", "asset"}},   {"inv", {"1300", "Inventory", "debit", "asset"}},
        {"ap", {"2000", "Payables", "credit", "liability"}}, {"loan", {"2200", "Loan", "credit", "liability"}},
        {"cap", {"3000", "Capital", "credit", "equity"}},    {"sales", {"4000", "Sales", "credit", "income"}},
        {"svc", {"4100", "Services", "credit", "income"}},   {"oth", {"4200", "Other Income", "credit", "income"}},
        {"fx", {"4300", "Exchange", "credit", "income"}},    {"cogs", {"5000", "COGS", "debit", "expense"}},
        {"sal", {"5100", "Salaries", "debit", "expense"}},   {"rent", {"5200", "Rent", "debit", "expense"}}};
    const auto post = [&](const QDateTime& date, const char* debitAccount, const char* creditAccount, double amount) {
        // On a const QHash the brackets return a copy, which the reference keeps alive. A mistyped
        // key does not fail here but gives an account with empty fields.
        const Acc& d = chart[QLatin1String(debitAccount)];
        const Acc& c = chart[QLatin1String(creditAccount)];
        // In each line the credit comes before the debit: the debit account gets 0.0 and then the
        // amount, the credit account the reverse. Swapping them would turn every entry round and
        // still leave it balanced.
        postCompoundJournalEntry(
            db(),
            {QStringLiteral("Golden"),
             date,
             {{QLatin1String(d.code), 0.0, amount, QLatin1String(d.name), QLatin1String(d.nature), QLatin1String(d.type)},
              {QLatin1String(c.code), amount, 0.0, QLatin1String(c.name), QLatin1String(c.nature), QLatin1String(c.type)}},
             std::nullopt,
             std::nullopt,
             tenant});
    };
    // These two fall before the period. They make the opening capital 10000 + 500 = 10500, and the
    // 500 of sales is brought forward as retained earnings instead of counting as revenue of 2025.
    post(at(2024, 12, 15), "cash", "cap", 10000);
    post(at(2024, 12, 20), "cash", "sales", 500);
    post(at(2025, 1, 1), "ar", "sales", 1200);
    post(at(2025, 2, 10), "inv", "ap", 800);
    post(at(2025, 2, 11), "cogs", "inv", 300);
    post(at(2025, 3, 1), "rent", "cash", 150);
    post(at(2025, 4, 1), "sal", "cash", 400);
    post(at(2025, 5, 1), "cash", "svc", 250);
    post(at(2025, 6, 1), "bank", "fx", 20);
    post(at(2025, 7, 1), "bank", "loan", 5000);
    post(at(2025, 8, 1), "cap", "cash", 600);
    // The last second of the period, which must count, followed by the first second after it,
    // which must not: 35 appears in the statements and 999 nowhere.
    post(at(2025, 12, 31, 23, 59, 59), "cash", "oth", 35);
    post(at(2026, 1, 1), "cash", "sales", 999);

    const TranslateFunction tr = [](const QString& key) { return key; };
    const StatementBook book = loadStatementBook(db(), tenant, {at(2025, 1, 1), at(2025, 12, 31)});
    const TrialBalanceData tb = book.trialBalance(tr);
    // Flattens the sections to one text per line, so a single comparison covers title, code, name,
    // amount and order, and a failure prints the whole list.
    const auto linesOf = [](const std::vector<TbSection>& sections) {
        QStringList out;
        for (const TbSection& s : sections)
            for (const TbLine& l : s.lines)
                out << s.titleKey + u' ' + l.code + u' ' + l.name + u' ' + QString::number(l.amount, 'f', 2);
        return out;
    };
    // Cash is 10000 + 500 - 150 - 400 + 250 - 600 + 35 = 9635. Rent and salaries appear under a
    // general label with an empty code, hence the two spaces in a row. The parentheses around the
    // list keep its commas from splitting the macro's arguments.
    EXPECT_EQ(linesOf(tb.debitSections),
              (QStringList{"currentAssets 1000 Cash 9635.00", "currentAssets 1100 Bank 5020.00",
                           "currentAssets 1200 Receivables 1200.00", "currentAssets 1300 Inventory 500.00",
                           "costOfGoodsSold 5000 COGS 300.00", "expenses  expenses 150.00", "salaries  salaries 400.00"}));
    // Capital is 10000 less the 600 taken out. Sales show the 1200 of 2025 alone, and the exchange
    // line bears a label key where the profit and loss below uses the account's own name.
    EXPECT_EQ(linesOf(tb.creditSections),
              (QStringList{"currentLiabilities 2000 Payables 800.00", "nonCurrentLiabilities 2200 Loan 5000.00",
                           "equity 3000 Capital 9400.00", "equity  retainedEarningsBroughtForward 500.00",
                           "salesRevenue 4000 Sales 1200.00", "servicesRevenue 4100 Services 250.00",
                           "otherIncome 4200 Other Income 35.00", "gainFromExchange 4300 gainFromExchange 20.00"}));
    EXPECT_DOUBLE_EQ(tb.totalDebit(), 17205.0);
    EXPECT_TRUE(tb.balanced());

    const ProfitLossData pl = book.profitLoss(tr);
    QStringList plLines;
    for (const PlLine& l : pl.revenue)
        plLines << QStringLiteral("revenue ") + l.name + u' ' + QString::number(l.amount, 'f', 2);
    for (const PlLine& l : pl.expenses())
        plLines << QStringLiteral("expense ") + l.name + u' ' + QString::number(l.amount, 'f', 2);
    EXPECT_EQ(
        plLines,
        (QStringList{"revenue Sales 1200.00", "revenue Services 250.00", "revenue Other Income 35.00", "revenue Exchange 20.00",
                     "expense COGS 300.00", "expense salaries 400.00", "expense expenses 150.00"}));
    // Revenue of 1200 + 250 + 35 + 20 = 1505 less costs of 300 + 400 + 150 = 850.
    EXPECT_DOUBLE_EQ(pl.netIncome(), 655.0);

    const EquityStatement equity = book.equity();
    EXPECT_DOUBLE_EQ(equity.openingCapital, 10500.0);
    EXPECT_DOUBLE_EQ(equity.contributions, 0.0);
    // Exchange and other income have lines of their own here, so profit is the net income without
    // them: 655 - 20 - 35 = 600. Leaving them in would count them twice in the total.
    EXPECT_DOUBLE_EQ(equity.profit, 600.0);
    EXPECT_DOUBLE_EQ(equity.exchange, 20.0);
    EXPECT_DOUBLE_EQ(equity.otherIncome, 35.0);
    EXPECT_DOUBLE_EQ(equity.withdrawals, 600.0);
    // 10500 + 0 + 600 + 20 + 35 - 600 = 10555; withdrawals are held as a positive figure and
    // subtracted.
    EXPECT_DOUBLE_EQ(equity.total(), 10555.0);
    EXPECT_DOUBLE_EQ(book.retainedEarnings(), 500.0);
}

} // namespace

} // namespace statement_queries_test
