// The round trip of a typical query over the local network: the first 15-row page of the sales
// list, read by a live client through the host's database server, against the same page read by
// the host's own interface database. Both run on 127.0.0.1 in this process; the counters give
// the median and the 99th percentile of each read and the ratio of the medians. The same for
// what opening the list reads: its counts and figures with the first page.
//
// The host under many peers: the host's own first page with its counts, read every 10 ms, while
// 4, 16 or 32 peers read theirs through the server without a pause (each peer read's time too),
// and the host's own small write while peers keep
// transactions open with a statement every 50 ms (each undone at the server's lifetime): the
// write's whole time, and its wait until it began on the worker (wait_), its own commit left out.
//
// Book: KESTROVAN_BENCH_SYNTHETIC invoice rows (default 100000) written straight into the table
// of a fresh encrypted file under a temporary folder; the list reads only this table.
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "features/sales/sales_list_queries.h"
#include "platform/lan/database_server.h"
#include "platform/lan/live_database_client.h"
#include "platform/lan/network_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace {

struct Host {
    QTemporaryDir dir;
    std::shared_ptr<BusinessDatabase> business;
    NetworkThread thread;
    DatabaseServer* server = nullptr;
    QWebSocketServer* sockets = nullptr;
    quint16 port = 0;

    explicit Host(qint64 invoices)
        : business(std::make_shared<BusinessDatabase>(dir.filePath(QStringLiteral("host.db")),
                                                      databaseKeyForPassword(QStringLiteral("b"))))
    {
        business->waitUntilOpen();
        business->call([invoices](AppDatabase& db) {
            db.customStatement(
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                    "INSERT INTO sales_invoices (id, tenant_id, customer_id, invoice_number, subtotal, total, amount_paid, "
                    "payment_status, invoice_date, created_at, updated_at) "
                    "SELECT printf('si-%08d', i), 't1', CASE WHEN i % 3 THEN printf('cust-%05d', i % 500) END, "
                    "printf('INV-D-%d', i + 1), 100 + i % 900, 100 + i % 900, 100 + i % 900, 'paid', "
                    "1735718400 + i * 60, 1735718400 + i * 60, 1735718400 + i * 60 FROM n"),
                {invoices});
        });
        thread.call([this] {
            server = new DatabaseServer(business, thread.context());
            sockets = new QWebSocketServer(QStringLiteral("host"), QWebSocketServer::NonSecureMode, thread.context());
            sockets->listen(QHostAddress::LocalHost, 0);
            QObject::connect(sockets, &QWebSocketServer::newConnection, server, [this] {
                while (QWebSocket* socket = sockets->nextPendingConnection())
                    server->serve(socket);
            });
        });
        port = thread.call([this] { return sockets->serverPort(); });
    }

    std::shared_ptr<AppDatabase> client()
    {
        std::shared_ptr<AppDatabase> db;
        bool done = false;
        QObject receiver;
        LiveSessionOpener{}(QStringLiteral("127.0.0.1"), port, QStringLiteral("bench"), &receiver,
                            [&](std::shared_ptr<AppDatabase> opened, std::exception_ptr) {
                                db = std::move(opened);
                                done = true;
                            });
        QDeadlineTimer limit(10'000);
        while (!done && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        if (!db)
            throw std::runtime_error("the live client did not open");
        return db;
    }
};

std::map<std::string, std::map<std::string, double>> medians;

void timedReads(benchmark::State& state, const std::string& read, const char* side, const std::function<void()>& once)
{
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        once();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const double p50 = ms[ms.size() / 2];
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    std::map<std::string, double>& sides = medians[read];
    sides[side] = p50;
    if (sides.size() == 2)
        state.counters["live_over_local"] = sides["live"] / sides["local"];
}

SalesListFilter wholeFeed()
{
    SalesListFilter filter;
    filter.tenantId = QStringLiteral("t1");
    filter.year = SalesYearWindow::all();
    return filter;
}

// The page alone.
void firstPage(benchmark::State& state, AppDatabase* db, const char* side)
{
    const SalesListFilter filter = wholeFeed();
    timedReads(state, "page", side, [&] { benchmark::DoNotOptimize(loadSalesListPage(*db, filter, 0)); });
}

// What opening the list reads through the frame: the counts and figures, then the page.
void firstPageWithCounts(benchmark::State& state, AppDatabase* db, const char* side)
{
    SalesFrameFilter filter;
    filter.list = wholeFeed();
    filter.today = QDate(2025, 6, 1);
    timedReads(state, "frame", side, [&] { benchmark::DoNotOptimize(loadSalesFramePage(*db, filter, 0)); });
}

// Peers that keep the host busy until the run ends: each on its own thread, as each desk is.
class BusyPeers {
public:
    using Work = std::function<void(AppDatabase&, int, const std::atomic<bool>& stop)>;
    BusyPeers(const std::vector<std::shared_ptr<AppDatabase>>& peers, int count, const Work& work)
    {
        m_ms.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this, db = peers[size_t(i)], work, i] {
                while (!m_stop) {
                    QElapsedTimer timer;
                    timer.start();
                    try {
                        work(*db, i, m_stop);
                        ++m_done;
                        m_ms[size_t(i)].push_back(double(timer.nsecsElapsed()) / 1e6);
                    } catch (const std::exception&) {
                        ++m_refused;
                    }
                }
            });
    }
    ~BusyPeers() { stop(); }
    void stop()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            if (thread.joinable())
                thread.join();
    }
    // Each read's time of every peer; only once stopped.
    std::vector<double> times() const
    {
        std::vector<double> all;
        for (const std::vector<double>& one : m_ms)
            all.insert(all.end(), one.begin(), one.end());
        return all;
    }
    qint64 done() const { return m_done; }
    qint64 refused() const { return m_refused; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_refused{0};
    std::vector<std::vector<double>> m_ms; // one list a peer, written by its thread alone
    std::vector<std::thread> m_threads;
};

void percentiles(benchmark::State& state, std::vector<double> ms, const std::string& prefix = {})
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "p50_ms"] = ms[ms.size() / 2];
    state.counters[prefix + "p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters[prefix + "max_ms"] = ms.back();
}

// The host's own first page with its counts while peers read theirs as fast as they are served.
void hostPageBesideReadingPeers(benchmark::State& state, AppDatabase* local,
                                const std::vector<std::shared_ptr<AppDatabase>>* peers)
{
    SalesFrameFilter filter;
    filter.list = wholeFeed();
    filter.today = QDate(2025, 6, 1);
    const int count = int(state.range(0));
    std::vector<double> ms;
    QElapsedTimer span;
    BusyPeers busy(*peers, count, [filter](AppDatabase& db, int, const std::atomic<bool>&) {
        benchmark::DoNotOptimize(loadSalesFramePage(db, filter, 0));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(count > 0 ? 200 : 0));
    const qint64 before = busy.done();
    span.start();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(loadSalesFramePage(*local, filter, 0));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The host's screen reads at a person's pace; its own jobs go first, so a host that
        // never paused would leave the peers only the gaps between its reads.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state.ResumeTiming();
    }
    const qint64 served = busy.done() - before;
    const qint64 spanMs = std::max<qint64>(span.elapsed(), 1);
    busy.stop();
    percentiles(state, ms);
    percentiles(state, busy.times(), "peer_");
    state.counters["peer_reads_per_s"] = double(served) * 1000.0 / double(spanMs);
}

// The host's own write (one preference in a transaction of its own) while peers each hold a
// transaction open with a statement every 50 ms until the server undoes it at its lifetime.
void hostWriteBesideTransactionPeers(benchmark::State& state, Host* host, AppDatabase*,
                                     const std::vector<std::shared_ptr<AppDatabase>>* peers)
{
    const int count = int(state.range(0));
    std::vector<double> ms;
    std::vector<double> waited; // until the write began on the worker: the wait, without its own commit
    qint64 undone = 0;
    {
        BusyPeers busy(*peers, count, [](AppDatabase& db, int i, const std::atomic<bool>& stop) {
            Transaction held(db.executor());
            for (int step = 0; !stop; ++step) {
                db.setPref(QStringLiteral("peer-%1").arg(i), QString::number(step));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int write = 0;
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            qint64 beganNs = 0;
            host->business->call([n = ++write, &timer, &beganNs](AppDatabase& db) {
                beganNs = timer.nsecsElapsed();
                Transaction own(db.executor());
                db.setPref(QStringLiteral("host-write"), QString::number(n));
                own.commit();
            });
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            waited.push_back(double(beganNs) / 1e6);
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            state.ResumeTiming();
        }
        undone = busy.refused();
    }
    percentiles(state, ms);
    percentiles(state, waited, "wait_");
    state.counters["peer_transactions_undone"] = double(undone);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString rows = qEnvironmentVariable("KESTROVAN_BENCH_SYNTHETIC");
    Host host(rows.isEmpty() ? 100000 : rows.toLongLong());
    auto local = interfaceDatabaseOver(host.business);
    auto live = host.client();
    benchmark::RegisterBenchmark("FirstPage/local", firstPage, local.get(), "local")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstPage/live", firstPage, live.get(), "live")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstPageWithCounts/local", firstPageWithCounts, local.get(), "local")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstPageWithCounts/live", firstPageWithCounts, live.get(), "live")
        ->Unit(benchmark::kMillisecond);
    std::vector<std::shared_ptr<AppDatabase>> peers;
    for (int i = 0; i < 32; ++i)
        peers.push_back(host.client());
    benchmark::RegisterBenchmark("HostPageBesideReadingPeers", hostPageBesideReadingPeers, local.get(), &peers)
        ->Arg(0)
        ->Arg(4)
        ->Arg(16)
        ->Arg(32)
        ->Iterations(300)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("HostWriteBesideTransactionPeers", hostWriteBesideTransactionPeers, &host, local.get(), &peers)
        ->Arg(1)
        ->Arg(4)
        ->Iterations(40)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
