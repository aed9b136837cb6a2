/*
 * Runs timers on virtual time: starting one files its callback under its due time, cancelling
 * removes it, and advancing fires whatever has come due. The state sits in a shared block, so
 * whoever holds that block can move time without reaching the scheduler object.
 */
#pragma once

#include "ui/widgets/notification_queue.h"

#include <map>

// A clock that moves only when the test says so; due timers fire in order of their due time.
class FakeScheduler final : public NoteScheduler {
public:
    struct Shared {
        qint64 now = 0;
        int lastHandle = 0;
        std::multimap<qint64, std::pair<int, std::function<void()>>> due;
    };

    explicit FakeScheduler(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {
    }

    qint64 nowMs() const override { return m_shared->now; }
    int start(int delayMs, std::function<void()> callback) override
    {
        const int handle = ++m_shared->lastHandle;
        m_shared->due.emplace(m_shared->now + delayMs, std::make_pair(handle, std::move(callback)));
        return handle;
    }
    void cancel(int handle) override
    {
        for (auto it = m_shared->due.begin(); it != m_shared->due.end(); ++it) {
            if (it->second.first == handle) {
                m_shared->due.erase(it);
                return;
            }
        }
    }

    static void advance(Shared& shared, qint64 ms)
    {
        const qint64 until = shared.now + ms;
        while (!shared.due.empty() && shared.due.begin()->first <= until) {
            auto first = shared.due.begin();
            shared.now = first->first;
            // The entry leaves the map before its callback runs, so the callback may itself start
            // or cancel timers. Advancing 50 from 100 fires a timer due at 120; if that one starts
            // another for 20 ms, it fires too, at 140.
            auto callback = std::move(first->second.second);
            shared.due.erase(first);
            callback();
        }
        shared.now = until;
    }

private:
    std::shared_ptr<Shared> m_shared;
};
