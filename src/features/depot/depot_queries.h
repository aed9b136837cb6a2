#pragma once

#include "base/page_slice.h"
#include "database/schema_inventory.h"
#include "session/fiscal_year_window.h"

#include <QList>

#include <QString>

class AppDatabase;

// The items list's read: the tenant's live items.
struct DepotItemsFilter {
    QString tenantId;
};

struct DepotItemsPage {
    PageSlice<DepotItem> slice; // total = the tenant's live items
};

// One page of the tenant's live depot items in name order (the database's plain text order,
// capitals first), the order and the limit in SQL; the count comes from the kept counts, so a
// depot of a million items reads a page of rows.
DepotItemsPage loadDepotItemsPage(AppDatabase& db, const DepotItemsFilter& filter, int page);

// What the stock-in and stock-out lists read: the tenant's rows of the fiscal year in view.
struct DepotMovesFilter {
    QString tenantId;
    FiscalYearWindow year;
    bool operator==(const DepotMovesFilter&) const = default;
};

// A live item as the forms offer it, with what the depot holds of it (Σ in − Σ out, every year).
struct DepotItemChoice {
    DepotItem item;
    double available = 0.0;
};

// A live supplier as the stock-in form offers it.
struct DepotSupplierChoice {
    QString id;
    QString name;
};

struct DepotInLine {
    DepotStockIn row;
    QString itemName;    // "—" when the item is gone or deleted
    QString accountName; // "—" when the supplier is gone or deleted
};

struct DepotInPage {
    PageSlice<DepotInLine> slice; // total = the year's stock ins
    double qtyTotal = 0.0;
    double moneyTotal = 0.0; // Σ of each row's total to the cent
    QList<DepotItemChoice> items;
    QList<DepotSupplierChoice> suppliers;
};

struct DepotOutLine {
    DepotStockOut row;
    QString itemName;        // "—" when the item is gone or deleted
    QString expenseTypeName; // "—" when the type is gone or inactive
};

struct DepotExpenseTypeChoice {
    QString id;
    QString name;
};

struct DepotOutPage {
    PageSlice<DepotOutLine> slice; // total = the year's stock outs
    double qtyTotal = 0.0;
    QList<DepotItemChoice> items;
    QList<DepotExpenseTypeChoice> expenseTypes;
};

// One page of the year's stock ins (newest first, 15 a page) with the names joined in SQL, the
// count and the year's totals; and what the form picks from.
DepotInPage loadDepotInPage(AppDatabase& db, const DepotMovesFilter& filter, int page);
DepotOutPage loadDepotOutPage(AppDatabase& db, const DepotMovesFilter& filter, int page);
// The tenant's live items in name order with what the depot holds of each, in one grouped read.
QList<DepotItemChoice> loadDepotItemChoices(AppDatabase& db, const QString& tenantId);
