/*
 * Places items in rows that wrap at the available width. The arithmetic is left to layoutWrapRow,
 * which gets the visible items' sizes, the spacing and the trailing index; heightForWidth takes
 * its height and setGeometry its rectangles, so the two agree for the same width.
 */
#include "ui/widgets/wrap_layout.h"

#include "ui/state/display_sizing.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

WrapLayout::WrapLayout(QWidget* parent, int spacing)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

WrapLayout::~WrapLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Keeps the mark on the same item: at 3, taking item 1 moves it to 2.
    if (m_trailingFrom > index)
        --m_trailingFrom;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

// Hidden widgets take no room.
QList<QLayoutItem*> WrapLayout::visibleItems() const
{
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            shown.append(item);
    return shown;
}

// Converts m_trailingFrom from an index among all items to one among visible items. With the
// second of three items hidden and the mark at 2, the result is 1; without a mark it is -1.
int WrapLayout::trailingIndex() const
{
    if (m_trailingFrom < 0)
        return -1;
    int index = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        if (i == m_trailingFrom)
            return index;
        if (!m_items[i]->isEmpty())
            ++index;
    }
    return -1;
}

QList<QSize> WrapLayout::itemSizes() const
{
    QList<QSize> sizes;
    // The maximum is applied last, so it wins over a larger minimum.
    for (QLayoutItem* item : visibleItems())
        sizes.append(item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize()));
    return sizes;
}

int WrapLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    return layoutWrapRow(itemSizes(), inner, spacing(), trailingIndex()).height + m.top() + m.bottom();
}

QSize WrapLayout::minimumSize() const
{
    int widest = 0;
    for (QLayoutItem* item : visibleItems())
        widest = std::max(widest, item->minimumSize().width());
    const QMargins m = contentsMargins();
    const int width = widest + m.left() + m.right();
    // Wide enough for the widest item alone, with the height that wrapping at this width needs.
    return {width, heightForWidth(width)};
}

QSize WrapLayout::sizeHint() const
{
    int width = 0;
    const QList<QSize> sizes = itemSizes();
    for (const QSize& size : sizes)
        width += size.width();
    // The hint is a single row: widths 50, 80 and 30 with spacing 8 give 160 + 16 = 176 before
    // margins.
    if (!sizes.isEmpty())
        width += spacing() * int(sizes.size() - 1);
    const QMargins m = contentsMargins();
    width += m.left() + m.right();
    return {width, heightForWidth(width)};
}

void WrapLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    // Must list the same items in the same order as itemSizes, as rectangles are matched by index
    // below.
    const QList<QLayoutItem*> shown = visibleItems();
    const WrapRowGeometry g = layoutWrapRow(itemSizes(), inner.width(), spacing(), trailingIndex());
    m_lines = g.lines;
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QRect placed = g.items[i].translated(inner.topLeft());
        // Mirrors the place in a right-to-left parent: in a 200 wide area starting at 0, an item
        // 50 wide at 0 moves to 150.
        shown[i]->setGeometry(QStyle::visualRect(direction, inner, placed));
    }
}
