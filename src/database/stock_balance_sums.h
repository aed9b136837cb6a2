#pragma once

#include <QString>

class AppDatabase;

// Local tables of figures the stock balance's, the batch-wise list's and the out-of-stock list's
// totals read instead of every product's months, lots or stock records, kept exact by triggers in the transaction of every change, whoever writes; not in the
// registry, so never synchronised or exported.
//
// stock_type_month_sums: per tenant, warehouse, movement type and UTC month (as
// stock_month_totals counts it), the movements' count, their quantity, and apart the quantities
// that add (ins) and that take away (outs). A type whose movements of one warehouse within a
// range all go one way is in or out over every product at once.
inline const QString kStockTypeMonthSumsTable = QStringLiteral("stock_type_month_sums");
// stock_product_holdings: per tenant and product, its movements' count and quantity over all
// time, its remaining lots' count, quantity and value at cost, and whether the product is listed
// (it exists in the tenant and is not deleted). The few unlisted ones are found by a partial
// index, so the totals take them away instead of testing every product.
inline const QString kStockProductHoldingsTable = QStringLiteral("stock_product_holdings");
// stock_listed_values: per tenant, its listed products with lots and their quantity over all
// time at their lots' average cost, summed (the stock balance's value with the end open), kept
// by triggers on stock_product_holdings.
inline const QString kStockListedValuesTable = QStringLiteral("stock_listed_values");
// stock_batch_sums: per tenant and warehouse, the open lots of a product (more than nothing
// left) counted with their quantity and value at cost, and the batches they make (a product's
// lots of one batch number, none counting as one, in the warehouse): the batch-wise list's
// count and totals, less the few unlisted products'.
inline const QString kStockBatchSumsTable = QStringLiteral("stock_batch_sums");
// stock_out_records: per listed product, how many of its stock records hold nothing (up to
// 0.0001), or whether it does itself without any record, and whether any record holds more or
// less than nothing, with its name and its last sale and purchase (product_last_moves') that the
// out-of-stock list sorts by, along partial indexes of the products out; kept by triggers on the
// stock records, the products and product_last_moves; stock_out_counts:
// per tenant those products with their empty records and the products holding stock summed, kept
// on stock_out_records. The out-of-stock list's and the stock by warehouse's counts without a
// filter read one row.
inline const QString kStockOutRecordsTable = QStringLiteral("stock_out_records");
inline const QString kStockOutCountsTable = QStringLiteral("stock_out_counts");

// Creates the tables and their triggers where missing; when any was missing, or when rebuild
// is set, the figures are taken again from the movements, lots and products.
void ensureStockBalanceSums(AppDatabase& db, bool rebuild);
// Drops their triggers, before stock_movements, inventory_lots or products is rebuilt.
void dropStockBalanceSumsTriggers(AppDatabase& db);
