/*
 * Swaps the stored default administrator name for the interface language's word when a user is
 * shown, leaving other names unchanged.
 */
#include "base/user_names.h"

#include "base/localization/translate.h"

QString defaultAdminName()
{
    return kv::t(QStringLiteral("admin"), QStringLiteral("Admin"));
}

namespace {

// Only the untouched English default: a name the owner typed is theirs.
bool isDefaultAdminName(const QString& stored)
{
    return stored.trimmed() == u"Admin";
}

} // namespace

QString shownUserName(const QString& stored)
{
    return isDefaultAdminName(stored) ? defaultAdminName() : stored;
}

QString shownUserName(const QString& stored, const std::function<QString(const QString& key)>& tr)
{
    if (!isDefaultAdminName(stored) || !tr)
        return stored;
    const QString word = tr(QStringLiteral("admin"));
    // An empty answer or the key itself means no translation was found, so the stored name stands.
    return word.isEmpty() || word == u"admin" ? stored : word;
}
