/*
 * Checks the summary, the purchase lines, the returned lines and the reasons that the purchase
 * report queries read from a real database file. The fixture writes one small set of purchases and
 * returns through its helpers, and each test runs its queries under several filters and compares
 * whole rows with figures worked out by hand. Documents are stored in their own currency with a
 * rate, while the expected figures are in the base currency. The tests share this data, so a
 * purchase or return added to the fixture changes expected rows and totals in more than one of
 * them.
 */
#include "domain/reports/purchase_report_queries.h"

#include "database/app_database.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

namespace purchase_report_queries_test {

namespace {

const QString kTenant = QStringLiteral("t1");

// Noon keeps a document well inside its day, and a filter bound built with this helper equals the
// documents' own time. A period from at(4) to at(5) takes in the purchases of both days, so both
// bounds are inclusive.
QDateTime at(int day)
{
    return QDateTime(QDate(2025, 3, day), QTime(12, 0));
}

// The members with defaults stand last, so P3 can stop after its subtotal, while P2 has to spell
// out a zero discount and tax to reach its rate. Without a rate the amounts count as they are:
// P1's 100 stays 100.
struct Invoice {
    const char* id;
    int day;
    std::optional<QString> supplier;
    const char* warehouse;
    double subtotal;
    double discount = 0;
    double tax = 0;
    std::optional<double> rate;
    QString tenant = kTenant;
};

// Supplier id and supplier name are separate because a return carries its own copy of the name. R5
// points to s2, whose account says Nazir, yet holds Nazir Old; R2 has an id and no name.
struct Return {
    const char* id;
    int day;
    std::optional<QString> supplier;
    std::optional<QString> supplierName;
    std::optional<QString> invoice;
    double total;
    std::optional<QString> reason;
    QString status = QStringLiteral("completed");
    std::optional<double> rate;
};

// A shop on a real file: a phone of category "phones" bought by the dozen, and cases.
//   3 March: P1 from Karim into Main (2 dozen phones, 4 cases), P2 without a supplier into the
//            back store at a rate of 2 (10 cases); return R1 of a phone from P1, and R3 cancelled.
//   4 March: P3 from Karim into Main, in transit (3 cases); return R5 of three lines from P3.
//   5 March: P4 from Karim into the back store at 1.5 (1 phone); return R2 from P2 at a rate of 2.
//   6 March: no purchase; return R4 without a purchase.
// Another tenant's purchase on 3 March counts nowhere.
class PurchaseReportQueriesTest : public BusinessFileTest {
protected:
    // The rows can be written only after the base class has opened the file. Header amounts and
    // lines are entered independently, so they have to be kept in step by hand: P1's 100 is 2 × 40
    // + 4 × 5, and R5's 16 is 10 + 2 + 4.
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        db().categories().insert(CategoriesCompanion::insert(QStringLiteral("phones"), kTenant, QStringLiteral("Phones")));
        auto phone = ProductsCompanion::insert(QStringLiteral("phone"), kTenant, QStringLiteral("Phone"));
        phone.categoryId = std::optional<QString>(QStringLiteral("phones"));
        db().products().insert(phone);
        db().products().insert(ProductsCompanion::insert(QStringLiteral("case"), kTenant, QStringLiteral("Case")));
        db().accounts().insert(AccountsCompanion::insert(QStringLiteral("s1"), kTenant, QStringLiteral("vendor"), QStringLiteral("Karim")));
        db().accounts().insert(AccountsCompanion::insert(QStringLiteral("s2"), kTenant, QStringLiteral("vendor"), QStringLiteral("Nazir")));

        invoice({"P1", 3, QStringLiteral("s1"), "w1", 100, 10, 5});
        line("P1", "phone", 2, 12, 40);
        line("P1", "case", 4, 1, 5);
        invoice({"P2", 3, std::nullopt, "w2", 50, 0, 0, 2.0});
        line("P2", "case", 10, 1, 5);
        invoice({"P3", 4, QStringLiteral("s1"), "w1", 30});
        line("P3", "case", 3, 1, 10);
        // The helper does not touch the transit state, so it is set afterwards. Being in transit
        // must not hide P3: the summary still counts its 30 on 4 March.
        db().customStatement(QStringLiteral("UPDATE purchase_invoices SET transit_status = 'in_transit' WHERE id = 'P3'"));
        invoice({"P4", 5, QStringLiteral("s1"), "w2", 20, 0, 0, 1.5});
        line("P4", "phone", 1, 1, 20);
        // Same day, supplier and warehouse as P1, so the tenant alone keeps it out. A query that
        // forgot the tenant would add 999 to the gross of 3 March.
        invoice({"X1", 3, QStringLiteral("s1"), "w1", 999, 0, 0, std::nullopt, QStringLiteral("t2")});
        line("X1", "phone", 7, 1, 999);

        purchaseReturn({"R1", 3, QStringLiteral("s1"), QStringLiteral("Karim"), QStringLiteral("P1"), 6, QStringLiteral("Wrong item")});
        returnLine("R1", "phone", "Phone", 1, 6);
        // Same day, supplier and purchase as R1, so the status alone keeps its 100 out: the
        // returns of 3 March stay at 6.
        purchaseReturn({"R3", 3, QStringLiteral("s1"), QStringLiteral("Karim"), QStringLiteral("P1"), 100, QStringLiteral("Expired"),
                        QStringLiteral("cancelled")});
        returnLine("R3", "phone", "Phone", 2, 100);
        // The supplier was renamed after this return; the return keeps the name it was made with.
        purchaseReturn({"R5", 4, QStringLiteral("s2"), QStringLiteral("Nazir Old"), QStringLiteral("P3"), 16, QStringLiteral("Damaged")});
        // Three lines show that the summary takes the return's total once: a join that repeated
        // the header for each line would give 48 on 4 March, not 16. The phone line makes R5 a
        // phone return although P3 bought no phones.
        returnLine("R5", "phone", "Phone", 1, 10);
        returnLine("R5", "case", "Case", 1, 2);
        returnLine("R5", "case", "Case", 2, 4);
        // The supplier filter finds this return by its id, but with no stored name its line shows
        // a dash and not Karim. At the rate of 2 its total of 4 counts as 8.
        purchaseReturn({"R2", 5, QStringLiteral("s1"), std::nullopt, QStringLiteral("P2"), 4, QStringLiteral(""),
                        QStringLiteral("completed"), 2.0});
        returnLine("R2", "case", "Case", 2, 4);
        // Linked to no supplier, purchase or product. The return list shows it with dashes for
        // what is absent, while its 7 appears nowhere in the summary.
        purchaseReturn({"R4", 6, std::nullopt, std::nullopt, std::nullopt, 7, std::nullopt});
        returnLine("R4", nullptr, "Cable", 1, 7);
    }
    void invoice(const Invoice& in)
    {
        auto row = PurchaseInvoicesCompanion::insert(QString::fromLatin1(in.id), in.tenant, QString::fromLatin1(in.id));
        row.invoiceDate = at(in.day);
        row.supplierId = in.supplier;
        row.warehouseId = std::optional<QString>(QString::fromLatin1(in.warehouse));
        row.subtotal = in.subtotal;
        row.discountAmount = in.discount;
        row.taxAmount = in.tax;
        // Derived here so the three parts cannot disagree with it: P1 stores 100 - 10 + 5 = 95.
        // The figure stays in the invoice's own currency; applying the rate is left to the query.
        row.total = in.subtotal - in.discount + in.tax;
        row.exchangeRateAtInvoice = in.rate;
        db().purchaseInvoices().insert(row);
    }
    // Quantity and price are per purchase unit, and the factor says how many base units one of
    // them holds. Two dozen phones at 40 give a line total of 80 for 24 base units, so the factor
    // must stay out of the total.
    void line(const char* invoice, const char* product, double quantity, double factor, double price)
    {
        auto row = PurchaseInvoiceItemsCompanion::insert(QStringLiteral("l%1").arg(++m_n), QString::fromLatin1(invoice),
                                                         QString::fromLatin1(product), QString::fromLatin1(product), quantity, price,
                                                         quantity * price);
        row.unitFactor = factor;
        db().purchaseInvoiceItems().insert(row);
    }
    void purchaseReturn(const Return& in)
    {
        auto row = PurchaseReturnsCompanion::insert(QString::fromLatin1(in.id), kTenant, QString::fromLatin1(in.id));
        row.returnDate = at(in.day);
        row.supplierId = in.supplier;
        row.supplierName = in.supplierName;
        // One value serves as both link and printed number, which works because invoice() stores
        // the id as the invoice number too. Without a purchase both stay null.
        row.originalInvoiceId = in.invoice;
        row.originalInvoiceNo = in.invoice;
        row.returnedTotal = in.total;
        row.reason = in.reason;
        row.status = in.status;
        row.exchangeRateAtReturn = in.rate;
        db().purchaseReturns().insert(row);
    }
    void returnLine(const char* returnId, const char* product, const char* name, double quantity, double total)
    {
        auto row = PurchaseReturnItemsCompanion::insert(QStringLiteral("ri%1").arg(++m_n), QString::fromLatin1(returnId),
                                                        QString::fromLatin1(name));
        // R4 passes nullptr here. The id is then left unset instead of being stored as an empty
        // text, and the line is known by its name only.
        if (product)
            row.productId = std::optional<QString>(QString::fromLatin1(product));
        row.quantity = quantity;
        row.lineTotal = total;
        db().purchaseReturnItems().insert(row);
    }

    // Shared by line() and returnLine(), and counted up before use, so ids do not repeat within a
    // test. The purchase lines take l1 to l6 and R5's lines ri9, ri10 and ri11. Compared as text,
    // ri10 comes before ri9, yet the report is expected to list them in the order they were
    // inserted.
    int m_n = 0;
};

// The braces fill the members by position, so the parameters have to follow the order in which the
// type declares them. Two swapped amounts would still compile, as they are all doubles.
PurchaseSummaryDay day(const char* text, qint64 invoices, qint64 suppliers, double quantity, double gross, double discount,
                       double tax, double net, double returns)
{
    return {QString::fromLatin1(text), invoices, suppliers, quantity, gross, discount, tax, net, returns};
}

// An argument left out stays nullopt and does not restrict anything. A warehouse alone therefore
// needs a leading nullopt for the supplier.
PurchaseReportFilter filterOf(std::optional<QString> supplier = std::nullopt, std::optional<QString> warehouse = std::nullopt,
                              std::optional<QString> category = std::nullopt)
{
    PurchaseReportFilter filter;
    filter.supplierId = std::move(supplier);
    filter.warehouseId = std::move(warehouse);
    filter.categoryId = std::move(category);
    return filter;
}

// A return counts only on a day that has a purchase passing the same filter. Under "phones" R5
// qualifies by its phone line, but P3 does not, so 4 March drops out together with the 16. The
// supplier count of the totals is the sum of the days, not the number of different suppliers:
// Karim on three days counts 3, and P2 adds none.
TEST_F(PurchaseReportQueriesTest, TheSummaryAddsEachDayInTheBaseCurrencyAndItsReturnsObeyEveryFilter)
{
    struct Case {
        const char* name;
        PurchaseReportFilter filter;
        std::vector<PurchaseSummaryDay> days;
        PurchaseSummaryDay totals;
    };
    // R4 is the only document in this period. Without a purchase there is no day to carry its 7,
    // so the list is empty and the totals stay 0.
    PurchaseReportFilter lastDay;
    lastDay.from = at(6);
    lastDay.to = at(6);
    PurchaseReportFilter twoDays;
    twoDays.from = at(4);
    twoDays.to = at(5);
    // Quantities are in base units and amounts are multiplied by the invoice's rate. For 3 March
    // that is 24 + 4 + 10 = 38 units, a gross of 100 + 50 × 2 = 200 and a net of 95 + 100 = 195.
    const std::vector<Case> cases = {
        // P2 at its rate of 2 and without a supplier; P4 at 1.5; 2 dozen phones are 24; R3 is
        // cancelled; R4's day has no purchase.
        {"everything",
         {},
         {day("2025-03-05", 1, 1, 1, 30, 0, 0, 30, 8), day("2025-03-04", 1, 1, 3, 30, 0, 0, 30, 16),
          day("2025-03-03", 2, 1, 38, 200, 10, 5, 195, 6)},
         day("", 4, 3, 42, 260, 10, 5, 255, 30)},
        {"a period of returns only", lastDay, {}, day("", 0, 0, 0, 0, 0, 0, 0, 0)},
        {"two days",
         twoDays,
         {day("2025-03-05", 1, 1, 1, 30, 0, 0, 30, 8), day("2025-03-04", 1, 1, 3, 30, 0, 0, 30, 16)},
         day("", 2, 2, 4, 60, 0, 0, 60, 24)},
        {"Karim on three days",
         filterOf(QStringLiteral("s1")),
         {day("2025-03-05", 1, 1, 1, 30, 0, 0, 30, 8), day("2025-03-04", 1, 1, 3, 30, 0, 0, 30, 0),
          day("2025-03-03", 1, 1, 28, 100, 10, 5, 95, 6)},
         day("", 3, 3, 32, 160, 10, 5, 155, 14)},
        // Whole invoices with a phone line, only the phones counted; the returns with a phone line.
        {"phones",
         filterOf(std::nullopt, std::nullopt, QStringLiteral("phones")),
         {day("2025-03-05", 1, 1, 1, 30, 0, 0, 30, 0), day("2025-03-03", 1, 1, 24, 100, 10, 5, 95, 6)},
         day("", 2, 2, 25, 130, 10, 5, 125, 6)},
        // The returns of purchases made in the back store only.
        {"back store",
         filterOf(std::nullopt, QStringLiteral("w2")),
         {day("2025-03-05", 1, 1, 1, 30, 0, 0, 30, 8), day("2025-03-03", 1, 0, 10, 100, 0, 0, 100, 0)},
         day("", 2, 1, 11, 130, 0, 0, 130, 8)},
    };
    for (const Case& c : cases) {
        const PurchaseSummary summary = loadPurchaseSummary(db(), kTenant, c.filter);
        EXPECT_EQ(summary.days, c.days) << c.name;
        // The expected totals are written out and not added up from the days, so a wrong sum shows
        // even when each day is right.
        EXPECT_EQ(summary.totals, c.totals) << c.name;
    }
}

// Price and amount are converted at the invoice's rate: P2's price of 5 becomes 10 and its 50
// becomes 100. The price stays per purchase unit, so quantity times price need not give the
// amount, as P1's phones show.
TEST_F(PurchaseReportQueriesTest, EveryPurchaseLineIsAnOrderLineReceivedInFullNewestFirst)
{
    const QString dash = QStringLiteral("—");
    const PurchaseOrderLine p4{QStringLiteral("P4"), at(5), QStringLiteral("Karim"), QStringLiteral("phone"), 1, 30, 30};
    // In transit and not received yet: listed all the same.
    const PurchaseOrderLine p3{QStringLiteral("P3"), at(4), QStringLiteral("Karim"), QStringLiteral("case"), 3, 10, 30};
    // 2 of a dozen: 24 base units at the price of one dozen.
    const PurchaseOrderLine p1Phones{QStringLiteral("P1"), at(3), QStringLiteral("Karim"), QStringLiteral("phone"), 24, 40, 80};
    const PurchaseOrderLine p1Cases{QStringLiteral("P1"), at(3), QStringLiteral("Karim"), QStringLiteral("case"), 4, 5, 20};
    // P1 and P2 have the same time, so the date alone does not order them. Expected are P1's lines
    // as they were entered, then P2.
    const PurchaseOrderLine p2{QStringLiteral("P2"), at(3), dash, QStringLiteral("case"), 10, 10, 100};
    struct Case {
        const char* name;
        PurchaseReportFilter filter;
        std::vector<PurchaseOrderLine> lines;
    };
    // A product filter picks single lines here: P1 shows its phones without its cases. The
    // category filter of the summary keeps the amounts of the whole invoice instead.
    PurchaseReportFilter phones;
    phones.productId = QStringLiteral("phone");
    PurchaseReportFilter none;
    none.from = at(6);
    const std::vector<Case> cases = {
        {"everything", {}, {p4, p3, p1Phones, p1Cases, p2}},
        {"phones", phones, {p4, p1Phones}},
        {"Karim", filterOf(QStringLiteral("s1")), {p4, p3, p1Phones, p1Cases}},
        {"back store", filterOf(std::nullopt, QStringLiteral("w2")), {p4, p2}},
        {"an empty period", none, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadPurchaseOrderLines(db(), kTenant, c.filter), c.lines) << c.name;
}

// The supplier filter goes by id and the printed name by the return, so s2 finds R5 under Nazir
// Old. Amounts are converted line by line at the return's rate.
TEST_F(PurchaseReportQueriesTest, EveryReturnedLineOfALiveReturnWithTheNameAndRateItWasMadeWith)
{
    const QString dash = QStringLiteral("—");
    const PurchaseReturnReportLine r4{QStringLiteral("R4"), at(6), dash, dash, QStringLiteral("Cable"), 1, 7, dash};
    const PurchaseReturnReportLine r2{QStringLiteral("R2"), at(5), dash, QStringLiteral("P2"), QStringLiteral("Case"), 2, 8, QString()};
    const PurchaseReturnReportLine r5a{QStringLiteral("R5"), at(4), QStringLiteral("Nazir Old"), QStringLiteral("P3"), QStringLiteral("Phone"),
                                 1, 10, QStringLiteral("Damaged")};
    const PurchaseReturnReportLine r5b{QStringLiteral("R5"), at(4), QStringLiteral("Nazir Old"), QStringLiteral("P3"), QStringLiteral("Case"),
                                 1, 2, QStringLiteral("Damaged")};
    const PurchaseReturnReportLine r5c{QStringLiteral("R5"), at(4), QStringLiteral("Nazir Old"), QStringLiteral("P3"), QStringLiteral("Case"),
                                 2, 4, QStringLiteral("Damaged")};
    const PurchaseReturnReportLine r1{QStringLiteral("R1"), at(3), QStringLiteral("Karim"), QStringLiteral("P1"), QStringLiteral("Phone"), 1, 6,
                                QStringLiteral("Wrong item")};
    struct Case {
        const char* name;
        PurchaseReportFilter filter;
        std::vector<PurchaseReturnReportLine> lines;
    };
    PurchaseReportFilter phones;
    phones.productId = QStringLiteral("phone");
    PurchaseReportFilter damaged;
    damaged.returnReason = QStringLiteral("Damaged");
    const std::vector<Case> cases = {
        {"everything but the cancelled one", {}, {r4, r2, r5a, r5b, r5c, r1}},
        {"Nazir", filterOf(QStringLiteral("s2")), {r5a, r5b, r5c}},
        // R4 has no purchase, so no warehouse.
        {"main store", filterOf(std::nullopt, QStringLiteral("w1")), {r5a, r5b, r5c, r1}},
        {"phones", phones, {r5a, r1}},
        {"damaged", damaged, {r5a, r5b, r5c}},
    };
    // Done before the cases run, so a query that took the name from the account would print Nazir
    // New for R5 and fail.
    db().customStatement(QStringLiteral("UPDATE accounts SET name = 'Nazir New' WHERE id = 's2'"));
    for (const Case& c : cases)
        EXPECT_EQ(loadPurchaseReturnLines(db(), kTenant, c.filter), c.lines) << c.name;

    // A reason given only on a cancelled return is offered too; an empty one is not.
    EXPECT_EQ(loadPurchaseReturnReasons(db(), kTenant),
              (std::vector<QString>{QStringLiteral("Damaged"), QStringLiteral("Expired"), QStringLiteral("Wrong item")}));
}

} // namespace

} // namespace purchase_report_queries_test
