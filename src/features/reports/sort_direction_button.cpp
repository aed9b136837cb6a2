/*
 * Draws a pill-shaped button whose caption and arrow are settled by the direction given to the
 * constructor. A click runs the stored handler and leaves m_ascending as it is, so showing the
 * other direction takes a new button. The width asked for in sizeHint and the offsets used in
 * paintEvent describe the same layout and have to change together.
 */
#include "features/reports/sort_direction_button.h"

#include "base/localization/translate.h"
#include "ui/widgets/report_style.h"

#include <QPainter>
#include <QPainterPath>

_SortDirectionButton::_SortDirectionButton(bool ascending, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
    , m_ascending(ascending)
{
    setText(ascending ? kv::t(QStringLiteral("sortAZ"), QStringLiteral("A–Z")) : kv::t(QStringLiteral("sortZA"), QStringLiteral("Z–A")));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(reportFont(this, 12, 700));
    // An empty handler makes the click do nothing; calling an empty std::function would throw.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

QSize _SortDirectionButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // 14 for the arrow, 4 between it and the text, and 10 at each end: a caption 30 wide asks for
    // 68.
    return {metrics.horizontalAdvance(text()) + 14 + 4 + 20, 30};
}

void _SortDirectionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green = QColor::fromRgba(reportGreen);
    // The half pixel centres the one-pixel outline on whole pixels; the 3.5 above and below leaves
    // a pill 23 high in a button of 30.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 3.5, -0.5, -3.5);
    p.setPen(QPen(hasFocus() ? green : reportTint(green, 0.45), 1));
    p.setBrush(reportTint(green, 0.12));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // Arrow and text run from the start edge of the screen's direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double arrowX = rtl ? pill.right() - 10 - 14 : pill.left() + 10;
    drawReportGlyph(p, m_ascending ? ReportGlyph::ArrowUp : ReportGlyph::ArrowDown, QRectF(arrowX, pill.center().y() - 7, 14, 14),
                    green);
    p.setPen(green);
    p.setFont(font());
    // 28 is the inset of 10, the arrow's 14 and the gap of 4; the remaining 6 of the 34 stay free
    // at the far end. Right to left the same box is mirrored.
    const QRectF textBox = rtl ? QRectF(pill.left() + 6, pill.top(), pill.width() - 34, pill.height())
                               : QRectF(pill.left() + 28, pill.top(), pill.width() - 34, pill.height());
    p.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
}
