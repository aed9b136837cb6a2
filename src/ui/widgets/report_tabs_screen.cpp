/*
 * Builds a report screen of several tabs from a spec and keeps its widgets in step with one shared
 * state object. A change of filter, period, tab or watched database table goes into m_state first;
 * render then redraws from it and computeShown starts a read for the tab in view if one is due.
 * Reads run through m_env.run with parameters gathered beforehand, and their callbacks store the
 * answer in m_state before rendering. Lookups come first: computeShown starts nothing until they
 * are loaded. Printing and exporting a paged tab first read the rows of the whole report through
 * withEveryRow.
 */
#include "ui/widgets/report_tabs_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "print/letterhead.h"
#include "session/app_state.h"
#include "session/fiscal_year_state.h"
#include "session/permission_checks.h"
#include "session/report_currency.h"
#include "session/report_job.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_coming_soon.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/report_count_entry.h"
#include "ui/widgets/report_text_filter.h"
#include "ui/widgets/report_date_filter.h"
#include "ui/widgets/report_filter_dropdown.h"
#include "ui/widgets/report_page.h"
#include "ui/widgets/report_print_preview.h"
#include "ui/widgets/report_screen_shell.h"
#include "ui/widgets/report_stat.h"
#include "ui/widgets/report_style.h"
#include "ui/widgets/report_table.h"
#include "ui/widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

// Plain pointers to the widgets of one tab. The Qt parents own the widgets, so deleting this
// struct frees none of them. For a tab not yet built, buildTab sets the page, the body and the
// entries of offered filters, and leaves the table, buttons and error widgets null.
struct ReportTabsScreen::TabWidgets {
    QWidget* page = nullptr; // owns the tab's computations
    ReportDateFilter* dates = nullptr;
    QHash<QString, ReportFilterDropdown*> chips;
    QHash<QString, ReportCountEntry*> counts;
    QHash<QString, ReportTextFilter*> texts;
    QHash<QString, HrDateField*> days;
    ReportColumnFilter* columns = nullptr;
    QStackedWidget* body = nullptr;
    QWidget* progress = nullptr;
    QWidget* errorPage = nullptr;
    ReportComingSoon* awaiting = nullptr;
    QLabel* error = nullptr;
    QPushButton* retry = nullptr;
    QWidget* report = nullptr;
    QVBoxLayout* tilesHolder = nullptr;
    QWidget* tileRow = nullptr;
    ReportPrintButton* print = nullptr;
    ReportExportButton* exporter = nullptr;
    ReportTable* table = nullptr;
    // Own the reads of another page and of every page for print and export, apart from the
    // tab's computation, so that none of them supersedes another kind.
    QObject* pageReads = nullptr;
    // Both objects exist to be owners for m_env.run: runOnReportJob keeps one job per owner, so a
    // separate owner means a separate job.
    QObject* everyRowReads = nullptr;
};

namespace {

QWidget* centredProgress(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    auto* bar = new QProgressBar(page);
    // A range of 0 to 0 makes QProgressBar show a busy indicator, as the length of a read is
    // unknown.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(240);
    column->addStretch();
    column->addWidget(bar, 0, Qt::AlignCenter);
    column->addStretch();
    return page;
}

// Neutral breaks out of the switch and takes the muted colour below it, as would a tone not listed
// here.
QColor toneColour(ReportTile::Tone tone, const QWidget* context)
{
    const ThemeColors colors = ThemeColors::of(context);
    switch (tone) {
    case ReportTile::Tone::Positive:
        return QColor::fromRgba(accentColor);
    case ReportTile::Tone::Negative:
        return colors.danger;
    case ReportTile::Tone::Neutral:
        break;
    }
    return colors.muted;
}

// The colours of the model's toned cells, row by row.
ReportCellColors cellColours(const ReportModel& model)
{
    ReportCellColors colours;
    // Remembers whether a tone was met at all, which decides what is returned at the end.
    bool any = false;
    for (const ReportRow& row : model.rows()) {
        QList<std::optional<QColor>> cells;
        for (const ReportCell& cell : row.cells) {
            if (!cell.tone) {
                // An uncoloured cell still gets an entry, so that colours stay at the same row and
                // column positions as the cells. A row of three cells with a warning in the second
                // gives: none, warning, none.
                cells.append(std::nullopt);
                continue;
            }
            any = true;
            // A tone other than Good, Warning or Info is drawn as danger, so a tone added to the
            // enum needs its own branch here.
            const QRgb rgb = *cell.tone == ReportCellTone::Good      ? tone::success
                             : *cell.tone == ReportCellTone::Warning ? tone::warning
                             : *cell.tone == ReportCellTone::Info    ? tone::info
                                                                     : tone::danger;
            cells.append(QColor::fromRgb(rgb));
        }
        colours.append(std::move(cells));
    }
    // A model without toned cells gives an empty list instead of rows full of empty entries.
    return any ? colours : ReportCellColors{};
}

} // namespace

// Default for m_env.run. The job is looked up by name among the direct children of the owner and
// created on first use, so later starts for that owner go to the same ReportJob. Being a child,
// the job is destroyed with its owner. Work that must run side by side needs different owners.
void runOnReportJob(QObject* owner, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                    ReportEnvironment::Failed failed)
{
    auto* job = owner->findChild<ReportJob*>(QStringLiteral("reportJob"), Qt::FindDirectChildrenOnly);
    if (!job) {
        job = new ReportJob(owner);
        job->setObjectName(QStringLiteral("reportJob"));
    }
    job->start(std::move(compute), std::move(done), std::move(failed));
}

ReportTabsScreen::ReportTabsScreen(ReportScreenSpec spec, ReportEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_env(std::move(environment))
    , m_state(permittedReportTabs(m_spec.tabs, m_env.permissions))
{
    m_state.setChoicesPerTab(m_spec.choicesPerTab);
    // The environment may bring its own runner and language source; the defaults are put in before
    // buildTab or a read can call them.
    if (!m_env.run)
        m_env.run = &runOnReportJob;
    if (!m_env.languageCode)
        m_env.languageCode = [] { return localePod().get(); };

    // The currency has to be in the state before the first read, because bounds typed into amount
    // filters are understood in it, and before nameAmountEntries, which reads its code.
    m_state.setDisplayCurrency(reportCurrencyProvider().get());
    QList<ReportTab> pills;
    QList<QWidget*> views;
    for (int tab = 0; tab < m_state.tabCount(); ++tab) {
        // The struct must be in the list before buildTab runs, as buildTab fills m_tabs[tab] in
        // place.
        m_tabs.append(new TabWidgets);
        pills << ReportTab{text(m_state.tab(tab).labelKey), nullptr};
        views << buildTab(tab);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_shell = new ReportScreenShell(
        text(m_spec.titleKey), m_spec.icon, pills, views, m_env.navigate, this,
        [noYear = m_env.noReportingYear] { return noYear ? noYear() : noReportingYearProvider().get(); });
    column->addWidget(m_shell);
    if (m_spec.insideHub)
        m_shell->showInsideHub();
    // Runs after the shell is made, because the pills belong to it. The tab's id becomes the
    // object name of its pill.
    for (int tab = 0; tab < m_state.tabCount(); ++tab) {
        m_shell->tabPill(tab)->setObjectName(m_state.tab(tab).id);
        nameAmountEntries(tab);
    }

    // Tabs are read when they come into view: opening one computes it if its figures are missing
    // or out of date.
    connect(m_shell, &ReportScreenShell::tabChanged, this, [this] { computeShown(); });
    // Tiles hold values that are turned into text for a currency at render time, so they are
    // redrawn from the stored model without a new read.
    connect(&reportCurrencyProvider(), &StateNode::changed, this, [this] {
        const bool changed = m_state.setDisplayCurrency(reportCurrencyProvider().get());
        for (int tab = 0; tab < m_state.tabCount(); ++tab) {
            renderTiles(tab);
            nameAmountEntries(tab);
        }
        // A tab whose bounds are typed in the shown currency reads again.
        if (changed)
            computeShown();
    });
    if (m_env.onYearsChanged) {
        // The callback holds a QPointer because it may be called after the screen is gone.
        m_env.onYearsChanged(this, [self = QPointer<ReportTabsScreen>(this)] {
            if (!self)
                return;
            self->m_shell->followReportingYear();
            // The shown tab is read again only if the state took over the new default period;
            // otherwise just the shell follows the year.
            if (self->m_env.workingYear && self->m_state.applyDefaultPeriod(self->m_env.workingYear())) {
                self->renderAll();
                self->computeShown();
            }
        });
    }
    // Set before the first render and the first read, so that both already use the default period.
    if (m_env.workingYear)
        m_state.applyDefaultPeriod(m_env.workingYear());
    renderAll();
    watchTables();
    loadLookups();
}

// Watches are cancelled first, while the screen is still whole. The deleted structs hold just
// pointers; the widgets themselves go later, when the QWidget base destroys its children.
ReportTabsScreen::~ReportTabsScreen()
{
    for (const std::shared_ptr<LiveQuery>& watch : m_tableWatches)
        watch->cancel();
    qDeleteAll(m_tabs);
}

void ReportTabsScreen::watchTables()
{
    // Held in a member, not a local, as the live queries are registered on this database and last
    // as long as the screen.
    m_watched = m_env.openDatabase();
    if (!m_watched)
        return;
    for (int tab = 0; tab < m_state.tabCount(); ++tab) {
        const ReportTabSpec& spec = m_state.tab(tab);
        // A tab that names no tables has nothing to watch, and one not yet built has no figures
        // that could grow old.
        if (spec.tables.isEmpty() || !spec.built())
            continue;
        // The first call comes at once, before anything is held.
        auto registered = std::make_shared<bool>(false);
        // The flag is shared with the callback, which has to change it between calls. A new one is
        // made for each tab, so the first call of one watch does not use up that of another.
        const QPointer<ReportTabsScreen> self(this);
        m_tableWatches.push_back(m_watched->addLiveQuery(spec.tables, [self, tab, registered] {
            if (!*registered) {
                *registered = true;
                return;
            }
            if (self)
                self->tablesWritten(tab);
        }));
    }
}

// A write to a watched table marks the tab's figures as out of date. The tab in view is read again
// at once; another tab is redrawn and waits until it is opened, when tabChanged leads to
// computeShown.
void ReportTabsScreen::tablesWritten(int tab)
{
    m_state.invalidate(tab);
    if (tab == currentTab())
        computeShown();
    else
        render(tab);
}

QString ReportTabsScreen::text(const QString& key) const
{
    return kv::t(key);
}

int ReportTabsScreen::currentTab() const
{
    return m_shell->currentTab();
}

// Gathers what a read needs from the environment at the moment it starts. It is called on the
// interface thread, and callers copy the result into the job, so the job need not reach back into
// the screen.
ReportParams ReportTabsScreen::baseParams() const
{
    ReportParams params;
    params.tenant = m_env.tenant();
    params.user = m_env.user();
    params.languageCode = m_env.languageCode();
    params.now = m_env.now();
    // The catalogue is the interface thread's: the computation gets the texts as they are now.
    params.tr = [](const QString& key) { return kv::t(key); };
    params.seesCost = canSeeCost(m_env.permissions);
    return params;
}

// Builds the tab from top to bottom: the bar of filters with the column chooser, then a stack
// whose pages render switches between. It needs m_state, for the values already chosen, and the
// tab's entry in m_tabs. The filter callbacks go through choose and changePeriod, so the widgets
// do not start reads themselves.
QWidget* ReportTabsScreen::buildTab(int tab)
{
    TabWidgets& w = *m_tabs[tab];
    const ReportTabSpec& spec = m_state.tab(tab);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The filter bar wraps on a narrow window rather than widening it.
    auto* barHolder = new QWidget(content);
    auto* bar = new WrapLayout(barHolder, 10);
    bar->setContentsMargins(0, 0, 0, 0);
    // A tab still to come offers no filter of its own.
    if (spec.readsPeriod && spec.built()) {
        w.dates = new ReportDateFilter(
            m_state.from(), m_state.to(),
            [this](std::optional<QDateTime> from, std::optional<QDateTime> to) { changePeriod(from, to); }, content);
        bar->addWidget(w.dates);
    }
    for (const ReportFilterSpec& filter : spec.filters) {
        if (!filter.isOffered())
            continue;
        // The kind of a filter is tested in the order count, day, text; one that is none of these
        // becomes a dropdown.
        if (filter.isCount()) {
            // Without a stored choice the entry starts at the filter's default, which is read
            // unchecked, so a count filter must have one.
            const std::optional<QString> chosen = m_state.choice(tab, filter.id);
            auto* entry = new ReportCountEntry(
                text(filter.labelKey), chosen ? chosen->toInt() : *filter.countDefault, text(filter.countUnitKey),
                [this, id = filter.id](int count) { choose(id, QString::number(count)); }, content);
            entry->setObjectName(filter.id);
            w.counts.insert(filter.id, entry);
            bar->addWidget(entry);
            continue;
        }
        if (filter.isDay()) {
            // A day is kept in the state as text, like the other choices. The field wants a date
            // and time, so the stored day is shown at midnight; on picking, the time is dropped
            // again, and clearing the field removes the choice.
            const std::optional<QDate> chosen = parseReportDayChoice(m_state.choice(tab, filter.id));
            HrDateField::Options options;
            options.clearable = true;
            auto* field = new HrDateField(
                chosen ? std::optional<QDateTime>(QDateTime(*chosen, QTime(0, 0))) : std::nullopt,
                [this, id = filter.id](const std::optional<QDateTime>& picked) {
                    choose(id, picked ? std::optional<QString>(reportDayChoice(picked->date())) : std::nullopt);
                },
                options, content);
            field->setObjectName(filter.id);
            field->setFixedWidth(200);
            w.days.insert(filter.id, field);
            bar->addWidget(new DepotLabeled(text(filter.labelKey), false, field, content));
            continue;
        }
        if (filter.isText()) {
            auto* entry = new ReportTextFilter(
                text(filter.labelKey), m_state.choice(tab, filter.id).value_or(QString()),
                [this, id = filter.id](const QString& typed) {
                    // An emptied entry means no choice, rather than a choice of empty text.
                    choose(id, typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
                },
                // An amount's hint names its currency too.
                filter.numeric, filter.numeric ? 170 : 150, content);
            entry->setObjectName(filter.id);
            w.texts.insert(filter.id, entry);
            bar->addWidget(entry);
            continue;
        }
        // The options may be incomplete here: loadLookups replaces them once the lookups are in,
        // and render does so for chips whose options come with the model.
        auto* chip = new ReportFilterDropdown(
            text(filter.labelKey), m_state.choice(tab, filter.id), m_state.options(filter, [this](const QString& key) { return text(key); }),
            [this, id = filter.id](std::optional<QString> value) { choose(id, std::move(value)); }, std::nullopt, content);
        chip->setObjectName(filter.id);
        w.chips.insert(filter.id, chip);
        bar->addWidget(chip);
    }
    if (!spec.columnsKey.isEmpty() && spec.built()) {
        // The chooser learns the columns once the first figures are in.
        w.columns = new ReportColumnFilter(spec.columnsKey, {}, [this, tab](const QSet<QString>& hidden) { setHidden(tab, hidden); },
                                           {}, [this]() -> AppDatabase* { return m_env.openDatabase().get(); }, content);
        // Columns are matched by their translated labels, not their keys, so the keys are
        // translated before they go to the chooser. forcedHidden does the same.
        QStringList hiddenByDefault;
        for (const QString& key : spec.hiddenByDefault)
            hiddenByDefault << text(key);
        w.columns->setDefaultHidden(hiddenByDefault);
        bar->addWidget(w.columns);
    }
    column->addWidget(barHolder);

    w.body = new QStackedWidget(content);
    // This early return leaves the table, buttons and error widgets null, which is why render and
    // compute turn back for a tab that is not built.
    if (!spec.built()) {
        w.body->addWidget(new ReportComingSoon(text(QStringLiteral("financialReportComingSoon")), w.body));
        column->addWidget(new ReportFill(w.body), 1);
        w.page = new ReportPage(content);
        w.page->setObjectName(QStringLiteral("tab_") + spec.id);
        return w.page;
    }
    w.progress = centredProgress(w.body);
    w.errorPage = new QWidget(w.body);
    auto* errorColumn = new QVBoxLayout(w.errorPage);
    w.error = new QLabel(w.errorPage);
    w.error->setObjectName(QStringLiteral("reportError"));
    w.error->setWordWrap(true);
    w.error->setAlignment(Qt::AlignCenter);
    w.error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    w.retry = new QPushButton(text(QStringLiteral("retry")), w.errorPage);
    // The button serves failed lookups as well as failed figures; retry finds out which it was.
    connect(w.retry, &QPushButton::clicked, this, [this, tab] { retry(tab); });
    errorColumn->addStretch();
    errorColumn->addWidget(w.error);
    errorColumn->addWidget(w.retry, 0, Qt::AlignCenter);
    errorColumn->addStretch();

    w.report = new QWidget(w.body);
    auto* report = new QVBoxLayout(w.report);
    report->setContentsMargins(0, 0, 0, 0);
    report->setSpacing(14);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    w.tilesHolder = new QVBoxLayout;
    w.tilesHolder->setContentsMargins(0, 0, 0, 0);
    head->addLayout(w.tilesHolder, 1);
    // Both buttons start without an action. render gives them one when a model is there.
    w.exporter = new ReportExportButton({}, w.report);
    w.print = new ReportPrintButton({}, w.report);
    head->addWidget(w.exporter, 0, Qt::AlignTop);
    head->addWidget(w.print, 0, Qt::AlignTop);
    report->addLayout(head);
    w.table = new ReportTable(text(spec.emptyKey), false);
    // For a paged tab the table asks here for rows when a page chip or header is clicked, and
    // readPage fetches them.
    w.table->setPageReader([this, tab](const ReportPageRequest& request) { readPage(tab, request); });
    // Children of the report widget, so they and the jobs under them end with the tab's page.
    w.pageReads = new QObject(w.report);
    w.everyRowReads = new QObject(w.report);
    report->addWidget(new ReportFill(w.table), 1);

    w.awaiting = new ReportComingSoon(spec.awaitsKey.isEmpty() ? QString() : text(spec.awaitsKey), w.body);
    // The stack shows its first page until told otherwise, so progress goes in first. Later
    // switches are made by widget and do not depend on this order.
    for (QWidget* page : {w.progress, w.errorPage, static_cast<QWidget*>(w.awaiting), w.report})
        w.body->addWidget(page);
    column->addWidget(new ReportFill(w.body), 1);
    w.page = new ReportPage(content);
    w.page->setObjectName(QStringLiteral("tab_") + spec.id);
    return w.page;
}

// Puts the code of the shown currency into the hint of numeric text filters: label "Amount" with
// code "EUR" reads "Amount (EUR)", and without a code just "Amount". It must run again whenever
// the currency changes.
void ReportTabsScreen::nameAmountEntries(int tab)
{
    const QString code = m_state.displayCurrency().code;
    for (const ReportFilterSpec& filter : m_state.tab(tab).filters) {
        // Null for a filter of another kind, or one that is not offered and so got no entry.
        ReportTextFilter* entry = m_tabs[tab]->texts.value(filter.id);
        if (!entry || !filter.numeric)
            continue;
        const QString label = text(filter.labelKey);
        entry->setAmountHints(code.isEmpty() ? label : label + QStringLiteral(" (") + code + u')', text(QStringLiteral("amountNotANumber")));
    }
}

// Loads the lists the filters choose from, then starts the first read. refresh and retry call it
// again.
void ReportTabsScreen::loadLookups()
{
    if (!m_spec.lookups) {
        // With nothing to load, an empty set is stored all the same, because computeShown waits
        // for the state to report its lookups as loaded.
        m_state.storeLookups({});
        computeShown();
        return;
    }
    const QPointer<ReportTabsScreen> self(this);
    const ReportParams params = baseParams();
    // The screen itself is the owner here, so the default runner keeps this read apart from the
    // jobs of the tabs.
    m_env.run(
        this, [read = m_spec.lookups, params](AppDatabase& db) -> std::any { return read(db, params); },
        [self](std::any lookups) {
            // A screen closed meanwhile keeps nothing.
            if (!self)
                return;
            self->m_state.storeLookups(std::any_cast<ReportLookups>(std::move(lookups)));
            for (int tab = 0; tab < self->m_state.tabCount(); ++tab) {
                for (const ReportFilterSpec& filter : self->m_state.tab(tab).filters) {
                    // Only dropdowns offer options from the lookups; for other filters the lookup
                    // in chips gives null and nothing happens.
                    if (ReportFilterDropdown* chip = self->m_tabs[tab]->chips.value(filter.id))
                        chip->setOptions(self->m_state.options(filter, [](const QString& key) { return kv::t(key); }));
                }
            }
            self->renderAll();
            self->computeShown();
        },
        [self](const QString& error) {
            if (!self)
                return;
            // Without lookups no tab can be computed, so the failure is drawn on all built tabs,
            // each with its retry button.
            self->m_state.failLookups(error);
            self->renderAll();
        });
}

// Reads the tab in view if that is needed and possible. It may be called after any change: without
// loaded lookups, or when the state asks for no computation, it does nothing. The range check also
// covers a shell with no current tab.
void ReportTabsScreen::computeShown()
{
    const int tab = currentTab();
    if (tab >= 0 && tab < m_state.tabCount() && m_state.lookupsLoaded() && m_state.needsCompute(tab))
        compute(tab);
}

// Reads the figures of a tab whether or not they are out of date; computeShown is the caller that
// asks first. The key names the choices the read was started with and goes back to the state with
// the answer or error, since the choices may change while the job runs.
void ReportTabsScreen::compute(int tab)
{
    const ReportTabSpec& spec = m_state.tab(tab);
    if (!spec.built())
        return;
    const ReportPageRequest first = m_state.firstPage(tab);
    // begin comes before render, so that render draws the state as the started read leaves it.
    const quint64 ticket = m_state.begin(tab);
    render(tab);
    const QString key = m_state.key(tab);
    const ReportParams params = m_state.params(tab, baseParams());
    const QPointer<ReportTabsScreen> self(this);
    const bool paged = spec.paged();
    std::function<std::any(AppDatabase&)> job;
    if (paged) {
        // The figures and the first page in one job.
        job = [spec, params, first](AppDatabase& db) -> std::any { return readReportFirstPage(spec, db, params, first); };
    } else {
        // The compute function and the parameters are copied into the job, so it does not depend
        // on the screen staying open.
        job = [compute = spec.compute, params](AppDatabase& db) -> std::any { return compute(db, params); };
    }
    m_env.run(
        m_tabs[tab]->page, std::move(job),
        [self, tab, key, ticket, paged](std::any answer) {
            if (!self)
                return;
            // The type asked for must be the one the job put into the std::any: a
            // ReportPagedAnswer from a paged tab, a ReportModel otherwise. A cast to another type
            // throws.
            if (paged)
                self->m_state.finish(tab, key, std::any_cast<ReportPagedAnswer>(std::move(answer)), ticket);
            else
                self->m_state.finish(tab, key, std::any_cast<ReportModel>(std::move(answer)));
            self->render(tab);
        },
        [self, tab, key](const QString& error) {
            if (!self)
                return;
            self->m_state.fail(tab, key, error);
            self->render(tab);
        });
}

// Fetches one page in the order the table asked for, without computing the figures again. Request,
// key and ticket travel with the read, so the state can match the answer to what it is waiting
// for.
void ReportTabsScreen::readPage(int tab, const ReportPageRequest& request)
{
    // No ticket means the state turned the request down, and nothing is read.
    const std::optional<quint64> ticket = m_state.beginPage(tab, request);
    if (!ticket)
        return;
    const QString key = m_state.key(tab);
    const ReportParams params = m_state.params(tab, baseParams());
    const QPointer<ReportTabsScreen> self(this);
    // Uses the owner for page reads, so that the default runner does not put this into the job
    // that computes the tab.
    m_env.run(
        m_tabs[tab]->pageReads,
        [page = m_state.tab(tab).page, params, request](AppDatabase& db) -> std::any { return page(db, params, request); },
        [self, tab, key, ticket = *ticket, request](std::any rows) {
            // The tab is redrawn only if the state accepted the rows. The check of self has to
            // come first, as m_state belongs to the screen.
            if (self && self->m_state.finishPage(tab, key, ticket, request, std::any_cast<QList<ReportRow>>(std::move(rows))))
                self->render(tab);
        },
        [self, tab, key, ticket = *ticket](const QString& error) {
            if (self && self->m_state.failPage(tab, key, ticket, error))
                self->render(tab);
        });
}

// An id that matches no tab is ignored, and the current tab stays.
void ReportTabsScreen::selectTab(const QString& id)
{
    const int index = reportTabIndex(m_state.tabs(), id);
    if (index >= 0)
        m_shell->setCurrentTab(index);
}

// The period is shared by the tabs, so all are rendered and their date filters show the new one.
// Only the tab in view is read now; the others follow when opened.
void ReportTabsScreen::changePeriod(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    if (!m_state.setPeriod(from, to))
        return;
    renderAll();
    computeShown();
}

// Stores a choice made on the tab in view; no value clears it. If the state reports no change, it
// stops there, so that setting the widgets below does not lead to another read.
void ReportTabsScreen::choose(const QString& filterId, std::optional<QString> value)
{
    const int chosenOn = currentTab();
    if (!m_state.setChoice(chosenOn, filterId, std::move(value)))
        return;
    // Every tab that declares the filter shows the value it now reads.
    for (int tab = 0; tab < m_tabs.size(); ++tab) {
        const TabWidgets* w = m_tabs[tab];
        const std::optional<QString> now = m_state.choice(tab, filterId);
        if (ReportFilterDropdown* chip = w->chips.value(filterId))
            chip->setValue(now);
        // Without a choice there is no number to put in, so the entry keeps what it shows.
        if (ReportCountEntry* entry = w->counts.value(filterId); entry && now)
            entry->setValue(now->toInt());
        if (ReportTextFilter* entry = w->texts.value(filterId))
            entry->setText(now.value_or(QString()));
        if (HrDateField* field = w->days.value(filterId)) {
            const std::optional<QDate> day = parseReportDayChoice(now);
            field->setValue(day ? std::optional<QDateTime>(QDateTime(*day, QTime(0, 0))) : std::nullopt);
        }
    }
    renderAll();
    computeShown();
}

// Labels of the columns that may not be shown whatever the user chose: those the spec switches off
// and those the user's permissions rule out. offColumns is asked on each call, so a feature
// switched off later is picked up at the next render.
QSet<QString> ReportTabsScreen::forcedHidden(int tab) const
{
    QSet<QString> forced;
    if (const ReportTabSpec& spec = m_state.tab(tab); spec.offColumns) {
        for (const QString& key : spec.offColumns())
            forced.insert(text(key));
    }
    for (const QString& key : reportCostOffKeys(m_env.permissions))
        forced.insert(text(key));
    return forced;
}

void ReportTabsScreen::setHidden(int tab, QSet<QString> hidden)
{
    // The forced columns are joined to the user's choice before storing. If the user hides "Note"
    // and "Cost" is forced, the state holds both, and table, print and export read that same set.
    m_state.setHidden(tab, hidden | forcedHidden(tab));
    if (ReportTable* table = m_tabs[tab]->table)
        table->setHidden(m_state.hidden(tab));
}

// Reads the tab in view again even if its figures count as current, which is where it differs from
// computeShown. A tab still waiting for a choice is left alone.
void ReportTabsScreen::refresh()
{
    // Lookups that are still loading or have failed are not started again here; the failed ones
    // are the business of retry.
    if (m_spec.refreshLookups && m_state.lookupsLoaded())
        loadLookups();
    const int tab = currentTab();
    if (tab >= 0 && tab < m_state.tabCount() && m_state.lookupsLoaded() && !m_state.awaitsChoice(tab))
        compute(tab);
}

// Failed lookups are loaded again for the whole screen, and loadLookups then goes on to the
// figures. If the lookups are there, the failure was the tab's own and just that tab is read.
void ReportTabsScreen::retry(int tab)
{
    if (!m_state.lookupsLoaded()) {
        m_state.retryLookups();
        renderAll();
        loadLookups();
        return;
    }
    compute(tab);
}

// A lookup error goes before the tab's own, as no tab can be read without lookups. The text is
// empty when there is neither.
QString ReportTabsScreen::errorText(int tab) const
{
    if (!m_state.lookupsLoaded() && m_state.lookupsError())
        return kv::t(QStringLiteral("couldNotLoadReport"), {{QStringLiteral("error"), *m_state.lookupsError()}});
    if (m_state.error(tab))
        return kv::t(QStringLiteral("couldNotLoadReport"), {{QStringLiteral("error"), *m_state.error(tab)}});
    return {};
}

void ReportTabsScreen::renderAll()
{
    for (int tab = 0; tab < m_state.tabCount(); ++tab)
        render(tab);
}

// Brings the widgets of one tab in line with m_state and starts no read itself. It may be called
// at any time and as often as needed: the table gets its model only when that has changed.
void ReportTabsScreen::render(int tab)
{
    TabWidgets& w = *m_tabs[tab];
    if (!m_state.tab(tab).built())
        return;
    if (w.dates)
        w.dates->setPeriod(m_state.from(), m_state.to());
    // Failed lookups override what the state would show for the tab, so the error page appears
    // with its retry button.
    const bool lookupsFailed = !m_state.lookupsLoaded() && m_state.lookupsError();
    const QString body = lookupsFailed ? QStringLiteral("error") : shownBody(tab);
    // A column of a feature switched off is hidden in the table, the print and the chooser.
    const QSet<QString> forced = forcedHidden(tab);
    if (w.columns)
        w.columns->setForcedHidden(forced);
    // Tests whether the forced labels are all in the stored set already. Only if one is missing
    // are the columns stored and the table changed, so an ordinary render does not lay out the
    // table again.
    if (!m_state.hidden(tab).contains(forced))
        setHidden(tab, m_state.hidden(tab));
    // The three branches below leave early and do not touch the table, tiles or buttons, which
    // stay as last drawn behind the page shown instead.
    if (body == u"progress") {
        w.body->setCurrentWidget(w.progress);
        return;
    }
    if (body == u"awaiting") {
        w.body->setCurrentWidget(w.awaiting);
        return;
    }
    if (body == u"error") {
        w.error->setText(errorText(tab));
        w.body->setCurrentWidget(w.errorPage);
        return;
    }
    // From here on the model is used without a check, so shownBody must not name a body other than
    // the three above unless the tab has a model.
    const std::shared_ptr<const ReportModel> model = m_state.model(tab);
    // Chips whose choices are found among the figures offer them now.
    for (auto it = model->chipOptions.cbegin(); it != model->chipOptions.cend(); ++it)
        if (ReportFilterDropdown* chip = w.chips.value(it.key())) {
            QList<ReportFilterOption> options;
            for (const auto& [label, value] : it.value())
                options.append({label, value});
            // Options that are the same are not set again, so a render does not disturb the chip
            // needlessly.
            if (chip->state().options() != options)
                chip->setOptions(options);
        }
    if (w.columns) {
        QStringList labels;
        for (const ReportColumn& column : model->columns)
            labels << column.label;
        w.columns->setColumns(labels);
        // Repeated after setColumns, because the chooser may have been without columns when the
        // forced ones were set above.
        w.columns->setForcedHidden(forcedHidden(tab));
    }
    const bool paged = m_state.tab(tab).paged();
    // Compares the objects, not their contents. An unchanged model is not set again, so the table
    // keeps its sort and page. The table holds its model by shared pointer, so a new model cannot
    // turn up at the same address. New rows therefore reach the table only in a new model object.
    if (w.table->model() != model.get()) {
        w.table->setEmptyText(model->emptyText.isEmpty() ? text(m_state.tab(tab).emptyKey) : model->emptyText);
        if (paged)
            w.table->setPagedModel(model, m_state.shownPage(tab), m_state.hidden(tab), cellColours(*model));
        else
            w.table->setModel(model, m_state.hidden(tab), cellColours(*model));
    }
    renderTiles(tab);
    // For a paged tab the count of the whole report decides, not the rows of the page held.
    const bool rows = paged ? model->pagedRowCount.value_or(0) > 0 : !model->rows().isEmpty();
    w.print->setVisible(m_state.tab(tab).printable);
    // An empty function is passed when there is nothing to print or the tab is not printable.
    w.print->setAction(rows && m_state.tab(tab).printable ? std::function<void()>([this, tab] { printTab(tab); })
                                                          : std::function<void()>());
    ReportTable* table = w.table;
    if (!paged) {
        // Hidden columns and row order are handed over as callbacks, so a later sort or change of
        // columns can be read without another render. The model goes in as a bare pointer, so the
        // action is set anew on each render that gets here.
        w.exporter->setAction(reportCsvExportAction(
            this, model.get(), [this, tab] { return m_state.hidden(tab); },
            [table] { return std::optional<QList<int>>(table->displayOrder()); }));
    } else if (!rows) {
        w.exporter->setAction({});
    } else {
        // The table holds one page, so its rows are not enough for an export. The folder is asked
        // for first; if none is chosen, no rows are read.
        w.exporter->setAction([this, tab] {
            if (const std::optional<QString> folder = askReportExportFolder(this))
                exportTabTo(tab, *folder);
        });
    }
    w.body->setCurrentWidget(w.report);
}

// Builds the row of tiles afresh from the stored model. Called by render, and by itself when the
// currency changes, as the amounts are written out here.
void ReportTabsScreen::renderTiles(int tab)
{
    TabWidgets& w = *m_tabs[tab];
    if (w.tileRow) {
        w.tilesHolder->removeWidget(w.tileRow);
        // deleteLater frees the old row once control is back in the event loop, so it is first
        // taken out of the layout, and the pointer is cleared in case no new row follows.
        w.tileRow->deleteLater();
        w.tileRow = nullptr;
    }
    const std::shared_ptr<const ReportModel> model = m_state.model(tab);
    if (!model || model->tiles.isEmpty())
        return;
    const ReportCurrencyView view = reportCurrencyProvider().get();
    QList<ReportStat*> stats;
    QSet<QString> costOff;
    for (const QString& key : reportCostOffKeys(m_env.permissions))
        costOff.insert(text(key));
    for (const ReportTile& tile : model->tiles) {
        // Tiles have no key to test, so a cost figure is recognised by its translated label.
        if (costOff.contains(tile.label))
            continue; // a figure of cost, for who may see cost only
        const QColor colour = toneColour(tile.tone, this);
        auto* stat = new ReportStat(tile.label, tile.value.shownText(view), colour, reportGlyphIcon(ReportGlyph::Chart, colour, 14));
        stat->setToolTip(tile.toolTip);
        stats << stat;
    }
    w.tileRow = new ReportStatRow(stats, w.report);
    w.tilesHolder->addWidget(w.tileRow);
}

// Label and value of the tiles as they appear, read from the widgets. Without a tile row the cast
// gives null and the list is empty.
QList<QPair<QString, QString>> ReportTabsScreen::tiles(int tab) const
{
    QList<QPair<QString, QString>> shown;
    if (auto* row = qobject_cast<ReportStatRow*>(m_tabs[tab]->tileRow)) {
        for (const ReportStat* stat : row->stats())
            shown.append({stat->label(), stat->value()});
    }
    return shown;
}

// Hands done a model with the rows of the whole report and the order to take them in. For an
// unpaged tab this happens before the function returns; for a paged one it happens after a read,
// so callers must not count on either. Without a model, or if the read fails, done is not called.
void ReportTabsScreen::withEveryRow(int tab, std::function<void(std::shared_ptr<const ReportModel>, QList<int>)> done)
{
    const std::shared_ptr<const ReportModel> model = m_state.model(tab);
    if (!model)
        return;
    const ReportTabSpec& spec = m_state.tab(tab);
    if (!spec.paged()) {
        done(model, m_tabs[tab]->table->displayOrder());
        return;
    }
    const ReportParams params = m_state.params(tab, baseParams());
    // The request of the page in view carries the sort, so the rows are read in the order the user
    // sees.
    const ReportPageRequest order = m_state.shownPage(tab);
    const int total = model->pagedRowCount.value_or(0);
    const QPointer<ReportTabsScreen> self(this);
    // One read at a time: print and export wait for it.
    m_tabs[tab]->print->setEnabled(false);
    m_tabs[tab]->exporter->setEnabled(false);
    m_env.run(
        m_tabs[tab]->everyRowReads,
        [spec, params, order, total](AppDatabase& db) -> std::any {
            // With readsEveryRowAtOnce the page size is the total, so 240 rows come as one page of
            // 240; max keeps the size at 1 when the total is 0. Other reports are read in steps of
            // reportEveryRowPageSize.
            return readEveryReportPage(spec, db, params, order, total,
                                       spec.readsEveryRowAtOnce ? std::max(1, total) : reportEveryRowPageSize(total));
        },
        [self, tab, model, done = std::move(done)](std::any rows) {
            if (!self)
                return;
            self->render(tab);
            // The rows join the model captured when the read began, so columns and totals come
            // from the figures that were in view then, even if the tab has been computed again
            // since.
            auto every
                = std::make_shared<const ReportModel>(withReportRows(*model, std::any_cast<QList<ReportRow>>(std::move(rows))));
            // The rows arrive already sorted, so the order is simply their positions: three rows
            // give 0, 1, 2.
            QList<int> order;
            for (int row = 0; row < every->rows().size(); ++row)
                order.append(row);
            done(every, order);
        },
        [self, tab](const QString& error) {
            if (!self)
                return;
            self->render(tab);
            AppNotify::error(kv::t(QStringLiteral("couldNotLoadReport"), {{QStringLiteral("error"), error}}));
        });
}

// Capturing this is enough, as withEveryRow calls back only while the screen lives. Hidden columns
// are looked up when the rows have arrived, not when the export was asked for.
void ReportTabsScreen::exportTabTo(int tab, const QString& folder)
{
    withEveryRow(tab, [this, tab, folder](std::shared_ptr<const ReportModel> every, const QList<int>& order) {
        exportReportTabTo(folder, *every, m_state.hidden(tab), order);
    });
}

void ReportTabsScreen::printTab(int tab)
{
    const std::shared_ptr<const ReportModel> model = m_state.model(tab);
    const ReportTabSpec& spec = m_state.tab(tab);
    // A paged report is judged by its total count, others by the rows held; a missing model counts
    // as no rows.
    const bool rows = spec.paged() ? model && model->pagedRowCount.value_or(0) > 0 : model && !model->rows().isEmpty();
    if (!rows || !spec.printable)
        return;
    withEveryRow(
        tab, [this, tab](std::shared_ptr<const ReportModel> every, const QList<int>& order) { printRows(tab, every, order); });
}

// Expects a model with all rows, as withEveryRow supplies it, and an order whose entries are valid
// positions in it. A spec with its own print function makes the document itself; otherwise the
// table is printed as it stands on screen.
void ReportTabsScreen::printRows(int tab, std::shared_ptr<const ReportModel> model, const QList<int>& order)
{
    const ReportTabSpec& spec = m_state.tab(tab);
    ReportPreviewRequest request;
    request.title = text(spec.labelKey);
    request.fileName = model->pdfFileName;
    if (spec.print) {
        // The time is taken once, so the document carries the same time however often it is
        // prepared for another language or page format. The model is held by shared pointer for as
        // long as the request exists.
        const QDateTime now = m_env.now();
        request.prepare = [print = spec.print, model, now](const QString& language, const PageFormat& format) {
            return print(ReportPrintRequest{language, format, now, model});
        };
    } else {
        // The rows as shown: their order, the hidden columns left out, the period on top.
        ReportModel shown = *model;
        // The period is printed only if the tab reads one and its spec wants it on paper;
        // otherwise both ends are passed as empty.
        const bool period = spec.readsPeriod && spec.printsPeriod;
        shown.meta = reportPeriodLines(period ? m_state.from() : std::nullopt, period ? m_state.to() : std::nullopt,
                                       [this](const QString& key) { return text(key); })
                     + model->meta;
        // The copy keeps the columns and texts of the model while its rows are put in anew. They
        // are taken from the original, as the copy is empty by now: an order of 2, 0, 1 puts the
        // model's third row first.
        shown.clearRows();
        for (int row : order)
            shown.addRow(model->rows()[row].cells);
        if (model->totals() && spec.printsTotals)
            shown.setTotals(*model->totals());
        PrintLetterhead letterhead;
        try {
            // Without a database the letterhead stays as constructed and printing goes on.
            if (const std::shared_ptr<AppDatabase> db = m_env.openDatabase())
                letterhead = PrintLetterhead::load(*db);
        } catch (const std::exception&) {
            // A print without its heading is better than none.
        }
        const ReportDocumentPreparer prepare
            = reportTabPreparer(shown, m_state.hidden(tab), reportCurrencyProvider().get(), letterhead);
        request.prepare = [prepare](const QString& language, const PageFormat& format) { return prepare(language, format); };
    }
    // A preview supplied by the environment replaces the built-in window, and no database is
    // opened for it here.
    if (m_env.preview) {
        m_env.preview(this, request);
        return;
    }
    try {
        // The preview gets a bare pointer, so this shared pointer keeps hold of the database until
        // the call returns.
        const std::shared_ptr<AppDatabase> db = m_env.openDatabase();
        showReportPrintPreview(ReportDocumentPreparer(request.prepare), this, request.fileName,
                               PrintPreviewEnvironment{db.get(), m_env.languageCode(), m_env.tenant()}, request.title);
    } catch (const std::exception& error) {
        AppNotify::error(kv::t(QStringLiteral("couldNotOpenPrintPreview"), QStringLiteral("Could not open print preview")),
                         AppNotify::withoutExceptionPrefix(QString::fromUtf8(error.what())));
    }
}

// Null for a tab that is not built. Like the accessors below, it expects a valid tab index.
ReportTable* ReportTabsScreen::table(int tab) const
{
    return m_tabs[tab]->table;
}

// Null if the tab reads no period or is not built.
ReportDateFilter* ReportTabsScreen::dateFilter(int tab) const
{
    return m_tabs[tab]->dates;
}

// Null for an unknown id and for a filter of another kind, as the hash then yields its default
// value. The same holds for the three lookups by filter id that follow.
ReportFilterDropdown* ReportTabsScreen::filterChip(int tab, const QString& filterId) const
{
    return m_tabs[tab]->chips.value(filterId);
}

ReportCountEntry* ReportTabsScreen::countEntry(int tab, const QString& filterId) const
{
    return m_tabs[tab]->counts.value(filterId);
}

ReportTextFilter* ReportTabsScreen::textFilter(int tab, const QString& filterId) const
{
    return m_tabs[tab]->texts.value(filterId);
}

HrDateField* ReportTabsScreen::dayField(int tab, const QString& filterId) const
{
    return m_tabs[tab]->days.value(filterId);
}

// Null if the spec has no columnsKey or the tab is not built.
ReportColumnFilter* ReportTabsScreen::columnFilter(int tab) const
{
    return m_tabs[tab]->columns;
}

ReportPrintButton* ReportTabsScreen::printButton(int tab) const
{
    return m_tabs[tab]->print;
}

ReportExportButton* ReportTabsScreen::exportButton(int tab) const
{
    return m_tabs[tab]->exporter;
}

QPushButton* ReportTabsScreen::retryButton(int tab) const
{
    return m_tabs[tab]->retry;
}
