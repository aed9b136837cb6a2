#pragma once

#include "features/hr/hr_environment.h"
#include "features/hr/loans_queries.h"
#include "features/hr/loans_state.h"
#include "ui/state/permission_guard.h"

#include <QPointer>
#include <QWidget>

class DepotSaveCancel;
class HrDateField;
class HrSearchSelect;
class QLabel;
class QLineEdit;

// The loan form in place of the list: the loan, its schedule and its payout in three sections,
// with the last instalment's date and the instalment amount following the typing. It edits the
// tab's form values; a save runs on the worker and closes the form on success, a refusal keeps
// every value and says why in the user's language.
class LoanForm : public QWidget {
    Q_OBJECT
public:
    LoanForm(HrEnvironment env, LoansState& state, LoanFormLookups lookups, const PermissionGuard& rights,
             std::function<void()> close, QWidget* parent = nullptr);

    QLineEdit* amountField() const { return m_amount; }
    QLineEdit* countField() const { return m_count; }
    QLineEdit* descriptionField() const { return m_description; }
    QLineEdit* referenceField() const { return m_reference; }
    QLabel* lastInstallmentLabel() const { return m_last; }
    QLabel* installmentLine() const { return m_installment; }
    DepotSaveCancel* buttons() const { return m_buttons; }
    bool saving() const { return m_saving; }

    void pickEmployee(const QString& employeeId);
    void pickPayer(const QString& accountId);
    void save();

private:
    QWidget* loanSection();
    QWidget* scheduleSection();
    QWidget* payoutSection();
    void follow();
    void employeeChosen(const QString& employeeId);
    HrDateField* dateField(const QDateTime& value, const QString& name,
                           std::function<QDateTime(const std::optional<QDateTime>&)> kept);
    QString departmentOf(const std::optional<QString>& employeeId) const;
    QLineEdit* textField(const QString& text, const QString& hint, const QString& name, bool numeric,
                         std::function<void(const QString&)> changed);
    void setSaving(bool saving);

    HrEnvironment m_env;
    LoansState& m_state;
    LoanFormLookups m_lookups;
    const PermissionGuard& m_rights;
    std::function<void()> m_close;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_count = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_reference = nullptr;
    QLabel* m_department = nullptr;
    HrSearchSelect* m_employeePick = nullptr;
    QLabel* m_last = nullptr;
    QLabel* m_installment = nullptr;
    DepotSaveCancel* m_buttons = nullptr;
    bool m_saving = false;
};
