#include "support/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Sanitized builds run password derivations and the engine several times slower; the limit is
// only a guard against a hang, so it stretches with them.
#ifdef KESTROVAN_SANITIZE
constexpr int limitScale = 10;
#else
constexpr int limitScale = 1;
#endif

// Runs what is pending, or sleeps until an event comes or the tick ends. processEvents with a
// time limit never sleeps (it drops the wait flag), so looping on it kept a core busy for
// every test that waited.
void processOrSleep(int tickMs)
{
    QTimer tick;
    tick.setSingleShot(true);
    tick.start(tickMs < 1 ? 1 : tickMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // and what those events posted in turn (deferred deletes, queued renders), as before
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

#ifdef KESTROVAN_SANITIZE
// Qt's own allocations that live until the process ends: the scroller keeps its gesture
// recognisers in a process-wide table, and the PDF renderer's worker thread is let go, not freed.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QScroller::grabGesture\n"
           "leak:QPdfPageRenderer::setRenderMode\n";
}
#endif

bool processEventsUntil(const std::function<bool()>& condition, int limitMs)
{
    QDeadlineTimer deadline(qint64(limitMs) * limitScale);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // A condition no event announces (another thread's or process's work) is looked at
        // again at least every few milliseconds.
        processOrSleep(5);
    }
    return true;
}

void processEventsFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        processOrSleep(int(deadline.remainingTime()));
}
