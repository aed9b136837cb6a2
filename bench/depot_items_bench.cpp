// The depot items tab over a million items: the first page with its count, read through the
// list frame's reader on the business's worker and delivered to the interface thread, as the
// tab asks for it when it opens; and a page deep in the list. "onInterfaceThread" counts the
// reads that ran on the interface thread (0 when the worker serves them). Each figure carries
// the machine's load average.
//
// The book: KESTROVAN_BENCH_SYNTHETIC items (default 1000000, one in a hundred deleted) written
// straight into a fresh business file; the tab reads only this table and its kept counts.
#include "features/depot/depot_queries.h"
#include "worker_book.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <string>

namespace {

const QString kDepotBenchTenant = QStringLiteral("t1");

std::string depotBenchLoad()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "load ?";
    return "load " + file.readLine().split(' ').mid(0, 3).join(' ').toStdString();
}

void writeDepotItems(AppDatabase& db, qint64 items)
{
    db.transaction([&] {
        // Names spread over the list (a stride prime to the count), some in dollars, a few deleted.
        db.customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                                          "INSERT INTO depot_items (id, tenant_id, name, currency_id, unit, is_deleted) "
                                          "SELECT printf('di-%08d', i), ?, printf('Item %07d', (i * 7919) % ?), "
                                          "CASE WHEN i % 3 = 2 THEN 'cur-usd' END, 'box', i % 100 = 0 FROM n"),
                           {items, kDepotBenchTenant, items});
    });
}

WorkerBook& depotBook()
{
    static WorkerBook* kept = writtenWorkerBook(writeDepotItems);
    return *kept;
}

void readDepotPage(benchmark::State& state, int page)
{
    timeWorkerBookPage(state, depotBook(), {QStringLiteral("depot_items")}, DepotItemsFilter{kDepotBenchTenant}, page,
                       loadDepotItemsPage, [](const DepotItemsPage& read) -> const PageSlice<DepotItem>& { return read.slice; });
    state.SetLabel(depotBenchLoad());
}

void depotItemsFirstPageWithCount(benchmark::State& state)
{
    readDepotPage(state, 0);
}
BENCHMARK(depotItemsFirstPageWithCount)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// A page a thousand pages in: the offset walks the name index that far.
void depotItemsPageAThousandIn(benchmark::State& state)
{
    readDepotPage(state, 1000);
}
BENCHMARK(depotItemsPageAThousandIn)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ActiveAccount::clear();
    depotBook().interfaceDb.reset();
    depotBook().business.reset();
    return 0;
}
