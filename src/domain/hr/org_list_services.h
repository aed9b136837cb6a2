#pragma once

#include "base/domain_input_error.h"
#include "database/schema_hr.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;

// Another live department has the name (compared trimmed and without case); the trimmed name fills
// "{name}".
class DuplicateDepartmentException : public DomainInputError {
public:
    explicit DuplicateDepartmentException(QString name);
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

class DuplicateDesignationException : public DomainInputError {
public:
    explicit DuplicateDesignationException(QString name);
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

// Another live shift has the name; the trimmed name fills "{name}".
class DuplicateShiftException : public DomainInputError {
public:
    explicit DuplicateShiftException(QString name);
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

// A shift whose check-in and check-out are the same minute has no length.
class SameShiftTimesException : public DomainInputError {
public:
    SameShiftTimesException();
};

// A flat list of names that employees point to (departments, designations). Every write is one
// transaction holding the row, its outbox record and its audit entry; the caller asks for the push.
template <class Table, class Duplicate>
class HrNameListService {
public:
    using Row = typename Table::RowType;
    using Clock = std::function<QDateTime()>;
    HrNameListService(AppDatabase& db, QString tenantId, Clock clock = {});

    // Live rows by name in the engine's plain text order.
    std::shared_ptr<LiveQuery> watchActive(std::function<void(std::vector<Row>)> onResult) const;
    std::vector<Row> active() const;
    QString create(const QString& name);
    void update(const QString& id, const QString& name);
    // Soft; employees keep the id.
    void remove(const QString& id);
    // Live employees that carry the id, for the delete's confirmation.
    int employeesUsing(const QString& id) const;

private:
    AppDatabase& m_db;
    QString m_tenantId;
    Clock m_clock;
};

using DepartmentService = HrNameListService<DepartmentsTable, DuplicateDepartmentException>;
// The twin of the departments for job titles.
using DesignationService = HrNameListService<DesignationsTable, DuplicateDesignationException>;

// The tenant's shifts; a check-out before the check-in ends on the next day.
class ShiftService {
public:
    using Clock = std::function<QDateTime()>;
    ShiftService(AppDatabase& db, QString tenantId, Clock clock = {});

    // Live shifts by check-in, then name.
    std::shared_ptr<LiveQuery> watchActive(std::function<void(std::vector<Shift>)> onResult) const;
    std::vector<Shift> active() const;
    QString create(const QString& name, int checkInMinutes, int checkOutMinutes);
    void update(const QString& id, const QString& name, int checkInMinutes, int checkOutMinutes);
    void remove(const QString& id);
    int employeesUsing(const QString& id) const;

    // The checks in their order, the first failure raised; gives the trimmed name. Minutes outside
    // 0–1439 are a caller's fault (std::invalid_argument): the time picker gives none.
    QString _validate(const QString& name, int checkInMinutes, int checkOutMinutes) const;

private:
    void assertUnique(const QString& name, const std::optional<QString>& exceptId) const;

    AppDatabase& m_db;
    QString m_tenantId;
    Clock m_clock;
};
