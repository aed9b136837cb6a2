// The dashboard page over a book of a million journal lines and 300,000 products, opened as the
// program opens it (the business on its worker, the screens on an interface database): the
// counts of the quick-action tiles, and a pull-to-refresh from the pull until the figures are
// back, with the longest the interface thread went without turning its event loop (goal: no
// more than a frame, 16 ms). DASHBOARD_BENCH_LINES and DASHBOARD_BENCH_PRODUCTS resize it.
#include "database/app_database.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "features/dashboard/dashboard_queries.h"
#include "features/dashboard/dashboard_screen_state.h"
#include "platform/business_files/active_account.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

namespace {

const QString tenant = QStringLiteral("bench-tenant");
constexpr qint64 kStep = 180;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

qint64 sized(const char* variable, qint64 fallback)
{
    const char* text = std::getenv(variable);
    const qint64 count = text ? std::atoll(text) : 0;
    return count > 0 ? count : fallback;
}

struct OpenBook {
    QTemporaryDir dir;
    std::shared_ptr<BusinessDatabase> business;
    std::shared_ptr<AppDatabase> db;

    OpenBook()
    {
        business = std::make_shared<BusinessDatabase>(dir.filePath(QStringLiteral("b.db")), databaseKeyForPassword(QStringLiteral("bench")));
        business->waitUntilOpen();
        db = interfaceDatabaseOver(business);
        AccountMeta meta;
        meta.id = QStringLiteral("bench");
        meta.name = QStringLiteral("Bench");
        meta.dbPath = dir.filePath(QStringLiteral("b.db"));
        ActiveAccount::set(db, meta, business);
        const qint64 entries = sized("DASHBOARD_BENCH_LINES", 1000000) / 2;
        const qint64 products = sized("DASHBOARD_BENCH_PRODUCTS", 300000);
        const qint64 first = QDateTime::currentSecsSinceEpoch() - entries * kStep;
        const char* chart[][2] = {{"1000", "asset"},  {"1100", "asset"},   {"1200", "asset"},   {"1300", "asset"},
                                  {"1350", "asset"},  {"2000", "liability"}, {"4000", "income"}, {"4200", "income"},
                                  {"5000", "expense"}, {"5100", "expense"}};
        db->transaction([&] {
            db->customStatement(QStringLiteral("CREATE TEMP TABLE bench_ids (n INTEGER PRIMARY KEY, id TEXT)"));
            int n = 0;
            for (const auto& a : chart) {
                const QString id = AppDatabase::newId();
                db->customStatement(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) "
                                                   "VALUES (?, ?, ?, ?, ?)"),
                                    {id, tenant, QString::fromLatin1(a[0]), QString::fromLatin1(a[0]), QString::fromLatin1(a[1])});
                db->customStatement(QStringLiteral("INSERT INTO bench_ids VALUES (?, ?)"), {n++, id});
            }
            db->customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                                               "INSERT INTO journal_entries (id, tenant_id, entry_date) "
                                               "SELECT lower(hex(randomblob(16))), ?, ? + i * ? FROM n"),
                                {entries, tenant, first, kStep});
            for (const char* side : {"debit", "credit"})
                db->customStatement(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                                   "SELECT lower(hex(randomblob(16))), e.id, a.id, %1, %2 FROM journal_entries e "
                                                   "JOIN bench_ids a ON a.n = (e.rowid * %3) % 10")
                                        .arg(QLatin1String(side) == QLatin1String("debit") ? "10.0 + e.rowid % 7" : "0",
                                             QLatin1String(side) == QLatin1String("debit") ? "0" : "10.0 + e.rowid % 7",
                                             QLatin1String(side) == QLatin1String("debit") ? "7" : "3"));
            db->customStatement(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, total, amount_paid, "
                                               "payment_status, invoice_date) SELECT 's' || e.rowid, e.tenant_id, 'INV-' || e.rowid, "
                                               "100, 60, 'partial', e.entry_date FROM journal_entries e WHERE e.rowid % 5 = 0"));
            db->customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                                               "INSERT INTO products (id, tenant_id, name_en, quantity, low_quantity_threshold) "
                                               "SELECT 'p' || i, ?, 'Product ' || i, i % 11, i % 7 FROM n"),
                                {products, tenant}, {QStringLiteral("products"), QStringLiteral("journal_lines")});
        });
    }
    ~OpenBook()
    {
        ActiveAccount::clear();
    }
};

OpenBook& book()
{
    static OpenBook* shared = new OpenBook; // closed by main, before the crypto library's exit cleanup
    return *shared;
}

void productCounts(benchmark::State& state)
{
    OpenBook& b = book();
    DashboardProductCounts counts;
    for (auto _ : state)
        counts = countDashboardProducts(*b.db, tenant);
    state.counters["products"] = counts.products;
    state.counters["low"] = counts.lowStock;
}
BENCHMARK(productCounts)->Unit(benchmark::kMillisecond);

// From the pull until the figures are back, with a probe that notes the longest gap between two
// turns of the interface thread's event loop.
void refreshWithFrameProbe(benchmark::State& state)
{
    OpenBook& b = book();
    DashboardEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
    env.database = [&b] { return b.db; };
    env.refetchAll = [&b] { b.db->refreshAll(); };
    env.noReportingYear = [] { return false; };
    DashboardScreenState screen(env);
    screen.start();
    while (!screen.metrics().settled() || !screen.countsLoaded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    double longest = 0.0;
    double turnCpu = 0.0;
    double callWall = 0.0;
    for (auto _ : state) {
        QElapsedTimer sinceTurn;
        double worst = 0.0;
        QTimer probe;
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            worst = std::max(worst, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        sinceTurn.start();
        probe.start();
        QElapsedTimer call;
        call.start();
        screen.refresh();
        callWall = std::max(callWall, double(call.nsecsElapsed()) / 1e6);
        worst = std::max(worst, double(sinceTurn.nsecsElapsed()) / 1e6);
        while (screen.refreshing()) {
            const double turn = threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            turnCpu = std::max(turnCpu, threadCpuMs() - turn);
        }
        probe.stop();
        longest = std::max(longest, worst);
        // The tiles' count and the reminders may still be on the worker: a pull comes later
        // than that, so the next one waits for the worker to be free.
        state.PauseTiming();
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        state.ResumeTiming();
    }
    state.counters["longest_ui_stall_ms"] = longest;
    // The interface thread's own work in its longest turn while the figures are computed.
    state.counters["longest_turn_cpu_ms"] = turnCpu;
    // The pull itself: the change notice, which the interface database also hands the worker
    // and waits for, behind whatever the worker is doing.
    state.counters["refresh_call_ms"] = callWall;
}
BENCHMARK(refreshWithFrameProbe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete &book();
    return 0;
}
