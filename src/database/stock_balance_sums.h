#pragma once

#include <QString>

class AppDatabase;

// Two local tables of figures the stock balance's totals read instead of every product's months,
// kept exact by triggers in the transaction of every change, whoever writes; not in the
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

// Creates the tables and their triggers where missing; when any was missing, or when rebuild
// is set, the figures are taken again from the movements, lots and products.
void ensureStockBalanceSums(AppDatabase& db, bool rebuild);
// Drops their triggers, before stock_movements, inventory_lots or products is rebuilt.
void dropStockBalanceSumsTriggers(AppDatabase& db);
