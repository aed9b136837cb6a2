#pragma once

#include <functional>
#include <utility>

// One computation at a time: a request while one runs is remembered, and however many arrive
// they start a single run after it. The run calls finished() when its answer is in.
class RunCoalescer {
public:
    explicit RunCoalescer(std::function<void()> run)
        : m_run(std::move(run))
    {
    }

    void request()
    {
        if (m_running) {
            m_again = true;
            return;
        }
        m_running = true;
        m_run();
    }

    void finished()
    {
        m_running = false;
        if (m_again) {
            m_again = false;
            request();
        }
    }

    // Forgets the run in flight (its answer is no longer wanted) and any request behind it.
    void reset()
    {
        m_running = false;
        m_again = false;
    }

    bool running() const { return m_running; }

private:
    std::function<void()> m_run;
    bool m_running = false;
    bool m_again = false;
};
