#pragma once

#include "base/page_format.h"
#include "print/pdf_layout.h"
#include "domain/accounting/fx_gain_loss.h"
#include "domain/reports/fiscal_year_range_latch.h"
#include "domain/reports/report_model.h"
#include "domain/reports/statement_queries.h"
#include "features/reports/statements_state.h"
#include "ui/state/report_tab_declaration.h"
#include "ui/state/report_tabs_state.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct Currency;
class PermissionState;

// The currency the statements are shown in: its symbol and code, and the factor that turns a
// base amount into it.
struct StatementCurrency {
    QString symbol;
    QString code;
    double factor = 1.0;

    // The statements' figure of a base amount: "(1,234.50)", "10".
    QString number(double amount) const;
    // The ledger-style tabs' money text: symbol, a blank, two decimals without grouping.
    QString money(double amount) const;
};

// The base currency is the last one flagged base, the chosen one the last with the chosen id.
// Without a base currency the code and the symbol are "AFN"; a rate of 0 keeps the factor 1.
StatementCurrency statementCurrencyFor(const std::vector<Currency>& currencies, const std::optional<QString>& chosenId);

// The filter lines of the ledger-style prints: the period when either end is set ("..." for
// the open one), and the currency. Labels are the looked-up keys.
QList<ReportMetaLine> statementFilterLines(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to,
                                           const StatementCurrency& currency, const std::function<QString(const QString&)>& tr);

// The choices of the ledger-style tabs, as the screen holds them; none means all.
struct LedgerChoices {
    std::optional<QString> accountId;
    std::optional<QString> group;
    std::optional<QString> journalType; // "debit" or "credit"
    bool ascending = true;
    std::optional<QString> expenseTypeId;
};

// The general ledger's choices as its query takes them.
GeneralLedgerFilter generalLedgerFilterOf(const LedgerChoices& choices);

// What a print of the financial reports takes at the time of the tap.
struct FinancialPrintInputs {
    QString tab;
    // The shown statement's figures; the balance sheet's partners are read again with the biz.
    StatementTabFigures statement;
    StatementBiz biz; // fetched again, with the period printed
    StatementCurrency currency;
    // The period printed: a statement's own, else the chosen one.
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    // The ledger-style tabs' every row for the choices, with the labels of tr (the print
    // language's); called by the print job, off the interface thread.
    std::function<std::vector<GeneralLedgerRow>(const TranslateFunction& tr)> generalLedgerRows;
    std::function<std::vector<ExpenseReportRow>(const TranslateFunction& tr)> expenseRows;
    std::function<std::vector<FxGainLossRow>()> fxRows;
    LedgerChoices choices;
    QSet<QString> hiddenKeys; // label keys of the columns the shown ledger-style tab hides
};

// The rows the general ledger tab reads at a time: one page of the report table.
inline constexpr int kGeneralLedgerPageRows = ReportModel::kRowsPerPage;

// The label keys among keys whose screen text (through tr) is one of the hidden labels.
QSet<QString> hiddenLabelKeys(const QStringList& keys, const QSet<QString>& hiddenLabels,
                              const std::function<QString(const QString&)>& tr);

// The name the financial statements' tabs are registered under.
inline constexpr char kFinancialReportTabs[] = "financial";

// The six tabs of the financial reports screen as the module declares them, in tab order: the
// balance sheet, the profit and loss (its own right) and the trial balance, each computed from
// its period's statements (the screen reads them once for the three), and the general ledger (a
// page at a time), expense and exchange tabs each with its own computation. Each prints its own
// paper from the FinancialPrintInputs it is handed.
const QList<ReportTabSpec>& financialReportTabs();

// The tab's document in two steps: here, on the interface thread, what it needs of it (the
// print font, the print language's texts); the job lays the document out on any thread. The
// ledger-style tabs, the long ones, make their rows in the job too. Throws for a tab that is
// not one of the financial statements'.
ReportPrintJob financialReportJob(const FinancialPrintInputs& inputs, const QString& languageCode, const PageFormat& format,
                                  const QDateTime& now);
// The document of the tab in the print language on the format; now is the print time.
QByteArray financialReportDocument(const FinancialPrintInputs& inputs, const QString& languageCode, const PageFormat& format,
                                   const QDateTime& now);

// The financial reports screen without widgets: the selected tab and, on the shared report tabs'
// state, the period, the choices, the hidden columns and every tab's figures. The three
// statements share one read of the period (its progress and error are the screen's); the
// ledger-style tabs each compute their own.
class _FinancialReportsScreenState {
public:
    enum class LoadReason { first, refresh, period };

    // The declared tabs; none: the financial statements' own.
    explicit _FinancialReportsScreenState(QList<ReportTabSpec> tabs = {});

    const QList<ReportTabSpec>& tabs() const { return m_reports.tabs(); }
    const ReportTabsState& reports() const { return m_reports; }
    // The tabs offered: those whose right the user holds.
    QList<ReportTabSpec> tabsFor(const PermissionState* rights) const { return permittedReportTabs(tabs(), rights); }
    QString labelKeyOf(const QString& tabId) const;
    const ReportTabSpec* tabSpec(const QString& tabId) const { return findReportTab(tabs(), tabId); }
    // The place of the declared tab, or -1.
    int indexOf(const QString& tabId) const { return reportTabIndex(tabs(), tabId); }

    const QString& tab() const { return m_tab; }
    // A declared tab; any other id leaves the selection as it is.
    void selectTab(const QString& id);
    // A tab the user may no longer see falls back to the first one offered.
    void applyRights(const PermissionState* rights);

    const std::optional<QDateTime>& from() const { return m_reports.from(); }
    const std::optional<QDateTime>& to() const { return m_reports.to(); }
    StatementPeriod period() const { return {from(), to()}; }
    // The period the user picked; true when it differs from the one held.
    bool setPeriod(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
    {
        return m_reports.setPeriod(from, to);
    }
    // The working fiscal year's dates, once per change of that year; true when applied.
    bool applyDefaultPeriod(const std::optional<FiscalYear>& year) { return m_reports.applyDefaultPeriod(year); }

    // The statements' read of the period starts: the progress indicator shows on the first load
    // and on refresh, and when nothing is held yet; a period change keeps the shown figures until
    // the new ones arrive.
    void beginLoad(LoadReason reason);
    // The read of the period asked is in: each statement tab holds its figures, in the texts of
    // base; after a refresh the ledger-style tabs' figures are stale and computed again, from
    // their first page.
    void finishLoad(LoadedStatements loaded, const StatementPeriod& asked, const ReportParams& base);
    // The read failed: its error is shown with a retry, never a spinner for ever.
    void failLoad(const QString& error, const StatementPeriod& asked);

    bool loading() const { return m_loading; }
    bool showsProgress() const { return m_progress; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<LoadedStatements>& loaded() const { return m_loaded; }
    // The partner figures of a period once they have been loaded for it.
    std::optional<PdfPartnerData> _partnersFor(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to) const;
    // The business facts for the chosen period; none before the first load.
    std::optional<StatementBiz> biz() const;
    // What a statement tab shows: the figures of the chosen period, or those held while the
    // period's are read; none before the first.
    const StatementTabFigures* statementFigures(const QString& tabId) const;

    static bool isLedgerTab(const QString& tabId);
    // A ledger-style tab's parameters now: the period, its choices, base's who, when and texts,
    // and the shown currency, which its money texts are made in.
    ReportParams ledgerParams(const QString& tabId, ReportParams base) const;
    // The currency shown; a change keeps the ledger-style tabs' rows shown while they are
    // computed again in it.
    void setCurrency(const StatementCurrency& currency);
    const StatementCurrency& currency() const { return m_currency; }
    QString ledgerKey(const QString& tabId) const;
    // Whether the tab must be computed: the statements are in (the general ledger offers their
    // accounts) and nothing of its key is held fresh, awaited or failed.
    bool needsLedgerCompute(const QString& tabId) const;
    // A computation of the tab starts (a retry too); the general ledger's reads the page asked.
    quint64 beginLedgerCompute(const QString& tabId);
    ReportPageRequest ledgerFirstPage(const QString& tabId) const;
    void finishLedgerCompute(const QString& tabId, const QString& key, ReportModel model);
    void finishLedgerCompute(const QString& tabId, const QString& key, ReportPagedAnswer answer, quint64 ticket);
    void failLedgerCompute(const QString& tabId, const QString& key, const QString& error);
    // What the tab shows: the figures of its key (kept while they are computed again); none
    // while they are missing.
    std::shared_ptr<const ReportModel> ledgerModel(const QString& tabId) const;
    // The error of the tab's key, shown with a retry.
    std::optional<QString> ledgerError(const QString& tabId) const;
    // Whether the tab holds fresh figures of its key, or their error: nothing awaited.
    bool ledgerSettled(const QString& tabId) const;

    // The general ledger reads one page at a time; the page shown, from 0.
    int ledgerShownPage() const;
    int ledgerPageCount() const;
    bool canGoBackInLedger() const;
    bool canGoOnInLedger() const;
    // A read of the page after or before the one shown starts; none when there is none.
    std::optional<std::pair<quint64, ReportPageRequest>> beginLedgerPage(int step);
    void finishLedgerPage(const QString& key, quint64 ticket, const ReportPageRequest& request, QList<ReportRow> rows);
    void failLedgerPage(const QString& key, quint64 ticket, const QString& error);

    // The expense tab's chip options, read after each load of the statements.
    void storeLookups(ReportLookups lookups) { m_reports.storeLookups(std::move(lookups)); }
    QList<ReportFilterOption> expenseTypeOptions() const;

    // A choice of a ledger-style tab by its filter id; none means all. True when it changed.
    std::optional<QString> choice(const QString& filterId) const { return m_reports.choice(filterId); }
    bool setChoice(const QString& filterId, std::optional<QString> value)
    {
        return m_reports.setChoice(filterId, std::move(value));
    }
    LedgerChoices ledgerChoices() const;
    bool ledgerAscending() const;
    // The direction toggle of the general ledger.
    void flipLedgerDirection();

    // The hidden columns of a tab, by their shown titles.
    QSet<QString> hidden(const QString& tabId) const;
    // True when the set changed.
    bool setHidden(const QString& tabId, QSet<QString> hidden);

private:
    int statementIndex(const QString& tabId) const;

    ReportTabsState m_reports;
    QString m_tab;
    bool m_loading = true;
    bool m_progress = true;
    std::optional<QString> m_error;
    std::optional<LoadedStatements> m_loaded;
    LoadReason m_reason = LoadReason::first;
    QHash<QString, PdfPartnerData> m_partners; // by period
    StatementCurrency m_currency;
    bool m_currencySet = false;
    QSet<QString> m_fromFirstPage; // the ledger-style tabs read again from their first page
};
