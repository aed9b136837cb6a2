/*
 * Keeps, per tenant, currency and date bucket, the count and sums of the invoices that are not
 * cancelled, through SQLite triggers that correct the kept rows with each change of
 * sales_invoices. A change is written as signed upserts: the old row enters with -1 and the new
 * one with 1, under the same conditions that recount applies to the whole table. The shared
 * trigger helper receives one definition, both to create the table with its triggers and to drop
 * the triggers.
 */
#include "database/sales_currency_totals.h"

#include "database/app_database.h"
#include "database/sales_kept_totals.h"
#include "database/trigger_kept_table.h"

namespace {
namespace sales_currency_totals {

// The statements below are fixed text: only this file's names and expressions are put in.

const QString kColumns = QStringLiteral("INSERT INTO sales_currency_totals (tenant_id, span, bucket, currency_id, invoices, rates, native, "
                                        "base) ");
const QString kMerge = QStringLiteral(" ON CONFLICT (tenant_id, span, bucket, currency_id) DO UPDATE SET ")
    + keptSumsMerge(QStringLiteral("invoices"), {QStringLiteral("rates"), QStringLiteral("native"), QStringLiteral("base")})
    + QLatin1Char(';');

// The figures of the invoices s (a row or a table) with a sign, or summed when sign is empty.
QString figures(const QString& s, const QString& sign)
{
    // A missing rate counts as 1 and a missing total as 0, so neither makes a NOT NULL column
    // null. With sign -1, rate 1.5 and total 100 the four figures are -1, -1.5, -100 and -150.
    const QString rate = QStringLiteral("coalesce(%1.exchange_rate_at_invoice, 1)").arg(s);
    const QString total = QStringLiteral("coalesce(%1.total, 0)").arg(s);
    if (sign.isEmpty())
        return QStringLiteral("count(*), total(%1), total(%2), total(%2 * %1)").arg(rate, total);
    return QStringLiteral("%1, %1 * %2, %1 * %3, %1 * %3 * %2").arg(sign, rate, total);
}

QString invoiceRow(const QString& row, int sign)
{
    QString out;
    // recount must list the same spans, or the triggers would correct rows that it did not fill. A
    // null status fails the filter just as 'cancelled' does, here and there.
    for (const int span : {1, 32})
        out += kColumns
            + QStringLiteral("SELECT %1.tenant_id, %2, %3, coalesce(%1.currency_id, ''), %4 WHERE %1.payment_status <> 'cancelled'")
                  .arg(row, QString::number(span), salesKeptBucket(span, row + QStringLiteral(".invoice_date")),
                       figures(row, QString::number(sign)))
            + kMerge + u' ';
    out.chop(1);
    return out;
}

void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM sales_currency_totals"));
    // Column 2, the span, is constant within a query, so the grouping names only tenant, bucket
    // and currency.
    for (const int span : {1, 32})
        db.executor().execute(kColumns
                              + QStringLiteral("SELECT s.tenant_id, %1, %2, coalesce(s.currency_id, ''), %3 FROM sales_invoices s WHERE "
                                               "s.payment_status <> 'cancelled' GROUP BY 1, 3, 4")
                                    .arg(QString::number(span), salesKeptBucket(span, QStringLiteral("s.invoice_date")),
                                         figures(QStringLiteral("s"), QString()))
                              + kMerge);
}

const TriggerKeptTable& definition()
{
    // The update trigger names the columns that key, filter and figures read. An invoice being
    // cancelled leaves through OLD with -1, and its NEW row fails the filter, so nothing comes
    // back.
    static const TriggerKeptTable table{
        kSalesCurrencyTotalsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS sales_currency_totals (tenant_id TEXT NOT NULL, span INTEGER NOT NULL, "
                       "bucket INTEGER NOT NULL, currency_id TEXT NOT NULL, invoices INTEGER NOT NULL DEFAULT 0, "
                       "rates REAL NOT NULL DEFAULT 0.0, native REAL NOT NULL DEFAULT 0.0, base REAL NOT NULL DEFAULT 0.0, "
                       "PRIMARY KEY (tenant_id, span, bucket, currency_id))"),
        {{QStringLiteral("sales_currency_totals_invoice_insert"), QStringLiteral("AFTER INSERT ON sales_invoices"),
          invoiceRow(QStringLiteral("NEW"), 1)},
         {QStringLiteral("sales_currency_totals_invoice_delete"), QStringLiteral("AFTER DELETE ON sales_invoices"),
          invoiceRow(QStringLiteral("OLD"), -1)},
         {QStringLiteral("sales_currency_totals_invoice_update"),
          QStringLiteral("AFTER UPDATE OF tenant_id, invoice_date, payment_status, currency_id, exchange_rate_at_invoice, total ON "
                         "sales_invoices"),
          invoiceRow(QStringLiteral("OLD"), -1) + u' ' + invoiceRow(QStringLiteral("NEW"), 1)}},
        recount,
        QStringLiteral("the sales by currency totals were incomplete and were taken again"),
        {}};
    return table;
}

} // namespace sales_currency_totals
} // namespace

void ensureSalesCurrencyTotals(AppDatabase& db, bool rebuild)
{
    using namespace sales_currency_totals;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

void dropSalesCurrencyTotalsTriggers(AppDatabase& db)
{
    using namespace sales_currency_totals;
    dropKeptTriggers(db, definition());
}
