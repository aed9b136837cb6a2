/*
 * Draws the product list and rebuilds its whole content from one state object, m_state, whenever
 * something changes. Changes to search, filter, sort or page go into m_state first and then
 * through reload, which reads one page and ends in render. Changes that only touch the drawing,
 * such as columns, ticks or the open detail panel, go straight to render. Writes to the database
 * do not reload by hand: the frame reader watches the tables and asks for the page again. Because
 * render replaces the widgets, handlers that would destroy their own sender are mostly queued with
 * a zero timer.
 */
#include "features/catalogue/products_screen.h"
#include "ui/theme/theme_colors.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/state_node.h"
#include "database/app_database.h"
#include "features/catalogue/bulk_import_dialog.h"
#include "features/catalogue/csv_save.h"
#include "features/catalogue/product_detail_panel.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/state/hidden_columns_prefs.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/column_filter_bar.h"
#include "ui/state/list_frame_reader.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/sort_order_button.h"

#include "session/background_reader.h"
#include "session/data_refresh.h"
#include "ui/widgets/pull_to_refresh.h"
#include "ui/widgets/responsive_header_bar.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {
namespace products_screen {

// themedSheet replaces the token in a text, so a bare token gives the colour itself, which QColor
// and rgba below can read.
const QString kGreen = themedSheet(QStringLiteral("@accent"));
const QString kRed = cssHex(tone::danger);
const QString kAmber = cssHex(tone::warning);
const QString kSlate = cssHex(hue::slate500);

// Builds a translucent style sheet colour from an opaque one. Alpha runs from 0 to 255, not from 0
// to 1: "#10b981" with 26 gives "rgba(16,185,129,26)", about a tenth opaque.
QString rgba(const QString& hex, int alpha)
{
    const QColor c(hex);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QPushButton* primaryButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("+ ") + text, parent);
    button->setObjectName(name);
    button->setMinimumHeight(32);
    button->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { background: @accent; color: white; border: none; border-radius: 4px; "
                                   "padding: 0 12px; font-weight: 600; }")));
    return button;
}

QToolButton* compactIconButton(const QString& icon, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(icon);
    button->setFixedSize(34, 34);
    button->setStyleSheet(QStringLiteral("QToolButton { background: palette(base); border: 1px solid palette(midlight); "
                                         "border-radius: 4px; color: palette(mid); }"));
    return button;
}

// The page's rows in a frameless scroll area, one widget a row, topped up with a stretch.
QScrollArea* scrolledRows(QWidget* parent, qsizetype count, const std::function<QWidget*(qsizetype, QWidget*)>& makeRow)
{
    auto* scroll = new QScrollArea(parent);
    // Lets the inner widget follow the width of the viewport, so the rows stretch with the card.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    // Each row gets the inner list widget as its parent, so all rows are deleted with the scroll
    // area at the next rebuild.
    for (qsizetype i = 0; i < count; ++i)
        lines->addWidget(makeRow(i, list));
    // The stretch takes the spare height, so a short page keeps its rows at the top instead of
    // spreading them out.
    lines->addStretch();
    scroll->setWidget(list);
    return scroll;
}

} // namespace products_screen
} // namespace

// Takes 32 percent of the body, held between 280 and 340. A body of 800 gives 256 and so 280, one
// of 1000 gives 320, and one of 1200 gives 384 and so 340.
int ProductsScreen::detailPanelWidth(int bodyWidth)
{
    return std::clamp(int(bodyWidth * 0.32), 280, 340);
}

// The rights are built from m_env, not from the parameter, which has been moved from by then. The
// readers and the state must exist before readLookups and reload at the end, as both use them.
ProductsScreen::ProductsScreen(CatalogueEnvironment env, bool lowStockOnly, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
{
    setObjectName(QStringLiteral("productsScreen"));
    m_db = m_env.openDatabase();
    m_state = std::make_unique<ProductsScreenState>(lowStockOnly, hiddenColumnsLoad(m_db), hiddenColumnsSave(m_db));

    m_frame = std::make_unique<ListFrame>(this, QStringLiteral("productSearch"),
                                          QStringLiteral("🔍 ") + kv::t(QStringLiteral("searchHint")));
    m_frame->listLayout()->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    QLineEdit* search = m_frame->search();
    search->setStyleSheet(
        themedSheet(QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid palette(midlight); padding: 4px; "
                                   "background: transparent; } QLineEdit:focus { border-bottom: 1px solid @accent; }")));
    // setSearch also writes to this field, so the two call each other; the comparisons in
    // setSearch end that loop.
    connect(search, &QLineEdit::textChanged, this, &ProductsScreen::setSearch);
    // A write to what a row shows reads the page again, with the counts.
    m_reader = std::make_unique<ListFrameReader>(this, m_db, productListTables(), [this] {
        // Set before the reload, which copies the flag into its query. Searching, filtering and
        // paging leave the flag alone, so those reads skip the counts and the stored ones stay on
        // show.
        m_countsDue = true;
        reload();
    });
    m_lookups = std::make_unique<ListFrameReader>(this, m_db, productLookupTables(), [this] { readLookups(); });
    for (BackgroundReader** ids : {&m_selectAllReader, &m_tickCheckReader}) {
        *ids = new BackgroundReader(this);
        (*ids)->readFrom(m_db, BackgroundReader::WithoutWorker::inPlace);
    }

    // The rights only decide what is drawn, such as the add button, the edit callbacks and the
    // cost, so a change needs a new drawing but no new read.
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, &ProductsScreen::render);
    // Either node may be missing, and both lead to the same refresh, which fetches the currencies
    // and the symbol together.
    for (StateNode* node : {m_env.currenciesNode, m_env.baseSymbolNode})
        if (node)
            connect(node, &StateNode::changed, this, &ProductsScreen::refreshCurrencies);
    // Has to come before the first reload, since the filter it sends depends on the base currency.
    // A missing callback counts as no currencies or an empty symbol.
    m_state->setCurrencies(m_env.currencies ? m_env.currencies() : std::vector<Currency>{});
    m_state->setBaseSymbol(m_env.baseSymbol ? m_env.baseSymbol() : QString());
    readLookups();
    // The page may arrive during this call or later; the check below draws the loading text only
    // in the second case.
    reload();
    // Until the first page arrives the list says it is loading.
    if (!m_state->loaded())
        render();
}

// Defined here, where the types that the owning pointers delete are complete.
ProductsScreen::~ProductsScreen() = default;

QLineEdit* ProductsScreen::searchField() const
{
    return m_frame->search();
}

// Reads the switches and the names of categories, brands and manufacturers apart from the page. It
// runs once from the constructor and again whenever one of the lookup tables is written.
void ProductsScreen::readLookups()
{
    if (!m_db)
        return;
    m_lookups->load(
        m_env.tenant(), 0, [](AppDatabase& db, const QString& tenant, int) { return loadProductLookups(db, tenant); },
        [this](ProductLookups lookups) {
            // Whether the search looks at the generic name is part of the page's query.
            const bool searchChanged = lookups.switches.showGenericName != m_state->switches().showGenericName;
            // The old switches are overwritten here, so the comparison above has to be made first.
            m_state->setSwitches(lookups.switches);
            for (auto& [table, names] : lookups.names)
                m_state->setNames(table, std::move(names));
            // Names and the other switches only affect how the rows and filters are drawn, so a
            // redraw is enough for them. Only a changed search rule makes the rows already on show
            // out of date.
            if (searchChanged && m_state->loaded())
                reload();
            else
                render();
        });
}

// Sends the state's filter with the tenant, the current time and the page number to the reader,
// then stores the answer and draws it. Callers change m_state before they call this, because
// nothing else is passed along.
void ProductsScreen::reload()
{
    // With no database there is nothing to read, but the change in the state still has to be
    // drawn.
    if (!m_db) {
        render();
        return;
    }
    ProductsFrameFilter filter{m_state->filter(), m_env.now(), m_countsDue};
    filter.list.tenantId = m_env.tenant();
    // Kept apart because the filter is moved into the load below. The answer must be handled by
    // what this request asked for: a page read without counts must not overwrite the stored ones.
    const bool counted = filter.withCounts;
    m_reader->load(std::move(filter), m_state->pageToLoad(), loadProductsFramePage, [this, counted](ProductListPage page) {
        if (counted) {
            m_state->setCounts(page.counts);
            // Cleared only when a page with counts has arrived. Until then each further reload
            // asks for the counts again, so a request that brings no answer does not lose them.
            m_countsDue = false;
        }
        // Moves the page away, so its counts have to be taken out before this line.
        m_state->setResult(std::move(page));
        // A new page may come from another filter, so the remembered answer to "is every visible
        // product ticked" no longer holds. The selection banner asks again when it needs it.
        m_allTicked.reset();
        render();
    });
}

// The last step of the filter, sort and paging handlers, called once m_state holds the new choice.
void ProductsScreen::applyChange()
{
    reload();
}

void ProductsScreen::refreshCurrencies()
{
    m_state->setCurrencies(m_env.currencies ? m_env.currencies() : std::vector<Currency>{});
    m_state->setBaseSymbol(m_env.baseSymbol ? m_env.baseSymbol() : QString());
    // The registered-currency filter depends on the base currency's id.
    reload();
}

void ProductsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout switches by width only, and the layouts follow a new height by themselves. The
    // first resize event carries an old width of -1, so it always draws.
    if (event->size().width() != event->oldSize().width())
        render();
}

// Called both by the search field and by code that sets a search. If the field shows another text,
// setting it raises textChanged and enters this method again; that inner call stores the text and
// reloads, and the outer one then finds nothing left to do.
void ProductsScreen::setSearch(const QString& text)
{
    QLineEdit* search = m_frame->search();
    if (search->text() != text)
        search->setText(text);
    // The state is compared in lower case, so changing "ab" to "AB" in the field does not read the
    // page again.
    if (text.toLower() == m_state->search())
        return;
    m_state->setSearch(text);
    reload();
}

// The order is part of the query, because only one page is held here: sorting the loaded rows
// alone would give a wrong page.
void ProductsScreen::toggleSort()
{
    m_state->toggleSort();
    applyChange();
}

// Hidden columns do not change which rows are read, so drawing again is enough.
void ProductsScreen::toggleColumn(const QString& key)
{
    m_state->toggleColumn(key);
    render();
}

// The state decides what the tap selects. render then creates, refills or removes the detail panel
// in buildTableCard to match the selected product.
void ProductsScreen::tapProduct(const Product& product)
{
    m_state->tap(product);
    render();
}

void ProductsScreen::closePanel()
{
    m_state->closePanel();
    render();
}

void ProductsScreen::toggleSelectMode()
{
    m_state->toggleSelectMode();
    // Entering or leaving the mode can change the ticks, so the remembered answer is dropped
    // before drawing.
    m_allTicked.reset();
    render();
}

void ProductsScreen::toggleRow(const QString& id)
{
    m_state->toggleRow(id);
    // One tick more or less can turn the answer around. The next banner works it out again if
    // enough products are ticked.
    m_allTicked.reset();
    render();
}

// The state's filter does not carry the tenant, so it is added at the moment of each read.
ProductListFilter ProductsScreen::tenantFilter() const
{
    ProductListFilter filter = m_state->filter();
    filter.tenantId = m_env.tenant();
    return filter;
}

// Serves the banner link under both of its labels. It fetches the ids behind the current filter
// and leaves it to the state whether they are ticked or cleared.
void ProductsScreen::selectAllVisible()
{
    if (!m_db)
        return;
    // Every visible id, over all pages, is read off the interface thread.
    m_selectAllReader->start(
        [filter = tenantFilter(), now = m_env.now()](AppDatabase& db) { return visibleProductIds(db, filter, now); },
        [this](const QStringList& ids) {
            // The ticks are changed only when the ids have arrived; if the read fails they stay as
            // they were and the error is shown.
            m_state->selectAll(ids);
            // The ids just read also answer the banner's question, so the render below does not
            // start a second read.
            m_allTicked = m_state->allTicked(ids);
            render();
        },
        [](const QString& error) { AppNotify::error(kv::t(QStringLiteral("error")), error); });
}

// Finds out whether the ticks cover every visible product and draws again with the answer. That
// render finds m_allTicked filled and does not call this method again, so the two do not loop.
void ProductsScreen::checkAllTicked()
{
    m_tickCheckReader->start(
        [filter = tenantFilter(), now = m_env.now()](AppDatabase& db) { return visibleProductIds(db, filter, now); },
        [this](const QStringList& ids) {
            // Stays empty when the read fails. The link then keeps saying "selectAll", and the
            // next render tries again.
            m_allTicked = m_state->allTicked(ids);
            render();
        },
        [](const QString&) {});
}

// Changes one product and leaves the list alone: the write touches a table that m_reader watches,
// and that brings the new page and counts.
void ProductsScreen::setActive(const Product& product, bool active)
{
    // Checked again although rows without the edit right get no callback, because the right may
    // have been withdrawn since the row was drawn.
    if (!m_rights.guard(PermAction::edit) || !m_db)
        return;
    try {
        setProductsActive(*m_db, m_env.tenant(), {product.id}, active);
    } catch (const std::exception& error) {
        AppNotify::error(AppNotify::withoutExceptionPrefix(exceptionText(error)));
        return;
    }
    // Reached only after a successful write; a failed one has already returned with its message.
    m_env.push();
    AppNotify::success(kv::t(active ? QStringLiteral("productActivated") : QStringLiteral("productDeactivated"),
                             {{QStringLiteral("name"), product.nameEn}}));
}

// Changes all ticked products in one call, then leaves a notice with an undo action. The ticks are
// given up only after the write has succeeded.
void ProductsScreen::setActiveSelected(bool active)
{
    if (m_state->selectedIds().isEmpty() || !m_rights.guard(PermAction::edit) || !m_db)
        return;
    // Copied, because takeSelection empties the list in the state while the notice and its undo
    // still need the ids.
    const QStringList ids = m_state->selectedIds();
    const QString tenant = m_env.tenant();
    try {
        setProductsActive(*m_db, tenant, ids, active);
    } catch (const std::exception& error) {
        // Nothing was written: the ticks stay for another try.
        AppNotify::error(AppNotify::withoutExceptionPrefix(exceptionText(error)));
        return;
    }
    m_env.push();
    m_state->takeSelection();
    m_allTicked.reset();
    render();
    // The undo action can be pressed after this screen is gone. It therefore captures no pointer
    // to the screen and holds the database weakly, so that a waiting notice does not keep it open.
    std::weak_ptr<AppDatabase> weakDb = m_db;
    // A copy of its own for the undo action, which needs push after the write and cannot reach
    // m_env once the screen is deleted.
    const CatalogueEnvironment env = m_env;
    AppNotifyOptions options;
    options.actionLabel = kv::t(QStringLiteral("undo"));
    // The tenant is the one the first write used, even if the environment names another by the
    // time the button is pressed.
    options.onAction = [weakDb, ids, tenant, active, env] {
        const auto db = weakDb.lock();
        // The database has been closed in the meantime, so there is nothing left to undo in.
        if (!db)
            return;
        try {
            setProductsActive(*db, tenant, ids, !active);
        } catch (const std::exception& error) {
            AppNotify::error(AppNotify::withoutExceptionPrefix(exceptionText(error)));
            return;
        }
        env.push();
    };
    AppNotify::success(kv::t(active ? QStringLiteral("productsActivated") : QStringLiteral("productsDeactivated"),
                             {{QStringLiteral("count"), QString::number(ids.size())}}),
                       options);
}

// --- Layout ------------------------------------------------------------------------------------

void ProductsScreen::render()
{
    // Set before anything is built, since the grid takes its cost columns from the state. A change
    // of rights arrives here through render and so takes effect at once.
    m_state->setCostShown(canSeeCost(m_env.permissions));
    // The margins on both sides are taken off, and a screen narrower than both gives 0 rather than
    // a negative width.
    const int width = std::max(0, this->width() - 2 * kMargin);
    // Decided once for each drawing and read by the header, the card and the body, so that they
    // agree on the same layout.
    m_wide = width >= kWideFrom;
    // The open panel outlives a rebuild and keeps its tab; the frame carries the search over.
    if (m_panel)
        m_panel->setParent(this);
    // The panel has to be out of the old content before this call. buildTableCard puts it into the
    // new body later in the same drawing.
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("productListPage"));
    column->setSpacing(0);
    // The banner and the card take this widget as their parent, so it has to be set before they
    // are built.
    m_content = column->parentWidget();
    column->addWidget(buildHeader(m_content));
    if (m_state->selectMode()) {
        column->addSpacing(10);
        column->addWidget(buildSelectionBanner(width));
    }
    column->addSpacing(16);
    // The card alone gets a stretch factor, so it takes all the height that the header and the
    // banner leave.
    column->addWidget(buildTableCard(width), 1);
    m_frame->endContent();
}

// Builds one chip that switches a filter. onTap changes the state, and the reload that follows
// draws a new chip from it.
QWidget* ProductsScreen::alertBadge(bool on, const QString& colour, const QString& icon, const QString& text, const QString& name,
                                    std::function<void()> onTap, int height, QWidget* parent)
{
    using namespace products_screen;
    auto* chip = new QToolButton(parent);
    chip->setObjectName(name);
    chip->setText(icon + u' ' + text);
    chip->setFixedHeight(height);
    chip->setCheckable(true);
    // Clicking flips this mark by itself, but the state is what counts: the next render sets it
    // from the state again.
    chip->setChecked(on);
    chip->setStyleSheet(on ? QStringLiteral("QToolButton { background: %1; border: 1px solid %2; color: %2; border-radius: 4px; "
                                            "padding: 0 8px; }")
                                 .arg(rgba(colour, 36), colour)
                           : QStringLiteral("QToolButton { background: palette(alternate-base); border: 1px solid "
                                            "palette(midlight); color: palette(mid); border-radius: 4px; padding: 0 8px; }"));
    connect(chip, &QToolButton::clicked, this, [this, onTap] {
        onTap();
        applyChange();
    });
    return chip;
}

// Shows a chip only for a status that has products. Counts of 3 low in stock, 0 near expiry, 2
// expired and 0 inactive give two chips.
QList<QWidget*> ProductsScreen::statusChips(bool compact, QWidget* parent)
{
    using namespace products_screen;
    const ProductStatusCounts& counts = m_state->counts();
    // The chips' callbacks keep this plain pointer. That holds because the chips are children of
    // the screen that owns the state.
    ProductsScreenState* s = m_state.get();
    const int height = compact ? 24 : 30;

    QList<QWidget*> chips;
    if (counts.lowStock > 0) {
        // The low-stock chip is on in dark red with alert-red text.
        QWidget* chip = alertBadge(
            s->lowStockOnly(), kRed, QStringLiteral("⚠"),
            kv::t(compact ? QStringLiteral("lowStockShort") : QStringLiteral("lowStockWithCount"),
                  {{QStringLiteral("count"), QString::number(counts.lowStock)}}),
            QStringLiteral("lowStockChip"), [s] { s->toggleLowStock(); }, height, parent);
        // Replaces the style that alertBadge has just set; when the filter is off, the chip keeps
        // the common look.
        if (s->lowStockOnly())
            chip->setStyleSheet(
                themedSheet(QStringLiteral("QToolButton { background: @maroon; border: 1px solid @danger; color: @danger; "
                                           "border-radius: 4px; padding: 0 8px; }")));
        chips << chip;
    }
    if (counts.nearExpiry > 0)
        chips << alertBadge(
            s->nearExpiryOnly(), kAmber, QStringLiteral("⌛"),
            kv::t(compact ? QStringLiteral("expSoonShort") : QStringLiteral("nearExpiryWithCount"),
                  {{QStringLiteral("count"), QString::number(counts.nearExpiry)}}),
            QStringLiteral("nearExpiryChip"), [s] { s->toggleNearExpiry(); }, height, parent);
    if (counts.expired > 0)
        chips << alertBadge(
            s->expiredOnly(), kRed, QStringLiteral("⛔"),
            kv::t(compact ? QStringLiteral("expiredShort") : QStringLiteral("expiredWithCount"),
                  {{QStringLiteral("count"), QString::number(counts.expired)}}),
            QStringLiteral("expiredChip"), [s] { s->toggleExpired(); }, height, parent);
    // This chip has no flag of its own: it reads and changes the status that the status dropdown
    // also uses, so the two always show the same choice.
    if (counts.inactive > 0)
        chips << alertBadge(
            s->status() == u"inactive", kSlate, QStringLiteral("◌"),
            kv::t(compact ? QStringLiteral("inactiveShort") : QStringLiteral("inactiveWithCount"),
                  {{QStringLiteral("count"), QString::number(counts.inactive)}}),
            QStringLiteral("inactiveChip"), [s] { s->toggleInactiveFilter(); }, height, parent);
    return chips;
}

QWidget* ProductsScreen::buildHeader(QWidget* parent)
{
    using namespace products_screen;
    // Wide: full labels and the column menu; narrow: short chip labels, "Add" and the column sheet.
    ListFrameHeader parts;
    parts.name = m_wide ? QStringLiteral("wideToolbar") : QStringLiteral("narrowToolbar");
    parts.title = kv::t(QStringLiteral("products"));
    // This total comes from the status counts, which are read only when due. The badge above the
    // table takes the total of the current result instead, which is renewed with each page.
    parts.count = m_state->counts().total;
    parts.countName = QStringLiteral("productTotal");
    parts.countMuted = true;
    parts.chips = statusChips(!m_wide, parent);
    parts.actions.append(new SortOrderButton(
        m_state->sortAsc(), [this] { toggleSort(); }, QColor(kGreen), 34, kv::t(QStringLiteral("sortAToZ"), QStringLiteral("A-Z")),
        kv::t(QStringLiteral("sortZToA"), QStringLiteral("Z-A")), parent));
    QToolButton* select = compactIconButton(m_state->selectMode() ? QStringLiteral("☑") : QStringLiteral("☐"),
                                            QStringLiteral("selectModeButton"), parent);
    select->setToolTip(kv::t(QStringLiteral("selectMultiple")));
    connect(select, &QToolButton::clicked, this, &ProductsScreen::toggleSelectMode);
    parts.actions.append(select);
    // Without the right the button is left out altogether rather than disabled.
    if (m_rights.can(PermAction::add)) {
        QPushButton* add = primaryButton(kv::t(m_wide ? QStringLiteral("addProduct") : QStringLiteral("add")),
                                         QStringLiteral("addProductButton"), parent);
        connect(add, &QPushButton::clicked, this, [this] {
            // The environment may offer no way to add a product; the button then does nothing.
            if (m_env.addProduct)
                m_env.addProduct(this);
        });
        parts.actions.append(add);
    }
    if (m_wide) {
        auto* columns = new ColumnFilterBar(
            m_state->columnKeys(), m_state->hiddenCols(),
            [this](const QString& key) {
                // The bar's own menu is still open: rebuild after it has handled the press.
                QTimer::singleShot(0, this, [this, key] { toggleColumn(key); });
            },
            {}, parent);
        columns->setObjectName(QStringLiteral("columnFilter"));
        parts.actions.append(columns);
    } else {
        QToolButton* columns = compactIconButton(QStringLiteral("☰"), QStringLiteral("columnsSheetButton"), parent);
        columns->setToolTip(kv::t(QStringLiteral("toggleColumns")));
        connect(columns, &QToolButton::clicked, this, &ProductsScreen::openColumnsSheet);
        parts.actions.append(columns);
    }
    // Added whatever the rights are, because the export needs none here; the menu itself checks
    // the right for the import.
    parts.actions.append(importExportMenu(!m_wide, parent));
    return m_frame->header(parts, parent);
}

// Builds the same two entries for both layouts; only the look of the button differs. Both actions
// run from a zero timer, after the menu has closed.
QWidget* ProductsScreen::importExportMenu(bool boxed, QWidget* parent)
{
    using namespace products_screen;
    QToolButton* button
        = boxed ? compactIconButton(QStringLiteral("⇅"), QStringLiteral("importExportMenu"), parent) : new QToolButton(parent);
    if (!boxed) {
        button->setObjectName(QStringLiteral("importExportMenu"));
        button->setText(QStringLiteral("⇅"));
        button->setAutoRaise(true);
        button->setStyleSheet(themedSheet(QStringLiteral("QToolButton { font-size: @fontHeading; padding: 0 6px; }")));
    }
    button->setToolTip(kv::t(QStringLiteral("importExport"), QStringLiteral("Import / Export")));
    // A click opens the menu at once, as the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("importExportEntries"));
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 36px; padding: 6px 16px; }"));
    if (m_rights.can(PermAction::add)) {
        QAction* importEntry = menu->addAction(QStringLiteral("⤒  ") + kv::t(QStringLiteral("bulkImportProducts")));
        importEntry->setData(QStringLiteral("import"));
        connect(importEntry, &QAction::triggered, this,
                [this] { QTimer::singleShot(0, this, [this] { showBulkImportDialog(); }); });
    }
    QAction* exportEntry = menu->addAction(QStringLiteral("⤓  ")
                                           + kv::t(QStringLiteral("exportProductsCsv"), QStringLiteral("Export products (CSV)")));
    exportEntry->setData(QStringLiteral("export"));
    // Uses the total over all pages, since the export writes every listed product and not just the
    // page on show.
    exportEntry->setEnabled(m_state->result().slice.total > 0);
    // Queued: the menu closes before the save dialog opens.
    connect(exportEntry, &QAction::triggered, this, [this] { QTimer::singleShot(0, this, [this] { exportCsv(); }); });
    button->setMenu(menu);
    return button;
}

// Prepares three parts: a copy of the state, a work function that builds the text, and a done
// function that shows the result. Both functions are the same with and without a worker; only the
// way they are called differs.
void ProductsScreen::exportCsv()
{
    // The menu entry was enabled when the list was drawn, and the list may have become empty
    // since.
    if (m_state->result().slice.total <= 0)
        return;
    // Taken once, so that the rows and the date in the file name belong to the same moment, even
    // if the reading runs past midnight.
    const QDateTime now = m_env.now();
    ProductListFilter filter = m_state->filter();
    filter.tenantId = m_env.tenant();
    // Reading and writing out every listed product takes long on a big catalogue: it runs on
    // the database worker over a copy of the list's state, and only the save dialog is here.
    auto snapshot = std::make_shared<const ProductsScreenState>(*m_state);
    // Carries the text from work to done. It stays empty when no product matches any more, and
    // then no save dialog opens.
    auto text = std::make_shared<std::optional<QString>>();
    // Captures no pointer to the screen, because it may run on another thread while the user
    // changes the list or leaves it. Everything it needs is copied or shared.
    std::function<void(AppDatabase&)> work = [snapshot, text, filter, now](AppDatabase& db) {
        const ProductListAll all = loadAllVisibleProducts(db, filter, now);
        if (!all.products.empty())
            *text = snapshot->exportCsv(all.products, all.prices).text();
    };
    // The screen may be closed while the worker is still reading; the result is then dropped
    // without a message.
    QPointer<ProductsScreen> self(this);
    std::function<void(std::exception_ptr)> done = [self, text, now](std::exception_ptr error) {
        if (!self)
            return;
        if (error) {
            AppNotify::error(kv::t(QStringLiteral("exportFailed"), QStringLiteral("The file could not be written.")),
                             exceptionText(error));
            return;
        }
        if (*text)
            saveCsvWithDialog(self, self->m_env, **text, ProductsScreenState::exportFileName(now.date()));
    };
    if (m_env.runOnWorker) {
        m_env.runOnWorker(this, std::move(work), std::move(done));
        return;
    }
    // Without a worker the error is caught here and handed on in the form a worker would report
    // it, so done handles both cases alike.
    std::exception_ptr error;
    try {
        work(*m_db);
    } catch (...) {
        error = std::current_exception();
    }
    done(error);
}

void ProductsScreen::showBulkImportDialog()
{
    if (!m_rights.guard(PermAction::add))
        return;
    auto* dialog = new BulkImportDialog(m_env, this);
    // open returns at once, so the dialog has to live on the heap and delete itself when it is
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Shows the number of ticks, the select-all link and the bulk buttons. The width passed in is the
// content width without the margins and only decides between one line and two.
QWidget* ProductsScreen::buildSelectionBanner(int width)
{
    using namespace products_screen;
    auto* banner = new QFrame(m_content);
    banner->setObjectName(QStringLiteral("selectionBanner"));
    banner->setStyleSheet(QStringLiteral("#selectionBanner { background: %1; border: 1px solid %2; border-radius: 4px; }")
                              .arg(rgba(kGreen, 26), rgba(kGreen, 102)));
    auto* info = new QHBoxLayout;
    auto* icon = new QLabel(QStringLiteral("✔"), banner);
    icon->setStyleSheet(themedSheet(QStringLiteral("color: @accent;")));
    info->addWidget(icon);
    auto* count = new QLabel(
        kv::t(QStringLiteral("selectedCount"), {{QStringLiteral("count"), QString::number(m_state->selectedIds().size())}}),
        banner);
    count->setObjectName(QStringLiteral("selectedCount"));
    count->setStyleSheet(QStringLiteral("font-weight: bold;"));
    info->addWidget(count);
    // "clearAll" only when every visible product is ticked; the check reads the ids in SQL, off
    // the interface thread, once for the page and ticks shown.
    bool all = false;
    // With fewer ticks than listed products they cannot cover all, so no read is needed: 5 ticks
    // with 20 listed settle it. With 20 ticks the ids must be compared, since some ticked products
    // may be outside the current filter.
    if (m_db && !m_state->selectedIds().isEmpty() && m_state->selectedIds().size() >= m_state->result().slice.total) {
        // An empty value means the answer is not known yet. The link says "selectAll" for now, and
        // checkAllTicked draws the banner again when it knows.
        if (m_allTicked)
            all = *m_allTicked;
        else
            checkAllTicked();
    }
    auto* link = new QToolButton(banner);
    link->setObjectName(QStringLiteral("selectAllLink"));
    link->setAutoRaise(true);
    link->setText(kv::t(all ? QStringLiteral("clearAll") : QStringLiteral("selectAll")));
    link->setStyleSheet(themedSheet(QStringLiteral("color: @accent;")));
    connect(link, &QToolButton::clicked, this, &ProductsScreen::selectAllVisible);
    info->addWidget(link);
    info->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The bulk buttons stay visible but disabled while nothing is ticked, whereas cancel always
    // reacts.
    const bool any = !m_state->selectedIds().isEmpty();
    // Captures by reference, which is allowed because it is called only inside this method. The
    // action is handed to connect by value and lives on with the button.
    const auto bannerButton = [&](const QString& icon, const QString& key, const QString& colour, bool reacts,
                                  const QString& name, std::function<void()> action) {
        auto* button = new QPushButton(icon + u' ' + kv::t(key), banner);
        button->setObjectName(name);
        button->setFixedHeight(34);
        button->setEnabled(reacts);
        button->setStyleSheet(
            reacts ? QStringLiteral("QPushButton { border: 1px solid %1; color: %2; border-radius: 4px; padding: 0 10px; "
                                    "background: transparent; }")
                         .arg(rgba(colour, 153), colour)
                   : QStringLiteral("QPushButton { border: 1px solid palette(midlight); color: palette(mid); "
                                    "border-radius: 4px; padding: 0 10px; background: transparent; }"));
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    if (m_rights.can(PermAction::edit)) {
        bannerButton(QStringLiteral("✔"), QStringLiteral("activate"), kGreen, any, QStringLiteral("bulkActivate"),
                     [this] { activateSelected(); });
        bannerButton(QStringLiteral("⊘"), QStringLiteral("deactivate"), cssHex(hue::slate400), any,
                     QStringLiteral("bulkDeactivate"), [this] { deactivateSelected(); });
    }
    bannerButton(QStringLiteral("✕"), QStringLiteral("cancel"), cssHex(hue::slate400), true, QStringLiteral("bulkCancel"),
                 [this] { toggleSelectMode(); });
    // The parts above are made without a layout on the banner, since a widget takes only one and
    // the width decides which it is.
    if (width >= kBannerOneLineFrom) {
        auto* line = new QHBoxLayout(banner);
        line->setContentsMargins(12, 8, 12, 8);
        line->addLayout(info, 1);
        line->addLayout(buttons);
    } else {
        auto* column = new QVBoxLayout(banner);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(8);
        column->addLayout(info);
        buttons->addStretch();
        column->addLayout(buttons);
    }
    return banner;
}

// Gives id and label pairs in the order of the labels. The names come from a hash, whose order is
// arbitrary, so without the sort the entries could change places between drawings.
QList<std::pair<QString, QString>> ProductsScreen::sortedNameOptions(MasterTable table) const
{
    QList<std::pair<QString, QString>> options;
    const QHash<QString, QString>& names = m_state->names(table);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        options.append({it.key(), it.value()});
    // Compared in lower case, so "apple" comes before "Banana"; a plain comparison would put all
    // capitals first.
    std::sort(options.begin(), options.end(),
              [](const auto& a, const auto& b) { return a.second.toLower() < b.second.toLower(); });
    return options;
}

// Labels look like "$ USD", with the symbol in front. The inline filters keep the order of the
// state, while the filter sheet asks for the sorted one.
QList<std::pair<QString, QString>> ProductsScreen::currencyOptions(bool sorted) const
{
    QList<std::pair<QString, QString>> options;
    for (const Currency& currency : m_state->filterCurrencies())
        options.append({currency.id, currency.symbol + u' ' + currency.code});
    if (sorted)
        std::sort(options.begin(), options.end(),
                  [](const auto& a, const auto& b) { return a.second.toLower() < b.second.toLower(); });
    return options;
}

// Builds a dropdown whose first entry stands for "no filter" and carries an empty value. Picking
// an entry passes its id, or nothing, to onChange and then reloads.
QComboBox* ProductsScreen::filterCombo(const QString& name, const QString& firstEntry,
                                       const QList<std::pair<QString, QString>>& options, const std::optional<QString>& value,
                                       bool highlighted, int width, std::function<void(std::optional<QString>)> onChange,
                                       QWidget* parent)
{
    using namespace products_screen;
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // Null, not merely empty, leaves the entry out. The status dropdown does so, because its own
    // options already include "all".
    if (!firstEntry.isNull())
        combo->addItem(firstEntry, QVariant());
    for (const auto& [id, label] : options)
        combo->addItem(label, id);
    // A value that is not among the options shows the first entry and keeps filtering.
    const int index = value ? combo->findData(*value) : 0;
    // findData gives -1 for an unknown id, and the lower bound turns that into the first entry.
    combo->setCurrentIndex(std::max(0, index));
    if (width > 0)
        combo->setFixedWidth(width);
    combo->setFixedHeight(32);
    combo->setProperty("highlighted", highlighted);
    if (highlighted)
        combo->setStyleSheet(
            themedSheet(
                QStringLiteral("QComboBox { background: %1; border: 1px solid @accent; border-radius: 4px; padding: 0 6px; }"))
                .arg(rgba(kGreen, 26)));
    // activated is raised only by the user's choice, so setting the index above does not change
    // the filter or start a read.
    connect(combo, &QComboBox::activated, this, [this, combo, onChange](int picked) {
        const QVariant data = combo->itemData(picked);
        // The first entry holds an invalid variant, which becomes an empty optional and so clears
        // the filter.
        onChange(data.isValid() ? std::optional(data.toString()) : std::nullopt);
        // The combo is rebuilt by the change; let it finish its own signal first.
        QTimer::singleShot(0, this, [this] { applyChange(); });
    });
    return combo;
}

QWidget* ProductsScreen::inlineFilters(QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("inlineFilters"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // Pushes the filters to the right end of the row when there is room to spare.
    line->addStretch();
    ProductsScreenState* s = m_state.get();
    // With no currencies to offer, both currency dropdowns are left out, as each would hold
    // nothing but its first entry.
    if (!s->filterCurrencies().empty()) {
        line->addWidget(filterCombo(
            QStringLiteral("currencyChip"), kv::t(QStringLiteral("ownCurrency"), QStringLiteral("Own Currency")),
            currencyOptions(false), s->displayCurrencyId(), bool(s->displayCurrencyId()), 138,
            [s](std::optional<QString> id) { s->setDisplayCurrencyId(std::move(id)); }, row));
        line->addWidget(filterCombo(
            QStringLiteral("regCurrencyChip"), kv::t(QStringLiteral("registeredCurrency"), QStringLiteral("Reg. Currency")),
            currencyOptions(false), s->regCurrencyId(), bool(s->regCurrencyId()), 150,
            [s](std::optional<QString> id) { s->setRegCurrencyId(std::move(id)); }, row));
    }
    // A category, brand or manufacturer filter appears only while its switch is on.
    const CatalogueSwitches& sw = s->switches();
    if (sw.showCategory)
        line->addWidget(filterCombo(
            QStringLiteral("categoryChip"), kv::t(QStringLiteral("category")), sortedNameOptions(MasterTable::categories),
            s->categoryId(), bool(s->categoryId()), 138, [s](std::optional<QString> id) { s->setCategoryId(std::move(id)); },
            row));
    if (sw.showBrand)
        line->addWidget(filterCombo(
            QStringLiteral("brandChip"), kv::t(QStringLiteral("brand")), sortedNameOptions(MasterTable::brands), s->brandId(),
            bool(s->brandId()), 138, [s](std::optional<QString> id) { s->setBrandId(std::move(id)); }, row));
    if (sw.showManufacturer)
        line->addWidget(filterCombo(
            QStringLiteral("manufacturerChip"), kv::t(QStringLiteral("manufacturer")),
            sortedNameOptions(MasterTable::manufacturers), s->manufacturerId(), bool(s->manufacturerId()), 138,
            [s](std::optional<QString> id) { s->setManufacturerId(std::move(id)); }, row));
    QList<std::pair<QString, QString>> statuses;
    // The state lists label before value, but the dropdowns take value before label, so each pair
    // is turned round.
    for (const auto& [label, value] : ProductsScreenState::statusOptions())
        statuses.append({value, label});
    // The status always has a value, so "all" is what counts as not filtering and leaves the
    // dropdown without its highlight.
    line->addWidget(filterCombo(
        QStringLiteral("statusChip"), QString(), statuses, s->status(), s->status() != u"all", 118,
        [s](std::optional<QString> value) { s->setStatus(value); }, row));
    if (s->activeFilterCount() > 0) {
        auto* clear = new QToolButton(row);
        clear->setObjectName(QStringLiteral("clearFilters"));
        clear->setText(QStringLiteral("✕ ") + kv::t(QStringLiteral("clear"), QStringLiteral("Clear")));
        clear->setFixedHeight(32);
        connect(clear, &QToolButton::clicked, this, [this] {
            m_state->clearAttributeFilters();
            applyChange();
        });
        line->addWidget(clear);
    }
    return row;
}

// Takes the place of the inline filters when the card is too narrow for them. Its text carries the
// number of active filters, so two of them read as "Filters" followed by "●2".
QWidget* ProductsScreen::filtersButton(QWidget* parent)
{
    using namespace products_screen;
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("filtersButton"));
    const int active = m_state->activeFilterCount();
    button->setText(QStringLiteral("⛃ ") + kv::t(QStringLiteral("filters"), QStringLiteral("Filters"))
                    + (active > 0 ? QStringLiteral("  ●%1").arg(active) : QString()));
    button->setFixedHeight(32);
    button->setStyleSheet(
        active > 0 ? themedSheet(QStringLiteral("QToolButton { border: 1px solid @accent; color: @accent; background: %1; "
                                                "border-radius: 4px; padding: 0 8px; }"))
                         .arg(rgba(kGreen, 26))
                   : QStringLiteral("QToolButton { border: 1px solid palette(midlight); border-radius: 4px; padding: 0 8px; }"));
    connect(button, &QToolButton::clicked, this, &ProductsScreen::openFilterSheet);
    return button;
}

// Opens the filters as a dialog that stays open while choices are made. Each choice applies at
// once to the list behind, so "Done" only closes the sheet.
void ProductsScreen::openFilterSheet()
{
    // A sheet that is still open is closed before its pointer is replaced by the new one.
    if (m_sheet)
        m_sheet->close();
    auto* sheet = new QDialog(this);
    m_sheet = sheet;
    sheet->setObjectName(QStringLiteral("filterSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(kv::t(QStringLiteral("filters"), QStringLiteral("Filters")));
    // The switches are read once, when the sheet opens.
    const CatalogueSwitches sw = m_state->switches();
    auto* layout = new QVBoxLayout(sheet);
    // Kept behind a shared pointer so that the controls the function creates can ask for it to be
    // run again after a choice.
    std::shared_ptr<std::function<void()>> fill = std::make_shared<std::function<void()>>();
    auto* content = new QWidget(sheet);
    layout->addWidget(content);
    auto* done = new QPushButton(kv::t(QStringLiteral("done"), QStringLiteral("Done")), sheet);
    done->setObjectName(QStringLiteral("sheetDone"));
    done->setStyleSheet(themedSheet(QStringLiteral(
        "QPushButton { background: @accent; color: white; border: none; border-radius: 4px; min-height: 36px; }")));
    connect(done, &QPushButton::clicked, sheet, &QDialog::accept);
    layout->addWidget(done);
    // A refill is queued, and the sheet may be closed and deleted before it runs. The guard then
    // turns empty and the refill stops.
    QPointer<QWidget> contentGuard(content);
    *fill = [this, content, sw, fill, contentGuard] {
        if (!contentGuard)
            return;
        // A widget keeps its first layout, so the old one has to go before a new one is set.
        // Deleting it leaves the controls alone, and on the first run there is none, which delete
        // accepts.
        delete content->layout();
        // Only the direct children are collected, since anything deeper is deleted along with its
        // parent.
        for (QWidget* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->deleteLater();
        auto* rows = new QVBoxLayout(content);
        ProductsScreenState* s = m_state.get();
        // Every choice goes through update: the list behind rebuilds, then the sheet itself.
        const auto update = [this, fill](std::function<void()> change) {
            change();
            applyChange();
            // The control that raised the change is itself replaced by the refill, so its signal
            // has to finish first.
            QTimer::singleShot(0, this, [fill] { (*fill)(); });
        };
        auto* head = new QHBoxLayout;
        auto* title = new QLabel(kv::t(QStringLiteral("filters"), QStringLiteral("Filters")), content);
        title->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; font-size: @fontSubtitle;")));
        head->addWidget(title, 1);
        if (s->activeFilterCount() > 0) {
            auto* clear = new QToolButton(content);
            clear->setObjectName(QStringLiteral("sheetClear"));
            clear->setText(kv::t(QStringLiteral("clear"), QStringLiteral("Clear")));
            clear->setStyleSheet(themedSheet(QStringLiteral("color: @accent;")));
            connect(clear, &QToolButton::clicked, this, [update, s] { update([s] { s->clearAttributeFilters(); }); });
            head->addWidget(clear);
        }
        rows->addLayout(head);
        const auto sheetRow = [&](const QString& label, QWidget* control) {
            auto* caption = new QLabel(label, content);
            caption->setStyleSheet(
                themedSheet(QStringLiteral("font-size: @fontCaption; font-weight: 600; color: palette(mid);")));
            rows->addWidget(caption);
            rows->addSpacing(6);
            rows->addWidget(control);
            rows->addSpacing(14);
        };
        // The counterpart of filterCombo for the sheet. It goes through update instead of
        // applyChange, so that the sheet is rebuilt as well, for instance to show or hide its
        // clear button.
        const auto sheetDropdown
            = [&](const QString& name, const std::optional<QString>& value, const QList<std::pair<QString, QString>>& options,
                  const QString& hint, std::function<void(std::optional<QString>)> onChange) {
                  auto* combo = new QComboBox(content);
                  combo->setObjectName(name);
                  combo->setFixedHeight(44);
                  // As in filterCombo, a null hint leaves out the entry without a value.
                  if (!hint.isNull())
                      combo->addItem(hint, QVariant());
                  for (const auto& [id, label] : options)
                      combo->addItem(label, id);
                  combo->setCurrentIndex(std::max(0, value ? combo->findData(*value) : 0));
                  // update and onChange are captured by value, because the user picks long after
                  // this function has returned.
                  connect(combo, &QComboBox::activated, this, [combo, update, onChange](int picked) {
                      const QVariant data = combo->itemData(picked);
                      const std::optional<QString> id = data.isValid() ? std::optional(data.toString()) : std::nullopt;
                      update([onChange, id] { onChange(id); });
                  });
                  return combo;
              };
        const QString all = kv::t(QStringLiteral("all"), QStringLiteral("All"));
        if (!s->filterCurrencies().empty()) {
            sheetRow(kv::t(QStringLiteral("currency")),
                     sheetDropdown(QStringLiteral("sheetCurrency"), s->displayCurrencyId(), currencyOptions(true),
                                   kv::t(QStringLiteral("ownCurrency"), QStringLiteral("Own Currency")),
                                   [s](std::optional<QString> id) { s->setDisplayCurrencyId(std::move(id)); }));
            sheetRow(kv::t(QStringLiteral("registeredCurrency"), QStringLiteral("Reg. Currency")),
                     sheetDropdown(QStringLiteral("sheetRegCurrency"), s->regCurrencyId(), currencyOptions(true), all,
                                   [s](std::optional<QString> id) { s->setRegCurrencyId(std::move(id)); }));
        }
        if (sw.showCategory)
            sheetRow(kv::t(QStringLiteral("category")),
                     sheetDropdown(QStringLiteral("sheetCategory"), s->categoryId(), sortedNameOptions(MasterTable::categories),
                                   all, [s](std::optional<QString> id) { s->setCategoryId(std::move(id)); }));
        if (sw.showBrand)
            sheetRow(kv::t(QStringLiteral("brand")),
                     sheetDropdown(QStringLiteral("sheetBrand"), s->brandId(), sortedNameOptions(MasterTable::brands), all,
                                   [s](std::optional<QString> id) { s->setBrandId(std::move(id)); }));
        if (sw.showManufacturer)
            sheetRow(kv::t(QStringLiteral("manufacturer")),
                     sheetDropdown(QStringLiteral("sheetManufacturer"), s->manufacturerId(),
                                   sortedNameOptions(MasterTable::manufacturers), all,
                                   [s](std::optional<QString> id) { s->setManufacturerId(std::move(id)); }));
        QList<std::pair<QString, QString>> statuses;
        for (const auto& [label, value] : ProductsScreenState::statusOptions())
            statuses.append({value, label});
        sheetRow(kv::t(QStringLiteral("status"), QStringLiteral("Status")),
                 sheetDropdown(QStringLiteral("sheetStatus"), s->status(), statuses, QString(),
                               [s](std::optional<QString> value) { s->setStatus(value); }));
    };
    (*fill)();
    // The sheet was filled just above, so its size hint already counts every row. The width is
    // that of the screen up to 520.
    sheet->resize(std::min(width(), 520), sheet->sizeHint().height());
    // Centres the sheet and sets it at the lower edge. On a screen of 1200 by 800, a sheet of 520
    // by 500 lands at 340, 300; one taller than the screen starts at 0. A dialog is placed in
    // global coordinates, hence the mapping.
    sheet->move(mapToGlobal(QPoint((width() - sheet->width()) / 2, std::max(0, height() - sheet->height()))));
    sheet->open();
}

// Lists every column with a check box. The sheet belongs to the screen and not to the content, so
// it survives the rebuild that each toggle causes.
void ProductsScreen::openColumnsSheet()
{
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("columnsSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(sheet);
    auto* title = new QLabel(kv::t(QStringLiteral("toggleColumns")), sheet);
    title->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; font-size: @fontSubtitle;")));
    layout->addWidget(title);
    for (const QString& key : m_state->columnKeys()) {
        auto* box = new QCheckBox(ProductsScreenState::columnLabel(key), sheet);
        box->setObjectName(QStringLiteral("column_") + key);
        box->setChecked(!m_state->isHidden(key));
        connect(box, &QCheckBox::toggled, this, [this, key, box] {
            toggleColumn(key);
            // The stored set decides: the last visible column stays.
            const QSignalBlocker block(box);
            // The state may have refused the change, so the box is set from it. Without the
            // blocker a correction would raise toggled again and toggle the column a second time.
            box->setChecked(!m_state->isHidden(key));
        });
        layout->addWidget(box);
    }
    sheet->open();
}

// Builds the card from top to bottom: title with filters, the body with rows and detail panel, and
// in the wide layout a footer. It also creates, refills or drops the detail panel to match the
// state.
QWidget* ProductsScreen::buildTableCard(int width)
{
    auto* card = new QFrame(m_content);
    card->setObjectName(QStringLiteral("tableCard"));
    card->setStyleSheet(
        QStringLiteral("#tableCard { background: palette(base); border: 1px solid palette(midlight); border-radius: 4px; }"));
    auto* column = new QVBoxLayout(card);
    // The card's 1-wide border is its only inset: the body is the content width less 2.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QWidget(card);
    top->setObjectName(QStringLiteral("tableTopBar"));
    auto* topLine = new QHBoxLayout(top);
    topLine->setContentsMargins(12, 8, 12, 8);
    auto* title = new QLabel(kv::t(QStringLiteral("allProducts")), top);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    topLine->addWidget(title);
    auto* badge = new QLabel(QString::number(m_state->result().slice.total), top);
    badge->setObjectName(QStringLiteral("visibleCount"));
    badge->setStyleSheet(themedSheet(
        QStringLiteral("background: palette(alternate-base); border-radius: 8px; padding: 1px 7px; font-size: @fontCaption;")));
    topLine->addWidget(badge);
    // Measured inside the border, like the body. This limit is separate from m_wide, so the
    // filters change their form independently of the grid.
    if (width - 2 >= kInlineFiltersFrom) {
        auto* scroll = new QScrollArea(top);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        // The dropdowns inside are 32 high. If they need more width than there is, the row scrolls
        // sideways instead of widening the card.
        scroll->setFixedHeight(36);
        scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        scroll->setWidget(inlineFilters(scroll));
        topLine->addWidget(scroll, 1);
    } else {
        topLine->addStretch();
        topLine->addWidget(filtersButton(top));
    }
    column->addWidget(top);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: palette(midlight);"));
    column->addWidget(divider);

    auto* body = new QWidget(card);
    body->setObjectName(QStringLiteral("tableBody"));
    // A content width of 1000 gives a body of 998 and, through detailPanelWidth, a panel of 319.
    const int bodyWidth = width - 2;
    const std::optional<Product>& open = m_state->selected();
    if (open) {
        // A panel is created only when none exists. Tapping another product refills the present
        // one, so it is not built anew.
        if (!m_panel)
            m_panel = new ProductDetailPanel(
                *open, m_db, [this] { closePanel(); }, [this](const QString& to) { m_env.go(to); }, this);
        else
            m_panel->setProduct(*open);
    } else if (m_panel) {
        // The close request can come from the panel itself, so it is taken out of the screen at
        // once but deleted only after its event has ended.
        m_panel->setParent(nullptr);
        m_panel->deleteLater();
        // Cleared right away, as the code below lays out the body by whether there is a panel.
        m_panel = nullptr;
    }
    auto* place = new QVBoxLayout(body);
    place->setContentsMargins(0, 0, 0, 0);
    place->setSpacing(0);
    if (m_panel) {
        // Changing the parent hides a widget, which is why show is called further down.
        m_panel->setParent(body);
        if (m_wide) {
            m_panel->setStyleSheet(QStringLiteral("#productDetailPanel { border-left: 1px solid palette(midlight); }"));
        } else {
            // Narrow: the panel covers the whole body.
            m_panel->setMinimumWidth(0);
            // The panel may have been kept from a wide layout, so any limits on its width have to
            // be lifted before it can fill the body.
            m_panel->setMaximumWidth(QWIDGETSIZE_MAX);
            m_panel->setStyleSheet(QString());
        }
        m_panel->show();
    }
    // The wide layout shows the grid with or without the panel. In the narrow one an open panel
    // stands alone, and the cards are built only when there is none.
    QWidget* rows = m_wide ? buildGrid(body) : m_panel ? nullptr : buildMobileList(body);
    ListFrame::placeBody(place, rows, m_panel, m_wide, detailPanelWidth(bodyWidth), 1);
    column->addWidget(body, 1);
    if (m_wide) {
        auto* footer = new QLabel(kv::t(QStringLiteral("totalRecordsCount"),
                                        {{QStringLiteral("count"), QString::number(m_state->result().slice.total)}}),
                                  card);
        footer->setObjectName(QStringLiteral("totalRecords"));
        footer->setFixedHeight(24);
        footer->setAutoFillBackground(true);
        footer->setBackgroundRole(QPalette::AlternateBase);
        footer->setStyleSheet(themedSheet(QStringLiteral("color: palette(mid); font-size: @fontCaption; padding: 0 10px;")));
        column->addWidget(footer);
    }
    return card;
}

// Gathers what a grid row or a mobile card shows, with texts already formatted, and the callbacks
// it may use. Both layouts go through here, so they show the same values.
ProductRowData ProductsScreen::rowData(const Product& product, int index) const
{
    const PageSlice<Product>& slice = m_state->result().slice;
    // Counts from 0 over the whole list, not over the page. With a start of 50, the row at index 3
    // has position 53 and shows the number 54.
    const int position = slice.start + index;
    const bool open = m_state->selected() && m_state->selected()->id == product.id;
    ProductRowData d;
    d.product = product;
    d.rowNumber = position + 1;
    // The open product is tinted; the others alternate by their position in the whole list, so
    // position 53 gets the alternate colour.
    d.background = open     ? QColor(16, 185, 129, 38)
        : position % 2 == 0 ? palette().color(QPalette::Base)
                            : palette().color(QPalette::AlternateBase);
    d.selected = open;
    d.ticked = m_state->isTicked(product.id);
    // These point at the maps inside m_state and do not copy them, so the row data must not
    // outlive the state.
    d.categoryNames = &m_state->names(MasterTable::categories);
    d.brandNames = &m_state->names(MasterTable::brands);
    d.manufacturerNames = &m_state->names(MasterTable::manufacturers);
    // Symbol and amounts are taken from one result, so a price is never shown with the symbol of
    // another currency.
    const ProductsScreenState::DisplayPrice price = m_state->displayPrice(product);
    d.unitText = m_state->unitLabel(product);
    d.buyText = ProductsScreenState::money(price.symbol, price.purchase);
    d.sellText = ProductsScreenState::money(price.symbol, price.selling);
    d.stockText = m_state->stockText(product);
    d.lowStock = isLowStock(product);
    // This method is const but the callbacks change the screen, hence the cast. The guarded
    // pointer lets a queued call find out that the screen is gone.
    QPointer<ProductsScreen> self(const_cast<ProductsScreen*>(this));
    // Row callbacks rebuild the list that owns the row: they run after the row's own event.
    d.onTap = [self, product] {
        // The product is copied into the call, because the page it came from may have been
        // replaced before the timer fires.
        QTimer::singleShot(0, self, [self, product] {
            if (self)
                self->tapProduct(product);
        });
    };
    d.onToggleCheck = [self, id = product.id] {
        QTimer::singleShot(0, self, [self, id] {
            if (self)
                self->toggleRow(id);
        });
    };
    // Without the edit right both callbacks stay empty, so a row has nothing to call for editing
    // or switching the product.
    if (m_rights.can(PermAction::edit)) {
        d.onEdit = [self, id = product.id] {
            if (self)
                self->m_env.go(QStringLiteral("/products/") + id + QStringLiteral("/edit"));
        };
        // Takes the whole product and not just its id, since setActive also names it in the
        // notice.
        d.onSetActive = [self, product](bool active) {
            QTimer::singleShot(0, self, [self, product, active] {
                if (self)
                    self->setActive(product, active);
            });
        };
    }
    return d;
}

QWidget* ProductsScreen::buildEmptyState(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->addStretch();
    auto* icon = new QLabel(QStringLiteral("▣"), box);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontGlyph; color: palette(mid);")));
    column->addWidget(icon);
    // The same empty page has two meanings: before the first result it says that the list is
    // loading, and after it that nothing was found.
    auto* text = new QLabel(kv::t(m_state->loaded() ? QStringLiteral("noProductsFound") : QStringLiteral("loading")), box);
    text->setObjectName(QStringLiteral("emptyList"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: palette(mid);"));
    column->addWidget(text);
    column->addStretch();
    return box;
}

// May return nothing, and both callers test for that before they add the pager.
QWidget* ProductsScreen::buildPager(QWidget* parent)
{
    return ListFrame::pager(
        m_state->result().slice,
        [this](int page) {
            // The page is stored at once, but the reload waits, because it deletes the pager whose
            // button is still handling the click.
            m_state->setPage(page);
            QTimer::singleShot(0, this, [this] { applyChange(); });
        },
        parent);
}

QWidget* ProductsScreen::buildGrid(QWidget* parent)
{
    using namespace products_screen;
    auto* grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("productGrid"));
    auto* column = new QVBoxLayout(grid);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const CatalogueSwitches& sw = m_state->switches();
    // The values are matched by position, so their order has to follow the members of
    // ProductColumns. The header and every row use this one object, which keeps their cells in
    // line.
    const ProductColumns columns{m_state->hiddenCols(), sw.showGenericName,    sw.showCategory,
                                 sw.showBrand,          sw.showManufacturer,   sw.customFieldCount,
                                 sw.customFieldLabels,  m_state->selectMode(), m_state->costShown()};
    // Placed outside the scroll area, so it stays in view while the rows scroll, and it is there
    // even when the list is empty.
    column->addWidget(new ProductHeaderRow(columns, grid));
    const QList<Product>& rows = m_state->result().slice.rows;
    if (rows.isEmpty()) {
        column->addWidget(buildEmptyState(grid), 1);
        return grid;
    }
    // scrolledRows calls this function before it returns, so capturing local variables by
    // reference is enough.
    QScrollArea* table = scrolledRows(grid, rows.size(), [&](qsizetype i, QWidget* list) -> QWidget* {
        return new ProductDataRow(rowData(rows[i], int(i)), columns, m_db, list);
    });
    // Pulled past its top, the table reads every live query again.
    PullToRefresh::attach(table, [this] {
        if (m_db)
            refetchAll(*m_db);
        render();
    });
    column->addWidget(table, 1);
    if (QWidget* pager = buildPager(grid)) {
        pager->setObjectName(QStringLiteral("pager"));
        column->addWidget(pager);
    }
    return grid;
}

// The narrow counterpart of buildGrid: cards in place of rows, with no header and no column choice
// passed to them. It is not called while the detail panel is open.
QWidget* ProductsScreen::buildMobileList(QWidget* parent)
{
    using namespace products_screen;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("productCards"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QList<Product>& rows = m_state->result().slice.rows;
    // The empty text takes the whole space, and no pager is built under it.
    if (rows.isEmpty()) {
        column->addWidget(buildEmptyState(box), 1);
        return box;
    }
    QScrollArea* cards = scrolledRows(box, rows.size(), [&](qsizetype i, QWidget* list) -> QWidget* {
        // The index within the page goes to rowData, which adds the start of the page itself.
        return new ProductMobileCard(rowData(rows[i], int(i)), m_state->selectMode(), m_db, list);
    });
    // The card list is only drawn again.
    PullToRefresh::attach(cards, [this] { render(); });
    column->addWidget(cards, 1);
    if (QWidget* pager = buildPager(box)) {
        pager->setObjectName(QStringLiteral("pager"));
        column->addWidget(pager);
    }
    return box;
}
