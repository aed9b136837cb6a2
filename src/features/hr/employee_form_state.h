#pragma once

#include "database/schema_hr.h"
#include "domain/hr/employee_service.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// A lookup picker's rows: the live ones, and the current pick even when it was deleted since,
// in the list's order.
template <typename Row>
QList<Row> hrOfferedRows(const QList<Row>& rows, const std::optional<QString>& pick)
{
    QList<Row> offered;
    for (const Row& row : rows)
        if (!row.isDeleted || (pick && row.id == *pick))
            offered.append(row);
    return offered;
}

// The employee form without widgets: every entry as the user left it, the figures read from
// their texts, the tax preview and the input handed to EmployeeService.
class EmployeeFormState {
public:
    EmployeeFormState(std::optional<Employee> editing, QDateTime now);

    const std::optional<Employee>& editing() const { return m_editing; }
    bool isEditing() const { return m_editing.has_value(); }

    // A figure as typed: every "," dropped, trimmed; empty reads 0. None for a text that is not
    // a finite number.
    static std::optional<double> readAmount(const QString& text);
    // 25000 for a whole figure, else its shortest decimal text (2500.5).
    static QString amountText(double value);

    // The tax the figures give as they read now (0 while one does not read).
    double taxPreview() const;
    // The tax value's label: "taxFixedAmount" for a fixed tax, else "taxPercent".
    QString taxValueLabelKey() const;
    // The permanent address as saved: the present one while "same as present" is on.
    QString permanentAddressToSave() const;

    // The input for the service, or the key of the refusal of a figure that is not a number
    // ("salaryMustBePositive", "taxValueNotANumber"): such a text never reaches the service.
    struct Built {
        std::optional<EmployeeInput> input;
        std::optional<QString> refusalKey;
    };
    Built build() const;
    // Whether an entry differs from the form as it opened: leaving or closing asks first.
    bool holdsUnsavedInput() const;

    // The entries.
    QString name, email, phone, emergencyContact, presentAddress, permanentAddress, religion, nationalId;
    QString salaryText, taxValueText;
    QString bankAccountHolder, bankAccountNumber, bankName, bankIdentifierCode, bankLocation, taxpayerId;
    std::optional<QString> shiftId, departmentId, designationId, gender, maritalStatus, currencyId, photo;
    std::optional<QDateTime> dateOfBirth, leavingDate;
    QDateTime joiningDate;
    QString status = QStringLiteral("active");
    QString payslipType = QStringLiteral("monthly");
    QString taxType = QStringLiteral("percent");
    bool sameAsPresent = false;
    bool bankOpen = false;
    bool saving = false;

private:
    void fillFrom(const Employee& row);

    std::optional<Employee> m_editing;
    // The entries as the form opened.
    std::shared_ptr<const EmployeeFormState> m_opened;
};
