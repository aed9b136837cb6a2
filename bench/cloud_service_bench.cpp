// The cloud service on a throwaway PostgreSQL cluster: 100 businesses sharing one change log,
// a pull page of 1,000 (p50, p99 and the pages it reads) and a push of 1,000 operations (p50 and
// p99), and pushes per second from 50 devices at once, both pushes with the log settled beside
// them. KESTROVAN_CLOUD_BENCH_CHANGES sets the changes stored (default 10^6).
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
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kTenants = 100;

struct Service {
    PgCluster cluster;
    QByteArray conninfo;
    std::unique_ptr<CloudServiceProcess> process;
    std::vector<CloudTenant> tenants;
    qint64 loaded = 0;
    std::atomic<qint64> opSerial = 0;
};

Service& service()
{
    static Service* made = [] {
        auto* s = new Service;
        if (!s->cluster.start())
            qFatal("%s", qPrintable(s->cluster.error()));
        s->conninfo = s->cluster.conninfo(s->cluster.createDatabase());
        s->process = std::make_unique<CloudServiceProcess>(s->conninfo);
        if (!s->process->start({QStringLiteral("--threads"), QStringLiteral("16")}))
            qFatal("the service did not start");
        CloudCalls calls(s->process->address());
        for (int i = 0; i < kTenants; ++i)
            s->tenants.push_back(registerTenant(calls, QStringLiteral("bench%1@cloud.test").arg(i)));
        return s;
    }();
    return *made;
}

// Changes written straight into the log, spread evenly over the businesses.
void ensureLoaded(qint64 total)
{
    Service& s = service();
    if (s.loaded >= total)
        return;
    PgConnection db(s.conninfo);
    const qint64 perTenantFrom = s.loaded / kTenants;
    const qint64 perTenantTo = total / kTenants;
    QElapsedTimer clock;
    clock.start();
    db.exec("INSERT INTO changes (tenant_id, change_id, device_id, op_id, table_name, op, record_id, payload) "
            "SELECT t.id, n, 'loader', 'load-' || n, 'sales_invoices', 'update', 'rec-' || n, "
            "'{\"id\":\"rec-' || n || '\",\"invoice_number\":\"INV-' || n || '\",\"total\":1234.56,"
            "\"customer_id\":\"cust-00017\",\"notes\":\"a line of text that a sale might carry\"}' "
            "FROM tenants t, generate_series($1::bigint + 1, $2::bigint) AS n",
            {QByteArray::number(perTenantFrom), QByteArray::number(perTenantTo)});
    db.exec("UPDATE tenants SET last_change_id = (SELECT max(change_id) FROM changes c WHERE c.tenant_id = tenants.id)");
    const double loadSeconds = static_cast<double>(clock.restart()) / 1000.0;
    // The service settles its log as it runs; a log this long has been settled all along. The
    // service's own pass may have begun on the loaded rows: this one follows it.
    SettleRun settled = settleChanges(db, 0, 20000);
    while (!settled.ran) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        settled = settleChanges(db, 0, 20000);
    }
    const double settleSeconds = static_cast<double>(clock.restart()) / 1000.0;
    // A served log is vacuumed and on disk; a pull straight after the bulk load would instead
    // set every row's hint bits and queue behind gigabytes of unwritten pages.
    db.exec("VACUUM (FREEZE, ANALYZE) changes");
    db.exec("CHECKPOINT");
    ::sync();
    s.loaded = perTenantTo * kTenants;
    const qint64 unsettled = db.exec("SELECT count(*) FROM changes WHERE NOT settled").integer(0, 0);
    qInfo("loaded %lld changes in %.1f s, settled in %.1f s (%lld by this pass, %lld left unsettled), vacuumed in %.1f s",
          static_cast<long long>(s.loaded), loadSeconds, settleSeconds, static_cast<long long>(settled.moved),
          static_cast<long long>(unsettled), static_cast<double>(clock.elapsed()) / 1000.0);
}

// The service's own settling pass, run over and over beside a measurement, as it runs beside
// a running service's pushes.
class SettlingAlongside {
public:
    SettlingAlongside()
        : m_thread([this] {
            PgConnection db(service().conninfo);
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

// The heap and index pages one pull page reads, from the statement's own plan.
double pagesReadByAPull(const QByteArray& tenantId, qint64 since)
{
    PgConnection db(service().conninfo);
    const QByteArray plan
        = db.exec("EXPLAIN (ANALYZE, BUFFERS, FORMAT JSON) SELECT change_id, table_name, op, record_id, "
                  "payload FROM changes WHERE tenant_id = $1 AND change_id > $2::bigint AND device_id <> 'reader' "
                  "ORDER BY change_id LIMIT 1001",
                  {tenantId, QByteArray::number(since)})
              .bytes(0, 0);
    const QJsonObject top = QJsonDocument::fromJson(plan).array().at(0).toObject().value(QLatin1String("Plan")).toObject();
    return top.value(QLatin1String("Shared Hit Blocks")).toDouble() + top.value(QLatin1String("Shared Read Blocks")).toDouble();
}

void percentiles(benchmark::State& state, std::vector<double>& ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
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

void BM_PullPage(benchmark::State& state)
{
    ensureLoaded(state.range(0));
    Service& s = service();
    const CloudTenant& tenant = s.tenants[7];
    CloudTenant reader = tenant;
    reader.deviceId = QStringLiteral("reader");
    CloudCalls calls(s.process->address());
    reader.apiKey = calls.post(QStringLiteral("/api/mobile/v1/login"),
                               QJsonObject{{"deviceId", "reader"}, {"email", tenant.email}, {"password", tenant.password}})
                        .json()
                        .value(QLatin1String("data"))
                        .toObject()
                        .value(QLatin1String("apiKey"))
                        .toString();
    const qint64 perTenant = s.loaded / kTenants;
    QRandomGenerator random(7);
    std::vector<double> ms;
    for (auto _ : state) {
        const qint64 since = static_cast<qint64>(random.bounded(static_cast<quint32>(std::max<qint64>(1, perTenant - 1000))));
        QElapsedTimer clock;
        clock.start();
        const CloudAnswer page = calls.get(
            QStringLiteral("/api/mobile/v1/sync/pull?deviceId=reader&sinceChangeId=%1&limit=1000").arg(since), reader.headers());
        const double took = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (page.status != 200)
            state.SkipWithError("a pull was refused");
        ms.push_back(took);
        state.SetIterationTime(took / 1000.0);
    }
    state.counters["stored"] = static_cast<double>(s.loaded);
    state.counters["pages_per_pull"] = pagesReadByAPull(tenant.tenantId.toUtf8(), perTenant / 2);
    percentiles(state, ms);
}

void BM_Push1000(benchmark::State& state)
{
    ensureLoaded(state.range(0));
    Service& s = service();
    const CloudTenant& tenant = s.tenants[3];
    CloudCalls calls(s.process->address());
    std::vector<double> ms;
    const SettlingAlongside settling;
    for (auto _ : state) {
        const QByteArray body = QJsonDocument(QJsonObject{{"deviceId", tenant.deviceId}, {"ops", opsFor("p", 1000, ++s.opSerial)}})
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
    ensureLoaded(state.range(0));
    Service& s = service();
    constexpr int devices = 50;
    constexpr int pushesEach = 20;
    const SettlingAlongside settling;
    for (auto _ : state) {
        std::atomic<int> refused = 0;
        QElapsedTimer clock;
        clock.start();
        std::vector<std::thread> threads;
        for (int d = 0; d < devices; ++d)
            threads.emplace_back([&, d] {
                const CloudTenant& tenant = s.tenants[static_cast<size_t>(d)];
                CloudCalls calls(s.process->address());
                for (int i = 0; i < pushesEach; ++i) {
                    const QByteArray body
                        = QJsonDocument(QJsonObject{{"deviceId", tenant.deviceId}, {"ops", opsFor("c", 50, ++s.opSerial)}})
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
    benchmark::RegisterBenchmark("BM_PullPage", BM_PullPage)->Arg(100000)->Arg(target)->Iterations(200)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Push1000", BM_Push1000)->Arg(target)->Iterations(100)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ConcurrentPushes", BM_ConcurrentPushes)->Arg(target)->Iterations(1)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
