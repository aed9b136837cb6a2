#include "features/settings/settings_responsive_row.h"

#include <QBoxLayout>
#include <QResizeEvent>

SettingsResponsiveRow::SettingsResponsiveRow(int breakpoint, int rowGap, int stackGap, const QList<QWidget*>& fields,
                                             QWidget* parent)
    : QWidget(parent)
    , m_breakpoint(breakpoint)
    , m_rowGap(rowGap)
    , m_stackGap(stackGap)
{
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(stackGap);
    for (QWidget* field : fields) {
        field->setParent(this);
        m_layout->addWidget(field, 1, Qt::AlignTop);
    }
}

bool SettingsResponsiveRow::isSideBySide() const
{
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

void SettingsResponsiveRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(event->size().width());
}

void SettingsResponsiveRow::place(int width)
{
    const bool row = width > m_breakpoint;
    if (row == isSideBySide())
        return;
    // LeftToRight follows the layout direction, so the row mirrors for a right-to-left reader.
    m_layout->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_layout->setSpacing(row ? m_rowGap : m_stackGap);
}
