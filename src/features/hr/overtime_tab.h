#pragma once

#include "features/hr/hr_list_tab.h"
#include "features/hr/overtime_state.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/hr_date_field.h"

#include <QLabel>
#include <QPointer>

// The HR hub's overtime tab: the tenant's live overtime entries, latest day first, 15 a page, as
// a table from 900 px and as blocks below, edit and delete by right. The form takes the list's
// place on the frame's form page: hours at a rate or a fixed amount, the amount shown as it is
// typed. Runs in the scope of "hr.overtime".
class OvertimeTab : public HrListTab {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("hr.overtime");
    static constexpr int kTableWidth = 900;

    explicit OvertimeTab(HrEnvironment env, QWidget* parent = nullptr);

    OvertimeState& state() { return *m_state; }
    HrSearchSelect* employeePicker() const { return m_employee; }
    HrSearchSelect* modePicker() const { return m_mode; }
    HrDateField* dateField() const { return m_date; }
    DepotTextField* hoursField() const { return m_hours; }
    DepotTextField* rateField() const { return m_rate; }
    DepotTextField* amountField() const { return m_amount; }
    DepotTextField* descriptionField() const { return m_description; }
    QLabel* previewLabel() const { return m_preview; }
    DepotSaveCancel* buttons() const { return m_buttons; }

    void setPage(int page);
    void openNew();
    void startEdit(const OvertimeEntry& entry);
    void closeForm();
    void chooseEmployee(const QString& id);
    void chooseMode(const QString& mode);
    void save();
    void deleteEntry(const OvertimeEntry& entry, QAbstractButton* pressed = nullptr);
    void reload() override;

protected:
    void render() override;
    bool holdsTypedInput() const override { return m_state->holdsUnsavedInput(); }

private:
    void showForm(OvertimeForm form);
    void follow();
    void refreshEmployees();
    QWidget* buildTable(const PageSlice<OvertimeEntry>& slice, QWidget* parent);
    QWidget* buildBlocks(const PageSlice<OvertimeEntry>& slice, QWidget* parent);
    QWidget* rowButtons(const OvertimeEntry& entry, QWidget* parent);
    DepotTextField* numberField(const QString& name, QString OvertimeForm::*text, QWidget* parent);

    std::unique_ptr<OvertimeState> m_state;
    QPointer<HrSearchSelect> m_employee;
    QPointer<HrSearchSelect> m_mode;
    QPointer<HrDateField> m_date;
    QPointer<DepotTextField> m_hours;
    QPointer<DepotTextField> m_rate;
    QPointer<DepotTextField> m_amount;
    QPointer<DepotTextField> m_description;
    QPointer<QLabel> m_preview;
    QPointer<DepotLabeled> m_hoursLabel;
    QPointer<DepotLabeled> m_rateLabel;
    QPointer<DepotLabeled> m_amountLabel;
    QPointer<DepotSaveCancel> m_buttons;
};
