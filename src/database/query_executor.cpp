#include "database/query_executor.h"

#include "base/log.h"

#include <algorithm>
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

namespace {

// Kept rows past this many are written before the commit.
constexpr size_t kKeptDeferredRows = 256;

} // namespace

void QueryExecutor::beginTransaction()
{
    beginLevel(m_depth);
    if (m_depth == 0)
        ++m_serial;
    ++m_depth;
    m_pendingUpdates.emplace_back();
    m_deferredMarks.push_back(m_deferred.size());
}

void QueryExecutor::commitTransaction()
{
    if (m_depth == 0)
        throw std::logic_error("commit without an open transaction");
    if (m_depth == 1 && m_unwrittenDeferred > 0)
        writeDeferredInserts(); // a failure here rolls the whole transaction back
    commitLevel(m_depth - 1);
    --m_depth;
    m_deferredMarks.pop_back();
    if (m_depth == 0) {
        m_deferred.clear();
        m_deferredTables.clear();
    } else {
        // Rows written inside the released savepoint now belong to the level around it.
        for (DeferredInsert& row : m_deferred)
            if (row.writtenAt > m_depth - 1)
                row.writtenAt = m_depth - 1;
        dropWrittenAtOutermost();
    }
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
    dropDeferredInserts(m_depth);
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

void QueryExecutor::deferInsert(const QString& table, const QString& head, const QString& marks, SqlArgs values)
{
    if (m_depth == 0 || !keepsDeferredInserts()) {
        execute(head + marks, values);
        return;
    }
    // Every statement until the commit is tested against these names: one test per table.
    if (std::find(m_deferredTables.begin(), m_deferredTables.end(), table) == m_deferredTables.end())
        m_deferredTables.push_back(table);
    m_deferred.push_back(DeferredInsert{table, head, marks, std::move(values)});
    // A long run (a full resync) goes out in batches, so memory stays small.
    if (++m_unwrittenDeferred >= kKeptDeferredRows && !m_writingDeferred)
        writeDeferredInserts();
}

void QueryExecutor::dropDeferredInserts(int level) noexcept
{
    if (static_cast<size_t>(level) >= m_deferredMarks.size())
        return;
    m_deferred.resize(std::min(m_deferred.size(), m_deferredMarks[static_cast<size_t>(level)]));
    m_deferredMarks.pop_back();
    // What the engine undid with the level is kept again.
    m_unwrittenDeferred = 0;
    for (DeferredInsert& row : m_deferred) {
        if (row.writtenAt >= level)
            row.writtenAt = -1;
        if (row.writtenAt < 0)
            ++m_unwrittenDeferred;
    }
    if (level == 0) {
        m_deferred.clear();
        m_deferredTables.clear();
        m_deferredMarks.clear();
        m_unwrittenDeferred = 0;
    }
}

void QueryExecutor::writeDeferredInsertsNamedIn(const QString& sql)
{
    for (const QString& table : m_deferredTables)
        if (sql.contains(table)) {
            writeDeferredInserts();
            return;
        }
}

namespace {

// The most rows one statement takes: the statement texts stay few (one per power of two) and
// far under the engine's limit of bound values.
constexpr size_t kRowsPerStatement = 64;

} // namespace

void QueryExecutor::writeDeferredInserts()
{
    m_writingDeferred = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_writingDeferred};
    const int level = m_depth - 1;
    // A table's rows keep their order (their row ids follow it); tables may go one after another.
    std::vector<std::vector<size_t>> byTable;
    for (size_t i = 0; i < m_deferred.size(); ++i) {
        if (m_deferred[i].writtenAt >= 0)
            continue;
        auto group = std::find_if(byTable.begin(), byTable.end(), [&](const std::vector<size_t>& g) {
            return m_deferred[g.front()].table == m_deferred[i].table;
        });
        if (group == byTable.end())
            byTable.push_back({i});
        else
            group->push_back(i);
    }
    for (const std::vector<size_t>& order : byTable) {
        size_t at = 0;
        while (at < order.size()) {
            // A run of rows with the same columns, at most a statement's worth, cut to a power of two.
            const DeferredInsert& first = m_deferred[order[at]];
            size_t same = 1;
            while (at + same < order.size() && same < kRowsPerStatement && m_deferred[order[at + same]].head == first.head)
                ++same;
            size_t count = 1;
            while (count * 2 <= same)
                count *= 2;
            QString sql = first.head;
            SqlArgs values;
            for (size_t k = 0; k < count; ++k) {
                const DeferredInsert& row = m_deferred[order[at + k]];
                if (k)
                    sql += QStringLiteral(", ");
                sql += row.marks;
                values.insert(values.end(), row.values.begin(), row.values.end());
            }
            execute(sql, values);
            for (size_t k = 0; k < count; ++k)
                m_deferred[order[at + k]].writtenAt = level;
            m_unwrittenDeferred -= count;
            at += count;
        }
    }
    dropWrittenAtOutermost();
}

void QueryExecutor::dropWrittenAtOutermost()
{
    // Rows written in the outermost level go only with the whole transaction: nothing keeps them.
    if (m_depth == 1)
        std::erase_if(m_deferred, [](const DeferredInsert& row) { return row.writtenAt == 0; });
}
