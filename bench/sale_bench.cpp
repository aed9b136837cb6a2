// A 5-line cash sale recorded through createSalesInvoice on a business that already holds 0,
// 10^3, 10^5 or 10^6 invoices: the number, the invoice and its lines, five consumptions, the
// cost of goods, the cash leg, the tax, the outbox and the audit trail, in one transaction. The
// earlier invoices come with four audit entries each, so the trail's latest-entry read meets
// a table of the size such a book has. Reports wall and CPU time of single sales (p50, p99),
// statements, savepoints, re-prepares and pages written per sale, and the same sale without
// the audit trail and without the index the latest-entry read uses.
//
// KESTROVAN_BENCH_EXPORT=DIR: after the empty book's runs with the trail, writes DIR/book.db, a
// plain copy of the business, and DIR/sale.sql, the statements of 200 more sales with their
// values, so the pages a sale changes can be counted per table and index on the copy with any
// engine that has the page statistics table (the copy's pages are packed full: replay the
// first sales before counting).
#include "base/local_time_zone.h"
#include "database/sync_queue.h"
#include "domain/stock/inventory_service.h"
#include "domain/trade/sale_service.h"
#include "domain/trade/trade_rules.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"
#include "bench_messages.h"
#include "posting_counters.h"
#include "stocked_bench_business.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include <cstring>

namespace {

const QString tenant = stockedBenchTenant();
const QString warehouse = stockedBenchWarehouse();
using Business = StockedBenchBusiness;

SalesInvoiceRequest fiveLineCashSale()
{
    SalesInvoiceRequest request;
    for (int p = 0; p < 5; ++p) {
        SaleLineInput line;
        line.productId = QStringLiteral("product-%1").arg(p);
        line.nameEn = QStringLiteral("Tea %1").arg(p);
        line.qty = 2;
        line.baseQty = 2;
        line.unitPrice = 10 + p;
        line.taxPercent = 5;
        const InvoiceLineAmounts amounts = invoiceLineAmounts(line.qty, line.unitPrice, 0, line.taxPercent);
        line.taxAmount = amounts.taxAmount;
        line.lineTotal = amounts.total;
        line.warehouseId = warehouse;
        request.subtotal += amounts.net;
        request.taxAmount += amounts.taxAmount;
        request.lines.push_back(line);
    }
    request.total = invoiceTotal(request.subtotal, 0, request.taxAmount);
    request.amountPaid = request.total;
    request.warehouseId = warehouse;
    request.invoiceDate = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    return request;
}

int traceExpanded(unsigned, void* context, void* statement, void* text)
{
    if (std::strncmp(static_cast<const char*>(text), "--", 2) == 0)
        return 0; // a trigger's own statements run again when the copy replays their cause
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    if (expanded) {
        static_cast<QFile*>(context)->write(QByteArray(expanded) + ";\n");
        sqlite3_free(expanded);
    }
    return 0;
}

void exportOneSale(Business& business, const SalesInvoiceRequest& request)
{
    const QString dir = qEnvironmentVariable("KESTROVAN_BENCH_EXPORT");
    if (dir.isEmpty())
        return;
    const QString copy = QDir(dir).filePath(QStringLiteral("book.db"));
    QFile::remove(copy);
    business.db->customStatement(QStringLiteral("ATTACH DATABASE ? AS plain KEY ''"), {copy});
    business.db->customSelect(QStringLiteral("SELECT sqlcipher_export('plain')"));
    business.db->customStatement(QStringLiteral("DETACH DATABASE plain"));
    QFile statements(QDir(dir).filePath(QStringLiteral("sale.sql")));
    if (!statements.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    sqlite3_trace_v2(business.connection->handle(), SQLITE_TRACE_STMT, &traceExpanded, &statements);
    for (int sale = 0; sale < 200; ++sale)
        createSalesInvoice(*business.db, tenant, request);
    sqlite3_trace_v2(business.connection->handle(), 0, nullptr, nullptr);
}

// range(0): earlier invoices; range(1): 1 with the audit trail, 0 without; range(2): 0 drops
// the index of the trail's latest-entry read.
void BM_FiveLineCashSale(benchmark::State& state)
{
    Business business(state.range(0));
    if (state.range(1)) {
        installAuditTrail();
        AuditContext::setCurrentUser(QStringLiteral("bench-user"), QStringLiteral("Bench"));
    } else {
        setAuditRecorderHook(nullptr);
    }
    if (!state.range(2))
        business.db->customStatement(QStringLiteral("DROP INDEX IF EXISTS idx_audit_logs_record"));
    const qint64 auditBefore = business.db->auditLogs().count();
    qint64 sales = 0;
    const SalesInvoiceRequest request = fiveLineCashSale();
    createSalesInvoice(*business.db, tenant, request); // the first sale makes the chart accounts
    PostingCounters counters(business.connection->handle());
    for (auto _ : state) {
        counters.time(state, [&] { benchmark::DoNotOptimize(createSalesInvoice(*business.db, tenant, request).id); });
        ++sales;
    }
    counters.report(state);
    state.counters["audit_per_sale"]
        = static_cast<double>(business.db->auditLogs().count() - auditBefore) / static_cast<double>(sales + 1);
    if (state.range(0) == 0 && state.range(1))
        exportOneSale(business, request);
    setAuditRecorderHook(nullptr);
}

} // namespace

BENCHMARK(BM_FiveLineCashSale)
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Args({1000, 1, 1})
    ->Args({100000, 1, 1})
    ->Args({1000000, 1, 1})
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// Without the index each sale reads the whole trail: a few sales show it.
BENCHMARK(BM_FiveLineCashSale)->Args({100000, 1, 0})->Iterations(30)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // As the program does at start: the local zone read once, not stat-ed at every conversion.
    pinLocalTimeZone();
    showOnlyWarnings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
