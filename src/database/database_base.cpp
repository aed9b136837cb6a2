/*
 * Passes raw SQL to the shared executor and re-runs this object's live queries when the executor
 * reports written tables. The listener added in the constructor brings those reports to
 * tablesUpdated and is removed in the destructor because it captures this. The list holds weak
 * pointers, so whoever keeps the returned pointer decides how long a query lives.
 */
#include "database/database_base.h"

DatabaseBase::DatabaseBase(QueryExecutor& executor)
    : m_executor(executor)
{
    m_listenerId = m_executor.addUpdateListener([this](const QSet<QString>& tables) { tablesUpdated(tables); });
}

DatabaseBase::~DatabaseBase()
{
    m_executor.removeUpdateListener(m_listenerId);
}

SqlResult DatabaseBase::customSelect(const QString& sql, const SqlArgs& args) const
{
    return m_executor.select(sql, args);
}

qint64 DatabaseBase::customStatement(const QString& sql, const SqlArgs& args, const QSet<QString>& updates)
{
    const qint64 changed = m_executor.execute(sql, args);
    // Not reached when execute throws, so a failed write reports no tables.
    m_executor.recordTableUpdates(updates);
    return changed;
}

void DatabaseBase::notifyUpdates(const QSet<QString>& tables)
{
    m_executor.recordTableUpdates(tables);
}

std::shared_ptr<LiveQuery> DatabaseBase::addLiveQuery(QSet<QString> tables, std::function<void()> run)
{
    auto live = std::make_shared<LiveQuery>(std::move(tables), std::move(run));
    m_liveQueries.push_back(live);
    live->run();
    return live;
}

void DatabaseBase::tablesUpdated(const QSet<QString>& tables)
{
    // Collect first: a re-run may register or drop live queries.
    std::vector<std::shared_ptr<LiveQuery>> due;
    std::erase_if(m_liveQueries, [](const std::weak_ptr<LiveQuery>& weak) {
        auto live = weak.lock();
        return !live || !live->active();
    });
    for (const auto& weak : m_liveQueries) {
        auto live = weak.lock();
        if (live && live->tables().intersects(tables))
            due.push_back(std::move(live));
    }
    // The strong pointers keep a query alive through this loop even if an earlier run drops it;
    // one cancelled by then does nothing.
    for (const auto& live : due)
        live->run();
}
