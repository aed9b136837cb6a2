/*
 * Keeps each running one-shot timer in a map under its id, from which it is taken when it fires or
 * is cancelled; ids count up and are not reused.
 */
#include "platform/sync/sync_timers.h"

#include <QDateTime>
#include <QTimer>

QtSyncTimers::QtSyncTimers() = default;
QtSyncTimers::~QtSyncTimers() = default;

SyncTimers::Id QtSyncTimers::startOneShot(int ms, std::function<void()> onTimeout)
{
    const Id id = m_next++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, id, onTimeout = std::move(onTimeout)] {
        // The timer goes first: the callback may start or cancel others.
        auto done = m_timers.extract(id);
        // Copied to the stack, since the lambda that owns the callback is destroyed together with
        // its timer.
        const auto callback = onTimeout;
        if (!done.empty())
            done.mapped().release()->deleteLater();
        // Runs last, when its own id is already gone.
        callback();
    });
    timer->start(ms);
    m_timers.emplace(id, std::move(timer));
    return id;
}

void QtSyncTimers::cancel(Id id)
{
    m_timers.erase(id);
}

qint64 QtSyncTimers::nowMillis() const
{
    return QDateTime::currentMSecsSinceEpoch();
}
