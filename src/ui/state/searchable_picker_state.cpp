/*
 * Filters a picker's items by the typed text and tracks which row the keyboard highlights. Typing
 * replaces the query and sends highlight and scroll back to the top, moveActive shifts both, and
 * commit turns the highlighted row into a Pick. The result and row counts come in with each call,
 * so the highlight can lag behind a list that has shrunk.
 */
#include "ui/state/searchable_picker_state.h"

#include <algorithm>

QList<int> SearchablePickerState::results(int itemCount, const std::optional<QString>& query, const Matches& matches)
{
    const QString q = query.value_or(QString()).trimmed().toLower();
    QList<int> found;
    for (int i = 0; i < itemCount; ++i) {
        // A blank query short-circuits, so matches is not called for it.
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

void SearchablePickerState::moveActive(int step, int rowCount, int viewportHeight, int rowHeight)
{
    if (rowCount <= 0)
        return;
    // The second modulo handles negative steps: from row 0 of 5, step -1 gives -1, then 4.
    m_activeIndex = ((m_activeIndex + step) % rowCount + rowCount) % rowCount;
    const int rowTop = m_activeIndex * rowHeight;
    // Scrolls just far enough: with height 312 and rows of 52, moving from row 5 to 6 sets the
    // offset to 364 - 312 = 52.
    if (rowTop < m_scrollOffset)
        m_scrollOffset = rowTop;
    else if (rowTop + rowHeight > m_scrollOffset + viewportHeight)
        m_scrollOffset = rowTop + rowHeight - viewportHeight;
}

std::optional<int> SearchablePickerState::commitIndex(int rowCount) const
{
    if (rowCount <= 0)
        return std::nullopt;
    // The clamp covers a highlight left beyond a shorter list: index 7 with 3 rows commits row 2.
    return std::clamp(m_activeIndex, 0, rowCount - 1);
}

std::optional<SearchablePickerState::Pick> SearchablePickerState::commit(int resultCount) const
{
    const std::optional<int> row = commitIndex(rowCount(resultCount));
    if (!row)
        return std::nullopt;
    if (m_clearRow && *row == 0)
        return Pick{true, -1};
    // Row 0 is the clear row when there is one, so row 3 is then result 2.
    return Pick{false, m_clearRow ? *row - 1 : *row};
}
