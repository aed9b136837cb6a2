// The IMEI register's list pages and the product stock ledger over large files: the first page
// of the sold tab and a search among a million numbers, and the ledger of a product with a
// hundred thousand movements among a million. The warehouse transfers list's pages with their
// counts over a million transfers, and the serial-number lists' pages read off the calling thread.
#include "bench_business.h"
#include "database/search_pieces.h"
#include "domain/stock/imei_service.h"
#include "domain/stock/stock_ledger.h"
#include "features/stock/imei_queries.h"
#include "features/stock/stock_queries.h"
#include "posting_counters.h"
#include "ui/state/list_frame_reader.h"
#include "worker_book.h"

#include <QCoreApplication>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

const QString kTenant = QStringLiteral("t1");
constexpr int kNumbers = 1000000;
constexpr int kMovements = 1000000;
constexpr int kProducts = 10; // one movement in ten is the measured product's

// The IMEI and ledger files, made on first use and removed before the program ends.
std::unique_ptr<BenchBusiness> registerBusiness;
std::unique_ptr<BenchBusiness> ledgerBusiness;

// 50 tracked products and their numbers: two in three sold, a few damaged, the rest in stock,
// changed over two years.
void writeRegister(AppDatabase& db, qint64 numbers)
{
    db.transaction([&] {
        for (int p = 0; p < 50; ++p)
            db.customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, track_imei) VALUES (?, ?, ?, 1)"),
                               {QStringLiteral("p%1").arg(p), kTenant, QStringLiteral("Phone model %1").arg(p)});
        const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        for (qint64 i = 0; i < numbers; ++i) {
            const char* status = i % 3 ? "sold" : (i % 17 == 0 ? "damaged" : "available");
            db.customStatement(
                QStringLiteral("INSERT INTO product_imeis (id, tenant_id, product_id, imei, status, reference_id, reference_no, "
                               "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("i%1").arg(i), kTenant, QStringLiteral("p%1").arg(i % 50),
                 QStringLiteral("35%1").arg(100000000000LL + i * 7919LL), QString::fromLatin1(status),
                 QStringLiteral("s%1").arg(i / 3), QStringLiteral("INV-%1").arg(i / 3), start + i * 60});
        }
    });
}

BenchBusiness& registerFile()
{
    std::unique_ptr<BenchBusiness>& file = registerBusiness;
    if (file)
        return *file;
    file = std::make_unique<BenchBusiness>();
    writeRegister(*file->db, kNumbers);
    return *file;
}

BenchBusiness& ledgerFile()
{
    std::unique_ptr<BenchBusiness>& file = ledgerBusiness;
    if (file)
        return *file;
    file = std::make_unique<BenchBusiness>();
    AppDatabase& db = *file->db;
    db.transaction([&] {
        for (int p = 0; p < kProducts; ++p)
            db.customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en) VALUES (?, ?, ?)"),
                               {QStringLiteral("p%1").arg(p), kTenant, QStringLiteral("Product %1").arg(p)});
        db.customStatement(
            QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en) VALUES ('w1', ?, 'Main'), ('w2', ?, 'Shop')"),
            {kTenant, kTenant});
        const qint64 start = QDateTime(QDate(2022, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        for (int i = 0; i < kMovements; ++i)
            db.customStatement(
                QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
                               "movement_type, reference_type, reference_id, movement_date, created_at) VALUES (?, ?, ?, ?, ?, "
                               "1, ?, ?, ?, ?, ?)"),
                {QStringLiteral("m%1").arg(i), kTenant, QStringLiteral("p%1").arg(i % kProducts),
                 i % 4 ? QStringLiteral("w1") : QStringLiteral("w2"), i % 3 ? -1.0 : 2.0,
                 i % 3 ? QStringLiteral("sale") : QStringLiteral("purchase"),
                 i % 3 ? QStringLiteral("sales_invoice") : QStringLiteral("purchase_invoice"), QStringLiteral("d%1").arg(i),
                 start + qint64(i) * 30, start + qint64(i) * 30});
    });
    return *file;
}

// The transfers book: KESTROVAN_BENCH_SYNTHETIC transfers (default 1000000) over six years
// between eight stores, one in twenty cancelled, one to three lines each, read on the business's
// worker as the screen reads it.
WorkerBook* transfersKept = nullptr;

WorkerBook& transfersBook()
{
    if (transfersKept)
        return *transfersKept;
    transfersKept = writtenWorkerBook([](AppDatabase& db, qint64 transfers) {
        db.transaction([&] {
            for (int w = 0; w < 8; ++w)
                db.customStatement(QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en) VALUES (?, ?, ?)"),
                                   {QStringLiteral("w%1").arg(w), kTenant, QStringLiteral("Store %1").arg(w)});
            for (int p = 0; p < 100; ++p)
                db.customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en) VALUES (?, ?, ?)"),
                                   {QStringLiteral("p%1").arg(p), kTenant, QStringLiteral("Product %1").arg(p)});
            const qint64 start = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
            for (qint64 i = 0; i < transfers; ++i) {
                const QString id = QStringLiteral("tr%1").arg(i, 7, 10, QLatin1Char('0'));
                db.customStatement(
                    QStringLiteral("INSERT INTO warehouse_transfers (id, tenant_id, from_warehouse_id, to_warehouse_id, status, "
                                   "transfer_date, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {id, kTenant, QStringLiteral("w%1").arg(i % 8), QStringLiteral("w%1").arg((i + 3) % 8),
                     i % 20 ? QStringLiteral("completed") : QStringLiteral("cancelled"), start + i * 180, start + i * 180});
                for (int line = 0; line <= i % 3; ++line)
                    db.customStatement(QStringLiteral("INSERT INTO warehouse_transfer_items (id, transfer_id, product_id, "
                                                      "quantity) VALUES (?, ?, ?, 1)"),
                                       {id + u'-' + QString::number(line), id, QStringLiteral("p%1").arg((i + line) % 100)});
            }
        });
    });
    return *transfersKept;
}

// One read as the screen asks for it: through the list frame's reader on the book's worker,
// delivered on the interface thread. "onInterfaceThread" counts the reads that ran on the
// interface thread; "listed" is what listedOf makes of the last answer.
template <class Filter, class Load, class ListedOf>
void throughReader(benchmark::State& state, WorkerBook& b, const Filter& filter, Load load, ListedOf listedOf)
{
    QObject owner;
    ListFrameReader reader(&owner, b.interfaceDb, {}, [] {});
    std::atomic<int> onInterface{0};
    QThread* const interfaceThread = QThread::currentThread();
    int listed = 0;
    for (auto _ : state) {
        bool delivered = false;
        reader.load(
            filter, 0,
            [&onInterface, interfaceThread, load](AppDatabase& db, const Filter& asked, int page) {
                if (QThread::currentThread() == interfaceThread)
                    ++onInterface;
                return load(db, asked, page);
            },
            [&](auto read) {
                listed = listedOf(read);
                benchmark::DoNotOptimize(read);
                delivered = true;
            });
        while (!delivered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["rows"] = double(b.rows);
    state.counters["listed"] = double(listed);
    state.counters["onInterfaceThread"] = double(onInterface.load());
}

void transfersPage(benchmark::State& state, const TransfersFilter& filter)
{
    throughReader(state, transfersBook(), filter, loadTransfersPage, [](const TransfersPage& page) { return page.slice.total; });
}

// What opening the screen reads: the first page of every transfer with the count.
void BM_TransfersFirstPage(benchmark::State& state)
{
    transfersPage(state, {});
}

void BM_TransfersStatusFirstPage(benchmark::State& state)
{
    transfersPage(state, {.status = QStringLiteral("cancelled")});
}

// A store at either end: a quarter of the book.
void BM_TransfersWarehouseFirstPage(benchmark::State& state)
{
    transfersPage(state, {.warehouseId = QStringLiteral("w5")});
}

void BM_TransfersMonthFirstPage(benchmark::State& state)
{
    transfersPage(state,
                  {.from = QDateTime(QDate(2021, 3, 1), QTime(0, 0)), .to = QDateTime(QDate(2021, 3, 31), QTime(23, 59, 59))});
}

void BM_TransferDetail(benchmark::State& state)
{
    throughReader(
        state, transfersBook(), QStringLiteral("tr0500002"),
        [](AppDatabase& db, const QString& id, int) { return loadTransferDetail(db, id); },
        [](const QList<TransferDetailItem>& items) { return int(items.size()); });
}

// The warehouses book: KESTROVAN_BENCH_SYNTHETIC warehouses (default 1000000) of the tenant, far
// more than any business keeps, to show that a page costs the same however many there are.
WorkerBook* warehousesKept = nullptr;

WorkerBook& warehousesBook()
{
    if (warehousesKept)
        return *warehousesKept;
    warehousesKept = writtenWorkerBook([](AppDatabase& db, qint64 warehouses) {
        db.transaction([&] {
            for (qint64 i = 0; i < warehouses; ++i)
                db.customStatement(QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en, name_ar) VALUES (?, ?, ?, ?)"),
                                   {QStringLiteral("w%1").arg(i), kTenant, QStringLiteral("Store %1").arg((i * 7919) % warehouses),
                                    i % 2 ? SqlValue(QStringLiteral("ګدام %1").arg(i)) : SqlValue()});
        });
    });
    return *warehousesKept;
}

void warehousesPage(benchmark::State& state, const QString& search)
{
    throughReader(state, warehousesBook(), WarehousesFilter{kTenant, search, std::nullopt}, loadWarehousesPage,
                  [](const WarehousesPage& page) { return page.slice.total; });
}

// What opening the screen reads: the first page by name with the counts.
void BM_WarehousesFirstPage(benchmark::State& state)
{
    warehousesPage(state, QString());
}

// A search tests every name: it is not bound to an index.
void BM_WarehousesSearch(benchmark::State& state)
{
    warehousesPage(state, QStringLiteral("store 12345"));
}

ImeiPageQuery soldTab()
{
    ImeiPageQuery query;
    query.statuses = {QStringLiteral("sold"), QStringLiteral("damaged")};
    return query;
}

void BM_ImeiSoldFirstPage(benchmark::State& state)
{
    AppDatabase& db = *registerFile().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadImeiPage(db, kTenant, soldTab()));
}

// A page far down the list: each status reads as many rows as lie before it.
void BM_ImeiSoldPage1000(benchmark::State& state)
{
    AppDatabase& db = *registerFile().db;
    ImeiPageQuery query = soldTab();
    query.page = 1000;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadImeiPage(db, kTenant, query));
}

void BM_ImeiSearch(benchmark::State& state)
{
    AppDatabase& db = *registerFile().db;
    ImeiPageQuery query = soldTab();
    query.search = QStringLiteral("inv-12345");
    for (auto _ : state)
        benchmark::DoNotOptimize(loadImeiPage(db, kTenant, query));
}

void BM_ImeiOneProductInStock(benchmark::State& state)
{
    AppDatabase& db = *registerFile().db;
    ImeiPageQuery query;
    query.statuses = {QStringLiteral("available")};
    query.productId = QStringLiteral("p7");
    for (auto _ : state)
        benchmark::DoNotOptimize(loadImeiPage(db, kTenant, query));
}

void BM_LedgerAllWarehouses(benchmark::State& state)
{
    AppDatabase& db = *ledgerFile().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadProductLedger(db, QStringLiteral("p3"), std::nullopt));
}

// The movements read alone, without the rows the screen makes of them.
void BM_LedgerMovementsOnly(benchmark::State& state)
{
    AppDatabase& db = *ledgerFile().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadStockMovementSteps(db, QStringLiteral("p3"), std::nullopt));
}

void BM_LedgerOneWarehouse(benchmark::State& state)
{
    AppDatabase& db = *ledgerFile().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadProductLedger(db, QStringLiteral("p3"), QStringLiteral("w2")));
}

// The serial-number book: KESTROVAN_BENCH_SYNTHETIC numbers (default 1000000) written as the
// register file's, read on the business's worker through the list frame's reader as the screen
// reads them.
WorkerBook* imeiKept = nullptr;

WorkerBook& imeiBook()
{
    if (!imeiKept)
        imeiKept = writtenWorkerBook(writeRegister);
    return *imeiKept;
}

ImeiPageQuery imeiTab(bool out)
{
    ImeiPageQuery query;
    query.statuses = out ? QStringList{QStringLiteral("sold"), QStringLiteral("damaged")} : QStringList{QStringLiteral("available")};
    return query;
}

void imeiListPage(benchmark::State& state, const ImeiPageQuery& query, int page = 0)
{
    throughReader(
        state, imeiBook(), ImeiListFilter{kTenant, query},
        [page](AppDatabase& db, const ImeiListFilter& filter, int) { return loadImeiListPage(db, filter, page); },
        [](const ImeiPage& read) { return read.total; });
}

// What opening a list tab reads: its first page with the count.
void BM_ImeiListInStockFirstPage(benchmark::State& state)
{
    imeiListPage(state, imeiTab(false));
}

void BM_ImeiListOutFirstPage(benchmark::State& state)
{
    imeiListPage(state, imeiTab(true));
}

void BM_ImeiListOutOneProduct(benchmark::State& state)
{
    ImeiPageQuery query = imeiTab(true);
    query.productId = QStringLiteral("p7");
    imeiListPage(state, query);
}

void BM_ImeiListInStockOneProduct(benchmark::State& state)
{
    ImeiPageQuery query = imeiTab(false);
    query.productId = QStringLiteral("p7");
    imeiListPage(state, query);
}

void BM_ImeiListDamaged(benchmark::State& state)
{
    ImeiPageQuery query = imeiTab(true);
    query.status = QStringLiteral("damaged");
    imeiListPage(state, query);
}

void BM_ImeiListDeepPage(benchmark::State& state)
{
    imeiListPage(state, imeiTab(true), 1000);
}

// The numbers out of stock that hold the text typed.
void imeiSearch(benchmark::State& state, const QString& typed)
{
    ImeiPageQuery query = imeiTab(true);
    query.search = typed;
    imeiListPage(state, query);
}

// A sale's number: its numbers and a few more.
void BM_ImeiListSearch(benchmark::State& state)
{
    imeiSearch(state, QStringLiteral("inv-12345"));
}

// One number typed whole: it alone matches.
void BM_ImeiListSearchOneNumber(benchmark::State& state)
{
    imeiSearch(state, QStringLiteral("35100097767974"));
}

// A third of the numbers out of stock match, none of the newest: counted and paged along the table.
void BM_ImeiListBroadSearch(benchmark::State& state)
{
    imeiSearch(state, QStringLiteral("inv-1"));
}

// Three letters every number of one product holds, among that product's numbers out of stock.
void BM_ImeiListSearchOneProduct(benchmark::State& state)
{
    ImeiPageQuery query = imeiTab(true);
    query.productId = QStringLiteral("p7");
    query.search = QStringLiteral("351");
    imeiListPage(state, query);
}

// The tracked products the screen reads once at its opening.
void BM_ImeiTrackedProducts(benchmark::State& state)
{
    throughReader(
        state, imeiBook(), kTenant, [](AppDatabase& db, const QString& tenant, int) { return imeiTrackedProducts(db, tenant); },
        [](const std::vector<Product>& products) { return int(products.size()); });
}

// Each kind of search a user types in the numbers out of stock, through the reader: the first
// part of a number, its last digits, a run from its middle, a product's name, and the short and
// broad texts typed on the way to them.
void BM_ImeiListSearchKind(benchmark::State& state)
{
    static const QString typed[] = {QStringLiteral("35100009"),      QStringLiteral("67974"), QStringLiteral("0977679"),
                                    QStringLiteral("phone model 7"), QStringLiteral("35"),    QStringLiteral("351"),
                                    QStringLiteral("351000")};
    state.SetLabel(typed[state.range(0)].toStdString());
    imeiSearch(state, typed[state.range(0)]);
}

// Texts of one and two letters in the numbers out of stock: a digit every number holds, a pair
// of digits, a letter of the sale numbers, a letter of the products' names, a pair of a sale
// number and texts no number holds.
void BM_ImeiListShortSearch(benchmark::State& state)
{
    static const QString typed[] = {QStringLiteral("7"),  QStringLiteral("97"), QStringLiteral("v"),
                                    QStringLiteral("o"),  QStringLiteral("V-"), QStringLiteral("x"),
                                    QStringLiteral("zq")};
    state.SetLabel(typed[state.range(0)].toStdString());
    imeiSearch(state, typed[state.range(0)]);
}

// Texts few numbers hold, among the oldest sold ones: two letters (the search index names
// them), one letter (read along the table to the last of them). The five numbers are written
// once into the book, so later cases see them too.
void BM_ImeiListSparseShortSearch(benchmark::State& state)
{
    static bool written = false;
    if (!written) {
        WorkerBook& b = imeiBook();
        b.interfaceDb->transaction([&] {
            for (int i = 0; i < 5; ++i)
                b.interfaceDb->customStatement(
                    QStringLiteral("INSERT INTO product_imeis (id, tenant_id, product_id, imei, status, reference_no, updated_at) "
                                   "VALUES (?, ?, 'p3', ?, 'sold', 'INV-0', ?)"),
                    {QStringLiteral("sparse-%1").arg(i), kTenant, QStringLiteral("QZ-%1").arg(i),
                     QDateTime(QDate(2023, 12, 1), QTime(0, 0)).toSecsSinceEpoch() + i},
                    {QStringLiteral("product_imeis")});
        });
        written = true;
    }
    static const QString typed[] = {QStringLiteral("qz"), QStringLiteral("z")};
    state.SetLabel(typed[state.range(0)].toStdString());
    imeiSearch(state, typed[state.range(0)]);
}

// The same searches read on a new connection each time (the engine's page cache empty, the
// system's file cache kept), and again on a connection that has read them.
void BM_ImeiSearchKindCold(benchmark::State& state)
{
    static const QString typed[] = {QStringLiteral("35100009"),      QStringLiteral("67974"),     QStringLiteral("0977679"),
                                    QStringLiteral("phone model 7"), QStringLiteral("inv-12345"), QStringLiteral("35100097767974"),
                                    QStringLiteral("35"),            QStringLiteral("351"),       QStringLiteral("inv-1"),
                                    QStringLiteral("351000")};
    const bool cold = state.range(1) == 1;
    BenchBusiness& file = registerFile();
    ImeiPageQuery query = soldTab();
    query.search = typed[state.range(0)];
    state.SetLabel(query.search.toStdString() + (cold ? " cold" : " warm"));
    const QString path = file.dir.filePath(QStringLiteral("b.db"));
    int listed = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            file.db.reset();
            file.connection->close();
            file.connection = SqliteExecutor::openEncrypted(path, databaseKeyForPassword(QStringLiteral("bench")));
            file.db = std::make_unique<AppDatabase>(*file.connection);
            file.db->migrate();
            state.ResumeTiming();
        }
        listed = loadImeiPage(*file.db, kTenant, query).total;
    }
    state.counters["listed"] = double(listed);
}

// What the first open of a file made before the short-search pieces does once: count every
// number's pieces again.
void BM_ImeiSearchPiecesRecount(benchmark::State& state)
{
    AppDatabase& db = *registerFile().db;
    for (auto _ : state)
        db.transaction([&] { ensureImeiSearchPieces(db, true); });
}

// What registering the numbers of a purchase of 20 serial items writes on top of a million
// numbers: the numbers, their outbox rows and whatever the register keeps beside them, counted
// as a posting is (pages written and engine steps do not move with the machine's load).
void BM_ImeiPurchaseOf20(benchmark::State& state)
{
    AppDatabase& db = *registerFile().db;
    ImeiService service(db, kTenant);
    // New numbers on every run of the bench, or a later run would add known ones.
    static qint64 next = 0;
    PostingCounters counters(registerFile().connection->handle());
    for (auto _ : state) {
        QStringList numbers;
        for (int n = 0; n < 20; ++n)
            numbers << QStringLiteral("86%1").arg(200000000000LL + next++ * 104729LL);
        counters.time(
            state, [&] { db.transaction([&] { benchmark::DoNotOptimize(service.addImeis(numbers, QStringLiteral("p3"))); }); });
    }
    counters.report(state);
}

// A sale of three of those numbers: their status and reference change.
void BM_ImeiSaleOf3(benchmark::State& state)
{
    AppDatabase& db = *registerFile().db;
    ImeiService service(db, kTenant);
    const SqlResult available = db.customSelect(
        QStringLiteral("SELECT id FROM product_imeis WHERE tenant_id = ? AND status = 'available' ORDER BY rowid LIMIT 30000"),
        {kTenant});
    qsizetype at = 0;
    qint64 sale = 0;
    PostingCounters counters(registerFile().connection->handle());
    for (auto _ : state) {
        QStringList ids;
        for (int n = 0; n < 3 && at < qsizetype(available.rows.size()); ++n)
            ids << available.rows[size_t(at++)].at(0).toText();
        ++sale;
        counters.time(state, [&] {
            db.transaction(
                [&] { service.markSold(ids, QStringLiteral("bench-sale-%1").arg(sale), QStringLiteral("INV-B%1").arg(sale)); });
        });
    }
    counters.report(state);
}

} // namespace

BENCHMARK(BM_ImeiSoldFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiSoldPage1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiOneProductInStock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerAllWarehouses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerMovementsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerOneWarehouse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransfersFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransfersStatusFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransfersWarehouseFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransfersMonthFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransferDetail)->Unit(benchmark::kMillisecond);
// After the transfers: the book made last is the open business, whose worker the reader uses.
BENCHMARK(BM_WarehousesFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarehousesSearch)->Unit(benchmark::kMillisecond);
// After the warehouses, for the same reason.
BENCHMARK(BM_ImeiListInStockFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiListOutFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiListOutOneProduct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiListInStockOneProduct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiListDamaged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiListDeepPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiListSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiListSearchOneNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiListBroadSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiListSearchOneProduct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiTrackedProducts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiListSearchKind)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiListShortSearch)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiListSparseShortSearch)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiSearchKindCold)->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {0, 1}})->Unit(benchmark::kMillisecond);
// Last: they add to the register file.
BENCHMARK(BM_ImeiSearchPiecesRecount)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ImeiPurchaseOf20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImeiSaleOf3)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed and deleted while the program is still whole: a few hundred megabytes each.
    registerBusiness.reset();
    ledgerBusiness.reset();
    ActiveAccount::clear();
    for (WorkerBook* book : {transfersKept, warehousesKept, imeiKept}) {
        if (!book)
            continue;
        book->interfaceDb.reset();
        book->business.reset();
        delete book;
    }
    return 0;
}
