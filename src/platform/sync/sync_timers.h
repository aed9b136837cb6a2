#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

class QTimer;

// The clock and one-shot timers of the sync worker: the push wait, the retry back-off and the
// request time-outs. Callbacks run on the thread that started the timer. Tests hand in a
// clock of their own, so no test waits for time to pass.
class SyncTimers {
public:
    using Id = quint64;
    virtual ~SyncTimers() = default;
    virtual Id startOneShot(int ms, std::function<void()> onTimeout) = 0;
    // Cancelling a timer that has fired or was cancelled does nothing.
    virtual void cancel(Id id) = 0;
    virtual qint64 nowMillis() const = 0;
};

// Qt's timers and the system clock.
class QtSyncTimers final : public SyncTimers {
public:
    QtSyncTimers();
    ~QtSyncTimers() override;
    Id startOneShot(int ms, std::function<void()> onTimeout) override;
    void cancel(Id id) override;
    qint64 nowMillis() const override;

private:
    Id m_next = 1;
    std::map<Id, std::unique_ptr<QTimer>> m_timers;
};
