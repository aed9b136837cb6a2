/*
 * A QLabel that keeps its place in layouts but paints nothing itself; the containing box draws the
 * text by calling drawBoxLabels with its own painter. Plain single lines are measured and drawn
 * from one cached text layout, so size and drawing agree. Other texts fall back to QLabel's size
 * hints and the style's drawing.
 */
#include "ui/widgets/box_drawn_label.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

BoxDrawnLabel::BoxDrawnLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    // Stops QLabel from detecting rich text by content, and meets the format condition of
    // plainLine().
    setTextFormat(Qt::PlainText);
}

BoxDrawnLabel::~BoxDrawnLabel() = default;

// The box draws the text, under the label's place.
void BoxDrawnLabel::paintEvent(QPaintEvent*) { }

bool BoxDrawnLabel::plainLine() const
{
    // Line breaks and tabs need more than one simple line, and an ampersand can mark a shortcut
    // letter, so such texts take the fallback path.
    const QString& shown = text();
    return !shown.isEmpty() && !wordWrap() && textFormat() == Qt::PlainText && pixmap().isNull() && !shown.contains(u'\n')
        && !shown.contains(u'\r') && !shown.contains(u'&') && !shown.contains(u'\t');
}

const QTextLayout& BoxDrawnLabel::laid() const
{
    const QString& shown = text();
    // The layout is rebuilt only when text or font changed. This call also sets m_laidHeight, so
    // callers must call laid() before reading the height. The returned reference holds until the
    // next rebuild.
    if (m_laid && m_laidText == shown && m_laidFont == font())
        return *m_laid;
    m_laid = std::make_unique<QTextLayout>(shown, font(), const_cast<BoxDrawnLabel*>(this));
    QTextOption option;
    option.setTextDirection(shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_laid->setTextOption(option);
    m_laid->setCacheEnabled(true);
    m_laid->beginLayout();
    QTextLine line = m_laid->createLine();
    m_laidHeight = 0;
    if (line.isValid()) {
        // The width is so large that the text stays on one line. The layout itself is left-aligned
        // at 0; callers work out the offset for other alignments.
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        m_laidHeight = line.ascent() + line.descent();
    }
    m_laid->endLayout();
    m_laidText = shown;
    m_laidFont = font();
    return *m_laid;
}

QSize BoxDrawnLabel::sizeForWidth(int w) const
{
    // As QLabel measures a text label: the text's bounds within the width offered, with the margin,
    // the indent (a framed label's is a whole x here) and the contents margins around it.
    if (minimumWidth() > 0)
        w = std::max(w, minimumWidth());
    const QMargins around = contentsMargins();
    int hextra = 2 * margin();
    int vextra = hextra;
    const Qt::Alignment align = QStyle::visualAlignment(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, alignment());
    int standOff = indent();
    if (standOff < 0 && frameWidth())
        standOff = fontMetrics().horizontalAdvance(u'x') - margin() * 2;
    if (standOff > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            hextra += standOff;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vextra += standOff;
    }
    // A negative width means no limit was given. The minimum width is applied earlier, so a label
    // with one does not come here with a negative width.
    if (w < 0)
        w = 2000;
    w -= hextra + around.left() + around.right();
    const QTextLayout& layout = laid();
    const qreal width = layout.lineCount() ? layout.lineAt(0).naturalTextWidth() : 0;
    // The text is put where its alignment would place it, because toAlignedRect rounds outwards to
    // whole pixels from there. Left-aligned text 50.3 wide and 15.2 high at 0, 0 takes 51x16.
    // Centred text is measured as if at the left or top.
    const qreal xoff = (align & Qt::AlignRight) ? qreal(w) - width : 0;
    const qreal yoff = (align & Qt::AlignBottom) ? qreal(2000) - m_laidHeight : 0;
    const QRect bounds = QRectF(xoff, yoff, width, m_laidHeight).toAlignedRect();
    return (QSize(bounds.width() + hextra, bounds.height() + vextra) + QSize(around.left() + around.right(), around.top() + around.bottom()))
        .expandedTo(minimumSize());
}

QSize BoxDrawnLabel::sizeHint() const
{
    if (!plainLine())
        return QLabel::sizeHint();
    // Applies pending style first, so that font and margins are final when measured.
    ensurePolished();
    return sizeForWidth(-1);
}

QSize BoxDrawnLabel::minimumSizeHint() const
{
    if (!plainLine())
        return QLabel::minimumSizeHint();
    ensurePolished();
    const QSize hint = sizeForWidth(-1);
    // The least width is measured with no room and the least height with the largest room. The
    // height is then capped at that of the normal hint.
    QSize least(sizeForWidth(0).width(), sizeForWidth(QWIDGETSIZE_MAX).height());
    if (hint.height() < least.height())
        least.setHeight(hint.height());
    return least;
}

void BoxDrawnLabel::drawInBox(QPainter& painter)
{
    const QString& shown = text();
    if (shown.isEmpty())
        return;
    const QRect place = geometry();
    const int m = margin();
    // The painter uses the box's coordinates while contentsRect() starts at the label's own
    // corner, so the rectangle is shifted by the label's position in the box.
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
    if (!plainLine() || !isEnabled()) {
        painter.save();
        painter.setClipRect(place);
        painter.setFont(font());
        painter.setPen(ink);
        style()->drawItemText(&painter, r, flags, palette(), isEnabled(), shown, foregroundRole());
        painter.restore();
        return;
    }
    // Must come before m_laidHeight is used below, since it may rebuild the layout.
    const QTextLayout& layout = laid();
    if (layout.lineCount() == 0)
        return;
    const QTextLine line = layout.lineAt(0);
    qreal yoff = 0;
    // In a rectangle 20 high, text 15.2 high starts at 4.8 when aligned to the bottom and at 2.4
    // when centred. Top alignment keeps 0.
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
    // The tighter clip is set only when the text does not fit. Otherwise the label's whole place
    // remains the clip, so a glyph reaching slightly past its measured bounds is not cut at the
    // contents edge.
    if (!QRectF(r).contains(QRectF(r.x() + boundsLeft, r.y() + yoff, line.naturalTextWidth(), m_laidHeight)))
        painter.setClipRect(r, Qt::IntersectClip);
    painter.setFont(font());
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    line.draw(&painter, QPointF(r.x() + xoff, r.y() + yoff));
    painter.restore();
}

void drawBoxLabels(QWidget* box, QPainter& painter, const QRegion& region)
{
    // Looks at direct children only, as geometry() is relative to the parent and must match the
    // box's painter and region. A box with nested containers has to draw their labels separately.
    for (QObject* child : box->children()) {
        auto* label = qobject_cast<QLabel*>(child);
        auto* drawn = label ? dynamic_cast<BoxDrawnLabel*>(label) : nullptr;
        // isHidden() reports the label's own hidden state, not whether its ancestors are on
        // screen.
        if (!drawn || drawn->isHidden() || !region.intersects(drawn->geometry()))
            continue;
        drawn->drawInBox(painter);
    }
}
