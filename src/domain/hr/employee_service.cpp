/*
 * Validates employee input, stores it for one tenant and queues each create and update for sync.
 * create and update both pass through _validated, which either throws at the first problem or
 * returns the cleaned column values; the caller then adds what differs, such as id, tenant and
 * time. Validation and write share one transaction, so a refusal leaves nothing behind. Reads go
 * through liveEmployees for lists and byId for a single row.
 */
#include "domain/hr/employee_service.h"

#include "domain/hr/hr_records.h"
#include "domain/hr/hr_rules.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const QString kEmployeesTable = QStringLiteral("employees");

// Shared by active() and watchActive(), so both give the same employees in the same order.
std::vector<Employee> liveEmployees(AppDatabase& db, const QString& tenantId)
{
    return db.employees().select(Query{.where = hrLiveRowsWhere(), .args = {tenantId}, .orderBy = QStringLiteral("\"name\" ASC")});
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Trimmed, or none when nothing is left.
std::optional<QString> optionalText(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

std::optional<QDateTime> optionalDay(const std::optional<QDateTime>& moment)
{
    return moment ? std::optional<QDateTime>(hrCalendarDay(*moment)) : std::nullopt;
}

// Spaces and letter case do not make two national ids different.
QString nationalIdKey(const QString& nationalId)
{
    // " AB 12c " and "ab12C" both become "ab12c". Other characters count: "12-3" and "123" stay
    // different.
    return nationalId.trimmed().remove(QLatin1Char(' ')).toLower();
}

bool isEmail(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(text).hasMatch();
}

// The field name travels in the exception so that a form can point at the input concerned. Because
// the function never returns, code after a call to it may rely on the check having passed.
[[noreturn]] void refuseField(const char* field)
{
    throw EmployeeValidationException(QStringLiteral("employeeFieldRequired"), QString::fromLatin1(field));
}

[[noreturn]] void refuse(const char* key)
{
    throw EmployeeValidationException(QString::fromLatin1(key));
}

} // namespace

EmployeeService::EmployeeService(AppDatabase& db, QString tenantId, std::optional<QString> userId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
    , m_clock(std::move(clock))
{
}

std::shared_ptr<LiveQuery> EmployeeService::watchActive(std::function<void(std::vector<Employee>)> onResult) const
{
    // The tenant id is copied into the query, which then does not need this service to stay alive.
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {kEmployeesTable}, [tenantId](AppDatabase& db) { return liveEmployees(db, tenantId); }, std::move(onResult));
}

std::vector<Employee> EmployeeService::active() const
{
    return liveEmployees(m_db, m_tenantId);
}

// An id that belongs to another tenant gives none, just as an unknown one does.
std::optional<Employee> EmployeeService::byId(const QString& id) const
{
    return m_db.employees().selectOne(Query{.where = hrOwnRowWhere(), .args = {id, m_tenantId}});
}

// Checks run in a fixed order and the first failure is the one reported. The result has no id,
// tenant or update time; create and update fill in what they need. Pass exceptId when editing, or
// the employee's own national id would count as a duplicate.
EmployeesCompanion EmployeeService::_validated(const EmployeeInput& in, const std::optional<QString>& exceptId) const
{
    if (isBlank(in.shiftId))
        refuseField("shift");
    if (isBlank(in.departmentId))
        refuseField("department");
    if (isBlank(in.designationId))
        refuseField("designation");
    if (isBlank(in.name))
        refuseField("name");
    if (isBlank(in.email))
        refuseField("email");
    // Trimmed first, because the pattern refuses surrounding blanks that are dropped on storing
    // anyway.
    if (!isEmail(in.email.trimmed()))
        refuse("invalidEmail");
    if (isBlank(in.phone))
        refuseField("phone");
    if (isBlank(in.emergencyContact))
        refuseField("emergencyContact");
    if (in.gender != Gender::male && in.gender != Gender::female)
        refuseField("gender");
    if (!in.dateOfBirth)
        refuseField("dateOfBirth");
    if (isBlank(in.presentAddress))
        refuseField("presentAddress");
    if (isBlank(in.permanentAddress))
        refuseField("permanentAddress");
    static const QStringList maritalStatuses{QStringLiteral("single"), QStringLiteral("married"), QStringLiteral("divorced"),
                                             QStringLiteral("widowed")};
    // Compared exactly as given, so other letter case or surrounding blanks are refused.
    if (!maritalStatuses.contains(in.maritalStatus))
        refuseField("maritalStatus");
    if (isBlank(in.nationalId))
        refuseField("nationalIdNumber");
    if (!in.joiningDate)
        refuseField("joiningDate");
    // Both optionals can be dereferenced because the checks above have thrown for a missing date.
    // Birth must fall before the joining day, while leaving on the joining day itself is allowed.
    const QDateTime birthDay = hrCalendarDay(*in.dateOfBirth);
    const QDateTime joiningDay = hrCalendarDay(*in.joiningDate);
    if (birthDay >= joiningDay)
        refuse("dobAfterJoining");
    const std::optional<QDateTime> leavingDay = optionalDay(in.leavingDate);
    if (leavingDay && *leavingDay < joiningDay)
        refuse("leavingBeforeJoining");
    if (in.status != EmployeeStatus::active && in.status != EmployeeStatus::inactive)
        refuseField("status");
    if (in.payslipType != PayslipType::hourly && in.payslipType != PayslipType::daily && in.payslipType != PayslipType::monthly)
        refuseField("payslipType");
    // NaN passes every comparison below, and an infinite salary would pass them too.
    if (!std::isfinite(in.salary))
        refuseField("salary");
    const bool fixedTax = in.taxType == SalaryTaxType::fixed;
    // The two tax types report different fields, so the message matches the kind of tax entered.
    if (!std::isfinite(in.taxValue))
        refuseField(fixedTax ? "taxFixedAmount" : "taxPercent");
    // Amounts are kept to the cent, and checked as they will be stored.
    const double salary = roundMoney(in.salary);
    // The rounded amount is tested: 0.004 becomes 0 and is refused, where the raw value would have
    // passed as positive.
    if (salary <= 0.0)
        refuse("salaryMustBePositive");
    // Any tax type but "fixed" is stored, and so checked, as a percentage.
    const double taxValue = fixedTax ? roundMoney(in.taxValue) : in.taxValue;
    if (taxValue < 0.0)
        refuse("taxMustNotBeNegative");
    // Both upper limits are inclusive: 100 percent passes, and so does a fixed tax equal to the
    // salary. A fixed amount is compared with the salary after both are rounded, so the stored
    // pair keeps the rule.
    if (!fixedTax && taxValue > 100.0)
        refuse("taxPercentTooHigh");
    if (fixedTax && taxValue > salary)
        refuse("taxAboveSalary");

    const QString nationalId = in.nationalId.trimmed();
    const QString key = nationalIdKey(nationalId);
    // Ids are stored as typed, so SQL equality would miss variants in spacing or case; the keys
    // are compared here, row by row. Deleted employees are left out, which frees their ids for use
    // again.
    const SqlResult others = m_db.customSelect(
        QStringLiteral("SELECT \"id\", \"national_id\" FROM \"employees\" WHERE \"tenant_id\" = ? AND \"is_deleted\" = 0"),
        {m_tenantId});
    for (const auto& row : others.rows) {
        if (exceptId && row[0].toText() == *exceptId)
            continue;
        // A null id becomes an empty key, which matches nothing, since a blank national id was
        // refused above.
        if (nationalIdKey(row[1].isNull() ? QString() : row[1].toText()) == key)
            throw EmployeeValidationException(QStringLiteral("nationalIdExists"), std::nullopt, nationalId);
    }

    EmployeesCompanion values;
    values.name = in.name.trimmed();
    values.email = std::optional<QString>(in.email.trimmed());
    values.phone = std::optional<QString>(in.phone.trimmed());
    values.emergencyContact = std::optional<QString>(in.emergencyContact.trimmed());
    values.gender = in.gender;
    values.dateOfBirth = std::optional<QDateTime>(birthDay);
    values.presentAddress = std::optional<QString>(in.presentAddress.trimmed());
    values.permanentAddress = std::optional<QString>(in.permanentAddress.trimmed());
    // Optional texts left blank are set to null, so an update that empties one clears the stored
    // value.
    values.religion = optionalText(in.religion);
    values.maritalStatus = std::optional<QString>(in.maritalStatus.trimmed());
    values.nationalId = std::optional<QString>(nationalId);
    values.joiningDate = joiningDay;
    values.leavingDate = leavingDay;
    values.status = in.status;
    values.payslipType = in.payslipType;
    values.salary = salary;
    // Stores the same reading of the type that the checks used: whatever is not "fixed" is written
    // as percent, so value and type cannot disagree.
    values.taxType = fixedTax ? QString(SalaryTaxType::fixed) : QString(SalaryTaxType::percent);
    values.taxValue = taxValue;
    values.currencyId = in.currencyId;
    values.shiftId = in.shiftId.trimmed();
    values.departmentId = in.departmentId.trimmed();
    values.designationId = in.designationId.trimmed();
    values.photo = in.photo;
    values.bankAccountHolder = optionalText(in.bankAccountHolder);
    values.bankAccountNumber = optionalText(in.bankAccountNumber);
    values.bankName = optionalText(in.bankName);
    values.bankIdentifierCode = optionalText(in.bankIdentifierCode);
    values.bankLocation = optionalText(in.bankLocation);
    values.taxpayerId = optionalText(in.taxpayerId);
    return values;
}

QString EmployeeService::create(const EmployeeInput& input)
{
    // Made before the transaction so that it can be returned after the commit. A refusal throws
    // past the return, and the id is then never used.
    const QString id = AppDatabase::newId();
    m_db.transaction([&] {
        // Checked inside the write's transaction, so a national id stored meanwhile is seen.
        EmployeesCompanion values = _validated(input);
        values.id = id;
        values.tenantId = m_tenantId;
        // From the service's clock, as every later write sets it.
        values.updatedAt = hrNow(m_clock);
        m_db.employees().insert(values);
        queueHrRow(m_db, m_db.employees(), id, m_tenantId, QStringLiteral("create"));
    });
    return id;
}

void EmployeeService::update(const QString& id, const EmployeeInput& input)
{
    m_db.transaction([&] {
        EmployeesCompanion values = _validated(input, id);
        values.updatedAt = hrNow(m_clock);
        // The update reports how many rows it changed. For an unknown id or another tenant's
        // employee that is zero, and the call ends without an error and without a sync record. The
        // input is validated before this, so bad input throws even then.
        if (m_db.employees().update(values, hrOwnRowWhere(), {id, m_tenantId}) > 0)
            queueHrRow(m_db, m_db.employees(), id, m_tenantId, QStringLiteral("update"));
    });
}

void EmployeeService::remove(const QString& id)
{
    // The row is marked, not erased. The time comes from the service's clock, as for the other
    // writes.
    softDeleteHrRow(m_db, m_db.employees(), id, m_tenantId, hrNow(m_clock));
}
