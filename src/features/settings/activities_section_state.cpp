/*
 * Small functions that turn a sync moment, a status and a count of waiting changes into display
 * text or a yes or no, keeping nothing between calls.
 */
#include "features/settings/activities_section_state.h"

#include "base/localization/translate.h"

QString syncMomentText(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    const QDate day = local.date();
    const QTime time = local.time();
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString lastSyncText(const std::optional<QDateTime>& lastSyncAt)
{
    // A missing moment and an invalid one read the same, so a broken date is not printed.
    if (!lastSyncAt || !lastSyncAt->isValid())
        return kv::t(QStringLiteral("never"));
    return syncMomentText(*lastSyncAt);
}

bool syncNowEnabled(const SyncState& state)
{
    return state.status != SyncStatus::syncing && state.status != SyncStatus::unlinked;
}

QString pendingSyncText(int pendingCount)
{
    // A negative count is treated like zero, which gives the caller an empty text.
    if (pendingCount <= 0)
        return QString();
    QString text = kv::t(QStringLiteral("operationsPendingSync"));
    text.replace(QStringLiteral("{count}"), QString::number(pendingCount));
    return text;
}
