#include "platform/sync/sync_worker_launch.h"

#include "platform/sync/sync_worker.h"

#include <QPointer>

namespace {

class ThreadWorkerHandle final : public SyncWorkerHandle {
public:
    ThreadWorkerHandle(SyncWorkerThread* thread, std::shared_ptr<SyncWorkerRelease> release)
        : m_thread(thread)
        , m_release(std::move(release))
    {
    }
    void abandon() override
    {
        m_release->abandon();
        // Also when its port never came: it shuts down as soon as it has one.
        if (m_thread)
            m_thread->requestStop();
    }

private:
    QPointer<SyncWorkerThread> m_thread; // deletes itself once finished
    std::shared_ptr<SyncWorkerRelease> m_release;
};

} // namespace

std::unique_ptr<SyncWorkerHandle> startSyncWorkerThread(SyncWorkerBoot boot, SyncWorkerNotices notices)
{
    if (!boot.dbServer)
        throw std::invalid_argument("No business database is open.");
    auto release = std::make_shared<SyncWorkerRelease>();
    boot.release = release;
    auto* thread = new SyncWorkerThread(std::move(boot));
    // Told from the worker's own thread, so the error comes before the exit notice.
    QObject::connect(
        thread, &SyncWorkerThread::failed, thread, [error = notices.error](const QString& text) { error.send(text); },
        Qt::DirectConnection);
    QObject::connect(
        thread, &QThread::finished, thread, [exit = notices.exit] { exit.send(SyncWorkerExit{}); }, Qt::DirectConnection);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return std::make_unique<ThreadWorkerHandle>(thread, std::move(release));
}
