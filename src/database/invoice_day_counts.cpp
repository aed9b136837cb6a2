/*
 * Keeps per-day invoice counts and base-currency sums up to date through SQL triggers, and answers
 * range queries from them. The SQL fragments for day and base amount are shared by the triggers
 * and the full recount, so both put an invoice in the same bucket with the same amount. A range
 * query adds kept whole days to partial days read from the invoice tables, merging them by payment
 * status. The table and triggers must therefore be in place before figures are asked for.
 */
#include "database/invoice_day_counts.h"

#include "database/app_database.h"
#include "database/ledger_day_totals.h"
#include "database/trigger_kept_table.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {
namespace invoice_day_counts {

struct Source {
    QString kind; // the key of the book's rows
    QString table;
};

// The references point to function statics, so they stay valid for the life of the program. The
// kind is part of both the primary key and the trigger names, so changing it would no longer match
// rows already stored.
const Source& sourceOf(InvoiceBook book)
{
    static const Source sales{QStringLiteral("sale"), QStringLiteral("sales_invoices")};
    static const Source purchases{QStringLiteral("purchase"), QStringLiteral("purchase_invoices")};
    return book == InvoiceBook::sales ? sales : purchases;
}

// The statements below are fixed text: only this file's names are put in.
QString dayOf(const QString& column)
{
    // SQLite division truncates toward zero, so one is taken off for a negative remainder to get
    // the floor. Second -1 gives 0 - 1 = day -1, while -86400 has no remainder and stays day -1.
    return QStringLiteral("(CAST(%1 AS INTEGER) / 86400 - (CAST(%1 AS INTEGER) % 86400 < 0))").arg(column);
}

// An invoice without a rate counts at 1: a total of 50 adds 50, and at rate 2 it adds 100.
QString baseOf(const QString& row)
{
    return QStringLiteral("(%1.total * coalesce(%1.exchange_rate_at_invoice, 1))").arg(row);
}

QString addRow(const Source& source, const QString& row)
{
    return QStringLiteral("INSERT INTO invoice_day_counts (kind, tenant_id, day, payment_status, invoices, base_total) "
                          "VALUES ('%1', %2.tenant_id, %3, %2.payment_status, 1, %4) "
                          "ON CONFLICT (kind, tenant_id, day, payment_status) DO UPDATE SET invoices = invoices + 1, "
                          "base_total = base_total + excluded.base_total;")
        .arg(source.kind, row, dayOf(row + QStringLiteral(".invoice_date")), baseOf(row));
}

// An emptied bucket is set to exactly zero so that no rounding residue stays behind.
QString removeRow(const Source& source, const QString& row)
{
    // Both assignments read the row as it was before the update, so the test sees the old count. A
    // bucket going from 1 to 0 keeps its row, which readers have to skip.
    return QStringLiteral("UPDATE invoice_day_counts SET base_total = CASE WHEN invoices <= 1 THEN 0.0 ELSE base_total - %4 END, "
                          "invoices = invoices - 1 WHERE kind = '%1' AND tenant_id = %2.tenant_id AND day = %3 "
                          "AND payment_status = %2.payment_status;")
        .arg(source.kind, row, dayOf(row + QStringLiteral(".invoice_date")), baseOf(row));
}

std::vector<KeptTrigger> triggersOf(const Source& source)
{
    const QString prefix = QStringLiteral("invoice_day_counts_") + source.kind;
    // The update trigger takes the old values out before adding the new ones, so an invoice that
    // changes day, status or tenant leaves one bucket and enters another. A column added to the
    // bucket key or the amount must also join its column list, or changes to it go unnoticed.
    return {
        {prefix + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + source.table, addRow(source, QStringLiteral("NEW"))},
        {prefix + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + source.table,
         removeRow(source, QStringLiteral("OLD"))},
        {prefix + QStringLiteral("_update"),
         QStringLiteral("AFTER UPDATE OF tenant_id, invoice_date, payment_status, total, exchange_rate_at_invoice ON ")
             + source.table,
         removeRow(source, QStringLiteral("OLD")) + u' ' + addRow(source, QStringLiteral("NEW"))},
    };
}

void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM invoice_day_counts"));
    for (const InvoiceBook book : {InvoiceBook::sales, InvoiceBook::purchases}) {
        const Source& source = sourceOf(book);
        // The group numbers mean tenant, day and status; the kind is constant within each pass.
        db.executor().execute(
            QStringLiteral("INSERT INTO invoice_day_counts (kind, tenant_id, day, payment_status, invoices, base_total) "
                           "SELECT '%1', i.tenant_id, %2, i.payment_status, count(*), total(%3) FROM %4 i GROUP BY 2, 3, 4")
                .arg(source.kind, dayOf(QStringLiteral("i.invoice_date")), baseOf(QStringLiteral("i")), source.table));
    }
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers = triggersOf(sourceOf(InvoiceBook::sales));
        for (KeptTrigger& trigger : triggersOf(sourceOf(InvoiceBook::purchases)))
            triggers.push_back(std::move(trigger));
        return TriggerKeptTable{
            kInvoiceDayCountsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS invoice_day_counts (kind TEXT NOT NULL, tenant_id TEXT NOT NULL, "
                           "day INTEGER NOT NULL, payment_status TEXT NOT NULL, invoices INTEGER NOT NULL DEFAULT 0, "
                           "base_total REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (kind, tenant_id, day, payment_status))"),
            std::move(triggers),
            recount,
            QStringLiteral("the invoice lists' counts were incomplete and were taken again"),
            {}};
    }();
    return table;
}

// Adds to what is already there, so results from several queries for one status sum up. A null
// status is counted under the empty one.
void addFigures(QHash<QString, InvoiceStatusFigures>& byStatus, const SqlResult& rows)
{
    for (const auto& row : rows.rows) {
        const QString status = row[0].isNull() ? QString() : row[0].toText();
        InvoiceStatusFigures& figures = byStatus[status];
        figures.status = status;
        figures.invoices += row[1].toInt();
        figures.baseTotal += row[2].toReal();
    }
}

} // namespace invoice_day_counts
} // namespace

std::vector<InvoiceStatusFigures> invoiceFiguresBetween(AppDatabase& db, InvoiceBook book, const QString& tenantId,
                                                        std::optional<qint64> from, std::optional<qint64> to)
{
    using namespace invoice_day_counts;
    const Source& source = sourceOf(book);
    QHash<QString, InvoiceStatusFigures> byStatus;
    if (from && to && *from > *to)
        return {};
    // Both ends are included. The amount expression has to match the one behind the kept sums, or
    // partial and whole days would not add up.
    const auto direct = [&](qint64 first, qint64 last) {
        addFigures(byStatus, db.customSelect(QStringLiteral("SELECT payment_status, count(*), total(total * "
                                                            "coalesce(exchange_rate_at_invoice, 1)) FROM %1 WHERE tenant_id = ? "
                                                            "AND invoice_date BETWEEN ? AND ? GROUP BY payment_status")
                                                 .arg(source.table),
                                             {tenantId, first, last}));
    };
    const WholeDays days = wholeDaysWithin(from, to);
    if (days.empty()) {
        // Both ends are dereferenced here, so this branch relies on an open-ended range never
        // being reported as empty.
        direct(*from, *to);
    } else {
        addFigures(byStatus, db.customSelect(QStringLiteral("SELECT payment_status, total(invoices), total(base_total) FROM "
                                                            "invoice_day_counts WHERE kind = ? AND tenant_id = ? AND day "
                                                            "BETWEEN ? AND ? GROUP BY payment_status"),
                                             {source.kind, tenantId, days.first, days.last}));
        // The partial days stop one second short of the kept days, so no invoice is counted twice.
        // With whole days 1 to 2, a start of 43200 reads 43200 to 86399 and an end of 300000 reads
        // 259200 to 300000.
        if (from && *from < days.first * 86400)
            direct(*from, days.first * 86400 - 1);
        if (to && *to >= (days.last + 1) * 86400)
            direct((days.last + 1) * 86400, *to);
    }
    std::vector<InvoiceStatusFigures> figures;
    // Buckets emptied by the triggers still have rows, so statuses with no invoices are dropped
    // here.
    for (const InvoiceStatusFigures& f : std::as_const(byStatus))
        if (f.invoices != 0)
            figures.push_back(f);
    // The hash has no fixed order; sorting by status makes the answer repeatable.
    std::sort(figures.begin(), figures.end(),
              [](const InvoiceStatusFigures& a, const InvoiceStatusFigures& b) { return a.status < b.status; });
    return figures;
}

void ensureInvoiceDayCounts(AppDatabase& db, bool rebuild)
{
    using namespace invoice_day_counts;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

void dropInvoiceDayCountsTriggers(AppDatabase& db)
{
    using namespace invoice_day_counts;
    dropKeptTriggers(db, definition());
}
