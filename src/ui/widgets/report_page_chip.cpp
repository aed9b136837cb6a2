/*
 * Paints a page number in a rounded box and sizes itself to the digits; the selected state is
 * fixed at construction and decides cursor, click handling and colours alike.
 */
#include "ui/widgets/report_page_chip.h"

#include "ui/theme/theme_colors.h"

#include <QFontDatabase>
#include <QPainter>

ReportPageChip::ReportPageChip(int index, bool selected, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
    , m_selected(selected)
{
    setObjectName(QStringLiteral("reportPageChip"));
    // index counts from 0: index 11 shows as 12.
    setText(QString::number(index + 1));
    QFont figures = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    figures.setBold(true);
    setFont(figures);
    setMinimumSize(28, 28);
    setCursor(selected ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (!selected)
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
            if (onTap)
                onTap();
        });
}

QSize ReportPageChip::sizeHint() const
{
    // Digits 20 wide give 36 x 28; a single narrow one is kept at 28 x 28.
    return QSize(fontMetrics().horizontalAdvance(text()) + 16, 28).expandedTo(QSize(28, 28));
}

void ReportPageChip::paintEvent(QPaintEvent*)
{
    const ThemeColors colors = ThemeColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the 1 wide outline falls inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(accentColor));
    } else {
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawRoundedRect(box, 6, 6);
    painter.setPen(m_selected ? QColor(Qt::white) : colors.text);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
