/*
 * Composes the SQL that keeps a copy of each additional service beside its invoice's details, and
 * hands it to the helpers for trigger-kept tables. One SELECT list serves both the triggers and
 * the full recount, so the two give the same row for the same service. Triggers on the services
 * and on the invoices write the rows as either side changes. The ensure and drop entry points
 * share one definition, so both work with the same trigger names.
 */
#include "database/sales_service_rows.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {
namespace sales_service_rows {

// The statements below are fixed text: only this file's names and expressions are put in.

const QString kInsert = QStringLiteral(
    "INSERT OR REPLACE INTO sales_service_rows (sale_invoice_id, service_id, tenant_id, invoice_date, customer_id, currency_id, rate, "
    "invoice_number, vendor_id, description, unit_name, qty, cost, sale_price, owed_cost, owed_currency_id, sort_order) ");

// The row of service x on invoice s (each a row or a table).
QString rowOf(const QString& x, const QString& s)
{
    // The values must stand in the column order of kInsert, since SQL pairs them by position. What
    // is owed keeps the currency it was entered in: an entry_cost of 50 gives 50 in the service's
    // own currency_id, while a NULL entry_cost gives cost in the invoice's currency.
    return QStringLiteral("SELECT %2.id, %1.id, %2.tenant_id, %2.invoice_date, %2.customer_id, %2.currency_id, "
                          "coalesce(%2.exchange_rate_at_invoice, 1), %2.invoice_number, %1.vendor_id, %1.description, %1.unit_name, "
                          "%1.qty, %1.cost, %1.sale_price, coalesce(%1.entry_cost, %1.cost), CASE WHEN %1.entry_cost IS NOT NULL THEN "
                          "%1.currency_id ELSE %2.currency_id END, %1.sort_order")
        .arg(x, s);
}

// A service's row, when its invoice is on file and not cancelled.
QString serviceAdded(const QString& x)
{
    // While the invoice is not on file the SELECT finds nothing and no row is written; the
    // invoice's own insert trigger picks the service up later.
    return kInsert + rowOf(x, QStringLiteral("s"))
        + QStringLiteral(" FROM sales_invoices s WHERE s.id = %1.sale_invoice_id AND s.payment_status <> 'cancelled';").arg(x);
}

QString serviceRemoved(const QString& x)
{
    // Called with OLD, so it finds the row under the keys it was stored with. A service that has
    // no row, as on a cancelled invoice, deletes nothing.
    return QStringLiteral("DELETE FROM sales_service_rows WHERE sale_invoice_id = %1.sale_invoice_id AND service_id = %1.id;").arg(x);
}

// An invoice's services (the condition names NEW only, so a sale without services reads one
// index probe and writes nothing).
QString invoiceAdded(const QString& condition)
{
    // Here the service comes from the table and the invoice from the trigger's NEW. The condition
    // is put straight after a WHERE clause, so it must be empty or begin with AND.
    return kInsert + rowOf(QStringLiteral("x"), QStringLiteral("NEW"))
        + QStringLiteral(" FROM sale_additional_services x WHERE x.sale_invoice_id = NEW.id AND NEW.payment_status <> 'cancelled'")
        + condition + u';';
}

// What the rows hold of the invoice changed: a payment that leaves these alone moves nothing.
const QString kInvoiceChanged = QStringLiteral(
    " AND (OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.invoice_date IS NOT NEW.invoice_date OR "
    "OLD.customer_id IS NOT NEW.customer_id OR OLD.currency_id IS NOT NEW.currency_id OR OLD.exchange_rate_at_invoice IS NOT "
    "NEW.exchange_rate_at_invoice OR OLD.invoice_number IS NOT NEW.invoice_number OR OLD.payment_status IS NOT NEW.payment_status)");

void recount(AppDatabase& db)
{
    // Emptied first because OR REPLACE overwrites rows with the same key but would leave those
    // whose service or invoice is gone.
    db.executor().execute(QStringLiteral("DELETE FROM sales_service_rows"));
    db.executor().execute(kInsert + rowOf(QStringLiteral("x"), QStringLiteral("s"))
                          + QStringLiteral(" FROM sale_additional_services x JOIN sales_invoices s ON s.id = x.sale_invoice_id "
                                           "WHERE s.payment_status <> 'cancelled'"));
}

const TriggerKeptTable& definition()
{
    // Both update triggers delete by OLD and then add by NEW, so a service moved from invoice A to
    // B leaves no row at A, and an invoice turned cancelled loses its rows and gets none back. The
    // UPDATE OF lists must name every column rowOf reads from that table, and an invoice column
    // must stand in kInvoiceChanged too; otherwise its change would leave old values in the rows.
    static const TriggerKeptTable table{
        kSalesServiceRowsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS sales_service_rows (sale_invoice_id TEXT NOT NULL, service_id TEXT NOT NULL, "
                       "tenant_id TEXT, invoice_date INTEGER, customer_id TEXT, currency_id TEXT, rate REAL, invoice_number TEXT, "
                       "vendor_id TEXT, description TEXT, unit_name TEXT, qty REAL, cost REAL, sale_price REAL, owed_cost REAL, "
                       "owed_currency_id TEXT, sort_order INTEGER, PRIMARY KEY (sale_invoice_id, service_id)) WITHOUT ROWID"),
        {{QStringLiteral("sales_service_rows_service_insert"), QStringLiteral("AFTER INSERT ON sale_additional_services"),
          serviceAdded(QStringLiteral("NEW"))},
         {QStringLiteral("sales_service_rows_service_delete"), QStringLiteral("AFTER DELETE ON sale_additional_services"),
          serviceRemoved(QStringLiteral("OLD"))},
         {QStringLiteral("sales_service_rows_service_update"),
          QStringLiteral("AFTER UPDATE OF id, sale_invoice_id, vendor_id, description, unit_name, qty, cost, sale_price, currency_id, "
                         "entry_cost, sort_order ON sale_additional_services"),
          serviceRemoved(QStringLiteral("OLD")) + u' ' + serviceAdded(QStringLiteral("NEW"))},
         {QStringLiteral("sales_service_rows_invoice_insert"), QStringLiteral("AFTER INSERT ON sales_invoices"), invoiceAdded({})},
         {QStringLiteral("sales_service_rows_invoice_delete"), QStringLiteral("AFTER DELETE ON sales_invoices"),
          QStringLiteral("DELETE FROM sales_service_rows WHERE sale_invoice_id = OLD.id;")},
         {QStringLiteral("sales_service_rows_invoice_update"),
          QStringLiteral("AFTER UPDATE OF id, tenant_id, invoice_date, customer_id, currency_id, exchange_rate_at_invoice, "
                         "invoice_number, payment_status ON sales_invoices"),
          QStringLiteral("DELETE FROM sales_service_rows WHERE sale_invoice_id = OLD.id") + kInvoiceChanged + QStringLiteral("; ")
              + invoiceAdded(kInvoiceChanged)}},
        recount,
        QStringLiteral("the additional service rows were incomplete and were taken again"),
        // The tab's own order (newest invoice first) along with the chips it narrows by.
        {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_service_rows_order ON sales_service_rows (tenant_id, invoice_date DESC, "
                        "sale_invoice_id, sort_order, service_id, customer_id, vendor_id, currency_id)")}};
    return table;
}

} // namespace sales_service_rows
} // namespace

void ensureSalesServiceRows(AppDatabase& db, bool rebuild)
{
    using namespace sales_service_rows;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

void dropSalesServiceRowsTriggers(AppDatabase& db)
{
    using namespace sales_service_rows;
    dropKeptTriggers(db, definition());
}
