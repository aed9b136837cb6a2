#pragma once

#include "base/page_slice.h"
#include "database/schema_tables.h"
#include "domain/trade/purchase_posting.h"
#include "session/fiscal_year_window.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// The reads of the purchases list. Every filter, the number order, the counts and the page run
// in SQL with bound values, so a book of a million purchases only brings one page into memory.

struct PurchasesListFilter {
    QString tenantId;
    // The filters of the read itself: what the title's and the card's counts count.
    std::optional<QDateTime> dateFrom;
    std::optional<QDateTime> dateTo; // its whole local day counts
    std::optional<QString> status;   // exact payment status; none: every one
    // The filters over what was read: what the pager and the footer count.
    FiscalYearWindow year;
    std::optional<QString> vendor; // supplier id
    QString search;                // lower-cased, not trimmed
    bool sortAsc = false;
};

struct PurchasesListPage {
    PageSlice<PurchaseInvoice> slice; // total: the purchases left by every filter
    int readCount = 0;                // the purchases left by the date and status filters alone
};

// The page asked for, clamped to the pages there are, with both counts. A search matches the
// invoice number or the vendor's name as the list shows it: the vendor account's name, the
// supplier id when no vendor account of the tenant has it, "—" without a supplier.
PurchasesListPage loadPurchasesListPage(AppDatabase& db, const PurchasesListFilter& filter, int page);

// The tenant's vendor accounts, deleted ones included (they keep naming their purchases), by name.
std::vector<Account> loadPurchaseVendorAccounts(AppDatabase& db, const QString& tenantId);
// One read of the list frame: the page and the vendors of the filter.
struct PurchasesFramePage {
    PurchasesListPage page;
    std::vector<Account> vendors;
};
PurchasesFramePage loadPurchasesFramePage(AppDatabase& db, const PurchasesListFilter& filter, int page);

// One purchase of the tenant by id; none when there is no such purchase.
std::optional<PurchaseInvoice> loadPurchaseById(AppDatabase& db, const QString& tenantId, const QString& id);

// The lines of a purchase in the order the table holds them.
std::vector<PurchaseInvoiceItem> loadPurchaseItems(AppDatabase& db, const QString& invoiceId);
