/*
 * Keeps the edits of an attendance sheet apart from the data read for it. setData() stores a read,
 * and syncRows() merges it into m_rowStates by employee id: known rows keep their edits, new ones
 * start from the stored record or the shift's hours. The setters change those rows, and entries()
 * turns them into the list to be saved. Counts and entries walk the sheet's employees, so a row
 * left over from someone no longer listed has no effect.
 */
#include "features/hr/attendance_state.h"

#include "domain/hr/hr_rules.h"

void AttendanceState::setData(AttendanceSheetData data)
{
    m_data = std::move(data);
    m_delivered = true;
    syncRows();
}

// Returns nullopt both when no shift is chosen and when the chosen id is not in the last read; the
// editing methods then do nothing.
std::optional<Shift> AttendanceState::shift() const
{
    if (!m_shiftId)
        return std::nullopt;
    for (const Shift& shift : m_data.shifts)
        if (shift.id == *m_shiftId)
            return shift;
    return std::nullopt;
}

QList<Shift> AttendanceState::offeredShifts() const
{
    QList<Shift> offered;
    // A deleted shift is offered only while it is the chosen one, so the picker can still show the
    // current choice.
    for (const Shift& shift : m_data.shifts)
        if (!shift.isDeleted || shift.id == m_shiftId)
            offered.append(shift);
    return offered;
}

void AttendanceState::syncRows()
{
    const std::optional<Shift> chosen = shift();
    if (!chosen) {
        m_data.employees.clear();
        return;
    }
    // Row states belong to one shift and day. A change of either drops all edits and returns to
    // the first page, while a new read of the same sheet keeps them.
    const QString key = chosen->id + u'|' + m_day.toString(Qt::ISODate);
    if (key != m_rowsKey) {
        m_rowStates.clear();
        m_rowsKey = key;
        setPage(0);
    }
    for (const Employee& employee : m_data.employees) {
        const auto stored = m_data.stored.constFind(employee.id);
        auto state = m_rowStates.find(employee.id);
        if (state == m_rowStates.end()) {
            AttendanceRowState fresh;
            if (stored != m_data.stored.constEnd()) {
                fresh.status = stored->status;
                fresh.checkIn = stored->checkInMinutes ? std::optional<int>(static_cast<int>(*stored->checkInMinutes)) : std::nullopt;
                fresh.checkOut = stored->checkOutMinutes ? std::optional<int>(static_cast<int>(*stored->checkOutMinutes)) : std::nullopt;
                fresh.note = stored->note.value_or(QString());
                fresh.saved = true;
            } else {
                fresh.status = AttendanceStatus::present;
                fresh.checkIn = static_cast<int>(chosen->checkInMinutes);
                fresh.checkOut = static_cast<int>(chosen->checkOutMinutes);
            }
            state = m_rowStates.insert(employee.id, fresh);
        } else if (stored != m_data.stored.constEnd()) {
            // The record has been stored since the row was created. Only the flag changes; the
            // values on screen stay as edited.
            state->saved = true;
        }
        const auto leave = m_data.leaveTypeName.constFind(employee.id);
        // Approved leave overrides both the stored record and any edit on every sync. The leave
        // type's name fills the note only if that is blank.
        if (leave != m_data.leaveTypeName.constEnd()) {
            state->status = AttendanceStatus::leave;
            state->checkIn.reset();
            state->checkOut.reset();
            if (state->note.trimmed().isEmpty())
                state->note = *leave;
        }
    }
    // With a page size of 15, 30 employees give 29 / 15 = 1 as the last page index and 31 give 2;
    // an empty sheet gives 0. The page is pulled back when the list has shrunk.
    const int lastPage = std::max(0, (static_cast<int>(m_data.employees.size()) - 1) / PageSlice<Employee>::kPageSize);
    if (page() > lastPage)
        setPage(lastPage);
}

// The pointer leads into the hash, so it must not be kept across syncRows(), which can insert or
// clear entries.
const AttendanceRowState* AttendanceState::rowState(const QString& employeeId) const
{
    const auto found = m_rowStates.constFind(employeeId);
    return found == m_rowStates.constEnd() ? nullptr : &*found;
}

AttendanceRowState* AttendanceState::editable(const QString& employeeId)
{
    const auto found = m_rowStates.find(employeeId);
    return found == m_rowStates.end() ? nullptr : &*found;
}

void AttendanceState::setStatus(const QString& employeeId, const QString& status)
{
    AttendanceRowState* row = editable(employeeId);
    const std::optional<Shift> chosen = shift();
    if (!row || !chosen || onLeave(employeeId))
        return;
    row->status = status;
    // Moving between two statuses with times keeps the times entered and fills only missing ones
    // from the shift. A status without times clears both.
    if (attendanceHasTimes(status)) {
        if (!row->checkIn)
            row->checkIn = static_cast<int>(chosen->checkInMinutes);
        if (!row->checkOut)
            row->checkOut = static_cast<int>(chosen->checkOutMinutes);
    } else {
        row->checkIn.reset();
        row->checkOut.reset();
    }
}

void AttendanceState::setCheckIn(const QString& employeeId, int minutes)
{
    AttendanceRowState* row = editable(employeeId);
    const std::optional<Shift> chosen = shift();
    if (!row || !chosen || !attendanceHasTimes(row->status))
        return;
    row->checkIn = minutes;
    // The status is worked out again from the new time and the shift's start, so a check-in can
    // change it; a check-out does not.
    row->status = attendanceStatusAfterCheckIn(row->status, static_cast<int>(chosen->checkInMinutes), minutes);
}

void AttendanceState::setCheckOut(const QString& employeeId, int minutes)
{
    AttendanceRowState* row = editable(employeeId);
    if (row && attendanceHasTimes(row->status))
        row->checkOut = minutes;
}

void AttendanceState::setNote(const QString& employeeId, const QString& note)
{
    if (AttendanceRowState* row = editable(employeeId))
        row->note = note;
}

// Overwrites the typed status and times with the shift's hours but leaves notes alone. Employees
// on leave are skipped.
void AttendanceState::markAllPresent()
{
    const std::optional<Shift> chosen = shift();
    if (!chosen || m_saving)
        return;
    for (const Employee& employee : m_data.employees) {
        AttendanceRowState* row = editable(employee.id);
        if (!row || onLeave(employee.id))
            continue;
        row->status = AttendanceStatus::present;
        row->checkIn = static_cast<int>(chosen->checkInMinutes);
        row->checkOut = static_cast<int>(chosen->checkOutMinutes);
    }
}

int AttendanceState::count(const QString& status) const
{
    int n = 0;
    for (const Employee& employee : m_data.employees)
        if (const AttendanceRowState* row = rowState(employee.id); row && row->status == status)
            ++n;
    return n;
}

// True when at least one row has no stored record yet. On a partly saved sheet this and
// needsEdit() are both true.
bool AttendanceState::needsAdd() const
{
    for (const Employee& employee : m_data.employees)
        if (const AttendanceRowState* row = rowState(employee.id); row && !row->saved)
            return true;
    return false;
}

bool AttendanceState::needsEdit() const
{
    for (const Employee& employee : m_data.employees)
        if (const AttendanceRowState* row = rowState(employee.id); row && row->saved)
            return true;
    return false;
}

std::vector<AttendanceEntry> AttendanceState::entries() const
{
    std::vector<AttendanceEntry> all;
    for (const Employee& employee : m_data.employees)
        if (const AttendanceRowState* row = rowState(employee.id))
            all.push_back({employee.id, row->status, row->checkIn, row->checkOut, row->note});
    return all;
}

// Once the rows are marked, needsAdd() is false until a later sync brings an employee without a
// record.
void AttendanceState::markSaved()
{
    for (const Employee& employee : m_data.employees)
        if (AttendanceRowState* row = editable(employee.id))
            row->saved = true;
}
