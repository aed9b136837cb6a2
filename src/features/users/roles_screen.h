#pragma once

#include "features/users/roles_screen_state.h"
#include "features/users/users_environment.h"
#include "ui/widgets/permission_guard.h"

#include <QHash>
#include <QWidget>

#include <memory>

class LiveQuery;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class RoleService;

// "/roles" and the second tab of the staff hub: the roles of the business with their staff
// counts, and the editor of one role's permission matrix. Runs in the scope of "staff.roles".
class RolesScreen : public QWidget {
    Q_OBJECT
public:
    explicit RolesScreen(UsersEnvironment env, QWidget* parent = nullptr);
    ~RolesScreen() override;

    const RolesScreenState& state() const { return m_state; }

    void openRole(const QString& roleId);
    void newRole(const std::optional<Role>& copyOf = std::nullopt);
    void save();
    void deleteRole(const Role& role);
    void closeDraft();
    // The box of a module's action, or of a section's when moduleId is a section route.
    QCheckBox* matrixBox(const QString& moduleId, PermAction action) const;
    void pressMatrixBox(const QString& moduleId, PermAction action);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<RoleService> service();
    void watchRoles();
    void loadCounts();
    void render();
    void renderList();
    void buildEditor();
    void updateEditor();
    QWidget* buildMatrix(QWidget* parent, bool editable);

    UsersEnvironment m_env;
    PermissionGuard m_rights;
    RolesScreenState m_state;
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<LiveQuery> m_rolesQuery;
    int m_columnWidth = 64;
    bool m_wide = true;

    QWidget* m_listPane = nullptr;
    QLabel* m_heading = nullptr;
    QPushButton* m_newButton = nullptr;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_editorPane = nullptr;
    QVBoxLayout* m_editorLayout = nullptr;
    QWidget* m_editor = nullptr;
    QLabel* m_editorTitle = nullptr;
    QLabel* m_pagesCount = nullptr;
    QPushButton* m_saveButton = nullptr;
    QToolButton* m_copyButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QLineEdit* m_nameField = nullptr;
    QLineEdit* m_descriptionField = nullptr;
    QHash<QString, QCheckBox*> m_boxes; // module id or section route + "|" + action letter
    std::optional<QString> m_editorFor;
    bool m_editorBuilt = false;
};
