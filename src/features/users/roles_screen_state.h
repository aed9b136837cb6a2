#pragma once

#include "base/perm_action.h"
#include "base/perm_module.h"
#include "base/permission_map.h"
#include "database/schema_tables.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// One section of the permission matrix: the catalogue modules of one workspace route.
struct RoleSection {
    QString route;
    QString labelKey;
    QString english;
    QList<const PermModule*> modules; // catalogue order
};
// The fifteen sections in matrix order; together they hold every catalogue module once.
const QList<RoleSection>& roleSections();

// "admin", "manager" and "cashier" show their translated names, any other role its stored name.
QString roleDisplayName(const Role& role);

// The rights a role holds as the screen shows them: everything for a full-access role.
PermissionMap shownPermissions(const Role& role);
// How many modules the rights let the user view.
int viewablePageCount(const PermissionMap& permissions);

// The role open in the editor.
struct RoleDraft {
    std::optional<QString> roleId;
    bool isBuiltIn = false;
    bool isFullAccess = false;
    QString name;
    QString description;
    PermissionMap permissions;
    bool changed = false;
};

// The state of a section's box in one action column.
enum class SectionTick { unavailable, empty, mixed, ticked };

// The roles screen without widgets: the list with its search and staff counts, and the draft.
class RolesScreenState {
public:
    void setRoles(QList<Role> roles);
    const QList<Role>& roles() const { return m_roles; }
    bool rolesLoaded() const { return m_rolesLoaded; }
    std::optional<Role> roleById(const QString& id) const;

    void setQuery(const QString& query) { m_query = query; }
    const QString& query() const { return m_query; }
    QList<Role> filtered() const;

    // Staff per role; "super_admin" staff count under "admin".
    static QHash<QString, int> countStaff(const QStringList& userRoles);
    void setStaffCounts(QHash<QString, int> counts) { m_staffCounts = std::move(counts); }
    int staffCount(const QString& roleId) const { return m_staffCounts.value(roleId, 0); }

    void open(const Role& role);
    // A new role (view of the dashboard only) or a copy of copyOf; both count as changed.
    void newRole(const std::optional<Role>& copyOf = std::nullopt);
    void close();
    const std::optional<RoleDraft>& draft() const { return m_draft; }
    const std::optional<QString>& selectedRoleId() const { return m_selectedRoleId; }

    void setName(const QString& name);
    void setDescription(const QString& description);
    // Any action on brings view with it; view off empties the module.
    void set(const QString& moduleId, PermAction action, bool on);
    void setMany(const QList<const PermModule*>& modules, PermAction action, bool on);
    SectionTick sectionTick(const RoleSection& section, PermAction action) const;
    // A press on a section box: on from empty, off from mixed and ticked.
    void pressSection(const RoleSection& section, PermAction action);

    // Whether the open draft may be changed, given the rights on the roles module.
    bool editingAllowed(bool mayAdd, bool mayEdit) const;
    bool canSave(bool mayAdd, bool mayEdit) const;
    // The draft's role is still in the list: it may be copied, and deleted unless built-in.
    bool draftRoleListed() const;

    // A create turns the draft into the clean draft of the new role.
    void created(const QString& newId);
    void saved();
    bool saving() const { return m_saving; }
    void setSaving(bool saving) { m_saving = saving; }

private:
    QList<Role> m_roles;
    bool m_rolesLoaded = false;
    QString m_query;
    QHash<QString, int> m_staffCounts;
    std::optional<QString> m_selectedRoleId;
    std::optional<RoleDraft> m_draft;
    bool m_saving = false;
};
