/*
 * Turns the sort, page and width a table holds into what is drawn: page bounds, column widths,
 * cell colours and pager entries. A table holding all its rows changes at once through
 * _onHeaderTap and _goToPage, while one read a page at a time first builds a request and changes
 * in showPage. The static methods touch no state: _effectiveColumns applies the width rules, and
 * columnWidths turns its result into whole pixels.
 */
#include "ui/state/report_table_state.h"

#include <algorithm>
#include <set>

// The first count leaves the page alone, so a page set by showPage before it survives.
void _ReportTableState::setRowCount(int rows)
{
    if (m_rowCount && *m_rowCount != rows)
        m_page = 0;
    m_rowCount = rows;
}

void _ReportTableState::_onHeaderTap(const QString& label)
{
    // Reset ahead of the early return, so reversing the order also starts at the first page.
    m_page = 0;
    if (m_sortKey == label) {
        m_ascending = !m_ascending;
        return;
    }
    m_sortKey = label;
    m_ascending = true;
}

void _ReportTableState::showPage(const ReportPageRequest& request)
{
    m_sortKey = request.sortLabel;
    m_ascending = request.ascending;
    m_page = std::max(0, request.offset) / ReportModel::kRowsPerPage;
}

ReportPageRequest _ReportTableState::pageRequest(int page) const
{
    ReportPageRequest request;
    request.offset = std::max(0, page) * ReportModel::kRowsPerPage;
    request.sortLabel = m_sortKey;
    request.ascending = m_ascending;
    return request;
}

ReportPageRequest _ReportTableState::headerTapRequest(const QString& label) const
{
    // Tapping a copy reuses the direction rule, so a tap on the sorted column asks for the reverse
    // order while this table keeps its own.
    _ReportTableState tapped = *this;
    tapped._onHeaderTap(label);
    return tapped.pageRequest(0);
}

ReportPageWindow _ReportTableState::pageWindow(int rowCount) const
{
    ReportPageWindow window;
    window.total = rowCount;
    const int size = ReportModel::kRowsPerPage;
    if (!window.paged()) {
        window.end = rowCount;
        return window;
    }
    // Here rowCount exceeds the page size, so pageCount is at least 2 and the clamp below has a
    // valid range. The stored m_page is not corrected.
    window.pageCount = (rowCount + size - 1) / size;
    window.page = std::clamp(m_page, 0, window.pageCount - 1);
    window.start = window.page * size;
    window.end = std::min(window.start + size, rowCount);
    return window;
}

_SortDir _ReportTableState::sortDirOf(const QString& label) const
{
    if (m_sortKey != label)
        return _SortDir::none;
    return m_ascending ? _SortDir::asc : _SortDir::desc;
}

QList<int> _ReportTableState::_visibleIndices(const QList<ReportColumn>& columns, const QSet<QString>& hidden)
{
    QList<int> out;
    for (int i = 0; i < columns.size(); ++i)
        if (!hidden.contains(columns[i].label))
            out.append(i);
    return out;
}

QList<ReportEffectiveColumn> _ReportTableState::_effectiveColumns(const QList<ReportColumn>& columns, const QSet<QString>& hidden,
                                                                  int width, bool wrap)
{
    QList<ReportEffectiveColumn> out;
    for (int i : _visibleIndices(columns, hidden))
        out.append({i, columns[i]});
    const bool anyFixed
        = std::any_of(out.cbegin(), out.cend(), [](const ReportEffectiveColumn& c) { return c.column.width.has_value(); });
    if (!anyFixed && width < kNarrowWidth) {
        // Flex 1 gives 48, raised to 96; flex 3 gives 144; flex 6 gives 288, cut to 260.
        for (ReportEffectiveColumn& c : out)
            c.column.width = std::clamp(c.column.flex * 48, 96, 260);
    }
    // Widths set just above count as fixed here too. Columns of 100 and 200 at width 602 have 600
    // of room and become 200 and 400.
    if (wrap && isFixedWidth(out)) {
        const double room = width - 2;
        const double content = contentWidth(out);
        if (content > 0 && content < room)
            for (ReportEffectiveColumn& c : out)
                c.column.width = c.column.width.value_or(kUnsizedWidth) * room / content;
    }
    return out;
}

bool _ReportTableState::isFixedWidth(const QList<ReportEffectiveColumn>& columns)
{
    return std::any_of(columns.cbegin(), columns.cend(),
                       [](const ReportEffectiveColumn& c) { return c.column.width.has_value(); });
}

double _ReportTableState::contentWidth(const QList<ReportEffectiveColumn>& columns)
{
    double sum = 0;
    for (const ReportEffectiveColumn& c : columns)
        sum += c.column.width.value_or(kUnsizedWidth);
    return sum;
}

QList<int> _ReportTableState::columnWidths(const QList<ReportEffectiveColumn>& columns, int width)
{
    QList<int> out;
    double fixed = 0;
    int flexSum = 0;
    for (const ReportEffectiveColumn& c : columns) {
        if (c.column.width)
            fixed += *c.column.width;
        else
            flexSum += std::max(1, c.column.flex);
    }
    // When the fixed columns fill the table or overflow it, the flexible ones get no width.
    const double free = std::max(0.0, width - fixed);
    // Rounded as running sums, so that the widths add up to the table exactly.
    double running = 0;
    int placed = 0;
    // Three flex 1 columns in 100 pixels have their edges at 33, 67 and 100, which gives widths of
    // 33, 34 and 33.
    for (const ReportEffectiveColumn& c : columns) {
        running += c.column.width ? *c.column.width : (flexSum > 0 ? free * std::max(1, c.column.flex) / flexSum : 0);
        const int edge = static_cast<int>(std::lround(running));
        out.append(edge - placed);
        placed = edge;
    }
    return out;
}

QList<int> _ReportTableState::_displayOrder(const ReportModel& model, const ReportCurrencyView& view) const
{
    return model.displayOrder(m_sortKey, m_ascending, view);
}

QList<std::optional<QColor>> _ReportTableState::filterColors(const ReportCellColors& colors, int row, const QList<int>& visible)
{
    QList<std::optional<QColor>> out;
    if (row < 0 || row >= colors.size())
        return out;
    const QList<std::optional<QColor>>& line = colors[row];
    // A colour line shorter than the columns is padded with none, so the result stays aligned with
    // the visible columns.
    for (int i : visible)
        out.append(i < line.size() ? line[i] : std::nullopt);
    return out;
}

QList<int> _ReportTableState::_window(int page, int pageCount)
{
    QList<int> out;
    if (pageCount <= 7) {
        for (int i = 0; i < pageCount; ++i)
            out.append(i);
        return out;
    }
    // The set sorts the pages and drops duplicates; values out of range are skipped below. Of 10
    // pages, page 5 gives 0, -1, 4, 5, 6, -1, 9 and page 0 gives 0, 1, 2, 3, -1, 9.
    std::set<int> pages{0, pageCount - 1, page - 1, page, page + 1};
    if (page <= 2)
        pages.insert({1, 2, 3});
    if (page >= pageCount - 3)
        pages.insert({pageCount - 4, pageCount - 3, pageCount - 2});
    int previous = -2;
    for (int p : pages) {
        if (p < 0 || p >= pageCount)
            continue;
        if (previous >= 0 && p - previous > 1)
            out.append(-1);
        out.append(p);
        previous = p;
    }
    return out;
}
