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

// One returned line of a purchase return that is not cancelled.
struct PurchaseReturnLine {
    QString returnNumber;
    QDateTime date;
    QString supplier;       // the name stored on the return, "—" without one
    QString originalNumber; // "—" without one
    QString item;
    double quantity = 0;    // as returned, in the unit of the purchase line
    double amount = 0;      // base currency, at the return's stored rate
    QString reason;         // "—" without one; an empty reason stays empty

    bool operator==(const PurchaseReturnLine&) const = default;
};

// The period's returned lines newest first; a warehouse keeps the returns of purchases made in it.
std::vector<PurchaseReturnLine> loadPurchaseReturnLines(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& filter);

// The distinct reasons of the tenant's purchase returns, cancelled ones too, ascending.
std::vector<QString> loadPurchaseReturnReasons(AppDatabase& db, const QString& tenantId);
