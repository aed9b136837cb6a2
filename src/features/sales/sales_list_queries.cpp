#include "features/sales/sales_list_queries.h"

#include "database/app_database.h"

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
    // instr() takes the text as typed: no wildcard in it means anything. lower() folds ASCII
    // letters, as the numbers the system writes are.
    if (!filter.search.isEmpty())
        w.add(QStringLiteral("instr(lower(invoice_number), ?) > 0"), {filter.search});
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

Where listWhere(const SalesListFilter& filter)
{
    Where w = yearWhere(filter);
    addStatus(w, filter.status);
    addRangeAndSearch(w, filter);
    addCustomer(w, filter);
    return w;
}

// The number order folds case as the list's text order does; among equal numbers the feed's
// own order (newest date first) stays, and the row id keeps pages stable.
QString listOrder(bool ascending)
{
    return ascending ? QStringLiteral("lower(invoice_number) ASC, invoice_date DESC, rowid DESC")
                     : QStringLiteral("lower(invoice_number) DESC, invoice_date DESC, rowid DESC");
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
    const Where w = listWhere(filter);
    SalesListPage result;
    PageSlice<SalesInvoice>& slice = result.slice;
    slice.total = knownTotal && !filter.narrowsTheYear()
        ? *knownTotal
        : int(db.customSelect(QStringLiteral("SELECT count(*) FROM sales_invoices WHERE ") + w.sql, w.args).scalar().toInt());
    slice.pageCount = std::max(1, (slice.total + slice.pageSize - 1) / slice.pageSize);
    slice.page = std::clamp(page, 0, slice.pageCount - 1);
    slice.start = slice.page * slice.pageSize;
    if (slice.total == 0)
        return result;
    // Over a whole year the page is found by walking the number order: the unary plus keeps the
    // engine from taking the date index and sorting the year. A range of days is short enough to
    // read by date and sort.
    QString where = w.sql;
    if (!(filter.rangeFrom && filter.rangeTo))
        where.replace(QStringLiteral("invoice_date BETWEEN"), QStringLiteral("+invoice_date BETWEEN"));
    const std::vector<SalesInvoice> rows = db.salesInvoices().select(Query{
        .where = where, .args = w.args, .orderBy = listOrder(filter.sortAsc), .limit = slice.pageSize, .offset = slice.start});
    slice.rows = QList<SalesInvoice>(rows.begin(), rows.end());
    return result;
}

SalesListCounts loadSalesListCounts(AppDatabase& db, const SalesListFilter& filter, double divisor, const QDate& today)
{
    SalesListCounts counts;
    counts.feedTotal
        = int(db.customSelect(QStringLiteral("SELECT count(*) FROM sales_invoices WHERE tenant_id = ?"), {filter.tenantId})
                  .scalar()
                  .toInt());
    Where badge;
    addStatus(badge, filter.status);
    const Where year = yearWhere(filter);
    // One pass over the year's invoices: the badge under the chosen status, and the statistics
    // of every invoice that is not cancelled. Each amount is divided before the sum, as the
    // cards add them up. "Today" is the local day, from its midnight to the next one.
    const qint64 dayStart = QDateTime(today, QTime(0, 0)).toSecsSinceEpoch();
    const qint64 nextDay = QDateTime(today.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
    const QString live = QStringLiteral("payment_status <> 'cancelled'");
    const QString amount = QStringLiteral("total * coalesce(exchange_rate_at_invoice, 1) / ?");
    const SqlResult result = db.customSelect(QStringLiteral("SELECT total(CASE WHEN ") + live
                                                 + QStringLiteral(" AND invoice_date >= ? AND invoice_date < ? THEN ") + amount
                                                 + QStringLiteral(" END), total(CASE WHEN ") + live + QStringLiteral(" THEN ")
                                                 + amount + QStringLiteral(" END), sum(") + live + QStringLiteral("), sum(1")
                                                 + badge.sql + QStringLiteral(") FROM sales_invoices WHERE ") + year.sql,
                                             // The bound values in the text's order: the day and a divisor for today's amount,
                                             // the total's divisor, then the badge's status values, then the year's.
                                             [&] {
                                                 SqlArgs ordered{dayStart, nextDay, divisor, divisor};
                                                 ordered.insert(ordered.end(), badge.args.begin(), badge.args.end());
                                                 ordered.insert(ordered.end(), year.args.begin(), year.args.end());
                                                 return ordered;
                                             }());
    if (!result.empty()) {
        const auto& row = result.rows.front();
        counts.stats.today = row[0].toReal();
        counts.stats.total = row[1].toReal();
        counts.stats.count = int(row[2].toInt());
        counts.badge = int(row[3].toInt());
    }
    return counts;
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
