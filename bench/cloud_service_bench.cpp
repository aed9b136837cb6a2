// The cloud service on a throwaway PostgreSQL cluster: 100 businesses sharing one change log,
// a pull page of 1,000 (p50, p99 and the pages it reads) on a log of 10^5 changes and on a long
// one, measured in turns so that the machine's load falls on both alike; a push of 1,000
// operations (p50 and p99) and pushes per second from 50 devices at once on the long log, both
// with the log settled beside them. KESTROVAN_CLOUD_BENCH_CHANGES sets the long log's changes
// (default 10^6).
#include "change_settler.h"
#include "cloud/cloud_calls.h"
#include "cloud/cloud_cluster.h"
#include "pg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kTenants = 100;
// What a busy business pushes between two of the service's settling passes: the settled part
// of the log holds each business's changes in runs of this many.
constexpr qint64 kChangesPerSettle = 500;

// One database of the cluster, its own service and its businesses.
struct Book {
    QByteArray conninfo;
    std::unique_ptr<CloudServiceProcess> process;
    std::vector<CloudTenant> tenants;
    qint64 loaded = 0;
};

// The cluster and its books, made at first use and removed when the program ends (a long
// log's cluster fills gigabytes of the temporary folder).
struct Books {
    PgCluster cluster;
    std::map<qint64, std::unique_ptr<Book>> bySize;
};
std::unique_ptr<Books> books;

PgCluster& cluster()
{
    if (!books) {
        books = std::make_unique<Books>();
        if (!books->cluster.start())
            qFatal("%s", qPrintable(books->cluster.error()));
    }
    return books->cluster;
}

std::atomic<qint64> opSerial = 0;

// Settles the whole fresh part, after the service's own pass when that one holds the lock.
SettleRun settleNow(PgConnection& db)
{
    SettleRun settled = settleChanges(db, 0, 1000);
    while (!settled.ran) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        settled = settleChanges(db, 0, 1000);
    }
    return settled;
}

// Changes written straight into the fresh part of the log, every business's mixed with the
// others' as pushes arrive, and settled by the service's own pass after every
// kChangesPerSettle of each business, as a running service settles them.
void load(Book& book, qint64 total)
{
    PgConnection db(book.conninfo);
    const qint64 perTenant = total / kTenants;
    QElapsedTimer clock;
    clock.start();
    qint64 settleMs = 0;
    for (qint64 from = 0; from < perTenant; from += kChangesPerSettle) {
        const qint64 to = std::min(perTenant, from + kChangesPerSettle);
        db.exec("INSERT INTO changes (tenant_id, change_id, device_id, op_id, table_name, op, record_id, payload) "
                "SELECT t.id, n, 'loader', 'load-' || n, 'sales_invoices', 'update', 'rec-' || n, "
                "'{\"id\":\"rec-' || n || '\",\"invoice_number\":\"INV-' || n || '\",\"total\":1234.56,"
                "\"customer_id\":\"cust-00017\",\"notes\":\"a line of text that a sale might carry\"}' "
                "FROM tenants t, generate_series($1::bigint + 1, $2::bigint) AS n ORDER BY n, t.id",
                {QByteArray::number(from), QByteArray::number(to)});
        db.exec("UPDATE tenants SET last_change_id = $1::bigint", {QByteArray::number(to)});
        QElapsedTimer settling;
        settling.start();
        settleNow(db);
        // Autovacuum's part on a running service: the moved rows' space is pushed into again.
        db.exec("VACUUM changes_fresh");
        settleMs += settling.elapsed();
    }
    // A served log is vacuumed and on disk; a pull straight after the bulk load would instead
    // set every row's hint bits and queue behind gigabytes of unwritten pages.
    db.exec("VACUUM (FREEZE, ANALYZE) changes");
    db.exec("CHECKPOINT");
    ::sync();
    book.loaded = perTenant * kTenants;
    const qint64 unsettled = db.exec("SELECT count(*) FROM changes WHERE NOT settled").integer(0, 0);
    qInfo("loaded %lld changes in %.1f s (%.1f s of it settling, %lld left unsettled)", static_cast<long long>(book.loaded),
          static_cast<double>(clock.elapsed()) / 1000.0, static_cast<double>(settleMs) / 1000.0,
          static_cast<long long>(unsettled));
}

Book& book(qint64 changes)
{
    PgCluster& owner = cluster();
    std::unique_ptr<Book>& made = books->bySize[changes];
    if (!made) {
        made = std::make_unique<Book>();
        made->conninfo = owner.conninfo(owner.createDatabase());
        made->process = std::make_unique<CloudServiceProcess>(made->conninfo);
        if (!made->process->start({QStringLiteral("--threads"), QStringLiteral("16")}))
            qFatal("the service did not start");
        CloudCalls calls(made->process->address());
        for (int i = 0; i < kTenants; ++i)
            made->tenants.push_back(registerTenant(calls, QStringLiteral("bench%1@cloud.test").arg(i)));
        load(*made, changes);
    }
    return *made;
}

// The service's own settling pass, run over and over beside a measurement, as it runs beside
// a running service's pushes.
class SettlingAlongside {
public:
    explicit SettlingAlongside(const Book& book)
        : m_thread([this, conninfo = book.conninfo] {
            PgConnection db(conninfo);
            while (!m_stop) {
                m_moved += settleChanges(db, 0).moved;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        })
    {
    }
    ~SettlingAlongside()
    {
        m_stop = true;
        m_thread.join();
    }
    qint64 moved() const { return m_moved; }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_moved = 0;
    std::thread m_thread;
};

constexpr char kPullStatement[] = "SELECT change_id, table_name, op, record_id, payload FROM changes WHERE tenant_id = $1 "
                                  "AND change_id > $2::bigint AND device_id <> 'reader' ORDER BY change_id LIMIT 1001";

// The heap and index pages one pull page reads, from the statement's own plan: the median and
// the most over a few cursors.
std::pair<double, double> pagesReadByAPull(const Book& book, const QByteArray& tenantId, qint64 perTenant)
{
    PgConnection db(book.conninfo);
    QRandomGenerator random(11);
    std::vector<double> pages;
    for (int i = 0; i < 21; ++i) {
        const qint64 since = static_cast<qint64>(random.bounded(static_cast<quint32>(std::max<qint64>(1, perTenant - 1000))));
        const QByteArray plan
            = db.exec((QByteArray("EXPLAIN (ANALYZE, BUFFERS, FORMAT JSON) ") + kPullStatement).constData(),
                      {tenantId, QByteArray::number(since)})
                  .bytes(0, 0);
        const QJsonObject top
            = QJsonDocument::fromJson(plan).array().at(0).toObject().value(QLatin1String("Plan")).toObject();
        pages.push_back(top.value(QLatin1String("Shared Hit Blocks")).toDouble()
                        + top.value(QLatin1String("Shared Read Blocks")).toDouble());
    }
    std::sort(pages.begin(), pages.end());
    const PgResult plan = db.exec((QByteArray("EXPLAIN (ANALYZE, BUFFERS, COSTS OFF) ") + kPullStatement).constData(),
                                  {tenantId, QByteArray::number(perTenant / 2)});
    QByteArray text;
    for (int row = 0; row < plan.rows(); ++row)
        text += plan.bytes(row, 0) + '\n';
    qInfo("a pull page of %lld stored changes:\n%s", static_cast<long long>(perTenant * kTenants), text.constData());
    return {pages[pages.size() / 2], pages.back()};
}

double at(const std::vector<double>& sorted, int percent)
{
    return sorted[std::min(sorted.size() - 1, sorted.size() * static_cast<size_t>(percent) / 100)];
}

void percentiles(benchmark::State& state, std::vector<double>& ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return;
    state.counters["p50_ms"] = at(ms, 50);
    state.counters["p99_ms"] = at(ms, 99);
}

QJsonArray opsFor(const QString& prefix, int count, qint64 serial)
{
    QJsonArray ops;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("%1-%2-%3").arg(prefix).arg(serial).arg(i);
        ops.append(QJsonObject{{"opId", id}, {"table", "sales_invoices"}, {"recordUuid", id}, {"op", "update"},
                               {"payload", QJsonObject{{"id", id}, {"total", 99.5}, {"notes", "pushed by the bench"}}}});
    }
    return ops;
}

struct PullReader {
    CloudTenant device;
    CloudCalls calls;
    qint64 perTenant;
    std::vector<double> ms;
};

PullReader readerOf(const Book& book)
{
    const CloudTenant& tenant = book.tenants[7];
    CloudTenant reader = tenant;
    reader.deviceId = QStringLiteral("reader");
    CloudCalls calls(book.process->address());
    reader.apiKey = calls.post(QStringLiteral("/api/mobile/v1/login"),
                               QJsonObject{{"deviceId", "reader"}, {"email", tenant.email}, {"password", tenant.password}})
                        .json()
                        .value(QLatin1String("data"))
                        .toObject()
                        .value(QLatin1String("apiKey"))
                        .toString();
    return {reader, calls, book.loaded / kTenants, {}};
}

// One pull page of 1,000 from a random cursor; false when refused.
bool pullOnce(PullReader& reader, QRandomGenerator& random, double* totalMs)
{
    const qint64 since
        = static_cast<qint64>(random.bounded(static_cast<quint32>(std::max<qint64>(1, reader.perTenant - 1000))));
    QElapsedTimer clock;
    clock.start();
    const CloudAnswer page = reader.calls.get(
        QStringLiteral("/api/mobile/v1/sync/pull?deviceId=reader&sinceChangeId=%1&limit=1000").arg(since),
        reader.device.headers());
    const double took = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    reader.ms.push_back(took);
    *totalMs += took;
    return page.status == 200 && page.json().value(QLatin1String("changes")).toArray().size() == 1000;
}

// Pulls from the short and the long log in turns (which goes first alternates), so that both
// meet the same load; the long log's p50 and p99 over the short one's say how flat a pull stays.
void BM_PullPage(benchmark::State& state)
{
    const Book& shortLog = book(state.range(0));
    const Book& longLog = book(state.range(1));
    PullReader shortReader = readerOf(shortLog);
    PullReader longReader = readerOf(longLog);
    QRandomGenerator random(7);
    bool longFirst = false;
    for (auto _ : state) {
        double ms = 0;
        bool answered = true;
        for (PullReader* reader : {longFirst ? &longReader : &shortReader, longFirst ? &shortReader : &longReader})
            answered = pullOnce(*reader, random, &ms) && answered;
        longFirst = !longFirst;
        if (!answered)
            state.SkipWithError("a pull was refused or short");
        state.SetIterationTime(ms / 1000.0);
    }
    for (PullReader* reader : {&shortReader, &longReader})
        std::sort(reader->ms.begin(), reader->ms.end());
    if (shortReader.ms.empty())
        return;
    state.counters["short_stored"] = static_cast<double>(shortLog.loaded);
    state.counters["long_stored"] = static_cast<double>(longLog.loaded);
    state.counters["short_p50_ms"] = at(shortReader.ms, 50);
    state.counters["short_p99_ms"] = at(shortReader.ms, 99);
    state.counters["long_p50_ms"] = at(longReader.ms, 50);
    state.counters["long_p99_ms"] = at(longReader.ms, 99);
    state.counters["ratio_p50"] = at(longReader.ms, 50) / at(shortReader.ms, 50);
    state.counters["ratio_p99"] = at(longReader.ms, 99) / at(shortReader.ms, 99);
    const auto [shortPages, shortMost] = pagesReadByAPull(shortLog, shortReader.device.tenantId.toUtf8(), shortReader.perTenant);
    const auto [longPages, longMost] = pagesReadByAPull(longLog, longReader.device.tenantId.toUtf8(), longReader.perTenant);
    state.counters["short_pages"] = shortPages;
    state.counters["short_pages_max"] = shortMost;
    state.counters["long_pages"] = longPages;
    state.counters["long_pages_max"] = longMost;
}

void BM_Push1000(benchmark::State& state)
{
    const Book& log = book(state.range(0));
    const CloudTenant& tenant = log.tenants[3];
    CloudCalls calls(log.process->address());
    std::vector<double> ms;
    const SettlingAlongside settling(log);
    for (auto _ : state) {
        const QByteArray body = QJsonDocument(QJsonObject{{"deviceId", tenant.deviceId}, {"ops", opsFor("p", 1000, ++opSerial)}})
                                    .toJson(QJsonDocument::Compact);
        QElapsedTimer clock;
        clock.start();
        const CloudAnswer answer = calls.post(QStringLiteral("/api/mobile/v1/sync/push"), body, tenant.headers());
        const double took = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (answer.status != 200)
            state.SkipWithError("a push was refused");
        ms.push_back(took);
        state.SetIterationTime(took / 1000.0);
    }
    state.counters["settled_meanwhile"] = static_cast<double>(settling.moved());
    percentiles(state, ms);
}

// 50 devices of 50 businesses, each pushing batches of 50 operations as fast as answered.
void BM_ConcurrentPushes(benchmark::State& state)
{
    const Book& log = book(state.range(0));
    constexpr int devices = 50;
    constexpr int pushesEach = 20;
    const SettlingAlongside settling(log);
    for (auto _ : state) {
        std::atomic<int> refused = 0;
        QElapsedTimer clock;
        clock.start();
        std::vector<std::thread> threads;
        for (int d = 0; d < devices; ++d)
            threads.emplace_back([&, d] {
                const CloudTenant& tenant = log.tenants[static_cast<size_t>(d)];
                CloudCalls calls(log.process->address());
                for (int i = 0; i < pushesEach; ++i) {
                    const QByteArray body
                        = QJsonDocument(QJsonObject{{"deviceId", tenant.deviceId}, {"ops", opsFor("c", 50, ++opSerial)}})
                              .toJson(QJsonDocument::Compact);
                    if (calls.post(QStringLiteral("/api/mobile/v1/sync/push"), body, tenant.headers()).status != 200)
                        ++refused;
                }
            });
        for (auto& thread : threads)
            thread.join();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["pushes_per_s"] = devices * pushesEach / seconds;
        if (refused > 0)
            state.SkipWithError("pushes were refused");
    }
}

qint64 storedTarget()
{
    const qint64 fromEnv = qEnvironmentVariableIntValue("KESTROVAN_CLOUD_BENCH_CHANGES");
    return fromEnv > 0 ? fromEnv : 1000000;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 target = storedTarget();
    benchmark::RegisterBenchmark("BM_PullPage", BM_PullPage)->Args({100000, target})->Iterations(2000)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Push1000", BM_Push1000)->Arg(target)->Iterations(100)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ConcurrentPushes", BM_ConcurrentPushes)->Arg(target)->Iterations(1)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    books.reset();
    return 0;
}
