/*
 * Runs the purchase report queries by supplier, by product line, by product and by landed cost,
 * plus the invoice picker, against rows written to a database, and compares the results with
 * figures worked out by hand. The fixture seeds a category, products and vendors before each test,
 * and its helpers add invoices, lines, returns, lots and transits. An invoice is written first and
 * its lines, returns and receipts then refer to it by id; receipts also need the line id that the
 * line helper returns. Amounts are entered in the invoice's own currency, while the expected
 * values are already multiplied by the stored rate.
 */
#include "domain/reports/purchase_report_queries.h"

#include "database/app_database.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

namespace purchase_product_reports_test {

namespace {

// The tenant that every query here is run for. Rows stored under "t2" exist only to show that they
// stay out of the results.
const QString kTenant = QStringLiteral("t1");

// Noon keeps each record clear of the midnight bounds that the filters use, so a day is plainly
// inside or outside a period.
QDateTime at(int day)
{
    return QDateTime(QDate(2025, 3, day), QTime(12, 0));
}

// Both bounds fall at midnight. The defaults take in the invoices of the 3rd to the 5th and leave
// out those of the 20th.
PurchaseReportFilter march(int from = 1, int to = 15)
{
    PurchaseReportFilter filter;
    filter.from = QDateTime(QDate(2025, 3, from), QTime(0, 0));
    filter.to = QDateTime(QDate(2025, 3, to), QTime(0, 0));
    return filter;
}

// Purchases on a real file for the supplier, product and landed cost tabs.
class PurchaseProductReportsTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the inserts below already go through db().
        BusinessFileTest::SetUp();
        db().categories().insert(CategoriesCompanion::insert(QStringLiteral("phones"), kTenant, QStringLiteral("Phones")));
        auto phone = ProductsCompanion::insert(QStringLiteral("phone"), kTenant, QStringLiteral("Phone"));
        phone.categoryId = std::optional<QString>(QStringLiteral("phones"));
        phone.sku = std::optional<QString>(QStringLiteral("PH-1"));
        db().products().insert(phone);
        auto caseProduct = ProductsCompanion::insert(QStringLiteral("case"), kTenant, QStringLiteral("Case"));
        caseProduct.sku = std::optional<QString>(QString());
        // With no sku text on this product, the product report is expected to show the barcode as
        // its code.
        caseProduct.barcode = std::optional<QString>(QStringLiteral("622001"));
        db().products().insert(caseProduct);
        // Has no sku, barcode or category: its code is expected to be the last eight characters of
        // the id in capitals, C3D4E5F6, and its category a dash.
        db().products().insert(
            ProductsCompanion::insert(QStringLiteral("0193a5c2-7d41-7e00-9b3f-a1b2c3d4e5f6"), kTenant, QStringLiteral("Cable")));
        db().accountGroups().insert(AccountGroupsCompanion::insert(QStringLiteral("gA"), kTenant, QStringLiteral("vendor")));
        auto karim = AccountsCompanion::insert(QStringLiteral("s1"), kTenant, QStringLiteral("vendor"), QStringLiteral("Karim"));
        // Karim alone is put in the group. Nazir stays ungrouped so that the group filter has a
        // known supplier to leave out.
        karim.groupId = std::optional<QString>(QStringLiteral("gA"));
        db().accounts().insert(karim);
        db().accounts().insert(
            AccountsCompanion::insert(QStringLiteral("s2"), kTenant, QStringLiteral("vendor"), QStringLiteral("Nazir")));
    }
    // The id doubles as the invoice number, which is why the expected rows show "P1" for both.
    // Without a rate the amounts count as they stand, as if the rate were 1.
    void invoice(const QString& id, int day, std::optional<QString> supplier, double total, double paid = 0,
                 std::optional<double> rate = std::nullopt, const QString& warehouse = QStringLiteral("w1"),
                 const QString& tenant = kTenant)
    {
        auto row = PurchaseInvoicesCompanion::insert(id, tenant, id);
        row.invoiceDate = at(day);
        row.supplierId = supplier;
        row.warehouseId = std::optional<QString>(warehouse);
        row.subtotal = total;
        row.total = total;
        row.amountPaid = paid;
        // Discount and tax follow from the total, so their sums can be checked too: a total of 200
        // gives 20 and 10, and at a rate of 2 these are expected as 40 and 20.
        row.discountAmount = total / 10;
        row.taxAmount = total / 20;
        row.exchangeRateAtInvoice = rate;
        db().purchaseInvoices().insert(row);
    }
    // Adds one line and returns its id, which receipt() needs to tie a delivery to it. The price
    // is per purchase unit and the factor says how many base units that unit holds: 2 at a factor
    // of 12 are 24 pieces.
    QString line(const QString& invoice, const QString& product, double quantity, double price, double factor = 1,
                 double discountRate = 0, double received = 0)
    {
        const QString id = QStringLiteral("l%1").arg(++m_n);
        // The product id is also stored as the line's product name. Reports are therefore expected
        // to show "phone" from the line, not "Phone" from the product record. The line total is
        // taken before the discount.
        auto row = PurchaseInvoiceItemsCompanion::insert(id, invoice, product, product, quantity, price, quantity * price);
        row.unitFactor = factor;
        row.discountRate = discountRate;
        row.receivedQty = received;
        db().purchaseInvoiceItems().insert(row);
        return id;
    }
    // Writes a return with a single item, so the return's total and its item's total are the same
    // amount. The rate is the return's own and may differ from the invoice's: 4 at a rate of 3
    // counts as 12 even though P2 was bought at 2.
    void purchaseReturn(const QString& id, std::optional<QString> invoice, const QString& product, double quantity, double total,
                        std::optional<double> rate = std::nullopt, const QString& status = QStringLiteral("completed"),
                        int day = 10)
    {
        auto row = PurchaseReturnsCompanion::insert(id, kTenant, id);
        row.returnDate = at(day);
        row.originalInvoiceId = invoice;
        row.returnedTotal = total;
        row.status = status;
        row.exchangeRateAtReturn = rate;
        db().purchaseReturns().insert(row);
        auto item = PurchaseReturnItemsCompanion::insert(id + QStringLiteral("-1"), id, product);
        item.productId = std::optional<QString>(product);
        item.quantity = quantity;
        item.lineTotal = total;
        db().purchaseReturnItems().insert(item);
    }
    // Ties a batch to a document by reference type and id together. The same id under another type
    // must not lend its batch to the invoice.
    void lot(const QString& product, const QString& referenceType, const QString& reference, std::optional<QString> batch)
    {
        auto row = InventoryLotsCompanion::insert(QStringLiteral("lot%1").arg(++m_n), kTenant, product, QStringLiteral("w1"), 1,
                                                  1, at(3), referenceType);
        row.referenceId = std::optional<QString>(reference);
        row.batchNumber = batch;
        db().inventoryLots().insert(row);
    }
    void transit(const QString& id, int day, std::optional<QString> notes, const QStringList& expenses)
    {
        // The number carries the "TR-" prefix that the landed cost descriptions are expected to
        // begin with.
        auto row = TransitsCompanion::insert(id, kTenant, QStringLiteral("TR-") + id);
        row.transitDate = at(day);
        row.notes = notes;
        db().transits().insert(row);
        for (const QString& text : expenses) {
            auto expense = TransitExpensesCompanion::insert(QStringLiteral("e%1").arg(++m_n), id, 5, 5);
            // A null text leaves the description unset, while a blank one is stored as given. Both
            // have to vanish from the joined description.
            if (!text.isNull())
                expense.description = std::optional<QString>(text);
            db().transitExpenses().insert(expense);
        }
    }
    // Costs and quantity are per base unit, so 2 boxes of 12 are entered as 24. The line's
    // received quantity is not touched here; a test passes the matching figure to line() itself.
    void receipt(const QString& transitId, const QString& invoice, const QString& item, double buy, double landed,
                 double quantity)
    {
        db().transitItems().insert(TransitItemsCompanion::insert(QStringLiteral("ti%1").arg(++m_n), transitId, invoice, item,
                                                                 QStringLiteral("phone"), QStringLiteral("Phone"), buy, quantity,
                                                                 landed));
    }

    // One counter numbers lines, lots, expenses and transit items, so no id repeats within a test.
    // Each test gets a fresh fixture and starts again from 0.
    int m_n = 0;
};

TEST_F(PurchaseProductReportsTest, SuppliersAreSummedNettedAndNarrowedByGroup)
{
    invoice(QStringLiteral("P1"), 3, QStringLiteral("s1"), 100, 100);
    line(QStringLiteral("P1"), QStringLiteral("phone"), 1, 100);
    // A second line on P1 shows that the invoice total is counted once and not once per line. The
    // lines add up to 110, yet Karim's expected 150 is 100 from P1 and 50 from P2.
    line(QStringLiteral("P1"), QStringLiteral("case"), 1, 10);
    // Karim owes nothing on P1 and was paid 30 more than P2 costs: 0 outstanding, 30 overpaid.
    invoice(QStringLiteral("P2"), 4, QStringLiteral("s1"), 50, 80);
    line(QStringLiteral("P2"), QStringLiteral("phone"), 1, 50);
    // Nazir: 200 at a rate of 2, and 60 without a rate overpaid by 40 on P4 against P3's 300 owed.
    invoice(QStringLiteral("P3"), 3, QStringLiteral("s2"), 200, 50, 2.0);
    line(QStringLiteral("P3"), QStringLiteral("case"), 2, 100);
    invoice(QStringLiteral("P4"), 4, QStringLiteral("s2"), 60, 100);
    line(QStringLiteral("P4"), QStringLiteral("case"), 1, 60);
    invoice(QStringLiteral("P5"), 5, std::nullopt, 10);
    line(QStringLiteral("P5"), QStringLiteral("case"), 1, 10);
    // A line at price 0 still counts its product, which gives the row without a supplier two
    // products.
    line(QStringLiteral("P5"), QStringLiteral("phone"), 1, 0);
    // P6 lies after the period and X1 belongs to another tenant; either would push Karim's total
    // far above 150.
    invoice(QStringLiteral("P6"), 20, QStringLiteral("s1"), 999);
    invoice(QStringLiteral("X1"), 3, QStringLiteral("s1"), 777, 0, std::nullopt, QStringLiteral("w1"), QStringLiteral("t2"));

    using Row = PurchaseSupplierRow;
    // Rows come with the largest total first. The figures are invoices, distinct products, total,
    // discount, tax and paid. For Nazir, 200 × 2 + 60 = 460, the discount is 40 + 6 = 46, the tax
    // 20 + 3 = 23, and paid 50 × 2 + 100 = 200.
    const std::vector<Row> all{
        {QStringLiteral("s2"), QStringLiteral("Nazir"), 2, 1, 460, 46, 23, 200},
        {QStringLiteral("s1"), QStringLiteral("Karim"), 2, 2, 150, 15, 7.5, 180},
        {std::nullopt, QStringLiteral("—"), 1, 2, 10, 1, 0.5, 0},
    };
    EXPECT_EQ(loadPurchasesBySupplier(db(), kTenant, march()), all);
    EXPECT_DOUBLE_EQ(all[0].outstanding(), 260) << "the overpaid P4 nets against P3";
    // Neither balance goes below zero: 150 less 180 gives 0 outstanding and 30 overpaid, and
    // Nazir's 460 less 200 gives 260 outstanding and 0 overpaid.
    EXPECT_DOUBLE_EQ(all[1].outstanding(), 0);
    EXPECT_DOUBLE_EQ(all[1].overpaid(), 30);
    EXPECT_DOUBLE_EQ(all[0].overpaid(), 0);

    PurchaseReportFilter group = march();
    group.supplierGroupId = QStringLiteral("gA");
    EXPECT_EQ(loadPurchasesBySupplier(db(), kTenant, group), std::vector<Row>{all[1]})
        << "no ungrouped supplier, no invoice without one";

    PurchaseReportFilter one = march();
    one.supplierId = QStringLiteral("s2");
    EXPECT_EQ(loadPurchasesBySupplier(db(), kTenant, one), std::vector<Row>{all[0]});
    // No invoice is dated from the 6th to the 9th, so the result is an empty list and not rows of
    // zeros.
    EXPECT_TRUE(loadPurchasesBySupplier(db(), kTenant, march(6, 9)).empty());
}

TEST_F(PurchaseProductReportsTest, LinesCarryTheirBatchesRatesAndTheirShareOfTheirProductsReturns)
{
    // P1: a phone line of 2 boxes of 12 and one of 6 pieces, and a case line of quantity 0.
    invoice(QStringLiteral("P1"), 3, QStringLiteral("s1"), 300);
    // The discount rate is a percentage of the gross: 2 × 120 = 240, of which 10 percent is 24.
    line(QStringLiteral("P1"), QStringLiteral("phone"), 2, 120, 12, 10);
    line(QStringLiteral("P1"), QStringLiteral("phone"), 6, 10);
    // A line of quantity 0 gives nothing to share a return by, yet it must still carry the whole
    // return of its product, 1 piece and 10 in value.
    line(QStringLiteral("P1"), QStringLiteral("case"), 0, 5);
    // P2 at a rate of 2 without a supplier.
    invoice(QStringLiteral("P2"), 5, std::nullopt, 10, 0, 2.0);
    line(QStringLiteral("P2"), QStringLiteral("phone"), 1, 10, 1, 10);
    invoice(QStringLiteral("P0"), 20, QStringLiteral("s1"), 10);
    line(QStringLiteral("P0"), QStringLiteral("phone"), 1, 10);

    purchaseReturn(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("phone"), 3, 30);
    // Dated the 28th, after the period, and still counted: a return follows the date of the
    // invoice it belongs to, not its own. Its 5 at a rate of 2 gives 10.
    purchaseReturn(QStringLiteral("R2"), QStringLiteral("P1"), QStringLiteral("case"), 1, 5, 2.0, QStringLiteral("completed"),
                   28);
    purchaseReturn(QStringLiteral("R3"), QStringLiteral("P1"), QStringLiteral("phone"), 5, 500, std::nullopt,
                   QStringLiteral("cancelled"));
    purchaseReturn(QStringLiteral("R4"), std::nullopt, QStringLiteral("phone"), 1, 70);
    purchaseReturn(QStringLiteral("R5"), QStringLiteral("P2"), QStringLiteral("phone"), 1, 4, 3.0);

    lot(QStringLiteral("phone"), QStringLiteral("purchase_invoice"), QStringLiteral("P1"), QStringLiteral("B1"));
    lot(QStringLiteral("phone"), QStringLiteral("purchase_invoice"), QStringLiteral("P1"), QStringLiteral("B2"));
    // B1 is stored twice to show that a batch is named once per line. The transit lot below shares
    // the reference P1 but must not add T9.
    lot(QStringLiteral("phone"), QStringLiteral("purchase_invoice"), QStringLiteral("P1"), QStringLiteral("B1"));
    lot(QStringLiteral("phone"), QStringLiteral("transit"), QStringLiteral("P1"), QStringLiteral("T9"));
    lot(QStringLiteral("case"), QStringLiteral("purchase_invoice"), QStringLiteral("P1"), std::nullopt);

    const std::vector<PurchaseProductSupplierLine> lines = loadPurchasesByProductSupplier(db(), kTenant, march());
    using L = PurchaseProductSupplierLine;
    const QString dash = QStringLiteral("—");
    // R1's 3 and 30 shared 24 : 6; the later R2 counts at its own rate; R3, R4 and P0 do not.
    const std::vector<L> expected{
        {QStringLiteral("P2"), at(5), dash, QStringLiteral("phone"), QStringLiteral("Phones"), {}, 20, 1, 1, 20, 2, 1, 12},
        {QStringLiteral("P1"), at(3), QStringLiteral("Karim"), QStringLiteral("phone"), QStringLiteral("Phones"),
         QStringLiteral("B1,B2"), 120, 2, 24, 240, 24, 2.4, 24},
        {QStringLiteral("P1"), at(3), QStringLiteral("Karim"), QStringLiteral("phone"), QStringLiteral("Phones"),
         QStringLiteral("B1,B2"), 10, 6, 6, 60, 0, 0.6, 6},
        {QStringLiteral("P1"), at(3), QStringLiteral("Karim"), QStringLiteral("case"), dash, {}, 5, 0, 0, 0, 0, 1, 10},
    };
    // Stops the test on a wrong count, because the loop and the checks after it index both lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].invoiceNumber, expected[i].invoiceNumber) << i;
        EXPECT_EQ(lines[i].date, expected[i].date) << i;
        EXPECT_EQ(lines[i].supplier, expected[i].supplier) << i;
        EXPECT_EQ(lines[i].product, expected[i].product) << i;
        EXPECT_EQ(lines[i].category, expected[i].category) << i;
        EXPECT_DOUBLE_EQ(lines[i].unitPrice, expected[i].unitPrice) << i;
        EXPECT_DOUBLE_EQ(lines[i].quantity, expected[i].quantity) << i;
        EXPECT_DOUBLE_EQ(lines[i].baseQuantity, expected[i].baseQuantity) << i;
        EXPECT_DOUBLE_EQ(lines[i].gross, expected[i].gross) << i;
        EXPECT_DOUBLE_EQ(lines[i].discount, expected[i].discount) << i;
        // The shares come from a division, so they are compared within a small tolerance.
        EXPECT_NEAR(lines[i].returnedQuantity, expected[i].returnedQuantity, 1e-9) << i;
        EXPECT_NEAR(lines[i].returnedAmount, expected[i].returnedAmount, 1e-9) << i;
    }
    // The batch texts themselves, in either order the database gives.
    EXPECT_TRUE(lines[1].batches == u"B1,B2" || lines[1].batches == u"B2,B1") << qPrintable(lines[1].batches);
    EXPECT_TRUE(lines[0].batches.isEmpty());
    EXPECT_DOUBLE_EQ(lines[1].returnedAmount + lines[2].returnedAmount, 30)
        << "the two lines together carry the invoice's return once";
    EXPECT_DOUBLE_EQ(lines[1].net(), 240 - 24 - 24);
    // The average is the net amount over the quantity in purchase units: 192 over 2 boxes is 96,
    // not 192 over 24 pieces.
    EXPECT_DOUBLE_EQ(lines[1].averagePrice(), 192.0 / 2);
    EXPECT_DOUBLE_EQ(lines[3].averagePrice(), 0) << "quantity 0";

    PurchaseReportFilter item = march();
    item.productId = QStringLiteral("case");
    ASSERT_EQ(loadPurchasesByProductSupplier(db(), kTenant, item).size(), 1u);
    PurchaseReportFilter category = march();
    category.categoryId = QStringLiteral("phones");
    EXPECT_EQ(loadPurchasesByProductSupplier(db(), kTenant, category).size(), 3u);
    // The invoices above were all stored under the default warehouse w1, so asking for w2 finds
    // none.
    PurchaseReportFilter store = march();
    store.warehouseId = QStringLiteral("w2");
    EXPECT_TRUE(loadPurchasesByProductSupplier(db(), kTenant, store).empty());
}

TEST_F(PurchaseProductReportsTest, ProductsAreCountedInBaseUnitsLessTheReturnsOfThosePurchases)
{
    const QString cable = QStringLiteral("0193a5c2-7d41-7e00-9b3f-a1b2c3d4e5f6");
    invoice(QStringLiteral("P1"), 3, QStringLiteral("s1"), 300);
    line(QStringLiteral("P1"), QStringLiteral("phone"), 2, 120, 12);
    line(QStringLiteral("P1"), cable, 0, 3);
    invoice(QStringLiteral("P2"), 4, QStringLiteral("s2"), 50, 0, 2.0, QStringLiteral("w2"));
    line(QStringLiteral("P2"), QStringLiteral("phone"), 5, 10);
    line(QStringLiteral("P2"), QStringLiteral("case"), 1, 4);
    // Bought before the period: its return is of other goods.
    invoice(QStringLiteral("P0"), 1, QStringLiteral("s1"), 10);
    line(QStringLiteral("P0"), QStringLiteral("phone"), 1, 10);

    purchaseReturn(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("phone"), 1, 120);
    // Returned after the period but bought within it, so it counts, at its own rate: 10 × 3 = 30.
    purchaseReturn(QStringLiteral("R2"), QStringLiteral("P2"), QStringLiteral("phone"), 1, 10, 3.0, QStringLiteral("completed"),
                   25);
    purchaseReturn(QStringLiteral("R3"), QStringLiteral("P0"), QStringLiteral("phone"), 1, 10);
    purchaseReturn(QStringLiteral("R4"), QStringLiteral("P1"), QStringLiteral("phone"), 1, 120, std::nullopt,
                   QStringLiteral("cancelled"));

    using Row = PurchaseProductRow;
    const PurchaseReportFilter filter = march(2, 15);
    // Ordered by amount, largest first. The phone has 2 × 12 + 5 = 29 pieces for 240 + 50 × 2 =
    // 340, and its returns are 120 + 30 = 150. R3 is left out because P0 was bought on the 1st,
    // before this period starts, and R4 because it is cancelled.
    const std::vector<Row> all{
        {QStringLiteral("phone"), QStringLiteral("phone"), QStringLiteral("PH-1"), QStringLiteral("Phones"), 29, 340, 2, 150},
        {QStringLiteral("case"), QStringLiteral("case"), QStringLiteral("622001"), QStringLiteral("—"), 1, 8, 0, 0},
        {cable, cable, QStringLiteral("A1B2C3D4E5F6").right(8), QStringLiteral("—"), 0, 0, 0, 0},
    };
    const std::vector<Row> rows = loadPurchasesByProduct(db(), kTenant, filter);
    EXPECT_EQ(rows, all);
    // The average is taken before returns, 340 and not 190 over 29, unlike the average of a
    // product line, which uses the net amount.
    EXPECT_DOUBLE_EQ(rows[0].averagePrice(), 340.0 / 29) << "2 boxes of 12 and 5 pieces are 29";
    EXPECT_DOUBLE_EQ(rows[0].net(), 190);
    EXPECT_DOUBLE_EQ(rows[2].averagePrice(), 0) << "quantity 0";

    // Karim alone: only his purchase and its return.
    PurchaseReportFilter karim = filter;
    karim.supplierId = QStringLiteral("s1");
    const std::vector<Row> his = loadPurchasesByProduct(db(), kTenant, karim);
    ASSERT_EQ(his.size(), 2u);
    EXPECT_DOUBLE_EQ(his[0].quantity, 24);
    EXPECT_DOUBLE_EQ(his[0].returnedAmount, 120);
    PurchaseReportFilter store = filter;
    // Narrows returns along with purchases: only P2 was bought for w2, so just R2's 30 remains of
    // the 150.
    store.warehouseId = QStringLiteral("w2");
    const std::vector<Row> second = loadPurchasesByProduct(db(), kTenant, store);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_DOUBLE_EQ(second[0].returnedAmount, 30);
    // The whole book: P0's return now counts too.
    const std::vector<Row> whole = loadPurchasesByProduct(db(), kTenant, {});
    EXPECT_DOUBLE_EQ(whole[0].quantity, 30);
    EXPECT_DOUBLE_EQ(whole[0].returnedAmount, 160);
}

TEST_F(PurchaseProductReportsTest, LandedCostAveragesTheStoredReceiptsOfEachLine)
{
    invoice(QStringLiteral("L1"), 2, QStringLiteral("s1"), 1000, 0, 2.0);
    const QString twice = line(QStringLiteral("L1"), QStringLiteral("phone"), 40, 6, 1, 0, 40);
    const QString never = line(QStringLiteral("L1"), QStringLiteral("case"), 3, 5, 2);
    const QString cheaper = line(QStringLiteral("L1"), QStringLiteral("case"), 4, 5, 1, 0, 4);
    const QString excess = line(QStringLiteral("L1"), QStringLiteral("case"), 5, 1, 1, 0, 7);
    const QString boxes = line(QStringLiteral("L1"), QStringLiteral("phone"), 3, 36, 12, 0, 2);
    // The later transit is written first, so the expected order, TR-T1 before TR-T2, has to come
    // from the transit dates and not from the order of insertion.
    transit(QStringLiteral("T2"), 7, QStringLiteral("Freight"), {QStringLiteral("Freight")});
    transit(QStringLiteral("T1"), 5, QStringLiteral("  Kabul road "),
            {QStringLiteral("Freight "), QStringLiteral(" "), QString(), QStringLiteral("Customs")});
    receipt(QStringLiteral("T2"), QStringLiteral("L1"), twice, 12, 14, 30);
    receipt(QStringLiteral("T1"), QStringLiteral("L1"), twice, 12, 12, 10);
    receipt(QStringLiteral("T1"), QStringLiteral("L1"), cheaper, 10, 9, 4);
    receipt(QStringLiteral("T1"), QStringLiteral("L1"), excess, 2, 2, 7);
    receipt(QStringLiteral("T1"), QStringLiteral("L1"), boxes, 3, 3.5, 24);

    const std::vector<LandedCostLine> lines = loadLandedCost(db(), kTenant, QStringLiteral("L1"));
    ASSERT_EQ(lines.size(), 5u);
    // The number comes first, then the expenses, then the notes, each trimmed. T2 adds only its
    // number to this, because its "Freight" has already been named.
    const QString t1 = QStringLiteral("TR-T1 · Freight · Customs · Kabul road");
    struct Expected {
        const char* what;
        QDateTime date;
        double buy;
        double landed;
        double expense;
        double remaining;
        QString description;
    };
    // The landed cost is weighted by quantity: (30 × 14 + 10 × 12) / 40 = 13.5, dated by the later
    // receipt. With no receipt, the price is converted instead, 5 × 2 / 2 = 5, and the invoice's
    // date stands. For the boxes the stored 3 is used, where the invoice price would give 36 × 2 /
    // 12 = 6.
    const Expected expected[] = {
        {"10 and 30 at 12 and 14", at(7), 12, 13.5, 1.5, 0, t1 + QStringLiteral(" · TR-T2")},
        {"never received: the invoice's price at its rate per base unit", at(2), 5, 5, 0, 3, {}},
        {"costed below the buy price: no expense, the landed cost as stored", at(5), 10, 9, 0, 0, t1},
        {"received beyond its quantity", at(5), 2, 2, 0, 0, t1},
        {"boxes of 12", at(5), 3, 3.5, 0.5, 1, t1},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].date, expected[i].date) << expected[i].what;
        EXPECT_DOUBLE_EQ(lines[i].buyUnitCost, expected[i].buy) << expected[i].what;
        EXPECT_DOUBLE_EQ(lines[i].landedUnitCost, expected[i].landed) << expected[i].what;
        // The expense stops at 0 when goods landed below their buy price, 9 against 10.
        EXPECT_DOUBLE_EQ(lines[i].expensePerUnit(), expected[i].expense) << expected[i].what;
        // Counted in purchase units and never below 0: 3 boxes less 2 received leave 1, and 5 less
        // 7 leave 0.
        EXPECT_DOUBLE_EQ(lines[i].remainingQuantity(), expected[i].remaining) << expected[i].what;
        EXPECT_EQ(lines[i].description, expected[i].description) << expected[i].what;
    }
    EXPECT_DOUBLE_EQ(lines[4].unitFactor, 12);

    EXPECT_TRUE(loadLandedCost(db(), kTenant, QStringLiteral("nothing")).empty());
    // The line is added so that the result can be empty only because of the tenant, not for want
    // of lines.
    invoice(QStringLiteral("X1"), 2, QStringLiteral("s1"), 10, 0, std::nullopt, QStringLiteral("w1"), QStringLiteral("t2"));
    line(QStringLiteral("X1"), QStringLiteral("phone"), 1, 10);
    EXPECT_TRUE(loadLandedCost(db(), kTenant, QStringLiteral("X1")).empty()) << "another business's invoice";
    invoice(QStringLiteral("L2"), 3, std::nullopt, 10);
    EXPECT_TRUE(loadLandedCost(db(), kTenant, QStringLiteral("L2")).empty()) << "an invoice whose lines were all removed";
    line(QStringLiteral("L2"), QStringLiteral("phone"), 2, 7, 1);
    const std::vector<LandedCostLine> plain = loadLandedCost(db(), kTenant, QStringLiteral("L2"));
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_DOUBLE_EQ(plain[0].buyUnitCost, 7) << "no stored rate: 1";
}

TEST_F(PurchaseProductReportsTest, ThePickerListsTheNewestInvoiceFirstAndNoCancelledOne)
{
    invoice(QStringLiteral("P1"), 3, QStringLiteral("s1"), 10);
    invoice(QStringLiteral("P2"), 5, std::nullopt, 10);
    invoice(QStringLiteral("P3"), 4, QStringLiteral("s2"), 10);
    invoice(QStringLiteral("P4"), 6, QStringLiteral("s2"), 10);
    // The invoice helper takes no payment status, so it is set by SQL. P4 is dated the 6th and
    // would head the list if cancelled invoices were let in.
    db().customStatement(QStringLiteral("UPDATE purchase_invoices SET payment_status = 'cancelled' WHERE id = 'P4'"));
    invoice(QStringLiteral("X1"), 9, QStringLiteral("s1"), 10, 0, std::nullopt, QStringLiteral("w1"), QStringLiteral("t2"));
    // Newest first by invoice date, though P3 was written after P2. P2 is listed without a
    // supplier, so a missing one must not drop an invoice from the choices.
    const std::vector<PurchaseInvoiceChoice> expected{{QStringLiteral("P2"), QStringLiteral("P2"), std::nullopt, at(5)},
                                                      {QStringLiteral("P3"), QStringLiteral("P3"), QStringLiteral("s2"), at(4)},
                                                      {QStringLiteral("P1"), QStringLiteral("P1"), QStringLiteral("s1"), at(3)}};
    EXPECT_EQ(loadPurchaseInvoiceChoices(db(), kTenant), expected);
}

} // namespace

} // namespace purchase_product_reports_test
