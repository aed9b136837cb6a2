/*
 * Fills the outbox with rows that are already stored, as a series of steps that are each skipped
 * once done. guarded() checks a marker, hands a BatchedQueue to the step's body, commits the rest
 * and then writes the marker. Within a body, queueTable() reads a table, has BackfillPayloads
 * build the JSON stretch by stretch and passes the rows to the queue, which commits whenever a
 * batch is full. The batch size travels in a thread-local variable rather than through the calls.
 */
#include "platform/sync/full_backfill.h"

#include "base/log.h"
#include "database/app_database.h"
#include "database/sync_queue.h"
#include "domain/accounting/fiscal_year_service.h"
#include "platform/sync/backfill_payloads.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// Compared with the stored markers, so changing this text would make every finished backfill run
// again.
const QString doneValue = QStringLiteral("done");
const QString updateOperation = QStringLiteral("update");

// Queues backfilled rows in transactions of at most kBackfillBatchRows rows: one commit per
// row would cost a disk sync each, and one transaction for all would keep every other job of
// the database out for the whole run. Leaving the scope unflushed drops the open batch only.
class BatchedQueue {
public:
    BatchedQueue(AppDatabase& db, const QString& tenantId, int rowsPerTransaction)
        : m_db(db)
        , m_tenantId(tenantId)
        , m_batchRows(rowsPerTransaction < 1 ? 1 : rowsPerTransaction)
    {
    }

    void add(const QString& table, const QString& id, const OrderedJson& payload)
    {
        // One old row that cannot be written as JSON must not stop every later backfill.
        if (!isEncodable(payload)) {
            skip(table, id, QStringLiteral("a number that is not finite"));
            return;
        }
        begin();
        queueSyncRecord(m_db, updateOperation, payload, id, table, m_tenantId, false);
        counted();
    }

    // Only the id is passed on: queueProductSync() makes the payload itself, so a bad one shows as
    // an exception here and not through isEncodable().
    void addProduct(const QString& id)
    {
        begin();
        try {
            queueProductSync(m_db, m_tenantId, id, updateOperation);
        } catch (const InvalidDataException&) {
            // Has its own handler ahead of the broader one, so invalid data ends the run instead
            // of being skipped.
            throw;
        } catch (const std::invalid_argument& error) {
            // The encoder refused the payload before anything was written.
            skip(QStringLiteral("products"), id, QString::fromUtf8(error.what()));
            // Leaves without counting; the transaction from begin() stays open for the next row or
            // the next flush().
            return;
        }
        counted();
    }

    void flush()
    {
        if (m_transaction) {
            m_transaction->commit();
            m_transaction.reset();
        }
        m_rows = 0;
    }

private:
    void begin()
    {
        if (!m_transaction)
            m_transaction.emplace(m_db.executor());
    }
    void counted()
    {
        // The count runs on across tables. With a batch of 500, a table of 300 rows followed by
        // one of 400 commits at the second table's 200th row and leaves 200 for a later flush().
        if (++m_rows >= m_batchRows)
            flush();
    }
    static void skip(const QString& table, const QString& id, const QString& reason)
    {
        logDebug("Sync", QStringLiteral("backfill skipped %1/%2: %3").arg(table, id, reason));
    }

    AppDatabase& m_db;
    const QString& m_tenantId;
    int m_batchRows;
    std::optional<Transaction> m_transaction;
    int m_rows = 0;
};

using RowFilter = std::function<bool(const BackfillPayloads&, const SqlResult&, size_t)>;

void queueTable(BatchedQueue& queue, AppDatabase& db, const QString& specId, const RowFilter& filter = {},
                const ChartMap* chart = nullptr)
{
    const PayloadSpec& spec = payloadSpec(specId);
    BackfillPayloads builder(db, spec, chart);
    const SqlResult rows = builder.readAll();
    // The stretch bounds how many parents one child query covers and is separate from the
    // transaction size: 1200 rows have their children read for rows 0-499, 500-999 and 1000-1199
    // even if each row is committed alone.
    for (size_t start = 0; start < rows.rows.size(); start += kBackfillBatchRows) {
        const size_t end = std::min(rows.rows.size(), start + size_t(kBackfillBatchRows));
        builder.prefetchChildren(rows, start, end);
        for (size_t i = start; i < end; ++i) {
            // An empty filter lets every row through. The filter runs after the prefetch, so
            // children of rejected rows are read as well.
            if (filter && !filter(builder, rows, i))
                continue;
            // Filed under the spec's table, since an id such as employees/salary_tax names a spec
            // and not a table.
            queue.add(spec.table, builder.idOf(rows, i), builder.payload(rows, i));
        }
    }
}

void queueTables(BatchedQueue& queue, AppDatabase& db, std::initializer_list<const char*> specIds)
{
    for (const char* id : specIds)
        queueTable(queue, db, QString::fromLatin1(id));
}

// Set by the three-argument backfillFullSync() and read by guarded(); being per thread, it cannot
// change a run on another thread.
thread_local int batchRows = kBackfillBatchRows;

// Runs body unless the marker reads "done", then writes the marker after the body's last row.
void guarded(AppDatabase& db, const QString& tenantId, const char* marker, const std::function<void(BatchedQueue&)>& body)
{
    const QString key = QString::fromLatin1(marker);
    if (db.getPref(key) == doneValue)
        return;
    BatchedQueue queue(db, tenantId, batchRows);
    body(queue);
    // The last rows are committed before the marker says done. If the body throws, the marker
    // stays unset: batches already committed remain, and the next run goes through the whole body
    // again.
    queue.flush();
    db.setPref(key, doneValue);
}

// Each marker covers the list as it stood when its body ran. A table added to a list later is not
// queued where that marker already reads done, so new tables need a marker of their own.
void versionedBackfills(AppDatabase& db, const QString& tenantId)
{
    guarded(db, tenantId, "sync_backfill_purchase_returns_v1",
            [&](BatchedQueue& q) { queueTables(q, db, {"purchase_returns"}); });
    guarded(db, tenantId, "sync_backfill_user_pins_v1", [&](BatchedQueue& q) {
        // Only users with a PIN hash; the whole users table follows under the v2 marker in
        // backfillFullSync().
        queueTable(q, db, QStringLiteral("users"), [](const BackfillPayloads& b, const SqlResult& rows, size_t i) {
            return !b.valueOf(rows, i, QStringLiteral("pin_hash")).isNull();
        });
    });
    guarded(db, tenantId, "sync_full_backfill_v3", [&](BatchedQueue& q) {
        queueTables(q, db,
                    {"document_categories", "documents", "document_files", "account_attachments", "estimates", "sales_returns",
                     "stock_adjustments", "warehouse_transfers", "transits", "production_entries", "production_raw_relations",
                     "auto_production_entries", "audit_logs", "login_activities"});
    });
    guarded(db, tenantId, "sync_full_backfill_v4", [&](BatchedQueue& q) {
        queueTables(q, db, {"hr_loans", "hr_loan_repayments", "hr_loan_attachments"});
    });
    guarded(db, tenantId, "sync_full_backfill_v5", [&](BatchedQueue& q) {
        queueTables(q, db, {"employee_advances", "employee_advance_recoveries"});
    });
    guarded(db, tenantId, "sync_full_backfill_v6", [&](BatchedQueue& q) { queueTables(q, db, {"sale_additional_services"}); });
    guarded(db, tenantId, "sync_full_backfill_v7", [&](BatchedQueue& q) {
        // Built-in roles that nobody changed are made alike on every device.
        queueTable(q, db, QStringLiteral("roles"), [](const BackfillPayloads& b, const SqlResult& rows, size_t i) {
            // A built-in role goes out once its two timestamps differ; with equal ones it is left
            // out. Other roles go out regardless.
            return !b.valueOf(rows, i, QStringLiteral("is_system")).toBool()
                || b.valueOf(rows, i, QStringLiteral("updated_at")) != b.valueOf(rows, i, QStringLiteral("created_at"));
        });
    });
    guarded(db, tenantId, "sync_full_backfill_v8", [&](BatchedQueue& q) {
        queueTables(q, db, {"payroll_records/salary_tax", "employees/salary_tax"});
        for (const SalaryTaxPayment& row : db.salaryTaxPayments().select())
            q.add(QStringLiteral("salary_tax_payments"), row.id, salaryTaxPaymentPayload(row));
    });
}

} // namespace

void backfillFullSync(AppDatabase& db, const QString& tenantId, int rowsPerTransaction)
{
    // The batch size of this run, for every routine it calls on this thread.
    const int previous = std::exchange(batchRows, rowsPerTransaction);
    try {
        backfillFullSync(db, tenantId);
    } catch (...) {
        // Put back on failure too, or later runs on this thread would keep the borrowed batch
        // size.
        batchRows = previous;
        throw;
    }
    batchRows = previous;
}

void backfillFullSync(AppDatabase& db, const QString& tenantId)
{
    versionedBackfills(db, tenantId);
    guarded(db, tenantId, "sync_full_backfill_v2", [&](BatchedQueue& q) {
        queueTables(q, db, {"users"});
        // The local-network password never leaves this computer.
        queueTable(q, db, QStringLiteral("pos_settings"), [](const BackfillPayloads& b, const SqlResult& rows, size_t i) {
            return b.valueOf(rows, i, QStringLiteral("setting_key")).toText() != QLatin1StringView("lan_password");
        });
        queueTables(q, db,
                    {"currencies", "coa_accounts", "accounts", "account_groups", "categories", "brands", "manufacturers", "units",
                     "warehouses"});
        for (const FiscalYear& year : db.fiscalYears().select())
            q.add(QStringLiteral("fiscal_years"), year.id, fiscalYearSyncPayload(year));
        queueTables(q, db, {"branches", "expense_types"});
        q.flush();
        // Products carry a marker inside the outer one. If the run fails further down, the next
        // run repeats the other tables of this body but passes over the products.
        if (db.getPref(QStringLiteral("sync_products_backfill_v2")) != doneValue) {
            for (const auto& row : db.customSelect(QStringLiteral("SELECT \"id\" FROM \"products\"")).rows)
                q.addProduct(row.front().toText());
            q.flush();
            db.setPref(QStringLiteral("sync_products_backfill_v2"), doneValue);
        }
        queueTables(q, db,
                    {"product_prices",
                     "product_warehouse_stock",
                     "inventory_lots",
                     "departments",
                     "designations",
                     "shifts",
                     "employees",
                     "attendance_records",
                     "payroll_records",
                     "overtime_entries",
                     "leave_types",
                     "leave_requests",
                     "asset_maintenances",
                     "services",
                     "service_invoices",
                     "asset_vouchers",
                     "fixed_assets",
                     "fixed_asset_categories",
                     "depot_items",
                     "depot_stock_ins",
                     "depot_stock_outs",
                     "product_imeis",
                     "stock_movements",
                     "currency_balances",
                     "currency_running_balances",
                     "currency_ledger_entries",
                     "sales_invoices",
                     "purchase_invoices",
                     "expenses"});
        // Must stay alive through the next call, whose builder only holds a pointer to it.
        const ChartMap chart = readChartMap(db);
        queueTable(q, db, QStringLiteral("journal_entries"), {}, &chart);
        queueTables(q, db, {"bank_account_ledger", "cash_flow", "payment_splits", "reminders"});
    });
}

void installFullBackfill()
{
    setFullBackfillHook([](AppDatabase& db, const QString& tenantId) { backfillFullSync(db, tenantId); });
}
