/*
 * Holds what the employee form shows as editable text and picks, and turns it into an
 * EmployeeInput. The constructor fills the entries from a stored row, or leaves a new form with
 * just its joining date set, then keeps a snapshot that later tells whether anything changed.
 * Amounts stay as typed text until the tax preview or build() reads them through readAmount(). The
 * preview tolerates unreadable text, while build() answers it with a refusal key.
 */
#include "features/hr/employee_form_state.h"

#include <tuple>

#include "domain/hr/hr_rules.h"
#include "domain/payroll/payroll_rules.h"
#include "features/hr/employees_state.h"

#include <cmath>

namespace {

QString orEmpty(const std::optional<QString>& text)
{
    return text.value_or(QString());
}

} // namespace

// The snapshot must come after fillFrom(), or a freshly opened edit would already count as
// changed. The copy is made while m_opened is still null, so the snapshot holds no snapshot of its
// own.
EmployeeFormState::EmployeeFormState(std::optional<Employee> editing, QDateTime now)
    : joiningDate(std::move(now))
    , m_editing(std::move(editing))
{
    if (m_editing)
        fillFrom(*m_editing);
    m_opened = std::make_shared<const EmployeeFormState>(*this);
}

void EmployeeFormState::fillFrom(const Employee& row)
{
    name = row.name;
    email = orEmpty(row.email);
    phone = orEmpty(row.phone);
    emergencyContact = orEmpty(row.emergencyContact);
    presentAddress = orEmpty(row.presentAddress);
    permanentAddress = orEmpty(row.permanentAddress);
    religion = orEmpty(row.religion);
    nationalId = orEmpty(row.nationalId);
    salaryText = amountText(row.salary);
    // A zero tax value shows as an empty field; readAmount() turns empty text back into 0, so the
    // round trip loses nothing.
    taxValueText = row.taxValue == 0.0 ? QString() : amountText(row.taxValue);
    bankAccountHolder = orEmpty(row.bankAccountHolder);
    bankAccountNumber = orEmpty(row.bankAccountNumber);
    bankName = orEmpty(row.bankName);
    bankIdentifierCode = orEmpty(row.bankIdentifierCode);
    bankLocation = orEmpty(row.bankLocation);
    taxpayerId = orEmpty(row.taxpayerId);
    shiftId = row.shiftId;
    departmentId = row.departmentId;
    designationId = row.designationId;
    gender = row.gender;
    maritalStatus = row.maritalStatus;
    currencyId = row.currencyId;
    photo = row.photo;
    dateOfBirth = row.dateOfBirth;
    leavingDate = row.leavingDate;
    joiningDate = row.joiningDate;
    status = row.status;
    payslipType = row.payslipType;
    taxType = row.taxType;
    // The tick is derived from the two stored addresses. Two empty addresses are equal too, but
    // leave it off.
    sameAsPresent = !presentAddress.isEmpty() && presentAddress == permanentAddress;
    // One filled bank field, or a taxpayer id alone, is enough to open the section.
    for (const QString* bank :
         {&bankAccountHolder, &bankAccountNumber, &bankName, &bankIdentifierCode, &bankLocation, &taxpayerId})
        bankOpen = bankOpen || !bank->isEmpty();
}

namespace {

// Every entry a user types or picks; the open sections and the busy mark are no input.
auto entriesOf(const EmployeeFormState& s)
{
    // An entry left out of this tuple can be edited without holdsUnsavedInput() noticing. The
    // tuple holds references, so it must not outlive the state.
    return std::tie(s.name, s.email, s.phone, s.emergencyContact, s.presentAddress, s.permanentAddress, s.religion, s.nationalId,
                    s.salaryText, s.taxValueText, s.bankAccountHolder, s.bankAccountNumber, s.bankName, s.bankIdentifierCode,
                    s.bankLocation, s.taxpayerId, s.shiftId, s.departmentId, s.designationId, s.gender, s.maritalStatus,
                    s.currencyId, s.photo, s.dateOfBirth, s.leavingDate, s.joiningDate, s.status, s.payslipType, s.taxType,
                    s.sameAsPresent);
}

} // namespace

bool EmployeeFormState::holdsUnsavedInput() const
{
    // Amounts compare as text: changing "1000" to "1,000" counts as a change, and typing the old
    // text back clears it.
    return m_opened && entriesOf(*this) != entriesOf(*m_opened);
}

std::optional<double> EmployeeFormState::readAmount(const QString& text)
{
    QString cleaned = text;
    cleaned.remove(u',');
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Whole amounts print without exponent or decimals, 50000.0 as "50000"; the 1e15 bound also keeps
// the cast within qint64. Others get up to 15 significant digits, such as "1234.5".
QString EmployeeFormState::amountText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

double EmployeeFormState::taxPreview() const
{
    // Unreadable text counts as 0 here, so the preview keeps working during typing.
    return employeeTaxAmount(taxType, readAmount(salaryText).value_or(0.0), readAmount(taxValueText).value_or(0.0));
}

QString EmployeeFormState::taxValueLabelKey() const
{
    return taxType == SalaryTaxType::fixed ? QStringLiteral("taxFixedAmount") : QStringLiteral("taxPercent");
}

QString EmployeeFormState::permanentAddressToSave() const
{
    // The typed permanent address is not overwritten while the tick overrides it.
    return sameAsPresent ? presentAddress : permanentAddress;
}

// Salary is read first, so when both amounts are unreadable only its key is reported. Negative
// numbers are readable and pass into the input.
EmployeeFormState::Built EmployeeFormState::build() const
{
    Built built;
    const std::optional<double> salary = readAmount(salaryText);
    if (!salary) {
        built.refusalKey = QStringLiteral("salaryMustBePositive");
        return built;
    }
    const std::optional<double> taxValue = readAmount(taxValueText);
    if (!taxValue) {
        built.refusalKey = QStringLiteral("taxValueNotANumber");
        return built;
    }
    EmployeeInput in;
    // A pick that was never made goes out as an empty string.
    in.shiftId = orEmpty(shiftId);
    in.departmentId = orEmpty(departmentId);
    in.designationId = orEmpty(designationId);
    in.name = name;
    in.email = email;
    in.phone = phone;
    in.emergencyContact = emergencyContact;
    in.gender = orEmpty(gender);
    in.dateOfBirth = dateOfBirth;
    in.presentAddress = presentAddress;
    in.permanentAddress = permanentAddressToSave();
    in.religion = religion;
    in.maritalStatus = orEmpty(maritalStatus);
    in.nationalId = nationalId;
    in.joiningDate = joiningDate;
    in.leavingDate = leavingDate;
    in.status = status;
    in.payslipType = payslipType;
    in.salary = *salary;
    in.taxType = taxType;
    in.taxValue = *taxValue;
    in.currencyId = currencyId;
    in.photo = photo;
    in.bankAccountHolder = bankAccountHolder;
    in.bankAccountNumber = bankAccountNumber;
    in.bankName = bankName;
    in.bankIdentifierCode = bankIdentifierCode;
    in.bankLocation = bankLocation;
    in.taxpayerId = taxpayerId;
    built.input = std::move(in);
    return built;
}
