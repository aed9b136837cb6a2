#include "features/purchases/purchases_list_queries.h"

#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/invoice_day_counts.h"
#include "domain/trade/purchase_service.h"

#include <QStringList>

#include <algorithm>

namespace {

struct Where {
    QStringList tests;
    SqlArgs args;

    void add(const QString& test, SqlArgs values = {})
    {
        tests << test;
        for (SqlValue& value : values)
            args.push_back(std::move(value));
    }
    QString sql() const { return tests.join(QStringLiteral(" AND ")); }
};

const QString kNoSupplier = QStringLiteral("—");

// The read of the list: the tenant, the date range and the status.
Where readWhere(const PurchasesListFilter& filter)
{
    Where w;
    w.add(QStringLiteral("tenant_id = ?"), {filter.tenantId});
    if (filter.dateFrom)
        w.add(QStringLiteral("invoice_date >= ?"), {filter.dateFrom->toSecsSinceEpoch()});
    if (filter.dateTo) {
        // The to-day runs to 23:59:59 local time.
        const QDateTime end(filter.dateTo->toLocalTime().date(), QTime(23, 59, 59));
        w.add(QStringLiteral("invoice_date <= ?"), {end.toSecsSinceEpoch()});
    }
    if (filter.status)
        w.add(QStringLiteral("payment_status = ?"), {*filter.status});
    return w;
}

// What the screen filters among what it read: the fiscal year, the vendor and the search.
Where narrowWhere(AppDatabase& db, const PurchasesListFilter& filter)
{
    Where w;
    switch (filter.year.kind) {
    case FiscalYearWindow::Kind::everything:
        break;
    case FiscalYearWindow::Kind::nothing:
        w.add(QStringLiteral("0"));
        break;
    case FiscalYearWindow::Kind::range:
        w.add(QStringLiteral("invoice_date BETWEEN ? AND ?"), {filter.year.fromSecs, filter.year.toSecs});
        break;
    }
    if (filter.vendor)
        w.add(QStringLiteral("supplier_id = ?"), {*filter.vendor});
    if (!filter.search.isEmpty()) {
        // instr() takes the text as typed, blanks and wildcards included. The shown vendor
        // name: the vendor account's (folded here, letters of every script), else the
        // supplier id, else "—".
        OrderedJson::Array named;
        for (const Account& vendor : loadPurchaseVendorAccounts(db, filter.tenantId))
            if (vendor.name.toLower().contains(filter.search))
                named.emplace_back(vendor.id);
        QString test = QStringLiteral("(instr(lower(invoice_number), ?) > 0"
                                      " OR supplier_id IN (SELECT value FROM json_each(?))"
                                      " OR (supplier_id NOT IN (SELECT id FROM accounts WHERE tenant_id = ? AND type = 'vendor')"
                                      " AND instr(lower(supplier_id), ?) > 0)");
        SqlArgs values{filter.search, OrderedJson::array(std::move(named)).toJson(), filter.tenantId, filter.search};
        if (kNoSupplier.contains(filter.search))
            test += QStringLiteral(" OR supplier_id IS NULL");
        test += u')';
        w.add(test, std::move(values));
    }
    return w;
}

Where joined(const Where& read, const Where& narrow)
{
    Where w = read;
    w.tests += narrow.tests;
    w.args.insert(w.args.end(), narrow.args.begin(), narrow.args.end());
    return w;
}

} // namespace

PurchasesListPage loadPurchasesListPage(AppDatabase& db, const PurchasesListFilter& filter, int page)
{
    PurchasesListPage result;
    const Where read = readWhere(filter);
    const Where narrow = narrowWhere(db, filter);
    const Where all = joined(read, narrow);
    PageSlice<PurchaseInvoice>& slice = result.slice;
    // Two counts: a pass of its own is cheaper than weighing every read row against the narrower
    // filters (measured on a million purchases).
    const auto countOf = [&db](const Where& w) {
        return int(
            db.customSelect(QStringLiteral("SELECT count(*) FROM purchase_invoices WHERE ") + w.sql(), w.args).scalar().toInt());
    };
    if (!filter.vendor && filter.search.isEmpty()) {
        // The date, status and year filters alone: both counts from the kept per-day counts.
        std::optional<qint64> from = filter.dateFrom ? std::optional(filter.dateFrom->toSecsSinceEpoch()) : std::nullopt;
        std::optional<qint64> to;
        if (filter.dateTo)
            to = QDateTime(filter.dateTo->toLocalTime().date(), QTime(23, 59, 59)).toSecsSinceEpoch();
        const auto countBetween = [&](std::optional<qint64> first, std::optional<qint64> last) {
            int count = 0;
            for (const InvoiceStatusFigures& f : invoiceFiguresBetween(db, InvoiceBook::purchases, filter.tenantId, first, last))
                if (!filter.status || f.status == *filter.status)
                    count += int(f.invoices);
            return count;
        };
        result.readCount = countBetween(from, to);
        if (filter.year.kind == FiscalYearWindow::Kind::nothing)
            slice.total = 0;
        else if (filter.year.kind == FiscalYearWindow::Kind::everything)
            slice.total = result.readCount;
        else
            slice.total = countBetween(std::max(from.value_or(filter.year.fromSecs), filter.year.fromSecs),
                                       std::min(to.value_or(filter.year.toSecs), filter.year.toSecs));
    } else {
        result.readCount = countOf(read);
        slice.total = narrow.tests.isEmpty() ? result.readCount : countOf(all);
    }
    slice.pageCount = std::max(1, (slice.total + slice.pageSize - 1) / slice.pageSize);
    slice.page = std::clamp(page, 0, slice.pageCount - 1);
    slice.start = slice.page * slice.pageSize;
    if (slice.total == 0)
        return result;
    // Without a range of days the page is found by walking the number order: the unary plus
    // keeps the engine from taking the date index and sorting the whole year. A range of days is
    // short enough to read by date and sort. The page's row ids come from the index alone; only
    // its fifteen rows are read whole.
    QString where = all.sql();
    if (!filter.dateFrom && !filter.dateTo)
        where.replace(QStringLiteral("invoice_date BETWEEN"), QStringLiteral("+invoice_date BETWEEN"));
    // Equal numbers keep the read's order, newest date first.
    const QString order = QStringLiteral("lower(invoice_number) ")
        + (filter.sortAsc ? QStringLiteral("ASC") : QStringLiteral("DESC")) + QStringLiteral(", invoice_date DESC, rowid DESC");
    SqlArgs args = all.args;
    args.push_back(slice.pageSize);
    args.push_back(slice.start);
    const std::vector<PurchaseInvoice> rows = db.purchaseInvoices().select(
        Query{.where = QStringLiteral("rowid IN (SELECT rowid FROM purchase_invoices WHERE ") + where
                  + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ? OFFSET ?)"),
              .args = args,
              .orderBy = order});
    slice.rows = QList<PurchaseInvoice>(rows.begin(), rows.end());
    return result;
}

std::vector<Account> loadPurchaseVendorAccounts(AppDatabase& db, const QString& tenantId)
{
    return db.accounts().select(Query{.where = QStringLiteral("tenant_id = ? AND type = 'vendor'"),
                                      .args = {tenantId},
                                      .orderBy = QStringLiteral("name, rowid")});
}

std::optional<PurchaseInvoice> loadPurchaseById(AppDatabase& db, const QString& tenantId, const QString& id)
{
    return db.purchaseInvoices().selectOne(Query{.where = QStringLiteral("id = ? AND tenant_id = ?"), .args = {id, tenantId}});
}

std::vector<PurchaseInvoiceItem> loadPurchaseItems(AppDatabase& db, const QString& invoiceId)
{
    return db.purchaseInvoiceItems().select(
        Query{.where = QStringLiteral("invoice_id = ?"), .args = {invoiceId}, .orderBy = QStringLiteral("rowid")});
}

PurchasesFramePage loadPurchasesFramePage(AppDatabase& db, const PurchasesListFilter& filter, int page)
{
    PurchasesFramePage read;
    read.page = loadPurchasesListPage(db, filter, page);
    read.vendors = loadPurchaseVendorAccounts(db, filter.tenantId);
    return read;
}
