// The audit reports over a big book: the transaction history of a book of a million journal lines
// (half a million sales invoices, each an entry of two lines) and the audit trail of an audit log
// of a million entries (a creation and a change of each invoice), each the newest 5,000 with
// their documents or journal wording, warm, from a new connection (cold 1) and from a new
// connection with the file out of the system's cache (cold 2). Goal: 0.2 s cold.
// AUDIT_REPORTS_BENCH_COPIES resizes the book (default 500000 invoices).
#include "bench_business.h"
#include "book_row_copies.h"
#include "features/reports/audit_reports_state.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// Builds one encrypted book in a temporary folder and times report reads on it. book() makes it on
// first use: a template sale is inserted, then multiplied by SQL in batches. The benchmarks share
// that book and its open connection; a cold run closes and reopens it with the timer paused, while
// a warm run goes on with the connection it finds. main closes the book at the end. The tenant
// here must equal the 't1' written out in the template's SQL.
const QString kAuditBenchTenant = QStringLiteral("t1");

struct AuditBook {
    QTemporaryDir dir;
    QString path;
    QString key = databaseKeyForPassword(QStringLiteral("bench"));
    // Declared before db, which is built on it: members are destroyed in reverse order, so db goes
    // first.
    std::unique_ptr<SqliteExecutor> connection;
    std::unique_ptr<AppDatabase> db;
    qint64 copies = 0;

    // Also reopens a book already open. db is dropped before the connection it was built on, and
    // both are gone before the eviction, so this book holds no handle on the file while its pages
    // are dropped. Any page migrate() reads is back in the cache before a cold run is timed.
    void open(bool evict)
    {
        db.reset();
        connection.reset();
        if (evict)
            evictBenchFileFromSystemCache(path);
        connection = SqliteExecutor::openEncrypted(path, key);
        db = std::make_unique<AppDatabase>(*connection);
        db->migrate();
    }
};

// One sale as the program leaves it: the invoice, its entry of two lines, its creation and one
// change in the audit log; copied a minute apart.
void writeAuditTemplate(AppDatabase& db)
{
    const auto run = [&db](const char* sql) { db.customStatement(QString::fromUtf8(sql)); };
    run("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, is_base, exchange_rate) VALUES ('afn', 't1', 'AFN', '', 'Afghani', 1, 1)");
    run("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES "
        "('cash', 't1', '1000', 'Cash', 'asset'), ('sales', 't1', '4000', 'Sales', 'income')");
    run("INSERT INTO accounts (id, tenant_id, type, name, coa_account_id) VALUES ('karim', 't1', 'customer', 'Karim', NULL)");
    run("INSERT INTO users (id, tenant_id, name) VALUES ('u1', 't1', 'Owner')");
    run("INSERT INTO sales_invoices (id, tenant_id, invoice_number, customer_id, payment_method, payment_status, currency_id, "
        "sold_by_user_id) VALUES ('tpl-inv', 't1', 'INV-TPL', 'karim', 'cash', 'paid', 'afn', 'u1')");
    run("INSERT INTO journal_entries (id, tenant_id, reference_id, reference_type, description, entry_date, created_by) VALUES "
        "('tpl-je', 't1', 'tpl-inv', 'sales_invoice', 'Sale', 1735700000, 'u1')");
    // Debit and credit are both 125.5, and the copies keep the amounts, so every copied entry
    // balances too.
    run("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit, currency_id) VALUES "
        "('tpl-d', 'tpl-je', 'cash', 125.5, 0, 'afn'), ('tpl-c', 'tpl-je', 'sales', 0, 125.5, 'afn')");
    // The change comes 30 seconds after the creation. With copies 60 seconds apart, it falls
    // before the creation of the next copy.
    run("INSERT INTO audit_logs (id, tenant_id, occurred_at, user_name, module, action, entity_table, record_id, record_label, changes, os) "
        "VALUES ('tpl-a1', 't1', 1735700000, 'Owner', 'sales', 'create', 'sales_invoices', 'tpl-inv', 'INV-TPL', NULL, 'Windows 11'), "
        "('tpl-a2', 't1', 1735700030, 'Owner', 'sales', 'update', 'sales_invoices', 'tpl-inv', 'INV-TPL', "
        "'[{\"field\":\"notes\",\"old\":\"a\",\"new\":\"b\"}]', 'Windows 11')");
}

// Each filter tests a column that the copy rewrites, so a later batch matches the template alone
// and not the rows of earlier batches. Invoices and entries are written before the rows that refer
// to them.
void copyAuditTemplate(AppDatabase& db, qint64 first, qint64 end)
{
    // Shared by the invoice's id, the entry's reference_id and the audit entry's record_id, so
    // that they agree: n.i = 42 gives inv-0000042 in all three.
    const QString invoice = QStringLiteral("printf('inv-%07d', n.i)");
    const QString entry = QStringLiteral("printf('je-%07d', n.i)");
    copyBookRows(db, QStringLiteral("sales_invoices"), QStringLiteral("id = 'tpl-inv'"), {}, first, end,
                 {{QStringLiteral("id"), invoice}, {QStringLiteral("invoice_number"), QStringLiteral("printf('INV-%07d', n.i)")}});
    // Copy 10 is dated 1735700000 + 600 = 1735700600. The audit entries shift by the same step, so
    // a sale and its log stay together in time.
    copyBookRows(db, QStringLiteral("journal_entries"), QStringLiteral("id = 'tpl-je'"), {}, first, end,
                 {{QStringLiteral("id"), entry}, {QStringLiteral("reference_id"), invoice},
                  {QStringLiteral("entry_date"), QStringLiteral("t.entry_date + 60 * n.i")}});
    // The template has two lines per entry, so the number alone would repeat an id. Keeping the
    // old id in front gives tpl-d-42 and tpl-c-42.
    copyBookRows(db, QStringLiteral("journal_lines"), QStringLiteral("journal_entry_id = 'tpl-je'"), {}, first, end,
                 {{QStringLiteral("id"), QStringLiteral("t.id || '-' || n.i")}, {QStringLiteral("journal_entry_id"), entry}});
    copyBookRows(db, QStringLiteral("audit_logs"), QStringLiteral("record_id = 'tpl-inv'"), {}, first, end,
                 {{QStringLiteral("id"), QStringLiteral("t.id || '-' || n.i")}, {QStringLiteral("record_id"), invoice},
                  {QStringLiteral("record_label"), QStringLiteral("printf('INV-%07d', n.i)")},
                  {QStringLiteral("occurred_at"), QStringLiteral("t.occurred_at + 60 * n.i")}});
}

AuditBook& book()
{
    // Built once, by the first caller, before that benchmark's timed loop starts. The object is
    // held by a plain pointer and not destroyed at exit, so main has to close the database itself.
    static AuditBook* kept = [] {
        auto* b = new AuditBook;
        // Text that is not a number reads as 0, which skips the copying and leaves only the
        // template.
        b->copies = qEnvironmentVariableIsSet("AUDIT_REPORTS_BENCH_COPIES") ? qEnvironmentVariable("AUDIT_REPORTS_BENCH_COPIES").toLongLong()
                                                                            : 500000;
        b->path = b->dir.filePath(QStringLiteral("b.db"));
        b->open(false);
        AppDatabase& db = *b->db;
        db.transaction([&] { writeAuditTemplate(db); });
        const auto started = std::chrono::steady_clock::now();
        // 250000 copies would run as 0 to 100000, 100000 to 200000 and 200000 to 250000, each end
        // being the next start. The checkpoint empties the write-ahead log between batches so it
        // does not grow with the whole book; it stands outside the transaction because SQLite
        // cannot checkpoint inside one.
        for (qint64 first = 0; first < b->copies; first += 100000) {
            db.transaction([&] { copyAuditTemplate(db, first, std::min(b->copies, first + 100000)); });
            db.customStatement(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        planAsOnUsersFiles(db);
        std::fprintf(stderr, "%lld journal lines and %lld audit entries written in %.1f s\n",
                     static_cast<long long>(db.customSelect(QStringLiteral("SELECT COUNT(*) FROM journal_lines")).scalar().toInt()),
                     static_cast<long long>(db.customSelect(QStringLiteral("SELECT COUNT(*) FROM audit_logs")).scalar().toInt()),
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        return b;
    }();
    return *kept;
}

ReportParams auditBenchParams()
{
    ReportParams params;
    params.tenant = kAuditBenchTenant;
    // Returns the key itself, so no translation lookup enters the measured time.
    params.tr = [](const QString& key) { return key; };
    return params;
}

// range(0): 0 warm, 1 a new connection, 2 and the file evicted.
void computeAuditTab(benchmark::State& state, const char* id)
{
    AuditBook& b = book();
    static const QList<ReportTabSpec> tabs = auditReportTabs();
    // The id must name one of the audit tabs, since the result is dereferenced at once. spec
    // points into tabs, which is static and so outlives it.
    const ReportTabSpec& spec = *findReportTab(tabs, QString::fromLatin1(id));
    const ReportParams params = auditBenchParams();
    const int cold = int(state.range(0));
    qsizetype rows = 0;
    double cpu = 0.0;
    for (auto _ : state) {
        if (cold > 0) {
            state.PauseTiming();
            b.open(cold == 2);
            state.ResumeTiming();
        }
        // Read after the timer resumes, so the CPU spent reopening is left out. The second reading
        // comes before the model is freed, whereas the benchmark's own time includes freeing it.
        const std::clock_t started = std::clock();
        const ReportModel model = spec.compute(*b.db, params);
        cpu += double(std::clock() - started) / CLOCKS_PER_SEC;
        rows = model.rows().size();
        benchmark::DoNotOptimize(model);
    }
    state.counters["rows"] = double(rows);
    state.counters["copies"] = double(b.copies);
    // kAvgIterations divides the total by the iterations: 0.6 s over 3 iterations is reported as
    // 200.
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000.0, benchmark::Counter::kAvgIterations);
    state.SetLabel(benchLoadAverage());
}

void transactionHistory(benchmark::State& state)
{
    computeAuditTab(state, "transactionHistory");
}
void auditTrail(benchmark::State& state)
{
    computeAuditTab(state, "auditTrail");
}
// The loader alone, without the tab's cells.
void transactionHistoryLoad(benchmark::State& state)
{
    AuditBook& b = book();
    const int cold = int(state.range(0));
    std::size_t rows = 0;
    for (auto _ : state) {
        if (cold > 0) {
            state.PauseTiming();
            b.open(cold == 2);
            state.ResumeTiming();
        }
        const TxData data = loadTransactionHistory(*b.db, kAuditBenchTenant, std::nullopt, std::nullopt);
        rows = data.rows.size();
        benchmark::DoNotOptimize(data);
    }
    state.counters["rows"] = double(rows);
    state.SetLabel(benchLoadAverage());
}
// Paused time does not count towards the minimum second, so the cold arguments take longer to run
// than their reported times suggest.
BENCHMARK(transactionHistoryLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(transactionHistory)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(auditTrail)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed before the crypto library's exit cleanup.
    book().db.reset();
    // Follows db, in the same order as in open().
    book().connection.reset();
    return 0;
}
