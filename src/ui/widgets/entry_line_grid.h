#pragma once

#include "ui/state/entry_grid_layout.h"
#include "ui/state/line_picker_state.h"
#include "ui/theme/palette.h"
#include "ui/widgets/entry_grid_parts.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <functional>

class GridPickerCell;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The sizes an editor's line grid is drawn at.
struct EntryGridLook {
    int rowHeight = 38;
    int cellHeight = 32; // the text and list cells inside a row
    int headerHeight = 28;
    bool headerStretch = false; // the heading ends in a stretch
    int leastProductWidth = kEntryLeastProductWidth; // narrower, the grid scrolls sideways
};

// A column heading after the number and the product: its text key (empty: no text), its width
// and whether the column holds numbers.
struct EntryGridColumn {
    QString key;
    int width = 0;
    bool numeric = false;
    bool operator==(const EntryGridColumn&) const = default;
};

// The cells every row of an entry grid has; an editor's row adds its own. Cells are known by
// their number in the editor's cell list, the product being 0.
struct EntryGridRow {
    virtual ~EntryGridRow() = default;
    int lineId = 0;
    QWidget* widget = nullptr;
    QHBoxLayout* layout = nullptr;
    QLabel* number = nullptr;
    QLineEdit* product = nullptr;
    QWidget* productBox = nullptr; // takes the product width and holds its drop-down
    QHash<int, QWidget*> cells;
    QList<QPair<int, GridPickerCell*>> pickers; // by picker kind
    QLineEdit* disc = nullptr;
    QToolButton* discMode = nullptr;
    QLabel* amount = nullptr;
    QToolButton* remove = nullptr;
};

// The line grid of an entry editor (sale, purchase): one row per line under a heading, in a
// scroll area as wide as the columns need, and the one drop-down of its picker cells. It draws
// the editor state's lines and hands typing, keys, focus and clicks to the state; the state
// leads the way from cell to cell. An editor's grid builds its own rows and columns from the
// pieces here.
class EntryLineGrid : public QWidget {
    Q_OBJECT
public:
    ~EntryLineGrid() override;

    // Redraws rows and texts from the state; the focused cell keeps its focus and caret.
    void sync();
    // Told after the lines changed, so the page's figures follow.
    std::function<void()> onLinesChanged;

    // The parts of a line by its position in the state's lines, for tests and the page.
    QToolButton* removeButton(size_t line) const { return partAt(line, &EntryGridRow::remove); }
    QToolButton* discModeButton(size_t line) const { return partAt(line, &EntryGridRow::discMode); }
    QLabel* numberLabel(size_t line) const { return partAt(line, &EntryGridRow::number); }
    QLabel* amountLabel(size_t line) const { return partAt(line, &EntryGridRow::amount); }
    QWidget* header() const { return m_header; }
    QWidget* table() const { return m_table; }
    QScrollArea* scrollArea() const { return m_scroll; }
    LinePickerPanel* dropDown() const { return m_panel; }

protected:
    static constexpr int kNumberWidth = 34;
    static constexpr int kToggleWidth = 26;

    EntryLineGrid(const char* name, EntryGridLook look, LinePickerState& picker, QWidget* parent);

    // Ties the grid to the editor state: the state's grid view, the drop-down's mouse and what
    // the cells hand over. `cellEdited` takes the typing of every text cell but the product.
    template <typename State>
    void attach(State& state, void (State::*cellEdited)(int, typename State::Cell, const QString&));

    // What an editor's grid says of itself.
    virtual void readColumns() = 0; // which optional columns show, before a redraw
    virtual QList<EntryGridColumn> columns() const = 0;
    virtual int fixedColsWidth() const = 0;
    virtual EntryGridRow* makeRow(int lineId) = 0;
    virtual void updateRow(EntryGridRow& row, size_t index, int number, bool stripe) = 0;
    // Puts the rows under the heading; by default each line in order, numbered from 1.
    virtual void placeRows();
    // Rows of its own, dropped at the start of each redraw.
    virtual void dropOwnRows() {}
    virtual void productWidthChanged(int width) { Q_UNUSED(width); }
    // The first column's heading key, and the drop-down's row when nothing matches the typed
    // text: by default the offer to add it as a new product.
    virtual QString productHeadingKey() const { return QStringLiteral("product"); }
    virtual PickerRow noMatchRow(const QString& typed) const;

    // Building a row.
    EntryGridRow* beginRow(EntryGridRow* row, int lineId);
    QLineEdit* productField(EntryGridRow& row, const QString& placeholder);
    GridPickerCell* addPicker(EntryGridRow& row, int kind, int width, const char* name);
    QLineEdit* numberField(int width) const;
    QLineEdit* addTextCell(EntryGridRow& row, QLineEdit* field, int cell, const char* name);
    // The discount cell and its percent/flat switch in one box; a field width of 0 fills it.
    void addDiscount(EntryGridRow& row, int cell, int boxWidth, int fieldWidth);
    void addAmount(EntryGridRow& row, int width);
    void addRemove(EntryGridRow& row, int width, bool takesFocus, bool centred);

    // Drawing a row.
    void showRowStart(EntryGridRow& row, int number, bool stripe, const QString& productText);
    void showPicker(EntryGridRow& row, int kind, const QString& text, bool enabled);
    static void showTextCell(QLineEdit* field, const QString& text, bool enabled, const QString& hint);
    void showRowEnd(EntryGridRow& row, bool hasProduct, bool discIsPercent, const QString& amount);
    void placeRow(EntryGridRow& row, size_t index, int number, bool stripe);

    EntryGridRow* rowOf(int lineId) const;
    EntryGridRow* rowAt(size_t line) const;
    QWidget* cellOf(int lineId, int cell) const;
    // A part of the row at the position, by its member in the row type.
    template <typename Row, typename Part>
    Part* partAt(size_t line, Part* Row::*part) const
    {
        const auto* row = static_cast<const Row*>(rowAt(line));
        return row ? row->*part : nullptr;
    }
    QWidget* cellAt(size_t line, int cell) const;
    QLineEdit* textCellAt(size_t line, int cell) const;
    QVBoxLayout* rowsLayout() const { return m_rowsLayout; }
    int productWidth() const { return m_productWidth; }

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the grid asks of the state and hands to it, by line id and cell number.
    struct Port {
        std::function<QList<int>()> lineIds;
        std::function<bool(int line)> isLast;
        std::function<QString(int line)> productText;
        std::function<QList<PickerRow>(int line)> suggestions;
        std::function<QStringList(int line, int kind)> optionLabels;
        std::function<void(int line, const QString& text)> productEdited;
        std::function<bool(int line, LinePickerState::Key key)> productKey;
        std::function<void(int line, int kind)> activate;
        std::function<bool(int line, int kind, LinePickerState::Key key)> pickKey;
        std::function<void(int line, int cell, const QString& text)> cellEdited;
        std::function<void(int line, int cell)> submit;
        std::function<void(int line)> toggleDiscount;
        std::function<void(int line)> remove;
        std::function<void()> detach;
    };

    template <typename State>
    static QList<PickerRow> suggestionRows(const State& state, int line);
    void bindTextCell(EntryGridRow& row, QLineEdit* field, int cell, const char* name);
    void rebuildHeader(const QList<EntryGridColumn>& columns);
    void applyWidths();
    void drawOverlay();

    EntryGridLook m_look;
    LinePickerState& m_picker;
    Port m_port;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_table = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QWidget* m_header = nullptr;
    QList<EntryGridColumn> m_headerColumns;
    QHash<int, EntryGridRow*> m_rows;
    LinePickerPanel* m_panel = nullptr;
    int m_productWidth = 200;
};

template <typename State>
QList<PickerRow> EntryLineGrid::suggestionRows(const State& state, int id)
{
    QList<PickerRow> rows;
    const auto* line = state.lineById(id);
    if (!line)
        return rows;
    for (const auto& product : state.resultsFor(line->productText)) {
        const auto text = state.suggestionText(product);
        PickerRow row{text.name, text.cost, text.stock, {}, false};
        if constexpr (requires { text.outOfStock; }) {
            if (text.outOfStock)
                row.trailingColor = QColor::fromRgba(tone::danger);
        }
        rows << row;
    }
    return rows;
}

template <typename State>
void EntryLineGrid::attach(State& state, void (State::*cellEdited)(int, typename State::Cell, const QString&))
{
    using Cell = typename State::Cell;
    using PickKind = typename State::PickKind;
    using Key = LinePickerState::Key;
    m_port.lineIds = [&state] {
        QList<int> ids;
        for (const auto& line : state.lines)
            ids.append(line.id);
        return ids;
    };
    m_port.isLast = [&state](int line) { return !state.lines.empty() && state.lines.back().id == line; };
    m_port.productText = [&state](int line) {
        const auto* found = state.lineById(line);
        return found ? found->productText : QString();
    };
    m_port.suggestions = [&state](int line) { return suggestionRows(state, line); };
    m_port.optionLabels = [&state](int line, int kind) {
        const auto* found = state.lineById(line);
        return found ? state.optionLabels(*found, static_cast<PickKind>(kind)) : QStringList();
    };
    m_port.productEdited = [&state](int line, const QString& text) { state.productTextEdited(line, text); };
    m_port.productKey = [&state](int line, Key key) { return state.onProductKey(line, key); };
    m_port.activate = [&state](int line, int kind) { state.activatePicker(line, static_cast<PickKind>(kind)); };
    m_port.pickKey = [&state](int line, int kind, Key key) { return state.onPickKey(line, static_cast<PickKind>(kind), key); };
    m_port.cellEdited = [&state, cellEdited](int line, int cell, const QString& text) {
        (state.*cellEdited)(line, static_cast<Cell>(cell), text);
    };
    m_port.submit = [&state](int line, int cell) { state.submitCell(line, static_cast<Cell>(cell)); };
    m_port.toggleDiscount = [&state](int line) { state.toggleDiscountMode(line); };
    m_port.remove = [&state](int line) { state.removeLineById(line); };
    m_port.detach = [&state] { state.grid = {}; };

    wireEntryPickerPanel<State, PickKind>(m_panel, state);
    state.grid = entryGridViewOf<Cell>(
        this, m_scroll, [this](int line, Cell cell) { return cellOf(line, static_cast<int>(cell)); }, Cell::qty,
        [this] {
            sync();
            if (onLinesChanged)
                onLinesChanged();
        },
        [this] { drawOverlay(); });
}
