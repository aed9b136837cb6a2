#include "change_settler.h"

#include "pg.h"

#include "base/log.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Held for the whole pass, so that instances sharing one database settle one at a time.
constexpr char kSettleLock[] = "7290332";

constexpr std::chrono::milliseconds kPauseBetweenBatches{5};

} // namespace

SettleRun settleChanges(PgConnection& db, int olderThanSeconds, int batchRows)
{
    SettleRun run;
    if (!db.exec("SELECT pg_try_advisory_lock($1::bigint)", {QByteArray(kSettleLock)}).boolean(0, 0))
        return run;
    run.ran = true;
    const QByteArray age = QByteArray::number(olderThanSeconds);
    const QByteArray batch = QByteArray::number(batchRows);
    try {
        // One probe of the fresh part's key per business: its oldest change comes first.
        const PgResult tenants = db.exec(
            "SELECT t.id FROM tenants t WHERE EXISTS (SELECT 1 FROM changes_fresh c WHERE c.tenant_id = t.id "
            "AND c.received_at <= now() - make_interval(secs => $1::int))",
            {age});
        for (int row = 0; row < tenants.rows(); ++row) {
            const QByteArray tenant = tenants.bytes(row, 0);
            for (;;) {
                const qint64 moved = db.transaction([&] {
                    // A wipe of this business waits (a wipe's snapshot would miss a change moved
                    // meanwhile); pushes do not: their update lock leaves key-share locks be, and
                    // they only add changes the move does not see. Pulls read one snapshot and see
                    // each change once, before or after the move.
                    db.exec("SELECT 1 FROM tenants WHERE id = $1 FOR KEY SHARE", {tenant});
                    return static_cast<qint64>(
                        db.exec("WITH picked AS (SELECT change_id FROM changes_fresh WHERE tenant_id = $1 "
                                "AND received_at <= now() - make_interval(secs => $2::int) ORDER BY change_id LIMIT $3::int), "
                                "moved AS (DELETE FROM changes_fresh c USING picked p WHERE c.tenant_id = $1 "
                                "AND c.change_id = p.change_id RETURNING c.*) "
                                "INSERT INTO changes_settled (tenant_id, change_id, device_id, op_id, table_name, op, "
                                "record_id, payload, received_at, settled) SELECT tenant_id, change_id, device_id, op_id, "
                                "table_name, op, record_id, payload, received_at, true FROM moved ORDER BY change_id RETURNING 1",
                                {tenant, age, batch})
                            .rows());
                });
                run.moved += moved;
                if (moved < batchRows)
                    break;
                // A wipe waiting for the business's row is woken by the commit; without a pause
                // the next batch's lock can come first, and again, the wipe waiting on the backlog.
                std::this_thread::sleep_for(kPauseBetweenBatches);
            }
        }
    } catch (...) {
        if (db.healthy())
            db.exec("SELECT pg_advisory_unlock($1::bigint)", {QByteArray(kSettleLock)});
        throw;
    }
    db.exec("SELECT pg_advisory_unlock($1::bigint)", {QByteArray(kSettleLock)});
    return run;
}

ChangeSettler::ChangeSettler(QByteArray conninfo, int intervalSeconds, int olderThanSeconds)
    : m_conninfo(std::move(conninfo))
    , m_intervalSeconds(intervalSeconds)
    , m_olderThanSeconds(olderThanSeconds)
    , m_thread([this] { run(); })
{
}

ChangeSettler::~ChangeSettler()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ChangeSettler::run()
{
    std::unique_ptr<PgConnection> db;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_for(lock, std::chrono::seconds(m_intervalSeconds), [this] { return m_stopping; }))
                return;
        }
        try {
            if (!db || !db->healthy())
                db = std::make_unique<PgConnection>(m_conninfo);
            const SettleRun run = settleChanges(*db, m_olderThanSeconds);
            if (run.moved > 0)
                logDebug("Cloud", QStringLiteral("settled %1 changes").arg(run.moved));
        } catch (const PgError& error) {
            db.reset();
            logWarning("Cloud", QStringLiteral("settling the change log failed: ") + QString::fromUtf8(error.what()).trimmed());
        }
    }
}
