#include "features/reports/financial_reports_state.h"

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
    // The ledger-style tabs are read again for what was just loaded; one in flight is dropped.
    ledgerChoicesChanged();
    m_ledger.reset();
    m_ledgerLoading = false;
    m_ledgerError.reset();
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

std::vector<ExpenseReportRow> expenseRowsOf(const LedgerTabsData& data, const LedgerChoices& choices, const TranslateFunction& tr)
{
    return buildExpenseRows(data.sources.expenses, data.sources.expenseTypes, data.sources.partyNames, data.period,
                            choices.expenseTypeId, tr);
}

LedgerChoices _FinancialReportsScreenState::ledgerChoices() const
{
    return {ledgerAccountFilter, ledgerPartyTypeFilter, ledgerSideFilter, ledgerAscending, expenseTypeFilter};
}

bool _FinancialReportsScreenState::isLedgerTab(const QString& tabId)
{
    return tabId == u"general_ledger" || tabId == u"expense_report" || tabId == u"fx_gain_loss";
}

int _FinancialReportsScreenState::beginLedgerLoad()
{
    m_ledgerLoading = true;
    m_ledgerError.reset();
    return m_generation;
}

void _FinancialReportsScreenState::finishLedgerLoad(int generation, LedgerTabsData data)
{
    if (generation != m_generation)
        return;
    m_ledger = std::make_shared<const LedgerTabsData>(std::move(data));
    m_ledgerLoading = false;
}

void _FinancialReportsScreenState::failLedgerLoad(int generation, const QString& error)
{
    if (generation != m_generation)
        return;
    m_ledgerLoading = false;
    m_ledgerError = error;
}

bool _FinancialReportsScreenState::needsLedgerPage() const
{
    return m_loaded && m_tab == u"general_ledger" && !m_glLoading && !m_glError && (!m_glShown || m_glShown->index != m_glWanted);
}

GeneralLedgerPageRequest _FinancialReportsScreenState::beginLedgerPage()
{
    m_glLoading = true;
    m_glError.reset();
    return {++m_glRequest, m_glWanted, generalLedgerFilterOf(ledgerChoices()), m_glStarts[size_t(m_glWanted)]};
}

void _FinancialReportsScreenState::finishLedgerPage(const GeneralLedgerPageRequest& request, GeneralLedgerPage page)
{
    if (request.request != m_glRequest)
        return;
    m_glLoading = false;
    GeneralLedgerShown shown;
    shown.index = request.index;
    shown.rows = std::move(page.rows);
    if (request.index == 0) {
        shown.rowCount = page.rowCount;
        shown.totalDebit = page.totalDebit;
        shown.totalCredit = page.totalCredit;
    } else if (m_glShown) {
        shown.rowCount = m_glShown->rowCount;
        shown.totalDebit = m_glShown->totalDebit;
        shown.totalCredit = m_glShown->totalCredit;
    }
    if (page.next && m_glStarts.size() == size_t(request.index) + 1)
        m_glStarts.push_back(page.next);
    // A step back while this page was read: the page now asked for is read next.
    if (request.index == m_glWanted || !m_glShown)
        m_glShown = std::move(shown);
}

void _FinancialReportsScreenState::failLedgerPage(const GeneralLedgerPageRequest& request, const QString& error)
{
    if (request.request != m_glRequest)
        return;
    m_glLoading = false;
    m_glError = error;
    // The page asked for stays where it was: the retry reads it again.
}

void _FinancialReportsScreenState::ledgerChoicesChanged()
{
    // A read in flight answers what is no longer asked; the next read starts from the top.
    ++m_glRequest;
    m_glLoading = false;
    m_glError.reset();
    m_glShown.reset();
    m_glStarts.assign(1, std::nullopt);
    m_glWanted = 0;
}

bool _FinancialReportsScreenState::canGoOnInLedger() const
{
    return m_glShown && m_glShown->index == m_glWanted && m_glWanted + 1 < m_glShown->pageCount()
        && m_glStarts.size() > size_t(m_glWanted) + 1;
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

std::vector<ExpenseReportRow> _FinancialReportsScreenState::_buildExpenseRows(const TranslateFunction& tr) const
{
    return m_ledger ? expenseRowsOf(*m_ledger, ledgerChoices(), tr) : std::vector<ExpenseReportRow>{};
}

std::vector<FxGainLossRow> _FinancialReportsScreenState::buildFxGainLossRows() const
{
    return m_ledger ? m_ledger->fx : std::vector<FxGainLossRow>{};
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

// The ledger-style tabs, the long ones, make their rows and their pages in the job.
std::function<ReportPrintJob(const ReportPrintRequest&)> ledgerPrint(LedgerPdf build, bool readsItsRows = false)
{
    return [build = std::move(build), readsItsRows](const ReportPrintRequest& request) -> ReportPrintJob {
        const PrintStep step(request);
        if (readsItsRows ? !step.inputs.generalLedgerRows : !step.inputs.ledger)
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
            ledgerPrint([](pdf::Document& document, const PrintStep& step, const LedgerMoneyText& money,
                           const QList<ReportMetaLine>& meta, const TranslateFunction& translate) {
                const FinancialPrintInputs& inputs = step.inputs;
                // Every row of the choices, read here: the tab holds one page only.
                buildGeneralLedgerPdf(document, step.theme, inputs.generalLedgerRows(translate), money, meta, kLedgerGrid,
                                      step.format, step.tr, inputs.biz.letterhead, step.rtl, step.now, inputs.hiddenKeys);
            },
                        true));
        ReportTabSpec expenses = financialTab(
            "expense_report", "expenseReportTab",
            ledgerPrint([](pdf::Document& document, const PrintStep& step, const LedgerMoneyText& money,
                           const QList<ReportMetaLine>& meta, const TranslateFunction& translate) {
                const FinancialPrintInputs& inputs = step.inputs;
                buildExpenseReportPdf(document, step.theme, expenseRowsOf(*inputs.ledger, inputs.choices, translate), money, meta,
                                      kLedgerGrid, step.format, step.tr, inputs.biz.letterhead, step.rtl, step.now,
                                      inputs.hiddenKeys);
            }));
        ReportTabSpec exchange = financialTab(
            "fx_gain_loss", "fxGainLossReport",
            ledgerPrint([](pdf::Document& document, const PrintStep& step, const LedgerMoneyText& money,
                           const QList<ReportMetaLine>& meta, const TranslateFunction&) {
                const FinancialPrintInputs& inputs = step.inputs;
                // Its own table: the exchange rows, not the trial balance.
                buildFxGainLossPdf(document, step.theme, inputs.ledger->fx, money, meta, kLedgerGrid, step.format, step.tr,
                                   inputs.biz.letterhead, step.rtl, step.now, inputs.hiddenKeys);
            }));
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
