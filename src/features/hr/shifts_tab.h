#pragma once

#include "features/hr/hr_environment.h"
#include "features/hr/shifts_state.h"
#include "ui/state/permission_guard.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <memory>

class LaterRender;
class ListFrame;
class ListFrameReader;
class QPushButton;

// The shifts tab of the HR hub: the live shifts by check-in with their times (a check-out on the
// next day marked so), and the inline form with the name and two picked times. No paging.
class ShiftsTab : public QWidget {
    Q_OBJECT
public:
    explicit ShiftsTab(HrEnvironment env, QWidget* parent = nullptr);
    ~ShiftsTab() override;

    ShiftsState& state() { return *m_state; }
    QLineEdit* nameField() const { return m_nameField.data(); }

    void openNew();
    void startEdit(const ShiftRow& row);
    void closeForm();
    // Opens the picker for the check-in (true) or the check-out.
    void pick(bool checkIn);
    void save();
    void deleteRow(const ShiftRow& row);
    void reload();
    // A time as the tab shows it, in the user's locale.
    static QString timeText(const QTime& time);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderForm();
    QWidget* buildRows(QWidget* parent);
    QPushButton* timeButton(bool checkIn, QWidget* parent);

    HrEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ShiftsState> m_state;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    LaterRender* m_later = nullptr;
    QPointer<QLineEdit> m_nameField;
    bool m_wide = true;
    bool m_wideForm = true;
};
