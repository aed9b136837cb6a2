#pragma once

#include "database/schema_tables.h"

#include <QDateTime>
#include <QString>

#include <optional>

class AppDatabase;

// A reminder as its editor saves it.
struct ReminderWrite {
    std::optional<QString> referenceType;
    std::optional<QString> referenceId;
    QString note; // trimmed
    QDateTime remindAt;
};

// Writes a new reminder (existingId none) or the note and time of an existing one, with its
// outbox record, in one transaction of the writer's tenant.
void saveReminder(AppDatabase& db, const QString& tenantId, const std::optional<QString>& existingId,
                  const ReminderWrite& reminder);
// Deletes the reminder and queues its "delete", in one transaction.
void deleteReminder(AppDatabase& db, const QString& tenantId, const QString& id);
