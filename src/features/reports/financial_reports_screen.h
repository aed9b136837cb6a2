#pragma once

#include "features/reports/financial_reports_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class PermissionState;
class QLabel;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ReportDateFilter;
class ReportExportButton;
class ReportJob;
class ReportTabPill;

// What the screen reads of the application; every part defaults to the running one.
struct FinancialReportsEnvironment {
    using Done = std::function<void(LoadedStatements)>;
    using Failed = std::function<void(const QString&)>;
    using Load = std::function<void(const StatementPeriod& period, Done done, Failed failed)>;

    PermissionState* permissions = nullptr;
    std::function<void(const QString& location)> navigate;
    std::function<QDateTime()> clock;
    // Runs loadStatements off the interface thread; the default is a ReportJob of the screen.
    Load load;
    using LedgerDone = std::function<void(LedgerTabsData)>;
    // Reads the ledger-style tabs' data of a period off the interface thread; the default is a
    // second ReportJob of the screen.
    std::function<void(const StatementPeriod& period, std::vector<CoaAccount> accounts, LedgerDone done, Failed failed)>
        loadLedger;
    std::function<std::optional<FiscalYear>()> workingYear;
    std::function<bool()> noReportingYear;
    // Opens the print preview of the selected tab; the default refetches and shows it.
    std::function<void(const FinancialPrintInputs&)> preview;
    // The tab to open on, from the route's "tab" query: one of the six tab ids; anything else
    // opens the balance sheet.
    QString initialTab;
};

// The financial statements on "/reports/financial": six tabs over one load of the period's
// figures; period, currency and tab changes redraw from what is held.
class FinancialReportsScreen : public QWidget {
    Q_OBJECT
public:
    explicit FinancialReportsScreen(FinancialReportsEnvironment environment = {}, QWidget* parent = nullptr);

    const _FinancialReportsScreenState& state() const { return m_state; }
    QList<ReportTabPill*> tabPills() const { return m_pills; }
    QToolButton* backButton() const { return m_back; }
    QToolButton* printButton() const { return m_print; }
    // Beside print on the ledger-style tabs: the shown table as CSV; without rows, disabled.
    ReportExportButton* exportButton() const { return m_export; }
    QToolButton* refreshButton() const { return m_refresh; }
    QPushButton* retryButton() const { return m_retry; }
    ReportDateFilter* dateFilter() const { return m_dates; }
    // What the body shows: "progress", "error", "noFiscalYear" or "report".
    QString shownBody() const;
    QString errorText() const;
    QWidget* tabBody() const { return m_tabBody; }
    StatementCurrency currency() const;

    void selectTab(const QString& id);
    void changePeriod(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);
    void refresh();
    void _printReport(const StatementCurrency& currency);

private:
    void _load(_FinancialReportsScreenState::LoadReason reason);
    bool canProfitLoss() const;
    void rebuildTabs();
    void render();
    void renderTabBody();
    QWidget* ledgerTabBody(const StatementCurrency& shown);
    bool printable() const;
    void loadLedgerTabs();
    QWidget* header();
    QDateTime now() const;

    FinancialReportsEnvironment m_env;
    _FinancialReportsScreenState m_state;
    ReportJob* m_job = nullptr;
    ReportJob* m_ledgerJob = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_print = nullptr;
    ReportExportButton* m_export = nullptr;
    QToolButton* m_refresh = nullptr;
    QPushButton* m_retry = nullptr;
    QHBoxLayout* m_tabRow = nullptr;
    QList<ReportTabPill*> m_pills;
    QStackedWidget* m_body = nullptr;
    QWidget* m_progress = nullptr;
    QWidget* m_errorPage = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_notice = nullptr;
    QWidget* m_report = nullptr;
    ReportDateFilter* m_dates = nullptr;
    QVBoxLayout* m_tabHolder = nullptr;
    QPointer<QWidget> m_tabBody;
    bool m_profitLossShown = true;
};
