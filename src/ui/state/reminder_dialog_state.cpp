/*
 * Holds the values of a reminder being created or edited, offers quick days and times, and bounds
 * the date picker around the moment the dialog was given. Saving and removing report through an
 * Outcome: done on success, otherwise a message key and the error text if the database call threw.
 * Exceptions from those calls do not leave the methods.
 */
#include "ui/state/reminder_dialog_state.h"

#include "base/exception_text.h"
#include "domain/settings/reminder_service.h"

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
        // Seconds are dropped so that a stored 10:00:30 still equals the quick time 10:00.
        time = QTime(at.hour(), at.minute());
    } else {
        note = m_inputs.defaultNote.value_or(QString());
        date = now.date();
    }
}

QDate ReminderDialogState::nextWeekday(int weekday) const
{
    // Days run from Monday 1 to Sunday 7. Adding 7 corrects C++'s negative remainder: on a Sunday,
    // Saturday gives 6 - 7 = -1, then 6 days ahead. Today's own weekday gives 0.
    const int ahead = ((weekday - today().dayOfWeek()) % 7 + 7) % 7;
    return today().addDays(ahead);
}

QDate ReminderDialogState::quickDay(int index) const
{
    // Today, Saturday and Sunday; at a weekend two of the choices are the same day.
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
    // Must keep the order of the times in quickTime, as both are read by the same index.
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
    // 63072000 seconds are 730 days of 86400 seconds.
    return m_now.addSecs(63072000).date();
}

QDate ReminderDialogState::pickerStart() const
{
    // The picker needs a start within its bounds; an older reminder's picker opens at the first
    // day, while date itself stays unchanged.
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
    try {
        // An id updates the existing reminder, none stands for a new one.
        saveReminder(db, tenantId, m_inputs.existing ? std::optional<QString>(m_inputs.existing->id) : std::nullopt,
                     ReminderWrite{m_inputs.referenceType, m_inputs.referenceId, trimmed, at});
        outcome.done = true;
    } catch (...) {
        outcome.messageKey = QStringLiteral("failedToSaveReminder");
        outcome.error = exceptionText(std::current_exception());
    }
    // Reached after success and failure alike, because the catch swallows the exception.
    saving = false;
    return outcome;
}

ReminderDialogState::Outcome ReminderDialogState::remove(AppDatabase& db, const SignedIn& writer)
{
    const QString& tenantId = writer.tenantId();
    Outcome outcome;
    // With nothing stored to delete, the outcome is neither done nor an error.
    if (!m_inputs.existing)
        return outcome;
    deleting = true;
    const QString id = m_inputs.existing->id;
    try {
        deleteReminder(db, tenantId, id);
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
