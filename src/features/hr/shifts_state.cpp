/*
 * Converts shift times between minutes and QTime and holds the inline form's values beside those
 * it opened with, so that a changed form can be told from an untouched one.
 */
#include "features/hr/shifts_state.h"

// Valid for 0 to 1439, as QTime takes hours 0 to 23: 1350 gives 22:30.
QTime shiftTimeOf(int minutes)
{
    return QTime(minutes / 60, minutes % 60);
}

int shiftMinutesOf(const QTime& time)
{
    return time.hour() * 60 + time.minute();
}

QString shiftCheckOutText(int checkInMinutes, int checkOutMinutes, const std::function<QString(const QTime&)>& format,
                          const QString& nextDay)
{
    QString text = format(shiftTimeOf(checkOutMinutes));
    // 22:00 to 06:00 is 1320 and 360, so the marker is added; equal times get none.
    if (checkOutMinutes < checkInMinutes)
        text += QStringLiteral(" (") + nextDay + u')';
    return text;
}

void ShiftsState::openNew()
{
    // Clears what an earlier edit left, so the empty form matches its empty opening values.
    closeForm();
    m_formOpen = true;
    m_openedName.clear();
    m_openedCheckIn.reset();
    m_openedCheckOut.reset();
}

void ShiftsState::startEdit(const ShiftRow& row)
{
    m_formOpen = true;
    m_editingId = row.id;
    m_name = row.name;
    m_checkIn = shiftTimeOf(row.checkInMinutes);
    m_checkOut = shiftTimeOf(row.checkOutMinutes);
    m_openedName = m_name;
    m_openedCheckIn = m_checkIn;
    m_openedCheckOut = m_checkOut;
}

bool ShiftsState::holdsUnsavedInput() const
{
    return m_formOpen && (m_name != m_openedName || m_checkIn != m_openedCheckIn || m_checkOut != m_openedCheckOut);
}

void ShiftsState::closeForm()
{
    m_formOpen = false;
    m_editingId.reset();
    m_name.clear();
    m_checkIn.reset();
    m_checkOut.reset();
}

std::optional<QString> ShiftsState::formRefusal() const
{
    // A name of spaces alone counts as missing.
    if (m_name.trimmed().isEmpty())
        return QStringLiteral("nameRequired");
    if (!m_checkIn || !m_checkOut)
        return QStringLiteral("checkInOutRequired");
    return std::nullopt;
}
