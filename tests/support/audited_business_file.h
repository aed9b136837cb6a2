/*
 * Lets tests write rows the way services do and read back the audit trail they leave. SetUp
 * replaces the clock, platform and user before the trail is installed; save then changes a row and
 * queues its sync record, and entries and auditOutbox show what was logged and queued. The audit
 * context and recorder hook outlive a single fixture, so TearDown clears them before the file
 * closes.
 */
#pragma once

#include "database/sync_queue.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"
#include "support/business_file.h"
#include "support/fake_audit_platform.h"
#include "support/wait.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

inline OrderedJson auditJsonOf(const SqlValue& value)
{
    switch (value.type()) {
    case SqlValue::Type::Integer:
        return value.toInt();
    case SqlValue::Type::Real:
        return value.toReal();
    case SqlValue::Type::Text:
        return value.toText();
    default:
        return {};
    }
}

// A business file with the audit trail installed, a clock the test moves and a signed-in user.
class AuditTrailTest : public BusinessFileTest {
public:
    // The signed-in tenant of the file.
    static inline const QString tenantId = QStringLiteral("t1");

    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    std::shared_ptr<FakeAuditPlatform> platform = std::make_shared<FakeAuditPlatform>();

    void SetUp() override
    {
        BusinessFileTest::SetUp();
        AuditContext::reset();
        // The lambda reads now at each call, so advance moves the trail's clock without setting
        // the sources again.
        AuditContext::setSources({[this] { return now; }, platform});
        AuditContext::setCurrentUser(QStringLiteral("u1"), QStringLiteral("Zahra"));
        installAuditTrail();
    }
    void TearDown() override
    {
        // A reload still under way may be using the platform or the clock lambda, which captures
        // this, so it is waited for before anything is taken down.
        processEventsUntil([] { return !AuditContext::reloadUnderWay(); });
        setAuditRecorderHook(nullptr);
        AuditContext::reset();
        BusinessFileTest::TearDown();
    }

    void advance(qint64 seconds) { now = now.addSecs(seconds); }

    using Columns = std::vector<std::pair<QString, SqlValue>>;

    // Writes the row as a service would (insert for "create", update for "update", a hard
    // delete for "delete") and queues the written columns in the same transaction.
    void save(const QString& operation, const QString& table, const QString& id, const Columns& columns = {}, bool audit = true)
    {
        // Holds the id and the given columns but not tenant_id, which goes to queueSyncRecord
        // separately; a delete without columns queues just the id.
        OrderedJson payload = OrderedJson::object();
        payload.set(QStringLiteral("id"), id);
        for (const auto& [column, value] : columns)
            payload.set(column, auditJsonOf(value));
        db().transaction([&] {
            SqlArgs args;
            if (operation == QLatin1StringView("create")) {
                QStringList names{QStringLiteral("id"), QStringLiteral("tenant_id")};
                // Names and args must grow in step, since each ? is bound by position: two columns
                // after id and tenant_id give four names, four marks and four values.
                args = {id, tenantId};
                for (const auto& [column, value] : columns) {
                    names << column;
                    args.push_back(value);
                }
                QStringList marks;
                for (qsizetype i = 0; i < names.size(); ++i)
                    marks << QStringLiteral("?");
                db().customStatement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                     args, {table});
            } else if (operation == QLatin1StringView("update")) {
                QStringList sets;
                for (const auto& [column, value] : columns) {
                    sets << column + QStringLiteral(" = ?");
                    args.push_back(value);
                }
                // The id goes last because the ? in WHERE follows those in SET. An update needs at
                // least one column, or SET would be empty and the statement invalid.
                args.push_back(id);
                db().customStatement(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, sets.join(QLatin1Char(','))),
                                     args, {table});
            } else {
                db().customStatement(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id}, {table});
            }
            queueSyncRecord(db(), operation, payload, id, table, tenantId, audit);
        });
    }

    // Sorting by rowid gives the order of insertion even when entries share one time, as they do
    // while the test's clock stands still.
    std::vector<AuditLog> entries() { return db().auditLogs().select(Query{.orderBy = QStringLiteral("rowid")}); }

    // The audit trail's own outbox rows: operation and payload keys.
    std::vector<std::string> auditOutbox()
    {
        std::vector<std::string> rows;
        for (const SyncRecord& row : db().syncRecords().select(
                 Query{.where = QStringLiteral("\"entity_table\" = 'audit_logs'"), .orderBy = QStringLiteral("rowid")}))
            rows.push_back(
                (row.operation + QLatin1Char(' ') + orderedJsonKeys(row.payload.toUtf8()).join(QLatin1Char(','))).toStdString());
        return rows;
    }
};
