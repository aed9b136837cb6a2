/*
 * Builds each refusal's placeholder list and hands it with the message key to DomainInputError.
 * The classes keep their own copy of the field, value, name or id, so a caller can read it without
 * parsing the message.
 */
#include "domain/hr/hr_exceptions.h"

namespace {

// The field goes in as a keyed placeholder, ahead of the others; without a field the list stays as
// given.
std::vector<DomainInputError::Placeholder> withField(const std::optional<QString>& field,
                                                     std::vector<DomainInputError::Placeholder> more)
{
    if (field)
        more.insert(more.begin(), DomainInputError::keyed(QStringLiteral("field"), *field));
    return more;
}

} // namespace

HrFieldRefusal::HrFieldRefusal(QString key, std::optional<QString> field, std::vector<Placeholder> more)
    : DomainInputError(std::move(key), withField(field, std::move(more)))
    , m_field(std::move(field))
{
}

// The base is built before m_value, so value is still whole when its text is copied into "{id}"
// and is moved from only afterwards.
EmployeeValidationException::EmployeeValidationException(QString key, std::optional<QString> field, std::optional<QString> value)
    : HrFieldRefusal(std::move(key), std::move(field),
                     value ? std::vector<Placeholder>{text(QStringLiteral("id"), *value)} : std::vector<Placeholder>{})
    , m_value(std::move(value))
{
}

LeaveOverlapException::LeaveOverlapException(QString employeeId, const QString& employeeName)
    : DomainInputError(QStringLiteral("leaveOverlaps"), {text(QStringLiteral("name"), employeeName)})
    , m_employeeId(std::move(employeeId))
{
}

DuplicateLeaveTypeException::DuplicateLeaveTypeException(QString name)
    : DomainInputError(QStringLiteral("leaveTypeNameExists"), {text(QStringLiteral("name"), name)})
    , m_name(std::move(name))
{
}
