#include "features/sales/sale_line_grid.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/grid_picker_cell.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace sale_line_grid {

using Cell = SaleCreateViewState::Cell;
using PickKind = SaleCreateViewState::PickKind;

constexpr int kWarehouseWidth = 130;
constexpr int kUnitWidth = 90;
constexpr int kBatchWidth = 150;
constexpr int kQtyWidth = 74;
constexpr int kPriceWidth = 96;
constexpr int kDiscWidth = 104;
constexpr int kTaxWidth = 66;
constexpr int kAmountWidth = 104;
constexpr int kRemoveWidth = 36;
constexpr int kRowHeight = 38;

constexpr EntryGridLook kLook{kRowHeight, kRowHeight - 6, 28, false};

int cellNumber(Cell cell)
{
    return static_cast<int>(cell);
}

// A row that reports a press anywhere but on its own buttons.
class TappableRow : public QWidget {
public:
    std::function<void()> onTap;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && onTap)
            onTap();
        QWidget::mousePressEvent(event);
    }
};

QFont monospaced()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

QString badgeStyle(bool gain)
{
    return themedSheet(QStringLiteral("color: %1; font-size: @fontBadge; font-weight: bold;"))
        .arg(gain ? themedSheet(QStringLiteral("@accent")) : cssHex(tone::danger));
}

} // namespace sale_line_grid
} // namespace

struct SaleLineGrid::Row : EntryGridRow {
    QLineEdit* qty = nullptr;
    QLineEdit* price = nullptr;
    QLabel* badge = nullptr;
    QLineEdit* tax = nullptr;
    GridPickerCell* batch = nullptr;
};

SaleLineGrid::SaleLineGrid(SaleCreateViewState& state, QWidget* parent)
    : EntryLineGrid("saleLineGrid", sale_line_grid::kLook, state.picker, parent)
    , m_state(state)
{
    attach(m_state, &SaleCreateViewState::numberEdited);
    sync();
}

void SaleLineGrid::readColumns()
{
    m_batchShown = m_state.useBatch();
    m_taxShown = m_state.showTaxUi();
}

QList<EntryGridColumn> SaleLineGrid::columns() const
{
    using namespace sale_line_grid;
    QList<EntryGridColumn> heads{{QStringLiteral("warehouse"), kWarehouseWidth, false},
                                 {QStringLiteral("unit"), kUnitWidth, false}};
    if (m_batchShown)
        heads.append({QStringLiteral("batch"), kBatchWidth, false});
    heads.append({{QStringLiteral("qty"), kQtyWidth, true},
                  {QStringLiteral("price"), kPriceWidth, true},
                  {QStringLiteral("disc"), kDiscWidth, true}});
    if (m_taxShown)
        heads.append({QStringLiteral("taxPercentLabel"), kTaxWidth, true});
    heads.append({{QStringLiteral("amount"), kAmountWidth, true}, {QString(), kRemoveWidth, false}});
    return heads;
}

int SaleLineGrid::fixedColsWidth() const
{
    return SaleCreateViewState::fixedColsWidth(m_batchShown, m_taxShown);
}

EntryGridRow* SaleLineGrid::makeRow(int lineId)
{
    using namespace sale_line_grid;
    auto* row = new Row;
    beginRow(row, lineId);
    row->layout->addWidget(productField(*row, kv::t(QStringLiteral("typeProductName"))));
    addPicker(*row, cellNumber(Cell::warehouse), kWarehouseWidth, "warehouseCell");
    addPicker(*row, cellNumber(Cell::unit), kUnitWidth, "unitCell");
    row->batch = addPicker(*row, cellNumber(Cell::batch), kBatchWidth, "batchCell");
    row->qty = addTextCell(*row, numberField(kQtyWidth), cellNumber(Cell::qty), "qtyCell");
    row->price = addTextCell(*row, numberField(kPriceWidth), cellNumber(Cell::price), "priceCell");
    row->badge = new QLabel(row->price);
    row->badge->setObjectName(QStringLiteral("marginBadge"));
    row->badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->badge->hide();
    addDiscount(*row, cellNumber(Cell::disc), kDiscWidth, kDiscWidth - kToggleWidth);
    row->tax = addTextCell(*row, numberField(kTaxWidth), cellNumber(Cell::tax), "taxCell");
    addAmount(*row, kAmountWidth);
    addRemove(*row, kRemoveWidth, false, true);
    return row;
}

void SaleLineGrid::updateRow(EntryGridRow& base, size_t index, int number, bool stripe)
{
    using namespace sale_line_grid;
    auto& row = static_cast<Row&>(base);
    const SaleCreateViewState& s = m_state;
    const SaleCreateViewState::Line& line = s.lines[index];
    const bool hasProduct = line.product.has_value();
    showRowStart(row, number, stripe, line.productText);

    const auto picker
        = [&](Cell cell, const QString& text) { showPicker(row, cellNumber(cell), text, s.cellEnabled(line, cell)); };
    picker(Cell::warehouse, s.warehouseCellText(line));
    picker(Cell::unit, s.unitCellText(line));
    picker(Cell::batch, s.batchCellText(line));
    row.batch->setVisible(m_batchShown);

    showTextCell(row.qty, line.qtyText, hasProduct, QString());
    showTextCell(row.price, line.priceText, hasProduct, QString());
    showTextCell(row.disc, line.discText, hasProduct, QStringLiteral("0"));
    showTextCell(row.tax, line.taxText, hasProduct, QStringLiteral("0"));
    row.tax->setVisible(m_taxShown);

    showRowEnd(row, hasProduct, line.discIsPercent, s.amountText(line));
    row.discMode->setStyleSheet(hasProduct ? themedSheet(QStringLiteral("QToolButton { color: @accent; font-weight: bold; }"))
                                           : QStringLiteral("QToolButton { color: gray; }"));

    if (const auto badge = s.marginBadge(line)) {
        row.badge->setText(badge->text);
        row.badge->setStyleSheet(badgeStyle(badge->gain));
        row.badge->adjustSize();
        const int x = layoutDirection() == Qt::RightToLeft ? 3 : row.price->width() - row.badge->width() - 3;
        row.badge->move(x, row.price->height() - row.badge->height());
        row.badge->show();
    } else {
        row.badge->hide();
    }
}

void SaleLineGrid::dropOwnRows()
{
    for (QWidget* widget : std::as_const(m_serviceRows)) {
        rowsLayout()->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    m_serviceRows.clear();
    m_serviceNumbers.clear();
    m_serviceProducts.clear();
}

void SaleLineGrid::placeRows()
{
    for (const SaleCreateViewState::GridRow& entry : m_state.gridRows()) {
        if (entry.service)
            placeServiceRow(entry);
        else
            placeRow(*rowOf(m_state.lines[entry.index].id), entry.index, entry.number, entry.index % 2 == 1);
    }
}

void SaleLineGrid::placeServiceRow(const SaleCreateViewState::GridRow& entry)
{
    using namespace sale_line_grid;
    const SaleCreateViewState::ServiceRowText text = m_state.serviceRowText(entry.index);
    const size_t serviceIndex = entry.index;
    auto* widget = new TappableRow;
    widget->setObjectName(QStringLiteral("serviceRow"));
    widget->setFixedHeight(kRowHeight);
    widget->setAutoFillBackground(true);
    const ThemeColors colors = ThemeColors::of(this);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, (entry.number - 1) % 2 == 1 ? colors.surfaceAlt : colors.surface);
    widget->setPalette(palette);
    widget->onTap = [this, serviceIndex] {
        // The dialog opens after the click: the grid may be rebuilt by its answer.
        QMetaObject::invokeMethod(
            this, [this, serviceIndex] { m_state.addOrEditService(serviceIndex); }, Qt::QueuedConnection);
    };
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto cell = [layout](const QString& value, int width, bool number, bool bold = false) {
        auto* label = new QLabel(value);
        label->setFixedWidth(width);
        label->setAlignment(Qt::AlignVCenter | (number ? Qt::AlignTrailing : Qt::AlignLeading));
        label->setContentsMargins(6, 0, 6, 0);
        if (number)
            label->setFont(monospaced());
        label->setStyleSheet(QStringLiteral("border-right: 1px solid palette(midlight);")
                             + (bold ? QStringLiteral("font-weight: bold;") : QString()));
        layout->addWidget(label);
        return label;
    };
    auto* number = cell(QString::number(entry.number), kNumberWidth, false);
    number->setObjectName(QStringLiteral("serviceRowNumber"));
    number->setAlignment(Qt::AlignCenter);

    auto* product = new QWidget;
    product->setObjectName(QStringLiteral("serviceProductCell"));
    product->setFixedWidth(productWidth() > 0 ? productWidth() : 200);
    auto* productLayout = new QHBoxLayout(product);
    productLayout->setContentsMargins(6, 0, 6, 0);
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(16, 16));
    productLayout->addWidget(icon);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    auto* title = new ElidedLabel(text.description);
    title->setObjectName(QStringLiteral("serviceDescription"));
    auto* detail = new ElidedLabel(text.detail);
    detail->setObjectName(QStringLiteral("serviceDetail"));
    detail->setStyleSheet(themedSheet(QStringLiteral("color: gray; font-size: @fontMicro;")));
    lines->addWidget(title);
    lines->addWidget(detail);
    productLayout->addLayout(lines, 1);
    layout->addWidget(product);
    m_serviceProducts << product;

    cell(QString::fromUtf8("\u2014"), kWarehouseWidth, false);
    cell(text.unit, kUnitWidth, false);
    if (m_batchShown)
        cell(QString(), kBatchWidth, false);
    cell(text.qty, kQtyWidth, true);
    auto* price = cell(text.price, kPriceWidth, true);
    price->setObjectName(QStringLiteral("servicePrice"));
    if (text.badge) {
        auto* badge = new QLabel(text.badge->text, price);
        badge->setObjectName(QStringLiteral("serviceMarginBadge"));
        badge->setStyleSheet(badgeStyle(text.badge->gain));
        badge->adjustSize();
        badge->move(kPriceWidth - badge->width() - 4, kRowHeight - badge->height() - 2);
    }
    cell(QString(), kDiscWidth, false);
    if (m_taxShown)
        cell(QString(), kTaxWidth, false);
    cell(text.amount, kAmountWidth, true, true)->setObjectName(QStringLiteral("serviceAmount"));
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("removeService"));
    remove->setFixedWidth(kRemoveWidth);
    remove->setAutoRaise(true);
    remove->setText(QString::fromUtf8("\u2715"));
    remove->setStyleSheet(themedSheet(QStringLiteral("color: @danger;")));
    remove->setToolTip(kv::t(QStringLiteral("remove")));
    connect(remove, &QToolButton::clicked, this, [this, serviceIndex] {
        QMetaObject::invokeMethod(
            this, [this, serviceIndex] { m_state.removeService(serviceIndex); }, Qt::QueuedConnection);
    });
    layout->addWidget(remove);
    rowsLayout()->addWidget(widget);
    widget->show();
    m_serviceRows << widget;
    m_serviceNumbers << number;
}

void SaleLineGrid::productWidthChanged(int width)
{
    for (QWidget* product : std::as_const(m_serviceProducts))
        product->setFixedWidth(width);
}

QLineEdit* SaleLineGrid::productCell(size_t line) const
{
    using namespace sale_line_grid;
    return textCellAt(line, cellNumber(Cell::product));
}

QLineEdit* SaleLineGrid::qtyCell(size_t line) const
{
    using namespace sale_line_grid;
    return textCellAt(line, cellNumber(Cell::qty));
}

QLineEdit* SaleLineGrid::priceCell(size_t line) const
{
    using namespace sale_line_grid;
    return textCellAt(line, cellNumber(Cell::price));
}

QLineEdit* SaleLineGrid::discCell(size_t line) const
{
    using namespace sale_line_grid;
    return textCellAt(line, cellNumber(Cell::disc));
}

QLineEdit* SaleLineGrid::taxCell(size_t line) const
{
    using namespace sale_line_grid;
    return textCellAt(line, cellNumber(Cell::tax));
}

QWidget* SaleLineGrid::pickerCell(size_t line, SaleCreateViewState::PickKind kind) const
{
    return cellAt(line, static_cast<int>(kind));
}

QLabel* SaleLineGrid::badgeLabel(size_t line) const
{
    return partAt(line, &Row::badge);
}

QList<QLabel*> SaleLineGrid::serviceNumbers() const
{
    return m_serviceNumbers;
}
