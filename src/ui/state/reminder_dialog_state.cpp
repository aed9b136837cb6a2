#include "ui/state/reminder_dialog_state.h"

#include "base/exception_text.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_queue.h"

#include <QLocale>

#include <exception>

ReminderDialogState::ReminderDialogState(Inputs inputs, const QDateTime& now)
    : m_inputs(std::move(inputs))
    , m_now(now)
{
    if (m_inputs.existing) {
        note = m_inputs.existing->note;
        date = m_inputs.existing->remindAt.date();
        const QTime at = m_inputs.existing->remindAt.time();
        time = QTime(at.hour(), at.minute());
    } else {
        note = m_inputs.defaultNote.value_or(QString());
        date = now.date();
    }
}

QDate ReminderDialogState::nextWeekday(int weekday) const
{
    const int ahead = ((weekday - today().dayOfWeek()) % 7 + 7) % 7;
    return today().addDays(ahead);
}

QDate ReminderDialogState::quickDay(int index) const
{
    switch (index) {
    case 0:
        return nextWeekday(today().dayOfWeek());
    case 1:
        return nextWeekday(6);
    default:
        return nextWeekday(7);
    }
}

bool ReminderDialogState::isQuickDay(const QDate& day) const
{
    for (int i = 0; i < 3; ++i)
        if (quickDay(i) == day)
            return true;
    return false;
}

QTime ReminderDialogState::quickTime(int index)
{
    static const QTime times[] = {QTime(10, 0), QTime(14, 0), QTime(15, 30)};
    return times[std::clamp(index, 0, 2)];
}

QString ReminderDialogState::quickTimeLabel(int index)
{
    static const char* labels[] = {"10:00 AM", "2:00 PM", "3:30 PM"};
    return QString::fromLatin1(labels[std::clamp(index, 0, 2)]);
}

bool ReminderDialogState::isQuickTime(const QTime& value) const
{
    for (int i = 0; i < 3; ++i)
        if (quickTime(i) == value)
            return true;
    return false;
}

QDate ReminderDialogState::firstPickable() const
{
    return m_now.addSecs(-86400).date();
}

QDate ReminderDialogState::lastPickable() const
{
    return m_now.addSecs(63072000).date();
}

QDate ReminderDialogState::pickerStart() const
{
    return std::clamp(date, firstPickable(), lastPickable());
}

QDateTime ReminderDialogState::remindAt() const
{
    const QTime at = time.value_or(QTime(0, 0));
    return QDateTime(date, QTime(at.hour(), at.minute(), 0));
}

ReminderDialogState::Outcome ReminderDialogState::save(AppDatabase& db, const SignedIn& writer)
{
    const QString& tenantId = writer.tenantId();
    Outcome outcome;
    if (!time) {
        outcome.messageKey = QStringLiteral("pickDateTimeReminder");
        return outcome;
    }
    saving = true;
    const QString trimmed = note.trimmed();
    const QDateTime at = remindAt();
    const QString atText = at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    try {
        db.transaction([&] {
            if (!m_inputs.existing) {
                const QString id = AppDatabase::newId();
                auto row = RemindersCompanion::insert(id, tenantId, trimmed, at);
                row.referenceType = m_inputs.referenceType;
                row.referenceId = m_inputs.referenceId;
                db.reminders().insert(row);
                OrderedJson payload = OrderedJson::object();
                payload.set(QStringLiteral("id"), id);
                payload.set(QStringLiteral("reference_type"),
                            m_inputs.referenceType ? OrderedJson(*m_inputs.referenceType) : OrderedJson());
                payload.set(QStringLiteral("reference_id"),
                            m_inputs.referenceId ? OrderedJson(*m_inputs.referenceId) : OrderedJson());
                payload.set(QStringLiteral("note"), trimmed);
                payload.set(QStringLiteral("remind_at"), atText);
                payload.set(QStringLiteral("done"), false);
                queueSyncRecord(db, QStringLiteral("create"), payload, id, QStringLiteral("reminders"), tenantId);
            } else {
                const QString id = m_inputs.existing->id;
                RemindersCompanion change;
                change.note = trimmed;
                change.remindAt = at;
                db.reminders().update(change, QStringLiteral("\"id\" = ?"), {id});
                OrderedJson payload = OrderedJson::object();
                payload.set(QStringLiteral("id"), id);
                payload.set(QStringLiteral("note"), trimmed);
                payload.set(QStringLiteral("remind_at"), atText);
                queueSyncRecord(db, QStringLiteral("update"), payload, id, QStringLiteral("reminders"), tenantId);
            }
        });
        outcome.done = true;
    } catch (...) {
        outcome.messageKey = QStringLiteral("failedToSaveReminder");
        outcome.error = exceptionText(std::current_exception());
    }
    saving = false;
    return outcome;
}

ReminderDialogState::Outcome ReminderDialogState::remove(AppDatabase& db, const SignedIn& writer)
{
    const QString& tenantId = writer.tenantId();
    Outcome outcome;
    if (!m_inputs.existing)
        return outcome;
    deleting = true;
    const QString id = m_inputs.existing->id;
    try {
        db.transaction([&] {
            db.reminders().deleteByKey(id);
            OrderedJson payload = OrderedJson::object();
            payload.set(QStringLiteral("id"), id);
            queueSyncRecord(db, QStringLiteral("delete"), payload, id, QStringLiteral("reminders"), tenantId);
        });
        outcome.done = true;
    } catch (...) {
        outcome.messageKey = QStringLiteral("failedToDeleteReminder");
        outcome.error = exceptionText(std::current_exception());
    }
    deleting = false;
    return outcome;
}

QString reminderDayText(const QDate& date)
{
    return QLocale().toString(date, QStringLiteral("ddd dd/MM/yyyy"));
}

QString reminderTimeText(const QTime& time)
{
    // The C locale's short format carries seconds; the quick chips read "3:30 PM".
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return time.toString(QStringLiteral("h:mm AP"));
    return locale.toString(time, QLocale::ShortFormat);
}
