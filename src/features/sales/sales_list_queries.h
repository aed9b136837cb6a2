#pragma once

#include "base/page_slice.h"
#include "database/schema_tables.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// The reads of the sales invoice list. Every filter, the order, the page, the counts and the
// statistics run in SQL with bound values, so a book of a million invoices only ever brings
// one page of rows into memory.

// What the fiscal-year bar lets through: every date (a business without years), no date
// (years but none active and none chosen), or the instants of one year, both ends included.
struct SalesYearWindow {
    enum class Kind { everything, nothing, range };
    Kind kind = Kind::everything;
    qint64 fromSecs = 0;
    qint64 toSecs = 0;

    static SalesYearWindow all() { return {}; }
    static SalesYearWindow none() { return {Kind::nothing, 0, 0}; }
    static SalesYearWindow between(const QDateTime& from, const QDateTime& to);
    bool operator==(const SalesYearWindow&) const = default;
};

inline const QString kWalkInFilter = QStringLiteral("__walkin__");

struct SalesListFilter {
    QString tenantId;
    SalesYearWindow year;
    QString status;                  // "" (all but cancelled), "paid", "unpaid", "partial", "cancelled"
    QString search;                  // lower-cased; the invoice number must contain it
    std::optional<QString> customer; // an account id, or kWalkInFilter for sales without customer
    std::optional<QDateTime> rangeFrom;
    std::optional<QDateTime> rangeTo;
    bool sortAsc = false;

    // A search, a customer or a range: what the badge counts is not the list's length then.
    bool narrowsTheYear() const;
};

// The statistics cards over the year's invoices that are not cancelled, amounts in the display
// currency (each invoice's total at its own rate, 1 without one, over the divisor).
struct SalesStatistics {
    double today = 0.0;
    int count = 0;
    double total = 0.0;
    bool operator==(const SalesStatistics&) const = default;
};

// What the list needs of the year and the status alone: none of the search, customer or range
// filters changes these, so a keystroke does not read them again.
struct SalesListCounts {
    int badge = 0;     // after the year and status filters
    int feedTotal = 0; // every invoice of the tenant
    SalesStatistics stats;
    bool operator==(const SalesListCounts&) const = default;
};

struct SalesListPage {
    PageSlice<SalesInvoice> slice; // total = the rows left by every filter
};

// At most this many invoices named by the number index are read by row id for a search; a text
// more numbers hold is tested against every number of the year.
inline constexpr int kSalesSearchFewCandidates = 20000;

// The page asked for, clamped to the pages there are. knownTotal, the badge of the same year
// and status, spares the count when the filter narrows nothing further.
SalesListPage loadSalesListPage(AppDatabase& db, const SalesListFilter& filter, int page,
                                std::optional<int> knownTotal = std::nullopt);
// The counts and statistics; divisor is the display currency's rate (1 for the base), today
// the local day the "today" card counts.
SalesListCounts loadSalesListCounts(AppDatabase& db, const SalesListFilter& filter, double divisor, const QDate& today);
// What the list frame asks of one read: the filter, the display currency's divisor and the
// local day for the counts, and the counts already shown when nothing they depend on changed
// (then they are not read again and the page takes its length from them).
struct SalesFrameFilter {
    SalesListFilter list;
    double divisor = 1.0;
    QDate today;
    std::optional<SalesListCounts> knownCounts;
    QString countsKey;
};
struct SalesFramePage {
    SalesListCounts counts;
    bool countsRead = false;
    QString countsKey;
    SalesListPage page;
};
// The counts (unless known), then the page: one read off the interface thread.
SalesFramePage loadSalesFramePage(AppDatabase& db, const SalesFrameFilter& filter, int page);
// Every invoice the export holds: the year, status, range and search filters (never the
// customer's), newest invoice date first.
std::vector<SalesInvoice> loadSalesExportRows(AppDatabase& db, const SalesListFilter& filter);
// Account id to name of the tenant's accounts of every type, deleted ones included.
QHash<QString, QString> loadAccountNames(AppDatabase& db, const QString& tenantId);
