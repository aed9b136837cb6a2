/*
 * Seeds a business database with a few sales, returns and stock movements, then checks what the
 * sales report loaders compute from them. The fixture's helpers each insert one row, and a test
 * calls them in any mix to build a shop whose figures can be added up by hand. Everything belongs
 * to one tenant and falls in March 2025, so a day number is enough to place a row. The loaders
 * read the same database, and their rows are compared with literal values, in order except where
 * two rows tie. The tests cover the daily summary, the invoice list, sales by currency and
 * returns, with their filters.
 */
#include "domain/reports/sales_report_queries.h"

#include "database/app_database.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

namespace sales_report_queries_test {

namespace {

const QString kTenant = QStringLiteral("t1");

// Noon is the default so that a row lies strictly inside its day. A filter bound at hour 0 then
// shows whether the whole day is covered or just its first instant.
QDateTime at(int day, int hour = 12)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, 0));
}

// Filled by position in the tests, so the order of the fields matters: {"i1", 3, 100, 10, 5} is
// day 3, subtotal 100, discount 10, tax 5. Inserting a field in the middle would silently shift
// the numbers of every call.
struct Invoice {
    QString id;
    int day;
    double subtotal;
    double discount = 0;
    double tax = 0;
    // Empty means a walk-in sale.
    std::optional<QString> customer;
    QString status = QStringLiteral("paid");
    // The exchange rate kept on the invoice. Left empty, the amounts count as they stand, as with
    // a rate of 1.
    std::optional<double> rate;
    std::optional<QString> seller;
    std::optional<double> paid;
};

// A small shop on a real file: a phone of category "phones" at cost 60 and a case of no
// category at cost 5.
class SalesSummaryTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the inserts below work through db(), which comes from
        // the base class.
        BusinessFileTest::SetUp();
        db().categories().insert(CategoriesCompanion::insert(QStringLiteral("phones"), kTenant, QStringLiteral("Phones")));
        auto phone = ProductsCompanion::insert(QStringLiteral("phone"), kTenant, QStringLiteral("Phone"));
        // Just the phone gets a category, which is what lets a category filter tell the two
        // products apart. No cost is set on either product here; the 60 and the 5 are passed with
        // each stock movement.
        phone.categoryId = std::optional<QString>(QStringLiteral("phones"));
        db().products().insert(phone);
        db().products().insert(ProductsCompanion::insert(QStringLiteral("case"), kTenant, QStringLiteral("Case")));
    }
    void invoice(const Invoice& in)
    {
        // The id doubles as the invoice number, so both are unique as long as the ids are.
        auto row = SalesInvoicesCompanion::insert(in.id, kTenant, in.id);
        row.invoiceDate = at(in.day);
        row.subtotal = in.subtotal;
        row.discountAmount = in.discount;
        row.taxAmount = in.tax;
        // Total is derived, never passed: 100 less a discount of 10 plus a tax of 5 gives 95.
        // Subtotal is taken as given and is not checked against the lines, so a test must keep the
        // two in step where it matters.
        row.total = in.subtotal - in.discount + in.tax;
        row.customerId = in.customer;
        row.paymentStatus = in.status;
        row.exchangeRateAtInvoice = in.rate;
        row.soldByUserId = in.seller;
        // Set only when a test gives it; otherwise the companion's amount stays untouched and the
        // invoice reports its whole total as due, as the 30 of i3 in the invoice report does.
        if (in.paid)
            row.amountPaid = *in.paid;
        db().salesInvoices().insert(row);
    }
    void line(const QString& invoiceId, const QString& product, double quantity, double price)
    {
        // The counter makes the id unique even when one invoice holds the same product twice. The
        // line total is always quantity times price, with no line discount.
        db().salesInvoiceItems().insert(SalesInvoiceItemsCompanion::insert(invoiceId + product + QString::number(++m_n), invoiceId,
                                                                           product, product, quantity, price, quantity * price));
    }
    // Quantity is signed from the stock's side: negative leaves the shop, positive comes back. A
    // sale of two cases at 5 is -2 and adds 10 to the cost of sales, while a return of +2 takes 10
    // off.
    void movement(const QString& type, const QString& product, double qty, double cost, int day,
                  std::optional<QString> reference = std::nullopt)
    {
        auto row = StockMovementsCompanion::insert(QStringLiteral("m%1").arg(++m_n), kTenant, product, QStringLiteral("w1"), qty, cost,
                                                   type, at(day));
        row.referenceId = reference;
        // Reference id and type are set together or both left empty. The explicit optional on one
        // branch is needed because a QString and nullopt have no common type for the conditional.
        row.referenceType = reference ? std::optional<QString>(QStringLiteral("sales_invoice")) : std::nullopt;
        db().stockMovements().insert(row);
    }
    void salesReturn(const QString& id, int day, double total, const QString& status = QStringLiteral("completed"),
                     std::optional<QString> invoiceId = std::nullopt)
    {
        // No customer is set on the row, so a return made here counts as a walk-in's. Its invoice
        // id is what ties it to a seller.
        auto row = SalesReturnsCompanion::insert(id, kTenant, id);
        row.returnDate = at(day);
        // Untaxed: what came back before tax is its whole total.
        row.returnedSubtotal = total;
        row.returnedTotal = total;
        row.status = status;
        row.originalInvoiceId = invoiceId;
        db().salesReturns().insert(row);
    }
    void service(const QString& invoiceId, double qty, double price, double cost)
    {
        db().saleAdditionalServices().insert(SaleAdditionalServicesCompanion::insert(
            QStringLiteral("s%1").arg(++m_n), kTenant, invoiceId, QStringLiteral("v1"), QStringLiteral("Fitting"), qty, price, cost));
    }
    SalesSummary summary(SalesReportFilter filter = {})
    {
        return loadSalesSummary(db(), kTenant, filter);
    }

    // One counter shared by lines, movements and services, so their generated ids cannot repeat
    // within a test. Each test gets a fresh fixture and starts again from 0.
    int m_n = 0;
};

// Builds an expected row. Profit is derived from net and cost, so a return day with net -30 and
// cost -10 has a profit of -20. The margin comes from salesMarginPercent, whose own numbers are
// pinned by the SalesMargin test.
SalesSummaryDay day(const char* text, qint64 invoices, qint64 customers, double gross, double discount, double returns,
                    double net, double tax, double total, double cost)
{
    SalesSummaryDay row;
    row.day = QString::fromLatin1(text);
    row.invoices = invoices;
    row.customers = customers;
    row.grossSales = gross;
    row.discount = discount;
    row.returns = returns;
    row.netSales = net;
    row.tax = tax;
    row.total = total;
    row.costOfSales = cost;
    row.grossProfit = net - cost;
    row.margin = salesMarginPercent(row.grossProfit, net);
    return row;
}

TEST(SalesMargin, NetSalesAtZeroGiveZeroAndOtherwiseTheShare)
{
    // Net sales this close to zero count as zero on either side, which avoids a huge percentage
    // from a rounding remainder: 10 over 0.00005 would otherwise read as 20,000,000 percent.
    EXPECT_DOUBLE_EQ(salesMarginPercent(10, 0.00005), 0.0);
    EXPECT_DOUBLE_EQ(salesMarginPercent(10, -0.0001), 0.0);
    EXPECT_DOUBLE_EQ(salesMarginPercent(25, 100), 25.0);
    // Two negatives give a positive share, so a day of returns alone can show a positive margin
    // next to a loss.
    EXPECT_DOUBLE_EQ(salesMarginPercent(-5, -10), 50.0);
}

TEST_F(SalesSummaryTest, DaysLatestFirstWithReturnsCancellationsWalkInsServicesAndTheCostOfTheFinalStock)
{
    // 3 March: two walk-in sales and one to a customer at a rate of 2; a fitting sold with the phone.
    invoice({QStringLiteral("i1"), 3, 100, 10, 5});
    line(QStringLiteral("i1"), QStringLiteral("phone"), 1, 100);
    // The fitting's 20 enters the gross but not the subtotal of 100. That is why the day's gross
    // less discount, 220, differs from its net of 200, which comes from the subtotals.
    service(QStringLiteral("i1"), 1, 20, 8);
    movement(QStringLiteral("sale"), QStringLiteral("phone"), -1, 60, 3, QStringLiteral("i1"));
    invoice({QStringLiteral("i2"), 3, 10});
    line(QStringLiteral("i2"), QStringLiteral("case"), 2, 5);
    movement(QStringLiteral("sale"), QStringLiteral("case"), -2, 5, 3, QStringLiteral("i2"));
    // The rate applies to the sale amounts, so 50 counts as 100 in both gross and net. The stock
    // cost is not converted: two cases at 5 add 10, not 20.
    invoice({QStringLiteral("i3"), 3, 50, 0, 0, QStringLiteral("c1"), QStringLiteral("partial"), 2.0});
    line(QStringLiteral("i3"), QStringLiteral("case"), 10, 5);
    // Edited twice: only the final two cases cost anything.
    movement(QStringLiteral("sale"), QStringLiteral("case"), -10, 5, 3, QStringLiteral("i3"));
    // The movements of i3 sum to -10 + 10 - 4 + 2 = -2. Counting only the "sale" type would give a
    // cost of 50, and counting only outgoing rows would give 70.
    movement(QStringLiteral("sale_edit"), QStringLiteral("case"), 10, 5, 3, QStringLiteral("i3"));
    movement(QStringLiteral("sale_edit"), QStringLiteral("case"), -4, 5, 3, QStringLiteral("i3"));
    movement(QStringLiteral("sale_edit"), QStringLiteral("case"), 2, 5, 3, QStringLiteral("i3"));
    // 4 March: only a cancelled sale and its stock; no row.
    invoice({QStringLiteral("i4"), 4, 500, 0, 0, std::nullopt, QStringLiteral("cancelled")});
    line(QStringLiteral("i4"), QStringLiteral("phone"), 5, 100);
    movement(QStringLiteral("sale"), QStringLiteral("phone"), -5, 60, 4, QStringLiteral("i4"));
    // 5 March: a return alone, a cancelled return that changes nothing, and the case coming back.
    salesReturn(QStringLiteral("r1"), 5, 30);
    salesReturn(QStringLiteral("r2"), 5, 999, QStringLiteral("cancelled"));
    movement(QStringLiteral("sales_return"), QStringLiteral("case"), 2, 5, 5);
    // 6 March: an invoice without lines, net sales of 0.
    invoice({QStringLiteral("i5"), 6, 40, 40});

    const SalesSummary all = summary();
    // On 3 March the two walk-in sales share one customer and c1 is the second, hence 2. Net is
    // 210 of subtotals less 10, total adds the tax of 5, and 4 March has no entry at all.
    const std::vector<SalesSummaryDay> expected = {
        day("2025-03-06", 1, 1, 40, 40, 0, 0, 0, 0, 0),
        day("2025-03-05", 0, 0, 0, 0, 30, -30, 0, -30, -10),
        // Subtotals 100 + 10 + 50×2; gross the same lines and the fitting; the
        // cost 60 + 10 + two cases at 5, and the fitting's 8.
        day("2025-03-03", 3, 2, 230, 10, 0, 200, 5, 205, 88),
    };
    // An assert, not an expect: the loop below indexes both vectors and must not run when their
    // sizes differ.
    ASSERT_EQ(all.days.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(all.days[i], expected[i]) << qPrintable(expected[i].day);
    EXPECT_EQ(all.totals.invoices, 4);
    // 2 + 0 + 1 over the three days. The walk-in customer of 3 March and that of 6 March are
    // counted once each.
    EXPECT_EQ(all.totals.customers, 3) << "the daily counts added up";
    EXPECT_DOUBLE_EQ(all.totals.netSales, 170);
    EXPECT_DOUBLE_EQ(all.totals.costOfSales, 78);
    EXPECT_DOUBLE_EQ(all.totals.grossProfit, 92);
    EXPECT_DOUBLE_EQ(all.totals.margin, 92.0 / 170.0 * 100.0);
    EXPECT_DOUBLE_EQ(all.days[0].margin, 0.0) << "net sales of 0";

    // One day only: the period ends on the last second of its day.
    SalesReportFilter third;
    // Both bounds are midnight of the same day while the sales are at noon, so the row appears
    // only if the end is stretched to cover its day.
    third.from = at(3, 0);
    third.to = at(3, 0);
    ASSERT_EQ(summary(third).days.size(), 1u);
    EXPECT_EQ(summary(third).days[0], expected[2]);
}

// A category keeps whole invoices that hold a line of it, its own lines' gross, its own cost and
// no services; a customer or seller counts only the cost of their invoices.
TEST_F(SalesSummaryTest, ACategoryACustomerAndASellerNarrowEachFigureTheirOwnWay)
{
    // The subtotal of 120 matches the lines, 100 + 4×5. The fitting's 20 comes on top in the gross
    // alone, which gives the customer row its 140.
    invoice({QStringLiteral("i1"), 3, 120, 0, 0, QStringLiteral("c1"), QStringLiteral("paid"), std::nullopt, QStringLiteral("u1")});
    line(QStringLiteral("i1"), QStringLiteral("phone"), 1, 100);
    line(QStringLiteral("i1"), QStringLiteral("case"), 4, 5);
    service(QStringLiteral("i1"), 1, 20, 8);
    movement(QStringLiteral("sale"), QStringLiteral("phone"), -1, 60, 3, QStringLiteral("i1"));
    movement(QStringLiteral("sale"), QStringLiteral("case"), -4, 5, 3, QStringLiteral("i1"));
    invoice({QStringLiteral("i2"), 3, 10, 0, 0, std::nullopt, QStringLiteral("paid"), std::nullopt, QStringLiteral("u2")});
    line(QStringLiteral("i2"), QStringLiteral("case"), 2, 5);
    movement(QStringLiteral("sale"), QStringLiteral("case"), -2, 5, 3, QStringLiteral("i2"));
    salesReturn(QStringLiteral("r1"), 3, 5, QStringLiteral("completed"), QStringLiteral("i2"));
    // This movement has no reference, so it cannot be traced to a customer or seller. The walk-in
    // and seller rows therefore keep a cost of 10, where the returned case would have made it 5.
    movement(QStringLiteral("sales_return"), QStringLiteral("case"), 1, 5, 3);

    struct Case {
        const char* name;
        SalesReportFilter filter;
        SalesSummaryDay expected;
    };
    SalesReportFilter phones;
    phones.categoryId = QStringLiteral("phones");
    SalesReportFilter customer;
    customer.customerId = QStringLiteral("c1");
    SalesReportFilter walkIn;
    // A reserved value in place of an account id; it selects the rows that have no customer.
    walkIn.customerId = QStringLiteral("__walkin__");
    SalesReportFilter seller;
    seller.salespersonId = QStringLiteral("u2");
    // For "phones", gross 100 and cost 60 are the phone's own, while net 120 is the whole invoice,
    // cases included. For the customer, the cost is 60 + 20 + 8 = 88.
    const Case cases[] = {
        {"phones", phones, day("2025-03-03", 1, 1, 100, 0, 0, 120, 0, 120, 60)},
        {"customer", customer, day("2025-03-03", 1, 1, 140, 0, 0, 120, 0, 120, 88)},
        // The walk-in's return has no customer either; the return movement names no invoice.
        // The total is what is owed after the return, as net sales are.
        {"walk-in", walkIn, day("2025-03-03", 1, 1, 10, 0, 5, 5, 0, 5, 10)},
        {"seller", seller, day("2025-03-03", 1, 1, 10, 0, 5, 5, 0, 5, 10)},
    };
    for (const Case& c : cases) {
        const SalesSummary result = summary(c.filter);
        ASSERT_EQ(result.days.size(), 1u) << c.name;
        EXPECT_EQ(result.days[0], c.expected) << c.name;
    }
}

TEST_F(SalesSummaryTest, TheInvoiceReportListsEachInvoiceWithWhatIsDueItsCostAndItsProfit)
{
    // The account and user rows exist so that the report can show names. The summary tests use c1
    // and u1 without them and are still counted and filtered by id.
    db().accounts().insert(AccountsCompanion::insert(QStringLiteral("c1"), kTenant, QStringLiteral("customer"), QStringLiteral("Zarif")));
    db().users().insert(UsersCompanion::insert(QStringLiteral("u1"), kTenant, QStringLiteral("Nadia")));
    // Overpaid, with a phone and a fitting, sold by Nadia to Zarif.
    invoice({QStringLiteral("i1"), 3, 100, 0, 10, QStringLiteral("c1"), QStringLiteral("paid"), std::nullopt, QStringLiteral("u1"),
             150.0});
    movement(QStringLiteral("sale"), QStringLiteral("phone"), -1, 60, 3, QStringLiteral("i1"));
    service(QStringLiteral("i1"), 1, 20, 8);
    // Its return's stock names no invoice: the cost stays.
    movement(QStringLiteral("sales_return"), QStringLiteral("phone"), 1, 60, 4);
    // A walk-in sale with services only, and one whose customer account is gone.
    invoice({QStringLiteral("i2"), 4, 40, 40});
    service(QStringLiteral("i2"), 2, 10, 3);
    invoice({QStringLiteral("i3"), 5, 30, 0, 0, QStringLiteral("gone-0000-abcdef12"), QStringLiteral("unpaid")});
    invoice({QStringLiteral("i4"), 6, 70, 0, 0, std::nullopt, QStringLiteral("cancelled")});
    movement(QStringLiteral("sale"), QStringLiteral("case"), -1, 5, 6, QStringLiteral("i4"));

    // The apostrophe and quotes would break an SQL statement if the label were pasted into its
    // text, so the test also shows that it arrives as a bound value.
    const QString label = QStringLiteral("Walk-in's \"guest\"");
    const std::vector<SalesInvoiceReportRow> rows = loadSalesInvoiceReport(db(), kTenant, {}, label);
    ASSERT_EQ(rows.size(), 3u) << "no cancelled invoice without that choice";
    EXPECT_EQ(rows[0].invoiceId, QStringLiteral("i3")) << "newest first";
    EXPECT_EQ(rows[0].customerName, label) << "a missing account reads as the walk-in label, bound as it is";
    EXPECT_EQ(rows[0].customerId, QStringLiteral("gone-0000-abcdef12"));
    EXPECT_DOUBLE_EQ(rows[0].due, 30);
    EXPECT_EQ(rows[0].salesperson, QStringLiteral("—"));
    EXPECT_DOUBLE_EQ(rows[1].cost, 6) << "services only";
    // The subtotal of 40 is fully discounted, and the services still cost 2×3 = 6. Margin is then
    // 0 by the zero-net rule, not a division by zero.
    EXPECT_DOUBLE_EQ(rows[1].net, 0);
    EXPECT_DOUBLE_EQ(rows[1].margin, 0) << "a discount of the whole subtotal";
    EXPECT_FALSE(rows[1].customerId);
    EXPECT_EQ(rows[2].customerName, QStringLiteral("Zarif"));
    EXPECT_EQ(rows[2].salesperson, QStringLiteral("Nadia"));
    EXPECT_DOUBLE_EQ(rows[2].total, 110);
    EXPECT_DOUBLE_EQ(rows[2].due, 0) << "overpaid";
    EXPECT_DOUBLE_EQ(rows[2].cost, 68);
    EXPECT_DOUBLE_EQ(rows[2].profit, 32);
    EXPECT_DOUBLE_EQ(rows[2].margin, 32);

    SalesReportFilter cancelled;
    // Asking for this status is what brings cancelled invoices in. Net, cost and profit are still
    // 0 although i4 has a stock movement at cost 5.
    cancelled.paymentStatus = QStringLiteral("cancelled");
    const std::vector<SalesInvoiceReportRow> only = loadSalesInvoiceReport(db(), kTenant, cancelled, label);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].invoiceId, QStringLiteral("i4"));
    EXPECT_DOUBLE_EQ(only[0].total, 70) << "its amounts still show";
    EXPECT_DOUBLE_EQ(only[0].due, 70);
    EXPECT_DOUBLE_EQ(only[0].net, 0);
    EXPECT_DOUBLE_EQ(only[0].cost, 0);
    EXPECT_DOUBLE_EQ(only[0].profit, 0);
}

TEST_F(SalesSummaryTest, SalesByCurrencyGroupByTheInvoiceCurrencyWithThePlainAverageRateLargestFirst)
{
    auto afn = CurrenciesCompanion::insert(QStringLiteral("afn"), kTenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                           QStringLiteral("Afghani"));
    db().currencies().insert(afn);
    db().currencies().insert(
        CurrenciesCompanion::insert(QStringLiteral("usd"), kTenant, QStringLiteral("USD"), QStringLiteral("$"), QStringLiteral("Dollar")));
    // Writes the invoice directly, since the fixture's helper takes no currency. A null currency
    // pointer stores no currency id.
    const auto sold = [this](const char* id, const char* currency, double total, std::optional<double> rate,
                             const char* status = "paid") {
        auto row = SalesInvoicesCompanion::insert(QString::fromLatin1(id), kTenant, QString::fromLatin1(id));
        row.invoiceDate = at(3);
        row.total = total;
        row.currencyId = currency ? std::optional<QString>(QString::fromLatin1(currency)) : std::nullopt;
        row.exchangeRateAtInvoice = rate;
        row.paymentStatus = QString::fromLatin1(status);
        db().salesInvoices().insert(row);
    };
    sold("u1", "usd", 10, 70);
    sold("u2", "usd", 20, 72);
    sold("u3", "usd", 500, 71, "cancelled");
    sold("a1", "afn", 300, std::nullopt);
    sold("n1", nullptr, 100, std::nullopt);
    // A currency id with no matching row also reads as "BASE", but it stays a group of its own,
    // apart from the invoice with no currency.
    sold("x1", "gone", 50, 2);

    const std::vector<SalesByCurrencyRow> rows = loadSalesByCurrency(db(), kTenant, {});
    // USD converts each invoice first: 10×70 + 20×72 = 2140, where the total of 30 at the average
    // rate of 71 would give 2130. Rows are ordered by this converted amount, so USD comes before
    // AFN despite its smaller 30 against 300.
    const std::vector<SalesByCurrencyRow> expected = {
        {QStringLiteral("USD"), QStringLiteral("$"), 2, 71, 30, 2140},
        {QStringLiteral("AFN"), QStringLiteral("؋"), 1, 1, 300, 300},
        {QStringLiteral("BASE"), QString(), 1, 1, 100, 100},
        {QStringLiteral("BASE"), QString(), 1, 2, 50, 100},
    };
    ASSERT_EQ(rows.size(), expected.size());
    EXPECT_EQ(rows[0], expected[0]) << "each invoice at its own rate, the rates averaged";
    EXPECT_EQ(rows[1], expected[1]) << "the base currency named by its id keeps its code";
    // Both "BASE" groups carry 100 in the base currency; their order between them is the database's.
    EXPECT_TRUE((rows[2] == expected[2] && rows[3] == expected[3]) || (rows[2] == expected[3] && rows[3] == expected[2]));

    SalesReportFilter later;
    later.from = at(4, 0);
    EXPECT_TRUE(loadSalesByCurrency(db(), kTenant, later).empty());
}

TEST_F(SalesSummaryTest, ReturnsListTheirLinesInBaseUnitsNewestFirstAndAProductKeepsWholeReturns)
{
    db().units().insert(UnitsCompanion::insert(QStringLiteral("pcs"), kTenant, QStringLiteral("pcs")));
    ProductsCompanion inPieces;
    inPieces.unitId = std::optional<QString>(QStringLiteral("pcs"));
    // Only the phone gets a unit; the case stays without one so that the empty unit can be checked
    // too.
    db().products().update(inPieces, QStringLiteral("\"id\" = ?"), {SqlValue(QStringLiteral("phone"))});
    // Also writes the customer's name on the return itself. The report shows "Zarif" although this
    // test adds no account for c1.
    const auto returned = [this](const char* id, int day, double total, std::optional<QString> customer,
                                 std::optional<QString> name, std::optional<QString> reason, const char* status = "completed") {
        auto row = SalesReturnsCompanion::insert(QString::fromLatin1(id), kTenant, QString::fromLatin1(id).toUpper());
        row.returnDate = at(day);
        row.returnedTotal = total;
        row.customerId = customer;
        row.customerName = name;
        row.reason = reason;
        row.status = QString::fromLatin1(status);
        if (QString::fromLatin1(id) == u"r1")
            row.originalInvoiceNo = std::optional<QString>(QStringLiteral("INV-7"));
        db().salesReturns().insert(row);
    };
    // The factor is how many base units one sold unit holds. The reported quantity is the sum of
    // quantity times factor, here 1×12 + 2×1 = 14 for r1.
    const auto item = [this](const char* returnId, const char* product, const char* name, double qty, double factor,
                             const char* type = "return") {
        auto row = SalesReturnItemsCompanion::insert(QStringLiteral("ri%1").arg(++m_n), QString::fromLatin1(returnId),
                                                     QString::fromLatin1(name));
        row.productId = std::optional<QString>(QString::fromLatin1(product));
        row.quantity = qty;
        row.unitFactor = factor;
        row.itemType = QString::fromLatin1(type);
        db().salesReturnItems().insert(row);
    };
    returned("r1", 3, 120, QStringLiteral("c1"), QStringLiteral("Zarif"), QStringLiteral("Broken"));
    item("r1", "phone", "Phone", 1, 12); // a box of twelve
    item("r1", "phone", "Phone", 2, 1, "exchange");
    returned("r2", 4, 30, std::nullopt, std::nullopt, std::nullopt);
    item("r2", "case", "Case", 3, 1);
    // No lines are added to r3, so it checks that a return without items is still listed, with an
    // empty list and quantity 0.
    returned("r3", 5, 10, std::nullopt, std::nullopt, std::nullopt);
    returned("r4", 6, 999, std::nullopt, std::nullopt, std::nullopt, "cancelled");

    const QString walkIn = QStringLiteral("Walk-in");
    const std::vector<SalesReturnRow> rows = loadSalesReturns(db(), kTenant, {}, walkIn);
    ASSERT_EQ(rows.size(), 3u) << "never a cancelled return";
    EXPECT_EQ(rows[0].returnId, QStringLiteral("r3")) << "newest first";
    EXPECT_TRUE(rows[0].items.isEmpty());
    EXPECT_DOUBLE_EQ(rows[0].quantity, 0);
    EXPECT_EQ(rows[0].customerName, walkIn);
    EXPECT_FALSE(rows[0].reason);
    EXPECT_FALSE(rows[0].invoiceNumber);
    EXPECT_EQ(rows[1].items, QStringList{QStringLiteral("Case")});
    EXPECT_FALSE(rows[1].unit) << "a product without a unit names none";
    EXPECT_EQ(rows[2].items, (QStringList{QStringLiteral("Phone"), QStringLiteral("Phone")}));
    EXPECT_DOUBLE_EQ(rows[2].quantity, 14) << "a box of twelve and two pieces, the exchange line too";
    EXPECT_EQ(rows[2].unit, QStringLiteral("pcs"));
    EXPECT_EQ(rows[2].invoiceNumber, QStringLiteral("INV-7"));
    EXPECT_EQ(rows[2].reason, QStringLiteral("Broken"));

    struct Case {
        const char* name;
        SalesReportFilter filter;
        QStringList ids;
    };
    SalesReportFilter phones;
    phones.productId = QStringLiteral("phone");
    SalesReportFilter walkIns;
    walkIns.customerId = QStringLiteral("__walkin__");
    SalesReportFilter broken;
    broken.returnReason = QStringLiteral("Broken");
    // Ids are compared as a list, so the order counts as well: r3 of 5 March before r2 of 4 March.
    const Case cases[] = {{"product", phones, {QStringLiteral("r1")}},
                          {"walk-in", walkIns, {QStringLiteral("r3"), QStringLiteral("r2")}},
                          {"reason", broken, {QStringLiteral("r1")}}};
    for (const Case& c : cases) {
        QStringList ids;
        for (const SalesReturnRow& row : loadSalesReturns(db(), kTenant, c.filter, walkIn))
            ids << row.returnId;
        EXPECT_EQ(ids, c.ids) << c.name;
    }
    EXPECT_EQ(loadSalesReturns(db(), kTenant, phones, walkIn)[0].items.size(), 2) << "all lines of a kept return";
}

} // namespace

} // namespace sales_report_queries_test
