// Service invoices and the service catalogue on big books.
//
// createServiceInvoice/<N>: a two-line service invoice for a customer, half paid by bank, written
// through ServiceInvoiceService.createInvoice (number, header, items, journal, ledgers, balances,
// outbox, audit) in one transaction, on a working copy of the standard generated book of N earlier
// invoices; p50 and p99 in µs. The ratio to the empty book is printed at the end.
// servicesFirstPage: the catalogue list's first page with its counts over
// KESTROVAN_BENCH_SERVICES services (default 1000000) written straight into the table.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 0,1000000). A missing book is
// generated first (10^6 takes long: build it ahead with generate_business --book 1000000 --dir DIR).
#include "base/local_time_zone.h"
#include "bench_business.h"
#include "business_generator.h"
#include "domain/trade/service_invoice_service.h"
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
