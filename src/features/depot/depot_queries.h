#pragma once

#include "base/page_slice.h"
#include "database/schema_inventory.h"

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
