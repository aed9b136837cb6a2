#include "ui/widgets/row_scroll.h"

#include <QVBoxLayout>

RowScroll::RowScroll(QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    m_rows = new QWidget(this);
    m_column = new QVBoxLayout(m_rows);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addStretch();
    setWidget(m_rows);
}

void RowScroll::addRow(QWidget* row)
{
    // Before the closing stretch, which keeps a short list at the top.
    m_column->insertWidget(m_column->count() - 1, row);
}
