/*
 * Tests accounting identities on generated businesses instead of hand-written figures. A seed
 * drives the generator, which writes a database into a temporary folder; the tests open it and
 * load statement books from it. The first test checks the identities over many periods, closes the
 * first fiscal year, and compares the figures from before and after. The second sums journal lines
 * and ledger rows in SQL and expects the statements to match them to the cent. Both print their
 * seed, so that a failing book can be generated again.
 */
#include "domain/reports/statement_queries.h"

#include "business_generator.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/accounting/ledger_statement_source.h"
#include "features/reports/statements_state.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace statement_identities_test {

namespace {

// Labels come back as their keys, since only figures are compared here.
const TranslateFunction tr = [](const QString& key) { return key; };

// Assets minus liabilities of the position against the equity block.
struct SheetTotals {
    double assets = 0.0;
    double liabilities = 0.0;
};
// Each side is signed so that its usual balance is positive: an asset with debits of 500 and
// credits of 200 adds 300 to the assets, and a liability with the reverse adds 300 to the
// liabilities. Accounts of other types are passed over, because callers take that side from the
// book's equity block.
SheetTotals sheetOf(const StatementBook& book)
{
    const TotalsMap position = book.positionTotals();
    SheetTotals totals;
    for (const CoaAccount& account : book.accounts) {
        const DebitCredit sums = position.value(account.id);
        if (account.accountType.toLower() == QLatin1StringView("asset"))
            totals.assets += sums.debit - sums.credit;
        else if (account.accountType.toLower() == QLatin1StringView("liability"))
            totals.liabilities += sums.credit - sums.debit;
    }
    return totals;
}

// The second identity asks more than the first. Debits can equal credits while an account sits
// under the wrong type, and only the sheet then fails to add up. The equity total also has to
// contain income not yet closed, or a period with a profit would be out by that profit.
void expectIdentities(const StatementBook& book, const std::string& what)
{
    EXPECT_TRUE(book.trialBalance(tr).balanced()) << what << " difference " << book.trialBalance(tr).difference();
    const SheetTotals sheet = sheetOf(book);
    EXPECT_NEAR(sheet.assets, sheet.liabilities + book.equity().total(), 0.01) << what;
}

// The seed of a generated book: the test's own, or KESTROVAN_IDENTITY_SEED to replay one.
quint64 identitySeed(quint64 ownSeed)
{
    // The variable overrides the seed of both tests. Text that is not a number converts to 0, so
    // such a value runs seed 0 and not the test's own; the printed line shows which seed was used.
    const quint64 seed = qEnvironmentVariableIsSet("KESTROVAN_IDENTITY_SEED")
        ? qEnvironmentVariable("KESTROVAN_IDENTITY_SEED").toULongLong()
        : ownSeed;
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    return seed;
}

// A generated business of the size given, written to the folder and opened.
OpenedBusiness generatedBook(const QTemporaryDir& dir, quint64 seed, qint64 invoices, int parties)
{
    GeneratorOptions options;
    options.invoices = invoices;
    options.products = 20;
    options.parties = parties;
    options.seed = seed;
    // The database file lies in the caller's folder, so the folder has to outlive the opened
    // business. Both tests declare it first, which destroys it last.
    options.path = dir.filePath(QStringLiteral("generated.db"));
    options.password = QStringLiteral("identity-test");
    const GeneratorReport report = generateBusiness(options);
    // An ASSERT cannot be used in a function that returns a value, so this failure does not stop
    // the run by itself. The callers check HasFailure straight after the call.
    EXPECT_GT(report.documents, 100);
    return openGeneratedBusiness(options.path, options.password, true);
}

} // namespace

// A generated business (seed printed, KESTROVAN_IDENTITY_SEED replays it): the trial balance
// balances and the balance sheet adds up for each fiscal year and for random periods; closing
// the first year moves retained earnings by exactly that year's net income and changes none of
// its figures, and its distribution shows in the partners' figures.
TEST(StatementIdentities, AGeneratedBusinessBalancesBeforeAndAfterAClose)
{
    const quint64 seed = identitySeed(7);
    SCOPED_TRACE("replay with KESTROVAN_IDENTITY_SEED=" + std::to_string(seed));
    QTemporaryDir dir;
    OpenedBusiness business = generatedBook(dir, seed, 150, 10);
    ASSERT_FALSE(testing::Test::HasFailure());
    AppDatabase& db = *business.db;
    const QString tenant = business.tenantId;

    // The order matters: front() and years[1] are used as the first and second year, and back()
    // gives the end of the span.
    const std::vector<FiscalYear> years = db.fiscalYears().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenant}, .orderBy = QStringLiteral("start_date")});
    ASSERT_GE(years.size(), 2u);
    // Seeded like the book, so that one number replays both the data and the random periods.
    std::mt19937_64 rng(seed);
    // Starts with one empty period, open at both ends; the fiscal years and the random periods
    // follow it.
    std::vector<StatementPeriod> periods{{}};
    for (const FiscalYear& year : years)
        periods.push_back({year.startDate, year.endDate});
    const qint64 first = years.front().startDate.toSecsSinceEpoch();
    const qint64 span = years.back().endDate.toSecsSinceEpoch() - first;
    for (int i = 0; i < 6; ++i) {
        const QDateTime from = QDateTime::fromSecsSinceEpoch(first + static_cast<qint64>(rng() % quint64(span)));
        // The start is cut back to midnight but the end is counted from the uncut moment. If the
        // draw gives 5 March 14:20 and the remainder is 9, the period runs from 5 March 00:00 to
        // 15 March 14:20. The end thus stays at least a day after the start and usually falls
        // within a day.
        periods.push_back({QDateTime(from.date(), QTime(0, 0)), from.addDays(1 + int(rng() % 200))});
    }
    for (const StatementPeriod& period : periods)
        expectIdentities(loadStatementBook(db, tenant, period),
                         (period.from ? period.from->toString(Qt::ISODate) : QStringLiteral("open")).toStdString());

    // Two shareholders with capital 6000 and 4000, then the first year's close.
    for (const auto& [id, capital] : {std::pair{QStringLiteral("sh-a"), 6000.0}, std::pair{QStringLiteral("sh-b"), 4000.0}}) {
        db.accounts().insert(AccountsCompanion::insert(id, tenant, QStringLiteral("shareholder"), id));
        postCurrencyLedgerEntry(db,
                                {.amount = capital,
                                 .currencyId = std::nullopt,
                                 .description = std::nullopt,
                                 .direction = QStringLiteral("credit"),
                                 .entityId = id,
                                 .entityType = QStringLiteral("shareholder"),
                                 .referenceType = QStringLiteral("shareholder_investment"),
                                 .tenantId = tenant,
                                 .entryDate = years.front().startDate});
    }
    const FiscalYear& firstYear = years.front();
    const StatementPeriod firstPeriod{firstYear.startDate, firstYear.endDate};
    const StatementPeriod secondPeriod{years[1].startDate, years[1].endDate};
    // Loaded after the capital entries and before the close, so that a difference found later
    // comes from the close alone.
    const StatementBook before = loadStatementBook(db, tenant, firstPeriod);
    // Uses the sums within the period, not those up to its end, because the result of this one
    // year is wanted.
    const double netIncome = splitNetIncomeForStatement(before.accounts, before.inPeriod).total();
    const double retainedAtFirst = before.retainedEarnings();

    // The same moment goes to the close and serves as the end of the partner figures read below,
    // so that the distribution can show in them.
    const QDateTime afterYear = firstYear.endDate.addDays(10);
    const FiscalYearCloseResult closed = FiscalYearService(db, tenant).close(firstYear, firstYear.endDate, afterYear);

    const StatementBook closedYear = loadStatementBook(db, tenant, firstPeriod);
    const StatementBook second = loadStatementBook(db, tenant, secondPeriod);
    // With retained earnings of 0 in the first year and a net income of 1250.40, the second year
    // must show 1250.40, within half a cent. A loss has to lower the figure in the same way.
    EXPECT_NEAR(second.retainedEarnings() - retainedAtFirst, netIncome, 0.005);
    // The tolerance of 0.08 leaves room for eight omitted lines of up to a cent each.
    EXPECT_NEAR(closedYear.profitLoss(tr).netIncome(), netIncome, 0.01 * 8) << "summary lines below 0.01 may be left out";
    // A limit of 1e-6 is far below a cent, so a close that posted even one cent into the first
    // year's totals would fail here.
    EXPECT_NEAR(closedYear.trialBalance(tr).totalDebit(), before.trialBalance(tr).totalDebit(), 1e-6);
    EXPECT_NEAR(closedYear.equity().total(), before.equity().total(), 1e-6);
    expectIdentities(closedYear, "closed year");
    expectIdentities(second, "second year");

    std::printf("first year's net income %.2f, distributed to %d\n", netIncome, closed.count);
    // The generated book brings its own shareholders beside these two.
    const int holders = int(db.customSelect(QStringLiteral("SELECT count(*) FROM accounts WHERE type = 'shareholder' AND tenant_id = ?"),
                                            {tenant})
                                .scalar()
                                .toInt());
    ASSERT_GE(holders, 2);
    // The close either reaches every shareholder of the tenant, whose shares are then checked, or
    // the result must have been smaller than 1.0 in size. A larger profit or loss that misses some
    // holder fails in the other branch.
    if (closed.count == holders) {
        const PdfPartnerData partners = fetchPartnerData(db, tenant, firstYear.startDate, afterYear);
        ASSERT_EQ(partners.distributions.size(), size_t(holders));
        EXPECT_NEAR(partners.totalDistributed, closed.amount, 0.01);
        // The shares have to cover the whole result exactly once, whatever the number of holders;
        // the tolerance absorbs the error of adding fractions such as 100/3.
        double percents = 0.0;
        for (const auto& distribution : partners.distributions)
            percents += distribution.percent;
        EXPECT_NEAR(percents, 100.0, 1e-6);
    } else {
        EXPECT_LT(std::abs(netIncome), 1.0) << "a real profit or loss is distributed";
    }
}

namespace {

// Rounds to the nearest cent, because a cast would cut off binary error: 0.29 * 100 is
// 28.999999999999996 as a double, which must give 29 and not 28.
qint64 inCents(double amount)
{
    return std::llround(amount * 100.0);
}

// Per chart account, the journal's debits and credits summed line by line in whole cents.
struct CentSums {
    // The zeros are relied on: looking up an account without journal lines yields this default, so
    // the statement is expected to show nothing for it.
    qint64 debit = 0;
    qint64 credit = 0;
};

} // namespace

// An accountant's month on a generated book: the journal holds whole cents, and the trial
// balance, the balance sheet and every party statement agree to the cent with the lines and
// ledger rows summed directly in SQL in cents.
TEST(StatementIdentities, AGeneratedBookAgreesToTheCentWithTheLinesSummedInCents)
{
    const quint64 seed = identitySeed(11);
    SCOPED_TRACE("replay with KESTROVAN_IDENTITY_SEED=" + std::to_string(seed));
    QTemporaryDir dir;
    OpenedBusiness business = generatedBook(dir, seed, 200, 12);
    ASSERT_FALSE(testing::Test::HasFailure());
    AppDatabase& db = *business.db;
    const QString tenant = business.tenantId;

    // Checked first because the next query rounds each line and would hide a fraction. An amount
    // of 12.345 is about 0.5 away from a whole number of cents and is counted, while the binary
    // error of 12.34 stays below 1e-6. The query has no tenant condition, so it covers all journal
    // lines in the file.
    EXPECT_EQ(
        db.customSelect(QStringLiteral("SELECT COUNT(*) FROM journal_lines WHERE ABS(debit * 100 - ROUND(debit * 100)) > 1e-6 "
                                       "OR ABS(credit * 100 - ROUND(credit * 100)) > 1e-6"))
            .scalar()
            .toInt(),
        0)
        << "every journal line is stored in whole cents";

    // Each line becomes an integer before it is added, so these sums carry no floating-point
    // drift. The tenant is read from the entry, which is why the lines are joined to it.
    QHash<QString, CentSums> sql;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT l.coa_account_id, SUM(CAST(ROUND(l.debit * 100) AS INTEGER)), "
                                                          "SUM(CAST(ROUND(l.credit * 100) AS INTEGER)) FROM journal_lines l JOIN "
                                                          "journal_entries e ON e.id = l.journal_entry_id WHERE e.tenant_id = ? "
                                                          "GROUP BY l.coa_account_id"),
                                           {tenant})
                               .rows)
        sql.insert(row[0].toText(), {row[1].toInt(), row[2].toInt()});
    // Without this, an almost empty journal would let the comparisons below pass on zeros.
    ASSERT_GT(sql.size(), 5);

    // The period is open at both ends to match the SQL, which has no date condition.
    const StatementBook book = loadStatementBook(db, tenant, StatementPeriod{});
    qint64 debits = 0;
    qint64 credits = 0;
    qint64 assets = 0;
    qint64 liabilities = 0;
    for (const CoaAccount& account : book.accounts) {
        const DebitCredit totals = book.upToEnd.value(account.id);
        const CentSums cents = sql.value(account.id);
        EXPECT_EQ(inCents(totals.debit), cents.debit) << account.accountCode.toStdString() << " debits";
        EXPECT_EQ(inCents(totals.credit), cents.credit) << account.accountCode.toStdString() << " credits";
        // Adds up the SQL cents and not the book's doubles, so the checks after the loop compare
        // two separate calculations.
        debits += cents.debit;
        credits += cents.credit;
        const QString type = account.accountType.toLower();
        if (type == QLatin1StringView("asset"))
            assets += cents.debit - cents.credit;
        else if (type == QLatin1StringView("liability"))
            liabilities += cents.credit - cents.debit;
    }
    const TrialBalanceData trial = book.trialBalance(tr);
    EXPECT_EQ(debits, credits) << "the journal balances in cents";
    EXPECT_EQ(inCents(trial.totalDebit()), inCents(trial.totalCredit())) << "the trial balance balances to the cent";
    const SheetTotals sheet = sheetOf(book);
    EXPECT_EQ(inCents(sheet.assets), assets) << "the balance sheet's assets";
    EXPECT_EQ(inCents(sheet.liabilities), liabilities) << "the balance sheet's liabilities";
    // Each term is rounded before the addition, so equality is exact here, where expectIdentities
    // allows a difference of 0.01.
    EXPECT_EQ(inCents(sheet.assets), inCents(sheet.liabilities) + inCents(book.equity().total()))
        << "assets equal liabilities and equity to the cent";

    // Every party's statement closes where its ledger rows, summed in SQL, say to the cent. (The
    // rows themselves keep the amounts their documents gave, which may go past the cent.)
    int statements = 0;
    for (const Account& party : db.accounts().select(Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenant}})) {
        const bool creditNormal = isCreditNormalLedgerEntity(party.type);
        // Here the amounts are summed first and rounded once, as ledger rows may carry fractions
        // of a cent. Three debits of 0.334 total 1.002 and give 100 cents; rounding each row first
        // would give 99.
        const SqlResult rows = db.customSelect(
            QStringLiteral(
                "SELECT currency_id, CAST(ROUND(TOTAL(CASE WHEN direction = 'debit' THEN amount ELSE -amount END) * 100) "
                "AS INTEGER) FROM currency_ledger_entries WHERE entity_type = ? AND entity_id = ? GROUP BY currency_id"),
            {party.type, party.id});
        // Parties without ledger rows are not counted, and the check after the loop makes sure
        // that enough others were compared.
        if (rows.rows.empty())
            continue;
        LedgerStatementQuery query;
        query.account = {party.type, party.id};
        query.tenantId = tenant;
        // A far closing date keeps the statement from cutting off rows that the SQL sum, which has
        // no date limit, includes.
        query.closingEnd = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
        const LedgerStatementSource source(query);
        QHash<QString, qint64> closing;
        for (const auto& [currency, balance] : source.aggregates(db).closing)
            closing.insert(currency, inCents(balance));
        // A second route to the same figure: the balance standing after the newest row must agree
        // with the closing total as well as with the SQL sum.
        const LedgerStatementPage newest = source.newestPage(db);
        for (const auto& row : rows.rows) {
            // The SQL sum is debits minus credits. Credits of 300.00 and debits of 120.00 give
            // -18000, which a credit-normal party's statement shows as 18000 and another party's
            // as -18000.
            const qint64 expected = creditNormal ? -row[1].toInt() : row[1].toInt();
            const std::string what
                = party.type.toStdString() + " " + party.name.toStdString() + " in " + row[0].toText().toStdString();
            // A currency missing from the closing balances reads as 0 here, so it passes only if
            // its ledger rows also sum to zero.
            EXPECT_EQ(closing.value(row[0].toText()), expected) << what << ": the statement's closing balance";
            EXPECT_EQ(inCents(newest.balancesAfter.value(row[0].toText())), expected) << what << ": its last row's balance";
        }
        ++statements;
    }
    EXPECT_GT(statements, 10);
}

} // namespace statement_identities_test
