// Selling on a big book: a 5-line cash sale (lots, cost of goods, payment legs, ledgers, outbox)
// recorded through createSalesInvoice, one transaction per sale, on generated businesses of 0 to
// 10^6 earlier invoices, encrypted and plain; and a 5-line purchase, a return, an exchange (with
// what it costs in CPU, engine steps and pages) and a cancel on the biggest. Reports p50 and p99 of single operations and the rows, outbox records and audit
// bytes each sale writes, then a table of the ratios.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 0,1000,10000,100000,1000000).
// KESTROVAN_BENCH_SALES: operations measured per benchmark (default 1000).
// KESTROVAN_BENCH_WITHOUT_INDEXES: comma-separated indexes dropped from the working copies, for
// the figures before an index (the kept book is not touched).
// KESTROVAN_BENCH_SLOW_US: print every statement slower than this many µs, to find what grows.
// KESTROVAN_BENCH_SYNCHRONOUS: OFF or NORMAL runs the working copies without the wait for the
// disk at each commit, to show what of a sale is that wait (the program always waits: FULL).
// A book that is missing is generated first (10^6 takes long: build it ahead with
// generate_business --book 1000000 --dir DIR).
#include "base/local_time_zone.h"
#include "bench_messages.h"
#include "book_documents.h"
#include "book_bench_env.h"
#include "business_generator.h"
#include "database/sync_queue.h"
#include "domain/trade/purchase_service.h"
#include "domain/trade/sale_return_service.h"
#include "domain/trade/sale_service.h"
#include "domain/trade/trade_rules.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"
#include "timed_each.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {



qint64 operationsPerBenchmark()
{
    const qint64 n = qEnvironmentVariable("KESTROVAN_BENCH_SALES").toLongLong();
    return n > 0 ? n : 1000;
}

// A working copy of a generated book with stock enough for the runs; the generated file itself
// stays as it was made, so the next run reuses it.
struct Book : BookDocumentParties {
    QString workPath;
    OpenedBusiness opened;

    ~Book() { dropWorkingCopy(opened, workPath); }
};

PurchaseInvoiceInput fiveLinePurchase(const Book& book, double qty)
{
    return bookPurchase(book, book.products, qty);
}

SalesInvoiceRequest fiveLineCashSale(const Book& book)
{
    return bookCashSale(book);
}

std::map<std::pair<qint64, bool>, std::unique_ptr<Book>>& books()
{
    static std::map<std::pair<qint64, bool>, std::unique_ptr<Book>> open;
    return open;
}

Book& bookOf(qint64 invoices, bool encrypted)
{
    auto& slot = books()[{invoices, encrypted}];
    if (slot)
        return *slot;
    // One working copy open at a time keeps the disk and the page cache to one book.
    for (auto& [key, other] : books())
        if (key != std::make_pair(invoices, encrypted))
            other.reset();
    const GeneratorOptions options = standardBook(invoices, encrypted, benchBookDir(), benchBookPassword());
    // A book is made as generate_business makes it, without the trail.
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    // Every sale of the program leaves its audit entries; so do the measured ones.
    installAuditTrail();
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s (%lld bytes)\n", qPrintable(options.path), made.seconds,
                     static_cast<long long>(made.fileBytes));
    auto book = std::make_unique<Book>();
    book->workPath = options.path + QStringLiteral(".work");
    book->opened = openWorkingCopy(options.path, book->workPath, benchBookPassword(), encrypted);
    AppDatabase& db = *book->opened.db;
    if (const qint64 slowMicros = qEnvironmentVariable("KESTROVAN_BENCH_SLOW_US").toLongLong(); slowMicros > 0) {
        static qint64 threshold = 0;
        threshold = slowMicros * 1000;
        sqlite3_trace_v2(
            book->opened.connection->handle(), SQLITE_TRACE_PROFILE,
            [](unsigned, void*, void* statement, void* nanos) {
                const auto elapsed = *static_cast<sqlite3_int64*>(nanos);
                if (elapsed > threshold)
                    std::fprintf(stderr, "slow %lld us: %.300s\n", static_cast<long long>(elapsed / 1000),
                                 sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
                return 0;
            },
            nullptr);
    }
    if (const QString mode = qEnvironmentVariable("KESTROVAN_BENCH_SYNCHRONOUS").trimmed().toUpper(); !mode.isEmpty()) {
        if (mode != QStringLiteral("OFF") && mode != QStringLiteral("NORMAL") && mode != QStringLiteral("FULL"))
            throw std::invalid_argument("KESTROVAN_BENCH_SYNCHRONOUS is OFF, NORMAL or FULL");
        db.customStatement(QStringLiteral("PRAGMA synchronous = ") + mode);
    }
    static const QRegularExpression indexName(QStringLiteral("^idx_[a-z_]+$"));
    for (const QString& name :
         qEnvironmentVariable("KESTROVAN_BENCH_WITHOUT_INDEXES").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!indexName.match(name.trimmed()).hasMatch())
            throw std::invalid_argument("not an index name");
        db.customStatement(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(name.trimmed()));
    }
    for (const auto& row :
         db.customSelect(QStringLiteral("SELECT id FROM products WHERE track_imei = 0 ORDER BY id LIMIT 5")).rows)
        book->products.push_back(row[0].toText());
    // Stock for every run of this book, bought through the purchase service.
    createPurchaseInvoice(db, book->opened.tenantId, fiveLinePurchase(*book, 200000));
    slot = std::move(book);
    return *slot;
}

struct Figures {
    double p50 = 0.0;
    double p99 = 0.0;
};
std::map<std::string, Figures>& figures()
{
    static std::map<std::string, Figures> all;
    return all;
}

// Times op n times (prepare runs before each, untimed) and reports p50 and p99 in µs.
template <class Prepare, class Op>
void measure(benchmark::State& state, const std::string& name, Prepare&& prepare, Op&& op)
{
    std::vector<double> micros;
    for (auto _ : state) {
        auto input = prepare();
        const auto start = std::chrono::steady_clock::now();
        op(input);
        const auto end = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<size_t>(q * static_cast<double>(micros.size())))];
    };
    if (!micros.empty()) {
        state.counters["p50_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
        figures()[name] = {at(0.50), at(0.99)};
    }
}

// Pages the connection has written to the log since it was opened.
qint64 pagesWritten(sqlite3* handle)
{
    int current = 0;
    int highest = 0;
    sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_WRITE, &current, &highest, 0);
    return current;
}

qint64 lastRowid(AppDatabase& db, const char* table)
{
    return db.customSelect(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM \"%1\"").arg(QString::fromLatin1(table)))
        .scalar()
        .toInt();
}

void saleBench(benchmark::State& state, qint64 invoices, bool encrypted)
{
    Book& book = bookOf(invoices, encrypted);
    AppDatabase& db = *book.opened.db;
    const SalesInvoiceRequest request = fiveLineCashSale(book);
    createSalesInvoice(db, book.opened.tenantId, request); // the first sale of a run makes its accounts
    sqlite3* handle = book.opened.connection->handle();
    const int changesBefore = sqlite3_total_changes(handle);
    const qint64 pagesBefore = pagesWritten(handle);
    const qint64 outboxBefore = lastRowid(db, "sync_records");
    const qint64 auditBefore = lastRowid(db, "audit_logs");
    qint64 sales = 0;
    measure(
        state, (encrypted ? "sale encrypted " : "sale plain ") + std::to_string(invoices), [] { return 0; },
        [&](int) {
            benchmark::DoNotOptimize(createSalesInvoice(db, book.opened.tenantId, request).id);
            ++sales;
        });
    if (sales > 0) {
        state.counters["rows_per_sale"]
            = static_cast<double>(sqlite3_total_changes(handle) - changesBefore) / static_cast<double>(sales);
        state.counters["pages_per_sale"] = static_cast<double>(pagesWritten(handle) - pagesBefore) / static_cast<double>(sales);
        state.counters["outbox_per_sale"]
            = static_cast<double>(lastRowid(db, "sync_records") - outboxBefore) / static_cast<double>(sales);
        state.counters["outbox_bytes_per_sale"]
            = db.customSelect(QStringLiteral("SELECT TOTAL(length(payload)) FROM sync_records WHERE rowid > ?"), {outboxBefore})
                  .scalar()
                  .toReal()
            / static_cast<double>(sales);
        state.counters["audit_bytes_per_sale"]
            = db.customSelect(QStringLiteral("SELECT TOTAL(length(COALESCE(changes, '')) + length(COALESCE(snapshot, ''))) FROM "
                                             "audit_logs WHERE rowid > ?"),
                              {auditBefore})
                  .scalar()
                  .toReal()
            / static_cast<double>(sales);
    }
}

void purchaseBench(benchmark::State& state, qint64 invoices)
{
    Book& book = bookOf(invoices, true);
    const PurchaseInvoiceInput input = fiveLinePurchase(book, 10);
    sqlite3* handle = book.opened.connection->handle();
    const int changesBefore = sqlite3_total_changes(handle);
    const qint64 pagesBefore = pagesWritten(handle);
    qint64 purchases = 0;
    measure(
        state, "purchase " + std::to_string(invoices), [] { return 0; },
        [&](int) {
            benchmark::DoNotOptimize(createPurchaseInvoice(*book.opened.db, book.opened.tenantId, input).id);
            ++purchases;
        });
    if (purchases > 0) {
        state.counters["rows_per_purchase"]
            = static_cast<double>(sqlite3_total_changes(handle) - changesBefore) / static_cast<double>(purchases);
        state.counters["pages_per_purchase"]
            = static_cast<double>(pagesWritten(handle) - pagesBefore) / static_cast<double>(purchases);
    }
}

void returnBench(benchmark::State& state, qint64 invoices)
{
    Book& book = bookOf(invoices, true);
    AppDatabase& db = *book.opened.db;
    const SalesInvoiceRequest request = fiveLineCashSale(book);
    SaleReturnService returns(db, book.opened.tenantId, std::nullopt, [&] { return book.date; });
    const std::vector<SaleReturnLine> back{
        {book.products.front(), book.products.front(), 1, std::nullopt, 1, 80, 10, book.warehouse, {}}};
    measure(
        state, "return " + std::to_string(invoices), [&] { return createSalesInvoice(db, book.opened.tenantId, request).id; },
        [&](const QString& id) { returns.createSaleReturn(id, book.date, back, {}, QStringLiteral("cash")); });
}

// A return of one line of a sale made before the timing, settled in cash (and, for an exchange,
// another product handed out), with what each costs the connection: CPU, statements, engine
// steps, pages written. The return's is what a kept table's triggers add to it.
void countedReturn(benchmark::State& state, qint64 invoices, bool exchange)
{
    Book& book = bookOf(invoices, true);
    AppDatabase& db = *book.opened.db;
    const SalesInvoiceRequest request = fiveLineCashSale(book);
    SaleReturnService returns(db, book.opened.tenantId, std::nullopt, [&] { return book.date; });
    std::vector<QString> sold;
    for (benchmark::IterationCount i = 0; i <= state.max_iterations; ++i)
        sold.push_back(createSalesInvoice(db, book.opened.tenantId, request).id);
    const std::vector<SaleReturnLine> back{
        {book.products.front(), book.products.front(), 1, std::nullopt, 1, 80, 10, book.warehouse, {}}};
    std::vector<SaleReturnLine> out;
    if (exchange)
        out.push_back({book.products.back(), book.products.back(), 1, std::nullopt, 1, 90, 10, book.warehouse, {}});
    timeEachCountedWrite(state, book.opened.connection->handle(), [&](qint64 n) {
        returns.createSaleReturn(sold[static_cast<std::size_t>(n)], book.date, back, out, QStringLiteral("cash"));
    });
}

void exchangeBench(benchmark::State& state, qint64 invoices)
{
    countedReturn(state, invoices, true);
}

// A sale with what it costs the connection, as the return above.
void countedSaleBench(benchmark::State& state, qint64 invoices)
{
    Book& book = bookOf(invoices, true);
    const SalesInvoiceRequest request = fiveLineCashSale(book);
    timeEachCountedWrite(state, book.opened.connection->handle(),
                         [&](qint64) { benchmark::DoNotOptimize(createSalesInvoice(*book.opened.db, book.opened.tenantId, request).id); });
}

void cancelBench(benchmark::State& state, qint64 invoices)
{
    Book& book = bookOf(invoices, true);
    AppDatabase& db = *book.opened.db;
    const SalesInvoiceRequest request = fiveLineCashSale(book);
    SaleReturnService returns(db, book.opened.tenantId, std::nullopt, [&] { return book.date; });
    measure(
        state, "cancel " + std::to_string(invoices), [&] { return createSalesInvoice(db, book.opened.tenantId, request).id; },
        [&](const QString& id) { returns.cancelSale(id); });
}

// A 5-line purchase, with what it costs the connection as the sale above (what the kept tables'
// triggers add shows here).
void countedPurchaseBench(benchmark::State& state, qint64 invoices)
{
    Book& book = bookOf(invoices, true);
    const PurchaseInvoiceInput input = fiveLinePurchase(book, 10);
    timeEachCountedWrite(state, book.opened.connection->handle(),
                         [&](qint64) { benchmark::DoNotOptimize(createPurchaseInvoice(*book.opened.db, book.opened.tenantId, input).id); });
}

} // namespace

int main(int argc, char** argv)
{
    // As the program does at start: the local zone read once, not stat-ed at every conversion.
    pinLocalTimeZone();
    showOnlyWarnings();
    AuditContext::setCurrentUser(QStringLiteral("bench-user"), QStringLiteral("Bench"));
    if (benchBookPassword().isEmpty()) {
        std::fprintf(stderr, "set KESTROVAN_BENCH_PASSWORD to the password of the generated books\n");
        return 2;
    }
    std::vector<qint64> sizes;
    const QString sizeText = qEnvironmentVariable("KESTROVAN_BOOK_SIZES", QStringLiteral("0,1000,10000,100000,1000000"));
    for (const QString& part : sizeText.split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes.push_back(part.trimmed().toLongLong());
    const qint64 biggest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
    const auto n = static_cast<benchmark::IterationCount>(operationsPerBenchmark());
    // Grouped by book, so each working copy is made once.
    for (bool encrypted : {true, false})
        for (qint64 size : sizes) {
            benchmark::RegisterBenchmark(
                ("BM_CashSale/" + std::string(encrypted ? "encrypted/" : "plain/") + std::to_string(size)).c_str(),
                [size, encrypted](benchmark::State& s) { saleBench(s, size, encrypted); })
                ->Iterations(n)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
            if (encrypted && size == biggest) {
                benchmark::RegisterBenchmark(("BM_Purchase/" + std::to_string(size)).c_str(),
                                             [size](benchmark::State& s) { purchaseBench(s, size); })
                    ->Iterations(n)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(("BM_Return/" + std::to_string(size)).c_str(),
                                             [size](benchmark::State& s) { returnBench(s, size); })
                    ->Iterations(n)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(("BM_Exchange/" + std::to_string(size)).c_str(),
                                             [size](benchmark::State& s) { exchangeBench(s, size); })
                    ->Iterations(n)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(("BM_CountedSale/" + std::to_string(size)).c_str(),
                                             [size](benchmark::State& s) { countedSaleBench(s, size); })
                    ->Iterations(n)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(("BM_CountedReturn/" + std::to_string(size)).c_str(),
                                             [size](benchmark::State& s) { countedReturn(s, size, false); })
                    ->Iterations(n)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(("BM_Cancel/" + std::to_string(size)).c_str(),
                                             [size](benchmark::State& s) { cancelBench(s, size); })
                    ->Iterations(n)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(("BM_CountedPurchase/" + std::to_string(size)).c_str(),
                                             [size](benchmark::State& s) { countedPurchaseBench(s, size); })
                    ->Iterations(n)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    books().clear();
    setAuditRecorderHook(nullptr);

    // Side by side: each size against the empty book, and encrypted against plain.
    std::printf("\n%-10s %12s %12s %10s %12s %12s %10s\n", "invoices", "enc p50 us", "enc p99 us", "x empty", "plain p50",
                "plain p99", "enc/plain");
    const auto p50Of = [](const std::string& key) {
        const auto found = figures().find(key);
        return found == figures().end() ? 0.0 : found->second.p50;
    };
    const auto p99Of = [](const std::string& key) {
        const auto found = figures().find(key);
        return found == figures().end() ? 0.0 : found->second.p99;
    };
    const double empty = p50Of("sale encrypted 0");
    for (qint64 size : sizes) {
        const std::string s = std::to_string(size);
        const double enc = p50Of("sale encrypted " + s);
        const double plain = p50Of("sale plain " + s);
        std::printf("%-10lld %12.1f %12.1f %10.2f %12.1f %12.1f %10.2f\n", static_cast<long long>(size), enc,
                    p99Of("sale encrypted " + s), empty > 0 ? enc / empty : 0.0, plain, p99Of("sale plain " + s),
                    plain > 0 ? enc / plain : 0.0);
    }
    for (const char* op : {"purchase", "return", "cancel"}) {
        const std::string key = std::string(op) + " " + std::to_string(biggest);
        if (figures().count(key))
            std::printf("%-8s at %lld: p50 %.1f us, p99 %.1f us\n", op, static_cast<long long>(biggest), p50Of(key), p99Of(key));
    }
    return 0;
}
