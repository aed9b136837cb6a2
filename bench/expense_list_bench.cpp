// The expenses tab over a big book: the first page of the expense list (the working year, no
// filter, the order by type name) read through the list frame's reader on the business's worker
// and delivered to the interface thread, as the tab asks for it when it opens; the same with a
// search typed; and the pool figures alone. "onInterfaceThread" counts the reads that ran on the
// interface thread (always 0 when the worker serves them).
//
// The book: KESTROVAN_BENCH_SYNTHETIC expense rows (default 1000000) over two years, twelve
// types and three payment methods, a third of the notes in Dari, written straight into the
// expenses table of a business file (their kept day counts and pool sums follow by trigger).
#include "bench_business.h"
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
#include <memory>

namespace {

struct WorkerBook {
    std::unique_ptr<BenchBusiness> file;
    std::shared_ptr<BusinessDatabase> business;
    std::shared_ptr<AppDatabase> interfaceDb;
    qint64 rows = 0;
};

void writeExpenses(AppDatabase& db, qint64 expenses)
{
    const QDateTime start(QDate(2025, 1, 1), QTime(8, 0));
    db.transaction([&] {
        db.customStatement(
            QStringLiteral("INSERT INTO fiscal_years (id, tenant_id, name, start_date, end_date, is_closed) VALUES "
                           "('fy25', 't1', '2025', ?, ?, 1), ('fy26', 't1', '2026', ?, ?, 0)"),
            {QDateTime(QDate(2025, 1, 1), QTime(0, 0)).toSecsSinceEpoch(),
             QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)).toSecsSinceEpoch(),
             QDateTime(QDate(2026, 1, 1), QTime(0, 0)).toSecsSinceEpoch(),
             QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)).toSecsSinceEpoch()});
        for (int t = 0; t < 12; ++t)
            db.customStatement(QStringLiteral("INSERT INTO expense_types (id, tenant_id, name_en, is_active) VALUES (?, 't1', ?, ?)"),
                               {QStringLiteral("type-%1").arg(t), QStringLiteral("Type %1").arg(QChar(u'A' + (t * 7) % 12)), t != 11});
        const char* methods[] = {"cash", "cash", "bank", "cash", "depot"};
        for (qint64 i = 0; i < expenses; ++i) {
            const qint64 at = start.toSecsSinceEpoch() + i * (729LL * 86400) / std::max<qint64>(expenses, 1) + (i * 7919) % 36000;
            db.customStatement(
                QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method, notes, reference_no, "
                               "exchange_rate_at_entry, expense_date, created_at) VALUES (?, 't1', ?, ?, ?, ?, ?, 1, ?, ?)"),
                {QStringLiteral("ex-%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("type-%1").arg(i % 12), 10.0 + i % 990,
                 QString::fromLatin1(methods[i % 5]),
                 (i % 3 == 0 ? QStringLiteral("کرایهٔ دفتر %1") : QStringLiteral("Paid for item %1")).arg(i % 5000),
                 QStringLiteral("REF-%1").arg(i), at, at});
        }
    });
}

WorkerBook& book()
{
    static WorkerBook* kept = [] {
        auto* b = new WorkerBook;
        b->rows = qEnvironmentVariableIsSet("KESTROVAN_BENCH_SYNTHETIC") ? qEnvironmentVariable("KESTROVAN_BENCH_SYNTHETIC").toLongLong()
                                                                        : 1000000;
        b->file = std::make_unique<BenchBusiness>();
        writeExpenses(*b->file->db, b->rows);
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
    QThread* const interfaceThread = QThread::currentThread();
    int total = 0;
    for (auto _ : state) {
        bool delivered = false;
        reader.load(
            openingFilter(search), 0,
            [&onInterface, interfaceThread](AppDatabase& db, const ExpenseListFilter& filter, int page) {
                if (QThread::currentThread() == interfaceThread)
                    ++onInterface;
                return loadExpenseListPage(db, filter, page);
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
