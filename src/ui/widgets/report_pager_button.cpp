/*
 * Shows one icon, recoloured at paint time to match the enabled state, and reports clicks through
 * a callback whose presence decides that state at construction.
 */
#include "ui/widgets/report_pager_button.h"

#include "ui/theme/theme_colors.h"

#include <QPainter>

ReportPagerButton::ReportPagerButton(QIcon icon, std::function<void()> onTap, QWidget* parent)
    : QToolButton(parent)
    , m_icon(std::move(icon))
{
    setObjectName(QStringLiteral("reportPagerButton"));
    setFixedSize(32, 32);
    setIconSize(QSize(18, 18));
    setAutoRaise(true);
    // Tested before the connect below moves onTap into its slot.
    setEnabled(static_cast<bool>(onTap));
    if (onTap)
        connect(this, &QToolButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

QColor ReportPagerButton::iconColor() const
{
    const ThemeColors colors = ThemeColors::of(this);
    if (isEnabled())
        return colors.text;
    QColor faint = colors.muted;
    faint.setAlphaF(0.35f);
    return faint;
}

void ReportPagerButton::paintEvent(QPaintEvent*)
{
    // The icon's shape in one colour: its alpha, tinted.
    QPixmap shape = m_icon.pixmap(iconSize(), devicePixelRatioF());
    QPainter tint(&shape);
    // SourceIn keeps the icon's alpha and replaces its colours by the fill.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(shape.rect(), iconColor());
    tint.end();

    QPainter painter(this);
    const QSize logical = iconSize();
    // Centred: (32 - 18) / 2 = 7 from the left and from the top.
    painter.drawPixmap(QRect(QPoint((width() - logical.width()) / 2, (height() - logical.height()) / 2), logical), shape);
}
