#pragma once

#include "domain/users/staff_account_service.h"
#include "features/users/staff_records.h"
#include "features/users/staff_screen_state.h"
#include "features/users/users_environment.h"
#include "ui/widgets/permission_guard.h"

#include <QWidget>

#include <functional>
#include <memory>

class ColumnFilterBar;
class ListFrame;
class ListFrameReader;
class LiveQuery;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class ResponsiveHeaderBar;
class StaffForm;

// The staff hub's first tab, on the list frame: the users of the tenant with search, pages of 15
// read off the interface thread, a column choice remembered per business, a CSV export, the
// staff form and deletion with undo. Runs in the scope of "staff.users".
class StaffScreen : public QWidget {
    Q_OBJECT
public:
    // onExported gets the written file and its share text; by default a notification names it.
    using OnExported = std::function<void(const QString& path, const QString& shareText)>;
    StaffScreen(UsersEnvironment env, OnExported onExported = {}, QWidget* parent = nullptr);
    ~StaffScreen() override;

    StaffScreenState& state() { return *m_state; }
    bool isWideLayout() const { return m_wide; }

    void openAdd();
    void openEdit(const User& user);
    void closeForm();
    void save();
    void deleteUser(const User& user);
    // The written file, or none when nobody was left to export or it could not be written.
    std::optional<QString> exportCsv();
    void toggleColumn(const QString& key);
    void setSearch(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Writes the form once its password (when one is due) has been derived.
    void finishSave(StaffUserInput input, const std::optional<QString>& editingId, const std::optional<QString>& passwordHash);
    void watchUsers();
    // Reads the page asked for off the interface thread.
    void loadUsers();
    void watchRoles();
    void render();
    void renderRows();
    QWidget* tableRow(const User& user, int rowNumber, bool odd, QWidget* parent);
    QWidget* card(const User& user, QWidget* parent);
    QWidget* actionsFor(const User& user, bool compact, QWidget* parent);
    void showError(const QString& text);

    UsersEnvironment m_env;
    OnExported m_onExported;
    PermissionGuard m_rights;
    std::unique_ptr<StaffScreenState> m_state;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    std::shared_ptr<LiveQuery> m_rolesQuery;
    QList<Role> m_liveRoles;
    bool m_wide = true;

    ResponsiveHeaderBar* m_header = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_add = nullptr;
    QToolButton* m_export = nullptr;
    ColumnFilterBar* m_columns = nullptr;
    QWidget* m_headerRow = nullptr;
    QWidget* m_listArea = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_total = nullptr;
    StaffForm* m_form = nullptr;
};
