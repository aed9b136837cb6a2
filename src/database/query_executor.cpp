#include "database/query_executor.h"

#include "base/log.h"

#include <array>

QString QueryExecutor::savepointName(int depth) const
{
    return QStringLiteral("kv_sp_%1").arg(depth);
}

namespace {

// The statement texts of the first levels, made once: a sale opens and closes dozens of them.
constexpr int kKeptLevels = 32;

const QString& keptStatement(const char* verb, int level, std::array<QString, kKeptLevels>& kept)
{
    QString& text = kept[static_cast<size_t>(level)];
    if (text.isEmpty())
        text = QString::fromLatin1(verb) + QStringLiteral("kv_sp_%1").arg(level);
    return text;
}

} // namespace

void QueryExecutor::beginLevel(int level)
{
    if (level == 0) {
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else if (level < kKeptLevels) {
        thread_local std::array<QString, kKeptLevels> kept;
        execute(keptStatement("SAVEPOINT ", level, kept));
    } else {
        execute(QStringLiteral("SAVEPOINT ") + savepointName(level));
    }
}

void QueryExecutor::commitLevel(int level)
{
    if (level == 0) {
        execute(QStringLiteral("COMMIT"));
    } else if (level < kKeptLevels) {
        thread_local std::array<QString, kKeptLevels> kept;
        execute(keptStatement("RELEASE ", level, kept));
    } else {
        execute(QStringLiteral("RELEASE ") + savepointName(level));
    }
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
    if (m_depth == 0)
        ++m_serial;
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
    if (m_depth > 0) {
        QSet<QString>& outer = m_pendingUpdates.back();
        if (outer.isEmpty())
            outer = std::move(tables);
        else
            outer.unite(tables);
    } else if (!tables.isEmpty()) {
        announce(tables);
    }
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

void QueryExecutor::recordTableUpdate(const QString& table)
{
    // Inside a transaction, where nearly every write runs, no set is made for one name.
    if (m_depth > 0)
        m_pendingUpdates.back().insert(table);
    else
        announce(QSet<QString>{table});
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
