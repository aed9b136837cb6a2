/*
 * Turns permissions, fiscal years, figures and feeds into plain values for the dashboard to draw,
 * and carries out the actions started from it. The free functions come first and work only on
 * their arguments; DashboardScreenState feeds them from its environment, a set of callbacks of
 * which many may be absent and are tested before use. start() subscribes to the products and
 * reminders tables; a change there requests a run, a database job reads the rows, and the result
 * is stored before changed() is emitted. The figures follow their own path: the metrics provider
 * reports to metricsChanged(), which also ends a running refresh. Most getters ask the environment
 * afresh on each call, so listeners redraw by reading again after changed().
 */
#include "features/dashboard/dashboard_screen_state.h"

#include "base/solar_hijri.h"

#include "base/localization/account_names.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/accounting/currency_catalogue.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/reports/report_format.h"
#include "features/dashboard/dashboard_hues.h"
#include "session/permission_checks.h"
#include "platform/updates/update_providers.h"
#include "platform/updates/windows_update_service.h"
#include "session/auth/off_thread.h"
#include "session/permission_state.h"
#include "session/reminders.h"
#include "ui/state/currency_edit_dialog_state.h"

#include <QFileInfo>

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace dashboard_hue;

// A translator that hands the key back counts as having no translation, just like an empty answer
// or no translator. For key "profit" and fallback "Profit", an answer of "profit" gives "Profit";
// with an empty fallback the key itself is shown, so the label is blank only if the key is.
QString dashboardLabel(const TranslateFunction& translate, const QString& key, const QString& fallback)
{
    const QString text = translate ? translate(key) : QString();
    if (text.isEmpty() || text == key)
        return fallback.isEmpty() ? key : fallback;
    return text;
}

QString dashboardMoney(double amount)
{
    return fmtMoney(amount);
}

// The sign is set aside first so that the thresholds compare magnitudes: -1500 becomes "-1.5K",
// 12340 becomes "12.3K" and 1260000 becomes "1.3M". Amounts under 1000 are rounded to whole units
// without a suffix.
QString dashboardShortMoney(double amount)
{
    const QString sign = amount < 0 ? QStringLiteral("-") : QString();
    const double a = std::abs(amount);
    if (a >= 1000000.0)
        return sign + QString::number(a / 1000000.0, 'f', 1) + u'M';
    if (a >= 1000.0)
        return sign + QString::number(a / 1000.0, 'f', 1) + u'K';
    return sign + QString::number(std::llround(a));
}

QString dashboardWeekday(const QDate& date, const TranslateFunction& translate)
{
    static const char* keys[] = {"weekdayMonShort", "weekdayTueShort", "weekdayWedShort", "weekdayThuShort",
                                 "weekdayFriShort", "weekdaySatShort", "weekdaySunShort"};
    static const char* english[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const int day = date.dayOfWeek(); // 1 is Monday
    // An invalid QDate reports day 0, which would index before the start of the arrays; it gives
    // an empty label instead. Sunday is 7 and reads entry 6.
    if (day < 1 || day > 7)
        return {};
    return dashboardLabel(translate, QString::fromLatin1(keys[day - 1]), QString::fromLatin1(english[day - 1]));
}

bool dashboardIsWide(int width)
{
    return width >= kDashboardWideFrom;
}

// The width gives at least 3 columns, then the tile count caps them so that no column stays empty:
// 2 tiles on a wide page give 2 columns. The outer max keeps the answer at 1 when there are no
// tiles, so it can be used as a divisor.
int quickActionColumns(int width, int tileCount)
{
    const int columns = std::max(3, (width + 12) / kQuickActionCell);
    return std::max(1, std::min(columns, tileCount));
}

int metricColumns(int width)
{
    return width >= 340 ? 3 : 2;
}

// Walks a fixed table, so the tiles keep the table's order whatever the role; entries the role may
// not use are left out rather than disabled. The counts matter only for the badges.
std::vector<QuickActionTile> quickActionTiles(const PermissionState& permissions, const DashboardProductCounts& counts,
                                              const TranslateFunction& translate)
{
    struct Spec {
        const char* key;
        const char* fallback;
        const char* route;
        const char* icon;
        QRgb color;
    };
    // A null fallback means the translator's answer is shown as it comes, even if it is the bare
    // key. A new entry needs a fallback here if its key may lack a translation. The icons are
    // UTF-8 and must be read with fromUtf8, unlike the Latin-1 keys.
    static const Spec specs[] = {
        {"newSale", nullptr, "/sales/new", "⊕", emerald500},
        {"navEstimates", nullptr, "/estimates", "▤", indigo500},
        {"purchases", nullptr, "/purchases", "⛟", blue500},
        {"expenses", nullptr, "/expenses", "◔", red500},
        {"navCurrencies", nullptr, "/currencies", "⇄", amber500},
        {"products", nullptr, "/products", "◫", cyan500},
        {"lowStock", "Low Stock", "/products?lowStock=1", "⚠", red600},
        {"navAccounts", nullptr, "/accounts", "⌂", teal500},
        {"navProduction", "Production", "/production", "⚒", orange500},
        {"navShareholders", nullptr, "/shareholders", "☺", violet500},
        {"navFixedAssets", nullptr, "/fixed-assets", "▣", slate500},
        {"navHr", nullptr, "/hr", "☻", pink500},
        {"navDocuments", nullptr, "/documents", "▦", blue500},
    };
    std::vector<QuickActionTile> tiles;
    for (const Spec& spec : specs) {
        const QString route = QString::fromUtf8(spec.route);
        const QString key = QString::fromLatin1(spec.key);
        // Starting a sale needs the right to add invoices on top of the right to open the route,
        // which is checked next for this tile as well.
        if (key == QLatin1String("newSale") && !can(permissions, PermAction::add, QStringLiteral("sales.invoices")))
            continue;
        // Every tile is checked, the path without its query: a page the role may not open is
        // not offered.
        if (!canOpenRoute(permissions, route.section(u'?', 0, 0)))
            continue;
        QuickActionTile tile;
        tile.color = spec.color;
        tile.icon = QString::fromUtf8(spec.icon);
        tile.label = spec.fallback ? dashboardLabel(translate, key, QString::fromLatin1(spec.fallback))
                                   : (translate ? translate(key) : key);
        tile.route = route;
        // The product count is shown even at 0, while the low stock badge appears only when
        // something is low, so a tile without a badge there means a count of 0.
        if (key == QLatin1String("products"))
            tile.badge = QString::number(counts.products);
        else if (key == QLatin1String("lowStock") && counts.lowStock > 0)
            tile.badge = QString::number(counts.lowStock);
        tiles.push_back(tile);
    }
    return tiles;
}

// Each section has its own view right, so a role may see one without another. Expiry also needs
// the business to use expiry dates, and cost is asked through canSeeCost() because it hides single
// figures inside sections rather than a whole section.
DashboardSections dashboardSections(const PermissionState& permissions, bool useExpiry)
{
    const auto view = [&](const char* module) { return can(permissions, PermAction::view, QString::fromLatin1(module)); };
    DashboardSections s;
    s.quickActions = view("dashboard.quickActions");
    s.today = view("dashboard.today");
    s.business = view("dashboard.business");
    s.profitLoss = view("dashboard.profitLoss");
    s.charts = view("dashboard.charts");
    s.system = view("dashboard.system");
    s.reminders = view("dashboard.reminders");
    s.expiry = view("dashboard.expiry") && useExpiry;
    s.currencies = view("dashboard.currencies");
    s.cost = canSeeCost(&permissions);
    return s;
}

// With no fiscal years at all the chip is returned as constructed and nothing else is filled in.
// Otherwise icon, text and tooltip are chosen separately from two facts: whether a year is active,
// and whether that year contains now.
FiscalYearChip fiscalYearChip(const std::vector<FiscalYear>& years, const std::optional<FiscalYear>& active,
                              const QDateTime& now, const TranslateFunction& translate)
{
    FiscalYearChip chip;
    if (years.empty())
        return chip;
    chip.visible = true;
    // The test on active comes first because the right-hand side dereferences it; without an
    // active year coversToday is false.
    chip.coversToday = active && FiscalYearX{*active}.containsDate(now);
    // The order of the tests decides ties: a closed year that contains today gets the lock, not
    // the note icon. Its tooltip is still the plain one, since the tooltip looks at coversToday
    // and not at isClosed.
    if (!active)
        chip.icon = FiscalYearChip::Icon::eventBusy;
    else if (active->isClosed)
        chip.icon = FiscalYearChip::Icon::lock;
    else if (chip.coversToday)
        chip.icon = FiscalYearChip::Icon::eventNote;
    else
        chip.icon = FiscalYearChip::Icon::history;
    chip.text = active ? account_names::fiscalYearName(active->name, translate) : dashboardLabel(translate, QStringLiteral("fiscalYearNoneOpenChip"), QStringLiteral("No open year"));
    if (!active)
        chip.tooltip = dashboardLabel(translate, QStringLiteral("fiscalYearNoneOpen"), QStringLiteral("No open fiscal year covers today"));
    else if (chip.coversToday)
        chip.tooltip = dashboardLabel(translate, QStringLiteral("fiscalYear"), QStringLiteral("Fiscal Year"));
    else
        chip.tooltip = dashboardLabel(translate, QStringLiteral("fiscalYear"), QStringLiteral("Fiscal Year")) + QStringLiteral(" — ")
            + dashboardLabel(translate, QStringLiteral("fiscalYearNotToday"),
                             QStringLiteral("this period does not include today, so today's figures read zero"));
    return chip;
}

// The first entry is the choice to follow today and is present even when there are no years. It is
// current exactly when nothing is selected; a selected id that matches no listed year leaves every
// entry unmarked.
std::vector<FiscalYearMenuEntry> fiscalYearMenu(const std::vector<FiscalYear>& years, const std::optional<QString>& selected,
                                                const TranslateFunction& translate)
{
    std::vector<FiscalYearMenuEntry> entries;
    FiscalYearMenuEntry follow;
    // Entry values are strings, so "no fixed year" needs a marker of its own. chooseFiscalYear()
    // turns this same value back into an empty selection; the two must stay in step.
    follow.value = kFollowTodayValue;
    follow.name = dashboardLabel(translate, QStringLiteral("fiscalYearCurrent"), QStringLiteral("Current"));
    follow.current = !selected;
    entries.push_back(follow);
    const QString pattern = QStringLiteral("dd/MM/yyyy");
    for (const FiscalYear& year : years) {
        FiscalYearMenuEntry entry;
        entry.value = year.id;
        entry.name = account_names::fiscalYearName(year.name, translate);
        // Both calendars, as every other date of the program shows them.
        entry.period = year.startDate.date().toString(pattern) + QStringLiteral(" – ") + year.endDate.date().toString(pattern)
            + QStringLiteral(" | ") + solarHijriText(year.startDate) + QStringLiteral(" – ") + solarHijriText(year.endDate);
        entry.closed = year.isClosed;
        // Comparing optionals lets an empty selection simply differ from each year's id, with no
        // separate test.
        entry.current = selected == std::optional<QString>(year.id);
        entries.push_back(entry);
    }
    return entries;
}

// Rows the role may not see are left out, not shown as zero, so the list holds 10 items at least
// and 12 when both profit and cost are allowed. Code that reads it must not rely on fixed
// positions.
std::vector<MetricItem> todayOverviewItems(const DashboardMetrics& m, const DashboardSections& sections,
                                           const TranslateFunction& translate)
{
    // Two lookups: t shows whatever the translator returns, l falls back to the English words when
    // the key has no translation.
    const auto t = [&](const char* key) { return translate ? translate(QString::fromLatin1(key)) : QString::fromLatin1(key); };
    const auto l = [&](const char* key, const char* fallback) {
        return dashboardLabel(translate, QString::fromLatin1(key), QString::fromLatin1(fallback));
    };
    std::vector<MetricItem> items;
    items.push_back({emerald500, QStringLiteral("⊕"), t("sales"), m.todaySales});
    if (sections.profit())
        items.push_back({emerald500, QStringLiteral("↗"), l("profit", "Profit"), m.todayProfit});
    items.push_back({red500, QStringLiteral("↩"), l("salesReturn", "Sales Return"), m.todaySalesReturn});
    if (sections.cost)
        items.push_back({blue500, QStringLiteral("⛟"), t("purchases"), m.todayPurchases});
    items.push_back({red500, QStringLiteral("◔"), t("expenses"), m.todayExpenses});
    items.push_back({amber500, QStringLiteral("⇥"), l("paidToSuppliers", "Paid to Suppliers"), m.todayPaidToSuppliers});
    items.push_back({emerald500, QStringLiteral("☺"), l("customerReceipts", "Customer Receipts"), m.todayCustomerReceipts});
    items.push_back({emerald500, QStringLiteral("↙"), l("cashIn", "Cash In"), m.todayCashIn});
    items.push_back({red500, QStringLiteral("↗"), l("cashOut", "Cash Out"), m.todayCashOut});
    items.push_back({teal500, QStringLiteral("★"), l("otherIncome", "Other Income"), m.todayOtherIncome});
    items.push_back({blue500, QStringLiteral("⌂"), l("bankIn", "Bank In"), m.todayBankIn});
    items.push_back({red500, QStringLiteral("▭"), l("bankOut", "Bank Out"), m.todayBankOut});
    return items;
}

// Profit depends on one right and the four purchase and stock values on the cost right, so the
// list runs from 7 items with neither to 12 with both.
std::vector<MetricItem> businessOverviewItems(const DashboardMetrics& m, const DashboardSections& sections,
                                              const TranslateFunction& translate)
{
    const auto l = [&](const char* key, const char* fallback) {
        return dashboardLabel(translate, QString::fromLatin1(key), QString::fromLatin1(fallback));
    };
    std::vector<MetricItem> items;
    items.push_back({emerald500, QStringLiteral("⊕"), l("totalSales", "Total Sales"), m.totalSales});
    if (sections.profit())
        items.push_back({emerald500, QStringLiteral("↗"), l("grossProfit", "Gross Profit"), m.grossProfit});
    if (sections.cost) {
        items.push_back({blue500, QStringLiteral("◫"), l("totalPurchases", "Total Purchases"), m.totalPurchases});
        items.push_back({cyan500, QStringLiteral("▥"), l("inventoryValue", "Inventory Value"), m.inventoryValue});
        items.push_back({blue500, QStringLiteral("⛟"), l("stockInTransit", "Stock in Transit"), m.stockInTransit});
        items.push_back({red500, QStringLiteral("⚠"), l("damageStock", "Damage Stock"), m.damageStock});
    }
    items.push_back({emerald500, QStringLiteral("▭"), l("cashInHand", "Cash in Hand"), m.cashInHand});
    items.push_back({blue500, QStringLiteral("⌂"), l("bankBalance", "Bank Balance"), m.bankBalance});
    items.push_back({red500, QStringLiteral("▤"), l("totalExpenses", "Total Expenses"), m.totalExpenses});
    items.push_back({amber500, QStringLiteral("▣"), l("fixedAssets", "Fixed Assets"), m.fixedAssets});
    items.push_back({blue500, QStringLiteral("↘"), l("accountReceivable", "Account Receivable"), m.accountReceivable});
    items.push_back({amber500, QStringLiteral("↖"), l("accountsPayable", "Accounts Payable"), m.accountsPayable});
    return items;
}

// Gives each of the three amounts a weight in thousandths of their summed magnitudes. Gross 200,
// expenses 300 and net -100 sum to 600 and give 333, 500 and 167. Each weight is rounded on its
// own, so the three need not add up to exactly 1000.
std::array<int, 3> profitBarFlex(double grossProfit, double expenses, double netProfit)
{
    double total = std::abs(grossProfit) + std::abs(expenses) + std::abs(netProfit);
    // A zero sum would divide 0 by 0, and an infinite or NaN sum would spoil every share. With 1
    // in its place three zero amounts give the weights 1, 1, 1.
    if (total == 0.0 || !std::isfinite(total))
        total = 1.0;
    const auto flex = [total](double v) {
        // A value that is not finite counts as no share at all, and the clamp below then lifts it
        // to 1, so no part gets weight 0 and none goes above 1000.
        const double share = std::isfinite(v) ? std::abs(v) / total * 1000.0 : 0.0;
        return static_cast<int>(std::clamp<long long>(std::llround(share), 1, 1000));
    };
    return {flex(grossProfit), flex(expenses), flex(netProfit)};
}

namespace {

// Shared by both charts, which differ only in the pair of values that pick takes from a day.
// Labels and values are pushed together, so index i in one belongs to index i in the other; points
// are neither sorted nor filled in, and the caller's order is kept.
TrendSeries trendOf(const std::vector<DailySeriesPoint>& points, const TranslateFunction& translate,
                    const std::function<std::pair<double, double>(const DailySeriesPoint&)>& pick)
{
    TrendSeries series;
    for (const DailySeriesPoint& point : points) {
        series.dayLabels.push_back(dashboardWeekday(point.date.date(), translate));
        const auto [first, second] = pick(point);
        series.values.push_back({first, second});
    }
    return series;
}

} // namespace

TrendSeries salesProfitSeries(const std::vector<DailySeriesPoint>& points, const TranslateFunction& translate)
{
    return trendOf(points, translate, [](const DailySeriesPoint& p) { return std::pair{p.sales, p.profit}; });
}

TrendSeries purchaseTransitSeries(const std::vector<DailySeriesPoint>& points, const TranslateFunction& translate)
{
    return trendOf(points, translate, [](const DailySeriesPoint& p) { return std::pair{p.purchases, p.transit}; });
}

// ---- DashboardScreenState ----

namespace {

// Builds the provider's inputs out of the environment. The year, the clock and the reporting-year
// test are handed on as callbacks, so the provider can ask them again at any time.
DashboardMetricsSource metricsSourceOf(const DashboardEnvironment& env)
{
    DashboardMetricsSource source;
    // A database that cannot be opened is reported as a null pointer, the same as having none, so
    // no std::exception reaches the provider from here.
    source.database = [db = env.database] {
        try {
            return db ? db() : nullptr;
        } catch (const std::exception&) {
            return std::shared_ptr<AppDatabase>();
        }
    };
    // The tenant is read once, here, and captured by value: the provider goes on asking for this
    // business even if the environment later answers with another.
    source.tenantId = [tenant = env.tenant()] { return tenant; };
    source.year = env.activeYear;
    source.noReportingYear = env.noReportingYear;
    source.clock = env.clock;
    return source;
}

} // namespace

// The metrics provider is built from m_env in the initialiser list, so m_env must stay declared
// before m_metrics in the class. No table is subscribed to yet; that waits for start().
// m_updateCheck stays null where updates cannot be installed, and each use of it tests for that.
DashboardScreenState::DashboardScreenState(DashboardEnvironment env, QObject* parent)
    : QObject(parent)
    , m_env(std::move(env))
    , m_metrics(new DashboardMetricsProvider(metricsSourceOf(m_env), this))
{
    // Routed through metricsChanged() rather than straight to changed(), because news of the
    // figures may also be what ends a refresh.
    connect(m_metrics, &DashboardMetricsProvider::changed, this, &DashboardScreenState::metricsChanged);
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, &DashboardScreenState::changed);
    // Only where an update can be installed is one asked for: elsewhere the line reads up to
    // date and nothing goes out on the network.
    if (m_env.updates && m_env.updates->canInstall()) {
        m_updateCheck = new UpdateCheck(*m_env.updates, this);
        connect(m_updateCheck, &UpdateCheck::changed, this, &DashboardScreenState::changed);
    }
}

DashboardScreenState::~DashboardScreenState() = default;

// May be called again to start over. For each feed the old subscription is dropped first, then its
// job is cancelled and its pending runs are cleared, so that nothing from the earlier round asks
// for work or delivers rows into the new one. Without a database no subscription is made, and
// counts and reminders keep what they last held.
void DashboardScreenState::start()
{
    m_metrics->rebuild();
    m_productsLive.reset();
    m_countJob.cancel();
    m_countRuns.reset();
    m_remindersLive.reset();
    m_reminderJob.cancel();
    m_reminderRuns.reset();
    const std::shared_ptr<AppDatabase> db = m_env.openDatabase();
    if (db) {
        // The callbacks only request a run; the reading itself is done by the jobs in
        // countProducts() and readReminders(), which report back with finished().
        m_productsLive = db->addLiveQuery({QStringLiteral("products")}, [this] { m_countRuns.request(); });
        m_remindersLive = db->addLiveQuery({QStringLiteral("reminders")}, [this] { m_reminderRuns.request(); });
    }
    if (m_updateCheck)
        m_updateCheck->refresh();
}

// The chip and the menu read the year on demand, so listeners are told at once and need not wait
// for the new year's figures.
void DashboardScreenState::yearChanged()
{
    m_metrics->rebuild();
    emit changed();
}

// Only 0 and 1 are valid tabs. Other values, and the tab already shown, are ignored without a
// signal, so a listener that sets the tab while redrawing does not loop.
void DashboardScreenState::setTabIndex(int index)
{
    if (index == m_tabIndex || index < 0 || index > 1)
        return;
    m_tabIndex = index;
    emit changed();
}

// A missing or failing symbol leaves m_baseCurrency as it was, because the currency rows and the
// base code are worked out from it. No signal is raised here, so a caller that needs a redraw must
// ask for it.
void DashboardScreenState::refreshBaseCurrency()
{
    if (!m_env.baseSymbol)
        return;
    try {
        if (const std::optional<QString> symbol = m_env.baseSymbol())
            m_baseCurrency = *symbol;
    } catch (const std::exception&) {
        // Kept from the last time it was known.
    }
}

bool DashboardScreenState::noReportingYear() const
{
    return m_env.noReportingYear && m_env.noReportingYear();
}

FiscalYearChip DashboardScreenState::chip() const
{
    const std::vector<FiscalYear> years = m_env.fiscalYears ? m_env.fiscalYears() : std::vector<FiscalYear>{};
    const std::optional<FiscalYear> active = m_env.activeYear ? m_env.activeYear() : std::nullopt;
    return fiscalYearChip(years, active, m_env.now(), m_env.translate);
}

std::vector<FiscalYearMenuEntry> DashboardScreenState::menu() const
{
    const std::vector<FiscalYear> years = m_env.fiscalYears ? m_env.fiscalYears() : std::vector<FiscalYear>{};
    const std::optional<QString> selected = m_env.selectedYearId ? m_env.selectedYearId() : std::nullopt;
    return fiscalYearMenu(years, selected, m_env.translate);
}

// Only passes the choice on; neither changed() nor a rebuild follows from here. That is the work
// of yearChanged().
void DashboardScreenState::chooseFiscalYear(const QString& value)
{
    if (!m_env.selectYear)
        return;
    m_env.selectYear(value == kFollowTodayValue ? std::nullopt : std::optional<QString>(value));
}

DashboardSections DashboardScreenState::sections() const
{
    // Stands in when the environment has no permission object, so the same rules run on a
    // default-constructed one instead of needing a null branch.
    static const PermissionState none;
    return dashboardSections(m_env.permissions ? *m_env.permissions : none, m_env.useExpiry && m_env.useExpiry());
}

bool DashboardScreenState::canSeeProfit() const
{
    return sections().profit();
}

std::vector<QuickActionTile> DashboardScreenState::tiles() const
{
    static const PermissionState none;
    return quickActionTiles(m_env.permissions ? *m_env.permissions : none, m_counts, m_env.translate);
}

void DashboardScreenState::openTile(const QuickActionTile& tile)
{
    // The route goes out with its query, as in "/products?lowStock=1", although the right to open
    // it was checked on the path alone.
    m_env.go(tile.route);
}

void DashboardScreenState::retryMetrics()
{
    m_metrics->rebuild();
}

// Returns false if a refresh is already under way and true if this call started one. The end is
// announced by refreshFinished(), which may come before this method returns.
bool DashboardScreenState::refresh()
{
    if (m_refreshing)
        return false;
    // Set before any source is asked, since metricsChanged() can be reached during the calls below
    // and ends the refresh only if it finds the flag set.
    m_refreshing = true;
    emit changed();
    // One notice naming every table: each live query of the business runs once, the figures'
    // and the counts' own on the database worker. The side feeds are asked again after it.
    if (m_env.refetchAll)
        m_env.refetchAll();
    if (m_env.invalidateFeeds)
        m_env.invalidateFeeds();
    if (m_updateCheck)
        m_updateCheck->refresh();
    // A provider that follows no business (it failed or was closed) starts again.
    if (m_metrics->status() == DashboardMetricsProvider::Status::failed || !m_metrics->following())
        m_metrics->rebuild();
    // Called by hand because the provider may already be settled, or follow no business, and then
    // no signal of its own need come. Without this the flag would stay set and block each later
    // refresh.
    metricsChanged();
    return true;
}

// A refresh ends when the figures have settled or when there is no business to wait for. The flag
// is cleared before refreshFinished() is emitted, so a slot that starts another refresh from there
// is not turned away.
void DashboardScreenState::metricsChanged()
{
    if (m_refreshing && (m_metrics->settled() || !m_metrics->following())) {
        m_refreshing = false;
        emit refreshFinished();
    }
    emit changed();
}

void DashboardScreenState::countProducts()
{
    // Read here and copied into the job, which therefore does not touch this object while it runs
    // elsewhere. Both outcomes must call finished(), or the run would never be reported as over.
    const QString tenant = m_env.tenant();
    m_countJob.start([tenant](AppDatabase& db) { return countDashboardProducts(db, tenant); },
                     [this](DashboardProductCounts counts) {
                         m_counts = counts;
                         m_countsLoaded = true;
                         m_countRuns.finished();
                         emit changed();
                     },
                     [this](const QString&) {
                         // The tiles keep the last counts; the next change of the products counts again.
                         m_countRuns.finished();
                     });
}

void DashboardScreenState::announceUpdateIfJustUpdated()
{
    if (m_announced)
        return;
    // Set before the detection, so a detection that throws is not tried again and the notice
    // appears at most once for this object.
    m_announced = true;
    std::optional<std::pair<QString, QString>> detected;
    try {
        detected = m_env.detectUpdate ? m_env.detectUpdate() : std::nullopt;
    } catch (const std::exception&) {
        return; // a failed detection shows nothing
    }
    if (!detected || !m_env.announce)
        return;
    // Only the second half of the detected pair is used; it takes the place of "{version}" in the
    // translated sentence.
    m_env.announce(translate(QStringLiteral("appUpdated")),
                   translate(QStringLiteral("appUpdatedTo")).replace(QStringLiteral("{version}"), detected->second), 6000);
}

QString DashboardScreenState::label(const QString& key, const QString& fallback) const
{
    return dashboardLabel(m_env.translate, key, fallback);
}

QString DashboardScreenState::translate(const QString& key) const
{
    return m_env.translate ? m_env.translate(key) : key;
}

// ---- The side column ----

void runBeforeExitSteps(const BeforeExitSteps& steps)
{
    // Each step on its own: a failing stop or backup never keeps the business from closing.
    const auto attempt = [](const std::function<void()>& step, const char* what) {
        // A step that was not supplied is skipped, so a caller may fill in only those it needs.
        if (!step)
            return;
        try {
            step();
        } catch (const std::exception& error) {
            logDebug("Dashboard", QStringLiteral("before the update, %1 failed: %2").arg(QLatin1String(what), QString::fromUtf8(error.what())));
        }
    };
    // The order matters: the sync is stopped before the backup is made, and the business is closed
    // last because the backup comes while it is still open.
    attempt(steps.stopSync, "stopping the sync");
    attempt(steps.backup, "the backup");
    attempt(steps.close, "closing the business");
}

// Without a notify callback the message is dropped, so callers must not count on the user having
// seen it.
void DashboardScreenState::tell(bool success, const QString& title, const std::optional<QString>& message) const
{
    if (m_env.notify)
        m_env.notify(success, title, message);
}

// Success replaces the rows and clears an earlier error; failure sets the error but keeps the rows
// of the last good read. Either way loading ends, the run is reported finished and the card is
// redrawn.
void DashboardScreenState::readReminders()
{
    const QString tenant = m_env.tenant();
    m_reminderJob.start([tenant](AppDatabase& db) { return upcomingReminders(db, tenant); },
                        [this](QList<Reminder> reminders) {
                            m_reminders.loading = false;
                            m_reminders.error.reset();
                            // The job reads all upcoming reminders, and dashboardReminders() then
                            // picks those the card holds.
                            const QList<Reminder> first = dashboardReminders(reminders);
                            m_reminders.rows.assign(first.cbegin(), first.cend());
                            m_reminderRuns.finished();
                            emit changed();
                        },
                        [this](const QString& error) {
                            m_reminders.loading = false;
                            m_reminders.error = error;
                            m_reminderRuns.finished();
                            emit changed();
                        });
}

bool DashboardScreenState::canEditReminders() const
{
    return m_env.permissions && can(*m_env.permissions, PermAction::edit, QStringLiteral("journal"));
}

// The right is checked again here and not only where the tick is drawn. push() follows the write,
// so a write that throws is reported and nothing is pushed. The list in m_reminders is not altered
// here; only readReminders() fills it.
void DashboardScreenState::tickReminder(const QString& id)
{
    if (!canEditReminders())
        return;
    const std::shared_ptr<AppDatabase> db = m_env.openDatabase();
    if (!db)
        return;
    try {
        markReminderDone(*db, id);
        m_env.push();
    } catch (const std::exception& error) {
        tell(false, translate(QStringLiteral("failed")), QString::fromUtf8(error.what()));
    }
}

bool DashboardScreenState::updateChecking() const
{
    return m_updateCheck && m_updateCheck->checking();
}

std::optional<AppUpdateInfo> DashboardScreenState::offeredUpdate() const
{
    return m_updateCheck ? m_updateCheck->update() : std::nullopt;
}

void DashboardScreenState::checkForUpdates()
{
    if (m_updateCheck)
        m_updateCheck->refresh();
}

DashboardSyncState DashboardScreenState::syncState() const
{
    return m_env.syncState ? m_env.syncState() : DashboardSyncState{};
}

// Two tests cover two stretches of time: the request flag from the tap until the engine answers,
// and the engine's own status while the sync runs. With the status alone a second tap could slip
// in before the first was picked up.
bool DashboardScreenState::syncButtonEnabled() const
{
    return !m_syncRequested && syncState().status != SyncStatus::syncing;
}

void DashboardScreenState::syncNowTapped()
{
    if (!syncButtonEnabled())
        return;
    // Set before syncNow() is called: if the engine answers within that call, syncStateChanged()
    // clears the flag, and setting it afterwards would leave the button off.
    m_syncRequested = true;
    if (m_env.syncNow)
        m_env.syncNow();
    emit changed();
}

void DashboardScreenState::syncStateChanged()
{
    // The engine answered the request: the button rests on while the sync itself runs.
    m_syncRequested = false;
    emit changed();
}

// Runs one backup at a time. The checks come first and on this thread; only the job itself runs
// elsewhere, and its result comes back to the callback, which clears the running flag before it
// looks at the outcome.
void DashboardScreenState::backupLocally()
{
    if (m_backupRunning)
        return;
    // The right the settings' database tab writes its backups with.
    if (m_env.permissions && !guardPermission(*m_env.permissions, PermAction::edit, QStringLiteral("settings")))
        return;
    const std::optional<AccountMeta> meta = m_env.openBusiness ? m_env.openBusiness() : std::nullopt;
    // The refusal is a translation key, or nothing if a backup may be made. The code below
    // dereferences meta, so localBackupRefusal() must go on refusing when there is no open
    // business.
    if (const std::optional<QString> refusal = localBackupRefusal(meta)) {
        tell(false, label(*refusal, QStringLiteral("Local backup is only available on the device that stores the database file.")));
        return;
    }
    const std::function<std::optional<QString>()> job = m_env.backupJob ? m_env.backupJob(*meta) : nullptr;
    if (!job)
        return;
    m_backupRunning = true;
    emit changed();
    // The backup can outlast the dashboard, so the callback holds a guarded pointer, which turns
    // null when the object is destroyed. The job is captured by value for the same reason.
    QPointer<DashboardScreenState> self(this);
    runOffThread(
        this, [job] { return job(); },
        [self](std::optional<std::optional<QString>> written, std::exception_ptr error) {
            if (!self)
                return; // the dashboard is gone: nothing more is said
            self->m_backupRunning = false;
            emit self->changed();
            const QString failed = self->label(QStringLiteral("backupFailed"), QStringLiteral("Backup failed"));
            if (error) {
                // Stays empty for an exception that is not a std::exception; the failure is still
                // announced, just without details.
                QString text;
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    text = QString::fromUtf8(e.what());
                } catch (...) {
                }
                self->tell(false, failed, text);
                return;
            }
            // Two layers of optional: the outer one is empty if no result arrived, the inner one
            // if the job ran but wrote no file. Both count as failure, and only past this test may
            // written be dereferenced twice.
            if (!written || !*written) {
                self->tell(false, failed);
                return;
            }
            self->tell(true, self->label(QStringLiteral("manualBackupSuccess"), QStringLiteral("Manual backup successful")),
                       QFileInfo(**written).fileName());
        });
}

DashboardHostState DashboardScreenState::hostState() const
{
    return m_env.hostState ? m_env.hostState() : DashboardHostState{};
}

std::vector<Currency> DashboardScreenState::currencies() const
{
    // A failed read shows as an empty list, so the card and the base code below need no error path
    // of their own.
    try {
        return m_env.currencies ? m_env.currencies() : std::vector<Currency>{};
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<CurrencyCardRow> DashboardScreenState::currencyRows() const
{
    return currencyCardRows(currencies(), m_baseCurrency);
}

QString DashboardScreenState::currencyBaseCode() const
{
    return currencyCardBaseCode(currencies(), m_baseCurrency);
}

bool DashboardScreenState::canEditCurrencies() const
{
    return m_env.permissions && can(*m_env.permissions, PermAction::edit, QStringLiteral("accounts.currencies"));
}

// Carries out what the currency dialog returned: edited is the record as it was, result holds the
// new values. The outcome keeps its initial kind when nothing was done, which covers no database,
// a missing right and a declined base switch; deleted, saved and failed are set only once that has
// happened.
CurrencyEditOutcome DashboardScreenState::applyCurrencyEdit(const Currency& edited, const CurrencyDialogResult& result,
                                                            const std::function<bool(const QString&, const QString&, double)>& confirm)
{
    CurrencyEditOutcome outcome;
    const std::shared_ptr<AppDatabase> db = m_env.openDatabase();
    if (!db)
        return outcome;
    static const PermissionState none;
    const PermissionState& rights = m_env.permissions ? *m_env.permissions : none;
    const QString module = QStringLiteral("accounts.currencies");
    try {
        // Deletion is settled first and returns in every case, so the other dialog values are
        // never saved for a record that was to be removed.
        if (result.action == QLatin1String("delete")) {
            if (!guardPermission(rights, PermAction::delete_, module))
                return outcome;
            deleteCurrency(*db, m_env.tenant(), edited);
            m_env.push();
            tell(true, translate(QStringLiteral("deletedSuccessfully")));
            outcome.kind = CurrencyEditOutcome::Kind::deleted;
            return outcome;
        }
        if (!guardPermission(rights, PermAction::edit, module))
            return outcome;
        const std::vector<Currency> all = currencies();
        // A missing confirm callback counts as a refusal, so the base currency is not switched
        // unasked. The arguments are the new code, the present base code and the rate, in that
        // order.
        if (currencySwitchNeedsConfirmation(all, edited, result.isBase)
            && !(confirm && confirm(result.code, currencyBaseCode(), result.rate)))
            return outcome;
        CurrencySaveRequest request;
        request.code = result.code;
        request.existing = edited;
        request.isActive = result.isActive;
        request.makeBase = result.isBase;
        request.nameAr = result.nameAr;
        request.nameEn = result.nameEn;
        request.rate = result.rate;
        request.symbol = result.symbol;
        const CurrencySaveOutcome saved = saveCurrency(*db, m_env.tenant(), request);
        m_env.push();
        outcome.kind = CurrencyEditOutcome::Kind::saved;
        outcome.baseChanged = saved.baseChanged;
        // An ordinary save gives no notice; only a change of base is announced, with "{code}"
        // replaced, for instance by "EUR".
        if (saved.baseChanged)
            tell(true, translate(QStringLiteral("baseCurrencyChanged")).replace(QStringLiteral("{code}"), result.code));
    } catch (const CannotDeleteBaseCurrency&) {
        // Handlers are tried from top to bottom, so the two specific refusals must stay above the
        // general one to keep their own wording.
        tell(false, translate(QStringLiteral("cannotDeleteBaseCurrency")));
        outcome.kind = CurrencyEditOutcome::Kind::failed;
    } catch (const CurrencyInUseException& error) {
        // The same words the currencies screen refuses it with.
        tell(false, error.message());
        outcome.kind = CurrencyEditOutcome::Kind::failed;
    } catch (const std::exception& error) {
        tell(false, translate(QStringLiteral("failed")) + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        outcome.kind = CurrencyEditOutcome::Kind::failed;
    }
    return outcome;
}
