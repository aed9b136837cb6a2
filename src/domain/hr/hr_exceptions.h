#pragma once

#include "base/domain_input_error.h"

#include <QString>

#include <optional>
#include <vector>

// Refusals of the HR records, each before anything is written. The message is the key's text in
// the user's language; a field, when named, is another key whose text fills "{field}".

// A refusal of one field's value: the key and the field at fault, if one is.
class HrFieldRefusal : public DomainInputError {
public:
    explicit HrFieldRefusal(QString key, std::optional<QString> field = std::nullopt, std::vector<Placeholder> more = {});
    const std::optional<QString>& field() const { return m_field; }

private:
    std::optional<QString> m_field;
};

// An employee record that does not hold; for a taken national id, that id as typed (trimmed),
// which fills "{id}".
class EmployeeValidationException : public HrFieldRefusal {
public:
    explicit EmployeeValidationException(QString key, std::optional<QString> field = std::nullopt,
                                         std::optional<QString> value = std::nullopt);
    const std::optional<QString>& value() const { return m_value; }

private:
    std::optional<QString> m_value;
};

// A leave type or request that does not hold.
class LeaveValidationException : public HrFieldRefusal {
public:
    using HrFieldRefusal::HrFieldRefusal;
};

// The employee already has pending or approved leave on one of the days; the employee's name
// fills "{name}".
class LeaveOverlapException : public DomainInputError {
public:
    LeaveOverlapException(QString employeeId, const QString& employeeName);
    const QString& employeeId() const { return m_employeeId; }

private:
    QString m_employeeId;
};

// Another live leave type has the name (compared trimmed and without case); the name as typed,
// trimmed, fills "{name}".
class DuplicateLeaveTypeException : public DomainInputError {
public:
    explicit DuplicateLeaveTypeException(QString name);
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

// An overtime entry that does not hold.
class OvertimeValidationException : public HrFieldRefusal {
public:
    using HrFieldRefusal::HrFieldRefusal;
};
