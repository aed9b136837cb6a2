/*
 * Runs the sales list: it owns the state, asks for pages and counts, and draws the toolbar,
 * statistics, grid or cards and the selected invoice's panel from what came back. A change that
 * affects which rows or figures are shown goes through applyChange(), which reads and then draws;
 * a change of selection, ticks or width goes straight to render(). The environment's callbacks
 * supply lookups and actions, and most may be left empty. refreshLookups() copies their answers
 * into the state and into m_lookups, so it has to run before the drawing that should show them.
 * While the form is open render() does nothing, and showForm() draws the list again on closing.
 */
#include "features/sales/sales_screen.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/sales/sale_create_screen.h"
#include "features/sales/sales_detail_panel.h"
#include "session/permission_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/column_filter_bar.h"
#include "ui/widgets/horizontal_scroll_area.h"
#include "ui/state/list_frame_reader.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/pull_to_refresh.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/register_view.h"
#include "ui/widgets/searchable_account_dropdown.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The base reads env.chooseDateRange before env is moved into m_env. Members are initialised in
// the order of their declaration, so m_env has to be declared ahead of m_rights, which reads its
// permissions.
SalesScreen::SalesScreen(SalesEnvironment env, bool form, QWidget* parent)
    : InvoiceRegisterScreen(env.chooseDateRange, false, parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
{
    setObjectName(QStringLiteral("salesScreen"));
    // The database may be null. No reader is made then, applyChange() only draws and exportCsv()
    // returns nothing.
    m_db = registerDatabase(m_env.database);
    RegisterPrefs prefs = registerPrefs(m_db);
    m_state = std::make_unique<SalesScreenState>(form, std::move(prefs.load), std::move(prefs.save));

    m_pages = std::make_unique<ListFrame>(this, QStringLiteral("salesSearch"),
                                              QStringLiteral("🔍 ") + kv::t(QStringLiteral("searchInvoice")));
    m_pages->listLayout()->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_search = m_pages->search();
    // Each change of the search text goes to setSearch().
    connect(m_search, &QLineEdit::textChanged, this, &SalesScreen::setSearch);

    // A change of rights only alters which buttons are offered, so drawing again is enough. A
    // change in one of the register nodes may alter names or currencies and goes through
    // refresh(), which fetches the lookups and the list anew.
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, &SalesScreen::render);
    for (StateNode* node : m_env.registerNodes)
        if (node)
            connect(node, &StateNode::changed, this, &SalesScreen::refresh);
    if (m_env.onFiscalYearsChanged)
        m_env.onFiscalYearsChanged(this, [this] { refresh(); });
    // The lookups come before the first applyChange(), so that the first filter, divisor and
    // drawing already rest on the currencies, base symbol and fiscal year.
    refreshLookups();
    // A changed invoice can alter the counts while year, status, divisor and day stay the same.
    // The callback therefore marks them stale, as comparing countsKey() would not notice.
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(this, m_db, QSet<QString>{QStringLiteral("sales_invoices")}, [this] {
            m_countsStale = true;
            applyChange();
        });
    applyChange();
    // A screen opened straight into the form still starts its list read above, so the rows can be
    // there when the form closes.
    if (m_state->form())
        showForm();
}

// Defined here, where the headers above make the types held by the unique_ptr members complete.
SalesScreen::~SalesScreen() = default;

bool SalesScreen::canAdd() const
{
    return m_rights.can(PermAction::add);
}

// Fills the state and m_lookups from the environment. A callback that is not set counts as an
// empty answer, which also clears what an earlier call had stored.
void SalesScreen::refreshLookups()
{
    m_state->setCurrencies(m_env.currencies ? m_env.currencies() : std::vector<Currency>{});
    m_state->setBaseSymbol(m_env.baseSymbol ? m_env.baseSymbol() : QString());
    // The view is asked for with the year the state currently holds, so the year bar and the
    // filter follow the user's choice.
    m_state->setFiscalYearView(m_env.fiscalYearView ? m_env.fiscalYearView(m_state->fiscalYear()) : FiscalYearView{});
    m_lookups.currencies.clear();
    // The state's list keeps the order for the currency chips; this hash serves the rows, which
    // look a currency up by its id.
    for (const Currency& currency : m_state->currencies())
        m_lookups.currencies.insert(currency.id, currency);
    m_lookups.customerNames = m_env.customerNames ? m_env.customerNames() : QHash<QString, QString>{};
    m_lookups.returnedIds = m_env.returnedInvoiceIds ? m_env.returnedInvoiceIds() : QSet<QString>{};
    m_lookups.baseSymbol = m_state->baseSymbol();
    m_lookups.displayCurrencyId = m_state->displayCurrencyId();
    m_lookups.db = m_db;
}

// Names the situation the counts were read for: year window, status, divisor and day. All dates,
// paid, a divisor of 1 and some day give "0|0|0|paid|1|" followed by that day. Search, customer
// and range are left out, so typing keeps the key. The day is in it because the card for today has
// to be counted anew once the date changes.
QString SalesScreen::countsKey() const
{
    const SalesListFilter filter = m_state->filter(m_env.tenant());
    return QStringList{QString::number(int(filter.year.kind)),
                       QString::number(filter.year.fromSecs),
                       QString::number(filter.year.toSecs),
                       filter.status,
                       QString::number(m_state->statsDivisor(), 'g', 17),
                       m_env.now().date().toString(Qt::ISODate)}
        .join(u'|');
}

// The way from a changed filter to the screen: build the filter, let m_reader run
// loadSalesFramePage(), store the counts and the page, then draw. The old rows stay on view until
// the answer arrives.
void SalesScreen::applyChange()
{
    // The rows take the display currency from m_lookups, not from the state, so it is copied here
    // before anything is drawn.
    m_lookups.displayCurrencyId = m_state->displayCurrencyId();
    if (!m_reader) {
        render();
        return;
    }
    SalesFrameFilter filter;
    filter.list = m_state->filter(m_env.tenant());
    filter.divisor = m_state->statsDivisor();
    filter.today = m_env.now().date();
    // The key travels with the request and comes back with the answer. Counts are reused only if
    // they have been loaded, are not stale and belong to this same key.
    filter.countsKey = countsKey();
    // The counts of this year and status are read again only when they changed.
    if (!m_countsStale && m_state->countsLoaded() && filter.countsKey == m_countsKey)
        filter.knownCounts = m_state->counts();
    // Noted before load(), because the answer may already have arrived when load() returns; the
    // test after it then skips a second, needless drawing.
    const bool firstRead = !m_state->loaded();
    m_reader->load(std::move(filter), m_state->pageToLoad(), loadSalesFramePage, [this](SalesFramePage read) {
        // Without countsRead the answer holds no new counts, and the stored ones stay. The key
        // kept is the one the answer was read for, not the present one, so a filter changed in the
        // meantime still leads to a new count.
        if (read.countsRead) {
            m_state->setCounts(read.counts);
            m_countsKey = read.countsKey;
            m_countsStale = false;
        }
        // Counts and page are both in the state before the single render(), so badge, statistics
        // and rows change together.
        m_state->setResult(std::move(read.page));
        render();
    });
    // Until the first page arrives the list says it is loading.
    if (firstRead && !m_state->loaded())
        render();
}

// Used when something around the list has changed: lookups first, then the rows. It leaves the
// stale mark alone, so the counts are read again only if their key differs or an invoice changed.
void SalesScreen::refresh()
{
    refreshLookups();
    applyChange();
}

void SalesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event comes each time the screen returns to view; the stored preferences are taken
    // once, so that later ones do not overwrite what the user has set since.
    if (m_prefsLoaded)
        return;
    m_prefsLoaded = true;
    // The stored columns and order are read once the screen is on view.
    QPointer<SalesScreen> alive(this);
    QTimer::singleShot(0, this, [this, alive] {
        if (!alive)
            return;
        // The stored sort order changes which rows belong to the page, so this needs applyChange()
        // and not just render().
        m_state->loadColumnPrefs();
        applyChange();
    });
}

void SalesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The header wraps by itself: the list is drawn again only when the grid gives way to the
    // cards or the statistics turn compact. Drawing it at every width would chase the page's
    // scroll bar, which comes and goes with the fresh content's height.
    const int width = event->size().width() - 2 * kMargin;
    // Both limits are worked out as in render(), which stores its results in m_wide and
    // m_compactStats. The comparison is thus with the layout last drawn, and resizing between two
    // limits costs nothing.
    const bool wide = width >= kWideFrom;
    const bool compactStats = width < kCompactStatsBelow;
    if (wide != m_wide || compactStats != m_compactStats)
        render();
}

void SalesScreen::setStatus(const QString& status)
{
    // Clicking the chip already chosen neither resets the state nor starts a read.
    if (status == m_state->status())
        return;
    m_state->setStatus(status);
    applyChange();
}

void SalesScreen::setDisplayCurrency(const std::optional<QString>& id)
{
    // The divisor of the statistics depends on the display currency, so a switch normally changes
    // countsKey() and has the sums read again; the amounts in the rows are converted while
    // drawing.
    m_state->setDisplayCurrencyId(id);
    applyChange();
}

void SalesScreen::toggleSelectMode()
{
    // Select mode, selection and ticks live in the state and leave the filter untouched, so this
    // method and the two after it only draw.
    m_state->toggleSelectMode();
    render();
}

void SalesScreen::tapInvoice(const SalesInvoice& invoice)
{
    m_state->tap(invoice);
    render();
}

void SalesScreen::toggleRow(const QString& id)
{
    m_state->toggleRow(id);
    render();
}

void SalesScreen::openEdit(const SalesInvoice& invoice)
{
    // The state decides whether the form opens and gets the permission check as a callback to run
    // itself. The form is shown only if it answers true.
    if (m_state->openEdit(invoice, [this] { return m_rights.guard(PermAction::edit); }))
        showForm();
}

void SalesScreen::openInvoice(const SalesInvoice& invoice)
{
    // Opening goes through the host's navigation, with the invoice id as the last part of the
    // path; without a navigator the click has no effect.
    if (m_env.navigate)
        m_env.navigate(QStringLiteral("/sales/") + invoice.id);
}

void SalesScreen::printInvoice(const SalesInvoice& invoice)
{
    if (!m_env.printInvoice)
        return;
    // A customer id without a name in the lookups is printed as a dash. A sale without a customer,
    // or with one whose name is known, is left to printCustomerName().
    const QString name = invoice.customerId && !m_lookups.customerNames.contains(*invoice.customerId)
        ? QStringLiteral("—")
        : SalesScreenState::printCustomerName(invoice, m_lookups.customerNames);
    // This runs from a button's click, and Qt does not support exceptions passing through its
    // signal handling, so a failure has to end here as a notice.
    try {
        m_env.printInvoice(this, name, invoice);
    } catch (const std::exception& error) {
        AppNotify::error(kv::t(QStringLiteral("couldNotOpenPrintPreview")),
                         AppNotify::withoutExceptionPrefix(exceptionText(error)));
    }
}

// Writes the filtered invoices, not just the page on view, to a CSV file in the temporary folder
// and returns its path. It returns nullopt without a database, with nothing to write, or after a
// failure, which is also shown to the user.
std::optional<QString> SalesScreen::exportCsv()
{
    if (!m_db)
        return std::nullopt;
    const SalesListFilter filter = m_state->filter(m_env.tenant());
    CsvWriter writer;
    try {
        // The names are read from the database instead of m_lookups, because the export should
        // also name customers whose account was deleted.
        writer = m_state->exportCsv(loadSalesExportRows(*m_db, filter), loadAccountNames(*m_db, filter.tenantId));
    } catch (const std::exception& error) {
        AppNotify::error(kv::t(QStringLiteral("exportFailed"), QStringLiteral("The file could not be written.")),
                         AppNotify::withoutExceptionPrefix(exceptionText(error)));
        return std::nullopt;
    }
    // An empty result ends without a file and without a notice.
    if (writer.isEmpty())
        return std::nullopt;
    const QString stamp = SalesScreenState::exportStamp(m_env.now().date());
    const QString path = QDir(QDir::tempPath()).filePath(stamp + QStringLiteral(".csv"));
    if (!writer.save(path)) {
        AppNotify::error(kv::t(QStringLiteral("exportFailed"), QStringLiteral("The file could not be written.")));
        return std::nullopt;
    }
    // A host that takes the file over gets path and stamp; otherwise a notice tells the user where
    // it lies.
    if (m_env.exported)
        m_env.exported(path, stamp);
    else
        AppNotify::success(stamp + QStringLiteral(".csv"), AppNotifyOptions{.message = QDir::toNativeSeparators(path)});
    return path;
}

// Brings the pages in line with the state's form flag, in both directions, so the flag has to be
// set or cleared before the call.
void SalesScreen::showForm()
{
    if (!m_state->form()) {
        // The editor belongs to the form page, so the pointer is dropped before the list takes
        // over and nothing reaches for it afterwards.
        if (m_pages->hasFormPage())
            m_editor = nullptr;
        m_pages->showList();
        // While the form was open render() did nothing; this call draws whatever changed in the
        // meantime, including a new width.
        render();
        return;
    }
    QVBoxLayout* layout = m_pages->newFormPage(QStringLiteral("salesFormPage"),
                                               kv::t(m_state->editing() ? QStringLiteral("editSale") : QStringLiteral("newSale")),
                                               [this] { closeForm(); });
    // An invoice in editing() opens that sale for change; without one the same view starts a new
    // sale, as the title above also tells.
    m_editor = new SaleCreateView(m_env, m_state->editing(), editorClosed(), editorSaved(), m_pages->formPage());
    layout->addWidget(m_editor, 1);
    m_pages->showFormPage();
}

// Gathers what one row or card needs. The position counts from 0 over the whole list, not the
// page: with a page starting at 50, its third row has position 52 and shows number 53.
SalesRowData SalesScreen::rowData(const SalesInvoice& invoice, int position) const
{
    const ThemeColors colors = ThemeColors::of(this);
    SalesRowData data;
    data.invoice = invoice;
    data.rowNumber = position + 1;
    data.selected = m_state->isSelected(invoice);
    // The background follows the position in the whole list, so striping carries on across pages.
    data.background = registerRowBackground(data.selected, position, colors);
    data.selectMode = m_state->selectMode();
    data.ticked = m_state->tickedIds().contains(invoice.id);
    // The method is const, but its callbacks later change the screen. They hold copies of the
    // invoice, because the state may have replaced its page by the time of a click.
    auto* self = const_cast<SalesScreen*>(this);
    // In select mode the state ticks instead of selecting.
    data.onTap = [self, invoice] { self->tapInvoice(invoice); };
    data.onOpen = [self, invoice] { self->openInvoice(invoice); };
    data.onPrint = [self, invoice] { self->printInvoice(invoice); };
    data.onTick = [self, id = invoice.id] { self->toggleRow(id); };
    return data;
}

// Builds the whole content anew from the state and keeps no widget of the former drawing. Whatever
// must survive, such as ticks or the chosen filters, therefore has to live in the state.
void SalesScreen::render()
{
    // With the form open the list is not on view; showForm() catches up on closing.
    if (m_state->form())
        return;
    const int width = std::max(0, this->width() - 2 * kMargin);
    // Remembered for resizeEvent(), which draws again only when one of these two would come out
    // differently.
    m_wide = width >= kWideFrom;
    m_compactStats = width < kCompactStatsBelow;
    QVBoxLayout* layout = m_pages->beginContent(QStringLiteral("salesContent"));
    QWidget* content = layout->parentWidget();
    layout->addWidget(buildToolbar(content));
    layout->addWidget(registerYearBar(
        m_state->fiscalYearView(), m_state->fiscalYear(),
        [this](const std::optional<FiscalYear>& year) { chooseFiscalYear(year); }, content));
    layout->addWidget(buildStatCards(content));
    if (m_state->showsCurrencyRow())
        layout->addWidget(buildCurrencyRow(content));
    layout->addWidget(buildHeader(content));
    // The selected invoice's panel: beside the grid, or over the cards.
    QWidget* panel = m_state->selected() ? buildFormPanel(content) : nullptr;
    // In the narrow layout an open panel takes the place of the cards, so rows is null there and
    // placeBody() receives the panel alone.
    QWidget* rows = m_wide ? buildGrid(content) : panel ? nullptr : buildMobileList(content);
    ListFrame::placeBody(layout, rows, panel, m_wide, 360);
    m_pages->endContent();
}

// Needs a selected invoice; render() tests for one before calling.
QWidget* SalesScreen::buildFormPanel(QWidget* parent)
{
    // A copy, because closing the panel clears the selection while the actions still hold the
    // invoice.
    const SalesInvoice invoice = *m_state->selected();
    SalesDetailPanel::Actions actions;
    actions.close = [this] {
        m_state->clearSelection();
        render();
    };
    actions.details = [this, invoice] { openInvoice(invoice); };
    actions.print = [this, invoice] { printInvoice(invoice); };
    // In a read-only year the edit action stays empty, whatever the user's rights are; the right
    // itself is passed on separately in mayEdit.
    if (!m_state->readOnly())
        actions.edit = [this, invoice] { openEdit(invoice); };
    actions.mayEdit = m_rights.can(PermAction::edit);
    actions.mayDelete = m_rights.can(PermAction::delete_);
    // Returning goods is checked against its own module, "sales.returns", so a user may be allowed
    // to add sales but not returns.
    actions.mayReturn = PermissionGuard(m_env.permissions, QStringLiteral("sales.returns")).can(PermAction::add);
    SalesDetailPanel::Lookups lookups;
    lookups.currencySymbols = m_env.currencySymbols ? m_env.currencySymbols() : QHash<QString, QString>{};
    lookups.returnedIds = m_lookups.returnedIds;
    lookups.userNames = m_env.userNames ? m_env.userNames() : QHash<QString, QString>{};
    return new SalesDetailPanel(m_env, invoice, m_state->baseSymbol(), std::move(actions), std::move(lookups), parent);
}

QWidget* SalesScreen::buildToolbar(QWidget* parent)
{
    ListFrameHeader parts;
    parts.name = QStringLiteral("salesToolbar");
    parts.title = kv::t(QStringLiteral("sales"));
    parts.titleName = QStringLiteral("salesTitle");
    // The badge counts the invoices of the year and status. A search, customer or range shortens
    // the list below it but not this number.
    parts.count = m_state->counts().badge;
    parts.countName = QStringLiteral("titleBadge");
    parts.countColour = kSalesSuccess;
    parts.chips.append(dateRangeButton(parent));
    parts.chips += statusChips(parent);
    parts.filters.append(customerFilterField(parent));
    // The entries are taken by position from toolIconActions(): 0 is select mode, 1 the columns, 2
    // the export. They are shown in another order, with "new sale" after the first.
    const QList<QWidget*> tools = toolIconActions(parent);
    parts.actions.append(tools[0]); // select mode
    // The button needs both a year open for changes and the right to add. If either is missing it
    // is left out, not disabled.
    if (!m_state->readOnly() && canAdd()) {
        auto* button = new SalesToolButton(
            kv::t(QStringLiteral("newSale")), [this] { openNew(); }, parent);
        button->setObjectName(QStringLiteral("newSaleButton"));
        parts.actions.append(button);
    }
    parts.actions.append(tools[2]); // export
    parts.actions.append(tools[1]); // columns
    return m_pages->header(parts, parent);
}

QWidget* SalesScreen::dateRangeButton(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* button = new QPushButton(QStringLiteral("📅 ") + m_state->rangeLabel(), box);
    button->setObjectName(QStringLiteral("dateRangeButton"));
    // The tint and the clearing cross appear only with a range set, so the button shows at a
    // glance that the list is narrowed.
    if (m_state->hasRange())
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(ThemeColors::of(this).surfaceAlt.name()));
    connect(button, &QPushButton::clicked, this, [this] { chooseDateRange(); });
    row->addWidget(button);
    if (m_state->hasRange())
        row->addWidget(registerClearRangeButton(
            QStringLiteral("×"), [this] { setRange(std::nullopt, std::nullopt); }, box));
    return box;
}

QList<QWidget*> SalesScreen::statusChips(QWidget* parent)
{
    QList<QWidget*> chips;
    // These are translation keys, paired by position with SalesScreenState::kStatuses, which holds
    // the values the filter uses. A status added or moved in one list must be added or moved in
    // the other.
    const QStringList keys{QStringLiteral("all"), QStringLiteral("paid"), QStringLiteral("unpaid"), QStringLiteral("partial"),
                           QStringLiteral("cancelled")};
    for (int i = 0; i < keys.size(); ++i) {
        // Copied for the callback, which runs long after the loop has ended.
        const QString value = SalesScreenState::kStatuses[i];
        auto* chip = new SalesChip(
            kv::t(keys[i]), m_state->status() == value, SalesChip::Look::tinted, [this, value] { setStatus(value); }, parent);
        chip->setObjectName(QStringLiteral("statusChip_") + keys[i]);
        chips.append(chip);
    }
    return chips;
}

QWidget* SalesScreen::customerFilterField(QWidget* parent)
{
    const RegisterPartyFilter look{QStringLiteral("customerFilter"),
                                   kv::t(QStringLiteral("filterByCustomer"), QStringLiteral("Filter by customer")),
                                   kv::t(QStringLiteral("allCustomers"), QStringLiteral("All Customers")), std::nullopt};
    // The entries are asked of the environment at each drawing and not kept in m_lookups; without
    // that callback the field is built from an empty list of accounts.
    return registerPartyFilter(
        look, SalesScreenState::customerEntries(m_env.customerAccounts ? m_env.customerAccounts() : std::vector<Account>{}),
        m_state->customerFilter(), [this](std::optional<QString> id) { setCustomerFilter(id); }, parent);
}

// buildToolbar() reads the result by index, so the order of the returned list is part of the
// contract.
QList<QWidget*> SalesScreen::toolIconActions(QWidget* parent)
{
    auto* select = new QToolButton(parent);
    select->setObjectName(QStringLiteral("selectModeButton"));
    select->setAutoRaise(true);
    select->setText(m_state->selectMode() ? QStringLiteral("☑") : QStringLiteral("☐"));
    select->setToolTip(kv::t(QStringLiteral("selectMultiple")));
    select->setStyleSheet(themedSheet(QStringLiteral("QToolButton { font-size: @fontTitle; }")));
    connect(select, &QToolButton::clicked, this, [this] { toggleSelectMode(); });
    auto* columns = new ColumnFilterBar(
        SalesScreenState::kColumns, m_state->hiddenCols(), [this](const QString& key) { toggleColumn(key); }, {}, parent);
    columns->setObjectName(QStringLiteral("columnFilter"));
    auto* exportButton = new QToolButton(parent);
    exportButton->setObjectName(QStringLiteral("exportCsv"));
    exportButton->setAutoRaise(true);
    exportButton->setText(QStringLiteral("⤓"));
    exportButton->setToolTip(kv::t(QStringLiteral("exportCsv")));
    // The returned path is not needed here, as exportCsv() itself reports success or failure.
    connect(exportButton, &QToolButton::clicked, this, [this] { exportCsv(); });
    return {select, columns, exportButton};
}

QWidget* SalesScreen::buildStatCards(QWidget* parent)
{
    // The same width as in render(), so that cards and page agree on the compact look.
    const int width = std::max(0, this->width() - 2 * kMargin);
    const bool compact = width < kCompactStatsBelow;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("statCards"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(compact ? 8 : 12);
    // The figures belong to the year as a whole and stay the same while the user searches or picks
    // a customer.
    const SalesStatistics& stats = m_state->counts().stats;
    const QColor amber(0xF5, 0x9E, 0x0B);
    auto* today = new SalesStatCard(kv::t(QStringLiteral("todaySales")), m_state->statsText(stats.today), QStringLiteral("📅"),
                                    kSalesSuccess, compact, box);
    today->setObjectName(QStringLiteral("statToday"));
    auto* count = new SalesStatCard(kv::t(QStringLiteral("invoices")), QString::number(stats.count), QStringLiteral("🧾"),
                                    amber, compact, box);
    count->setObjectName(QStringLiteral("statCount"));
    auto* total = new SalesStatCard(kv::t(QStringLiteral("totalAmount")), m_state->statsText(stats.total), QStringLiteral("💳"),
                                    kSalesSuccess, compact, box);
    total->setObjectName(QStringLiteral("statTotal"));
    // Equal stretch gives each card a third of the row, however long its figure is.
    for (QWidget* card : {static_cast<QWidget*>(today), static_cast<QWidget*>(count), static_cast<QWidget*>(total)})
        row->addWidget(card, 1);
    return box;
}

// One chip per currency, with "original" in front, which shows each invoice in its own currency.
// The strip scrolls sideways, so many currencies do not widen the page.
QWidget* SalesScreen::buildCurrencyRow(QWidget* parent)
{
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // "Original" stands for no display currency and is chosen exactly when the optional is empty;
    // an empty optional equals no id, so none of the chips below is chosen then.
    auto* original = new SalesChip(
        kv::t(QStringLiteral("original")), !m_state->displayCurrencyId(), SalesChip::Look::filled,
        [this] { setDisplayCurrency(std::nullopt); }, strip);
    original->setObjectName(QStringLiteral("currencyChip_original"));
    row->addWidget(original);
    for (const Currency& currency : m_state->currencies()) {
        const QString label
            = currency.isBase ? currency.code + QStringLiteral(" (") + kv::t(QStringLiteral("base")) + u')' : currency.code;
        // A copy for the callback, since the reference ends with the loop and the state's list may
        // be replaced later.
        const QString id = currency.id;
        auto* chip = new SalesChip(
            label, m_state->displayCurrencyId() == id, SalesChip::Look::filled, [this, id] { setDisplayCurrency(id); }, strip);
        chip->setObjectName(QStringLiteral("currencyChip_") + currency.code);
        row->addWidget(chip);
    }
    row->addStretch();
    // The strip is laid out first, because its size hint sets the fixed height of the scroller
    // below.
    strip->adjustSize();
    auto* scroller = new HorizontalScrollArea(strip, false, parent);
    scroller->setObjectName(QStringLiteral("currencyRow"));
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setFixedHeight(strip->sizeHint().height() + 12);
    return scroller;
}

QWidget* SalesScreen::buildHeader(QWidget* parent)
{
    // Shows the same badge count as the toolbar, beside the switch for the sort order.
    return registerListHeading(
        m_state->counts().badge, QStringLiteral("headerBadge"), m_state->sortAsc(), [this] { toggleSort(); },
        QMargins(0, 0, 0, 0), parent);
}

QWidget* SalesScreen::emptyPage(QWidget* parent)
{
    // No rows can mean that the first page is still on its way or that nothing fits the filter;
    // loaded() tells the two apart.
    const bool loading = !m_state->loaded();
    return registerEmptyState(QStringLiteral("🧾"), themedSheet(QStringLiteral("font-size: @fontHeroLarge;")),
                              loading ? kv::t(QStringLiteral("loading")) : kv::t(QStringLiteral("noInvoicesFound")),
                              QStringLiteral("color: %1;").arg(ThemeColors::of(this).muted.name()), parent);
}

QWidget* SalesScreen::buildSelectBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("selectBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    // The count covers each ticked id, also those ticked on another page. The text is replaced by
    // drawing again, as toggleRow() does.
    auto* count = new QLabel(
        kv::t(QStringLiteral("selectedCount")).replace(QStringLiteral("{count}"), QString::number(m_state->tickedIds().size())),
        bar);
    count->setObjectName(QStringLiteral("selectedCount"));
    row->addWidget(count);
    row->addStretch();
    auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel")), bar);
    cancel->setObjectName(QStringLiteral("cancelSelect"));
    // The bar is built only in select mode, so toggling here always means leaving it.
    connect(cancel, &QPushButton::clicked, this, [this] { toggleSelectMode(); });
    row->addWidget(cancel);
    return bar;
}

// The wide layout from top to bottom: header, divider, scrolling rows, the pager if there is one,
// then the select bar or the footer. Only the rows scroll.
QWidget* SalesScreen::buildGrid(QWidget* parent)
{
    const ThemeColors colors = ThemeColors::of(this);
    auto* grid = new QFrame(parent);
    grid->setObjectName(QStringLiteral("salesGrid"));
    grid->setStyleSheet(QStringLiteral("#salesGrid { border: 1px solid %1; border-radius: 8px; }").arg(colors.border.name()));
    auto* layout = new QVBoxLayout(grid);
    // One pixel on each side keeps the content from covering the frame's border.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto* headerLine = new QHBoxLayout;
    // The right margin is as wide as a scroll bar of the current style, matching the one beside
    // the rows.
    headerLine->setContentsMargins(0, 0, style()->pixelMetric(QStyle::PM_ScrollBarExtent), 0);
    headerLine->setSpacing(0);
    headerLine->addWidget(new SalesHeaderRow(m_state->hiddenCols(), m_state->selectMode(), grid));
    layout->addLayout(headerLine);
    auto* divider = new QFrame(grid);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    // The header stands over the rows: the rows' scroll bar is always there and the header
    // leaves its room, so the columns line up.
    const auto [scroll, rows, rowLayout] = registerRowsScroll(grid, 0, true);
    const PageSlice<SalesInvoice>& slice = m_state->result().slice;
    // The notice gets the stretch and fills the free height; with rows present, a stretch after
    // the last one keeps them at the top instead.
    if (slice.rows.isEmpty()) {
        rowLayout->addWidget(emptyPage(rows), 1);
    } else {
        for (int i = 0; i < slice.rows.size(); ++i)
            rowLayout->addWidget(
                new SalesDataRow(rowData(slice.rows[i], slice.start + i), m_state->hiddenCols(), m_lookups, rows));
        rowLayout->addStretch();
    }
    scroll->setWidget(rows);
    // Pulling the grid down asks every live query to read again.
    PullToRefresh::attach(scroll, [this] {
        // The screen is drawn at once with what it has; new data arrives through the usual change
        // signals and draws it again.
        if (m_env.refetchAll)
            m_env.refetchAll();
        render();
    });
    layout->addWidget(scroll, 1);
    // pager() may return null, in which case nothing is added.
    if (ListPager* pager = ListFrame::pager(
            slice, [this](int page) { goToPage(page); }, grid))
        layout->addWidget(pager);
    if (m_state->selectMode()) {
        layout->addWidget(buildSelectBar(grid));
    } else {
        // The footer counts every invoice of the business, regardless of year and status, so it
        // can be far higher than the badge.
        layout->addWidget(registerFooter(kv::t(QStringLiteral("totalRecordsCount"))
                                             .replace(QStringLiteral("{count}"), QString::number(m_state->counts().feedTotal)),
                                         colors.muted, grid));
    }
    return grid;
}

// The narrow counterpart of buildGrid(), with the same page, row data and pager but no column
// header, hidden columns or footer. render() calls it only while no panel is open.
QWidget* SalesScreen::buildMobileList(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("salesCards"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto [scroll, cards, cardLayout] = registerRowsScroll(box, 8, false);
    const PageSlice<SalesInvoice>& slice = m_state->result().slice;
    if (slice.rows.isEmpty()) {
        cardLayout->addWidget(emptyPage(cards), 1);
    } else {
        // Cards get the same data as rows, but SalesMobileCard shows neither the row number nor
        // the striped background.
        for (int i = 0; i < slice.rows.size(); ++i)
            cardLayout->addWidget(new SalesMobileCard(rowData(slice.rows[i], slice.start + i), m_lookups, cards));
        cardLayout->addStretch();
    }
    scroll->setWidget(cards);
    // The card list only redraws when pulled.
    PullToRefresh::attach(scroll, [this] { render(); });
    layout->addWidget(scroll, 1);
    if (ListPager* pager = ListFrame::pager(
            slice, [this](int page) { goToPage(page); }, box))
        layout->addWidget(pager);
    // In select mode the bar with the count and the way out closes the list, as it does in the
    // grid.
    if (m_state->selectMode())
        layout->addWidget(buildSelectBar(box));
    return box;
}
