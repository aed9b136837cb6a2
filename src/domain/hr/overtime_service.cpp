/*
 * Keeps one tenant's overtime entries, each either hours at a rate or a fixed amount. Creating and
 * editing both go through rowValues, which calls _validate and builds the stored values before a
 * transaction is opened; this works because the checks read nothing from the database. The
 * transaction then holds just the write and its queue entry. The list and the live watch share one
 * query.
 */
#include "domain/hr/overtime_service.h"

#include "domain/hr/hr_records.h"
#include "domain/hr/hr_rules.h"

#include <cmath>

namespace {

const QString kOvertimeTable = QStringLiteral("overtime_entries");
// Inclusive: 24 hours pass, 24.5 are refused.
constexpr double kMostHoursADay = 24.0;

std::vector<OvertimeEntry> liveEntries(AppDatabase& db, const QString& tenantId)
{
    return db.overtimeEntries().select(Query{.where = hrLiveRowsWhere(), .args = {tenantId}, .orderBy = QStringLiteral("\"date\" DESC")});
}

// [[noreturn]] lets _validate dereference the date after its check. Without a field the exception
// carries nullopt, as it does for the refusals of hours, rate and amount.
[[noreturn]] void refuse(const char* key, const char* field = nullptr)
{
    throw OvertimeValidationException(QString::fromLatin1(key),
                                      field ? std::optional<QString>(QString::fromLatin1(field)) : std::nullopt);
}

} // namespace

OvertimeService::OvertimeService(AppDatabase& db, QString tenantId, std::optional<QString> userId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
    , m_clock(std::move(clock))
{
}

std::shared_ptr<LiveQuery> OvertimeService::watchAll(std::function<void(std::vector<OvertimeEntry>)> onResult) const
{
    // Copied so that the running query does not reach back into this service.
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {kOvertimeTable}, [tenantId](AppDatabase& db) { return liveEntries(db, tenantId); }, std::move(onResult));
}

std::vector<OvertimeEntry> OvertimeService::entries() const
{
    return liveEntries(m_db, m_tenantId);
}

std::optional<OvertimeEntry> OvertimeService::byId(const QString& id) const
{
    return m_db.overtimeEntries().selectOne(Query{.where = hrOwnRowWhere(), .args = {id, m_tenantId}});
}

// Static and free of database access, so it can be called without a service. In hourly mode the
// amount passed in is not checked, and in fixed mode the hours and rate are not.
CheckedOvertime OvertimeService::_validate(const QString& employeeId, const std::optional<QDateTime>& date, const QString& mode,
                                           double hours, double rate, double amount)
{
    if (employeeId.trimmed().isEmpty())
        refuse("employeeFieldRequired", "attendanceEmployee");
    if (!date)
        refuse("employeeFieldRequired", "overtimeDate");
    if (mode != OvertimeMode::hourly && mode != OvertimeMode::fixed)
        refuse("employeeFieldRequired", "overtimeMode");
    // Only the numbers the mode uses are looked at; NaN would pass every comparison.
    if (mode == OvertimeMode::hourly) {
        // Infinite hours are caught here and reported as missing, not as too many.
        if (!std::isfinite(hours) || hours <= 0.0)
            refuse("overtimeHoursRequired");
        if (hours > kMostHoursADay)
            refuse("overtimeHoursTooMany");
        if (!std::isfinite(rate) || rate <= 0.0)
            refuse("overtimeRateRequired");
    } else if (!std::isfinite(amount) || amount <= 0.0) {
        refuse("overtimeAmountRequired");
    }
    // The amount that gets stored is this result, not the caller's figure taken directly, and the
    // day has lost its time of day.
    return {overtimeAmountOf(mode, hours, rate, amount), hrCalendarDay(*date)};
}

// Fills all that create and update have in common. The id and tenant are left out: create adds
// them, and update uses them only to find the row, so an edit cannot move an entry to another
// tenant.
OvertimeEntriesCompanion OvertimeService::rowValues(const QString& employeeId, const std::optional<QDateTime>& date,
                                                    const QString& mode, double hours, double rate, double amount,
                                                    const QString& description) const
{
    const CheckedOvertime checked = _validate(employeeId, date, mode, hours, rate, amount);
    const bool fixed = mode == OvertimeMode::fixed;
    const QString note = description.trimmed();
    OvertimeEntriesCompanion values;
    values.employeeId = employeeId;
    values.date = checked.day;
    values.mode = mode;
    // A fixed entry given 3 hours, a rate of 100 and an amount of 250 is stored with 0 hours and
    // rate 0. _validate has not looked at those two numbers in this mode, so a NaN among them
    // would otherwise reach the row.
    values.hours = fixed ? 0.0 : hours;
    values.rate = fixed ? 0.0 : rate;
    values.amount = checked.amount;
    values.description = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
    values.updatedAt = hrNow(m_clock);
    return values;
}

QString OvertimeService::create(const QString& employeeId, const std::optional<QDateTime>& date, const QString& mode, double hours,
                                double rate, double amount, const QString& description)
{
    // Throws on bad input before an id is made or a transaction begun.
    OvertimeEntriesCompanion values = rowValues(employeeId, date, mode, hours, rate, amount, description);
    const QString id = AppDatabase::newId();
    values.id = id;
    values.tenantId = m_tenantId;
    m_db.transaction([&] {
        m_db.overtimeEntries().insert(values);
        queueHrRow(m_db, m_db.overtimeEntries(), id, m_tenantId, QStringLiteral("create"));
    });
    return id;
}

void OvertimeService::update(const QString& id, const QString& employeeId, const std::optional<QDateTime>& date,
                             const QString& mode, double hours, double rate, double amount, const QString& description)
{
    const OvertimeEntriesCompanion values = rowValues(employeeId, date, mode, hours, rate, amount, description);
    m_db.transaction([&] {
        // Queued only when a row was changed; an unknown id, or one of another tenant, passes
        // without an error.
        if (m_db.overtimeEntries().update(values, hrOwnRowWhere(), {id, m_tenantId}) > 0)
            queueHrRow(m_db, m_db.overtimeEntries(), id, m_tenantId, QStringLiteral("update"));
    });
}

void OvertimeService::remove(const QString& id)
{
    softDeleteHrRow(m_db, m_db.overtimeEntries(), id, m_tenantId, hrNow(m_clock));
}
