#pragma once

#include "base/page_slice.h"
#include "database/schema_accounting.h"
#include "database/schema_inventory.h"
#include "database/schema_production.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// What every view of the manual production screen reads once, after the first frame and again
// after every post or deletion: the tenant's products (not deleted, by English name), its
// warehouses with the default, all currencies, its unit names and the proposed next number.
struct ProductionReference {
    std::vector<Product> products;
    std::vector<Warehouse> warehouses;
    std::vector<Currency> currencies;
    QHash<QString, QString> unitNames; // unit id -> English name
    QString proposedNumber;
    // The warehouse marked default, else the first one read; none without warehouses.
    std::optional<QString> defaultWarehouseId;
};
ProductionReference loadProductionReference(AppDatabase& db, const QString& tenantId);

// The register's read: the tenant's runs in the lower-cased order of their numbers.
struct ManualProductionFilter {
    QString tenantId;
    bool ascending = false;
};

// One run of the register with the code of its currency (the base's for none, "" for a
// currency that is gone).
struct ManualProductionRow {
    ProductionEntry entry;
    QString currencyCode;
};

struct ManualProductionPage {
    PageSlice<ManualProductionRow> slice; // total = the tenant's runs
};

// One page of the tenant's runs, order and limit in SQL, the count from the kept counts.
ManualProductionPage loadManualProductionPage(AppDatabase& db, const ManualProductionFilter& filter, int page);

// A run's lines as stored, read for its detail and its voucher.
struct ManualRunLines {
    std::vector<ProductionRawLine> raw;
    std::vector<ProductionOutputLine> output;
};
ManualRunLines loadManualRunLines(AppDatabase& db, const QString& tenantId, const QString& runId);
