/*
 * Holds the state of the financial statements screen and turns its figures into PDF documents. One
 * load feeds the balance sheet, profit and loss and trial balance together: beginLoad marks them
 * as started, and finishLoad or failLoad settles them. The ledger-style tabs are computed one by
 * one instead, from beginLedgerCompute to a finish or fail call, and the general ledger can then
 * move page by page. m_reports keeps the models and errors of both groups under keys made from the
 * parameters asked. Printing enters at financialReportJob, which finds a tab by id and lets its
 * print function prepare a job.
 */
#include "features/reports/financial_reports_state.h"

#include "base/user_names.h"
#include "features/reports/financial_ledger_queries.h"

#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "print/balance_sheet_pdf.h"
#include "print/ledger_report_pdf.h"
#include "print/pdf_fonts.h"
#include "print/profit_loss_pdf.h"
#include "print/trial_balance_pdf.h"

#include <stdexcept>

namespace {
namespace financial_reports_state {

const QString kAfn = QStringLiteral("AFN");

// Two periods share a key only when both ends match to the millisecond. A missing end leaves its
// side empty, so an open period gives "|", one with just a start of 1000 gives "1000|" and one
// with just that end gives "|1000".
QString periodKey(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    const auto end
        = [](const std::optional<QDateTime>& date) { return date ? QString::number(date->toMSecsSinceEpoch()) : QString(); };
    return end(from) + QLatin1Char('|') + end(to);
}

} // namespace financial_reports_state
} // namespace

// Amounts come in base currency and are converted only here and in money, when they become text.
QString StatementCurrency::number(double amount) const
{
    return _pdfNum(amount * factor);
}

QString StatementCurrency::money(double amount) const
{
    return symbol + QLatin1Char(' ') + reportFixed(amount * factor, 2);
}

// Scans the whole list without stopping, so the last entry marked as base wins. With no base in
// the list the code is AFN, and a base without a symbol shows its code in place of one. A chosen
// id that matches no entry falls back to the base currency.
StatementCurrency statementCurrencyFor(const std::vector<Currency>& currencies, const std::optional<QString>& chosenId)
{
    using namespace financial_reports_state;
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
    // Besides the base found above, a chosen entry that is itself marked as base is left
    // unconverted.
    if (chosen && chosen != base && !chosen->isBase) {
        // The rate counts base units for one unit of the chosen currency, so base amounts are
        // multiplied by its inverse: at a rate of 80 the factor is 0.0125 and 4000 shows as 50. A
        // zero rate skips the division and leaves the factor as constructed.
        if (chosen->exchangeRate != 0)
            shown.factor = 1.0 / chosen->exchangeRate;
        shown.symbol = chosen->symbol.isEmpty() ? chosen->code : chosen->symbol;
        shown.code = chosen->code;
    }
    return shown;
}

// The date line appears when at least one end is set, with "..." standing for the open end; a
// wholly open period gets no date line. The currency line is always added, so the list is never
// empty.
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

// m_tab reads m_reports, and members are initialised in the order the class declares them, so
// m_reports has to stay declared before m_tab. An empty list of tabs is replaced by the financial
// statements' own, and the first tab starts selected.
_FinancialReportsScreenState::_FinancialReportsScreenState(QList<ReportTabSpec> tabs)
    : m_reports(tabs.isEmpty() ? financialReportTabs() : std::move(tabs))
    , m_tab(m_reports.tabs().isEmpty() ? QString() : m_reports.tabs().front().id)
{
}

// An id that no tab carries gets the trial balance label, so callers always have a key to
// translate.
QString _FinancialReportsScreenState::labelKeyOf(const QString& tabId) const
{
    const ReportTabSpec* tab = tabSpec(tabId);
    return tab ? tab->labelKey : QStringLiteral("trialBalance");
}

// An unknown id leaves the selection as it was.
void _FinancialReportsScreenState::selectTab(const QString& id)
{
    if (tabSpec(id))
        m_tab = id;
}

// Moves the selection only when the rights no longer offer the selected tab, and then to the first
// one offered. When nothing is offered the old selection stays, so m_tab can name a tab outside
// the offered ones.
void _FinancialReportsScreenState::applyRights(const PermissionState* rights)
{
    const QList<ReportTabSpec> offered = tabsFor(rights);
    if (reportTabIndex(offered, m_tab) < 0 && !offered.isEmpty())
        m_tab = offered.front().id;
}

// Gives -1 for a ledger-style tab too, although it has an index of its own, so callers can't take
// statement figures from it.
int _FinancialReportsScreenState::statementIndex(const QString& tabId) const
{
    return isStatementTab(tabId) ? indexOf(tabId) : -1;
}

// The reason is kept in m_reason because finishLoad needs it later to decide whether the
// ledger-style tabs must be read again.
void _FinancialReportsScreenState::beginLoad(LoadReason reason)
{
    m_loading = true;
    m_reason = reason;
    // A period change over figures already loaded shows no progress page, and the last error then
    // stays until the load ends. A first load, or one for another reason, shows progress and
    // clears the error at once.
    m_progress = reason != LoadReason::period || !m_loaded;
    if (m_progress)
        m_error.reset();
    // Ledger-style tabs are passed over because each starts its own computation through
    // beginLedgerCompute.
    for (int i = 0; i < m_reports.tabCount(); ++i) {
        if (isStatementTab(m_reports.tab(i).id))
            m_reports.begin(i);
    }
}

// Builds all statement models from one set of loaded figures, so the three statements agree with
// each other. They are filed under the period asked.
void _FinancialReportsScreenState::finishLoad(LoadedStatements loaded, const StatementPeriod& asked, const ReportParams& base)
{
    using namespace financial_reports_state;
    // Partner figures are kept per period under the period the book itself states, and a second
    // load of the same period replaces the earlier entry. _partnersFor looks them up by the same
    // key.
    m_partners.insert(periodKey(loaded.book.period.from, loaded.book.period.to), loaded.partners);
    ReportParams params = base;
    params.from = asked.from;
    params.to = asked.to;
    for (int i = 0; i < m_reports.tabCount(); ++i) {
        const ReportTabSpec& spec = m_reports.tab(i);
        if (isStatementTab(spec.id))
            m_reports.finish(i, reportTabKey(spec, params), statementTabModel(spec.id, loaded, params));
        else if (m_reason == LoadReason::refresh) {
            // Read again after a refresh, from what the book holds now, from the first page.
            m_reports.invalidate(i);
            m_fromFirstPage.insert(spec.id);
        }
    }
    // The move has to follow the loop, as statementTabModel still reads from loaded there.
    m_loaded = std::move(loaded);
    m_loading = false;
    m_progress = false;
    m_error.reset();
}

// m_loaded is not touched, so figures from an earlier load survive the failure. The error is kept
// twice: in m_error for the screen as a whole and in each statement tab under the key of the
// period asked.
void _FinancialReportsScreenState::failLoad(const QString& error, const StatementPeriod& asked)
{
    m_loading = false;
    m_progress = false;
    m_error = error;
    ReportParams params;
    params.from = asked.from;
    params.to = asked.to;
    for (int i = 0; i < m_reports.tabCount(); ++i) {
        const ReportTabSpec& spec = m_reports.tab(i);
        if (isStatementTab(spec.id))
            m_reports.fail(i, reportTabKey(spec, params), error);
    }
}

// Finds only a period loaded before with exactly these ends; a shorter or overlapping one does not
// count. An empty result means the partners have not been loaded for it, not that there are none.
std::optional<PdfPartnerData> _FinancialReportsScreenState::_partnersFor(const std::optional<QDateTime>& from,
                                                                         const std::optional<QDateTime>& to) const
{
    using namespace financial_reports_state;
    const auto found = m_partners.constFind(periodKey(from, to));
    if (found == m_partners.constEnd())
        return std::nullopt;
    return *found;
}

// The facts are those of the last successful load, but they are stamped with the period selected
// now, which may already differ while a new load runs.
std::optional<StatementBiz> _FinancialReportsScreenState::biz() const
{
    if (!m_loaded)
        return std::nullopt;
    return m_loaded->biz.withPeriod(from(), to());
}

// The shared pointer ends with this call, so the returned pointer keeps nothing alive: use it at
// once and don't hold it across a later load.
const StatementTabFigures* _FinancialReportsScreenState::statementFigures(const QString& tabId) const
{
    const int index = statementIndex(tabId);
    if (index < 0)
        return nullptr;
    // Prefers the model for the current parameters and falls back to the one still held, so there
    // is something to show while a new period is being read.
    std::shared_ptr<const ReportModel> model = m_reports.model(index);
    if (!model)
        model = m_reports.heldModel(index);
    return model ? statementFiguresOf(*model) : nullptr;
}

// The braces fill the filter by position, so the order here must follow the order of the fields in
// GeneralLedgerFilter. The expense type has no place in it, since it belongs to another tab.
GeneralLedgerFilter generalLedgerFilterOf(const LedgerChoices& choices)
{
    return {choices.accountId, choices.group, choices.journalType, choices.ascending};
}

// Copies only the choices that are set, so an unset one stays absent rather than becoming an empty
// string, and ledgerChoicesOf can tell the two apart.
LedgerChoices _FinancialReportsScreenState::ledgerChoices() const
{
    ReportParams params;
    for (const char* id : {kLedgerAccountChoice, kLedgerGroupChoice, kLedgerSideChoice, kLedgerDescendingChoice, kExpenseTypeChoice}) {
        if (const std::optional<QString> value = choice(QString::fromLatin1(id)))
            params.choices.insert(QString::fromLatin1(id), *value);
    }
    return ledgerChoicesOf(params);
}

// The mere presence of the descending choice turns the order round; its value is not looked at.
bool _FinancialReportsScreenState::ledgerAscending() const
{
    return !choice(QString::fromLatin1(kLedgerDescendingChoice));
}

// Ascending is stored as no choice at all: the first flip sets "1" and the next removes it, which
// brings back the same parameters as before the first.
void _FinancialReportsScreenState::flipLedgerDirection()
{
    setChoice(QString::fromLatin1(kLedgerDescendingChoice),
              ledgerAscending() ? std::optional<QString>(QStringLiteral("1")) : std::nullopt);
}

QSet<QString> _FinancialReportsScreenState::hidden(const QString& tabId) const
{
    const int index = indexOf(tabId);
    return index < 0 ? QSet<QString>{} : m_reports.hidden(index);
}

// Returns true only when the set really changed, so a caller can skip redrawing or saving for a
// repeated set. An unknown tab also gives false.
bool _FinancialReportsScreenState::setHidden(const QString& tabId, QSet<QString> hidden)
{
    const int index = indexOf(tabId);
    if (index < 0 || m_reports.hidden(index) == hidden)
        return false;
    m_reports.setHidden(index, std::move(hidden));
    return true;
}

// The specification is built just to name the lookup; it is the same lookup that the expense tab's
// own filter declares.
QList<ReportFilterOption> _FinancialReportsScreenState::expenseTypeOptions() const
{
    ReportFilterSpec types;
    types.lookup = QString::fromLatin1(kExpenseTypesLookup);
    return m_reports.options(types, {});
}

// These ids must match those given in financialReportTabs. A ledger-style tab missing here would
// never pass needsLedgerCompute and would not be invalidated by a currency change.
bool _FinancialReportsScreenState::isLedgerTab(const QString& tabId)
{
    return tabId == u"general_ledger" || tabId == u"expense_report" || tabId == u"fx_gain_loss";
}

ReportParams _FinancialReportsScreenState::ledgerParams(const QString& tabId, ReportParams base) const
{
    const int index = indexOf(tabId);
    if (index < 0)
        return base;
    // The currency is no part of the tab's key: a change of it keeps the rows shown.
    return withLedgerCurrency(m_reports.params(index, std::move(base)), m_currency);
}

// The statements need no invalidation, because their amounts are converted when they are drawn.
// The ledger-style tabs receive the currency with their parameters, so they are computed again.
void _FinancialReportsScreenState::setCurrency(const StatementCurrency& currency)
{
    const bool same = m_currencySet && currency.code == m_currency.code && currency.symbol == m_currency.symbol
        && currency.factor == m_currency.factor;
    if (same)
        return;
    // The first currency only fills in the starting value, so it invalidates nothing. The flag is
    // needed because the first currency may equal the one m_currency was constructed with.
    const bool first = !m_currencySet;
    m_currency = currency;
    m_currencySet = true;
    if (first)
        return;
    for (int i = 0; i < m_reports.tabCount(); ++i) {
        if (isLedgerTab(m_reports.tab(i).id))
            m_reports.invalidate(i);
    }
}

QString _FinancialReportsScreenState::ledgerKey(const QString& tabId) const
{
    const int index = indexOf(tabId);
    return index < 0 ? QString() : m_reports.key(index);
}

// Stays false until a statement load has succeeded, so no ledger computation starts ahead of the
// first load.
bool _FinancialReportsScreenState::needsLedgerCompute(const QString& tabId) const
{
    const int index = indexOf(tabId);
    return m_loaded && index >= 0 && isLedgerTab(tabId) && m_reports.needsCompute(index);
}

// Call ledgerFirstPage before this: the mark that sends the reading back to the first page is
// removed here, and asked afterwards it would give the old offset. tabId must name a held tab,
// since its index is not tested. The returned ticket goes back with a paged answer.
quint64 _FinancialReportsScreenState::beginLedgerCompute(const QString& tabId)
{
    const int index = indexOf(tabId);
    m_fromFirstPage.remove(tabId);
    // The tab's page reads share its runner: one awaited now is superseded by this computation,
    // which reads the page asked itself.
    m_reports.invalidate(index);
    return m_reports.begin(index);
}

// Normally the page comes from m_reports. After a refresh its offset becomes 0, because the book
// may have changed and the old position may no longer exist.
ReportPageRequest _FinancialReportsScreenState::ledgerFirstPage(const QString& tabId) const
{
    ReportPageRequest first = m_reports.firstPage(indexOf(tabId));
    if (m_fromFirstPage.contains(tabId))
        first.offset = 0;
    return first;
}

void _FinancialReportsScreenState::finishLedgerCompute(const QString& tabId, const QString& key, ReportModel model)
{
    const int index = indexOf(tabId);
    if (index >= 0)
        m_reports.finish(index, key, std::move(model));
}

// For a tab read in pages: the ticket from beginLedgerCompute goes along with the key, so the
// answer can be matched to the computation that asked for it.
void _FinancialReportsScreenState::finishLedgerCompute(const QString& tabId, const QString& key, ReportPagedAnswer answer,
                                                       quint64 ticket)
{
    const int index = indexOf(tabId);
    if (index >= 0)
        m_reports.finish(index, key, std::move(answer), ticket);
}

void _FinancialReportsScreenState::failLedgerCompute(const QString& tabId, const QString& key, const QString& error)
{
    const int index = indexOf(tabId);
    if (index >= 0)
        m_reports.fail(index, key, error);
}

std::shared_ptr<const ReportModel> _FinancialReportsScreenState::ledgerModel(const QString& tabId) const
{
    const int index = indexOf(tabId);
    return index < 0 ? nullptr : m_reports.model(index);
}

// An error counts only while the tab's body shows it; otherwise the result is empty even if
// m_reports still holds one.
std::optional<QString> _FinancialReportsScreenState::ledgerError(const QString& tabId) const
{
    const int index = indexOf(tabId);
    if (index < 0 || m_reports.shownBody(index) != u"error")
        return std::nullopt;
    return m_reports.error(index);
}

// Settled means that nothing is under way, neither a computation nor a page read, and that the tab
// ended with an error or with a model for its current parameters.
bool _FinancialReportsScreenState::ledgerSettled(const QString& tabId) const
{
    const int index = indexOf(tabId);
    if (index < 0 || m_reports.waiting(index) || m_reports.readingPage(index))
        return false;
    return ledgerError(tabId) || (m_reports.model(index) && !m_reports.needsCompute(index));
}

namespace {
namespace financial_reports_state {

const QString kGeneralLedger = QStringLiteral("general_ledger");

} // namespace financial_reports_state
} // namespace

// Pages count from 0. If a page held 50 rows, an offset of 100 would be page 2.
int _FinancialReportsScreenState::ledgerShownPage() const
{
    using namespace financial_reports_state;
    const int index = indexOf(kGeneralLedger);
    return index < 0 ? 0 : m_reports.shownPage(index).offset / kGeneralLedgerPageRows;
}

// Rounds up so that a partly filled last page counts. With 50 rows to a page, 101 rows give (101 +
// 49) / 50 = 3 pages, and 0 rows or no model give 0.
int _FinancialReportsScreenState::ledgerPageCount() const
{
    using namespace financial_reports_state;
    const std::shared_ptr<const ReportModel> held = ledgerModel(kGeneralLedger);
    const int rows = held ? held->pagedRowCount.value_or(0) : 0;
    return (rows + kGeneralLedgerPageRows - 1) / kGeneralLedgerPageRows;
}

// A running computation blocks going back, as it will replace the rows, but a page read under way
// does not.
bool _FinancialReportsScreenState::canGoBackInLedger() const
{
    using namespace financial_reports_state;
    const int index = indexOf(kGeneralLedger);
    return index >= 0 && ledgerModel(kGeneralLedger) && !m_reports.waiting(index) && ledgerShownPage() > 0;
}

// The shown page counts from 0 and the page count from 1, so on the last of three pages 2 + 1 < 3
// fails and the step is refused.
bool _FinancialReportsScreenState::canGoOnInLedger() const
{
    using namespace financial_reports_state;
    const int index = indexOf(kGeneralLedger);
    return index >= 0 && ledgerModel(kGeneralLedger) && !m_reports.waiting(index) && !m_reports.readingPage(index)
        && ledgerShownPage() + 1 < ledgerPageCount();
}

// Returns nothing when the step is 0, leads outside the pages or is refused by m_reports; the
// caller then has no read to start. Otherwise the ticket and the request must come back through
// finishLedgerPage, or the ticket through failLedgerPage.
std::optional<std::pair<quint64, ReportPageRequest>> _FinancialReportsScreenState::beginLedgerPage(int step)
{
    using namespace financial_reports_state;
    const int index = indexOf(kGeneralLedger);
    if (index < 0 || (step > 0 && !canGoOnInLedger()) || (step < 0 && !canGoBackInLedger()) || step == 0)
        return std::nullopt;
    ReportPageRequest request = m_reports.shownPage(index);
    request.limit = kGeneralLedgerPageRows;
    // With 50 rows to a page, one step back from page 2 gives (2 - 1) * 50 = 50. The lower bound
    // keeps the offset from going negative.
    request.offset = std::max(0, (ledgerShownPage() + step) * kGeneralLedgerPageRows);
    const std::optional<quint64> ticket = m_reports.beginPage(index, request);
    if (!ticket)
        return std::nullopt;
    return std::make_pair(*ticket, request);
}

void _FinancialReportsScreenState::finishLedgerPage(const QString& key, quint64 ticket, const ReportPageRequest& request,
                                                    QList<ReportRow> rows)
{
    using namespace financial_reports_state;
    const int index = indexOf(kGeneralLedger);
    if (index >= 0)
        m_reports.finishPage(index, key, ticket, request, std::move(rows));
}

void _FinancialReportsScreenState::failLedgerPage(const QString& key, quint64 ticket, const QString& error)
{
    using namespace financial_reports_state;
    const int index = indexOf(kGeneralLedger);
    if (index >= 0)
        m_reports.failPage(index, key, ticket, error);
}

namespace {
namespace financial_reports_state {

// What every print of the statements takes on the interface thread: the font registry and the
// translation cache are read here.
struct PrintStep {
    FinancialPrintInputs inputs;
    ReportPdfTheme theme;
    bool rtl = false;
    PdfLookup tr;
    PageFormat format;
    QDateTime now;

    // Copies the inputs out of the request, so a step can outlive it; the ledger jobs depend on
    // this. The cast throws std::bad_any_cast when the request holds another type, so prints of
    // these tabs must be requested with FinancialPrintInputs.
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
    _PdfBiz biz() const { return {shownUserName(inputs.biz.preparedBy, tr), inputs.biz.period, inputs.biz.letterhead}; }
    // The currency is captured by value, so the returned function does not depend on the step
    // staying alive.
    std::function<QString(double)> number() const
    {
        return [currency = inputs.currency](double amount) { return currency.number(amount); };
    }
};

// A statement is laid out at once; the job only writes it.
ReportPrintJob written(pdf::Document document)
{
    // The job carries its own document, because the caller's one is gone by the time the job runs.
    return [document] { return document.save(); };
}

using LedgerPdf = std::function<void(pdf::Document&, const PrintStep&, const LedgerMoneyText& money,
                                     const QList<ReportMetaLine>& meta, const TranslateFunction& translate)>;

// The ledger-style tabs, the long ones, read their rows and make their pages in the job.
std::function<ReportPrintJob(const ReportPrintRequest&)> ledgerPrint(LedgerPdf build,
                                                                     std::function<bool(const FinancialPrintInputs&)> reads)
{
    // Works in two stages. The outer call builds the step on the interface thread, where fonts and
    // translations may be read; the returned job reads the rows and lays out the pages wherever it
    // is run.
    return [build = std::move(build), reads = std::move(reads)](const ReportPrintRequest& request) -> ReportPrintJob {
        const PrintStep step(request);
        // Checked before a job exists, so a missing row reader is reported to whoever asks for the
        // print instead of failing inside the job.
        if (!reads(step.inputs))
            throw std::invalid_argument("The report is still being read");
        // Both are captured by value: the request and the outer function may be gone when the job
        // starts.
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

} // namespace financial_reports_state
} // namespace

// The list is built once, on first use, and shared from then on. Its order matters: the first tab
// is the one selected at the start and the first candidate when rights take the selected one away.
const QList<ReportTabSpec>& financialReportTabs()
{
    using namespace financial_reports_state;
    static const QList<ReportTabSpec> tabs = [] {
        // The statements keep their own paper, laid out from the figures the tab shows.
        ReportTabSpec balance = financialTab(kBalanceSheetTab, "balanceSheet", [](const ReportPrintRequest& request) {
            const PrintStep step(request);
            pdf::Document document = step.document();
            const StatementTabFigures& figures = step.inputs.statement;
            // A balance sheet states a position on one day, so just the end of the period is
            // passed. Profit and loss covers a span and takes both ends.
            _buildBalanceSheetPdf(document, step.theme, figures.book.accounts, figures.book.positionTotals(), step.number(),
                                  step.biz(), figures.partners, step.inputs.to, step.inputs.currency.code, step.format, step.tr,
                                  figures.book.equity(), step.rtl, step.now);
            return written(document);
        });
        balance.compute = &computeBalanceSheetTab;
        ReportTabSpec profit = financialTab(kProfitLossTab, "profitLoss", [](const ReportPrintRequest& request) {
            const PrintStep step(request);
            pdf::Document document = step.document();
            _buildProfitLossPdf(document, step.theme, step.inputs.statement.book.profitLoss(step.tr), step.number(), step.biz(),
                                step.inputs.from, step.inputs.to, step.inputs.currency.code, step.format, step.tr, step.rtl,
                                step.now);
            return written(document);
        });
        // The one tab here that names a right of its own.
        profit.right = QStringLiteral("reports.profitLoss");
        profit.compute = &computeProfitLossTab;
        ReportTabSpec trial = financialTab(kTrialBalanceTab, "trialBalance", [](const ReportPrintRequest& request) {
            const PrintStep step(request);
            pdf::Document document = step.document();
            _buildTrialBalancePdf(document, step.theme, step.inputs.statement.book.trialBalance(step.tr), step.number(),
                                  step.biz(), step.inputs.to, step.inputs.currency.code, step.format, step.tr, step.rtl,
                                  step.now);
            return written(document);
        });
        trial.compute = &computeTrialBalanceTab;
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
        // Only the general ledger has a page reader; the expense and exchange tabs get their rows
        // whole from their computation.
        ledger.page = &readGeneralLedgerTabPage;
        // The ids are the ones ledgerChoices collects, so a new choice has to be added in both
        // places.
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

// The inputs are copied into the request as the type PrintStep casts back to. For a statement the
// layout is done before this returns, and for a ledger-style tab it waits for the job. An unknown
// tab id throws, as does a ledger-style tab whose row reader is not set.
ReportPrintJob financialReportJob(const FinancialPrintInputs& inputs, const QString& languageCode, const PageFormat& format,
                                  const QDateTime& now)
{
    const ReportTabSpec* tab = findReportTab(financialReportTabs(), inputs.tab);
    if (!tab || !tab->print)
        throw std::invalid_argument("This report has no print yet");
    return tab->print(ReportPrintRequest{languageCode, format, now, inputs});
}

// Turns hidden column labels back into keys by translating each key and comparing the text. If
// "debit" reads "Debit" and "Debit" is hidden, the result holds "debit". Two keys with the same
// label are both hidden, a label that fits no key is dropped, and without a translator the keys
// are compared as they are.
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

// Prepares the job and runs it at once on the calling thread, so a ledger-style tab also reads its
// rows there and any exception reaches the caller.
QByteArray financialReportDocument(const FinancialPrintInputs& inputs, const QString& languageCode, const PageFormat& format,
                                   const QDateTime& now)
{
    return financialReportJob(inputs, languageCode, format, now)();
}
