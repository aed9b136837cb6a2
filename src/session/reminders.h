#pragma once

#include "database/schema_tables.h"

#include <QDateTime>
#include <QList>
#include <QString>

class AppDatabase;

// The open reminders of a tenant, soonest first, whenever they are due.
QList<Reminder> upcomingReminders(AppDatabase& db, const QString& tenantId);
// How many of them are due at now: open and not later than now.
int remindersDueCount(const QList<Reminder>& reminders, const QDateTime& now);
// Marks a reminder done and queues the change; an unknown id changes and queues nothing.
void markReminderDone(AppDatabase& db, const QString& id);
