#pragma once

#include "platform/sync/sync_messages.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

// What the sync worker last reported, as the interface shows it.
// unlinked: the business belongs to no cloud account and is never synced.
enum class SyncStatus { idle, syncing, error, unlinked };

// Why a sync failed, as the worker tells it.
enum class SyncFailure { offline, refused, signedOut };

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
QString syncStateDetail(const SyncState& state);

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
