/*
 * Keeps one tenant's leave types and leave requests: it lists them, checks new values and writes
 * them. The plain lists and the live watches run the same two queries, so both show the same rows
 * in the same order. Creating or editing first checks the input inside a transaction, then writes
 * the row, then queues it with queueHrRow. A failed check throws before the write is reached,
 * while an edit that matches no row ends quietly with nothing queued. Deletes go through
 * softDeleteHrRow, and the times passed on with writes come from hrNow and the service's clock.
 */
#include "domain/hr/leave_service.h"

#include "domain/hr/hr_records.h"
#include "domain/hr/hr_rules.h"

#include <stdexcept>

namespace {

const QString kLeaveTypesTable = QStringLiteral("leave_types");
const QString kLeaveRequestsTable = QStringLiteral("leave_requests");
// Inclusive: checkedType accepts 0 and 366 and refuses -1 and 367.
constexpr int kMostDefaultDays = 366;

// Serves types(), watchTypes and the duplicate check in checkedType, so changing its filter also
// changes which names count as taken.
std::vector<LeaveType> liveTypes(AppDatabase& db, const QString& tenantId)
{
    return db.leaveTypes().select(Query{.where = hrLiveRowsWhere(), .args = {tenantId}, .orderBy = QStringLiteral("\"name\" ASC")});
}

std::vector<LeaveRequest> liveRequests(AppDatabase& db, const QString& tenantId)
{
    return db.leaveRequests().select(
        Query{.where = hrLiveRowsWhere(), .args = {tenantId}, .orderBy = QStringLiteral("\"from_date\" DESC")});
}

// Text of spaces alone becomes nullopt, and " flu " becomes "flu", so a blank note or description
// is never stored as an empty string.
std::optional<QString> optionalText(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The match is exact, letter case included. A new status has to be added here, or both
// _validateRequest and setStatus refuse it.
bool isLeaveStatus(const QString& status)
{
    return status == LeaveRequestStatus::pending || status == LeaveRequestStatus::approved
        || status == LeaveRequestStatus::rejected;
}

// [[noreturn]] matters to _validateRequest, which dereferences its optional dates after these
// calls without testing them again. The message key is the same for each refusal; only the field
// differs.
[[noreturn]] void refuseField(const char* field)
{
    throw LeaveValidationException(QStringLiteral("employeeFieldRequired"), QString::fromLatin1(field));
}

} // namespace

// The database is held by reference and has to outlive the service.
LeaveService::LeaveService(AppDatabase& db, QString tenantId, std::optional<QString> userId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
    , m_clock(std::move(clock))
{
}

std::shared_ptr<LiveQuery> LeaveService::watchTypes(std::function<void(std::vector<LeaveType>)> onResult) const
{
    // The query captures a copy of the tenant id instead of this, so a running watch does not
    // depend on the service object still existing.
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {kLeaveTypesTable}, [tenantId](AppDatabase& db) { return liveTypes(db, tenantId); }, std::move(onResult));
}

std::vector<LeaveType> LeaveService::types() const
{
    return liveTypes(m_db, m_tenantId);
}

std::shared_ptr<LiveQuery> LeaveService::watchRequests(std::function<void(std::vector<LeaveRequest>)> onResult) const
{
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {kLeaveRequestsTable}, [tenantId](AppDatabase& db) { return liveRequests(db, tenantId); }, std::move(onResult));
}

std::vector<LeaveRequest> LeaveService::requests() const
{
    return liveRequests(m_db, m_tenantId);
}

std::optional<LeaveType> LeaveService::typeById(const QString& id) const
{
    return m_db.leaveTypes().selectOne(Query{.where = hrOwnRowWhere(), .args = {id, m_tenantId}});
}

std::optional<LeaveRequest> LeaveService::requestById(const QString& id) const
{
    return m_db.leaveRequests().selectOne(Query{.where = hrOwnRowWhere(), .args = {id, m_tenantId}});
}

// Gives the trimmed name in the letter case it was typed, while the comparison uses lower-cased
// copies. With "annual" stored, " Annual " is cut to "Annual", its key "annual" matches, and the
// exception carries "Annual". The names are compared in memory, so QString's case rules decide,
// not the database's.
QString LeaveService::checkedType(const QString& name, int defaultDays, const std::optional<QString>& exceptId) const
{
    const QString cleaned = name.trimmed();
    if (cleaned.isEmpty())
        throw LeaveValidationException(QStringLiteral("nameRequired"), QStringLiteral("name"));
    if (defaultDays < 0 || defaultDays > kMostDefaultDays)
        throw LeaveValidationException(QStringLiteral("leaveDefaultDaysRange"), QStringLiteral("leaveDefaultDays"));
    const QString key = cleaned.toLower();
    for (const LeaveType& other : liveTypes(m_db, m_tenantId)) {
        // Without exceptId, saving a type under its unchanged name, or with just its letter case
        // altered, would clash with itself.
        if ((!exceptId || other.id != *exceptId) && other.name.trimmed().toLower() == key)
            throw DuplicateLeaveTypeException(cleaned);
    }
    return cleaned;
}

QString LeaveService::createType(const QString& name, int defaultDays, const QString& description, bool isPaid)
{
    // Made outside the transaction, so the same id serves the row, its queue entry and the return
    // value.
    const QString id = AppDatabase::newId();
    m_db.transaction([&] {
        // The name is checked inside the transaction that inserts it, so the check and the insert
        // act on the same state of the table.
        auto values = LeaveTypesCompanion::insert(id, m_tenantId, checkedType(name, defaultDays, std::nullopt));
        values.defaultDays = defaultDays;
        values.description = optionalText(description);
        values.isPaid = isPaid;
        values.updatedAt = hrNow(m_clock);
        m_db.leaveTypes().insert(values);
        // Queued after the insert and in the same transaction, so that a row and its queue entry
        // are kept or dropped together.
        queueHrRow(m_db, m_db.leaveTypes(), id, m_tenantId, QStringLiteral("create"));
    });
    return id;
}

// The name and days are checked before the row is looked for, so a bad name throws even when the
// id matches nothing.
void LeaveService::updateType(const QString& id, const QString& name, int defaultDays, const QString& description, bool isPaid)
{
    m_db.transaction([&] {
        LeaveTypesCompanion values;
        values.name = checkedType(name, defaultDays, id);
        values.defaultDays = defaultDays;
        values.description = optionalText(description);
        values.isPaid = isPaid;
        values.updatedAt = hrNow(m_clock);
        // An id that is unknown or belongs to another tenant updates no row. Nothing is queued
        // then, and the caller gets no error.
        if (m_db.leaveTypes().update(values, hrOwnRowWhere(), {id, m_tenantId}) > 0)
            queueHrRow(m_db, m_db.leaveTypes(), id, m_tenantId, QStringLiteral("update"));
    });
}

void LeaveService::deleteType(const QString& id)
{
    softDeleteHrRow(m_db, m_db.leaveTypes(), id, m_tenantId, hrNow(m_clock));
}

// Throws when another request of the employee that is neither deleted nor rejected shares a day
// with the given range, and returns quietly otherwise. Both days must already be cut to midnight,
// as the callers do with hrCalendarDay, because the first one is compared as it stands.
void LeaveService::refuseOverlap(const QString& employeeId, const QDateTime& firstDay, const QDateTime& lastDay,
                                 const std::optional<QString>& exceptId) const
{
    // Stored days are compared by their date: a request clashes when it starts before the day after
    // the new last day and ends at or after the new first day's midnight; both ends count.
    const QDateTime dayAfterLast(lastDay.date().addDays(1), QTime(0, 0));
    // With 10 to 12 March stored, a new request for 12 to 14 March clashes: the 10th is before the
    // 15th and the 12th is not before the 12th. One for 13 to 14 March passes, since the stored
    // last day, the 12th, is before the 13th. The arguments have to follow the order of the
    // question marks.
    const SqlResult clash = m_db.customSelect(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"leave_requests\" WHERE \"tenant_id\" = ? AND \"employee_id\" = ? "
                       "AND \"is_deleted\" = 0 AND \"status\" <> 'rejected' AND \"id\" <> ? AND \"from_date\" < ? "
                       "AND \"to_date\" >= ?)"),
        {m_tenantId, employeeId, exceptId.value_or(QString()), toSql(dayAfterLast), toSql(firstDay)});
    if (clash.scalar().toInt() == 0)
        return;
    // Read only once a clash is certain, to name the employee in the exception. The employee's own
    // deleted mark is not asked about, and the id stands in when no row is found.
    const SqlResult name = m_db.customSelect(
        QStringLiteral("SELECT \"name\" FROM \"employees\" WHERE \"id\" = ? AND \"tenant_id\" = ?"), {employeeId, m_tenantId});
    throw LeaveOverlapException(employeeId, name.empty() ? employeeId : name.scalar().toText());
}

// The field checks come first because the later steps rely on them: the dates are dereferenced
// below, and the overlap query, the one step that reads the database, needs a valid range. The two
// ids are checked only for not being blank.
std::pair<QDateTime, QDateTime> LeaveService::_validateRequest(const QString& employeeId, const QString& leaveTypeId,
                                                               const std::optional<QDateTime>& fromDate,
                                                               const std::optional<QDateTime>& toDate, const QString& status,
                                                               const std::optional<QString>& exceptId) const
{
    if (employeeId.trimmed().isEmpty())
        refuseField("attendanceEmployee");
    if (leaveTypeId.trimmed().isEmpty())
        refuseField("leaveType");
    if (!fromDate)
        refuseField("leaveFrom");
    if (!toDate)
        refuseField("leaveTo");
    if (!isLeaveStatus(status))
        refuseField("status");
    // The time of day is dropped before the comparison. From 5 May 17:00 to 5 May 09:00 is
    // therefore accepted as a single-day request instead of being refused as reversed.
    const QDateTime firstDay = hrCalendarDay(*fromDate);
    const QDateTime lastDay = hrCalendarDay(*toDate);
    if (lastDay < firstDay)
        throw LeaveValidationException(QStringLiteral("leaveToBeforeFrom"));
    // A request saved as rejected blocks nothing and is blocked by nothing.
    if (status != LeaveRequestStatus::rejected)
        refuseOverlap(employeeId, firstDay, lastDay, exceptId);
    return {firstDay, lastDay};
}

QString LeaveService::createRequest(const QString& employeeId, const QString& leaveTypeId, const std::optional<QDateTime>& fromDate,
                                    const std::optional<QDateTime>& toDate, const QString& status, const QString& note)
{
    const QString id = AppDatabase::newId();
    m_db.transaction([&] {
        // Checked inside the write's transaction, so a request stored meanwhile is seen.
        const auto [firstDay, lastDay] = _validateRequest(employeeId, leaveTypeId, fromDate, toDate, status);
        // The day count is worked out from the same two midnights that are stored, so it cannot
        // disagree with the dates; callers have no way to pass their own.
        LeaveRequestsCompanion values = LeaveRequestsCompanion::insert(id, m_tenantId, employeeId, leaveTypeId, firstDay, lastDay,
                                                                       leaveDaysBetween(firstDay, lastDay));
        values.status = status;
        values.note = optionalText(note);
        values.updatedAt = hrNow(m_clock);
        m_db.leaveRequests().insert(values);
        queueHrRow(m_db, m_db.leaveRequests(), id, m_tenantId, QStringLiteral("create"));
    });
    return id;
}

void LeaveService::updateRequest(const QString& id, const QString& employeeId, const QString& leaveTypeId,
                                 const std::optional<QDateTime>& fromDate, const std::optional<QDateTime>& toDate,
                                 const QString& status, const QString& note)
{
    m_db.transaction([&] {
        // Passing the id leaves the request's stored dates out of the overlap check; otherwise
        // shortening 10 to 12 March to 10 to 11 March would clash with itself.
        const auto [firstDay, lastDay] = _validateRequest(employeeId, leaveTypeId, fromDate, toDate, status, id);
        LeaveRequestsCompanion values;
        values.employeeId = employeeId;
        values.leaveTypeId = leaveTypeId;
        values.fromDate = firstDay;
        values.toDate = lastDay;
        // Recomputed on each edit, since the count of the former dates would be wrong for the new
        // ones.
        values.days = static_cast<qint64>(leaveDaysBetween(firstDay, lastDay));
        values.status = status;
        values.note = optionalText(note);
        values.updatedAt = hrNow(m_clock);
        if (m_db.leaveRequests().update(values, hrOwnRowWhere(), {id, m_tenantId}) > 0)
            queueHrRow(m_db, m_db.leaveRequests(), id, m_tenantId, QStringLiteral("update"));
    });
}

// Changes the status alone, without running _validateRequest. An unknown status is raised before
// the transaction starts, while an id that finds no request ends quietly.
void LeaveService::setStatus(const QString& id, const QString& status)
{
    if (!isLeaveStatus(status))
        throw std::invalid_argument("status: not a leave status: " + status.toStdString());
    m_db.transaction([&] {
        // Callers give just an id and a status, so the employee and the days for the overlap check
        // come from the stored request. Reading it inside the transaction keeps that check and the
        // update on the same data.
        const auto request = requestById(id);
        if (!request)
            return;
        // Approving makes the days count: they may not be counted twice.
        if (status == LeaveRequestStatus::approved)
            refuseOverlap(request->employeeId, hrCalendarDay(request->fromDate), hrCalendarDay(request->toDate), id);
        LeaveRequestsCompanion values;
        values.status = status;
        values.updatedAt = hrNow(m_clock);
        // The update count is not tested here, because the row was found earlier in this same
        // transaction.
        m_db.leaveRequests().update(values, hrOwnRowWhere(), {id, m_tenantId});
        queueHrRow(m_db, m_db.leaveRequests(), id, m_tenantId, QStringLiteral("update"));
    });
}

void LeaveService::deleteRequest(const QString& id)
{
    softDeleteHrRow(m_db, m_db.leaveRequests(), id, m_tenantId, hrNow(m_clock));
}
