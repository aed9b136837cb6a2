// The purchases list over a million purchases: the first page with both counts (what opening
// the list reads), a status chip and a date range (the read's filters), a search keystroke and
// a vendor pick (the filters over what was read), and the last page.
//
// The book is KESTROVAN_BENCH_SYNTHETIC purchase rows (default 1000000) written straight into
// an encrypted file: the generator needs hours for a million documents, and the list reads only
// the purchases and the vendor accounts. KESTROVAN_BENCH_WITHOUT_INDEXES drops the named indexes
// first, for the figures before an index; KESTROVAN_BENCH_PLAN prints the engine's plans.
#include "bench_business.h"
#include "features/purchases/purchases_list_queries.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct PurchaseBook {
    BenchBusiness business;
    QString tenant = QStringLiteral("t1");
    FiscalYearWindow year;
    QString vendor;
    AppDatabase& db() { return *business.db; }
};

std::unique_ptr<PurchaseBook> syntheticBook(qint64 purchases)
{
    auto book = std::make_unique<PurchaseBook>();
    AppDatabase& db = book->db();
    const QDateTime start(QDate(2025, 1, 1), QTime(8, 0));
    db.transaction([&] {
        for (int v = 0; v < 250; ++v)
            db.customStatement(
                QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES (?, 't1', 'vendor', ?)"),
                {QStringLiteral("vendor-%1").arg(v, 3, 10, QLatin1Char('0')), QStringLiteral("Supplier %1").arg(v)});
        const char* statuses[] = {"paid", "paid", "partial", "unpaid", "paid", "paid", "paid", "unpaid", "paid", "paid"};
        for (qint64 i = 0; i < purchases; ++i) {
            // Two years of purchases in order, a vendor on nine in ten, a few still in transit.
            const qint64 at
                = start.toSecsSinceEpoch() + i * (729LL * 86400) / std::max<qint64>(purchases, 1) + (i * 7919) % 36000;
            db.customStatement(
                QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, supplier_id, invoice_number, subtotal, "
                               "total, amount_paid, payment_status, invoice_date, created_at, updated_at, notes, "
                               "transit_status) VALUES (?, 't1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("pi-%1").arg(i, 8, 10, QLatin1Char('0')),
                 i % 10 ? SqlValue(QStringLiteral("vendor-%1").arg(i % 250, 3, 10, QLatin1Char('0'))) : SqlValue(),
                 QStringLiteral("PUR-%1").arg(1735689600000LL + i * 60000), 100.0 + i % 900, 100.0 + i % 900,
                 i % 10 == 2 ? 40.0 : 100.0 + i % 900, statuses[i % 10], at, at, at,
                 QStringLiteral("A note that sits in the row and is never read by the list."),
                 i % 50 ? QStringLiteral("received") : QStringLiteral("none")});
        }
        db.customStatement(
            QStringLiteral("INSERT INTO fiscal_years (id, tenant_id, name, start_date, end_date, is_closed) VALUES "
                           "('fy26', 't1', '2026', ?, ?, 0)"),
            {QDateTime(QDate(2026, 1, 1), QTime(0, 0)).toSecsSinceEpoch(),
             QDateTime(QDate(2026, 12, 31), QTime(0, 0)).toSecsSinceEpoch()});
    });
    dropBenchIndexes(db);
    const std::vector<FiscalYear> years = db.fiscalYears().select();
    FiscalYearView view;
    view.hasAnyYears = true;
    view.activeYear = years.front();
    book->year = FiscalYearWindow::of(view);
    book->vendor = QStringLiteral("vendor-007");
    return book;
}

PurchasesListFilter baseFilter(const PurchaseBook& book)
{
    PurchasesListFilter filter;
    filter.tenantId = book.tenant;
    filter.year = book.year;
    return filter;
}

void run(benchmark::State& state, PurchaseBook* book, const PurchasesListFilter& filter, int page)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(loadPurchasesListPage(book->db(), filter, page));
        benchmark::DoNotOptimize(loadPurchaseVendorAccounts(book->db(), filter.tenantId));
    }
    const PurchasesListPage result = loadPurchasesListPage(book->db(), filter, page);
    state.counters["rows"] = double(result.slice.total);
    state.counters["read"] = double(result.readCount);
}

// Each case: the filter the list reads with, and the page it asks for.
struct Case {
    const char* name;
    std::function<void(PurchasesListFilter&, const PurchaseBook&)> narrow;
    int page = 0;
};

const Case cases[] = {
    {"FirstPage", [](PurchasesListFilter&, const PurchaseBook&) {}},
    {"StatusChip", [](PurchasesListFilter& f, const PurchaseBook&) { f.status = QStringLiteral("unpaid"); }},
    {"DateRange",
     [](PurchasesListFilter& f, const PurchaseBook&) {
         f.dateFrom = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
         f.dateTo = QDateTime(QDate(2026, 3, 31), QTime(0, 0));
     }},
    {"SearchKeystroke", [](PurchasesListFilter& f, const PurchaseBook&) { f.search = QStringLiteral("supplier 7"); }},
    {"VendorPick", [](PurchasesListFilter& f, const PurchaseBook& b) { f.vendor = b.vendor; }},
    {"LastPage", [](PurchasesListFilter&, const PurchaseBook&) {}, 1 << 30},
};

} // namespace

int main(int argc, char** argv)
{
    const QString synthetic = qEnvironmentVariable("KESTROVAN_BENCH_SYNTHETIC");
    const qint64 rows = synthetic.isEmpty() ? 1000000 : synthetic.toLongLong();
    std::unique_ptr<PurchaseBook> book = syntheticBook(rows);
    if (!qEnvironmentVariableIsEmpty("KESTROVAN_BENCH_PLAN")) {
        const PurchasesListFilter filter = baseFilter(*book);
        for (const char* sql : {"SELECT count(*) FROM purchase_invoices WHERE tenant_id = ?",
                                "SELECT count(*) FROM purchase_invoices WHERE tenant_id = ? AND invoice_date BETWEEN ? AND ?",
                                "SELECT id FROM purchase_invoices WHERE tenant_id = ? AND invoice_date BETWEEN ? AND ? "
                                "ORDER BY lower(invoice_number) DESC, invoice_date DESC, rowid DESC LIMIT 15"}) {
            SqlArgs args{book->tenant};
            if (QByteArray(sql).contains("BETWEEN"))
                args = {book->tenant, filter.year.fromSecs, filter.year.toSecs};
            for (const auto& row :
                 book->db().customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromLatin1(sql), args).rows)
                std::fprintf(stderr, "%s\n  %s\n", sql, qPrintable(row.back().toText()));
        }
    }
    const std::string label = "/synthetic/" + std::to_string(rows);
    for (const Case& c : cases) {
        PurchasesListFilter filter = baseFilter(*book);
        c.narrow(filter, *book);
        benchmark::RegisterBenchmark((std::string(c.name) + label).c_str(), run, book.get(), filter, c.page)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
