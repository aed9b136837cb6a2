/*
 * Keeps arrow and text in step with one flag set by the owner. A click only runs the callback; the
 * face stays as it is until setAscending is called.
 */
#include "ui/widgets/sort_order_button.h"

#include <QStyle>

SortOrderButton::SortOrderButton(bool ascending, std::function<void()> onTap, QColor color, int height, QString ascLabel,
                                 QString descLabel, QWidget* parent)
    : QToolButton(parent)
    , m_ascending(ascending)
    , m_color(std::move(color))
    , m_ascLabel(std::move(ascLabel))
    , m_descLabel(std::move(descLabel))
{
    setObjectName(QStringLiteral("sortOrderButton"));
    setFixedHeight(height);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid palette(dark); border-radius: 4px; font-weight: bold; color: palette(mid); }"));
    connect(this, &QToolButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    // Needs the labels already stored, since it picks one of them as the first text.
    setAscending(ascending);
}

void SortOrderButton::setAscending(bool ascending)
{
    // The text is chosen from the two stored labels, so either may be shown again later.
    m_ascending = ascending;
    setText(ascending ? m_ascLabel : m_descLabel);
    setIcon(style()->standardIcon(ascending ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
}
