#include "features/sales/sales_list_queries.h"

#include "database/app_database.h"
#include "database/invoice_day_counts.h"
#include "database/search_candidates.h"

#include <algorithm>

namespace {

struct Where {
    QString sql;
    SqlArgs args;

    void add(const QString& test, SqlArgs values = {})
    {
        sql += QStringLiteral(" AND ") + test;
        for (SqlValue& value : values)
            args.push_back(std::move(value));
    }
};

// The tenant and the fiscal year: what the badges, the statistics and every other filter start from.
Where yearWhere(const SalesListFilter& filter)
{
    Where w;
    w.sql = QStringLiteral("tenant_id = ?");
    w.args.push_back(filter.tenantId);
    switch (filter.year.kind) {
    case SalesYearWindow::Kind::everything:
        break;
    case SalesYearWindow::Kind::nothing:
        w.add(QStringLiteral("0"));
        break;
    case SalesYearWindow::Kind::range:
        w.add(QStringLiteral("invoice_date BETWEEN ? AND ?"), {filter.year.fromSecs, filter.year.toSecs});
        break;
    }
    return w;
}

// "cancelled" alone shows the cancelled invoices; every other choice leaves them out.
void addStatus(Where& w, const QString& status)
{
    if (status == u"cancelled") {
        w.add(QStringLiteral("payment_status = 'cancelled'"));
        return;
    }
    w.add(QStringLiteral("payment_status <> 'cancelled'"));
    if (!status.isEmpty())
        w.add(QStringLiteral("payment_status = ?"), {status});
}

void addRangeAndSearch(Where& w, const SalesListFilter& filter)
{
    if (filter.rangeFrom && filter.rangeTo)
        w.add(QStringLiteral("invoice_date BETWEEN ? AND ?"),
              {filter.rangeFrom->toSecsSinceEpoch(), filter.rangeTo->toSecsSinceEpoch()});
    // LIKE folds ASCII letters, as the numbers the system writes are, without making a folded
    // copy of every number it tests: over a million invoices a search's count took two thirds
    // of the time of instr(lower(...)). A search of digits alone needs no folding: GLOB, 85 ms
    // against LIKE's 96 ms for that count. Its wildcards are taken as typed.
    if (!filter.search.isEmpty()) {
        ContainsTest test = containsTest(QStringLiteral("invoice_number"), filter.search);
        w.add(test.sql, {std::move(test.pattern)});
    }
}

void addCustomer(Where& w, const SalesListFilter& filter)
{
    if (!filter.customer)
        return;
    if (*filter.customer == kWalkInFilter)
        w.add(QStringLiteral("customer_id IS NULL"));
    else
        w.add(QStringLiteral("customer_id = ?"), {*filter.customer});
}

const QString kNumberIndex = QStringLiteral("sales_invoices_search");

// A search of three letters or more that few numbers hold is read from the numbers' index, its
// candidates by row id; the list's own tests still decide each.
std::optional<QString> searchCandidates(AppDatabase& db, const SalesListFilter& filter)
{
    if (filter.search.isEmpty())
        return std::nullopt;
    return fewPiecesPhrase(db, kNumberIndex, filter.search, kSalesSearchFewCandidates);
}

Where listWhere(const SalesListFilter& filter, const std::optional<QString>& candidates)
{
    Where w = yearWhere(filter);
    addStatus(w, filter.status);
    addRangeAndSearch(w, filter);
    addCustomer(w, filter);
    if (candidates) {
        // The unary pluses keep the engine from walking the tenant's dates or a customer's
        // invoices instead of the few candidates.
        w.sql.replace(QStringLiteral("tenant_id = ?"), QStringLiteral("+tenant_id = ?"));
        w.sql.replace(QStringLiteral("invoice_date BETWEEN"), QStringLiteral("+invoice_date BETWEEN"));
        w.sql.replace(QStringLiteral("customer_id = ?"), QStringLiteral("+customer_id = ?"));
        w.add(QStringLiteral("rowid IN (SELECT rowid FROM ") + kNumberIndex + QStringLiteral(" WHERE ") + kNumberIndex
                  + QStringLiteral(" MATCH ?)"),
              {*candidates});
    }
    return w;
}

// The number order folds case as the list's text order does; among equal numbers the feed's
// own order (newest date first) stays, and the row id keeps pages stable.
QString listOrder(bool ascending)
{
    return ascending ? QStringLiteral("lower(invoice_number) ASC, invoice_date DESC, rowid DESC")
                     : QStringLiteral("lower(invoice_number) DESC, invoice_date DESC, rowid DESC");
}

// The status chip's rule of what a status is counted under.
bool countedUnder(const QString& chosen, const QString& status)
{
    if (chosen == u"cancelled")
        return status == u"cancelled";
    return status != u"cancelled" && (chosen.isEmpty() || status == chosen);
}

// The list's length from the kept per-day counts when only the year, the status and a range
// of days filter it; none when a search or a customer does.
std::optional<int> keptLength(AppDatabase& db, const SalesListFilter& filter)
{
    if (!filter.search.isEmpty() || filter.customer)
        return std::nullopt;
    if (filter.year.kind == SalesYearWindow::Kind::nothing)
        return 0;
    std::optional<qint64> from;
    std::optional<qint64> to;
    if (filter.year.kind == SalesYearWindow::Kind::range) {
        from = filter.year.fromSecs;
        to = filter.year.toSecs;
    }
    if (filter.rangeFrom && filter.rangeTo) {
        const qint64 first = filter.rangeFrom->toSecsSinceEpoch();
        const qint64 last = filter.rangeTo->toSecsSinceEpoch();
        from = from ? std::max(*from, first) : first;
        to = to ? std::min(*to, last) : last;
    }
    int length = 0;
    for (const InvoiceStatusFigures& f : invoiceFiguresBetween(db, InvoiceBook::sales, filter.tenantId, from, to))
        if (countedUnder(filter.status, f.status))
            length += int(f.invoices);
    return length;
}

} // namespace

SalesYearWindow SalesYearWindow::between(const QDateTime& from, const QDateTime& to)
{
    // Stored dates are whole seconds: a last instant of 23:59:59.999 keeps 23:59:59.
    return {Kind::range, from.toSecsSinceEpoch(), to.toSecsSinceEpoch()};
}

bool SalesListFilter::narrowsTheYear() const
{
    return !search.isEmpty() || customer.has_value() || (rangeFrom && rangeTo);
}

SalesListPage loadSalesListPage(AppDatabase& db, const SalesListFilter& filter, int page, std::optional<int> knownTotal)
{
    const std::optional<QString> candidates = searchCandidates(db, filter);
    const Where w = listWhere(filter, candidates);
    SalesListPage result;
    PageSlice<SalesInvoice>& slice = result.slice;
    if (knownTotal && !filter.narrowsTheYear()) {
        slice.total = *knownTotal;
    } else if (const std::optional<int> kept = keptLength(db, filter)) {
        slice.total = *kept;
    } else {
        // A picked customer's sales are counted along the customer's index, their few rows each
        // read: left to itself the engine took the year's dates and tested every sale of the year
        // (over a million invoices, a customer of 666 sales picked in 53 ms, so in 4.6 ms).
        const bool picked = !candidates && filter.customer && *filter.customer != kWalkInFilter;
        slice.total = int(db.customSelect(QStringLiteral("SELECT count(*) FROM sales_invoices ")
                                              + (picked ? QStringLiteral("INDEXED BY idx_sales_invoices_customer ") : QString())
                                              + QStringLiteral("WHERE ") + w.sql,
                                          w.args)
                              .scalar()
                              .toInt());
    }
    slice.pageCount = std::max(1, (slice.total + slice.pageSize - 1) / slice.pageSize);
    slice.page = std::clamp(page, 0, slice.pageCount - 1);
    slice.start = slice.page * slice.pageSize;
    if (slice.total == 0)
        return result;
    // Over a whole year the page is found by walking the number order: the unary plus keeps the
    // engine from taking the date index and sorting the year. A range of days is short enough to
    // read by date and sort, and so are the few candidates of a search.
    QString where = w.sql;
    if (!(filter.rangeFrom && filter.rangeTo) && !candidates)
        where.replace(QStringLiteral("invoice_date BETWEEN"), QStringLiteral("+invoice_date BETWEEN"));
    const std::vector<SalesInvoice> rows = db.salesInvoices().select(Query{
        .where = where, .args = w.args, .orderBy = listOrder(filter.sortAsc), .limit = slice.pageSize, .offset = slice.start});
    slice.rows = QList<SalesInvoice>(rows.begin(), rows.end());
    return result;
}

SalesListCounts loadSalesListCounts(AppDatabase& db, const SalesListFilter& filter, double divisor, const QDate& today)
{
    // From the kept per-day counts: the tenant's every invoice, the year's by status, and the
    // part of today inside the year. Each figure is the base sum over the divisor.
    SalesListCounts counts;
    for (const InvoiceStatusFigures& f :
         invoiceFiguresBetween(db, InvoiceBook::sales, filter.tenantId, std::nullopt, std::nullopt))
        counts.feedTotal += int(f.invoices);
    if (filter.year.kind == SalesYearWindow::Kind::nothing)
        return counts;
    const bool ranged = filter.year.kind == SalesYearWindow::Kind::range;
    const std::optional<qint64> from = ranged ? std::optional(filter.year.fromSecs) : std::nullopt;
    const std::optional<qint64> to = ranged ? std::optional(filter.year.toSecs) : std::nullopt;
    const auto live = [](const QString& status) { return status != u"cancelled"; };
    double yearBase = 0.0;
    for (const InvoiceStatusFigures& f : invoiceFiguresBetween(db, InvoiceBook::sales, filter.tenantId, from, to)) {
        if (live(f.status)) {
            counts.stats.count += int(f.invoices);
            yearBase += f.baseTotal;
        }
        if (countedUnder(filter.status, f.status))
            counts.badge += int(f.invoices);
    }
    counts.stats.total = yearBase / divisor;
    // "Today" is the local day, from its midnight to the next one, within the year.
    qint64 dayStart = QDateTime(today, QTime(0, 0)).toSecsSinceEpoch();
    qint64 dayEnd = QDateTime(today.addDays(1), QTime(0, 0)).toSecsSinceEpoch() - 1;
    if (ranged) {
        dayStart = std::max(dayStart, filter.year.fromSecs);
        dayEnd = std::min(dayEnd, filter.year.toSecs);
    }
    double todayBase = 0.0;
    for (const InvoiceStatusFigures& f : invoiceFiguresBetween(db, InvoiceBook::sales, filter.tenantId, dayStart, dayEnd))
        if (live(f.status))
            todayBase += f.baseTotal;
    counts.stats.today = todayBase / divisor;
    return counts;
}

SalesFramePage loadSalesFramePage(AppDatabase& db, const SalesFrameFilter& filter, int page)
{
    SalesFramePage result;
    result.countsKey = filter.countsKey;
    if (filter.knownCounts) {
        result.counts = *filter.knownCounts;
    } else {
        result.counts = loadSalesListCounts(db, filter.list, filter.divisor, filter.today);
        result.countsRead = true;
    }
    result.page = loadSalesListPage(db, filter.list, page, result.counts.badge);
    return result;
}

std::vector<SalesInvoice> loadSalesExportRows(AppDatabase& db, const SalesListFilter& filter)
{
    Where w = yearWhere(filter);
    addStatus(w, filter.status);
    addRangeAndSearch(w, filter);
    return db.salesInvoices().select(
        Query{.where = w.sql, .args = w.args, .orderBy = QStringLiteral("invoice_date DESC, rowid DESC")});
}

QHash<QString, QString> loadAccountNames(AppDatabase& db, const QString& tenantId)
{
    QHash<QString, QString> names;
    const SqlResult result = db.customSelect(QStringLiteral("SELECT id, name FROM accounts WHERE tenant_id = ?"), {tenantId});
    for (const auto& row : result.rows)
        names.insert(row[0].toText(), row[1].toText());
    return names;
}
