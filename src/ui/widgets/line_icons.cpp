/*
 * Draws one-colour line icons with QPainter instead of loading images. Each public function passes
 * a lambda to drawnIcon, which prepares a transparent pixmap, a round-capped pen and no fill, then
 * calls the lambda once with the painter and the length of one grid unit. The lambdas place their
 * shapes on a grid of 16 by 16 units, so the same coordinates serve at whatever size is asked for.
 * Shapes shared by two icons (calendar page, cloud outline, arrow arc) are helpers drawing on the
 * same grid. Nothing is cached: a call draws its icon anew.
 */
#include "ui/widgets/line_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// For size 16 the pixmap is 32 pixels wide, one unit is 2 pixels and the pen 2.8 pixels thick. The
// painter is ended before the pixmap goes into the icon, since a pixmap should not be copied while
// it is still being painted on.
QIcon drawnIcon(const QColor& colour, int size, const std::function<void(QPainter&, qreal)>& draw)
{
    QPixmap pixmap(size * 2, size * 2); // drawn at twice the size so it stays sharp when scaled
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = pixmap.width() / 16.0;
    painter.setPen(QPen(colour, 1.4 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter, unit);
    painter.end();
    return QIcon(pixmap);
}

// Leaves pen and brush as they were, so the caller can go on drawing lines in the free area below
// the rule at 6.5.
void calendarPage(QPainter& p, qreal u)
{
    p.drawRoundedRect(QRectF(2 * u, 3 * u, 12 * u, 11 * u), 1.5 * u, 1.5 * u);
    p.drawLine(QPointF(2 * u, 6.5 * u), QPointF(14 * u, 6.5 * u));
    p.drawLine(QPointF(5 * u, 1.5 * u), QPointF(5 * u, 4 * u));
    p.drawLine(QPointF(11 * u, 1.5 * u), QPointF(11 * u, 4 * u));
}

// The outline of a cloud, flat at the bottom, in the 16-unit grid.
QPainterPath cloudOutline(qreal u)
{
    const auto circle = [u](qreal x, qreal y, qreal r) {
        QPainterPath part;
        part.addEllipse(QPointF(x * u, y * u), r * u, r * u);
        return part;
    };
    QPainterPath base;
    base.addRoundedRect(QRectF(1.5 * u, 8 * u, 13 * u, 5.5 * u), 2.75 * u, 2.75 * u);
    // United into one path, so the pen follows the outer edge alone; stroked separately, the
    // circles and the base would show their lines inside the cloud.
    return base.united(circle(6, 8.5, 3)).united(circle(9.8, 7.2, 3.8));
}

// An arc of the circle around the centre of the grid, from start over span degrees
// (counter-clockwise, as QPainter counts them), with an arrowhead where it ends.
void arcWithArrow(QPainter& p, qreal u, qreal radius, qreal startDegrees, qreal spanDegrees)
{
    const QPointF centre(8 * u, 8 * u);
    const qreal r = radius * u;
    // drawArc counts in sixteenths of a degree: a span of 140 is passed as 2240.
    p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), qRound(startDegrees * 16), qRound(spanDegrees * 16));
    const qreal end = (startDegrees + spanDegrees) * std::numbers::pi / 180.0;
    // The sine is subtracted because y grows downwards. With radius 5.5, start 20 and span 140 the
    // arc ends at 160 degrees, and the tip lies near (2.8, 6.1) in units, on the upper left.
    const QPointF tip(centre.x() + r * std::cos(end), centre.y() - r * std::sin(end));
    // The way the arc travels at its end, on screen (y grows downwards).
    const qreal sign = spanDegrees < 0 ? -1.0 : 1.0;
    const QPointF along(-std::sin(end) * sign, -std::cos(end) * sign);
    const qreal head = 2.2 * u;
    // The two strokes of the head run back from the tip, turned 0.6 radians (about 34 degrees) to
    // either side of the arc's direction.
    for (const qreal turn : {0.6, -0.6}) {
        const QPointF back(-(along.x() * std::cos(turn) - along.y() * std::sin(turn)),
                           -(along.x() * std::sin(turn) + along.y() * std::cos(turn)));
        p.drawLine(tip, tip + back * head);
    }
}

} // namespace

QIcon calculatorIcon(const QColor& colour, int size)
{
    return drawnIcon(colour, size, [&](QPainter& p, qreal u) {
        p.drawRoundedRect(QRectF(3 * u, 1.5 * u, 10 * u, 13 * u), 1.5 * u, 1.5 * u);
        p.drawRect(QRectF(5 * u, 3.5 * u, 6 * u, 2.5 * u));
        // The fill is set only now, after the case and the display, which stay outlines; the nine
        // keys are filled dots at columns 5.5, 8 and 10.5.
        p.setBrush(colour);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                p.drawEllipse(QPointF((5.5 + 2.5 * column) * u, (8 + 2.2 * row) * u), 0.4 * u, 0.4 * u);
    });
}

QIcon calendarBusyIcon(const QColor& colour, int size)
{
    return drawnIcon(colour, size, [](QPainter& p, qreal u) {
        calendarPage(p, u);
        p.drawLine(QPointF(6 * u, 8.5 * u), QPointF(10 * u, 12.5 * u));
        p.drawLine(QPointF(10 * u, 8.5 * u), QPointF(6 * u, 12.5 * u));
    });
}

QIcon calendarIcon(const QColor& colour, int size)
{
    return drawnIcon(colour, size, [](QPainter& p, qreal u) {
        calendarPage(p, u);
        // The dots take the pen's colour, which drawnIcon set to the icon's, so the lambda
        // captures nothing.
        p.setBrush(p.pen().color());
        for (int column = 0; column < 3; ++column)
            p.drawEllipse(QPointF((5 + 3 * column) * u, 10 * u), 0.5 * u, 0.5 * u);
    });
}

QIcon binIcon(const QColor& colour, int size)
{
    return drawnIcon(colour, size, [](QPainter& p, qreal u) {
        p.drawLine(QPointF(2.5 * u, 4 * u), QPointF(13.5 * u, 4 * u));
        p.drawLine(QPointF(6 * u, 4 * u), QPointF(6.5 * u, 2 * u));
        p.drawLine(QPointF(6.5 * u, 2 * u), QPointF(9.5 * u, 2 * u));
        p.drawLine(QPointF(9.5 * u, 2 * u), QPointF(10 * u, 4 * u));
        p.drawRoundedRect(QRectF(4 * u, 4 * u, 8 * u, 10 * u), 1 * u, 1 * u);
        p.drawLine(QPointF(6.7 * u, 6.5 * u), QPointF(6.7 * u, 11.5 * u));
        p.drawLine(QPointF(9.3 * u, 6.5 * u), QPointF(9.3 * u, 11.5 * u));
    });
}

QIcon lockIcon(const QColor& colour, int size)
{
    return drawnIcon(colour, size, [](QPainter& p, qreal u) {
        p.drawRoundedRect(QRectF(3.5 * u, 7 * u, 9 * u, 7 * u), 1.2 * u, 1.2 * u);
        // The upper half of an ellipse 8 units high from y 2, so it ends at y 6; the two short
        // lines below carry it down to the body at 7.
        p.drawArc(QRectF(5.5 * u, 2 * u, 5 * u, 8 * u), 0, 180 * 16);
        p.drawLine(QPointF(5.5 * u, 6 * u), QPointF(5.5 * u, 7 * u));
        p.drawLine(QPointF(10.5 * u, 6 * u), QPointF(10.5 * u, 7 * u));
    });
}

QIcon cloudDoneIcon(const QColor& colour, int size)
{
    return drawnIcon(colour, size, [](QPainter& p, qreal u) {
        p.drawPath(cloudOutline(u));
        p.drawPolyline(QPolygonF({QPointF(5.6 * u, 9.6 * u), QPointF(7.5 * u, 11.4 * u), QPointF(10.9 * u, 7.9 * u)}));
    });
}

QIcon cloudUploadIcon(const QColor& colour, int size)
{
    return drawnIcon(colour, size, [](QPainter& p, qreal u) {
        p.drawPath(cloudOutline(u));
        p.drawLine(QPointF(8 * u, 12 * u), QPointF(8 * u, 6.8 * u));
        p.drawPolyline(QPolygonF({QPointF(5.9 * u, 8.9 * u), QPointF(8 * u, 6.8 * u), QPointF(10.1 * u, 8.9 * u)}));
    });
}

QIcon syncArrowsIcon(const QColor& colour, int size)
{
    return drawnIcon(colour, size, [](QPainter& p, qreal u) {
        // The second arc starts half a turn after the first: 20 to 160 and 200 to 340 degrees,
        // leaving gaps of 40 degrees for the arrowheads.
        arcWithArrow(p, u, 5.5, 20, 140);
        arcWithArrow(p, u, 5.5, 200, 140);
    });
}

QIcon syncProblemIcon(const QColor& colour, int size)
{
    return drawnIcon(colour, size, [](QPainter& p, qreal u) {
        // Shorter arcs on a wider circle than in syncArrowsIcon, which leaves room for the mark in
        // the middle.
        arcWithArrow(p, u, 6, 35, 115);
        arcWithArrow(p, u, 6, 215, 115);
        p.drawLine(QPointF(8 * u, 4.8 * u), QPointF(8 * u, 8.8 * u));
        p.setBrush(p.pen().color());
        p.drawEllipse(QPointF(8 * u, 11.2 * u), 0.5 * u, 0.5 * u);
    });
}
