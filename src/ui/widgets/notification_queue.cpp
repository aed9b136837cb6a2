/*
 * Keeps the list of notes and moves each one through its life: entering, counting down, fading,
 * collapsing, removed. show() appends a note and starts its timer; the timer, a close or too many
 * live notes lead to beginDismiss(), whose two delayed steps end in removal. changed() then calls
 * onChanged so that a listener can redraw. Delays go through a NoteScheduler, here one built on
 * QTimer, and the steps find their note again by id, since it may have gone meanwhile. After
 * unmount() no change is reported any more.
 */
#include "ui/widgets/notification_queue.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace {

class EventLoopScheduler final : public NoteScheduler {
public:
    EventLoopScheduler() { m_clock.start(); }

    qint64 nowMs() const override { return m_clock.elapsed(); }

    int start(int delayMs, std::function<void()> callback) override
    {
        const int handle = ++m_lastHandle;
        // Owned here, so a timer whose deferred delete never ran still goes with the scheduler.
        auto* timer = new QTimer(&m_owner);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [this, handle, callback = std::move(callback)] {
            // Taken out first, so a cancel() of this handle from the callback finds nothing. The
            // timer is deleted later because the lambda running here belongs to its connection.
            if (QTimer* done = m_timers.take(handle))
                done->deleteLater();
            callback();
        });
        m_timers.insert(handle, timer);
        timer->start(delayMs);
        return handle;
    }

    void cancel(int handle) override
    {
        // A handle that has fired or is unknown gives null and is ignored; unmount() relies on
        // this, as m_pendingSteps keeps steps already run.
        if (QTimer* timer = m_timers.take(handle)) {
            timer->stop();
            timer->deleteLater();
        }
    }

private:
    QElapsedTimer m_clock;
    QObject m_owner; // every timer, pending or waiting for its deferred delete
    QHash<int, QTimer*> m_timers;
    int m_lastHandle = 0;
};

} // namespace

std::unique_ptr<NoteScheduler> makeEventLoopScheduler()
{
    return std::make_unique<EventLoopScheduler>();
}

NotificationQueue::NotificationQueue(std::unique_ptr<NoteScheduler> scheduler)
    : m_scheduler(std::move(scheduler))
{
}

NotificationQueue::~NotificationQueue()
{
    unmount();
}

int NotificationQueue::show(const QString& title, AppNoteType type, const std::optional<QString>& message,
                            const QStringList& details, int durationMs, const QList<AppNotifyAction>& actions)
{
    AppNote fresh;
    fresh.id = m_nextId++;
    fresh.title = title;
    fresh.message = message;
    fresh.details = details;
    fresh.type = type;
    fresh.actions = actions;
    fresh.remainingMs = durationMs;
    m_notes.append(fresh);
    const int id = fresh.id;
    // The stored note, not the copy in fresh, has to receive the timer handle.
    startTimer(m_notes.last());
    changed();

    // Notes on their way out do not count. Each call adds one note, so starting the exit of one,
    // the first still live, is enough.
    const auto live = std::count_if(m_notes.begin(), m_notes.end(), [](const AppNote& n) { return !n.dismissing; });
    if (live > kMaxShown) {
        const auto oldest = std::find_if(m_notes.begin(), m_notes.end(), [](const AppNote& n) { return !n.dismissing; });
        beginDismiss(oldest->id);
    }
    return id;
}

void NotificationQueue::markEntered(int id)
{
    AppNote* entered = note(id);
    if (!m_mounted || !entered || entered->dismissing)
        return;
    entered->visible = true;
    changed();
}

void NotificationQueue::pauseTimer(int id)
{
    AppNote* paused = note(id);
    if (!paused || paused->dismissing || !paused->timerStartedAt)
        return;
    // With 4000 ms left, started at 10000 and paused at 11500, 2500 ms remain for resumeTimer().
    paused->remainingMs = std::max<qint64>(0, paused->remainingMs - (m_scheduler->nowMs() - *paused->timerStartedAt));
    if (paused->timer)
        m_scheduler->cancel(*paused->timer);
    paused->timer.reset();
}

void NotificationQueue::resumeTimer(int id)
{
    AppNote* resumed = note(id);
    if (!resumed || resumed->dismissing)
        return;
    startTimer(*resumed);
}

void NotificationQueue::beginDismiss(int id)
{
    AppNote* leaving = note(id);
    if (!leaving || !m_mounted || leaving->dismissing)
        return;
    // Set before the first callback, so that a second close cannot start the exit twice.
    leaving->dismissing = true;
    if (leaving->timer)
        m_scheduler->cancel(*leaving->timer);
    leaving->timer.reset();
    leaving->visible = false;
    changed();

    m_pendingSteps.append(m_scheduler->start(kExitFadeMs, [this, id] {
        AppNote* fading = note(id);
        if (!m_mounted || !fading)
            return;
        fading->collapsing = true;
        changed();
        m_pendingSteps.append(m_scheduler->start(kCollapseMs, [this, id] {
            if (!m_mounted || !note(id))
                return;
            m_notes.removeIf([id](const AppNote& n) { return n.id == id; });
            changed();
        }));
    }));
}

void NotificationQueue::dismissImmediately(int id)
{
    // Also takes a note that is already fading; its delayed steps then find no note and stop.
    AppNote* swiped = note(id);
    if (!swiped || !m_mounted)
        return;
    if (swiped->timer)
        m_scheduler->cancel(*swiped->timer);
    m_notes.removeIf([id](const AppNote& n) { return n.id == id; });
    changed();
}

// Runs from the host's destructor and again from the queue's, where the second call returns at
// once. The notes stay in the list; only their timers and delayed steps are cancelled.
void NotificationQueue::unmount()
{
    if (!m_mounted)
        return;
    m_mounted = false;
    for (AppNote& n : m_notes) {
        if (n.timer)
            m_scheduler->cancel(*n.timer);
        n.timer.reset();
    }
    for (int step : m_pendingSteps)
        m_scheduler->cancel(step);
    m_pendingSteps.clear();
}

const AppNote* NotificationQueue::find(int id) const
{
    const auto found = std::find_if(m_notes.begin(), m_notes.end(), [id](const AppNote& n) { return n.id == id; });
    return found == m_notes.end() ? nullptr : &*found;
}

AppNote* NotificationQueue::note(int id)
{
    // The cast is allowed because this method is not const, so the notes are not either. The
    // pointer holds only until the list changes.
    return const_cast<AppNote*>(std::as_const(*this).find(id));
}

void NotificationQueue::startTimer(AppNote& started)
{
    if (started.timer)
        m_scheduler->cancel(*started.timer);
    started.timerStartedAt = m_scheduler->nowMs();
    const int id = started.id;
    started.timer = m_scheduler->start(int(started.remainingMs), [this, id] {
        if (AppNote* due = note(id))
            due->timer.reset();
        beginDismiss(id);
    });
}

void NotificationQueue::changed()
{
    if (m_mounted && onChanged)
        onChanged();
}
