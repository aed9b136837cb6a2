#include "ui/widgets/hr_field_grid.h"

#include "ui/state/depot_form_state.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>

HrFieldGrid::HrFieldGrid(QList<HrGridItem> items, int largestColumns, int leastItemWidth, QWidget* parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_largest(largestColumns)
    , m_least(leastItemWidth)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(12);
    for (const HrGridItem& item : m_items)
        item.content->setParent(this);
    place(1);
}

void HrFieldGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int columns = hrFieldGridColumns(event->size().width(), m_least, m_largest);
    if (columns != m_columns)
        place(columns);
}

void HrFieldGrid::place(int columns)
{
    for (const HrGridItem& item : m_items)
        m_grid->removeWidget(item.content);
    for (int c = 0; c < std::max(m_columns, m_largest); ++c)
        m_grid->setColumnStretch(c, 0);
    m_columns = columns;
    int row = 0;
    int column = 0;
    for (const HrGridItem& item : m_items) {
        const int span = std::clamp(item.span, 1, columns);
        if (column + span > columns) {
            ++row;
            column = 0;
        }
        m_grid->addWidget(item.content, row, column, 1, span, Qt::AlignTop);
        column += span;
    }
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnStretch(c, 1);
}
