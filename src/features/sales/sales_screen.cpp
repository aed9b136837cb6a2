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
#include "ui/widgets/list_pager.h"
#include "ui/widgets/pull_to_refresh.h"
#include "ui/widgets/register_pages.h"
#include "ui/widgets/register_view.h"
#include "ui/widgets/searchable_account_dropdown.h"
#include "ui/widgets/wrap_layout.h"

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

SalesScreen::SalesScreen(SalesEnvironment env, bool form, QWidget* parent)
    : InvoiceRegisterScreen(env.chooseDateRange, false, parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
{
    setObjectName(QStringLiteral("salesScreen"));
    m_db = registerDatabase(m_env.database);
    RegisterPrefs prefs = registerPrefs(m_db);
    m_state = std::make_unique<SalesScreenState>(form, std::move(prefs.load), std::move(prefs.save));

    m_pages = std::make_unique<RegisterPages>(this, QStringLiteral("salesSearch"),
                                              QStringLiteral("🔍 ") + kv::t(QStringLiteral("searchInvoice")));
    m_pages->listLayout()->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_search = m_pages->search();
    connect(m_search, &QLineEdit::textChanged, this, &SalesScreen::setSearch);

    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, &SalesScreen::render);
    for (StateNode* node : m_env.registerNodes)
        if (node)
            connect(node, &StateNode::changed, this, &SalesScreen::refresh);
    if (m_env.onFiscalYearsChanged)
        m_env.onFiscalYearsChanged(this, [this] { refresh(); });
    refreshLookups();
    watch();
    if (m_state->form())
        showForm();
}

SalesScreen::~SalesScreen()
{
    for (const auto& query : {m_pageQuery, m_countsQuery})
        if (query)
            query->cancel();
}

bool SalesScreen::canAdd() const
{
    return m_rights.can(PermAction::add);
}

void SalesScreen::refreshLookups()
{
    m_state->setCurrencies(m_env.currencies ? m_env.currencies() : std::vector<Currency>{});
    m_state->setBaseSymbol(m_env.baseSymbol ? m_env.baseSymbol() : QString());
    m_state->setFiscalYearView(m_env.fiscalYearView ? m_env.fiscalYearView(m_state->fiscalYear()) : FiscalYearView{});
    m_lookups.currencies.clear();
    for (const Currency& currency : m_state->currencies())
        m_lookups.currencies.insert(currency.id, currency);
    m_lookups.customerNames = m_env.customerNames ? m_env.customerNames() : QHash<QString, QString>{};
    m_lookups.returnedIds = m_env.returnedInvoiceIds ? m_env.returnedInvoiceIds() : QSet<QString>{};
    m_lookups.baseSymbol = m_state->baseSymbol();
    m_lookups.displayCurrencyId = m_state->displayCurrencyId();
    m_lookups.db = m_db;
}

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

void SalesScreen::watch()
{
    if (!m_db)
        return;
    QPointer<SalesScreen> alive(this);
    m_countsKey = countsKey();
    m_countsQuery = m_db->watch(
        {QStringLiteral("sales_invoices")},
        [this](AppDatabase& db) {
            return loadSalesListCounts(db, m_state->filter(m_env.tenant()), m_state->statsDivisor(), m_env.now().date());
        },
        [this, alive](const SalesListCounts& counts) {
            if (!alive)
                return;
            m_state->setCounts(counts);
            if (m_pageQuery && !m_changing)
                render();
        });
    m_pageQuery = m_db->watch(
        {QStringLiteral("sales_invoices")},
        [this](AppDatabase& db) {
            // The counts of this year and status are read first, so the page may take its length from them.
            const std::optional<int> known = m_state->countsLoaded() && m_countsKey == countsKey()
                ? std::optional<int>(m_state->counts().badge)
                : std::nullopt;
            return loadSalesListPage(db, m_state->filter(m_env.tenant()), m_state->pageToLoad(), known);
        },
        [this, alive](SalesListPage page) {
            if (!alive)
                return;
            m_state->setResult(std::move(page));
            render();
        });
}

void SalesScreen::applyChange()
{
    m_lookups.displayCurrencyId = m_state->displayCurrencyId();
    if (!m_pageQuery) {
        render();
        return;
    }
    const QString key = countsKey();
    if (key != m_countsKey) {
        m_countsKey = key;
        m_changing = true;
        m_countsQuery->run();
        m_changing = false;
    }
    m_pageQuery->run();
}

void SalesScreen::refresh()
{
    refreshLookups();
    applyChange();
}

void SalesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_prefsLoaded)
        return;
    m_prefsLoaded = true;
    // The stored columns and order are read once the screen is on view.
    QPointer<SalesScreen> alive(this);
    QTimer::singleShot(0, this, [this, alive] {
        if (!alive)
            return;
        m_state->loadColumnPrefs();
        applyChange();
    });
}

void SalesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() - 2 * kMargin >= kWideFrom;
    if (wide != m_wide || event->size().width() != event->oldSize().width())
        render();
}

void SalesScreen::setStatus(const QString& status)
{
    if (status == m_state->status())
        return;
    m_state->setStatus(status);
    applyChange();
}

void SalesScreen::setDisplayCurrency(const std::optional<QString>& id)
{
    m_state->setDisplayCurrencyId(id);
    applyChange();
}

void SalesScreen::toggleSelectMode()
{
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
    if (m_state->openEdit(invoice, [this] { return m_rights.guard(PermAction::edit); }))
        showForm();
}

void SalesScreen::openInvoice(const SalesInvoice& invoice)
{
    if (m_env.navigate)
        m_env.navigate(QStringLiteral("/sales/") + invoice.id);
}

void SalesScreen::printInvoice(const SalesInvoice& invoice)
{
    if (!m_env.printInvoice)
        return;
    const QString name = invoice.customerId && !m_lookups.customerNames.contains(*invoice.customerId)
        ? QStringLiteral("—")
        : SalesScreenState::printCustomerName(invoice, m_lookups.customerNames);
    try {
        m_env.printInvoice(this, name, invoice);
    } catch (const std::exception& error) {
        AppNotify::error(kv::t(QStringLiteral("couldNotOpenPrintPreview")),
                         AppNotify::withoutExceptionPrefix(exceptionText(error)));
    }
}

std::optional<QString> SalesScreen::exportCsv()
{
    if (!m_db)
        return std::nullopt;
    const SalesListFilter filter = m_state->filter(m_env.tenant());
    CsvWriter writer;
    try {
        writer = m_state->exportCsv(loadSalesExportRows(*m_db, filter), loadAccountNames(*m_db, filter.tenantId));
    } catch (const std::exception& error) {
        AppNotify::error(kv::t(QStringLiteral("exportFailed"), QStringLiteral("The file could not be written.")),
                         AppNotify::withoutExceptionPrefix(exceptionText(error)));
        return std::nullopt;
    }
    if (writer.isEmpty())
        return std::nullopt;
    const QString stamp = SalesScreenState::exportStamp(m_env.now().date());
    const QString path = QDir(QDir::tempPath()).filePath(stamp + QStringLiteral(".csv"));
    if (!writer.save(path)) {
        AppNotify::error(kv::t(QStringLiteral("exportFailed"), QStringLiteral("The file could not be written.")));
        return std::nullopt;
    }
    if (m_env.exported)
        m_env.exported(path, stamp);
    else
        AppNotify::success(stamp + QStringLiteral(".csv"), AppNotifyOptions{.message = QDir::toNativeSeparators(path)});
    return path;
}

void SalesScreen::showForm()
{
    if (!m_state->form()) {
        if (m_pages->hasFormPage())
            m_editor = nullptr;
        m_pages->showList();
        render();
        return;
    }
    QVBoxLayout* layout = m_pages->newFormPage(QStringLiteral("salesFormPage"),
                                               kv::t(m_state->editing() ? QStringLiteral("editSale") : QStringLiteral("newSale")),
                                               [this] { closeForm(); });
    m_editor = new SaleCreateView(m_env, m_state->editing(), editorClosed(), editorSaved(), m_pages->formPage());
    layout->addWidget(m_editor, 1);
    m_pages->showFormPage();
}

SalesRowData SalesScreen::rowData(const SalesInvoice& invoice, int position) const
{
    const ThemeColors colors = ThemeColors::of(this);
    SalesRowData data;
    data.invoice = invoice;
    data.rowNumber = position + 1;
    data.selected = m_state->isSelected(invoice);
    data.background = registerRowBackground(data.selected, position, colors);
    data.selectMode = m_state->selectMode();
    data.ticked = m_state->tickedIds().contains(invoice.id);
    auto* self = const_cast<SalesScreen*>(this);
    // In select mode the state ticks instead of selecting.
    data.onTap = [self, invoice] { self->tapInvoice(invoice); };
    data.onOpen = [self, invoice] { self->openInvoice(invoice); };
    data.onPrint = [self, invoice] { self->printInvoice(invoice); };
    data.onTick = [self, id = invoice.id] { self->toggleRow(id); };
    return data;
}

void SalesScreen::render()
{
    if (m_state->form())
        return;
    const int width = std::max(0, this->width() - 2 * kMargin);
    m_wide = width >= kWideFrom;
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
    if (m_state->selected()) {
        // The selected invoice's panel: beside the grid, or over the cards.
        if (m_wide) {
            auto* area = new QHBoxLayout;
            area->setSpacing(12);
            area->addWidget(buildGrid(content), 1);
            QWidget* panel = buildFormPanel(content);
            panel->setFixedWidth(360);
            area->addWidget(panel);
            layout->addLayout(area, 1);
        } else {
            layout->addWidget(buildFormPanel(content), 1);
        }
    } else {
        layout->addWidget(m_wide ? buildGrid(content) : buildMobileList(content), 1);
    }
    m_pages->endContent();
}

QWidget* SalesScreen::buildFormPanel(QWidget* parent)
{
    const SalesInvoice invoice = *m_state->selected();
    SalesDetailPanel::Actions actions;
    actions.close = [this] {
        m_state->clearSelection();
        render();
    };
    actions.details = [this, invoice] { openInvoice(invoice); };
    actions.print = [this, invoice] { printInvoice(invoice); };
    if (!m_state->readOnly())
        actions.edit = [this, invoice] { openEdit(invoice); };
    actions.mayEdit = m_rights.can(PermAction::edit);
    actions.mayDelete = m_rights.can(PermAction::delete_);
    actions.mayReturn = PermissionGuard(m_env.permissions, QStringLiteral("sales.returns")).can(PermAction::add);
    SalesDetailPanel::Lookups lookups;
    lookups.currencySymbols = m_env.currencySymbols ? m_env.currencySymbols() : QHash<QString, QString>{};
    lookups.returnedIds = m_lookups.returnedIds;
    lookups.userNames = m_env.userNames ? m_env.userNames() : QHash<QString, QString>{};
    return new SalesDetailPanel(m_env, invoice, m_state->baseSymbol(), std::move(actions), std::move(lookups), parent);
}

QWidget* SalesScreen::buildToolbar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("salesToolbar"));
    QLabel* title = registerTitle(kv::t(QStringLiteral("sales")), QStringLiteral("salesTitle"), bar);
    QLabel* badge = registerCountBadge(m_state->counts().badge, kSalesSuccess, bar, QStringLiteral("titleBadge"));
    const bool offerNew = !m_state->readOnly() && canAdd();
    auto newSale = [this, bar] {
        auto* button = new SalesToolButton(
            kv::t(QStringLiteral("newSale")), [this] { openNew(); }, bar);
        button->setObjectName(QStringLiteral("newSaleButton"));
        return button;
    };
    m_search->setParent(bar);
    if (m_wide) {
        // What does not fit beside the title goes on to a second line, never wider.
        auto* row = new WrapLayout(bar, 8);
        auto* heading = new QWidget(bar);
        auto* headingRow = new QHBoxLayout(heading);
        headingRow->setContentsMargins(0, 0, 8, 0);
        headingRow->setSpacing(8);
        title->setParent(heading);
        badge->setParent(heading);
        headingRow->addWidget(title);
        headingRow->addWidget(badge);
        row->addWidget(heading);
        row->addWidget(dateRangeButton(bar));
        for (QWidget* chip : statusChips(bar))
            row->addWidget(chip);
        row->addWidget(customerFilterField(bar));
        row->markTrailing();
        m_search->setMinimumWidth(0);
        m_search->setMaximumWidth(QWIDGETSIZE_MAX);
        m_search->setFixedWidth(220);
        row->addWidget(m_search);
        const QList<QWidget*> tools = toolIconActions(bar);
        row->addWidget(tools[0]); // select mode
        if (offerNew)
            row->addWidget(newSale());
        row->addWidget(tools[2]); // export
        row->addWidget(tools[1]); // columns
        return bar;
    }
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    auto* first = new QHBoxLayout;
    first->addWidget(title);
    first->addWidget(badge);
    first->addStretch();
    if (offerNew)
        first->addWidget(newSale());
    rows->addLayout(first);
    auto* second = new QHBoxLayout;
    m_search->setMinimumWidth(0);
    m_search->setMaximumWidth(QWIDGETSIZE_MAX);
    second->addWidget(m_search, 1);
    for (QWidget* tool : toolIconActions(bar))
        second->addWidget(tool);
    rows->addLayout(second);
    auto* strip = new QWidget;
    auto* third = new QHBoxLayout(strip);
    third->setContentsMargins(0, 0, 0, 0);
    third->setSpacing(8);
    third->addWidget(dateRangeButton(strip));
    for (QWidget* chip : statusChips(strip))
        third->addWidget(chip);
    third->addWidget(customerFilterField(strip));
    third->addStretch();
    strip->adjustSize();
    auto* scroller = new HorizontalScrollArea(strip, false, bar);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setFixedHeight(strip->sizeHint().height() + 12);
    rows->addWidget(scroller);
    return bar;
}

QWidget* SalesScreen::dateRangeButton(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* button = new QPushButton(QStringLiteral("📅 ") + m_state->rangeLabel(), box);
    button->setObjectName(QStringLiteral("dateRangeButton"));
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
    const QStringList keys{QStringLiteral("all"), QStringLiteral("paid"), QStringLiteral("unpaid"), QStringLiteral("partial"),
                           QStringLiteral("cancelled")};
    for (int i = 0; i < keys.size(); ++i) {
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
    return registerPartyFilter(
        look, SalesScreenState::customerEntries(m_env.customerAccounts ? m_env.customerAccounts() : std::vector<Account>{}),
        m_state->customerFilter(), [this](std::optional<QString> id) { setCustomerFilter(id); }, parent);
}

QList<QWidget*> SalesScreen::toolIconActions(QWidget* parent)
{
    auto* select = new QToolButton(parent);
    select->setObjectName(QStringLiteral("selectModeButton"));
    select->setAutoRaise(true);
    select->setText(m_state->selectMode() ? QStringLiteral("☑") : QStringLiteral("☐"));
    select->setToolTip(kv::t(QStringLiteral("selectMultiple")));
    select->setStyleSheet(QStringLiteral("QToolButton { font-size: 16px; }"));
    connect(select, &QToolButton::clicked, this, [this] { toggleSelectMode(); });
    auto* columns = new ColumnFilterBar(
        SalesScreenState::kColumns, m_state->hiddenCols(), [this](const QString& key) { toggleColumn(key); }, {}, parent);
    columns->setObjectName(QStringLiteral("columnFilter"));
    auto* exportButton = new QToolButton(parent);
    exportButton->setObjectName(QStringLiteral("exportCsv"));
    exportButton->setAutoRaise(true);
    exportButton->setText(QStringLiteral("⤓"));
    exportButton->setToolTip(kv::t(QStringLiteral("exportCsv")));
    connect(exportButton, &QToolButton::clicked, this, [this] { exportCsv(); });
    return {select, columns, exportButton};
}

QWidget* SalesScreen::buildStatCards(QWidget* parent)
{
    const int width = std::max(0, this->width() - 2 * kMargin);
    const bool compact = width < kCompactStatsBelow;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("statCards"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(compact ? 8 : 12);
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
    for (QWidget* card : {static_cast<QWidget*>(today), static_cast<QWidget*>(count), static_cast<QWidget*>(total)})
        row->addWidget(card, 1);
    return box;
}

QWidget* SalesScreen::buildCurrencyRow(QWidget* parent)
{
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* original = new SalesChip(
        kv::t(QStringLiteral("original")), !m_state->displayCurrencyId(), SalesChip::Look::filled,
        [this] { setDisplayCurrency(std::nullopt); }, strip);
    original->setObjectName(QStringLiteral("currencyChip_original"));
    row->addWidget(original);
    for (const Currency& currency : m_state->currencies()) {
        const QString label
            = currency.isBase ? currency.code + QStringLiteral(" (") + kv::t(QStringLiteral("base")) + u')' : currency.code;
        const QString id = currency.id;
        auto* chip = new SalesChip(
            label, m_state->displayCurrencyId() == id, SalesChip::Look::filled, [this, id] { setDisplayCurrency(id); }, strip);
        chip->setObjectName(QStringLiteral("currencyChip_") + currency.code);
        row->addWidget(chip);
    }
    row->addStretch();
    strip->adjustSize();
    auto* scroller = new HorizontalScrollArea(strip, false, parent);
    scroller->setObjectName(QStringLiteral("currencyRow"));
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setFixedHeight(strip->sizeHint().height() + 12);
    return scroller;
}

QWidget* SalesScreen::buildHeader(QWidget* parent)
{
    return registerListHeading(
        m_state->counts().badge, QStringLiteral("headerBadge"), m_state->sortAsc(), [this] { toggleSort(); },
        QMargins(0, 0, 0, 0), parent);
}

QWidget* SalesScreen::emptyPage(QWidget* parent)
{
    const bool loading = !m_state->loaded();
    return registerEmptyState(QStringLiteral("🧾"), QStringLiteral("font-size: 32px;"),
                              loading ? kv::t(QStringLiteral("loading")) : kv::t(QStringLiteral("noInvoicesFound")),
                              QStringLiteral("color: %1;").arg(ThemeColors::of(this).muted.name()), parent);
}

QWidget* SalesScreen::buildSelectBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("selectBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    auto* count = new QLabel(
        kv::t(QStringLiteral("selectedCount")).replace(QStringLiteral("{count}"), QString::number(m_state->tickedIds().size())),
        bar);
    count->setObjectName(QStringLiteral("selectedCount"));
    row->addWidget(count);
    row->addStretch();
    auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel")), bar);
    cancel->setObjectName(QStringLiteral("cancelSelect"));
    connect(cancel, &QPushButton::clicked, this, [this] { toggleSelectMode(); });
    row->addWidget(cancel);
    return bar;
}

QWidget* SalesScreen::buildGrid(QWidget* parent)
{
    const ThemeColors colors = ThemeColors::of(this);
    auto* grid = new QFrame(parent);
    grid->setObjectName(QStringLiteral("salesGrid"));
    grid->setStyleSheet(QStringLiteral("#salesGrid { border: 1px solid %1; border-radius: 8px; }").arg(colors.border.name()));
    auto* layout = new QVBoxLayout(grid);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto* headerLine = new QHBoxLayout;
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
        if (m_env.refetchAll)
            m_env.refetchAll();
        render();
    });
    layout->addWidget(scroll, 1);
    if (ListPager* pager = ListPager::forSlice(
            slice, [this](int page) { goToPage(page); }, grid))
        layout->addWidget(pager);
    if (m_state->selectMode()) {
        layout->addWidget(buildSelectBar(grid));
    } else {
        layout->addWidget(registerFooter(kv::t(QStringLiteral("totalRecordsCount"))
                                             .replace(QStringLiteral("{count}"), QString::number(m_state->counts().feedTotal)),
                                         colors.muted, grid));
    }
    return grid;
}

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
        for (int i = 0; i < slice.rows.size(); ++i)
            cardLayout->addWidget(new SalesMobileCard(rowData(slice.rows[i], slice.start + i), m_lookups, cards));
        cardLayout->addStretch();
    }
    scroll->setWidget(cards);
    // The card list only redraws when pulled.
    PullToRefresh::attach(scroll, [this] { render(); });
    layout->addWidget(scroll, 1);
    if (ListPager* pager = ListPager::forSlice(
            slice, [this](int page) { goToPage(page); }, box))
        layout->addWidget(pager);
    if (m_state->selectMode())
        layout->addWidget(buildSelectBar(box));
    return box;
}
