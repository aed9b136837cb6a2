#include "features/services/service_line_grid.h"

#include "base/localization/translate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
namespace service_line_grid {

using Cell = ServiceInvoiceCreateViewState::Cell;

constexpr int kUnitWidth = 90;
constexpr int kQtyWidth = 74;
constexpr int kRateWidth = 100;
constexpr int kDiscWidth = 74;
constexpr int kTaxWidth = 74;
constexpr int kAmountWidth = 110;
constexpr int kRemoveWidth = 36;
constexpr int kRowHeight = 44;
constexpr int kLeastServiceWidth = 180;
constexpr EntryGridLook kServiceGridLook{kRowHeight, kRowHeight - 8, 34, true, kLeastServiceWidth};

int cellNumber(Cell cell)
{
    return static_cast<int>(cell);
}

} // namespace service_line_grid
} // namespace

ServiceLineGrid::ServiceLineGrid(ServiceInvoiceCreateViewState& state, QWidget* parent)
    : EntryLineGrid("serviceLineGrid", service_line_grid::kServiceGridLook, state.picker, parent)
    , m_state(state)
{
    attach(m_state, &ServiceInvoiceCreateViewState::cellEdited);
    sync();
}

QList<EntryGridColumn> ServiceLineGrid::columns() const
{
    using namespace service_line_grid;
    return {{QStringLiteral("unit"), kUnitWidth, false},           {QStringLiteral("qty"), kQtyWidth, true},
            {QStringLiteral("rate"), kRateWidth, true},            {QStringLiteral("disc"), kDiscWidth, true},
            {QStringLiteral("taxPercentLabel"), kTaxWidth, true}, {QStringLiteral("amount"), kAmountWidth, true},
            {QString(), kRemoveWidth, false}};
}

int ServiceLineGrid::fixedColsWidth() const
{
    using namespace service_line_grid;
    return kNumberWidth + kUnitWidth + kQtyWidth + kRateWidth + kDiscWidth + kTaxWidth + kAmountWidth + kRemoveWidth;
}

EntryGridRow* ServiceLineGrid::makeRow(int lineId)
{
    using namespace service_line_grid;
    auto* row = new Row;
    beginRow(row, lineId);
    QLineEdit* service = productField(*row, kv::t(QStringLiteral("serviceName")));
    row->productBox = service;
    row->layout->addWidget(service);
    row->unit = new QLabel;
    row->unit->setObjectName(QStringLiteral("unitCell"));
    row->unit->setFixedWidth(kUnitWidth);
    row->unit->setAlignment(Qt::AlignCenter);
    row->layout->addWidget(row->unit);
    addTextCell(*row, numberField(kQtyWidth), cellNumber(Cell::qty), "qtyCell");
    addTextCell(*row, numberField(kRateWidth), cellNumber(Cell::rate), "rateCell");
    addTextCell(*row, numberField(kDiscWidth), cellNumber(Cell::disc), "discCell");
    addTextCell(*row, numberField(kTaxWidth), cellNumber(Cell::tax), "taxCell");
    addAmount(*row, kAmountWidth);
    addRemove(*row, kRemoveWidth, true, true);
    row->remove->setToolTip(kv::t(QStringLiteral("delete")));
    row->layout->addStretch();
    return row;
}

void ServiceLineGrid::updateRow(EntryGridRow& base, size_t index, int number, bool stripe)
{
    using namespace service_line_grid;
    auto& row = static_cast<Row&>(base);
    const ServiceEditorLine& line = m_state.lines[index];
    showRowStart(row, number, stripe, line.productText);
    row.unit->setText(m_state.unitText(line));
    const auto show = [&](Cell cell, const QString& text, const QString& hint) {
        showTextCell(textCellAt(index, cellNumber(cell)), text, m_state.cellEnabled(line, cell), hint);
    };
    show(Cell::qty, line.qtyText, QStringLiteral("1"));
    show(Cell::rate, line.rateText, QStringLiteral("0"));
    show(Cell::disc, line.discText, QStringLiteral("0"));
    show(Cell::tax, line.taxText, QStringLiteral("0"));
    row.amount->setText(m_state.amountText(line));
    row.remove->setVisible(m_state.lines.size() > 1);
}

QLineEdit* ServiceLineGrid::textCell(size_t line, ServiceInvoiceCreateViewState::Cell which) const
{
    using namespace service_line_grid;
    return textCellAt(line, cellNumber(which));
}

QLineEdit* ServiceLineGrid::serviceCell(size_t line) const
{
    return partAt(line, &EntryGridRow::product);
}

QLabel* ServiceLineGrid::unitLabel(size_t line) const
{
    return partAt(line, &Row::unit);
}

PickerRow ServiceLineGrid::noMatchRow(const QString& typed) const
{
    Q_UNUSED(typed);
    return PickerRow{kv::t(QStringLiteral("noResults")), {}, {}, {}, false};
}
