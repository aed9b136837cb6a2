/*
 * Holds the roles screen's data and rules: a role list with search, and one draft that is edited
 * apart from that list. open() and newRole() start a draft, the setters change it and raise its
 * changed flag, and canSave() reads that flag. created() and saved() lower it again once the
 * caller has stored the role; nothing here writes to the database. The setters do not check
 * rights, so callers ask editingAllowed() first.
 */
#include "features/users/roles_screen_state.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "session/auth/role_names.h"

const QList<RoleSection>& roleSections()
{
    // Built once, on the first call. Sections keep plain pointers into kPermModules, so that table
    // must outlive every user of the list.
    static const QList<RoleSection> sections = [] {
        const std::pair<const char*, std::pair<const char*, const char*>> table[] = {
            {"/dashboard", {"dashboard", "Dashboard"}},
            {"/accounts", {"navAccounts", "Accounts"}},
            {"/journal", {"navJournal", "Journal"}},
            {"/sales", {"sales", "Sales"}},
            {"/purchases", {"purchases", "Purchases"}},
            {"/products", {"products", "Products"}},
            {"/expenses", {"expenses", "Expenses"}},
            {"/production", {"navProduction", "Production"}},
            {"/shareholders", {"navShareholders", "Shareholders"}},
            {"/fixed-assets", {"navFixedAssets", "Fixed Assets"}},
            {"/hr", {"navHr", "HR"}},
            {"/documents", {"navDocuments", "Documents"}},
            {"/reports", {"navReports", "Reports"}},
            {"/staff", {"navStaffRole", "Staff & Role"}},
            {"/settings", {"settings", "Settings"}},
        };
        QList<RoleSection> result;
        for (const auto& [route, label] : table) {
            RoleSection section{
                QString::fromLatin1(route), QString::fromLatin1(label.first), QString::fromLatin1(label.second), {}};
            // Matching is by exact route: a catalogue module whose route is not in the table above
            // lands in no section, and a route without modules still gives an empty section.
            for (const PermModule& module : kPermModules)
                if (module.route == section.route)
                    section.modules.append(&module);
            result.append(section);
        }
        return result;
    }();
    return sections;
}

QString roleDisplayName(const Role& role)
{
    return roleDisplayName(role.id, role.name);
}

// Full-access roles ignore their stored permissions, so the matrix shows them complete whatever
// the record says.
PermissionMap shownPermissions(const Role& role)
{
    return isFullAccessRole(role.id) ? allPermissions() : decodePermissions(role.permissions);
}

// Counts modules, not actions: a module with view and two other rights adds 1, a module without
// view adds 0.
int viewablePageCount(const PermissionMap& permissions)
{
    int count = 0;
    for (const auto& [module, actions] : permissions.entries())
        count += actions.contains(PermAction::view) ? 1 : 0;
    return count;
}

// Replaces the list only; an open draft stays as it is, even if its role is no longer listed.
void RolesScreenState::setRoles(QList<Role> roles)
{
    m_roles = std::move(roles);
    m_rolesLoaded = true;
}

std::optional<Role> RolesScreenState::roleById(const QString& id) const
{
    for (const Role& role : m_roles)
        if (role.id == id)
            return role;
    return std::nullopt;
}

QList<Role> RolesScreenState::filtered() const
{
    // A query of blanks counts as no query. Names are matched as displayed, so a translated
    // built-in name is found by its translation.
    const QString needle = m_query.trimmed().toLower();
    if (needle.isEmpty())
        return m_roles;
    QList<Role> result;
    for (const Role& role : m_roles)
        if (roleDisplayName(role).toLower().contains(needle) || role.description.value_or(QString()).toLower().contains(needle))
            result.append(role);
    return result;
}

// For "admin", "super_admin" and "cashier" the result is admin 2, cashier 1. Roles nobody holds
// have no entry, which staffCount() reads as 0.
QHash<QString, int> RolesScreenState::countStaff(const QStringList& userRoles)
{
    QHash<QString, int> counts;
    for (const QString& role : userRoles)
        ++counts[role == u"super_admin" ? QStringLiteral("admin") : role];
    return counts;
}

// Copies the role into a clean draft, replacing an open one without asking; edits never touch the
// listed role.
void RolesScreenState::open(const Role& role)
{
    m_selectedRoleId = role.id;
    m_draft = RoleDraft{role.id,
                        role.isSystem,
                        isFullAccessRole(role.id),
                        roleDisplayName(role),
                        role.description.value_or(QString()),
                        shownPermissions(role),
                        false};
}

// The draft has no roleId, which is how editingAllowed() tells a create from an edit. A copy of a
// full-access role gets every right written out but is itself an ordinary, editable role.
void RolesScreenState::newRole(const std::optional<Role>& copyOf)
{
    m_selectedRoleId.reset();
    RoleDraft draft;
    draft.changed = true;
    if (copyOf) {
        draft.name = roleDisplayName(*copyOf) + u' ' + kv::t(QStringLiteral("copySuffix"), QStringLiteral("(copy)"));
        draft.description = copyOf->description.value_or(QString());
        draft.permissions = shownPermissions(*copyOf);
    } else {
        draft.permissions.set(QStringLiteral("dashboard"), PermActionSet{PermAction::view});
    }
    m_draft = draft;
}

void RolesScreenState::close()
{
    m_draft.reset();
    m_selectedRoleId.reset();
}

void RolesScreenState::setName(const QString& name)
{
    // An equal text leaves the flag alone, so writing the same name back does not make the draft
    // savable.
    if (m_draft && m_draft->name != name) {
        m_draft->name = name;
        m_draft->changed = true;
    }
}

void RolesScreenState::setDescription(const QString& description)
{
    if (m_draft && m_draft->description != description) {
        m_draft->description = description;
        m_draft->changed = true;
    }
}

// Keeps the rule that no module has rights without view. From view alone, turning another action
// on gives both; turning view off then clears both. The draft counts as changed even if the set
// ends up the same.
void RolesScreenState::set(const QString& moduleId, PermAction action, bool on)
{
    if (!m_draft)
        return;
    PermActionSet actions = m_draft->permissions.actions(moduleId);
    if (on) {
        actions.insert(action);
        actions.insert(PermAction::view);
    } else if (action == PermAction::view) {
        actions = PermActionSet();
    } else {
        actions.remove(action);
    }
    m_draft->permissions.set(moduleId, actions);
    m_draft->changed = true;
}

// Modules that do not offer the action are skipped, so no right outside the catalogue is granted
// by a bulk change.
void RolesScreenState::setMany(const QList<const PermModule*>& modules, PermAction action, bool on)
{
    for (const PermModule* module : modules)
        if (module->actions.contains(action))
            set(QString(module->id), action, on);
}

// Only modules that offer the action count. If two of three offer it and the draft holds one, the
// box is mixed; with both it is ticked. Without a draft nothing is held, so the box is empty or
// unavailable.
SectionTick RolesScreenState::sectionTick(const RoleSection& section, PermAction action) const
{
    bool anyAllows = false;
    bool all = true;
    bool any = false;
    for (const PermModule* module : section.modules) {
        if (!module->actions.contains(action))
            continue;
        anyAllows = true;
        const bool has = m_draft && permits(m_draft->permissions, QString(module->id), action);
        all = all && has;
        any = any || has;
    }
    if (!anyAllows)
        return SectionTick::unavailable;
    if (all)
        return SectionTick::ticked;
    return any ? SectionTick::mixed : SectionTick::empty;
}

// The tick is read once, before the first change, so all modules of the section move the same way.
void RolesScreenState::pressSection(const RoleSection& section, PermAction action)
{
    const SectionTick tick = sectionTick(section, action);
    if (tick != SectionTick::unavailable)
        setMany(section.modules, action, tick == SectionTick::empty);
}

bool RolesScreenState::editingAllowed(bool mayAdd, bool mayEdit) const
{
    if (!m_draft || m_draft->isFullAccess)
        return false;
    return m_draft->roleId ? mayEdit : mayAdd;
}

bool RolesScreenState::canSave(bool mayAdd, bool mayEdit) const
{
    // editingAllowed() must come first: it is false without a draft, which keeps m_draft from
    // being read when empty.
    return editingAllowed(mayAdd, mayEdit) && !m_saving && m_draft->changed;
}

bool RolesScreenState::draftRoleListed() const
{
    return m_draft && m_draft->roleId && roleById(*m_draft->roleId).has_value();
}

// From here the draft has a roleId, so further edits need mayEdit instead of mayAdd. The new draft
// is built in full from the old one before it replaces it.
void RolesScreenState::created(const QString& newId)
{
    if (!m_draft)
        return;
    m_selectedRoleId = newId;
    m_draft = RoleDraft{newId, false, false, m_draft->name.trimmed(), m_draft->description, m_draft->permissions, false};
}

// Clears only the changed flag; the draft stays open, and the saving flag is left to setSaving().
void RolesScreenState::saved()
{
    if (m_draft)
        m_draft->changed = false;
}
