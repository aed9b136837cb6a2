/*
 * Seeds the built-in roles and lets staff list, create, change and remove roles. Each change first
 * checks the actor's right, then validates and writes in a transaction that also queues the row
 * for the cloud, so a refusal inside it leaves nothing half done. Refusals are thrown as
 * RoleException with a fixed key. Seeding and listing need no actor.
 */
#include "session/auth/role_service.h"

#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sync_queue.h"

#include <QSet>

namespace {

struct BuiltinRole {
    const char* id;
    const char* name;
};
// The roles that ensureBuiltins seeds and remove refuses to delete. The id is also the key for the
// default permissions.
constexpr BuiltinRole builtinRoles[] = {{"admin", "Admin"}, {"manager", "Manager"}, {"cashier", "Cashier"}};

bool isBuiltinId(const QString& id)
{
    for (const auto& role : builtinRoles) {
        if (id == QLatin1StringView(role.id))
            return true;
    }
    return false;
}

// Turns "  " into null and "  Till staff " into "Till staff", so an empty description is stored in
// one way only.
std::optional<QString> blankToNull(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

} // namespace

RoleService::RoleService(AppDatabase& db, QString tenantId, std::optional<StaffActor> actor, AuthClock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_actor(std::move(actor))
    , m_clock(std::move(clock))
{
}

// A fixed date instead of the clock: the stamp does not depend on when a device seeds its rows,
// and seeding works without a clock.
QDateTime RoleService::builtinStamp()
{
    return QDateTime(QDate(2026, 1, 1), QTime(0, 0));
}

void RoleService::ensureBuiltins()
{
    // Deleted rows are read too, so a built-in role that exists in any form is left as it is, with
    // its edited permissions. Repeated calls add nothing.
    const SqlResult existing = m_db.customSelect(QStringLiteral("SELECT \"id\" FROM \"roles\""));
    QSet<QString> ids;
    for (const auto& row : existing.rows)
        ids.insert(row.front().toText());
    for (const auto& role : builtinRoles) {
        const QString id = QString::fromLatin1(role.id);
        if (ids.contains(id))
            continue;
        // Not queued: every device seeds the same rows itself.
        m_db.customStatement(
            QStringLiteral("INSERT OR IGNORE INTO \"roles\" (\"id\", \"tenant_id\", \"name\", \"permissions\", \"is_system\", "
                           "\"created_at\", \"updated_at\") VALUES (?, ?, ?, ?, 1, ?, ?)"),
            {id, m_tenantId, QString::fromLatin1(role.name), encodePermissions(builtinDefaultPermissions(id)),
             builtinStamp().toSecsSinceEpoch(), builtinStamp().toSecsSinceEpoch()},
            {QStringLiteral("roles")});
    }
}

std::shared_ptr<LiveQuery> RoleService::watchRoles(std::function<void(std::vector<Role>)> onRoles)
{
    // Seeded before the watch starts, so its first result already holds the built-in roles.
    ensureBuiltins();
    return m_db.watch(
        {QStringLiteral("roles")},
        [](AppDatabase& db) {
            return db.roles().select(Query{.where = QStringLiteral("\"is_deleted\" = 0"),
                                           .orderBy = QStringLiteral("\"is_system\" DESC, \"name\" ASC")});
        },
        std::move(onRoles));
}

// An actor with an empty role id is treated like no actor at all.
const StaffActor& RoleService::requireActor() const
{
    if (!m_actor || m_actor->roleId.isEmpty())
        throw RoleException(QStringLiteral("roleSignInRequired"));
    return *m_actor;
}

// Full access passes at once; others need this very action under staff.roles. Someone with only
// edit there can update a role, but gets noPermissionAdd from create.
void RoleService::requireRight(PermAction action) const
{
    // Checked here as well as on the screen: any caller of the service meets the same rule.
    const StaffActor& actor = requireActor();
    if (actor.fullAccess || actor.permissions.actions(QStringLiteral("staff.roles")).contains(action))
        return;
    if (action == PermAction::add)
        throw RoleException(QStringLiteral("noPermissionAdd"));
    if (action == PermAction::delete_)
        throw RoleException(QStringLiteral("noPermissionDelete"));
    throw RoleException(QStringLiteral("noPermissionEdit"));
}

// Keeps users from handing out more than they hold: a role may carry only rights the actor has,
// unless the actor has full access.
void RoleService::assertWithinOwnRights(const PermissionMap& permissions) const
{
    const StaffActor& actor = requireActor();
    if (!actor.fullAccess && !grantsWithin(permissions, actor.permissions))
        throw RoleException(QStringLiteral("roleBeyondOwnRights"));
}

// Case does not count, so "Sales" blocks "sales". Deleted roles are left out, which frees their
// names, and exceptId lets a role keep its own name during an update.
void RoleService::assertNameFree(const QString& name, const QString& exceptId)
{
    const auto roles = m_db.roles().select(Query{.where = QStringLiteral("\"is_deleted\" = 0")});
    for (const Role& role : roles) {
        if (role.id != exceptId && role.name.toLower() == name.toLower())
            throw RoleException(QStringLiteral("roleNameTaken"));
    }
}

QString RoleService::create(const QString& name, const QString& description, const PermissionMap& permissions)
{
    requireRight(PermAction::add);
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw RoleException(QStringLiteral("roleNameRequired"));
    assertWithinOwnRights(permissions);
    const QString id = AppDatabase::newId();
    m_db.transaction([&] {
        // Checked inside the transaction, together with the insert that relies on the name being
        // free.
        assertNameFree(trimmed);
        const QDateTime now = m_clock();
        auto row = RolesCompanion::insert(id, m_tenantId, trimmed);
        row.description = blankToNull(description);
        row.permissions = encodePermissions(permissions);
        row.isSystem = false;
        row.isDeleted = false;
        row.createdAt = now;
        row.updatedAt = now;
        m_db.roles().insert(row);
        push(id, QStringLiteral("create"));
    });
    return id;
}

// A built-in role keeps its stored name whatever name is passed, and an empty one is then no
// error; its description and permissions can still change. Full-access roles cannot be changed at
// all.
void RoleService::update(const QString& roleId, const QString& name, const QString& description, const PermissionMap& permissions)
{
    requireRight(PermAction::edit);
    if (isFullAccessRole(roleId))
        throw RoleException(QStringLiteral("roleAdminLocked"));
    m_db.transaction([&] {
        const auto existing = m_db.roles().findByKey(roleId);
        if (!existing)
            throw RoleException(QStringLiteral("roleNotFound"));
        QString newName = existing->name;
        if (!existing->isSystem) {
            newName = name.trimmed();
            if (newName.isEmpty())
                throw RoleException(QStringLiteral("roleNameRequired"));
            assertNameFree(newName, roleId);
        }
        assertWithinOwnRights(permissions);
        RolesCompanion change;
        change.name = newName;
        change.description = blankToNull(description);
        change.permissions = encodePermissions(permissions);
        change.updatedAt = m_clock();
        m_db.roles().update(change, QStringLiteral("\"id\" = ?"), {roleId});
        push(roleId, QStringLiteral("update"));
    });
}

void RoleService::remove(const QString& roleId)
{
    requireRight(PermAction::delete_);
    m_db.transaction([&] {
        const auto existing = m_db.roles().findByKey(roleId);
        // Removing a role that does not exist is no error; nothing is written or queued.
        if (!existing)
            return;
        // The id is checked besides the flag, so a built-in role stays protected even if its row
        // lacks is_system.
        if (existing->isSystem || isBuiltinId(roleId))
            throw RoleException(QStringLiteral("roleBuiltinNoDelete"));
        requireActor();
        // A role still assigned to a user must stay, since that user's rights are looked up
        // through it.
        if (userCount(roleId) > 0)
            throw RoleException(QStringLiteral("roleInUse"));
        RolesCompanion change;
        change.isDeleted = true;
        change.updatedAt = m_clock();
        m_db.roles().update(change, QStringLiteral("\"id\" = ?"), {roleId});
        // A deletion travels to the cloud as an update of the flag.
        push(roleId, QStringLiteral("update"));
    });
}

// Under "admin" both full-access ids are counted: two admin users and one super_admin give 3,
// while asking for "super_admin" gives 1.
qint64 RoleService::userCount(const QString& roleId)
{
    if (roleId == QLatin1StringView("admin"))
        return m_db.users().count(Query{.where = QStringLiteral("\"role\" IN ('admin', 'super_admin')")});
    return m_db.users().count(Query{.where = QStringLiteral("\"role\" = ?"), .args = {roleId}});
}

// Call it after the write and inside the same transaction: it reads the row back to build the
// payload, and an exception here undoes the change as well.
void RoleService::push(const QString& roleId, const QString& operation)
{
    const auto row = m_db.roles().findByKey(roleId);
    if (!row)
        throw RoleException(QStringLiteral("roleNotFound"));
    queueSyncRecord(m_db, operation, roleSyncPayload(*row), roleId, QStringLiteral("roles"), m_tenantId);
}
