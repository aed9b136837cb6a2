#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class AppDatabase;

// What the sales report tabs are narrowed by; none means all. The customer may be the walk-in
// marker "__walkin__" (a sale without a customer).
struct SalesReportFilter {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    std::optional<QString> warehouseId;
    std::optional<QString> customerId;
    std::optional<QString> salespersonId;
    std::optional<QString> categoryId;
    // "paid", "partial", "unpaid" or "cancelled"; none leaves cancelled invoices out.
    std::optional<QString> paymentStatus;
    std::optional<QString> productId;
    std::optional<QString> returnReason;
    std::optional<QString> customerGroupId;
    std::optional<QString> brandId;
    std::optional<QString> vendorId;
    // The invoices' own currency: amounts as stored, none converted.
    std::optional<QString> currencyId;
};

// The margin of a profit over net sales in per cent; net sales within 0.0001 of zero give 0.
double salesMarginPercent(double profit, double netSales);

// One day of the sales summary, or the summary's totals; amounts in the base currency.
struct SalesSummaryDay {
    QString day; // "2025-03-05", the local calendar day
    qint64 invoices = 0;
    qint64 customers = 0; // walk-in sales of a day count as one
    double grossSales = 0;
    double discount = 0;
    double returns = 0; // what came back less what exchanges handed out
    double netSales = 0;
    double tax = 0;
    double total = 0;
    double costOfSales = 0;
    double grossProfit = 0;
    double margin = 0;

    bool operator==(const SalesSummaryDay&) const = default;
};

struct SalesSummary {
    std::vector<SalesSummaryDay> days; // latest day first
    SalesSummaryDay totals;            // customers: the sum of the daily counts
};

// The period's sales by day: the invoices, their lines, the returns, the cost of goods sold
// from the stock movements and the services sold, each summed by SQL per day; cancelled
// invoices and returns never count.
// The whole local days come from the kept per-day totals, sliced by the warehouse, customer,
// seller and category chosen; their returns too, but with a category chosen.
SalesSummary loadSalesSummary(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter);
// The same read from every invoice, line, return and movement of the period.
SalesSummary loadSalesSummaryFromRows(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter);

// One invoice of the sales invoice report; amounts in the base currency.
struct SalesInvoiceReportRow {
    QString invoiceId;
    QString invoiceNumber;
    QDateTime date;
    std::optional<QString> customerId;
    QString customerName; // the walk-in label without an account
    QString salesperson;  // "—" without one
    QString status;
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    double paid = 0;
    double due = 0;  // never below 0
    double net = 0;  // 0 for a cancelled invoice
    double cost = 0; // its movements' and its services' cost
    double profit = 0;
    double margin = 0;

    bool operator==(const SalesInvoiceReportRow&) const = default;
};

// The period's invoices newest first with what is due and their profit. The walk-in label is
// bound as a value.
std::vector<SalesInvoiceReportRow> loadSalesInvoiceReport(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                          const QString& walkInLabel);

// What the invoice tab adds up over the whole period; profit is net less cost.
struct SalesInvoiceTotals {
    qint64 invoices = 0;
    double total = 0, paid = 0, due = 0, net = 0, cost = 0;
    bool operator==(const SalesInvoiceTotals&) const = default;
};
// Without a payment status chosen, from the kept per-customer totals.
SalesInvoiceTotals loadSalesInvoiceTotals(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter);
SalesInvoiceTotals loadSalesInvoiceTotalsFromRows(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter);

// The orders the invoice tab can be read in, one per column; ties by the invoice id.
enum class SalesInvoiceSort { Number, Date, CustomerCode, CustomerName, Salesperson, Subtotal, Discount, Tax, Total, Paid, Due, Cost, Profit, Margin };
struct SalesInvoicePageRequest {
    SalesInvoiceSort sort = SalesInvoiceSort::Date;
    bool ascending = false;
    int offset = 0;
    int limit = 15;
};
// One page of the invoice tab's rows in that order, with the costs of its invoices only.
std::vector<SalesInvoiceReportRow> loadSalesInvoicePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                        const QString& walkInLabel, const SalesInvoicePageRequest& request);

// One invoice currency of the period's sales: its code ("BASE" for invoices without a currency
// or with one not found), symbol, invoice count, the plain average of the stored rates, and the
// total in that currency and in the base currency (each invoice at its own rate).
struct SalesByCurrencyRow {
    QString code;
    QString symbol;
    qint64 invoices = 0;
    double rate = 1;
    double nativeTotal = 0;
    double baseTotal = 0;

    bool operator==(const SalesByCurrencyRow&) const = default;
};

// Largest base total first; cancelled invoices never count. Whole days of the period are read
// from the kept per-currency totals.
std::vector<SalesByCurrencyRow> loadSalesByCurrency(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter);
// The same read from every invoice of the period, the figures the kept totals must give.
std::vector<SalesByCurrencyRow> loadSalesByCurrencyFromRows(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter);

// One sales return: its lines' product names and their quantity in base units (each line at its
// unit's factor), the base unit named when all its lines share one; the amount in the base
// currency.
struct SalesReturnRow {
    QString returnId;
    QString returnNumber;
    QDateTime date;
    std::optional<QString> invoiceNumber;
    QString customerName; // the walk-in label without a stored name
    QStringList items;
    double quantity = 0;
    std::optional<QString> unit;
    double amount = 0;
    std::optional<QString> reason;

    bool operator==(const SalesReturnRow&) const = default;
};

// The period's returns newest first, not cancelled ones; a product keeps the returns with a
// line of it and all their lines.
std::vector<SalesReturnRow> loadSalesReturns(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                             const QString& walkInLabel);

// One customer of the period, or all walk-in sales together; amounts in the base currency.
struct SalesByCustomerRow {
    std::optional<QString> customerId; // none: the walk-in row
    QString name;                      // the walk-in label without an account
    qint64 invoices = 0;
    double quantity = 0; // base units
    double grossSales = 0;
    double discount = 0;
    double returns = 0;
    double netSales = 0;
    double cost = 0;
    double grossProfit = 0;
    double margin = 0;
    double paid = 0;
    double outstanding = 0; // each invoice's due, none below 0

    bool operator==(const SalesByCustomerRow&) const = default;
};

// Largest total first (then by customer id). A group keeps only its customers; the returns of the
// chosen customer in the period count in full whoever sold. A customer who bought nothing in the
// period but returned goods in it has a row too, but with a seller chosen. Whole days of the
// period are read from the kept per-customer totals.
std::vector<SalesByCustomerRow> loadSalesByCustomer(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                    const QString& walkInLabel);
// The same read from every invoice of the period, the figures the kept totals must give.
std::vector<SalesByCustomerRow> loadSalesByCustomerFromRows(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                            const QString& walkInLabel);

// One product sold in the period; quantities in base units, amounts in the base currency.
struct SalesByProductRow {
    QString productId;
    QString code; // its SKU, else its barcode, else the short form of its id
    QString name;
    QString category; // "—" without one
    double quantity = 0;
    double salesAmount = 0;
    double discount = 0;
    // What came back less what exchanges handed out, which they sold.
    double returnedQuantity = 0;
    double returnedAmount = 0;
    double netSales = 0; // sales less line discounts and returns
    double cost = 0;
    double grossProfit = 0;
    double margin = 0;

    bool operator==(const SalesByProductRow&) const = default;
};

// Largest sales amount first (then by product id); a chosen warehouse narrows sales, returns and
// cost alike. A product that sold nothing in the period but came back, went out in exchange or
// moved its cost has a row too, so the rows add up as the profit and loss. Whole days of the
// period are read from the kept per-product totals.
std::vector<SalesByProductRow> loadSalesByProduct(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter);
// The same read from every line and movement of the period, the figures the kept totals must give.
std::vector<SalesByProductRow> loadSalesByProductFromRows(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter);

// One invoice line of the period with what was returned and what it cost; amounts in the base
// currency, the quantity in the line's unit.
struct SalesLineReportRow {
    QString invoiceId;
    QString invoiceNumber;
    QDateTime date;
    QString customerName;
    QString productId;
    QString productName;
    QString category; // "—" without one
    std::optional<QString> batches; // the batch numbers joined by ","
    double quantity = 0;
    QString unit; // empty without one
    double price = 0;
    double discount = 0;
    double returned = 0;
    double cost = 0;
    double netSales = 0;
    double profit = 0;

    bool operator==(const SalesLineReportRow&) const = default;
};

// Newest invoice first. The returns and the cost of a product on an invoice are shared by its
// lines of that product in proportion to their base quantity; only the listed invoices' returns
// and movements are read.
std::vector<SalesLineReportRow> loadSalesLineReport(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                    const QString& walkInLabel);

// One service invoice; amounts in the base currency.
struct ServiceInvoiceReportRow {
    QString invoiceNumber;
    QDateTime date;
    QString customerName;
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    double paid = 0;
    double due = 0; // never below 0

    bool operator==(const ServiceInvoiceReportRow&) const = default;
};

// Read in sales_report_services.h.

// One line of a service invoice; amounts in the base currency.
struct ServiceRevenueRow {
    QDateTime date;
    QString serviceName;
    std::optional<QString> unitId;
    QString unit; // "—" without one
    double rate = 0;
    double quantity = 0;
    QString invoiceNumber;
    QString customerName;
    double amount = 0;

    bool operator==(const ServiceRevenueRow&) const = default;
};

// Read in sales_report_services.h.

// One additional service sold on an invoice. Cost and price are per unit, in the base currency
// or, with a currency chosen, as stored; what is owed to the vendor stays in the currency it was
// entered in.
struct AdditionalServiceRow {
    QString description;
    std::optional<QString> unit;
    double quantity = 0;
    double cost = 0;
    double price = 0;
    double owed = 0; // quantity times the entered cost
    QString owedCode; // that cost's currency code, the base code when none is known
    QString vendor;   // "—" without one
    QString customerName;
    QString invoiceNumber;

    bool operator==(const AdditionalServiceRow&) const = default;
};

// Read in sales_report_services.h.
