/*
 * Reads a tenant's open reminders, counts the due ones in a list already read, and marks one done.
 * Marking updates the local row first and then queues the same change for sync.
 */
#include "session/reminders.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

QList<Reminder> upcomingReminders(AppDatabase& db, const QString& tenantId)
{
    const auto rows = db.reminders().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"done\" = 0"),
                                                  .args = {tenantId},
                                                  .orderBy = QStringLiteral("\"remind_at\"")});
    return QList<Reminder>(rows.begin(), rows.end());
}

int remindersDueCount(const QList<Reminder>& reminders, const QDateTime& now)
{
    int due = 0;
    for (const Reminder& reminder : reminders) {
        // A reminder set for 09:00 is already due at exactly 09:00.
        if (!reminder.done && reminder.remindAt <= now)
            ++due;
    }
    return due;
}

void markReminderDone(AppDatabase& db, const QString& id)
{
    RemindersCompanion change;
    change.done = true;
    db.reminders().update(change, QStringLiteral("\"id\" = ?"), {id});
    // Read back for two reasons: an unknown id stops here with nothing queued, and the row
    // supplies the tenant for the queue entry.
    const std::optional<Reminder> row = db.reminders().findByKey(id);
    if (!row)
        return;
    RemindersCompanion sent;
    sent.id = id;
    sent.done = true;
    queueSyncRecord(db, QStringLiteral("update"), syncPayload(sent), id, QStringLiteral("reminders"), row->tenantId);
}
