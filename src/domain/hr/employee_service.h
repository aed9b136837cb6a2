#pragma once

#include "database/schema_hr.h"
#include "domain/hr/hr_exceptions.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;

// What the employee form hands over: the controls' values as they stand, untrimmed.
struct EmployeeInput {
    QString shiftId;
    QString departmentId;
    QString designationId;
    QString name;
    QString email;
    QString phone;
    QString emergencyContact;
    QString gender;
    std::optional<QDateTime> dateOfBirth;
    QString presentAddress;
    QString permanentAddress;
    QString religion;
    QString maritalStatus;
    QString nationalId;
    std::optional<QDateTime> joiningDate;
    std::optional<QDateTime> leavingDate;
    QString status = QStringLiteral("active");
    QString payslipType;
    double salary = 0.0;
    QString taxType;
    double taxValue = 0.0;
    std::optional<QString> currencyId;
    std::optional<QString> photo;
    QString bankAccountHolder;
    QString bankAccountNumber;
    QString bankName;
    QString bankIdentifierCode;
    QString bankLocation;
    QString taxpayerId;
};

// The tenant's employee records: the one writer of the employees table. Each create, update and
// delete writes the row, its outbox record and its audit entry in one transaction; the caller
// asks for the push.
class EmployeeService {
public:
    using Clock = std::function<QDateTime()>;
    EmployeeService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt, Clock clock = {});

    // The tenant's employees that are not deleted (inactive ones too), by name.
    std::shared_ptr<LiveQuery> watchActive(std::function<void(std::vector<Employee>)> onResult) const;
    std::vector<Employee> active() const;
    QString create(const EmployeeInput& input);
    // An id that is not the tenant's employee changes nothing.
    void update(const QString& id, const EmployeeInput& input);
    // Soft: the row stays, marked deleted, and travels as an update.
    void remove(const QString& id);
    std::optional<Employee> byId(const QString& id) const;

    // Checks the fields in their fixed order, the first failure raised, and gives the row's
    // values (no id, tenant, deletion or times). exceptId: the employee being edited.
    EmployeesCompanion _validated(const EmployeeInput& input, const std::optional<QString>& exceptId = std::nullopt) const;

    const std::optional<QString>& userId() const { return m_userId; }

private:
    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
    Clock m_clock;
};
