#pragma once

#include "features/hr/attendance_state.h"
#include "features/hr/hr_environment.h"
#include "ui/state/permission_guard.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class LaterRender;
class ListFrame;
class ListFrameReader;
class QPushButton;

// The HR hub's attendance tab: pick a shift and a day, see the shift's employees 15 a page (those
// on approved leave locked as on leave), mark each one and save the whole sheet at once on the
// business's worker.
class AttendanceTab : public QWidget {
    Q_OBJECT
public:
    explicit AttendanceTab(HrEnvironment env, QWidget* parent = nullptr);
    ~AttendanceTab() override;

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
    void reload();

private:
    void render();
    QWidget* buildRow(const Employee& employee, int position, QWidget* parent);

    HrEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<AttendanceState> m_state;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    LaterRender* m_later = nullptr;
    QPointer<QPushButton> m_save;
};
