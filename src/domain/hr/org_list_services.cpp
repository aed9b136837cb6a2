/*
 * Keeps one tenant's departments, designations and shifts, the lists that employees refer to by
 * id. Departments and designations share one class template, in which small specialisations choose
 * the table and the employee column; shifts have a class of their own because they also carry two
 * times. All three pass their names through uniqueName, which compares them with the rows that
 * liveNamed returns. Creating and editing check, write and queue inside one transaction, in that
 * order, so a refused value stops before the write.
 */
#include "domain/hr/org_list_services.h"

#include "domain/hr/hr_exceptions.h"
#include "domain/hr/hr_records.h"

#include <stdexcept>

namespace {

// 23 * 60 + 59, the highest minute checkMinutes accepts.
constexpr int kLastMinuteOfDay = 1439;

// Serves the lists, the watches and the duplicate check alike, so its filter also decides which
// names are taken. Shifts pass their own order; the others keep the order by name.
template <class Table>
auto liveNamed(const Table& table, const QString& tenantId, const QString& order = QStringLiteral("\"name\" ASC"))
{
    return table.select(Query{.where = hrLiveRowsWhere(), .args = {tenantId}, .orderBy = order});
}

// The trimmed name, refused when blank or when another live row of the tenant carries it in any
// letter case; exceptId is the row being renamed.
template <class Table, class Duplicate>
QString uniqueName(const Table& table, const QString& tenantId, const QString& name, const std::optional<QString>& exceptId)
{
    const QString cleaned = name.trimmed();
    if (cleaned.isEmpty())
        throw HrFieldRefusal(QStringLiteral("nameRequired"), QStringLiteral("name"));
    const QString key = cleaned.toLower();
    // With "Sales" stored, " SALES " gives the key "sales" and is refused as "SALES", the trimmed
    // text as typed. The loop needs only an id and a name on each row, which lets one template
    // serve all three tables.
    for (const auto& other : liveNamed(table, tenantId)) {
        if ((!exceptId || other.id != *exceptId) && other.name.trimmed().toLower() == key)
            throw Duplicate(cleaned);
    }
    return cleaned;
}

// The column is written into the SQL text, as a question mark cannot stand for a column name, so
// it has to be a fixed name from the code and not user input. The id is bound first because its
// question mark comes before the one in hrLiveRowsWhere.
int liveEmployeesWith(AppDatabase& db, const char* column, const QString& id, const QString& tenantId)
{
    return static_cast<int>(db.employees().count(
        Query{.where = QStringLiteral("\"%1\" = ? AND ").arg(QLatin1StringView(column)) + hrLiveRowsWhere(), .args = {id, tenantId}}));
}

// 0 and 1439 pass; -1 and 1440 throw.
void checkMinutes(int minutes)
{
    if (minutes < 0 || minutes > kLastMinuteOfDay)
        throw std::invalid_argument("minutes must be 0–1439: " + std::to_string(minutes));
}

} // namespace

// The base class is initialised before m_name, so the message text reads the name before std::move
// takes it. The designation and shift exceptions rely on the same order.
DuplicateDepartmentException::DuplicateDepartmentException(QString name)
    : DomainInputError(QStringLiteral("departmentNameExists"), {text(QStringLiteral("name"), name)})
    , m_name(std::move(name))
{
}

DuplicateDesignationException::DuplicateDesignationException(QString name)
    : DomainInputError(QStringLiteral("designationNameExists"), {text(QStringLiteral("name"), name)})
    , m_name(std::move(name))
{
}

DuplicateShiftException::DuplicateShiftException(QString name)
    : DomainInputError(QStringLiteral("shiftNameExists"), {text(QStringLiteral("name"), name)})
    , m_name(std::move(name))
{
}

SameShiftTimesException::SameShiftTimesException()
    : DomainInputError(QStringLiteral("shiftTimesSame"))
{
}

// --- Departments and designations ------------------------------------------------------------

namespace {

// Only declared: a table without a specialisation breaks the build instead of silently using a
// wrong table.
template <class Table>
Table& tableOf(AppDatabase& db);
template <>
DepartmentsTable& tableOf<DepartmentsTable>(AppDatabase& db)
{
    return db.departments();
}
template <>
DesignationsTable& tableOf<DesignationsTable>(AppDatabase& db)
{
    return db.designations();
}

// Gives the column of the employees table that holds the id of a row in this list; employeesUsing
// counts by it. A wrong name here would make that count wrong or the query fail.
template <class Table>
const char* employeeColumnOf();
template <>
const char* employeeColumnOf<DepartmentsTable>()
{
    return "department_id";
}
template <>
const char* employeeColumnOf<DesignationsTable>()
{
    return "designation_id";
}

} // namespace

template <class Table, class Duplicate>
HrNameListService<Table, Duplicate>::HrNameListService(AppDatabase& db, QString tenantId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_clock(std::move(clock))
{
}

template <class Table, class Duplicate>
std::shared_ptr<LiveQuery> HrNameListService<Table, Duplicate>::watchActive(std::function<void(std::vector<Row>)> onResult) const
{
    // The tenant id is copied into the query, and the table is fetched from the database handed to
    // it, so nothing in the running watch refers back to this service.
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {tableOf<Table>(m_db).actualTableName()},
        [tenantId](AppDatabase& db) { return liveNamed(tableOf<Table>(db), tenantId); }, std::move(onResult));
}

template <class Table, class Duplicate>
auto HrNameListService<Table, Duplicate>::active() const -> std::vector<Row>
{
    return liveNamed(tableOf<Table>(m_db), m_tenantId);
}

template <class Table, class Duplicate>
QString HrNameListService<Table, Duplicate>::create(const QString& name)
{
    Table& table = tableOf<Table>(m_db);
    const QString id = AppDatabase::newId();
    // Read once, so a new row has the same created and updated time.
    const QDateTime now = hrNow(m_clock);
    m_db.transaction([&] {
        // The name is checked inside the transaction, which keeps another write from taking it
        // between the check and the insert.
        auto values = Table::CompanionType::insert(id, m_tenantId, uniqueName<Table, Duplicate>(table, m_tenantId, name, std::nullopt));
        values.createdAt = now;
        values.updatedAt = now;
        table.insert(values);
        queueHrRow(m_db, table, id, m_tenantId, QStringLiteral("create"));
    });
    return id;
}

template <class Table, class Duplicate>
void HrNameListService<Table, Duplicate>::update(const QString& id, const QString& name)
{
    Table& table = tableOf<Table>(m_db);
    m_db.transaction([&] {
        typename Table::CompanionType change;
        // The row's own id is passed as the exception, so "sales" can be renamed to "Sales". The
        // check runs before the row is looked for, so a taken name throws even for an unknown id.
        change.name = uniqueName<Table, Duplicate>(table, m_tenantId, name, id);
        change.updatedAt = hrNow(m_clock);
        // No matching row means nothing is queued and no error is raised.
        if (table.update(change, hrOwnRowWhere(), {id, m_tenantId}) > 0)
            queueHrRow(m_db, table, id, m_tenantId, QStringLiteral("update"));
    });
}

// Does not look at employeesUsing; asking first is left to the caller.
template <class Table, class Duplicate>
void HrNameListService<Table, Duplicate>::remove(const QString& id)
{
    softDeleteHrRow(m_db, tableOf<Table>(m_db), id, m_tenantId, hrNow(m_clock));
}

template <class Table, class Duplicate>
int HrNameListService<Table, Duplicate>::employeesUsing(const QString& id) const
{
    return liveEmployeesWith(m_db, employeeColumnOf<Table>(), id, m_tenantId);
}

// The member bodies stand in this source file, so other files can use the template only through
// the two instantiations made here. A further list needs its tableOf and employeeColumnOf
// specialisations and a line of its own.
template class HrNameListService<DepartmentsTable, DuplicateDepartmentException>;
template class HrNameListService<DesignationsTable, DuplicateDesignationException>;

// --- Shifts ----------------------------------------------------------------------------------

ShiftService::ShiftService(AppDatabase& db, QString tenantId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_clock(std::move(clock))
{
}

namespace {
// The name settles ties: two shifts that both start at minute 540 are listed by name.
const QString kShiftOrder = QStringLiteral("\"check_in_minutes\" ASC, \"name\" ASC");
}

std::shared_ptr<LiveQuery> ShiftService::watchActive(std::function<void(std::vector<Shift>)> onResult) const
{
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {QStringLiteral("shifts")}, [tenantId](AppDatabase& db) { return liveNamed(db.shifts(), tenantId, kShiftOrder); },
        std::move(onResult));
}

std::vector<Shift> ShiftService::active() const
{
    return liveNamed(m_db.shifts(), m_tenantId, kShiftOrder);
}

// Reads no stored data. A check-out below the check-in is accepted, so 1320 to 360, 22:00 to
// 06:00, passes as a night shift, while 600 to 600 is refused. Minutes are tested for range first,
// so 1500 to 1500 raises the range error and not the one for equal times.
QString ShiftService::_validate(const QString& name, int checkInMinutes, int checkOutMinutes) const
{
    const QString cleaned = name.trimmed();
    if (cleaned.isEmpty())
        throw HrFieldRefusal(QStringLiteral("nameRequired"), QStringLiteral("name"));
    checkMinutes(checkInMinutes);
    checkMinutes(checkOutMinutes);
    if (checkInMinutes == checkOutMinutes)
        throw SameShiftTimesException();
    return cleaned;
}

// Called for its exception alone; the returned name is dropped because create and update already
// hold the trimmed one from _validate.
void ShiftService::assertUnique(const QString& name, const std::optional<QString>& exceptId) const
{
    uniqueName<ShiftsTable, DuplicateShiftException>(m_db.shifts(), m_tenantId, name, exceptId);
}

QString ShiftService::create(const QString& name, int checkInMinutes, int checkOutMinutes)
{
    const QString id = AppDatabase::newId();
    const QDateTime now = hrNow(m_clock);
    m_db.transaction([&] {
        // Runs before assertUnique, so a blank name or bad times are reported ahead of a
        // duplicate, and the shifts are not read for input that fails anyway.
        const QString cleaned = _validate(name, checkInMinutes, checkOutMinutes);
        assertUnique(cleaned, std::nullopt);
        auto values = ShiftsCompanion::insert(id, m_tenantId, cleaned, checkInMinutes, checkOutMinutes);
        values.createdAt = now;
        values.updatedAt = now;
        m_db.shifts().insert(values);
        queueHrRow(m_db, m_db.shifts(), id, m_tenantId, QStringLiteral("create"));
    });
    return id;
}

void ShiftService::update(const QString& id, const QString& name, int checkInMinutes, int checkOutMinutes)
{
    m_db.transaction([&] {
        const QString cleaned = _validate(name, checkInMinutes, checkOutMinutes);
        assertUnique(cleaned, id);
        ShiftsCompanion change;
        change.name = cleaned;
        change.checkInMinutes = checkInMinutes;
        change.checkOutMinutes = checkOutMinutes;
        change.updatedAt = hrNow(m_clock);
        // As with the name lists, an edit that finds no row queues nothing and reports nothing.
        if (m_db.shifts().update(change, hrOwnRowWhere(), {id, m_tenantId}) > 0)
            queueHrRow(m_db, m_db.shifts(), id, m_tenantId, QStringLiteral("update"));
    });
}

void ShiftService::remove(const QString& id)
{
    softDeleteHrRow(m_db, m_db.shifts(), id, m_tenantId, hrNow(m_clock));
}

int ShiftService::employeesUsing(const QString& id) const
{
    return liveEmployeesWith(m_db, "shift_id", id, m_tenantId);
}
