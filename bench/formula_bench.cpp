// Production formulas: the product field's matching per keystroke, a formula save, the list's
// first page.
//
// formulaTypeahead: each keystroke of "whole wheat flour 2" typed into the product field over
// KESTROVAN_BENCH_PRODUCTS products (default 300000), the matches (at most 8) found anew as the
// field does; one iteration is one keystroke.
// saveFormula/<size>: a formula of 25 raw items and 25 further products written through
// ProductionFormulaService.saveFormula (row, 50 items, outbox and audit in one transaction) on a
// working copy of a generated book; "N+sM" extends the book of N invoices with M copied service
// invoices, as the services benchmark makes it. Wall and CPU p50 and p99; the ratio to the first
// size is printed at the end.
// formulaFirstPage: the formula list's first page with its count over KESTROVAN_BENCH_FORMULAS
// formulas (default 1000000) written straight into the table, as the list's reader runs it.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 0,1000+s1000000).
#include "base/local_time_zone.h"
#include "bench_business.h"
#include "book_row_copies.h"
#include "database/sync_queue.h"
#include "domain/production/production_formula_service.h"
#include "features/production/formula_product_typeahead_state.h"
#include "features/production/formula_queries.h"
#include "platform/audit/audit_recorder.h"
#include "posting_counters.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

void formulaTypeahead(benchmark::State& state)
{
    static const QList<Product>* products = [] {
        auto* all = new QList<Product>;
        const qint64 wanted = qEnvironmentVariable("KESTROVAN_BENCH_PRODUCTS").toLongLong();
        const qint64 count = wanted > 0 ? wanted : 300000;
        const char* words[] = {"wheat", "flour", "sugar", "salt", "yeast", "butter", "whole", "rye", "oat", "milk"};
        for (qint64 i = 0; i < count; ++i) {
            Product product;
            product.id = QStringLiteral("p%1").arg(i);
            product.nameEn
                = QStringLiteral("%1 %2 %3").arg(QLatin1String(words[i % 10]), QLatin1String(words[(i / 10) % 10])).arg(i);
            product.sku = QStringLiteral("SKU-%1").arg(i, 7, 10, QLatin1Char('0'));
            all->append(product);
        }
        return all;
    }();
    FormulaProductTypeaheadState field;
    field.setProducts(*products);
    const QString typed = QStringLiteral("whole wheat flour 2");
    int position = 0;
    int found = 0;
    for (auto _ : state) {
        position = position % int(typed.size()) + 1;
        field.setText(typed.left(position));
        found = int(field.results().size());
        benchmark::DoNotOptimize(found);
    }
    state.counters["products"] = double(products->size());
    state.SetLabel(benchLoadAverage());
}
BENCHMARK(formulaTypeahead)->Unit(benchmark::kMillisecond);

struct FormulaBook {
    QString workPath;
    OpenedBusiness opened;
    ~FormulaBook() { dropWorkingCopy(opened, workPath); }
};

std::vector<std::pair<std::string, double>>& formulaP50s()
{
    static std::vector<std::pair<std::string, double>> all;
    return all;
}

void saveFormula(benchmark::State& state, const QString& sizeText)
{
    const QStringList parts = sizeText.split(QStringLiteral("+s"));
    const GeneratorOptions options = standardBook(parts.value(0).toLongLong(), true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    generateBusiness(options);
    installAuditTrail();
    // The services benchmark's extended book: the copied service invoices, made there first.
    const QString source = parts.size() > 1 ? options.path + QStringLiteral(".s") + parts.value(1) : options.path;
    if (!QFileInfo::exists(source + QStringLiteral(".done")) && parts.size() > 1) {
        state.SkipWithError("the extended book is made by services_bench first");
        return;
    }
    FormulaBook book;
    book.workPath = options.path + QStringLiteral(".formula-work");
    book.opened = openWorkingCopy(source, book.workPath, benchBookPassword(), true);
    AppDatabase& db = *book.opened.db;
    planAsOnUsersFiles(db);
    dropBenchIndexes(db);
    const auto products = db.products().select(Query{.orderBy = QStringLiteral("rowid"), .limit = 50});
    FormulaEntry entry;
    entry.name = QStringLiteral("Bench formula");
    entry.primaryProductId = products.front().id;
    entry.primaryQty = 10;
    for (size_t i = 0; i < 50; ++i) {
        const QString product = products[i % products.size()].id;
        if (i % 2 == 0)
            entry.rawItems.push_back(FormulaRawItemEntry{product, 2.5, 3.25, std::nullopt, 0});
        else
            entry.outputItems.push_back(FormulaOutputItemEntry{product, 1, 2, 3.25, std::nullopt, 0});
    }
    ProductionFormulaService service(db, book.opened.tenantId, {}, [] {});
    service.saveFormula(entry); // the first of a run finds its pages
    double p50 = 0;
    {
        PostingCounters counters(book.opened.connection->handle());
        for (auto _ : state)
            counters.time(state, [&] { benchmark::DoNotOptimize(service.saveFormula(entry)); });
        counters.report(state);
        p50 = state.counters["wall_p50_us"];
    }
    state.SetLabel(benchLoadAverage());
    formulaP50s().emplace_back(sizeText.toStdString(), p50);
}

void registerFormulaBooks()
{
    const QString sizes = qEnvironmentVariable("KESTROVAN_BOOK_SIZES", QStringLiteral("0,1000+s1000000"));
    for (const QString& size : sizes.split(QLatin1Char(','), Qt::SkipEmptyParts))
        benchmark::RegisterBenchmark(("saveFormula/" + size.trimmed().toStdString()).c_str(),
                                     [size](benchmark::State& state) { saveFormula(state, size.trimmed()); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(300);
}

void formulaFirstPage(benchmark::State& state)
{
    static BenchBusiness* kept = [] {
        auto* business = new BenchBusiness;
        AppDatabase& db = *business->db;
        const qint64 wanted = qEnvironmentVariable("KESTROVAN_BENCH_FORMULAS").toLongLong();
        const qint64 rows = wanted > 0 ? wanted : 1000000;
        db.transaction([&] {
            for (int p = 0; p < 1000; ++p)
                db.customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en) VALUES (?, 't1', ?)"),
                                   {QStringLiteral("p%1").arg(p), QStringLiteral("Product %1").arg(p)});
            for (qint64 i = 0; i < rows; ++i)
                db.customStatement(
                    QStringLiteral("INSERT INTO production_raw_relations (id, tenant_id, name, primary_product_id, "
                                   "is_deleted, created_at) VALUES (?, 't1', ?, ?, ?, ?)"),
                    {QStringLiteral("f%1").arg(i), QStringLiteral("Formula %1").arg(i), QStringLiteral("p%1").arg(i % 1000),
                     qint64(i % 50 == 0 ? 1 : 0), qint64(1700000000 + i)});
        });
        planAsOnUsersFiles(db);
        dropBenchIndexes(db);
        return business;
    }();
    int total = 0;
    for (auto _ : state) {
        const FormulaListPage page = loadFormulaPage(*kept->db, FormulaListFilter{QStringLiteral("t1"), QString()}, 0);
        total = page.allCount;
        benchmark::DoNotOptimize(page.slice.rows.size());
    }
    state.counters["formulas"] = total;
    state.SetLabel(benchLoadAverage());
}
BENCHMARK(formulaFirstPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    if (benchBookPassword().isEmpty()) {
        std::fprintf(stderr, "KESTROVAN_BENCH_PASSWORD is needed for the generated books\n");
        return 2;
    }
    registerFormulaBooks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& p50 = formulaP50s();
    for (const auto& [size, micros] : p50)
        std::fprintf(stderr, "saveFormula on %s: wall p50 %.0f us, %.2fx the %s book\n", size.c_str(), micros,
                     micros / p50.front().second, p50.front().first.c_str());
    return 0;
}
