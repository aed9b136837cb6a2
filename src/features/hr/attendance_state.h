#pragma once

#include "base/page_slice.h"
#include "domain/hr/attendance_service.h"
#include "features/hr/attendance_queries.h"
#include "ui/state/list_frame_state.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// One employee's line of the sheet as the user has it.
struct AttendanceRowState {
    QString status;
    std::optional<int> checkIn;
    std::optional<int> checkOut;
    QString note;
    bool saved = false;
};

// The attendance sheet without widgets: the chosen shift and day, the day's read, and the edits of
// every row kept across pages and re-reads until the shift or the day changes.
class AttendanceState : public ListFrameState {
public:
    explicit AttendanceState(QDate today)
        : m_day(today)
    {
    }

    const std::optional<QString>& shiftId() const { return m_shiftId; }
    void chooseShift(const QString& id) { m_shiftId = id; }
    const QDate& day() const { return m_day; }
    void setDay(const QDate& day) { m_day = day; }
    AttendanceSheetFilter filter(const QString& tenantId) const { return {tenantId, m_shiftId.value_or(QString()), m_day}; }

    // Takes a read; rows of another shift or day than the chosen ones are dropped on arrival.
    void setData(AttendanceSheetData data);
    bool delivered() const { return m_delivered; }
    const AttendanceSheetData& data() const { return m_data; }
    // The chosen shift as read, deleted or not.
    std::optional<Shift> shift() const;
    // The live shifts, and the chosen one even when deleted.
    QList<Shift> offeredShifts() const;

    const QList<Employee>& rows() const { return m_data.employees; }
    PageSlice<Employee> pageRows() const { return PageSlice<Employee>::of(m_data.employees, page()); }
    const AttendanceRowState* rowState(const QString& employeeId) const;
    bool onLeave(const QString& employeeId) const { return m_data.leaveTypeName.contains(employeeId); }

    void setStatus(const QString& employeeId, const QString& status);
    // A picked check-in turns a present row late when it falls after the shift's start.
    void setCheckIn(const QString& employeeId, int minutes);
    void setCheckOut(const QString& employeeId, int minutes);
    void setNote(const QString& employeeId, const QString& note);
    void markAllPresent();
    // Rows of the sheet (every page) with the status.
    int count(const QString& status) const;

    bool saving() const { return m_saving; }
    void setSaving(bool saving) { m_saving = saving; }
    bool needsAdd() const;
    bool needsEdit() const;
    std::vector<AttendanceEntry> entries() const;
    // After a save that went through, every saved line shows its mark.
    void markSaved();

private:
    void syncRows();
    AttendanceRowState* editable(const QString& employeeId);

    std::optional<QString> m_shiftId;
    QDate m_day;
    AttendanceSheetData m_data;
    bool m_delivered = false;
    bool m_saving = false;
    QString m_rowsKey;
    QHash<QString, AttendanceRowState> m_rowStates;
};
