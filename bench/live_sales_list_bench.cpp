// The round trip of a typical query over the local network: the first 15-row page of the sales
// list, read by a live client through the host's database server, against the same page read by
// the host's own interface database. Both run on 127.0.0.1 in this process; the counters give
// the median and the 99th percentile of each read and the ratio of the medians. The same for
// what opening the list reads: its counts and figures with the first page.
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
#include <cstdio>
#include <functional>
#include <map>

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
