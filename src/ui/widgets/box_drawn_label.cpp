#include "ui/widgets/box_drawn_label.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

BoxDrawnLabel::BoxDrawnLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

BoxDrawnLabel::~BoxDrawnLabel() = default;

// The box draws the text, under the label's place.
void BoxDrawnLabel::paintEvent(QPaintEvent*) { }

void BoxDrawnLabel::drawInBox(QPainter& painter)
{
    const QString& shown = text();
    if (shown.isEmpty())
        return;
    const QRect place = geometry();
    const int m = margin();
    QRect r = contentsRect().adjusted(m, m, -m, -m).translated(place.topLeft());
    // As QLabel: the alignment mirrored by the text's own direction, which is forced.
    const Qt::LayoutDirection direction = shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment align = QStyle::visualAlignment(direction, alignment());
    const int flags = int(align) | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    // A framed label (a sheet's box counts) stands its text off the edges it is aligned to by half an x.
    int standOff = indent();
    if (standOff < 0 && frameWidth())
        standOff = fontMetrics().horizontalAdvance(u'x') / 2 - m;
    if (standOff > 0) {
        if (align & Qt::AlignLeft)
            r.setLeft(r.left() + standOff);
        if (align & Qt::AlignRight)
            r.setRight(r.right() - standOff);
        if (align & Qt::AlignTop)
            r.setTop(r.top() + standOff);
        if (align & Qt::AlignBottom)
            r.setBottom(r.bottom() - standOff);
    }
    const QColor ink = palette().color(foregroundRole());
    // A label out of the plain one-line case is drawn through the style, as QLabel draws it.
    if (wordWrap() || !isEnabled() || shown.contains(u'\n') || shown.contains(u'&') || shown.contains(u'\t')) {
        painter.save();
        painter.setClipRect(place);
        painter.setFont(font());
        painter.setPen(ink);
        style()->drawItemText(&painter, r, flags, palette(), isEnabled(), shown, foregroundRole());
        painter.restore();
        return;
    }
    // The text laid out as QPainter::drawText lays out one line in a rectangle, kept while it stays.
    if (!m_laid || m_laidText != shown || m_laidFont != font() || m_laidRect.size() != r.size() || m_laidFlags != flags) {
        m_laid = std::make_unique<QTextLayout>(shown, font(), painter.device());
        QTextOption option;
        option.setTextDirection(direction);
        option.setAlignment(Qt::AlignLeft);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        m_laid->setTextOption(option);
        m_laid->setCacheEnabled(true);
        m_laid->beginLayout();
        QTextLine line = m_laid->createLine();
        qreal height = 0;
        if (line.isValid()) {
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
            height = line.ascent() + line.descent();
        }
        m_laid->endLayout();
        m_laidText = shown;
        m_laidFont = font();
        m_laidFlags = flags;
        m_laidHeight = height;
    }
    m_laidRect = r;
    if (m_laid->lineCount() == 0)
        return;
    const QTextLine line = m_laid->lineAt(0);
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = r.height() - m_laidHeight;
    else if (flags & Qt::AlignVCenter)
        yoff = (r.height() - m_laidHeight) / 2;
    const qreal advance = line.horizontalAdvance();
    qreal xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = r.width() - advance;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - advance) / 2;
    painter.save();
    painter.setClipRect(place);
    // A text that overflows its place is cut at the label's contents, as drawText cuts it.
    qreal boundsLeft = 0;
    if (flags & Qt::AlignRight)
        boundsLeft = r.width() - line.naturalTextWidth();
    else if (flags & Qt::AlignHCenter)
        boundsLeft = (r.width() - line.naturalTextWidth()) / 2;
    if (!QRectF(r).contains(QRectF(r.x() + boundsLeft, r.y() + yoff, line.naturalTextWidth(), m_laidHeight)))
        painter.setClipRect(r, Qt::IntersectClip);
    painter.setFont(font());
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    line.draw(&painter, QPointF(r.x() + xoff, r.y() + yoff));
    painter.restore();
}

void drawBoxLabels(QWidget* box, QPainter& painter, const QRegion& region)
{
    for (QObject* child : box->children()) {
        auto* label = qobject_cast<QLabel*>(child);
        auto* drawn = label ? dynamic_cast<BoxDrawnLabel*>(label) : nullptr;
        if (!drawn || drawn->isHidden() || !region.intersects(drawn->geometry()))
            continue;
        drawn->drawInBox(painter);
    }
}
