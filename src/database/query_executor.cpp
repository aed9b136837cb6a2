#include "database/query_executor.h"

#include "core/utils/log.h"

QString QueryExecutor::savepointName(int depth) const
{
    return QStringLiteral("kv_sp_%1").arg(depth);
}

void QueryExecutor::beginTransaction()
{
    if (m_depth == 0)
        execute(QStringLiteral("BEGIN"));
    else
        execute(QStringLiteral("SAVEPOINT ") + savepointName(m_depth));
    ++m_depth;
}

void QueryExecutor::commitTransaction()
{
    if (m_depth == 0)
        throw std::logic_error("commit without an open transaction");
    if (m_depth == 1)
        execute(QStringLiteral("COMMIT"));
    else
        execute(QStringLiteral("RELEASE ") + savepointName(m_depth - 1));
    --m_depth;
}

void QueryExecutor::rollbackTransaction() noexcept
{
    if (m_depth == 0)
        return;
    --m_depth;
    try {
        if (m_depth == 0) {
            execute(QStringLiteral("ROLLBACK"));
        } else {
            const QString name = savepointName(m_depth);
            execute(QStringLiteral("ROLLBACK TO ") + name);
            execute(QStringLiteral("RELEASE ") + name);
        }
    } catch (const std::exception& error) {
        // The engine may already have rolled back on its own (for example after a full disk).
        logDebug("Database", QStringLiteral("rollback: %1").arg(QString::fromUtf8(error.what())));
    }
}
