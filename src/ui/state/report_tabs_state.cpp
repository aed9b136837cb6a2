#include "ui/state/report_tabs_state.h"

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
    if (choice(filterId) == value)
        return false;
    if (value)
        m_choices.insert(filterId, *value);
    else
        m_choices.remove(filterId);
    return true;
}

void ReportTabsState::storeLookups(ReportLookups lookups)
{
    m_lookups = std::move(lookups);
    m_lookupsLoaded = true;
    m_lookupsError.reset();
}

void ReportTabsState::failLookups(const QString& error)
{
    m_lookupsError = error;
}

QList<ReportFilterOption> ReportTabsState::options(const ReportFilterSpec& filter, const TranslateFunction& tr) const
{
    if (!filter.lookup.isEmpty())
        return m_lookups.value(filter.lookup);
    QList<ReportFilterOption> options;
    for (const ReportFilterOption& option : filter.options)
        options.append({tr ? tr(option.label) : option.label, option.value});
    return options;
}

ReportParams ReportTabsState::params(int tab, ReportParams base) const
{
    const ReportTabSpec& spec = m_tabs[tab];
    if (spec.readsPeriod) {
        base.from = m_from;
        base.to = m_to;
    }
    base.choices.clear();
    for (const ReportFilterSpec& filter : spec.filters) {
        if (!filter.isOffered())
            continue;
        if (const std::optional<QString> value = choice(filter.id))
            base.choices.insert(filter.id, *value);
        else if (filter.isCount())
            base.choices.insert(filter.id, QString::number(*filter.countDefault));
    }
    return base;
}

QString ReportTabsState::key(int tab) const
{
    return reportTabKey(m_tabs[tab], params(tab, {}));
}

void ReportTabsState::begin(int tab)
{
    Result& result = m_results[tab];
    result.waitingKey = key(tab);
    if (result.errorKey == *result.waitingKey) {
        result.error.reset();
        result.errorKey.clear();
    }
}

void ReportTabsState::finish(int tab, const QString& key, ReportModel model)
{
    Result& result = m_results[tab];
    if (result.waitingKey != key)
        return;
    result.waitingKey.reset();
    result.key = key;
    result.stale = false;
    result.model = std::make_shared<const ReportModel>(std::move(model));
    result.error.reset();
    result.errorKey.clear();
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
    return !id.isEmpty() && !choice(id).has_value();
}

void ReportTabsState::invalidate(int tab)
{
    Result& result = m_results[tab];
    result.stale = true;
    result.waitingKey.reset();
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
    if (result.error && result.errorKey == now && result.waitingKey != now)
        return QStringLiteral("error");
    if (result.model && result.key == now)
        return QStringLiteral("table");
    return QStringLiteral("progress");
}

std::shared_ptr<const ReportModel> ReportTabsState::model(int tab) const
{
    const Result& result = m_results[tab];
    return result.key == key(tab) ? result.model : nullptr;
}
