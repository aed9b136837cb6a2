#pragma once

#include "base/reference_labels.h"
#include "platform/sync/sync_messages.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

// What the sync worker last reported, as the interface shows it.
// unlinked: the business belongs to no cloud account and is never synced.
enum class SyncStatus { idle, syncing, error, unlinked };

// Why a sync failed, as the worker tells it. offline: the service could not be reached (no
// network, a time-out, the service down or overloaded), retried by itself; refused: the service
// turned the request down; signedOut: the device key is no longer taken; disabled: this device
// was switched off on the service.
enum class SyncFailure { offline, refused, signedOut, disabled };

// "SyncStatus." followed by the value's name.
QString toString(SyncStatus status);


struct SyncState {
    SyncStatus status = SyncStatus::idle;
    std::optional<QString> message;
    std::optional<QDateTime> lastSyncAt; // local time
    int pendingCount = 0;
    int restoredCount = 0;
    bool criticalReady = false;
    std::optional<SyncFailure> failure; // with the error status

    // The two given values; the other four fields as they are.
    SyncState copyWith(SyncStatus newStatus, std::optional<QString> newMessage) const;
    // A worker report taken over whole; a report without a last-sync time keeps this one's.
    SyncState withReport(const SyncStateSnapshot& report) const;

    friend bool operator==(const SyncState&, const SyncState&) = default;
};

// What the sidebar and the sync chip say of the state beyond its status, in the user's
// language: the calm "Not linked to the cloud", or why the last sync failed; empty otherwise.
QString syncStateDetail(const SyncState& state, const TranslateFunction& translate = {});

// The one reading of the state that every sync control shows (the chip, the sidebar, the
// dashboard's card, the settings' sync page), so no two of them ever disagree.
enum class SyncTone {
    synced,   // linked, nothing waiting, a sync completed
    notYet,   // linked, nothing waiting, no sync completed yet in this run
    waiting,  // linked, changes waiting to go out
    syncing,
    failed,   // the last sync failed; the detail says why
    unlinked, // no cloud account (or no cloud service at all): nothing is ever sent
};
SyncTone syncTone(const SyncState& state);
// The short line for the tone, in the user's language: "Synced", "Not synced", "{count}
// pending", "Syncing…", the failure's words, "Not linked to the cloud". translate: key to text;
// none: the interface's catalogue.
QString syncHeadline(const SyncState& state, const TranslateFunction& translate = {});

// The application-wide sync state that controls watch. The sync controller is one; a control
// under test can be handed a holder of its own.
class SyncStateHolder : public QObject {
    Q_OBJECT
public:
    explicit SyncStateHolder(QObject* parent = nullptr);

    const SyncState& state() const { return m_state; }
    // Announces the new state when it differs from the current one.
    void setState(const SyncState& state);

signals:
    void stateChanged(const SyncState& state);

private:
    SyncState m_state;
};
