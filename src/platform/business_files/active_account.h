#pragma once

#include "base/pod.h"
#include "platform/business_files/account_meta.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class BusinessDatabase;

// The process-wide record of the business that is open, reached alike by screens and by code
// outside the state container (sync, backups, the local-network client). At most one business
// is open; the database closes when its last holder lets it go.
class ActiveAccount {
public:
    ActiveAccount() = delete;

    // The database as the interface thread uses it.
    static std::shared_ptr<AppDatabase> db();
    // The worker-owned database of a local business, for work that runs on its worker (backups,
    // sync); none for a business reached over the local network.
    static std::shared_ptr<BusinessDatabase> business();
    static std::optional<AccountMeta> meta();

    // Raised by 1 on every set and every clear.
    static Pod<int>& generation();
    // Raised by 1 each time the host of a business opened over the local network goes away.
    static Pod<int>& remoteConnectionLost();

    static bool remoteConnected();
    static void setRemoteConnected(bool connected);
    static std::optional<QString> disconnectReason();
    static void setDisconnectReason(std::optional<QString> reason);

    // What stops the background sync worker and waits for it.
    static void setStopSyncHook(std::function<void()> hook);
    // Runs that hook when one is set, ignoring its failures: before the database closes or the
    // installation is replaced.
    static void stopSync();

    // Does not release a database held before and leaves remoteConnected alone.
    static void set(std::shared_ptr<AppDatabase> db, AccountMeta meta, std::shared_ptr<BusinessDatabase> business = {});
    // Stops sync and lets the database go; failures of either are ignored.
    static void clear();

    static bool isRemote();
    static void onRemoteSocketClosed();
};
