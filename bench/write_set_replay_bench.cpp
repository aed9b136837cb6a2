// A document's write set beside its floor, on the same machine in one run: the program records a
// 5-line cash sale (or a purchase return) through its service on a working copy of a generated
// book while every statement it runs is captured with its values; right after, the captured
// statements are replayed on two more copies of the same book at the same state: one as the
// program opens it, every trigger in place, and one without the triggers that feed the kept
// tables (the derived figures of the reports, lists and pagers). Each replayed document is
// prepared before its clock starts (the program runs kept statements too), so a replay times
// only the engine's work and the disk's wait at the commit. Reports, for each of the three, wall
// and CPU p50 and p99, the engine's virtual machine steps (a count a busy machine does not
// move), the pages written to the log and the pages the cache missed, per document, then the
// ratios.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 0,100000).
// KESTROVAN_BENCH_SALES: documents measured per benchmark (default 300).
// A manual production run takes 5 raw materials from lots of their own and makes 3 products.
// KESTROVAN_REPLAY_WITHOUT: a pattern of kept table names (e.g. ^sales_): a third replay copy
// keeps every trigger but those feeding the kept tables it names, to show what they cost.
// KESTROVAN_REPLAY_LIST=1: prints the triggers each copy goes without, and the statements of the
// first measured document.
#include "base/local_time_zone.h"
#include "bench_messages.h"
#include "book_documents.h"
#include "business_generator.h"
#include "database/sync_queue.h"
#include "domain/production/manual_production_service.h"
#include "domain/stock/inventory_service.h"
#include "domain/trade/purchase_return_service.h"
#include "kept_triggers.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

QString replayBookDir()
{
    const QString dir = qEnvironmentVariable("KESTROVAN_BOOK_DIR");
    return dir.isEmpty() ? QDir::temp().filePath(QStringLiteral("kestrovan-books")) : dir;
}

QString replayPassword()
{
    return qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD");
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int dbStatus(sqlite3* handle, int op)
{
    int current = 0;
    int highest = 0;
    sqlite3_db_status(handle, op, &current, &highest, 0);
    return current;
}

// What one copy spent, document by document.
struct Spent {
    std::vector<double> wall; // µs
    std::vector<double> cpu;  // µs
    double steps = 0;
    double pagesWritten = 0;
    double cacheMisses = 0;

    static double percentile(std::vector<double> values, double q)
    {
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())))];
    }
    double perDocument(double total) const { return wall.empty() ? 0.0 : total / static_cast<double>(wall.size()); }
};

// The statements a connection runs, with their values, while capturing; and the engine steps of
// every statement it finishes (its triggers' included).
class StatementCapture {
public:
    explicit StatementCapture(sqlite3* handle)
        : m_handle(handle)
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &StatementCapture::traced, this);
    }
    ~StatementCapture() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    StatementCapture(const StatementCapture&) = delete;
    StatementCapture& operator=(const StatementCapture&) = delete;

    void start(std::vector<std::string>* into)
    {
        // Steps of statements run before are not this document's.
        for (sqlite3_stmt* statement = sqlite3_next_stmt(m_handle, nullptr); statement;
             statement = sqlite3_next_stmt(m_handle, statement))
            sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, 1);
        m_into = into;
        m_steps = 0;
    }
    double stop()
    {
        m_into = nullptr;
        return static_cast<double>(m_steps);
    }

private:
    static int traced(unsigned type, void* context, void* p, void* x)
    {
        auto* self = static_cast<StatementCapture*>(context);
        auto* statement = static_cast<sqlite3_stmt*>(p);
        if (!self->m_into)
            return 0;
        if (type == SQLITE_TRACE_STMT) {
            // A trigger's statements are part of the statement that fired it.
            const char* text = static_cast<const char*>(x);
            if (text && std::strncmp(text, "--", 2) == 0)
                return 0;
            char* expanded = sqlite3_expanded_sql(statement);
            if (!expanded)
                throw std::runtime_error("a statement could not be expanded");
            self->m_into->emplace_back(expanded);
            sqlite3_free(expanded);
        } else if (type == SQLITE_TRACE_PROFILE) {
            self->m_steps += sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, 1);
        }
        return 0;
    }

    sqlite3* m_handle;
    std::vector<std::string>* m_into = nullptr;
    qint64 m_steps = 0;
};

// One document as captured: what made it ready (replayed untimed) and the document itself.
struct CapturedDocument {
    std::vector<std::string> ready;
    std::vector<std::string> document;
};

void runStatements(sqlite3* handle, const std::vector<std::string>& statements)
{
    for (const std::string& text : statements) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, text.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error("replay: " + std::string(sqlite3_errmsg(handle)) + " in " + text.substr(0, 300));
        int rc = SQLITE_ROW;
        while (statement && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        if (statement && rc != SQLITE_DONE) {
            const std::string error = sqlite3_errmsg(handle);
            sqlite3_finalize(statement);
            throw std::runtime_error("replay: " + error + " in " + text.substr(0, 300));
        }
        sqlite3_finalize(statement);
    }
}

// A working copy replayed by statement text.
struct ReplayCopy {
    std::string label;
    QString path;
    OpenedBusiness opened;
    Spent spent;
    // Steps of each statement of the first document, its triggers' included (listing only).
    std::vector<std::pair<std::string, double>> firstSteps;

    sqlite3* handle() const { return opened.connection->handle(); }

    // Replays one document: its statements are prepared first, untimed, as far as the schema of
    // the moment allows (one that names what an earlier one makes is prepared in its turn).
    void replay(const CapturedDocument& captured)
    {
        runStatements(handle(), captured.ready);
        std::vector<sqlite3_stmt*> prepared(captured.document.size(), nullptr);
        for (size_t i = 0; i < captured.document.size(); ++i)
            if (sqlite3_prepare_v2(handle(), captured.document[i].c_str(), -1, &prepared[i], nullptr) != SQLITE_OK)
                prepared[i] = nullptr;
        const int writtenBefore = dbStatus(handle(), SQLITE_DBSTATUS_CACHE_WRITE);
        const int missesBefore = dbStatus(handle(), SQLITE_DBSTATUS_CACHE_MISS);
        double steps = 0;
        const double cpuStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < prepared.size(); ++i) {
            if (!prepared[i] && sqlite3_prepare_v2(handle(), captured.document[i].c_str(), -1, &prepared[i], nullptr) != SQLITE_OK)
                throw std::runtime_error("replay: " + std::string(sqlite3_errmsg(handle())) + " in "
                                         + captured.document[i].substr(0, 300));
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(prepared[i])) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE)
                throw std::runtime_error("replay: " + std::string(sqlite3_errmsg(handle())) + " in "
                                         + captured.document[i].substr(0, 300));
            const double own = sqlite3_stmt_status(prepared[i], SQLITE_STMTSTATUS_VM_STEP, 0);
            steps += own;
            if (spent.wall.empty())
                firstSteps.emplace_back(captured.document[i].substr(0, 160), own);
        }
        const auto end = std::chrono::steady_clock::now();
        const double cpu = threadCpuSeconds() - cpuStart;
        for (sqlite3_stmt* statement : prepared)
            sqlite3_finalize(statement);
        spent.wall.push_back(std::chrono::duration<double>(end - start).count() * 1e6);
        spent.cpu.push_back(cpu * 1e6);
        spent.steps += steps;
        spent.pagesWritten += dbStatus(handle(), SQLITE_DBSTATUS_CACHE_WRITE) - writtenBefore;
        spent.cacheMisses += dbStatus(handle(), SQLITE_DBSTATUS_CACHE_MISS) - missesBefore;
    }
};

void removeFileSet(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

struct ReplayBook : BookDocumentParties {
    QString workPath;
    OpenedBusiness opened;
    std::vector<std::unique_ptr<ReplayCopy>> copies;

    ~ReplayBook()
    {
        for (auto& copy : copies) {
            copy->opened.db.reset();
            copy->opened.connection->close();
            removeFileSet(copy->path);
        }
        opened.db.reset();
        if (opened.connection)
            opened.connection->close();
        removeFileSet(workPath);
    }
};

std::unique_ptr<ReplayBook>& openReplayBook()
{
    static std::unique_ptr<ReplayBook> book;
    return book;
}
qint64& openReplaySize()
{
    static qint64 size = -1;
    return size;
}

bool listing()
{
    return qEnvironmentVariable("KESTROVAN_REPLAY_LIST") == QStringLiteral("1");
}

ReplayBook& replayBookOf(qint64 invoices)
{
    if (openReplayBook() && openReplaySize() == invoices)
        return *openReplayBook();
    openReplayBook().reset();
    const GeneratorOptions options = standardBook(invoices, true, replayBookDir(), replayPassword());
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    installAuditTrail();
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s\n", qPrintable(options.path), made.seconds);
    auto book = std::make_unique<ReplayBook>();
    book->workPath = options.path + QStringLiteral(".program");
    removeFileSet(book->workPath);
    if (!QFile::copy(options.path, book->workPath))
        throw std::runtime_error("could not copy the book");
    book->opened = openGeneratedBusiness(book->workPath, replayPassword(), true);
    AppDatabase& db = *book->opened.db;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id FROM products WHERE track_imei = 0 ORDER BY id LIMIT 5")).rows)
        book->products.push_back(row[0].toText());
    // Stock for the run and the accounts a first sale makes, before the copies are taken.
    createPurchaseInvoice(db, book->opened.tenantId, bookPurchase(*book, book->products, 200000));
    createSalesInvoice(db, book->opened.tenantId, bookCashSale(*book));
    db.customSelect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));

    std::vector<std::pair<std::string, QString>> kinds{{"every trigger", QString()},
                                                       {"no kept trigger", QStringLiteral(".*")}};
    if (const QString without = qEnvironmentVariable("KESTROVAN_REPLAY_WITHOUT"); !without.isEmpty())
        kinds.emplace_back("without " + without.toStdString(), without);
    for (size_t k = 0; k < kinds.size(); ++k) {
        auto copy = std::make_unique<ReplayCopy>();
        copy->label = kinds[k].first;
        copy->path = options.path + QStringLiteral(".replay%1").arg(k);
        removeFileSet(copy->path);
        if (!QFile::copy(book->workPath, copy->path))
            throw std::runtime_error("could not copy the book");
        copy->opened = openGeneratedBusiness(copy->path, replayPassword(), true);
        if (!kinds[k].second.isEmpty()) {
            const QRegularExpression pattern(kinds[k].second);
            if (!pattern.isValid())
                throw std::invalid_argument("KESTROVAN_REPLAY_WITHOUT is not a pattern");
            const QStringList dropped = dropBenchKeptTriggers(*copy->opened.db, pattern);
            std::fprintf(stderr, "%s: %lld triggers dropped\n", copy->label.c_str(), static_cast<long long>(dropped.size()));
            if (listing())
                std::fprintf(stderr, "  %s\n", qPrintable(dropped.join(QStringLiteral("\n  "))));
        }
        book->copies.push_back(std::move(copy));
    }
    openReplayBook() = std::move(book);
    openReplaySize() = invoices;
    return *openReplayBook();
}

struct Ratios {
    double programWall = 0, programCpu = 0, floorWall = 0, floorCpu = 0, allWall = 0, allCpu = 0;
    double programSteps = 0, allSteps = 0, floorSteps = 0, programPages = 0, floorPages = 0;
};
std::map<std::string, Ratios>& replayResults()
{
    static std::map<std::string, Ratios> all;
    return all;
}

// Measures documents: ready (untimed) and document (timed) run through the program on the working
// copy while captured, then the capture is replayed on every copy.
void measureReplay(benchmark::State& state, const std::string& name, ReplayBook& book, const std::function<void()>& ready,
                   const std::function<void()>& document)
{
    sqlite3* handle = book.opened.connection->handle();
    Spent program;
    for (auto& copy : book.copies)
        copy->spent = Spent{};
    StatementCapture capture(handle);
    bool listed = false;
    for (auto _ : state) {
        CapturedDocument captured;
        capture.start(&captured.ready);
        if (ready)
            ready();
        capture.stop();
        capture.start(&captured.document);
        const int writtenBefore = dbStatus(handle, SQLITE_DBSTATUS_CACHE_WRITE);
        const int missesBefore = dbStatus(handle, SQLITE_DBSTATUS_CACHE_MISS);
        const double cpuStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        document();
        const auto end = std::chrono::steady_clock::now();
        const double cpu = threadCpuSeconds() - cpuStart;
        program.steps += capture.stop();
        const double wall = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(wall);
        program.wall.push_back(wall * 1e6);
        program.cpu.push_back(cpu * 1e6);
        program.pagesWritten += dbStatus(handle, SQLITE_DBSTATUS_CACHE_WRITE) - writtenBefore;
        program.cacheMisses += dbStatus(handle, SQLITE_DBSTATUS_CACHE_MISS) - missesBefore;
        if (listing() && !listed) {
            listed = true;
            for (const std::string& text : captured.document)
                std::fprintf(stderr, "  %.400s\n", text.c_str());
        }
        for (auto& copy : book.copies)
            copy->replay(captured);
    }
    // Where the kept tables' triggers spend: the first document's statements whose steps differ
    // most between every trigger and none, the dearest first.
    if (listing() && book.copies.size() > 1 && book.copies[0]->firstSteps.size() == book.copies[1]->firstSteps.size()) {
        std::vector<std::pair<double, size_t>> gaps;
        for (size_t i = 0; i < book.copies[0]->firstSteps.size(); ++i)
            gaps.emplace_back(book.copies[0]->firstSteps[i].second - book.copies[1]->firstSteps[i].second, i);
        std::sort(gaps.begin(), gaps.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::fprintf(stderr, "\nsteps of the kept triggers, first document (every, none, statement):\n");
        for (size_t k = 0; k < std::min<size_t>(gaps.size(), 25); ++k) {
            const auto& [text, every] = book.copies[0]->firstSteps[gaps[k].second];
            std::fprintf(stderr, "%8.0f %8.0f  %s\n", every, book.copies[1]->firstSteps[gaps[k].second].second, text.c_str());
        }
    }
    const auto report = [&](const std::string& prefix, const Spent& spent) {
        state.counters[prefix + "wall_p50_us"] = Spent::percentile(spent.wall, 0.5);
        state.counters[prefix + "cpu_p50_us"] = Spent::percentile(spent.cpu, 0.5);
        state.counters[prefix + "steps"] = spent.perDocument(spent.steps);
        state.counters[prefix + "pages"] = spent.perDocument(spent.pagesWritten);
        state.counters[prefix + "misses"] = spent.perDocument(spent.cacheMisses);
    };
    report("program_", program);
    report("every_", book.copies[0]->spent);
    report("floor_", book.copies[1]->spent);
    Ratios& r = replayResults()[name];
    r.programWall = Spent::percentile(program.wall, 0.5);
    r.programCpu = Spent::percentile(program.cpu, 0.5);
    r.allWall = Spent::percentile(book.copies[0]->spent.wall, 0.5);
    r.allCpu = Spent::percentile(book.copies[0]->spent.cpu, 0.5);
    r.floorWall = Spent::percentile(book.copies[1]->spent.wall, 0.5);
    r.floorCpu = Spent::percentile(book.copies[1]->spent.cpu, 0.5);
    r.programSteps = program.perDocument(program.steps);
    r.allSteps = book.copies[0]->spent.perDocument(book.copies[0]->spent.steps);
    r.floorSteps = book.copies[1]->spent.perDocument(book.copies[1]->spent.steps);
    r.programPages = program.perDocument(program.pagesWritten);
    r.floorPages = book.copies[1]->spent.perDocument(book.copies[1]->spent.pagesWritten);
    std::fprintf(stderr, "\n%s (%zu documents)\n%-28s %10s %10s %10s %10s %10s %10s %8s\n", name.c_str(), program.wall.size(),
                 "", "wall p50", "wall p99", "cpu p50", "cpu p99", "steps", "pages", "misses");
    const auto line = [](const std::string& label, const Spent& spent) {
        std::fprintf(stderr, "%-28s %10.0f %10.0f %10.0f %10.0f %10.0f %10.1f %8.1f\n", label.c_str(),
                     Spent::percentile(spent.wall, 0.5), Spent::percentile(spent.wall, 0.99), Spent::percentile(spent.cpu, 0.5),
                     Spent::percentile(spent.cpu, 0.99), spent.perDocument(spent.steps), spent.perDocument(spent.pagesWritten),
                     spent.perDocument(spent.cacheMisses));
    };
    line("program", program);
    for (auto& copy : book.copies)
        line("replay, " + copy->label, copy->spent);
}

void replaySaleBench(benchmark::State& state, qint64 invoices)
{
    ReplayBook& book = replayBookOf(invoices);
    const SalesInvoiceRequest request = bookCashSale(book);
    measureReplay(state, "sale " + std::to_string(invoices), book, {},
                  [&] { benchmark::DoNotOptimize(createSalesInvoice(*book.opened.db, book.opened.tenantId, request).id); });
}

void replayPurchaseReturnBench(benchmark::State& state, qint64 invoices)
{
    ReplayBook& book = replayBookOf(invoices);
    AppDatabase& db = *book.opened.db;
    // Each return sends back one unit of a purchase of its own, made untimed just before.
    const PurchaseInvoiceInput purchase = bookPurchase(book, {book.products.front()}, 10);
    QString bought;
    PurchaseReturnService service(db, book.opened.tenantId);
    measureReplay(
        state, "purchase return " + std::to_string(invoices), book,
        [&] { bought = createPurchaseInvoice(db, book.opened.tenantId, purchase).id; },
        [&] {
            PurchaseReturnRequest request;
            request.originalInvoiceId = bought;
            request.supplierId = book.vendor;
            request.paymentMethod = QStringLiteral("credit");
            request.lines.push_back({book.products.front(), book.products.front(), 1, 1, 50, book.warehouse, std::nullopt});
            benchmark::DoNotOptimize(service.createPurchaseReturn(request).id);
        });
}

// A manual production run of 5 raw and 3 output lines, each taking from lots received untimed
// just before it, as the manual production bench posts it.
void replayManualProductionBench(benchmark::State& state, qint64 invoices)
{
    ReplayBook& book = replayBookOf(invoices);
    AppDatabase& db = *book.opened.db;
    const QString tenant = book.opened.tenantId;
    const SqlResult materials = db.customSelect(
        QStringLiteral("SELECT id FROM products WHERE product_type = 'raw_material' ORDER BY id LIMIT 5"));
    const SqlResult goods = db.customSelect(QStringLiteral("SELECT id FROM products WHERE id LIKE 'made-%' ORDER BY id LIMIT 3"));
    if (materials.rows.size() < 5 || goods.rows.size() < 3) {
        state.SkipWithError("the book has no bakery corner: generate it anew");
        return;
    }
    const QDateTime date = book.date;
    InventoryService stock(db, tenant, [date] { return date; });
    ManualProductionService service(db, tenant, std::nullopt, [date] { return date; });
    ManualRunRequest run;
    run.comment = QStringLiteral("Bench batch");
    const double shares[] = {50, 30, 20};
    for (size_t i = 0; i < 3; ++i)
        run.outputLines.push_back(ManualRunOutputLine{goods.rows[i][0].toText(), book.warehouse, std::nullopt, QStringLiteral("unit-1"), 1,
                                                      20.0 + static_cast<double>(i), i == 0 ? 1.0 : 0.0, shares[i] - (i == 2 ? 5 : 0),
                                                      i == 1 ? 150.0 : 0.0});
    qint64 posted = 0;
    measureReplay(
        state, "manual production " + std::to_string(invoices), book,
        [&] {
            run.rawLines.clear();
            for (const auto& row : materials.rows) {
                const QString lot = stock.receiveStock(row[0].toText(), QStringLiteral("purchase_invoice"), book.warehouse, 12, 37.5);
                run.rawLines.push_back(ManualRunRawLine{row[0].toText(), book.warehouse, lot, QStringLiteral("unit-1"), 1, 12, 1, 1});
            }
            run.productionNumber = QStringLiteral("PRD-R%1").arg(++posted, 6, 10, QLatin1Char('0'));
        },
        [&] { benchmark::DoNotOptimize(service.post(run).id); });
}

} // namespace

int main(int argc, char** argv)
{
    pinLocalTimeZone();
    showOnlyWarnings();
    AuditContext::setCurrentUser(QStringLiteral("bench-user"), QStringLiteral("Bench"));
    if (replayPassword().isEmpty()) {
        std::fprintf(stderr, "set KESTROVAN_BENCH_PASSWORD to the password of the generated books\n");
        return 2;
    }
    std::vector<qint64> sizes;
    for (const QString& part : qEnvironmentVariable("KESTROVAN_BOOK_SIZES", QStringLiteral("0,100000")).split(u',', Qt::SkipEmptyParts))
        sizes.push_back(part.trimmed().toLongLong());
    const qint64 n = std::max<qint64>(1, qEnvironmentVariable("KESTROVAN_BENCH_SALES", QStringLiteral("300")).toLongLong());
    for (qint64 size : sizes) {
        benchmark::RegisterBenchmark(("BM_SaleReplay/" + std::to_string(size)).c_str(),
                                     [size](benchmark::State& s) { replaySaleBench(s, size); })
            ->Iterations(n)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_PurchaseReturnReplay/" + std::to_string(size)).c_str(),
                                     [size](benchmark::State& s) { replayPurchaseReturnBench(s, size); })
            ->Iterations(n)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_ManualProductionReplay/" + std::to_string(size)).c_str(),
                                     [size](benchmark::State& s) { replayManualProductionBench(s, size); })
            ->Iterations(n)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    openReplayBook().reset();
    setAuditRecorderHook(nullptr);

    std::printf("\n%-24s %12s %12s %12s %12s %12s %12s %12s %12s %12s\n", "", "program/flr", "cpu/floor", "every/floor",
                "cpu e/floor", "steps prog", "steps every", "steps floor", "pages prog", "pages floor");
    for (const auto& [name, r] : replayResults())
        std::printf("%-24s %12.2f %12.2f %12.2f %12.2f %12.0f %12.0f %12.0f %12.1f %12.1f\n", name.c_str(),
                    r.floorWall > 0 ? r.programWall / r.floorWall : 0.0, r.floorCpu > 0 ? r.programCpu / r.floorCpu : 0.0,
                    r.floorWall > 0 ? r.allWall / r.floorWall : 0.0, r.floorCpu > 0 ? r.allCpu / r.floorCpu : 0.0, r.programSteps,
                    r.allSteps, r.floorSteps, r.programPages, r.floorPages);
    return 0;
}
