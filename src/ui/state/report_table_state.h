#pragma once

#include "domain/reports/report_model.h"
#include "ui/theme/breakpoints.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The sort arrow a header shows.
enum class _SortDir { asc, desc, none };

// A visible column as laid out: its position among all columns and the width rules applied.
struct ReportEffectiveColumn {
    int index = 0;
    ReportColumn column;
    bool operator==(const ReportEffectiveColumn&) const = default;
};

// Rows 1-based from..to of total, as the pager reads them.
struct ReportPageWindow {
    int page = 0;
    int pageCount = 1;
    int start = 0;
    int end = 0;
    int total = 0;
    bool paged() const { return total > ReportModel::kRowsPerPage; }
};

// Colours of single cells by row position in the model and column position; none for most.
using ReportCellColors = QList<QList<std::optional<QColor>>>;

// What a report table keeps while it is on screen, apart from its widgets: the sort column and
// direction and the page. A new row count returns to the first page; a header click too.
class _ReportTableState {
public:
    static constexpr int kNarrowWidth = breakpoint::medium;
    static constexpr int kUnsizedWidth = 120;

    const std::optional<QString>& _sortKey() const { return m_sortKey; }
    bool _ascending() const { return m_ascending; }
    int _page() const { return m_page; }

    // The table was given rows: a different count than before goes back to page 1.
    void setRowCount(int rows);
    void _onHeaderTap(const QString& label);
    void _goToPage(int page) { m_page = page; }

    // A table read a page at a time shows the page and the order its rows were read in.
    void showPage(const ReportPageRequest& request);
    // What a page chip or a header tap asks of such a table, from what it shows now; the table
    // itself changes only when the rows of the answer come.
    ReportPageRequest pageRequest(int page) const;
    ReportPageRequest headerTapRequest(const QString& label) const;

    // The paging of rowCount rows at the stored page, clamped.
    ReportPageWindow pageWindow(int rowCount) const;
    _SortDir sortDirOf(const QString& label) const;

    static QList<int> _visibleIndices(const QList<ReportColumn>& columns, const QSet<QString>& hidden);
    // The visible columns under the width rules: below 700 with no fixed width every column
    // gets flex x 48 held to 96..260; with wrap on a fixed-width table narrower than the room
    // inside its border (width - 2) is stretched to fill it.
    static QList<ReportEffectiveColumn> _effectiveColumns(const QList<ReportColumn>& columns, const QSet<QString>& hidden,
                                                          int width, bool wrap);
    static bool isFixedWidth(const QList<ReportEffectiveColumn>& columns);
    // The sum of fixed widths, a column without one counting 120.
    static double contentWidth(const QList<ReportEffectiveColumn>& columns);
    // The pixel width of each effective column in a table laid out width wide: fixed columns
    // their width, the others sharing what is left by flex.
    static QList<int> columnWidths(const QList<ReportEffectiveColumn>& columns, int width);

    // Display order over every row (sorting moves positions, never rows).
    QList<int> _displayOrder(const ReportModel& model, const ReportCurrencyView& view) const;
    static int _compareCells(const QString& a, const QString& b) { return compareReportCellTexts(a, b); }

    // The colours of one model row cut to the visible columns; none beyond the list's end.
    static QList<std::optional<QColor>> filterColors(const ReportCellColors& colors, int row, const QList<int>& visible);

    // Zero-based pages of the pager, -1 for a gap: all of them up to 7, else the first, the
    // last, the neighbours of the current page, and the first or last four near the ends.
    static QList<int> _window(int page, int pageCount);

private:
    std::optional<QString> m_sortKey;
    bool m_ascending = true;
    int m_page = 0;
    std::optional<int> m_rowCount;
};
