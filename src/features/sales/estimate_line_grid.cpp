/*
 * Lays out and fills the rows in which an estimate's lines are typed, on top of EntryLineGrid.
 * makeRow() creates the widgets of a row once and registers each cell under its number;
 * updateRow() later finds them by that number and fills them from the state. The grid keeps only a
 * reference to the state, which has to outlive it.
 */
#include "features/sales/estimate_line_grid.h"

#include "base/localization/translate.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
namespace estimate_line_grid {

using Cell = EstimateCreateViewState::Cell;

constexpr int kWarehouseWidth = 130;
constexpr int kUnitWidth = 90;
constexpr int kQtyWidth = 74;
constexpr int kPriceWidth = 100;
constexpr int kDiscWidth = 90;
constexpr int kAmountWidth = 110;
constexpr int kRemoveWidth = 36;
constexpr int kHeaderHeight = 34;
constexpr int kRowHeight = 44;
// Leaves 8 px of the row free: 44 - 8 = 36.
constexpr int kCellHeight = kRowHeight - 8;

// The estimate's product column gives up 40 pixels more than the sale's, so the grid scrolls
// sideways only below 824.
constexpr int kLeastProductWidth = 160;
constexpr EntryGridLook kLook{kRowHeight, kCellHeight, kHeaderHeight, true, kLeastProductWidth};

// The base class knows cells by plain numbers, so creating and looking up a cell must both go
// through this.
int cellNumber(Cell cell)
{
    return static_cast<int>(cell);
}

} // namespace estimate_line_grid
} // namespace

// Hands cell edits to the state's cellEdited, then syncs at once so that lines already in the
// state appear.
EstimateLineGrid::EstimateLineGrid(EstimateCreateViewState& state, QWidget* parent)
    : EntryLineGrid("estimateLineGrid", estimate_line_grid::kLook, state.picker, parent)
    , m_state(state)
{
    attach(m_state, &EstimateCreateViewState::cellEdited);
    sync();
}

// Widths and headings besides the product column, in the order makeRow() adds the cells; a change
// to one needs the same change in the other. Together they take 630 px, and the last has no
// heading as it holds the remove button.
QList<EntryGridColumn> EstimateLineGrid::columns() const
{
    using namespace estimate_line_grid;
    return {{QStringLiteral("warehouse"), kWarehouseWidth, false}, {QStringLiteral("unit"), kUnitWidth, false},
            {QStringLiteral("qty"), kQtyWidth, true},              {QStringLiteral("price"), kPriceWidth, true},
            {QStringLiteral("discPercent"), kDiscWidth, true},     {QStringLiteral("amount"), kAmountWidth, true},
            {QString(), kRemoveWidth, false}};
}

// Sets no values from the line; those come with updateRow(). The order of the calls is the order
// on screen.
EntryGridRow* EstimateLineGrid::makeRow(int lineId)
{
    using namespace estimate_line_grid;
    auto* row = new EntryGridRow;
    beginRow(row, lineId);
    QLineEdit* product = productField(*row, kv::t(QStringLiteral("typeProductName")));
    row->productBox = product;
    row->layout->addWidget(product);
    addPicker(*row, cellNumber(Cell::warehouse), kWarehouseWidth, "warehouseCell");
    addPicker(*row, cellNumber(Cell::unit), kUnitWidth, "unitCell");
    addTextCell(*row, numberField(kQtyWidth), cellNumber(Cell::qty), "qtyCell");
    addTextCell(*row, numberField(kPriceWidth), cellNumber(Cell::price), "priceCell");
    addTextCell(*row, numberField(kDiscWidth), cellNumber(Cell::disc), "discCell");
    addAmount(*row, kAmountWidth);
    addRemove(*row, kRemoveWidth, true, true);
    row->layout->addStretch();
    return row;
}

// index must be a valid position in m_state.lines, while number is passed on for display.
void EstimateLineGrid::updateRow(EntryGridRow& row, size_t index, int number, bool stripe)
{
    using namespace estimate_line_grid;
    const EstLine& line = m_state.lines[index];
    showRowStart(row, number, stripe, line.productText);
    showPicker(row, cellNumber(Cell::warehouse), m_state.warehouseCellText(line), m_state.cellEnabled(line, Cell::warehouse));
    showPicker(row, cellNumber(Cell::unit), m_state.unitCellText(line), m_state.cellEnabled(line, Cell::unit));
    const auto show = [&](Cell cell, const QString& text, const QString& hint) {
        showTextCell(textCellAt(index, cellNumber(cell)), text, m_state.cellEnabled(line, cell), hint);
    };
    show(Cell::qty, line.qtyText, QString());
    show(Cell::price, line.priceText, QString());
    // The hint shows 0 in an empty discount field without putting text into the line.
    show(Cell::disc, line.discText, QStringLiteral("0"));
    // The discount is always a percentage: no flat switch, so the row ends here.
    row.amount->setText(m_state.amountText(line));
    // Hidden only on a last line without a product. With three lines, the first two can be removed
    // at any time, the third once it has a product.
    row.remove->setVisible(line.product.has_value() || index + 1 < m_state.lines.size());
}

// Lets callers name a cell by the state's enum instead of the base class's number.
QWidget* EstimateLineGrid::cell(size_t line, EstimateCreateViewState::Cell which) const
{
    using namespace estimate_line_grid;
    return cellAt(line, cellNumber(which));
}

QLineEdit* EstimateLineGrid::textCell(size_t line, EstimateCreateViewState::Cell which) const
{
    using namespace estimate_line_grid;
    return textCellAt(line, cellNumber(which));
}
