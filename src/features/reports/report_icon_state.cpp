/*
 * Turns a caller's drawing routine into an icon: 26 pixels at ratio 2 give the painter a 13 by 13
 * coordinate space.
 */
#include "features/reports/report_icon_state.h"

#include <QPixmap>

QIcon reportLineIcon(const std::function<void(QPainter&)>& draw, double penWidth)
{
    QPixmap pixmap(26, 26);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(p);
    // The painter has to let go of the pixmap before the icon takes it.
    p.end();
    return QIcon(pixmap);
}
