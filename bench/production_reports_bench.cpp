// The production report tabs on a big book: each tab's first page as the screen reads it (the
// tab's totals, then its first page of rows), over the last year, with and
// without a product chip, cold: a new connection with the book's file evicted from the system's
// cache. Plans are made without statistics, as on a user's file. Each figure carries the load.
//
// Each tab is also read under each of its own chips alone (product, material, formula, run, user,
// currency, warehouse, batch and the two kinds' choices), the chip's value taken from the book; a
// chip the book holds no value for is skipped.
//
// The book is the generator's (KESTROVAN_BOOK_SIZES' first size, default 1000 invoices) with
// one manual run posted through the production service (five materials in, five products out,
// in a batch) and one automatic run of a formula (two materials in, a product and a by-product
// out), in the base currency and credited to the book's user, then extended by copying the
// manual run 10^5 times (PRODUCTION_BENCH_RUNS) and the automatic one half as many times: its
// entry, its lines, its stock movements and its audit entries under new ids, a manual run every
// 631 s over two years and an automatic one every 631 s over the last year, each copy's outputs
// in one of 200 batches. The extended book is kept beside the generated one and reused.
//
// production/post_manual_run: what posting one more such run through the service costs on the
// extended book, its kept sums' triggers included (wall and CPU p50, statements, pages written);
// the run's lots are chosen once, before the posts are timed.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// PRODUCTION_BENCH_PLANS=1: prints each statement a tab ran with its time and its query plan.
#include "bench_business.h"
#include "book_bench_env.h"
#include "book_row_copies.h"
#include "business_generator.h"
#include "database/sync_queue.h"
#include "domain/production/auto_production_service.h"
#include "domain/production/manual_production_service.h"
#include "domain/production/production_formula_service.h"
#include "features/reports/production_reports_state.h"
#include "platform/audit/audit_recorder.h"
#include "timed_each.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

qint64 runCopies()
{
    const char* text = std::getenv("PRODUCTION_BENCH_RUNS");
    const qint64 count = text ? std::atoll(text) : 0;
    return count > 0 ? count : 100000;
}

// Five materials of the book's stock made into five products: the run, and the least any of its
// lots holds.
std::pair<ManualRunRequest, double> templateRun(AppDatabase& db, const QString& tenant, const QString& number)
{
    // Five lots of different products with stock for the run.
    const auto lots = db.inventoryLots().select(
        Query{.where = QStringLiteral("tenant_id = ? AND qty_remaining > 2 AND rowid IN (SELECT max(rowid) FROM inventory_lots WHERE "
                                      "tenant_id = ? AND qty_remaining > 2 GROUP BY product_id)"),
              .args = {tenant, tenant},
              .orderBy = QStringLiteral("qty_remaining DESC"),
              .limit = 5});
    const auto products = db.products().select(
        Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0"), .args = {tenant}, .orderBy = QStringLiteral("rowid DESC"), .limit = 5});
    if (lots.size() < 5 || products.size() < 5)
        throw std::runtime_error("the generated book holds too little stock for a production run");
    ManualRunRequest run;
    run.productionNumber = number;
    run.comment = QStringLiteral("Bench run");
    for (const InventoryLot& lot : lots)
        run.rawLines.push_back(ManualRunRawLine{lot.productId, lot.warehouseId, lot.id, std::nullopt, 1.0, 2.0, 0.0, 0.5});
    for (const Product& made : products)
        run.outputLines.push_back(
            ManualRunOutputLine{made.id, lots.front().warehouseId, QStringLiteral("B-BENCH"), std::nullopt, 1.0, 1.0, 0.0, 20.0, 1.0});
    double least = lots.front().qtyRemaining;
    for (const InventoryLot& lot : lots)
        least = std::min(least, lot.qtyRemaining);
    return {run, least};
}

// The template run posted through the service.
QString postTemplateRun(AppDatabase& db, const QString& tenant, const QString& number = QStringLiteral("PRD-BENCH"))
{
    return ManualProductionService(db, tenant, std::nullopt).post(templateRun(db, tenant, number).first).id;
}

// An automatic run of a formula of two of the template's materials, made into two of its
// products, posted through the service.
QString postTemplateAutoRun(AppDatabase& db, const QString& tenant)
{
    const ManualRunRequest manual = templateRun(db, tenant, QString()).first;
    FormulaEntry formula;
    formula.name = QStringLiteral("Bench formula");
    formula.primaryProductId = manual.outputLines.at(0).productId;
    formula.primaryQty = 1;
    formula.rawItems = {FormulaRawItemEntry{manual.rawLines.at(0).productId, 1, 0, std::nullopt, 0},
                        FormulaRawItemEntry{manual.rawLines.at(1).productId, 1, 0, std::nullopt, 0}};
    formula.outputItems = {FormulaOutputItemEntry{manual.outputLines.at(1).productId, 1, 30, 0, std::nullopt, 0}};
    AutoRunRequest run;
    run.relationId = ProductionFormulaService(db, tenant).saveFormula(formula);
    run.productionNumber = QStringLiteral("APR-BENCH");
    run.primary = AutoRunOutputLine{manual.outputLines.at(0).productId, manual.outputLines.at(0).warehouseId, std::nullopt, 0, 1, 0, 0};
    run.byProducts = {AutoRunOutputLine{manual.outputLines.at(1).productId, manual.outputLines.at(1).warehouseId, std::nullopt, 0, 1, 0, 30}};
    for (int i = 0; i < 2; ++i)
        run.rawLines.push_back(AutoRunRawLine{manual.rawLines.at(i).productId, manual.rawLines.at(i).warehouseId, std::nullopt, 0, 1, 0, 0});
    return AutoProductionService(db, tenant, std::nullopt).post(run).id;
}

// Where a kind of run keeps its rows, and how its copies are named and dated.
struct RunCopies {
    QString entries;
    QStringList lineTables;
    QString lineKey;
    QString idPrefix;     // of the copies' ids: prefix + "r-00000001", their lines' prefix + "o-" and "w-"
    QString numberPrefix; // of their run numbers
    qint64 shift = 0;     // seconds before the manual copy of the same number
};

// The rows of one run (its entry, its lines, its movements and audit entries) copied under new
// ids, copy n of [first, end) n * 631 s (and the shift) older than the template, its outputs
// and their movements in one of 200 batches.
void copyRun(AppDatabase& db, const QString& from, qint64 first, qint64 end, const RunCopies& kind)
{
    const QString copyId = QStringLiteral("printf('") + kind.idPrefix + QStringLiteral("r-%08d', n.i)");
    const QString older = QStringLiteral(" - n.i * 631 - ") + QString::number(kind.shift);
    const QString batch = QStringLiteral("CASE WHEN t.batch_number IS NULL THEN NULL ELSE printf('B-%03d', n.i % 200) END");
    copyBookRows(db, kind.entries, QStringLiteral("id = ?"), {from}, first, end,
                 {{QStringLiteral("id"), copyId},
                  {QStringLiteral("entry_date"), QStringLiteral("t.entry_date") + older},
                  {QStringLiteral("production_number"), QStringLiteral("printf('") + kind.numberPrefix + QStringLiteral("-%07d', n.i)")}});
    // Each of the template's lines, once per copy.
    for (const QString& lines : kind.lineTables) {
        const bool outputs = lines.endsWith(QStringLiteral("output_lines"));
        const QString where = kind.lineKey + QStringLiteral(" = ?");
        const qint64 count
            = db.customSelect(QStringLiteral("SELECT count(*) FROM ") + lines + QStringLiteral(" WHERE ") + where, {from}).scalar().toInt();
        for (qint64 k = 0; k < count; ++k) {
            QMap<QString, QString> replaced{
                {QStringLiteral("id"), QStringLiteral("printf('%1%2-%08d-%3', n.i)").arg(kind.idPrefix, outputs ? QStringLiteral("o") : QStringLiteral("w")).arg(k)},
                {kind.lineKey, copyId}};
            if (outputs)
                replaced.insert(QStringLiteral("batch_number"), batch);
            copyBookRows(db, lines,
                         QStringLiteral("rowid = (SELECT rowid FROM ") + lines + QStringLiteral(" WHERE ") + where
                             + QStringLiteral(" ORDER BY rowid LIMIT 1 OFFSET ?)"),
                         {from, k}, first, end, replaced);
        }
    }
    copyBookRows(db, QStringLiteral("stock_movements"), QStringLiteral("reference_id = ?"), {from}, first, end,
                 {{QStringLiteral("id"), QStringLiteral("t.id || printf('-%08d', n.i)")},
                  {QStringLiteral("reference_id"), copyId},
                  {QStringLiteral("batch_number"), batch},
                  {QStringLiteral("movement_date"), QStringLiteral("t.movement_date") + older}});
    copyBookRows(db, QStringLiteral("audit_logs"), QStringLiteral("entity_table = ? AND record_id = ?"), {kind.entries, from}, first,
                 end, {{QStringLiteral("id"), QStringLiteral("t.id || printf('-%08d', n.i)")}, {QStringLiteral("record_id"), copyId}});
}

QString extendedBook(const QString& bookPath, qint64 copies)
{
    return extendedBookCopy(bookPath, QStringLiteral(".prodruna") + QString::number(copies), copies, "production runs", [](AppDatabase& db) {
        const QString tenant
            = db.customSelect(QStringLiteral("SELECT tenant_id FROM products ORDER BY rowid LIMIT 1")).scalar().toText();
        const QString from = postTemplateRun(db, tenant);
        const QString fromAuto = postTemplateAutoRun(db, tenant);
        // Every run in the base currency and made by the book's user, as on a shop's file, so
        // the user and currency chips keep every run.
        for (const QString& entries : {QStringLiteral("production_entries"), QStringLiteral("auto_production_entries")})
            db.customStatement(QStringLiteral("UPDATE ") + entries
                                   + QStringLiteral(" SET currency_id = (SELECT id FROM currencies WHERE tenant_id = ?1 AND is_base = 1 "
                                                    "ORDER BY rowid LIMIT 1) WHERE id IN (?2, ?3)"),
                               {tenant, from, fromAuto});
        db.customStatement(QStringLiteral("UPDATE audit_logs SET user_id = u.id, user_name = u.name FROM (SELECT id, name FROM users "
                                          "WHERE tenant_id = ?1 ORDER BY rowid LIMIT 1) u WHERE audit_logs.entity_table IN "
                                          "('production_entries', 'auto_production_entries') AND audit_logs.record_id IN (?2, ?3)"),
                           {tenant, from, fromAuto});
        return BookCopyWriter([from, fromAuto](AppDatabase& db, qint64 first, qint64 end) {
            // Two years of manual runs, each one older than the one before, as a shop writes them,
            // and half as many automatic runs between them.
            copyRun(db, from, first, end,
                    RunCopies{QStringLiteral("production_entries"),
                              {QStringLiteral("production_output_lines"), QStringLiteral("production_raw_lines")},
                              QStringLiteral("production_entry_id"), QStringLiteral("bp"), QStringLiteral("PRD"), 0});
            copyRun(db, fromAuto, first / 2, end / 2,
                    RunCopies{QStringLiteral("auto_production_entries"),
                              {QStringLiteral("auto_production_output_lines"), QStringLiteral("auto_production_raw_lines")},
                              QStringLiteral("auto_production_entry_id"), QStringLiteral("ba"), QStringLiteral("APR"), 315});
        });
    });
}

struct ProductionBook {
    QString workPath;
    OpenedBusiness opened;
    QString product;
    ~ProductionBook() { dropWorkingCopy(opened, workPath); }

    void reopenCold()
    {
        opened.db.reset();
        if (opened.connection)
            opened.connection->close();
        opened.connection.reset();
        evictBenchFileFromSystemCache(workPath);
        OpenedBusiness again = openGeneratedBusiness(workPath, benchBookPassword(), true);
        opened.connection = std::move(again.connection);
        opened.db = std::move(again.db);
    }
};

ProductionBook& book()
{
    static std::unique_ptr<ProductionBook> shared = [] {
        const qint64 invoices = benchBookSizes().front();
        const GeneratorOptions options = standardBook(invoices, true, benchBookDir(), benchBookPassword());
        setAuditRecorderHook(nullptr);
        const GeneratorReport made = generateBusiness(options);
        installAuditTrail();
        if (!made.reused)
            std::fprintf(stderr, "generated %s in %.1f s\n", qPrintable(options.path), made.seconds);
        const QString source = extendedBook(options.path, runCopies());
        auto kept = std::make_unique<ProductionBook>();
        kept->workPath = options.path + QStringLiteral(".prodwork");
        kept->opened = openWorkingCopy(source, kept->workPath, benchBookPassword(), true);
        dropBenchIndexes(*kept->opened.db);
        planAsOnUsersFiles(*kept->opened.db);
        kept->product = kept->opened.db
                            ->customSelect(QStringLiteral("SELECT product_id FROM production_output_lines ORDER BY rowid LIMIT 1"))
                            .scalar()
                            .toText();
        return kept;
    }();
    return *shared;
}

// The statements of one computation with their times, then each one's plan.
class StatementPlans {
public:
    explicit StatementPlans(sqlite3* handle)
        : m_handle(handle)
        , m_on(qEnvironmentVariable("PRODUCTION_BENCH_PLANS") == QStringLiteral("1"))
    {
        if (m_on)
            sqlite3_trace_v2(m_handle, SQLITE_TRACE_PROFILE, &StatementPlans::traced, this);
    }
    ~StatementPlans()
    {
        if (!m_on)
            return;
        sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
        for (const auto& [sql, nanos] : m_ran) {
            std::fprintf(stderr, "%10.1f ms  %.400s\n", static_cast<double>(nanos) / 1e6, sql.c_str());
            sqlite3_stmt* plan = nullptr;
            if (sqlite3_prepare_v2(m_handle, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr) == SQLITE_OK)
                while (sqlite3_step(plan) == SQLITE_ROW)
                    std::fprintf(stderr, "      %3d %3d  %s\n", sqlite3_column_int(plan, 0), sqlite3_column_int(plan, 1),
                                 reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
            sqlite3_finalize(plan);
        }
    }
    StatementPlans(const StatementPlans&) = delete;
    StatementPlans& operator=(const StatementPlans&) = delete;

private:
    static int traced(unsigned, void* context, void* statement, void* nanos)
    {
        auto* self = static_cast<StatementPlans*>(context);
        self->m_ran.emplace_back(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)), *static_cast<sqlite3_int64*>(nanos));
        return 0;
    }
    sqlite3* m_handle;
    bool m_on;
    std::vector<std::pair<std::string, sqlite3_int64>> m_ran;
};

// A value of the chip taken from the book, as a user would pick it; none when the book holds none.
std::optional<QString> chipValue(ProductionBook& b, const QString& chip)
{
    static const std::map<QString, QString> fixed{{QStringLiteral("wastageType"), QStringLiteral("damaged")},
                                                  {QStringLiteral("movementType"), QStringLiteral("out")}};
    if (const auto found = fixed.find(chip); found != fixed.end())
        return found->second;
    if (chip == QStringLiteral("product"))
        return b.product;
    // A run of the middle of the period, not the newest, so a walk newest first does not meet it at once.
    static const std::map<QString, QString> read{
        {QStringLiteral("material"), QStringLiteral("SELECT product_id FROM production_raw_lines ORDER BY rowid LIMIT 1")},
        {QStringLiteral("formula"), QStringLiteral("SELECT relation_id FROM auto_production_entries ORDER BY rowid LIMIT 1")},
        {QStringLiteral("run"), QStringLiteral("SELECT id FROM production_entries WHERE id = 'bpr-00025000'")},
        {QStringLiteral("user"), QStringLiteral("SELECT user_id FROM audit_logs WHERE entity_table = 'production_entries' AND "
                                                "user_id IS NOT NULL AND user_id <> '' ORDER BY rowid LIMIT 1")},
        {QStringLiteral("currency"), QStringLiteral("SELECT currency_id FROM production_entries WHERE currency_id IS NOT NULL "
                                                    "ORDER BY rowid LIMIT 1")},
        {QStringLiteral("warehouse"), QStringLiteral("SELECT warehouse_id FROM stock_movements WHERE reference_type LIKE "
                                                     "'production%' ORDER BY rowid LIMIT 1")},
        {QStringLiteral("batch"), QStringLiteral("SELECT batch_number FROM production_output_lines WHERE production_entry_id = "
                                                 "'bpr-00025000' AND batch_number IS NOT NULL LIMIT 1")}};
    const auto sql = read.find(chip);
    if (sql == read.end())
        return std::nullopt;
    const SqlResult result = b.opened.db->customSelect(sql->second);
    if (result.rows.empty() || result.rows.front()[0].isNull())
        return std::nullopt;
    return result.rows.front()[0].toText();
}

void firstPage(benchmark::State& state, int tab, const QString& chip)
{
    ProductionBook& b = book();
    const ReportTabSpec spec = productionReportTabs().at(tab);
    ReportParams params;
    params.tenant = b.opened.tenantId;
    params.tr = [](const QString& key) { return key; };
    params.to = QDateTime::currentDateTime();
    params.from = params.to->addDays(-365);
    if (!chip.isEmpty()) {
        const std::optional<QString> value = chipValue(b, chip);
        if (!value) {
            state.SkipWithError("the book holds no value for this chip");
            return;
        }
        params.choices.insert(chip, *value);
    }
    qint64 rows = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.reopenCold();
        state.ResumeTiming();
        const std::clock_t started = std::clock();
        StatementPlans plans(b.opened.connection->handle());
        const ReportModel model = spec.compute(*b.opened.db, params);
        rows = model.pagedRowCount.value_or(static_cast<int>(model.rows().size()));
        if (spec.paged())
            benchmark::DoNotOptimize(spec.page(*b.opened.db, params, ReportPageRequest{}));
        cpu += double(std::clock() - started) / CLOCKS_PER_SEC;
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.SetLabel(benchLoadAverage());
}

void postManualRun(benchmark::State& state)
{
    ProductionBook& b = book();
    // The run is put together once, so the figures are the post's alone, not the reads that
    // choose its lots.
    auto [run, least] = templateRun(*b.opened.db, b.opened.tenantId, QString());
    const double needed = 2.0 * static_cast<double>(state.max_iterations + 1);
    if (least < needed) {
        state.SkipWithError("the run's lots hold too little for every post");
        return;
    }
    ManualProductionService service(*b.opened.db, b.opened.tenantId, std::nullopt);
    timeEachCountedWrite(state, b.opened.connection->handle(), [&](qint64 n) {
        run.productionNumber = QStringLiteral("PRD-POST-%1").arg(n);
        service.post(run);
    });
}

void registerAll()
{
    const char* names[] = {"summary", "cost_profit", "wastage", "stock_movement"};
    const QList<ReportTabSpec> tabs = productionReportTabs();
    for (int tab = 0; tab < 4; ++tab) {
        // No chip, then each of the tab's chips alone, the product first.
        QStringList chips{QString(), QStringLiteral("product")};
        for (const ReportFilterSpec& filter : tabs.at(tab).filters)
            if (!chips.contains(filter.id))
                chips << filter.id;
        for (const QString& chip : chips)
            benchmark::RegisterBenchmark((std::string("production/") + names[tab] + '/' + (chip.isEmpty() ? std::string("all") : chip.toStdString())).c_str(),
                                         [tab, chip](benchmark::State& state) { firstPage(state, tab, chip); })
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    // After the reads: it adds runs to the book they read.
    benchmark::RegisterBenchmark("production/post_manual_run", postManualRun)->Iterations(30)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    return runBenchmarksClosingFiles(argc, argv);
}
