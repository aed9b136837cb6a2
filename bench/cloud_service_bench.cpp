// The cloud service on a throwaway PostgreSQL cluster: 100 businesses sharing one change log,
// a pull page of 1,000 (p50, p99 and the pages it reads) on a log of 10^5 changes and on a long
// one, measured in turns so that the machine's load falls on both alike; a push of 1,000
// operations (p50 and p99) and pushes per second from 50 devices at once on the long log, both
// with the log settled beside them. Beside every measurement a watcher polls what the database
// is doing (the settler, vacuum, a checkpoint, WAL written), and the slowest 1 % of samples are
// laid beside it. KESTROVAN_CLOUD_BENCH_CHANGES sets the long log's changes (default 10^6).
#include "change_settler.h"
#include "cloud/cloud_calls.h"
#include "cloud/cloud_cluster.h"
#include "pg.h"

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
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
    // KESTROVAN_CLOUD_BENCH_DURABLE=1: commits flushed and full pages written, as served.
    PgCluster cluster{qEnvironmentVariableIntValue("KESTROVAN_CLOUD_BENCH_DURABLE") == 1};
    std::map<qint64, std::unique_ptr<Book>> bySize;
};
std::unique_ptr<Books> books;

PgCluster& cluster()
{
    if (!books) {
        books = std::make_unique<Books>();
        if (!books->cluster.start())
            qFatal("%s", qPrintable(books->cluster.error()));
        PgConnection db(books->cluster.conninfo("postgres"));
        db.exec("ALTER SYSTEM SET log_checkpoints = on");
        db.exec("SELECT pg_reload_conf()");
    }
    return books->cluster;
}

std::atomic<qint64> opSerial = 0;

// The log as a running service leaves it: the settler moves each business's changes, in
// change-id order, one business after another, kChangesPerSettle of each a pass, so the settled
// part holds runs of kChangesPerSettle of each business in turn. The load writes that layout
// straight into the settled part (the keys kept as the rows go in, as the settler keeps them);
// moving 10^7 changes through the fresh part took a quarter of an hour. The settler's own work
// is measured beside the pushes below.
void load(Book& book, qint64 total)
{
    PgConnection db(book.conninfo);
    const qint64 perTenant = total / kTenants;
    QElapsedTimer clock;
    clock.start();
    constexpr qint64 passesAStatement = 20;
    for (qint64 from = 0; from < perTenant; from += passesAStatement * kChangesPerSettle) {
        const qint64 to = std::min(perTenant, from + passesAStatement * kChangesPerSettle);
        db.exec("INSERT INTO changes_settled (tenant_id, change_id, device_id, op_id, table_name, op, record_id, payload, "
                "settled) SELECT t.id, n, 'loader', 'load-' || n, 'sales_invoices', 'update', 'rec-' || n, "
                "'{\"id\":\"rec-' || n || '\",\"invoice_number\":\"INV-' || n || '\",\"total\":1234.56,"
                "\"customer_id\":\"cust-00017\",\"notes\":\"a line of text that a sale might carry\"}', true "
                "FROM tenants t, generate_series($1::bigint + 1, $2::bigint) AS n ORDER BY (n - 1) / $3::bigint, t.id, n",
                {QByteArray::number(from), QByteArray::number(to), QByteArray::number(kChangesPerSettle)});
    }
    db.exec("UPDATE tenants SET last_change_id = $1::bigint", {QByteArray::number(perTenant)});
    // A served log is vacuumed and on disk; a pull straight after the bulk load would instead
    // set every row's hint bits and queue behind gigabytes of unwritten pages.
    db.exec("VACUUM (FREEZE, ANALYZE) changes");
    db.exec("CHECKPOINT");
    ::sync();
    book.loaded = perTenant * kTenants;
    qInfo("loaded %lld changes in %.1f s", static_cast<long long>(book.loaded), static_cast<double>(clock.elapsed()) / 1000.0);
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

using Clock = std::chrono::steady_clock;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0.0;
}

// What ran in the database during one sample.
struct Beside {
    bool settling = false;
    bool vacuuming = false;
    bool checkpointing = false;
    qint64 walBytes = 0;
};

// Polls the database's activity every few milliseconds on a connection of its own: the settler
// at work, a vacuum (autovacuum's or another's), the checkpointer writing, and the WAL the whole
// cluster wrote.
class ActivityWatch {
public:
    explicit ActivityWatch(const QByteArray& conninfo)
        : m_thread([this, conninfo] {
            PgConnection db(conninfo + " application_name=bench_watch");
            while (!m_stop) {
                const PgResult now = db.exec(
                    "SELECT coalesce(bool_or(backend_type = 'client backend' AND state <> 'idle' "
                    "AND (query LIKE '%changes_settled%' OR query LIKE '%FOR KEY SHARE%')), false), "
                    "coalesce(bool_or(backend_type = 'autovacuum worker' OR (state = 'active' AND query ILIKE 'vacuum%')), false), "
                    "coalesce(bool_or(backend_type = 'checkpointer' AND wait_event IS DISTINCT FROM 'CheckpointerMain'), false), "
                    "pg_current_wal_lsn() - '0/0'::pg_lsn FROM pg_stat_activity "
                    "WHERE application_name <> 'bench_watch' AND (datname = current_database() OR datname IS NULL)");
                const Moment moment{nowNs(), now.boolean(0, 0), now.boolean(0, 1), now.boolean(0, 2),
                                    static_cast<qint64>(now.bytes(0, 3).toDouble())};
                {
                    const std::lock_guard lock(m_mutex);
                    m_moments.push_back(moment);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    {
    }
    ~ActivityWatch()
    {
        m_stop = true;
        m_thread.join();
    }

    // What was seen from the last poll before the sample to the first after it.
    Beside during(qint64 from, qint64 to) const
    {
        const std::lock_guard lock(m_mutex);
        Beside seen;
        const auto first = std::upper_bound(m_moments.begin(), m_moments.end(), from,
                                             [](qint64 at, const Moment& m) { return at < m.at; });
        auto begin = first == m_moments.begin() ? first : first - 1;
        auto end = std::lower_bound(m_moments.begin(), m_moments.end(), to, [](const Moment& m, qint64 at) { return m.at < at; });
        if (end != m_moments.end())
            ++end;
        if (begin == end)
            return seen;
        for (auto it = begin; it != end; ++it) {
            seen.settling = seen.settling || it->settling;
            seen.vacuuming = seen.vacuuming || it->vacuuming;
            seen.checkpointing = seen.checkpointing || it->checkpointing;
        }
        seen.walBytes = (end - 1)->walBytes - begin->walBytes;
        return seen;
    }

private:
    struct Moment {
        qint64 at;
        bool settling;
        bool vacuuming;
        bool checkpointing;
        qint64 walBytes;
    };
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    std::vector<Moment> m_moments;
    std::thread m_thread;
};

// One timed call: its span on the steady clock and its length.
struct Sample {
    qint64 from;
    qint64 to;
    double ms() const { return static_cast<double>(to - from) / 1e6; }
};

// The samples' p50 and p99 as counters, and the slowest 1 % laid beside what ran meanwhile:
// each logged, and the share of them that met the settler, a vacuum or a checkpoint beside the
// share of all samples that did.
void report(benchmark::State& state, const char* what, const std::string& prefix, const std::vector<Sample>& samples,
            const ActivityWatch& watch)
{
    if (samples.empty())
        return;
    std::vector<double> ms;
    for (const Sample& sample : samples)
        ms.push_back(sample.ms());
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters[prefix + "p50_ms"] = sorted[sorted.size() / 2];
    state.counters[prefix + "p99_ms"] = p99;
    struct Share {
        double settling = 0, vacuuming = 0, checkpointing = 0, walMb = 0, count = 0;
        void add(const Beside& b)
        {
            settling += b.settling;
            vacuuming += b.vacuuming;
            checkpointing += b.checkpointing;
            walMb += static_cast<double>(b.walBytes) / 1e6;
            ++count;
        }
    } all, slow;
    for (const Sample& sample : samples) {
        const Beside beside = watch.during(sample.from, sample.to);
        all.add(beside);
        if (sample.ms() < p99)
            continue;
        slow.add(beside);
        qInfo("slow %s %.1f ms:%s%s%s WAL %.1f MB", what, sample.ms(), beside.settling ? " settler" : "",
              beside.vacuuming ? " vacuum" : "", beside.checkpointing ? " checkpoint" : "",
              static_cast<double>(beside.walBytes) / 1e6);
    }
    qInfo("%s: the slowest 1 %% (%.0f) met the settler %.0f %%, a vacuum %.0f %%, a checkpoint %.0f %%, %.2f MB of WAL "
          "each; all %.0f samples %.0f %%, %.0f %%, %.0f %%, %.2f MB; load %.1f",
          what, slow.count, 100 * slow.settling / slow.count, 100 * slow.vacuuming / slow.count,
          100 * slow.checkpointing / slow.count, slow.walMb / slow.count, all.count, 100 * all.settling / all.count,
          100 * all.vacuuming / all.count, 100 * all.checkpointing / all.count, all.walMb / all.count, loadAverage());
    state.counters[prefix + "slow_settler_pct"] = 100 * slow.settling / slow.count;
    state.counters[prefix + "slow_vacuum_pct"] = 100 * slow.vacuuming / slow.count;
    state.counters[prefix + "slow_checkpoint_pct"] = 100 * slow.checkpointing / slow.count;
}

// The service's pull statement, for its plan and the pages it reads.
constexpr char kPullStatement[]
    = "SELECT t.last_change_id, c.change_id, c.table_name, c.op, c.record_id, c.payload FROM tenants t "
      "LEFT JOIN LATERAL (SELECT change_id, table_name, op, record_id, payload FROM changes WHERE tenant_id = $1 "
      "AND change_id > $2::bigint AND device_id <> 'reader' ORDER BY change_id LIMIT 1001) c ON true "
      "WHERE t.id = $1 ORDER BY c.change_id";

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
    std::vector<Sample> samples;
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
    const qint64 from = nowNs();
    const CloudAnswer page = reader.calls.get(
        QStringLiteral("/api/mobile/v1/sync/pull?deviceId=reader&sinceChangeId=%1&limit=1000").arg(since),
        reader.device.headers());
    reader.samples.push_back({from, nowNs()});
    *totalMs += reader.samples.back().ms();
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
    const ActivityWatch shortWatch(shortLog.conninfo);
    const ActivityWatch longWatch(longLog.conninfo);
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
    if (shortReader.samples.empty())
        return;
    state.counters["short_stored"] = static_cast<double>(shortLog.loaded);
    state.counters["long_stored"] = static_cast<double>(longLog.loaded);
    report(state, "pull of the short log", "short_", shortReader.samples, shortWatch);
    report(state, "pull of the long log", "long_", longReader.samples, longWatch);
    state.counters["ratio_p50"] = state.counters["long_p50_ms"] / state.counters["short_p50_ms"];
    state.counters["ratio_p99"] = state.counters["long_p99_ms"] / state.counters["short_p99_ms"];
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
    std::vector<Sample> samples;
    const ActivityWatch watch(log.conninfo);
    const SettlingAlongside settling(log);
    for (auto _ : state) {
        const QByteArray body = QJsonDocument(QJsonObject{{"deviceId", tenant.deviceId}, {"ops", opsFor("p", 1000, ++opSerial)}})
                                    .toJson(QJsonDocument::Compact);
        const qint64 from = nowNs();
        const CloudAnswer answer = calls.post(QStringLiteral("/api/mobile/v1/sync/push"), body, tenant.headers());
        samples.push_back({from, nowNs()});
        if (answer.status != 200)
            state.SkipWithError("a push was refused");
        state.SetIterationTime(samples.back().ms() / 1000.0);
    }
    state.counters["settled_meanwhile"] = static_cast<double>(settling.moved());
    report(state, "push of 1,000", "", samples, watch);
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
    benchmark::RegisterBenchmark("BM_PullPage", BM_PullPage)->Args({100000, target})->Iterations(4000)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Push1000", BM_Push1000)->Arg(target)->Iterations(1000)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ConcurrentPushes", BM_ConcurrentPushes)->Arg(target)->Iterations(1)->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (books) {
        // Each checkpoint's own account of its writes, to lay beside the slow samples.
        QFile log(books->cluster.logPath());
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray& line : log.readAll().split('\n'))
                if (line.contains("checkpoint complete"))
                    qInfo("%s", line.constData());
    }
    books.reset();
    return 0;
}
