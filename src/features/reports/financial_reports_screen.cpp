/*
 * Draws the financial reports as tabs over one shared body, which is thrown away and built again
 * from m_state when the tab, a choice, the currency or the figures change. Statement tabs show the
 * figures that _load reads for a period; ledger-style tabs have reads of their own, queued by
 * renderTabBody when the state says one is due. Reads are started through m_env with copies of
 * their parameters, and their answers go into m_state, with the period, key or ticket they were
 * asked with, before anything is drawn. Printing collects its inputs here, while the paper itself
 * is laid out by the preview's job.
 */
#include "features/reports/financial_reports_screen.h"

#include "base/localization/translate.h"
#include "database/business_database.h"
#include "domain/reports/ledger_report_tables.h"
#include "features/reports/balance_sheet_view.h"
#include "features/reports/expense_report_view.h"
#include "features/reports/financial_ledger_queries.h"
#include "features/reports/fx_gain_loss_view.h"
#include "features/reports/general_ledger_view.h"
#include "features/reports/profit_loss_view.h"
#include "features/reports/trial_balance_view.h"
#include "platform/business_files/active_account.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/currency_state.h"
#include "session/fiscal_year_state.h"
#include "session/permission_state.h"
#include "session/report_currency.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/file_pickers.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_date_filter.h"
#include "ui/widgets/report_print_preview.h"
#include "ui/widgets/report_screen_shell.h"
#include "ui/widgets/report_style.h"
#include "ui/widgets/report_tabs_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The button shows an icon and no text, so the tip also serves as its accessible name.
QToolButton* roundButton(ReportGlyph glyph, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(reportGlyphIcon(glyph, ThemeColors::of(parent).muted, 20));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A ledger-style tab while its rows are read, or the error of the read with a retry.
QWidget* ledgerWaitBody(const std::optional<QString>& error, QWidget* parent, std::function<void()> retry)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addStretch();
    if (error) {
        auto* text
            = new QLabel(kv::t(QStringLiteral("couldNotLoadStatements"), QStringLiteral("Could not load the statements: {error}"),
                               {{QStringLiteral("error"), *error}}),
                         page);
        text->setObjectName(QStringLiteral("ledgerError"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        auto* again = new QPushButton(kv::t(QStringLiteral("retry")), page);
        again->setObjectName(QStringLiteral("ledgerRetry"));
        // The page is the connection's context, so the handler goes when the page is deleted. The
        // retry usually replaces this very page, which works because renderTabBody deletes the old
        // body later and not at once.
        QObject::connect(again, &QPushButton::clicked, page, [retry = std::move(retry)] { retry(); });
        column->addWidget(again, 0, Qt::AlignCenter);
    } else {
        auto* bar = new QProgressBar(page);
        bar->setObjectName(QStringLiteral("ledgerProgress"));
        // A range of 0 to 0 makes a Qt progress bar a busy indicator, as the share of the read
        // that is done is not known.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setMaximumWidth(240);
        column->addWidget(bar, 0, Qt::AlignCenter);
    }
    column->addStretch();
    return page;
}

} // namespace

// Unset hooks are filled in first because the steps below already call them: applyDefaultPeriod
// needs workingYear, and the closing _load needs load and, through it, run. The hooks tenant, user
// and now get no fallback here and are called without a check.
FinancialReportsScreen::FinancialReportsScreen(FinancialReportsEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
    , m_state(m_env.tabs)
{
    if (!m_env.permissions)
        m_env.permissions = &currentPermissions();
    // The asked tab is only noted here; rebuildTabs applies the user's rights to it further down,
    // before a pill is marked as selected.
    m_state.selectTab(m_env.initialTab);
    if (!m_env.navigate)
        m_env.navigate = [](const QString& location) { routerProvider().go(location); };
    if (!m_env.workingYear)
        m_env.workingYear = [] { return activeFiscalYearProvider().get(); };
    if (!m_env.noReportingYear)
        m_env.noReportingYear = [] { return noReportingYearProvider().get(); };
    if (!m_env.run)
        m_env.run = &runOnReportJob;
    if (!m_env.load) {
        m_env.load = [this](const StatementPeriod& period, FinancialReportsEnvironment::Done done,
                            FinancialReportsEnvironment::Failed failed) {
            // Tenant, user and moment are fetched before the job is made, and the job's capture
            // copies them together with the period, which came in by reference. The job therefore
            // uses nothing of the screen.
            const QString tenant = m_env.tenant();
            const QString user = m_env.user();
            const QDateTime moment = now();
            m_env.run(
                runnerOf(QStringLiteral("statements")),
                [=](AppDatabase& db) -> std::any { return loadStatements(db, tenant, user, period, moment); },
                [done = std::move(done)](std::any loaded) { done(std::any_cast<LoadedStatements>(std::move(loaded))); },
                std::move(failed));
        };
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_body = new QStackedWidget;
    m_progress = new QWidget(m_body);
    auto* progressColumn = new QVBoxLayout(m_progress);
    auto* bar = new QProgressBar(m_progress);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(240);
    progressColumn->addStretch();
    progressColumn->addWidget(bar, 0, Qt::AlignCenter);
    progressColumn->addStretch();

    m_errorPage = new QWidget(m_body);
    auto* errorColumn = new QVBoxLayout(m_errorPage);
    m_error = new QLabel(m_errorPage);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_retry = new QPushButton(kv::t(QStringLiteral("retry")), m_errorPage);
    // A retry is an ordinary reload of the current period, with the same reason as the refresh
    // button.
    connect(m_retry, &QPushButton::clicked, this, [this] { _load(_FinancialReportsScreenState::LoadReason::refresh); });
    errorColumn->addStretch();
    errorColumn->addWidget(m_error);
    errorColumn->addWidget(m_retry, 0, Qt::AlignCenter);
    errorColumn->addStretch();

    m_report = new QWidget(m_body);
    auto* reportColumn = new QVBoxLayout(m_report);
    reportColumn->setContentsMargins(16, 8, 16, 0);
    reportColumn->setSpacing(8);
    auto* filters = new QHBoxLayout;
    m_dates = new ReportDateFilter(
        m_state.from(), m_state.to(),
        [this](std::optional<QDateTime> from, std::optional<QDateTime> to) { changePeriod(from, to); }, m_report);
    filters->addWidget(m_dates);
    filters->addStretch();
    m_refresh = new QToolButton(m_report);
    m_refresh->setText(QStringLiteral("↻"));
    m_refresh->setFont(reportFont(m_refresh, 20, 600));
    m_refresh->setToolTip(kv::t(QStringLiteral("refresh")));
    m_refresh->setAccessibleName(kv::t(QStringLiteral("refresh")));
    m_refresh->setAutoRaise(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setObjectName(QStringLiteral("refresh"));
    connect(m_refresh, &QToolButton::clicked, this, &FinancialReportsScreen::refresh);
    filters->addWidget(m_refresh);
    reportColumn->addLayout(filters);
    // Holds one body at a time: renderTabBody takes the old one out and puts the new one in. The
    // stretch of 1 gives it the height that the filter row leaves.
    m_tabHolder = new QVBoxLayout;
    m_tabHolder->setContentsMargins(0, 0, 0, 0);
    reportColumn->addLayout(m_tabHolder, 1);

    for (QWidget* page : {m_progress, m_errorPage, m_report})
        m_body->addWidget(page);

    // Every tab shows the one body, drawn again for the selected tab.
    m_shell = new ReportScreenShell(kv::t(QStringLiteral("financialReports")),
                                    reportGlyphIcon(ReportGlyph::Chart, ThemeColors::of(this).text, 13), {}, {m_body},
                                    m_env.navigate, this, [this] { return m_env.noReportingYear(); });
    m_print = roundButton(ReportGlyph::Print, kv::t(QStringLiteral("print")), this);
    m_print->setObjectName(QStringLiteral("print"));
    connect(m_print, &QToolButton::clicked, this, [this] { _printReport(currency()); });
    // Starts hidden and without an action; renderTabBody decides for each body whether there is
    // something to export.
    m_export = new ReportExportButton({}, this);
    m_export->setObjectName(QStringLiteral("exportCsv"));
    m_export->hide();
    m_shell->addBarWidget(m_export);
    m_shell->addBarWidget(m_print);
    connect(m_shell, &ReportScreenShell::tabChanged, this, [this](int index) {
        // value() gives an empty id for an index outside the list, such as -1. A tab that the
        // state already holds is passed over too, so a signal set off by selectTab moving the pill
        // ends here and does not run selectTab again.
        const QString id = m_offered.value(index);
        if (!id.isEmpty() && id != m_state.tab())
            selectTab(id);
    });
    column->addWidget(m_shell, 1);

    // rebuildTabs is called outright, because render calls it only when the list of offered ids
    // differs from the one the pills were built from.
    connect(m_env.permissions, &PermissionState::changed, this, [this] {
        rebuildTabs();
        render();
    });
    connect(&activeFiscalYearProvider(), &StateNode::changed, this, [this] {
        if (m_state.applyDefaultPeriod(m_env.workingYear()))
            _load(_FinancialReportsScreenState::LoadReason::period);
    });
    connect(&noReportingYearProvider(), &StateNode::changed, this, &FinancialReportsScreen::render);
    // A change of currency reads no statement again: their amounts are formatted while the body is
    // drawn. A ledger-style tab has its money texts made by the computation, so there the redraw
    // may lead to a new read.
    connect(&currencyListProvider(), &StateNode::changed, this, &FinancialReportsScreen::renderTabBody);
    connect(&reportCurrencyIdProvider(), &StateNode::changed, this, &FinancialReportsScreen::renderTabBody);

    // The order matters: _load copies the period out of the state, so the default has to be in
    // place before it. The pills are built first so that render, called inside _load, finds
    // m_offered filled.
    m_state.applyDefaultPeriod(m_env.workingYear());
    rebuildTabs();
    _load(_FinancialReportsScreenState::LoadReason::first);
}

QDateTime FinancialReportsScreen::now() const
{
    return m_env.now();
}

QAbstractButton* FinancialReportsScreen::backButton() const
{
    return m_shell->backButton();
}

QList<ReportTabPill*> FinancialReportsScreen::tabPills() const
{
    QList<ReportTabPill*> pills;
    for (int i = 0; i < m_shell->tabCount(); ++i)
        pills.append(m_shell->tabPill(i));
    return pills;
}

// Worked out from the rights at each call, whereas m_offered is the list the pills were last built
// from. render compares the two to notice a difference.
QStringList FinancialReportsScreen::offeredTabs() const
{
    QStringList ids;
    for (const ReportTabSpec& tab : m_state.tabsFor(m_env.permissions))
        ids.append(tab.id);
    return ids;
}

// Pills and m_offered share one order, which the tabChanged handler relies on to turn an index
// back into an id: the pill at index 2 stands for m_offered[2]. The rights are applied before the
// selected tab is looked up, as they may move the selection.
void FinancialReportsScreen::rebuildTabs()
{
    m_state.applyRights(m_env.permissions);
    m_offered = offeredTabs();
    QList<ReportTab> pills;
    for (const QString& id : std::as_const(m_offered))
        pills.append(ReportTab{kv::t(m_state.labelKeyOf(id)), nullptr});
    m_shell->setTabs(pills, static_cast<int>(m_offered.indexOf(m_state.tab())));
    // m_offered is indexed without a check, so the shell must not hold more pills than the list
    // just given to setTabs.
    for (int i = 0; i < m_shell->tabCount(); ++i)
        m_shell->tabPill(i)->setObjectName(m_offered[i]);
}

// After the rights are applied, the tab in the state counts and no longer the id that was asked
// for, so pill and body both follow m_state.tab(). No statements are loaded: they are held for the
// period, and a ledger-style tab asks for its own rows while it is drawn.
void FinancialReportsScreen::selectTab(const QString& id)
{
    m_state.selectTab(id);
    m_state.applyRights(m_env.permissions);
    m_shell->setCurrentTab(static_cast<int>(m_offered.indexOf(m_state.tab())));
    renderTabBody();
}

void FinancialReportsScreen::changePeriod(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    // When setPeriod answers false the report on show stays and nothing is read.
    if (m_state.setPeriod(from, to))
        _load(_FinancialReportsScreenState::LoadReason::period);
}

void FinancialReportsScreen::refresh()
{
    _load(_FinancialReportsScreenState::LoadReason::refresh);
}

// beginLoad comes before render so that the drawing already reflects the running load. The asked
// period travels with both answers. If the user asks for January and then picks February, a late
// January answer still reaches the state marked as January and can be told apart from the current
// one.
void FinancialReportsScreen::_load(_FinancialReportsScreenState::LoadReason reason)
{
    m_state.beginLoad(reason);
    render();
    // The answer may arrive after the screen has been closed; the guarded pointer is null by then
    // and the answer is dropped.
    QPointer<FinancialReportsScreen> alive(this);
    const StatementPeriod asked = m_state.period();
    m_env.load(
        asked,
        [alive, asked](LoadedStatements loaded) {
            if (!alive)
                return;
            alive->m_state.finishLoad(std::move(loaded), asked, alive->baseParams());
            // Asked for again after each answered load, so a refresh renews the expense types
            // along with the statements.
            alive->readLookups();
            alive->render();
        },
        [alive, asked](const QString& error) {
            if (!alive)
                return;
            alive->m_state.failLoad(error, asked);
            alive->render();
        });
}

// Both the print button and _printReport ask this, so a click that comes in while the state has
// just changed prints nothing. Loaded statements are required even for the ledger-style tabs. With
// those in, the general ledger can be printed before its page has arrived, while the expense tab
// has to wait for its model.
bool FinancialReportsScreen::printable() const
{
    const ReportTabSpec* tab = m_state.tabSpec(m_state.tab());
    if (m_state.showsProgress() || !m_state.loaded() || !tab || !tab->print)
        return false;
    if (isStatementTab(tab->id))
        return m_state.statementFigures(tab->id) != nullptr;
    // The general ledger's print reads its rows itself; the other two print what they show.
    return !_FinancialReportsScreenState::isLedgerTab(m_state.tab()) || m_state.tab() == u"general_ledger"
        || m_state.ledgerModel(m_state.tab());
}

// Sets neither period, choices nor currency. ledgerParams hands this base to the state, which
// holds those and completes it for the selected tab.
ReportParams FinancialReportsScreen::baseParams() const
{
    ReportParams base;
    base.tenant = m_env.tenant();
    base.user = m_env.user();
    base.languageCode = m_env.languageCode ? m_env.languageCode() : kv::interfaceLanguage();
    base.now = now();
    // The catalogue is the interface thread's: the computation gets the texts as they are now.
    base.tr = [](const QString& key) { return kv::t(key); };
    return base;
}

ReportParams FinancialReportsScreen::ledgerParams() const
{
    return m_state.ledgerParams(m_state.tab(), baseParams());
}

// The owner is found by its object name among the direct children, made on first use and kept
// until the screen goes. Besides the tab ids, the names "statements", "lookups", "export" and
// "print" are in use, so a new tab must not take one of them as its id: its reads would then
// supersede the others.
QObject* FinancialReportsScreen::runnerOf(const QString& name)
{
    // One owner per kind of read, so that a newer read of one kind supersedes only its own kind.
    const QString objectName = QStringLiteral("reads_") + name;
    auto* owner = findChild<QObject*>(objectName, Qt::FindDirectChildrenOnly);
    if (!owner) {
        owner = new QObject(this);
        owner->setObjectName(objectName);
    }
    return owner;
}

void FinancialReportsScreen::readLookups()
{
    // Only the tenant is filled in, so the lookup query cannot count on a period, a language or
    // texts.
    ReportParams params;
    params.tenant = m_env.tenant();
    QPointer<FinancialReportsScreen> alive(this);
    m_env.run(
        runnerOf(QStringLiteral("lookups")),
        [params](AppDatabase& db) -> std::any { return financialReportLookups(db, params); },
        [alive](std::any lookups) {
            if (!alive)
                return;
            alive->m_state.storeLookups(std::any_cast<ReportLookups>(std::move(lookups)));
            // Only the expense tab shows these options. Another tab is left alone, because drawing
            // it again would replace its widgets for nothing.
            if (alive->m_state.tab() == u"expense_report")
                alive->renderTabBody();
        },
        // Without its options the expense chip offers none; the tab itself still shows.
        [](const QString&) {});
}

// Works on the tab that is selected when it runs, not the one that was selected when renderTabBody
// queued it. A retry skips the question whether a read is due, but not the checks on the tab and
// the loaded statements.
void FinancialReportsScreen::computeLedgerTab(bool retry)
{
    const QString tab = m_state.tab();
    const ReportTabSpec* spec = m_state.tabSpec(tab);
    if (!spec || !spec->compute || !_FinancialReportsScreenState::isLedgerTab(tab) || !m_state.loaded())
        return;
    // Asked again although renderTabBody has asked already: several redraws can queue several
    // calls, and an earlier one may have started the read in the meantime.
    if (!retry && !m_state.needsLedgerCompute(tab))
        return;
    const ReportParams params = ledgerParams();
    // The key goes back to the state with the answer or the error, so that a result for earlier
    // choices can be told from one for the current choices.
    const QString key = m_state.ledgerKey(tab);
    const bool paged = spec->paged();
    const ReportPageRequest first = m_state.ledgerFirstPage(tab);
    const quint64 ticket = m_state.beginLedgerCompute(tab);
    std::function<std::any(AppDatabase&)> job;
    // Both jobs copy what they need out of the spec, because the pointer belongs to the state and
    // the job runs on after this function has returned.
    if (paged) {
        // The figures and the page in one read.
        job = [spec = *spec, params, first](AppDatabase& db) -> std::any { return readReportFirstPage(spec, db, params, first); };
    } else {
        job = [compute = spec->compute, params](AppDatabase& db) -> std::any { return compute(db, params); };
    }
    QPointer<FinancialReportsScreen> alive(this);
    m_env.run(
        runnerOf(tab), std::move(job),
        [alive, tab, key, paged, ticket](std::any answer) {
            if (!alive)
                return;
            // The flag that chose the job also chooses the cast: a paged tab answers with a
            // ReportPagedAnswer, the others with a plain ReportModel.
            if (paged)
                alive->m_state.finishLedgerCompute(tab, key, std::any_cast<ReportPagedAnswer>(std::move(answer)), ticket);
            else
                alive->m_state.finishLedgerCompute(tab, key, std::any_cast<ReportModel>(std::move(answer)));
            // The answer is stored even if the user has moved to another tab; only the drawing is
            // skipped, and the figures are there on the way back.
            if (alive->m_state.tab() == tab)
                alive->renderTabBody();
        },
        [alive, tab, key](const QString& error) {
            if (!alive)
                return;
            alive->m_state.failLedgerCompute(tab, key, error);
            if (alive->m_state.tab() == tab)
                alive->renderTabBody();
        });
}

// The step is relative to the page in the state: -1 goes back and 1 goes on. beginLedgerPage
// decides whether there is a page to read and gives nothing if not, which ends the call without a
// redraw.
void FinancialReportsScreen::readLedgerPage(int step)
{
    const QString tab = m_state.tab();
    const ReportTabSpec* spec = m_state.tabSpec(tab);
    if (!spec || !spec->paged())
        return;
    const std::optional<std::pair<quint64, ReportPageRequest>> read = m_state.beginLedgerPage(step);
    if (!read)
        return;
    // Drawn once before the read, so that the page buttons follow the state as beginLedgerPage
    // left it, and again when the rows or an error come in.
    renderTabBody();
    const ReportParams params = ledgerParams();
    const QString key = m_state.ledgerKey(tab);
    // Copied out of the optional, since the callbacks keep them longer than this call lasts. The
    // ticket returns with the rows, so the state can match them to the read that asked for them.
    const auto [ticket, request] = *read;
    QPointer<FinancialReportsScreen> alive(this);
    // On the tab's own runner: a newer read of the tab supersedes this one.
    m_env.run(
        runnerOf(tab),
        [spec = *spec, params, request](AppDatabase& db) -> std::any { return spec.page(db, params, request); },
        [alive, tab, key, ticket, request](std::any rows) {
            if (!alive)
                return;
            alive->m_state.finishLedgerPage(key, ticket, request, std::any_cast<QList<ReportRow>>(std::move(rows)));
            if (alive->m_state.tab() == tab)
                alive->renderTabBody();
        },
        [alive, tab, key, ticket](const QString& error) {
            if (!alive)
                return;
            alive->m_state.failLedgerPage(key, ticket, error);
            if (alive->m_state.tab() == tab)
                alive->renderTabBody();
        });
}

StatementCurrency FinancialReportsScreen::currency() const
{
    return statementCurrencyFor(currencyListProvider().get(), reportCurrencyIdProvider().get());
}

QString FinancialReportsScreen::shownBody() const
{
    // The notice is asked about first because the stack keeps a current page whether or not the
    // shell shows the notice.
    if (m_shell->showsNoFiscalYearNotice())
        return QStringLiteral("noFiscalYear");
    QWidget* page = m_body->currentWidget();
    if (page == m_progress)
        return QStringLiteral("progress");
    if (page == m_errorPage)
        return QStringLiteral("error");
    // The stack has three pages, so what is neither progress nor error is the report.
    return QStringLiteral("report");
}

QString FinancialReportsScreen::errorText() const
{
    return m_error->text();
}

// Progress is checked before the error, so a reload after a failure shows progress and not the old
// message. Both of these paths return without touching the tab body.
void FinancialReportsScreen::render()
{
    if (offeredTabs() != m_offered)
        rebuildTabs();
    m_shell->followReportingYear();
    m_print->setEnabled(printable());
    if (m_state.showsProgress()) {
        m_body->setCurrentWidget(m_progress);
        return;
    }
    if (m_state.error()) {
        m_error->setText(kv::t(QStringLiteral("couldNotLoadStatements"), QStringLiteral("Could not load the statements: {error}"),
                               {{QStringLiteral("error"), *m_state.error()}}));
        m_body->setCurrentWidget(m_errorPage);
        return;
    }
    // The period can change without the date filter, as when the working year changes, so the
    // filter is set from the state.
    m_dates->setPeriod(m_state.from(), m_state.to());
    m_body->setCurrentWidget(m_report);
    renderTabBody();
}

// Builds the body of the selected tab from scratch and decides on its export. It may be called at
// any time, even before the first load is answered, and then leaves the tab empty.
void FinancialReportsScreen::renderTabBody()
{
    // Repeated here because ledger answers, choices and currency changes come straight to this
    // function and not through render.
    m_print->setEnabled(printable());
    if (m_tabBody) {
        // The old body may be the sender of what caused this, so it goes later, hidden at once.
        m_tabBody->hide();
        m_tabHolder->removeWidget(m_tabBody);
        m_tabBody->deleteLater();
    }
    // Cleared before the early return below, so that the next call does not handle the same old
    // body again.
    m_tabBody = nullptr;
    // The previous action can hold a plain pointer to the old body, so it has to go together with
    // that body.
    m_export->setAction({});
    m_export->hide();
    if (!m_state.loaded())
        return;
    const StatementCurrency shown = currency();
    // The state must know the currency before it is asked below whether the ledger figures are
    // still good, as their money texts are made in it.
    m_state.setCurrency(shown);
    QWidget* body = nullptr;
    const auto tr = [](const QString& key) { return kv::t(key); };
    // Keeps its own copy of the currency, because a view may call it long after this function has
    // returned.
    const auto number = [shown](double amount) { return shown.number(amount); };
    if (const StatementTabFigures* figures = m_state.statementFigures(m_state.tab())) {
        // A statement: the figures of its period, laid out in the screen's language.
        const StatementBook& book = figures->book;
        const std::optional<QDateTime>& to = book.period.to;
        if (m_state.tab() == QLatin1String(kBalanceSheetTab)) {
            body = new _BalanceSheetView(book.accounts, book.positionTotals(), book.equity(), number, shown.code, figures->biz, to,
                                         figures->partners, now(), m_report);
        } else if (m_state.tab() == QLatin1String(kProfitLossTab)) {
            body = new _ProfitLossView(book.profitLoss(tr), number, shown.code, figures->biz, book.period.from, to, now(),
                                       m_report);
        } else {
            // Every statement tab that is not the balance sheet or the profit and loss ends up
            // here, so a further statement tab needs a branch of its own above.
            body = new _TrialBalanceView(book.trialBalance(tr), number, shown.code, figures->biz, to, now(), m_report);
        }
    } else if (isStatementTab(m_state.tab())) {
        // Its figures were never read: the screen's own progress or error shows meanwhile.
        body = ledgerWaitBody(std::nullopt, m_report, {});
    } else {
        // A ledger-style tab: the figures held stay while a new page or currency is read.
        const QString tab = m_state.tab();
        const std::optional<QString> error = m_state.ledgerError(tab);
        std::shared_ptr<const ReportModel> model = m_state.ledgerModel(tab);
        // An error goes before figures that are still held, so a failed read is shown with its
        // retry and does not leave older rows standing as if they were current.
        if (model && !error) {
            body = ledgerTabBody(std::move(model));
        } else {
            body = ledgerWaitBody(error, m_report, [this] { computeLedgerTab(true); });
        }
        // Queued and not called directly, so that the new body is in place first and an answer
        // that comes back at once cannot enter this function while it is still running.
        if (m_state.needsLedgerCompute(tab))
            QMetaObject::invokeMethod(
                this, [this] { computeLedgerTab(); }, Qt::QueuedConnection);
    }
    body->setObjectName(QStringLiteral("tabBody_") + m_state.tab());
    m_tabHolder->addWidget(body);
    m_tabBody = body;
    // Null for the wait page, which therefore gets no export button.
    auto* ledger = qobject_cast<LedgerViewFrame*>(body);
    if (qobject_cast<_GeneralLedgerView*>(body)) {
        // The tab holds one page; the file has every row of the choices.
        const std::shared_ptr<const ReportModel> held = m_state.ledgerModel(m_state.tab());
        // With a row count of 0, or none at all, the button stays visible but has no action.
        m_export->setAction(held && held->pagedRowCount.value_or(0) > 0 ? std::function<void()>([this] { exportWholeLedger(); })
                                                                         : std::function<void()>{});
        m_export->setVisible(true);
        return;
    }
    // Hidden columns and row order are passed as callbacks to the view and not as copies made now,
    // because the user can change both after the body is drawn.
    m_export->setAction(ledger ? reportCsvExportAction(
                            this, ledger->model(), [ledger] { return ledger->hiddenColumns(); },
                            [ledger] { return std::optional<QList<int>>(ledger->displayOrder()); })
                               : std::function<void()>{});
    m_export->setVisible(ledger != nullptr);
}

// Parameters and model are taken before the folder is asked for, so the rows read later belong to
// the choices the export was started with. The read has the owner "export", so turning pages in
// the tab does not supersede it.
void FinancialReportsScreen::exportWholeLedger()
{
    const QString tab = m_state.tab();
    const ReportParams params = ledgerParams();
    const ReportTabSpec* spec = m_state.tabSpec(tab);
    const std::shared_ptr<const ReportModel> model = m_state.ledgerModel(tab);
    if (!spec || !spec->paged() || !model)
        return;
    const QString folder
        = pickFolder(this, kv::t(QStringLiteral("exportCsv"), QStringLiteral("Export CSV")), PickedKind::document);
    // An empty folder means that the choice was cancelled.
    if (folder.isEmpty())
        return;
    const QSet<QString> hidden = m_state.hidden(tab);
    const int total = model->pagedRowCount.value_or(0);
    QPointer<FinancialReportsScreen> alive(this);
    // The tab holds one page; the file has every row of the choices, read page by page.
    m_env.run(
        runnerOf(QStringLiteral("export")),
        [spec = *spec, params, total](AppDatabase& db) -> std::any {
            return readEveryReportPage(spec, db, params, ReportPageRequest{}, total, reportEveryRowPageSize(total));
        },
        [alive, folder, hidden, model](std::any rows) {
            if (!alive)
                return;
            exportReportTabTo(folder, withReportRows(*model, std::any_cast<QList<ReportRow>>(std::move(rows))), hidden);
        },
        [](const QString& error) {
            // Uses nothing of the screen, so the failure is reported even if the screen has been
            // closed meanwhile.
            AppNotify::error(kv::t(QStringLiteral("couldNotLoadStatements"), QStringLiteral("Could not load the statements: {error}"),
                                   {{QStringLiteral("error"), error}}));
        });
}

// Must be called on the interface thread while the business is still open, whereas the function it
// returns is run later by the print. That function holds the business or database weakly, so a
// waiting print does not keep it alive; if it is gone by then, the read throws
// NoActiveDatabaseError.
std::function<void(const std::function<void(AppDatabase&)>&)> FinancialReportsScreen::printReader() const
{
    if (m_env.readInPrint)
        return m_env.readInPrint;
    // The open business is read on its own worker, waited for from the print's thread; a
    // database without a worker (a business reached over the network) is read where the print runs.
    if (const std::shared_ptr<BusinessDatabase> open = ActiveAccount::business()) {
        const std::weak_ptr<BusinessDatabase> business = open;
        return [business](const std::function<void(AppDatabase&)>& read) {
            const std::shared_ptr<BusinessDatabase> held = business.lock();
            if (!held)
                throw NoActiveDatabaseError();
            held->call([&](AppDatabase& db) {
                read(db);
                // The 0 carries nothing: the rows leave through what the read itself has captured.
                return 0;
            });
        };
    }
    // Stays empty when opening fails, and the lock in the returned function then fails in the same
    // way as for a database closed later. Something else has to own the database until the print
    // has run.
    std::weak_ptr<AppDatabase> database;
    try {
        database = m_env.database ? m_env.database() : openBusinessDatabase();
    } catch (const NoActiveDatabaseError&) {
        // Said by the print, in the preview, when it runs.
    }
    return [database](const std::function<void(AppDatabase&)>& read) {
        const std::shared_ptr<AppDatabase> db = database.lock();
        if (!db)
            throw NoActiveDatabaseError();
        read(*db);
    };
}

QWidget* FinancialReportsScreen::ledgerTabBody(std::shared_ptr<const ReportModel> model)
{
    // Each choice is stored and the tab drawn again (computed again when the choice is one its
    // figures depend on); an unchanged set of hidden columns (the chooser announces its stored
    // set once shown) draws nothing.
    const QString tab = m_state.tab();
    // The tab is captured by its id, so a late announcement from a body being replaced is stored
    // under its own tab and not under the one selected since.
    const auto hiddenSetter = [this, tab](const QSet<QString>& hidden) {
        if (m_state.setHidden(tab, hidden))
            renderTabBody();
    };
    // Called with a filter id, it returns the setter for that one filter. The id is kept as a
    // QString, so the setter does not depend on the pointer passed in.
    const auto choiceSetter = [this](const char* filterId) {
        return [this, id = QString::fromLatin1(filterId)](std::optional<QString> value) {
            if (m_state.setChoice(id, std::move(value)))
                renderTabBody();
        };
    };
    const auto choice = [this](const char* filterId) { return m_state.choice(QString::fromLatin1(filterId)); };
    if (tab == u"general_ledger") {
        // The state counts pages from 0 and the view from 1: on the first of four pages it gets 1
        // and 4. The two functions start empty and are set only where there is a page to go to.
        _GeneralLedgerView::Pages pages{m_state.ledgerShownPage() + 1, m_state.ledgerPageCount(), {}, {}};
        if (m_state.canGoBackInLedger())
            pages.previous = [this] { readLedgerPage(-1); };
        if (m_state.canGoOnInLedger())
            pages.next = [this] { readLedgerPage(1); };
        // loaded() is used without a check because renderTabBody, the caller, has already returned
        // if nothing is loaded.
        return new _GeneralLedgerView(
            m_state.loaded()->book.accounts, std::move(model), pages, choice(kLedgerAccountChoice), choice(kLedgerGroupChoice),
            choice(kLedgerSideChoice), choiceSetter(kLedgerAccountChoice), choiceSetter(kLedgerGroupChoice),
            choiceSetter(kLedgerSideChoice), m_state.ledgerAscending(),
            [this] {
                // The rows are not turned round here, as the view has one page of a longer list;
                // the redraw asks the state whether a new read is due.
                m_state.flipLedgerDirection();
                renderTabBody();
            },
            m_state.hidden(tab), hiddenSetter, m_report);
    }
    if (tab == u"expense_report") {
        return new _ExpenseReportView(m_state.expenseTypeOptions(), std::move(model), choice(kExpenseTypeChoice),
                                      choiceSetter(kExpenseTypeChoice), m_state.hidden(tab), hiddenSetter, m_report);
    }
    // The last case takes any tab not named above, so a new ledger-style tab needs its own branch
    // before it.
    return new _FxGainLossView(std::move(model), m_state.hidden(tab), hiddenSetter, m_report);
}

// Collects all the print needs on the interface thread: figures for a statement, or a function
// that reads the rows later for a ledger-style tab. The result goes to the printInputs hook if
// there is one; otherwise the business facts are read first and the preview opened after.
void FinancialReportsScreen::_printReport(const StatementCurrency& currency)
{
    if (!printable())
        return;
    FinancialPrintInputs inputs;
    inputs.tab = m_state.tab();
    inputs.currency = currency;
    inputs.from = m_state.from();
    inputs.to = m_state.to();
    if (const StatementTabFigures* figures = m_state.statementFigures(inputs.tab)) {
        // While a new period is read the statement shown is the last one's: its paper is headed
        // by its own period.
        inputs.statement = *figures;
        inputs.from = figures->book.period.from;
        inputs.to = figures->book.period.to;
    }
    inputs.choices = m_state.ledgerChoices();
    if (_FinancialReportsScreenState::isLedgerTab(inputs.tab)) {
        // The rows are read again in the print job, with the print language's labels.
        const auto read = printReader();
        const QString tenant = m_env.tenant();
        const StatementPeriod period = m_state.period();
        const LedgerChoices choices = inputs.choices;
        if (inputs.tab == u"general_ledger") {
            inputs.generalLedgerRows = [=](const TranslateFunction& tr) {
                std::vector<GeneralLedgerRow> rows;
                // The inner function fills rows by reference, so the reader may return only when
                // the read is done; the ones made by printReader wait for it.
                read([&](AppDatabase& db) { rows = loadGeneralLedgerRows(db, tenant, period, generalLedgerFilterOf(choices), tr); });
                return rows;
            };
        } else if (inputs.tab == u"expense_report") {
            inputs.expenseRows = [=](const TranslateFunction& tr) {
                std::vector<ExpenseReportRow> rows;
                read([&](AppDatabase& db) { rows = loadExpenseRows(db, tenant, period, choices.expenseTypeId, tr); });
                return rows;
            };
        } else {
            // Takes no translation function, unlike the other two: the exchange rows are loaded
            // from the tenant and the period alone.
            inputs.fxRows = [=] {
                std::vector<FxGainLossRow> rows;
                read([&](AppDatabase& db) { rows = loadFxGainLossRows(db, tenant, period); });
                return rows;
            };
        }
    }
    // The screen hides columns by their shown titles; the print leaves out the same ones.
    const auto screenText = [](const QString& key) { return kv::t(key); };
    // The stored titles are in the interface language while the paper may be in another, so they
    // are turned back into label keys, which hold for both.
    const QSet<QString> hidden = m_state.hidden(inputs.tab);
    if (inputs.tab == u"general_ledger")
        inputs.hiddenKeys = hiddenLabelKeys(generalLedgerColumnKeys(), hidden, screenText);
    else if (inputs.tab == u"expense_report")
        inputs.hiddenKeys = hiddenLabelKeys(expenseColumnKeys(), hidden, screenText);
    else if (inputs.tab == u"fx_gain_loss")
        inputs.hiddenKeys = hiddenLabelKeys(fxColumnKeys(), hidden, screenText);
    if (m_env.printInputs) {
        // printable() has made sure that loaded statements exist. Their business facts are used
        // again here with the print's period, without another read.
        inputs.biz = m_state.loaded()->biz.withPeriod(inputs.from, inputs.to);
        m_env.printInputs(inputs);
        return;
    }
    // The business facts of the print (and the balance sheet's partners) are read on the report
    // runner; the preview opens once they are in.
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QDateTime moment = now();
    QPointer<FinancialReportsScreen> alive(this);
    m_env.run(
        runnerOf(QStringLiteral("print")),
        [inputs, tenant, user, moment](AppDatabase& db) -> std::any {
            // What the lambda has captured is const, so the facts are filled into a copy, and that
            // copy is returned.
            FinancialPrintInputs read = inputs;
            read.biz = fetchStatementBiz(db, tenant, user, moment).withPeriod(read.from, read.to);
            // Partners are read for the printed period, which for a statement is the one its
            // figures were read for, not a newer one picked since.
            if (read.tab == QLatin1String(kBalanceSheetTab))
                read.statement.partners = fetchPartnerData(db, tenant, read.from, read.to);
            return read;
        },
        [alive](std::any read) {
            if (alive)
                alive->openPrintPreview(std::any_cast<FinancialPrintInputs>(std::move(read)));
        },
        [](const QString& error) {
            AppNotify::error(kv::t(QStringLiteral("couldNotOpenPrintPreview"), QStringLiteral("Could not open print preview")),
                             AppNotify::withoutExceptionPrefix(error));
        });
}

void FinancialReportsScreen::openPrintPreview(const FinancialPrintInputs& inputs)
{
    // Covers the hook as well as the opening of the database, so a failure in either becomes a
    // notice and does not leave the callback as an exception.
    try {
        ReportPreviewRequest request;
        request.title = kv::t(m_state.labelKeyOf(inputs.tab));
        request.fileName = QStringLiteral("Financial_Report.pdf");
        // The tab's own paper, laid out on a worker while the preview shows its loading state.
        request.prepare = [inputs, clock = m_env.clock](const QString& language, const PageFormat& format) {
            return financialReportJob(inputs, language, format, clock ? clock() : QDateTime::currentDateTime());
        };
        if (m_env.preview) {
            m_env.preview(this, request);
            return;
        }
        const std::shared_ptr<AppDatabase> db = m_env.database ? m_env.database() : requireOpenBusinessDatabase();
        if (!db)
            throw NoActiveDatabaseError();
        showReportPrintPreview(ReportDocumentPreparer(request.prepare), this, request.fileName,
                               PrintPreviewEnvironment{db.get(), m_env.languageCode ? m_env.languageCode() : localePod().get(),
                                                       m_env.tenant()},
                               request.title);
    } catch (const std::exception& error) {
        AppNotify::error(kv::t(QStringLiteral("couldNotOpenPrintPreview"), QStringLiteral("Could not open print preview")),
                         AppNotify::withoutExceptionPrefix(QString::fromUtf8(error.what())));
    }
}
