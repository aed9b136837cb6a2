#pragma once

#include "base/page_slice.h"
#include "database/sql_value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <optional>

// The list frame's plain state: what every list screen keeps besides its rows and its own
// filters. The search (lower-cased), the chosen chip, the date range, the order, the page and
// its filter key, and the chosen row. A screen asks the frame's reader for a page with
// loadPage(db, filter, page), which runs off the interface thread with its filters, order and
// limit in SQL (see ListFrameReader and ListWhere), and hands the page back with setPage.
class ListFrameState {
public:
    static constexpr int kPageSize = PageSlice<int>::kPageSize;

    struct Options {
        // A range with one end missing is dropped whole.
        bool wholeRangeOnly = false;
        // Flipping the order also goes back to the first page at once.
        bool sortGoesToFirstPage = false;
        // The order is no part of the filter key: flipping it keeps the page asked for.
        bool orderKeepsPage = false;
    };

    ListFrameState() = default;
    explicit ListFrameState(Options options)
        : m_frameOptions(options)
    {
    }
    virtual ~ListFrameState() = default;

    // The search as the SQL compares it: lower-cased.
    const QString& search() const { return m_search; }
    void setSearch(const QString& text) { m_search = text.toLower(); }

    // The chip chosen among the screen's chips (a status, a type, a role ...); none for "all".
    const std::optional<QString>& chip() const { return m_chip; }
    void chooseChip(std::optional<QString> chip) { m_chip = std::move(chip); }

    const std::optional<QDateTime>& rangeFrom() const { return m_rangeFrom; }
    const std::optional<QDateTime>& rangeTo() const { return m_rangeTo; }
    bool hasRange() const { return m_rangeFrom || m_rangeTo; }
    bool hasWholeRange() const { return m_rangeFrom && m_rangeTo; }
    void setRange(std::optional<QDateTime> from, std::optional<QDateTime> to);

    bool sortAsc() const { return m_sortAsc; }
    void setSortAsc(bool ascending) { m_sortAsc = ascending; }
    // Flips the order (and goes to the first page when the options say so).
    virtual void toggleSort();

    // The key whose change sends the list back to its first page: the search, the chip, the
    // range, the order (unless the options keep the page) and what the screen adds (filterKeyParts).
    QString filterKey() const;
    // The page to ask for: the first one when the filter key changed since the last time.
    int pageToLoad();
    void setPage(int page) { m_page = page; }
    int page() const { return m_page; }

    // The row chosen for the detail pane, by id.
    const std::optional<QString>& chosenId() const { return m_chosenId; }
    bool isChosen(const QString& id) const { return m_chosenId == id; }
    void choose(std::optional<QString> id) { m_chosenId = std::move(id); }
    void clearChosen() { m_chosenId.reset(); }

protected:
    // The screen's own filters, each as text ("\x01" for none).
    virtual QStringList filterKeyParts() const { return {}; }
    static QString keyPart(const std::optional<QString>& value) { return value.value_or(QStringLiteral("\x01")); }
    static QString keyPart(const std::optional<QDateTime>& moment)
    {
        return moment ? QString::number(moment->toMSecsSinceEpoch()) : QStringLiteral("\x01");
    }

private:
    Options m_frameOptions;
    QString m_search;
    std::optional<QString> m_chip;
    std::optional<QDateTime> m_rangeFrom;
    std::optional<QDateTime> m_rangeTo;
    bool m_sortAsc = false;
    int m_page = 0;
    QString m_pageKey;
    std::optional<QString> m_chosenId;
};

// The WHERE clause a loadPage builds, a test at a time, with its bound values.
struct ListWhere {
    QString sql;
    SqlArgs args;

    explicit ListWhere(QString first = QStringLiteral("1"), SqlArgs values = {})
        : sql(std::move(first))
        , args(std::move(values))
    {
    }
    void add(const QString& test, SqlArgs values = {})
    {
        sql += QStringLiteral(" AND ") + test;
        for (SqlValue& value : values)
            args.push_back(std::move(value));
    }
};

// The page of total rows asked for, clamped to the pages there are, without its rows: a
// loadPage reads slice.pageSize rows from slice.start (LIMIT and OFFSET).
template <typename T>
PageSlice<T> listPageWindow(int total, int requestedPage)
{
    PageSlice<T> slice;
    slice.total = total;
    slice.pageCount = std::max(1, (total + slice.pageSize - 1) / slice.pageSize);
    slice.page = std::clamp(requestedPage, 0, slice.pageCount - 1);
    slice.start = slice.page * slice.pageSize;
    return slice;
}
