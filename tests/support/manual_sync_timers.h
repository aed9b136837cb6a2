#pragma once

#include "platform/sync/sync_timers.h"

#include <map>
#include <utility>

// A clock that moves only when a test says so: advance() fires, in time order, every timer
// that falls due, including timers that the callbacks start.
class ManualSyncTimers final : public SyncTimers {
public:
    explicit ManualSyncTimers(qint64 startMillis = 1'700'000'000'000)
        : m_now(startMillis)
    {
    }
    Id startOneShot(int ms, std::function<void()> onTimeout) override
    {
        const Id id = m_next++;
        m_timers.emplace(id, Timer{m_now + ms, std::move(onTimeout)});
        return id;
    }
    void cancel(Id id) override { m_timers.erase(id); }
    qint64 nowMillis() const override { return m_now; }

    void advance(qint64 ms)
    {
        const qint64 end = m_now + ms;
        while (true) {
            auto due = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
                if (it->second.at <= end && (due == m_timers.end() || it->second.at < due->second.at))
                    due = it;
            if (due == m_timers.end())
                break;
            m_now = due->second.at;
            auto callback = std::move(due->second.callback);
            m_timers.erase(due);
            callback();
        }
        m_now = end;
    }
    // The delays of the timers now running, from now.
    std::vector<qint64> pendingDelays() const
    {
        std::vector<qint64> delays;
        for (const auto& [id, timer] : m_timers)
            delays.push_back(timer.at - m_now);
        return delays;
    }

private:
    struct Timer {
        qint64 at;
        std::function<void()> callback;
    };
    qint64 m_now;
    Id m_next = 1;
    std::map<Id, Timer> m_timers;
};
