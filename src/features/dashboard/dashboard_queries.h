#pragma once

#include <QString>

class AppDatabase;

// The two counts of the quick-action tiles: the tenant's products that are not deleted
// (inactive ones included), and of them those strictly below a positive low-stock threshold.
struct DashboardProductCounts {
    int products = 0;
    int lowStock = 0;

    bool operator==(const DashboardProductCounts&) const = default;
};

// Counted in SQL from the product indexes, without reading a product row.
DashboardProductCounts countDashboardProducts(AppDatabase& db, const QString& tenantId);
