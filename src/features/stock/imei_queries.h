#pragma once

#include "database/schema_tables.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class AppDatabase;

// The reads behind the serial-number register.

// The tenant's products that track serial numbers and are not deleted, by English name.
std::vector<Product> imeiTrackedProducts(AppDatabase& db, const QString& tenantId);

struct ImeiPageQuery {
    QStringList statuses;             // the tab's statuses
    std::optional<QString> productId; // only this product's numbers
    std::optional<QString> status;    // only this status
    QString search;                   // in the number, the product's name or the reference number
    int page = 0;
};

struct ImeiPage {
    std::vector<ProductImei> rows; // one page, most recently updated first
    int total = 0;                 // every match
    int page = 0;                  // the page asked for, brought within the pages there are
    int pageCount = 1;
};

// One page of the tenant's register with its count, newest change first: the filters, the
// search, the order and the page are all done by the engine. A tab's whole count is kept by the
// database; a filtered list is counted only when the page's read did not reach every match. The
// product names searched are those of the tracked products, as the lists show them.
ImeiPage loadImeiPage(AppDatabase& db, const QString& tenantId, const ImeiPageQuery& query);
// The register's list as the list frame reads it, off the interface thread: the tenant and the
// list's filters taken whole, the page beside them.
struct ImeiListFilter {
    QString tenantId;
    ImeiPageQuery query; // its page is the one given beside it
};
ImeiPage loadImeiListPage(AppDatabase& db, const ImeiListFilter& filter, int page);
