/*
 * Keeps the permission state in step with the signed-in user. Each change of the notifier's state
 * runs follow, which drops the old watch and, for a signed-in user, sets up a new one on the user
 * and role tables. The watch computes the rights from the database and its callbacks write them to
 * the permission state.
 */
#include "session/auth/permission_feed.h"

#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "domain/users/role_permissions.h"
#include "session/auth/auth_notifier.h"
#include "session/auth/role_service.h"
#include "session/permission_state.h"

PermissionFeed::PermissionFeed(AuthNotifier& auth, std::function<std::shared_ptr<AppDatabase>()> database, PermissionState& state,
                               QObject* parent)
    : QObject(parent)
    , m_auth(auth)
    , m_database(std::move(database))
    , m_state(state)
{
    connect(&m_auth, &AuthNotifier::stateChanged, this, &PermissionFeed::follow);
    // The signal reports later changes only, so a user who is already signed in is picked up here.
    follow();
}

PermissionFeed::~PermissionFeed() = default;

void PermissionFeed::follow()
{
    // Released first, so the previous user's watch is not held on any path, including the
    // signed-out return.
    m_watch.reset();
    const auto userId = m_auth.state().isSignedIn() ? m_auth.state().userId : std::nullopt;
    if (!userId) {
        m_state.setSignedOut();
        return;
    }
    m_state.setLoading();
    try {
        auto db = m_database();
        const QString tenantId = m_auth.state().tenantId.value_or(QString());
        // The built-in rows must exist before a role that is not full access is read.
        if (const auto user = db->users().findByKey(*userId); user && !isFullAccessRole(user->role))
            RoleService(*db, tenantId, std::nullopt, {}).ensureBuiltins();
        struct Rights {
            bool userExists = false;
            PermissionMap permissions;
            bool operator==(const Rights&) const = default;
        };
        // Both tables matter: giving the user another role changes users, editing that role's
        // rights changes roles. The id is copied into the query because userId ends with this
        // call.
        m_watch = db->watch(
            {QStringLiteral("users"), QStringLiteral("roles")},
            [id = *userId](AppDatabase& database) {
                Rights rights;
                const auto user = database.users().findByKey(id);
                if (!user)
                    return rights;
                rights.userExists = true;
                // Stays empty when the role has no row; a deleted role is passed on with its flag,
                // and permissionsForRole settles both cases.
                std::optional<RolePermissionsRow> row;
                if (const auto role = database.roles().findByKey(user->role))
                    row = RolePermissionsRow{role->permissions, role->isDeleted};
                rights.permissions = permissionsForRole(user->role, row);
                return rights;
            },
            [this](const Rights& rights) {
                if (!rights.userExists)
                    m_state.setSignedOut();
                else
                    m_state.setPermissions(rights.permissions);
            },
            [this](std::exception_ptr) { m_state.setLoadFailed(); });
    } catch (const std::exception&) {
        // Also reached when no database is open or the built-in roles could not be written.
        m_state.setLoadFailed();
    }
}
