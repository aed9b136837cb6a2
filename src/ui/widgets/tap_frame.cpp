/*
 * Turns pointer events into a hover flag, with a hook for subclasses, and into an action run on
 * release.
 */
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
    // Set before the hook, so an override already reads the new value from isHovered.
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

bool releasedInside(const QWidget* widget, const QMouseEvent* event)
{
    return event->button() == Qt::LeftButton && widget->rect().contains(event->position().toPoint());
}

void TapFrame::mouseReleaseEvent(QMouseEvent* event)
{
    // Worked out before the base handler runs; nothing may touch the frame after the action.
    const bool tapped = releasedInside(this, event);
    QFrame::mouseReleaseEvent(event);
    if (tapped)
        runTapCopy(m_onTap);
}
