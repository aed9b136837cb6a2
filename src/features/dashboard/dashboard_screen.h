#pragma once

#include "features/dashboard/dashboard_screen_state.h"
#include "ui/state/currency_edit_dialog_state.h"

#include <QWidget>

#include <functional>

class BarChartWidget;
class QAbstractButton;
class QBoxLayout;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class DashboardTileGrid;
class MetricGrid;
class ProfitBand;
class RefreshRing;

// What the page opens of the rest of the program: dialogs, other pages and the update flow.
// Each is waited for; the page checks it is still shown before it acts on the answer.
struct DashboardScreenHooks {
    // Builds a fresh transactions tab each time the tab is chosen.
    std::function<QWidget*(QWidget* parent)> makeTransactionsTab;
    // The page that connects to another computer's business; the business it reached, or none.
    std::function<std::optional<AccountMeta>(QWidget* parent)> openConnectScreen;
    // After a connection, whether to sign out now (the prompt; a dialog unless replaced).
    std::function<bool(QWidget* parent)> askReconnect;
    // Signs out, closes the business and shows the business list.
    std::function<void()> signOutToBusinessList;
    std::function<void(QWidget* parent, const Reminder& reminder)> editReminder;
    std::function<std::optional<CurrencyDialogResult>(QWidget* parent, const Currency& currency, const QString& baseCode)>
        editCurrency;
    std::function<bool(QWidget* parent, const QString& newCode, const QString& oldCode, double rate)> confirmBaseSwitch;
    std::function<void(QWidget* parent, const AppUpdateInfo& update)> startUpdate;
};

// The workspace's first page: the home tab with quick actions, the key figures and their
// charts, and the side column; the transactions tab; and the chip that picks the working year.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    DashboardScreen(DashboardEnvironment env, DashboardScreenHooks hooks, QWidget* parent = nullptr);
    ~DashboardScreen() override;

    DashboardScreenState& state() { return *m_state; }

    // For the screen's tests: the parts as drawn now.
    QToolButton* fiscalYearChipButton() const { return m_chip; }
    QMenu* openFiscalYearMenu();
    QWidget* homeTab() const { return m_home; }
    QWidget* transactionsTab() const { return m_transactions; }
    QWidget* noYearNotice() const { return m_notice; }
    QWidget* sideColumn() const { return m_side; }
    QWidget* mainColumn() const { return m_main; }
    QScrollArea* scrollArea() const { return m_scroll; }
    bool twoColumns() const { return m_wide; }
    QList<QAbstractButton*> tileButtons() const;
    BarChartWidget* salesProfitChart() const { return m_salesChart; }
    BarChartWidget* purchaseTransitChart() const { return m_purchaseChart; }
    bool refreshRingShown() const;
    // Starts a refresh as a pull past the top does.
    void pullToRefresh();
    // The side column's cards, by object name.
    QWidget* sideCard(const QString& name) const;
    void openConnectScreen();
    void currencyDialog(const Currency& currency);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* tabStrip();
    QAbstractButton* tabButton(int index, const QString& icon, const QString& label, QRgb accent);
    QToolButton* fiscalYearChip();
    QWidget* homeTabWidget();
    QWidget* body();
    QWidget* sectionHeader(const QString& title, QWidget* parent);
    QWidget* financialOverview();
    QFrame* todayOverview();
    QFrame* businessOverview();
    QFrame* overviewPanel(QRgb accent, const QString& icon, const QString& title, MetricGrid** grid);
    QFrame* profitBar();
    QFrame* trendChart(const QString& icon, QRgb firstColour, const QString& firstLabel, QRgb secondColour,
                       const QString& secondLabel, const QString& title, BarChartWidget** chart);
    QWidget* legendDot(QRgb colour, const QString& label, QWidget* parent);
    void panelDec(QFrame* panel) const;
    QWidget* updateCard(const AppUpdateInfo& update);
    QWidget* updateCheckLine();
    QWidget* localServerCard();
    QWidget* notifications(const DashboardSyncState& sync);
    QWidget* reminders();
    QWidget* expiryAlerts();
    QWidget* currenciesCard();
    QAbstractButton* pillButton(const QString& icon, const QString& label, std::function<void()> action, QWidget* parent);
    QString thStyle() const;
    QLabel* codeChip(const QString& code, bool isBase, QWidget* parent);
    QFrame* sidePanel(const QString& name, const QString& icon, const QString& title);
    void showReconnectPrompt();
    void startUpdate(const AppUpdateInfo& update);
    void renderSide();

    void render();
    void renderTabs();
    void renderChip();
    void renderHome();
    void renderFinancial();
    void applyWidth();
    void applyTheme();
    void showTransactions(bool shown);

    DashboardScreenState* m_state = nullptr;
    DashboardScreenHooks m_hooks;
    QList<QAbstractButton*> m_tabs;
    QToolButton* m_chip = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_notice = nullptr;
    QWidget* m_transactions = nullptr;
    QWidget* m_home = nullptr;
    QScrollArea* m_scroll = nullptr;
    RefreshRing* m_ring = nullptr;
    QBoxLayout* m_columns = nullptr;
    QWidget* m_main = nullptr;
    QWidget* m_side = nullptr;
    QWidget* m_actions = nullptr;
    DashboardTileGrid* m_tileGrid = nullptr;
    QWidget* m_financial = nullptr;
    QStackedWidget* m_financialPages = nullptr;
    QWidget* m_loadingPanel = nullptr;
    QWidget* m_errorPanel = nullptr;
    QWidget* m_dataView = nullptr;
    QBoxLayout* m_overviewRow = nullptr;
    QFrame* m_today = nullptr;
    QFrame* m_business = nullptr;
    MetricGrid* m_todayGrid = nullptr;
    MetricGrid* m_businessGrid = nullptr;
    QFrame* m_profit = nullptr;
    ProfitBand* m_profitBand = nullptr;
    QList<QLabel*> m_profitAmounts;
    QBoxLayout* m_chartRow = nullptr;
    QFrame* m_salesPanel = nullptr;
    QFrame* m_purchasePanel = nullptr;
    BarChartWidget* m_salesChart = nullptr;
    BarChartWidget* m_purchaseChart = nullptr;
    QString m_themeSignature;
    QString m_loggedError;
    bool m_wide = false;
    bool m_shownOnce = false;
    bool m_chartsFilled = false;
};
