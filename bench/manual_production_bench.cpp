// A manual production run of 5 raw and 3 output lines (stock out of five lots, three produced
// lots, the run's rows, its journal entry, its damage document and the outbox, one transaction)
// posted one at a time on generated books: wall and CPU time (p50, p99), statements, steps and
// pages written (posting_counters.h), with the load average.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 1000,1000+j1000000): N invoices, and
// "N+jM" with M posted documents copied in.
#include "book_bench_env.h"
#include "journal_book_copies.h"
#include "business_generator.h"
#include "domain/production/manual_production_service.h"
#include "domain/stock/inventory_service.h"
#include "platform/audit/audit_recorder.h"
#include "posting_counters.h"
#include "database/sync_queue.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ProductionBook {
    QString workPath;
    OpenedBusiness opened;
    ~ProductionBook() { dropWorkingCopy(opened, workPath); }
};

// "N" is the generated book of N invoices; "N+jM" that book with M more posted documents copied
// in by SQL (journal_book_copies.h), so a book of 10^6 documents takes minutes, not hours.
std::unique_ptr<ProductionBook> openBook(const QString& size)
{
    const QStringList parts = size.split(QStringLiteral("+j"));
    const qint64 invoices = parts.value(0).toLongLong();
    const qint64 copies = parts.value(1).toLongLong();
    const GeneratorOptions options = standardBook(invoices, true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    installAuditTrail();
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s (%lld documents)\n", qPrintable(options.path), made.seconds,
                     static_cast<long long>(made.documents));
    auto book = std::make_unique<ProductionBook>();
    book->workPath = options.path + QStringLiteral(".production");
    const QString source = copies > 0 ? extendedJournalBook(options.path, copies) : options.path;
    book->opened = openWorkingCopy(source, book->workPath, benchBookPassword(), true);
    const qint64 documents = book->opened.db->customSelect(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM sales_invoices) + (SELECT COUNT(*) FROM purchase_invoices) + (SELECT COUNT(*) FROM "
        "journal_entries) + (SELECT COUNT(*) FROM production_entries)")).scalar().toInt();
    std::fprintf(stderr, "book %s: %lld invoices, purchases, journal entries and runs\n", qPrintable(size),
                 static_cast<long long>(documents));
    return book;
}

void postRun(benchmark::State& state, const QString& size)
{
    const auto book = openBook(size);
    AppDatabase& db = *book->opened.db;
    const QString tenant = book->opened.tenantId;
    const QDateTime date(QDate(2026, 12, 30), QTime(11, 0));
    // Raw lots deep enough for every iteration, received the way a purchase receives them.
    ManualRunRequest run;
    run.comment = QStringLiteral("Bench batch");
    const SqlResult materials = db.customSelect(
        QStringLiteral("SELECT id FROM products WHERE product_type = 'raw_material' ORDER BY id LIMIT 5"));
    const SqlResult goods = db.customSelect(
        QStringLiteral("SELECT id FROM products WHERE id LIKE 'made-%' ORDER BY id LIMIT 3"));
    if (materials.rows.size() < 5 || goods.rows.size() < 3) {
        state.SkipWithError("the book has no bakery corner: generate it anew");
        return;
    }
    InventoryService stock(db, tenant, [&] { return date; });
    const QString warehouse = QStringLiteral("wh-1");
    for (const auto& row : materials.rows) {
        const QString lot = stock.receiveStock(row[0].toText(), QStringLiteral("purchase_invoice"), warehouse, 1e7, 37.5);
        run.rawLines.push_back(ManualRunRawLine{row[0].toText(), warehouse, lot, QStringLiteral("unit-1"), 1, 12, 1, 1});
    }
    const double shares[] = {50, 30, 20};
    for (size_t i = 0; i < 3; ++i)
        run.outputLines.push_back(ManualRunOutputLine{goods.rows[i][0].toText(), warehouse, std::nullopt, QStringLiteral("unit-1"), 1,
                                                      20.0 + static_cast<double>(i), i == 0 ? 1.0 : 0.0, shares[i] - (i == 2 ? 5 : 0),
                                                      i == 1 ? 150.0 : 0.0});
    ManualProductionService service(db, tenant, std::nullopt, [&] { return date; });
    run.productionNumber = service.proposedNumber();
    service.post(run); // the first of a run finds its accounts made
    PostingCounters counters(book->opened.connection->handle());
    qint64 posted = 0;
    for (auto _ : state) {
        // Numbered as typed, so the counts are the post's own.
        run.productionNumber = QStringLiteral("PRD-B%1").arg(++posted, 6, 10, QLatin1Char('0'));
        counters.time(state, [&] { benchmark::DoNotOptimize(service.post(run)); });
    }
    counters.report(state);
    state.SetLabel(benchLoadAverage());
}

} // namespace

int main(int argc, char** argv)
{
    if (benchBookPassword().isEmpty()) {
        std::fprintf(stderr, "set KESTROVAN_BENCH_PASSWORD to the password of the generated books\n");
        return 1;
    }
    QDir().mkpath(benchBookDir());
    QString sizes = qEnvironmentVariable("KESTROVAN_BOOK_SIZES");
    if (sizes.isEmpty())
        sizes = QStringLiteral("1000,1000+j1000000");
    for (const QString& size : sizes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString book = size.trimmed();
        benchmark::RegisterBenchmark(("manual_production_run_5x3/book:" + book.toStdString()).c_str(),
                                     [book](benchmark::State& state) { postRun(state, book); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(300);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
