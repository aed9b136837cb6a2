#include "database/row_change_log.h"

#include "database/database_base.h"

#include <atomic>

namespace {

QString quoted(const QString& name)
{
    QString escaped = name;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

std::atomic<int> nextLog{1};

} // namespace

RowChangeLog::RowChangeLog(DatabaseBase& db, QString table, QString keyColumn)
    : m_db(db)
    , m_table(std::move(table))
    , m_key(std::move(keyColumn))
    , m_log(QStringLiteral("kv_row_changes_%1").arg(nextLog++))
{
}

RowChangeLog::~RowChangeLog()
{
    // The connection may already be closing; its temporary objects then go with it.
    try {
        for (const char* suffix : {"_i", "_u", "_d"})
            m_db.customStatement(QStringLiteral("DROP TRIGGER IF EXISTS temp.") + quoted(m_log + QLatin1String(suffix)));
        m_db.customStatement(QStringLiteral("DROP TABLE IF EXISTS temp.") + quoted(m_log));
    } catch (...) {
    }
}

bool RowChangeLog::installed() const
{
    const SqlResult found = m_db.customSelect(
        QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = 'trigger' AND name IN (?, ?, ?)"),
        {m_log + QStringLiteral("_i"), m_log + QStringLiteral("_u"), m_log + QStringLiteral("_d")});
    return found.scalar().toInt() == 3;
}

void RowChangeLog::install()
{
    const QString log = QStringLiteral("temp.") + quoted(m_log);
    const QString table = QStringLiteral("main.") + quoted(m_table);
    const QString key = quoted(m_key);
    const auto note = [&](const QString& which) {
        // A trigger's body may not name a schema; the temporary table is found first anyway.
        return QStringLiteral("INSERT INTO ") + quoted(m_log) + QStringLiteral(" (row_key) VALUES (") + which + u'.' + key
            + QStringLiteral(");");
    };
    m_db.customStatement(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") + quoted(m_log)
                         + QStringLiteral(" (seq INTEGER PRIMARY KEY, row_key TEXT)"));
    m_db.customStatement(QStringLiteral("DELETE FROM ") + log);
    const auto trigger = [&](const char* suffix, const char* event, const QString& body) {
        m_db.customStatement(QStringLiteral("DROP TRIGGER IF EXISTS temp.") + quoted(m_log + QLatin1String(suffix)));
        m_db.customStatement(QStringLiteral("CREATE TEMP TRIGGER ") + quoted(m_log + QLatin1String(suffix)) + u' '
                             + QLatin1String(event) + QStringLiteral(" ON ") + table + QStringLiteral(" BEGIN ") + body
                             + QStringLiteral(" END"));
    };
    trigger("_i", "AFTER INSERT", note(QStringLiteral("new")));
    trigger("_u", "AFTER UPDATE", note(QStringLiteral("old")) + u' ' + note(QStringLiteral("new")));
    trigger("_d", "AFTER DELETE", note(QStringLiteral("old")));
}

RowChangeLog::Changes RowChangeLog::take()
{
    if (!installed()) {
        install();
        return {.all = true, .keys = {}};
    }
    const QString log = QStringLiteral("temp.") + quoted(m_log);
    const qint64 last = m_db.customSelect(QStringLiteral("SELECT max(seq) FROM ") + log).scalar().toInt();
    if (last == 0)
        return {};
    Changes changes;
    const SqlResult rows = m_db.customSelect(QStringLiteral("SELECT DISTINCT row_key FROM ") + log
                                                 + QStringLiteral(" WHERE seq <= ? AND row_key IS NOT NULL LIMIT ?"),
                                             {last, kMaxKeys + 1});
    // A write landing between these statements gets a later number and waits for the next take.
    m_db.customStatement(QStringLiteral("DELETE FROM ") + log + QStringLiteral(" WHERE seq <= ?"), {last});
    if (rows.rows.size() > size_t(kMaxKeys))
        return {.all = true, .keys = {}};
    changes.keys.reserve(qsizetype(rows.rows.size()));
    for (const auto& row : rows.rows)
        changes.keys.append(row.front().toText());
    return changes;
}
