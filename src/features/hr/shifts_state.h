#pragma once

#include "features/hr/shifts_queries.h"
#include "ui/state/list_frame_state.h"

#include <QString>
#include <QTime>

#include <functional>
#include <optional>

// Minutes after midnight as a time of day, and back.
QTime shiftTimeOf(int minutes);
int shiftMinutesOf(const QTime& time);
// The check-out as shown: its time, followed by " (next day)" when it is earlier than the
// check-in. format gives a time's text; nextDay the marker's word.
QString shiftCheckOutText(int checkInMinutes, int checkOutMinutes, const std::function<QString(const QTime&)>& format,
                          const QString& nextDay);

// The shifts tab without widgets: the list as delivered and the inline form.
class ShiftsState : public ListFrameState {
public:
    // Where the picker opens when the field holds no time yet.
    static QTime defaultCheckIn() { return QTime(8, 0); }
    static QTime defaultCheckOut() { return QTime(16, 0); }

    ShiftListFilter filter(const QString& tenantId) const { return {tenantId}; }
    void setRows(QList<ShiftRow> rows)
    {
        m_rows = std::move(rows);
        m_delivered = true;
    }
    const QList<ShiftRow>& rows() const { return m_rows; }
    bool delivered() const { return m_delivered; }

    bool formOpen() const { return m_formOpen; }
    const std::optional<QString>& editingId() const { return m_editingId; }
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const std::optional<QTime>& checkIn() const { return m_checkIn; }
    const std::optional<QTime>& checkOut() const { return m_checkOut; }
    void setCheckIn(std::optional<QTime> time) { m_checkIn = time; }
    void setCheckOut(std::optional<QTime> time) { m_checkOut = time; }
    bool saving() const { return m_saving; }
    void setSaving(bool saving) { m_saving = saving; }

    void openNew();
    void startEdit(const ShiftRow& row);
    void closeForm();
    // The open form holds a name or a time other than it opened with: leaving it asks first.
    bool holdsUnsavedInput() const;

    // The key of the first reason the form cannot be saved yet ("nameRequired",
    // "checkInOutRequired"), none when the service may be asked.
    std::optional<QString> formRefusal() const;

private:
    QList<ShiftRow> m_rows;
    bool m_delivered = false;
    bool m_formOpen = false;
    std::optional<QString> m_editingId;
    QString m_name;
    std::optional<QTime> m_checkIn;
    std::optional<QTime> m_checkOut;
    // What the form opened with.
    QString m_openedName;
    std::optional<QTime> m_openedCheckIn;
    std::optional<QTime> m_openedCheckOut;
    bool m_saving = false;
};
