#include "ui/state/searchable_picker_state.h"

#include <algorithm>

QList<int> SearchablePickerState::results(int itemCount, const std::optional<QString>& query, const Matches& matches)
{
    const QString q = query.value_or(QString()).trimmed().toLower();
    QList<int> found;
    for (int i = 0; i < itemCount; ++i) {
        if (q.isEmpty() || matches(i, q))
            found.append(i);
    }
    return found;
}

void SearchablePickerState::focusGained()
{
    m_query.reset();
    m_activeIndex = 0;
}

void SearchablePickerState::focusLost()
{
    m_query.reset();
}

void SearchablePickerState::textChanged(const QString& text)
{
    m_query = text;
    m_activeIndex = 0;
    m_scrollOffset = 0;
}

void SearchablePickerState::moveActive(int step, int resultCount, int viewportHeight)
{
    if (resultCount <= 0)
        return;
    m_activeIndex = ((m_activeIndex + step) % resultCount + resultCount) % resultCount;
    const int rowTop = m_activeIndex * kRowHeight;
    if (rowTop < m_scrollOffset)
        m_scrollOffset = rowTop;
    else if (rowTop + kRowHeight > m_scrollOffset + viewportHeight)
        m_scrollOffset = rowTop + kRowHeight - viewportHeight;
}

std::optional<int> SearchablePickerState::commitIndex(int resultCount) const
{
    if (resultCount <= 0)
        return std::nullopt;
    return std::clamp(m_activeIndex, 0, resultCount - 1);
}
