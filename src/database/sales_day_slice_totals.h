#pragma once

#include <QString>

class AppDatabase;

// The sales summary per tenant and local day, sliced by customer (the walk-ins under
// "__walkin__"), seller ("" without one) and warehouse ("" without one), and again per product
// category, so that the summary with any of those chosen reads days instead of rows.
// Slice category "" holds everything: the invoices not cancelled with their subtotal, discount,
// tax and total, their lines' amount and their additional services' sale and cost under the
// invoice's day, customer, seller and warehouse, and the cost of goods sold under the movement's
// day and warehouse and the customer and seller of its invoice ("" and "" without one).
// A category's slice holds the invoices with a line of it (their whole figures, once each), those
// lines' amount and the cost of goods sold of its products; services have no category.
// The returns not cancelled (count, amount before tax and tax in the base currency, what came
// back less what exchanges handed out) are in slice "" only, under
// the return's day, customer and warehouse and the seller of the invoice it names ("" while that
// invoice is not there). A customer's days lie together in the key.
// Days are counted at the zone offset the summary totals use; kept like them.
inline const QString kSalesDaySliceTotalsTable = QStringLiteral("sales_day_slice_totals");

void ensureSalesDaySliceTotals(AppDatabase& db, bool rebuild);
// Drops its triggers and those of its day sums.
void dropSalesDaySliceTotalsTriggers(AppDatabase& db);

// The same per local day without the customer: for every seller and warehouse together ("*"
// under both), per warehouse, per seller and per seller and warehouse, with the day's customers
// counted once each. Kept from the slices by triggers on them; made after them.
inline const QString kSalesDaySliceSumsTable = QStringLiteral("sales_day_slice_sums");

void ensureSalesDaySliceSums(AppDatabase& db, bool rebuild);
void dropSalesDaySliceSumsTriggers(AppDatabase& db);
