/*
 * Checks the sales report loaders against rows written to a business file: sales by customer, by
 * product and by line, service invoices and their revenue, and additional services. Sales, stock
 * and returns are described as small structs that the fixture turns into database rows, while
 * service documents are written by lambdas inside their tests. Expected rows are then compared
 * filter by filter through expectRows, where position counts as much as the figures; the test with
 * 850 invoices checks its rows in a loop instead. Product costs come from stock movements, not
 * from invoice lines, so a sale with lines but no movement is expected to cost nothing.
 */
#include "domain/reports/sales_report_queries.h"
#include "domain/reports/sales_report_services.h"

#include "database/app_database.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sales_party_product_reports_test {

namespace {

const QString kTenant = QStringLiteral("t1");
// Handed to the loaders as the name to show for sales without a customer. It holds both kinds of
// quote mark, so a loader that pasted it unescaped into its SQL would fail or give back another
// name.
const QString kWalkIn = QStringLiteral("Walk-in's \"guest\"");

// A moment in March 2025. Rows use the default noon and filter bounds pass hour 0, so a bound
// at(7, 0) leaves out everything dated the 6th and cannot collide with a row's own time.
QDateTime at(int day, int hour = 12)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, 0));
}

// Keeps "no value" apart from "empty value": a null pointer becomes nullopt, while a pointer to a
// zero-length text still gives a present QString. One additional service below relies on that for
// its unit.
std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromLatin1(value)) : std::nullopt;
}

// Filled by position in braces, so the field order is part of every call: a field inserted in the
// middle would shift the later arguments, often without a compile error. The amounts are in the
// invoice's own currency.
struct Sale {
    const char* id;
    int day;
    double subtotal;
    double discount = 0;
    double total = -1; // -1: the subtotal less the discount
    double paid = 0;
    // Null makes it a walk-in sale, which the customer report gathers in one row without an id.
    const char* customer = nullptr;
    // Stored as given and not worked out from paid: a sale can say "paid" with nothing paid. The
    // value "cancelled" is what keeps an invoice out of the reports tested here.
    const char* status = "paid";
    // Multiplies the invoice's amounts into the base currency; without a value they count as they
    // are. A subtotal of 40 at 2.0 is reported as 80.
    std::optional<double> rate;
    const char* seller = nullptr;
    const char* warehouse = "w1";
    const char* currency = nullptr;
};

struct Line {
    const char* invoice;
    const char* product;
    // Counted in the unit sold, with factor giving the base units in one of them. {"i2", "case",
    // 2, 25, 12} is two boxes at 25: an amount of 50 and 24 pieces.
    double quantity;
    double price;
    double factor = 1;
    // A percentage of quantity times price: 10 on two phones at 100 is a discount of 20.
    double discountRate = 0;
    const char* unit = nullptr;
};

struct Movement {
    // The type decides whether a movement counts as cost. "sale" does, "sale_edit" does not, and
    // "sales_return" takes cost off in the product report.
    const char* type;
    const char* product;
    // Signed and in base units: negative leaves the warehouse, positive comes in. With a unit cost
    // of 1, a quantity of -24 adds 24 to the cost of the sale.
    double qty;
    double cost;
    int day;
    const char* reference = nullptr;
    const char* referenceType = "sales_invoice";
    const char* warehouse = "w1";
    const char* batch = nullptr;
};

struct Return {
    const char* id;
    int day;
    double total;
    const char* customer = nullptr;
    // Ties the return to one invoice. The line report counts only returns that name their invoice,
    // while the customer and product reports also take those that name none.
    const char* invoice = nullptr;
    const char* warehouse = "w1";
    const char* status = "completed";
    std::optional<double> rate;
};

struct ReturnLine {
    const char* returnId;
    const char* product;
    double quantity;
    // In the return's own currency; the product report multiplies it by the return's rate.
    double lineTotal;
    double factor = 1;
    // "return" is goods coming back, "exchange" is goods handed out in their place. An exchange
    // line counts with the opposite sign in the returned quantity and amount.
    const char* type = "return";
};

// A shop on a real encrypted file: two customers (Zarif in the "Wholesale" group), a phone, a
// case and the rows each test writes.
class SalesTabsTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        // The base class goes first, then the rows others refer to: the group before Zarif, the
        // category and brand before the phone.
        BusinessFileTest::SetUp();
        db().accountGroups().insert(AccountGroupsCompanion::insert(QStringLiteral("g1"), kTenant, QStringLiteral("customer")));
        auto zarif = AccountsCompanion::insert(QStringLiteral("c1-0000-aaaa"), kTenant, QStringLiteral("customer"), QStringLiteral("Zarif"));
        // Zarif is the only account with a group, so the "group" filter must leave exactly his
        // row.
        zarif.groupId = std::optional<QString>(QStringLiteral("g1"));
        db().accounts().insert(zarif);
        db().accounts().insert(
            AccountsCompanion::insert(QStringLiteral("c2-0000-bbbb"), kTenant, QStringLiteral("customer"), QStringLiteral("Bahar")));
        db().accounts().insert(
            AccountsCompanion::insert(QStringLiteral("c3-0000-cccc"), kTenant, QStringLiteral("customer"), QStringLiteral("Karim")));
        db().accounts().insert(
            AccountsCompanion::insert(QStringLiteral("c4-0000-dddd"), kTenant, QStringLiteral("customer"), QStringLiteral("Soraya")));
        // The default vendor of extra(), and the one whose name "Haulers" the additional services
        // report shows.
        db().accounts().insert(AccountsCompanion::insert(QStringLiteral("v1"), kTenant, QStringLiteral("vendor"), QStringLiteral("Haulers")));
        db().categories().insert(CategoriesCompanion::insert(QStringLiteral("phones"), kTenant, QStringLiteral("Phones")));
        db().brands().insert(BrandsCompanion::insert(QStringLiteral("b1"), kTenant, QStringLiteral("Nova")));
        // The unit's id and its name are the same text, so a report cell reading "box" does not
        // tell by itself which of the two was read.
        db().units().insert(UnitsCompanion::insert(QStringLiteral("box"), kTenant, QStringLiteral("box")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("hr"), kTenant, QStringLiteral("hr")));
        auto phone = ProductsCompanion::insert(QStringLiteral("phone"), kTenant, QStringLiteral("Phone"));
        // Only the phone has a category and a brand, so filtering by either must leave it alone in
        // the product report; products without a category show a dash.
        phone.categoryId = std::optional<QString>(QStringLiteral("phones"));
        phone.brandId = std::optional<QString>(QStringLiteral("b1"));
        phone.sku = std::optional<QString>(QStringLiteral("PH-1"));
        db().products().insert(phone);
        auto box = ProductsCompanion::insert(QStringLiteral("case"), kTenant, QStringLiteral("Case"));
        box.sku = std::optional<QString>(QString());
        // The product report lists the case under this barcode, where the phone goes by its SKU.
        box.barcode = std::optional<QString>(QStringLiteral("8801"));
        db().products().insert(box);
    }
    // Writes one invoice whose number is its id in capitals, which is why expected rows say "S1"
    // or "A1" for ids in small letters. Lines, stock and services are separate calls; none of them
    // changes the totals stored here.
    void sale(const Sale& in)
    {
        auto row = SalesInvoicesCompanion::insert(QString::fromLatin1(in.id), kTenant, QString::fromLatin1(in.id).toUpper());
        row.invoiceDate = at(in.day);
        row.subtotal = in.subtotal;
        row.discountAmount = in.discount;
        // Any negative total means "work it out", so a negative total cannot be written through
        // this helper. Zero is kept as a real total.
        row.total = in.total < 0 ? in.subtotal - in.discount : in.total;
        row.amountPaid = in.paid;
        row.customerId = text(in.customer);
        row.paymentStatus = QString::fromLatin1(in.status);
        row.exchangeRateAtInvoice = in.rate;
        row.soldByUserId = text(in.seller);
        row.warehouseId = text(in.warehouse);
        row.currencyId = text(in.currency);
        db().salesInvoices().insert(row);
    }
    void line(const Line& in)
    {
        // The name stored on the line is the product id in capitals, not the product's own name.
        // Reports expecting "PHONE" rather than "Phone" thereby show that they read the name kept
        // with the sale.
        auto row = SalesInvoiceItemsCompanion::insert(QStringLiteral("l%1").arg(++m_n), QString::fromLatin1(in.invoice),
                                                      QString::fromLatin1(in.product), QString::fromLatin1(in.product).toUpper(),
                                                      in.quantity, in.price, in.quantity * in.price);
        // The line total passed above stays quantity times price; the discount is stored only as a
        // rate, and the loaders have to take it off themselves.
        row.unitFactor = in.factor;
        row.discountRate = in.discountRate;
        row.unitId = text(in.unit);
        db().salesInvoiceItems().insert(row);
    }
    void movement(const Movement& in)
    {
        auto row = StockMovementsCompanion::insert(QStringLiteral("m%1").arg(++m_n), kTenant, QString::fromLatin1(in.product),
                                                   QString::fromLatin1(in.warehouse), in.qty, in.cost, QString::fromLatin1(in.type),
                                                   at(in.day));
        row.referenceId = text(in.reference);
        // Without a reference the type is dropped too, although the struct has a default for it,
        // so no movement is stored with a reference type that points to nothing.
        row.referenceType = in.reference ? text(in.referenceType) : std::nullopt;
        row.batchNumber = text(in.batch);
        db().stockMovements().insert(row);
    }
    void salesReturn(const Return& in)
    {
        auto row = SalesReturnsCompanion::insert(QString::fromLatin1(in.id), kTenant, QString::fromLatin1(in.id).toUpper());
        row.returnDate = at(in.day);
        // Untaxed: what came back before tax is its whole total.
        row.returnedSubtotal = in.total;
        row.returnedTotal = in.total;
        row.customerId = text(in.customer);
        row.originalInvoiceId = text(in.invoice);
        row.warehouseId = text(in.warehouse);
        row.status = QString::fromLatin1(in.status);
        row.exchangeRateAtReturn = in.rate;
        db().salesReturns().insert(row);
    }
    void returnLine(const ReturnLine& in)
    {
        auto row = SalesReturnItemsCompanion::insert(QStringLiteral("rl%1").arg(++m_n), QString::fromLatin1(in.returnId),
                                                     QString::fromLatin1(in.product));
        // The returned product is linked by id, which lets the reports match it to the product
        // sold and lets a charger that was never sold get a row of its own.
        row.productId = text(in.product);
        row.quantity = in.quantity;
        row.unitFactor = in.factor;
        row.lineTotal = in.lineTotal;
        row.itemType = QString::fromLatin1(in.type);
        db().salesReturnItems().insert(row);
    }
    // Adds a service to an invoice that already exists. The invoice total is left alone, so the
    // service raises gross sales and cost in the customer report but not net sales.
    void extra(const char* invoice, double qty, double price, double cost, const char* vendor = "v1")
    {
        db().saleAdditionalServices().insert(SaleAdditionalServicesCompanion::insert(QStringLiteral("x%1").arg(++m_n), kTenant,
                                                                                     QString::fromLatin1(invoice), QString::fromLatin1(vendor),
                                                                                     QStringLiteral("Fitting"), qty, price, cost));
    }

    // One counter for all generated ids. The prefixes (l, m, rl, x, si) already separate the
    // tables, and a number is never reused within a test.
    int m_n = 0;
};

// A filter for one customer. The special id "__walkin__" picks the sales that have no customer at
// all.
SalesReportFilter withCustomer(const char* id)
{
    SalesReportFilter filter;
    filter.customerId = QString::fromLatin1(id);
    return filter;
}

// Net sales are passed in and not derived from the other columns, because an additional service is
// part of gross but not of the invoice total that net sales start from. Profit and margin do
// follow from net and cost.
SalesByCustomerRow customerRow(std::optional<QString> id, QString name, qint64 invoices, double qty, double gross, double discount,
                               double returns, double net, double cost, double paid, double outstanding)
{
    SalesByCustomerRow row;
    row.customerId = std::move(id);
    row.name = std::move(name);
    row.invoices = invoices;
    row.quantity = qty;
    row.grossSales = gross;
    row.discount = discount;
    row.returns = returns;
    row.netSales = net;
    row.cost = cost;
    row.grossProfit = net - cost;
    // Uses the same margin function as the reports, so this column alone would not notice a change
    // in that function's rule; the zero case is therefore checked by its own assertion in the
    // customer test.
    row.margin = salesMarginPercent(net - cost, net);
    row.paid = paid;
    row.outstanding = outstanding;
    return row;
}

template <typename Row>
void expectRows(const std::vector<Row>& actual, const std::vector<Row>& expected, const char* name)
{
    // ASSERT leaves only this helper, not the calling test: on a size mismatch the rows of this
    // case are skipped, which keeps the index below within range, and the next case still runs.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << name << " row " << i;
}

// Cost, quantity and money come from different tables here: cost from "sale" movements and
// services, quantity from lines, money from the invoice itself. Several invoices have one without
// the others, so a loader that joined them and lost or doubled rows would show.
TEST_F(SalesTabsTest, ByCustomerRowsForEachCustomerAndTheWalkInsWithWhatIsOutstandingNeverBelowZero)
{
    // Zarif: an overpaid invoice with a phone and a fitting; an invoice of two boxes of twelve,
    // edited once (each saved version's stock counts, the reversal carries its own type).
    sale({"i1", 3, 100, 10, -1, 120, "c1-0000-aaaa", "paid", std::nullopt, "u1"});
    line({"i1", "phone", 1, 100});
    extra("i1", 1, 20, 8);
    movement({"sale", "phone", -1, 60, 3, "i1"});
    sale({"i2", 4, 50, 0, -1, 0, "c1-0000-aaaa", "unpaid", std::nullopt, "u2"});
    line({"i2", "case", 2, 25, 12});
    movement({"sale", "case", -24, 1, 4, "i2"});
    movement({"sale_edit", "case", 24, 1, 4, "i2", "sale_edit"});
    movement({"sale", "case", -12, 1, 4, "i2"});
    // Bahar: an invoice without lines at a rate of 2.
    sale({"i3", 4, 40, 0, -1, 10, "c2-0000-bbbb", "partial", 2.0});
    // A walk-in sale, and Karim's sale whose discount takes the whole subtotal.
    sale({"i4", 5, 30, 0, -1, 30});
    line({"i4", "case", 3, 10});
    movement({"sale", "case", -3, 1, 5, "i4"});
    sale({"i6", 6, 10, 10, -1, 0, "c3-0000-cccc"});
    // Stock without an invoice line: Karim's row must show a cost of 5 beside a quantity of 0.
    movement({"sale", "case", -5, 1, 6, "i6"});
    // Never: a cancelled invoice, its line and stock, and a cancelled return.
    sale({"i5", 5, 999, 0, -1, 0, "c1-0000-aaaa", "cancelled"});
    line({"i5", "phone", 1, 999});
    movement({"sale", "phone", -1, 60, 5, "i5"});
    salesReturn({"r1", 5, 20, "c1-0000-aaaa"});
    salesReturn({"r2", 5, 500, "c1-0000-aaaa", nullptr, "w1", "cancelled"});
    // A return without a customer belongs to the walk-in row and takes its net sales from 30 to
    // 25.
    salesReturn({"r3", 6, 5});
    // Soraya bought nothing in the period and brings goods of 15 back.
    salesReturn({"r4", 6, 15, "c4-0000-dddd"});

    // Quantity 1 + 2 × 12 = 25. Gross 100 + 20 for the fitting + 50 = 170. Net is the invoice
    // totals 90 + 50 less the 20 returned = 120. Cost is 60 + 8 + 24 + 12 = 104. Outstanding is 0
    // for the overpaid invoice and 50 for the other.
    const auto zarif = customerRow(QStringLiteral("c1-0000-aaaa"), QStringLiteral("Zarif"), 2, 25, 170, 10, 20, 120, 104, 120, 50);
    // At a rate of 2 the 40 sold becomes 80 and the 10 paid becomes 20, leaving 60 open. Without
    // lines the quantity stays 0.
    const auto bahar = customerRow(QStringLiteral("c2-0000-bbbb"), QStringLiteral("Bahar"), 1, 0, 80, 0, 0, 80, 0, 20, 60);
    const auto walkIn = customerRow(std::nullopt, kWalkIn, 1, 3, 30, 0, 5, 25, 3, 30, 0);
    const auto karim = customerRow(QStringLiteral("c3-0000-cccc"), QStringLiteral("Karim"), 1, 0, 10, 10, 0, 0, 5, 0, 0);
    EXPECT_DOUBLE_EQ(karim.margin, 0) << "net sales of 0 give no margin";
    const auto soraya = customerRow(QStringLiteral("c4-0000-dddd"), QStringLiteral("Soraya"), 0, 0, 0, 0, 15, -15, 0, 0, 0);

    SalesReportFilter group;
    group.customerGroupId = QStringLiteral("g1");
    SalesReportFilter seller;
    seller.salespersonId = QStringLiteral("u1");
    SalesReportFilter later;
    // The last sales and returns are dated the 6th at noon, so from midnight of the 7th there is
    // nothing, and customers without activity must not appear as rows of zeros.
    later.from = at(7, 0);
    struct Case {
        const char* name;
        SalesReportFilter filter;
        std::vector<SalesByCustomerRow> expected;
    };
    const Case cases[] = {
        // Largest total first; the overpaid invoice adds nothing to Zarif's outstanding 50.
        {"all", {}, {zarif, bahar, walkIn, karim, soraya}},
        {"the customer who only returned", withCustomer("c4-0000-dddd"), {soraya}},
        {"group", group, {zarif}},
        {"walk-in", withCustomer("__walkin__"), {walkIn}},
        // The seller's invoice only, the customer's returns of the period in full.
        {"seller", seller, {customerRow(QStringLiteral("c1-0000-aaaa"), QStringLiteral("Zarif"), 1, 1, 120, 10, 20, 70, 68, 120, 0)}},
        {"no data", later, {}},
    };
    for (const Case& c : cases)
        expectRows(loadSalesByCustomer(db(), kTenant, c.filter, kWalkIn), c.expected, c.name);
}

// Returned quantity and amount are columns of their own here, and net sales are sales less
// discount less returned. Two loaders are held to the same expected rows.
TEST_F(SalesTabsTest, ByProductCountsReturnsInBaseUnitsFromTheChosenWarehouseAndTakesThemOffNetSales)
{
    auto widget = ProductsCompanion::insert(QStringLiteral("widget-0000-1111"), kTenant, QStringLiteral("Widget"));
    // Set so that the test can tell it is not shown: once the product is deleted, the code comes
    // from its id instead.
    widget.sku = std::optional<QString>(QStringLiteral("W-9"));
    widget.isDeleted = true;
    db().products().insert(widget);
    db().products().insert(ProductsCompanion::insert(QStringLiteral("chg"), kTenant, QStringLiteral("Charger")));
    db().warehouses().insert(WarehousesCompanion::insert(QStringLiteral("w2"), kTenant, QStringLiteral("Shop")));

    sale({"i1", 3, 248});
    line({"i1", "phone", 2, 100, 1, 10});
    line({"i1", "case", 2, 24, 12});
    // The second warehouse sells at a rate of 2, so the phone at 50 counts as 100 and the widget
    // at 10 as 20.
    sale({"i2", 3, 60, 0, -1, 0, nullptr, "paid", 2.0, nullptr, "w2"});
    line({"i2", "phone", 1, 50});
    line({"i2", "widget-0000-1111", 1, 10});
    sale({"i3", 3, 500, 0, -1, 0, nullptr, "cancelled"});
    line({"i3", "phone", 5, 100});
    movement({"sale", "phone", -2, 60, 3, "i1"});
    movement({"sale", "case", -24, 1, 3, "i1"});
    movement({"sale", "phone", -1, 60, 3, "i2", "sales_invoice", "w2"});
    movement({"sale", "widget-0000-1111", -1, 4, 3, "i2", "sales_invoice", "w2"});
    // Stock of the cancelled invoice. If it were counted, the phone's cost would rise by 300.
    movement({"sale", "phone", -5, 60, 3, "i3"});
    // A phone and a box of twelve cases come back to the first warehouse; the second hands a
    // phone out in exchange at a rate of 2; a charger returned is never sold in the period.
    salesReturn({"r1", 4, 114});
    returnLine({"r1", "phone", 1, 90});
    returnLine({"r1", "case", 1, 24, 12});
    returnLine({"r1", "chg", 1, 7});
    // This movement has no reference, yet it must lower the phone's cost by 60. The returned cases
    // and charger have none, so their costs stay at 24 and 0 although goods came back.
    movement({"sales_return", "phone", 1, 60, 4});
    salesReturn({"r2", 4, 50, nullptr, nullptr, "w2", "completed", 2.0});
    // Handed out, so it is taken off what came back: the quantity is 1 - 1 = 0 and the amount is
    // 90 - 50 × 2 = -10. The phone's net sales are then 300 - 20 + 10 = 290.
    returnLine({"r2", "phone", 1, 50, 1, "exchange"});
    salesReturn({"r3", 4, 300, nullptr, nullptr, "w1", "cancelled"});
    returnLine({"r3", "phone", 3, 300});

    const auto product = [](const char* id, const char* code, const char* name, const char* category, double qty, double sales,
                            double discount, double returnedQty, double returned, double cost) {
        SalesByProductRow row;
        row.productId = QString::fromLatin1(id);
        row.code = QString::fromLatin1(code);
        row.name = QString::fromLatin1(name);
        row.category = QString::fromUtf8(category);
        row.quantity = qty;
        row.salesAmount = sales;
        row.discount = discount;
        row.returnedQuantity = returnedQty;
        row.returnedAmount = returned;
        // A negative returned amount, as left by an exchange, raises net sales.
        row.netSales = sales - discount - returned;
        row.cost = cost;
        row.grossProfit = row.netSales - cost;
        row.margin = salesMarginPercent(row.grossProfit, row.netSales);
        return row;
    };
    // Both warehouses: the phone handed out in exchange counts against the one back, as a sale;
    // the return's stock lowers the cost.
    const auto phoneAll = product("phone", "PH-1", "PHONE", "Phones", 3, 300, 20, 0, -10, 120);
    // The box of twelve counts as 12 pieces beside the 24 sold.
    const auto cases = product("case", "8801", "CASE", "—", 24, 48, 0, 12, 24, 24);
    // Deleted since: known by the short form of its id.
    const auto widgetRow = product("widget-0000-1111", "00001111", "WIDGET-0000-1111", "—", 1, 20, 0, 0, 0, 4);
    // The first warehouse alone: two phones for 200, less 20 discount and 90 returned, is a net of
    // 90. The cost is 2 × 60 less the 60 put back in stock.
    const auto phoneFirst = product("phone", "PH-1", "PHONE", "Phones", 2, 200, 20, 1, 90, 60);
    // Net 200: the phone sold and the one handed out in exchange at 2.
    const auto phoneSecond = product("phone", "PH-1", "PHONE", "Phones", 1, 100, 0, -1, -100, 60);
    // Never sold in the period, it still came back: its row takes it off, as the books do.
    const auto charger = product("chg", "CHG", "Charger", "—", 0, 0, 0, 1, 7, 0);

    SalesReportFilter first;
    first.warehouseId = QStringLiteral("w1");
    SalesReportFilter second;
    second.warehouseId = QStringLiteral("w2");
    SalesReportFilter phones;
    phones.categoryId = QStringLiteral("phones");
    SalesReportFilter nova;
    nova.brandId = QStringLiteral("b1");
    SalesReportFilter caseOnly;
    caseOnly.productId = QStringLiteral("case");
    SalesReportFilter later;
    // All sales fall on the 3rd and all returns on the 4th, so from the 5th no product has a row.
    later.from = at(5, 0);
    struct Case {
        const char* name;
        SalesReportFilter filter;
        std::vector<SalesByProductRow> expected;
    };
    const Case table[] = {
        {"all", {}, {phoneAll, cases, widgetRow, charger}},
        {"first warehouse", first, {phoneFirst, cases, charger}},
        {"second warehouse", second, {phoneSecond, widgetRow}},
        {"category", phones, {phoneAll}},
        {"brand", nova, {phoneAll}},
        {"product", caseOnly, {cases}},
        {"returns only", later, {}},
    };
    // Both ways of building the report must agree on each filter, so a change to one that is not
    // made to the other fails here under the same case name.
    for (const Case& c : table) {
        expectRows(loadSalesByProduct(db(), kTenant, c.filter), c.expected, c.name);
        expectRows(loadSalesByProductFromRows(db(), kTenant, c.filter), c.expected, c.name);
    }
}

// Returns and stock are recorded for a product on an invoice, not for a line, so two lines with
// the same product have to divide them. Counting them in full on each line would double the 80
// returned and the 480 of cost.
TEST_F(SalesTabsTest, ByLineSharesAProductsReturnsAndCostOverItsLinesByBaseQuantity)
{
    // A USD invoice at 2: two phone lines (1 and 3), a box of cases, from two batches.
    sale({"i1", 3, 424, 0, -1, 0, "c1-0000-aaaa", "paid", 2.0});
    line({"i1", "phone", 1, 100, 1, 10});
    line({"i1", "phone", 3, 100});
    line({"i1", "case", 1, 24, 12, 0, "box"});
    movement({"sale", "phone", -1, 60, 3, "i1", "sales_invoice", "w1", "B1"});
    movement({"sale", "phone", -3, 60, 3, "i1", "sales_invoice", "w1", "B2"});
    // Edited: the reversal is booked as an edit, the new stock against the invoice again.
    movement({"sale_edit", "phone", 4, 60, 3, "i1", "sale_edit"});
    movement({"sale", "phone", -4, 60, 3, "i1", "sales_invoice", "w1", "B2"});
    movement({"sale", "case", -12, 1, 3, "i1"});
    // A walk-in sale of bare cases without any unit.
    sale({"i2", 4, 10});
    line({"i2", "case", 2, 5});
    // A return after the period still counts; a cancelled one and one naming no invoice never.
    salesReturn({"r1", 20, 80, "c1-0000-aaaa", "i1"});
    returnLine({"r1", "phone", 1, 80});
    salesReturn({"r2", 5, 500, "c1-0000-aaaa", "i1", "w1", "cancelled"});
    returnLine({"r2", "phone", 5, 500});
    // A return of cases that names no invoice. The walk-in line of cases must not pick it up,
    // though product and customer would fit.
    salesReturn({"r3", 5, 9});
    returnLine({"r3", "case", 1, 9});

    const auto lineRow = [](const char* invoice, int day, const QString& customer, const char* product, const char* category,
                            std::optional<QString> batches, double qty, const char* unit, double price, double discount,
                            double gross, double returned, double cost) {
        SalesLineReportRow row;
        row.invoiceId = QString::fromLatin1(invoice);
        row.invoiceNumber = row.invoiceId.toUpper();
        row.date = at(day);
        row.customerName = customer;
        row.productId = QString::fromLatin1(product);
        row.productName = row.productId.toUpper();
        row.category = QString::fromUtf8(category);
        row.batches = std::move(batches);
        row.quantity = qty;
        row.unit = QString::fromLatin1(unit);
        row.price = price;
        row.discount = discount;
        row.returned = returned;
        row.cost = cost;
        row.netSales = gross - discount - returned;
        row.profit = row.netSales - cost;
        return row;
    };
    // Base prices; the phone's 80 returned and 480 of cost split a quarter and three quarters.
    const auto walkInCases = lineRow("i2", 4, kWalkIn, "case", "—", std::nullopt, 2, "", 5, 0, 10, 0, 0);
    // One of four phones: 80 × 1/4 = 20 returned and 480 × 1/4 = 120 of cost. The discount is 10
    // percent of 200. Net is 200 - 20 - 20 = 160, and the profit 40.
    const auto phoneOne = lineRow("i1", 3, QStringLiteral("Zarif"), "phone", "Phones", QStringLiteral("B1,B2"), 1, "", 200, 20, 200, 20, 120);
    const auto phoneThree = lineRow("i1", 3, QStringLiteral("Zarif"), "phone", "Phones", QStringLiteral("B1,B2"), 3, "", 200, 0, 600, 60, 360);
    // The quantity stays in the unit sold, one box at 24 × 2 = 48, unlike the product report,
    // which counts pieces. The cost is that of the 12 pieces in it.
    const auto boxes = lineRow("i1", 3, QStringLiteral("Zarif"), "case", "—", std::nullopt, 1, "box", 48, 0, 48, 0, 12);

    SalesReportFilter period;
    period.from = at(1, 0);
    // The period ends before the return of the 20th. It limits which invoices are listed, not
    // which of their returns are taken off.
    period.to = at(10, 0);
    SalesReportFilter walkIns = withCustomer("__walkin__");
    SalesReportFilter phones;
    phones.productId = QStringLiteral("phone");
    struct Case {
        const char* name;
        SalesReportFilter filter;
        std::vector<SalesLineReportRow> expected;
    };
    // Newest invoice first, then the lines of one invoice as they were written.
    const Case table[] = {
        {"period", period, {walkInCases, phoneOne, phoneThree, boxes}},
        {"walk-in", walkIns, {walkInCases}},
        {"product", phones, {phoneOne, phoneThree}},
    };
    for (const Case& c : table) {
        std::vector<SalesLineReportRow> rows = loadSalesLineReport(db(), kTenant, c.filter, kWalkIn);
        // The engine joins the batches in an order of its own.
        for (SalesLineReportRow& row : rows)
            if (row.batches) {
                // Turns "B2,B1" into "B1,B2" on the loaded row only, so the comparison does not
                // depend on the joining order. Rows without batches keep their nullopt.
                QStringList parts = row.batches->split(QLatin1Char(','));
                parts.sort();
                row.batches = parts.join(QLatin1Char(','));
            }
        expectRows(rows, c.expected, c.name);
    }
    const std::vector<SalesLineReportRow> phoneLines = loadSalesLineReport(db(), kTenant, phones, kWalkIn);
    // Stops the test before the two index accesses below if a line is missing.
    ASSERT_EQ(phoneLines.size(), 2u);
    EXPECT_DOUBLE_EQ(phoneLines[0].returned + phoneLines[1].returned, 80) << "the lines share the invoice's return, no more";
    EXPECT_DOUBLE_EQ(phoneLines[0].cost + phoneLines[1].cost, 480) << "each saved version's stock once";
}

TEST_F(SalesTabsTest, ByLineReadsReturnsAndCostOfListedInvoicesBeyondOneChunkOfIds)
{
    // More invoices than one statement binds: each still finds its own return and cost.
    constexpr int kInvoices = 850;
    // Puts the 4250 inserts, five for each invoice, in one transaction.
    db().transaction([&] {
        for (int i = 0; i < kInvoices; ++i) {
            const QByteArray id = QByteArray("n") + QByteArray::number(i);
            sale({id.constData(), 3, 100});
            line({id.constData(), "phone", 1, 100});
            // The cost runs from 10 to 16 and the returned amount below from 1 to 3, so an invoice
            // given a neighbour's figures is caught by the check on its row.
            movement({"sale", "phone", -1, static_cast<double>(10 + i % 7), 3, id.constData()});
            const QByteArray back = QByteArray("b") + QByteArray::number(i);
            // The return itself carries a total of 1 for every invoice, while its line carries 1
            // to 3. The report is expected to follow the line.
            salesReturn({back.constData(), 4, 1, nullptr, id.constData()});
            returnLine({back.constData(), "phone", 1, static_cast<double>(1 + i % 3)});
        }
    });
    const std::vector<SalesLineReportRow> rows = loadSalesLineReport(db(), kTenant, {}, kWalkIn);
    ASSERT_EQ(rows.size(), static_cast<size_t>(kInvoices));
    double returned = 0, cost = 0;
    for (const SalesLineReportRow& row : rows) {
        // Reads the loop number back from the id ("n849" gives 849), so the check does not depend
        // on the order of the rows.
        const int i = row.invoiceId.mid(1).toInt();
        EXPECT_DOUBLE_EQ(row.cost, 10 + i % 7) << qPrintable(row.invoiceId);
        EXPECT_DOUBLE_EQ(row.returned, 1 + i % 3) << qPrintable(row.invoiceId);
        // The row checks alone would pass if one invoice were listed twice in place of another;
        // comparing the sums can reveal that.
        returned += row.returned;
        cost += row.cost;
    }
    double expectedReturned = 0, expectedCost = 0;
    for (int i = 0; i < kInvoices; ++i) {
        expectedReturned += 1 + i % 3;
        expectedCost += 10 + i % 7;
    }
    EXPECT_DOUBLE_EQ(returned, expectedReturned);
    EXPECT_DOUBLE_EQ(cost, expectedCost);
}

// Two reports read the same documents: one row for each invoice, and one for each service line,
// with price and total multiplied by the rate of the invoice the line belongs to.
TEST_F(SalesTabsTest, ServiceInvoicesLeaveOutOnlyDeletedOnesAndTheirLinesCountAtTheInvoiceRate)
{
    const auto invoice = [this](const char* id, int day, double subtotal, double discount, double tax, double total, double paid,
                                const char* customer, const char* status, std::optional<double> rate, bool deleted = false) {
        auto row = ServiceInvoicesCompanion::insert(QString::fromLatin1(id), kTenant, QString::fromLatin1(id).toUpper());
        row.invoiceDate = at(day);
        row.subtotal = subtotal;
        row.discountAmount = discount;
        row.taxAmount = tax;
        row.total = total;
        row.amountPaid = paid;
        row.customerId = text(customer);
        row.paymentStatus = QString::fromLatin1(status);
        row.exchangeRateAtInvoice = rate;
        row.isDeleted = deleted;
        db().serviceInvoices().insert(row);
    };
    // The line has no rate or date of its own; both reach the revenue report through its invoice.
    const auto item = [this](const char* invoice, const char* name, const char* unit, double qty, double price, double total) {
        auto row = ServiceInvoiceItemsCompanion::insert(QStringLiteral("si%1").arg(++m_n), QString::fromLatin1(invoice),
                                                        QStringLiteral("svc"), QString::fromLatin1(name), qty, price, total);
        row.unitId = text(unit);
        db().serviceInvoiceItems().insert(row);
    };
    // In USD at 70; overpaid by 50 at no rate; partly paid; deleted.
    invoice("s1", 3, 10, 0, 0, 10, 0, "c1-0000-aaaa", "unpaid", 70.0);
    item("s1", "Repair", "hr", 1.5, 4, 6);
    item("s1", "Visit", nullptr, 2, 2, 4);
    invoice("s2", 4, 100, 10, 5, 95, 145, nullptr, "paid", std::nullopt);
    item("s2", "Setup", "hr", 2, 10, 20);
    invoice("s3", 5, 40, 0, 0, 40, 10, "c1-0000-aaaa", "partial", std::nullopt);
    // This unit was never put on file. The revenue row must still appear, with no unit id and a
    // dash as its name, just like a line without a unit.
    item("s3", "Visit", "gone-unit", 1, 40, 40);
    invoice("s4", 5, 900, 0, 0, 900, 0, "c1-0000-aaaa", "partial", std::nullopt, true);
    item("s4", "Repair", "hr", 9, 100, 900);

    // Filled by position: number, date, customer, subtotal, discount, tax, total, paid,
    // outstanding. Here 10 at 70 gives 700 with nothing paid.
    const ServiceInvoiceReportRow s1{QStringLiteral("S1"), at(3), QStringLiteral("Zarif"), 700, 0, 0, 700, 0, 700};
    // The total is 100 - 10 + 5 = 95. With 145 paid the outstanding amount stops at 0 instead of
    // showing -50.
    const ServiceInvoiceReportRow s2{QStringLiteral("S2"), at(4), kWalkIn, 100, 10, 5, 95, 145, 0};
    const ServiceInvoiceReportRow s3{QStringLiteral("S3"), at(5), QStringLiteral("Zarif"), 40, 0, 0, 40, 10, 30};
    SalesReportFilter partial;
    partial.paymentStatus = QStringLiteral("partial");
    SalesReportFilter later;
    later.from = at(6, 0);
    struct InvoiceCase {
        const char* name;
        SalesReportFilter filter;
        std::vector<ServiceInvoiceReportRow> expected;
    };
    const InvoiceCase invoices[] = {
        {"all", {}, {s3, s2, s1}},
        {"walk-in", withCustomer("__walkin__"), {s2}},
        {"partial", partial, {s3}},
        {"none", later, {}},
    };
    for (const InvoiceCase& c : invoices)
        expectRows(loadServiceInvoiceReport(db(), kTenant, c.filter, kWalkIn), c.expected, c.name);

    const QString dash = QStringLiteral("—");
    const ServiceRevenueRow visit40{at(5), QStringLiteral("Visit"), std::nullopt, dash, 40, 1, QStringLiteral("S3"), QStringLiteral("Zarif"), 40};
    const ServiceRevenueRow setup{at(4), QStringLiteral("Setup"), QStringLiteral("hr"), QStringLiteral("hr"), 10, 2, QStringLiteral("S2"), kWalkIn, 20};
    // At 70 the price of 4 becomes 280, and 1.5 hours of it 420.
    const ServiceRevenueRow repair{at(3), QStringLiteral("Repair"), QStringLiteral("hr"), QStringLiteral("hr"), 280, 1.5, QStringLiteral("S1"),
                                   QStringLiteral("Zarif"), 420};
    const ServiceRevenueRow visit{at(3), QStringLiteral("Visit"), std::nullopt, dash, 140, 2, QStringLiteral("S1"), QStringLiteral("Zarif"), 280};
    struct RevenueCase {
        const char* name;
        SalesReportFilter filter;
        std::vector<ServiceRevenueRow> expected;
    };
    // A unit no longer on file reads as none; every payment status counts.
    const RevenueCase revenue[] = {
        {"all", {}, {visit40, setup, repair, visit}},
        {"customer", withCustomer("c1-0000-aaaa"), {visit40, repair, visit}},
        {"partial is not read here", partial, {visit40, setup, repair, visit}},
    };
    for (const RevenueCase& c : revenue)
        expectRows(loadServiceRevenue(db(), kTenant, c.filter, kWalkIn), c.expected, c.name);
}

// Cost and price follow the currency filter, but what the vendor is owed does not: it stays in the
// currency the cost was entered in, named by the code beside it.
TEST_F(SalesTabsTest, AdditionalServicesInTheBaseCurrencyOrAsStoredWithWhatIsOwedInTheEnteredCurrency)
{
    auto afn = CurrenciesCompanion::insert(QStringLiteral("afn"), kTenant, QStringLiteral("AFN"), QStringLiteral("Af"), QStringLiteral("Afghani"));
    afn.isBase = true;
    db().currencies().insert(afn);
    db().currencies().insert(
        CurrenciesCompanion::insert(QStringLiteral("usd"), kTenant, QStringLiteral("USD"), QStringLiteral("$"), QStringLiteral("Dollar")));
    const auto service = [this](const char* invoice, const char* vendor, const char* description, const char* unit, double qty,
                                double cost, double price, std::optional<double> entryCost, const char* currency, int order) {
        auto row = SaleAdditionalServicesCompanion::insert(QStringLiteral("x%1").arg(++m_n), kTenant, QString::fromLatin1(invoice),
                                                           QString::fromLatin1(vendor), QString::fromLatin1(description), qty, price, cost);
        row.unitName = text(unit);
        row.entryCost = entryCost;
        row.currencyId = text(currency);
        row.sortOrder = order;
        db().saleAdditionalServices().insert(row);
    };
    // The subtotal is 0 because this report reads the services themselves, not the invoice
    // amounts.
    sale({"a1", 3, 0, 0, -1, 0, "c1-0000-aaaa", "paid", 70.0, nullptr, "w1", "usd"});
    // Written first but with sort order 1, so it must be listed after the fitting, which has 0.
    // With no entry cost or currency of its own, it is owed at its stored cost in the invoice's
    // currency: 4 × 2 = 8 USD.
    service("a1", "v1", "Transport", nullptr, 4, 2, 3, std::nullopt, nullptr, 1);
    // Sold below cost, without a vendor, its cost entered in afghanis.
    service("a1", "", "Fitting", "hr", 2.5, 10, 8, 500.0, "afn", 0);
    sale({"a2", 4, 0, 0, -1, 0, nullptr, "unpaid", std::nullopt, nullptr, "w1", "afn"});
    service("a2", "v1", "Delivery", "", 3, 1, 2, std::nullopt, nullptr, 0);
    sale({"a3", 5, 0, 0, -1, 0, nullptr, "cancelled", std::nullopt, nullptr, "w1", "afn"});
    // Left out with its cancelled invoice, so the vendor filter returns two rows, not three.
    service("a3", "v1", "Delivery", nullptr, 1, 1, 1, std::nullopt, nullptr, 0);

    const auto row = [](const char* description, std::optional<QString> unit, double qty, double cost, double price, double owed,
                        const char* code, const char* vendor, const QString& customer, const char* invoice) {
        return AdditionalServiceRow{QString::fromLatin1(description), std::move(unit), qty, cost, price, owed,
                                    QString::fromLatin1(code), QString::fromUtf8(vendor), customer, QString::fromLatin1(invoice)};
    };
    const auto delivery = row("Delivery", QString(), 3, 1, 2, 3, "AFN", "Haulers", kWalkIn, "A2");
    // Cost 10 × 70 = 700 and price 8 × 70 = 560, both for one unit. What is owed is 2.5 × the
    // entered 500 = 1250 AFN, not a conversion of the stored cost.
    const auto fitting = row("Fitting", QStringLiteral("hr"), 2.5, 700, 560, 1250, "AFN", "—", QStringLiteral("Zarif"), "A1");
    // The USD service at 70: 140.00 and 210.00 a unit; the vendor is owed 8.00 USD.
    const auto transport = row("Transport", std::nullopt, 4, 140, 210, 8, "USD", "Haulers", QStringLiteral("Zarif"), "A1");
    // Copies, so that only cost and price differ from the base rows: the amounts owed, 1250 AFN
    // and 8 USD, stay the same under the USD filter.
    auto fittingUsd = fitting;
    fittingUsd.cost = 10;
    fittingUsd.price = 8;
    auto transportUsd = transport;
    transportUsd.cost = 2;
    transportUsd.price = 3;

    SalesReportFilter usd;
    // Does two things: it keeps only services on USD invoices, which drops the delivery, and it
    // shows cost and price as stored, without the rate of 70.
    usd.currencyId = QStringLiteral("usd");
    SalesReportFilter haulers;
    haulers.vendorId = QStringLiteral("v1");
    struct Case {
        const char* name;
        SalesReportFilter filter;
        std::vector<AdditionalServiceRow> expected;
    };
    const Case table[] = {
        {"base", {}, {delivery, fitting, transport}},
        {"usd as stored", usd, {fittingUsd, transportUsd}},
        {"vendor", haulers, {delivery, transport}},
        {"walk-in", withCustomer("__walkin__"), {delivery}},
    };
    for (const Case& c : table)
        expectRows(loadAdditionalServices(db(), kTenant, c.filter, kWalkIn), c.expected, c.name);
}

} // namespace

} // namespace sales_party_product_reports_test
