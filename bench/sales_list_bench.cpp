// The sales invoice list over a big book: the first page with its counts and statistics (what
// opening the list costs), a search keystroke (digits, and a letter with them) and a customer pick
// (the page alone), a status chip (the counts and the page), the last page, and the re-read after
// one new sale. The digits' keystroke is also read by the rule before the numbers' index, which
// tested every number of the year, for the ratio.
//
// Books: the generated ones of KESTROVAN_BOOK_DIR (sizes in KESTROVAN_BOOK_SIZES, default
// 10000,100000; encrypted with KESTROVAN_BENCH_PASSWORD, worked on in a copy), and a file of
// KESTROVAN_BENCH_SYNTHETIC invoice rows (default 1000000; 0 for none) written straight into the
// table: the generator needs hours for a million invoices, the list reads only this table.
// KESTROVAN_BENCH_WITHOUT_INDEXES: indexes dropped from the working files, for the figures before
// an index.
#include "bench_business.h"
#include "business_generator.h"
#include "features/sales/sales_list_queries.h"
#include "features/sales/sales_screen_state.h"
#include "session/fiscal_year_state.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

struct ListBook {
    QString label;
    QString workPath;
    OpenedBusiness opened; // a generated book's copy
    std::unique_ptr<BenchBusiness> synthetic;
    QString tenant;
    FiscalYearView years;
    QDate today;
    QString customer;
    int added = 0;

    AppDatabase& db() { return synthetic ? *synthetic->db : *opened.db; }
    ~ListBook()
    {
        opened.db.reset();
        if (opened.connection)
            opened.connection->close();
        if (!workPath.isEmpty())
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(workPath + QString::fromLatin1(suffix));
    }
};

// The working year, the closed ones, the newest sale's day and a customer with sales.
void settle(ListBook& book)
{
    AppDatabase& db = book.db();
    dropBenchIndexes(db);
    const std::vector<FiscalYear> years = db.fiscalYears().select(Query{.orderBy = QStringLiteral("start_date DESC")});
    const QDateTime newest = QDateTime::fromSecsSinceEpoch(
        db.customSelect(QStringLiteral("SELECT max(invoice_date) FROM sales_invoices WHERE tenant_id = ?"), {book.tenant})
            .scalar()
            .toInt());
    book.today = newest.date();
    book.years
        = FiscalYearView{std::nullopt, activeFiscalYear(years, std::nullopt, newest), closedFiscalYears(years), !years.empty()};
    book.customer
        = db.customSelect(QStringLiteral("SELECT customer_id FROM sales_invoices WHERE tenant_id = ? AND customer_id IS NOT "
                                         "NULL LIMIT 1"),
                          {book.tenant})
              .scalar()
              .toText();
}

std::unique_ptr<ListBook> generatedBook(qint64 invoices)
{
    const QString dir = qEnvironmentVariable("KESTROVAN_BOOK_DIR");
    const QString password = qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD");
    const GeneratorOptions options = standardBook(invoices, true, dir, password);
    if (dir.isEmpty() || !QFile::exists(options.path) || !isGeneratedWith(options))
        return nullptr;
    auto book = std::make_unique<ListBook>();
    book->label = QStringLiteral("generated/%1").arg(invoices);
    book->workPath = options.path + QStringLiteral(".list-work");
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(book->workPath + QString::fromLatin1(suffix));
    if (!QFile::copy(options.path, book->workPath))
        throw std::runtime_error("could not copy the book");
    book->opened = openGeneratedBusiness(book->workPath, password, true);
    book->tenant = book->opened.tenantId;
    settle(*book);
    return book;
}

std::unique_ptr<ListBook> syntheticBook(qint64 invoices)
{
    auto book = std::make_unique<ListBook>();
    book->label = QStringLiteral("synthetic/%1").arg(invoices);
    book->synthetic = std::make_unique<BenchBusiness>();
    book->tenant = QStringLiteral("t1");
    AppDatabase& db = *book->synthetic->db;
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
            // Two years of sales in order, a customer on two in three, a few in dollars.
            const qint64 at = start.toSecsSinceEpoch() + i * (729LL * 86400) / std::max<qint64>(invoices, 1) + (i * 7919) % 36000;
            db.customStatement(
                QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, customer_id, invoice_number, subtotal, total, "
                               "amount_paid, payment_status, currency_id, exchange_rate_at_invoice, invoice_date, "
                               "created_at, updated_at, notes) VALUES (?, 't1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("si-%1").arg(i, 8, 10, QLatin1Char('0')),
                 i % 3 ? SqlValue(QStringLiteral("cust-%1").arg(i % 500, 5, 10, QLatin1Char('0'))) : SqlValue(),
                 QStringLiteral("INV-D-%1-%2").arg(i + 1).arg(QString::number(at, 36)), 100.0 + i % 900, 100.0 + i % 900,
                 i % 5 == 3 ? 40.0 : 100.0 + i % 900, statuses[i % 10],
                 i % 20 == 0 ? SqlValue(QStringLiteral("usd")) : SqlValue(), i % 20 == 0 ? SqlValue(70.0) : SqlValue(), at, at,
                 at, QStringLiteral("A note that sits in the row and is never read by the list.")});
        }
    });
    settle(*book);
    return book;
}

SalesListFilter baseFilter(const ListBook& book)
{
    SalesListFilter filter;
    filter.tenantId = book.tenant;
    filter.year = SalesScreenState::yearWindow(book.years);
    return filter;
}

// What opening the list reads: the counts with the statistics, then the first page.
void firstPage(benchmark::State& state, ListBook* book)
{
    const SalesListFilter filter = baseFilter(*book);
    for (auto _ : state) {
        const SalesListCounts counts = loadSalesListCounts(book->db(), filter, 1.0, book->today);
        benchmark::DoNotOptimize(loadSalesListPage(book->db(), filter, 0, counts.badge));
    }
    state.counters["rows"] = double(loadSalesListPage(book->db(), filter, 0).slice.total);
}

// A keystroke in the search field or a customer pick: the counts stay, the page is read again.
void searchKeystroke(benchmark::State& state, ListBook* book)
{
    SalesListFilter filter = baseFilter(*book);
    filter.search = QStringLiteral("-99");
    for (auto _ : state)
        benchmark::DoNotOptimize(loadSalesListPage(book->db(), filter, 0));
    state.counters["rows"] = double(loadSalesListPage(book->db(), filter, 0).slice.total);
}

// The same rows found with a letter typed ("d-99" is "INV-D-99..." as "-99" is): LIKE and its case
// folding, where digits alone take GLOB.
void searchKeystrokeWithALetter(benchmark::State& state, ListBook* book)
{
    SalesListFilter filter = baseFilter(*book);
    filter.search = QStringLiteral("d-99");
    for (auto _ : state)
        benchmark::DoNotOptimize(loadSalesListPage(book->db(), filter, 0));
    state.counters["rows"] = double(loadSalesListPage(book->db(), filter, 0).slice.total);
}

// The same keystroke by the rule before the numbers' index, side by side: the count tests every
// number of the year along the date index, the page walks the number order.
void searchKeystrokeTestingEveryNumber(benchmark::State& state, ListBook* book)
{
    const SalesListFilter filter = baseFilter(*book);
    const SqlArgs args{book->tenant, filter.year.fromSecs, filter.year.toSecs, QStringLiteral("*-99*")};
    const QString where = QStringLiteral("tenant_id = ? AND invoice_date BETWEEN ? AND ? AND payment_status <> 'cancelled' AND "
                                         "invoice_number GLOB ?");
    qint64 total = 0;
    for (auto _ : state) {
        total = book->db().customSelect(QStringLiteral("SELECT count(*) FROM sales_invoices WHERE ") + where, args).scalar().toInt();
        QString page = where;
        page.replace(QStringLiteral("invoice_date BETWEEN"), QStringLiteral("+invoice_date BETWEEN"));
        benchmark::DoNotOptimize(book->db().customSelect(
            QStringLiteral("SELECT * FROM sales_invoices WHERE ") + page
                + QStringLiteral(" ORDER BY lower(invoice_number) DESC, invoice_date DESC, rowid DESC LIMIT 15"),
            args));
    }
    state.counters["rows"] = double(total);
}

void customerPick(benchmark::State& state, ListBook* book)
{
    SalesListFilter filter = baseFilter(*book);
    filter.customer = book->customer;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadSalesListPage(book->db(), filter, 0));
    state.counters["rows"] = double(loadSalesListPage(book->db(), filter, 0).slice.total);
}

// A status chip changes the badge: the counts and the page.
void statusChip(benchmark::State& state, ListBook* book)
{
    SalesListFilter filter = baseFilter(*book);
    filter.status = QStringLiteral("unpaid");
    for (auto _ : state) {
        const SalesListCounts counts = loadSalesListCounts(book->db(), filter, 1.0, book->today);
        benchmark::DoNotOptimize(loadSalesListPage(book->db(), filter, 0, counts.badge));
    }
}

void lastPage(benchmark::State& state, ListBook* book)
{
    const SalesListFilter filter = baseFilter(*book);
    for (auto _ : state)
        benchmark::DoNotOptimize(loadSalesListPage(book->db(), filter, 1 << 30));
}

// One new sale, then what its table change makes the list read: counts and page.
void afterNewSale(benchmark::State& state, ListBook* book)
{
    const SalesListFilter filter = baseFilter(*book);
    const qint64 at = QDateTime(book->today, QTime(12, 0)).toSecsSinceEpoch();
    for (auto _ : state) {
        state.PauseTiming();
        const int n = ++book->added;
        book->db().customStatement(
            QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, total, amount_paid, "
                           "payment_status, invoice_date, created_at, updated_at) VALUES (?, ?, ?, 80, 80, 'paid', "
                           "?, ?, ?)"),
            {QStringLiteral("bench-new-%1").arg(n), book->tenant, QStringLiteral("INV-NEW-%1").arg(n), at, at, at},
            {QStringLiteral("sales_invoices")});
        state.ResumeTiming();
        const SalesListCounts counts = loadSalesListCounts(book->db(), filter, 1.0, book->today);
        benchmark::DoNotOptimize(loadSalesListPage(book->db(), filter, 0, counts.badge));
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::unique_ptr<ListBook>> books;
    QString sizes = qEnvironmentVariable("KESTROVAN_BOOK_SIZES");
    if (sizes.isEmpty())
        sizes = QStringLiteral("10000,100000");
    for (const QString& size : sizes.split(u',', Qt::SkipEmptyParts)) {
        if (auto book = generatedBook(size.toLongLong()))
            books.push_back(std::move(book));
        else
            std::fprintf(stderr, "no generated book of %s invoices: skipped\n", qPrintable(size));
    }
    const QString synthetic = qEnvironmentVariable("KESTROVAN_BENCH_SYNTHETIC");
    const qint64 syntheticRows = synthetic.isEmpty() ? 1000000 : synthetic.toLongLong();
    if (syntheticRows > 0)
        books.push_back(syntheticBook(syntheticRows));

    // KESTROVAN_BENCH_PLAN: the engine's plan of each statement of the first page.
    if (!qEnvironmentVariableIsEmpty("KESTROVAN_BENCH_PLAN")) {
        for (const auto& book : books) {
            AppDatabase& db = book->db();
            const SalesListFilter filter = baseFilter(*book);
            for (const char* sql :
                 {"SELECT count(*) FROM sales_invoices WHERE tenant_id = ? AND invoice_date BETWEEN ? AND ? AND "
                  "payment_status <> 'cancelled'",
                  "SELECT id FROM sales_invoices WHERE tenant_id = ? AND +invoice_date BETWEEN ? AND ? AND "
                  "+payment_status <> 'cancelled' ORDER BY lower(invoice_number) DESC, invoice_date DESC, rowid DESC "
                  "LIMIT 15"}) {
                const SqlResult plan = db.customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromLatin1(sql),
                                                       {book->tenant, filter.year.fromSecs, filter.year.toSecs});
                for (const auto& row : plan.rows)
                    std::fprintf(stderr, "%s: %s\n", qPrintable(book->label), qPrintable(row.back().toText()));
            }
        }
    }
    using Body = void (*)(benchmark::State&, ListBook*);
    const std::pair<const char*, Body> bodies[] = {{"FirstPage", firstPage},       {"SearchKeystroke", searchKeystroke},
                                                   {"SearchKeystrokeWithALetter", searchKeystrokeWithALetter},
                                                   {"SearchKeystrokeTestingEveryNumber", searchKeystrokeTestingEveryNumber},
                                                   {"CustomerPick", customerPick}, {"StatusChip", statusChip},
                                                   {"LastPage", lastPage},         {"AfterNewSale", afterNewSale}};
    for (const auto& book : books)
        for (const auto& [name, body] : bodies)
            benchmark::RegisterBenchmark((std::string(name) + "/" + book->label.toStdString()).c_str(), body, book.get())
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
