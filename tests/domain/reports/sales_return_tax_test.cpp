// A returned line takes its tax back in the statements as the sale put it in: out of the tax
// payable and off the customer's balance, never out of revenue; on a real encrypted business
// file written by the trade services.

#include "domain/accounting/currency_ledger.h"
#include "domain/reports/statement_queries.h"
#include "domain/trade/sale_fixture.h"

#include <functional>

namespace {

// The name is built from the id, so "p1" gives "Product p1"; the optional fields stay unset.
SaleReturnLine taxedReturnLine(const char* product, double quantity, double price, double taxPercent)
{
    const QString id = QString::fromLatin1(product);
    return SaleReturnLine{id, QStringLiteral("Product ") + id, quantity, std::nullopt, 1.0, price, taxPercent, std::nullopt, {}};
}

// The tax payable's credit balance in the trial balance; 0 when it has no row.
double taxPayable(const TrialBalanceData& trial)
{
    double amount = 0;
    // Walks pointers to the two section lists, so comparing the pointer tells the side: a 2300
    // line among the credits adds, one among the debits subtracts. A balance that has swung to the
    // debit side thus comes out negative instead of passing for tax owed.
    for (const auto* sections : {&trial.creditSections, &trial.debitSections}) {
        for (const TbSection& section : *sections) {
            for (const TbLine& line : section.lines) {
                if (line.code == u"2300")
                    amount += sections == &trial.creditSections ? line.amount : -line.amount;
            }
        }
    }
    return amount;
}

class SalesReturnTaxTest : public SaleTest {
protected:
    QString soldId;

    // The base class sets up first, then the products are stocked, because the sale that follows
    // takes from both.
    void SetUp() override
    {
        SaleTest::SetUp();
        stockTwoProducts();
        // 500 of goods at 10 % tax (40 + 10), 550 on credit.
        soldId = record(sale({line(QStringLiteral("p1"), 4, 100, 0, 10), line(QStringLiteral("p2"), 2, 50, 0, 10)}, 0,
                             QStringLiteral("credit"), customer))
                     .id;
    }

    // The newest row by rowid. A return must already be recorded, since front() on an empty result
    // is undefined.
    QString lastReturnId()
    {
        return db().salesReturns().select(Query{.orderBy = QStringLiteral("rowid DESC"), .limit = 1}).front().id;
    }
};

TEST_F(SalesReturnTaxTest, AReturnedLineTakesItsTaxBackWhereTheSalePutIt)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        // Hand sums: revenue without tax, the tax still owed, what the customer owes.
        double revenue, tax, owed;
    };
    const QDateTime later(QDate(2026, 3, 2), QTime(9, 30));
    // The lambdas capture by reference, so they read soldId when they run, not when this table is
    // built. In the last case revenue is 500 - 100 + 50 = 450, tax 50 - 10 + 5 = 45, and the
    // customer owes 495.
    const std::vector<Case> cases = {
        {"the taxed sale alone", [] {}, 500, 50, 550},
        {"one of four p1 back with its tax",
         [&] {
             returns().createSaleReturn(soldId, later, {taxedReturnLine("p1", 1, 100, 10)}, {}, QStringLiteral("credit_note"));
         },
         400, 40, 440},
        {"both p2 back with their tax",
         [&] {
             returns().createSaleReturn(soldId, later, {taxedReturnLine("p2", 2, 50, 10)}, {}, QStringLiteral("credit_note"));
         },
         400, 40, 440},
        {"a return cancelled",
         [&] {
             returns().createSaleReturn(soldId, later, {taxedReturnLine("p1", 2, 100, 10)}, {}, QStringLiteral("credit_note"));
             returns().cancelReturn(lastReturnId());
         },
         500, 50, 550},
        {"a return, and a second one cancelled",
         [&] {
             returns().createSaleReturn(soldId, later, {taxedReturnLine("p1", 1, 100, 10)}, {}, QStringLiteral("credit_note"));
             returns().createSaleReturn(soldId, later, {taxedReturnLine("p2", 1, 50, 10)}, {}, QStringLiteral("credit_note"));
             // Cancels the p2 return, the later of the two, so the p1 return alone still counts:
             // 500 - 100 = 400 and 50 - 10 = 40.
             returns().cancelReturn(lastReturnId());
         },
         400, 40, 440},
        {"one p1 back for one p2, both taxed",
         [&] {
             returns().createSaleReturn(soldId, later, {taxedReturnLine("p1", 1, 100, 10)}, {taxedReturnLine("p2", 1, 50, 10)},
                                          QStringLiteral("credit_note"));
         },
         450, 45, 495},
    };
    const auto key = [](const QString& k) { return k; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected sums are absolute, not changes, so a case must not see the returns of the
        // case before it.
        freshBusiness();
        c.act();
        // The period is open at both ends, so neither the sale nor a return can fall outside it.
        const StatementBook book = loadStatementBook(db(), tenant, StatementPeriod{});
        EXPECT_NEAR(book.profitLoss(key).totalRevenue(), c.revenue, 1e-6) << "revenue holds no tax";
        EXPECT_NEAR(taxPayable(book.trialBalance(key)), c.tax, 1e-6) << "the tax payable";
        EXPECT_NEAR(getRunningBalance(db(), afn, customer, QStringLiteral("customer"), tenant), c.owed, 1e-6)
            << "the customer's statement";
    }
}

} // namespace
