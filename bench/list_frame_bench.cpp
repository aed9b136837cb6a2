// A list on the list frame over a big book: the sales register's first page with its counts
// and statistics, read through the frame's reader on the business's worker and delivered to
// the interface thread, as the screen asks for it when it opens. "onInterfaceThread" counts the
// reads that ran on the interface thread (always 0 when the worker serves them).
//
// The book: KESTROVAN_BENCH_SYNTHETIC invoice rows (default 1000000) written straight into the
// sales table of a business file, as sales_list_bench does (the generator of big books needs
// hours for a million invoices; the list reads only this table and its kept day counts).
#include "bench_business.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "features/sales/sales_list_queries.h"
#include "features/sales/sales_screen_state.h"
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

void writeInvoices(AppDatabase& db, qint64 invoices)
{
    const QDateTime start(QDate(2025, 1, 1), QTime(8, 0));
    db.transaction([&] {
        db.customStatement(
            QStringLiteral("INSERT INTO fiscal_years (id, tenant_id, name, start_date, end_date, is_closed) VALUES "
                           "('fy25', 't1', '2025', ?, ?, 1), ('fy26', 't1', '2026', ?, ?, 0)"),
            {QDateTime(QDate(2025, 1, 1), QTime(0, 0)).toSecsSinceEpoch(),
             QDateTime(QDate(2025, 12, 31), QTime(0, 0)).toSecsSinceEpoch(),
             QDateTime(QDate(2026, 1, 1), QTime(0, 0)).toSecsSinceEpoch(),
             QDateTime(QDate(2026, 12, 31), QTime(0, 0)).toSecsSinceEpoch()});
        const char* statuses[] = {"paid", "paid", "paid", "partial", "unpaid", "paid", "paid", "paid", "paid", "cancelled"};
        for (qint64 i = 0; i < invoices; ++i) {
            // Two years of sales in order, a customer on two in three.
            const qint64 at = start.toSecsSinceEpoch() + i * (729LL * 86400) / std::max<qint64>(invoices, 1) + (i * 7919) % 36000;
            db.customStatement(
                QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, customer_id, invoice_number, subtotal, total, "
                               "amount_paid, payment_status, invoice_date, created_at, updated_at) "
                               "VALUES (?, 't1', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("si-%1").arg(i, 8, 10, QLatin1Char('0')),
                 i % 3 ? SqlValue(QStringLiteral("cust-%1").arg(i % 500, 5, 10, QLatin1Char('0'))) : SqlValue(),
                 QStringLiteral("INV-%1").arg(i + 1, 7, 10, QLatin1Char('0')), 100.0 + i % 900, 100.0 + i % 900,
                 i % 5 == 3 ? 40.0 : 100.0 + i % 900, statuses[i % 10], at, at, at});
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
        writeInvoices(*b->file->db, b->rows);
        const QString path = b->file->dir.filePath(QStringLiteral("b.db"));
        // The file is handed to the business's worker, as opening a business does.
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

SalesFrameFilter openingFilter()
{
    FiscalYear year;
    year.id = QStringLiteral("fy26");
    year.startDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    year.endDate = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
    SalesFrameFilter filter;
    filter.list.tenantId = QStringLiteral("t1");
    filter.list.year = SalesScreenState::yearWindow(FiscalYearView{std::nullopt, year, {}, true});
    filter.today = QDate(2026, 12, 30);
    return filter;
}

// What opening the sales list asks: no counts known yet, so the counts, the statistics and the
// first page in one read, from the request to the page on the interface thread.
void salesFirstPageWithCounts(benchmark::State& state)
{
    WorkerBook& b = book();
    QObject owner;
    ListFrameReader reader(&owner, b.interfaceDb, {QStringLiteral("sales_invoices")}, [] {});
    std::atomic<int> onInterface{0};
    QThread* const interfaceThread = QThread::currentThread();
    int total = 0;
    for (auto _ : state) {
        bool delivered = false;
        reader.load(
            openingFilter(), 0,
            [&onInterface, interfaceThread](AppDatabase& db, const SalesFrameFilter& filter, int page) {
                if (QThread::currentThread() == interfaceThread)
                    ++onInterface;
                return loadSalesFramePage(db, filter, page);
            },
            [&](SalesFramePage read) {
                total = read.page.slice.total;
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
BENCHMARK(salesFirstPageWithCounts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
