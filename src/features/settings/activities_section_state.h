#pragma once

#include "platform/sync/sync_state.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the activities tab shows of the cloud sync, without widgets.

// "2025-03-05 09:07": local date and time, month, day, hour and minute two digits each.
QString syncMomentText(const QDateTime& moment);
// The last sync's moment, or "Never" in the user's language.
QString lastSyncText(const std::optional<QDateTime>& lastSyncAt);
// The button starts a sync except while one runs and for a business with no cloud link.
bool syncNowEnabled(const SyncState& state);
// The pending notice's text, every "{count}" replaced by the number; empty with nothing pending.
QString pendingSyncText(int pendingCount);
