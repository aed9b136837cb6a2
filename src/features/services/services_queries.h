#pragma once

#include "base/page_slice.h"
#include "database/schema_tables.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class AppDatabase;
class LiveQuery;

// The catalogue list's read: the tenant's live services, the search as typed (trimmed and
// folded for the comparison, a substring anywhere in the name).
struct ServicesFilter {
    QString tenantId;
    QString search;
};

struct ServicesPage {
    PageSlice<Service> slice; // total = the services the search leaves
    int allCount = 0;         // the tenant's services, whatever the search
};

// One page in name order with the search, order and limit in SQL; the counts come from the
// kept counts without a search, so a catalogue of a million services reads a page of rows.
ServicesPage loadServicesPage(AppDatabase& db, const ServicesFilter& filter, int page);

// The tenant's units and every currency, kept live for the catalogue form.
std::shared_ptr<LiveQuery> watchServiceUnits(AppDatabase& db, const QString& tenantId,
                                             std::function<void(std::vector<Unit>)> onUnits);
std::shared_ptr<LiveQuery> watchServiceCurrencies(AppDatabase& db, std::function<void(std::vector<Currency>)> onCurrencies);
