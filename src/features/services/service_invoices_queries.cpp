#include "features/services/service_invoices_queries.h"

#include "base/text_fold.h"
#include "database/app_database.h"
#include "database/row_counts.h"
#include "database/search_candidates.h"
#include "database/search_pieces.h"
#include "ui/state/list_frame_state.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kCustomerOfTenant = QStringLiteral("SELECT id FROM accounts WHERE tenant_id = ? AND type = 'customer'");
const QString kNamedCustomers = kCustomerOfTenant + QStringLiteral(" AND instr(fold_search(name), ?) > 0");
// The invoices of the tenant's customers whose name holds the text (args: tenant, tenant, text).
const QString kNamedInvoices
    = QStringLiteral("SELECT rowid FROM service_invoices WHERE tenant_id = ? AND customer_id IN (") + kNamedCustomers + u')';
const QString kNumberIndex = QStringLiteral("service_invoices_search");

// How a search is read: the candidates by row id (the number index's and the named customers'
// invoices, or the named customers' alone), or along the list's order with its count kept.
struct SearchPlan {
    std::optional<QString> phrase;
    bool namedOnly = false;
    std::optional<int> keptTotal;
};

SearchPlan planSearch(AppDatabase& db, const ServiceInvoicesFilter& filter, const QString& needle, int few)
{
    SearchPlan plan;
    if (needle.isEmpty())
        return plan;
    const bool fewNamed = db.customSelect(QStringLiteral("SELECT count(*) FROM (") + kNamedInvoices + QStringLiteral(" LIMIT ?)"),
                                          {filter.tenantId, filter.tenantId, needle, qint64(few) + 1})
                              .scalar()
                              .toInt()
        <= few;
    if (!fewNamed)
        return plan;
    plan.phrase = fewCandidatesPhrase(db, kNumberIndex, needle, few);
    if (plan.phrase)
        return plan;
    // Too short or too broad for the index (up to five letters, a prefix every number shares):
    // the numbers holding it are counted from their kept pieces, and the named customers'
    // invoices whose number does not hold it are added. A range of days is not kept: it is
    // counted from its rows.
    const std::optional<QString> piece = searchPieceOf(needle, kServiceInvoicePieceLength);
    if (!piece || filter.from || filter.to)
        return plan;
    QString numbers = QStringLiteral("SELECT IFNULL(SUM(n), 0) FROM (SELECT n FROM %1 WHERE tenant_id = ? AND piece = ?")
                          .arg(kServiceInvoiceSearchPieces);
    SqlArgs numberArgs{filter.tenantId, *piece};
    // The changes still waiting to join the kept counts, each tested by its number's pieces.
    QString waiting = QStringLiteral(" UNION ALL SELECT n FROM %1 AS w WHERE tenant_id = ? AND EXISTS (SELECT 1 FROM "
                                     "json_each(search_pieces_upto(%2, fold_search(w.invoice_number))) WHERE value = ?)")
                          .arg(kServiceInvoiceSearchWaiting)
                          .arg(kServiceInvoicePieceLength);
    SqlArgs waitingArgs{filter.tenantId, *piece};
    QString others = QStringLiteral("SELECT count(*) FROM service_invoices WHERE rowid IN (") + kNamedInvoices
        + QStringLiteral(") AND is_deleted = 0 AND instr(fold_search(invoice_number), ?) = 0");
    SqlArgs otherArgs{filter.tenantId, filter.tenantId, needle, needle};
    if (filter.status) {
        numbers += QStringLiteral(" AND payment_status = ?");
        numberArgs.emplace_back(*filter.status);
        waiting += QStringLiteral(" AND payment_status = ?");
        waitingArgs.emplace_back(*filter.status);
        others += QStringLiteral(" AND payment_status = ?");
        otherArgs.emplace_back(*filter.status);
    }
    numbers += waiting + u')';
    numberArgs.insert(numberArgs.end(), waitingArgs.begin(), waitingArgs.end());
    const qint64 held = db.customSelect(numbers, numberArgs).scalar().toInt();
    plan.keptTotal = int(held + db.customSelect(others, otherArgs).scalar().toInt());
    // No number holds it: the named customers' invoices are the candidates.
    plan.namedOnly = held == 0;
    return plan;
}

ListWhere serviceInvoicesWhere(const ServiceInvoicesFilter& filter, const QString& needle, const SearchPlan& plan)
{
    // Candidates are read by row id: the unary plus keeps the engine from walking the tenant's
    // whole date index instead. The test below still decides each.
    const bool byRowId = plan.phrase || plan.namedOnly;
    ListWhere where(byRowId ? QStringLiteral("+tenant_id = ? AND is_deleted = 0")
                            : QStringLiteral("tenant_id = ? AND is_deleted = 0"),
                    {filter.tenantId});
    if (plan.phrase)
        where.add(QStringLiteral("rowid IN (SELECT rowid FROM ") + kNumberIndex + QStringLiteral(" WHERE ") + kNumberIndex
                      + QStringLiteral(" MATCH ? UNION ALL ") + kNamedInvoices + u')',
                  {*plan.phrase, filter.tenantId, filter.tenantId, needle});
    else if (plan.namedOnly)
        where.add(QStringLiteral("rowid IN (") + kNamedInvoices + u')', {filter.tenantId, filter.tenantId, needle});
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
        where.add(QStringLiteral("(instr(fold_search(invoice_number), ?) > 0 OR customer_id IN (") + kNamedCustomers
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
    return loadServiceInvoicesPageWithin(db, filter, page, kServiceInvoiceFewCandidates);
}

ServiceInvoicesPage loadServiceInvoicesPageWithin(AppDatabase& db, const ServiceInvoicesFilter& filter, int page,
                                                  int fewCandidates)
{
    ServiceInvoicesPage result;
    const QString needle = foldForSearch(filter.search);
    const SearchPlan plan = planSearch(db, filter, needle, fewCandidates);
    const ListWhere where = serviceInvoicesWhere(filter, needle, plan);
    // The kept counts answer the tenant's total and a status's without reading the invoices.
    result.allCount = int(countedRows(db, serviceInvoiceStatusCounts(), {filter.tenantId, QStringLiteral("0")}, {}));
    int total = result.allCount;
    if (plan.keptTotal)
        total = *plan.keptTotal;
    else if (filter.from || filter.to || !needle.isEmpty())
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
