#pragma once

#include "base/page_slice.h"
#include "database/schema_tables.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

class AppDatabase;

// The service invoices list's read: the tenant's live invoices, the payment status, the range
// of local days and the search (as typed, lower-cased, not trimmed) over the number and the
// customer's name; newest invoice date first, then newest made.
struct ServiceInvoicesFilter {
    QString tenantId;
    std::optional<QString> status;
    std::optional<QDateTime> from; // from that day's 00:00:00
    std::optional<QDateTime> to;   // through that day's 23:59:59
    QString search;
};

struct ServiceInvoicesPage {
    PageSlice<ServiceInvoice> slice; // total: the invoices every filter leaves
    int allCount = 0;                // the tenant's live invoices, whatever the filters
    // The names of the page's customers, the tenant's customer accounts only.
    QHash<QString, QString> customerNames;
};

// A search's candidates (the invoices whose number the number index names, and the named
// customers' invoices) are read by row id while each kind is at most this many; beyond, the
// page is read along the list's order.
inline constexpr int kServiceInvoiceFewCandidates = 20000;

// One page, clamped to the pages there are, with the filters, the order, the limit and both
// counts in SQL; a search the number index cannot answer is counted from the numbers' kept pieces.
ServiceInvoicesPage loadServiceInvoicesPage(AppDatabase& db, const ServiceInvoicesFilter& filter, int page);
// The same with another limit of candidates.
ServiceInvoicesPage loadServiceInvoicesPageWithin(AppDatabase& db, const ServiceInvoicesFilter& filter, int page,
                                                  int fewCandidates);
