#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the type-to-search picker keeps while it lives, apart from its widgets: the query typed
// since it gained focus, the highlighted row and the list's scroll offset. Items are indices
// into the owner's list; the owner's rule decides which match. With a clear row, row 0 removes
// the choice and result k is row k + 1.
class SearchablePickerState {
public:
    static constexpr int kRowHeight = 52;
    static constexpr int kMaxListHeight = 312;

    struct Pick {
        bool clear = false;
        int result = -1; // index into the results when not clear
    };

    explicit SearchablePickerState(bool clearRow = false)
        : m_clearRow(clearRow)
    {
    }
    bool hasClearRow() const { return m_clearRow; }
    int rowCount(int resultCount) const { return resultCount + (m_clearRow ? 1 : 0); }

    using Matches = std::function<bool(int item, const QString& query)>;

    // The owner's rule sees the query trimmed and lower-cased; a blank query keeps every item.
    static QList<int> results(int itemCount, const std::optional<QString>& query, const Matches& matches);

    const std::optional<QString>& query() const { return m_query; }
    int activeIndex() const { return m_activeIndex; }
    int scrollOffset() const { return m_scrollOffset; }

    void focusGained();
    void focusLost();
    void textChanged(const QString& text);
    // Wraps around the rows and keeps the highlighted row fully inside the viewport.
    void moveActive(int step, int rowCount, int viewportHeight, int rowHeight = kRowHeight);
    // The row to pick, or none with no rows.
    std::optional<int> commitIndex(int rowCount) const;
    // What Enter picks among resultCount results, or none when there are no rows.
    std::optional<Pick> commit(int resultCount) const;
    void setActiveIndex(int index) { m_activeIndex = index; }
    void setScrollOffset(int offset) { m_scrollOffset = offset; }

private:
    bool m_clearRow = false;
    std::optional<QString> m_query;
    int m_activeIndex = 0;
    int m_scrollOffset = 0;
};
