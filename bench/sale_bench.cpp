// A 5-line cash sale recorded through createSalesInvoice on a business that already holds 0,
// 10^3, 10^5 or 10^6 invoices: the number, the invoice and its lines, five consumptions, the
// cost of goods, the cash leg, the tax, the outbox and the audit trail, in one transaction. The
// earlier invoices come with four audit entries each, so the trail's latest-entry read meets
// a table of the size such a book has. Reports the median and the 99th percentile of single
// sales besides the mean, and the same sale without the audit trail and without the index the
// latest-entry read uses.
#include "base/local_time_zone.h"
#include "database/sync_queue.h"
#include "domain/stock/inventory_service.h"
#include "domain/trade/sale_service.h"
#include "domain/trade/trade_rules.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"
#include "stocked_bench_business.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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

// The statements the connection runs (a trigger's own are not counted), and how often the
// engine had to prepare a kept statement again, summed over every statement it holds.
struct StatementCount {
    qint64 total = 0;
    std::map<std::string, qint64>* byText = nullptr;
};

int countStatement(unsigned, void* context, void* statement, void* text)
{
    if (std::strncmp(static_cast<const char*>(text), "--", 2) == 0)
        return 0;
    auto* count = static_cast<StatementCount*>(context);
    ++count->total;
    if (count->byText)
        ++(*count->byText)[sqlite3_sql(static_cast<sqlite3_stmt*>(statement))];
    return 0;
}

qint64 reprepares(sqlite3* handle)
{
    qint64 total = 0;
    for (sqlite3_stmt* statement = sqlite3_next_stmt(handle, nullptr); statement;
         statement = sqlite3_next_stmt(handle, statement))
        total += sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0);
    return total;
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
    std::vector<double> micros;
    sqlite3* handle = business.connection->handle();
    // KESTROVAN_BENCH_STATEMENTS=1 prints every statement text with how often a sale runs it.
    std::map<std::string, qint64> byText;
    StatementCount statements;
    if (qEnvironmentVariableIntValue("KESTROVAN_BENCH_STATEMENTS") == 1)
        statements.byText = &byText;
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, countStatement, &statements);
    const qint64 repreparedBefore = reprepares(handle);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const SaleResult result = createSalesInvoice(*business.db, tenant, request);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result.id);
        ++sales;
        const double elapsed = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    // A statement dropped from the kept ones takes its count along: a floor, not a total.
    const qint64 reprepared = reprepares(handle) - repreparedBefore;
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))]; };
    if (!micros.empty()) {
        state.counters["p50_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
        state.counters["statements_per_sale"] = static_cast<double>(statements.total) / static_cast<double>(sales);
        state.counters["reprepares_per_sale"] = static_cast<double>(reprepared) / static_cast<double>(sales);
        state.counters["audit_per_sale"]
            = static_cast<double>(business.db->auditLogs().count() - auditBefore) / static_cast<double>(sales + 1);
    }
    std::vector<std::pair<qint64, std::string>> ranked;
    for (const auto& [text, count] : byText)
        ranked.emplace_back(count, text);
    std::sort(ranked.rbegin(), ranked.rend());
    for (const auto& [count, text] : ranked)
        std::fprintf(stderr, "%8.3f  %.400s\n", static_cast<double>(count) / static_cast<double>(sales), text.c_str());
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
