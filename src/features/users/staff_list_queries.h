#pragma once

#include "base/page_slice.h"
#include "database/schema_tables.h"

#include <QString>

class AppDatabase;

// The staff list, one page at a time: the search over name, e-mail and role id in SQL (never
// the phone, and not trimmed), by name.
struct StaffListFilter {
    QString tenantId;
    QString search; // lower-cased
};
struct StaffListPage {
    PageSlice<User> slice; // total = the users the search leaves
    int titleCount = 0;    // every user of the tenant
};
StaffListPage loadStaffListPage(AppDatabase& db, const StaffListFilter& filter, int page);
