#pragma once

#include "base/domain_input_error.h"
#include "database/schema_hr.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;

// One row of a day's sheet to be saved; the note as typed.
struct AttendanceEntry {
    QString employeeId;
    QString status;
    std::optional<int> checkInMinutes;
    std::optional<int> checkOutMinutes;
    QString note;
};

// A present or late row without a check-in; the employee's name fills "{name}".
class AttendanceCheckInRequiredException : public DomainInputError {
public:
    AttendanceCheckInRequiredException(QString employeeId, const QString& employeeName);
    const QString& employeeId() const { return m_employeeId; }

private:
    QString m_employeeId;
};

// "attendance" + the status with its first letter in upper case.
QString attendanceStatusLabelKey(const QString& status);
// Present and late rows carry times; absent and leave rows never do.
bool attendanceHasTimes(const QString& status);
bool isAttendanceStatus(const QString& status);
// The status after a check-in is picked on a present or late row: late when it falls 1 to 719
// minutes after the shift's start, counting across midnight; present otherwise. Other statuses stay.
QString attendanceStatusAfterCheckIn(const QString& status, int shiftCheckInMinutes, int checkInMinutes);
// Whether the employee works the shift on the day: live, active, joined by then and not yet left
// (the leaving day still counts).
bool expectedOnShift(const Employee& employee, const QString& shiftId, const QDateTime& day);
// The sheet's employees: those expected on the shift that day, and those with a row already,
// sorted by lower-cased name.
std::vector<Employee> employeesForShift(const std::vector<Employee>& employees, const QString& shiftId, const QDateTime& day,
                                        const QSet<QString>& recordedIds);

// The daily attendance of the tenant's shifts. One row per employee and day whatever the shift;
// rows are never deleted.
class AttendanceService {
public:
    using Clock = std::function<QDateTime()>;
    AttendanceService(AppDatabase& db, QString tenantId, Clock clock = {});

    // Checks every entry first, then writes and queues them all in one transaction; answers their
    // number. A bad status or minutes outside 0–1439 are a caller's fault (std::invalid_argument).
    int saveDay(const QDateTime& date, const QString& shiftId, const std::vector<AttendanceEntry>& entries);
    // The tenant's rows of the day, any shift.
    std::shared_ptr<LiveQuery> watchDay(const QDateTime& date, std::function<void(std::vector<AttendanceRecord>)> onResult) const;
    std::vector<AttendanceRecord> day(const QDateTime& date) const;

private:
    void validate(const std::vector<AttendanceEntry>& entries) const;

    AppDatabase& m_db;
    QString m_tenantId;
    Clock m_clock;
};
