#include "database/audit_secret_changes.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <algorithm>
#include <vector>

namespace {
namespace audit_secret_changes {

// The statements below are fixed text: only the placeholders of this file are replaced.
// A note already there is left alone by a condition, not by OR IGNORE: the conflict rule of the
// statement that fires the trigger overrides the trigger's own, and a pulled user's upsert
// failed on a note left from before.
QString note(const QString& table, const QString& column, const QString& valueColumn)
{
    return QStringLiteral("INSERT INTO audit_secret_changes (entity_table, record_id, field) "
                          "SELECT '%1', NEW.id, '%2' WHERE OLD.%3 IS NOT NEW.%3 AND NOT EXISTS (SELECT 1 FROM "
                          "audit_secret_changes WHERE entity_table = '%1' AND record_id = NEW.id AND field = '%2');")
        .arg(table, column, valueColumn);
}

const TriggerKeptTable& table()
{
    static const TriggerKeptTable kept{
        kAuditSecretChangesTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS audit_secret_changes (entity_table TEXT NOT NULL, record_id TEXT NOT NULL, "
                       "field TEXT NOT NULL, PRIMARY KEY (entity_table, record_id, field)) WITHOUT ROWID"),
        {{QStringLiteral("audit_secret_changes_users"), QStringLiteral("AFTER UPDATE OF password_hash, pin_hash ON users"),
          note(QStringLiteral("users"), QStringLiteral("password_hash"), QStringLiteral("password_hash")) + u' '
              + note(QStringLiteral("users"), QStringLiteral("pin_hash"), QStringLiteral("pin_hash")),
          QStringLiteral("OLD.password_hash IS NOT NEW.password_hash OR OLD.pin_hash IS NOT NEW.pin_hash")},
         {QStringLiteral("audit_secret_changes_pos_settings"),
          QStringLiteral("AFTER UPDATE OF setting_key, setting_value ON pos_settings"),
          note(QStringLiteral("pos_settings"), QStringLiteral("setting_value"), QStringLiteral("setting_value")),
          QStringLiteral("(OLD.setting_key = 'lan_password' OR NEW.setting_key = 'lan_password') "
                         "AND OLD.setting_value IS NOT NEW.setting_value")}},
        // What changed before the table was made is unknown: nothing is noted.
        [](AppDatabase& db) { db.executor().execute(QStringLiteral("DELETE FROM audit_secret_changes")); },
        QStringLiteral("the audit trail's secret change notes were incomplete and were cleared")};
    return kept;
}

} // namespace audit_secret_changes
} // namespace

void ensureAuditSecretChanges(AppDatabase& db, bool rebuild)
{
    using namespace audit_secret_changes;
    ensureTriggerKeptTable(db, table(), rebuild);
}

void dropAuditSecretChangesTriggers(AppDatabase& db)
{
    using namespace audit_secret_changes;
    dropKeptTriggers(db, table());
}

QStringList takeAuditSecretChanges(AppDatabase& db, const QString& entityTable, const QString& recordId)
{
    QStringList fields;
    for (const auto& row : db.customSelect(QStringLiteral("DELETE FROM audit_secret_changes WHERE entity_table = ? AND "
                                                          "record_id = ? RETURNING field"),
                                           {entityTable, recordId})
                               .rows)
        fields << row[0].toText();
    std::sort(fields.begin(), fields.end());
    return fields;
}
