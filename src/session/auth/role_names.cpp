/*
 * Picks the name to show for a role. Four fixed ids are matched first and translated, so a name
 * stored for them is ignored; other roles show their stored name, and a blank one counts as
 * missing.
 */
#include "session/auth/role_names.h"

#include "base/localization/translate.h"

QString roleDisplayName(const QString& roleId, const std::optional<QString>& storedName)
{
    if (roleId == u"admin")
        return kv::t(QStringLiteral("admin"), QStringLiteral("Admin"));
    if (roleId == u"manager")
        return kv::t(QStringLiteral("manager"), QStringLiteral("Manager"));
    if (roleId == u"cashier")
        return kv::t(QStringLiteral("cashier"), QStringLiteral("Cashier"));
    if (roleId == u"super_admin")
        return kv::t(QStringLiteral("superAdmin"), QStringLiteral("Super Admin"));
    if (storedName && !storedName->trimmed().isEmpty())
        return *storedName;
    return kv::t(QStringLiteral("unknownRole"), QStringLiteral("Unknown role"));
}
