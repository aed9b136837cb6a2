// The expense reports over a big book: each tab's figures for the whole book and for one year,
// warm, from a new connection (cold 1) and from a new connection with the book's file out of
// the system's cache (cold 2); and the save of one expense, whose kept day sums the reports
// read. EXPENSE_REPORTS_BENCH_ROWS resizes the book (default 1000000 expenses over two years).
#include "bench_business.h"
#include "expense_book.h"
#include "domain/accounting/expense_service.h"
#include "features/reports/expense_reports_state.h"

#include <benchmark/benchmark.h>


#include <ctime>

namespace {

struct ExpenseReportBook {
    QTemporaryDir dir;
    QString path;
    QString key = databaseKeyForPassword(QStringLiteral("bench"));
    std::unique_ptr<SqliteExecutor> connection;
    std::unique_ptr<AppDatabase> db;
    qint64 rows = 0;

    void open(bool evict)
    {
        db.reset();
        connection.reset();
        if (evict)
            evictBenchFileFromSystemCache(path);
        connection = SqliteExecutor::openEncrypted(path, key);
        db = std::make_unique<AppDatabase>(*connection);
        db->migrate();
    }
};

ExpenseReportBook& book()
{
    static ExpenseReportBook* kept = [] {
        auto* b = new ExpenseReportBook;
        b->rows = qEnvironmentVariableIsSet("EXPENSE_REPORTS_BENCH_ROWS") ? qEnvironmentVariable("EXPENSE_REPORTS_BENCH_ROWS").toLongLong()
                                                                          : 1000000;
        b->path = b->dir.filePath(QStringLiteral("b.db"));
        b->open(false);
        writeBenchExpenses(*b->db, b->rows);
        auto afghani = CurrenciesCompanion::insert(QStringLiteral("afn"), QStringLiteral("t1"), QStringLiteral("AFN"),
                                                   QStringLiteral("؋"), QStringLiteral("Afghani"));
        afghani.exchangeRate = 1;
        afghani.isBase = true;
        b->db->currencies().insert(afghani);
        b->db->customStatement(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        return b;
    }();
    return *kept;
}

const ReportTabSpec& expenseTab(const QString& id)
{
    static const QList<ReportTabSpec> tabs = expenseReportTabs();
    return *findReportTab(tabs, id);
}

ReportParams expenseParams(bool oneYear)
{
    ReportParams params;
    params.tenant = QStringLiteral("t1");
    params.tr = [](const QString& key) { return key; };
    if (oneYear) {
        params.from = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        params.to = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
    }
    return params;
}

// range(0): 1 one year, 0 the whole book; range(1): 0 warm, 1 a new connection, 2 and the file evicted.
void computeExpenseTab(benchmark::State& state, const char* id)
{
    ExpenseReportBook& b = book();
    const ReportTabSpec& spec = expenseTab(QString::fromLatin1(id));
    const ReportParams params = expenseParams(state.range(0) == 1);
    const int cold = int(state.range(1));
    qsizetype rows = 0;
    double cpu = 0.0;
    for (auto _ : state) {
        if (cold > 0) {
            state.PauseTiming();
            b.open(cold == 2);
            state.ResumeTiming();
        }
        const std::clock_t started = std::clock();
        const ReportModel model = spec.compute(*b.db, params);
        cpu += double(std::clock() - started) / CLOCKS_PER_SEC;
        rows = model.rows().size();
        benchmark::DoNotOptimize(model);
    }
    state.counters["rows"] = double(rows);
    state.counters["expenses"] = double(b.rows);
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000.0, benchmark::Counter::kAvgIterations);
}

void expensesByTypeTab(benchmark::State& state)
{
    computeExpenseTab(state, "expense_by_type");
}
void expensesByMonthTab(benchmark::State& state)
{
    computeExpenseTab(state, "expense_by_month");
}
BENCHMARK(expensesByTypeTab)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(expensesByMonthTab)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->MinTime(1.0);

// One cash expense recorded through the service: the voucher, its ledger rows and journal, and
// the kept figures its triggers keep.
void expenseSave(benchmark::State& state)
{
    ExpenseReportBook& b = book();
    ExpenseService service(*b.db, QStringLiteral("t1"));
    int n = 0;
    for (auto _ : state) {
        ExpenseRequest request;
        request.expenseTypeId = QStringLiteral("type-%1").arg(n % 11);
        request.amount = 10.0 + n % 97;
        request.paymentMethod = QStringLiteral("cash");
        request.expenseDate = QDateTime(QDate(2026, 6, 1), QTime(9, 0)).addSecs(n * 61);
        benchmark::DoNotOptimize(service.recordExpense(request));
        ++n;
    }
}
BENCHMARK(expenseSave)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed before the crypto library's exit cleanup.
    book().db.reset();
    book().connection.reset();
    return 0;
}
