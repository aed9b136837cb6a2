/*
 * Shares one set of unsynced record ids per open database among the badges that show them. A badge
 * gets the set from PendingSyncIds::of and holds it by shared_ptr, while the static map holds only
 * weak pointers, so the set and its live query end with the last holder. Query results replace the
 * two id sets and emit changed, on which each badge works out its state and icon anew.
 */
#include "ui/widgets/sync_status_badge.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "platform/business_files/active_account.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/manual_sync_button.h"

#include <QHash>

namespace {

QHash<const AppDatabase*, std::weak_ptr<PendingSyncIds>>& sharedSets()
{
    static QHash<const AppDatabase*, std::weak_ptr<PendingSyncIds>> sets;
    return sets;
}

} // namespace

std::shared_ptr<PendingSyncIds> PendingSyncIds::of(const std::shared_ptr<AppDatabase>& db)
{
    if (!db)
        return {};
    auto& sets = sharedSets();
    // A set that has forgotten its database is not handed out again, even while old badges still
    // hold it: the key is only an address, which a later database may be given too.
    if (const auto existing = sets.value(db.get()).lock(); existing && existing->m_db)
        return existing;
    std::shared_ptr<PendingSyncIds> created(new PendingSyncIds(db));
    sets.insert(db.get(), created);
    return created;
}

PendingSyncIds::PendingSyncIds(const std::shared_ptr<AppDatabase>& db)
    : m_db(db.get())
{
    // Pending wins: a record whose later edit waits again is not shown as failed.
    m_query = db->watch(
        {QStringLiteral("sync_records")},
        [](AppDatabase& database) {
            std::pair<QSet<QString>, QSet<QString>> ids;
            // One row comes back per record id, and the comparison counts as 1 or 0. A record with
            // a failed and a pending row has a maximum of 1 and goes into first; one with failed
            // rows only has 0 and goes into second.
            const SqlResult rows
                = database.customSelect(QStringLiteral("SELECT record_id, MAX(status = 'pending') FROM sync_records "
                                                       "WHERE status IN ('pending', 'failed') GROUP BY record_id"));
            for (const auto& row : rows.rows)
                (row[1].toInt() ? ids.first : ids.second).insert(row[0].toText());
            return ids;
        },
        [this](const std::pair<QSet<QString>, QSet<QString>>& ids) {
            // A change to the table can leave both sets as they were; the badges are not redrawn
            // then.
            if (ids.first == m_pending && ids.second == m_failed)
                return;
            m_pending = ids.first;
            m_failed = ids.second;
            emit changed();
        },
        [this](std::exception_ptr) {
            // A failed read shows every record as synced rather than keeping a stale mark.
            if (m_pending.isEmpty() && m_failed.isEmpty())
                return;
            m_pending.clear();
            m_failed.clear();
            emit changed();
        });
    // Only addresses are compared here: the set does not own the database and does not read
    // through m_db.
    connect(&ActiveAccount::generation(), &StateNode::changed, this, [this] {
        if (ActiveAccount::db().get() != m_db)
            forget();
    });
}

void PendingSyncIds::forget()
{
    if (m_query)
        m_query->cancel();
    m_query.reset();
    // With m_db null, of() builds a new set instead of returning this one.
    m_db = nullptr;
    if (m_pending.isEmpty() && m_failed.isEmpty())
        return;
    m_pending.clear();
    m_failed.clear();
    emit changed();
}

PendingSyncIds::~PendingSyncIds()
{
    if (m_query)
        m_query->cancel();
    // The last shared_ptr is already gone when this runs, so the set's own entry counts as expired
    // and is erased. An entry that of() has since replaced with a newer set is still alive and
    // stays.
    auto& sets = sharedSets();
    for (auto it = sets.begin(); it != sets.end();) {
        if (it->expired())
            it = sets.erase(it);
        else
            ++it;
    }
}

SyncStatusBadge::SyncStatusBadge(const std::shared_ptr<AppDatabase>& db, QString recordId, QWidget* parent)
    : QLabel(parent)
    , m_recordId(std::move(recordId))
    , m_ids(PendingSyncIds::of(db))
{
    setObjectName(QStringLiteral("syncBadge"));
    setFixedSize(iconSize, iconSize);
    // Without a database there is no set to listen to, and the badge stays at synced.
    if (m_ids)
        connect(m_ids.get(), &PendingSyncIds::changed, this, &SyncStatusBadge::refresh);
    refresh();
}

QColor SyncStatusBadge::colour() const
{
    switch (m_state) {
    case RecordSyncState::pending:
        return QColor::fromRgba(syncAmber);
    case RecordSyncState::failed:
        return QColor::fromRgba(syncRed);
    case RecordSyncState::synced:
        break;
    }
    return QColor::fromRgba(syncGreen);
}

void SyncStatusBadge::refresh()
{
    m_state = !m_ids                   ? RecordSyncState::synced
        : m_ids->isPending(m_recordId) ? RecordSyncState::pending
        : m_ids->isFailed(m_recordId)  ? RecordSyncState::failed
                                       : RecordSyncState::synced;
    const QColor tint = colour();
    switch (m_state) {
    case RecordSyncState::pending:
        setPixmap(cloudUploadIcon(tint, iconSize).pixmap(iconSize, iconSize));
        setToolTip(kv::t(QStringLiteral("waitingToSync"), QStringLiteral("Waiting to sync")));
        break;
    case RecordSyncState::failed:
        setPixmap(syncProblemIcon(tint, iconSize).pixmap(iconSize, iconSize));
        setToolTip(kv::t(QStringLiteral("recordSyncFailed"), QStringLiteral("Sync failed")));
        break;
    case RecordSyncState::synced:
        setPixmap(cloudDoneIcon(tint, iconSize).pixmap(iconSize, iconSize));
        setToolTip(kv::t(QStringLiteral("syncedToCloud"), QStringLiteral("Synced to cloud")));
        break;
    }
}
