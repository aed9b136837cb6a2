#include "features/services/service_invoices_queries.h"

#include "base/text_fold.h"
#include "database/app_database.h"
#include "database/row_counts.h"
#include "database/search_candidates.h"
#include "ui/state/list_frame_state.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kCustomerOfTenant = QStringLiteral("SELECT id FROM accounts WHERE tenant_id = ? AND type = 'customer'");
const QString kNumberIndex = QStringLiteral("service_invoices_search");
// More invoices than this holding a searched text are read in the list's order instead: each
// candidate costs a look-up of its row.
constexpr int kFewCandidates = 20000;

ListWhere serviceInvoicesWhere(AppDatabase& db, const ServiceInvoicesFilter& filter)
{
    const QString needle = foldForSearch(filter.search);
    const QString namedCustomers = kCustomerOfTenant + QStringLiteral(" AND instr(fold_search(name), ?) > 0");
    const QString namedInvoices
        = QStringLiteral("SELECT rowid FROM service_invoices WHERE tenant_id = ? AND customer_id IN (") + namedCustomers + u')';
    // Where few numbers and few named customers' invoices hold the text, they are the candidates
    // (the test below still decides each) and are read by row id: the unary plus keeps the
    // engine from walking the tenant's whole date index instead.
    std::optional<QString> phrase;
    if (!needle.isEmpty()) {
        phrase = fewCandidatesPhrase(db, kNumberIndex, needle, kFewCandidates);
        if (phrase
            && db.customSelect(QStringLiteral("SELECT count(*) FROM (") + namedInvoices + QStringLiteral(" LIMIT ?)"),
                               {filter.tenantId, filter.tenantId, needle, qint64(kFewCandidates) + 1})
                    .scalar()
                    .toInt()
                > kFewCandidates)
            phrase.reset();
    }
    ListWhere where(phrase ? QStringLiteral("+tenant_id = ? AND is_deleted = 0")
                           : QStringLiteral("tenant_id = ? AND is_deleted = 0"),
                    {filter.tenantId});
    if (phrase)
        where.add(QStringLiteral("rowid IN (SELECT rowid FROM ") + kNumberIndex + QStringLiteral(" WHERE ") + kNumberIndex
                      + QStringLiteral(" MATCH ? UNION ALL ") + namedInvoices + u')',
                  {*phrase, filter.tenantId, filter.tenantId, needle});
    if (filter.status)
        where.add(QStringLiteral("payment_status = ?"), {*filter.status});
    if (filter.from) {
        const QDateTime start(filter.from->toLocalTime().date(), QTime(0, 0));
        where.add(QStringLiteral("invoice_date >= ?"), {start.toSecsSinceEpoch()});
    }
    if (filter.to) {
        const QDateTime end(filter.to->toLocalTime().date(), QTime(23, 59, 59));
        where.add(QStringLiteral("invoice_date <= ?"), {end.toSecsSinceEpoch()});
    }
    if (!needle.isEmpty()) {
        // instr() takes the text as typed, blanks and wildcards included; a walk-in invoice has
        // no name to find, and the "Walk-in" label is not searched.
        where.add(QStringLiteral("(instr(fold_search(invoice_number), ?) > 0 OR customer_id IN (") + namedCustomers
                      + QStringLiteral("))"),
                  {needle, filter.tenantId, needle});
    }
    return where;
}

int countWhere(AppDatabase& db, const ListWhere& where)
{
    return db.customSelect(QStringLiteral("SELECT count(*) FROM service_invoices WHERE ") + where.sql, where.args)
        .scalar()
        .toInt();
}

} // namespace

ServiceInvoicesPage loadServiceInvoicesPage(AppDatabase& db, const ServiceInvoicesFilter& filter, int page)
{
    ServiceInvoicesPage result;
    const ListWhere where = serviceInvoicesWhere(db, filter);
    // The kept counts answer the tenant's total and a status's without reading the invoices.
    result.allCount = int(countedRows(db, serviceInvoiceStatusCounts(), {filter.tenantId, QStringLiteral("0")}, {}));
    int total = result.allCount;
    if (filter.from || filter.to || !filter.search.isEmpty())
        total = countWhere(db, where);
    else if (filter.status)
        total = int(countedRows(db, serviceInvoiceStatusCounts(), {filter.tenantId, QStringLiteral("0"), *filter.status}, {}));
    result.slice = listPageWindow<ServiceInvoice>(total, page);
    if (total == 0)
        return result;
    // A page past the middle is read from the oldest end, so the last page skips few rows.
    const int onPage = std::min(result.slice.pageSize, total - result.slice.start);
    const bool fromOldest = result.slice.start > total / 2;
    std::vector<ServiceInvoice> rows = db.serviceInvoices().select(
        Query{.where = where.sql,
              .args = where.args,
              .orderBy = fromOldest ? QStringLiteral("invoice_date ASC, created_at ASC, rowid ASC")
                                    : QStringLiteral("invoice_date DESC, created_at DESC, rowid DESC"),
              .limit = onPage,
              .offset = fromOldest ? total - result.slice.start - onPage : result.slice.start});
    if (fromOldest)
        std::reverse(rows.begin(), rows.end());
    result.slice.rows = QList<ServiceInvoice>(rows.begin(), rows.end());
    QStringList ids;
    SqlArgs args{filter.tenantId};
    for (const ServiceInvoice& invoice : rows) {
        if (invoice.customerId && !ids.contains(*invoice.customerId)) {
            ids << *invoice.customerId;
            args.emplace_back(*invoice.customerId);
        }
    }
    if (!ids.isEmpty()) {
        QStringList marks;
        for (qsizetype i = 0; i < ids.size(); ++i)
            marks << QStringLiteral("?");
        const auto accounts = db.accounts().select(Query{
            .where = QStringLiteral("tenant_id = ? AND type = 'customer' AND id IN (") + marks.join(u',') + u')', .args = args});
        for (const Account& account : accounts)
            result.customerNames.insert(account.id, account.name);
    }
    return result;
}
