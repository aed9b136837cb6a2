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

const QList<FinancialReportTab>& _FinancialReportsScreenState::allTabs()
{
    static const QList<FinancialReportTab> tabs = {
        {QStringLiteral("balance_sheet"), QStringLiteral("balanceSheet")},
        {QStringLiteral("profit_loss"), QStringLiteral("profitLoss")},
        {QStringLiteral("trial_balance"), QStringLiteral("trialBalance")},
        {QStringLiteral("general_ledger"), QStringLiteral("generalLedgerReport")},
        {QStringLiteral("expense_report"), QStringLiteral("expenseReportTab")},
        {QStringLiteral("fx_gain_loss"), QStringLiteral("fxGainLossReport")},
    };
    return tabs;
}

QList<FinancialReportTab> _FinancialReportsScreenState::tabsFor(bool canProfitLoss)
{
    QList<FinancialReportTab> tabs;
    for (const FinancialReportTab& tab : allTabs()) {
        if (canProfitLoss || tab.id != u"profit_loss")
            tabs.append(tab);
    }
    return tabs;
}

QString _FinancialReportsScreenState::labelKeyOf(const QString& tabId)
{
    for (const FinancialReportTab& tab : allTabs()) {
        if (tab.id == tabId)
            return tab.labelKey;
    }
    return QStringLiteral("trialBalance");
}

void _FinancialReportsScreenState::applyProfitLossRight(bool canProfitLoss)
{
    if (!canProfitLoss && m_tab == u"profit_loss")
        m_tab = QStringLiteral("balance_sheet");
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

std::vector<GeneralLedgerRow> generalLedgerRowsOf(const LedgerTabsData& data, const LedgerChoices& choices)
{
    return filterGeneralLedgerRows(data.ledger, {choices.accountId, choices.group, choices.journalType, choices.ascending});
}

std::vector<GeneralLedgerRow> generalLedgerRowsOf(const std::vector<CoaAccount>& accounts, const LedgerTabsData& data,
                                                  const LedgerChoices& choices, const TranslateFunction& tr)
{
    const GeneralLedgerFilter filter{choices.accountId, choices.group, choices.journalType, choices.ascending};
    return buildGeneralLedgerRows(accounts, data.sources.entries, data.sources.ledgerLines, data.period, filter, tr);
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

std::vector<GeneralLedgerRow> _FinancialReportsScreenState::_buildGeneralLedgerRows() const
{
    return m_ledger ? generalLedgerRowsOf(*m_ledger, ledgerChoices()) : std::vector<GeneralLedgerRow>{};
}

std::vector<ExpenseReportRow> _FinancialReportsScreenState::_buildExpenseRows(const TranslateFunction& tr) const
{
    return m_ledger ? expenseRowsOf(*m_ledger, ledgerChoices(), tr) : std::vector<ExpenseReportRow>{};
}

std::vector<FxGainLossRow> _FinancialReportsScreenState::buildFxGainLossRows() const
{
    return m_ledger ? m_ledger->fx : std::vector<FxGainLossRow>{};
}

bool financialTabPrints(const QString& tabId)
{
    for (const FinancialReportTab& tab : _FinancialReportsScreenState::allTabs()) {
        if (tab.id == tabId)
            return true;
    }
    return false;
}

std::function<pdf::Document()> financialReportJob(const FinancialPrintInputs& inputs, const QString& languageCode,
                                                  const PageFormat& format, const QDateTime& now)
{
    if (!financialTabPrints(inputs.tab))
        throw std::invalid_argument("This report has no print yet");
    // The font registry and the translation cache are read here, on the interface thread.
    const ReportPdfTheme theme = ReportPdfTheme::create();
    const bool rtl = isRtlPrintLanguage(languageCode);
    const PdfLookup tr = statementPrintLookup(languageCode);
    const StatementCurrency currency = inputs.currency;
    if (_FinancialReportsScreenState::isLedgerTab(inputs.tab)) {
        if (!inputs.ledger)
            throw std::invalid_argument("The report is still being read");
        return [inputs, theme, rtl, tr, currency, format, now] {
            pdf::Document document(theme.font, rtl ? Qt::RightToLeft : Qt::LeftToRight);
            const auto money = [currency](double amount) { return currency.money(amount); };
            const TranslateFunction translate = [tr](const QString& key) { return tr(key); };
            const QColor grid(0xE5, 0xE7, 0xEB);
            const QList<ReportMetaLine> meta = statementFilterLines(inputs.from, inputs.to, currency, translate);
            if (inputs.tab == u"general_ledger")
                buildGeneralLedgerPdf(document, theme,
                                      generalLedgerRowsOf(inputs.book.accounts, *inputs.ledger, inputs.choices, translate),
                                      money, meta, grid, format, tr, inputs.biz.letterhead, rtl, now, inputs.hiddenKeys);
            else if (inputs.tab == u"expense_report")
                buildExpenseReportPdf(document, theme, expenseRowsOf(*inputs.ledger, inputs.choices, translate), money, meta,
                                      grid, format, tr, inputs.biz.letterhead, rtl, now, inputs.hiddenKeys);
            else
                // Its own table: the exchange rows, not the trial balance.
                buildFxGainLossPdf(document, theme, inputs.ledger->fx, money, meta, grid, format, tr, inputs.biz.letterhead,
                                   rtl, now, inputs.hiddenKeys);
            return document;
        };
    }
    const _PdfBiz biz{inputs.biz.preparedBy, inputs.biz.period, inputs.biz.letterhead};
    const auto number = [currency](double amount) { return currency.number(amount); };
    pdf::Document document(theme.font, rtl ? Qt::RightToLeft : Qt::LeftToRight);
    if (inputs.tab == u"balance_sheet")
        _buildBalanceSheetPdf(document, theme, inputs.book.accounts, inputs.book.positionTotals(), number, biz, inputs.partners,
                              inputs.to, currency.code, format, tr, inputs.book.equity(), rtl, now);
    else if (inputs.tab == u"profit_loss")
        _buildProfitLossPdf(document, theme, inputs.book.profitLoss(tr), number, biz, inputs.from, inputs.to, currency.code,
                            format, tr, rtl, now);
    else
        _buildTrialBalancePdf(document, theme, inputs.book.trialBalance(tr), number, biz, inputs.to, currency.code, format, tr,
                              rtl, now);
    return [document] { return document; };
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
    return financialReportJob(inputs, languageCode, format, now)().save();
}
