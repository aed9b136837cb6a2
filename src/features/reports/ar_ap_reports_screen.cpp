/*
 * Shows the receivable and payable balances of customers or vendors in two tabs, each with tiles,
 * filters, a table, printing and export. The constructor fills in the services the environment
 * lacks, builds both tabs and then loads the lookups; their answer starts the balances of the open
 * tab. Every change goes through m_state first, and render then shows what the state says:
 * progress, an error or the report. Balances are read only once the lookups are there. Answers may
 * arrive after the screen is gone, so their handlers hold it through a QPointer and test it first.
 */
#include "features/reports/ar_ap_reports_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "print/letterhead.h"
#include "session/app_state.h"
#include "session/report_currency.h"
#include "session/report_job.h"
#include "session/signed_in_session.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/report_filter_dropdown.h"
#include "ui/widgets/report_page.h"
#include "ui/widgets/report_print_preview.h"
#include "ui/widgets/report_screen_shell.h"
#include "ui/widgets/report_stat.h"
#include "ui/widgets/report_style.h"
#include "ui/widgets/report_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The tab titles, the per-tab widgets and the balance jobs are all indexed by tab, so they have to
// grow together with this number.
constexpr int kTabs = 2;

// The tiles' and the title's small pictures: a wallet, a quote sheet and a warning sign.
QIcon arApIcon(const QString& name, const QColor& colour, int size = 14)
{
    // The pixmap has twice the size in pixels and a ratio of 2, so drawing still uses logical
    // units and stays sharp on dense displays: size 14 gives 28 by 28 pixels, painted in
    // coordinates from 0 to 14.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, size / 9.0);
    p.setPen(pen);
    // The shapes are given as fractions of the side, so they scale with the size: at size 20 the
    // tip of the triangle lies at (10, 2).
    const double s = size;
    if (name == u"wallet") {
        p.drawRoundedRect(QRectF(s * 0.1, s * 0.25, s * 0.8, s * 0.6), s * 0.1, s * 0.1);
        p.drawLine(QPointF(s * 0.2, s * 0.25), QPointF(s * 0.65, s * 0.12));
        // The brush is set only after the outline, which leaves the wallet hollow and fills just
        // the clasp.
        p.setBrush(colour);
        p.drawEllipse(QPointF(s * 0.7, s * 0.55), s * 0.06, s * 0.06);
    } else if (name == u"quote") {
        p.drawRoundedRect(QRectF(s * 0.2, s * 0.08, s * 0.6, s * 0.84), s * 0.06, s * 0.06);
        for (double y : {0.3, 0.5, 0.7})
            p.drawLine(QPointF(s * 0.32, s * y), QPointF(s * 0.68, s * y));
    } else {
        // Any name other than wallet and quote gets the warning sign.
        QPainterPath triangle;
        triangle.moveTo(s * 0.5, s * 0.1);
        triangle.lineTo(s * 0.92, s * 0.88);
        triangle.lineTo(s * 0.08, s * 0.88);
        triangle.closeSubpath();
        p.drawPath(triangle);
        p.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.5, s * 0.62));
        p.setBrush(colour);
        p.drawEllipse(QPointF(s * 0.5, s * 0.75), s * 0.04, s * 0.04);
    }
    return QIcon(pixmap);
}

QWidget* centredProgress(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    auto* bar = new QProgressBar(page);
    // An empty range makes Qt show a busy bar without a percentage, since the length of the wait
    // isn't known.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(240);
    column->addStretch();
    column->addWidget(bar, 0, Qt::AlignCenter);
    column->addStretch();
    return page;
}

} // namespace

ArApReportsScreen::ArApReportsScreen(bool vendorMode, ArApReportsEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
    , m_state(vendorMode)
{
    // The services tested from here on get a default when the caller gave none, so the rest of the
    // class calls them without asking. A test can pass its own and run the screen without a
    // database.
    if (!m_env.clock)
        m_env.clock = [] { return QDateTime::currentDateTime(); };
    if (!m_env.languageCode)
        m_env.languageCode = [] { return localePod().get(); };
    if (!m_env.loadLookups) {
        m_lookupJob = new ReportJob(this);
        m_env.loadLookups = [this](ArApReportsEnvironment::LookupsDone done, ArApReportsEnvironment::Failed failed) {
            // The tenant is read at each call and copied into the job's function, which therefore
            // doesn't touch the screen.
            const QString tenant = signedInTenantId();
            m_lookupJob->start([tenant](AppDatabase& db) { return loadArApLookups(db, tenant); }, std::move(done),
                               std::move(failed));
        };
    }
    if (!m_env.loadBalances) {
        // Each tab has a job of its own, so a read for one tab doesn't go through the job of the
        // other.
        for (ReportJob*& job : m_balanceJobs)
            job = new ReportJob(this);
        m_env.loadBalances = [this](int tab, ArApTabRequest request, QString unknownLabel,
                                    ArApReportsEnvironment::BalancesDone done, ArApReportsEnvironment::Failed failed) {
            const QString tenant = signedInTenantId();
            m_balanceJobs[tab]->start(
                [tenant, request = std::move(request), unknownLabel, clock = m_env.clock](AppDatabase& db) {
                    // The ledger rows carry the label for unknown parties from here on; the
                    // balances are then computed from them against the clock's time at the moment
                    // the job runs.
                    const std::vector<ArApLedgerRow> rows = loadArApLedgerRows(db, tenant, request.entityType, unknownLabel);
                    return computePartyBalances(rows, request, clock());
                },
                std::move(done), std::move(failed));
        };
    }
    if (!m_env.watchLedger) {
        m_env.watchLedger = [](std::function<void()> changed) -> std::shared_ptr<void> {
            const std::shared_ptr<AppDatabase> db = openBusinessDatabase();
            // With no open database there is nothing to watch, and the balances are then read
            // again only through the tabs, the filters and retry.
            if (!db)
                return nullptr;
            // The watch runs once as it is made; only later changes re-run the balances.
            auto first = std::make_shared<bool>(true);
            // The flag sits behind a shared pointer, so all copies of the function use the same
            // one. The first run finds true, sets it to false and returns; the second finds false
            // and reports the change.
            return db->addLiveQuery({QStringLiteral("currency_ledger_entries")}, [first, changed = std::move(changed)] {
                if (std::exchange(*first, false))
                    return;
                changed();
            });
        };
    }

    // The receivable title comes first in both lists; this order has to agree with the tab numbers
    // that buildTab compares with kReceivable and kPayable.
    const QStringList tabKeys = vendorMode ? QStringList{QStringLiteral("vendorReceivable"), QStringLiteral("vendorPayable")}
                                           : QStringList{QStringLiteral("customerReceivable"), QStringLiteral("customerPayable")};
    QList<ReportTab> tabs;
    QList<QWidget*> views;
    for (int tab = 0; tab < kTabs; ++tab) {
        tabs << ReportTab{tr(tabKeys[tab]), nullptr};
        // buildTab runs before the shell exists, so it must not use m_shell.
        views << new ReportPage(buildTab(tab));
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_shell = new ReportScreenShell(tr(vendorMode ? QStringLiteral("vendorBalances") : QStringLiteral("customerBalances")),
                                    arApIcon(QStringLiteral("wallet"), ThemeColors::of(this).text, 13), tabs, views,
                                    m_env.navigate, this);
    column->addWidget(m_shell);

    // A new currency needs no read: the tiles are formatted from the content kept for each tab. A
    // tab without content has no tiles and is left empty.
    connect(&reportCurrencyProvider(), &StateNode::changed, this, [this] {
        for (int tab = 0; tab < kTabs; ++tab)
            renderTiles(tab);
    });
    // The shown tab is read when it opens and again after every change of the party ledger;
    // the other one waits until it is opened.
    connect(m_shell, &ReportScreenShell::tabChanged, this, [this](int tab) {
        // Before the lookups are there this does nothing, because their answer reads the balances
        // of whichever tab is open by then.
        if (m_state.lookupsLoaded())
            _balances(tab, true);
    });
    // The watch holds no strong link to the screen, and it drops changes that come before the
    // lookups, as the first read will include them anyway.
    m_ledgerWatch = m_env.watchLedger([self = QPointer<ArApReportsScreen>(this)] {
        if (self && self->m_state.lookupsLoaded())
            self->_balances(self->m_shell->currentTab());
    });

    for (int tab = 0; tab < kTabs; ++tab)
        render(tab);
    // Comes last, so that even an immediate answer finds the shell and both tabs ready: its
    // handler asks the shell for the open tab and fills the group lists.
    _loadLookups();
}

ArApReportsScreen::~ArApReportsScreen() = default;

// Hides the tr that Qt gives every QObject, so texts in this class come from the application's own
// translations by key.
QString ArApReportsScreen::tr(const QString& key) const
{
    return kv::t(key);
}

QString ArApReportsScreen::languageCode() const
{
    return m_env.languageCode();
}

// Builds the three pages of a tab, for progress, errors and the report, and stores their widgets
// in m_tabs. The handlers keep the tab number and go through the screen's methods, so the controls
// and direct calls share one path.
QWidget* ArApReportsScreen::buildTab(int tab)
{
    TabWidgets& w = m_tabs[tab];
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    w.body = new QStackedWidget(content);
    column->addWidget(w.body, 1);

    w.progress = centredProgress(w.body);
    w.errorPage = new QWidget(w.body);
    auto* errorColumn = new QVBoxLayout(w.errorPage);
    w.error = new QLabel(w.errorPage);
    w.error->setWordWrap(true);
    w.error->setAlignment(Qt::AlignCenter);
    w.error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    w.retry = new QPushButton(tr(QStringLiteral("retry")), w.errorPage);
    connect(w.retry, &QPushButton::clicked, this, [this, tab] { retry(tab); });
    errorColumn->addStretch();
    errorColumn->addWidget(w.error);
    errorColumn->addWidget(w.retry, 0, Qt::AlignCenter);
    errorColumn->addStretch();

    w.report = new QWidget(w.body);
    auto* report = new QVBoxLayout(w.report);
    report->setContentsMargins(0, 0, 0, 0);
    report->setSpacing(12);
    // This layout keeps the place above the filter bar, so renderTiles can replace the row of
    // tiles without moving anything else.
    w.tilesHolder = new QVBoxLayout;
    w.tilesHolder->setContentsMargins(0, 0, 0, 0);
    report->addLayout(w.tilesHolder);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    bar->addStretch();
    // The group list starts empty, since the groups are only known once _loadLookups has its
    // answer and sets the options.
    w.group = new ReportFilterDropdown(
        tr(m_state.vendorMode() ? QStringLiteral("supplierGroup") : QStringLiteral("customerGroup")), m_state.group[tab], {},
        [this, tab](std::optional<QString> value) { chooseGroup(tab, std::move(value)); }, std::nullopt, w.report);
    w.scope = new ReportFilterDropdown(
        tr(QStringLiteral("balanceScope")), m_state.scope[tab],
        {ReportFilterOption{tr(QStringLiteral("outstandingOnly")), QStringLiteral("outstanding")}},
        [this, tab](std::optional<QString> value) { chooseScope(tab, std::move(value)); }, false, w.report);
    w.print = new ReportPrintButton({}, w.report);
    w.exporter = new ReportExportButton({}, w.report);
    // The key consists of the party type, then _payable or _receivable, then _cols, so the two
    // tabs don't share one set of columns.
    w.columns = new ReportColumnFilter(
        m_state._partyType()
            + (tab == _ArApReportsScreenState::kPayable ? QStringLiteral("_payable") : QStringLiteral("_receivable"))
            + QStringLiteral("_cols"),
        m_state.headers(tab, [this](const QString& key) { return tr(key); }),
        [this, tab](const QSet<QString>& hidden) { setHidden(tab, hidden); }, {}, m_env.database, w.report);
    for (QWidget* control : std::initializer_list<QWidget*>{w.group, w.scope, w.print, w.exporter, w.columns})
        bar->addWidget(control);
    report->addLayout(bar);

    if (tab == _ArApReportsScreenState::kReceivable) {
        w.caption = new QLabel(tr(QStringLiteral("receivableAging")), w.report);
        w.caption->setObjectName(QStringLiteral("receivableAging"));
        w.caption->setFont(reportFont(w.caption, 12, 600));
        w.caption->setStyleSheet(themedSheet(QStringLiteral("color: @accent;")));
        report->addWidget(w.caption);
    }
    w.table = new ReportTable(tr(QStringLiteral("noBalances")), false);
    report->addWidget(new ReportFill(w.table), 1);

    // The stack shows the first page added, so progress is what appears until render chooses.
    for (QWidget* page : {w.progress, w.errorPage, w.report})
        w.body->addWidget(page);
    return content;
}

void ArApReportsScreen::_loadLookups()
{
    const QPointer<ArApReportsScreen> self(this);
    m_env.loadLookups(
        [self](ArApLookups lookups) {
            // A screen closed meanwhile keeps nothing.
            if (!self)
                return;
            self->m_state.storeLookups(std::move(lookups));
            const QList<ReportFilterOption> options = self->m_state._groupOptions(self->languageCode());
            for (int tab = 0; tab < kTabs; ++tab)
                self->m_tabs[tab].group->setOptions(options);
            // Only the open tab is read now; the other one is read when tabChanged reports it.
            self->_balances(self->m_shell->currentTab());
        },
        [self](const QString& error) {
            if (!self)
                return;
            self->m_state.failLookups(error);
            // Both tabs depend on the same lookups, so both have to show the failure.
            for (int tab = 0; tab < kTabs; ++tab)
                self->render(tab);
        });
}

// Reads the balances of one tab with its current filters. The state is told first, then the tab is
// drawn, so the wait is visible before the read starts.
void ArApReportsScreen::_balances(int tab, bool freshWait)
{
    m_state.beginBalances(tab, freshWait);
    render(tab);
    // The key is taken after beginBalances and travels with the answer, so the state learns which
    // wait the rows or the error belong to, even if a filter has changed since.
    const QString key = m_state.waitKey(tab);
    const QPointer<ArApReportsScreen> self(this);
    m_env.loadBalances(
        tab, m_state.request(tab), tr(QStringLiteral("unknownParty")),
        [self, tab, key](std::vector<PartyBalanceRow> rows) {
            if (!self)
                return;
            self->m_state.finishBalances(tab, key, std::move(rows));
            self->render(tab);
        },
        [self, tab, key](const QString& error) {
            if (!self)
                return;
            self->m_state.failBalances(tab, key, error);
            self->render(tab);
        });
}

void ArApReportsScreen::retry(int tab)
{
    // Without lookups the whole chain starts over in both tabs, and the answer to the lookups
    // reads the balances itself. Going on to _balances from here would ask for them too early.
    if (!m_state.lookupsLoaded()) {
        m_state.retryLookups();
        for (int t = 0; t < kTabs; ++t)
            render(t);
        _loadLookups();
        return;
    }
    _balances(tab);
}

void ArApReportsScreen::chooseGroup(int tab, std::optional<QString> group)
{
    // The choice is stored even before the lookups arrive; the first read then picks it up through
    // m_state.request. The dropdown is set from the state because the argument has been moved
    // away, and it follows calls that didn't come from it.
    m_state.group[tab] = std::move(group);
    m_tabs[tab].group->setValue(m_state.group[tab]);
    if (m_state.lookupsLoaded())
        _balances(tab);
}

void ArApReportsScreen::chooseScope(int tab, std::optional<QString> scope)
{
    m_state.scope[tab] = std::move(scope);
    m_tabs[tab].scope->setValue(m_state.scope[tab]);
    // The scope is part of the request, so a change reads the balances again instead of filtering
    // the rows already shown.
    if (m_state.lookupsLoaded())
        _balances(tab);
}

void ArApReportsScreen::setHidden(int tab, QSet<QString> hidden)
{
    m_state.hidden[tab] = std::move(hidden);
    // Hiding a column changes only the display and needs no read. Export and print take the hidden
    // columns from the state, so it has to be updated as well as the table.
    m_tabs[tab].table->setHidden(m_state.hidden[tab]);
}

QString ArApReportsScreen::errorText(int tab) const
{
    // A lookup error comes first, but only while the lookups are missing: once a retry has loaded
    // them, an error of the balances is the one to show. With neither, the text is empty.
    if (!m_state.lookupsLoaded() && m_state.lookupsError())
        return kv::t(QStringLiteral("couldNotLoadArApLookups"), {{QStringLiteral("error"), *m_state.lookupsError()}});
    if (m_state.balanceError(tab))
        return kv::t(QStringLiteral("couldNotLoadBalances"), {{QStringLiteral("error"), *m_state.balanceError(tab)}});
    return {};
}

// Brings a tab in line with the state and can be called at any time. The progress and error cases
// return early and leave the last content, table and tiles as they were.
void ArApReportsScreen::render(int tab)
{
    TabWidgets& w = m_tabs[tab];
    const QString body = m_state.shownBody(tab);
    if (body == u"progress") {
        w.body->setCurrentWidget(w.progress);
        return;
    }
    if (body == u"error") {
        w.error->setText(errorText(tab));
        w.body->setCurrentWidget(w.errorPage);
        return;
    }
    // The content is replaced before the tiles, the table and the buttons are set, because all of
    // them draw on it.
    w.content = m_state.content(tab, [this](const QString& key) { return tr(key); });
    w.table->setModel(w.content.model, m_state.hidden[tab]);
    renderTiles(tab);
    const bool rows = w.content.hasRows();
    // Without rows the print button gets an empty function instead of an action.
    w.print->setAction(rows ? std::function<void()>([this, tab] { _printBalances(tab); }) : std::function<void()>());
    ReportTable* table = w.table;
    // The action holds a plain pointer to the model in w.content, so it has to be set again each
    // time the content is replaced. Hidden columns and row order are passed as functions, which
    // give the state at the time they are called.
    w.exporter->setAction(reportCsvExportAction(
        this, w.content.model.get(), [this, tab] { return m_state.hidden[tab]; },
        [table] { return std::optional<QList<int>>(table->displayOrder()); }));
    w.body->setCurrentWidget(w.report);
}

void ArApReportsScreen::renderTiles(int tab)
{
    TabWidgets& w = m_tabs[tab];
    // The row of tiles is rebuilt rather than updated. Clearing the pointer matters when the new
    // content has no tiles: the early return below then leaves no link to a widget about to be
    // deleted.
    if (w.tileRow) {
        w.tilesHolder->removeWidget(w.tileRow);
        w.tileRow->deleteLater();
        w.tileRow = nullptr;
    }
    if (w.content.tiles.isEmpty())
        return;
    const ReportCurrencyView view = _rc();
    QList<ReportStat*> stats;
    for (const ArApTile& tile : w.content.tiles) {
        const QColor colour(tile.color);
        stats << new ReportStat(tile.label, view.fmt(tile.amount), colour, arApIcon(tile.icon, colour, 12));
    }
    w.tileRow = new ReportStatRow(stats, w.report);
    w.tilesHolder->addWidget(w.tileRow);
}

ReportCurrencyView ArApReportsScreen::_rc() const
{
    return reportCurrencyProvider().get();
}

QList<QPair<QString, QString>> ArApReportsScreen::tiles(int tab) const
{
    QList<QPair<QString, QString>> shown;
    // The cast gives null when there is no row of tiles, and the list then stays empty.
    if (auto* row = qobject_cast<ReportStatRow*>(m_tabs[tab].tileRow)) {
        for (const ReportStat* stat : row->stats())
            shown.append({stat->label(), stat->value()});
    }
    return shown;
}

// Prints the balances as the tab shows them, taking the rows from the content of the last render
// instead of reading them again.
void ArApReportsScreen::_printBalances(int tab)
{
    const TabWidgets& w = m_tabs[tab];
    if (!w.content.hasRows())
        return;
    // One view serves all rows and the totals, so a printout can't mix two currencies.
    const ReportCurrencyView view = _rc();
    const auto translate = [this](const QString& key) { return tr(key); };
    ArApPrintInputs inputs;
    inputs.title = m_state.printTitle(tab, translate);
    inputs.dateText = fmtDate(m_env.clock());
    inputs.groupLabel = m_state.groupLabel(tab, languageCode());
    inputs.scopeText = tr(m_state.showAll(tab) ? QStringLiteral("all") : QStringLiteral("outstandingOnly"));
    inputs.headers = w.content.headers;
    // The rows follow the order on screen: with a display order of 2, 0, 1 the model's row 2 is
    // printed first.
    for (int row : w.table->displayOrder())
        inputs.rows << w.content.model->rowTexts(row, {}, view);
    inputs.totals = w.content.model->totalsTexts({}, view);
    inputs.hidden = m_state.hidden[tab];
    inputs.dateLabel = tr(QStringLiteral("date"));
    inputs.groupWord = tr(QStringLiteral("group"));
    inputs.scopeLabel = tr(QStringLiteral("balanceScope"));
    const QString fileName = m_state.printFileName(tab);
    // A preview given by the environment gets the inputs without a letterhead and needs no open
    // database.
    if (m_env.preview) {
        m_env.preview(inputs, fileName);
        return;
    }
    try {
        const std::shared_ptr<AppDatabase> db = requireOpenBusinessDatabase();
        // The letterhead has to be in place before the function below copies the inputs, or the
        // printout would lack it.
        inputs.letterhead = PrintLetterhead::load(*db);
        showReportPrintPreview(
            [inputs](const QString& language, const PageFormat& format) {
                // The document is built anew for each language and page format the preview asks
                // for, with labels translated into that language rather than the one on screen.
                return arApPrintBuilder(inputs, language, reportLabelTranslator(language)).build(format);
            },
            this, fileName, PrintPreviewEnvironment{db.get(), localePod().get(), signedInTenantId()}, inputs.title);
    } catch (const std::exception& error) {
        AppNotify::error(kv::t(QStringLiteral("couldNotOpenPrintPreview"), QStringLiteral("Could not open print preview")),
                         AppNotify::withoutExceptionPrefix(QString::fromUtf8(error.what())));
    }
}
