/*
 * Walks the children in the order they were added and starts a new row when the next one would
 * pass the width. One walk, place(), both measures and moves, so a height reported to the parent
 * agrees with where children land.
 */
#include "ui/widgets/wrap_row.h"

#include <algorithm>

WrapRow::WrapRow(int spacing, int runSpacing, QWidget* parent)
    : QWidget(parent)
    , m_spacing(spacing)
    , m_runSpacing(runSpacing)
{
}

void WrapRow::add(QWidget* child)
{
    child->setParent(this);
    m_children.push_back(child);
    relayout(width());
}

QSize WrapRow::sizeHint() const
{
    return {width() > 0 ? width() : 400, place(width() > 0 ? width() : 400, false)};
}

QSize WrapRow::minimumSizeHint() const
{
    return {0, place(width() > 0 ? width() : 400, false)};
}

void WrapRow::relayout(int width)
{
    place(width, true);
    updateGeometry();
}

int WrapRow::place(int width, bool move) const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = 0;
    int runHeight = 0;
    for (QWidget* child : m_children) {
        const QSize size = child->sizeHint().expandedTo(child->minimumSize());
        // At width 100 and spacing 8, children 60 and 40 wide split, as 68 + 40 passes 100. At x 0
        // even a too-wide child stays.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += runHeight + m_runSpacing;
            runHeight = 0;
        }
        if (move)
            child->setGeometry(rtl ? width - x - size.width() : x, y, size.width(), size.height());
        x += size.width() + m_spacing;
        runHeight = std::max(runHeight, size.height());
    }
    return y + runHeight;
}
