/*
 * Feeds the mouse and wheel events of a scroll area's viewport to m_gesture, which decides when a
 * pull is complete; the callback then runs from the event loop. The object is a child of the area
 * and is destroyed with it.
 */
#include "ui/widgets/pull_to_refresh.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

PullToRefresh* PullToRefresh::attach(QScrollArea* area, std::function<void()> onPulled)
{
    return new PullToRefresh(area, std::move(onPulled));
}

PullToRefresh::PullToRefresh(QScrollArea* area, std::function<void()> onPulled)
    : QObject(area)
    , m_area(area)
    , m_onPulled(std::move(onPulled))
{
    m_area->viewport()->installEventFilter(this);
}

bool PullToRefresh::atTop() const
{
    const QScrollBar* bar = m_area->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

// The lambda holds its own copy of the callback, which therefore outlives this object; with the
// area as context, the call is dropped if the area is deleted first.
void PullToRefresh::pulled()
{
    // Later: the owner usually rebuilds the list, and with it this area.
    QTimer::singleShot(0, parent(), [callback = m_onPulled] {
        if (callback)
            callback();
    });
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Pixel deltas win when present and count double: 15 pixels become 30, while a wheel
        // without them passes its angle unchanged.
        const int delta = wheel->pixelDelta().isNull() ? wheel->angleDelta().y() : wheel->pixelDelta().y() * 2;
        if (m_gesture.wheel(delta, atTop()))
            pulled();
        break;
    }
    case QEvent::MouseButtonPress:
        m_gesture.press(static_cast<QMouseEvent*>(event)->position().toPoint().y(), atTop());
        break;
    case QEvent::MouseMove:
        m_gesture.move(static_cast<QMouseEvent*>(event)->position().toPoint().y());
        break;
    case QEvent::MouseButtonRelease:
        if (m_gesture.release())
            pulled();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
