#pragma once

#include "base/reference_labels.h"
#include "database/schema_accounting.h"
#include "domain/reports/dashboard_metrics.h"
#include "features/dashboard/dashboard_metrics_provider.h"
#include "features/dashboard/dashboard_queries.h"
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

    bool financial() const { return today || business || profitLoss || charts; }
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
std::vector<MetricItem> todayOverviewItems(const DashboardMetrics& metrics, bool canSeeProfit, const TranslateFunction& translate);
std::vector<MetricItem> businessOverviewItems(const DashboardMetrics& metrics, bool canSeeProfit,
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

    const DashboardEnvironment& environment() const { return m_env; }
    QString label(const QString& key, const QString& fallback = {}) const;
    QString translate(const QString& key) const;

signals:
    void changed();
    void refreshFinished();

private:
    void countProducts();
    void metricsChanged();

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
};
