#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the type-to-search picker keeps while it lives, apart from its widgets: the query typed
// since it gained focus, the highlighted row and the list's scroll offset. Items are indices
// into the owner's list; the owner's rule decides which match.
class SearchablePickerState {
public:
    static constexpr int kRowHeight = 52;
    static constexpr int kMaxListHeight = 312;

    using Matches = std::function<bool(int item, const QString& query)>;

    // The owner's rule sees the query trimmed and lower-cased; a blank query keeps every item.
    static QList<int> results(int itemCount, const std::optional<QString>& query, const Matches& matches);

    const std::optional<QString>& query() const { return m_query; }
    int activeIndex() const { return m_activeIndex; }
    int scrollOffset() const { return m_scrollOffset; }

    void focusGained();
    void focusLost();
    void textChanged(const QString& text);
    // Wraps around the results and keeps the highlighted row fully inside the viewport.
    void moveActive(int step, int resultCount, int viewportHeight);
    // The result index to pick, or none with no results.
    std::optional<int> commitIndex(int resultCount) const;
    void setActiveIndex(int index) { m_activeIndex = index; }
    void setScrollOffset(int offset) { m_scrollOffset = offset; }

private:
    std::optional<QString> m_query;
    int m_activeIndex = 0;
    int m_scrollOffset = 0;
};
