/*
 * Runs the purchases register: it reads one page of purchases, draws it as a grid or as cards with
 * a detail panel, and swaps the list for the editor form. What is shown lives in
 * PurchasesScreenState; an action changes that state first and then calls load() when the rows may
 * differ, or render() when only the drawing does. load() takes a ticket, reads through runRead and
 * the ListFrameReader, and hands the result back to the state with that ticket. render() then
 * rebuilds the content from the state, so the widgets it makes are short-lived and hold no state
 * of their own.
 */
#include "features/purchases/purchases_screen.h"

#include "base/domain_exceptions.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/trade/purchase_service.h"
#include "features/purchases/purchase_create_view.h"
#include "features/purchases/purchase_detail_panel.h"
#include "session/app_state.h"
#include "session/permission_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/column_filter_bar.h"
#include "ui/widgets/horizontal_scroll_area.h"
#include "ui/state/list_frame_reader.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/register_view.h"
#include "ui/widgets/searchable_account_dropdown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Domain errors carry their own message for the user; other exceptions go through the general
// conversion.
QString exceptionMessage(const std::exception& error)
{
    if (const auto* domain = dynamic_cast<const DomainException*>(&error))
        return domain->message();
    return exceptionText(error);
}

} // namespace

// The base takes chooseDateRange before env is moved into m_env, and m_rights reads
// m_env.permissions, so m_env has to be initialised ahead of it. In the body the database comes
// first, because the reader and the preferences are built on it, and the state comes before the
// signals that lead to render().
PurchasesScreen::PurchasesScreen(PurchasesEnvironment env, bool form, std::optional<QString> invoiceId, QWidget* parent)
    : InvoiceRegisterScreen(env.chooseDateRange, true, parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
{
    setObjectName(QStringLiteral("purchasesScreen"));
    m_db = registerDatabase(m_env.database);
    // Read on demand: a filter, the order, the page or a save asks again.
    m_reader = std::make_unique<ListFrameReader>(this, m_db, QSet<QString>{}, [] {});
    // The preferences are written without waiting.
    RegisterPrefs prefs = registerPrefs(m_db);
    m_state = std::make_unique<PurchasesScreenState>(form, std::move(invoiceId), std::move(prefs.load), std::move(prefs.save));

    m_pages = std::make_unique<ListFrame>(this, QStringLiteral("purchasesSearch"),
                                              QStringLiteral("🔍 ") + kv::t(QStringLiteral("searchHint")));
    m_search = m_pages->search();
    m_search->setFixedHeight(34);
    connect(m_search, &QLineEdit::textChanged, this, &PurchasesScreen::setSearch);

    // Rights decide which buttons are offered, not which purchases are read, so drawing again is
    // enough.
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, &PurchasesScreen::render);
    // The names serve just the edited markers and the detail panel, so they are fetched again and
    // drawn without a new read.
    if (m_env.userNamesChanged)
        connect(m_env.userNamesChanged, &StateNode::changed, this, [this] {
            m_userNames = m_env.userNames ? m_env.userNames() : QHash<QString, QString>{};
            render();
        });
    // The year view itself may have changed, which affects locks as well as rows, so this takes
    // the full refresh.
    if (m_env.onFiscalYearsChanged)
        m_env.onFiscalYearsChanged(this, [this] { refresh(); });
    // The stored order decides the first page, so it is read before it.
    m_state->loadColumnPrefs();
    // Comes before load(), whose first render already draws the year bar from the fiscal year
    // view.
    refreshLookups();
    // Runs even when the screen opens on the form: render() returns at once then, but the read
    // goes ahead and the list is there when the form closes.
    load();
    if (m_state->form())
        showForm();
}

PurchasesScreen::~PurchasesScreen() = default;

// The outer margin of the list and the form, smaller in a narrow window. render() and
// resizeEvent() both subtract it twice to get the usable width.
int PurchasesScreen::margin() const
{
    return width() < kNarrowWindowBelow ? 12 : 20;
}

// Both sources are optional: without them there are no user names and the year view is a default
// one. The chosen year is passed along, because the view is built for that choice.
void PurchasesScreen::refreshLookups()
{
    m_userNames = m_env.userNames ? m_env.userNames() : QHash<QString, QString>{};
    m_state->setFiscalYearView(m_env.fiscalYearView ? m_env.fiscalYearView(m_state->fiscalYear()) : FiscalYearView{});
}

// With listRead set, the read may run later than this call, so what is passed in has to own its
// values and check that the screen still exists. Without it the read runs before this returns.
void PurchasesScreen::runRead(std::function<void()> read)
{
    if (m_env.listRead)
        m_env.listRead(std::move(read));
    else
        read();
}

// Each call supersedes the one before. If two filters are clicked quickly, the first read's ticket
// is outdated when its answer arrives, and the state refuses it, so an old page cannot overwrite a
// newer one.
void PurchasesScreen::load()
{
    const int ticket = m_state->beginRead();
    // The filter and the page are fixed here and copied into the read, so a change made while it
    // waits does not leak into it.
    const PurchasesListFilter filter = m_state->filter(m_env.tenant());
    const int page = m_state->pageToLoad();
    // Draws once before the read, so the changed filter and the progress show straight away.
    render();
    // Becomes null when the screen is destroyed; the read checks it before it touches any member
    // through this.
    QPointer<PurchasesScreen> alive(this);
    runRead([this, alive, filter, page, ticket] {
        if (!alive)
            return;
        if (!m_db) {
            // The list stays as it was; only the last read asked for reports.
            if (m_state->failRead(ticket)) {
                AppNotify::error(kv::t(QStringLiteral("error")),
                                 AppNotify::withoutExceptionPrefix(QString::fromUtf8(NoActiveDatabaseError().what())));
                render();
            }
            return;
        }
        m_reader->load(
            filter, page, loadPurchasesFramePage,
            [this, ticket](PurchasesFramePage read) {
                // The page and the vendors come from the same read and are taken together, so the
                // rows and the vendor filter agree. A refused result is dropped without drawing.
                if (m_state->finishRead(ticket, std::move(read.page), std::move(read.vendors)))
                    afterRead();
            },
            [this, ticket](const QString& error) {
                // An outdated read fails silently: its error concerns a list nobody is waiting for
                // any more.
                if (!m_state->failRead(ticket))
                    return;
                AppNotify::error(kv::t(QStringLiteral("error")), AppNotify::withoutExceptionPrefix(error));
                render();
            });
    });
}

void PurchasesScreen::afterRead()
{
    render();
    // The purchase the route named opens in the panel after the first read.
    const std::optional<QString> pending = m_state->takePendingInvoiceId();
    if (!pending || !m_db)
        return;
    std::optional<PurchaseInvoice> invoice;
    try {
        // Looked up by id rather than among the rows, since the purchase may lie on another page
        // or be left out by the filters.
        invoice = loadPurchaseById(*m_db, m_env.tenant(), *pending);
    } catch (const std::exception&) {
        // A failed lookup leaves the list without a panel and shows no message, as does an id that
        // matches no purchase.
        return;
    }
    if (invoice)
        openDetail(*invoice);
}

// The lookups come first because load() draws with them. The toolbar's refresh button calls load()
// alone and keeps the lookups as they are.
void PurchasesScreen::refresh()
{
    refreshLookups();
    load();
}

void PurchasesScreen::resizeEvent(QResizeEvent* event)
{
    // The widget already has its new size during a resize event, so margin() below answers for the
    // new width. A window 1000 wide with margins of 20 leaves 960 to compare with kWideFrom.
    QWidget::resizeEvent(event);
    // The header wraps by itself: the list is drawn again only when the grid gives way to the
    // cards or the margins change (see the sales register).
    const int width = std::max(0, event->size().width() - 2 * margin());
    const bool narrowWindow = event->size().width() < kNarrowWindowBelow;
    // m_wide and m_narrowWindow describe the last drawn layout and are set by render(). While the
    // form is open render() leaves them alone, and they catch up when the list is drawn again.
    if ((width >= kWideFrom) != m_wide || narrowWindow != m_narrowWindow)
        render();
}

// The status is part of the SQL filter and changes both counts, so the rows at hand cannot simply
// be narrowed.
void PurchasesScreen::setStatus(const std::optional<QString>& status)
{
    m_state->setStatus(status);
    load();
}

void PurchasesScreen::openEdit(const PurchaseInvoice& invoice)
{
    // The permission check is handed over as a function, so the state decides whether and when to
    // ask it. The form opens only when the state agrees.
    if (m_state->openEdit(invoice, [this] { return m_rights.guard(PermAction::edit); }))
        showForm();
}

void PurchasesScreen::openDetail(const PurchaseInvoice& invoice)
{
    m_state->select(invoice);
    // Shows the panel at once, before its lines have been read.
    render();
    QPointer<PurchasesScreen> alive(this);
    // The read holds its own share of the database and a copy of the id, so neither depends on
    // what is selected by the time it runs.
    runRead([this, alive, db = m_db, id = invoice.id] {
        if (!alive || !db)
            return;
        std::vector<PurchaseInvoiceItem> items;
        try {
            items = loadPurchaseItems(*db, id);
        } catch (const std::exception& error) {
            // After an error the items stay empty and are still handed over below, so the panel
            // stops waiting for them.
            AppNotify::error(kv::t(QStringLiteral("error")), AppNotify::withoutExceptionPrefix(exceptionMessage(error)));
        }
        // The id goes along so the state can turn away lines that belong to a purchase no longer
        // selected, as when a second one is opened before the first one's lines arrive.
        if (alive && m_state->setDetailItems(id, std::move(items)))
            render();
    });
}

void PurchasesScreen::closeDetail()
{
    m_state->clearSelection();
    render();
}

// Does nothing when the environment offers no printing. A failure while opening the preview
// becomes a notification and does not leave this method.
void PurchasesScreen::printInvoice(const PurchaseInvoice& invoice)
{
    if (!m_env.printInvoice)
        return;
    try {
        m_env.printInvoice(this, invoice, m_state->vendorName(invoice.supplierId));
    } catch (const std::exception& error) {
        AppNotify::error(kv::t(QStringLiteral("couldNotOpenPrintPreview")),
                         AppNotify::withoutExceptionPrefix(exceptionMessage(error)));
    }
}

void PurchasesScreen::deleteInvoice(const PurchaseInvoice& invoice)
{
    // A closed year's purchase is quietly left alone: its period is locked.
    if (m_state->fiscalYearView().isDateLocked(invoice.invoiceDate))
        return;
    const QString title = kv::t(QStringLiteral("deleteInvoice"));
    const QString message = kv::t(QStringLiteral("deleteInvoiceConfirm"),
                                  {{QStringLiteral("invoiceNumber"), printableInvoiceNumber(invoice.invoiceNumber)}});
    QPointer<PurchasesScreen> alive(this);
    // Without a confirmation dialog nothing is deleted. alive is tested last because the screen
    // may have been closed while the question was open; past this point members are used again.
    if (!m_env.confirmDelete || !m_env.confirmDelete(this, title, message, m_rights.deleteGuard()) || !alive)
        return;
    try {
        // Thrown inside the try, so a missing database is reported in the same way as a failed
        // delete.
        if (!m_db)
            throw NoActiveDatabaseError();
        const PurchasesEnvironment& env = m_env;
        deletePurchaseInvoice(*m_db, invoice, m_env.tenant(), [&env] { return env.now(); });
    } catch (const std::exception& error) {
        // Rolled back: the list and the selection stay, nothing is pushed.
        if (alive)
            AppNotify::error(AppNotify::withoutExceptionPrefix(exceptionMessage(error)));
        return;
    }
    // Reached only after a successful delete. The state learns of it before load(), so the new
    // read and its first drawing no longer start from the deleted purchase.
    m_env.push();
    m_state->deleted(invoice.id);
    load();
}

// Brings the visible page in line with m_state->form(), in both directions: call it after the
// state has switched, whether the form opens or closes.
void PurchasesScreen::showForm()
{
    if (!m_state->form()) {
        // The editor is a child of the form page, so its pointer is cleared before that page gives
        // way to the list.
        if (m_pages->hasFormPage())
            m_editor = nullptr;
        m_pages->showList();
        // Needed on the way back: render() did nothing while the form was open, so changes made
        // meanwhile have not been drawn yet.
        render();
        return;
    }
    QVBoxLayout* layout = m_pages->newFormPage(
        QStringLiteral("purchasesFormPage"),
        kv::t(m_state->editing() ? QStringLiteral("editPurchase") : QStringLiteral("newPurchase")), [this] { closeForm(); });
    auto* body = new QVBoxLayout;
    const int m = margin();
    body->setContentsMargins(m, m, m, m);
    // A save triggers load(), so the list picks up the new or changed purchase.
    m_editor
        = new PurchaseCreateView(m_env, m_state->editing(), editorClosed(), editorSaved([this] { load(); }), m_pages->formPage());
    body->addWidget(m_editor, 1);
    layout->addLayout(body, 1);
    m_pages->showFormPage();
}

// The position counts from 0 through the whole filtered list, not the page. The third row of a
// page starting at 50 has position 52 and shows number 53, and the row backgrounds carry on from
// one page to the next.
PurchaseRowData PurchasesScreen::rowData(const PurchaseInvoice& invoice, int position) const
{
    const ThemeColors colors = ThemeColors::of(this);
    PurchaseRowData data;
    data.invoice = invoice;
    data.rowNumber = position + 1;
    data.vendorName = m_state->vendorName(invoice.supplierId);
    data.selected = m_state->isSelected(invoice);
    data.background = registerRowBackground(data.selected, position, colors);
    data.editedBy = PurchasesScreenState::editedByName(invoice, m_userNames);
    // The method changes nothing itself, but the callbacks it hands out act on the screen later
    // and need it non-const.
    auto* self = const_cast<PurchasesScreen*>(this);
    // The callbacks copy the purchase, because the slice it came from is replaced by the next
    // read.
    data.onView = [self, invoice] { self->openDetail(invoice); };
    data.onPrint = [self, invoice] { self->printInvoice(invoice); };
    // The state weighs the right against the rest, such as a closed year. An unset callback is
    // what makes the row or card leave the action out.
    if (m_state->offersEdit(m_rights.can(PermAction::edit)))
        data.onEdit = [self, invoice] { self->openEdit(invoice); };
    if (m_state->offersDelete(m_rights.can(PermAction::delete_)))
        data.onDelete = [self, invoice] { self->deleteInvoice(invoice); };
    return data;
}

void PurchasesScreen::render()
{
    // The list is not drawn behind the form; showForm() draws it on the way back.
    if (m_state->form())
        return;
    const int m = margin();
    m_pages->listLayout()->setContentsMargins(m, m, m, m);
    const int width = std::max(0, this->width() - 2 * m);
    // Set before the toolbar and the card are built, since both read m_wide: one for the new
    // button's label, the other to choose grid or cards.
    m_wide = width >= kWideFrom;
    m_narrowWindow = this->width() < kNarrowWindowBelow;
    QVBoxLayout* layout = m_pages->beginContent(QStringLiteral("purchasesContent"));
    QWidget* content = layout->parentWidget();
    layout->addWidget(registerYearBar(
        m_state->fiscalYearView(), m_state->fiscalYear(),
        [this](const std::optional<FiscalYear>& year) { chooseFiscalYear(year); }, content));
    layout->addWidget(buildToolbar(content));
    layout->addWidget(buildListCard(content), 1);
    m_pages->endContent();
}

QWidget* PurchasesScreen::newButton(const QString& labelKey, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("+  ") + kv::t(labelKey), parent);
    button->setObjectName(QStringLiteral("newPurchaseButton"));
    button->setFixedHeight(34);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px; "
                                         "font-weight: bold; padding: 0 14px; }")
                              .arg(kPurchaseSuccess.name()));
    connect(button, &QPushButton::clicked, this, [this] { openNew(); });
    return button;
}

QList<QWidget*> PurchasesScreen::filterChips(QWidget* parent)
{
    QList<QWidget*> chips;
    // The date button and its clear button share one box and count as a single chip, so the header
    // cannot wrap between them.
    auto* range = new QWidget(parent);
    auto* rangeRow = new QHBoxLayout(range);
    rangeRow->setContentsMargins(0, 0, 0, 0);
    rangeRow->setSpacing(8);
    auto* date = new PurchaseDateButton(
        m_state->rangeLabel(), m_state->hasRange(), [this] { chooseDateRange(); }, range);
    date->setObjectName(QStringLiteral("dateButton"));
    rangeRow->addWidget(date);
    if (m_state->hasRange())
        rangeRow->addWidget(registerClearRangeButton(
            QStringLiteral("✕"), [this] { setRange(std::nullopt, std::nullopt); }, range));
    chips.append(range);
    // "all" stands for no status. The comparison with status() is between optionals, so that chip
    // is the chosen one exactly when no status is set.
    const std::pair<const char*, std::optional<QString>> statuses[] = {{"all", std::nullopt},
                                                                       {"paid", QStringLiteral("paid")},
                                                                       {"unpaid", QStringLiteral("unpaid")},
                                                                       {"partial", QStringLiteral("partial")}};
    for (const auto& [key, value] : statuses) {
        auto* chip = new PurchaseFilterChip(
            kv::t(QString::fromLatin1(key)), m_state->status() == value, [this, value] { setStatus(value); }, parent);
        chip->setObjectName(QStringLiteral("statusChip_") + QString::fromLatin1(key));
        chips.append(chip);
    }
    return chips;
}

QWidget* PurchasesScreen::vendorFilterField(QWidget* parent)
{
    const RegisterPartyFilter look{QStringLiteral("vendorFilter"),
                                   kv::t(QStringLiteral("filterByVendor"), QStringLiteral("Filter by vendor")),
                                   kv::t(QStringLiteral("allVendors"), QStringLiteral("All Vendors")), kPurchaseSuccess};
    QList<PickableAccount> entries;
    for (const Account& vendor : m_state->vendorAccounts())
        entries.append(PickableAccount{vendor.id, vendor.name, vendor.phone, vendor.type});
    // An empty optional means every vendor, the same as in the read's filter.
    return registerPartyFilter(
        look, std::move(entries), m_state->vendorFilter(), [this](std::optional<QString> id) { setVendorFilter(id); }, parent);
}

QWidget* PurchasesScreen::buildToolbar(QWidget* parent)
{
    ListFrameHeader parts;
    parts.name = QStringLiteral("purchasesToolbar");
    parts.title = kv::t(QStringLiteral("purchases"));
    parts.titleName = QStringLiteral("purchasesTitle");
    // Counts what the date and status filters leave, so a search does not change it. With 120
    // purchases read and 8 matching the search, the title says 120 and the grid's footer 8.
    parts.count = m_state->result().readCount;
    parts.countName = QStringLiteral("titleCount");
    parts.countMuted = true;
    parts.chips = filterChips(parent);
    parts.filters.append(vendorFilterField(parent));
    auto* reload = new QToolButton(parent);
    reload->setObjectName(QStringLiteral("refreshButton"));
    reload->setFixedSize(34, 34);
    reload->setText(QStringLiteral("⟳"));
    reload->setToolTip(kv::t(QStringLiteral("refresh")));
    connect(reload, &QToolButton::clicked, this, [this] { load(); });
    parts.actions.append(reload);
    if (m_state->offersNew(m_rights.can(PermAction::add)))
        parts.actions.append(newButton(m_wide ? QStringLiteral("newPurchase") : QStringLiteral("new"), parent));
    auto* columns = new ColumnFilterBar(
        PurchasesScreenState::columns(), m_state->hiddenCols(), [this](const QString& column) { toggleColumn(column); }, {},
        parent);
    columns->setObjectName(QStringLiteral("columnFilter"));
    parts.actions.append(columns);
    return m_pages->header(parts, parent);
}

QWidget* PurchasesScreen::buildListCard(QWidget* parent)
{
    const ThemeColors colors = ThemeColors::of(this);
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("purchasesCard"));
    card->setStyleSheet(QStringLiteral("#purchasesCard { border: 1px solid %1; border-radius: 8px; background: %2; }")
                            .arg(colors.border.name(), colors.surface.name()));
    auto* layout = new QVBoxLayout(card);
    // One pixel on each side keeps the children from covering the card's border.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(registerListHeading(
        m_state->result().readCount, QStringLiteral("headerCount"), m_state->sortAsc(), [this] { toggleSort(); },
        QMargins(12, 8, 12, 8), card));

    // The selected purchase's panel: beside the grid, or in place of the cards.
    QWidget* panel = m_state->selected() ? buildDetailPanel(card) : nullptr;
    if (panel && m_wide)
        panel->setStyleSheet(QStringLiteral("#purchaseDetailPanel { border-left: 1px solid %1; }").arg(colors.border.name()));
    // Three cases: a wide screen shows the grid, with the panel beside it if a purchase is
    // selected; a narrow one shows either the panel alone or the cards.
    QWidget* rows = m_wide ? buildGrid(card) : panel ? nullptr : buildMobileList(card);
    ListFrame::placeBody(layout, rows, panel, m_wide, 360, 0);
    return card;
}

QWidget* PurchasesScreen::emptyState(QWidget* parent)
{
    const QString muted = QStringLiteral("color: %1;").arg(ThemeColors::of(this).muted.name());
    return registerEmptyState(QStringLiteral("🛒"), muted + themedSheet(QStringLiteral(" font-size: @fontGlyph;")),
                              kv::t(QStringLiteral("noPurchaseInvoicesFound")), muted, parent);
}

QWidget* PurchasesScreen::buildGrid(QWidget* parent)
{
    const ThemeColors colors = ThemeColors::of(this);
    auto* grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("purchasesGrid"));
    auto* layout = new QVBoxLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* headerLine = new QHBoxLayout;
    // The header leaves the room of the rows' scroll bar, on its side in either direction.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // With a scroll bar 16 wide, the right margin is 16 in a left-to-right layout and the left one
    // in a right-to-left layout.
    headerLine->setContentsMargins(rtl ? bar : 0, 0, rtl ? 0 : bar, 0);
    headerLine->setSpacing(0);
    headerLine->addWidget(new PurchaseHeaderRow(m_state->hiddenCols(), grid));
    layout->addLayout(headerLine);
    const PageSlice<PurchaseInvoice>& slice = m_state->result().slice;
    // Tested before the empty case, otherwise a running first read would claim that no purchases
    // were found.
    if (m_state->loading()) {
        auto* spinner = new QProgressBar(grid);
        spinner->setObjectName(QStringLiteral("listLoading"));
        // An empty range turns the bar into a busy indicator, as the length of the read is not
        // known.
        spinner->setRange(0, 0);
        spinner->setMaximumSize(60, 8);
        layout->addStretch();
        layout->addWidget(spinner, 0, Qt::AlignCenter);
        layout->addStretch();
    } else if (slice.rows.isEmpty()) {
        layout->addWidget(emptyState(grid), 1);
    } else {
        // The header leaves the scroll bar's room, so the columns line up.
        const auto [scroll, rows, rowLayout] = registerRowsScroll(grid, 0, true);
        for (int i = 0; i < slice.rows.size(); ++i)
            rowLayout->addWidget(new PurchaseDataRow(rowData(slice.rows[i], slice.start + i), m_state->hiddenCols(), m_db, rows));
        rowLayout->addStretch();
        scroll->setWidget(rows);
        layout->addWidget(scroll, 1);
        // There may be no pager, so the result is tested before it is added.
        if (ListPager* pager = ListFrame::pager(
                slice, [this](int page) { goToPage(page); }, grid))
            layout->addWidget(pager);
    }
    // Added in all three cases above. It counts the purchases left by every filter, not the rows
    // on this page.
    layout->addWidget(
        registerFooter(kv::t(QStringLiteral("totalRecordsCount"), {{QStringLiteral("count"), QString::number(slice.total)}}),
                       colors.muted, grid));
    return grid;
}

QWidget* PurchasesScreen::buildMobileList(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("purchasesCards"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const PageSlice<PurchaseInvoice>& slice = m_state->result().slice;
    // No progress of its own: before the first read it shows the empty state.
    if (slice.rows.isEmpty()) {
        layout->addWidget(emptyState(box), 1);
        return box;
    }
    const auto [scroll, cards, cardLayout] = registerRowsScroll(box, 0, false);
    // The same position sum as in the grid, so a purchase keeps its place when the window changes
    // width.
    for (int i = 0; i < slice.rows.size(); ++i)
        cardLayout->addWidget(new PurchaseMobileCard(rowData(slice.rows[i], slice.start + i), cards));
    cardLayout->addStretch();
    scroll->setWidget(cards);
    layout->addWidget(scroll, 1);
    if (ListPager* pager = ListFrame::pager(
            slice, [this](int page) { goToPage(page); }, box))
        layout->addWidget(pager);
    return box;
}

QWidget* PurchasesScreen::buildDetailPanel(QWidget* parent)
{
    // The caller has to make sure that a purchase is selected. The copy also serves the print
    // callback, which goes on printing this purchase even if the selection moves.
    const PurchaseInvoice invoice = *m_state->selected();
    PurchaseDetailPanel::Data data;
    data.invoice = invoice;
    data.vendorName = m_state->vendorName(invoice.supplierId);
    data.items = m_state->detailItems();
    // Tells the panel that the lines are still on their way, so an empty list is not taken for a
    // purchase without lines.
    data.itemsLoading = m_state->detailLoading();
    data.editedBy = PurchasesScreenState::editedByName(invoice, m_userNames);
    data.print = [this, invoice] { printInvoice(invoice); };
    data.close = [this] { closeDetail(); };
    return new PurchaseDetailPanel(std::move(data), parent);
}
