#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// What the purchase report tabs are narrowed by; none means all.
struct PurchaseReportFilter {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    std::optional<QString> supplierId;
    std::optional<QString> supplierGroupId;
    std::optional<QString> warehouseId;
    std::optional<QString> categoryId;
    std::optional<QString> productId;
    std::optional<QString> returnReason;
};

// One day of the purchase summary, or the summary's totals; amounts in the base currency.
struct PurchaseSummaryDay {
    QString day; // "2025-03-05", the local calendar day
    qint64 invoices = 0;
    qint64 suppliers = 0; // invoices without a supplier add none
    double quantity = 0;  // base units
    double gross = 0;
    double discount = 0;
    double tax = 0;
    double net = 0;
    double returns = 0;

    bool operator==(const PurchaseSummaryDay&) const = default;
};

struct PurchaseSummary {
    std::vector<PurchaseSummaryDay> days; // a day with a purchase invoice each, latest first
    PurchaseSummaryDay totals;            // suppliers: the sum of the daily counts
};

// The period's purchasing by day, summed by SQL: the invoices (with a category, the whole
// invoices that hold a line of it), the base units of their lines (only that category's) and the
// returns that are not cancelled, narrowed by the warehouse of their purchase and by the category
// of their lines like the invoices. Returns of a day without invoices have no row.
PurchaseSummary loadPurchaseSummary(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& filter);

// One purchase line read as an order line: every purchase is its own order, received in full.
struct PurchaseOrderLine {
    QString orderNumber;
    QDateTime date;
    QString supplier; // "—" without an account
    QString item;
    double quantity = 0; // base units
    double unitPrice = 0; // per unit of the line's own unit, base currency
    double total = 0;

    bool operator==(const PurchaseOrderLine&) const = default;
};

// The period's purchase lines newest first.
std::vector<PurchaseOrderLine> loadPurchaseOrderLines(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& filter);

// One page of a list of purchase lines: where it starts, how long it is and the column it is
// sorted by (none: newest invoice first); lines that tie keep the order they were stored in.
template <typename Column>
struct PurchaseLinePage {
    int offset = 0;
    int limit = 15;
    std::optional<Column> sortBy;
    bool ascending = true;
};

// The columns the order lines can be sorted by.
enum class PurchaseOrderColumn { number, date, supplier, item, quantity, unitPrice, total };

// What the period's order lines add up to.
struct PurchaseOrderTotals {
    qint64 lines = 0;
    double quantity = 0; // base units
    double total = 0;

    bool operator==(const PurchaseOrderTotals&) const = default;
};
PurchaseOrderTotals loadPurchaseOrderTotals(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& filter);
// One page of the period's order lines, as loadPurchaseOrderLines gives them in its order.
std::vector<PurchaseOrderLine> loadPurchaseOrderPage(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& filter,
                                                     const PurchaseLinePage<PurchaseOrderColumn>& page);

// One returned line of a purchase return that is not cancelled.
struct PurchaseReturnReportLine {
    QString returnNumber;
    QDateTime date;
    QString supplier;       // the name stored on the return, "—" without one
    QString originalNumber; // "—" without one
    QString item;
    double quantity = 0;    // as returned, in the unit of the purchase line
    double amount = 0;      // base currency, at the return's stored rate
    QString reason;         // "—" without one; an empty reason stays empty

    bool operator==(const PurchaseReturnReportLine&) const = default;
};

// The period's returned lines newest first; a warehouse keeps the returns of purchases made in it.
std::vector<PurchaseReturnReportLine> loadPurchaseReturnLines(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& filter);

// The distinct reasons of the tenant's purchase returns, cancelled ones too, ascending.
std::vector<QString> loadPurchaseReturnReasons(AppDatabase& db, const QString& tenantId);

// One supplier's purchasing in the period; amounts in the base currency.
struct PurchaseSupplierRow {
    std::optional<QString> supplierId; // none: the invoices without a supplier
    QString name;                      // "—" without an account
    qint64 invoices = 0;
    qint64 products = 0; // distinct products bought, whatever group the supplier is in
    double total = 0;
    double discount = 0;
    double tax = 0;
    double paid = 0;

    // What is still owed: an overpaid invoice offsets another's balance, never below 0.
    double outstanding() const;
    // What was paid beyond the invoices' totals, 0 when nothing was.
    double overpaid() const;
    bool operator==(const PurchaseSupplierRow&) const = default;
};

// The period's invoices per supplier, largest total first; a supplier group keeps its
// suppliers' invoices only.
std::vector<PurchaseSupplierRow> loadPurchasesBySupplier(AppDatabase& db, const QString& tenantId,
                                                         const PurchaseReportFilter& filter);

// One purchase line with what was returned of it; amounts in the base currency.
struct PurchaseProductSupplierLine {
    QString invoiceNumber;
    QDateTime date;
    QString supplier; // "—" without an account
    QString product;
    QString category; // "—" without one
    QString batches;  // the lots this purchase created, joined by ","; empty: none
    double unitPrice = 0;
    double quantity = 0; // in the line's unit
    double baseQuantity = 0;
    double gross = 0;
    double discount = 0;
    // This line's part of the returns of its product from its invoice.
    double returnedQuantity = 0;
    double returnedAmount = 0;

    double net() const { return gross - discount - returnedAmount; }
    // Net per unit of the line; 0 for a quantity of 0.
    double averagePrice() const;
    bool operator==(const PurchaseProductSupplierLine&) const = default;
};

// The period's purchase lines newest first, each with its share of the returns (not cancelled,
// made whenever) of its product from its invoice: lines of one product on one invoice share
// them by their base quantities.
std::vector<PurchaseProductSupplierLine> loadPurchasesByProductSupplier(AppDatabase& db, const QString& tenantId,
                                                                        const PurchaseReportFilter& filter);

// The columns the lines by product and supplier can be sorted by.
enum class PurchaseProductSupplierColumn {
    number,
    date,
    supplier,
    product,
    category,
    batches,
    unitPrice,
    discount,
    returnedQuantity,
    returnedAmount,
    averagePrice,
    gross,
    net
};

// What the period's lines by product and supplier add up to, their returns shared as above.
struct PurchaseProductSupplierTotals {
    qint64 lines = 0;
    double gross = 0;
    double net = 0;

    bool operator==(const PurchaseProductSupplierTotals&) const = default;
};
PurchaseProductSupplierTotals loadPurchaseProductSupplierTotals(AppDatabase& db, const QString& tenantId,
                                                                const PurchaseReportFilter& filter);
// One page of the lines by product and supplier, each with its batches and its share of the
// returns, as loadPurchasesByProductSupplier gives them in its order.
std::vector<PurchaseProductSupplierLine>
loadPurchaseProductSupplierPage(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& filter,
                                const PurchaseLinePage<PurchaseProductSupplierColumn>& page);

// One product's purchasing in the period; amounts in the base currency.
struct PurchaseProductRow {
    QString productId;
    QString name;
    QString code;                // SKU, else barcode, else the id's short code
    QString category;            // "—" without one
    double quantity = 0;         // base units
    double amount = 0;           // before line discounts
    double returnedQuantity = 0; // as returned, in the unit of the lines returned from
    double returnedAmount = 0;

    double net() const { return amount - returnedAmount; }
    // Per base unit; 0 for a quantity of 0.
    double averagePrice() const;
    bool operator==(const PurchaseProductRow&) const = default;
};

// The period's purchases per product, largest amount first, less the returns (not cancelled)
// of those purchases: a return of a purchase made before the period, from another supplier or
// into another warehouse than the chosen ones belongs to other goods and is left out.
std::vector<PurchaseProductRow> loadPurchasesByProduct(AppDatabase& db, const QString& tenantId,
                                                       const PurchaseReportFilter& filter);

// One line of a purchase invoice with what it cost landed; costs per base unit, base currency.
struct LandedCostLine {
    QDateTime date; // of its latest transit receipt, else of the invoice
    QString item;
    double buyUnitCost = 0;
    double landedUnitCost = 0; // as the receipts stored it
    double quantity = 0;       // in the line's unit
    double receivedQuantity = 0;
    double unitFactor = 1;
    QString description; // transit numbers, expense texts and notes, each once, joined by " · "

    // The transit expense per base unit; a receipt costed below the buy price adds none.
    double expensePerUnit() const;
    double remainingQuantity() const;
    bool operator==(const LandedCostLine&) const = default;
};

// The lines of the tenant's purchase invoice in stored order, their costs averaged over their
// transit receipts by received base quantity: four reads whatever the number of transits.
std::vector<LandedCostLine> loadLandedCost(AppDatabase& db, const QString& tenantId, const QString& invoiceId);

// The tenant's purchase invoices that are not cancelled, newest first, for a picker.
struct PurchaseInvoiceChoice {
    QString id;
    QString number;
    std::optional<QString> supplierId;
    QDateTime date;

    bool operator==(const PurchaseInvoiceChoice&) const = default;
};
std::vector<PurchaseInvoiceChoice> loadPurchaseInvoiceChoices(AppDatabase& db, const QString& tenantId);
