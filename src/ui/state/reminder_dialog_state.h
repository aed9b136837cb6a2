#pragma once

#include "database/schema_tables.h"
#include "session/signed_in.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

class AppDatabase;

// The reminder editor without widgets: a note, a day and a time of day, for a new reminder or
// an existing one. Its quick choices follow the given clock.
class ReminderDialogState {
public:
    struct Inputs {
        std::optional<QString> referenceType;
        std::optional<QString> referenceId;
        std::optional<QString> defaultNote;
        std::optional<Reminder> existing;
    };

    ReminderDialogState(Inputs inputs, const QDateTime& now);

    const Inputs& inputs() const { return m_inputs; }
    bool isEditing() const { return m_inputs.existing.has_value(); }

    QString note;
    QDate date;
    std::optional<QTime> time;
    bool saving = false;
    bool deleting = false;

    // Today, or the next day of that weekday (1 Monday to 7 Sunday).
    QDate nextWeekday(int weekday) const;
    QDate today() const { return m_now.date(); }
    // The three quick days in order: Today, Saturday, Sunday.
    QDate quickDay(int index) const;
    bool isQuickDay(const QDate& day) const;
    // 10:00, 14:00 and 15:30.
    static QTime quickTime(int index);
    static QString quickTimeLabel(int index);
    bool isQuickTime(const QTime& value) const;

    // The picker's range: from a day before now to 730 days after; the day it opens on lies
    // inside it, also for an overdue reminder.
    QDate firstPickable() const;
    QDate lastPickable() const;
    QDate pickerStart() const;

    QDateTime remindAt() const;

    // What a save or a delete came to: the message key to show and the error's text.
    struct Outcome {
        bool done = false;
        std::optional<QString> messageKey;
        QString error;
    };
    // The row and its outbox record are written together, or neither, for the writer's tenant.
    Outcome save(AppDatabase& db, const SignedIn& writer);
    Outcome remove(AppDatabase& db, const SignedIn& writer);

private:
    Inputs m_inputs;
    QDateTime m_now;
};

// "Sat 07/03/2026".
QString reminderDayText(const QDate& date);
QString reminderTimeText(const QTime& time);
