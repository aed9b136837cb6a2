/*
 * Checks what stands behind ledger rows on a statement: item lines, services, journal lines,
 * expenses, invoice numbers and the texts shown for them. The database tests seed documents and
 * ledger entries through db(), then run the look-up, mostly through counted(), and compare both
 * the result and the number of statements sent. Ledger entries point at documents by reference
 * type and reference id, and several tests leave one of these ids without a target to fix what is
 * shown then. The LedgerTexts tests need no database: they run tables of cases through label
 * functions, with translate functions that return the key itself for a text they lack.
 */
#include "domain/accounting/ledger_fixture.h"

#include <gtest/gtest.h>

namespace ledger_line_details_test {

namespace {

const QString customer = QStringLiteral("acc-customer-Karim");
const QString vendor = QStringLiteral("acc-vendor-Zahir");
const QString otherVendor = QStringLiteral("acc-vendor-Nasim");

// Adds the documents that ledger rows refer to. The add helpers write through db(), so seeding
// never shows up in the statement counts.
class LedgerDetailsTest : public LedgerTest {
protected:
    void addUnit(const QString& id, const QString& name) { db().units().insert(UnitsCompanion::insert(id, tenant, name)); }
    void addProduct(const QString& id, std::optional<QString> unitId)
    {
        auto row = ProductsCompanion::insert(id, tenant, QStringLiteral("Product ") + id);
        row.unitId = unitId;
        db().products().insert(row);
    }
    void addSaleItem(const QString& id, const QString& invoiceId, const QString& productId, const QString& name, double qty,
                     double price, std::optional<QString> unitId = {})
    {
        // The line total is derived here, so a quantity of 2 at a price of 10 is stored with 20.
        auto row = SalesInvoiceItemsCompanion::insert(id, invoiceId, productId, name, qty, price, qty * price);
        row.unitId = unitId;
        db().salesInvoiceItems().insert(row);
    }
    void addService(const QString& id, const QString& invoiceId, const QString& vendorId, const QString& description, double qty,
                    double cost, std::optional<double> entryCost, int sortOrder, std::optional<QString> unit = {})
    {
        // The argument before the cost is twice the cost, so a look-up that took the wrong one
        // would show: Loading costs 10 and must come back as 10, not 20.
        auto row = SaleAdditionalServicesCompanion::insert(id, tenant, invoiceId, vendorId, description, qty, cost * 2, cost);
        row.entryCost = entryCost;
        row.sortOrder = sortOrder;
        row.unitName = unit;
        db().saleAdditionalServices().insert(row);
    }
    LedgerDetailBundle bundleOf(const LedgerAccountRef& account, const std::vector<CurrencyLedgerEntry>& entries,
                                const QSet<QString>& extraPurchases = {}, const QSet<QString>& extraSales = {})
    {
        // The list is emptied first, so the counts a test reads afterwards belong to this one
        // fetch, even when the test calls it several times.
        counter().statements.clear();
        return fetchDetailBundle(counted(), account, entries, extraPurchases, extraSales);
    }
};

// Two ledger rows, the sale and its later edit, name the same invoice. The bundle must load that
// invoice's lines once and hand the same list to both rows, with the unit of each line settled on
// the way.
TEST_F(LedgerDetailsTest, ASaleAndItsEditRowShareOneLoadOfTheItemLines)
{
    addUnit(QStringLiteral("u-box"), QStringLiteral("Box"));
    addUnit(QStringLiteral("u-pcs"), QStringLiteral("pcs"));
    addProduct(QStringLiteral("p-1"), QStringLiteral("u-pcs"));
    // Has no base unit, so a line of this product can only be named by a unit of its own.
    addProduct(QStringLiteral("p-2"), std::nullopt);
    addSalesInvoice(QStringLiteral("si-1"), customer, QStringLiteral("INV-1"), 30, at(2026, 3, 1));
    addSaleItem(QStringLiteral("it-1"), QStringLiteral("si-1"), QStringLiteral("p-1"), QStringLiteral("Tea"), 2, 10,
                QStringLiteral("u-box"));
    addSaleItem(QStringLiteral("it-2"), QStringLiteral("si-1"), QStringLiteral("p-1"), QStringLiteral("Sugar"), 1, 5);
    // The unit u-gone is never added and p-2 has no base unit to fall back on, so this line must
    // end up without a unit rather than with the raw id.
    addSaleItem(QStringLiteral("it-3"), QStringLiteral("si-1"), QStringLiteral("p-2"), QStringLiteral("Salt"), 1, 5,
                QStringLiteral("u-gone"));
    const auto sale = addEntry(QStringLiteral("customer"), customer, afn, 30, QStringLiteral("debit"), at(2026, 3, 1),
                               QStringLiteral("sales_invoice"), QStringLiteral("si-1"));
    const auto edit = addEntry(QStringLiteral("customer"), customer, afn, 5, QStringLiteral("debit"), at(2026, 3, 2),
                               QStringLiteral("sale_edit"), QStringLiteral("si-1"));

    const LedgerDetailBundle bundle = bundleOf({QStringLiteral("customer"), customer}, {sale, edit});

    // One read per table although two ledger rows, three lines and two products are involved.
    // Units are also read once, so the ids from the lines and those from the products have to be
    // gathered before the query runs.
    EXPECT_EQ(counter().readsOf(QStringLiteral("sales_invoice_items")), 1);
    EXPECT_EQ(counter().readsOf(QStringLiteral("products")), 1);
    EXPECT_EQ(counter().readsOf(QStringLiteral("units")), 1);
    // Three in all, which also shows that no table beyond those three was queried.
    EXPECT_EQ(counter().statements.size(), 3);
    ASSERT_EQ(bundle.saleItems.size(), 1);
    const std::vector<LedgerItemLine> expected{
        {QStringLiteral("Tea"), 10, 2, 20, QStringLiteral("Box")}, // its own unit
        {QStringLiteral("Sugar"), 5, 1, 5, QStringLiteral("pcs")}, // the product's base unit
        {QStringLiteral("Salt"), 5, 1, 5, std::nullopt},           // neither is known
    };
    EXPECT_EQ(bundle.saleItems.value(QStringLiteral("si-1")), expected);
    // Checked first, because two null results would pass the comparison that follows.
    ASSERT_NE(bundle.itemsFor(sale.referenceId.value()), nullptr);
    // Compares the pointers, not the contents: both rows must reach the same stored list.
    EXPECT_EQ(bundle.itemsFor(sale.referenceId.value()), bundle.itemsFor(edit.referenceId.value()));
}

// A sale's additional services are filed in purchaseItems under the sale's id. Which of them
// appear depends on whose statement is being read, so the same ledger row is fetched for two
// accounts.
TEST_F(LedgerDetailsTest, ServicesOfASaleListTheVendorsOwnInSortOrderOnTheirStatement)
{
    // Added with sort orders 2, 1 and 0, the reverse of the expected order, so lines returned in
    // insertion order would fail. This one has both a cost of 900 and an entry cost of 12.5 to
    // tell which is used.
    addService(QStringLiteral("sv-1"), QStringLiteral("si-9"), vendor, QStringLiteral("Transport"), 2, 900, 12.5, 2,
               QStringLiteral(" trip "));
    addService(QStringLiteral("sv-2"), QStringLiteral("si-9"), otherVendor, QStringLiteral("Packing"), 1, 40, std::nullopt, 1);
    addService(QStringLiteral("sv-3"), QStringLiteral("si-9"), vendor, QStringLiteral("Loading"), 3, 10, std::nullopt, 0);
    const auto row = addEntry(QStringLiteral("vendor"), vendor, afn, 55, QStringLiteral("credit"), at(2026, 3, 1),
                              QStringLiteral("sale_additional_service"), QStringLiteral("si-9"));

    struct Case {
        const char* name;
        LedgerAccountRef account;
        QStringList descriptions;
    };
    const Case cases[] = {
        {"the vendor's statement lists its own services",
         {QStringLiteral("vendor"), vendor},
         {QStringLiteral("Loading"), QStringLiteral("Transport")}},
        {"a customer's statement lists every service",
         {QStringLiteral("customer"), customer},
         {QStringLiteral("Loading"), QStringLiteral("Packing"), QStringLiteral("Transport")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ledger row stays the same and only the account changes, so any difference in the
        // list comes from the account.
        const LedgerDetailBundle bundle = bundleOf(c.account, {row});
        QStringList descriptions;
        for (const LedgerItemLine& line : bundle.purchaseItems.value(QStringLiteral("si-9")))
            descriptions << line.name;
        EXPECT_EQ(descriptions, c.descriptions);
        // One statement for either account: the vendor's shorter list costs no further query.
        EXPECT_EQ(counter().statements.size(), 1);
    }

    const LedgerDetailBundle bundle = bundleOf({QStringLiteral("vendor"), vendor}, {row});
    const auto lines = bundle.purchaseItems.value(QStringLiteral("si-9"));
    // Must stop the test on failure, since the lines are indexed below. Transport gives 12.5 × 2 =
    // 25 and keeps the blanks around its unit name; trimming is left to qtyWithUnit.
    ASSERT_EQ(lines.size(), 2u);
    // The entry cost wins over the cost; the total is qty × that price.
    EXPECT_EQ(lines[1], (LedgerItemLine{QStringLiteral("Transport"), 12.5, 2, 25, QStringLiteral(" trip ")}));
    // Has no entry cost, so the cost itself is the price: 10 × 3 = 30.
    EXPECT_EQ(lines[0], (LedgerItemLine{QStringLiteral("Loading"), 10, 3, 30, std::nullopt}));
}

// One cash statement mixes sale returns, purchase returns, a journal and expenses. Each kind has
// its own map in the bundle, keyed by the reference id, and each is loaded with one read however
// many rows ask for it.
TEST_F(LedgerDetailsTest, ReturnsVouchersAndExpensesExplainTheirRows)
{
    addUnit(QStringLiteral("u-kg"), QStringLiteral("kg"));
    addProduct(QStringLiteral("p-1"), QStringLiteral("u-kg"));
    // Only the product is given, with no unit set on the line, so the expected kg can only come
    // from the product's base unit.
    auto saleReturn = SalesReturnItemsCompanion::insert(QStringLiteral("sri-1"), QStringLiteral("sr-1"), QStringLiteral("Rice"));
    saleReturn.productId = QStringLiteral("p-1");
    saleReturn.quantity = 1.5;
    saleReturn.unitPrice = 4;
    saleReturn.lineTotal = 6;
    db().salesReturnItems().insert(saleReturn);
    auto purchaseReturn
        = PurchaseReturnItemsCompanion::insert(QStringLiteral("pri-1"), QStringLiteral("pr-1"), QStringLiteral("Flour"));
    purchaseReturn.productId = QStringLiteral("p-1");
    purchaseReturn.quantity = 2;
    purchaseReturn.unitPrice = 3;
    purchaseReturn.lineTotal = 6;
    db().purchaseReturnItems().insert(purchaseReturn);

    const QString cashCoa = addChartAccount(QStringLiteral("coa-cash"), QStringLiteral("1000"), at(2026, 1, 1));
    db().journalEntries().insert(JournalEntriesCompanion::insert(QStringLiteral("je-1"), tenant));
    auto debit = JournalLinesCompanion::insert(QStringLiteral("jl-1"), QStringLiteral("je-1"), cashCoa);
    debit.debit = 80;
    // Stored in an old wording. The bundle must return it with "Exchange Loss" turned into
    // "Journal Voucher (JV) Loss" and the rest of the text unchanged.
    debit.description = QStringLiteral("Reference# JV-7 - Exchange Loss on rates");
    db().journalLines().insert(debit);
    // The account coa-gone is never added and the line has no description. It must still be
    // listed, with a dash for the account name, so that the journal shows both of its sides.
    auto credit = JournalLinesCompanion::insert(QStringLiteral("jl-2"), QStringLiteral("je-1"), QStringLiteral("coa-gone"));
    credit.credit = 80;
    db().journalLines().insert(credit);

    db().expenseTypes().insert(ExpenseTypesCompanion::insert(QStringLiteral("et-1"), tenant, QStringLiteral("Rent")));
    auto expense = ExpensesCompanion::insert(QStringLiteral("ex-1"), tenant, QStringLiteral("et-1"), 100);
    expense.referenceNo = QStringLiteral("R-9");
    expense.employeeName = QStringLiteral("Wali");
    db().expenses().insert(expense);
    // Its type et-gone does not exist, so the expense itself is found but its category is not.
    db().expenses().insert(ExpensesCompanion::insert(QStringLiteral("ex-2"), tenant, QStringLiteral("et-gone"), 5));

    const QString cash = QStringLiteral("acc-cash-Main");
    // Two expense rows name ex-1 and ex-2, while the last has no reference id at all. That last
    // row must add nothing, which is why two expense details are expected from three expense rows.
    const std::vector<CurrencyLedgerEntry> rows{
        addEntry(QStringLiteral("cash"), cash, afn, 6, QStringLiteral("credit"), at(2026, 3, 1), QStringLiteral("sales_return"),
                 QStringLiteral("sr-1")),
        addEntry(QStringLiteral("cash"), cash, afn, 6, QStringLiteral("debit"), at(2026, 3, 2), QStringLiteral("purchase_return"),
                 QStringLiteral("pr-1")),
        addEntry(QStringLiteral("cash"), cash, afn, 80, QStringLiteral("debit"), at(2026, 3, 3),
                 QStringLiteral("exchange_journal"), QStringLiteral("je-1")),
        addEntry(QStringLiteral("cash"), cash, afn, 100, QStringLiteral("credit"), at(2026, 3, 4), QStringLiteral("expense"),
                 QStringLiteral("ex-1")),
        addEntry(QStringLiteral("cash"), cash, afn, 5, QStringLiteral("credit"), at(2026, 3, 4), QStringLiteral("expense"),
                 QStringLiteral("ex-2")),
        addEntry(QStringLiteral("cash"), cash, afn, 5, QStringLiteral("credit"), at(2026, 3, 5), QStringLiteral("expense")),
    };

    const LedgerDetailBundle bundle = bundleOf({QStringLiteral("cash"), cash}, rows);

    // The price comes before the quantity in an item line: 4 × 1.5 = 6.
    EXPECT_EQ(bundle.saleReturnItems.value(QStringLiteral("sr-1")),
              (std::vector<LedgerItemLine>{{QStringLiteral("Rice"), 4, 1.5, 6, QStringLiteral("kg")}}));
    // A purchase-return line names its product's base unit: it keeps none of its own.
    EXPECT_EQ(bundle.purchaseReturnItems.value(QStringLiteral("pr-1")),
              (std::vector<LedgerItemLine>{{QStringLiteral("Flour"), 3, 2, 6, QStringLiteral("kg")}}));
    // The credit comes before the debit in a journal line, so the line with a debit of 80 reads 0,
    // 80 and its counterpart reads 80, 0.
    EXPECT_EQ(bundle.journalLines.value(QStringLiteral("je-1")),
              (std::vector<LedgerJournalLine>{
                  {QStringLiteral("Chart 1000"), 0, 80, QStringLiteral("Reference# JV-7 - Journal Voucher (JV) Loss on rates")},
                  {QStringLiteral("—"), 80, 0, std::nullopt}}));
    // The expense was stored without a description, so the third value stays empty while the
    // employee and the reference number are filled.
    EXPECT_EQ(bundle.expenseDetails.value(QStringLiteral("ex-1")),
              (LedgerExpenseDetail{QStringLiteral("Rent"), QStringLiteral("Wali"), std::nullopt, QStringLiteral("R-9")}));
    // A missing type must give a dash, not drop the expense.
    EXPECT_EQ(bundle.expenseDetails.value(QStringLiteral("ex-2")).category, QStringLiteral("—"));
    EXPECT_EQ(bundle.expenseDetails.size(), 2);
    EXPECT_TRUE(bundle.saleItems.isEmpty());
    // No row here is a sale, so the sale lines must not be queried at all, not merely come back
    // empty.
    EXPECT_EQ(counter().readsOf(QStringLiteral("sales_invoice_items")), 0);
    EXPECT_EQ(counter().readsOf(QStringLiteral("journal_lines")), 1);
    EXPECT_EQ(counter().readsOf(QStringLiteral("coa_accounts")), 1);
    // Both expense ids are fetched in one statement, and so are their two type ids.
    EXPECT_EQ(counter().readsOf(QStringLiteral("expenses")), 1);
    EXPECT_EQ(counter().readsOf(QStringLiteral("expense_types")), 1);
}

// A look-up with no ids to search for must return empty without sending a statement. This covers
// rows that lack a reference, rows of a kind that has no details, blank unit ids and an account
// type that has no invoices.
TEST_F(LedgerDetailsTest, NoQueryRunsForAnEmptyIdSet)
{
    // Of a kind that has details, but with no reference id to look them up by.
    const auto bare = addEntry(QStringLiteral("customer"), customer, afn, 10, QStringLiteral("debit"), at(2026, 3, 1),
                               QStringLiteral("sales_invoice"));
    // The opposite case: there is a reference id, but the bundle loads nothing for a customer
    // payment.
    const auto payment = addEntry(QStringLiteral("customer"), customer, afn, 10, QStringLiteral("credit"), at(2026, 3, 2),
                                  QStringLiteral("customer_payment"), QStringLiteral("pay-1"));

    const LedgerDetailBundle bundle = bundleOf({QStringLiteral("customer"), customer}, {bare, payment});
    EXPECT_TRUE(bundle.empty());
    // On failure the statements are printed, which shows directly which look-up ran when it should
    // not have.
    EXPECT_TRUE(counter().statements.isEmpty()) << counter().statements.join(QStringLiteral("\n")).toStdString();

    // The check above does not stop the test when it fails. Clearing here keeps a statement from
    // the bundle from being blamed on the calls below.
    counter().statements.clear();
    EXPECT_TRUE(fetchSaleInvoiceNumbers(counted(), {bare, payment}).isEmpty());
    // A missing id and an empty string both count as no unit id, so neither may reach the query.
    EXPECT_TRUE(resolveUnitNames(counted(), {std::nullopt, QString()}, {std::nullopt}).byUnitId.isEmpty());
    // The account type alone settles this: a cash account has no information invoices, so nothing
    // needs to be read.
    EXPECT_TRUE(fetchInfoInvoices(counted(), tenant, {QStringLiteral("cash"), QStringLiteral("acc-cash")}, {}).empty());
    EXPECT_TRUE(counter().statements.isEmpty()) << counter().statements.join(QStringLiteral("\n")).toStdString();
}

// Maps each sale's id to its number for the rows that refer to sales. Three rows name two invoices
// between them, and si-2 is named by a service and by an edit, yet one statement must fetch
// everything.
TEST_F(LedgerDetailsTest, SaleNumbersComeFromTheInvoicesBehindSaleRows)
{
    addSalesInvoice(QStringLiteral("si-1"), customer, QStringLiteral("INV-1"), 10, at(2026, 3, 1));
    addSalesInvoice(QStringLiteral("si-2"), customer, QStringLiteral("INV-2"), 10, at(2026, 3, 1));
    const std::vector<CurrencyLedgerEntry> rows{
        addEntry(QStringLiteral("customer"), customer, afn, 10, QStringLiteral("debit"), at(2026, 3, 1),
                 QStringLiteral("sales_invoice"), QStringLiteral("si-1")),
        addEntry(QStringLiteral("vendor"), vendor, afn, 4, QStringLiteral("credit"), at(2026, 3, 1),
                 QStringLiteral("sale_additional_service"), QStringLiteral("si-2")),
        addEntry(QStringLiteral("customer"), customer, afn, 10, QStringLiteral("debit"), at(2026, 3, 1),
                 QStringLiteral("sale_edit"), QStringLiteral("si-2")),
    };
    // Only the look-up is to be counted, so the list starts empty here as well.
    counter().statements.clear();
    const auto numbers = fetchSaleInvoiceNumbers(counted(), rows);
    EXPECT_EQ(numbers,
              (QHash<QString, QString>{{QStringLiteral("si-1"), QStringLiteral("INV-1")},
                                       {QStringLiteral("si-2"), QStringLiteral("INV-2")}}));
    EXPECT_EQ(counter().statements.size(), 1);
}

// An information invoice belongs to the account but is not named by any of its ledger rows; the
// caller passes the ids that are named. Each seeded customer invoice other than si-open fails
// exactly one condition: it is cancelled, named, or someone else's.
TEST_F(LedgerDetailsTest, InformationInvoicesAreThoseTheLedgerNeverNames)
{
    addSalesInvoice(QStringLiteral("si-open"), customer, QStringLiteral("INV-1"), 10, at(2026, 3, 1));
    addSalesInvoice(QStringLiteral("si-cancelled"), customer, QStringLiteral("INV-2"), 10, at(2026, 3, 2),
                    QStringLiteral("cancelled"));
    addSalesInvoice(QStringLiteral("si-named"), customer, QStringLiteral("INV-3"), 10, at(2026, 3, 3));
    addSalesInvoice(QStringLiteral("si-other"), QStringLiteral("acc-someone"), QStringLiteral("INV-4"), 10, at(2026, 3, 3));
    // Cancelled like si-cancelled, but on the vendor's side, where the status does not exclude it.
    // Its currency is set so that the full comparison at the end covers that value too.
    addPurchaseInvoice(QStringLiteral("pi-cancelled"), vendor, QStringLiteral("P-1"), 70, at(2026, 3, 4),
                       QStringLiteral("cancelled"), usd);
    addPurchaseInvoice(QStringLiteral("pi-named"), vendor, QStringLiteral("P-2"), 70, at(2026, 3, 4));

    struct Case {
        const char* name;
        LedgerAccountRef account;
        QSet<QString> named;
        QStringList ids;
    };
    // The cash case passes the customer's id on purpose. Invoices exist for that id, so an empty
    // list shows that the account type decides, not the lack of data.
    const Case cases[] = {
        {"a customer's cancelled and named invoices are left out",
         {QStringLiteral("customer"), customer},
         {QStringLiteral("si-named")},
         {QStringLiteral("si-open")}},
        {"a vendor's invoices are listed whatever their status",
         {QStringLiteral("vendor"), vendor},
         {QStringLiteral("pi-named")},
         {QStringLiteral("pi-cancelled")}},
        {"a cash account has none", {QStringLiteral("cash"), customer}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList ids;
        for (const LedgerInfoInvoice& invoice : fetchInfoInvoices(db(), tenant, c.account, c.named))
            ids << invoice.invoiceId;
        EXPECT_EQ(ids, c.ids);
    }
    // With nothing named, both of the vendor's invoices come back, including pi-named, which the
    // case above left out.
    const auto invoices = fetchInfoInvoices(db(), tenant, {QStringLiteral("vendor"), vendor}, {});
    ASSERT_EQ(invoices.size(), 2u);
    // Found by id because the two invoices share a date, so the test does not rely on which comes
    // first.
    const auto cancelled = std::find_if(invoices.begin(), invoices.end(),
                                        [](const auto& i) { return i.invoiceId == QLatin1String("pi-cancelled"); });
    EXPECT_EQ(*cancelled,
              (LedgerInfoInvoice{usd, at(2026, 3, 4), QStringLiteral("pi-cancelled"), QStringLiteral("P-1"),
                                 QStringLiteral("purchase_invoice"), 70}));
}

// Fixes the label for a reference type. Known types look up a translation key and fall back to a
// fixed English text, or for customer credit to the key itself; other types are turned into words.
TEST(LedgerTexts, ModuleLabels)
{
    const LedgerTranslate translated = translateWith({{QStringLiteral("refTypePayment"), QStringLiteral("پرداخت")},
                                                      {QStringLiteral("refTypeCustomerCredit"), QStringLiteral("Credit note")},
                                                      {QStringLiteral("refTypeManual"), QStringLiteral("Manual")}});
    // Returns every key unchanged, which is how the label function can tell that a translation is
    // missing.
    const LedgerTranslate bare = translateWith({});
    const LedgerTranslate advance = translateWith({{QStringLiteral("refTypeEmployeeAdvance"), QStringLiteral("پیشکی کارمند")}});
    // The keys are not uniform: acquisition and depreciation use plain asset keys, while the
    // maintenance reversal uses one with the refType prefix.
    const LedgerTranslate asset = translateWith({{QStringLiteral("assetAcquisition"), QStringLiteral("تملک دارایی")},
                                                 {QStringLiteral("assetDepreciation"), QStringLiteral("استهلاک دارایی")},
                                                 {QStringLiteral("refTypeAssetMaintenanceReversal"), QStringLiteral("برگشت ترمیم دارایی")}});
    struct Case {
        const char* name;
        // Points at one of the functions above, which must outlive the table of cases.
        const LedgerTranslate* translate;
        std::optional<QString> type;
        QString expected;
    };
    // For a type with no rule of its own, the text is split at underscores, empty pieces are
    // dropped and only the first letter of each piece is raised: stock__count_ gives "Stock Count"
    // and stock_IN keeps its capitals as "Stock IN". Fixed English texts come before this rule, so
    // payroll reads "Salary Payment" and not "Payroll". A missing type gives a dash when nothing
    // is translated.
    const Case cases[] = {
        {"a translated type", &translated, QStringLiteral("customer_payment"), QStringLiteral("پرداخت")},
        {"an untranslated type falls back to English", &bare, QStringLiteral("vendor_refund_payment"), QStringLiteral("Refund")},
        {"an exchange journal", &bare, QStringLiteral("exchange_journal"), QStringLiteral("Journal Voucher (JV)")},
        {"customer credit types", &translated, QStringLiteral("customer_credit_note"), QStringLiteral("Credit note")},
        {"customer credit without a translation shows its key", &bare, QStringLiteral("customer_credit"),
         QStringLiteral("refTypeCustomerCredit")},
        {"other types read as words", &bare, QStringLiteral("bank_fee"), QStringLiteral("Bank Fee")},
        {"the rest of a word is kept", &bare, QStringLiteral("stock_IN"), QStringLiteral("Stock IN")},
        {"empty pieces are dropped", &bare, QStringLiteral("stock__count_"), QStringLiteral("Stock Count")},
        {"no type without a translation", &bare, std::nullopt, QStringLiteral("—")},
        {"an empty type translated", &translated, QString(), QStringLiteral("Manual")},
        {"a salary advance", &advance, QStringLiteral("employee_advance"), QStringLiteral("پیشکی کارمند")},
        {"a salary advance without a translation", &bare, QStringLiteral("employee_advance"), QStringLiteral("Employee Advance")},
        {"a salary payment", &bare, QStringLiteral("payroll"), QStringLiteral("Salary Payment")},
        {"an asset acquisition", &asset, QStringLiteral("asset_acquisition"), QStringLiteral("تملک دارایی")},
        {"an asset depreciation", &asset, QStringLiteral("asset_depreciation"), QStringLiteral("استهلاک دارایی")},
        {"an asset disposal without a translation", &bare, QStringLiteral("asset_disposal"), QStringLiteral("Asset Disposal")},
        {"a maintenance taken back", &asset, QStringLiteral("asset_maintenance_reversal"), QStringLiteral("برگشت ترمیم دارایی")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ledgerModuleLabelFor(*c.translate, c.type), c.expected) << c.name;
}

// Fixes how a stored description is shown. Blank text falls back to the module label, and known
// stored wordings are put into the reader's language when a translation exists. Text that matches
// no pattern is kept, apart from blanks at its ends.
TEST(LedgerTexts, DescriptionsAndStoredExchangeTexts)
{
    // The loss text names {to} before {from}, so the values must be filled in by name and not by
    // position.
    const LedgerTranslate translated
        = translateWith({{QStringLiteral("exchangeGainFromTo"), QStringLiteral("سود تبادله از {from} به {to}")},
                         {QStringLiteral("exchangeLossFromTo"), QStringLiteral("Loss {to} <- {from}")},
                         {QStringLiteral("refTypePayment"), QStringLiteral("Payment")},
                         {QStringLiteral("journalSale"), QStringLiteral("فروش")},
                         {QStringLiteral("chartAccount1000"), QStringLiteral("صندوق نقدی")}});
    const LedgerTranslate bare = translateWith({});
    // Exchange wordings are recognised only on rows of this type; the same sentence on a bank
    // deposit is left alone.
    const std::optional<QString> jv = QStringLiteral("exchange_journal");
    struct Case {
        const char* name;
        const LedgerTranslate* translate;
        std::optional<QString> description;
        std::optional<QString> type;
        QString expected;
    };
    // In "Exchange loss from A to B to C" the first group takes as little as it can, so from is A
    // and to is "B to C", giving "Loss B to C <- A". Patterns must cover the whole text in the
    // same case, so a leading "Note:" or a small e leaves it as stored. In "Sale - INV-7 (Cash)"
    // the words are translated and the invoice number is kept.
    const Case cases[] = {
        {"blanks only read as the module", &translated, QStringLiteral("   "), QStringLiteral("customer_payment"),
         QStringLiteral("Payment")},
        {"a description is trimmed", &bare, QStringLiteral("  Cash in "), QStringLiteral("bank_deposit"),
         QStringLiteral("Cash in")},
        {"a stored English gain in the reader's language", &translated, QStringLiteral("Exchange gain from USD to AFN"), jv,
         QStringLiteral("سود تبادله از USD به AFN")},
        {"without its translation the stored text stays", &bare, QStringLiteral("Exchange gain from USD to AFN"), jv,
         QStringLiteral("Exchange gain from USD to AFN")},
        {"a stored Pashto loss", &translated, QStringLiteral("د تبادلې تاوان له EUR څخه AFN ته"), jv,
         QStringLiteral("Loss AFN <- EUR")},
        {"the first group is the shortest", &translated, QStringLiteral("Exchange loss from A to B to C"), jv,
         QStringLiteral("Loss B to C <- A")},
        {"the old reference wording is upgraded first", &translated, QStringLiteral("Reference# JV-7 - Exchange Loss on rates"),
         jv, QStringLiteral("Reference# JV-7 - Journal Voucher (JV) Loss on rates")},
        {"patterns match the whole text only", &translated, QStringLiteral("Note: Exchange gain from USD to AFN"), jv,
         QStringLiteral("Note: Exchange gain from USD to AFN")},
        {"patterns are case-sensitive", &translated, QStringLiteral("exchange gain from USD to AFN"), jv,
         QStringLiteral("exchange gain from USD to AFN")},
        {"other rows keep their stored text", &translated, QStringLiteral("Exchange gain from USD to AFN"),
         QStringLiteral("bank_deposit"), QStringLiteral("Exchange gain from USD to AFN")},
        {"what a sale's posting wrote reads in the reader's language", &translated, QStringLiteral("Sale - INV-7 (Cash)"),
         QStringLiteral("sales_invoice"), QStringLiteral("فروش - INV-7 (صندوق نقدی)")},
        {"without its translation the posting's words stay", &bare, QStringLiteral("Sale - INV-7 (Cash)"),
         QStringLiteral("sales_invoice"), QStringLiteral("Sale - INV-7 (Cash)")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ledgerDescriptionLabel(*c.translate, c.description, c.type), c.expected) << c.name;
}

// Whole quantities are written without decimals and others with two. The unit is trimmed, and a
// blank one leaves no trailing space.
TEST(LedgerTexts, QuantityWithUnit)
{
    struct Case {
        std::optional<QString> unit;
        double qty;
        QString expected;
    };
    // Whether decimals appear depends on the quantity before rounding: -0.001 is not whole, so it
    // gives "0.00", while -0.0 is whole and gives "0". The double nearest to 1.005 lies just below
    // it, so rounding the binary value would give 1.00 instead of 1.01. Large numbers get neither
    // grouping nor an exponent.
    const Case cases[] = {
        {QStringLiteral("  pcs "), 3, QStringLiteral("3 pcs")},
        {std::nullopt, 2.5, QStringLiteral("2.50")},
        {QString(), 1, QStringLiteral("1")},
        {QStringLiteral("kg"), 0.333, QStringLiteral("0.33 kg")},
        {QStringLiteral(" "), -2, QStringLiteral("-2")},
        {QStringLiteral("m"), 1234567, QStringLiteral("1234567 m")},
        // A typed half cent rounds up as written, and a dust of minus is no "-0.00".
        {QStringLiteral("kg"), 1.005, QStringLiteral("1.01 kg")},
        {std::nullopt, -0.001, QStringLiteral("0.00")},
        {std::nullopt, -2.5, QStringLiteral("-2.50")},
        {std::nullopt, -0.0, QStringLiteral("0")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtyWithUnit(c.unit, c.qty), c.expected) << c.qty;
}

} // namespace

} // namespace ledger_line_details_test
