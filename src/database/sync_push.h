#pragma once

#include <functional>

// Asks the sync engine to push the outbox soon; the engine installs the hook while it runs,
// and without one the request is dropped (the next scheduled push takes the rows). The one part
// of the outbox a screen may reach: the rows themselves are queued by the domain's writes.
void setSyncPushHook(std::function<void()> hook);
void requestSyncPush();
