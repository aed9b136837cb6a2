// Service invoices and the service catalogue on big books.
//
// createServiceInvoice/<size>: a two-line service invoice for a customer, half paid by bank,
// written through ServiceInvoiceService.createInvoice (number, header, items, journal, ledgers,
// balances, outbox, audit) in one transaction, on a working copy of a generated book; wall and
// CPU p50 and p99 in µs with the statements it ran. A size "N+sM" is the generated book of N
// invoices extended with M more service invoices, each a copy of one the service wrote there
// (header, items, journal with its lines, ledger rows, outbox record and audit entry under new
// ids and numbers, over two years): the tables a save reads and writes hold a million service
// documents without the hours the generator needs for a million invoices. The extended book is
// kept beside the generated one and reused. The ratio to the first size is printed at the end.
// servicesFirstPage: the catalogue list's first page with its counts over
// KESTROVAN_BENCH_SERVICES services (default 1000000) written straight into the table.
//
// serviceInvoicesPage/<kind>: the service invoices list's page with its counts over
// KESTROVAN_BENCH_SERVICE_INVOICES invoices (default 1000000) written straight into the table, as
// the list's reader runs it on the worker: the first page, a status, a month, a customer's name, the
// last page, a part of a number, a text every number holds, a text of two letters, a text ten
// thousand numbers hold.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 0,1000+s1000000).
#include "base/local_time_zone.h"
#include "bench_business.h"
#include "book_row_copies.h"
#include "business_generator.h"
#include "database/sync_queue.h"
#include "domain/trade/service_invoice_service.h"
#include "features/services/service_invoices_queries.h"
#include "features/services/services_queries.h"
#include "platform/audit/audit_recorder.h"
#include "posting_counters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ServiceBookSize {
    qint64 invoices = 0;
    qint64 serviceCopies = 0;
};

ServiceBookSize serviceBookSize(const QString& text)
{
    const QStringList parts = text.trimmed().split(QStringLiteral("+s"));
    return {parts.value(0).toLongLong(), parts.size() > 1 ? parts.value(1).toLongLong() : 0};
}

// The generated book with `copies` more service invoices, made once and kept.
QString extendedServiceBook(const QString& bookPath, qint64 copies)
{
    return extendedBookCopy(
        bookPath, QStringLiteral(".s") + QString::number(copies), copies, "service invoices", [](AppDatabase& db) {
            // A customer's invoice, so the copies also lengthen a customer's ledger.
            const SqlResult found = db.customSelect(QStringLiteral("SELECT id FROM service_invoices WHERE is_deleted = 0 "
                                                                   "ORDER BY customer_id IS NULL, rowid LIMIT 1"));
            if (found.empty())
                throw std::runtime_error("the generated book holds no service invoice to copy");
            const QString from = found.rows.front().front().toText();
            return BookCopyWriter([from](AppDatabase& db, qint64 first, qint64 end) {
                const QString copyId = QStringLiteral("printf('bsi-%08d', n.i)");
                const QString suffix = QStringLiteral(" || printf('-%08d', n.i)");
                const QString older = QStringLiteral(" - (n.i % 730) * 86400");
                const QString journals = QStringLiteral(
                    "(SELECT id FROM journal_entries WHERE reference_type = 'service_invoice' AND reference_id = ?)");
                // Numbers above the generated ones, two years of invoices a day apart in turn.
                copyBookRows(db, QStringLiteral("service_invoices"), QStringLiteral("id = ?"), {from}, first, end,
                             {{QStringLiteral("id"), copyId},
                              {QStringLiteral("invoice_number"), QStringLiteral("printf('SRV-%06d', 100000 + n.i)")},
                              {QStringLiteral("invoice_date"), QStringLiteral("t.invoice_date") + older},
                              {QStringLiteral("created_at"), QStringLiteral("t.created_at") + older},
                              {QStringLiteral("updated_at"), QStringLiteral("t.updated_at") + older}});
                copyBookRows(db, QStringLiteral("service_invoice_items"), QStringLiteral("invoice_id = ?"), {from}, first, end,
                             {{QStringLiteral("id"), QStringLiteral("t.id") + suffix}, {QStringLiteral("invoice_id"), copyId}});
                copyBookRows(db, QStringLiteral("journal_entries"), QStringLiteral("id IN ") + journals, {from}, first, end,
                             {{QStringLiteral("id"), QStringLiteral("t.id") + suffix},
                              {QStringLiteral("reference_id"), copyId},
                              {QStringLiteral("entry_date"), QStringLiteral("t.entry_date") + older}});
                copyBookRows(db, QStringLiteral("journal_lines"), QStringLiteral("journal_entry_id IN ") + journals, {from},
                             first, end,
                             {{QStringLiteral("id"), QStringLiteral("t.id") + suffix},
                              {QStringLiteral("journal_entry_id"), QStringLiteral("t.journal_entry_id") + suffix}});
                copyBookRows(db, QStringLiteral("currency_ledger_entries"),
                             QStringLiteral("reference_type = 'service_invoice' AND reference_id = ?"), {from}, first, end,
                             {{QStringLiteral("id"), QStringLiteral("t.id") + suffix},
                              {QStringLiteral("reference_id"), copyId},
                              {QStringLiteral("entry_date"), QStringLiteral("t.entry_date") + older}});
                // Sent long ago: the outbox holds them as done.
                copyBookRows(db, QStringLiteral("sync_records"),
                             QStringLiteral("entity_table = 'service_invoices' AND record_id = ?"), {from}, first, end,
                             {{QStringLiteral("id"), QStringLiteral("t.id") + suffix},
                              {QStringLiteral("record_id"), copyId},
                              {QStringLiteral("status"), QStringLiteral("'synced'")}});
                copyBookRows(db, QStringLiteral("audit_logs"),
                             QStringLiteral("entity_table = 'service_invoices' AND record_id = ?"), {from}, first, end,
                             {{QStringLiteral("id"), QStringLiteral("t.id") + suffix}, {QStringLiteral("record_id"), copyId}});
            });
        });
}

// A working copy of a generated (and maybe extended) book; the book itself stays as it was made.
struct ServiceBook {
    QString workPath;
    OpenedBusiness opened;
    ~ServiceBook() { dropWorkingCopy(opened, workPath); }
};

std::unique_ptr<ServiceBook>& openServiceBook()
{
    static std::unique_ptr<ServiceBook> open;
    return open;
}

ServiceBook& serviceBookOf(const ServiceBookSize& size)
{
    std::unique_ptr<ServiceBook>& slot = openServiceBook();
    slot.reset();
    const GeneratorOptions options = standardBook(size.invoices, true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    installAuditTrail();
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s\n", qPrintable(options.path), made.seconds);
    const QString source = size.serviceCopies > 0 ? extendedServiceBook(options.path, size.serviceCopies) : options.path;
    slot = std::make_unique<ServiceBook>();
    slot->workPath = options.path + QStringLiteral(".services-work");
    slot->opened = openWorkingCopy(source, slot->workPath, benchBookPassword(), true);
    planAsOnUsersFiles(*slot->opened.db);
    dropBenchIndexes(*slot->opened.db);
    return *slot;
}

std::vector<std::pair<std::string, double>>& serviceP50s()
{
    static std::vector<std::pair<std::string, double>> all;
    return all;
}

void createServiceInvoice(benchmark::State& state, const QString& sizeText)
{
    ServiceBook& book = serviceBookOf(serviceBookSize(sizeText));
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
    service.createInvoice(input); // the first of a run makes its index and finds its accounts
    double p50 = 0;
    {
        PostingCounters counters(book.opened.connection->handle());
        for (auto _ : state)
            counters.time(state, [&] { benchmark::DoNotOptimize(service.createInvoice(input)); });
        counters.report(state);
        p50 = state.counters["wall_p50_us"];
    }
    state.counters["service_invoices"] = static_cast<double>(db.serviceInvoices().count());
    state.SetLabel(benchLoadAverage());
    serviceP50s().emplace_back(sizeText.toStdString(), p50);
}

void registerServiceBooks()
{
    const QString sizes = qEnvironmentVariable("KESTROVAN_BOOK_SIZES", QStringLiteral("0,1000+s1000000"));
    for (const QString& size : sizes.split(QLatin1Char(','), Qt::SkipEmptyParts))
        benchmark::RegisterBenchmark(("createServiceInvoice/" + size.trimmed().toStdString()).c_str(),
                                     [size](benchmark::State& state) { createServiceInvoice(state, size.trimmed()); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(500);
}

void writeServices(AppDatabase& db, qint64 rows)
{
    db.transaction([&] {
        for (qint64 i = 0; i < rows; ++i)
            db.customStatement(
                QStringLiteral("INSERT INTO services (id, tenant_id, name, rate, is_deleted) VALUES (?, 't1', ?, ?, ?)"),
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
                {QStringLiteral("si-%1").arg(i, 8, 10, QLatin1Char('0')),
                 i % 1000 == 999 ? QStringLiteral("t2") : QStringLiteral("t1"),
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
    case 5:
        filter.search = QStringLiteral("4512"); // part of a number: a few dozen invoices
        break;
    case 6:
        filter.search = QStringLiteral("srv-"); // every number holds it
        break;
    case 7:
        filter.search = QStringLiteral("45"); // too short for the number index
        break;
    case 8:
        filter.search = QStringLiteral("srv-00"); // the first ten thousand numbers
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
BENCHMARK(serviceInvoicesPage)
    ->ArgName("first0_status1_month2_name3_last4_digits5_broad6_short7_tenthousand8")
    ->DenseRange(0, 8)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    if (benchBookPassword().isEmpty()) {
        std::fprintf(stderr, "KESTROVAN_BENCH_PASSWORD is needed for the generated books\n");
        return 2;
    }
    registerServiceBooks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    openServiceBook().reset();
    const auto& p50 = serviceP50s();
    for (const auto& [size, micros] : p50)
        std::fprintf(stderr, "createServiceInvoice on %s: wall p50 %.0f us, %.2fx the %s book\n", size.c_str(), micros,
                     micros / p50.front().second, p50.front().first.c_str());
    return 0;
}
