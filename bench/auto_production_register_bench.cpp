// The automatic production register over a million runs of three output lines each: its first
// page with its count and the page's quantities, and the four figures with the monthly chart,
// each without a filter and with a date range and a currency, read as the screen's readers read
// them on the worker; and the voucher of a 200-line run laid out. Wall and CPU time, p50 and p99,
// with the load.
//
// The book is the generated one of 1000 invoices extended by SQL with copies of one run posted
// through the service (its rows under new ids and numbers), so the register holds 10^6 runs
// without the hours the generator needs.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_PRODUCTION_RUNS: the runs the register holds (default 1000000).
#include "book_bench_env.h"
#include "business_generator.h"
#include "database/sync_queue.h"
#include "domain/production/auto_production_service.h"
#include "domain/production/production_formula_service.h"
#include "features/production/production_queries.h"
#include "platform/audit/audit_recorder.h"
#include "print/pdf_fonts.h"
#include "print/production_voucher_pdf.h"
#include "timed_each.h"

#include <QDir>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

struct AutoRegisterBook {
    QString workPath;
    OpenedBusiness opened;
    QDateTime newest; // the template run's date: copies go back one minute each
    ~AutoRegisterBook() { dropWorkingCopy(opened, workPath); }
};

std::unique_ptr<AutoRegisterBook>& autoRegisterBook()
{
    static std::unique_ptr<AutoRegisterBook> book;
    return book;
}

AutoRegisterBook& openAutoRegisterBook()
{
    auto& book = autoRegisterBook();
    if (book)
        return *book;
    const GeneratorOptions options = standardBook(1000, true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    generateBusiness(options);
    book = std::make_unique<AutoRegisterBook>();
    book->workPath = options.path + QStringLiteral(".auto-register");
    book->opened = openWorkingCopy(options.path, book->workPath, benchBookPassword(), true);
    AppDatabase& db = *book->opened.db;
    const QString tenant = book->opened.tenantId;
    const auto lots = db.inventoryLots().select(
        Query{.where = QStringLiteral("tenant_id = ? AND qty_remaining > 1"), .args = {tenant}, .orderBy = QStringLiteral("rowid"), .limit = 1});
    const auto made = db.products().select(
        Query{.where = QStringLiteral("tenant_id = ? AND id <> ?"), .args = {tenant, lots.front().productId}, .limit = 3});
    FormulaEntry formula;
    formula.name = QStringLiteral("Bench formula");
    formula.primaryProductId = made[0].id;
    formula.primaryQty = 1;
    formula.rawItems = {FormulaRawItemEntry{lots.front().productId, 1, 0, std::nullopt, 0}};
    AutoRunRequest run;
    run.relationId = ProductionFormulaService(db, tenant).saveFormula(formula);
    run.productionNumber = QStringLiteral("APRD-0000001");
    run.primary = AutoRunOutputLine{made[0].id, lots.front().warehouseId, std::nullopt, 0, 1, 0, 0};
    run.byProducts = {AutoRunOutputLine{made[1].id, lots.front().warehouseId, std::nullopt, 0, 1, 0, 20},
                      AutoRunOutputLine{made[2].id, lots.front().warehouseId, std::nullopt, 0, 1, 0, 10}};
    run.rawLines = {AutoRunRawLine{lots.front().productId, lots.front().warehouseId, std::nullopt, 0, 1, 0, lots.front().unitCost}};
    const QString templateId = AutoProductionService(db, tenant, std::nullopt).post(run).id;
    book->newest = db.autoProductionEntries().findByKey(templateId)->entryDate;
    const qint64 runs = qEnvironmentVariableIntValue("KESTROVAN_PRODUCTION_RUNS") > 0
                            ? qEnvironmentVariableIntValue("KESTROVAN_PRODUCTION_RUNS")
                            : 1000000;
    const auto start = std::chrono::steady_clock::now();
    db.customStatement(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO auto_production_entries (id, tenant_id, relation_id, production_number, currency_id, "
                       "system_expenses, total_raw_cost, total_damage_cost, total_real_cost, total_produced_cost, entry_date, "
                       "created_at) SELECT 'bench-auto-' || n.i, t.tenant_id, t.relation_id, printf('APRD-%07d', n.i), "
                       "t.currency_id, t.system_expenses, t.total_raw_cost + n.i % 7, t.total_damage_cost, "
                       "t.total_real_cost + n.i % 7, t.total_produced_cost, t.entry_date - 60 * n.i, t.created_at "
                       "FROM n, (SELECT * FROM auto_production_entries WHERE id = ?) AS t"),
        {runs, templateId});
    db.customStatement(
        QStringLiteral("INSERT INTO auto_production_output_lines (id, auto_production_entry_id, product_id, warehouse_id, lot_id, qty, "
                       "qty_damage, damage_cost, cost_percent, unit_cost, total_cost, unit_id, unit_factor) "
                       "SELECT e.id || '-' || o.rowid, e.id, o.product_id, o.warehouse_id, o.lot_id, o.qty, o.qty_damage, "
                       "o.damage_cost, o.cost_percent, o.unit_cost, o.total_cost, o.unit_id, o.unit_factor "
                       "FROM auto_production_entries e, auto_production_output_lines o WHERE e.id LIKE 'bench-auto-%' "
                       "AND o.auto_production_entry_id = ?"),
        {templateId});
    db.customStatement(QStringLiteral("ANALYZE"));
    std::fprintf(stderr, "register of %lld automatic runs made in %.1f s\n", static_cast<long long>(runs),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return *book;
}

AutoProductionFilter filterOf(const AutoRegisterBook& book, bool filtered)
{
    AutoProductionFilter filter;
    filter.tenantId = book.opened.tenantId;
    if (filtered) {
        // A month of the copies (43,200 runs a month at one a minute) and the base currency.
        filter.from = book.newest.addDays(-60);
        filter.to = book.newest.addDays(-30);
        const auto base = book.opened.db->customSelect(QStringLiteral("SELECT id FROM currencies WHERE is_base = 1 LIMIT 1")).scalar();
        if (!base.isNull())
            filter.currencyId = base.toText();
    }
    return filter;
}

void firstPage(benchmark::State& state, bool filtered)
{
    AutoRegisterBook& book = openAutoRegisterBook();
    const AutoProductionFilter filter = filterOf(book, filtered);
    AutoProductionPage read;
    timeWallAndCpu(state, [&] {
        read = loadAutoProductionPage(*book.opened.db, filter, 0);
        benchmark::DoNotOptimize(read);
    });
    if (read.slice.rows.size() != 15)
        state.SkipWithError("the page is not full");
    state.counters["runs"] = read.slice.total;
}

void figures(benchmark::State& state, bool filtered)
{
    AutoRegisterBook& book = openAutoRegisterBook();
    const AutoProductionFilter filter = filterOf(book, filtered);
    AutoProductionFigures read;
    timeWallAndCpu(state, [&] {
        read = loadAutoProductionFigures(*book.opened.db, filter, book.newest);
        benchmark::DoNotOptimize(read);
    });
    state.counters["produced"] = read.producedQty;
}

void voucherLayout(benchmark::State& state)
{
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_BENCH_ASSET_DIR));
    AutoProductionVoucher voucher;
    voucher.number = QStringLiteral("APRD-00001");
    voucher.entryDate = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
    for (int i = 1; i <= 200; ++i)
        voucher.raw.append({QStringLiteral("Raw material %1").arg(i), QStringLiteral("Main store"), QStringLiteral("Box"), 100, 0, 1, 12.5});
    voucher.output.append({QStringLiteral("Bread"), QStringLiteral("Main store"), QStringLiteral("Piece"), 48, 70, 2500});
    voucher.format = a4PageFormat();
    voucher.language = QStringLiteral("fa");
    voucher.tr = productionVoucherLookup({}, {}, voucher.language);
    voucher.theme = PdfFonts::theme();
    timeWallAndCpu(state, [&] { benchmark::DoNotOptimize(buildAutoProductionVoucherPdf(voucher)); });
}

} // namespace

int main(int argc, char** argv)
{
    // The voucher lays its texts out with the font engine, which needs a (screenless) application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (benchBookPassword().isEmpty()) {
        std::fprintf(stderr, "set KESTROVAN_BENCH_PASSWORD to the password of the generated books\n");
        return 1;
    }
    QDir().mkpath(benchBookDir());
    for (const bool filtered : {false, true}) {
        const std::string suffix = filtered ? "/range_and_currency" : "/unfiltered";
        benchmark::RegisterBenchmark(("auto_production_register/first_page" + suffix).c_str(),
                                     [filtered](benchmark::State& state) { firstPage(state, filtered); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
        benchmark::RegisterBenchmark(("auto_production_register/figures_and_months" + suffix).c_str(),
                                     [filtered](benchmark::State& state) { figures(state, filtered); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    }
    benchmark::RegisterBenchmark("auto_production_voucher_200_lines/worker_layout", voucherLayout)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    autoRegisterBook().reset();
    return 0;
}
