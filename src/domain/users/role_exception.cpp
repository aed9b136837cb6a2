/*
 * Pairs each refusal code with an English text, which serves as the exception's what() and as a
 * lookup for callers.
 */
#include "domain/users/role_exception.h"

#include <QHash>

// The base class is initialised before m_code, so english() reads code before std::move empties
// it.
RoleException::RoleException(QString code)
    : std::runtime_error(english(code).toStdString())
    , m_code(std::move(code))
{
}

QString RoleException::english(const QString& code)
{
    // Built on the first call and shared by later ones; nothing changes it afterwards.
    static const QHash<QString, QString> texts{
        {QStringLiteral("roleNameRequired"), QStringLiteral("Enter a role name")},
        {QStringLiteral("roleNameTaken"), QStringLiteral("A role with this name already exists")},
        {QStringLiteral("roleAdminLocked"), QStringLiteral("The Admin role always has full access and cannot be changed")},
        {QStringLiteral("roleNotFound"), QStringLiteral("This role no longer exists")},
        {QStringLiteral("roleBuiltinNoDelete"), QStringLiteral("Built-in roles can't be deleted")},
        {QStringLiteral("roleInUse"), QStringLiteral("{count} staff are on this role. Move them to another role first.")},
        {QStringLiteral("roleBeyondOwnRights"), QStringLiteral("You can't grant rights that your own role doesn't have")},
        {QStringLiteral("roleSignInRequired"), QStringLiteral("Sign in to change roles")},
        {QStringLiteral("noPermissionAdd"), QStringLiteral("Your role can't add records here.")},
        {QStringLiteral("noPermissionEdit"), QStringLiteral("Your role can't change records here.")},
        {QStringLiteral("noPermissionDelete"), QStringLiteral("Your role can't delete records here.")},
    };
    // An unlisted code comes back as its own text, so a new code without an entry still gives
    // what() something to show.
    return texts.value(code, code);
}
