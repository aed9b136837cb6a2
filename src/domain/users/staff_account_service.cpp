/*
 * Creates, changes and deletes staff accounts, refusing what the actor's own rights don't cover.
 * The public methods first refuse an actor without a role, then check the target or the role to be
 * given, and write inside a transaction. The same transaction queues the sync record, so the local
 * change and its record belong together. Hashing is done before a transaction opens, and refusals
 * leave as StaffException.
 */
#include "domain/users/staff_account_service.h"

#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/users/password_hashing.h"
#include "domain/users/role_permissions.h"

#include <QHash>

// The base class is initialised first, so english() still sees the full code; moving it into
// m_code comes after.
StaffException::StaffException(QString code)
    : std::runtime_error(english(code).toStdString())
    , m_code(std::move(code))
{
}

QString StaffException::english(const QString& code)
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("staffSignInRequired"), QStringLiteral("Sign in to change staff")},
        {QStringLiteral("staffNameRequired"), QStringLiteral("Enter a name")},
        {QStringLiteral("staffEmailTaken"), QStringLiteral("A user with this email already exists")},
        {QStringLiteral("staffNotFound"), QStringLiteral("This user no longer exists")},
        {QStringLiteral("staffFullAccessOnly"), QStringLiteral("Only a full-access user can change a full-access user")},
        {QStringLiteral("staffRoleBeyondOwnRights"),
         QStringLiteral("You can't give a role with rights your own role doesn't have")},
        {QStringLiteral("staffLastFullAccess"), QStringLiteral("The last full-access user can't be deleted or demoted")},
    };
    // A code without an entry is returned unchanged.
    return texts.value(code, code);
}

StaffAccountService::StaffAccountService(AppDatabase& db, QString tenantId, StaffActor actor)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_actor(std::move(actor))
{
}

// Turns a missing row into staffNotFound, so callers can use the result without testing it. Called
// inside a transaction, it also sees that transaction's own writes, which push relies on.
User StaffAccountService::requireUser(const QString& userId)
{
    const auto user = m_db.users().findByKey(userId);
    if (!user)
        throw StaffException(QStringLiteral("staffNotFound"));
    return *user;
}

// Judges the role the target holds now, not one it is about to get; assertMayAssign covers the new
// role.
void StaffAccountService::assertMayTouch(const User& target) const
{
    if (isFullAccessRole(target.role) && !m_actor.fullAccess)
        throw StaffException(QStringLiteral("staffFullAccessOnly"));
}

// Compares the rights the role would really give, defaults included, with the actor's own. For
// example, a role id without a row and without built-in defaults grants only viewing the
// dashboard, so an actor who holds that right may assign it.
void StaffAccountService::assertMayAssign(const QString& roleId)
{
    if (m_actor.fullAccess)
        return;
    if (isFullAccessRole(roleId))
        throw StaffException(QStringLiteral("staffFullAccessOnly"));
    // Stays empty when the role has no row, which permissionsForRole answers with its defaults.
    std::optional<RolePermissionsRow> row;
    if (const auto role = m_db.roles().findByKey(roleId))
        row = RolePermissionsRow{role->permissions, role->isDeleted};
    if (!grantsWithin(permissionsForRole(roleId, row), m_actor.permissions))
        throw StaffException(QStringLiteral("staffRoleBeyondOwnRights"));
}

// Must run before the write and in the same transaction: the count still includes the target. With
// two full-access users the change passes and leaves one; with one, the target is that user and
// the change is refused.
void StaffAccountService::assertNotLastFullAccess(const User& target)
{
    if (!isFullAccessRole(target.role))
        return;
    // The roles named in this condition have to match those isFullAccessRole accepts, or the count
    // would not fit the test above.
    const qint64 fullAccessUsers = m_db.users().count(Query{.where = QStringLiteral("\"role\" IN ('admin', 'super_admin')")});
    if (fullAccessUsers <= 1)
        throw StaffException(QStringLiteral("staffLastFullAccess"));
}

QString StaffAccountService::createUser(const StaffUserInput& input)
{
    // staffActorFor leaves the role id empty when the user's row is gone, so this stops such an
    // actor before anything is read or hashed.
    if (m_actor.roleId.isEmpty())
        throw StaffException(QStringLiteral("staffSignInRequired"));
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        throw StaffException(QStringLiteral("staffNameRequired"));
    assertMayAssign(input.role);
    const QString id = AppDatabase::newId();
    // Hashed before the transaction: the derivation is slow and holds no lock.
    const std::optional<QString> passwordHash = input.passwordHash ? input.passwordHash
        : input.password                                           ? std::optional(hashPassword(*input.password))
                                                                   : std::nullopt;
    // The PIN goes through the same slow hash as the password, so an input with both in plain text
    // costs two derivations of 600000 iterations. An absent PIN stays empty and is not hashed.
    const std::optional<QString> pinHash = input.pin ? std::optional(hashPassword(*input.pin)) : std::nullopt;
    m_db.transaction([&] {
        // Counted in the transaction that inserts, so the answer still holds when the row is
        // written. Accounts without an e-mail skip the test, so several may have none.
        if (input.email && m_db.users().count(Query{.where = QStringLiteral("\"email\" = ?"), .args = {*input.email}}) > 0)
            throw StaffException(QStringLiteral("staffEmailTaken"));
        auto row = UsersCompanion::insert(id, m_tenantId, name);
        row.email = input.email;
        row.phone = input.phone;
        row.role = input.role;
        row.passwordHash = passwordHash;
        row.pinHash = pinHash;
        m_db.users().insert(row);
        // Has to follow the insert, because push reads the row back.
        push(id, QStringLiteral("create"));
    });
    return id;
}

void StaffAccountService::updateUser(const QString& userId, const StaffUserInput& input)
{
    if (m_actor.roleId.isEmpty())
        throw StaffException(QStringLiteral("staffSignInRequired"));
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        throw StaffException(QStringLiteral("staffNameRequired"));
    m_db.transaction([&] {
        // Read inside the transaction, so the checks below judge the same row that the update
        // changes.
        const User target = requireUser(userId);
        assertMayTouch(target);
        // An unchanged role is not checked again: an actor may correct the phone number of someone
        // whose role has rights the actor lacks, as long as it is not a full-access role.
        if (input.role != target.role) {
            assertMayAssign(input.role);
            // A move between two full-access roles leaves their number unchanged, so only a
            // demotion needs the count.
            if (!isFullAccessRole(input.role))
                assertNotLastFullAccess(target);
        }
        // Leaving out the user's own row lets a form be saved with its e-mail unchanged.
        if (input.email
            && m_db.users().count(Query{.where = QStringLiteral("\"email\" = ? AND \"id\" <> ?"), .args = {*input.email, userId}})
                > 0)
            throw StaffException(QStringLiteral("staffEmailTaken"));
        // The password and PIN columns are not assigned here, which is how an edit leaves them
        // alone.
        UsersCompanion change;
        change.name = name;
        change.email = input.email;
        change.phone = input.phone;
        change.role = input.role;
        m_db.users().update(change, QStringLiteral("\"id\" = ?"), {userId});
        push(userId, QStringLiteral("update"));
    });
}

void StaffAccountService::setPassword(const QString& userId, const QString& password)
{
    if (m_actor.roleId.isEmpty())
        throw StaffException(QStringLiteral("staffSignInRequired"));
    // This early check spares the slow hash when the change would be refused. setPasswordHash
    // checks again in its transaction, since the row may change or vanish while the hash is
    // computed.
    assertMayTouch(requireUser(userId));
    setPasswordHash(userId, hashPassword(password));
}

// Stores the hash exactly as given, so plain text must never be passed here: checkPassword would
// treat it as malformed and no sign-in would match.
void StaffAccountService::setPasswordHash(const QString& userId, const QString& hash)
{
    if (m_actor.roleId.isEmpty())
        throw StaffException(QStringLiteral("staffSignInRequired"));
    m_db.transaction([&] {
        assertMayTouch(requireUser(userId));
        UsersCompanion change;
        change.passwordHash = std::optional(hash);
        m_db.users().update(change, QStringLiteral("\"id\" = ?"), {userId});
        push(userId, QStringLiteral("update"));
    });
}

void StaffAccountService::setPin(const QString& userId, const QString& pin)
{
    if (m_actor.roleId.isEmpty())
        throw StaffException(QStringLiteral("staffSignInRequired"));
    // Checked once before hashing to refuse early, and again in the transaction, where the answer
    // counts for the write.
    assertMayTouch(requireUser(userId));
    const QString hash = hashPassword(pin);
    m_db.transaction([&] {
        assertMayTouch(requireUser(userId));
        UsersCompanion change;
        change.pinHash = std::optional(hash);
        change.pinFailedAttempts = qint64(0);
        // An assigned empty value, unlike a field left alone, overwrites the stored lock time.
        change.pinLockedUntil = std::optional<QDateTime>();
        m_db.users().update(change, QStringLiteral("\"id\" = ?"), {userId});
        push(userId, QStringLiteral("update"));
    });
}

void StaffAccountService::deleteUser(const QString& userId)
{
    if (m_actor.roleId.isEmpty())
        throw StaffException(QStringLiteral("staffSignInRequired"));
    m_db.transaction([&] {
        const User target = requireUser(userId);
        assertMayTouch(target);
        // Needs the row still in place, as the count includes it.
        assertNotLastFullAccess(target);
        m_db.users().deleteByKey(userId);
        // push can't be used here: it reads the row back, and after the deletion that would throw
        // staffNotFound. The key alone is sent instead.
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(userId), userId, QStringLiteral("users"), m_tenantId);
    });
}

// Call it after the write and inside its transaction, so the payload holds the whole row as
// stored, not just the changed columns.
void StaffAccountService::push(const QString& userId, const QString& operation)
{
    queueSyncRecord(m_db, operation, syncPayload(requireUser(userId)), userId, QStringLiteral("users"), m_tenantId);
}
