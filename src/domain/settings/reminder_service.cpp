#include "domain/settings/reminder_service.h"

#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

void saveReminder(AppDatabase& db, const QString& tenantId, const std::optional<QString>& existingId,
                  const ReminderWrite& reminder)
{
    db.transaction([&] {
        if (!existingId) {
            const QString id = AppDatabase::newId();
            auto row = RemindersCompanion::insert(id, tenantId, reminder.note, reminder.remindAt);
            row.referenceType = reminder.referenceType;
            row.referenceId = reminder.referenceId;
            db.reminders().insert(row);
            RemindersCompanion sent = row;
            sent.tenantId = Value<QString>::absent();
            sent.done = false;
            queueSyncRecord(db, QStringLiteral("create"), syncPayload(sent), id, QStringLiteral("reminders"), tenantId);
        } else {
            const QString id = *existingId;
            RemindersCompanion change;
            change.note = reminder.note;
            change.remindAt = reminder.remindAt;
            db.reminders().update(change, QStringLiteral("\"id\" = ?"), {id});
            change.id = id;
            queueSyncRecord(db, QStringLiteral("update"), syncPayload(change), id, QStringLiteral("reminders"), tenantId);
        }
    });
}

void deleteReminder(AppDatabase& db, const QString& tenantId, const QString& id)
{
    db.transaction([&] {
        db.reminders().deleteByKey(id);
        queueSyncRecord(db, QStringLiteral("delete"), syncKeyPayload(id), id, QStringLiteral("reminders"), tenantId);
    });
}
