#include "features/reports/financial_reports_state.h"

#include "features/reports/financial_ledger_tabs.h"

#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "print/balance_sheet_pdf.h"
#include "print/ledger_report_pdf.h"
#include "print/pdf_fonts.h"
#include "print/profit_loss_pdf.h"
#include "print/trial_balance_pdf.h"

#include <stdexcept>

namespace {

const QString kAfn = QStringLiteral("AFN");

QString periodKey(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    const auto end
        = [](const std::optional<QDateTime>& date) { return date ? QString::number(date->toMSecsSinceEpoch()) : QString(); };
    return end(from) + QLatin1Char('|') + end(to);
}

} // namespace

QString StatementCurrency::number(double amount) const
{
    return _pdfNum(amount * factor);
}

QString StatementCurrency::money(double amount) const
{
    return symbol + QLatin1Char(' ') + reportFixed(amount * factor, 2);
}

StatementCurrency statementCurrencyFor(const std::vector<Currency>& currencies, const std::optional<QString>& chosenId)
{
    const Currency* base = nullptr;
    const Currency* chosen = nullptr;
    for (const Currency& currency : currencies) {
        if (currency.isBase)
            base = &currency;
        if (chosenId && currency.id == *chosenId)
            chosen = &currency;
    }
    StatementCurrency shown;
    shown.code = base ? base->code : kAfn;
    shown.symbol = base && !base->symbol.isEmpty() ? base->symbol : shown.code;
    if (chosen && chosen != base && !chosen->isBase) {
        if (chosen->exchangeRate != 0)
            shown.factor = 1.0 / chosen->exchangeRate;
        shown.symbol = chosen->symbol.isEmpty() ? chosen->code : chosen->symbol;
        shown.code = chosen->code;
    }
    return shown;
}

QList<ReportMetaLine> statementFilterLines(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to,
                                           const StatementCurrency& currency, const std::function<QString(const QString&)>& tr)
{
    QList<ReportMetaLine> lines;
    if (from || to) {
        const auto end = [](const std::optional<QDateTime>& date) { return date ? fmtDate(*date) : QStringLiteral("..."); };
        lines.append({tr(QStringLiteral("dateRange")), end(from) + QStringLiteral(" – ") + end(to)});
    }
    lines.append({tr(QStringLiteral("currency")), currency.symbol + QStringLiteral(" (") + currency.code + QLatin1Char(')')});
    return lines;
}

_FinancialReportsScreenState::_FinancialReportsScreenState(QList<ReportTabSpec> tabs)
    : m_tabs(tabs.isEmpty() ? financialReportTabs() : std::move(tabs))
    , m_tab(m_tabs.isEmpty() ? QString() : m_tabs.front().id)
{
}

QString _FinancialReportsScreenState::labelKeyOf(const QString& tabId) const
{
    const ReportTabSpec* tab = tabSpec(tabId);
    return tab ? tab->labelKey : QStringLiteral("trialBalance");
}

void _FinancialReportsScreenState::selectTab(const QString& id)
{
    if (tabSpec(id))
        m_tab = id;
}

void _FinancialReportsScreenState::applyRights(const PermissionState* rights)
{
    const QList<ReportTabSpec> offered = tabsFor(rights);
    if (reportTabIndex(offered, m_tab) < 0 && !offered.isEmpty())
        m_tab = offered.front().id;
}

bool _FinancialReportsScreenState::setPeriod(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    if (from == m_from && to == m_to)
        return false;
    m_from = from;
    m_to = to;
    return true;
}

bool _FinancialReportsScreenState::applyDefaultPeriod(const std::optional<FiscalYear>& year)
{
    if (!m_latch.shouldApply(year))
        return false;
    m_from = year->startDate;
    m_to = year->endDate;
    return true;
}

void _FinancialReportsScreenState::beginLoad(LoadReason reason)
{
    m_loading = true;
    m_progress = reason != LoadReason::period || !m_loaded;
    if (m_progress)
        m_error.reset();
}

void _FinancialReportsScreenState::finishLoad(LoadedStatements loaded)
{
    m_partners.insert(periodKey(loaded.book.period.from, loaded.book.period.to), loaded.partners);
    m_loaded = std::move(loaded);
    // The ledger-style tabs are computed again for what was just loaded, from their first page;
    // an answer in flight is of an older load and is dropped.
    ledgerChoicesChanged();
    ++m_generation;
    m_loading = false;
    m_progress = false;
    m_error.reset();
}

void _FinancialReportsScreenState::failLoad(const QString& error)
{
    m_loading = false;
    m_progress = false;
    m_error = error;
}

std::optional<PdfPartnerData> _FinancialReportsScreenState::_partnersFor(const std::optional<QDateTime>& from,
                                                                         const std::optional<QDateTime>& to) const
{
    const auto found = m_partners.constFind(periodKey(from, to));
    if (found == m_partners.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<StatementBiz> _FinancialReportsScreenState::biz() const
{
    if (!m_loaded)
        return std::nullopt;
    return m_loaded->biz.withPeriod(m_from, m_to);
}

GeneralLedgerFilter generalLedgerFilterOf(const LedgerChoices& choices)
{
    return {choices.accountId, choices.group, choices.journalType, choices.ascending};
}

LedgerChoices _FinancialReportsScreenState::ledgerChoices() const
{
    return {ledgerAccountFilter, ledgerPartyTypeFilter, ledgerSideFilter, ledgerAscending, expenseTypeFilter};
}

bool _FinancialReportsScreenState::isLedgerTab(const QString& tabId)
{
    return tabId == u"general_ledger" || tabId == u"expense_report" || tabId == u"fx_gain_loss";
}

ReportParams _FinancialReportsScreenState::ledgerParams(const StatementCurrency& currency, ReportParams base) const
{
    const StatementPeriod period = m_loaded ? m_loaded->book.period : StatementPeriod{m_from, m_to};
    return ledgerTabParams(std::move(base), period, ledgerChoices(), currency);
}

QString _FinancialReportsScreenState::ledgerBaseKey(const QString& tabId, const ReportParams& params) const
{
    const ReportTabSpec* spec = tabSpec(tabId);
    return (spec ? reportTabKey(*spec, params) : tabId) + QLatin1Char('\x1f') + QString::number(m_generation);
}

QString _FinancialReportsScreenState::ledgerKey(const QString& tabId, const ReportParams& params) const
{
    const StatementCurrency currency = ledgerCurrencyOf(params);
    const int page = tabId == u"general_ledger" ? m_glWanted : 0;
    return ledgerBaseKey(tabId, params) + QLatin1Char('\x1f') + currency.code + QLatin1Char('\x1f') + currency.symbol
        + QLatin1Char('\x1f') + QString::number(currency.factor, 'g', 17) + QLatin1Char('\x1f') + QString::number(page);
}

bool _FinancialReportsScreenState::needsLedgerCompute(const QString& tabId, const ReportParams& params) const
{
    if (!m_loaded || !isLedgerTab(tabId))
        return false;
    const QString key = ledgerKey(tabId, params);
    const LedgerTabResult held = m_ledgerTabs.value(tabId);
    return !(held.model && held.key == key) && held.waitingKey != key && !(held.error && held.errorKey == key);
}

void _FinancialReportsScreenState::beginLedgerCompute(const QString& tabId, const ReportParams& params)
{
    LedgerTabResult& held = m_ledgerTabs[tabId];
    held.waitingKey = ledgerKey(tabId, params);
    held.error.reset();
}

void _FinancialReportsScreenState::finishLedgerCompute(const QString& tabId, const QString& key, const QString& baseKey,
                                                       ReportModel model, int page)
{
    LedgerTabResult& held = m_ledgerTabs[tabId];
    if (held.waitingKey != key)
        return;
    held.waitingKey.reset();
    held.key = key;
    held.baseKey = baseKey;
    held.model = std::make_shared<const ReportModel>(std::move(model));
    held.page = page;
    held.error.reset();
}

void _FinancialReportsScreenState::failLedgerCompute(const QString& tabId, const QString& key, const QString& error)
{
    LedgerTabResult& held = m_ledgerTabs[tabId];
    if (held.waitingKey != key)
        return;
    held.waitingKey.reset();
    held.error = error;
    held.errorKey = key;
}

std::shared_ptr<const ReportModel> _FinancialReportsScreenState::ledgerModel(const QString& tabId, const ReportParams& params) const
{
    const LedgerTabResult held = m_ledgerTabs.value(tabId);
    if (!held.model || held.baseKey != ledgerBaseKey(tabId, params))
        return nullptr;
    return held.model;
}

std::optional<QString> _FinancialReportsScreenState::ledgerError(const QString& tabId, const ReportParams& params) const
{
    const LedgerTabResult held = m_ledgerTabs.value(tabId);
    if (held.error && held.errorKey == ledgerKey(tabId, params))
        return held.error;
    return std::nullopt;
}

bool _FinancialReportsScreenState::ledgerSettled(const QString& tabId, const ReportParams& params) const
{
    const LedgerTabResult held = m_ledgerTabs.value(tabId);
    const QString key = ledgerKey(tabId, params);
    return !held.waitingKey && ((held.model && held.key == key) || (held.error && held.errorKey == key));
}

void _FinancialReportsScreenState::retryLedger(const QString& tabId)
{
    const auto found = m_ledgerTabs.find(tabId);
    if (found != m_ledgerTabs.end())
        found->error.reset();
}

int _FinancialReportsScreenState::ledgerPageCount() const
{
    const LedgerTabResult held = m_ledgerTabs.value(QStringLiteral("general_ledger"));
    const int rows = held.model ? held.model->pagedRowCount.value_or(0) : 0;
    return (rows + kGeneralLedgerPageRows - 1) / kGeneralLedgerPageRows;
}

bool _FinancialReportsScreenState::canGoOnInLedger() const
{
    const LedgerTabResult held = m_ledgerTabs.value(QStringLiteral("general_ledger"));
    return held.model && held.page == m_glWanted && !held.waitingKey && m_glWanted + 1 < ledgerPageCount();
}

void _FinancialReportsScreenState::nextLedgerPage()
{
    if (canGoOnInLedger())
        ++m_glWanted;
}

void _FinancialReportsScreenState::previousLedgerPage()
{
    if (m_glWanted > 0)
        --m_glWanted;
}

namespace {

// What every print of the statements takes on the interface thread: the font registry and the
// translation cache are read here.
struct PrintStep {
    FinancialPrintInputs inputs;
    ReportPdfTheme theme;
    bool rtl = false;
    PdfLookup tr;
    PageFormat format;
    QDateTime now;

    explicit PrintStep(const ReportPrintRequest& request)
        : inputs(std::any_cast<const FinancialPrintInputs&>(request.held))
        , theme(ReportPdfTheme::create())
        , rtl(isRtlPrintLanguage(request.languageCode))
        , tr(statementPrintLookup(request.languageCode))
        , format(request.format)
        , now(request.now)
    {
    }

    pdf::Document document() const { return pdf::Document(theme.font, rtl ? Qt::RightToLeft : Qt::LeftToRight); }
    _PdfBiz biz() const { return {inputs.biz.preparedBy, inputs.biz.period, inputs.biz.letterhead}; }
    std::function<QString(double)> number() const
    {
        return [currency = inputs.currency](double amount) { return currency.number(amount); };
    }
};

// A statement is laid out at once; the job only writes it.
ReportPrintJob written(pdf::Document document)
{
    return [document] { return document.save(); };
}

using LedgerPdf = std::function<void(pdf::Document&, const PrintStep&, const LedgerMoneyText& money,
                                     const QList<ReportMetaLine>& meta, const TranslateFunction& translate)>;

// The ledger-style tabs, the long ones, read their rows and make their pages in the job.
std::function<ReportPrintJob(const ReportPrintRequest&)> ledgerPrint(LedgerPdf build,
                                                                     std::function<bool(const FinancialPrintInputs&)> reads)
{
    return [build = std::move(build), reads = std::move(reads)](const ReportPrintRequest& request) -> ReportPrintJob {
        const PrintStep step(request);
        if (!reads(step.inputs))
            throw std::invalid_argument("The report is still being read");
        return [step, build] {
            pdf::Document document = step.document();
            const StatementCurrency currency = step.inputs.currency;
            const auto money = [currency](double amount) { return currency.money(amount); };
            const TranslateFunction translate = [tr = step.tr](const QString& key) { return tr(key); };
            build(document, step, money, statementFilterLines(step.inputs.from, step.inputs.to, currency, translate), translate);
            return document.save();
        };
    };
}

ReportTabSpec financialTab(const char* id, const char* labelKey, std::function<ReportPrintJob(const ReportPrintRequest&)> print)
{
    ReportTabSpec tab;
    tab.id = QString::fromLatin1(id);
    tab.labelKey = QString::fromLatin1(labelKey);
    tab.print = std::move(print);
    return tab;
}

// A choice of a ledger-style tab: the screen draws its control; the declaration names what the
// tab's figures depend on.
ReportFilterSpec choiceFilter(const char* id, const char* labelKey)
{
    ReportFilterSpec filter;
    filter.id = QString::fromLatin1(id);
    filter.labelKey = QString::fromLatin1(labelKey);
    return filter;
}

const QColor kLedgerGrid(0xE5, 0xE7, 0xEB);

} // namespace

const QList<ReportTabSpec>& financialReportTabs()
{
    static const QList<ReportTabSpec> tabs = [] {
        ReportTabSpec balance = financialTab("balance_sheet", "balanceSheet", [](const ReportPrintRequest& request) {
            const PrintStep step(request);
            pdf::Document document = step.document();
            const StatementBook& book = step.inputs.book;
            _buildBalanceSheetPdf(document, step.theme, book.accounts, book.positionTotals(), step.number(), step.biz(),
                                  step.inputs.partners, step.inputs.to, step.inputs.currency.code, step.format, step.tr,
                                  book.equity(), step.rtl, step.now);
            return written(document);
        });
        ReportTabSpec profit = financialTab("profit_loss", "profitLoss", [](const ReportPrintRequest& request) {
            const PrintStep step(request);
            pdf::Document document = step.document();
            _buildProfitLossPdf(document, step.theme, step.inputs.book.profitLoss(step.tr), step.number(), step.biz(),
                                step.inputs.from, step.inputs.to, step.inputs.currency.code, step.format, step.tr, step.rtl,
                                step.now);
            return written(document);
        });
        profit.right = QStringLiteral("reports.profitLoss");
        ReportTabSpec trial = financialTab("trial_balance", "trialBalance", [](const ReportPrintRequest& request) {
            const PrintStep step(request);
            pdf::Document document = step.document();
            _buildTrialBalancePdf(document, step.theme, step.inputs.book.trialBalance(step.tr), step.number(), step.biz(),
                                  step.inputs.to, step.inputs.currency.code, step.format, step.tr, step.rtl, step.now);
            return written(document);
        });
        ReportTabSpec ledger = financialTab(
            "general_ledger", "generalLedgerReport",
            ledgerPrint(
                [](pdf::Document& document, const PrintStep& step, const LedgerMoneyText& money,
                   const QList<ReportMetaLine>& meta, const TranslateFunction& translate) {
                    const FinancialPrintInputs& inputs = step.inputs;
                    // Every row of the choices, read here: the tab holds one page only.
                    buildGeneralLedgerPdf(document, step.theme, inputs.generalLedgerRows(translate), money, meta, kLedgerGrid,
                                          step.format, step.tr, inputs.biz.letterhead, step.rtl, step.now, inputs.hiddenKeys);
                },
                [](const FinancialPrintInputs& inputs) { return bool(inputs.generalLedgerRows); }));
        ledger.compute = &computeGeneralLedgerTab;
        ledger.page = &readGeneralLedgerTabPage;
        ledger.filters = {choiceFilter(kLedgerAccountChoice, "account"), choiceFilter(kLedgerGroupChoice, "accountGroup"),
                          choiceFilter(kLedgerSideChoice, "journalType"), choiceFilter(kLedgerDescendingChoice, "sortByHint")};
        ledger.columnsKey = QStringLiteral("rep_cols_financial_general_ledger");
        ledger.emptyKey = QStringLiteral("noGeneralLedgerEntries");
        ReportTabSpec expenses = financialTab(
            "expense_report", "expenseReportTab",
            ledgerPrint(
                [](pdf::Document& document, const PrintStep& step, const LedgerMoneyText& money,
                   const QList<ReportMetaLine>& meta, const TranslateFunction& translate) {
                    const FinancialPrintInputs& inputs = step.inputs;
                    buildExpenseReportPdf(document, step.theme, inputs.expenseRows(translate), money, meta, kLedgerGrid,
                                          step.format, step.tr, inputs.biz.letterhead, step.rtl, step.now, inputs.hiddenKeys);
                },
                [](const FinancialPrintInputs& inputs) { return bool(inputs.expenseRows); }));
        expenses.compute = &computeExpenseTab;
        ReportFilterSpec type = choiceFilter(kExpenseTypeChoice, "expenseCategory");
        type.lookup = QString::fromLatin1(kExpenseTypesLookup);
        expenses.filters = {type};
        expenses.columnsKey = QStringLiteral("rep_cols_financial_expense_report");
        expenses.emptyKey = QStringLiteral("noExpensesForFilter");
        ReportTabSpec exchange = financialTab(
            "fx_gain_loss", "fxGainLossReport",
            ledgerPrint(
                [](pdf::Document& document, const PrintStep& step, const LedgerMoneyText& money,
                   const QList<ReportMetaLine>& meta, const TranslateFunction&) {
                    const FinancialPrintInputs& inputs = step.inputs;
                    // Its own table: the exchange rows, not the trial balance.
                    buildFxGainLossPdf(document, step.theme, inputs.fxRows(), money, meta, kLedgerGrid, step.format, step.tr,
                                       inputs.biz.letterhead, step.rtl, step.now, inputs.hiddenKeys);
                },
                [](const FinancialPrintInputs& inputs) { return bool(inputs.fxRows); }));
        exchange.compute = &computeFxGainLossTab;
        exchange.columnsKey = QStringLiteral("rep_cols_financial_fx_gain_loss");
        exchange.emptyKey = QStringLiteral("noFxEntriesForFilter");
        return QList<ReportTabSpec>{balance, profit, trial, ledger, expenses, exchange};
    }();
    return tabs;
}

ReportPrintJob financialReportJob(const FinancialPrintInputs& inputs, const QString& languageCode, const PageFormat& format,
                                  const QDateTime& now)
{
    const ReportTabSpec* tab = findReportTab(financialReportTabs(), inputs.tab);
    if (!tab || !tab->print)
        throw std::invalid_argument("This report has no print yet");
    return tab->print(ReportPrintRequest{languageCode, format, now, inputs});
}

QSet<QString> hiddenLabelKeys(const QStringList& keys, const QSet<QString>& hiddenLabels,
                              const std::function<QString(const QString&)>& tr)
{
    QSet<QString> hidden;
    for (const QString& key : keys) {
        if (hiddenLabels.contains(tr ? tr(key) : key))
            hidden.insert(key);
    }
    return hidden;
}

QByteArray financialReportDocument(const FinancialPrintInputs& inputs, const QString& languageCode, const PageFormat& format,
                                   const QDateTime& now)
{
    return financialReportJob(inputs, languageCode, format, now)();
}
