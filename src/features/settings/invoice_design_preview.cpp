/*
 * Draws one selectable invoice design as a card: a miniature page on top, then a round mark with
 * the label, then the description. heightForWidth() reserves the space and paintEvent() walks down
 * the same sequence of gaps, so the two have to change together. A tap only runs the callback; the
 * card looks chosen once its owner calls setSelected(). The banner takes part in painting alone
 * and does not alter the card's size.
 */
#include "features/settings/invoice_design_preview.h"

#include "print/invoice_design_sketch.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/tap_frame.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr int kIconSize = 14;
constexpr double kPageRatio = 1.414;

QColor accentAt(double alpha)
{
    QColor c = QColor::fromRgba(accentColor);
    c.setAlphaF(alpha);
    return c;
}

// The description cut to two lines, the second ending in an ellipsis when more would follow.
QStringList twoLines(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        // The line is invalid once the text is used up, so an empty or short description gives
        // fewer than two lines.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        // Elides everything from the second line's start, not just the part that fitted, because a
        // line that fits by itself would get no ellipsis.
        if (lines.size() == 2 && line.textStart() + line.textLength() < text.size())
            lines.last() = QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines;
}

} // namespace

_DesignPreviewCard::_DesignPreviewCard(QString value, QString label, QString description, bool selected,
                                       std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_value(std::move(value))
    , m_label(std::move(label))
    , m_description(std::move(description))
    , m_selected(selected)
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("designPreviewCard_") + m_value);
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_description);
    setFixedWidth(170);
    // Uses the same 170 as the width above; sizeHint() repeats it, so a new card width has to be
    // set in all these places.
    setFixedHeight(heightForWidth(170));
}

void _DesignPreviewCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void _DesignPreviewCard::setBanner(const QImage& banner)
{
    m_banner = banner;
    update();
}

QSize _DesignPreviewCard::sizeHint() const
{
    return {170, heightForWidth(170)};
}

int _DesignPreviewCard::heightForWidth(int width) const
{
    const QFontMetrics metrics(font());
    const int page = qRound((width - 2 * kPadding) * kPageRatio);
    // From top to bottom: padding, page, gap of 7, label row, gap of 2, two description lines,
    // padding. At width 170 the page is 150 wide and 212 high; with a font height of 16 the sum is
    // 10 + 212 + 7 + 16 + 2 + 32 + 10 = 289. Both description lines are reserved even when one is
    // used, so cards with the same font are equally high.
    return kPadding + page + 7 + std::max(kIconSize, metrics.height()) + 2 + 2 * metrics.height() + kPadding;
}

void _DesignPreviewCard::paintEvent(QPaintEvent*)
{
    const ThemeColors theme = ThemeColors::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 1.6 pen falls outside the path, so the box is drawn in by 0.8 to keep the border
    // from being cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.8, 0.8, -0.8, -0.8);
    p.setBrush(m_selected ? accentAt(0.10) : theme.surfaceAlt);
    p.setPen(m_selected ? QPen(QColor::fromRgba(accentColor), 1.6) : QPen(theme.border, 1));
    p.drawRoundedRect(box, 6, 6);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const InvoiceDesignSketch sketch = invoiceDesignSketch(m_value, pageWidth(), !m_banner.isNull(), rtl);
    // The sketch is painted from its own origin. The restore undoes the shift, so the text and
    // mark below can use the card's coordinates.
    p.save();
    p.translate(kPadding, kPadding);
    paintInvoiceDesignSketch(p, sketch, m_banner);
    p.restore();

    const QFontMetrics metrics(font());
    // Continues from the sketch's own page height, which therefore has to agree with the
    // kPageRatio height reserved in heightForWidth().
    int y = kPadding + qRound(sketch.page.height()) + 7;
    const int lineHeight = std::max(kIconSize, metrics.height());
    const int inner = width() - 2 * kPadding;
    const QRectF icon(rtl ? width() - kPadding - kIconSize : kPadding, y + (lineHeight - kIconSize) / 2.0, kIconSize, kIconSize);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(accentColor));
        p.drawEllipse(icon);
        QPainterPath tick;
        tick.moveTo(icon.left() + 3.5, icon.center().y());
        tick.lineTo(icon.left() + 6, icon.bottom() - 4);
        tick.lineTo(icon.right() - 3, icon.top() + 4);
        p.setPen(QPen(QColor::fromRgba(onAccentColor), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(theme.muted, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(icon.adjusted(1, 1, -1, -1));
    }
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    p.setFont(bold);
    p.setPen(theme.text);
    const int textWidth = inner - kIconSize - 6;
    const QRect labelRect(rtl ? kPadding : kPadding + kIconSize + 6, y, textWidth, lineHeight);
    // The side is already picked for the layout direction here. AlignAbsolute stops Qt from
    // mirroring it a second time in a right-to-left layout.
    const Qt::Alignment side = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    p.drawText(labelRect, side | Qt::AlignVCenter, QFontMetrics(bold).elidedText(m_label, Qt::ElideRight, textWidth));
    y += lineHeight + 2;

    p.setFont(font());
    p.setPen(theme.muted);
    for (const QString& line : twoLines(m_description, font(), inner)) {
        p.drawText(QRect(kPadding, y, inner, metrics.height()), side | Qt::AlignVCenter, line);
        y += metrics.height();
    }
}

void _DesignPreviewCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tapped = releasedInside(this, event);
    QWidget::mouseReleaseEvent(event);
    // The callback comes last, so nothing in this handler uses the card after it has run.
    if (tapped)
        runTapCopy(m_onTap);
}
