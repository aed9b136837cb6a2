#pragma once

#include "platform/sync/sync_notifier.h"

#include <stdexcept>

// Programs under test never reach the cloud: the application's sync controller is made with
// every part of the real environment but the worker, whose start fails (the commands wait).
// Call before the program is built; later calls change nothing.
inline void keepSyncOffline()
{
    SyncEnvironment environment = applicationSyncEnvironment();
    environment.startWorker = [](SyncWorkerBoot, SyncWorkerNotices) -> std::unique_ptr<SyncWorkerHandle> {
        throw std::runtime_error("no sync worker in a program under test");
    };
    setSyncProviderEnvironment(std::move(environment));
}
