/*
 * Recognises a pull from wheel turns or from a press, move and release sequence; the two keep
 * separate progress.
 */
#include "ui/state/pull_gesture.h"

#include <algorithm>

bool PullGesture::wheel(int upwardDelta, bool atTop)
{
    if (!atTop || upwardDelta <= 0) {
        m_wheel = 0;
        return false;
    }
    // Small touchpad steps add up: 100, 100 and 40 reach 240 and complete one pull.
    m_wheel += upwardDelta;
    if (m_wheel < kWheelDistance)
        return false;
    m_wheel = 0;
    return true;
}

void PullGesture::press(int y, bool atTop)
{
    m_dragging = atTop;
    m_pressY = y;
    m_dragged = 0;
}

void PullGesture::move(int y)
{
    if (m_dragging)
        m_dragged = std::max(m_dragged, y - m_pressY);
}

bool PullGesture::release()
{
    const bool pulled = m_dragging && m_dragged >= kDragDistance;
    m_dragging = false;
    m_dragged = 0;
    return pulled;
}
