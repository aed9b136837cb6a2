#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// The purchase lines summed per tenant, day, warehouse of their invoice and category of their
// product: the number of lines, their base units, their stored totals, gross amounts and line
// discounts in the base currency (at the invoice's rate, a missing rate 1). A day is a whole day
// after the offset from UTC that the system's time zone had when the table was made (kept in
// every row, so a reader in another zone knows not to take them for its local days); a line whose
// product is gone is kept apart, as the reports that join the products leave it out, and a line
// without its invoice counts nowhere. Local derived data kept by triggers in the transaction of
// every change, whoever writes; not in the registry, so never synchronised or exported.
inline const QString kPurchaseLineDayTotalsTable = QStringLiteral("purchase_line_day_totals");

// The same lines summed per tenant, warehouse, supplier, product and the name they were bought
// under, per kept day (span 0, the day as above) and per month of those days (span 1, the month as
// yyyymm): a period's purchases per product or supplier read whole months and the days beside them.
inline const QString kPurchaseProductDayTotalsTable = QStringLiteral("purchase_product_day_totals");

// The same lines per tenant, warehouse, product and name, per kept day and month as above, without
// the supplier, with their stored totals and discounts too: a period's purchases per product, and
// the line tabs narrowed to a product, read a few hundred rows a month.
inline const QString kPurchaseProductTotalsTable = QStringLiteral("purchase_product_totals");

// The purchase invoices per tenant and kept day, for each warehouse and for all of them: the
// invoices, the distinct suppliers they came from and their subtotal, discount, tax and total in
// the base currency.
inline const QString kPurchaseInvoiceDayTotalsTable = QStringLiteral("purchase_invoice_day_totals");

// The purchase invoices per tenant and supplier (or none), per kept day and month: the invoices,
// their lines and their discount, tax, total and paid amount in the base currency.
inline const QString kPurchaseSupplierTotalsTable = QStringLiteral("purchase_supplier_totals");

// The purchase lines per tenant, supplier (or none) and product, per kept day and for all time.
inline const QString kPurchaseSupplierProductsTable = QStringLiteral("purchase_supplier_products");

// Each purchase line's net in the base currency after its share of its product's returns from
// its invoice, with its invoice's tenant and date, indexed for a page sorted by net.
inline const QString kPurchaseLineNetsTable = QStringLiteral("purchase_line_nets");

// The returns (not cancelled) of each purchase invoice and product that has any, with the
// invoice's tenant, date, warehouse and supplier and its number of lines of that product.
inline const QString kPurchaseReturnedPairsTable = QStringLiteral("purchase_returned_pairs");

// The lines as purchase_line_day_totals sums them, per tenant and supplier (has_supplier 0: the
// invoices without one), per kept day (span 0) and month (span 1, yyyymm): a supplier's lines are
// read from a few rows a month.
inline const QString kPurchaseSupplierLineTotalsTable = QStringLiteral("purchase_supplier_line_totals");

// The offset (seconds east of UTC) the kept days are shifted by; none while no line is kept.
std::optional<int> purchaseLineDaysOffset(AppDatabase& db);

// Creates the tables and their triggers where missing or made for another time zone offset; then,
// or when rebuild is set, the sums are taken again from the lines.
void ensurePurchaseLineDayTotals(AppDatabase& db, bool rebuild);
// Drops its triggers before a table they watch is rebuilt.
void dropPurchaseLineDayTotalsTriggers(AppDatabase& db);
