#pragma once

#include "database/schema_accounting.h"
#include "database/schema_hr.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The payslip page without widgets: what the live queries delivered, the three fields the user
// corrects (filled once from the payslip, then only by Recalculate), the notes and net line they
// show, the buttons and the ledger of the employee's payslips, each row in its own currency.
class PayrollDetailState {
public:
    using Translate = std::function<QString(const QString& key)>;

    // The payslip by id as the live query gives it; none once it is gone.
    void setPayslip(std::optional<PayrollRecord> payslip);
    bool payslipDelivered() const { return m_payslipDelivered; }
    const std::optional<PayrollRecord>& payslip() const { return m_payslip; }
    // "noResults" in place of the body.
    bool showsNoResults() const { return m_payslipDelivered && !m_payslip; }

    void setEmployee(std::optional<Employee> employee) { m_employee = std::move(employee); }
    const std::optional<Employee>& employee() const { return m_employee; }
    void setLedger(std::vector<PayrollRecord> payslips) { m_ledger = std::move(payslips); }
    const std::vector<PayrollRecord>& ledger() const { return m_ledger; }
    void setNames(std::vector<Department> departments, std::vector<Designation> designations);
    void setCurrencies(std::vector<Currency> currencies);
    // Every account, deleted ones too: a payslip paid from one since deleted still names it.
    void setAccounts(std::vector<Account> accounts) { m_accounts = std::move(accounts); }
    void setCanEdit(bool can) { m_canEdit = can; }

    // The fields as typed.
    QString earningsText;
    QString deductionsText;
    QString narration;
    bool filled() const { return m_filled; }
    // Letters read as none; "1,250.50" as 1250.5.
    std::optional<double> earnings() const;
    std::optional<double> deductions() const;
    // "payrollAmountInvalid" while a field is not a number; Save refuses it and writes nothing.
    std::optional<QString> saveRefusal() const;
    // After Recalculate: basic + the new overtime, and the new stored deductions.
    void applyRecalculated(const PayrollRecord& stored);

    // The code of a payslip's own currency: "?" for a removed one, the base's for none.
    QString currencyCode(const std::optional<QString>& currencyId) const;
    QString departmentName() const;
    QString designationName() const;
    // "Net Salary 1,250.00 AFN" from the fields, what cannot be read counting as 0.
    QString netLine(const Translate& tr) const;
    // The overtime, unpaid-leave and tax notes, each only when it applies.
    QStringList notes(const Translate& tr) const;
    // "Paid on: dd/MM/yyyy", with "  ·  Paid from: name" while that account row exists; empty
    // without a paid date.
    QString paidLine(const Translate& tr) const;

    struct Buttons {
        bool editShown = false; // Recalculate, pay or unpay, and Save
        bool recalculateEnabled = false;
        bool printLedgerEnabled = false;
        QString toggleKey;
        bool toggleEnabled = false;
        bool saveEnabled = false;
    };
    Buttons buttons() const;

    // One action at a time of each kind: a second press while it runs is refused.
    enum class Action { save, recalculate, toggle };
    bool begin(Action action);
    void end(Action action);
    bool running(Action action) const;

    struct LedgerRow {
        QString period;
        QString basic;
        QString earnings;
        QString deductions;
        QString net; // with its own payslip's currency code
        bool paid = false;
    };
    std::vector<LedgerRow> ledgerRows(bool rightToLeft, const Translate& tr) const;

private:
    std::optional<PayrollRecord> m_payslip;
    bool m_payslipDelivered = false;
    bool m_filled = false;
    std::optional<Employee> m_employee;
    std::vector<PayrollRecord> m_ledger;
    std::vector<Department> m_departments;
    std::vector<Designation> m_designations;
    std::vector<Currency> m_currencies;
    QHash<QString, Currency> m_currencyById;
    std::vector<Account> m_accounts;
    bool m_canEdit = false;
    bool m_saving = false;
    bool m_recalculating = false;
    bool m_toggling = false;
};
