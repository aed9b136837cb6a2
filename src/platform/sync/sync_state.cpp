#include "platform/sync/sync_state.h"

#include "base/localization/translate.h"

QString toString(SyncStatus status)
{
    switch (status) {
    case SyncStatus::idle:
        return QStringLiteral("SyncStatus.idle");
    case SyncStatus::syncing:
        return QStringLiteral("SyncStatus.syncing");
    case SyncStatus::error:
        return QStringLiteral("SyncStatus.error");
    case SyncStatus::unlinked:
        return QStringLiteral("SyncStatus.unlinked");
    }
    return {};
}

QString syncStateDetail(const SyncState& state)
{
    if (state.status == SyncStatus::unlinked)
        return kv::t(QStringLiteral("notLinkedToCloud"), QStringLiteral("Not linked to the cloud"));
    if (state.status != SyncStatus::error || !state.failure)
        return {};
    switch (*state.failure) {
    case SyncFailure::offline:
        return kv::t(QStringLiteral("syncFailedOffline"), QStringLiteral("Sync failed: no connection to the cloud"));
    case SyncFailure::refused:
        return kv::t(QStringLiteral("syncFailedRefused"), QStringLiteral("Sync failed: the cloud service refused it"));
    case SyncFailure::signedOut:
        return kv::t(QStringLiteral("syncFailedSignedOut"), QStringLiteral("Sync failed: signed out of the cloud"));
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
    else if (report.status == QLatin1String("unlinked"))
        next.status = SyncStatus::unlinked;
    else
        next.status = SyncStatus::idle;
    if (next.status == SyncStatus::error && report.failure) {
        if (*report.failure == QLatin1String("offline"))
            next.failure = SyncFailure::offline;
        else if (*report.failure == QLatin1String("signedOut"))
            next.failure = SyncFailure::signedOut;
        else
            next.failure = SyncFailure::refused;
    }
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
