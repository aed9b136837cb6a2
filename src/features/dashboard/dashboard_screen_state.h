#pragma once

#include "base/reference_labels.h"
#include "database/schema_accounting.h"
#include "domain/reports/dashboard_metrics.h"
#include "features/dashboard/dashboard_metrics_provider.h"
#include "features/dashboard/dashboard_queries.h"
#include "features/dashboard/dashboard_side_state.h"
#include "domain/stock/expiring_products.h"
#include "platform/business_files/account_meta.h"
#include "platform/updates/app_update_info.h"
#include "features/dashboard/run_coalescer.h"
#include "session/module_environment.h"
#include "session/report_job.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LiveQuery;
class PermissionState;
class UpdateCheck;
class WindowsUpdateService;
struct CurrencyDialogResult;

// ---- Labels and numbers ----

// The translation of key, or the English fallback when the key has no text of its own.
QString dashboardLabel(const TranslateFunction& translate, const QString& key, const QString& fallback);
// "#,##0.00": grouped thousands, two decimals, a leading minus.
QString dashboardMoney(double amount);
// The chart's axis labels: 2.3M, 1.0K, -2.5K, and below a thousand the rounded whole number.
QString dashboardShortMoney(double amount);
// The short weekday name in the reader's language (Monday first as the chart reads it).
QString dashboardWeekday(const QDate& date, const TranslateFunction& translate);

// ---- Layout ----

inline constexpr int kDashboardWideFrom = 960;
inline constexpr int kDashboardSideWidth = 360;
inline constexpr int kQuickActionCell = 96; // a tile of 84 and its gap of 12
bool dashboardIsWide(int width);
// floor((width + 12) / 96), at least 3, at most the tiles there are.
int quickActionColumns(int width, int tileCount);
// Three tiles a row from 340 px, else two.
int metricColumns(int width);

// ---- Quick actions ----

struct QuickActionTile {
    std::optional<QString> badge;
    QRgb color = 0;
    QString icon;  // a theme icon name
    QString label; // translated
    QString route; // a router path, possibly with a query

    bool operator==(const QuickActionTile&) const = default;
};

// The tiles the signed-in user may open, in their fixed order. Every tile's route is checked
// up to its "?": a page that would refuse the user is not offered.
std::vector<QuickActionTile> quickActionTiles(const PermissionState& permissions, const DashboardProductCounts& counts,
                                              const TranslateFunction& translate);

// ---- Sections ----

struct DashboardSections {
    bool quickActions = false;
    bool today = false;
    bool business = false;
    bool profitLoss = false;
    bool charts = false;
    bool system = false;
    bool reminders = false;
    bool expiry = false; // the right and the use_expiry switch
    bool currencies = false;
    // Whether figures made of cost are shown at all (canSeeCost): profit, purchase totals (the
    // cost of the goods bought) and stock values.
    bool cost = false;

    // Profit is made of cost: its tiles, bar and chart need both rights.
    bool profit() const { return profitLoss && cost; }
    bool salesChart() const { return charts && profit(); }
    // The purchase and transit chart: purchase totals by day.
    bool purchaseChart() const { return charts && cost; }
    bool chartRow() const { return salesChart() || purchaseChart(); }
    bool financial() const { return today || business || profit() || chartRow(); }
    bool side() const { return system || reminders || expiry || currencies; }
    bool operator==(const DashboardSections&) const = default;
};
DashboardSections dashboardSections(const PermissionState& permissions, bool useExpiry);

// ---- Fiscal-year chip ----

inline const QString kFollowTodayValue = QStringLiteral("__follow_today__");

struct FiscalYearChip {
    enum class Icon { eventBusy, lock, eventNote, history };
    bool visible = false;
    bool coversToday = false; // indigo when it does, amber otherwise
    Icon icon = Icon::eventBusy;
    QString text;
    QString tooltip;
};
FiscalYearChip fiscalYearChip(const std::vector<FiscalYear>& years, const std::optional<FiscalYear>& active,
                              const QDateTime& now, const TranslateFunction& translate);

struct FiscalYearMenuEntry {
    QString value; // the year's id, or the follow-today value
    QString name;
    QString period; // "dd/MM/yyyy – dd/MM/yyyy"; empty for the follow-today entry
    bool closed = false;
    bool current = false; // the menu's current value
};
// "Current" first, then every year in the list's order (newest first).
std::vector<FiscalYearMenuEntry> fiscalYearMenu(const std::vector<FiscalYear>& years, const std::optional<QString>& selected,
                                                const TranslateFunction& translate);

// ---- Key figures ----

struct MetricItem {
    QRgb color = 0;
    QString icon;
    QString label;
    double value = 0.0;
};
// The profit tiles only with sections.profit(), the purchase totals and the stock values
// (inventory, in transit, damaged) only with sections.cost.
std::vector<MetricItem> todayOverviewItems(const DashboardMetrics& metrics, const DashboardSections& sections,
                                           const TranslateFunction& translate);
std::vector<MetricItem> businessOverviewItems(const DashboardMetrics& metrics, const DashboardSections& sections,
                                              const TranslateFunction& translate);
// The three segments' shares of 1000 by magnitude (gross profit, expenses, net profit), each
// at least 1 so that no segment vanishes.
std::array<int, 3> profitBarFlex(double grossProfit, double expenses, double netProfit);

// The two charts' values per day: (sales, profit) and (purchases, transit).
struct TrendSeries {
    std::vector<QString> dayLabels;
    std::vector<std::vector<double>> values;
};
TrendSeries salesProfitSeries(const std::vector<DailySeriesPoint>& points, const TranslateFunction& translate);
TrendSeries purchaseTransitSeries(const std::vector<DailySeriesPoint>& points, const TranslateFunction& translate);

// ---- The side column's feeds ----

// A list read off the interface thread: loading until the first answer, then its rows or why
// it failed.
template <class Row>
struct DashboardFeed {
    bool loading = true;
    std::optional<QString> error;
    std::vector<Row> rows;
};

// What the local server card reads of the host; it never starts or changes it.
struct DashboardHostState {
    bool running = false;
    std::optional<QString> address;
    int port = 54921;
};

// The sync card reads the application's one sync state.
using DashboardSyncState = SyncState;

// The steps before the program exits for an update, each within the limit, each failure
// logged and passed over: the sync worker stopped, a backup written, the business closed.
struct BeforeExitSteps {
    std::function<void()> stopSync;
    std::function<void()> backup;
    std::function<void()> close;
};
void runBeforeExitSteps(const BeforeExitSteps& steps);

// ---- The screen's state ----

// What the dashboard reads of the running application; tests give their own.
struct DashboardEnvironment : NavigatingEnvironment {
    using NavigatingEnvironment::NavigatingEnvironment;

    std::function<std::vector<FiscalYear>()> fiscalYears; // newest first; empty while loading
    std::function<std::optional<FiscalYear>()> activeYear;
    std::function<std::optional<QString>()> selectedYearId;
    std::function<void(const std::optional<QString>&)> selectYear;
    std::function<bool()> noReportingYear;
    std::function<std::optional<QString>()> baseSymbol; // none while it is not known
    std::function<bool()> useExpiry;
    // The refresh: every table announced changed, then the side feeds asked again.
    std::function<void()> refetchAll;
    std::function<void()> invalidateFeeds;
    // The first start after an update, and how it is told.
    std::function<std::optional<std::pair<QString, QString>>()> detectUpdate;
    std::function<void(const QString& title, const QString& message, int durationMs)> announce;
    TranslateFunction translate;

    // The side column.
    std::function<std::vector<Currency>()> currencies; // every currency, base first
    std::function<DashboardFeed<ExpiringProduct>()> expiring;
    std::function<DashboardSyncState()> syncState;
    std::function<void()> syncNow;
    // Asks for the cloud e-mail and password and links the open business; none when no cloud
    // service is configured or the signed-in user may not link it.
    std::function<void()> linkToCloud;
    std::function<DashboardHostState()> hostState;
    std::function<std::optional<AccountMeta>()> openBusiness;
    // Made on the interface thread for the open business, run off it: writes a numbered copy and
    // gives its file, none when nothing was written.
    std::function<std::function<std::optional<QString>()>(const AccountMeta&)> backupJob;
    // Where updates are installed; without one, or one that cannot install here, no update is
    // asked for and the line reads up to date.
    WindowsUpdateService* updates = nullptr;
    // Tells the user: a success or an error notification.
    std::function<void(bool success, const QString& title, const std::optional<QString>& message)> notify;
};

// How a currency edit from the card ended.
struct CurrencyEditOutcome {
    enum class Kind { stopped, saved, deleted, failed };
    Kind kind = Kind::stopped;
    bool baseChanged = false;
};

// The dashboard without its widgets: the tab, the working-year choice, the sections the user
// may see, the product counts of the tiles (counted on the database worker), the key figures
// and the refresh.
class DashboardScreenState : public QObject {
    Q_OBJECT
public:
    explicit DashboardScreenState(DashboardEnvironment env, QObject* parent = nullptr);
    ~DashboardScreenState() override;

    // Follows the open business: figures and counts now and after every change.
    void start();
    // The working year or whether there is one changed: the figures follow it.
    void yearChanged();

    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index);
    // The base currency's symbol, kept from the last time it was known.
    const QString& baseCurrency() const { return m_baseCurrency; }
    void refreshBaseCurrency();

    bool noReportingYear() const;
    FiscalYearChip chip() const;
    std::vector<FiscalYearMenuEntry> menu() const;
    void chooseFiscalYear(const QString& value);

    DashboardSections sections() const;
    bool canSeeProfit() const;
    std::vector<QuickActionTile> tiles() const;
    const DashboardProductCounts& productCounts() const { return m_counts; }
    bool countsLoaded() const { return m_countsLoaded; }
    void openTile(const QuickActionTile& tile);

    DashboardMetricsProvider& metrics() { return *m_metrics; }
    const DashboardMetricsProvider& metrics() const { return *m_metrics; }
    void retryMetrics();

    // A pull of the page: false when a refresh is already running (nothing new starts). The
    // refresh ends when the figures it asked for have arrived, or failed.
    bool refresh();
    bool refreshing() const { return m_refreshing; }

    // Once, after the first frame: tells the user the program was just updated.
    void announceUpdateIfJustUpdated();

    // Reminders: the five soonest open ones; ticked off or opened with the edit right on the
    // journal.
    const DashboardFeed<Reminder>& reminders() const { return m_reminders; }
    bool canEditReminders() const;
    void tickReminder(const QString& id);

    // The update card or the check line.
    bool updateChecking() const;
    std::optional<AppUpdateInfo> offeredUpdate() const;
    void checkForUpdates();

    // The sync and backup card. The sync button rests while a sync runs or one was just asked.
    DashboardSyncState syncState() const;
    bool syncButtonEnabled() const;
    void syncNowTapped();
    void syncStateChanged();
    bool backupRunning() const { return m_backupRunning; }
    // Checks the right and that this device holds the file, then writes the copy off the
    // interface thread; says how it went while the dashboard is still shown.
    void backupLocally();

    DashboardHostState hostState() const;

    // The currencies card: the rows, who may edit them, and the edit flow after the dialog.
    std::vector<Currency> currencies() const;
    std::vector<CurrencyCardRow> currencyRows() const;
    QString currencyBaseCode() const;
    bool canEditCurrencies() const;
    // Confirm asks before another currency becomes the base (new code, old code, rate).
    CurrencyEditOutcome applyCurrencyEdit(const Currency& edited, const CurrencyDialogResult& result,
                                          const std::function<bool(const QString&, const QString&, double)>& confirm);

    const DashboardEnvironment& environment() const { return m_env; }
    QString label(const QString& key, const QString& fallback = {}) const;
    QString translate(const QString& key) const;

signals:
    void changed();
    void refreshFinished();

private:
    void countProducts();
    void readReminders();
    void metricsChanged();
    void tell(bool success, const QString& title, const std::optional<QString>& message = std::nullopt) const;

    DashboardEnvironment m_env;
    DashboardMetricsProvider* m_metrics = nullptr;
    int m_tabIndex = 0;
    QString m_baseCurrency = QStringLiteral("₨");
    DashboardProductCounts m_counts;
    bool m_countsLoaded = false;
    std::shared_ptr<LiveQuery> m_productsLive;
    ReportJob m_countJob;
    RunCoalescer m_countRuns{[this] { countProducts(); }};
    bool m_refreshing = false;
    bool m_announced = false;
    DashboardFeed<Reminder> m_reminders;
    std::shared_ptr<LiveQuery> m_remindersLive;
    ReportJob m_reminderJob;
    RunCoalescer m_reminderRuns{[this] { readReminders(); }};
    UpdateCheck* m_updateCheck = nullptr;
    bool m_syncRequested = false;
    bool m_backupRunning = false;
};
