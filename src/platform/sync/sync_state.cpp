/*
 * Turns a worker report, whose status and failure are plain words, into the typed state the
 * interface holds, and reads that state back as one tone and one line of text. withReport() does
 * the parsing, syncTone() ranks the fields into a tone, and syncHeadline() words that tone with
 * the help of syncStateDetail(). SyncStateHolder keeps the current state and signals only real
 * changes, so a repeated report wakes no control.
 */
#include "platform/sync/sync_state.h"

#include "base/localization/translate.h"

namespace {

// A text of the catalogue, or of the caller's own translation when it gives one.
QString say(const TranslateFunction& translate, const char* key, const char* english)
{
    // A caller's own function gets the key alone; the English text goes only to the catalogue
    // call.
    const QString name = QString::fromLatin1(key);
    return translate ? translate(name) : kv::t(name, QString::fromUtf8(english));
}

} // namespace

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

QString syncStateDetail(const SyncState& state, const TranslateFunction& translate)
{
    if (state.status == SyncStatus::unlinked)
        return say(translate, "notLinkedToCloud", "Not linked to the cloud");
    // An error without a known reason gives no detail; syncHeadline() then falls back to "Sync
    // error".
    if (state.status != SyncStatus::error || !state.failure)
        return {};
    switch (*state.failure) {
    case SyncFailure::offline:
        return say(translate, "syncFailedOffline", "Sync failed: the cloud service could not be reached; will retry");
    case SyncFailure::disabled:
        return say(translate, "syncFailedDisabled", "Sync failed: this device is disabled in the cloud");
    case SyncFailure::refused:
        return say(translate, "syncFailedRefused", "Sync failed: the cloud service refused it");
    case SyncFailure::signedOut:
        return say(translate, "syncFailedSignedOut", "Sync failed: signed out of the cloud");
    }
    return {};
}

// The status decides first, and only idle goes on to the count and the time. A failed sync with 5
// changes pending therefore reads as failed, not as waiting.
SyncTone syncTone(const SyncState& state)
{
    switch (state.status) {
    case SyncStatus::unlinked:
        return SyncTone::unlinked;
    case SyncStatus::syncing:
        return SyncTone::syncing;
    case SyncStatus::error:
        return SyncTone::failed;
    case SyncStatus::idle:
        break;
    }
    // Pending changes outrank an earlier success: idle with 3 pending and a last sync time is
    // still waiting.
    if (state.pendingCount > 0)
        return SyncTone::waiting;
    return state.lastSyncAt ? SyncTone::synced : SyncTone::notYet;
}

QString syncHeadline(const SyncState& state, const TranslateFunction& translate)
{
    switch (syncTone(state)) {
    case SyncTone::unlinked:
    case SyncTone::failed: {
        const QString detail = syncStateDetail(state, translate);
        return detail.isEmpty() ? say(translate, "syncError", "Sync error") : detail;
    }
    case SyncTone::syncing:
        return say(translate, "syncing", "Syncing…");
    case SyncTone::waiting:
        // The number goes in after translation, so a translated text has to keep "{count}" as it
        // is: with 3 pending, "{count} pending" becomes "3 pending".
        return say(translate, "countPending", "{count} pending")
            .replace(QStringLiteral("{count}"), QString::number(state.pendingCount));
    case SyncTone::synced:
        return say(translate, "synced", "Synced");
    case SyncTone::notYet:
        return say(translate, "notSynced", "Not synced");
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
    // Built from a fresh state, not from a copy, so an old failure or message cannot outlive the
    // report that replaces it.
    SyncState next;
    if (report.status == QLatin1String("syncing"))
        next.status = SyncStatus::syncing;
    else if (report.status == QLatin1String("error"))
        next.status = SyncStatus::error;
    else if (report.status == QLatin1String("unlinked"))
        next.status = SyncStatus::unlinked;
    else
        next.status = SyncStatus::idle;
    // The reason is read only under the error status, and a word not listed here counts as
    // refused.
    if (next.status == SyncStatus::error && report.failure) {
        if (*report.failure == QLatin1String("offline"))
            next.failure = SyncFailure::offline;
        else if (*report.failure == QLatin1String("signedOut"))
            next.failure = SyncFailure::signedOut;
        else if (*report.failure == QLatin1String("disabled"))
            next.failure = SyncFailure::disabled;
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
    // Stored before the signal, so a slot that calls state() already finds the new value.
    m_state = state;
    emit stateChanged(m_state);
}
