// Service invoices and the service catalogue on big books.
//
// createServiceInvoice/<N>: a two-line service invoice for a customer, half paid by bank, written
// through ServiceInvoiceService.createInvoice (number, header, items, journal, ledgers, balances,
// outbox, audit) in one transaction, on a working copy of the standard generated book of N earlier
// invoices; p50 and p99 in µs. The ratio to the empty book is printed at the end.
// servicesFirstPage: the catalogue list's first page with its counts over
// KESTROVAN_BENCH_SERVICES services (default 1000000) written straight into the table.
//
// serviceInvoicesPage/<kind>: the service invoices list's page with its counts over
// KESTROVAN_BENCH_SERVICE_INVOICES invoices (default 1000000) written straight into the table, as
// the list's reader runs it on the worker: the first page, a status, a month, a search, the last page.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 0,1000000). A missing book is
// generated first (10^6 takes long: build it ahead with generate_business --book 1000000 --dir DIR).
#include "base/local_time_zone.h"
#include "bench_business.h"
#include "business_generator.h"
#include "domain/trade/service_invoice_service.h"
#include "features/services/service_invoices_queries.h"
#include "features/services/services_queries.h"
#include "platform/audit/audit_recorder.h"
#include "database/sync_queue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

QString serviceBookDir()
{
    const QString dir = qEnvironmentVariable("KESTROVAN_BOOK_DIR");
    return dir.isEmpty() ? QDir::temp().filePath(QStringLiteral("kestrovan-books")) : dir;
}

struct ServiceBook {
    QString workPath;
    OpenedBusiness opened;
    ~ServiceBook()
    {
        opened.db.reset();
        if (opened.connection)
            opened.connection->close();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(workPath + QString::fromLatin1(suffix));
    }
};

std::unique_ptr<ServiceBook>& openServiceBook()
{
    static std::unique_ptr<ServiceBook> open;
    return open;
}

ServiceBook& serviceBookOf(qint64 invoices)
{
    std::unique_ptr<ServiceBook>& slot = openServiceBook();
    slot.reset();
    const QString password = qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD");
    const GeneratorOptions options = standardBook(invoices, true, serviceBookDir(), password);
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    installAuditTrail();
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s\n", qPrintable(options.path), made.seconds);
    slot = std::make_unique<ServiceBook>();
    slot->workPath = options.path + QStringLiteral(".services-work");
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(slot->workPath + QString::fromLatin1(suffix));
    if (!QFile::copy(options.path, slot->workPath))
        throw std::runtime_error("could not copy the book");
    slot->opened = openGeneratedBusiness(slot->workPath, password, true);
    planAsOnUsersFiles(*slot->opened.db);
    dropBenchIndexes(*slot->opened.db);
    return *slot;
}

std::map<qint64, double>& serviceP50s()
{
    static std::map<qint64, double> all;
    return all;
}

void createServiceInvoice(benchmark::State& state)
{
    const qint64 invoices = state.range(0);
    ServiceBook& book = serviceBookOf(invoices);
    AppDatabase& db = *book.opened.db;
    const QString tenant = book.opened.tenantId;
    ServiceInvoiceInput input;
    input.received = QStringLiteral("1000");
    input.paymentMethod = QStringLiteral("bank");
    input.bankAccountId = QStringLiteral("bank-1");
    input.customerId = QStringLiteral("cust-00001");
    input.invoiceDate = QDateTime(QDate(2026, 12, 30), QTime(11, 0));
    input.lines = {ServiceLine{0, QStringLiteral("Fitting"), 2, QStringLiteral("svc-a"), 10, std::nullopt, 900},
                   ServiceLine{5, QStringLiteral("Delivery"), 1, QStringLiteral("svc-b"), 0, std::nullopt, 500}};
    ServiceInvoiceService service(db, tenant, QStringLiteral("bench-user"));
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(service.createInvoice(input));
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        const auto at = [&](double q) { return micros[std::min(micros.size() - 1, size_t(q * double(micros.size())))]; };
        state.counters["p50_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        serviceP50s()[invoices] = at(0.5);
    }
}

void registerServiceBooks()
{
    QString sizes = qEnvironmentVariable("KESTROVAN_BOOK_SIZES");
    if (sizes.isEmpty())
        sizes = QStringLiteral("0,1000000");
    auto* bench = benchmark::RegisterBenchmark("createServiceInvoice", createServiceInvoice);
    for (const QString& size : sizes.split(QLatin1Char(','), Qt::SkipEmptyParts))
        bench->Arg(size.trimmed().toLongLong());
    bench->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);
}

void writeServices(AppDatabase& db, qint64 rows)
{
    db.transaction([&] {
        for (qint64 i = 0; i < rows; ++i)
            db.customStatement(QStringLiteral("INSERT INTO services (id, tenant_id, name, rate, is_deleted) VALUES (?, 't1', ?, ?, ?)"),
                               {QStringLiteral("s-%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("Service %1").arg((i * 7919) % rows),
                                double(10 + i % 90), qint64(i % 50 == 0 ? 1 : 0)});
    });
}

void servicesFirstPage(benchmark::State& state)
{
    static BenchBusiness* kept = [] {
        auto* business = new BenchBusiness;
        const qint64 rows = qEnvironmentVariable("KESTROVAN_BENCH_SERVICES").toLongLong();
        writeServices(*business->db, rows > 0 ? rows : 1000000);
        planAsOnUsersFiles(*business->db);
        dropBenchIndexes(*business->db);
        return business;
    }();
    const ServicesFilter filter{QStringLiteral("t1"), QString()};
    int total = 0;
    for (auto _ : state) {
        const ServicesPage page = loadServicesPage(*kept->db, filter, 0);
        total = page.slice.total;
        benchmark::DoNotOptimize(page.slice.rows.size());
    }
    state.counters["services"] = total;
}
BENCHMARK(servicesFirstPage)->Unit(benchmark::kMillisecond);

// A million invoices of 1,000 customers over three years, one in fifty deleted, in one tenant;
// a second tenant's few beside them.
void writeServiceInvoices(AppDatabase& db, qint64 rows)
{
    const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(8, 0)).toSecsSinceEpoch();
    const QString statuses[] = {QStringLiteral("paid"), QStringLiteral("partial"), QStringLiteral("unpaid")};
    db.transaction([&] {
        for (int c = 0; c < 1000; ++c)
            db.customStatement(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES (?, 't1', 'customer', ?)"),
                               {QStringLiteral("c-%1").arg(c), QStringLiteral("Customer %1").arg(c)});
        for (qint64 i = 0; i < rows; ++i) {
            const bool walkIn = i % 4 == 0;
            db.customStatement(
                QStringLiteral("INSERT INTO service_invoices (id, tenant_id, customer_id, invoice_number, total, amount_paid, "
                               "payment_status, invoice_date, is_deleted, created_at, updated_at) "
                               "VALUES (?, ?, ?, ?, 100, 50, ?, ?, ?, ?, ?)"),
                {QStringLiteral("si-%1").arg(i, 8, 10, QLatin1Char('0')), i % 1000 == 999 ? QStringLiteral("t2") : QStringLiteral("t1"),
                 walkIn ? SqlValue() : SqlValue(QStringLiteral("c-%1").arg((i * 7919) % 1000)),
                 QStringLiteral("SRV-%1").arg(i + 1, 6, 10, QLatin1Char('0')), statuses[i % 3], start + i * 90,
                 qint64(i % 50 == 0 ? 1 : 0), start + i * 90, start + i * 90});
        }
    });
}

void serviceInvoicesPage(benchmark::State& state)
{
    static BenchBusiness* kept = [] {
        auto* business = new BenchBusiness;
        const qint64 rows = qEnvironmentVariable("KESTROVAN_BENCH_SERVICE_INVOICES").toLongLong();
        writeServiceInvoices(*business->db, rows > 0 ? rows : 1000000);
        planAsOnUsersFiles(*business->db);
        dropBenchIndexes(*business->db);
        return business;
    }();
    ServiceInvoicesFilter filter{QStringLiteral("t1"), std::nullopt, std::nullopt, std::nullopt, QString()};
    int page = 0;
    switch (state.range(0)) {
    case 1:
        filter.status = QStringLiteral("partial");
        break;
    case 2:
        filter.from = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
        filter.to = QDateTime(QDate(2025, 3, 31), QTime(0, 0));
        break;
    case 3:
        filter.search = QStringLiteral("customer 12");
        break;
    case 4:
        page = 1 << 20; // clamped to the last page
        break;
    default:
        break;
    }
    int total = 0;
    for (auto _ : state) {
        const ServiceInvoicesPage read = loadServiceInvoicesPage(*kept->db, filter, page);
        total = read.slice.total;
        benchmark::DoNotOptimize(read.slice.rows.size());
    }
    state.counters["invoices"] = total;
}
BENCHMARK(serviceInvoicesPage)->ArgName("first0_status1_month2_search3_last4")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD").isEmpty()) {
        std::fprintf(stderr, "KESTROVAN_BENCH_PASSWORD is needed for the generated books\n");
        return 2;
    }
    registerServiceBooks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    openServiceBook().reset();
    const auto& p50 = serviceP50s();
    if (p50.count(0) && p50.size() > 1)
        for (const auto& [size, micros] : p50)
            std::fprintf(stderr, "createServiceInvoice on %lld invoices: p50 %.0f us, %.2fx the empty book\n",
                         static_cast<long long>(size), micros, micros / p50.at(0));
    return 0;
}
