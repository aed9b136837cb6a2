#include "ui/widgets/sync_status_badge.h"

#include "base/localization/translate.h"
#include "database/app_database.h"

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
    if (const auto existing = sets.value(db.get()).lock())
        return existing;
    std::shared_ptr<PendingSyncIds> created(new PendingSyncIds(db));
    sets.insert(db.get(), created);
    return created;
}

PendingSyncIds::PendingSyncIds(const std::shared_ptr<AppDatabase>& db)
{
    m_query = db->watch(
        {QStringLiteral("sync_records")},
        [](AppDatabase& database) {
            QSet<QString> ids;
            const SqlResult rows =
                database.customSelect(QStringLiteral("SELECT DISTINCT record_id FROM sync_records WHERE status = 'pending'"));
            for (const auto& row : rows.rows)
                ids.insert(row[0].toText());
            return ids;
        },
        [this](const QSet<QString>& ids) {
            if (ids == m_pending)
                return;
            m_pending = ids;
            emit changed();
        });
}

PendingSyncIds::~PendingSyncIds()
{
    if (m_query)
        m_query->cancel();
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
    setText(QStringLiteral("☁"));
    if (m_ids)
        connect(m_ids.get(), &PendingSyncIds::changed, this, &SyncStatusBadge::refresh);
    refresh();
}

void SyncStatusBadge::refresh()
{
    m_pending = m_ids && m_ids->isPending(m_recordId);
    setStyleSheet(m_pending ? QStringLiteral("color: #F59E0B;") : QStringLiteral("color: #10B981;"));
    setToolTip(m_pending ? kv::t(QStringLiteral("waitingToSync"), QStringLiteral("Waiting to sync"))
                         : kv::t(QStringLiteral("syncedToCloud"), QStringLiteral("Synced to cloud")));
}
