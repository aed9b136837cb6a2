// An automatic production run of 10 raw materials and 3 outputs (stock out by the costing method,
// three produced lots, the run's rows, its journal entry, its damage document, the expense pool
// read and the outbox, one transaction) posted one at a time on generated books extended with a
// formula and, for the big book, 10^6 expense rows; wall and CPU time (p50, p99), statements,
// steps and pages written (posting_counters.h), with the load average.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 1000,1000+j1000000): N invoices, and
// "N+jM" with M posted documents copied in (journal_book_copies.h), so a book of 10^6 documents
// takes minutes, not the hours a generated book of 10^6 invoices takes. A book of 10^6 invoices
// or documents also holds 10^6 expense rows.
#include "book_bench_env.h"
#include "book_row_copies.h"
#include "journal_book_copies.h"
#include "business_generator.h"
#include "domain/production/auto_production_service.h"
#include "domain/production/production_formula_service.h"
#include "domain/stock/inventory_service.h"
#include "database/sync_queue.h"
#include "platform/audit/audit_recorder.h"
#include "posting_counters.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

struct AutoBook {
    QString workPath;
    OpenedBusiness opened;
    ~AutoBook() { dropWorkingCopy(opened, workPath); }
};

std::unique_ptr<AutoBook> openAutoBook(qint64 invoices, qint64 copies)
{
    const GeneratorOptions options = standardBook(invoices, true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    installAuditTrail();
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s (%lld documents)\n", qPrintable(options.path), made.seconds,
                     static_cast<long long>(made.documents));
    auto book = std::make_unique<AutoBook>();
    book->workPath = options.path + QStringLiteral(".auto-production");
    const QString source = copies > 0 ? extendedJournalBook(options.path, copies) : options.path;
    book->opened = openWorkingCopy(source, book->workPath, benchBookPassword(), true);
    return book;
}

// One expense of the tenant copied until the tenant holds `count` of them; the pool's kept
// sums follow by trigger.
void extendExpenses(AppDatabase& db, const QString& tenant, qint64 count)
{
    const qint64 held = db.customSelect(QStringLiteral("SELECT COUNT(*) FROM expenses WHERE tenant_id = ?"), {tenant}).scalar().toInt();
    if (held >= count)
        return;
    db.transaction([&] {
        db.customStatement(QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method, "
                                          "exchange_rate_at_entry, expense_date, created_at) VALUES ('bench-ex', ?, 'bench-type', "
                                          "25, 'cash', 1, ?, ?)"),
                           {tenant, QDateTime(QDate(2026, 6, 1), QTime(9, 0)).toSecsSinceEpoch(),
                            QDateTime(QDate(2026, 6, 1), QTime(9, 0)).toSecsSinceEpoch()});
        copyBookRows(db, QStringLiteral("expenses"), QStringLiteral("id = 'bench-ex'"), {}, held + 1, count,
                     {{QStringLiteral("id"), QStringLiteral("'bench-ex-' || n.i")}});
    });
}

void postAutoRun(benchmark::State& state, qint64 invoices, qint64 copies)
{
    const auto book = openAutoBook(invoices, copies);
    AppDatabase& db = *book->opened.db;
    const QString tenant = book->opened.tenantId;
    const QDateTime date(QDate(2026, 12, 30), QTime(11, 0));
    const auto clock = [&] { return date; };
    if (invoices >= 1000000 || copies >= 1000000)
        extendExpenses(db, tenant, 1000000);
    else
        extendExpenses(db, tenant, 1000);
    const SqlResult products = db.customSelect(
        QStringLiteral("SELECT id FROM products WHERE tenant_id = ? AND is_deleted = 0 ORDER BY id LIMIT 13"), {tenant});
    const SqlResult warehouses
        = db.customSelect(QStringLiteral("SELECT id FROM warehouses WHERE tenant_id = ? ORDER BY rowid LIMIT 1"), {tenant});
    if (products.rows.size() < 13 || warehouses.rows.empty()) {
        state.SkipWithError("the book has too few products or no warehouse");
        return;
    }
    const QString warehouse = warehouses.rows.front()[0].toText();
    InventoryService stock(db, tenant, clock);
    FormulaEntry formula;
    formula.name = QStringLiteral("Bench formula");
    formula.primaryProductId = products.rows[10][0].toText();
    formula.primaryQty = 20;
    AutoRunRequest run;
    for (int i = 0; i < 10; ++i) {
        const QString id = products.rows[std::size_t(i)][0].toText();
        // Raw lots deep enough for every iteration, received the way a purchase receives them.
        stock.receiveStock(id, QStringLiteral("purchase_invoice"), warehouse, 1e7, 12.5 + i);
        formula.rawItems.push_back(FormulaRawItemEntry{id, 3.0 + i, 0, std::nullopt, 0});
        run.rawLines.push_back(AutoRunRawLine{id, warehouse, std::nullopt, 0, 3.0 + i, i == 0 ? 1.0 : 0.0, 12.5 + i});
    }
    for (int i = 11; i < 13; ++i)
        formula.outputItems.push_back(FormulaOutputItemEntry{products.rows[std::size_t(i)][0].toText(), 2, 15, 0, std::nullopt, 0});
    run.relationId = ProductionFormulaService(db, tenant, clock, [] {}).saveFormula(formula);
    run.primary = AutoRunOutputLine{*formula.primaryProductId, warehouse, std::nullopt, 0, 20, 1, 0};
    for (const auto& item : formula.outputItems)
        run.byProducts.push_back(AutoRunOutputLine{item.productId, warehouse, std::nullopt, 0, 2, 0, 15});
    run.expensesUse = 0.5;
    AutoProductionService service(db, tenant, std::nullopt, clock, [] {});
    run.productionNumber = service.proposedNumber();
    service.post(run); // the first of a run finds its accounts made
    PostingCounters counters(book->opened.connection->handle());
    qint64 posted = 0;
    for (auto _ : state) {
        // Numbered as typed, so the counts are the post's own.
        run.productionNumber = QStringLiteral("APRD-B%1").arg(++posted, 6, 10, QLatin1Char('0'));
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
        const QStringList parts = size.trimmed().split(QStringLiteral("+j"));
        const qint64 invoices = parts.value(0).toLongLong();
        const qint64 copies = parts.value(1).toLongLong();
        benchmark::RegisterBenchmark(("auto_production_run_10x3/book:" + size.trimmed().toStdString()).c_str(),
                                     [invoices, copies](benchmark::State& state) { postAutoRun(state, invoices, copies); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(300);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
