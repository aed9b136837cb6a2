/*
 * Collects the sheet in a fixed order, with every query limited to the filter's tenant. The shifts
 * are read first and returned alone when shift or day is missing. The day's stored rows come next,
 * because their employee ids help decide who belongs on the sheet, and leave and job titles follow
 * as lookups by id.
 */
#include "features/hr/attendance_queries.h"

#include "database/app_database.h"
#include "domain/hr/attendance_service.h"
#include "domain/hr/hr_rules.h"

AttendanceSheetData loadAttendanceSheet(AppDatabase& db, const AttendanceSheetFilter& filter, int)
{
    AttendanceSheetData data;
    for (Shift& shift : db.shifts().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"),
                                                 .args = {filter.tenantId},
                                                 .orderBy = QStringLiteral("\"check_in_minutes\" ASC, \"name\" ASC")}))
        data.shifts.append(std::move(shift));
    if (filter.shiftId.isEmpty() || !filter.day.isValid())
        return data;
    // The day is a half-open range: a row at 23:59 belongs to it, one at the next midnight already
    // to the following day.
    const QDateTime day(filter.day, QTime(0, 0));
    const QDateTime next(filter.day.addDays(1), QTime(0, 0));
    const SqlArgs dayArgs = {filter.tenantId, filter.shiftId, toSql(day), toSql(next)};

    QSet<QString> recorded;
    for (AttendanceRecord& row : db.attendanceRecords().select(
             Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"shift_id\" = ? AND \"date\" >= ? AND \"date\" < ?"), .args = dayArgs})) {
        recorded.insert(row.employeeId);
        // insert() replaces an existing entry, so if an employee had two rows that day, the one
        // read last would stand.
        data.stored.insert(row.employeeId, std::move(row));
    }
    // Those of the shift, and those with a row of it that day wherever they are now; the day's
    // rules of joining and leaving are the service's.
    const std::vector<Employee> candidates = db.employees().select(Query{
        .where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND (\"shift_id\" = ? OR \"id\" IN (SELECT \"employee_id\" "
                                "FROM \"attendance_records\" WHERE \"tenant_id\" = ? AND \"shift_id\" = ? AND \"date\" >= ? AND \"date\" < ?))"),
        .args = {filter.tenantId, filter.shiftId, filter.tenantId, filter.shiftId, toSql(day), toSql(next)}});
    for (Employee& employee : employeesForShift(candidates, filter.shiftId, day, recorded))
        data.employees.append(std::move(employee));

    std::map<QString, LeaveType> types;
    for (LeaveType& type : db.leaveTypes().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {filter.tenantId}}))
        types.emplace(type.id, std::move(type));
    // Finds leave that overlaps the day: it starts before the next midnight and ends at or after
    // this one. Leave from the 3rd to the 5th still matches on the 5th.
    const std::vector<LeaveRequest> requests = db.leaveRequests().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"status\" = 'approved' AND \"from_date\" < ? "
                                      "AND \"to_date\" >= ?"),
              .args = {filter.tenantId, toSql(next), toSql(day)}});
    // A leave whose type is not found gets an empty name but keeps its entry, since the entry
    // itself marks the employee as on leave.
    for (const auto& [employeeId, leave] : leaveByEmployeeOn(day, requests, types))
        data.leaveTypeName.insert(employeeId, leave.type ? leave.type->name : QString());

    for (const Designation& designation :
         db.designations().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {filter.tenantId}}))
        data.designationName.insert(designation.id, designation.name);
    return data;
}
