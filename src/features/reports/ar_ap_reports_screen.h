#pragma once

#include "features/reports/ar_ap_reports_state.h"

#include <QDateTime>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class AppDatabase;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ReportColumnFilter;
class ReportExportButton;
class ReportFilterDropdown;
class ReportJob;
class ReportPrintButton;
class ReportScreenShell;
class ReportTable;

// What the screen reads of the application; every part defaults to the running one.
struct ArApReportsEnvironment {
    using Failed = std::function<void(const QString&)>;
    using LookupsDone = std::function<void(ArApLookups)>;
    using BalancesDone = std::function<void(std::vector<PartyBalanceRow>)>;

    // The moment the ageing is taken at, read once per computation.
    std::function<QDateTime()> clock;
    // Read the lookups and one tab's balances off the interface thread for the signed-in
    // tenant; the defaults are report jobs on the open business.
    std::function<void(LookupsDone done, Failed failed)> loadLookups;
    std::function<void(int tab, ArApTabRequest request, QString unknownLabel, BalancesDone done, Failed failed)> loadBalances;
    // Calls back after every committed change of the party ledger while the handle is held.
    std::function<std::shared_ptr<void>(std::function<void()> changed)> watchLedger;
    // Where the column choosers keep their choice; the open business by default.
    std::function<AppDatabase*()> database;
    // Opens the print preview; the default loads the letterhead and shows the report preview.
    std::function<void(const ArApPrintInputs& inputs, const QString& fileName)> preview;
    std::function<void(const QString& location)> navigate;
    std::function<QString()> languageCode;
};

// "/reports/ar-ap" (customers) and "/reports/ar-ap/vendors": what parties owe and are owed,
// aged, per group, with print and export.
class ArApReportsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ArApReportsScreen(bool vendorMode, ArApReportsEnvironment environment = {}, QWidget* parent = nullptr);
    ~ArApReportsScreen() override;

    const _ArApReportsScreenState& state() const { return m_state; }
    ReportScreenShell* shell() const { return m_shell; }
    // What the tab's body shows: "progress", "error" or "table".
    QString shownBody(int tab) const { return m_state.shownBody(tab); }
    QString errorText(int tab) const;
    QPushButton* retryButton(int tab) const { return m_tabs[tab].retry; }
    ReportTable* table(int tab) const { return m_tabs[tab].table; }
    ReportFilterDropdown* groupDropdown(int tab) const { return m_tabs[tab].group; }
    ReportFilterDropdown* scopeDropdown(int tab) const { return m_tabs[tab].scope; }
    ReportPrintButton* printButton(int tab) const { return m_tabs[tab].print; }
    ReportExportButton* exportButton(int tab) const { return m_tabs[tab].exporter; }
    ReportColumnFilter* columnFilter(int tab) const { return m_tabs[tab].columns; }
    QLabel* agingCaption() const { return m_tabs[_ArApReportsScreenState::kReceivable].caption; }
    // The tiles' labels and shown values, in order.
    QList<QPair<QString, QString>> tiles(int tab) const;
    const ArApTabContent& content(int tab) const { return m_tabs[tab].content; }

    void chooseGroup(int tab, std::optional<QString> group);
    void chooseScope(int tab, std::optional<QString> scope);
    void setHidden(int tab, QSet<QString> hidden);
    void _printBalances(int tab);
    void retry(int tab);
    // The report currency as it is now; the screen redraws when it changes.
    ReportCurrencyView _rc() const;

private:
    struct TabWidgets {
        QStackedWidget* body = nullptr;
        QWidget* progress = nullptr;
        QWidget* errorPage = nullptr;
        QLabel* error = nullptr;
        QPushButton* retry = nullptr;
        QWidget* report = nullptr;
        QVBoxLayout* tilesHolder = nullptr;
        QWidget* tileRow = nullptr;
        ReportFilterDropdown* group = nullptr;
        ReportFilterDropdown* scope = nullptr;
        ReportPrintButton* print = nullptr;
        ReportExportButton* exporter = nullptr;
        ReportColumnFilter* columns = nullptr;
        QLabel* caption = nullptr;
        ReportTable* table = nullptr;
        ArApTabContent content;
    };

    QWidget* buildTab(int tab);
    void _loadLookups();
    void _balances(int tab, bool freshWait = false);
    void render(int tab);
    void renderTiles(int tab);
    QString tr(const QString& key) const;
    QString languageCode() const;

    ArApReportsEnvironment m_env;
    _ArApReportsScreenState m_state;
    ReportJob* m_lookupJob = nullptr;
    std::array<ReportJob*, 2> m_balanceJobs{};
    ReportScreenShell* m_shell = nullptr;
    std::array<TabWidgets, 2> m_tabs;
    std::shared_ptr<void> m_ledgerWatch;
};
