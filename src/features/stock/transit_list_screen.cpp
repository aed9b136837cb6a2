/*
 * Shows saved transits as a searchable, paged list of expandable tiles and lets a permitted user
 * void one. TransitListState holds the query, page and data; each change it reports makes render
 * rebuild the body from its current page. Search text, page choices and voids go the other way,
 * from the widgets into the state. Because a rebuild discards the widgets it replaces, the set of
 * open tiles is kept in the screen, and calls that could rebuild the list from within a callback
 * are put off to the event loop.
 */
#include "features/stock/transit_list_screen.h"

#include "base/localization/translate.h"
#include "domain/reports/report_format.h"
#include "domain/stock/inventory_rules.h"
#include "features/stock/stock_ui_parts.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/pull_to_refresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The amount has two decimals and no digit grouping: 1234.5 with the symbol "$" gives "$ 1234.50".
QString moneyText(const QString& symbol, double amount)
{
    return symbol + QLatin1Char(' ') + QString::number(amount, 'f', 2);
}

// The event loop's timer behind the search pause.
class TimerPause : public SearchPause {
public:
    explicit TimerPause(QObject* owner)
    {
        // The timer is a child of owner, not of this object, so the two can end in either order.
        // The timeout handler uses this, which is why TransitListState cancels the pause in its
        // destructor: a stopped timer can no longer call into it.
        m_timer = new QTimer(owner);
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, owner, [this] {
            if (m_fire)
                m_fire();
        });
    }
    void start(int milliseconds, std::function<void()> fire) override
    {
        // Starting again replaces the callback and restarts the single-shot timer, so a burst of
        // calls ends in one call, with the last callback, once the full interval has passed
        // undisturbed.
        m_fire = std::move(fire);
        m_timer->start(milliseconds);
    }
    void cancel() override
    {
        // The QPointer is empty if owner has already deleted its children, the timer among them.
        if (m_timer)
            m_timer->stop();
        m_fire = nullptr;
    }

private:
    QPointer<QTimer> m_timer;
    std::function<void()> m_fire;
};

} // namespace

// The whole tile is built at once, details included, from a row that is read only here; opening
// and closing merely changes visibility. Fresh data therefore needs a new tile, which is how
// render uses it.
TransitTile::TransitTile(const TransitListRow& row, const QString& currencySymbol, const QHash<QString, QString>& unitNames,
                         bool canVoid, bool voidEnabled, std::function<void()> onVoid, QWidget* parent)
    : QFrame(parent)
    , m_id(row.transit.id)
{
    setObjectName(QStringLiteral("transitTile"));
    setCursor(Qt::PointingHandCursor);
    const ThemeColors colors = ThemeColors::of(parent);
    setStyleSheet(QStringLiteral("QFrame#transitTile { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(colors.surface.name(), colors.border.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    head->addWidget(plainLabel(QStringLiteral("🚚"), this, 16), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* number = plainLabel(row.transit.transitNumber, this, 12, true);
    number->setObjectName(QStringLiteral("transitNumber"));
    texts->addWidget(number);
    const QString muted = colors.muted.name();
    // The invoice and vendor lines are left out when there is nothing to list, so no label stands
    // there without a value.
    if (!row.invoiceNumbers.isEmpty()) {
        auto* invoices
            = plainLabel(tr_("purchaseInvoice") + QStringLiteral(": ") + joinCapped(row.invoiceNumbers), this, 9, false, muted);
        invoices->setObjectName(QStringLiteral("transitInvoices"));
        texts->addWidget(invoices);
    }
    if (!row.supplierNames.isEmpty()) {
        auto* vendors = plainLabel(tr_("vendor") + QStringLiteral(": ") + joinCapped(row.supplierNames), this, 9, false, muted);
        vendors->setObjectName(QStringLiteral("transitVendors"));
        texts->addWidget(vendors);
    }
    auto* dated = plainLabel(fmtDate(row.transit.transitDate) + QStringLiteral(" · ") + QString::number(row.lines.size())
                                 + QLatin1Char(' ') + tr_("items"),
                             this, 9, false, muted);
    dated->setObjectName(QStringLiteral("transitDateLine"));
    texts->addWidget(dated);
    head->addLayout(texts, 1);
    auto* figures = new QWidget(this);
    figures->setMaximumWidth(130);
    auto* figureColumn = new QVBoxLayout(figures);
    figureColumn->setContentsMargins(0, 0, 0, 0);
    auto* amount = plainLabel(moneyText(currencySymbol, row.transit.totalTransitAmount), figures, 11, true);
    amount->setObjectName(QStringLiteral("transitAmount"));
    amount->setAlignment(Qt::AlignRight);
    figureColumn->addWidget(amount);
    // This total adds up the lines after receivedUnitOne has converted each one, so it can differ
    // from the sum of the base quantities.
    auto* received
        = plainLabel(tr_("recivedQty") + QStringLiteral(": ") + formatUnitQty(receivedUnitOne(row)), figures, 9, false, muted);
    received->setObjectName(QStringLiteral("transitReceivedTotal"));
    received->setAlignment(Qt::AlignRight);
    figureColumn->addWidget(received);
    head->addWidget(figures, 0, Qt::AlignTop);
    column->addLayout(head);

    m_details = new QWidget(this);
    m_details->setObjectName(QStringLiteral("transitDetails"));
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(28, 4, 0, 0);
    if (!row.lines.empty()) {
        // The header and the lines both go through addLine, and the shared 4:2:2 stretch is what
        // keeps their columns in line: about half the width for the item and a quarter each for
        // quantity and cost.
        const auto addLine = [&](QWidget* item, QWidget* qty, QWidget* cost) {
            auto* line = new QHBoxLayout;
            line->addWidget(item, 4);
            line->addWidget(qty, 2);
            line->addWidget(cost, 2);
            details->addLayout(line);
        };
        const auto header = [&](const char* key, bool right) {
            auto* cell = plainLabel(tr_(key), m_details, 9, true, muted);
            if (right)
                cell->setAlignment(Qt::AlignRight);
            return cell;
        };
        addLine(header("item", false), header("recivedQty", true), header("realCost", true));
        for (const TransitLine& line : row.lines) {
            auto* item = new QWidget(m_details);
            auto* itemColumn = new QVBoxLayout(item);
            itemColumn->setContentsMargins(0, 0, 0, 0);
            itemColumn->setSpacing(0);
            itemColumn->addWidget(plainLabel(line.item.nameEn, item, 10));
            if (line.invoiceNumber)
                itemColumn->addWidget(plainLabel(*line.invoiceNumber, item, 8, false, muted));
            auto* qty = plainLabel(transitLineQtyText(line, unitNames), m_details, 10);
            qty->setObjectName(QStringLiteral("transitLineQty"));
            qty->setAlignment(Qt::AlignRight);
            auto* cost = plainLabel(moneyText(currencySymbol, transitLineUnitOneCost(line)), m_details, 10);
            cost->setObjectName(QStringLiteral("transitLineCost"));
            cost->setAlignment(Qt::AlignRight);
            addLine(item, qty, cost);
        }
    }
    // Without the right to void there is no button at all, and voidButton() returns null. With the
    // right but voidEnabled false, the button is present but greyed out.
    if (canVoid) {
        m_void = new QPushButton(QStringLiteral("↶ ") + tr_("voidTransit"), m_details);
        m_void->setObjectName(QStringLiteral("voidTransitButton"));
        m_void->setEnabled(voidEnabled);
        m_void->setStyleSheet(
            themedSheet(QStringLiteral("QPushButton { color: @danger; border: 1px solid @danger; border-radius: 4px; "
                                       "padding: 4px 10px; background: transparent; } QPushButton:disabled { color: @red300; "
                                       "border-color: @red300; }")));
        connect(m_void, &QPushButton::clicked, this, [onVoid = std::move(onVoid)] {
            if (onVoid)
                onVoid();
        });
        details->addWidget(m_void, 0, Qt::AlignRight);
    }
    // Hidden explicitly, because a child that was never hidden would appear together with the
    // tile. This matches m_open, which starts as false.
    m_details->setVisible(false);
    column->addWidget(m_details);
}

void TransitTile::setOpen(bool open)
{
    m_open = open;
    if (m_details)
        m_details->setVisible(open);
}

void TransitTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button toggles. A click on the enabled void button is consumed by that button
    // and does not reach this handler, so it does not close the tile.
    if (event->button() == Qt::LeftButton)
        setOpen(!m_open);
    QFrame::mouseReleaseEvent(event);
}

TransitListScreen::TransitListScreen(StockEnvironment env, std::unique_ptr<SearchPause> pause, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, TransitListState::kModule)
{
    setObjectName(QStringLiteral("transitListScreen"));
    // Callers may supply their own pause, for instance one that fires without waiting; otherwise
    // the event loop's timer is used, owned by this widget.
    if (!pause)
        pause = std::make_unique<TimerPause>(this);
    m_state = std::make_unique<TransitListState>(m_env, std::move(pause));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 16);
    root->setSpacing(10);
    DepotTextField::Options options;
    options.hint = tr_("searchTransitsHint");
    options.onChanged = [this](const QString& text) { m_state->onSearchChanged(text); };
    m_search = new DepotTextField(options, this);
    m_search->setObjectName(QStringLiteral("transitSearch"));
    root->addWidget(m_search);
    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_body, 1);

    // The callback is set before start() so that a page delivered during start() is not missed.
    // The render() that follows draws the loading text if no page has come yet.
    m_state->setOnChange([this] { render(); });
    m_state->start();
    render();
}

TransitListScreen::~TransitListScreen()
{
    // Detaches the callback before the members and child widgets go, so nothing the state reports
    // during teardown can call render() on a half-destroyed screen.
    m_state->setOnChange({});
}

TransitTile* TransitListScreen::tileOf(const QString& transitId) const
{
    // Two tiles can carry the same id for a while, since render hides the old one and leaves its
    // deletion to the event loop. The visible one is preferred; the second pass covers a screen
    // that is not shown, where isVisible() is false for every tile.
    for (TransitTile* tile : findChildren<TransitTile*>())
        if (tile->transitId() == transitId && tile->isVisible())
            return tile;
    for (TransitTile* tile : findChildren<TransitTile*>())
        if (tile->transitId() == transitId)
            return tile;
    return nullptr;
}

void TransitListScreen::render()
{
    if (!m_bodyLayout)
        return;
    // Tiles opened by the user stay open when the feed brings a fresh page.
    for (TransitTile* tile : findChildren<TransitTile*>()) {
        // Only ids that have a tile right now are updated. One opened on the first page keeps its
        // entry while the second page is shown, and opens again when the user returns.
        if (tile->isOpen())
            m_openTiles.insert(tile->transitId());
        else
            m_openTiles.remove(tile->transitId());
    }
    while (QLayoutItem* item = m_bodyLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // takeAt gives up the layout item but not its widget, so each is disposed of
            // separately. The widget is hidden at once and deleted later because render can run
            // inside a click on one of these tiles: confirmVoid calls voidTransit, which reports a
            // change before it returns, and immediate deletion would destroy the button whose
            // handler is still running.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const ThemeColors colors = ThemeColors::of(this);
    const auto& current = m_state->current();
    // No page yet is a different case from a page with zero records, which gets its own text
    // further down.
    if (!current) {
        auto* loading = plainLabel(tr_("loading"), m_body, 11, false, colors.muted.name());
        loading->setObjectName(QStringLiteral("transitListLoading"));
        loading->setAlignment(Qt::AlignCenter);
        m_bodyLayout->addWidget(loading, 1);
        return;
    }
    // The page turned out to lie past the end, for example after its last receipt was voided. The
    // move waits for the event loop because goToPage cancels the feed, whose callback may be the
    // one running this render. m_settleScheduled keeps repeated renders from queueing the move
    // twice.
    if (const auto target = m_state->pastEndPage(); target && !m_settleScheduled) {
        m_settleScheduled = true;
        QPointer<TransitListScreen> alive(this);
        QTimer::singleShot(0, this, [this, alive, page = *target] {
            if (!alive)
                return;
            // Cleared before goToPage, so that a render caused by the move can schedule another
            // one if that page is past the end too.
            m_settleScheduled = false;
            m_state->goToPage(page);
        });
    }
    if (current->total <= 0) {
        auto* empty = new QWidget(m_body);
        auto* column = new QVBoxLayout(empty);
        column->addStretch();
        auto* icon = plainLabel(QStringLiteral("🚚"), empty, 28, false, colors.muted.name());
        icon->setAlignment(Qt::AlignCenter);
        column->addWidget(icon);
        // An empty list without a query means nothing has been saved; with a query it means that
        // nothing matched.
        auto* text = plainLabel(m_state->query().isEmpty() ? tr_("noTransitsYet") : tr_("noResults"), empty, 12, false,
                                colors.muted.name());
        text->setObjectName(QStringLiteral("transitListEmpty"));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        column->addStretch();
        m_bodyLayout->addWidget(empty, 1);
        return;
    }
    auto* total = plainLabel(tr_("totalRecordsLabel") + QStringLiteral(": ") + QString::number(current->total), m_body, 10, false,
                             colors.muted.name());
    total->setObjectName(QStringLiteral("transitListTotal"));
    m_bodyLayout->addWidget(total);
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("transitListScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* tiles = new QVBoxLayout(list);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(8);
    // Voiding hangs on the delete right, read at each render. While a void is running the tiles
    // are rebuilt with their buttons disabled.
    const bool canVoid = m_rights.can(PermAction::delete_);
    const QString symbol = m_env.symbol();
    for (const TransitListRow& row : current->rows) {
        const QString id = row.transit.id;
        auto* tile = new TransitTile(
            row, symbol, m_state->unitNames(), canVoid, !m_state->voiding(), [this, id] { confirmVoid(id); }, list);
        tile->setOpen(m_openTiles.contains(id));
        tiles->addWidget(tile);
    }
    // The trailing stretch takes up the spare height, so a few tiles stay at the top instead of
    // spreading out.
    tiles->addStretch();
    scroll->setWidget(list);
    PullToRefresh::attach(scroll, [this] { m_state->refreshAll(); });
    m_bodyLayout->addWidget(scroll, 1);
    if (current->total > PageSlice<int>::kPageSize) {
        const int pageCount = m_state->pageCount();
        // The page is clamped because it may still be past the end until the deferred move runs:
        // page index 2 with pageCount 2 is shown as index 1.
        auto* pager = new ListPager(
            std::clamp(m_state->page(), 0, pageCount - 1), pageCount, current->total,
            [this](int page) { QTimer::singleShot(0, this, [this, page] { m_state->goToPage(page); }); }, m_body);
        pager->setObjectName(QStringLiteral("transitListPager"));
        m_bodyLayout->addWidget(pager);
    }
}

void TransitListScreen::confirmVoid(const QString& transitId)
{
    if (m_state->voiding())
        return;
    // The confirmation is modal and runs its own event loop, in which this screen may be
    // destroyed. alive is therefore tested after the dialog and again after voidTransit, before
    // any member is used.
    QPointer<TransitListScreen> alive(this);
    if (!confirmDeleteAction(this, tr_("voidTransitConfirm"), tr_("voidTransit"), m_rights.deleteGuard(),
                             ConfirmDeleteLabels{tr_("voidTransit"), std::nullopt}))
        return;
    if (!alive)
        return;
    const TransitListState::VoidOutcome outcome = m_state->voidTransit(transitId);
    if (!alive)
        return;
    // A busy outcome shows no message, since nothing was attempted; only a finished void or a
    // failure is reported.
    if (outcome.kind == TransitListState::VoidOutcome::Kind::voided)
        AppNotify::success(tr_("transitVoided"));
    else if (outcome.kind == TransitListState::VoidOutcome::Kind::failed)
        AppNotify::error(tr_("voidFailed"), AppNotify::withoutExceptionPrefix(outcome.error));
}
