#include "ui/widgets/register_chip.h"

#include "ui/state/register_status.h"
#include "ui/theme/theme_colors.h"

#include <QPainter>

RegisterChip::RegisterChip(const QString& label, bool selected, RegisterChipLook look, std::function<void()> onTap,
                           QWidget* parent)
    : QAbstractButton(parent)
    , m_selected(selected)
    , m_look(std::move(look))
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    if (m_look.fixedHeight)
        setFixedHeight(m_look.height);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

QSize RegisterChip::sizeHint() const
{
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    return QSize(QFontMetrics(bold).horizontalAdvance(m_look.prefix + text()) + 24, m_look.height);
}

void RegisterChip::paintEvent(QPaintEvent*)
{
    const ThemeColors colors = ThemeColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = m_selected ? m_look.chosenPen : 1.0;
    const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    painter.setPen(QPen(m_selected ? kRegisterSuccess : colors.border, pen));
    if (m_selected) {
        QColor tint = kRegisterSuccess;
        tint.setAlpha(m_look.tintAlpha);
        switch (m_look.chosenFill) {
        case RegisterChipLook::Fill::tint:
            painter.setBrush(tint);
            break;
        case RegisterChipLook::Fill::accent:
            painter.setBrush(kRegisterSuccess);
            break;
        case RegisterChipLook::Fill::surfaceAlt:
            painter.setBrush(colors.surfaceAlt);
            break;
        }
    } else {
        painter.setBrush(m_look.clearWhenNotChosen ? QBrush(Qt::NoBrush) : QBrush(colors.surface));
    }
    painter.drawRoundedRect(box, m_look.radius, m_look.radius);
    QFont label = font();
    label.setWeight(m_look.alwaysDemiBold || m_selected ? QFont::DemiBold : QFont::Normal);
    painter.setFont(label);
    const bool onAccent = m_look.chosenFill == RegisterChipLook::Fill::accent;
    painter.setPen(!m_selected ? colors.muted : (onAccent ? QColor(Qt::white) : kRegisterSuccess));
    painter.drawText(rect(), Qt::AlignCenter, m_look.prefix + text());
}
