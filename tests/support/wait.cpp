#include "support/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace {

// Sanitized builds run password derivations and the engine several times slower; the limit is
// only a guard against a hang, so it stretches with them.
#ifdef KESTROVAN_SANITIZE
constexpr int limitScale = 10;
#else
constexpr int limitScale = 1;
#endif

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
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}
