#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class AppDatabase;

// Many records of one table changed by one write: the audit trail is told their ids before
// their changes are queued, and reads their rows and latest entries in one statement instead of
// one for each. Each record's next queued change in the scope uses what was read (once); the
// rest is forgotten when the scope ends. Begin it after the rows are written and queue nothing
// else of those records inside it. Without an audit trail it costs nothing.
class AuditLookAhead {
public:
    AuditLookAhead(AppDatabase& db, const QString& entityTable, const QStringList& recordIds);
    ~AuditLookAhead();
    AuditLookAhead(const AuditLookAhead&) = delete;
    AuditLookAhead& operator=(const AuditLookAhead&) = delete;

private:
    AppDatabase& m_db;
    QString m_table;
    bool m_told = false;
};

// The trail's side: read ahead for the ids, or forget what was read when they are empty.
using AuditLookAheadHook = std::function<void(AppDatabase& db, const QString& entityTable, const QStringList& recordIds)>;
void setAuditLookAheadHook(AuditLookAheadHook hook);
