#include "features/purchases/purchase_line_grid.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/entry_grid_parts.h"
#include "ui/widgets/grid_picker_cell.h"
#include "ui/widgets/line_picker_panel.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Cell = PurchaseCreateViewState::Cell;
using PickKind = PurchaseCreateViewState::PickKind;
using ExpiryKey = PurchaseCreateViewState::ExpiryKey;

constexpr int kNumberWidth = 34;
constexpr int kWarehouseWidth = 130;
constexpr int kUnitWidth = 90;
constexpr int kQtyWidth = 74;
constexpr int kBatchWidth = 100;
constexpr int kExpiryWidth = 108;
constexpr int kCostWidth = 96;
constexpr int kDiscWidth = 104;
constexpr int kToggleWidth = 26;
constexpr int kTaxWidth = 66;
constexpr int kAmountWidth = 104;
constexpr int kRemoveWidth = 36;
constexpr int kHeaderHeight = 34;
constexpr int kRowHeight = 44;
constexpr int kCellHeight = kRowHeight - 8;

QFont monospaced()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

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
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(label, 1);
        clear = new QToolButton;
        clear->setObjectName(QStringLiteral("expiryClear"));
        clear->setText(QString::fromUtf8("\u2715"));
        clear->setAutoRaise(true);
        clear->setFocusPolicy(Qt::NoFocus);
        clear->setFixedSize(18, 18);
        layout->addWidget(clear);
    }

    void setState(const QString& text, bool enabled)
    {
        m_enabled = enabled;
        setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
        if (!enabled && hasFocus())
            clearFocus();
        label->setText(QString::fromUtf8("\U0001F4C5 ") + text);
        label->setEnabled(enabled);
        clear->setVisible(enabled && !text.isEmpty());
        highlight();
    }

protected:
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

QLabel* headerLabel(const QString& text, int width, bool numeric)
{
    return entryGridHeaderLabel(text, width, numeric);
}

QLineEdit* numberField(int width)
{
    return entryGridNumberField(width, kCellHeight);
}

void followText(QLineEdit* field, const QString& text)
{
    followEntryText(field, text);
}

} // namespace

struct PurchaseLineGrid::Row {
    int lineId = 0;
    QWidget* widget = nullptr;
    QLabel* number = nullptr;
    QWidget* productBox = nullptr;
    QLineEdit* product = nullptr;
    QToolButton* scan = nullptr;
    GridPickerCell* warehouse = nullptr;
    GridPickerCell* unit = nullptr;
    QLineEdit* qty = nullptr;
    QLineEdit* batch = nullptr;
    ExpiryCell* expiry = nullptr;
    QLineEdit* cost = nullptr;
    QWidget* discBox = nullptr;
    QLineEdit* disc = nullptr;
    QToolButton* discMode = nullptr;
    QLineEdit* tax = nullptr;
    QLabel* amount = nullptr;
    QWidget* removeBox = nullptr;
    QToolButton* remove = nullptr;
};

PurchaseLineGrid::PurchaseLineGrid(PurchaseCreateViewState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("purchaseLineGrid"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("itemsTableScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(false);
    outer->addWidget(m_scroll);

    m_table = new QWidget;
    m_table->setObjectName(QStringLiteral("itemsTable"));
    m_rowsLayout = new QVBoxLayout(m_table);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_scroll->setWidget(m_table);

    m_panel = new LinePickerPanel(this);
    wireEntryPickerPanel<PurchaseCreateViewState, PickKind>(m_panel, m_state);
    auto view = entryGridViewOf<Cell>(
        this, m_scroll,
        [this](int line, Cell cell) {
            const Row* row = rowOf(line);
            return row ? cellWidget(*row, cell) : nullptr;
        },
        Cell::qty,
        [this] {
            sync();
            if (onLinesChanged)
                onLinesChanged();
        },
        [this] { drawOverlay(); });
    m_state.grid = std::move(view);

    sync();
}

PurchaseLineGrid::~PurchaseLineGrid()
{
    m_state.grid = {};
    qDeleteAll(m_rows);
}

PurchaseLineGrid::Row* PurchaseLineGrid::rowOf(int lineId) const
{
    return m_rows.value(lineId, nullptr);
}

PurchaseLineGrid::Row* PurchaseLineGrid::rowAt(size_t line) const
{
    return line < m_state.lines.size() ? rowOf(m_state.lines[line].id) : nullptr;
}

QWidget* PurchaseLineGrid::cellWidget(const Row& row, Cell cell) const
{
    switch (cell) {
    case Cell::product:
        return row.product;
    case Cell::warehouse:
        return row.warehouse;
    case Cell::unit:
        return row.unit;
    case Cell::qty:
        return row.qty;
    case Cell::batch:
        return row.batch;
    case Cell::expiry:
        return row.expiry;
    case Cell::cost:
        return row.cost;
    case Cell::disc:
        return row.disc;
    case Cell::tax:
        return row.tax;
    }
    return nullptr;
}

PurchaseLineGrid::Row* PurchaseLineGrid::makeRow(int lineId)
{
    auto* row = new Row;
    row->lineId = lineId;
    row->widget = new QWidget;
    row->widget->setObjectName(QStringLiteral("gridRow"));
    row->widget->setAutoFillBackground(true);
    row->widget->setFixedHeight(kRowHeight);
    auto* layout = new QHBoxLayout(row->widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    row->number = new QLabel;
    row->number->setObjectName(QStringLiteral("rowNumber"));
    row->number->setFixedWidth(kNumberWidth);
    row->number->setAlignment(Qt::AlignCenter);
    row->number->setStyleSheet(QStringLiteral("color: gray; font-size: 11px;"));
    layout->addWidget(row->number);

    row->productBox = new QWidget;
    auto* productLayout = new QHBoxLayout(row->productBox);
    productLayout->setContentsMargins(0, 0, 2, 0);
    productLayout->setSpacing(0);
    row->product = new QLineEdit;
    row->product->setObjectName(QStringLiteral("productCell"));
    row->product->setFrame(false);
    row->product->setFixedHeight(kCellHeight);
    row->product->setPlaceholderText(kv::t(QStringLiteral("typeProductNameHint")));
    row->product->installEventFilter(this);
    connect(row->product, &QLineEdit::textEdited, this,
            [this, lineId](const QString& text) { m_state.productTextEdited(lineId, text); });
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
    productLayout->addWidget(row->product, 1);
    productLayout->addWidget(row->scan);
    layout->addWidget(row->productBox);

    const auto picker = [this, lineId, layout](PickKind kind, int width, const char* name) {
        auto* cell = new GridPickerCell(kCellHeight);
        cell->setObjectName(QString::fromLatin1(name));
        cell->setFixedWidth(width);
        cell->onTap = [this, lineId, kind] { m_state.activatePicker(lineId, kind); };
        cell->onKey = [this, lineId, kind](LinePickerState::Key key) { return m_state.onPickKey(lineId, kind, key); };
        cell->onFocusIn = [this, lineId, kind] { m_state.picker.focusGained(lineId, static_cast<int>(kind)); };
        cell->onFocusOut = [this, lineId, kind] { m_state.picker.focusLost(lineId, static_cast<int>(kind)); };
        layout->addWidget(cell);
        return cell;
    };
    row->warehouse = picker(PickKind::warehouse, kWarehouseWidth, "warehouseCell");
    row->unit = picker(PickKind::unit, kUnitWidth, "unitCell");

    const auto entry = [this, lineId](QLineEdit* field, Cell cell, const char* name) {
        field->setObjectName(QString::fromLatin1(name));
        field->installEventFilter(this);
        field->setProperty("gridCell", static_cast<int>(cell));
        field->setProperty("gridLine", lineId);
        connect(field, &QLineEdit::textEdited, this,
                [this, lineId, cell](const QString& text) { m_state.cellEdited(lineId, cell, text); });
    };
    row->qty = numberField(kQtyWidth);
    entry(row->qty, Cell::qty, "qtyCell");
    layout->addWidget(row->qty);

    row->batch = new QLineEdit;
    row->batch->setFixedWidth(kBatchWidth);
    row->batch->setFixedHeight(kCellHeight);
    entry(row->batch, Cell::batch, "batchCell");
    layout->addWidget(row->batch);

    row->expiry = new ExpiryCell;
    row->expiry->setObjectName(QStringLiteral("expiryCell"));
    row->expiry->onKey = [this, lineId](ExpiryKey key) { return m_state.onExpiryKey(lineId, key); };
    row->expiry->onTap = [this, lineId] {
        QMetaObject::invokeMethod(
            this, [this, lineId] { m_state.pickLineExpiry(lineId); }, Qt::QueuedConnection);
    };
    connect(row->expiry->clear, &QToolButton::clicked, this, [this, lineId] { m_state.clearExpiry(lineId); });
    layout->addWidget(row->expiry);

    row->cost = numberField(kCostWidth);
    entry(row->cost, Cell::cost, "costCell");
    layout->addWidget(row->cost);

    row->discBox = new QWidget;
    row->discBox->setFixedWidth(kDiscWidth);
    auto* discLayout = new QHBoxLayout(row->discBox);
    discLayout->setContentsMargins(0, 0, 0, 0);
    discLayout->setSpacing(0);
    row->disc = numberField(0);
    entry(row->disc, Cell::disc, "discCell");
    row->discMode = new QToolButton;
    row->discMode->setObjectName(QStringLiteral("discModeToggle"));
    row->discMode->setFixedWidth(kToggleWidth);
    row->discMode->setFocusPolicy(Qt::NoFocus);
    row->discMode->setAutoRaise(true);
    connect(row->discMode, &QToolButton::clicked, this, [this, lineId] { m_state.toggleDiscountMode(lineId); });
    discLayout->addWidget(row->disc, 1);
    discLayout->addWidget(row->discMode);
    layout->addWidget(row->discBox);

    row->tax = numberField(kTaxWidth);
    entry(row->tax, Cell::tax, "taxCell");
    layout->addWidget(row->tax);

    row->amount = new QLabel;
    row->amount->setObjectName(QStringLiteral("amountCell"));
    row->amount->setFixedWidth(kAmountWidth);
    row->amount->setFont(monospaced());
    row->amount->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
    row->amount->setContentsMargins(4, 0, 6, 0);
    layout->addWidget(row->amount);

    row->removeBox = new QWidget;
    row->removeBox->setFixedWidth(kRemoveWidth);
    auto* removeLayout = new QHBoxLayout(row->removeBox);
    removeLayout->setContentsMargins(0, 0, 0, 0);
    row->remove = new QToolButton;
    row->remove->setObjectName(QStringLiteral("removeLineButton"));
    row->remove->setText(QString::fromUtf8("\u2715"));
    row->remove->setAutoRaise(true);
    row->remove->setStyleSheet(QStringLiteral("QToolButton { color: #EF4444; font-weight: bold; }"));
    connect(row->remove, &QToolButton::clicked, this, [this, lineId] {
        QMetaObject::invokeMethod(
            this, [this, lineId] { m_state.removeLineById(lineId); }, Qt::QueuedConnection);
    });
    removeLayout->addWidget(row->remove);
    layout->addWidget(row->removeBox);
    layout->addStretch();
    return row;
}

void PurchaseLineGrid::updateRow(Row& row, const PurchaseCreateViewState::Line& line, int number, bool stripe)
{
    const ThemeColors colors = ThemeColors::of(this);
    QPalette palette = row.widget->palette();
    palette.setColor(QPalette::Window, stripe ? colors.surfaceAlt : colors.surface);
    row.widget->setPalette(palette);
    row.number->setText(QString::number(number));

    followText(row.product, line.productText);
    row.warehouse->setState(m_state.warehouseCellText(line), m_state.cellEnabled(line, Cell::warehouse),
                            m_state.picker.isActive(line.id, static_cast<int>(PickKind::warehouse)));
    row.unit->setState(m_state.unitCellText(line), m_state.cellEnabled(line, Cell::unit),
                       m_state.picker.isActive(line.id, static_cast<int>(PickKind::unit)));

    const auto enable = [&](QLineEdit* field, Cell cell, const QString& text, const QString& hint) {
        const bool on = m_state.cellEnabled(line, cell);
        field->setEnabled(on);
        followText(field, text);
        field->setPlaceholderText(on ? hint : QString());
    };
    enable(row.qty, Cell::qty, line.qtyText, QString());
    enable(row.batch, Cell::batch, line.batchText, QString());
    enable(row.cost, Cell::cost, line.costText, QString());
    enable(row.disc, Cell::disc, line.discText, QStringLiteral("0"));
    enable(row.tax, Cell::tax, line.taxText, QStringLiteral("0"));
    row.batch->setVisible(m_batchShown);
    row.expiry->setVisible(m_expiryShown);
    row.expiry->setState(PurchaseCreateViewState::expiryText(line.expiry), m_state.cellEnabled(line, Cell::expiry));
    row.tax->setVisible(m_taxShown);

    row.discMode->setText(line.discIsPercent ? QStringLiteral("%") : QString::fromUtf8("\U0001F3F7"));
    row.discMode->setEnabled(line.product.has_value());
    row.amount->setText(m_state.amountText(line));
    const bool trailing = !m_state.lines.empty() && &m_state.lines.back() == &line && !line.product;
    row.remove->setVisible(!trailing);
}

void PurchaseLineGrid::rebuildHeader()
{
    const int columns = (m_batchShown ? 1 : 0) | (m_expiryShown ? 2 : 0) | (m_taxShown ? 4 : 0);
    if (m_header && columns == m_headerColumns)
        return;
    if (m_header) {
        m_rowsLayout->removeWidget(m_header);
        m_header->hide();
        m_header->deleteLater();
    }
    m_headerColumns = columns;
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("gridHeader"));
    m_header->setFixedHeight(kHeaderHeight);
    auto* head = new QHBoxLayout(m_header);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    head->addWidget(headerLabel(QStringLiteral("#"), kNumberWidth, false));
    QLabel* productHead = headerLabel(kv::t(QStringLiteral("product")), m_productWidth, false);
    productHead->setObjectName(QStringLiteral("productHeader"));
    head->addWidget(productHead);
    head->addWidget(headerLabel(kv::t(QStringLiteral("warehouse")), kWarehouseWidth, false));
    head->addWidget(headerLabel(kv::t(QStringLiteral("unit")), kUnitWidth, false));
    head->addWidget(headerLabel(kv::t(QStringLiteral("qty")), kQtyWidth, true));
    if (m_batchShown)
        head->addWidget(headerLabel(kv::t(QStringLiteral("batchNumber")), kBatchWidth, false));
    if (m_expiryShown)
        head->addWidget(headerLabel(kv::t(QStringLiteral("expiry")), kExpiryWidth, false));
    head->addWidget(headerLabel(kv::t(QStringLiteral("cost")), kCostWidth, true));
    head->addWidget(headerLabel(kv::t(QStringLiteral("disc")), kDiscWidth, true));
    if (m_taxShown)
        head->addWidget(headerLabel(kv::t(QStringLiteral("taxPercentShort")), kTaxWidth, true));
    head->addWidget(headerLabel(kv::t(QStringLiteral("amount")), kAmountWidth, true));
    head->addWidget(headerLabel(QString(), kRemoveWidth, false));
    head->addStretch();
}

void PurchaseLineGrid::sync()
{
    m_batchShown = m_state.useBatch();
    m_expiryShown = m_state.useExpiry();
    m_taxShown = m_state.showTaxUi();

    QSet<int> live;
    for (const auto& line : m_state.lines)
        live.insert(line.id);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (live.contains(it.key())) {
            ++it;
            continue;
        }
        Row* row = it.value();
        m_rowsLayout->removeWidget(row->widget);
        row->widget->hide();
        row->widget->deleteLater();
        delete row;
        it = m_rows.erase(it);
    }
    rebuildHeader();
    m_rowsLayout->removeWidget(m_header);
    for (const auto& line : m_state.lines) {
        if (!m_rows.contains(line.id))
            m_rows.insert(line.id, makeRow(line.id));
        m_rowsLayout->removeWidget(m_rows.value(line.id)->widget);
    }
    m_rowsLayout->addWidget(m_header);
    m_header->show();
    for (size_t i = 0; i < m_state.lines.size(); ++i) {
        const auto& line = m_state.lines[i];
        Row* row = m_rows.value(line.id);
        m_rowsLayout->addWidget(row->widget);
        updateRow(*row, line, static_cast<int>(i) + 1, i % 2 == 1);
        row->widget->show();
    }
    applyWidths();
    drawOverlay();
}

void PurchaseLineGrid::applyWidths()
{
    const int fixed = PurchaseCreateViewState::fixedColsWidth(m_batchShown, m_expiryShown, m_taxShown);
    const auto layout = PurchaseCreateViewState::tableLayout(width() > 0 ? width() : fixed + 200, fixed);
    m_productWidth = layout.productWidth;
    for (Row* row : std::as_const(m_rows))
        row->productBox->setFixedWidth(m_productWidth);
    if (auto* head = m_header ? m_header->findChild<QLabel*>(QStringLiteral("productHeader")) : nullptr)
        head->setFixedWidth(m_productWidth);
    m_table->setFixedWidth(layout.width);
    m_table->adjustSize();
    const int bar = layout.scrolls ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0;
    m_scroll->setFixedHeight(m_table->sizeHint().height() + bar);
}

void PurchaseLineGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidths();
}

void PurchaseLineGrid::drawOverlay()
{
    const LinePickerState& picker = m_state.picker;
    const auto lineId = picker.line();
    const auto kind = picker.kind();
    // Tints follow the active list even while its drop-down is hidden.
    for (const Row* each : std::as_const(m_rows)) {
        each->warehouse->setActive(picker.isActive(each->lineId, static_cast<int>(PickKind::warehouse)));
        each->unit->setActive(picker.isActive(each->lineId, static_cast<int>(PickKind::unit)));
    }
    const Row* row = lineId ? rowOf(*lineId) : nullptr;
    const PurchaseCreateViewState::Line* line = lineId ? m_state.lineById(*lineId) : nullptr;
    if (!picker.overlayShown() || !row || !line || !kind) {
        m_panel->hide();
        return;
    }
    const auto pickKind = static_cast<PickKind>(*kind);
    PickerList list;
    list.highlight = picker.index();
    if (pickKind == PickKind::product) {
        list.width = 340;
        list.maxHeight = 264;
        list.rowHeight = 33;
        const QList<Product> found = m_state.resultsFor(line->productText);
        for (const Product& product : found) {
            const auto text = m_state.suggestionText(product);
            list.rows << PickerRow{text.name, text.cost, text.stock, {}, false};
        }
        if (found.isEmpty() && !line->productText.trimmed().isEmpty()) {
            PickerRow add;
            add.title = kv::t(QStringLiteral("addAsNewProduct")).replace(QStringLiteral("{name}"), line->productText.trimmed());
            add.addRow = true;
            list.rows << add;
            list.highlight = 0;
        }
    } else {
        list.width = std::max(pickKind == PickKind::warehouse ? kWarehouseWidth : kUnitWidth, 160);
        for (const QString& label : m_state.optionLabels(*line, pickKind))
            list.rows << PickerRow{label, {}, {}, {}, false};
    }
    if (list.rows.isEmpty()) {
        m_panel->hide();
        return;
    }
    m_panel->show(pickKind == PickKind::product ? row->productBox : cellWidget(*row, static_cast<Cell>(pickKind)), list);
}

bool PurchaseLineGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field)
        return QWidget::eventFilter(watched, event);
    const QVariant cellProperty = field->property("gridCell");
    if (!cellProperty.isValid()) {
        // A product cell: its focus ties and its keys.
        int lineId = 0;
        for (const Row* row : std::as_const(m_rows)) {
            if (row->product == field)
                lineId = row->lineId;
        }
        if (lineId == 0)
            return QWidget::eventFilter(watched, event);
        const int kind = static_cast<int>(PickKind::product);
        if (event->type() == QEvent::FocusIn) {
            m_state.picker.focusGained(lineId, kind);
        } else if (event->type() == QEvent::FocusOut) {
            m_state.picker.focusLost(lineId, kind);
        } else if (event->type() == QEvent::KeyPress) {
            const auto key = gridPickerKeyOf(static_cast<QKeyEvent*>(event));
            if (key != LinePickerState::Key::other && m_state.onProductKey(lineId, key))
                return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_state.submitCell(field->property("gridLine").toInt(), static_cast<Cell>(cellProperty.toInt()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* PurchaseLineGrid::cell(size_t line, Cell which) const
{
    const Row* row = rowAt(line);
    return row ? cellWidget(*row, which) : nullptr;
}

QLineEdit* PurchaseLineGrid::textCell(size_t line, Cell which) const
{
    return qobject_cast<QLineEdit*>(cell(line, which));
}

QToolButton* PurchaseLineGrid::scanButton(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->scan : nullptr;
}

QToolButton* PurchaseLineGrid::removeButton(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->remove : nullptr;
}

QToolButton* PurchaseLineGrid::discModeButton(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->discMode : nullptr;
}

QToolButton* PurchaseLineGrid::expiryClearButton(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->expiry->clear : nullptr;
}

QLabel* PurchaseLineGrid::amountLabel(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->amount : nullptr;
}

QLabel* PurchaseLineGrid::expiryLabel(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->expiry->label : nullptr;
}
