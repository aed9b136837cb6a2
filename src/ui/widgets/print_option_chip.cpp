#include "ui/widgets/print_option_chip.h"

#include "ui/theme/theme_colors.h"

#include <QPainter>

PrintOptionChip::PrintOptionChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
    , m_selected(selected)
{
    setObjectName(QStringLiteral("printOptionChip"));
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

void PrintOptionChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize PrintOptionChip::sizeHint() const
{
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    return QSize(QFontMetrics(bold).horizontalAdvance(text()) + 24, 28);
}

void PrintOptionChip::paintEvent(QPaintEvent*)
{
    const ThemeColors colors = ThemeColors::of(this);
    const QColor accent = QColor::fromRgba(accentColor);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = accent;
    fill.setAlpha(0x26);
    painter.setPen(QPen(m_selected ? accent : colors.border, 1));
    painter.setBrush(m_selected ? QBrush(fill) : QBrush(colors.surface));
    painter.drawRoundedRect(box, 14, 14);
    QFont label = font();
    label.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    painter.setFont(label);
    painter.setPen(m_selected ? accent : colors.muted);
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 12, 12);
    }
}
