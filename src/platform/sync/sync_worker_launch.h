#pragma once

#include "platform/sync/sync_messages.h"

#include <QString>

#include <functional>
#include <memory>

// The exit notice of a sync worker.
struct SyncWorkerExit {};

// Where a started worker's end is told: the exit notice, and before it the text of an error
// that ended the worker.
struct SyncWorkerNotices {
    SendPort<SyncWorkerExit> exit;
    SendPort<QString> error;
};

// One started worker as the sync controller holds it.
class SyncWorkerHandle {
public:
    virtual ~SyncWorkerHandle() = default;
    // Lets go of a worker that did not end in time; it is never ended by force, since it may be
    // writing: its database client is closed (an open transaction rolls back), its requests are
    // aborted, and it ends on its own at its next step. Nothing of it is heard any more.
    virtual void abandon() = 0;
};

// Starts a worker on boot; a failure to start raises.
using SyncWorkerStarter = std::function<std::unique_ptr<SyncWorkerHandle>(SyncWorkerBoot boot, SyncWorkerNotices notices)>;

// The real one: a thread named "sync-worker" running syncWorkerMain.
std::unique_ptr<SyncWorkerHandle> startSyncWorkerThread(SyncWorkerBoot boot, SyncWorkerNotices notices);
