/*
 * Keeps the daily attendance sheet: free functions decide who belongs on it and which status a
 * check-in gives, and AttendanceService stores and reads the rows. saveDay validates the whole
 * sheet, then writes and queues it in one transaction. The row id is built from employee and date,
 * so saving a day again rewrites its rows instead of adding more. watchDay and day share one
 * query, so the live and the single read select alike.
 */
#include "domain/hr/attendance_service.h"

#include "domain/hr/hr_records.h"
#include "domain/hr/hr_rules.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The last minute of a day counted from zero: 24 * 60 - 1.
constexpr int kLastMinuteOfDay = 1439;
constexpr int kHalfDayMinutes = 720;

// A missing time passes; whether one is required is decided in validate.
void checkMinutes(const std::optional<int>& minutes)
{
    if (minutes && (*minutes < 0 || *minutes > kLastMinuteOfDay))
        throw std::invalid_argument("minutes must be 0–1439: " + std::to_string(*minutes));
}

std::vector<AttendanceRecord> rowsOfDay(AppDatabase& db, const QString& tenantId, const QDateTime& day)
{
    const QDateTime first = hrCalendarDay(day);
    // The upper bound is the next date's midnight and is itself excluded. Stepping the date, not
    // adding 24 hours, keeps the bound right on days when the clocks change.
    const QDateTime next(first.date().addDays(1), QTime(0, 0));
    return db.attendanceRecords().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"date\" >= ? AND \"date\" < ?"),
                                               .args = {tenantId, toSql(first), toSql(next)}});
}

} // namespace

// The name fills the message, while the id is kept so that a caller can find the row concerned.
AttendanceCheckInRequiredException::AttendanceCheckInRequiredException(QString employeeId, const QString& employeeName)
    : DomainInputError(QStringLiteral("attendanceCheckInRequired"), {text(QStringLiteral("name"), employeeName)})
    , m_employeeId(std::move(employeeId))
{
}

QString attendanceStatusLabelKey(const QString& status)
{
    if (status.isEmpty())
        return QStringLiteral("attendance");
    return QStringLiteral("attendance") + status.left(1).toUpper() + status.mid(1);
}

bool attendanceHasTimes(const QString& status)
{
    return status == AttendanceStatus::present || status == AttendanceStatus::late;
}

bool isAttendanceStatus(const QString& status)
{
    return attendanceHasTimes(status) || status == AttendanceStatus::absent || status == AttendanceStatus::leave;
}

QString attendanceStatusAfterCheckIn(const QString& status, int shiftCheckInMinutes, int checkInMinutes)
{
    if (!attendanceHasTimes(status))
        return status;
    // For a shift at 540 (09:00), a check-in at 550 is 10 minutes after and late. One at 530
    // counts as 1,430 minutes after, past the half-day bound, and so is present: early, not almost
    // a day late. Equal times are present whether the distance comes as 0 or as a full day.
    const int after = shiftLengthMinutes(shiftCheckInMinutes, checkInMinutes);
    return after >= 1 && after < kHalfDayMinutes ? QString(AttendanceStatus::late) : QString(AttendanceStatus::present);
}

bool expectedOnShift(const Employee& employee, const QString& shiftId, const QDateTime& day)
{
    const QDate date = hrCalendarDay(day).date();
    // Dates are compared without their times, and both ends are included: someone who joins or
    // leaves on the day itself is expected.
    return !employee.isDeleted && employee.shiftId == shiftId && employee.status == EmployeeStatus::active
        && hrCalendarDay(employee.joiningDate).date() <= date
        && (!employee.leavingDate || hrCalendarDay(*employee.leavingDate).date() >= date);
}

std::vector<Employee> employeesForShift(const std::vector<Employee>& employees, const QString& shiftId, const QDateTime& day,
                                        const QSet<QString>& recordedIds)
{
    std::vector<Employee> kept;
    for (const Employee& employee : employees) {
        // An existing row outweighs the shift rules, so someone who has since left or changed
        // shift stays on the sheet where the attendance was recorded.
        if (recordedIds.contains(employee.id) || expectedOnShift(employee, shiftId, day))
            kept.push_back(employee);
    }
    // The stable sort keeps employees whose lower-cased names are equal in the order they were
    // given.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Employee& a, const Employee& b) { return a.name.toLower() < b.name.toLower(); });
    return kept;
}

AttendanceService::AttendanceService(AppDatabase& db, QString tenantId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_clock(std::move(clock))
{
}

// Stops at the first bad entry by throwing; returning normally means the sheet may be written.
void AttendanceService::validate(const std::vector<AttendanceEntry>& entries) const
{
    for (const AttendanceEntry& entry : entries) {
        if (!isAttendanceStatus(entry.status))
            throw std::invalid_argument("status is not one of present, late, absent, leave: " + entry.status.toStdString());
        if (attendanceHasTimes(entry.status) && !entry.checkInMinutes) {
            // The name is looked up just for the message, so a sheet without this error costs no
            // query. An employee not found is named by id.
            const SqlResult name = m_db.customSelect(
                QStringLiteral("SELECT \"name\" FROM \"employees\" WHERE \"id\" = ? AND \"tenant_id\" = ?"),
                {entry.employeeId, m_tenantId});
            throw AttendanceCheckInRequiredException(entry.employeeId, name.empty() ? entry.employeeId : name.scalar().toText());
        }
        // Times are checked for absent and leave entries as well, although saveDay does not store
        // them.
        checkMinutes(entry.checkInMinutes);
        checkMinutes(entry.checkOutMinutes);
    }
}

int AttendanceService::saveDay(const QDateTime& date, const QString& shiftId, const std::vector<AttendanceEntry>& entries)
{
    validate(entries);
    const QDateTime day = hrCalendarDay(date);
    // Read once, so all rows of one save carry the same time.
    const QDateTime now = hrNow(m_clock);
    m_db.transaction([&] {
        // Pairs each id with whether its row existed before the write. After the upsert that can
        // no longer be told, yet it decides between "update" and "create" below.
        std::vector<std::pair<QString, bool>> written;
        written.reserve(entries.size());
        for (const AttendanceEntry& entry : entries) {
            // The shift is not part of the id, so saving an employee under another shift moves the
            // day's row to it. Two entries for one employee meet in one row: the later one wins
            // and is queued as an update.
            const QString id = attendanceRecordId(entry.employeeId, day.date());
            // Another tenant's row of the same id is not this tenant's to rewrite.
            const auto stored = m_db.attendanceRecords().findByKey(id);
            if (stored && stored->tenantId != m_tenantId)
                throw std::invalid_argument("attendance row of another business: " + id.toStdString());
            const bool times = attendanceHasTimes(entry.status);
            auto values = AttendanceRecordsCompanion::insert(id, m_tenantId, entry.employeeId, shiftId, day, entry.status);
            // A status without times stores null even if the entry carries minutes, so changing a
            // row from late to absent clears its old times.
            values.checkInMinutes = times && entry.checkInMinutes ? std::optional<qint64>(*entry.checkInMinutes) : std::nullopt;
            values.checkOutMinutes = times && entry.checkOutMinutes ? std::optional<qint64>(*entry.checkOutMinutes) : std::nullopt;
            const QString note = entry.note.trimmed();
            values.note = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
            values.updatedAt = now;
            // Set for a new row alone, so that saving again leaves the original creation time in
            // place.
            if (!stored)
                values.createdAt = now;
            m_db.attendanceRecords().insertOnConflictUpdate(values);
            written.emplace_back(id, stored.has_value());
        }
        for (const auto& [id, existed] : written)
            queueHrRow(m_db, m_db.attendanceRecords(), id, m_tenantId, existed ? QStringLiteral("update") : QStringLiteral("create"));
    });
    return static_cast<int>(entries.size());
}

std::shared_ptr<LiveQuery> AttendanceService::watchDay(const QDateTime& date,
                                                       std::function<void(std::vector<AttendanceRecord>)> onResult) const
{
    // The query captures copies of the tenant and date, not this object, so it does not depend on
    // the service staying alive. The date is fixed: the watch stays on that day after midnight.
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {QStringLiteral("attendance_records")}, [tenantId, date](AppDatabase& db) { return rowsOfDay(db, tenantId, date); },
        std::move(onResult));
}

std::vector<AttendanceRecord> AttendanceService::day(const QDateTime& date) const
{
    return rowsOfDay(m_db, m_tenantId, date);
}
