#pragma once

#include "features/hr/attendance_state.h"
#include "features/hr/hr_list_tab.h"

#include <QPointer>

#include <memory>

class QLineEdit;
class QPushButton;

// The HR hub's attendance tab: pick a shift and a day, see the shift's employees 15 a page (those
// on approved leave locked as on leave), mark each one and save the whole sheet at once on the
// business's worker. From 900 px the rows are a table under a header; narrower, each row is a
// card. The bottom bar's buttons go under its counters below 700 px.
class AttendanceTab : public HrListTab {
    Q_OBJECT
public:
    static constexpr int kTableWidth = 900;
    static constexpr int kBarWidth = 700;

    explicit AttendanceTab(HrEnvironment env, QWidget* parent = nullptr);

    AttendanceState& state() { return *m_state; }
    QPushButton* saveButton() const { return m_save.data(); }

    void chooseShift(const QString& id);
    void setDay(const QDate& day);
    void setPage(int page);
    void setStatus(const QString& employeeId, const QString& status);
    // Opens the time picker for the row's check-in (true) or check-out.
    void pickTime(const QString& employeeId, bool checkIn);
    void markAllPresent();
    void save();
    void reload() override;

protected:
    void render() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader(QWidget* parent) const;
    QWidget* buildRow(const Employee& employee, int position, QWidget* parent);
    QWidget* buildCard(const Employee& employee, QWidget* parent);
    QWidget* employeeCell(const Employee& employee, QWidget* parent);
    QWidget* statusControl(const Employee& employee, QWidget* parent);
    QPushButton* timeButton(const Employee& employee, bool checkIn, QWidget* parent);
    QLineEdit* noteField(const Employee& employee, QWidget* parent);

    std::unique_ptr<AttendanceState> m_state;
    QPointer<QPushButton> m_save;
    bool m_barWide = true;
};
