/*
 * Draws one product's stock ledger as a page of widgets over a ProductLedgerState, which holds the
 * data. The constructor builds the fixed parts once; after that the state's change callback runs
 * render(), which refreshes the captions, chips and information strip and then has renderTable()
 * make a new table. The buttons and chips change the state or navigate, and the redraw comes back
 * through that callback. Table rows are made in batches: appendRows() adds the next ones, and the
 * scroll bar's signals ask for more as the end comes near.
 */
#include "features/stock/product_ledger_screen.h"

#include "base/localization/translate.h"
#include "base/reference_labels.h"
#include "domain/reports/report_format.h"
#include "features/stock/stock_ui_parts.h"
#include "ui/state/stock_movement_meta.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
namespace product_ledger_screen {

const QString kGreen = themedSheet(QStringLiteral("@accent"));
const QString kAmber = cssHex(tone::warning);

// Rows built at a time; more follow as the table is scrolled near its end.
constexpr int kRowBatch = 200;

// Column flexes of the ledger table, in the order of its cells.
constexpr int kFlex[] = {13, 11, 12, 12, 12, 12, 14};

// A chip in force is drawn in the accent colour.
QString chipStyle(bool on)
{
    // The fill is the accent's green with an alpha of 30 out of 255, about 12 percent, so the page
    // shows through it.
    return on ? themedSheet(QStringLiteral("QPushButton { color: @accent; border: 1px solid @accent; border-radius: 12px; "
                                           "padding: 3px 10px; background: rgba(16,185,129,30); }"))
              : QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 12px; padding: 3px 10px; }");
}

// The look passed here is the first one only for the date chips: render() styles them again
// through chipStyle() whenever the state changes. The warehouse chip keeps the style it gets here.
// The parent owns the chip.
QPushButton* chipButton(const QString& text, bool on, const QString& name, QWidget* parent)
{
    auto* chip = new QPushButton(text, parent);
    chip->setObjectName(name);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(chipStyle(on));
    return chip;
}

// The alpha byte is dropped, so the result has the "#rrggbb" form a style sheet takes: 0xFF10B981
// gives "#10b981".
QString rgbOf(unsigned int argb)
{
    return QColor::fromRgb(argb).name();
}

} // namespace product_ledger_screen
} // namespace

// The state is given a copy of m_env, not of env, which has been moved from by then. This relies
// on m_env being declared before m_state in the class, since members are initialised in that
// order.
ProductLedgerScreen::ProductLedgerScreen(StockEnvironment env, QString productId, std::optional<QString> warehouseId,
                                         QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_state(std::make_unique<ProductLedgerState>(m_env, std::move(productId), std::move(warehouseId)))
{
    using namespace product_ledger_screen;
    setObjectName(QStringLiteral("productLedgerScreen"));
    const ThemeColors colors = ThemeColors::of(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(10);

    auto* header = new QHBoxLayout;
    // The arrow points towards the side where reading starts, so it turns round in a right-to-left
    // layout.
    auto* back = new QPushButton((isRightToLeft() ? QStringLiteral("→ ") : QStringLiteral("← ")) + tr_("back"), this);
    back->setObjectName(QStringLiteral("ledgerBack"));
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, [this] { m_env.go(QStringLiteral("/products")); });
    header->addWidget(back);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(plainLabel(tr_("productLedger"), this, 15, true));
    m_subtitle = plainLabel(tr_("loading"), this, 10, false, colors.muted.name());
    m_subtitle->setObjectName(QStringLiteral("ledgerSubtitle"));
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    // The chip exists only when the ledger was opened for one warehouse, so render() has to test
    // the pointer. A click navigates to another route instead of changing the state, because the
    // state's warehouse is fixed when it is made.
    if (m_state->warehouseId()) {
        m_warehouseChip = chipButton(QString(), true, QStringLiteral("ledgerWarehouseChip"), this);
        connect(m_warehouseChip, &QPushButton::clicked, this, [this] { m_env.go(m_state->allWarehousesRoute()); });
        header->addWidget(m_warehouseChip);
    }
    m_refresh = new QPushButton(this);
    m_refresh->setObjectName(QStringLiteral("ledgerRefresh"));
    // A click during a read is dropped, so a second read is not queued behind the first.
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        if (!m_state->loading())
            m_state->load();
    });
    header->addWidget(m_refresh);
    root->addLayout(header);

    m_info = new QFrame(this);
    m_info->setObjectName(QStringLiteral("ledgerInfo"));
    m_info->setStyleSheet(QStringLiteral("QFrame#ledgerInfo { background: %1; border: 1px solid %2; border-radius: 8px; }")
                              .arg(colors.surface.name(), colors.border.name()));
    m_infoLayout = new QVBoxLayout(m_info);
    root->addWidget(m_info);

    auto* filters = new QHBoxLayout;
    filters->addWidget(plainLabel(QStringLiteral("⏷"), this, 11, false, colors.muted.name()));
    // Both date chips start without a caption; render() supplies the text and style from the
    // state's period.
    m_fromChip = chipButton(QString(), false, QStringLiteral("ledgerFromChip"), this);
    connect(m_fromChip, &QPushButton::clicked, this, [this] { pickDate(true); });
    filters->addWidget(m_fromChip);
    m_toChip = chipButton(QString(), false, QStringLiteral("ledgerToChip"), this);
    connect(m_toChip, &QPushButton::clicked, this, [this] { pickDate(false); });
    filters->addWidget(m_toChip);
    auto* reset = new QPushButton(tr_("reset"), this);
    reset->setObjectName(QStringLiteral("ledgerReset"));
    reset->setFlat(true);
    connect(reset, &QPushButton::clicked, this, [this] { m_state->resetFilters(); });
    filters->addWidget(reset);
    filters->addStretch();
    root->addLayout(filters);

    m_tableScroll = new QScrollArea(this);
    m_tableScroll->setObjectName(QStringLiteral("ledgerTableScroll"));
    m_tableScroll->setFrameShape(QFrame::NoFrame);
    // The table is stretched to the viewport's width, which the column flexes then share out. In
    // the narrow layout the fixed width set in renderTable() takes over and the table scrolls
    // sideways.
    m_tableScroll->setWidgetResizable(true);
    root->addWidget(m_tableScroll, 1);
    // Scrolling is reported by valueChanged and a new table height by rangeChanged. The second is
    // needed when a batch is too short for a tall window: nobody can scroll then, yet the next
    // batch must still be built.
    connect(m_tableScroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildMoreWhenNearTheEnd(); });
    connect(m_tableScroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { buildMoreWhenNearTheEnd(); });

    // The handler is set and the page drawn once before load(), so the loading texts are in place
    // whatever the read does. The state is owned by this screen, so the captured pointer does not
    // outlive it.
    m_state->setOnChange([this] { render(); });
    render();
    m_state->load();
}

// The 32 is the root layout's left and right margins of 16, so a screen 900 wide counts as 868.
// The table is rebuilt only when the width crosses the limit, not on each step of a drag, and the
// rebuilt table starts again with its first batch.
void ProductLedgerScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool narrow = event->size().width() - 32 < kNarrowBelow;
    if (narrow != m_narrow) {
        m_narrow = narrow;
        renderTable();
    }
}

// Uses the environment's picker when one is set, else the calendar dialog. The result reaches the
// page through setFrom() or setTo(), which filter the rows and call render().
void ProductLedgerScreen::pickDate(bool from)
{
    // This refers into the state, so it must not be read after the picker returns, when the screen
    // and its state may be gone.
    const std::optional<QDate>& current = from ? m_state->from() : m_state->to();
    const QDate start = ProductLedgerState::pickerStart(current, QDate::currentDate());
    const auto ask = m_env.pickDate ? m_env.pickDate : [](QWidget* parent, QDate start, QDate first, QDate last) {
        return pickCalendarDay(parent, start, first, last);
    };
    // The screen can be destroyed while the picker is open; the guarded pointer then turns null
    // and the state is left alone. A picker closed without a choice also changes nothing, so a set
    // day is cleared by the reset button, not from here.
    QPointer<ProductLedgerScreen> alive(this);
    const std::optional<QDate> chosen = ask(this, start, ProductLedgerState::kFirstPickable, ProductLedgerState::kLastPickable);
    if (!alive || !chosen)
        return;
    if (from)
        m_state->setFrom(*chosen);
    else
        m_state->setTo(*chosen);
}

// Brings all that depends on the state up to date, in one pass, and may be called at any time. The
// header widgets are changed in place, while the strip and the table are thrown away and built
// again.
void ProductLedgerScreen::render()
{
    using namespace product_ledger_screen;
    const ThemeColors colors = ThemeColors::of(this);
    const auto& product = m_state->product();
    if (m_subtitle) {
        QString text = tr_("loading");
        if (product) {
            text = product->nameEn;
            if (product->sku && !product->sku->isEmpty())
                text += QStringLiteral("  ·  ") + *product->sku;
        }
        m_subtitle->setText(text);
    }
    // Until the warehouse itself has been read the chip shows the general word for one. The cross
    // tells the user that a click leaves the single-warehouse view.
    if (m_warehouseChip)
        m_warehouseChip->setText(QStringLiteral("🏬 ") + (m_state->warehouse() ? m_state->warehouse()->nameEn : tr_("warehouse"))
                                 + QStringLiteral("  ✕"));
    if (m_refresh) {
        m_refresh->setText(QStringLiteral("⟳ ") + (m_state->loading() ? tr_("loading") : tr_("refresh")));
        m_refresh->setEnabled(!m_state->loading());
    }
    if (m_fromChip) {
        // fmtDate() is given a moment, so the day is passed as its first one. A chip with no day
        // falls back to its caption and the plain style.
        m_fromChip->setText(m_state->from() ? fmtDate(m_state->from()->startOfDay()) : tr_("fromDate"));
        m_fromChip->setStyleSheet(chipStyle(m_state->from().has_value()));
    }
    if (m_toChip) {
        m_toChip->setText(m_state->to() ? fmtDate(m_state->to()->startOfDay()) : tr_("toDate"));
        m_toChip->setStyleSheet(chipStyle(m_state->to().has_value()));
    }

    // The information strip.
    while (QLayoutItem* item = m_infoLayout->takeAt(0)) {
        // takeAt() hands over the layout item, which must be deleted by hand. The widget it held
        // is a separate object and is released once control is back in the event loop.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_info->setVisible(product.has_value());
    if (product) {
        auto* strip = new QWidget(m_info);
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(4, 2, 4, 2);
        // Adds one caption with its value below it. Each box has the same stretch of 1, so the
        // four columns get equal shares of the strip.
        const auto column = [&](const QString& caption, const QString& value, const QString& colour, const QString& name) {
            auto* box = new QWidget(strip);
            auto* lines = new QVBoxLayout(box);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(0);
            lines->addWidget(plainLabel(caption, box, 8, false, colors.muted.name()));
            auto* shown = plainLabel(value, box, 11, true, colour);
            shown->setObjectName(name);
            lines->addWidget(shown);
            row->addWidget(box, 1);
        };
        column(tr_("item"), product->nameEn, {}, QStringLiteral("ledgerItem"));
        column(tr_("code"), product->sku && !product->sku->isEmpty() ? *product->sku : QStringLiteral("—"), {},
               QStringLiteral("ledgerCode"));
        // With a warehouse the figure is that warehouse's stock, and 0 when none was read for it;
        // without one it is the product's own total.
        const bool inWarehouse = m_state->warehouseId().has_value();
        const double quantity = inWarehouse ? m_state->warehouseQty().value_or(0.0) : product->quantity;
        // The colour compares the product's total with its threshold, and a total equal to the
        // threshold is amber: with a threshold of 10, 10 is amber and 11 is green.
        column(inWarehouse ? tr_("qtyInWarehouse") : tr_("currentQty"), productQtyText(quantity, product, m_state->unitNames()),
               product->quantity > product->lowQuantityThreshold ? kGreen : kAmber, QStringLiteral("ledgerQuantity"));
        // Counts the rows inside the chosen period, whether or not their widgets have been built
        // yet.
        column(tr_("totalRows"), QString::number(m_state->filtered().size()), kGreen, QStringLiteral("ledgerRowCount"));
        m_infoLayout->addWidget(strip);
    }
    renderTable();
}

// Makes the widget of one movement from the row and the product's units. The column numbers passed
// to add() index kFlex and follow the order of the captions in renderTable().
QWidget* ProductLedgerScreen::buildRow(const LedgerRow& row, QWidget* parent)
{
    using namespace product_ledger_screen;
    const ThemeColors colors = ThemeColors::of(this);
    const auto& product = m_state->product();
    const auto& names = m_state->unitNames();
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("ledgerRow"));
    line->setStyleSheet(QStringLiteral("QFrame#ledgerRow { border-bottom: 1px solid %1; }").arg(colors.border.name()));
    auto* cells = new QHBoxLayout(line);
    cells->setContentsMargins(6, 4, 6, 4);
    // The flexes alone give the widths, so every row's cells line up under the header.
    const auto add = [&](QWidget* cell, int column) {
        // The ignored width policy keeps a long text's size hint out of the share-out; otherwise
        // that row's columns would shift against the header. The flexes add up to 86, so the date
        // column gets 13/86 of the width, about 15 percent, spacing aside.
        cell->setMinimumWidth(10);
        if (auto* label = qobject_cast<QLabel*>(cell))
            label->setAlignment(leadingEdge(line));
        cell->setSizePolicy(QSizePolicy::Ignored, cell->sizePolicy().verticalPolicy());
        cells->addWidget(cell, kFlex[column]);
    };
    auto* date = plainLabel(ledgerDateTimeText(row.date), line, 9, false, colors.muted.name());
    // A fixed-width font puts the digits of the dates under one another from row to row.
    date->setFont(QFont(QStringLiteral("monospace"), 9));
    add(date, 0);
    add(plainLabel(row.refLabel, line, 10, false, kGreen), 1);
    // A cell without a value is drawn in faint grey, alpha 102 of 255 or 40 percent, in place of
    // its column's colour. A zero that is present counts as a value and keeps the colour.
    const auto numCell = [&](const std::optional<double>& value, const QString& colour, const QString& name) {
        QLabel* cell = plainLabel(productQtyText(value, product, names), line, 10, false,
                                  value ? colour : QStringLiteral("rgba(100,116,139,102)"));
        cell->setObjectName(name);
        return cell;
    };
    add(numCell(row.before, colors.muted.name(), QStringLiteral("ledgerBefore")), 2);
    add(numCell(row.qtyIn, kGreen, QStringLiteral("ledgerIn")), 3);
    add(numCell(row.qtyOut, colors.danger.name(), QStringLiteral("ledgerOut")), 4);
    QLabel* after = plainLabel(productQtyText(row.after, product, names), line, 10, true);
    after->setObjectName(QStringLiteral("ledgerAfter"));
    add(after, 5);
    auto* description = new QWidget(line);
    auto* descriptionRow = new QHBoxLayout(description);
    descriptionRow->setContentsMargins(0, 0, 0, 0);
    const StockMovementTypeMeta meta = stockMovementTypeMeta(row.movementType);
    const QString colour = rgbOf(meta.color);
    auto* badge = plainLabel(meta.label, description, 8, true, colour);
    badge->setObjectName(QStringLiteral("ledgerBadge"));
    // The same colour is used twice: solid for the text and, split into its parts, with alpha 31
    // of 255 for the fill behind it.
    QColor tint = QColor::fromRgb(meta.color);
    badge->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: rgba(%2,%3,%4,31); border-radius: 4px; padding: 1px 5px; }")
            .arg(colour)
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue()));
    descriptionRow->addWidget(badge);
    if (row.route) {
        // Cut with an ellipsis in the narrow column, the whole route in its tooltip.
        auto* route = new ElidedLabel(*row.route, description);
        route->setObjectName(QStringLiteral("ledgerRoute"));
        QFont small = route->font();
        small.setPointSizeF(8);
        route->setFont(small);
        route->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
        descriptionRow->addWidget(route, 1);
    }
    // A route takes the free width through its stretch of 1. Without a route this spacer takes it,
    // so the badge is not widened.
    descriptionRow->addStretch();
    add(description, 6);
    return line;
}

// Builds the next batch, starting from m_builtRows. With 450 rows the calls build up to 200, 400
// and 450, and a further call adds nothing. When the table shows a message instead of rows, m_rows
// is null and the call returns.
void ProductLedgerScreen::appendRows()
{
    using namespace product_ledger_screen;
    const QList<LedgerRow>& rows = m_state->filtered();
    if (!m_rows || !m_table)
        return;
    const int end = std::min(int(rows.size()), m_builtRows + kRowBatch);
    for (int i = m_builtRows; i < end; ++i)
        m_rows->insertWidget(m_rows->count() - 1, buildRow(rows[i], m_table)); // before the closing stretch
    m_builtRows = end;
}

// Asks for the next batch once less than one viewport height is left below. With a maximum of 4800
// and a viewport 600 high that is from a value of 4200 on, so rows are ready before the user
// reaches them.
void ProductLedgerScreen::buildMoreWhenNearTheEnd()
{
    if (!m_rows || !m_tableScroll || m_builtRows >= m_state->filtered().size())
        return;
    const QScrollBar* bar = m_tableScroll->verticalScrollBar();
    if (bar->value() >= bar->maximum() - m_tableScroll->viewport()->height())
        appendRows();
}

// Replaces the whole table: the header row, then either the first batch of rows or a centred
// message. The state's filtered list is the source, so this must run after each change to it, as
// render() does.
void ProductLedgerScreen::renderTable()
{
    using namespace product_ledger_screen;
    if (!m_tableScroll)
        return;
    const ThemeColors colors = ThemeColors::of(this);
    // The old table is taken out first because setWidget() would delete it on the spot; this way
    // it lives until the event loop runs again.
    if (QWidget* old = m_tableScroll->takeWidget())
        old->deleteLater();
    // Cleared before the new layout exists, so that a scroll signal arriving in between finds no
    // layout and builds nothing into the old table.
    m_rows = nullptr;
    m_builtRows = 0;
    auto* table = new QWidget(m_tableScroll);
    m_table = table;
    table->setObjectName(QStringLiteral("ledgerTable"));
    auto* column = new QVBoxLayout(table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* head = new QWidget(table);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(6, 4, 6, 4);
    // These captions, kFlex and the column numbers in buildRow() share one order. A new column has
    // to be added to all three, and the loop's bound of 7 raised with it.
    const char* headers[] = {"dateTime", "invoiceNo", "available", "in", "out", "remaining", "description"};
    for (int i = 0; i < 7; ++i) {
        QLabel* cell = plainLabel(tr_(headers[i]), head, 9, true, colors.muted.name());
        cell->setSizePolicy(QSizePolicy::Ignored, cell->sizePolicy().verticalPolicy());
        cell->setAlignment(leadingEdge(head));
        headRow->addWidget(cell, kFlex[i]);
    }
    column->addWidget(head);

    const auto centred = [&](const QString& text, const QString& colour, const QString& name, const QString& hint = {}) {
        auto* box = new QWidget(table);
        auto* lines = new QVBoxLayout(box);
        lines->addStretch();
        auto* main = plainLabel(text, box, 12, false, colour);
        main->setObjectName(name);
        main->setAlignment(Qt::AlignCenter);
        lines->addWidget(main);
        if (!hint.isEmpty()) {
            auto* sub = plainLabel(hint, box, 9, false, colors.muted.name());
            sub->setAlignment(Qt::AlignCenter);
            lines->addWidget(sub);
        }
        lines->addStretch();
        column->addWidget(box, 1);
    };
    // The loading note is for the first read only: during a refresh the product is still there, so
    // the rows already read stay on screen.
    if (m_state->loading() && !m_state->product()) {
        centred(tr_("loadingLedger"), colors.muted.name(), QStringLiteral("ledgerLoading"));
    } else if (!m_state->product()) {
        centred(QStringLiteral("⚠ ") + tr_("productNotFound"), colors.danger.name(), QStringLiteral("ledgerEmpty"));
    } else if (m_state->filtered().isEmpty()) {
        centred(tr_("noLedgerRows"), colors.text.name(), QStringLiteral("ledgerEmpty"), tr_("ledgerEmptyHint"));
    } else {
        // The stretch goes in before the rows, because appendRows() inserts in front of the
        // layout's last item. It also keeps a few rows at the top instead of spreading them over
        // the height.
        column->addStretch();
        m_rows = column;
        appendRows();
    }
    if (m_narrow) {
        m_tableScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        table->setFixedWidth(kNarrowTableWidth);
    } else {
        m_tableScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // Handed over last, when the table already has its layout and first rows, so that the scroll
    // area can size it from its content.
    m_tableScroll->setWidget(table);
}
