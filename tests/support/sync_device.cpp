/*
 * Runs a sync worker and keeps events turning until its commands are valid or a job's reports show
 * it ended.
 */
#include "support/sync_device.h"

#include "support/wait.h"

bool SyncDevice::start()
{
    worker = std::make_unique<SyncWorker>(SyncWorkerBoot{m_port.sendPort(), business, m_credentials}, timers);
    worker->start();
    return processEventsUntil([this] { return commands.isValid(); });
}

bool SyncDevice::waitUntilJobEnds(int limitMs)
{
    const size_t from = m_reportsSeen;
    const bool ended = processEventsUntil(
        [&] {
            bool began = false;
            for (size_t i = from; i < reports.size(); ++i) {
                // A status other than syncing ends the wait only after a syncing one: idle,
                // syncing, done stops at the third.
                began = began || reports[i].status == QLatin1String("syncing");
                if (began && reports[i].status != QLatin1String("syncing")) {
                    // The next call reads on from here; a timeout leaves the mark unmoved.
                    m_reportsSeen = i + 1;
                    return true;
                }
            }
            return false;
        },
        limitMs);
    return ended;
}
