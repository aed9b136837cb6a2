// Applying pulled pages of 1,000 changes, as the sync worker does: one transaction per page,
// a savepoint per change. Two mixes: ledger rows (journal entries with two lines, per-currency
// ledger rows, cash movements, party accounts, the audit trail), and trade and stock rows (sales
// and purchases with two lines, movements, lots, stock per warehouse, products). Items are
// changes; the figure to read is changes per second.
#include "bench_business.h"

#include "platform/sync/sync_notifier.h"

#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

// Builds pages of made-up changes as JSON and times how long SyncNotifier::applyChanges takes to
// write them to a business. Both benchmarks take the same path: a running number is handed to a
// page builder, which turns each number into a table, an id and a payload, and the finished page
// is applied in one transaction. The number's remainder by the count of kinds picks the table and
// its remainder by `distinct` picks the id, so the two together decide when a change meets a row
// written before. Numbers must run on from page to page for that pattern to hold.
constexpr int kPage = 1000;
// No payload carries a tenant; it reaches the applied rows only as an argument of applyChanges.
const QString kTenant = QStringLiteral("bench-tenant");

QJsonObject envelope(const char* table, const QJsonObject& payload)
{
    // The op stays "create" for a repeated id too, so nothing in the change itself tells a first
    // write from a later one. The record's uuid is copied from the payload's id, so each payload
    // has to hold one.
    return QJsonObject{{QStringLiteral("table"), QString::fromLatin1(table)},
                       {QStringLiteral("op"), QStringLiteral("create")},
                       {QStringLiteral("payload"), payload},
                       {QStringLiteral("recordUuid"), payload.value(QStringLiteral("id"))}};
}

// The n-th page; ids repeat every `distinct` changes, so later pages update what earlier ones wrote.
QJsonArray page(qint64 first, qint64 distinct)
{
    QJsonArray changes;
    for (qint64 n = first; n < first + kPage; ++n) {
        // `distinct` must be above zero, and at least kPage if no id is to occur twice in one
        // page. Both registered values divide by 5, so an id keeps its table: with 1000, numbers 3
        // and 1003 both give r-3 and both are accounts.
        const QString id = QStringLiteral("r-%1").arg(n % distinct);
        // The day runs from 01 to 28 and is padded to two digits, so the date is valid for any
        // number: 27 gives day 28, and 28 gives day 01 again.
        const QString date = QStringLiteral("2024-03-%1T10:30:00Z").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
        // A page of 1000 holds 200 changes of each kind.
        switch (n % 5) {
        case 0:
            // Debit and credit use the same sum, so the entry balances. The sum moves when the id
            // comes round: r-0 carries 100 at number 0 and 106 at number 1000, as 1000 % 7 is 6,
            // so the repeat brings changed lines.
            changes.append(envelope(
                "journal_entries",
                QJsonObject{
                    {"id", id},
                    {"reference_type", "sales_invoice"},
                    {"reference_id", id},
                    {"description", "Sale"},
                    {"entry_date", date},
                    {"lines",
                     QJsonArray{
                         QJsonObject{{"account_code", "1000"}, {"account_name", "Cash"}, {"debit", 100.0 + n % 7}, {"credit", 0}},
                         QJsonObject{{"account_code", "4000"},
                                     {"account_name", "Sales"},
                                     {"account_type", "revenue"},
                                     {"account_nature", "credit"},
                                     {"debit", 0},
                                     {"credit", 100.0 + n % 7}}}}}));
            break;
        case 1:
            changes.append(envelope("currency_ledger_entries",
                                    QJsonObject{{"id", id},
                                                {"entity_type", "account"},
                                                {"entity_id", "a-1"},
                                                {"currency_id", "afn"},
                                                {"amount", 50.5},
                                                {"direction", "debit"},
                                                {"exchange_rate_at_entry", 1},
                                                {"base_amount", 50.5},
                                                {"reference_type", "sale"},
                                                {"reference_id", id},
                                                {"entry_date", date}}));
            break;
        case 2:
            changes.append(envelope(
                "cash_flow",
                QJsonObject{{"id", id}, {"amount", 12.25}, {"direction", "in"}, {"description", "Till"}, {"entry_date", date}}));
            break;
        case 3:
            // The balance differs on a repeat as well: r-3 has 30 at number 3 and 40 at number
            // 1003.
            changes.append(envelope("accounts",
                                    QJsonObject{{"id", id},
                                                {"type", "customer"},
                                                {"name", "Customer"},
                                                {"phone", "0700 000 000"},
                                                {"balance", 10.0 * (n % 9)},
                                                {"is_pinned", n % 2}}));
            break;
        default:
            changes.append(envelope("audit_logs",
                                    QJsonObject{{"id", id},
                                                {"occurred_at", date},
                                                {"module", "sales"},
                                                {"action", "create"},
                                                {"entity_table", "sales_invoices"},
                                                {"record_id", id},
                                                {"description", "Sale saved"}}));
            break;
        }
    }
    return changes;
}

// A shop's trade and stock traffic: sales with two lines, purchases, stock movements, lots,
// per-warehouse stock and products.
QJsonArray tradePage(qint64 first, qint64 distinct)
{
    QJsonArray changes;
    for (qint64 n = first; n < first + kPage; ++n) {
        // The registered values do not divide by 6, so an id moves between tables: with 1000, t-0
        // is a sale at number 0, warehouse stock at 1000, a stock movement at 2000 and a sale
        // again at 3000. Even ids stay among kinds 0, 2 and 4, odd ones among 1, 3 and 5.
        const QString id = QStringLiteral("t-%1").arg(n % distinct);
        const QString date = QStringLiteral("2024-03-%1T10:30:00Z").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
        // The line totals, 2 x 50 and 1 x 30, add up to the 130 that both invoice kinds state
        // below; keep them in step when changing a price or quantity.
        const QJsonArray items{QJsonObject{{"product_id", "p-1"},
                                           {"name_en", "Tea"},
                                           {"quantity", 2},
                                           {"unit_price", 50},
                                           {"total", 100},
                                           {"warehouse_id", "w-1"}},
                               QJsonObject{{"product_id", "p-2"},
                                           {"name_en", "Sugar"},
                                           {"quantity", 1},
                                           {"unit_price", 30},
                                           {"total", 30},
                                           {"warehouse_id", "w-1"}}};
        // 1000 is not a multiple of 6, so four kinds get 167 changes and two get 166, and which
        // ones shifts from page to page.
        switch (n % 6) {
        case 0:
            changes.append(envelope("sales_invoices",
                                    QJsonObject{{"id", id},
                                                {"invoice_number", id},
                                                {"total", 130},
                                                {"amount_paid", 130},
                                                {"invoice_date", date},
                                                {"payment_status", "paid"},
                                                {"items", items}}));
            break;
        case 1:
            changes.append(envelope(
                "purchase_invoices",
                QJsonObject{{"id", id}, {"invoice_number", id}, {"total", 130}, {"invoice_date", date}, {"items", items}}));
            break;
        case 2:
            changes.append(envelope("stock_movements",
                                    QJsonObject{{"id", id},
                                                {"product_id", "p-1"},
                                                {"warehouse_id", "w-1"},
                                                {"qty_delta", -2},
                                                {"unit_cost", 20},
                                                {"movement_type", "sale"},
                                                {"movement_date", date}}));
            break;
        case 3:
            changes.append(envelope("inventory_lots",
                                    QJsonObject{{"id", id},
                                                {"product_id", "p-1"},
                                                {"warehouse_id", "w-1"},
                                                {"qty_remaining", 8},
                                                {"unit_cost", 20},
                                                {"received_at", date},
                                                {"reference_type", "purchase"}}));
            break;
        case 4:
            // Nothing here but the id depends on the number, so a repeat sends exactly the same
            // change.
            changes.append(envelope("product_warehouse_stock",
                                    QJsonObject{{"id", id}, {"product_id", "p-1"}, {"warehouse_id", "w-1"}, {"quantity", 8}}));
            break;
        default:
            changes.append(envelope(
                "products",
                QJsonObject{{"id", id}, {"name_en", "Tea"}, {"selling_price", 50}, {"quantity", 8}, {"updated_at", date}}));
            break;
        }
    }
    return changes;
}

// state.range(0): how many distinct records the pages write (new rows first, then updates).
void BM_ApplyPulledPage(benchmark::State& state)
{
    // The library may call this function several times while it settles the iteration count. Each
    // call makes its own business and starts again at number 0, outside the timed loop.
    BenchBusiness business;
    qint64 first = 0;
    qint64 applied = 0;
    for (auto _ : state) {
        // Building a thousand JSON objects is kept off the clock, so that the figure covers the
        // applying and not the generator.
        state.PauseTiming();
        const QJsonArray changes = page(first, state.range(0));
        state.ResumeTiming();
        // The transaction ends inside the timed part, so the page's commit is counted with its
        // writes.
        business.db->transaction([&] { SyncNotifier::applyChanges(*business.db, changes, kTenant); });
        first += kPage;
        applied += kPage;
    }
    // Counts changes, not pages, which makes the library report changes per second.
    state.SetItemsProcessed(applied);
}
// With 1000 ids, each page after the first repeats the ids of the one before. With 100000, the
// first 100 pages bring new ids only and repeats begin with the 101st, so a shorter run measures
// inserts alone.
BENCHMARK(BM_ApplyPulledPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Works as the ledger benchmark does, but repeats come later because ids move between tables: the
// same table and id meet again after 3 pages with 1000 ids, and after 300 pages with 100000.
void BM_ApplyPulledTradePage(benchmark::State& state)
{
    BenchBusiness business;
    qint64 first = 0;
    qint64 applied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QJsonArray changes = tradePage(first, state.range(0));
        state.ResumeTiming();
        business.db->transaction([&] { SyncNotifier::applyChanges(*business.db, changes, kTenant); });
        first += kPage;
        applied += kPage;
    }
    state.SetItemsProcessed(applied);
}
BENCHMARK(BM_ApplyPulledTradePage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
