#pragma once

#include "features/hr/employee_form_state.h"
#include "features/hr/employees_queries.h"
#include "features/hr/hr_environment.h"
#include "ui/widgets/permission_guard.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CurrencyChipPicker;
class QBoxLayout;
class DepotSaveCancel;
class DepotTextArea;
class DepotTextField;
class HrAvatar;
class HrSearchSelect;
class ListFrameReader;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The full-page form to add or edit an employee, in five sections (basic, job, personal,
// address, bank). The lookups are the tenant's live shifts, departments and designations (a
// deleted current pick kept); the tax shows as typed; the save goes through EmployeeService off
// the interface thread after the rights guard, and a refusal keeps every entry as it was.
class EmployeeFormPage : public QWidget {
    Q_OBJECT
public:
    EmployeeFormPage(HrEnvironment env, std::optional<Employee> editing, PermissionGuard rights, std::function<void(bool)> closed,
                     QWidget* parent = nullptr);
    ~EmployeeFormPage() override;

    EmployeeFormState& state() { return m_state; }
    bool lookupsDelivered() const { return m_lookupsDelivered; }
    void save();
    void cancel();
    void uploadPhoto();

    HrSearchSelect* shiftPicker() const { return m_shift; }
    HrSearchSelect* departmentPicker() const { return m_department; }
    HrSearchSelect* designationPicker() const { return m_designation; }
    HrSearchSelect* taxTypePicker() const { return m_taxType; }
    DepotTextField* salaryField() const { return m_salary; }
    DepotTextField* taxValueField() const { return m_taxValue; }
    QLabel* taxValueLabel() const { return m_taxValueLabel; }
    QLabel* taxAmount() const { return m_taxAmount; }
    QCheckBox* sameAsPresentBox() const { return m_sameAsPresent; }
    DepotTextArea* permanentAddressField() const { return m_permanent; }
    QPushButton* saveButton() const;
    HrAvatar* avatar() const { return m_avatar; }
    // The photo beside the basic fields (a wide section) rather than above them.
    bool photoBesideFields() const;

    // Picks a value as the user would, for tests and the controls.
    void pickShift(const QString& id);
    void pickDepartment(const QString& id);
    void pickDesignation(const QString& id);
    void pickChoice(const QString& field, const QString& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* basicSection(QWidget* parent);
    QWidget* jobSection(QWidget* parent);
    QWidget* personalSection(QWidget* parent);
    QWidget* addressSection(QWidget* parent);
    QWidget* bankSection(QWidget* parent);
    DepotTextField* textField(const char* key, QString* target, QWidget* parent, bool numeric = false);
    HrSearchSelect* choice(const char* field, const QStringList& values, std::optional<QString> value, QWidget* parent,
                           std::function<QString(const QString&)> label = {});
    void refreshLookups();
    void refreshTax();
    void refreshPhoto();
    void refreshBank();
    void refreshSaving();
    void loadLookups();

    HrEnvironment m_env;
    PermissionGuard m_rights;
    EmployeeFormState m_state;
    std::function<void(bool)> m_closed;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ListFrameReader> m_reader;
    EmployeeFormLookups m_lookups;
    bool m_lookupsDelivered = false;
    bool m_photoBusy = false;

    HrAvatar* m_avatar = nullptr;
    QBoxLayout* m_basicRow = nullptr;
    QWidget* m_basicSection = nullptr;
    QPushButton* m_upload = nullptr;
    QPushButton* m_removePhoto = nullptr;
    HrSearchSelect* m_shift = nullptr;
    HrSearchSelect* m_department = nullptr;
    HrSearchSelect* m_designation = nullptr;
    QLabel* m_shiftMissing = nullptr;
    QLabel* m_departmentMissing = nullptr;
    QLabel* m_designationMissing = nullptr;
    HrSearchSelect* m_taxType = nullptr;
    DepotTextField* m_salary = nullptr;
    DepotTextField* m_taxValue = nullptr;
    QLabel* m_taxValueLabel = nullptr;
    QLabel* m_taxAmount = nullptr;
    DepotTextArea* m_present = nullptr;
    DepotTextArea* m_permanent = nullptr;
    QCheckBox* m_sameAsPresent = nullptr;
    QWidget* m_bankFields = nullptr;
    QWidget* m_bankLink = nullptr;
    QPushButton* m_bankToggle = nullptr;
    QWidget* m_saveHost = nullptr;
    DepotSaveCancel* m_buttons = nullptr;
};
