#include "platform/sync/sync_state.h"

QString toString(SyncStatus status)
{
    switch (status) {
    case SyncStatus::idle:
        return QStringLiteral("SyncStatus.idle");
    case SyncStatus::syncing:
        return QStringLiteral("SyncStatus.syncing");
    case SyncStatus::error:
        return QStringLiteral("SyncStatus.error");
    }
    return {};
}

SyncState SyncState::copyWith(SyncStatus newStatus, std::optional<QString> newMessage) const
{
    SyncState next = *this;
    next.status = newStatus;
    next.message = std::move(newMessage);
    return next;
}

SyncState SyncState::withReport(const SyncStateSnapshot& report) const
{
    SyncState next;
    if (report.status == QLatin1String("syncing"))
        next.status = SyncStatus::syncing;
    else if (report.status == QLatin1String("error"))
        next.status = SyncStatus::error;
    else
        next.status = SyncStatus::idle;
    next.message = report.message;
    next.lastSyncAt
        = report.lastSyncMillis ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(*report.lastSyncMillis)) : lastSyncAt;
    next.pendingCount = report.pendingCount;
    next.restoredCount = report.restoredCount;
    next.criticalReady = report.criticalReady;
    return next;
}

SyncStateHolder::SyncStateHolder(QObject* parent)
    : QObject(parent)
{
}

void SyncStateHolder::setState(const SyncState& state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(m_state);
}
