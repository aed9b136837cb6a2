// The estimates register over big books.
//
// estimatesFirstPage: the list's first page with its three figures and counts, as the screen
// asks for it when it opens, over KESTROVAN_BENCH_SYNTHETIC estimates (default 1000000) written
// straight into the table, read through the list frame's reader on the business's worker; the
// counter "interfaceReads" counts the page reads that ran on the calling (interface) thread.
//
// conversionAgainstSale: on a book of 10^6 journal lines, a draft estimate of 20 lines turned
// into a sale, and a sale of the same 20 lines recorded by the sale service, in turns; the
// counters give each one's mean and their ratio.
#include "worker_book.h"
#include "domain/stock/inventory_service.h"
#include "domain/trade/estimate_service.h"
#include "domain/trade/sale_service.h"
#include "domain/trade/trade_rules.h"
#include "features/sales/estimates_state.h"
#include "ui/state/list_frame_reader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

// Must stay equal to the 't1' spelled out in the SQL texts below: rows are written under the
// literal, while the filter, the services and the companions look them up under this constant.
const QString tenant = QStringLiteral("t1");

// Every column follows from the row's number, so a book of a given size has the same mix each
// time; only the dates stretch with the day of the run. Row 15, for example, becomes e-00000015
// with number EST-16, no customer, a total of 25, status cancelled, in usd at a rate of 70.
void writeEstimates(AppDatabase& db, qint64 rows)
{
    const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(8, 0)).toSecsSinceEpoch();
    const qint64 span = QDateTime::currentDateTime().toSecsSinceEpoch() - start;
    // Draft stands twice because the list is indexed by i % 4: half of the rows are drafts, a
    // quarter converted and a quarter cancelled.
    static const char* statuses[] = {"draft", "draft", "converted", "cancelled"};
    // One transaction around all rows; otherwise each insert would be a commit of its own and a
    // million of them would dominate the setup.
    db.transaction([&] {
        for (qint64 i = 0; i < rows; ++i) {
            // Multiplies before dividing so that the rows spread evenly up to now. Over a span of
            // 63,158,400 seconds (731 days) and 1,000,000 rows, row 500,000 lands 31,579,200
            // seconds after the start; a step divided first would be cut to 63 seconds and the
            // last rows would end almost two days early. The last row stays before now, so no
            // estimate is dated in the future.
            const qint64 at = start + i * span / std::max<qint64>(rows, 1);
            db.customStatement(
                QStringLiteral("INSERT INTO estimates (id, tenant_id, estimate_no, estimate_type, customer_name, subtotal, "
                               "total, status, estimate_date, currency_id, exchange_rate_at_estimate, created_at) VALUES "
                               "(?, 't1', ?, 'sale', ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("e-%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("EST-%1").arg(i + 1),
                 i % 3 == 0 ? SqlValue() : SqlValue(QStringLiteral("Customer %1").arg(i % 500)), 10.0 + i % 90, 10.0 + i % 90,
                 QString::fromLatin1(statuses[i % 4]), at, i % 5 == 0 ? SqlValue(QStringLiteral("usd")) : SqlValue(),
                 i % 5 == 0 ? SqlValue(70.0) : SqlValue(), at});
        }
    });
}

// The first call writes the book and later calls return the same one. It is held by a plain
// pointer, so nothing destroys it at exit and main has to release its databases.
WorkerBook& estimatesBook()
{
    static WorkerBook* kept = writtenWorkerBook(writeEstimates);
    return *kept;
}

void estimatesFirstPage(benchmark::State& state)
{
    WorkerBook& b = estimatesBook();
    QObject owner;
    // Declared after its owner, so it is destroyed before it.
    ListFrameReader reader(&owner, b.interfaceDb, {QStringLiteral("estimates")}, [] {});
    EstimatesScreenState list;
    const QThread* interfaceThread = QThread::currentThread();
    // Atomic because the read callback that raises it may run on the worker while this thread
    // waits.
    std::atomic<int> interfaceReads = 0;
    int total = 0;
    qint64 all = 0;
    for (auto _ : state) {
        // A plain flag, as are the two figures above: this relies on the second callback running
        // on this thread, from within processEvents. Both callbacks hold references to locals, so
        // the round must not end before delivery.
        bool delivered = false;
        reader.load(list.filter(tenant, QDateTime::currentDateTime()), 0,
                    [&](AppDatabase& db, const EstimatesFilter& filter, int page) {
                        if (QThread::currentThread() == interfaceThread)
                            ++interfaceReads;
                        return loadEstimatesPage(db, filter, page);
                    },
                    [&](EstimatesPage page) {
                        total = page.slice.total;
                        all = page.allCount;
                        benchmark::DoNotOptimize(page);
                        delivered = true;
                    });
        // Sleeps until an event arrives instead of spinning, so the waiting adds little to this
        // thread's CPU time. If the page had been delivered within load, the loop would be
        // skipped.
        while (!delivered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["rows"] = double(b.rows);
    state.counters["listed"] = double(total);
    state.counters["all"] = double(all);
    state.counters["interfaceReads"] = double(interfaceReads.load());
}
BENCHMARK(estimatesFirstPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Twenty products with a million units each in one store, and a million other journal lines.
struct SaleBook {
    BenchBusiness file;
    static constexpr int kLines = 20;

    // Products and store come before the stock received for them, and the bulk journal comes last.
    SaleBook()
    {
        AppDatabase& db = *file.db;
        db.warehouses().insert(WarehousesCompanion::insert(QStringLiteral("w1"), tenant, QStringLiteral("Store")));
        auto currency = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("AFN"),
                                                    QStringLiteral("Afghani"));
        currency.isBase = true;
        db.currencies().insert(currency);
        db.customStatement(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name, is_system) VALUES "
                                          "('till', 't1', 'cash', 'Till', 1)"));
        for (int p = 0; p < kLines; ++p) {
            const QString id = QStringLiteral("p%1").arg(p);
            db.customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, purchase_price, selling_price) VALUES "
                                              "(?, 't1', ?, 10, 15)"),
                               {id, QStringLiteral("Product %1").arg(p)});
            // A million units at a cost of 10 keep the stock from running out: each round takes at
            // most two of a product, one by the conversion and one by the sale, so 200 rounds need
            // no more than 400.
            InventoryService(db, tenant).receiveStock(id, QStringLiteral("purchase_invoice"), QStringLiteral("w1"), 1e6, 10, {});
        }
        db.transaction([&] {
            db.customStatement(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, reference_type, description, "
                                              "entry_date) VALUES ('je-bulk', 't1', 'bench', 'Bulk', ?)"),
                               {QDateTime(QDate(2026, 1, 2), QTime(9, 0)).toSecsSinceEpoch()});
            // Looked up once and reused for every bulk line, so the loop below measures out plain
            // inserts only.
            const QString coa = getOrCreateCoaAccount(db, QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("debit"),
                                                      tenant, QStringLiteral("asset"))
                                    .id;
            // Debits of 1 to 50 with no credit side, all under one entry: they give the journal
            // its size and are not a balanced posting.
            for (qint64 i = 0; i < 1000000; ++i)
                db.customStatement(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                                  "VALUES (?, 'je-bulk', ?, ?, 0)"),
                                   {QStringLiteral("jl-%1").arg(i, 8, 10, QLatin1Char('0')), coa, 1.0 + i % 50});
        });
    }

    // A draft estimate of the twenty lines, one unit of each at 15.
    QString addEstimate(int n)
    {
        AppDatabase& db = *file.db;
        // The number must be new for each call, since the ids of the header and its items derive
        // from it: 7 gives est-7 with items est-7-0 to est-7-19.
        const QString id = QStringLiteral("est-%1").arg(n);
        for (int p = 0; p < kLines; ++p) {
            auto item = EstimateItemsCompanion::insert(id + QStringLiteral("-%1").arg(p), id, QStringLiteral("Product %1").arg(p));
            item.productId = QStringLiteral("p%1").arg(p);
            item.warehouseId = QStringLiteral("w1");
            item.quantity = 1;
            item.unitPrice = 15;
            item.lineTotal = 15;
            db.estimateItems().insert(item);
        }
        auto header = EstimatesCompanion::insert(id, tenant, QStringLiteral("EST-%1").arg(n));
        // Must agree with the items written above: 20 lines of 15 make 300.
        header.subtotal = 15.0 * kLines;
        header.total = 15.0 * kLines;
        db.estimates().insert(header);
        return id;
    }

    // Mirrors addEstimate line by line in product, store, quantity and price, so that both paths
    // record the same goods. A change to one has to be made in the other, or the ratio compares
    // unlike work.
    SalesInvoiceRequest sale() const
    {
        SalesInvoiceRequest request;
        for (int p = 0; p < kLines; ++p) {
            SaleLineInput line;
            line.productId = QStringLiteral("p%1").arg(p);
            line.nameEn = QStringLiteral("Product %1").arg(p);
            line.qty = 1;
            line.baseQty = 1;
            line.unitPrice = 15;
            line.lineTotal = 15;
            line.warehouseId = QStringLiteral("w1");
            line.cost = 10;
            request.lines.push_back(line);
        }
        // Paid in full, 300 of 300, so the sale leaves nothing owed.
        request.subtotal = request.total = request.amountPaid = 15.0 * kLines;
        request.warehouseId = QStringLiteral("w1");
        request.invoiceDate = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
        return request;
    }
};

// Conversion and sale alternate on one growing book, so both meet nearly the same table sizes. The
// benchmark's own time covers the two together; the separate clock splits them for the counters.
void conversionAgainstSale(benchmark::State& state)
{
    SaleBook book;
    AppDatabase& db = *book.file.db;
    const SalesInvoiceRequest sale = book.sale();
    qint64 conversionNs = 0;
    qint64 saleNs = 0;
    int n = 0;
    for (auto _ : state) {
        // Writing the draft is preparation and stays out of the benchmark's time. It needs a fresh
        // draft each round because the conversion uses one up.
        state.PauseTiming();
        const QString id = book.addEstimate(++n);
        EstimateConversionRequest request;
        request.estimateId = id;
        request.invoiceDate = sale.invoiceDate;
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(convertEstimateToInvoice(db, tenant, request));
        conversionNs += clock.nsecsElapsed();
        // Starts again from zero, so the sale's figure holds nothing of the conversion.
        clock.restart();
        benchmark::DoNotOptimize(createSalesInvoice(db, tenant, sale));
        saleNs += clock.nsecsElapsed();
    }
    // Nanoseconds to milliseconds, then the mean per round: 1,200,000,000 ns over 200 rounds is 6
    // ms. The lower bound of 1 avoids dividing by zero when no round ran.
    state.counters["conversionMs"] = double(conversionNs) / 1e6 / std::max(n, 1);
    state.counters["saleMs"] = double(saleNs) / 1e6 / std::max(n, 1);
    // Above 1 the conversion costs more than the plain sale.
    state.counters["ratio"] = saleNs > 0 ? double(conversionNs) / double(saleNs) : 0.0;
}
// A fixed count keeps the library from calling the function repeatedly to find one, which would
// build the million-line book again each time.
BENCHMARK(conversionAgainstSale)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    // Needed before any benchmark runs, as the first-page loop waits on this thread's events.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The kept book has no destructor run, so its databases are let go here while the application
    // object still exists: first the active account, then the interface's database, then the
    // business.
    ActiveAccount::clear();
    estimatesBook().interfaceDb.reset();
    estimatesBook().business.reset();
    return 0;
}
