#pragma once

#include "features/hr/hr_list_tab.h"
#include "features/hr/shifts_state.h"

#include <QLineEdit>
#include <QPointer>

#include <memory>

class QPushButton;

// The shifts tab of the HR hub: the live shifts by check-in with their times (a check-out on the
// next day marked so), and the inline form with the name and two picked times. No paging.
class ShiftsTab : public HrListTab {
    Q_OBJECT
public:
    explicit ShiftsTab(HrEnvironment env, QWidget* parent = nullptr);

    ShiftsState& state() { return *m_state; }
    QLineEdit* nameField() const { return m_nameField.data(); }

    void openNew();
    void startEdit(const ShiftRow& row);
    void closeForm();
    // Opens the picker for the check-in (true) or the check-out.
    void pick(bool checkIn);
    void save();
    void deleteRow(const ShiftRow& row);
    void reload() override;
    // A time as the tab shows it, in the user's locale.
    static QString timeText(const QTime& time);

protected:
    void render() override;
    bool holdsTypedInput() const override { return m_state->holdsUnsavedInput(); }
    bool formSaveRunning() const override { return m_state->saving(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void renderForm();
    QWidget* buildRows(QWidget* parent);
    QPushButton* timeButton(bool checkIn, QWidget* parent);

    std::unique_ptr<ShiftsState> m_state;
    QPointer<QLineEdit> m_nameField;
    bool m_wideForm = true;
};
