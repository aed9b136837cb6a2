#pragma once

#include <QList>
#include <QString>

#include <algorithm>

// One page of an already filtered and sorted list. Fifteen rows a page everywhere.
template <typename T>
struct PageSlice {
    static constexpr int kPageSize = 15;

    QList<T> rows;
    int page = 0;
    int pageCount = 1;
    int start = 0;
    int total = 0;
    int pageSize = kPageSize;

    // An out-of-range request is clamped to the first or the last page.
    static PageSlice of(const QList<T>& all, int requestedPage)
    {
        PageSlice slice;
        slice.total = int(all.size());
        slice.pageCount = std::max(1, (slice.total + kPageSize - 1) / kPageSize);
        slice.page = std::clamp(requestedPage, 0, slice.pageCount - 1);
        slice.start = slice.page * kPageSize;
        const int end = std::min(slice.start + kPageSize, slice.total);
        slice.rows = all.mid(slice.start, end - slice.start);
        return slice;
    }

    // A list that fits on one page shows no pager.
    bool needsPager() const { return total > kPageSize; }
};

// The page number a list screen keeps: back to page 0 when the search or a filter changes,
// and corrected to the page the slice settled on.
class ListPageKeeper {
public:
    template <typename T>
    PageSlice<T> slice(const QList<T>& filtered, const QString& filterKey)
    {
        if (filterKey != m_filterKey) {
            m_filterKey = filterKey;
            m_page = 0;
        }
        PageSlice<T> result = PageSlice<T>::of(filtered, m_page);
        m_page = result.page;
        return result;
    }
    void setPage(int page) { m_page = page; }
    int page() const { return m_page; }

private:
    QString m_filterKey;
    int m_page = 0;
};

// The chips of the pager: zero-based page numbers, with kPagerGap where pages are skipped.
inline constexpr int kPagerGap = -1;
QList<int> pagerWindow(int page, int pageCount);
// "16–30 / 42" on the second page of 42 rows.
QString pagerRangeText(int page, int total, int pageSize = 15);
// The compact indicator, "Page 3 of 8" in English.
QString pagerPageOfText(int page, int pageCount);
