#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One choice of a report filter: what the row reads and the text value handed to the owner.
struct ReportFilterOption {
    QString label;
    QString value;
    bool operator==(const ReportFilterOption&) const = default;
};

// The pill's box in window coordinates, when it has been laid out.
struct ReportFilterPillBox {
    int left = 0;
    int width = 0;
};

// What the report filter dropdown keeps while it lives, apart from its widgets. Row 0 is the
// "All" row, row i the result i - 1, so there is always at least one row. The owner keeps the
// chosen value; this only remembers the panel, the query and the highlight.
class ReportFilterDropdownState {
public:
    static constexpr int kMinPanelWidth = 160;
    static constexpr int kMaxPanelWidth = 260;
    static constexpr int kEdgeMargin = 12;

    // What a key asks of the control.
    enum class KeyAction { Ignored, Open, Moved, Commit, Close };

    // The keys the control knows; everything else is Other and is left to the focus system.
    enum class Key { Enter, Down, Up, Space, Escape, Other };

    ReportFilterDropdownState() = default;

    void setOptions(QList<ReportFilterOption> options) { m_options = std::move(options); }
    void setValue(std::optional<QString> value) { m_value = std::move(value); }
    void setSearchable(std::optional<bool> searchable) { m_searchable = searchable; }
    const QList<ReportFilterOption>& options() const { return m_options; }
    const std::optional<QString>& value() const { return m_value; }
    bool _searchable() const { return m_searchable.value_or(true); }

    // The index of the first option holding the value, none when unset or not offered.
    std::optional<int> selectedIndex() const;
    // The chosen option's label, else the filter's own name.
    QString pillText(const QString& label) const;
    bool isSet() const { return selectedIndex().has_value(); }

    // Options whose label contains the trimmed, lower-cased query, in option order.
    QList<int> _results() const;
    int _rowCount() const { return static_cast<int>(_results().size()) + 1; }

    bool isOpen() const { return m_open; }
    // Clears the query, highlights the current choice's row and sizes and anchors the panel.
    // Nothing happens when the panel is already open.
    void _open(int windowWidth, std::optional<ReportFilterPillBox> pill, bool rightToLeft);
    // Forgets the panel; the query and highlight are set afresh at the next opening.
    void _removeOverlay() { m_open = false; }

    // Every edit goes back to the "All" row, not to the first match.
    void setQuery(const QString& query);
    const QString& query() const { return m_query; }
    // True when the highlight moved.
    bool _setActive(int index);
    int active() const { return m_active; }

    // The value a commit of the highlighted row hands to the owner; none is "All". The
    // highlight is clamped to the rows first.
    std::optional<QString> activeValue() const;
    // The value row hands to the owner: none for row 0 or a row beyond the results.
    std::optional<QString> valueOfRow(int row) const;

    // Works the key against the state: moves the highlight itself, and tells the control what
    // else to do (open, commit activeValue(), close).
    KeyAction _onKey(Key key);

    int panelWidth() const { return m_panelWidth; }
    bool rightAnchored() const { return m_rightAnchored; }
    // True when "No results" stands under the "All" row.
    bool showsNoResults() const;

    static int panelWidthFor(int windowWidth);
    static bool rightAnchoredFor(int windowWidth, int panelWidth, std::optional<ReportFilterPillBox> pill, bool rightToLeft);

private:
    QList<ReportFilterOption> m_options;
    std::optional<QString> m_value;
    std::optional<bool> m_searchable;
    bool m_open = false;
    QString m_query;
    int m_active = 0;
    int m_panelWidth = kMaxPanelWidth;
    bool m_rightAnchored = false;
};
