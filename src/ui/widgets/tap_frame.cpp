#include "ui/widgets/tap_frame.h"

#include <QEnterEvent>
#include <QMouseEvent>

TapFrame::TapFrame(std::function<void()> onTap, QWidget* parent)
    : QFrame(parent)
    , m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
}

void TapFrame::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    hoverChanged();
    QFrame::enterEvent(event);
}

void TapFrame::leaveEvent(QEvent* event)
{
    m_hovered = false;
    hoverChanged();
    QFrame::leaveEvent(event);
}

void TapFrame::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the frame before release is not a tap. The tap runs last, on a copy of
    // itself: it may redraw the list the frame stands in, and the frame with it.
    const bool tapped = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap;
    const std::function<void()> tap = tapped ? m_onTap : std::function<void()>();
    QFrame::mouseReleaseEvent(event);
    if (tap)
        tap();
}
