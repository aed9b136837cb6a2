// The account statement print of one customer with 10^4 and 10^5 ledger rows, as summary and as
// detailed ledger: from the first read to the PDF bytes, a page of rows read at a time; and the
// preview's share of that on the interface thread. Each row is a sale naming its invoice of two
// item lines, or a payment.
#include "bench_business.h"
#include "domain/accounting/ledger_statement_source.h"
#include "print/account_statement_pdf.h"
#include "print_bench_main.h"
#include "session/translation_cache.h"

#include <QRegularExpression>

#include <chrono>

#include <benchmark/benchmark.h>

namespace {

const QString tenant = QStringLiteral("bench-tenant");
const QString customer = QStringLiteral("customer-big");
const QDateTime firstDay(QDate(2024, 1, 1), QTime(8, 0));

std::unique_ptr<BenchBusiness> makeBusiness(int rows)
{
    auto b = std::make_unique<BenchBusiness>();
    AppDatabase& db = *b->db;
    auto base = CurrenciesCompanion::insert(QStringLiteral("cur-afn"), tenant, QStringLiteral("AFN"), QStringLiteral("Af"),
                                            QStringLiteral("Afghani"));
    base.isBase = true;
    db.currencies().insert(base);
    db.accounts().insert(AccountsCompanion::insert(customer, tenant, QStringLiteral("customer"), QStringLiteral("Ahmad Karimi")));
    double balance = 0.0;
    db.transaction([&] {
        for (int i = 0; i < rows; ++i) {
            const QDateTime date = firstDay.addSecs(static_cast<qint64>(i) * 600);
            const bool payment = i % 3 == 0;
            const double amount = 10.0 + (i % 991);
            auto row = CurrencyLedgerEntriesCompanion::insert(
                QStringLiteral("cle-%1").arg(i, 8, 10, QLatin1Char('0')), tenant, QStringLiteral("customer"), customer,
                QStringLiteral("cur-afn"), amount, payment ? QStringLiteral("credit") : QStringLiteral("debit"), 1.0, amount);
            row.referenceType = payment ? QStringLiteral("customer_payment") : QStringLiteral("sales_invoice");
            if (!payment) {
                const QString invoice = QStringLiteral("si-%1").arg(i);
                row.referenceId = invoice;
                auto sale = SalesInvoicesCompanion::insert(invoice, tenant, QStringLiteral("INV-%1").arg(i));
                sale.customerId = customer;
                sale.total = amount;
                sale.invoiceDate = date;
                db.salesInvoices().insert(sale);
                for (int line = 0; line < 2; ++line)
                    db.salesInvoiceItems().insert(SalesInvoiceItemsCompanion::insert(
                        QStringLiteral("sii-%1-%2").arg(i).arg(line), invoice, QStringLiteral("p-%1").arg(line),
                        QStringLiteral("Product %1").arg(line), 1, amount / 2, amount / 2));
            }
            row.entryDate = date;
            row.createdAt = date;
            db.currencyLedgerEntries().insert(row);
            balance += payment ? -amount : amount;
        }
        auto running
            = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb_customer_") + customer + QStringLiteral("_cur-afn"),
                                                       tenant, QStringLiteral("customer"), customer, QStringLiteral("cur-afn"));
        running.balance = balance;
        db.currencyRunningBalances().insert(running);
    });
    return b;
}

// One file on disk at a time, closed and removed before the application ends.
std::unique_ptr<BenchBusiness> made;
int madeRows = 0;

BenchBusiness& business(int rows)
{
    if (!made || madeRows != rows) {
        made.reset();
        made = makeBusiness(rows);
        madeRows = rows;
    }
    return *made;
}

// Pages of the PDF: its page objects.
int pageCount(const QByteArray& bytes)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return static_cast<int>(QString::fromLatin1(bytes).count(page));
}

void BM_StatementPdf(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const bool detailed = state.range(1) != 0;
    BenchBusiness& b = business(rows);
    InvoicePrintRef ref;
    ref.db = std::shared_ptr<AppDatabase>(std::shared_ptr<AppDatabase>(), b.db.get());
    ref.tenantId = tenant;
    ref.translations = builtinTranslationSet();
    ref.currentTranslations = ref.translations.value(QStringLiteral("en"));
    AccountStatementRequest request;
    request.statement.account = {QStringLiteral("customer"), customer};
    QByteArray bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = buildLedgerPdf(a4PageFormat(), QStringLiteral("en"), detailed, true, request, ref));
    state.counters["pages"] = pageCount(bytes);
    state.counters["MB"] = bytes.size() / 1e6;
}

// The reading alone: every page of the statement through the source, as the print reads it.
void BM_StatementRead(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    BenchBusiness& b = business(rows);
    LedgerStatementQuery query;
    query.account = {QStringLiteral("customer"), customer};
    query.tenantId = tenant;
    query.detailed = state.range(1) != 0;
    const LedgerStatementSource source(query, 500);
    qint64 read = 0;
    for (auto _ : state) {
        read = 0;
        for (LedgerStatementPage page = source.oldestPage(*b.db);; page = source.newerPage(*b.db, page)) {
            read += static_cast<qint64>(page.rows.size());
            if (!page.hasNewer || page.rows.empty())
                break;
        }
    }
    state.counters["rows"] = static_cast<double>(read);
}

// The preview's split: the turn the interface thread takes (the print language's texts, the
// direction and the fonts) as the time, and what the preview's job does elsewhere (the read on
// the business's worker, the layout on a pool thread) as "offThreadMs".
void BM_StatementPreviewInterfaceTurn(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const bool detailed = state.range(1) != 0;
    BenchBusiness& b = business(rows);
    InvoicePrintRef ref;
    ref.db = std::shared_ptr<AppDatabase>(std::shared_ptr<AppDatabase>(), b.db.get());
    ref.tenantId = tenant;
    ref.translations = builtinTranslationSet();
    ref.currentTranslations = ref.translations.value(QStringLiteral("en"));
    AccountStatementRequest request;
    request.statement.account = {QStringLiteral("customer"), customer};
    double offThread = 0;
    QByteArray bytes;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const LedgerPdfLayout layout = ledgerPdfLayout(a4PageFormat(), QStringLiteral("en"), true, request, ref);
        const auto prepared = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bytes = layout(readAccountStatement(*b.db, tenant, detailed, request)));
        const auto done = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(prepared - start).count());
        offThread = std::chrono::duration<double, std::milli>(done - prepared).count();
    }
    state.counters["offThreadMs"] = offThread;
    state.counters["pages"] = pageCount(bytes);
}

// Grouped by size, so that each business is written once.
BENCHMARK(BM_StatementRead)
    ->ArgNames({"rows", "detailed"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_StatementPdf)
    ->ArgNames({"rows", "detailed"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_StatementPreviewInterfaceTurn)
    ->ArgNames({"rows", "detailed"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_StatementRead)
    ->ArgNames({"rows", "detailed"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_StatementPdf)
    ->ArgNames({"rows", "detailed"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The made business goes before the application does.
    return runPrintBenchmarks(argc, argv, [] { made.reset(); });
}
