// The till's 5-line cash sale as its completion records it, on a business that already holds
// 0, 10^3, 10^5 or 10^6 invoices: the sale checks on the sold copy, the number, the period and the
// base currency, then one transaction with the invoice and its lines, five consumptions of
// stock lots at cost, the cost of goods, the cash legs, the ledgers, the outbox and the audit
// trail. Reports the median and the 99th percentile of single sales besides the mean. The
// widgets, the receipt and the notice are left out: they come after the commit.
#include "database/sync_queue.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/period_lock.h"
#include "domain/stock/unit_options.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/trade/sale_service.h"
#include "features/pos/till_sale_state.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"
#include "stocked_bench_business.h"

#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

TillSale fiveLineCashSale(AppDatabase& db)
{
    CartTab cart;
    cart.id = QStringLiteral("bench-cart");
    cart.currency = QStringLiteral("AFN");
    for (int p = 0; p < 5; ++p) {
        CartLine line;
        line.id = p + 1;
        line.product = *db.products().findByKey(QStringLiteral("product-%1").arg(p));
        line.unitOptions = loadUnitOptions(db, line.product);
        line.unit = line.unitOptions.first();
        line.qty = 2;
        line.unitPrice = 10 + p;
        cart.lines.push_back(line);
    }
    return TillSale::of(cart);
}

// What completeSale does from its checks to the commit.
void recordOne(AppDatabase& db, const TillSale& sale, const QDateTime& date)
{
    const QString tenant = stockedBenchTenant();
    const std::optional<QString> user = QStringLiteral("bench-user");
    createTillSale(db, tenant, tillSaleRecord(sale, date, user, QUuid::createUuid().toString(QUuid::WithoutBraces)));
}

// range(0): earlier invoices.
void BM_TillFiveLineCashSale(benchmark::State& state)
{
    StockedBenchBusiness business(state.range(0));
    installAuditTrail();
    AuditContext::setCurrentUser(QStringLiteral("bench-user"), QStringLiteral("Bench"));
    const TillSale sale = fiveLineCashSale(*business.db);
    QDateTime date(QDate(2026, 3, 1), QTime(10, 0));
    recordOne(*business.db, sale, date); // the first sale makes the chart accounts
    std::vector<double> micros;
    for (auto _ : state) {
        date = date.addMSecs(1);
        const auto start = std::chrono::steady_clock::now();
        recordOne(*business.db, sale, date);
        const auto end = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))]; };
    if (!micros.empty()) {
        state.counters["p50_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
    }
    setAuditRecorderHook(nullptr);
}

} // namespace

BENCHMARK(BM_TillFiveLineCashSale)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
