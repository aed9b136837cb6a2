/*
 * Shows the lines of PurchaseCreateViewState as rows by filling in the hooks of EntryLineGrid.
 * readColumns copies the batch, expiry and tax switches, and columns, fixedColsWidth and updateRow
 * all work from those copies, so they must be read first. makeRow builds a row for a line id, and
 * updateRow fills it from the line at a position. User actions travel the other way, to the state
 * and by line id, and the state decides what happens.
 */
#include "features/purchases/purchase_line_grid.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

namespace {

using Cell = PurchaseCreateViewState::Cell;
using ExpiryKey = PurchaseCreateViewState::ExpiryKey;

// These widths are repeated as plain numbers in PurchaseCreateViewState::fixedColsWidth, so a
// change here must be made there too. For example, 130, 90 and 74 together with 34 for the row
// number make its 328.
constexpr int kWarehouseWidth = 130;
constexpr int kUnitWidth = 90;
constexpr int kQtyWidth = 74;
constexpr int kBatchWidth = 100;
constexpr int kExpiryWidth = 108;
constexpr int kCostWidth = 96;
constexpr int kDiscWidth = 104;
constexpr int kTaxWidth = 66;
constexpr int kAmountWidth = 104;
constexpr int kRemoveWidth = 36;
constexpr int kHeaderHeight = 34;
constexpr int kRowHeight = 44;
constexpr int kCellHeight = kRowHeight - 8;

constexpr EntryGridLook kLook{kRowHeight, kCellHeight, kHeaderHeight, true};

// The base grid knows its cells only by number, so the enum value is the key under which a cell is
// stored and found again.
int cellNumber(Cell cell)
{
    return static_cast<int>(cell);
}

// Reduces a Qt key to what the state understands, keeping Qt events out of it. The main and keypad
// Enter count as one. A key mapped to other is turned down by onExpiryKey and so goes on to
// QWidget.
ExpiryKey expiryKeyOf(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ExpiryKey::enter;
    case Qt::Key_Space:
        return ExpiryKey::space;
    case Qt::Key_Left:
        return ExpiryKey::left;
    case Qt::Key_Right:
        return ExpiryKey::right;
    case Qt::Key_Up:
        return ExpiryKey::up;
    case Qt::Key_Down:
        return ExpiryKey::down;
    default:
        return ExpiryKey::other;
    }
}

// The expiry cell: no typing, the date is only picked. Focusable while enabled, highlighted
// while it has the focus; a press or Enter opens the picker, the cross clears the date.
class ExpiryCell : public QWidget {
public:
    // Returns true when the key has been used up; false lets the default handling have it.
    std::function<bool(ExpiryKey)> onKey;
    std::function<void()> onTap;
    QLabel* label = nullptr;
    QToolButton* clear = nullptr;

    ExpiryCell()
    {
        setFixedWidth(kExpiryWidth);
        setFixedHeight(kCellHeight);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 0, 2, 0);
        layout->setSpacing(2);
        label = new QLabel;
        label->setObjectName(QStringLiteral("expiryText"));
        // A press on the text must land on the cell itself, whose mousePressEvent opens the
        // picker.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(label, 1);
        clear = new QToolButton;
        clear->setObjectName(QStringLiteral("expiryClear"));
        clear->setText(QString::fromUtf8("\u2715"));
        clear->setAutoRaise(true);
        // Clicking the cross must not pull the keyboard focus away from where it was.
        clear->setFocusPolicy(Qt::NoFocus);
        clear->setFixedSize(18, 18);
        layout->addWidget(clear);
    }

    // Called with every update of the row, so it has to bring the focus policy, text, cross and
    // highlight into step each time, whichever state the cell was in before.
    void setState(const QString& text, bool enabled)
    {
        m_enabled = enabled;
        setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
        // A changed focus policy does not take away focus already held, so a cell switched off
        // while focused gives it up here.
        if (!enabled && hasFocus())
            clearFocus();
        label->setText(QString::fromUtf8("\U0001F4C5 ") + text);
        label->setEnabled(enabled);
        // With no date there is nothing to clear. The test is on the text as passed in, not on the
        // label, which carries a prefix even when the date is empty.
        clear->setVisible(enabled && !text.isEmpty());
        highlight();
    }

protected:
    // A cell that is off leaves the press to QWidget and does not take the focus. Otherwise the
    // focus moves first, so the cell is already highlighted when the tap is handled.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!m_enabled) {
            QWidget::mousePressEvent(event);
            return;
        }
        setFocus(Qt::MouseFocusReason);
        if (onTap)
            onTap();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_enabled && onKey && onKey(expiryKeyOf(event)))
            return;
        QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        highlight();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        highlight();
    }

private:
    // Reads hasFocus afresh, so it can be called from both focus events and from setState without
    // being told which happened.
    void highlight()
    {
        setAutoFillBackground(hasFocus());
        QPalette palette = this->palette();
        QColor tint = QColor::fromRgba(accentColor);
        tint.setAlphaF(0.16f);
        palette.setColor(QPalette::Window, hasFocus() ? tint : Qt::transparent);
        setPalette(palette);
    }

    bool m_enabled = false;
};

} // namespace

// The parts that only this grid has. The getters at the end reach them through partAt with a
// pointer to the member.
struct PurchaseLineGrid::Row : EntryGridRow {
    QToolButton* scan = nullptr;
    QLineEdit* batch = nullptr;
    ExpiryCell* expiry = nullptr;
};

PurchaseLineGrid::PurchaseLineGrid(PurchaseCreateViewState& state, QWidget* parent)
    : EntryLineGrid("purchaseLineGrid", kLook, state.picker, parent)
    , m_state(state)
{
    // Done here and not in the base constructor, because this class's overrides and m_state are
    // usable only after the base has been constructed. The state is attached before the first
    // sync.
    attach(m_state, &PurchaseCreateViewState::cellEdited);
    sync();
}

// A copy taken once per reading keeps headings, widths and cell visibility in agreement, even if a
// switch changes in between.
void PurchaseLineGrid::readColumns()
{
    m_batchShown = m_state.useBatch();
    m_expiryShown = m_state.useExpiry();
    m_taxShown = m_state.showTaxUi();
}

// The order must match the order in which makeRow adds its cells, or headings stand over the wrong
// cells. With all three switches off there are seven entries, with all on ten. The row number and
// product are not listed here.
QList<EntryGridColumn> PurchaseLineGrid::columns() const
{
    QList<EntryGridColumn> heads{{QStringLiteral("warehouse"), kWarehouseWidth, false},
                                 {QStringLiteral("unit"), kUnitWidth, false},
                                 {QStringLiteral("qty"), kQtyWidth, true}};
    if (m_batchShown)
        heads.append({QStringLiteral("batchNumber"), kBatchWidth, false});
    if (m_expiryShown)
        heads.append({QStringLiteral("expiry"), kExpiryWidth, false});
    heads.append({{QStringLiteral("cost"), kCostWidth, true}, {QStringLiteral("disc"), kDiscWidth, true}});
    if (m_taxShown)
        heads.append({QStringLiteral("taxPercentShort"), kTaxWidth, true});
    heads.append({{QStringLiteral("amount"), kAmountWidth, true}, {QString(), kRemoveWidth, false}});
    return heads;
}

int PurchaseLineGrid::fixedColsWidth() const
{
    return PurchaseCreateViewState::fixedColsWidth(m_batchShown, m_expiryShown, m_taxShown);
}

// Builds the batch, expiry and tax cells even when they are switched off; updateRow hides them.
// The handlers capture the line id and not a position, since removing a line shifts the positions
// of those after it.
EntryGridRow* PurchaseLineGrid::makeRow(int lineId)
{
    auto* row = new Row;
    beginRow(row, lineId);

    // The product cell shares its box with the scan button; the box takes the product width.
    QLineEdit* product = productField(*row, kv::t(QStringLiteral("typeProductNameHint")));
    row->productBox = new QWidget;
    auto* productLayout = new QHBoxLayout(row->productBox);
    productLayout->setContentsMargins(0, 0, 2, 0);
    productLayout->setSpacing(0);
    row->scan = new QToolButton;
    row->scan->setObjectName(QStringLiteral("scanBarcodeButton"));
    row->scan->setText(QString::fromUtf8("\u2261"));
    row->scan->setToolTip(kv::t(QStringLiteral("scanBarcode")));
    row->scan->setAutoRaise(true);
    connect(row->scan, &QToolButton::clicked, this, [this, lineId] {
        // The sheet opens after the click: the grid may be rebuilt by its answer.
        QMetaObject::invokeMethod(
            this, [this, lineId] { m_state.scanInto(lineId); }, Qt::QueuedConnection);
    });
    productLayout->addWidget(product, 1);
    productLayout->addWidget(row->scan);
    row->layout->addWidget(row->productBox);

    addPicker(*row, cellNumber(Cell::warehouse), kWarehouseWidth, "warehouseCell");
    addPicker(*row, cellNumber(Cell::unit), kUnitWidth, "unitCell");
    addTextCell(*row, numberField(kQtyWidth), cellNumber(Cell::qty), "qtyCell");

    row->batch = new QLineEdit;
    row->batch->setFixedWidth(kBatchWidth);
    row->batch->setFixedHeight(kCellHeight);
    addTextCell(*row, row->batch, cellNumber(Cell::batch), "batchCell");

    row->expiry = new ExpiryCell;
    row->expiry->setObjectName(QStringLiteral("expiryCell"));
    // Called directly and not queued, because the cell needs the answer at once to know whether
    // the key was used.
    row->expiry->onKey = [this, lineId](ExpiryKey key) { return m_state.onExpiryKey(lineId, key); };
    row->expiry->onTap = [this, lineId] {
        // Queued so that the mouse press is finished before the date picker opens. With the grid
        // as context, a call still waiting is dropped if the grid is destroyed.
        QMetaObject::invokeMethod(
            this, [this, lineId] { m_state.pickLineExpiry(lineId); }, Qt::QueuedConnection);
    };
    connect(row->expiry->clear, &QToolButton::clicked, this, [this, lineId] { m_state.clearExpiry(lineId); });
    row->layout->addWidget(row->expiry);
    // Entered by hand under its cell number, as this cell is neither a picker nor a text field and
    // does not go through addPicker or addTextCell.
    row->cells.insert(cellNumber(Cell::expiry), row->expiry);

    addTextCell(*row, numberField(kCostWidth), cellNumber(Cell::cost), "costCell");
    addDiscount(*row, cellNumber(Cell::disc), kDiscWidth, 0);
    addTextCell(*row, numberField(kTaxWidth), cellNumber(Cell::tax), "taxCell");
    addAmount(*row, kAmountWidth);
    addRemove(*row, kRemoveWidth, true, false);
    row->layout->addStretch();
    return row;
}

void PurchaseLineGrid::updateRow(EntryGridRow& base, size_t index, int number, bool stripe)
{
    // The cast holds because makeRow creates nothing but Row objects. The index must be a valid
    // position in the state's lines.
    auto& row = static_cast<Row&>(base);
    const PurchaseCreateViewState::Line& line = m_state.lines[index];
    showRowStart(row, number, stripe, line.productText);
    showPicker(row, cellNumber(Cell::warehouse), m_state.warehouseCellText(line), m_state.cellEnabled(line, Cell::warehouse));
    showPicker(row, cellNumber(Cell::unit), m_state.unitCellText(line), m_state.cellEnabled(line, Cell::unit));

    // Whether a cell can be used is asked of the state on every update, so choosing a product
    // opens the other cells of its row at the next redraw.
    const auto enable = [&](Cell cell, const QString& text, const QString& hint) {
        showTextCell(textCellAt(index, cellNumber(cell)), text, m_state.cellEnabled(line, cell), hint);
    };
    enable(Cell::qty, line.qtyText, QString());
    enable(Cell::batch, line.batchText, QString());
    enable(Cell::cost, line.costText, QString());
    enable(Cell::disc, line.discText, QStringLiteral("0"));
    enable(Cell::tax, line.taxText, QStringLiteral("0"));
    // A hidden widget takes no room in the layout, so the remaining cells close up under the
    // headings that columns() gives.
    row.batch->setVisible(m_batchShown);
    row.expiry->setVisible(m_expiryShown);
    row.expiry->setState(PurchaseCreateViewState::expiryText(line.expiry), m_state.cellEnabled(line, Cell::expiry));
    row.cells.value(cellNumber(Cell::tax))->setVisible(m_taxShown);
    showRowEnd(row, line.product.has_value(), line.discIsPercent, m_state.amountText(line));
}

QWidget* PurchaseLineGrid::cell(size_t line, Cell which) const
{
    return cellAt(line, cellNumber(which));
}

QLineEdit* PurchaseLineGrid::textCell(size_t line, Cell which) const
{
    return textCellAt(line, cellNumber(which));
}

QToolButton* PurchaseLineGrid::scanButton(size_t line) const
{
    return partAt(line, &Row::scan);
}

// Null when partAt finds no part for that position, as is expiryLabel.
QToolButton* PurchaseLineGrid::expiryClearButton(size_t line) const
{
    const ExpiryCell* expiry = partAt(line, &Row::expiry);
    return expiry ? expiry->clear : nullptr;
}

QLabel* PurchaseLineGrid::expiryLabel(size_t line) const
{
    const ExpiryCell* expiry = partAt(line, &Row::expiry);
    return expiry ? expiry->label : nullptr;
}
