#pragma once

#include <QString>

struct TriggerKeptTable;

// The purchase invoices that hold a line of a category (of a product that exists), per tenant,
// category and kept day (as purchase_line_day_totals keeps days), for each warehouse
// (every_warehouse 0) and for all of them (every_warehouse 1, warehouse ""): the invoices, the
// distinct suppliers they came from and their whole subtotal, discount, tax and total in the base
// currency. Local derived data, as the other kept purchase sums.
inline const QString kPurchaseCategoryDaysTable = QStringLiteral("purchase_category_days");

// The same invoices per tenant, category, kept day, supplier (has_supplier 0: none) and warehouse,
// from which the day rows count their distinct suppliers.
inline const QString kPurchaseCategoryInvoicesTable = QStringLiteral("purchase_category_invoices");

// The tables (the day rows made with the supplier rows) and their triggers for the offset.
TriggerKeptTable purchaseCategoryDaysDefinition(int offset);
