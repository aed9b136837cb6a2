/*
 * Wraps a child that keeps its own width and takes the viewport's height, so the only scrolling is
 * sideways.
 */
#include "ui/widgets/horizontal_scroll_area.h"

#include <QResizeEvent>
#include <QScrollBar>

HorizontalScrollArea::HorizontalScrollArea(QWidget* child, bool alwaysShowScrollbar, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("horizontalScrollArea"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(alwaysShowScrollbar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    // If this were on, the area would set the child's width too and a wide table would be
    // squeezed.
    setWidgetResizable(false);
    setWidget(child);
}

void HorizontalScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Only sideways: the child takes the area's height.
    if (QWidget* child = widget())
        child->resize(child->width(), viewport()->height());
}
