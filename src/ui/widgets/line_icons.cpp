#include "ui/widgets/line_icons.h"

#include <QPainter>
#include <QPixmap>

#include <functional>

namespace {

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

void calendarPage(QPainter& p, qreal u)
{
    p.drawRoundedRect(QRectF(2 * u, 3 * u, 12 * u, 11 * u), 1.5 * u, 1.5 * u);
    p.drawLine(QPointF(2 * u, 6.5 * u), QPointF(14 * u, 6.5 * u));
    p.drawLine(QPointF(5 * u, 1.5 * u), QPointF(5 * u, 4 * u));
    p.drawLine(QPointF(11 * u, 1.5 * u), QPointF(11 * u, 4 * u));
}

} // namespace

QIcon calculatorIcon(const QColor& colour, int size)
{
    return drawnIcon(colour, size, [&](QPainter& p, qreal u) {
        p.drawRoundedRect(QRectF(3 * u, 1.5 * u, 10 * u, 13 * u), 1.5 * u, 1.5 * u);
        p.drawRect(QRectF(5 * u, 3.5 * u, 6 * u, 2.5 * u));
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
        p.drawArc(QRectF(5.5 * u, 2 * u, 5 * u, 8 * u), 0, 180 * 16);
        p.drawLine(QPointF(5.5 * u, 6 * u), QPointF(5.5 * u, 7 * u));
        p.drawLine(QPointF(10.5 * u, 6 * u), QPointF(10.5 * u, 7 * u));
    });
}
