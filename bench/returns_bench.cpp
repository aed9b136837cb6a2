// The returns registers over big books.
//
// salesReturnsFirstPage: the sales returns list's first page with its count, returned amount
// and credit notes, as the screen asks for it when it opens, over KESTROVAN_BENCH_SYNTHETIC
// returns (default 1000000) written straight into the table (the generator of big books needs
// hours for a million returns; the list reads only this table), read through the list frame's
// reader on the business's worker.
//
// purchaseReturn/<lines>: one purchase return of one unit against an invoice, recorded by the
// purchase return service, on a book of no journal lines and on one of 10^6 lines written
// straight into the journal; wall and CPU time of single returns (p50, p99), statements,
// savepoints, re-prepares and pages written per return.
//
// purchaseReturnCancel/<lines>: the same books, 1000 such returns recorded first, then each
// cancelled in turn (the invoice's returns that stand thin out as it goes), measured as above.
#include "bench_business.h"
#include "bench_messages.h"
#include "posting_counters.h"
#include "worker_book.h"
#include "domain/stock/inventory_service.h"
#include "domain/trade/purchase_return_service.h"
#include "ui/state/list_frame_reader.h"
#include "ui/state/returns_list_state.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString tenant = QStringLiteral("t1");

void writeReturns(AppDatabase& db, qint64 rows)
{
    const qint64 start = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).toSecsSinceEpoch();
    db.transaction([&] {
        for (qint64 i = 0; i < rows; ++i) {
            const qint64 at = start + i * (729LL * 86400) / std::max<qint64>(rows, 1);
            const double total = 10.0 + i % 90;
            db.customStatement(
                QStringLiteral("INSERT INTO sales_returns (id, tenant_id, return_no, return_date, customer_name, "
                               "returned_total, net_amount, credit_note_no, status, created_at) VALUES "
                               "(?, 't1', ?, ?, 'Ali', ?, ?, ?, ?, ?)"),
                {QStringLiteral("sr-%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("RET-%1").arg(i + 1), at, total,
                 -total, i % 4 == 0 ? SqlValue(QStringLiteral("CN-%1").arg(i + 1)) : SqlValue(),
                 i % 10 == 9 ? QStringLiteral("cancelled") : QStringLiteral("completed"), at});
        }
    });
}

WorkerBook* builtReturnsBook = nullptr;

// Built when a benchmark first asks for it, so a run of only the purchase returns writes no list.
WorkerBook& returnsBook()
{
    if (!builtReturnsBook)
        builtReturnsBook = writtenWorkerBook(writeReturns);
    return *builtReturnsBook;
}

void salesReturnsFirstPage(benchmark::State& state)
{
    WorkerBook& b = returnsBook();
    QObject owner;
    ListFrameReader reader(&owner, b.interfaceDb, {QStringLiteral("sales_returns")}, [] {});
    ReturnsListState list(ReturnsKind::sales);
    int total = 0;
    for (auto _ : state) {
        bool delivered = false;
        reader.load(list.filter(tenant), 0, loadReturnsPage, [&](ReturnsListPage page) {
            total = page.slice.total;
            benchmark::DoNotOptimize(page);
            delivered = true;
        });
        while (!delivered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["rows"] = double(b.rows);
    state.counters["listed"] = double(total);
}
BENCHMARK(salesReturnsFirstPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A store with one product bought on one invoice of a million units, and journalLines other lines.
struct PurchaseBook {
    BenchBusiness file;
    QString invoiceId = QStringLiteral("pi-1");
    explicit PurchaseBook(qint64 journalLines)
    {
        AppDatabase& db = *file.db;
        db.warehouses().insert(WarehousesCompanion::insert(QStringLiteral("w1"), tenant, QStringLiteral("Store")));
        auto currency = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("AFN"),
                                                    QStringLiteral("Afghani"));
        currency.isBase = true;
        db.currencies().insert(currency);
        db.customStatement(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('v1', 't1', 'vendor', 'Zarif')"));
        db.customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, purchase_price, selling_price) VALUES "
                                          "('p1', 't1', 'Rice', 10, 15)"));
        InventoryService(db, tenant).receiveStock(QStringLiteral("p1"), QStringLiteral("purchase_invoice"), QStringLiteral("w1"),
                                                  1e6, 10, ReceiveOptions{.referenceId = invoiceId});
        db.customStatement(QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, warehouse_id, supplier_id, invoice_number, "
                                          "subtotal, total, payment_method, payment_status, invoice_date) VALUES "
                                          "('pi-1', 't1', 'w1', 'v1', 'PUR-1', 1e7, 1e7, 'credit', 'unpaid', ?)"),
                           {QDateTime(QDate(2026, 1, 5), QTime(9, 0)).toSecsSinceEpoch()});
        db.customStatement(QStringLiteral("INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, warehouse_id, "
                                          "quantity, unit_price, unit_factor, total, received_qty) VALUES "
                                          "('pii-1', 'pi-1', 'p1', 'Rice', 'w1', 1e6, 10, 1, 1e7, 1e6)"));
        db.transaction([&] {
            db.customStatement(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, reference_type, description, "
                                              "entry_date) VALUES ('je-bulk', 't1', 'bench', 'Bulk', ?)"),
                               {QDateTime(QDate(2026, 1, 2), QTime(9, 0)).toSecsSinceEpoch()});
            const QString coa = getOrCreateCoaAccount(db, QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("debit"),
                                                      tenant, QStringLiteral("asset"))
                                    .id;
            for (qint64 i = 0; i < journalLines; ++i)
                db.customStatement(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                                  "VALUES (?, 'je-bulk', ?, ?, 0)"),
                                   {QStringLiteral("jl-%1").arg(i, 8, 10, QLatin1Char('0')), coa, 1.0 + i % 50});
        });
    }
};

// One bag of rice of the book's purchase sent back on credit.
PurchaseReturnRequest oneRiceOnCredit(const PurchaseBook& book)
{
    return {.lines = {{QStringLiteral("p1"), QStringLiteral("Rice"), 1, 1, 10, QStringLiteral("w1"), {}}},
            .originalInvoiceId = book.invoiceId,
            .paymentMethod = QStringLiteral("credit"),
            .supplierId = QStringLiteral("v1")};
}

void purchaseReturn(benchmark::State& state)
{
    PurchaseBook book(state.range(0));
    PurchaseReturnService service(*book.file.db, tenant);
    const PurchaseReturnRequest request = oneRiceOnCredit(book);
    service.createPurchaseReturn(request); // the first return makes its chart accounts
    PostingCounters counters(book.file.connection->handle());
    for (auto _ : state)
        counters.time(state, [&] { benchmark::DoNotOptimize(service.createPurchaseReturn(request)); });
    counters.report(state);
}
BENCHMARK(purchaseReturn)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1000)->UseManualTime();

void purchaseReturnCancel(benchmark::State& state)
{
    PurchaseBook book(state.range(0));
    PurchaseReturnService service(*book.file.db, tenant);
    const PurchaseReturnRequest request = oneRiceOnCredit(book);
    std::vector<QString> made;
    for (int i = 0; i < 1000; ++i)
        made.push_back(service.createPurchaseReturn(request).id);
    PostingCounters counters(book.file.connection->handle());
    std::size_t next = 0;
    for (auto _ : state)
        counters.time(state, [&] { service.cancelPurchaseReturn(made[next++]); });
    counters.report(state);
}
BENCHMARK(purchaseReturnCancel)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1000)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    showOnlyWarnings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ActiveAccount::clear();
    if (builtReturnsBook) {
        builtReturnsBook->interfaceDb.reset();
        builtReturnsBook->business.reset();
    }
    return 0;
}
