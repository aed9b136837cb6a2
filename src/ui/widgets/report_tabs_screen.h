#pragma once

#include "ui/state/report_environment.h"
#include "ui/state/report_tabs_state.h"

#include <QList>
#include <QPair>
#include <QWidget>

#include <any>

#include <functional>
#include <memory>
#include <vector>

class AppDatabase;
class LiveQuery;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ReportColumnFilter;
class ReportCountEntry;
class ReportTextFilter;
class ReportDateFilter;
class ReportExportButton;
class ReportFilterDropdown;
class HrDateField;
class ReportPrintButton;
class ReportScreenShell;
class ReportTable;

// The application's runner of report computations: one background reader per owner, so that
// each owner gets its newest answer.
void runOnReportJob(QObject* owner, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                    ReportEnvironment::Failed failed);

// The report screen of declared tabs: the report shell with a pill per tab the user may see;
// each tab a page of its filter bar (the period chip, its chips, its column chooser), its tiles
// with print and export, and the report table. The shown tab is computed off the interface
// thread when it opens and whenever a value it reads changes; a tab keeps its rows while it is
// computed again for the same values, shows a progress indicator for new ones and its error
// with a retry when its computation fails, the other tabs unaffected.
class ReportTabsScreen : public QWidget {
    Q_OBJECT
public:
    ReportTabsScreen(ReportScreenSpec spec, ReportEnvironment environment, QWidget* parent = nullptr);
    ~ReportTabsScreen() override;

    const ReportTabsState& state() const { return m_state; }
    ReportScreenShell* shell() const { return m_shell; }
    int tabCount() const { return m_state.tabCount(); }
    int currentTab() const;
    // What the tab's body shows: "progress", "error", "awaiting" (its pick) or "table".
    QString shownBody(int tab) const { return m_state.lookupsLoaded() ? m_state.shownBody(tab) : QStringLiteral("progress"); }
    QString errorText(int tab) const;
    ReportTable* table(int tab) const;
    ReportDateFilter* dateFilter(int tab) const;
    ReportFilterDropdown* filterChip(int tab, const QString& filterId) const;
    ReportCountEntry* countEntry(int tab, const QString& filterId) const;
    ReportTextFilter* textFilter(int tab, const QString& filterId) const;
    HrDateField* dayField(int tab, const QString& filterId) const;
    ReportColumnFilter* columnFilter(int tab) const;
    ReportPrintButton* printButton(int tab) const;
    ReportExportButton* exportButton(int tab) const;
    QPushButton* retryButton(int tab) const;
    // The tiles' labels and shown values, in order.
    QList<QPair<QString, QString>> tiles(int tab) const;

    void selectTab(const QString& id);
    void changePeriod(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);
    void choose(const QString& filterId, std::optional<QString> value);
    void setHidden(int tab, QSet<QString> hidden);
    // The shown tab is computed again, its rows kept meanwhile; the lookups are read again when
    // the screen asks for it.
    void refresh();
    void retry(int tab);
    void printTab(int tab);
    // Writes the tab's CSV into folder: every row in the order shown, the hidden columns left out
    // (the export button asks for the folder first).
    void exportTabTo(int tab, const QString& folder);

private:
    struct TabWidgets;

    QWidget* buildTab(int tab);
    // The amount entries' hints name the currency they are typed in.
    void nameAmountEntries(int tab);
    void loadLookups();
    void compute(int tab);
    // A tab read a page at a time: another page or order of its figures, the rows shown meanwhile.
    void readPage(int tab, const ReportPageRequest& request);
    // Every row of a tab in the order shown: at once for a tab held whole, else read page by page
    // off the interface thread; done gets the rows' model and their order.
    void withEveryRow(int tab, std::function<void(std::shared_ptr<const ReportModel>, QList<int>)> done);
    void printRows(int tab, std::shared_ptr<const ReportModel> model, const QList<int>& order);
    void computeShown();
    // Each tab hears of writes to the tables it reads, for as long as the screen lives.
    void watchTables();
    void tablesWritten(int tab);
    void render(int tab);
    void renderAll();
    void renderTiles(int tab);
    ReportParams baseParams() const;
    QString text(const QString& key) const;
    QSet<QString> forcedHidden(int tab) const;

    ReportScreenSpec m_spec;
    ReportEnvironment m_env;
    ReportTabsState m_state;
    ReportScreenShell* m_shell = nullptr;
    QList<TabWidgets*> m_tabs;
    std::shared_ptr<AppDatabase> m_watched;
    std::vector<std::shared_ptr<LiveQuery>> m_tableWatches;
};
