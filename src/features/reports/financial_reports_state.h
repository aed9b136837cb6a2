#pragma once

#include "base/page_format.h"
#include "print/pdf_layout.h"
#include "domain/accounting/fx_gain_loss.h"
#include "domain/reports/fiscal_year_range_latch.h"
#include "domain/reports/report_model.h"
#include "domain/reports/statement_queries.h"
#include "features/reports/statements_state.h"
#include "ui/state/report_tab_declaration.h"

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
    StatementBook book;
    StatementBiz biz; // fetched again, with the chosen period
    PdfPartnerData partners;
    StatementCurrency currency;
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

// What a ledger-style tab holds: the figures of its newest computation, known by their key, and
// the computation awaited.
struct LedgerTabResult {
    QString key;     // of the figures held, the currency and the page included
    QString baseKey; // of the figures held without the currency and the page
    std::shared_ptr<const ReportModel> model;
    int page = 0; // the general ledger: the page of the rows held, from 0
    std::optional<QString> waitingKey;
    std::optional<QString> error;
    QString errorKey;
};

// The label keys among keys whose screen text (through tr) is one of the hidden labels.
QSet<QString> hiddenLabelKeys(const QStringList& keys, const QSet<QString>& hiddenLabels,
                              const std::function<QString(const QString&)>& tr);

// The name the financial statements' tabs are registered under.
inline constexpr char kFinancialReportTabs[] = "financial";

// The six tabs of the financial reports screen as the module declares them, in tab order: the
// balance sheet, the profit and loss (its own right) and the trial balance over one read of the
// period, and the general ledger (a page at a time), expense and exchange tabs each with its own
// computation. Each prints its own paper from the FinancialPrintInputs it is handed.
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

// The financial reports screen without widgets: the selected tab, the period, the loaded
// figures of the period and the per-tab choices, with the rules of when to show what.
class _FinancialReportsScreenState {
public:
    enum class LoadReason { first, refresh, period };

    // The declared tabs; none: the financial statements' own.
    explicit _FinancialReportsScreenState(QList<ReportTabSpec> tabs = {});

    const QList<ReportTabSpec>& tabs() const { return m_tabs; }
    // The tabs offered: those whose right the user holds.
    QList<ReportTabSpec> tabsFor(const PermissionState* rights) const { return permittedReportTabs(m_tabs, rights); }
    QString labelKeyOf(const QString& tabId) const;
    const ReportTabSpec* tabSpec(const QString& tabId) const { return findReportTab(m_tabs, tabId); }

    const QString& tab() const { return m_tab; }
    // A declared tab; any other id leaves the selection as it is.
    void selectTab(const QString& id);
    // A tab the user may no longer see falls back to the first one offered.
    void applyRights(const PermissionState* rights);

    const std::optional<QDateTime>& from() const { return m_from; }
    const std::optional<QDateTime>& to() const { return m_to; }
    StatementPeriod period() const { return {m_from, m_to}; }
    // The period the user picked; true when it differs from the one held.
    bool setPeriod(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);
    // The working fiscal year's dates, once per change of that year; true when applied.
    bool applyDefaultPeriod(const std::optional<FiscalYear>& year);

    // A load starts: the progress indicator shows on the first load and on refresh, and when
    // nothing is held yet; a period change keeps the shown figures until the new ones arrive.
    void beginLoad(LoadReason reason);
    void finishLoad(LoadedStatements loaded);
    // The load failed: its error is shown with a retry, never a spinner for ever.
    void failLoad(const QString& error);

    bool loading() const { return m_loading; }
    bool showsProgress() const { return m_progress; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<LoadedStatements>& loaded() const { return m_loaded; }
    // The partner figures of a period once they have been loaded for it; the balance sheet
    // waits for them.
    std::optional<PdfPartnerData> _partnersFor(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to) const;
    // The business facts for the chosen period; none before the first load.
    std::optional<StatementBiz> biz() const;

    static bool isLedgerTab(const QString& tabId);
    // A ledger-style tab's parameters now: the loaded period, the choices, the shown currency.
    ReportParams ledgerParams(const StatementCurrency& currency, ReportParams base) const;
    // Its figures are known by the tab, the period, its own choices and the load they follow;
    // the full key adds the currency and the page asked for.
    QString ledgerBaseKey(const QString& tabId, const ReportParams& params) const;
    QString ledgerKey(const QString& tabId, const ReportParams& params) const;
    // Whether the tab must be computed for the key: nothing of that key held, awaited or failed.
    bool needsLedgerCompute(const QString& tabId, const ReportParams& params) const;
    void beginLedgerCompute(const QString& tabId, const ReportParams& params);
    // The answer of the computation of that key; one of a key no longer awaited is dropped.
    void finishLedgerCompute(const QString& tabId, const QString& key, const QString& baseKey, ReportModel model, int page);
    void failLedgerCompute(const QString& tabId, const QString& key, const QString& error);
    // What the tab shows for the parameters: the held figures while their base key is the
    // parameters' (they stay while a new currency or page is read); none otherwise.
    std::shared_ptr<const ReportModel> ledgerModel(const QString& tabId, const ReportParams& params) const;
    // The error of the computation of the parameters' key; a retry clears it.
    std::optional<QString> ledgerError(const QString& tabId, const ReportParams& params) const;
    void retryLedger(const QString& tabId);
    // Whether the tab holds the figures of the parameters' key, or their error: nothing awaited.
    bool ledgerSettled(const QString& tabId, const ReportParams& params) const;

    // The general ledger reads one page at a time; the page asked for, from 0.
    int ledgerPageWanted() const { return m_glWanted; }
    int ledgerShownPage() const { return m_ledgerTabs.value(QStringLiteral("general_ledger")).page; }
    int ledgerPageCount() const;
    // A change of the choices reads from the first page again.
    void ledgerChoicesChanged() { m_glWanted = 0; }
    bool canGoBackInLedger() const { return m_glWanted > 0; }
    bool canGoOnInLedger() const;
    void nextLedgerPage();
    void previousLedgerPage();

    // The expense tab's chip options, read after each load of the statements.
    const ReportLookups& lookups() const { return m_lookups; }
    void storeLookups(ReportLookups lookups) { m_lookups = std::move(lookups); }

    LedgerChoices ledgerChoices() const;
    // The direction toggle of the general ledger.
    void flipLedgerDirection()
    {
        ledgerAscending = !ledgerAscending;
        ledgerChoicesChanged();
    }

    QSet<QString> fxHidden;
    QSet<QString> ledgerHidden;
    QSet<QString> expenseHidden;
    bool ledgerAscending = true;
    std::optional<QString> ledgerAccountFilter;
    std::optional<QString> ledgerPartyTypeFilter;
    std::optional<QString> ledgerSideFilter;
    std::optional<QString> expenseTypeFilter;

private:
    QList<ReportTabSpec> m_tabs;
    FiscalYearRangeLatch m_latch;
    QString m_tab;
    std::optional<QDateTime> m_from;
    std::optional<QDateTime> m_to;
    bool m_loading = true;
    bool m_progress = true;
    std::optional<QString> m_error;
    std::optional<LoadedStatements> m_loaded;
    QHash<QString, PdfPartnerData> m_partners; // by period
    int m_generation = 0; // of the loads of the statements
    QHash<QString, LedgerTabResult> m_ledgerTabs;
    int m_glWanted = 0;
    ReportLookups m_lookups;
};
