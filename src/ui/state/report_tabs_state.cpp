/*
 * Decides what each report tab shows, when it must be computed, and which answers from the worker
 * still count. A computation runs from needsCompute to begin, then to finish or fail with the key
 * begin recorded; a page read runs from beginPage to finishPage or failPage. The key, built from
 * the tab's current parameters, tells whether an answer still fits the screen. Both kinds of read
 * draw tickets from one rising counter, so their rows can be ordered by when they were asked for.
 * The free functions at the top do the reading itself and use no tab state.
 */
#include "ui/state/report_tabs_state.h"

#include <algorithm>
#include <stdexcept>

ReportPagedAnswer readReportFirstPage(const ReportTabSpec& tab, AppDatabase& db, const ReportParams& params,
                                      ReportPageRequest request)
{
    ReportPagedAnswer answer{tab.compute(db, params), {}};
    if (!answer.model.pagedRowCount)
        throw std::logic_error("a report read a page at a time gives no row count");
    const int total = std::max(0, *answer.model.pagedRowCount);
    const int size = ReportModel::kRowsPerPage;
    request.limit = size;
    // Offsets are cut down to a page start, and one past the end moves to the last page. With 50
    // rows a page and 120 rows, offset 150 becomes 119 / 50 * 50 = 100. The adjusted request goes
    // back with the answer, so the caller learns which page was really read.
    request.offset = std::max(0, request.offset) / size * size;
    if (request.offset >= total)
        request.offset = total == 0 ? 0 : (total - 1) / size * size;
    answer.model = withReportRows(answer.model, total == 0 ? QList<ReportRow>{} : tab.page(db, params, request));
    answer.request = request;
    return answer;
}

QList<ReportRow> readEveryReportPage(const ReportTabSpec& tab, AppDatabase& db, const ReportParams& params,
                                     const ReportPageRequest& order, int total, int pageSize)
{
    QList<ReportRow> rows;
    ReportPageRequest request = order;
    // A limit of at least 1 keeps the loop moving forward. The offset in the given order is
    // ignored, as reading starts at row 0.
    request.limit = std::max(1, pageSize);
    for (request.offset = 0; request.offset < total; request.offset += request.limit) {
        const QList<ReportRow> page = tab.page(db, params, request);
        rows += page;
        // Rows deleted since the count: the report ends here.
        if (page.size() < request.limit)
            break;
    }
    return rows;
}

int reportEveryRowPageSize(int total)
{
    constexpr int kPage = 2000;
    constexpr int kMostReads = 20;
    // Up to 40,000 rows the page stays at 2000; above that it grows to keep within 20 reads.
    // 30,000 rows take 15 reads, and 100,000 rows take 20 reads of 5000.
    return std::max(kPage, (total + kMostReads - 1) / kMostReads);
}

// The totals are carried over from the given model rather than summed from the rows, so one page
// of rows keeps the totals of the whole report.
ReportModel withReportRows(const ReportModel& model, const QList<ReportRow>& rows)
{
    ReportModel out = model;
    out.clearRows();
    for (const ReportRow& row : rows)
        out.addRow(row.cells, row.key);
    if (model.totals())
        out.setTotals(*model.totals());
    return out;
}

// The results are sized from the member m_tabs, as the parameter has been moved from by then;
// m_tabs must therefore be declared before m_results.
ReportTabsState::ReportTabsState(QList<ReportTabSpec> tabs)
    : m_tabs(std::move(tabs))
    , m_results(m_tabs.size())
{
}

bool ReportTabsState::setPeriod(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    if (from == m_from && to == m_to)
        return false;
    m_from = from;
    m_to = to;
    return true;
}

bool ReportTabsState::applyDefaultPeriod(const std::optional<FiscalYear>& year)
{
    // The year is dereferenced below without a check, so shouldApply must accept only a year that
    // is present.
    if (!m_latch.shouldApply(year))
        return false;
    m_from = year->startDate;
    m_to = year->endDate;
    return true;
}

std::optional<QString> ReportTabsState::choice(const QString& filterId) const
{
    const auto found = m_choices.constFind(filterId);
    if (found == m_choices.constEnd())
        return std::nullopt;
    return *found;
}

bool ReportTabsState::setChoice(const QString& filterId, std::optional<QString> value)
{
    // Returns whether anything changed. None removes the entry, while an empty text is stored as a
    // value.
    if (choice(filterId) == value)
        return false;
    if (value)
        m_choices.insert(filterId, *value);
    else
        m_choices.remove(filterId);
    return true;
}

namespace {

// A tab's own choices are kept under its id.
QString tabChoiceKey(const QString& tabId, const QString& filterId)
{
    return tabId + QLatin1Char('|') + filterId;
}

} // namespace

std::optional<QString> ReportTabsState::choice(int tab, const QString& filterId) const
{
    // Both modes share one map, and a tab index out of range falls back to the shared choice.
    return m_choicesPerTab && tab >= 0 && tab < tabCount() ? choice(tabChoiceKey(m_tabs[tab].id, filterId)) : choice(filterId);
}

bool ReportTabsState::setChoice(int tab, const QString& filterId, std::optional<QString> value)
{
    return m_choicesPerTab && tab >= 0 && tab < tabCount() ? setChoice(tabChoiceKey(m_tabs[tab].id, filterId), std::move(value))
                                                            : setChoice(filterId, std::move(value));
}

void ReportTabsState::storeLookups(ReportLookups lookups)
{
    m_lookups = std::move(lookups);
    m_lookupsLoaded = true;
    m_lookupsError.reset();
}

void ReportTabsState::failLookups(const QString& error)
{
    // Lists loaded earlier stay in use after a failed read.
    m_lookupsError = error;
}

QList<ReportFilterOption> ReportTabsState::options(const ReportFilterSpec& filter, const TranslateFunction& tr) const
{
    // Lookup labels are shown as read, without translation; an unknown lookup name gives an empty
    // list.
    if (!filter.lookup.isEmpty())
        return m_lookups.value(filter.lookup);
    QList<ReportFilterOption> options;
    for (const ReportFilterOption& option : filter.options)
        options.append({tr ? tr(option.label) : option.label, option.value});
    return options;
}

bool ReportTabsState::setDisplayCurrency(const ReportCurrencyView& currency)
{
    if (currency == m_currency)
        return false;
    m_currency = currency;
    return true;
}

ReportParams ReportTabsState::params(int tab, ReportParams base) const
{
    const ReportTabSpec& spec = m_tabs[tab];
    base.currency = m_currency;
    if (spec.readsPeriod) {
        base.from = m_from;
        base.to = m_to;
    }
    // Choices come only from this state, never from the caller's base. A count chip left alone
    // still sends its default, so a default of 30 arrives as "30".
    base.choices.clear();
    for (const ReportFilterSpec& filter : spec.filters) {
        if (!filter.isOffered())
            continue;
        if (const std::optional<QString> value = choice(tab, filter.id))
            base.choices.insert(filter.id, *value);
        else if (filter.isCount())
            base.choices.insert(filter.id, QString::number(*filter.countDefault));
    }
    return base;
}

QString ReportTabsState::key(int tab) const
{
    // Built on an empty base, so the caller's user, tenant and time cannot make a key differ.
    return reportTabKey(m_tabs[tab], params(tab, {}));
}

quint64 ReportTabsState::begin(int tab)
{
    Result& result = m_results[tab];
    result.waitingKey = key(tab);
    // An error for this key is cleared because the computation is being tried again; an error for
    // another key stays.
    if (result.errorKey == *result.waitingKey) {
        result.error.reset();
        result.errorKey.clear();
    }
    return ++m_ticket;
}

void ReportTabsState::finish(int tab, const QString& key, ReportModel model)
{
    Result& result = m_results[tab];
    // An answer is dropped when the tab now waits for another key, or for none after invalidate.
    if (result.waitingKey != key)
        return;
    result.waitingKey.reset();
    result.key = key;
    result.stale = false;
    result.model = std::make_shared<const ReportModel>(std::move(model));
    result.error.reset();
    result.errorKey.clear();
}

void ReportTabsState::finish(int tab, const QString& key, ReportPagedAnswer answer, quint64 ticket)
{
    Result& result = m_results[tab];
    if (result.waitingKey != key)
        return;
    // Say the computation has ticket 4 and a page read ticket 5. If the page came first,
    // rowsTicket is 5 and its rows are kept. If it is still on its way, the rows of 4 are shown,
    // but wanted stays on the page asked for and finishPage accepts 5 later.
    if (result.model && result.key == key && result.rowsTicket > ticket) {
        // A page asked for after this computation began is shown already: new figures, same rows.
        answer.model = withReportRows(answer.model, result.model->rows());
    } else {
        result.shown = answer.request;
        if (result.pageTicket < ticket)
            result.wanted = answer.request;
        result.rowsTicket = ticket;
    }
    finish(tab, key, std::move(answer.model));
}

ReportPageRequest ReportTabsState::firstPage(int tab) const
{
    const Result& result = m_results[tab];
    // For unchanged parameters a new computation reads the page last asked for; otherwise it
    // starts at the first page and keeps only the sort.
    if (result.model && result.key == key(tab))
        return result.wanted;
    ReportPageRequest first;
    first.sortLabel = result.wanted.sortLabel;
    first.ascending = result.wanted.ascending;
    return first;
}

std::optional<quint64> ReportTabsState::beginPage(int tab, const ReportPageRequest& request)
{
    Result& result = m_results[tab];
    if (!result.model || result.key != key(tab))
        return std::nullopt;
    result.wanted = request;
    // A newer request takes over pageTicket, so the answer to an earlier one no longer matches and
    // is ignored.
    result.pageTicket = ++m_ticket;
    return result.pageTicket;
}

bool ReportTabsState::finishPage(int tab, const QString& key, quint64 ticket, const ReportPageRequest& request,
                                 QList<ReportRow> rows)
{
    Result& result = m_results[tab];
    // Rows no newer than those shown are refused too, so a slow page read cannot overwrite the
    // rows of a later computation.
    if (ticket != result.pageTicket || ticket <= result.rowsTicket || !result.model || result.key != key)
        return false;
    result.pageTicket = 0;
    result.rowsTicket = ticket;
    result.shown = request;
    result.model = std::make_shared<const ReportModel>(withReportRows(*result.model, rows));
    return true;
}

bool ReportTabsState::failPage(int tab, const QString& key, quint64 ticket, const QString& error)
{
    Result& result = m_results[tab];
    if (ticket != result.pageTicket || !result.model || result.key != key)
        return false;
    result.pageTicket = 0;
    // The model and wanted are left as they are, so a new computation with the same key asks for
    // the failed page again.
    result.error = error;
    result.errorKey = key;
    return true;
}

void ReportTabsState::fail(int tab, const QString& key, const QString& error)
{
    Result& result = m_results[tab];
    if (result.waitingKey != key)
        return;
    result.waitingKey.reset();
    result.error = error;
    result.errorKey = key;
}

bool ReportTabsState::awaitsChoice(int tab) const
{
    const QString& id = m_tabs[tab].awaitsChoice;
    // Only a value really chosen counts here, not the default of a count chip.
    return !id.isEmpty() && !choice(tab, id).has_value();
}

void ReportTabsState::invalidate(int tab)
{
    Result& result = m_results[tab];
    // The model is kept, so the old table stays visible during the new computation. Clearing
    // waitingKey lets needsCompute ask again even while one is running.
    result.stale = true;
    result.waitingKey.reset();
    result.pageTicket = 0;
    result.error.reset();
    result.errorKey.clear();
}

bool ReportTabsState::needsCompute(int tab) const
{
    if (awaitsChoice(tab))
        return false;
    const Result& result = m_results[tab];
    if (!m_tabs[tab].built())
        return false;
    const QString now = key(tab);
    if (result.waitingKey == now)
        return false;
    // A failed key is not retried by itself; begin or invalidate must clear the error first.
    if (result.errorKey == now)
        return false;
    return !result.model || result.key != now || result.stale;
}

QString ReportTabsState::shownBody(int tab) const
{
    if (awaitsChoice(tab))
        return QStringLiteral("awaiting");
    if (!m_tabs[tab].built())
        return QStringLiteral("comingSoon");
    const Result& result = m_results[tab];
    const QString now = key(tab);
    // The error gives way while its key is being computed again, and it comes before an old table.
    if (result.error && result.errorKey == now && result.waitingKey != now)
        return QStringLiteral("error");
    if (result.model && (result.key == now || typedOnly(tab, result.key, now)))
        return QStringLiteral("table");
    return QStringLiteral("progress");
}

std::shared_ptr<const ReportModel> ReportTabsState::model(int tab) const
{
    const Result& result = m_results[tab];
    const QString now = key(tab);
    return result.key == now || typedOnly(tab, result.key, now) ? result.model : nullptr;
}

// Keeps the old table up while the answer to newly typed text is on its way, instead of switching
// to progress with each change.
bool ReportTabsState::typedOnly(int tab, const QString& shown, const QString& now) const
{
    const ReportTabSpec& spec = m_tabs[tab];
    if (spec.paged() || m_results[tab].waitingKey != now)
        return false;
    const QStringList a = shown.split(QLatin1Char('\x1f'));
    const QStringList b = now.split(QLatin1Char('\x1f'));
    if (a.size() != b.size())
        return false;
    // The parts of the key: the id, the period when the tab reads one, one per filter, the currency.
    const qsizetype first = spec.readsPeriod ? 3 : 1;
    QList<const ReportFilterSpec*> filters;
    for (const ReportFilterSpec& filter : spec.filters)
        filters << &filter;
    for (qsizetype part = 0; part < a.size(); ++part) {
        if (a[part] == b[part])
            continue;
        // This relies on reportTabKey writing one part per declared filter, in order. With a
        // period, part 4 is filter 1, so a difference there passes only if that filter is text.
        // The id, period and currency fall outside the range and fail.
        const qsizetype filter = part - first;
        if (filter < 0 || filter >= filters.size() || !filters[filter]->isText())
            return false;
    }
    return true;
}
