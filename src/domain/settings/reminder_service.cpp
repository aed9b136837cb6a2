#include "domain/settings/reminder_service.h"

#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_queue.h"

void saveReminder(AppDatabase& db, const QString& tenantId, const std::optional<QString>& existingId,
                  const ReminderWrite& reminder)
{
    const QString atText = reminder.remindAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    db.transaction([&] {
        if (!existingId) {
            const QString id = AppDatabase::newId();
            auto row = RemindersCompanion::insert(id, tenantId, reminder.note, reminder.remindAt);
            row.referenceType = reminder.referenceType;
            row.referenceId = reminder.referenceId;
            db.reminders().insert(row);
            OrderedJson payload = OrderedJson::object();
            payload.set(QStringLiteral("id"), id);
            payload.set(QStringLiteral("reference_type"),
                        reminder.referenceType ? OrderedJson(*reminder.referenceType) : OrderedJson());
            payload.set(QStringLiteral("reference_id"),
                        reminder.referenceId ? OrderedJson(*reminder.referenceId) : OrderedJson());
            payload.set(QStringLiteral("note"), reminder.note);
            payload.set(QStringLiteral("remind_at"), atText);
            payload.set(QStringLiteral("done"), false);
            queueSyncRecord(db, QStringLiteral("create"), payload, id, QStringLiteral("reminders"), tenantId);
        } else {
            const QString id = *existingId;
            RemindersCompanion change;
            change.note = reminder.note;
            change.remindAt = reminder.remindAt;
            db.reminders().update(change, QStringLiteral("\"id\" = ?"), {id});
            OrderedJson payload = OrderedJson::object();
            payload.set(QStringLiteral("id"), id);
            payload.set(QStringLiteral("note"), reminder.note);
            payload.set(QStringLiteral("remind_at"), atText);
            queueSyncRecord(db, QStringLiteral("update"), payload, id, QStringLiteral("reminders"), tenantId);
        }
    });
}

void deleteReminder(AppDatabase& db, const QString& tenantId, const QString& id)
{
    db.transaction([&] {
        db.reminders().deleteByKey(id);
        OrderedJson payload = OrderedJson::object();
        payload.set(QStringLiteral("id"), id);
        queueSyncRecord(db, QStringLiteral("delete"), payload, id, QStringLiteral("reminders"), tenantId);
    });
}
