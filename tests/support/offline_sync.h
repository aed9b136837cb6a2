#pragma once

#include "database/business_database.h"
#include "platform/sync/sync_notifier.h"

#include <QString>

#include <memory>
#include <vector>

// What the program under test asked of its sync workers: the business file of each start and
// every command, in the order received.
struct OfflineSyncRecord {
    QStringList businessPaths;
    std::vector<SyncCommand> commands;
    std::vector<std::unique_ptr<ReceivePort<SyncCommand>>> inboxes;
};

inline OfflineSyncRecord& offlineSync()
{
    static OfflineSyncRecord record;
    return record;
}

// Programs under test never reach the cloud: the application's sync controller is made with
// every part of the real environment but the worker, which only records its commands and ends
// on ShutdownCmd. Call before the program is built; later calls change nothing.
inline void keepSyncOffline()
{
    struct Handle final : SyncWorkerHandle {
        void abandon() override {}
    };
    SyncEnvironment environment = applicationSyncEnvironment();
    environment.startWorker = [](SyncWorkerBoot boot, SyncWorkerNotices notices) -> std::unique_ptr<SyncWorkerHandle> {
        OfflineSyncRecord& record = offlineSync();
        record.businessPaths.append(boot.dbServer ? boot.dbServer->path() : QString());
        auto inbox = std::make_unique<ReceivePort<SyncCommand>>([exit = notices.exit](const SyncCommand& command) {
            offlineSync().commands.push_back(command);
            if (std::holds_alternative<ShutdownCmd>(command))
                exit.send(SyncWorkerExit{});
        });
        boot.uiPort.send(inbox->sendPort());
        record.inboxes.push_back(std::move(inbox));
        return std::make_unique<Handle>();
    };
    setSyncProviderEnvironment(std::move(environment));
}
