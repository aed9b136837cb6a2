/*
 * Builds and refreshes the form that receives goods from pending purchase invoices: the invoice
 * list with its supplier filter, the item grid, the transit expenses and the save button. User
 * edits go straight to TransitScreenState, which answers with a Change, and onStateChanged redraws
 * the parts that depend on it. The rows come from four database watches opened on the first turn
 * of the event loop. The frame is built once, while invoice rows, grid and expense rows are thrown
 * away and made anew. Actions that rebuild the row they were started from are therefore put off by
 * a zero timer. While boxes are refilled, m_building is set so that their handlers ignore the
 * change.
 */
#include "features/stock/transit_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "features/stock/stock_queries.h"
#include "features/stock/stock_ui_parts.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/tap_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace transit_screen {

// The template is nothing but the placeholder, so the result is the bare colour as text. It is
// passed on as a colour, not as a style sheet.
const QString kGreen = themedSheet(QStringLiteral("@accent"));

// Column widths of the receipt grid, in the order of its cells.
constexpr int kColumnWidths[] = {200, 90, 70, 90, 80, 100, 110, 150};

// With numeric set the field only gets an input method hint, which chooses the on-screen keyboard
// and does not stop letters from a real one. Where typed characters must be limited, a validator
// has to be added, as renderItems does for the received quantity.
QLineEdit* compactField(const QString& hint, const QString& name, bool numeric, bool right, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setStyleSheet(underlinedFieldStyle());
    if (numeric)
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    if (right)
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

// A control under its small caption.
QWidget* captioned(const QString& caption, QWidget* control, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(plainLabel(caption, box, 8, false, ThemeColors::of(parent).muted.name()));
    // The control becomes a child of the box, so hiding the box takes the caption away as well.
    // refreshExpenseEntry relies on this for m_bankBox. The caller gets the box back and has to
    // keep its own pointer to the control.
    control->setParent(box);
    column->addWidget(control);
    return box;
}

// Settlement chips: credit amber, bank blue, cash green.
QString settlementColour(const QString& method)
{
    // The two codes are compared exactly; "cash" and whatever else comes in ends at green.
    if (method == QLatin1String("credit"))
        return cssHex(tone::warning);
    if (method == QLatin1String("bank"))
        return cssHex(tone::info);
    return kGreen;
}

// A pending invoice row: a tap anywhere toggles it.
class InvoiceRow : public QFrame {
public:
    InvoiceRow(std::function<void()> onTap, QWidget* parent)
        : QFrame(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The labels inside the row leave mouse events unhandled, and Qt passes those on to the
    // parent, so a click on the text counts as a click on the row. The callback runs last because
    // it may lead to the row being replaced.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool tapped = event->button() == Qt::LeftButton;
        QFrame::mouseReleaseEvent(event);
        if (tapped)
            runTapCopy(m_onTap);
    }

private:
    std::function<void()> m_onTap;
};

} // namespace transit_screen
} // namespace

// The state and the rights are made from m_env, not from env, which has been moved from by then.
// The page is built with an empty state and stays hidden behind the loading bar until the pending
// invoices arrive.
TransitScreen::TransitScreen(StockEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, TransitScreenState::kModule)
    , m_state(std::make_unique<TransitScreenState>(m_env))
{
    setObjectName(QStringLiteral("transitScreen"));
    // Connected before anything is read, so the first rows to arrive already reach the screen. The
    // callback holds this, and the destructor closes the state first.
    m_state->setOnChange([this](TransitScreenState::Change change) { onStateChanged(change); });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("transitScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QWidget(scroll);
    auto* centring = new QHBoxLayout(outer);
    centring->setContentsMargins(16, 16, 16, 16);
    auto* content = new QWidget(outer);
    content->setObjectName(QStringLiteral("transitContent"));
    content->setMaximumWidth(kMaxContentWidth);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    centring->addStretch();
    // The side stretches have factor 0 against 100, so the content takes the whole width until it
    // reaches kMaxContentWidth. Only what is left beyond that goes to the two sides, which centres
    // it.
    centring->addWidget(content, 100);
    centring->addStretch();
    scroll->setWidget(outer);
    root->addWidget(scroll);

    auto* spinner = new QProgressBar(content);
    spinner->setObjectName(QStringLiteral("transitLoading"));
    // An empty range from 0 to 0 makes the bar run as a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(120, 6);
    m_loading = spinner;
    m_column->addWidget(spinner, 0, Qt::AlignCenter);
    m_column->addStretch();
    buildPage();
    m_page->setVisible(false);

    // The first frame first; the reads follow.
    QTimer::singleShot(0, this, [this] { subscribe(); });
}

// The watch callbacks hold a raw pointer to the state. Members are destroyed after this body, so
// cancelling here ends the watches while m_state still exists. Moving the cancelling into a later
// destructor would leave them with a dangling pointer.
TransitScreen::~TransitScreen()
{
    m_state->close();
    for (const auto& subscription : m_subscriptions)
        subscription->cancel();
}

// Opens one watch per table and hands the rows over to the state, which then reports the Change to
// draw. Nothing here touches widgets. It runs once, from the constructor's timer, as a second call
// would add a second set of watches.
void TransitScreen::subscribe()
{
    const auto db = m_env.openDatabase();
    // Without a database no watch is opened. The loading bar then stays, since only a pending
    // change reveals the page.
    if (!db)
        return;
    // Read once and copied into the queries, so they keep this tenant for as long as the screen
    // lives.
    const QString tenant = m_env.tenant();
    TransitScreenState* state = m_state.get();
    m_subscriptions.push_back(db->watch(
        {QStringLiteral("purchase_invoices")}, [tenant](AppDatabase& d) { return pendingTransitInvoices(d, tenant); },
        [state](std::vector<PurchaseInvoice> rows) { state->onPendingChanged(std::move(rows)); }));
    m_subscriptions.push_back(db->watch(
        {QStringLiteral("accounts")}, [](AppDatabase& d) { return undeletedAccounts(d); },
        [state](const std::vector<Account>& rows) { state->setAccounts(rows); }));
    m_subscriptions.push_back(db->watch(
        {QStringLiteral("warehouses")}, [tenant](AppDatabase& d) { return tenantWarehouses(d, tenant); },
        [state](std::vector<Warehouse> rows) { state->setWarehouses(std::move(rows)); }));
    m_subscriptions.push_back(db->watch(
        {QStringLiteral("currencies")}, [](AppDatabase& d) { return allCurrencies(d); },
        [state](std::vector<Currency> rows) { state->setCurrencies(std::move(rows)); }));
}

// Maps each kind of change to the smallest redraw that covers it. A new kind needs a case here, or
// the screen will not show it.
void TransitScreen::onStateChanged(TransitScreenState::Change change)
{
    using Change = TransitScreenState::Change;
    switch (change) {
    case Change::pending:
        // The page appears with the first pending result, even when that holds no invoices. Later
        // pending changes pass through here again, where hiding and showing have no further
        // effect.
        if (m_loading && !m_state->loadingPending()) {
            m_loading->hide();
            m_page->setVisible(true);
        }
        renderInvoices();
        break;
    // Accounts supply the supplier names in the invoice rows and also the entries of the supplier,
    // vendor and bank boxes, so both parts are redrawn.
    case Change::accounts:
        renderInvoices();
        refreshVendorChoices();
        break;
    case Change::items:
        renderItems();
        break;
    // Only label texts are rewritten. Rebuilding the grid at this point would take away the
    // received field the user is typing in, with its focus and cursor.
    case Change::figures:
        refreshFigures();
        break;
    case Change::expenses:
        refreshExpenseEntry();
        renderExpenseList();
        // The expense total in the card's heading and in the bar below the list is written by
        // refreshFigures, so the list alone is not enough.
        refreshFigures();
        break;
    case Change::saving:
        refreshSaveButton();
        break;
    }
}

// Creates the fixed frame once and then draws each part from the still empty state. The render
// calls have to stay at the end: renderItems, for one, shows or hides the expenses card and the
// save button without checking that they exist.
void TransitScreen::buildPage()
{
    using namespace transit_screen;
    const ThemeColors colors = ThemeColors::of(this);
    m_page = new QWidget(this);
    m_page->setObjectName(QStringLiteral("transitPage"));
    auto* column = new QVBoxLayout(m_page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(plainLabel(QStringLiteral("🚚"), m_page, 20));
    auto* titles = new QVBoxLayout;
    auto* title = plainLabel(tr_("newTransit"), m_page, 16, true);
    title->setObjectName(QStringLiteral("transitTitle"));
    titles->addWidget(title);
    titles->addWidget(plainLabel(tr_("transitFormHint"), m_page, 10, false, colors.muted.name()));
    header->addLayout(titles, 1);
    m_badge = plainLabel(QString(), m_page, 10, true, kGreen);
    m_badge->setObjectName(QStringLiteral("transitItemsBadge"));
    m_badge->hide();
    header->addWidget(m_badge);
    column->addLayout(header);

    // Invoices.
    auto* invoicesBody = new QWidget(m_page);
    auto* invoicesColumn = new QVBoxLayout(invoicesBody);
    invoicesColumn->setContentsMargins(0, 0, 0, 0);
    m_supplier = new QComboBox(invoicesBody);
    m_supplier->setObjectName(QStringLiteral("transitSupplierFilter"));
    m_supplier->setMinimumWidth(220);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex. The
    // first entry carries no id and becomes an empty optional, which stands for all suppliers.
    connect(m_supplier, &QComboBox::activated, this, [this](int index) {
        if (m_building || !m_supplier)
            return;
        const QString id = m_supplier->itemData(index).toString();
        chooseSupplier(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    invoicesColumn->addWidget(m_supplier, 0, Qt::AlignLeft);
    auto* rowsHost = new QWidget(invoicesBody);
    m_invoiceRows = new QVBoxLayout(rowsHost);
    m_invoiceRows->setContentsMargins(0, 0, 0, 0);
    m_invoiceRows->setSpacing(2);
    invoicesColumn->addWidget(rowsHost);
    column->addWidget(titledCard(QStringLiteral("🧾"), tr_("selectPurchaseInvoices"), invoicesBody, m_page));

    // Items.
    auto* itemsBody = new QScrollArea(m_page);
    // renderItems finds this scroll area again by its object name, so the name must be the same in
    // both places.
    itemsBody->setObjectName(QStringLiteral("transitGridScroll"));
    itemsBody->setFrameShape(QFrame::NoFrame);
    itemsBody->setWidgetResizable(true);
    // renderItems sets the height to fit all rows, so this area scrolls sideways only. Up and down
    // is left to the scroll area around the whole page.
    itemsBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_itemsCard = titledCard(QStringLiteral("📦"), tr_("itemsToReceive"), itemsBody, m_page);
    m_itemsCard->setObjectName(QStringLiteral("transitItemsCard"));
    column->addWidget(m_itemsCard);

    // Expenses.
    auto* expensesBody = new QWidget(m_page);
    // Made before the card because titledCard takes it as the last argument and places it.
    m_cardTotal = plainLabel(QString(), m_page, 11, true, kGreen);
    m_cardTotal->setObjectName(QStringLiteral("transitCardTotal"));
    buildExpenseEntry(expensesBody);
    m_expensesCard = titledCard(QStringLiteral("💵"), tr_("transitExpenses"), expensesBody, m_page, m_cardTotal);
    m_expensesCard->setObjectName(QStringLiteral("transitExpensesCard"));
    column->addWidget(m_expensesCard);

    m_saveButton = new QPushButton(m_page);
    m_saveButton->setObjectName(QStringLiteral("saveTransitButton"));
    m_saveButton->setFixedHeight(40);
    m_saveButton->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { background: @accent; color: white; border: none; border-radius: 6px; "
                                   "font-weight: 600; } QPushButton:disabled { background: @accentTint; }")));
    connect(m_saveButton, &QPushButton::clicked, this, &TransitScreen::save);
    column->addWidget(m_saveButton);
    column->addStretch();

    // Index 1 lies between the loading bar at 0 and the closing stretch, both added by the
    // constructor beforehand.
    m_column->insertWidget(1, m_page);
    renderInvoices();
    renderItems();
    refreshExpenseEntry();
    renderExpenseList();
    refreshSaveButton();
}

// Refills the supplier box and rebuilds the invoice rows from the state. Ticks and the chosen
// filter are read from there each time, so nothing is lost with the old widgets.
void TransitScreen::renderInvoices()
{
    using namespace transit_screen;
    if (!m_invoiceRows || !m_supplier)
        return;
    const ThemeColors colors = ThemeColors::of(this);
    m_building = true;
    m_supplier->clear();
    m_supplier->addItem(tr_("allSuppliers"), QString());
    for (const Account& vendor : m_state->vendors())
        m_supplier->addItem(vendor.name, vendor.id);
    const auto& filter = m_state->supplierFilter();
    // With vendors A and B the indexes are 0 for all suppliers, 1 for A and 2 for B. A filter on B
    // gives 2; an id that is not listed gives -1, which is raised to 0.
    m_supplier->setCurrentIndex(filter ? std::max(0, m_supplier->findData(*filter)) : 0);
    m_building = false;

    // takeAt hands over the layout item, which must be deleted here, but leaves its widget as a
    // child of the host. The widget is hidden at once because deleteLater acts only when control
    // is back in the event loop, and until then old and new rows would show together.
    while (QLayoutItem* item = m_invoiceRows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<PurchaseInvoice> shown = m_state->filteredPending();
    QWidget* host = m_invoiceRows->parentWidget();
    if (shown.isEmpty()) {
        auto* none = plainLabel(tr_("noPendingTransitInvoices"), host, 11, false, colors.muted.name());
        none->setObjectName(QStringLiteral("noPendingTransitInvoices"));
        m_invoiceRows->addWidget(none);
        return;
    }
    for (const PurchaseInvoice& invoice : shown) {
        // A copy, because the handlers outlive both the loop and the list it walks.
        const QString id = invoice.id;
        auto* row = new InvoiceRow([this, id] { toggleInvoice(id); }, host);
        row->setObjectName(QStringLiteral("pendingInvoice_") + invoice.invoiceNumber);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 4, 4, 4);
        auto* tick = new QCheckBox(row);
        tick->setObjectName(QStringLiteral("pendingInvoiceTick"));
        tick->setChecked(m_state->isSelected(id));
        // The tick box handles its own clicks and does not pass them to the row, so it needs its
        // own connection and one tap still toggles once. Using clicked keeps setChecked above from
        // counting as a tap. The box flips by itself first; the redraw then sets it from
        // isSelected.
        connect(tick, &QCheckBox::clicked, this, [this, id] { toggleInvoice(id); });
        line->addWidget(tick);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(plainLabel(invoice.invoiceNumber, row, 11, true));
        // An invoice without a supplier is shown as a walk-in.
        const QString supplier = invoice.supplierId ? m_state->accountName(*invoice.supplierId) : tr_("walkIn");
        // Only "partial" has its own text; each other status reads as in transit.
        const QString status = invoice.transitStatus == QLatin1String("partial") ? tr_("partial") : tr_("inTransit");
        auto* detail
            = plainLabel(supplier + QStringLiteral(" • ") + fmtDate(invoice.invoiceDate) + QStringLiteral(" • ") + status, row, 9,
                         false, colors.muted.name());
        detail->setObjectName(QStringLiteral("pendingInvoiceDetail"));
        texts->addWidget(detail);
        line->addLayout(texts, 1);
        m_invoiceRows->addWidget(row);
    }
}

// Throws the old grid away and builds a new one with a header, one row per item and a totals row.
// The figures that depend on input are left blank and filled by refreshFigures at the end. Without
// items the grid, the expenses and the save button are all hidden.
void TransitScreen::renderItems()
{
    using namespace transit_screen;
    if (!m_itemsCard)
        return;
    const bool any = !m_state->items().isEmpty();
    m_itemsCard->setVisible(any);
    m_expensesCard->setVisible(any);
    m_saveButton->setVisible(any);
    auto* scroll = m_itemsCard->findChild<QScrollArea*>(QStringLiteral("transitGridScroll"));
    // Emptied together with the grid, so that refreshFigures does not write into rows that are on
    // their way out.
    m_rowCells.clear();
    // The old grid goes with its fields; the new rows bring their own.
    if (QWidget* old = scroll->takeWidget())
        old->deleteLater();
    m_grid = nullptr;
    if (!any) {
        // Still needed with no items, as this call hides the badge and resets the totals.
        refreshFigures();
        return;
    }
    const ThemeColors colors = ThemeColors::of(this);
    auto* grid = new QWidget(scroll);
    grid->setObjectName(QStringLiteral("transitGrid"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(0);
    // Headers, kColumnWidths and the column numbers passed to addCell run in parallel. A new
    // column has to be added to all of them, and to the loop bound, the alignment test and the
    // stretch column 8.
    const char* headers[] = {"item", "cost", "qty", "recivedQty", "pendingQty", "realCost", "newSalePrice", "selectWarehouse"};
    for (int c = 0; c < 8; ++c) {
        auto* cell = plainLabel(tr_(headers[c]), grid, 9, true, colors.muted.name());
        cell->setFixedWidth(kColumnWidths[c]);
        cell->setAlignment((c == 0 || c == 7 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        layout->addWidget(cell, 0, c);
    }
    // Gives a cell the width of its header, since a grid of fixed cells lines up only when both
    // agree. Without autoFillBackground a label would not paint the Window colour and the row
    // shading would not show.
    const auto addCell = [&](QWidget* cell, int row, int c, const QColor& shade) {
        cell->setFixedWidth(kColumnWidths[c]);
        cell->setMinimumHeight(32);
        cell->setAutoFillBackground(true);
        QPalette palette = cell->palette();
        palette.setColor(QPalette::Window, shade);
        cell->setPalette(palette);
        layout->addWidget(cell, row, c);
    };
    const QList<TransitScreenState::ItemRow>& items = m_state->items();
    // Accepts digits and dots in any order as well as an empty field, and turns away signs,
    // letters and commas. It limits characters only; the number itself comes from receivedOf. One
    // static pattern serves the fields of every rebuild.
    static const QRegularExpression digits(QStringLiteral("[0-9.]*"));
    for (int i = 0; i < items.size(); ++i) {
        const TransitScreenState::ItemRow& item = items[i];
        const QColor shade = i % 2 == 0 ? colors.surface : colors.surfaceAlt;
        // Row 0 holds the headers. With three items they take rows 1 to 3, and the totals go to
        // row 4.
        const int r = i + 1;
        auto* name = plainLabel(item.nameEn, grid, 10);
        name->setObjectName(QStringLiteral("transitItemName"));
        name->setToolTip(item.nameEn);
        // The name is cut to 196 pixels, 4 less than its column of 200, and the tooltip keeps the
        // full text.
        name->setText(name->fontMetrics().elidedText(item.nameEn, Qt::ElideRight, kColumnWidths[0] - 4));
        addCell(name, r, 0, shade);
        auto* cost = plainLabel(m_state->money(item.unitCost), grid, 10);
        cost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        addCell(cost, r, 1, shade);
        auto* outstanding = plainLabel(fmtQty(item.outstanding()), grid, 10);
        outstanding->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        addCell(outstanding, r, 2, shade);
        auto* received = compactField(QString(), QStringLiteral("transitReceived"), true, true, grid);
        received->setValidator(new QRegularExpressionValidator(digits, received));
        received->setText(item.receivedText);
        // The handler keeps the row's index, not the item. The index is right only while the list
        // has the order it had at this render, so adding, dropping or moving items has to be
        // reported as Change::items. textEdited does not fire for the setText above, so filling
        // the field does not write back to the state.
        connect(received, &QLineEdit::textEdited, this, [this, i](const QString& text) { m_state->setReceivedText(i, text); });
        addCell(received, r, 3, shade);
        // Remembers the widgets that refreshFigures and receivedField reach later by row number;
        // cost, outstanding quantity and name do not change between renders and are not kept.
        RowCells cells;
        cells.received = received;
        cells.left = plainLabel(QString(), grid, 10);
        cells.left->setObjectName(QStringLiteral("transitLeft"));
        cells.left->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        addCell(cells.left, r, 4, shade);
        cells.landed = plainLabel(QString(), grid, 10, true);
        cells.landed->setObjectName(QStringLiteral("transitLanded"));
        cells.landed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        addCell(cells.landed, r, 5, shade);
        cells.salePrice = plainLabel(QString(), grid, 10);
        cells.salePrice->setObjectName(QStringLiteral("transitSalePrice"));
        cells.salePrice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        addCell(cells.salePrice, r, 6, shade);
        auto* warehouse = new QComboBox(grid);
        warehouse->setObjectName(QStringLiteral("transitWarehouse"));
        warehouse->setPlaceholderText(tr_("selectWarehouse"));
        for (const Warehouse& w : m_state->warehouses())
            warehouse->addItem(w.nameEn, w.id);
        // Index -1 shows the placeholder. It results both when the item has no warehouse and when
        // findData does not find its warehouse in the list.
        warehouse->setCurrentIndex(item.warehouseId ? warehouse->findData(*item.warehouseId) : -1);
        connect(warehouse, &QComboBox::activated, this,
                [this, i, warehouse](int index) { m_state->setRowWarehouse(i, warehouse->itemData(index).toString()); });
        addCell(warehouse, r, 7, shade);
        m_rowCells.push_back(cells);
    }
    const int totalsRow = int(items.size()) + 1;
    auto* total = plainLabel(tr_("total"), grid, 10, true);
    total->setFixedWidth(kColumnWidths[0]);
    layout->addWidget(total, totalsRow, 0);
    m_totalReceived = plainLabel(QString(), grid, 10, true);
    m_totalReceived->setObjectName(QStringLiteral("transitTotalReceived"));
    m_totalReceived->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totalReceived->setFixedWidth(kColumnWidths[3]);
    layout->addWidget(m_totalReceived, totalsRow, 3);
    m_totalLanded = plainLabel(QString(), grid, 10, true);
    m_totalLanded->setObjectName(QStringLiteral("transitTotalLanded"));
    m_totalLanded->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totalLanded->setFixedWidth(kColumnWidths[5]);
    layout->addWidget(m_totalLanded, totalsRow, 5);
    // Column 8 has no cells and takes up the spare width, which keeps the fixed columns together
    // on the left.
    layout->setColumnStretch(8, 1);
    scroll->setWidget(grid);
    scroll->setFixedHeight(grid->sizeHint().height() + 18);
    m_grid = grid;
    refreshFigures();
}

// Writes the calculated texts into the existing labels without creating widgets, so it can run at
// each keystroke. All values are worked out again from the state.
void TransitScreen::refreshFigures()
{
    const QList<TransitScreenState::ItemRow>& items = m_state->items();
    // Bounded by both lists, so if grid and items differ in number only the pairs that exist are
    // touched.
    for (size_t i = 0; i < m_rowCells.size() && i < size_t(items.size()); ++i) {
        const TransitScreenState::ItemRow& item = items[qsizetype(i)];
        const RowCells& cells = m_rowCells[i];
        const double received = TransitScreenState::receivedOf(item);
        const double landed = m_state->realCost(item);
        // With 10 outstanding, receiving 4 leaves 6; receiving 12 leaves 0 rather than -2.
        if (cells.left)
            cells.left->setText(fmtQty(std::max(0.0, item.outstanding() - received)));
        if (cells.landed)
            cells.landed->setText(m_state->money(landed));
        // The margin is an amount added to the landed cost, not a percentage: landed 110 with
        // margin 20 gives 130. An item without a margin shows a dash instead of a price.
        if (cells.salePrice)
            cells.salePrice->setText(item.margin ? m_state->money(landed + *item.margin) : QStringLiteral("—"));
    }
    if (m_totalReceived)
        m_totalReceived->setText(fmtQty(m_state->totalReceived()));
    if (m_totalLanded)
        m_totalLanded->setText(m_state->money(m_state->totalLandedValue()));
    if (m_badge) {
        // Visibility goes by whether there are items at all, while the number counts those being
        // received, so the badge can show 0.
        m_badge->setVisible(!items.isEmpty());
        m_badge->setText(QString::number(m_state->receivingCount()) + QLatin1Char(' ') + tr_("items"));
    }
    const QString total = m_state->money(m_state->totalTransit());
    if (m_cardTotal)
        m_cardTotal->setText(total);
    if (m_totalBar)
        m_totalBar->setText(tr_("totalTransitAmount") + QStringLiteral(": ") + total);
}

// Builds the entry row, the empty host for the expense rows and the total bar. Each control only
// passes its value to the state; what the state makes of it comes back through
// refreshExpenseEntry. Return in the amount, rate or description field does the same as the add
// button.
void TransitScreen::buildExpenseEntry(QWidget* host)
{
    using namespace transit_screen;
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* entryScroll = new QScrollArea(host);
    entryScroll->setFrameShape(QFrame::NoFrame);
    entryScroll->setWidgetResizable(true);
    entryScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* entry = new QWidget(entryScroll);
    entry->setObjectName(QStringLiteral("transitExpenseEntry"));
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* vendorBox = new QWidget(entry);
    auto* vendorRow = new QHBoxLayout(vendorBox);
    vendorRow->setContentsMargins(0, 0, 0, 0);
    m_vendor = new QComboBox(vendorBox);
    m_vendor->setObjectName(QStringLiteral("expenseVendor"));
    m_vendor->setMinimumWidth(150);
    connect(m_vendor, &QComboBox::activated, this, [this](int index) {
        if (m_building)
            return;
        const QString value = m_vendor->itemData(index).toString();
        // The last entry is a command, not a vendor, and its marker value must not reach
        // setExpenseVendor. Refilling first puts the box back on the state's vendor, which is then
        // also right when no account gets created.
        if (value == TransitScreenState::kNewVendorValue) {
            refreshVendorChoices(); // the choice stays what it was
            addVendorInline();
            return;
        }
        m_state->setExpenseVendor(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    });
    vendorRow->addWidget(m_vendor);
    auto* addVendor = new QToolButton(vendorBox);
    addVendor->setObjectName(QStringLiteral("newVendorButton"));
    addVendor->setText(QStringLiteral("👤+"));
    addVendor->setToolTip(tr_("newVendor"));
    addVendor->setAutoRaise(true);
    connect(addVendor, &QToolButton::clicked, this, &TransitScreen::addVendorInline);
    vendorRow->addWidget(addVendor);
    row->addWidget(captioned(tr_("selectAccount"), vendorBox, entry));

    m_currency = new QComboBox(entry);
    m_currency->setObjectName(QStringLiteral("expenseCurrency"));
    m_currency->setPlaceholderText(tr_("currency"));
    connect(m_currency, &QComboBox::activated, this, [this](int index) {
        if (!m_building)
            m_state->setExpenseCurrency(m_currency->itemData(index).toString());
    });
    row->addWidget(captioned(tr_("currency"), m_currency, entry));

    m_amount = compactField(QStringLiteral("0"), QStringLiteral("expenseAmount"), true, true, entry);
    m_amount->setFixedWidth(90);
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->setAmountText(text); });
    connect(m_amount, &QLineEdit::returnPressed, this, &TransitScreen::addExpense);
    row->addWidget(captioned(tr_("amount"), m_amount, entry));

    auto* rateBox = new QWidget(entry);
    auto* rateRow = new QHBoxLayout(rateBox);
    rateRow->setContentsMargins(0, 0, 0, 0);
    m_rateSign = new QToolButton(rateBox);
    m_rateSign->setObjectName(QStringLiteral("expenseRateSign"));
    m_rateSign->setAutoRaise(true);
    connect(m_rateSign, &QToolButton::clicked, this, [this] { m_state->toggleRateOp(); });
    rateRow->addWidget(m_rateSign);
    m_rate = compactField(QStringLiteral("1"), QStringLiteral("expenseRate"), true, true, rateBox);
    m_rate->setFixedWidth(70);
    connect(m_rate, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->setRateText(text); });
    connect(m_rate, &QLineEdit::returnPressed, this, &TransitScreen::addExpense);
    rateRow->addWidget(m_rate);
    row->addWidget(captioned(tr_("rate") + QStringLiteral("  ×/÷"), rateBox, entry));

    m_converted = plainLabel(QString(), entry, 10, true);
    m_converted->setObjectName(QStringLiteral("expenseConverted"));
    m_converted->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_converted->setMinimumWidth(100);
    m_converted->setStyleSheet(QStringLiteral("border-bottom: 1px solid palette(midlight); padding: 3px;"));
    row->addWidget(captioned(tr_("convertedAmount"), m_converted, entry));

    m_description = compactField(QStringLiteral("…"), QStringLiteral("expenseDescription"), false, false, entry);
    m_description->setMinimumWidth(130);
    connect(m_description, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->setDescriptionText(text); });
    connect(m_description, &QLineEdit::returnPressed, this, &TransitScreen::addExpense);
    row->addWidget(captioned(tr_("description"), m_description, entry));

    m_method = new QComboBox(entry);
    m_method->setObjectName(QStringLiteral("expenseMethod"));
    // The translated text is only for display. The code kept as item data is what the state stores
    // and what settlementColour and the bank test compare, so it must stay untranslated.
    for (const char* method : {"cash", "bank", "credit"})
        m_method->addItem(tr_(method), QString::fromLatin1(method));
    connect(m_method, &QComboBox::activated, this, [this](int index) {
        if (!m_building)
            m_state->setSettlementMethod(m_method->itemData(index).toString());
    });
    row->addWidget(captioned(tr_("paymentMethod"), m_method, entry));

    m_bank = new QComboBox(entry);
    m_bank->setObjectName(QStringLiteral("expenseBank"));
    m_bank->setPlaceholderText(tr_("selectBank"));
    m_bank->setMinimumWidth(120);
    connect(m_bank, &QComboBox::activated, this, [this](int index) {
        if (!m_building)
            m_state->setBankAccount(m_bank->itemData(index).toString());
    });
    m_bankBox = captioned(tr_("selectBank"), m_bank, entry);
    row->addWidget(m_bankBox);

    auto* add = new QPushButton(QStringLiteral("+ ") + tr_("addToList"), entry);
    add->setObjectName(QStringLiteral("addExpenseButton"));
    add->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { background: @accent; color: white; border: none; border-radius: 4px; "
                                   "padding: 5px 12px; font-weight: 600; }")));
    connect(add, &QPushButton::clicked, this, &TransitScreen::addExpense);
    row->addWidget(add, 0, Qt::AlignBottom);
    row->addStretch();
    entryScroll->setWidget(entry);
    entryScroll->setFixedHeight(entry->sizeHint().height() + 18);
    column->addWidget(entryScroll);

    auto* list = new QWidget(host);
    list->setObjectName(QStringLiteral("transitExpenseList"));
    m_expenseRows = new QVBoxLayout(list);
    m_expenseRows->setContentsMargins(0, 0, 0, 0);
    m_expenseRows->setSpacing(4);
    column->addWidget(list);

    m_totalBar = plainLabel(QString(), host, 11, true);
    m_totalBar->setObjectName(QStringLiteral("transitTotalBar"));
    m_totalBar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totalBar->setStyleSheet(QStringLiteral("background: rgba(16,185,129,25); border-radius: 6px; padding: 6px 10px;"));
    column->addWidget(m_totalBar);
    // Called last because it also fills the bank box, which has to exist by then.
    refreshVendorChoices();
}

// The only place that fills the vendor and bank lists; refreshExpenseEntry just selects among the
// vendors already there. Each choice is restored from the state, since clearing a box drops it.
void TransitScreen::refreshVendorChoices()
{
    if (!m_vendor)
        return;
    m_building = true;
    m_vendor->clear();
    m_vendor->addItem(tr_("none"), QString());
    for (const Account& vendor : m_state->vendors())
        m_vendor->addItem(vendor.name, vendor.id);
    m_vendor->addItem(QStringLiteral("＋ ") + tr_("newVendor"), TransitScreenState::kNewVendorValue);
    const auto& chosen = m_state->expenseVendor();
    // With two vendors the entries are 0 none, 1 and 2 the vendors, 3 the command for a new one. A
    // vendor that is no longer listed falls back to 0.
    m_vendor->setCurrentIndex(chosen ? std::max(0, m_vendor->findData(*chosen)) : 0);
    if (m_bank) {
        m_bank->clear();
        for (const Account& bank : m_state->banks())
            m_bank->addItem(bank.name, bank.id);
        const auto& bankId = m_state->bankAccountId();
        // This list has no entry for none, so a missing or unknown bank gives -1 and the
        // placeholder shows.
        m_bank->setCurrentIndex(bankId ? m_bank->findData(*bankId) : -1);
    }
    m_building = false;
}

// Brings the entry row in line with the state after an expense change.
void TransitScreen::refreshExpenseEntry()
{
    // This one check stands for the whole row. The fields made after the amount are used
    // unchecked, so the method must not be called while buildExpenseEntry is still at work.
    if (!m_amount)
        return;
    m_building = true;
    if (m_currency) {
        m_currency->clear();
        for (const Currency& currency : m_state->currencies())
            m_currency->addItem(currency.code, currency.id);
        const auto& chosen = m_state->expenseCurrencyId();
        m_currency->setCurrentIndex(chosen ? m_currency->findData(*chosen) : -1);
    }
    // Only what differs is written back, so the cursor stays where the user types.
    if (m_amount->text() != m_state->amountText())
        m_amount->setText(m_state->amountText());
    if (m_rate->text() != m_state->rateText())
        m_rate->setText(m_state->rateText());
    if (m_description->text() != m_state->descriptionText())
        m_description->setText(m_state->descriptionText());
    // Only the code "x" counts as multiplying; each other value shows the division sign.
    m_rateSign->setText(m_state->rateOp() == QLatin1String("x") ? QStringLiteral("×") : QStringLiteral("÷"));
    m_converted->setText(m_state->money(m_state->expConverted()));
    // A method that is not in the list gives -1 and is shown as the first entry, cash.
    m_method->setCurrentIndex(std::max(0, m_method->findData(m_state->settlementMethod())));
    m_bankBox->setVisible(m_state->settlementMethod() == QLatin1String("bank"));
    const auto& chosenVendor = m_state->expenseVendor();
    m_vendor->setCurrentIndex(chosenVendor ? std::max(0, m_vendor->findData(*chosenVendor)) : 0);
    m_building = false;
}

// Rebuilds the expense rows from the state. The old rows are hidden before their delayed deletion,
// for the same reason as in renderInvoices.
void TransitScreen::renderExpenseList()
{
    using namespace transit_screen;
    if (!m_expenseRows)
        return;
    while (QLayoutItem* item = m_expenseRows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<TransitScreenState::ExpenseRow>& rows = m_state->expenses();
    QWidget* list = m_expenseRows->parentWidget();
    list->setVisible(!rows.isEmpty());
    for (int i = 0; i < rows.size(); ++i) {
        const TransitScreenState::ExpenseRow& expense = rows[i];
        auto* line = new QFrame(list);
        line->setObjectName(QStringLiteral("transitExpenseRow"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(6, 2, 6, 2);
        const QString colour = settlementColour(expense.settlementMethod);
        auto* chip = plainLabel(kv::t(expense.settlementMethod), line, 8, true, colour);
        chip->setStyleSheet(
            QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 4px; padding: 0 5px; }").arg(colour));
        layout->addWidget(chip);
        QStringList parts;
        parts << expense.accountName.value_or(tr_("transitExpense"));
        // An amount of 100 with currency code USD, rate 3.5 and the code "x" reads like 100 USD ×
        // 3.5. The converted amount stands in its own label at the end of the row.
        parts << fmtQty(expense.amount) + QLatin1Char(' ') + expense.currencyCode + QLatin1Char(' ')
                + (expense.rateOp == QLatin1String("x") ? QStringLiteral("×") : QStringLiteral("÷")) + QLatin1Char(' ')
                + fmtQty(expense.rate);
        if (expense.description && !expense.description->isEmpty())
            parts << *expense.description;
        auto* text = plainLabel(parts.join(QStringLiteral("  ·  ")), line, 10);
        text->setObjectName(QStringLiteral("transitExpenseText"));
        layout->addWidget(text, 1);
        auto* converted = plainLabel(m_state->money(expense.convertedAmount), line, 10, true);
        layout->addWidget(converted);
        auto* remove = new QToolButton(line);
        remove->setObjectName(QStringLiteral("removeExpenseButton"));
        remove->setText(QStringLiteral("✕"));
        remove->setAutoRaise(true);
        // Removing an expense rebuilds this list and with it the button whose click is being
        // handled, so the removal waits for the next turn of the event loop. With this as the
        // timer's context it is dropped if the screen is destroyed first. The index belongs to
        // this render; the rebuilt rows are numbered afresh.
        connect(remove, &QToolButton::clicked, this,
                [this, i] { QTimer::singleShot(0, this, [this, i] { m_state->removeExpense(i); }); });
        layout->addWidget(remove);
        m_expenseRows->addWidget(line);
    }
}

// The disabled button keeps a second click from starting another save while one is running.
void TransitScreen::refreshSaveButton()
{
    if (!m_saveButton)
        return;
    const bool saving = m_state->saving();
    m_saveButton->setEnabled(!saving);
    m_saveButton->setText(saving ? QStringLiteral("⏳") : QStringLiteral("💾 ") + tr_("saveTransit"));
}

QLineEdit* TransitScreen::receivedField(int row) const
{
    // A negative row is ruled out before the cast, which would turn it into a huge index. Rows
    // outside the grid give null, so the result has to be checked.
    return row >= 0 && size_t(row) < m_rowCells.size() ? m_rowCells[size_t(row)].received.data() : nullptr;
}

// Serves both the row and its tick box. The id is copied into the timer's function because the
// reference belongs to a handler that goes away with the row.
void TransitScreen::toggleInvoice(const QString& invoiceId)
{
    // The row that was tapped is rebuilt: leave its handler first.
    QTimer::singleShot(0, this, [this, invoiceId] { m_state->toggleInvoice(invoiceId); });
}

// Runs at once, unlike toggleInvoice: the redraw refills the supplier box but does not delete it,
// so its handler can finish.
void TransitScreen::chooseSupplier(const std::optional<QString>& vendorId)
{
    m_state->setSupplierFilter(vendorId);
}

// The state checks the entry and adds it; here each refusal only becomes a warning. After a
// successful addition the focus returns to the amount, ready for the next expense, whereas a
// refusal leaves it where it was.
void TransitScreen::addExpense()
{
    using Outcome = TransitScreenState::AddExpenseOutcome;
    switch (m_state->addExpense()) {
    case Outcome::enterAmount:
        AppNotify::warning(tr_("enterAmount"));
        return;
    case Outcome::selectBankAccount:
        AppNotify::warning(tr_("selectBankAccount"));
        return;
    case Outcome::selectAccount:
        AppNotify::warning(tr_("selectAccount"));
        return;
    case Outcome::added:
        break;
    }
    if (m_amount)
        m_amount->setFocus();
}

// Runs the save in the state and turns its outcome into a message. The rights check is passed as a
// callback, so the state can ask for an action without knowing m_rights.
void TransitScreen::save()
{
    using Kind = TransitScreenState::SaveOutcome::Kind;
    QPointer<TransitScreen> alive(this);
    const TransitScreenState::SaveOutcome outcome = m_state->save([this](PermAction action) { return m_rights.guard(action); });
    // The screen may have been destroyed during the call, and the QPointer is null then. Nothing
    // of this object may be used before this check.
    if (!alive)
        return;
    switch (outcome.kind) {
    case Kind::nothingToReceive:
        AppNotify::warning(tr_("nothingToReceive"));
        break;
    case Kind::saved:
        AppNotify::success(tr_("transitSaved"));
        break;
    case Kind::failed:
        AppNotify::error(tr_("transitFailed"), outcome.error);
        break;
    // These two outcomes end without a message from here.
    case Kind::refused:
    case Kind::busy:
        break;
    }
}

// Creates a vendor without leaving the form, from either the button or the last entry of the
// vendor box. It asks for the right to add in "accounts.ledger", which is separate from the rights
// of this screen's own module.
void TransitScreen::addVendorInline()
{
    if (!PermissionGuard(m_env.permissions, QStringLiteral("accounts.ledger")).guard(PermAction::add))
        return;
    // The environment may come without a way to create accounts; the request then does nothing.
    if (!m_env.newAccount)
        return;
    QPointer<TransitScreen> alive(this);
    const std::optional<QString> id = m_env.newAccount(this, QStringLiteral("vendor"));
    // An empty id means that no account was created, and the expense vendor stays as it is. The
    // screen is checked too, as it may have gone while newAccount ran.
    if (!alive || !id)
        return;
    // Only the id is handed on. The name for the boxes comes with the account rows that the watch
    // on "accounts" delivers.
    m_state->vendorCreated(*id);
}
