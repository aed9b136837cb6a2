#pragma once

#include "features/reports/financial_reports_state.h"
#include "ui/state/report_environment.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class PermissionState;
class QAbstractButton;
class QLabel;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ReportDateFilter;
class ReportExportButton;
class ReportScreenShell;
class ReportTabPill;

// What the screen works with: the report environment the composition root fills, the tabs the
// module registered, and the seams its tests use; every hook left empty defaults to the running
// application.
struct FinancialReportsEnvironment : ReportEnvironment {
    using ReportEnvironment::ReportEnvironment;
    using Done = std::function<void(LoadedStatements)>;
    using Load = std::function<void(const StatementPeriod& period, Done done, Failed failed)>;

    // The declared tabs; none: the financial statements' own.
    QList<ReportTabSpec> tabs;
    // Runs loadStatements off the interface thread; the default runs it on the report runner.
    Load load;
    // Runs a read of a print on the print's thread; the default reads the open business on its
    // worker (or the database handed in, in place). The ledger-style tabs read their rows so.
    std::function<void(const std::function<void(AppDatabase&)>& read)> readInPrint;
    // Takes what the print of the selected tab is made from in place of the preview; without it
    // the business facts are fetched again and the preview shows the tab's own paper.
    std::function<void(const FinancialPrintInputs&)> printInputs;
    // The tab to open on, from the route's "tab" query: one of the six tab ids; anything else
    // opens the balance sheet.
    QString initialTab;
};

// The financial statements on "/reports/financial", on the report shell: the declared tabs over
// one load of the period's figures; period, currency and tab changes redraw from what is held.
class FinancialReportsScreen : public QWidget {
    Q_OBJECT
public:
    explicit FinancialReportsScreen(FinancialReportsEnvironment environment, QWidget* parent = nullptr);

    const _FinancialReportsScreenState& state() const { return m_state; }
    QList<ReportTabPill*> tabPills() const;
    ReportScreenShell* shell() const { return m_shell; }
    QAbstractButton* backButton() const;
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
    // The shown ledger-style tab's parameters now.
    ReportParams ledgerParams() const;
    // Whether the shown ledger-style tab holds the figures of what is asked now, or their error.
    bool ledgerTabSettled() const { return m_state.ledgerSettled(m_state.tab()); }

    void selectTab(const QString& id);
    void changePeriod(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);
    void refresh();
    void _printReport(const StatementCurrency& currency);

private:
    void _load(_FinancialReportsScreenState::LoadReason reason);
    QStringList offeredTabs() const;
    void rebuildTabs();
    void render();
    void renderTabBody();
    QWidget* ledgerTabBody(std::shared_ptr<const ReportModel> model);
    bool printable() const;
    // Runs the shown ledger-style tab's computation (the general ledger's with its page) on the
    // report runner when its figures for the parameters are missing, or again on a retry.
    void computeLedgerTab(bool retry = false);
    // The general ledger's page after (1) or before (-1) the one shown, on the tab's runner.
    void readLedgerPage(int step);
    // Who, when and the screen's texts, for every computation.
    ReportParams baseParams() const;
    QObject* runnerOf(const QString& name);
    void readLookups();
    void exportWholeLedger();
    std::function<void(const std::function<void(AppDatabase&)>&)> printReader() const;
    void openPrintPreview(const FinancialPrintInputs& inputs);
    QDateTime now() const;

    FinancialReportsEnvironment m_env;
    _FinancialReportsScreenState m_state;
    ReportScreenShell* m_shell = nullptr;
    QToolButton* m_print = nullptr;
    ReportExportButton* m_export = nullptr;
    QToolButton* m_refresh = nullptr;
    QPushButton* m_retry = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_progress = nullptr;
    QWidget* m_errorPage = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_report = nullptr;
    ReportDateFilter* m_dates = nullptr;
    QVBoxLayout* m_tabHolder = nullptr;
    QPointer<QWidget> m_tabBody;
    QStringList m_offered; // the ids of the pills shown
};
