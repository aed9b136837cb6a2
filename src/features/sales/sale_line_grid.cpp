#include "features/sales/sale_line_grid.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/entry_grid_parts.h"
#include "ui/widgets/grid_picker_cell.h"
#include "ui/widgets/line_picker_panel.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Cell = SaleCreateViewState::Cell;
using PickKind = SaleCreateViewState::PickKind;
using Key = SaleCreateViewState::Key;

constexpr int kNumberWidth = 34;
constexpr int kWarehouseWidth = 130;
constexpr int kUnitWidth = 90;
constexpr int kBatchWidth = 150;
constexpr int kQtyWidth = 74;
constexpr int kPriceWidth = 96;
constexpr int kDiscWidth = 104;
constexpr int kToggleWidth = 26;
constexpr int kTaxWidth = 66;
constexpr int kAmountWidth = 104;
constexpr int kRemoveWidth = 36;
constexpr int kRowHeight = 38;

const QColor red = QColor(0xEF, 0x44, 0x44);

Key keyOf(const QKeyEvent* event)
{
    return gridPickerKeyOf(event);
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

// The shared list cell at this grid's row height.
class PickerCell : public GridPickerCell {
public:
    explicit PickerCell(QWidget* parent = nullptr)
        : GridPickerCell(kRowHeight - 6, parent)
    {
    }
};

QLabel* headerLabel(const QString& text, int width, bool numeric)
{
    return entryGridHeaderLabel(text, width, numeric);
}

QLineEdit* numberField(int width)
{
    return entryGridNumberField(width, kRowHeight - 6);
}

void followText(QLineEdit* field, const QString& text)
{
    followEntryText(field, text);
}

} // namespace

struct SaleLineGrid::Row {
    int lineId = 0;
    QWidget* widget = nullptr;
    QLabel* number = nullptr;
    QLineEdit* product = nullptr;
    PickerCell* warehouse = nullptr;
    PickerCell* unit = nullptr;
    PickerCell* batch = nullptr;
    QLineEdit* qty = nullptr;
    QLineEdit* price = nullptr;
    QLabel* badge = nullptr;
    QWidget* discBox = nullptr;
    QLineEdit* disc = nullptr;
    QToolButton* discMode = nullptr;
    QLineEdit* tax = nullptr;
    QLabel* amount = nullptr;
    QWidget* removeBox = nullptr;
    QToolButton* remove = nullptr;
};

SaleLineGrid::SaleLineGrid(SaleCreateViewState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("saleLineGrid"));
    // As tall as its rows: the page scrolls, the table never leaves a gap.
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
    wireEntryPickerPanel<SaleCreateViewState, PickKind>(m_panel, m_state);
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

SaleLineGrid::~SaleLineGrid()
{
    m_state.grid = {};
    qDeleteAll(m_rows);
}

SaleLineGrid::Row* SaleLineGrid::rowOf(int lineId) const
{
    return m_rows.value(lineId, nullptr);
}

SaleLineGrid::Row* SaleLineGrid::rowAt(size_t line) const
{
    return line < m_state.lines.size() ? rowOf(m_state.lines[line].id) : nullptr;
}

QWidget* SaleLineGrid::cellWidget(const Row& row, Cell cell) const
{
    switch (cell) {
    case Cell::product:
        return row.product;
    case Cell::warehouse:
        return row.warehouse;
    case Cell::unit:
        return row.unit;
    case Cell::batch:
        return row.batch;
    case Cell::qty:
        return row.qty;
    case Cell::price:
        return row.price;
    case Cell::disc:
        return row.disc;
    case Cell::tax:
        return row.tax;
    }
    return nullptr;
}

SaleLineGrid::Row* SaleLineGrid::makeRow(int lineId)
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

    row->product = new QLineEdit;
    row->product->setObjectName(QStringLiteral("productCell"));
    row->product->setFrame(false);
    row->product->setFixedHeight(kRowHeight - 6);
    row->product->setPlaceholderText(kv::t(QStringLiteral("typeProductName")));
    row->product->installEventFilter(this);
    connect(row->product, &QLineEdit::textEdited, this,
            [this, lineId](const QString& text) { m_state.productTextEdited(lineId, text); });
    layout->addWidget(row->product);

    const auto picker = [this, lineId, layout](PickKind kind, int width, const char* name) {
        auto* cell = new PickerCell;
        cell->setObjectName(QString::fromLatin1(name));
        cell->setFixedWidth(width);
        cell->onTap = [this, lineId, kind] { m_state.activatePicker(lineId, kind); };
        cell->onKey = [this, lineId, kind](Key key) { return m_state.onPickKey(lineId, kind, key); };
        cell->onFocusIn = [this, lineId, kind] { m_state.picker.focusGained(lineId, static_cast<int>(kind)); };
        cell->onFocusOut = [this, lineId, kind] { m_state.picker.focusLost(lineId, static_cast<int>(kind)); };
        layout->addWidget(cell);
        return cell;
    };
    row->warehouse = picker(PickKind::warehouse, kWarehouseWidth, "warehouseCell");
    row->unit = picker(PickKind::unit, kUnitWidth, "unitCell");
    row->batch = picker(PickKind::batch, kBatchWidth, "batchCell");

    const auto number = [this, lineId](QLineEdit* field, Cell cell, const char* name) {
        field->setObjectName(QString::fromLatin1(name));
        field->installEventFilter(this);
        field->setProperty("gridCell", static_cast<int>(cell));
        field->setProperty("gridLine", lineId);
        connect(field, &QLineEdit::textEdited, this,
                [this, lineId, cell](const QString& text) { m_state.numberEdited(lineId, cell, text); });
    };
    row->qty = numberField(kQtyWidth);
    number(row->qty, Cell::qty, "qtyCell");
    layout->addWidget(row->qty);

    row->price = numberField(kPriceWidth);
    number(row->price, Cell::price, "priceCell");
    row->badge = new QLabel(row->price);
    row->badge->setObjectName(QStringLiteral("marginBadge"));
    row->badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->badge->hide();
    layout->addWidget(row->price);

    row->discBox = new QWidget;
    row->discBox->setFixedWidth(kDiscWidth);
    auto* discLayout = new QHBoxLayout(row->discBox);
    discLayout->setContentsMargins(0, 0, 0, 0);
    discLayout->setSpacing(0);
    row->disc = numberField(kDiscWidth - kToggleWidth);
    number(row->disc, Cell::disc, "discCell");
    row->discMode = new QToolButton;
    row->discMode->setObjectName(QStringLiteral("discModeToggle"));
    row->discMode->setFixedWidth(kToggleWidth);
    row->discMode->setFocusPolicy(Qt::NoFocus);
    row->discMode->setAutoRaise(true);
    connect(row->discMode, &QToolButton::clicked, this, [this, lineId] { m_state.toggleDiscountMode(lineId); });
    discLayout->addWidget(row->disc);
    discLayout->addWidget(row->discMode);
    layout->addWidget(row->discBox);

    row->tax = numberField(kTaxWidth);
    number(row->tax, Cell::tax, "taxCell");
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
    row->remove->setText(QStringLiteral("✕"));
    row->remove->setAutoRaise(true);
    row->remove->setFocusPolicy(Qt::NoFocus);
    row->remove->setStyleSheet(QStringLiteral("QToolButton { color: #EF4444; font-weight: bold; }"));
    connect(row->remove, &QToolButton::clicked, this, [this, lineId] {
        // The button's own row may go: the removal runs once its click has been delivered.
        QTimer::singleShot(0, this, [this, lineId] { m_state.removeLineById(lineId); });
    });
    removeLayout->addWidget(row->remove, 0, Qt::AlignCenter);
    layout->addWidget(row->removeBox);
    return row;
}

void SaleLineGrid::updateRow(Row& row, const SaleCreateViewState::Line& line, int number, bool stripe)
{
    const SaleCreateViewState& s = m_state;
    const bool hasProduct = line.product.has_value();
    const ThemeColors colors = ThemeColors::of(this);
    QPalette palette = row.widget->palette();
    palette.setColor(QPalette::Window, stripe ? colors.surfaceAlt : colors.surface);
    row.widget->setPalette(palette);

    row.number->setText(QString::number(number));
    if (row.product->text() != line.productText)
        row.product->setText(line.productText);

    const auto pickerState = [&](PickerCell* cell, PickKind kind, const QString& text) {
        const bool active = s.picker.isActive(line.id, static_cast<int>(kind));
        cell->setState(text, s.cellEnabled(line, static_cast<Cell>(kind)), active);
    };
    pickerState(row.warehouse, PickKind::warehouse, s.warehouseCellText(line));
    pickerState(row.unit, PickKind::unit, s.unitCellText(line));
    pickerState(row.batch, PickKind::batch, s.batchCellText(line));
    row.batch->setVisible(m_batchShown);

    const auto numeric = [&](QLineEdit* field, const QString& text, const QString& hint) {
        field->setEnabled(hasProduct);
        followText(field, text);
        field->setPlaceholderText(hasProduct ? hint : QString());
    };
    numeric(row.qty, line.qtyText, QString());
    numeric(row.price, line.priceText, QString());
    numeric(row.disc, line.discText, QStringLiteral("0"));
    numeric(row.tax, line.taxText, QStringLiteral("0"));
    row.tax->setVisible(m_taxShown);

    row.discMode->setText(line.discIsPercent ? QStringLiteral("%") : QStringLiteral("🏷"));
    row.discMode->setEnabled(hasProduct);
    row.discMode->setStyleSheet(hasProduct ? QStringLiteral("QToolButton { color: #10B981; font-weight: bold; }")
                                           : QStringLiteral("QToolButton { color: gray; }"));

    if (const auto badge = s.marginBadge(line)) {
        row.badge->setText(badge->text);
        row.badge->setStyleSheet(QStringLiteral("color: %1; font-size: 9px; font-weight: bold;")
                                     .arg(badge->gain ? QStringLiteral("#10B981") : QStringLiteral("#EF4444")));
        row.badge->adjustSize();
        const int x = layoutDirection() == Qt::RightToLeft ? 3 : row.price->width() - row.badge->width() - 3;
        row.badge->move(x, row.price->height() - row.badge->height());
        row.badge->show();
    } else {
        row.badge->hide();
    }

    row.amount->setText(s.amountText(line));
    const bool trailingBlank = !hasProduct && !s.lines.empty() && s.lines.back().id == line.id;
    row.remove->setVisible(!trailingBlank);
}

void SaleLineGrid::sync()
{
    m_batchShown = m_state.useBatch();
    m_taxShown = m_state.showTaxUi();

    // Rows of lines that are gone.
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
    for (QWidget* widget : std::as_const(m_serviceRows)) {
        m_rowsLayout->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    m_serviceRows.clear();
    m_serviceNumbers.clear();
    m_serviceProducts.clear();

    // The header follows the columns shown.
    if (!m_header || m_headerBatch != m_batchShown || m_headerTax != m_taxShown) {
        if (m_header) {
            m_rowsLayout->removeWidget(m_header);
            m_header->hide();
            m_header->deleteLater();
        }
        m_headerBatch = m_batchShown;
        m_headerTax = m_taxShown;
        m_header = new QWidget;
        m_header->setObjectName(QStringLiteral("gridHeader"));
        m_header->setFixedHeight(28);
        auto* head = new QHBoxLayout(m_header);
        head->setContentsMargins(0, 0, 0, 0);
        head->setSpacing(0);
        head->addWidget(headerLabel(QStringLiteral("#"), kNumberWidth, false));
        QLabel* productHead = headerLabel(kv::t(QStringLiteral("product")), m_productWidth, false);
        productHead->setObjectName(QStringLiteral("productHeader"));
        head->addWidget(productHead);
        head->addWidget(headerLabel(kv::t(QStringLiteral("warehouse")), kWarehouseWidth, false));
        head->addWidget(headerLabel(kv::t(QStringLiteral("unit")), kUnitWidth, false));
        if (m_batchShown)
            head->addWidget(headerLabel(kv::t(QStringLiteral("batch")), kBatchWidth, false));
        head->addWidget(headerLabel(kv::t(QStringLiteral("qty")), kQtyWidth, true));
        head->addWidget(headerLabel(kv::t(QStringLiteral("price")), kPriceWidth, true));
        head->addWidget(headerLabel(kv::t(QStringLiteral("disc")), kDiscWidth, true));
        if (m_taxShown)
            head->addWidget(headerLabel(kv::t(QStringLiteral("taxPercentLabel")), kTaxWidth, true));
        head->addWidget(headerLabel(kv::t(QStringLiteral("amount")), kAmountWidth, true));
        head->addWidget(headerLabel(QString(), kRemoveWidth, false));
    }
    m_rowsLayout->removeWidget(m_header);

    for (const auto& line : m_state.lines) {
        if (!m_rows.contains(line.id))
            m_rows.insert(line.id, makeRow(line.id));
        m_rowsLayout->removeWidget(m_rows.value(line.id)->widget);
    }
    m_rowsLayout->addWidget(m_header);
    m_header->show();

    for (const SaleCreateViewState::GridRow& entry : m_state.gridRows()) {
        if (entry.service) {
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
            product->setFixedWidth(m_productWidth > 0 ? m_productWidth : 200);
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
            detail->setStyleSheet(QStringLiteral("color: gray; font-size: 10px;"));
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
                badge->setStyleSheet(QStringLiteral("color: %1; font-size: 9px; font-weight: bold;")
                                         .arg(text.badge->gain ? QStringLiteral("#10B981") : QStringLiteral("#EF4444")));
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
            remove->setStyleSheet(QStringLiteral("color: #EF4444;"));
            remove->setToolTip(kv::t(QStringLiteral("remove")));
            connect(remove, &QToolButton::clicked, this, [this, serviceIndex] {
                QMetaObject::invokeMethod(
                    this, [this, serviceIndex] { m_state.removeService(serviceIndex); }, Qt::QueuedConnection);
            });
            layout->addWidget(remove);
            m_rowsLayout->addWidget(widget);
            widget->show();
            m_serviceRows << widget;
            m_serviceNumbers << number;
            continue;
        }
        const auto& line = m_state.lines[entry.index];
        Row* row = m_rows.value(line.id);
        m_rowsLayout->addWidget(row->widget);
        updateRow(*row, line, entry.number, entry.index % 2 == 1);
        row->widget->show();
    }
    applyWidths();
    drawOverlay();
}

void SaleLineGrid::applyWidths()
{
    const int fixed = SaleCreateViewState::fixedColsWidth(m_batchShown, m_taxShown);
    const auto layout = SaleCreateViewState::tableLayout(width() > 0 ? width() : fixed + 200, fixed);
    m_productWidth = layout.productWidth;
    for (Row* row : std::as_const(m_rows))
        row->product->setFixedWidth(m_productWidth);
    for (QWidget* product : std::as_const(m_serviceProducts))
        product->setFixedWidth(m_productWidth);
    if (auto* head = m_header ? m_header->findChild<QLabel*>(QStringLiteral("productHeader")) : nullptr)
        head->setFixedWidth(m_productWidth);
    m_table->setFixedWidth(layout.width);
    m_table->adjustSize();
    const int bar = layout.scrolls ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0;
    m_scroll->setFixedHeight(m_table->sizeHint().height() + bar);
}

void SaleLineGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidths();
}

void SaleLineGrid::drawOverlay()
{
    const LinePickerState& picker = m_state.picker;
    const auto lineId = picker.line();
    const auto kind = picker.kind();
    const Row* row = lineId ? rowOf(*lineId) : nullptr;
    const SaleCreateViewState::Line* line = lineId ? m_state.lineById(*lineId) : nullptr;
    // Tints follow the active list even while its drop-down is hidden.
    for (const Row* each : std::as_const(m_rows)) {
        const SaleCreateViewState::Line* l = m_state.lineById(each->lineId);
        if (!l)
            continue;
        each->warehouse->setState(each->warehouse->text(), each->warehouse->cellEnabled(),
                                  picker.isActive(l->id, static_cast<int>(PickKind::warehouse)));
        each->unit->setState(each->unit->text(), each->unit->cellEnabled(),
                             picker.isActive(l->id, static_cast<int>(PickKind::unit)));
        each->batch->setState(each->batch->text(), each->batch->cellEnabled(),
                              picker.isActive(l->id, static_cast<int>(PickKind::batch)));
    }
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
            PickerRow entry;
            entry.title = text.name;
            entry.detail = text.cost;
            entry.trailing = text.stock;
            if (text.outOfStock)
                entry.trailingColor = red;
            list.rows << entry;
        }
        if (found.isEmpty() && !line->productText.trimmed().isEmpty()) {
            PickerRow add;
            add.title = kv::t(QStringLiteral("addAsNewProduct")).replace(QStringLiteral("{name}"), line->productText.trimmed());
            add.addRow = true;
            list.rows << add;
            list.highlight = 0;
        }
    } else {
        list.width = std::max(pickKind == PickKind::warehouse  ? kWarehouseWidth
                                  : pickKind == PickKind::unit ? kUnitWidth
                                                               : kBatchWidth,
                              160);
        for (const QString& label : m_state.optionLabels(*line, pickKind))
            list.rows << PickerRow{label, {}, {}, {}, false};
    }
    if (list.rows.isEmpty()) {
        m_panel->hide();
        return;
    }
    m_panel->show(cellWidget(*row, static_cast<Cell>(pickKind)), list);
}

bool SaleLineGrid::eventFilter(QObject* watched, QEvent* event)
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
        if (event->type() == QEvent::FocusIn)
            m_state.picker.focusGained(lineId, kind);
        else if (event->type() == QEvent::FocusOut)
            m_state.picker.focusLost(lineId, kind);
        else if (event->type() == QEvent::KeyPress) {
            const Key key = keyOf(static_cast<QKeyEvent*>(event));
            if (key != Key::other && m_state.onProductKey(lineId, key))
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

QLineEdit* SaleLineGrid::productCell(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->product : nullptr;
}

QLineEdit* SaleLineGrid::qtyCell(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->qty : nullptr;
}

QLineEdit* SaleLineGrid::priceCell(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->price : nullptr;
}

QLineEdit* SaleLineGrid::discCell(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->disc : nullptr;
}

QLineEdit* SaleLineGrid::taxCell(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->tax : nullptr;
}

QWidget* SaleLineGrid::pickerCell(size_t line, PickKind kind) const
{
    const Row* row = rowAt(line);
    return row ? cellWidget(*row, static_cast<Cell>(kind)) : nullptr;
}

QToolButton* SaleLineGrid::removeButton(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->remove : nullptr;
}

QLabel* SaleLineGrid::numberLabel(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->number : nullptr;
}

QLabel* SaleLineGrid::amountLabel(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->amount : nullptr;
}

QLabel* SaleLineGrid::badgeLabel(size_t line) const
{
    const Row* row = rowAt(line);
    return row ? row->badge : nullptr;
}

QList<QLabel*> SaleLineGrid::serviceNumbers() const
{
    return m_serviceNumbers;
}
