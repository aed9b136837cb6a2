#include "domain/reports/statement_queries.h"

#include "business_generator.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/fiscal_year_service.h"
#include "features/reports/statements_state.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

const TranslateFunction tr = [](const QString& key) { return key; };

// Assets minus liabilities of the position against the equity block.
struct SheetTotals {
    double assets = 0.0;
    double liabilities = 0.0;
};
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

void expectIdentities(const StatementBook& book, const std::string& what)
{
    EXPECT_TRUE(book.trialBalance(tr).balanced()) << what << " difference " << book.trialBalance(tr).difference();
    const SheetTotals sheet = sheetOf(book);
    EXPECT_NEAR(sheet.assets, sheet.liabilities + book.equity().total(), 0.01) << what;
}

} // namespace

// A generated business (seed printed, KESTROVAN_IDENTITY_SEED replays it): the trial balance
// balances and the balance sheet adds up for each fiscal year and for random periods; closing
// the first year moves retained earnings by exactly that year's net income and changes none of
// its figures, and its distribution shows in the partners' figures.
TEST(StatementIdentities, AGeneratedBusinessBalancesBeforeAndAfterAClose)
{
    const quint64 seed = qEnvironmentVariableIsSet("KESTROVAN_IDENTITY_SEED")
        ? qEnvironmentVariable("KESTROVAN_IDENTITY_SEED").toULongLong()
        : 7ULL;
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    SCOPED_TRACE("replay with KESTROVAN_IDENTITY_SEED=" + std::to_string(seed));
    QTemporaryDir dir;
    GeneratorOptions options;
    options.invoices = 150;
    options.products = 20;
    options.parties = 10;
    options.seed = seed;
    options.path = dir.filePath(QStringLiteral("generated.db"));
    options.password = QStringLiteral("identity-test");
    const GeneratorReport report = generateBusiness(options);
    ASSERT_GT(report.documents, 100);
    OpenedBusiness business = openGeneratedBusiness(options.path, options.password, true);
    AppDatabase& db = *business.db;
    const QString tenant = business.tenantId;

    const std::vector<FiscalYear> years = db.fiscalYears().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenant}, .orderBy = QStringLiteral("start_date")});
    ASSERT_GE(years.size(), 2u);
    std::mt19937_64 rng(seed);
    std::vector<StatementPeriod> periods{{}};
    for (const FiscalYear& year : years)
        periods.push_back({year.startDate, year.endDate});
    const qint64 first = years.front().startDate.toSecsSinceEpoch();
    const qint64 span = years.back().endDate.toSecsSinceEpoch() - first;
    for (int i = 0; i < 6; ++i) {
        const QDateTime from = QDateTime::fromSecsSinceEpoch(first + static_cast<qint64>(rng() % quint64(span)));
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
    const StatementBook before = loadStatementBook(db, tenant, firstPeriod);
    const double netIncome = splitNetIncomeForStatement(before.accounts, before.inPeriod).total();
    const double retainedAtFirst = before.retainedEarnings();

    const QDateTime afterYear = firstYear.endDate.addDays(10);
    const FiscalYearCloseResult closed = FiscalYearService(db, tenant).close(firstYear, firstYear.endDate, afterYear);

    const StatementBook closedYear = loadStatementBook(db, tenant, firstPeriod);
    const StatementBook second = loadStatementBook(db, tenant, secondPeriod);
    EXPECT_NEAR(second.retainedEarnings() - retainedAtFirst, netIncome, 0.005);
    EXPECT_NEAR(closedYear.profitLoss(tr).netIncome(), netIncome, 0.01 * 8) << "summary lines below 0.01 may be left out";
    EXPECT_NEAR(closedYear.trialBalance(tr).totalDebit(), before.trialBalance(tr).totalDebit(), 1e-6);
    EXPECT_NEAR(closedYear.equity().total(), before.equity().total(), 1e-6);
    expectIdentities(closedYear, "closed year");
    expectIdentities(second, "second year");

    std::printf("first year's net income %.2f, distributed to %d\n", netIncome, closed.count);
    if (closed.count == 2) {
        const PdfPartnerData partners = fetchPartnerData(db, tenant, firstYear.startDate, afterYear);
        ASSERT_EQ(partners.distributions.size(), 2u);
        EXPECT_NEAR(partners.totalDistributed, closed.amount, 0.01);
        EXPECT_NEAR(partners.distributions[0].percent + partners.distributions[1].percent, 100.0, 1e-6);
    } else {
        EXPECT_LT(std::abs(netIncome), 1.0) << "a real profit or loss is distributed";
    }
}
