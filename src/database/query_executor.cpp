#include "database/query_executor.h"

#include "base/log.h"

QString QueryExecutor::savepointName(int depth) const
{
    return QStringLiteral("kv_sp_%1").arg(depth);
}

void QueryExecutor::beginLevel(int level)
{
    if (level == 0)
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    else
        execute(QStringLiteral("SAVEPOINT ") + savepointName(level));
}

void QueryExecutor::commitLevel(int level)
{
    if (level == 0)
        execute(QStringLiteral("COMMIT"));
    else
        execute(QStringLiteral("RELEASE ") + savepointName(level));
}

void QueryExecutor::rollbackLevel(int level)
{
    if (level == 0) {
        execute(QStringLiteral("ROLLBACK"));
    } else {
        const QString name = savepointName(level);
        execute(QStringLiteral("ROLLBACK TO ") + name);
        execute(QStringLiteral("RELEASE ") + name);
    }
}

void QueryExecutor::beginTransaction()
{
    beginLevel(m_depth);
    ++m_depth;
    m_pendingUpdates.emplace_back();
}

void QueryExecutor::commitTransaction()
{
    if (m_depth == 0)
        throw std::logic_error("commit without an open transaction");
    commitLevel(m_depth - 1);
    --m_depth;
    QSet<QString> tables = std::move(m_pendingUpdates.back());
    m_pendingUpdates.pop_back();
    if (m_depth > 0)
        m_pendingUpdates.back().unite(tables);
    else if (!tables.isEmpty())
        announce(tables);
}

void QueryExecutor::rollbackTransaction() noexcept
{
    if (m_depth == 0)
        return;
    --m_depth;
    m_pendingUpdates.pop_back();
    try {
        rollbackLevel(m_depth);
    } catch (const std::exception& error) {
        // The engine may already have rolled back on its own (for example after a full disk).
        logDebug("Database", QStringLiteral("rollback: %1").arg(QString::fromUtf8(error.what())));
    }
}

int QueryExecutor::addUpdateListener(UpdateListener listener)
{
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void QueryExecutor::removeUpdateListener(int id)
{
    m_listeners.erase(id);
}

void QueryExecutor::recordTableUpdates(const QSet<QString>& tables)
{
    if (tables.isEmpty())
        return;
    if (m_depth > 0)
        m_pendingUpdates.back().unite(tables);
    else
        announce(tables);
}

void QueryExecutor::announce(const QSet<QString>& tables)
{
    // A listener may add or remove listeners while it runs.
    std::vector<UpdateListener> listeners;
    listeners.reserve(m_listeners.size());
    for (const auto& [id, listener] : m_listeners)
        listeners.push_back(listener);
    for (const UpdateListener& listener : listeners)
        listener(tables);
}
