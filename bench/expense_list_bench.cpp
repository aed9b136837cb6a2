// The expenses tab over a big book: the first page of the expense list (the working year, no
// filter, the order by type name) read through the list frame's reader on the business's worker
// and delivered to the interface thread, as the tab asks for it when it opens; the same with a
// search typed, beside its count by the rule before the texts' index (every row of the year
// folded and tested); and the pool figures alone. "onInterfaceThread" counts the reads that ran on the
// interface thread (always 0 when the worker serves them).
//
// The book: KESTROVAN_BENCH_SYNTHETIC expense rows (default 1000000) over two years, twelve
// types and three payment methods, a third of the notes in Dari, written straight into the
// expenses table of a business file (their kept day counts and pool sums follow by trigger).
#include "base/text_fold.h"
#include "bench_business.h"
#include "expense_book.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "domain/accounting/expense_pool_figures.h"
#include "features/expenses/expenses_queries.h"
#include "features/expenses/expenses_screen_state.h"
#include "platform/business_files/active_account.h"
#include "ui/state/list_frame_reader.h"

#include <QCoreApplication>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <memory>

namespace {

struct WorkerBook {
    std::unique_ptr<BenchBusiness> file;
    std::shared_ptr<BusinessDatabase> business;
    std::shared_ptr<AppDatabase> interfaceDb;
    qint64 rows = 0;
};

WorkerBook& book()
{
    static WorkerBook* kept = [] {
        auto* b = new WorkerBook;
        b->rows = qEnvironmentVariableIsSet("KESTROVAN_BENCH_SYNTHETIC") ? qEnvironmentVariable("KESTROVAN_BENCH_SYNTHETIC").toLongLong()
                                                                        : 1000000;
        b->file = std::make_unique<BenchBusiness>();
        writeBenchExpenses(*b->file->db, b->rows);
        dropBenchIndexes(*b->file->db);
        const QString path = b->file->dir.filePath(QStringLiteral("b.db"));
        b->file->db.reset();
        b->file->connection.reset();
        b->business = std::make_shared<BusinessDatabase>(path, databaseKeyForPassword(QStringLiteral("bench")));
        b->business->waitUntilOpen();
        b->interfaceDb = interfaceDatabaseOver(b->business);
        AccountMeta meta;
        meta.id = QStringLiteral("bench");
        meta.name = QStringLiteral("Bench");
        meta.dbPath = path;
        ActiveAccount::set(b->interfaceDb, meta, b->business);
        return b;
    }();
    return *kept;
}

qint64 threadCpuNs()
{
    timespec at{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
    return qint64(at.tv_sec) * 1000000000 + at.tv_nsec;
}

ExpenseListFilter openingFilter(const QString& search)
{
    FiscalYear year;
    year.id = QStringLiteral("fy26");
    year.startDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    year.endDate = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
    ExpensesScreenState state({}, {}, QDateTime(QDate(2026, 12, 30), QTime(9, 0)));
    state.setFiscalYearView(FiscalYearView{std::nullopt, year, {}, true});
    state.setSearch(search);
    return state.filter(QStringLiteral("t1"));
}

void firstPage(benchmark::State& state, const QString& search)
{
    WorkerBook& b = book();
    QObject owner;
    ListFrameReader reader(&owner, b.interfaceDb, expenseListTables(), [] {});
    std::atomic<int> onInterface{0};
    std::atomic<qint64> workerCpuNs{0};
    QThread* const interfaceThread = QThread::currentThread();
    int total = 0;
    for (auto _ : state) {
        bool delivered = false;
        reader.load(
            openingFilter(search), 0,
            [&onInterface, &workerCpuNs, interfaceThread](AppDatabase& db, const ExpenseListFilter& filter, int page) {
                if (QThread::currentThread() == interfaceThread)
                    ++onInterface;
                const qint64 before = threadCpuNs();
                ExpenseListPage read = loadExpenseListPage(db, filter, page);
                workerCpuNs += threadCpuNs() - before;
                return read;
            },
            [&](ExpenseListPage read) {
                total = read.slice.total;
                benchmark::DoNotOptimize(read);
                delivered = true;
            });
        while (!delivered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["rows"] = double(b.rows);
    state.counters["listed"] = double(total);
    state.counters["onInterfaceThread"] = double(onInterface.load());
    // The read's own CPU on the worker, which the CPU column (the interface thread's) leaves out.
    state.counters["workerCpuMs"] = benchmark::Counter(double(workerCpuNs.load()) / 1e6, benchmark::Counter::kAvgIterations);
}

void expenseFirstPage(benchmark::State& state)
{
    firstPage(state, QString());
}
BENCHMARK(expenseFirstPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A search walks the year's rows: reported beside the first page, not bound by its limit.
void expenseFirstPageSearched(benchmark::State& state)
{
    firstPage(state, QStringLiteral("item 42"));
}
BENCHMARK(expenseFirstPageSearched)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same in Dari script, which the search folds on its slower path.
void expenseFirstPageSearchedDari(benchmark::State& state)
{
    firstPage(state, QStringLiteral("دفتر 42"));
}
BENCHMARK(expenseFirstPageSearchedDari)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The searched count by the rule before the texts' index, side by side: every expense of the
// year folded and tested, on the interface's connection.
void searchedCountTestingEveryRow(benchmark::State& state, const QString& search)
{
    WorkerBook& b = book();
    const ExpenseListFilter filter = openingFilter(search);
    const QString needle = foldForSearch(search);
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const auto& row : b.interfaceDb
                                   ->customSelect(QStringLiteral("SELECT expense_type_id, count(*) FROM expenses WHERE tenant_id = ? "
                                                                 "AND expense_date BETWEEN ? AND ? AND (instr(fold_search(notes), ?) > 0 "
                                                                 "OR instr(fold_search(employee_name), ?) > 0 OR "
                                                                 "instr(fold_search(reference_no), ?) > 0) GROUP BY 1"),
                                                  {filter.tenantId, filter.year.fromSecs, filter.year.toSecs, needle, needle, needle})
                                   .rows)
            rows += row[1].toInt();
    }
    state.counters["listed"] = double(rows);
}

void expenseSearchedCountTestingEveryRow(benchmark::State& state)
{
    searchedCountTestingEveryRow(state, QStringLiteral("item 42"));
}
BENCHMARK(expenseSearchedCountTestingEveryRow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void expenseSearchedCountTestingEveryRowDari(benchmark::State& state)
{
    searchedCountTestingEveryRow(state, QStringLiteral("دفتر 42"));
}
BENCHMARK(expenseSearchedCountTestingEveryRowDari)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void expensePool(benchmark::State& state)
{
    WorkerBook& b = book();
    ExpensePoolFigures figures;
    for (auto _ : state) {
        figures = expensePoolFigures(*b.interfaceDb, QStringLiteral("t1"));
        benchmark::DoNotOptimize(figures);
    }
    state.counters["overall"] = figures.overall;
}
BENCHMARK(expensePool)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ActiveAccount::clear();
    book().interfaceDb.reset();
    book().business.reset();
    return 0;
}
