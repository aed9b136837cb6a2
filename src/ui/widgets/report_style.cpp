/*
 * Supplies the tints, fonts and line glyphs that the report widgets share. Glyphs are described on
 * a grid of 16 units and scaled to the box they are drawn into, either straight onto a widget's
 * painter or, through reportGlyphIcon, into a pixmap for a button. Nothing is kept between calls.
 * Glyphs know nothing of the layout direction: a caller that needs the mirrored form for
 * right-to-left text passes the opposite glyph.
 */
#include "ui/widgets/report_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

// Sets the alpha rather than multiplying it: a colour that is already half transparent comes out
// at exactly the given opacity.
QColor reportTint(QColor colour, double opacity)
{
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

// Keeps the widget's family and style and replaces size and weight; a null widget gives the
// application's default font. For example 12.5 pixels become 12.5 * 72 / 96 = 9.375 points, which
// an integer pixel size could not hold.
QFont reportFont(const QWidget* widget, double pixels, int weight)
{
    QFont font = widget ? widget->font() : QFont();
    // Points at the logical 96 per inch, so that fractional pixel sizes survive.
    font.setPointSizeF(pixels * 72.0 / 96.0);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

void drawReportGlyph(QPainter& p, ReportGlyph glyph, const QRectF& box, const QColor& colour)
{
    // The translation, pen, brush and render hint set below are undone by restore, so a caller can
    // go on painting with its own state.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    // One grid unit. The scale comes from the width alone, so boxes should be square; in an 18
    // wide box a unit is 1.125.
    const qreal u = box.width() / 16.0;
    // The stroke grows with the box but never falls below 1.2: a box of 10 gives 1.4 * 0.625 =
    // 0.875 and is raised to 1.2, while a box of 18 gives 1.575.
    p.setPen(QPen(colour, std::max<qreal>(1.2, 1.4 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    auto pt = [u](qreal x, qreal y) { return QPointF(x * u, y * u); };
    // There is no default branch, so a value added to the enum draws nothing until it gets a case
    // here.
    switch (glyph) {
    case ReportGlyph::Filter: {
        QPainterPath path(pt(2, 3));
        path.lineTo(pt(14, 3));
        path.lineTo(pt(9.5, 8.5));
        path.lineTo(pt(9.5, 13));
        path.lineTo(pt(6.5, 14));
        path.lineTo(pt(6.5, 8.5));
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case ReportGlyph::ArrowDown:
        p.drawPolyline(QList<QPointF>{pt(4.5, 6.5), pt(8, 10), pt(11.5, 6.5)});
        break;
    case ReportGlyph::Search:
        p.drawEllipse(QRectF(pt(2.5, 2.5), pt(10.5, 10.5)));
        p.drawLine(pt(9.5, 9.5), pt(13.5, 13.5));
        break;
    // Both share the calendar sheet; the date range adds a bar across its middle.
    case ReportGlyph::DateRange:
    case ReportGlyph::Calendar:
        p.drawRoundedRect(QRectF(pt(2, 3), pt(14, 14)), 1.5 * u, 1.5 * u);
        p.drawLine(pt(2, 6.5), pt(14, 6.5));
        p.drawLine(pt(5, 1.5), pt(5, 4));
        p.drawLine(pt(11, 1.5), pt(11, 4));
        if (glyph == ReportGlyph::DateRange)
            p.drawLine(pt(5, 10), pt(11, 10));
        break;
    case ReportGlyph::Close:
        p.drawLine(pt(4, 4), pt(12, 12));
        p.drawLine(pt(12, 4), pt(4, 12));
        break;
    case ReportGlyph::Print:
        p.drawRect(QRectF(pt(4.5, 1.5), pt(11.5, 5.5)));
        p.drawRoundedRect(QRectF(pt(1.5, 5.5), pt(14.5, 11.5)), 1.2 * u, 1.2 * u);
        p.drawRect(QRectF(pt(4.5, 9), pt(11.5, 14.5)));
        break;
    case ReportGlyph::Hourglass:
        p.drawLine(pt(3.5, 1.5), pt(12.5, 1.5));
        p.drawLine(pt(3.5, 14.5), pt(12.5, 14.5));
        p.drawPolyline(QList<QPointF>{pt(4.5, 1.5), pt(4.5, 4), pt(8, 8), pt(11.5, 4), pt(11.5, 1.5)});
        p.drawPolyline(QList<QPointF>{pt(4.5, 14.5), pt(4.5, 12), pt(8, 8), pt(11.5, 12), pt(11.5, 14.5)});
        break;
    case ReportGlyph::Check:
        p.drawPolyline(QList<QPointF>{pt(3, 8.5), pt(6.5, 12), pt(13, 4.5)});
        break;
    case ReportGlyph::Export:
        p.drawPolyline(QList<QPointF>{pt(2.5, 9.5), pt(2.5, 14), pt(13.5, 14), pt(13.5, 9.5)});
        p.drawLine(pt(8, 2), pt(8, 10.5));
        p.drawPolyline(QList<QPointF>{pt(4.5, 7), pt(8, 10.5), pt(11.5, 7)});
        break;
    case ReportGlyph::ArrowUp:
        p.drawPolyline(QList<QPointF>{pt(4.5, 9.5), pt(8, 6), pt(11.5, 9.5)});
        break;
    case ReportGlyph::ChevronLeft:
        p.drawPolyline(QList<QPointF>{pt(10, 3.5), pt(5.5, 8), pt(10, 12.5)});
        break;
    // The two names draw the same shape; neither turns round in a right-to-left layout.
    case ReportGlyph::ChevronRight:
    case ReportGlyph::ChevronEnd:
        p.drawPolyline(QList<QPointF>{pt(6, 3.5), pt(10.5, 8), pt(6, 12.5)});
        break;
    case ReportGlyph::FirstPage:
        p.drawLine(pt(4, 3.5), pt(4, 12.5));
        p.drawPolyline(QList<QPointF>{pt(11.5, 3.5), pt(7, 8), pt(11.5, 12.5)});
        break;
    case ReportGlyph::LastPage:
        p.drawLine(pt(12, 3.5), pt(12, 12.5));
        p.drawPolyline(QList<QPointF>{pt(4.5, 3.5), pt(9, 8), pt(4.5, 12.5)});
        break;
    case ReportGlyph::Inbox:
        p.drawPolyline(QList<QPointF>{pt(1.5, 9), pt(4, 3), pt(12, 3), pt(14.5, 9)});
        p.drawPolyline(QList<QPointF>{pt(1.5, 9), pt(1.5, 13.5), pt(14.5, 13.5), pt(14.5, 9), pt(10.5, 9), pt(9.5, 11),
                                      pt(6.5, 11), pt(5.5, 9), pt(1.5, 9)});
        break;
    case ReportGlyph::SearchOff:
        p.drawEllipse(QRectF(pt(2.5, 2.5), pt(10.5, 10.5)));
        p.drawLine(pt(9.5, 9.5), pt(13.5, 13.5));
        p.drawLine(pt(1.5, 1.5), pt(14.5, 14.5));
        break;
    case ReportGlyph::Chart:
        p.drawLine(pt(2, 14), pt(14, 14));
        p.drawLine(pt(4.5, 14), pt(4.5, 8));
        p.drawLine(pt(8, 14), pt(8, 4));
        p.drawLine(pt(11.5, 14), pt(11.5, 10));
        break;
    case ReportGlyph::Back:
        p.drawLine(pt(2.5, 8), pt(13.5, 8));
        p.drawPolyline(QList<QPointF>{pt(7, 3.5), pt(2.5, 8), pt(7, 12.5)});
        break;
    }
    p.restore();
}

QIcon reportGlyphIcon(ReportGlyph glyph, const QColor& colour, int size)
{
    // The pixmap keeps a device pixel ratio of 1, so an icon asked for at 18 holds 36 by 36
    // pixels, and whoever shows it sets the display size.
    QPixmap pixmap(size * 2, size * 2); // twice the size so it stays sharp when scaled
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawReportGlyph(painter, glyph, QRectF(0, 0, size * 2, size * 2), colour);
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}
