/*
 * Runs a searchable drop-down without widgets: _open resets the query, highlight and panel
 * geometry, setQuery narrows the rows, and _onKey moves the highlight or tells the caller what to
 * do next. The caller then has to call _open, or read activeValue and close with _removeOverlay,
 * since _onKey does neither. Rows are counted over the filtered results, so one row number can
 * mean another option once the query changes.
 */
#include "ui/state/report_filter_dropdown_state.h"

#include <algorithm>

std::optional<int> ReportFilterDropdownState::selectedIndex() const
{
    if (!m_value)
        return std::nullopt;
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i].value == *m_value)
            return i;
    return std::nullopt;
}

QString ReportFilterDropdownState::pillText(const QString& label) const
{
    const std::optional<int> selected = selectedIndex();
    return selected ? m_options[*selected].label : label;
}

QList<int> ReportFilterDropdownState::_results() const
{
    const QString q = m_query.trimmed().toLower();
    QList<int> out;
    for (int i = 0; i < m_options.size(); ++i)
        if (q.isEmpty() || m_options[i].label.toLower().contains(q))
            out.append(i);
    return out;
}

int ReportFilterDropdownState::panelWidthFor(int windowWidth)
{
    // Leaves 24 of the window free where the limits allow: a window 200 wide gives 176, 1000 gives
    // 260 and 150 gives 160.
    return std::clamp(windowWidth - 24, kMinPanelWidth, kMaxPanelWidth);
}

bool ReportFilterDropdownState::rightAnchoredFor(int windowWidth, int panelWidth, std::optional<ReportFilterPillBox> pill,
                                                 bool rightToLeft)
{
    if (!pill)
        return rightToLeft;
    // In a window 400 wide, a panel of 260 at a pill with left 200 and width 100 would end at 460,
    // past 388; hung from the pill's right edge it starts at 40, so it is right anchored.
    const bool fitsRight = pill->left + panelWidth <= windowWidth - kEdgeMargin;
    const bool fitsLeft = pill->left + pill->width - panelWidth >= kEdgeMargin;
    if (!rightToLeft)
        return !fitsRight && fitsLeft;
    // Right to left the panel hangs from the pill's right edge unless only the other way fits.
    return fitsLeft || !fitsRight;
}

void ReportFilterDropdownState::_open(int windowWidth, std::optional<ReportFilterPillBox> pill, bool rightToLeft)
{
    if (m_open)
        return;
    m_open = true;
    m_query.clear();
    const std::optional<int> selected = selectedIndex();
    // The query was just cleared, so the results are all the options in order and option i stands
    // on row i + 1.
    m_active = selected ? *selected + 1 : 0;
    m_panelWidth = panelWidthFor(windowWidth);
    m_rightAnchored = rightAnchoredFor(windowWidth, m_panelWidth, pill, rightToLeft);
}

void ReportFilterDropdownState::setQuery(const QString& query)
{
    m_query = query;
    m_active = 0;
}

bool ReportFilterDropdownState::_setActive(int index)
{
    if (index == m_active)
        return false;
    m_active = index;
    return true;
}

std::optional<QString> ReportFilterDropdownState::valueOfRow(int row) const
{
    const QList<int> results = _results();
    if (row <= 0 || row > results.size())
        return std::nullopt;
    return m_options[results[row - 1]].value;
}

std::optional<QString> ReportFilterDropdownState::activeValue() const
{
    const QList<int> results = _results();
    // Unlike valueOfRow, a row past the end falls back to the last result instead of none.
    const int row = std::clamp(m_active, 0, static_cast<int>(results.size()));
    return row == 0 ? std::nullopt : std::optional<QString>(m_options[results[row - 1]].value);
}

bool ReportFilterDropdownState::showsNoResults() const
{
    return _results().isEmpty() && !m_query.trimmed().isEmpty();
}

ReportFilterDropdownState::KeyAction ReportFilterDropdownState::_onKey(Key key)
{
    if (!m_open) {
        switch (key) {
        case Key::Enter:
        case Key::Down:
        case Key::Space:
            return KeyAction::Open;
        default:
            return KeyAction::Ignored;
        }
    }
    const int rows = _rowCount();
    // The options may have shrunk under an open panel.
    const int current = std::clamp(m_active, 0, rows - 1);
    switch (key) {
    case Key::Down:
        // Wraps round: with three rows, Down from row 2 goes to row 0 and Up from row 0 to row 2.
        _setActive((current + 1) % rows);
        return KeyAction::Moved;
    case Key::Up:
        _setActive((current - 1 + rows) % rows);
        return KeyAction::Moved;
    case Key::Enter:
        return KeyAction::Commit;
    case Key::Escape:
        return KeyAction::Close;
    default:
        return KeyAction::Ignored;
    }
}
